// Fuzz entry of Srafy.txt: any input is read without a fault, what is kept
// obeys the reading rules, and every symbol kept fills an area with a hole
// on a small picture at two reference scales without a fault.

#include "fuzz_AreaSymbols.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/display/areas/HatchFill.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"

#include <QTemporaryDir>

#include <cmath>

using pluvo::test::FuzzCheck;

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

pluvo::TBitmapDevice &device()
{
    static pluvo::TBitmapDevice *d = [] {
        auto *made = new pluvo::TBitmapDevice;
        made->Page()->SetColor(0xFFFFFF);
        made->SetBitmapWidth(48);
        made->SetBitmapHeight(40);
        made->Projection()->ChangeProjection({24, 20}, made->Page(), 3779.527559055);
        return made;
    }();
    return *d;
}

} // namespace

int FuzzAreaSymbolFile(const std::uint8_t *data, std::size_t size)
{
    const QString path = folder().filePath(QStringLiteral("Srafy.txt"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    const pluvo::AreaSymbolFile file = pluvo::ParseAreaSymbolFile(path);
    FuzzCheck(file.Symbols.size() <= size, "no more symbols than bytes");
    // An area with a hole, in pixels of the picture.
    const pluvo::PagePoints rings{{2, 2}, {45, 5}, {40, 37}, {4, 30}, {15, 12}, {30, 14}, {22, 26}};
    const std::vector<int> lengths{4, 3};
    pluvo::TBitmapDevice &d = device();
    pluvo::TPageProjection *projection = d.Projection();
    for (const pluvo::AreaSymbolDefinition &z : file.Symbols) {
        FuzzCheck(z.Kod >= 0, "a kept symbol has a code");
        FuzzCheck(z.ZakladniZnacka >= 1 || !z.Znacky.empty(), "a kept symbol has a base symbol or a layer");
        for (const pluvo::TVrstvaSraf &v : z.Znacky) {
            FuzzCheck(v.Uhel < 4, "an angle code is 0 to 3");
            FuzzCheck(!v.Srafy.empty(), "a kept layer has lines");
            for (const pluvo::TSrafa &s : v.Srafy)
                FuzzCheck(s.Sirka > 0 && std::isfinite(s.Sirka) && std::isfinite(s.Vzdalenost) && std::isfinite(s.Dx),
                          "a kept line has a finite width above 0");
        }
        pluvo::TPlosnaZnacka symbol(z);
        symbol.SetExternalColor(0x336699);
        for (double virtualScale : {5000.0, 800.0}) {
            projection->SetVirtualScale(virtualScale);
            pluvo::VyplnPlochu(symbol, &d, rings, lengths, 1.0, 39.0);
        }
    }
    return 0;
}
