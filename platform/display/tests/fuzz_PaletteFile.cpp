// Fuzz entry of the palette file reader: the input is a palette file. It is
// loaded as the program palette; what was read is written and read back,
// and must give the same colours within the two bits a channel loses.

#include "fuzz_PaletteFile.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/TextFile.h"
#include "platform/display/Colors.h"

#include <QTemporaryDir>

using pluvo::test::FuzzCheck;

int FuzzPaletteFile(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PALETA.TXT"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    if (!pluvo::LoadGlobalPalette(path))
        return 0;
    const auto entries = pluvo::GlobalPaletteEntries();
    for (const auto &e : entries)
        FuzzCheck(e.rgb <= 0xFFFFFF, "an RGB value has no bits above blue");
    const QString copy = dir.filePath(QStringLiteral("KOPIE.TXT"));
    FuzzCheck(pluvo::SaveGlobalPalette(copy), "the palette is written");
    FuzzCheck(pluvo::LoadGlobalPalette(copy), "the written palette is read");
    const auto back = pluvo::GlobalPaletteEntries();
    FuzzCheck(back.size() == entries.size(), "as many entries come back as were written");
    for (size_t i = 0; i < back.size(); ++i)
        FuzzCheck((back[i].rgb & 0xFCFCFC) == (entries[i].rgb & 0xFCFCFC), "each colour comes back");
    pluvo::ResetGlobalPalette();
    return 0;
}
