#pragma once

// The stroke font of the annotation tests: the digits as boxes of 6 by 8
// font units with an advance of 8, in a font file of code page 852.

#include "platform/display/symbology/StrokeFontWriter.h"

#include <QByteArray>

#include <map>

namespace pluvo::test {

inline QByteArray DigitBoxFontFile()
{
    StrokeFontGlyph box;
    for (int y = 0; y <= 8; y += 2) {
        box.strokes.push_back({0, y, false});
        box.strokes.push_back({6, y, true});
    }
    box.strokes.push_back({8, 0, false});
    std::map<int, StrokeFontGlyph> glyphs;
    for (char c = '0'; c <= '9'; ++c)
        glyphs[c] = box;
    return MakeStrokeFontFile(0x20, 0x7F, 8, glyphs, false);
}

} // namespace pluvo::test
