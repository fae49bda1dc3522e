#include "platform/geometry/coords/e_ColorPalette.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TColorPalette, TOwnerElement, "e_ColorPalette")

namespace {

TColorPalette *g_palette = nullptr;

// The default colours, as 0x00BBGGRR.
constexpr quint32 kDefaultColors[16] = {0xFFFFFF, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x404080, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF,
                                        0xFF00FF, 0x000000, 0x00FFFF, 0xC0C0C0};

} // namespace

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
    palette->ClearColors();
    for (quint32 color : kDefaultColors)
        palette->AddColor(color);
}

} // namespace pluvo
