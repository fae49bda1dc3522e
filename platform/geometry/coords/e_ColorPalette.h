#pragma once

// The program's colour palette: one list of colours (0x00BBGGRR) serves the
// whole program. The world holds it as a child and publishes it; it is made
// on first use and never freed, so holders only detach it.

#include "platform/core/elements/e_Element.h"

#include <vector>

namespace pluvo {

class TColorPalette : public TOwnerElement {
    PLUVO_CLASS(TColorPalette, TOwnerElement)
public:
    const std::vector<quint32> &Colors() const { return m_colors; }
    int ColorCount() const { return int(m_colors.size()); }
    void AddColor(quint32 color) { m_colors.push_back(color); }
    void ClearColors() { m_colors.clear(); }
    // The program's palette stays when its holders let it go.
    bool IsPossibleToFree() override;

private:
    std::vector<quint32> m_colors;
};

// The program-wide palette, made on first use.
TColorPalette *ProgramPalette();
// Makes the program-wide palette when there is none and refills it with the
// 16 default colours.
void ResetProgramPalette();

} // namespace pluvo
