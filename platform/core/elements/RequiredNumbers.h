#pragma once

#include "platform/core/elements/Reflection.h"

#include <QString>
#include <QStringList>

namespace pluvo {

// Real properties whose text must be a number (coordinates): written by
// name with a text that is not one, they refuse it with an error instead
// of taking 0. Declared by the class's name, from its property table.
void RequireNumberText(const QString &className, const QStringList &properties);
bool NumberTextRequired(const PropInfo &prop);

} // namespace pluvo
