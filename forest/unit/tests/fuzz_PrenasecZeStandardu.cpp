// The fuzz entry point of the exchange-standard readers: the input is one
// file, read as a data file (whole rows, then only up to the compartment
// column and ending by the row count) and as a code list. Every row start
// remembered in the first pass must give the same row when read again from
// there.

#include "forest/unit/sources/PrenasecZeStandardu.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kMaxRows = 400;

QStringList rowValues(pluvo::TPrenasecZeStandarduData &r)
{
    QStringList out;
    pluvo::TStringListElement *nosic = r.NosicHlavicka();
    for (int i = 0; i < nosic->GetCount(); ++i)
        out << nosic->GetString(i);
    return out;
}

void readData(const QString &path)
{
    using pluvo::test::FuzzCheck;
    pluvo::TPrenasecZeStandarduData r(path);
    FuzzCheck(r.FPocetHodnotHlavicky == r.NosicHlavicka()->GetCount(), "one item per column");
    std::vector<std::pair<qint64, QStringList>> seen;
    r.NactiRadek();
    for (int n = 0; !r.Konec() && n < kMaxRows; ++n) {
        const QStringList values = rowValues(r);
        for (const QString &v : values)
            FuzzCheck(v.size() <= pluvo::TPrenasecZeStandarduData::kMaxDelkaHodnoty, "values are cut at 2000");
        FuzzCheck(r.FSeekRadku >= 0 && r.FSeekRadku <= r.VelikostSouboru(), "a row starts inside the file");
        if (seen.size() < 40)
            seen.emplace_back(r.FSeekRadku, values);
        r.NactiRadek();
    }
    if (r.Konec())
        FuzzCheck(r.CisloOddeleni() == 32000, "32000 at the end");
    for (const auto &[seek, values] : seen) {
        r.PrejdiNaRadek(seek);
        FuzzCheck(!r.Konec() && rowValues(r) == values, "a row read again from its start is the same row");
    }

    pluvo::TPrenasecZeStandarduData index(path);
    index.FcistJenPoODD = true;
    index.FkonecJenDleRadku = true;
    index.NactiRadek();
    for (int n = 0; !index.Konec() && n < kMaxRows; ++n) {
        index.CisloOddeleni();
        index.NactiRadek();
    }
}

void readCodeList(const QString &path)
{
    try {
        pluvo::TPrenasecZeStandarduCiselnik r(path);
        for (int n = 0; n < kMaxRows; ++n) {
            r.NactiRadek();
            if (r.Konec())
                break;
        }
    } catch (const pluvo::EPluvoError &) {
        // A count line that is not a number.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PP.FST"));
    if (!dir.isValid() || !pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    port::ScriptedHost host;
    readData(path);
    readCodeList(path);
    return 0;
}
