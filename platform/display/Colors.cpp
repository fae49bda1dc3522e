/*
 * Translates between 16-bit colour codes, RGB values and the program palette, and reads and writes
 * palettes as text. A code with bit 15 set carries its own colour; without it the code is an index
 * into the palette. RGB values hold red in the low byte, then green, then blue. Loading goes from
 * file text through a list of entries into the palette, and saving takes the same way back; both
 * keep the file name when they succeed.
 */
#include "platform/display/Colors.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/coords/e_ColorPalette.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TRGB_Color, TIntegerElement, "Colors")

void TRGB_Color::declareProperties(PropertyTable<TRGB_Color> &t)
{
    t.add("R", &Self::R, &Self::SetR);
    t.add("G", &Self::G, &Self::SetG);
    t.add("B", &Self::B, &Self::SetB);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

namespace {

// The names of the program palette's entries, position by position, each
// with the colour it was given for: a name whose entry the geometry's
// palette has since changed (a reset of the world) is not answered. Main
// thread only, like the palette.
QString &paletteFileName()
{
    static QString name;
    return name;
}

QString indexName(qsizetype index)
{
    return QStringLiteral("Color ") + QString::number(index);
}

// An index outside the palette answers 0, which is black, instead of failing.
quint32 paletteColor(int index)
{
    const TColorPalette *palette = ProgramPalette();
    if (index < 0 || index >= palette->ColorCount())
        return 0;
    return palette->Colors()[size_t(index)];
}

// A 6-bit channel of a palette file widened to 8 bits: 0 → 0, 32 → 128,
// 33 → 135, 63 → 255; larger values keep their low 8 bits.
quint32 widenChannel(qint64 c)
{
    qint64 v = c * 4;
    if (v > 128)
        v += 3;
    return quint32(v) & 0xFF;
}

// The next run of characters up to a blank or control character, after
// blanks and line ends; empty at the end of the text.
QStringView nextWord(const QString &text, qsizetype &pos)
{
    // Line ends count as blanks here, so pos may move on to a later line while a word is looked
    // for.
    while (pos < text.size() && text[pos].unicode() <= 32)
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size() && text[pos].unicode() > 32)
        ++pos;
    return QStringView(text).mid(start, pos - start);
}

} // namespace

quint32 ColorCodeToColor(int code)
{
    if (code & 0x8000) {
        // A direct colour is stored as the negative of its 15-bit value, five bits a channel with
        // red on top. Code -31744 gives back 31744, that is 31 in the red bits and 0 elsewhere,
        // and so the result 0x0000FF.
        const quint32 v = quint32(quint16(-qint32(quint16(code))));
        const auto channel = [](quint32 c) {
            const quint32 value = (c & 31) * 8;
            // The highest step, 31 * 8 = 248, is raised to 255 so that full intensity stays full.
            return value == 248 ? 255u : value;
        };
        return channel(v >> 10) | (channel(v >> 5) << 8) | (channel(v) << 16);
    }
    return paletteColor(code);
}

qint16 RGBToColor15(quint32 rgb)
{
    const quint32 r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    // The low three bits of each channel are dropped. Pure red, 0x0000FF, becomes 31 << 10 = 31744
    // and is returned as -31744. The sum is at most 32767, so the negative of any value but zero
    // has bit 15 set.
    const quint32 v = ((r >> 3) << 10) + ((g >> 3) << 5) + (b >> 3);
    // Zero has no negative: returned as it is, it would be read as palette index 0, so black has a
    // code of its own.
    if (v == 0)
        return kDirectBlack;
    return qint16(quint16(-qint32(v)));
}

qint16 ColorCodeToColor15(int code)
{
    if (code & 0x8000)
        return qint16(quint16(code));
    return RGBToColor15(paletteColor(code));
}

std::vector<PaletteEntry> ReadPaletteText(const QString &text, PaletteDefaultName naming)
{
    std::vector<PaletteEntry> entries;
    qsizetype pos = 0;
    while (pos < text.size()) {
        bool ok[3] = {false, false, false};
        qint64 channels[3] = {0, 0, 0};
        // The line "0 32 63 Sky" gives the channels 0, 128 and 255 after widening, so the colour
        // 0xFF8000 with the name "Sky".
        for (int i = 0; i < 3; ++i)
            channels[i] = nextWord(text, pos).toLongLong(&ok[i]);
        // The rest of the line, without the one blank after the blue value.
        if (pos < text.size() && text[pos] == u' ')
            ++pos;
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        QString name = text.mid(pos, end - pos);
        pos = end;
        // CR LF, a lone CR and a lone LF are each taken as one line end.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
        // A line whose three values are not all numbers is dropped whole. The position is already
        // past it, so reading goes on, and it uses up no number in the default names.
        if (!ok[0] || !ok[1] || !ok[2])
            continue;
        const quint32 rgb =
            widenChannel(channels[0]) | (widenChannel(channels[1]) << 8) | (widenChannel(channels[2]) << 16);
        if (name.isEmpty())
            name = naming == PaletteDefaultName::ByIndex ? indexName(qsizetype(entries.size()))
                                                         : QString::number(rgb);
        entries.push_back({rgb, name});
    }
    return entries;
}

QStringList WritePaletteLines(const std::vector<PaletteEntry> &entries)
{
    QStringList lines;
    for (size_t i = 0; i < entries.size(); ++i) {
        const quint32 rgb = entries[i].rgb;
        QString line;
        // The reverse of the reading: 8-bit channels are divided by 4 and padded to three places,
        // so 255 is written as " 63". The blank after the blue value is the one that
        // ReadPaletteText removes before the name.
        for (int shift : {0, 8, 16})
            line += QStringLiteral("%1 ").arg((rgb >> shift & 0xFF) / 4, 3);
        line += entries[i].name.isEmpty() ? indexName(qsizetype(i)) : entries[i].name;
        lines << line;
    }
    return lines;
}

std::vector<PaletteEntry> BuiltInPalette()
{
    // The position in this table is the colour's index, so changing the order would change what
    // the palette codes mean. With red in the low byte, 0x0000FF at index 11 is red.
    static constexpr quint32 kBuiltIn[16] = {0xFFFFFF, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                             0x404080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                             0xFF00FF, 0x000000, 0x00FFFF, 0xC0C0C0};
    std::vector<PaletteEntry> entries;
    for (quint32 rgb : kBuiltIn)
        entries.push_back({rgb, indexName(qsizetype(entries.size()))});
    return entries;
}

void SetGlobalPaletteEntries(const std::vector<PaletteEntry> &entries)
{
    TColorPalette *palette = ProgramPalette();
    // Without the clearing, the new entries would be added behind the old ones and get other
    // indexes.
    palette->ClearColors();
    for (const PaletteEntry &e : entries)
        palette->AddColorName(e.rgb, e.name);
}

void ResetGlobalPalette()
{
    SetGlobalPaletteEntries(BuiltInPalette());
}

std::vector<PaletteEntry> GlobalPaletteEntries()
{
    std::vector<PaletteEntry> entries;
    const int count = ProgramPalette()->ColorCount();
    for (int i = 0; i < count; ++i)
        entries.push_back({paletteColor(i), ProgramPalette()->ColorName(i)});
    return entries;
}

QString GlobalPaletteFileName()
{
    return paletteFileName();
}

void SetGlobalPaletteFileName(const QString &fileName)
{
    paletteFileName() = fileName;
}

bool LoadGlobalPalette(const QString &fileName)
{
    if (fileName.isEmpty())
        return false;
    DecodedText decoded;
    if (!ReadTextFile(fileName, decoded)) {
        // A file that cannot be read leaves the palette's colours as they were and only forgets
        // the file name; an empty name, turned away above, changes neither.
        paletteFileName().clear();
        return false;
    }
    SetGlobalPaletteEntries(ReadPaletteText(decoded.text, PaletteDefaultName::ByIndex));
    paletteFileName() = fileName;
    return true;
}

bool SaveGlobalPalette(const QString &fileName)
{
    // The name is taken over only after the file has been written, so a failed save keeps the
    // earlier one.
    if (!WriteTextLines(fileName, WritePaletteLines(GlobalPaletteEntries()), TextEncoding::Windows1250))
        return false;
    paletteFileName() = fileName;
    return true;
}


} // namespace pluvo
