#pragma once

// Whether a text can be stored in a property without a conversion failure,
// as an element's loader decides it before it sets the text (a whole
// number within the property's width, a real, an enumeration's name or
// ordinal; any text for a text property). False without a setter.

#include <QString>

namespace pluvo {

struct PropInfo;

bool TextFitsProperty(const PropInfo &p, const QString &text);

} // namespace pluvo
