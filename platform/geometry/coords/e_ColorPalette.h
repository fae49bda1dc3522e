#pragma once

// The program's colour palette: one list of colours (0x00BBGGRR) serves the
// whole program. The world holds it as a child and publishes it; it is made
// on first use and never freed, so holders only detach it. Each entry has a
// display name; an entry added without one is named "Color " and its index.

#include "platform/core/elements/e_Element.h"

#include <QString>

#include <vector>

namespace pluvo {

class TColorPalette : public TOwnerElement {
    PLUVO_CLASS(TColorPalette, TOwnerElement)
public:
    const std::vector<quint32> &Colors() const { return m_colors; }
    int ColorCount() const { return int(m_colors.size()); }
    void AddColor(quint32 color) { AddColorName(color, QString()); }
    // Appends an entry with that RGB value and display name.
    void AddColorName(quint32 color, const QString &name);
    // The RGB value of the entry at index, and its replacement; the caller
    // keeps the index within the palette.
    quint32 GetColor(int index) const { return m_colors[size_t(index)]; }
    void PutColor(int index, quint32 color) { m_colors[size_t(index)] = color; }
    // The display name of the entry at index; empty outside the palette.
    QString ColorName(int index) const;
    void ClearColors();
    // "r,g,b,name": appends the colour; a missing channel is 0, a missing
    // name "Color"; a channel that is not an integer is an error.
    void SetNextRGBColor(const QString &text);
    // Appends the RGB value named "Color " and the number of entries before it.
    void SetNextColor(int color);
    // The program's palette stays when its holders let it go.
    bool IsPossibleToFree() override;

private:
    std::vector<quint32> m_colors;
    std::vector<QString> m_names;
};

// The RGB value and name a "r,g,b,name" text describes (see SetNextRGBColor).
struct NamedColor {
    quint32 rgb = 0;
    QString name;
};
NamedColor ParseRGBColorText(const QString &text);

// The program-wide palette, made on first use.
TColorPalette *ProgramPalette();
// Makes the program-wide palette when there is none and refills it with the
// 16 default colours.
void ResetProgramPalette();

} // namespace pluvo
