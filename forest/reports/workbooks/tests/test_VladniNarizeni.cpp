// The government-regulation lists over a generation-98 store: the storeys
// due for regeneration in protected groups with their parcels, the MZD
// bands, the plan's age moving groups in and out of the young window, and
// what happens to a parcel table that cannot be used or a first list that
// cannot be made. Every workbook is read back by openpyxl.

#include "forest/reports/workbooks/VladniNarizeni.h"
#include "forest/reports/workbooks/tests/PrimeSestavyFixture.h"
#include "forest/reports/workbooks/tests/TabulkaParcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pluvo {
namespace {

using namespace primetest;
using stattest::EtazPopis;
using stattest::PorostPopis;
using stattest::SkupinaPopis;

const QStringList &vystupyVN()
{
    static const QStringList v{"Zachov_HS",     "MZD_Tarvonix1", "MZD_Tarvonix2",
                               "MZD_Tarvonix3", "MZD_Tarvonix4", "MZD_TarvonixVse"};
    return v;
}

// One stand: a protected group with two storeys due for regeneration and
// one that is not, a young group of SM 60 and BK 40 in set 451 (15 % MZD
// above the basic 25 %) with a second storey without species, and a
// third protected group.
std::unique_ptr<TOddeleni> oddeleniVN()
{
    auto smrk = std::vector<stattest::Hodnoty>{{{"DR_ZKR", "SM"}, {"ZAST", "100"}}};
    return stattest::oddeleniSPorosty(
        1,
        {PorostPopis{
            {},
            {SkupinaPopis{
                 {{"PSK_P", "2"}, {"PO_KOD", "1"}},
                 {EtazPopis{{{"HS", "455"},
                             {"VEK", "100"},
                             {"POC_OBNOVY", "100"},
                             {"ETAZ_PP", "1.5"},
                             {"OBMYTI", "110"},
                             {"OBN_DOBA", "20"}},
                            smrk},
                  EtazPopis{{{"HS", "452"},
                             {"VEK", "120"},
                             {"POC_OBNOVY", "100"},
                             {"ETAZ_PP", "1.2"},
                             {"OBMYTI", "110"},
                             {"OBN_DOBA", "30"}},
                            smrk},
                  EtazPopis{{{"HS", "451"}, {"VEK", "120"}, {"POC_OBNOVY", "100"}, {"ETAZ_PP", "1.2"}},
                            smrk}}},
             SkupinaPopis{
                 {{"PSK_P", "1.25"}, {"LT", "5S1"}},
                 {EtazPopis{{{"HS", "451"}, {"VEK", "10"}, {"ZAKM", "8"}, {"ETAZ_PP", "1.25"}},
                            {{{"DR_ZKR", "SM"}, {"ZAST", "60"}}, {{"DR_ZKR", "BK"}, {"ZAST", "40"}}}},
                  EtazPopis{{{"HS", "451"}, {"VEK", "40"}, {"ETAZ_PP", "0.2"}}}}},
             SkupinaPopis{{{"PSK_P", "1"}, {"PO_KOD", "1"}},
                          {EtazPopis{{{"HS", "455"}, {"VEK", "100"}, {"POC_OBNOVY", "100"}, {"ETAZ_PP", "1"}},
                                     smrk}}}}}});
}

// The parcel table with the rows; without PARPOD when `bezPodlomeni`.
void zapisParcely(const QString &cesta, const QList<bde::Row> &radky, bool bezPodlomeni = false)
{
    zapisTabulkuParcel(
        cesta,
        [&](const std::function<void(const bde::Row &)> &pridej) {
            for (const bde::Row &r : radky)
                pridej(r);
        },
        bezPodlomeni);
}

class VladniNarizeniTest : public PrimeSestavyTest {
protected:
    void SetUp() override
    {
        PrimeSestavyTest::SetUp();
        std::vector<std::unique_ptr<TOddeleni>> odd;
        odd.push_back(oddeleniVN());
        zapis(odd);
        parcely = QDir(store.root()).filePath(QStringLiteral("P0333.DBF"));
        // The first group's parcels in no order, one twice; a parcel of
        // the second and the third group, of a group whose designation
        // holds an apostrophe (a value, never SQL text) and of another
        // compartment.
        zapisParcely(parcely, {{1, "A", "1", "1", "121", ""},
                               {1, "A", "1", "1", "120", "2"},
                               {1, "A", "1", "1", "120", "1"},
                               {1, "A", "1", "1", "120", "1"},
                               {1, "A", "1", "2", "500", "3"},
                               {1, "A", "1", "3", "300", ""},
                               {1, "A", "1", "3'", "301", ""},
                               {2, "A", "1", "1", "999", ""}});
    }

    QStringList vsechnyVystupy() const { return vystupy(vystupyVN()); }

    QString parcely;
};

TEST_F(VladniNarizeniTest, ListsFromOneReadingWithParcelsUnderTheFirstStorey)
{
    auto unit = celek();
    const QStringList zapsane = VystupDoExceluProVladniNarizeni(*unit, 0, parcely);
    EXPECT_EQ(zapsane, vsechnyVystupy());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    {
        VOREM_LIST1(l, vystup("Zachov_HS"));
        const QString ku = l.text(5, 6);
        EXPECT_TRUE(ku.startsWith(QStringLiteral("0 - "))) << ku.toStdString();
        EXPECT_EQ(l.radek(5, 13),
                  (QStringList{"1", "A", "1", "1", "2", ku, "120/1", "1", "1.5", "455", "100", "110", "20"}));
        // The group's further parcels, one a row, the repeated one once.
        EXPECT_EQ(l.radek(6, 13), (QStringList{"", "", "", "", "", "", "120/2", "", "", "", "", "", ""}));
        EXPECT_EQ(l.text(7, 7), QStringLiteral("121/"));
        EXPECT_TRUE(l.prazdna(7, 1));
        // The second storey under them, without parcels; the storey of set
        // 451 is not due and is missing.
        EXPECT_EQ(l.radek(8, 13),
                  (QStringList{"1", "A", "1", "1", "2", ku, "", "2", "1.2", "452", "120", "110", "30"}));
        EXPECT_EQ(l.text(9, 4), QStringLiteral("3"));
        EXPECT_EQ(l.text(9, 7), QStringLiteral("300/"));
        EXPECT_EQ(l.radkuSHodnotou(5, 7), 3);
        EXPECT_TRUE(l.prazdna(10, 1));
        EXPECT_EQ(l.text(2, 2), QString::number(unit->LHC()->FLHC_KOD));
    }
    for (const char *v : {"MZD_Tarvonix1", "MZD_TarvonixVse"}) {
        SCOPED_TRACE(v);
        VOREM_LIST1(l, vystup(QString::fromLatin1(v)));
        EXPECT_EQ(l.radek(5, 12), (QStringList{"1", "A", "1", "2", "1.25", l.text(5, 6), "500/3", "1", "1.25",
                                               "10", "8", "451"}));
        EXPECT_EQ(l.text(5, 13), QStringLiteral("SM"));
        EXPECT_EQ(l.text(5, 14), QStringLiteral("15"));
        EXPECT_EQ(l.text(5, 16), QStringLiteral("5S1"));
        EXPECT_EQ(l.text(5, 17), QStringLiteral("25"));
        EXPECT_EQ(l.text(5, 18), QStringLiteral("60"));
        // A kept group keeps its storey without species: no main species.
        EXPECT_EQ(l.text(6, 8), QStringLiteral("2"));
        EXPECT_EQ(l.text(6, 10), QStringLiteral("40"));
        EXPECT_TRUE(l.prazdna(6, 13));
        EXPECT_TRUE(l.prazdna(6, 18));
        EXPECT_FALSE(l.prazdna(6, 14));
        EXPECT_TRUE(l.prazdna(7, 1));
    }
    for (const char *v : {"MZD_Tarvonix2", "MZD_Tarvonix3", "MZD_Tarvonix4"}) {
        VOREM_LIST1(l, vystup(QString::fromLatin1(v)));
        EXPECT_TRUE(l.prazdna(5, 1)) << v;
    }
}

TEST_F(VladniNarizeniTest, PlanAgeMovesGroupsInAndOutOfTheYoungWindow)
{
    // The young group's storeys are 10 and 40 years old; the window is 6 to
    // 30 years; the protected group's storeys start regeneration at 100.
    const struct {
        int stariPlanu;
        int mzdRadku;
        int zachovRadku;
    } pripady[] = {{0, 2, 3}, {20, 2, 3}, {21, 0, 3}, {-4, 2, 1}, {-5, 0, 1}};
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.stariPlanu);
        auto unit = celek();
        VystupDoExceluProVladniNarizeni(*unit, p.stariPlanu, parcely);
        {
            VOREM_LIST1(l, vystup(QStringLiteral("MZD_Tarvonix1")));
            EXPECT_EQ(l.radkuSHodnotou(5, 8), p.mzdRadku);
            if (p.mzdRadku > 0) {
                EXPECT_EQ(l.text(5, 10), QString::number(10 + p.stariPlanu));
            }
        }
        VOREM_LIST1(z, vystup(QStringLiteral("Zachov_HS")));
        EXPECT_EQ(z.vSloupci(5, 30, 8), p.zachovRadku);
    }
}

TEST_F(VladniNarizeniTest, ParcelTableThatCannotBeUsedIsSaidAndListsAreWritten)
{
    const QString zadny = QDir(store.root()).filePath(QStringLiteral("neni.dbf"));
    const QString text = QDir(store.root()).filePath(QStringLiteral("text.dbf"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ODDELENI;DILEC;POROST\n1;A;1\n");
    }
    const QString bezPole = QDir(store.root()).filePath(QStringLiteral("BEZPOD.DBF"));
    zapisParcely(bezPole, {{1, "A", "1", "1", "120"}}, true);
    const struct {
        const char *co;
        std::optional<QString> cesta;
        QString zprava;
    } pripady[] = {
        {"missing file", zadny,
         "Tabulka \"" + QDir::toNativeSeparators(zadny) + "\" neexistuje.  Čísla parcel nebudou doplněna"},
        {"dialog cancelled", std::nullopt,
         "Tabulka \"NicSeNevybralo\" neexistuje.  Čísla parcel nebudou doplněna"},
        {"no dBASE table", text, "Tabulku parcel \"" + QDir::toNativeSeparators(text) + "\" nelze číst"},
        {"no PARPOD field", bezPole,
         "Tabulku parcel \"" + QDir::toNativeSeparators(bezPole) + "\" nelze číst"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.co);
        host.clear();
        for (const QString &v : vsechnyVystupy())
            QFile::remove(v);
        auto unit = celek();
        EXPECT_EQ(VystupDoExceluProVladniNarizeni(*unit, 0, p.cesta), vsechnyVystupy());
        ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
        EXPECT_TRUE(host.messages().front().startsWith(p.zprava)) << host.messages().front().toStdString();
        VOREM_LIST1(l, vystup(QStringLiteral("Zachov_HS")));
        EXPECT_EQ(l.vSloupci(5, 30, 8), 3);
        EXPECT_EQ(l.vSloupci(5, 30, 7), 0);
    }
}

TEST_F(VladniNarizeniTest, FirstListThatCannotBeMadeIsAProtocolLineAndTheOthersAreWritten)
{
    ASSERT_TRUE(QFile::remove(CestaSablony(store.program(), QStringLiteral("Zachov_HS"))));
    pluvo::testing::CapturedProtocol protokol;
    auto unit = celek();
    const QStringList zapsane = VystupDoExceluProVladniNarizeni(*unit, 0, parcely);
    EXPECT_EQ(zapsane, vsechnyVystupy().mid(1));
    EXPECT_FALSE(QFileInfo::exists(vystup(QStringLiteral("Zachov_HS"))));
    const QStringList etapa1 = protokol.lines.filter(QStringLiteral("etapa 1"));
    ASSERT_EQ(etapa1.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(etapa1.front().contains(QStringLiteral("Zachov_HS"))) << etapa1.front().toStdString();
}

} // namespace
} // namespace pluvo
