/*
 * Keeps a list of named colours that grows by one with each property write, and owns the one
 * palette shared by the program. Colours are held as 0x00BBGGRR in one list and their names in a
 * second, matched by index, so both must grow and be cleared together. The shared palette is
 * created on first request and filled with the default colours only by ResetProgramPalette().
 */
#include "platform/geometry/coords/e_ColorPalette.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TColorPalette, TOwnerElement, "e_ColorPalette")

void TColorPalette::declareProperties(PropertyTable<TColorPalette> &t)
{
    t.writeOnly("NextRGBColor", &Self::SetNextRGBColor);
    t.writeOnly("NextColor", &Self::SetNextColor);
}

namespace {

TColorPalette *g_palette = nullptr;

// The default colours, as 0x00BBGGRR.
constexpr quint32 kDefaultColors[16] = {0xFFFFFF, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x404080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                        0xFF00FF, 0x000000, 0x00FFFF, 0xC0C0C0};

QString indexName(int index)
{
    return QStringLiteral("Color ") + QString::number(index);
}

} // namespace

void TColorPalette::AddColorName(quint32 color, const QString &name)
{
    // The count is read before the new entry goes in, so an unnamed colour in an empty palette
    // becomes "Color 0".
    m_names.push_back(name.isEmpty() ? indexName(ColorCount()) : name);
    m_colors.push_back(color);
}

QString TColorPalette::ColorName(int index) const
{
    if (index < 0 || index >= ColorCount())
        return QString();
    return m_names[size_t(index)];
}

void TColorPalette::ClearColors()
{
    m_colors.clear();
    m_names.clear();
}

void TColorPalette::SetNextRGBColor(const QString &text)
{
    // Parsing comes first, so text that throws leaves the palette unchanged. A missing name
    // arrives here as plain "Color", without an index.
    const NamedColor color = ParseRGBColorText(text);
    AddColorName(color.rgb, color.name);
}

void TColorPalette::SetNextColor(int color)
{
    AddColorName(quint32(color), indexName(ColorCount()));
}

NamedColor ParseRGBColorText(const QString &text)
{
    QString parts[3], rest = text;
    // Three cuts take the channels and what remains is the name: "255,128,0,Orange" leaves
    // "Orange".
    for (QString &part : parts) {
        QString left, right;
        SplitAtChar(rest, u',', left, right);
        part = left;
        rest = right;
    }
    NamedColor color;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty())
            continue;
        bool ok = false;
        const int value = parts[i].toInt(&ok);
        if (!ok)
            throw EPluvoError(QStringLiteral("'%1' není platné celé číslo").arg(parts[i]));
        // Red lands in the lowest byte, so "255,128,0" gives 0x0080FF. Only the low eight bits
        // count: 256 becomes 0.
        color.rgb |= (quint32(value) & 0xFF) << (8 * i);
    }
    color.name = rest.isEmpty() ? QStringLiteral("Color") : rest;
    return color;
}

bool TColorPalette::IsPossibleToFree()
{
    return this != g_palette && TOwnerElement::IsPossibleToFree();
}

TColorPalette *ProgramPalette()
{
    if (!g_palette)
        g_palette = new TColorPalette;
    return g_palette;
}

void ResetProgramPalette()
{
    TColorPalette *palette = ProgramPalette();
    // Emptied and refilled in place, so pointers to the shared palette stay valid, but colours
    // added earlier are lost.
    palette->ClearColors();
    for (quint32 color : kDefaultColors)
        palette->AddColor(color);
}

} // namespace pluvo
