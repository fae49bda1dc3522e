// The fuzz entry point of the transfer options: the input is an INI file
// whose section "nactKont" is loaded. The option without a key is never
// on after a load, and what was loaded survives a save and a load.

#include "forest/unit/NacteniZKyru.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NactKYR.NCL"));
    pluvo::test::WriteFuzzInput(path, data, size);
    const pluvo::TPozadovaneNacteniZKyru1 read = pluvo::NactiTransferOptions(path);
    FuzzCheck(!read.ma(pluvo::PARCISPARPODdoPRIDPOZNpor), "the option without a key stays off");
    const QString again = dir.filePath(QStringLiteral("znovu.ncl"));
    if (!pluvo::SaveTransferOptions(again, read))
        return 0;
    const pluvo::TPozadovaneNacteniZKyru1 back = pluvo::NactiTransferOptions(again);
    FuzzCheck(back.NacteniZKyru == read.NacteniZKyru, "the options survive a save");
    FuzzCheck(back.TxtPoznamkaDoBZL_VYUZ == read.TxtPoznamkaDoBZL_VYUZ &&
                  back.TxtBLABLABLAdoBZL_DRUH == read.TxtBLABLABLAdoBZL_DRUH,
              "the texts survive a save");
    return 0;
}
