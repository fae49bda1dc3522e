#pragma once

// The Boolean a text names: "TRUE" or "FALSE" in any case, the texts a
// Boolean value element takes. The comparisons of both script languages
// meet a Boolean with a text by it.

#include <QString>

namespace pluvo {

// False when the text names neither value (value is then left alone).
bool BooleanOfName(const QString &text, bool &value);

} // namespace pluvo
