/*
 * Builds a stroke font in memory as header, data block and stroke bytes. A first pass over the
 * codes appends the strokes and notes where each glyph starts; a second fills the block's tables
 * from those offsets, which count from the start of the stroke bytes.
 */
#include "platform/display/symbology/StrokeFontWriter.h"

namespace pluvo {

QByteArray MakeStrokeFontFile(int first, int last, int capHeight, const std::map<int, StrokeFontGlyph> &glyphs,
                              bool symbolSignature)
{
    const int n = last - first + 1;
    QByteArray strokes;
    std::vector<int> offsets;
    for (int code = first; code <= last; ++code) {
        offsets.push_back(int(strokes.size()));
        auto g = glyphs.find(code);
        if (g != glyphs.end())
            for (const StrokeFontStroke &s : g->second.strokes) {
                // Bit 7 of the first byte marks a stroke (as the fonts
                // written by other tools do); the second's marks a draw.
                strokes.append(char((s.x & 0x7F) | 0x80));
                // Coordinates keep their low seven bits, so a y of -4 becomes 0x7C for a move and
                // 0xFC for a draw.
                strokes.append(char((s.y & 0x7F) | (s.draw ? 0x80 : 0)));
            }
        // Codes without a glyph get this end mark too, so their offset leads to an empty glyph.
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
    if (symbolSignature) {
        header[0] = 'P';
        header[1] = 'K';
        header[2] = 8;
        header[3] = 8;
    }
    return header + block + strokes;
}

} // namespace pluvo
