// The fuzz entry point of the catalogue entry reader: two bytes give the
// length of the "identifi.ini" text that follows, the rest is the entry's
// rectangle file "Obdelni.Zuk" (none when empty). The entry read is written
// back and read again; what it holds must survive that, and every message
// names the file it is about.

#include "forest/unit/SeznamCelku.h"

#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    if (size < 2)
        return 0;
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitForestModelModule();
        pluvo::InitPlanModule();
        if (!pluvo::IsRegisteredClass(pluvo::TRectEntity::staticClass()))
            pluvo::RegisterCoordinateClasses();
        pluvo::InitForestUnitModule();
        return true;
    }();
    (void)registered;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const size_t iniLength = std::min<size_t>(size_t(data[0]) | (size_t(data[1]) << 8), size - 2);
    const QString iniPath = dir.filePath(QStringLiteral("identifi.ini"));
    const QString rectPath = dir.filePath(QStringLiteral("Obdelni.Zuk"));
    pluvo::test::WriteFuzzInput(iniPath, data + 2, iniLength);
    if (size - 2 > iniLength)
        pluvo::test::WriteFuzzInput(rectPath, data + 2 + iniLength, size - 2 - iniLength);

    pluvo::TpolozkaSeznamuCelku entry;
    entry.FAdresarPomDat_SC = dir.path();
    entry.NactizAdresarePomDat();
    for (const QString &m : host.messages())
        FuzzCheck(m.contains(rectPath) || m.contains(iniPath), "every message names its file");
    // Written back into a folder of its own, never where the input points.
    QTemporaryDir out;
    entry.FAdresarPomDat_SC = out.path();
    entry.FAdresarSpolecnychPomDat_SC = out.path();
    if (!entry.UlozDoPomDat())
        return 0;
    pluvo::TpolozkaSeznamuCelku back;
    back.FAdresarPomDat_SC = out.path();
    back.NactizAdresarePomDat();
    FuzzCheck(back.FLHC_KOD_Sc == entry.FLHC_KOD_Sc, "the code survives a save");
    FuzzCheck(back.FLHC_NAZ_Sc == entry.FLHC_NAZ_Sc, "the name survives a save");
    FuzzCheck(back.FTypMapyLHP_St_SC == entry.FTypMapyLHP_St_SC, "the map type survives a save");
    FuzzCheck(back.FViditelny == entry.FViditelny, "visibility survives a save");
    FuzzCheck(back.FColor_SC == entry.FColor_SC, "the colour survives a save");
    if (entry.FNasobneRastry_SC)
        FuzzCheck(back.AdresarRastruMN()->GetCount() == entry.AdresarRastruMN()->GetCount(),
                  "the raster folders survive a save");
    const pluvo::TObdelnikyMN *rects = entry.ObdelnikyMN();
    const pluvo::TObdelnikyMN *rectsBack = back.ObdelnikyMN();
    FuzzCheck(!rects == !rectsBack, "the rectangles survive a save");
    if (rects && rectsBack)
        FuzzCheck(rects->GetCount() == rectsBack->GetCount(), "every rectangle survives a save");
    return 0;
}
