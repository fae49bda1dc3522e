// The fuzz entry point of the exchange-standard readers: the input is one
// file, read as a data file (whole rows, then only up to the compartment
// column and ending by the row count) and as a code list. Every row start
// remembered in the first pass must give the same row when read again from
// there. Then a unit walks a folder whose PP, BZL, JP and LHC files are all
// the input: the index, the merge of the three files and the imports.

#include "forest/unit/e_LesniCelek.h"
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

void readCodeList(const QString &path, size_t size)
{
    try {
        pluvo::TPrenasecZeStandarduCiselnik r(path);
        // Whatever count the file gives, its rows end within its bytes.
        pluvo::test::FuzzCheck(r.FPocetDatovychRadku <= qint64(size), "no more rows than bytes");
        for (size_t n = 0; n <= size + 1; ++n) {
            r.NactiRadek();
            if (r.Konec())
                break;
        }
        pluvo::test::FuzzCheck(r.Konec(), "a code list ends within its file");
    } catch (const pluvo::EPluvoError &) {
        // A count line that is not a number.
    }
}

void walkUnit(const QTemporaryDir &dir, const uint8_t *data, size_t size)
{
    for (const char *name : {"BZL.FST", "JP.FST", "LHC.FST"})
        if (!pluvo::test::WriteFuzzInput(dir.filePath(QString::fromLatin1(name)), data, size))
            return;
    const QByteArray katalog("2000\r\n");
    pluvo::test::WriteFuzzInput(dir.filePath(QStringLiteral("KATALOG.FST")),
                                reinterpret_cast<const uint8_t *>(katalog.constData()), size_t(katalog.size()));
    pluvo::TLesniCelek unit;
    unit.SetProgramovyAdresar(dir.path());
    try {
        unit.NajdiTypDatLHP(false, dir.path(), true, true, false, true);
        pluvo::test::FuzzCheck(pluvo::TLesniCelek::JeStandard(unit.GetTypDatLHP()), "an exchange-file folder");
        unit.nactiPrvniOddeleni();
        int compartments = 0;
        while (!unit.KonecOddeleni() && compartments < kMaxRows) {
            unit.nactiOddeleni();
            ++compartments;
        }
        pluvo::test::FuzzCheck(unit.KonecOddeleni(), "the walk ends");
        pluvo::test::FuzzCheck(unit.NejmensiCisloOddeleniFST() == 30000, "every reader at its end");
    } catch (const pluvo::EPluvoError &) {
        // A designation that must be a number and is not.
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
    readCodeList(path, size);
    walkUnit(dir, data, size);
    return 0;
}
