// The fuzz entry point of the map-block scan: the input is the stand table
// "P0110.DBF" of one block of a map folder, with a second block holding a
// good table beside it. Both indexes are built; a table that cannot be read
// is one message naming it, and the good block is indexed whatever the
// other holds.

#include "forest/unit/BlokyMapy.h"

#include "forest/model/ForestModelModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

// The good block: compartment 900, stand 1, group 1a, with a
// sub-compartment column.
const char kGoodBlockTable[] =
    "\x03\x7e\x01\x01\x01\x00\x00\x00\xa1\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x4f\x44\x44\x45\x4c\x45\x4e\x49\x00\x00\x00\x43\x00\x00\x00\x00\x03\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x44\x49\x4c\x45\x43\x00\x00\x00\x00\x00\x00"
    "\x43\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x50\x4f\x52\x4f"
    "\x53\x54\x00\x00\x00\x00\x00\x43\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x53\x4b\x55\x50\x49\x4e\x41\x00\x00\x00\x00\x43\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0d\x20\x39\x30\x30\x41\x31\x31\x61\x20\x1a";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitForestModelModule();
        pluvo::InitForestUnitModule();
        return true;
    }();
    (void)registered;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString map = dir.filePath(QStringLiteral("mapa"));
    const QString damaged = map + QStringLiteral("/B1/DET.BLK/P0110.DBF");
    const QString good = map + QStringLiteral("/B2/det.blk/p0110.dbf");
    QDir().mkpath(QFileInfo(damaged).absolutePath());
    QDir().mkpath(QFileInfo(good).absolutePath());
    pluvo::test::WriteFuzzInput(damaged, data, size);
    pluvo::test::WriteFuzzInput(good, reinterpret_cast<const uint8_t *>(kGoodBlockTable), sizeof kGoodBlockTable - 1);

    const QStringList index = pluvo::VytvorSeznamOddeleniABloku(map);
    std::unique_ptr<pluvo::TOddDilPorSkABlokMapyMN> groups(pluvo::VytvorOddDilPorSkABlokMapy(map));
    for (const QString &m : host.messages())
        FuzzCheck(m.contains(damaged) || m.contains(QStringLiteral("900")), "every message names its table");
    FuzzCheck(!pluvo::BlokMapyDleOddeleni(index, 900).isEmpty(), "the good block is indexed");
    FuzzCheck(!pluvo::BlokMapyDleOddDilPorSk(*groups, QStringLiteral("Topol"), 900, QStringLiteral("A"),
                                             QStringLiteral("1"), QStringLiteral("1a"), map)
                   .isEmpty(),
              "the good block's stand group is found");
    return 0;
}
