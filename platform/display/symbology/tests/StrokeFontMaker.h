#pragma once

// Small stroke fonts made by the tests: glyphs given as pen moves and
// draws in font units, written in the font file format (a 128-byte header,
// then the data block).

#include <QByteArray>
#include <QFile>

#include <map>
#include <vector>

namespace pluvo::test {

struct Stroke {
    int x, y;
    bool draw;
};

struct GlyphDef {
    std::vector<Stroke> strokes;
    int advance = 8;
};

// A font covering the codes first … last; glyphs not given have no
// strokes. `signature` gives the header the symbol fonts' "PK" mark.
inline QByteArray makeStrokeFont(int first, int last, int capHeight, const std::map<int, GlyphDef> &glyphs,
                                 bool signature = true)
{
    const int n = last - first + 1;
    QByteArray strokes;
    std::vector<int> offsets;
    for (int code = first; code <= last; ++code) {
        offsets.push_back(int(strokes.size()));
        auto g = glyphs.find(code);
        if (g != glyphs.end())
            for (const Stroke &s : g->second.strokes) {
                // Bit 7 of the first byte marks a stroke (as the fonts
                // written by other tools do); the second's marks a draw.
                strokes.append(char((s.x & 0x7F) | 0x80));
                strokes.append(char((s.y & 0x7F) | (s.draw ? 0x80 : 0)));
            }
        strokes.append('\0');
        strokes.append('\0');
    }
    QByteArray block(16 + 3 * n, '\0');
    block[0] = '+';
    block[1] = char(n);
    block[4] = char(first);
    const int strokeArea = int(block.size());
    block[5] = char(strokeArea & 0xFF);
    block[6] = char(strokeArea >> 8);
    block[8] = char(capHeight);
    for (int i = 0; i < n; ++i) {
        block[16 + 2 * i] = char(offsets[size_t(i)] & 0xFF);
        block[16 + 2 * i + 1] = char(offsets[size_t(i)] >> 8);
        auto g = glyphs.find(first + i);
        block[16 + 2 * n + i] = char(g != glyphs.end() ? g->second.advance : 0);
    }
    QByteArray header(128, '\0');
    if (signature) {
        header[0] = 'P';
        header[1] = 'K';
        header[2] = 8;
        header[3] = 8;
    }
    return header + block + strokes;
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
