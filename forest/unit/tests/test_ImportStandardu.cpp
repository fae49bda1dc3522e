// The import of exchange-file rows into a unit's hierarchy: the chain of
// designations built top-down, the values of a row landing on the elements
// it made current, and the columns with rules of their own.

#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/ImportStandardu.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"
#include "forest/unit/tests/FstFixture.h"

#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace pluvo {
namespace {

using namespace fst::testing;

// A missing element reads as "none", which keeps it apart from an element whose value is empty.
// The case of a row without species relies on this.
QString prop(TElement *e, const char *name)
{
    return e ? e->GetPropertyStringByName(QString::fromLatin1(name)) : QStringLiteral("none");
}

// Each test gets its own unit, host and temporary folder. Input goes through a real file, so the
// reader's splitting and decoding are tested together with the import.
class FstImportTest : public ::testing::Test {
protected:
    // Imports every row of a file, both passes a row, into the unit.
    void import(const char *file, const QList<QByteArray> &columns, const QList<QByteArray> &rows,
                TTypDatLHP kind = isHul2000)
    {
        const QString path = dir.filePath(QString::fromLatin1(file));
        // A failed ASSERT leaves only this helper, not the calling test, which runs on with the
        // failure recorded.
        ASSERT_TRUE(writeBytes(path, dataFile(columns, rows)));
        TPrenasecZeStandarduData reader(path);
        ImportStandardPP_FST imp;
        imp.JmenoTextFile = QString::fromLatin1(file);
        // The importer splits multiple values by the separator the reader holds, as in "SM+BK", so
        // it must be set before the first DoIt.
        imp.Oddelovac = reader.FOddelovacMeziNasobnymiHodnotami;
        // The end shows only after a read has gone past the last row, so a row is read before each
        // test of Konec. An empty file would import nothing.
        for (reader.NactiRadek(); !reader.Konec(); reader.NactiRadek())
            for (bool pass : {true, false}) {
                // The true pass must come first and both passes must see the same row, which is
                // why the reader moves on only after the inner loop.
                imp.Nastavuj = pass;
                imp.DoIt(reader, *unit.LHC(), kind);
            }
    }

    TLHC &lhc() { return *unit.LHC(); }

    QTemporaryDir dir;
    port::ScriptedHost host;
    TLesniCelek unit;
};

TEST_F(FstImportTest, RowsLandOnTheElementsTheyDesignate)
{
    // The read function turns the state after the import into one text, so cases that check
    // counts, areas and names fit the same table.
    struct Case {
        const char *name;
        const char *file;
        QList<QByteArray> columns;
        QList<QByteArray> rows;
        TTypDatLHP kind;
        std::function<QString(TLHC &)> read;
        QString expected;
    };
    const QList<QByteArray> chain = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};
    // The list is taken by value, so adding columns leaves the shared chain unchanged for the next
    // case.
    auto with = [](QList<QByteArray> a, std::initializer_list<QByteArray> b) {
        a.append(QList<QByteArray>(b));
        return a;
    };
    // In the first case PSK and ETAZ read back with blanks around them, " 1 " and " 2 ", while POR
    // stays "2". The two owner cases use the same row: for IsHul98 "1 2 3" reaches the stand as
    // "123", for isHul2000 the stand's code stays empty. Text bytes are decoded on reading, so
    // \xA1 comes back as "í", and each storey's text is added to the group with " ETÁŽ: " before
    // it.
    const std::vector<Case> cases = {
        {"chain built top-down, values on the current species", "PP.FST", with(chain, {"ZAST", "BON_A"}),
         {"3;B;2;1;2;SM ;60;24"}, isHul2000,
         [](TLHC &l) {
             return QStringList({prop(l.OddeleniVzdy(), "ODD"), prop(l.DilecVzdy(), "DIL"), prop(l.PorostVzdy(), "POR"),
                                 prop(l.PorostniSkupinaVzdy(), "PSK"), prop(l.EtazVzdy(), "ETAZ"),
                                 prop(l.DrevinaVzdy(), "DR_ZKR"), prop(l.DrevinaVzdy(), "ZAST"),
                                 prop(l.DrevinaVzdy(), "BON_A")})
                 .join(QLatin1Char('|'));
         },
         // The species code reads trimmed (stored "SM ").
         "3|B|2| 1 | 2 |SM|60|24"},
        // The second row names no species: its species values change nothing.
        {"row without species", "PP.FST", with(chain, {"ZAST"}), {"1;A;1;1;1;SM ;60", "1;A;1;1;1;;99"}, isHul2000,
         [](TLHC &l) {
             // After the second row there is still one species, none is current, and the first
             // keeps its 60, so the 99 went nowhere: "1", "none", "60". Leaving the old species
             // current would have overwritten it.
             auto *species = l.EtazVzdy()->DrevinaMN();
             return QString::number(species->GetCount()) + prop(species->AktualniPrvek(), "ZAST") +
                    prop(species->Get(0), "ZAST");
         },
         "1none60"},
        {"other land outside a stand", "JP.FST", {"ODD", "DIL", "POR", "JP", "JP_P"}, {"2;;;7;0,4"}, isHul2000,
         [](TLHC &l) {
             // The empty part and stand both read as "-", so the land still hangs on a complete
             // chain. The decimal comma of "0,4" becomes a point, giving "--7/0.4".
             return prop(l.DilecVzdy(), "DIL") + prop(l.PorostVzdy(), "POR") + prop(l.JinyPozemekVzdy(), "JP") +
                    QLatin1Char('/') + prop(l.JinyPozemekVzdy(), "JP_P");
         },
         "--7/0.4"},
        {"owner of other land in the 1998 variant", "JP.FST", {"ODD", "DIL", "POR", "JP", "MAJ_KOD"},
         {"2;A;1;7;1 2 3"}, IsHul98, [](TLHC &l) { return prop(l.PorostVzdy(), "MAJ_KOD"); }, "123"},
        {"owner of other land in later variants stays off the stand", "JP.FST", {"ODD", "DIL", "POR", "JP", "MAJ_KOD"},
         {"2;A;1;7;1 2 3"}, isHul2000, [](TLHC &l) { return prop(l.PorostVzdy(), "MAJ_KOD"); }, ""},
        {"storey texts appended to the group's text", "PP.FST", {"ODD", "DIL", "POR", "PSK", "ETAZ", "ETAZ_TEXT"},
         {"1;A;1;1;1;prvn\xA1", "1;A;1;1;2;druh\xA0"}, isHul2000,
         [](TLHC &l) { return prop(l.PorostniSkupinaVzdy(), "PSK_TEXT"); }, " ETÁŽ: první ETÁŽ: druhá"},
        {"categories, one per part", "PP.FST", {"ODD", "DIL", "POR", "KATEGORIE"}, {"1;A;1;10a+32c"}, isHul2000,
         [](TLHC &l) { return l.PorostVzdy()->Kategorie1Mn()->ZaSebouStr(QStringLiteral("KATEGORIE"), "|"); },
         "10a|32c"},
        {"afforestation area spread when one value", "PP.FST",
         {"ODD", "DIL", "POR", "PSK", "ETAZ", "ZAL_DR", "ZAL_P"}, {"1;A;1;1;1;SM+BK;0,5"}, isHul2000,
         [](TLHC &l) {
             // "SM+BK" makes two entries while the area is the single value 0,5. The total stays
             // 0.5; giving each entry the full area would make it 1. In the next case "0,5+0,3" is
             // not split or summed to 0.8 but counts as 0.
             return QString::number(l.EtazVzdy()->ZalesneniMN()->GetCount()) + QLatin1Char('/') +
                    QString::number(PlochaZalesneni(*l.EtazVzdy()));
         },
         "2/0.5"},
        {"afforestation area of several values is no number", "PP.FST",
         {"ODD", "DIL", "POR", "PSK", "ETAZ", "ZAL_DR", "ZAL_P"}, {"1;A;1;1;1;SM+BK;0,5+0,3"}, isHul2000,
         [](TLHC &l) { return QString::number(PlochaZalesneni(*l.EtazVzdy())); }, "0"},
        {"header items", "LHC.FST", {"LHC_KOD", "LHC_NAZ", "ETAT_TV", "TEZ_PROC"}, {"12 34;\xE6um;x7y; 15 "},
         isHul2000,
         [](TLHC &l) {
             // Stray characters are dropped from numbers in the header: "12 34" gives 1234, "x7y"
             // gives 7 and " 15 " gives 15. Joined with the name "Šum", they form the expected
             // text.
             return QString::number(l.FLHC_KOD) + l.FLHC_NAZ + prop(&l, "ETAT_TV") + prop(&l, "TEZ_PROC");
         },
         "1234Šum715"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one unit, so the compartments of the previous case are removed first.
        // Values on the LHC itself are not reset here; the case that sets header items stands
        // last. Keep that in mind when adding cases.
        unit.LHC()->OddeleniMN()->FreeAll();
        import(c.file, c.columns, c.rows, c.kind);
        EXPECT_EQ(c.read(lhc()), c.expected);
    }
    // Checked once after the loop, so a failure here does not tell which case caused the message;
    // the messages themselves are printed instead.
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(FstImportTest, DesignationThatMustBeANumberStopsThePass)
{
    // "1a" begins with a digit, so it shows that a number at the start of the text is not enough;
    // "x" has none at all. Both must throw out of the import and not be read as 0 or 1.
    for (const char *bad : {"1a", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(import("PP.FST", {"ODD", "DIL"}, {QByteArray(bad) + ";A"}), EPluvoError);
    }
    // Blanks alone read as 0.
    import("BZL.FST", {"ODD", "DIL", "POR", "BZL"}, {"1;A;1;  "});
    // The two blanks in the BZL column still make an element, with designation 0, where the
    // letters above stopped the import.
    EXPECT_EQ(prop(lhc().BezlesiVzdy(), "BZL"), QStringLiteral("0"));
}

} // namespace
} // namespace pluvo
