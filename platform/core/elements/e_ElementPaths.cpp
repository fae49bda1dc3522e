// Dotted-path command lines of elements (the walk is in ElementPath.cpp).
#include "platform/core/elements/ElementPath.h"
#include "platform/core/elements/e_Element.h"

namespace pluvo {

QString TElement::ExecuteCommandLine(const QString &commandLine)
{
    return PathToText(this, commandLine);
}

QStringList TElement::ExecuteCommandLineToList(const QString &commandLine)
{
    return PathToList(this, commandLine);
}

TElement *TElement::ExecuteCommandLineToElement(const QString &commandLine)
{
    return PathToElement(this, commandLine);
}

} // namespace pluvo
