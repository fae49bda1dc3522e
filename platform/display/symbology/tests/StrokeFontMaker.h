#pragma once

// Small stroke fonts made by the tests (written by the library's stroke
// font writer).

#include "platform/display/symbology/StrokeFontWriter.h"

#include <QByteArray>
#include <QFile>

#include <map>
#include <vector>

namespace pluvo::test {

using Stroke = StrokeFontStroke;
using GlyphDef = StrokeFontGlyph;

// A font covering the codes first … last; glyphs not given have no
// strokes. `signature` gives the header the symbol fonts' "PK" mark.
inline QByteArray makeStrokeFont(int first, int last, int capHeight, const std::map<int, GlyphDef> &glyphs,
                                 bool signature = true)
{
    return MakeStrokeFontFile(first, last, capHeight, glyphs, signature);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Block capitals of cap height 10: L, E, S, O, V, R, space and "Ž" at its
// code-page-852 code (0xA6), each ending with its advance move.
inline QByteArray makeLetterFont()
{
    auto g = [](std::vector<Stroke> s) {
        s.push_back({8, 0, false});
        return GlyphDef{std::move(s), 8};
    };
    std::map<int, GlyphDef> glyphs{
        {' ', GlyphDef{{{6, 0, false}}, 6}},
        {'L', g({{0, 10, false}, {0, 0, true}, {6, 0, true}})},
        {'E', g({{6, 10, false}, {0, 10, true}, {0, 0, true}, {6, 0, true}, {0, 5, false}, {5, 5, true}})},
        {'S', g({{6, 10, false}, {0, 10, true}, {0, 5, true}, {6, 5, true}, {6, 0, true}, {0, 0, true}})},
        {'O', g({{0, 0, false}, {0, 10, true}, {6, 10, true}, {6, 0, true}, {0, 0, true}})},
        {'V', g({{0, 10, false}, {3, 0, true}, {6, 10, true}})},
        {'R', g({{0, 0, false}, {0, 10, true}, {6, 10, true}, {6, 5, true}, {0, 5, true}, {6, 0, true}})},
        {0xA6, g({{0, 10, false}, {6, 10, true}, {0, 0, true}, {6, 0, true}, {2, 13, false}, {3, 12, true},
                  {4, 13, true}})},
    };
    return makeStrokeFont(32, 0xB0, 10, glyphs, false);
}

// Map symbols of cap height 10 drawn around their point: 65 a triangle,
// 66 a square with a cross.
inline QByteArray makeSymbolFont()
{
    std::map<int, GlyphDef> glyphs{
        {65, GlyphDef{{{-5, -4, false}, {5, -4, true}, {0, 6, true}, {-5, -4, true}}, 0}},
        {66, GlyphDef{{{-5, -5, false}, {5, -5, true}, {5, 5, true}, {-5, 5, true}, {-5, -5, true}, {5, 5, true},
                       {-5, 5, false}, {5, -5, true}},
                      0}},
    };
    return makeStrokeFont(60, 70, 10, glyphs, true);
}

} // namespace pluvo::test
