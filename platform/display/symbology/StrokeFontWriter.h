#pragma once

// Writes a stroke font file: glyphs given as pen moves and draws in font
// units, in the font file format the stroke-font reader takes (a 128-byte
// header, with the symbol fonts' "PK" mark when asked, then the data
// block). The sample project makes its symbol font with it, the tests
// their small fonts.

#include <QByteArray>

#include <map>
#include <vector>

namespace pluvo {

struct StrokeFontStroke {
    int x, y;
    bool draw;
};

struct StrokeFontGlyph {
    std::vector<StrokeFontStroke> strokes;
    int advance = 8;
};

// A font covering the codes first … last; codes without a glyph have no
// strokes and no advance.
QByteArray MakeStrokeFontFile(int first, int last, int capHeight, const std::map<int, StrokeFontGlyph> &glyphs,
                              bool symbolSignature = true);

} // namespace pluvo
