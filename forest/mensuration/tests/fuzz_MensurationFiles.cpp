/*
 * Runs one input through three file readers and checks the index and bound rules that must hold
 * afterwards, whatever the text contains.
 */
#include "fuzz_MensurationFiles.h"

#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/mensuration/UltVolumeTables.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/TextFile.h"

#include <QByteArray>

using namespace pluvo;
using namespace pluvo::forest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const DecodedText decoded =
        DecodeTextBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList lines = SplitTextLines(decoded.text);

    TDrevinaULT grid(QStringLiteral("SM"));
    grid.NaplnTab(lines);
    for (const TTloustka &row : grid.Tloustky) {
        // A row without filled cells keeps both indexes at 0 and passes.
        test::FuzzCheck(row.ihmin <= row.ihmax, "grid row bounds");
        test::FuzzCheck(row.v.empty() || row.ihmax < int(row.v.size()), "grid row index");
    }

    UltVolumeTables tables;
    tables.ReadHeightRows(lines);
    // Height rows hold no markers, so the last filled index must be the last element.
    for (const auto &t : tables.Tables)
        test::FuzzCheck(t->VytV.v.empty() || t->VytV.ihmax == int(t->VytV.v.size()) - 1, "height row index");

    SiteCurveCoefficients curves;
    (void)curves.ReadText(decoded.text);
    // The result of ReadText is ignored because the bounds must hold for accepted and rejected
    // text alike.
    for (int s = 0; s < kSiteCurveSpecies; ++s) {
        const SiteCurveRow &row = curves.Row(drevina(s));
        test::FuzzCheck(row.lowest < row.highest, "site-curve bounds stay built in");
    }
    return 0;
}
