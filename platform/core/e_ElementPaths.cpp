// Dotted-path command lines of elements.
#include "platform/core/e_Element.h"

namespace pluvo {

QString TElement::ExecuteCommandLine(const QString &) { return QString(); }
QStringList TElement::ExecuteCommandLineToList(const QString &) { return {}; }
TElement *TElement::ExecuteCommandLineToElement(const QString &) { return nullptr; }

} // namespace pluvo
