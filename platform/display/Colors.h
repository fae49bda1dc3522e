#pragma once

// Colours of the map display. Map objects store colour codes, not screen
// colours: a code with bit 15 set is a direct 15-bit colour (the negated
// code holds red, green and blue in five bits each), any other code is an
// index into the program-wide palette. An RGB value is 0x00BBGGRR.
//
// The palette's colours live in the geometry's program palette (the world
// publishes it as ColorPalette); the names of its entries are kept here,
// position by position, with the name of the file it was read from.

#include "platform/core/values/e_TypeElements.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

namespace pluvo {

// The code of direct black. Black as a plain 15-bit value would be 0, which
// reads back as palette index 0; with bit 15 set and no channel bits it
// stays black.
inline constexpr qint16 kDirectBlack = qint16(-32768);

// The RGB value of a colour code: a direct colour with each 5-bit channel
// times 8 (248 raised to 255), else the palette entry; black for an index
// outside the palette.
quint32 ColorCodeToColor(int code);
// The direct code of an RGB value; black gives kDirectBlack.
qint16 RGBToColor15(quint32 rgb);
// A direct code unchanged; a palette index as the direct code of its colour.
qint16 ColorCodeToColor15(int code);

inline QColor RGBToQColor(quint32 rgb)
{
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
inline quint32 QColorToRGB(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// One palette entry as palette files hold it.
struct PaletteEntry {
    quint32 rgb = 0;
    QString name;
    bool operator==(const PaletteEntry &) const = default;
};

// How an unnamed line of a palette file is named: "Color " and its index
// (the program's loader) or the decimal RGB value (the palette editor).
enum class PaletteDefaultName { ByIndex, ByValue };

// Reads the text of a palette file: per line red, green and blue (6-bit
// channels, widened to 8 bits) and the rest of the line as the name. A line
// whose three numbers are not all integers is skipped.
std::vector<PaletteEntry> ReadPaletteText(const QString &text, PaletteDefaultName naming);
// The lines of a palette file: each channel divided by 4, right-aligned in
// three characters and followed by a blank, then the name ("Color " and
// the row index when the entry has none).
QStringList WritePaletteLines(const std::vector<PaletteEntry> &entries);

// The sixteen built-in colours, named "Color 0" ... "Color 15".
std::vector<PaletteEntry> BuiltInPalette();

// The program-wide palette.
void ResetGlobalPalette();
// Replaces the palette by the file's entries; when the file cannot be read
// the palette stays and the palette file name is cleared. Nothing for an
// empty name. Answers whether the file was read.
bool LoadGlobalPalette(const QString &fileName);
// Writes the palette to a file (replaced safely); false when that failed.
bool SaveGlobalPalette(const QString &fileName);
QString GlobalPaletteFileName();
void SetGlobalPaletteFileName(const QString &fileName);
std::vector<PaletteEntry> GlobalPaletteEntries();
void SetGlobalPaletteEntries(const std::vector<PaletteEntry> &entries);

// One palette entry as an element: its value is the RGB colour, its name
// the colour's name.
class TRGB_Color : public TIntegerElement {
    PLUVO_CLASS(TRGB_Color, TIntegerElement)
public:
    quint8 R() const { return quint8(Value() & 0xFF); }
    quint8 G() const { return quint8((Value() >> 8) & 0xFF); }
    quint8 B() const { return quint8((Value() >> 16) & 0xFF); }
    void SetR(quint8 v) { setChannels(v, G(), B()); }
    void SetG(quint8 v) { setChannels(R(), v, B()); }
    void SetB(quint8 v) { setChannels(R(), G(), v); }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &c) { m_comment = c; }

private:
    void setChannels(quint8 r, quint8 g, quint8 b) { SetValue(qint32(r | (g << 8) | (b << 16))); }
    QString m_comment;
};

} // namespace pluvo
