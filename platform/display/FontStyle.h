#pragma once

// The style bits of a drawn text (bold, italic, underline, strike-out, as
// the elements keep them) put on a font.

#include "platform/geometry/shapes/e_RectElements.h"

#include <QFont>

namespace pluvo {

inline void SetFontStyle(QFont &font, int styleBits)
{
    font.setBold(styleBits & (1 << int(TFontStyle::fsBold)));
    font.setItalic(styleBits & (1 << int(TFontStyle::fsItalic)));
    font.setUnderline(styleBits & (1 << int(TFontStyle::fsUnderline)));
    font.setStrikeOut(styleBits & (1 << int(TFontStyle::fsStrikeOut)));
}

} // namespace pluvo
