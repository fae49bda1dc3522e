// Values from the code lists and the plan's tables: exchange forms with
// their fallbacks, the protection-code check, PLT and CIL_HS from the forest
// type, the attribute-table walks of a stand, the cleaning proposal by the
// PHS tables, the group area with its storeys, the tending values and the
// species areas.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/mensuration/GrowthAndForestTypes.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Gives each test a fresh unit header with one stand, and reads and writes values by property
// name, the way the exchange and the merging reach them.
class HodnotyZTabulek : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the first element is asked for, since the sets make their elements
        // from the registered classes.
        EnsureForestClasses();
        stand = header.PorostVzdy();
    }
    TPorostniSkupina *addGroup(const char *designation, const char *slt, const char *lt, double area)
    {
        return AddGroup(*stand, designation, slt, lt, area);
    }
    // PLT codes by forest type (4B1 in region 31, 5S1 and 3K1 anywhere), the
    // PLT list knowing only 4B1, and a stand group of type 4B1 in region 31.
    TPorostniSkupina *groupInRegion31(BoundCodeLists &lists)
    {
        // A blank region in the second column serves as "anywhere". The list of known PLT codes
        // holds one entry on purpose, so that the derived 5S2 and 3K7 count as unknown.
        lists.pltByType({{"4B1", "31", "4B1"}, {"5S1", "", "5S2"}, {"3K1", "", "3K7"}});
        lists.codes(CodeList::TB_PLT, "PLT", {"4B1"});
        stand->FLES_OBL = QStringLiteral("31");
        return addGroup("1", "", "4B1", 1.0);
    }
    QString read(TElement *element, const char *name)
    {
        return GetPropertyTextByName(element, QString::fromLatin1(name));
    }
    // Expects the name to be accepted, so a misspelt or unpublished property fails here with its
    // name and not later at a puzzling value.
    void write(TElement *element, const char *name, const QString &value)
    {
        EXPECT_TRUE(SetPropertyTextByName(element, QString::fromLatin1(name), value)) << name;
    }
    port::ScriptedHost host;
    TLHC header;
    TPorost *stand = nullptr;
};

} // namespace

TEST_F(HodnotyZTabulek, ExchangeFormsFallBackToTheStandThenTheCompartment)
{
    TBezlesi *land = header.BezlesiVzdy();
    TJinyPozemek *other = header.JinyPozemekVzdy();
    // Without stand groups anywhere every fallback is empty.
    EXPECT_EQ(read(land, "SLT_BZL"), QString());
    EXPECT_EQ(read(land, "LVS_XML"), QStringLiteral("0"));
    EXPECT_EQ(read(land, "LT_XML"), QString());

    addGroup("1", "3K", "3K1", 2.0);
    addGroup("2", "5S", "5S4", 1.0);
    // The group of 2.0 ha outweighs the one of 1.0 ha, so 3K prevails over 5S.
    EXPECT_EQ(stand->Prevladajici_SLT(), QStringLiteral("3K"));
    EXPECT_EQ(stand->Prevladajici_LVS(), 3);
    EXPECT_EQ(read(land, "LVS_XML"), QStringLiteral("3"));
    EXPECT_EQ(read(land, "SLT_BZL"), QStringLiteral("3K"));
    EXPECT_EQ(read(land, "SLT_XML"), QStringLiteral("3K"));
    EXPECT_EQ(read(other, "SLT_JP"), QStringLiteral("3K"));
    EXPECT_EQ(read(other, "LT_XML"), QStringLiteral("3K1"));

    // The own values win; the fallback is never stored.
    write(land, "SLT_BZL", QStringLiteral("6A"));
    // The stage is set on the field and the site type through its property; both have to beat the
    // 3K and 3 of the stand.
    land->FLVS = 7;
    EXPECT_EQ(read(land, "SLT_XML"), QStringLiteral("6A"));
    EXPECT_EQ(read(land, "LVS_XML"), QStringLiteral("7"));
    // SLT_JP was read as 3K above, yet the field is still empty: reading a fallback must not turn
    // it into an own value.
    EXPECT_EQ(other->FSLT, QString());
    // LT_XML writes the normal form of the forest type.
    write(other, "LT_XML", QStringLiteral(" 4b1E "));
    // Blanks go, the series letter becomes a capital and the trailing letter a small one.
    EXPECT_EQ(other->FLT, QStringLiteral("4B1e"));
    EXPECT_EQ(read(other, "LT_XML"), QStringLiteral("4B1e"));

    // A stand without groups takes the compartment's prevailing values.
    TDilec *sub = stand->OwnerDilec();
    // A second stand in the same sub-compartment, with bare land but no stand group, so that its
    // own prevailing type is empty and the search has to go one level up.
    sub->PorostMN()->SetNovyPrvekVzdy(QStringLiteral("2"));
    TPorost *bare = sub->PorostMN()->Porost();
    bare->BezlesiMN()->SetNovyPrvekVzdy(QStringLiteral("900"));
    TBezlesi *bareLand = bare->BezlesiMN()->Bezlesi();
    EXPECT_EQ(bare->Prevladajici_SLT(), QString());
    EXPECT_EQ(read(bareLand, "SLT_BZL"), QStringLiteral("3K"));
    EXPECT_EQ(read(bareLand, "LVS_XML"), QStringLiteral("3"));
}

TEST_F(HodnotyZTabulek, ProtectionTextUnderEveryRowName)
{
    struct Row {
        TLesniPlosnyPrvek *element;
        const char *name;
    };
    const Row rows[] = {{header.BezlesiVzdy(), "OCHR_PRIR_BZL"},
                        {header.JinyPozemekVzdy(), "OCHR_PRIR_JP"},
                        {header.OstatniVzdy(), "OCHR_PRIR_OST"}};
    // The blank after the last semicolon belongs to the written form, so the text can be compared
    // unchanged after a round trip.
    const QString text = QStringLiteral("EVL:12/34; CHKO:5; CHKO-Z:2; ");
    for (const Row &r : rows) {
        write(r.element, r.name, text);
        EXPECT_EQ(r.element->FCHKO_KOD, 5) << r.name;
        EXPECT_EQ(read(r.element, r.name), text) << r.name;
        // The name for the row kind and the common name have to lead to the same stored codes.
        EXPECT_EQ(read(r.element, "OCHR_PRIR"), text) << r.name;
    }
}

TEST_F(HodnotyZTabulek, PltForTheExchangeByCase)
{
    BoundCodeLists lists;
    TPorostniSkupina *group = groupInRegion31(lists);
    // Three asterisks give "0", and a stored "0" or blanks count as no PLT and start the
    // derivation. For type 5S1 the derived 5S2 is not in the list, so the last character gives way
    // to a hyphen.
    struct Case {
        const char *stored;
        const char *lt;
        const char *expected;
    } cases[] = {
        {"***", "4B1", "0"},   // left out on purpose
        {"0", "4B1", "4B1"},   // derived, and in the PLT list
        {"  ", "4B1", "4B1"},  // empty after removing blanks
        {"", "5S1", "5S-"},    // derived PLT missing from the PLT list
        {" 2A3", "4B1", " 2A3"} // a stored PLT reads as stored
    };
    for (const Case &c : cases) {
        group->FPLT = QString::fromLatin1(c.stored);
        group->FLT = QString::fromLatin1(c.lt);
        EXPECT_EQ(read(group, "PLT_XML"), QString::fromLatin1(c.expected)) << c.stored << " " << c.lt;
    }
    // The plain PLT reads what is stored.
    EXPECT_EQ(read(group, "PLT"), QStringLiteral(" 2A3"));
}

TEST_F(HodnotyZTabulek, PltAndTargetSetFilledFromTheForestType)
{
    BoundCodeLists lists;
    TPorostniSkupina *group = groupInRegion31(lists);
    group->FLVS = 4;
    TBezlesi *land = header.BezlesiVzdy();
    land->FLT = QStringLiteral("3K1");
    land->FLVS = 3;
    TJinyPozemek *other = header.JinyPozemekVzdy();
    other->FLT = QStringLiteral("4B1");
    // The values "x" and 99 are there to show up any write to this kind of row, which both fills
    // have to leave alone.
    TOstatni *rest = header.OstatniVzdy();
    rest->FLT = QStringLiteral("4B1");
    rest->FPLT = QStringLiteral("x");
    rest->FCIL_HS = 99;

    // The first fill takes the derived code without asking whether the PLT list knows it, so the
    // bare land gets 3K7.
    DoplnPLTzLT(*stand);
    EXPECT_EQ(group->FPLT, QStringLiteral("4B1"));
    EXPECT_EQ(land->FPLT, QStringLiteral("3K7"));
    EXPECT_EQ(other->FPLT, QStringLiteral("4B1"));
    // The second fill does check the list: 4B1 is known and stays, 3K7 is not and becomes "3K-".
    DoplnPLTzLTAbyVyhovelMursaki(*stand);
    EXPECT_EQ(group->FPLT, QStringLiteral("4B1"));
    EXPECT_EQ(land->FPLT, QStringLiteral("3K-")); // not in the PLT list
    DoplnCIL_HSzLT(*stand);
    // The expected value comes from the same decree function, so what is tested is that each row
    // passes its own forest type and its own stage.
    EXPECT_EQ(group->FCIL_HS, forest::TargetSetByDecree(QStringLiteral("4B1"), 4));
    EXPECT_EQ(land->FCIL_HS, forest::TargetSetByDecree(QStringLiteral("3K1"), 3));
    // Other areal rows are not touched.
    EXPECT_EQ(rest->FPLT, QStringLiteral("x"));
    EXPECT_EQ(rest->FCIL_HS, 99);
}

TEST_F(HodnotyZTabulek, ProtectionCodesMissingFromTheirCodeLists)
{
    BoundCodeLists lists;
    lists.codes(CodeList::TB_PO, "PO", {"5"});
    lists.codes(CodeList::TB_CHKO, "CHKO", {"8"});
    lists.codes(CodeList::TB_PP, "PP", {"3"});
    lists.codes(CodeList::TB_EVL, "EVL", {"12"});
    lists.codes(CodeList::TB_ZONA1, "ZONA1", {"0", "1", "2"});
    lists.codes(CodeList::TB_ZONA_2020, "ZONA2020", {"A", "B"});
    TPorostniSkupina *group = addGroup("1", "3K", "3K1", 1.0);
    // A group without protection codes has nothing to check and gives an empty text.
    EXPECT_EQ(read(group, "ChybaVOchrPrir"), QString());

    // The common end of each complaint; before it stand two blanks, the code's name and the value
    // not found.
    const QString bad = QStringLiteral(" ,kod není v poradku.");
    // Each listed code is checked on its own: of EVL:12/34/56 only 12 is known, so 34 and 56 are
    // both named. The complaints come in the check's own order, with SCHU before EVL although the
    // text has them the other way round.
    struct Case {
        const char *protection;
        QString expected;
    } cases[] = {
        {"PO:5; PP:3; EVL:12; ", QString()},
        {"PP:7; ", QStringLiteral("  PP=7") + bad},
        {"PO:6; CHKO:8; CHKO-Z:3; ", QStringLiteral("  PO=6") + bad + QStringLiteral("  CHKO_Z=3") + bad},
        {"NP-Z2020:C; ", QStringLiteral("  NP_Z=C") + bad},
        {"NP-Z:2; ", QString()}, // the 2020 zone reads "B", which is known
        {"EVL:12/34/56; SCHU:4; ",
         QStringLiteral("  SCHU=4") + bad + QStringLiteral("  EVL=34") + bad + QStringLiteral("  EVL=56") + bad},
    };
    for (const Case &c : cases) {
        // The same group serves all the cases, so each write has to replace the earlier codes as
        // well; a PP 7 left from the second case would show up in the third.
        write(group, "OCHR_PRIR", QString::fromLatin1(c.protection));
        EXPECT_EQ(read(group, "ChybaVOchrPrir"), c.expected) << c.protection;
    }
}

namespace {

// Records the element operations the walks call.
class RecordedOperations : public OchranaPrirodyZTabulek {
public:
    void DoplnOchrPrirText(TLesniPlosnyPrvek &element) override { log << "text " + name(element); }
    // The flag goes into the log too, because the walks differ in whether they let the operation
    // ask the user.
    void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek &element, bool ask) override
    {
        log << QStringLiteral("tables ") + name(element) + (ask ? QStringLiteral(" ask") : QString());
    }
    void DoplnPoznamkuDleKategPor(TLesniPlosnyPrvek &element) override { log << "note " + name(element); }
    // This and the categories belong to the whole stand, so they are logged without an element
    // name.
    void DoplnZVLDlePorText(TPorost &, bool ask) override
    {
        log << QStringLiteral("statuses") + (ask ? QStringLiteral(" ask") : QString());
    }
    void DoplnKTGDlePorText(TPorost &, bool ask) override
    {
        log << QStringLiteral("categories") + (ask ? QStringLiteral(" ask") : QString());
    }
    static QString name(const TLesniPlosnyPrvek &element) { return element.GetName(); }
    QStringList log;
};

} // namespace

TEST_F(HodnotyZTabulek, AttributeTableWalksVisitTheStandsElementsInOrder)
{
    // Made in the reverse order of the walk, which goes by kind.
    stand->OstatniMN()->SetNovyPrvekVzdy(QStringLiteral("990"));
    stand->JinyPozemekMN()->SetNovyPrvekVzdy(QStringLiteral("950"));
    stand->BezlesiMN()->SetNovyPrvekVzdy(QStringLiteral("900"));
    addGroup("1", "3K", "3K1", 1.0);
    QStringList names;
    for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(*stand))
        names << e->GetName();
    // The names are taken by position below, so a wrong count has to stop the test before they are
    // read.
    ASSERT_EQ(names.size(), 4);
    const QString group = names[0], land = names[1], other = names[2], rest = names[3];

    // Nothing installed: the walks do nothing.
    NastavOchranuPrirodyZTabulek(nullptr);
    DoplnOchrPrir(*stand);
    DoplnPoznamkuDleKategPor(*stand);

    RecordedOperations ops;
    // The walks reach the recorder through this installed pointer, so it has to be taken out again
    // before the local object ends.
    NastavOchranuPrirodyZTabulek(&ops);
    // The stand-wide steps come once and ahead of the element notes, and only the walks over the
    // tables pass the ask flag.
    struct Case {
        const char *what;
        std::function<void()> walk;
        QStringList expected;
    } cases[] = {
        {"text", [&] { DoplnOchrPrirText(*stand); },
         {"text " + group, "text " + land, "text " + other, "text " + rest}},
        {"tables", [&] { DoplnOchrPrir(*stand); },
         {"tables " + group + " ask", "tables " + land + " ask", "tables " + other + " ask", "tables " + rest + " ask"}},
        {"tables without groups", [&] { DoplnOchrPrirJenBzlJineOst(*stand); },
         {"tables " + land + " ask", "tables " + other + " ask", "tables " + rest + " ask"}},
        {"notes", [&] { DoplnPoznamkuDleKategPor(*stand); },
         {"statuses", "categories", "note " + group, "note " + land, "note " + other, "note " + rest}},
        {"notes from the combined table", [&] {
             // With this switch off the walk skips the statuses and categories of the stand. It is
             // global, so it is put back at once for whatever runs next.
             DoplnovatKtgZvlOchrZeSamostTabulek = false;
             DoplnPoznamkuDleKategPor(*stand);
             DoplnovatKtgZvlOchrZeSamostTabulek = true;
         },
         {"note " + group, "note " + land, "note " + other, "note " + rest}},
    };
    for (const Case &c : cases) {
        // The log is shared by the cases; without clearing it, each would also see the calls of
        // those before.
        ops.log.clear();
        c.walk();
        EXPECT_EQ(ops.log, c.expected) << c.what;
    }
    NastavOchranuPrirodyZTabulek(nullptr);

    // The reset needs no tables; an element without code sets gets none.
    TOstatni *plain = stand->OstatniMN()->Ostatni();
    VynulujOchrprir(*stand);
    // These getters do not create a set, so a null answer shows that the reset made none just to
    // empty it.
    EXPECT_EQ(plain->ExistujiciEVL_KODmn(), nullptr);
    EXPECT_EQ(plain->ExistujiciNPR_KODmn(), nullptr);
    // Every kind of every element is cleared.
    for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(*stand))
        e->SetOCHR_PRIR(QStringLiteral("EVL:1; PO:2; NP:3; NP-Z2020:A; PP:4; "));
    VynulujOchrprir(*stand);
    for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(*stand)) {
        EXPECT_EQ(e->OCHR_PRIR(), QString()) << e->GetName().toStdString();
        // This zone is a text whose cleared state is "0" and not an empty text.
        EXPECT_EQ(e->FNP_Z_KOD_2020, QStringLiteral("0"));
    }
}

TEST_F(HodnotyZTabulek, CleaningProposedOnlyWhenThePhsTablesSayCleaning)
{
    TEtaz *storey = header.EtazVzdy();
    storey->FETAZ_PS = 2.5;
    storey->FHS = QStringLiteral("245");
    storey->FVEK = 20;
    // No plan code lists reached.
    EXPECT_EQ(read(storey, "zasahDlePHS"), QStringLiteral("neni CiselPluvo"));
    navrhniProrezavkuDlePHS1(*storey);
    EXPECT_EQ(storey->FPRO_P, 0.0);

    auto *plan = new TOwnerEntity;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    QString answer;
    QString askedSet;
    // Starts at an impossible age, so that a callback that was never called is noticed.
    int askedAge = -1;
    // Stands in for the table lookup: it records what it was asked and returns whatever the test
    // has put in the answer.
    NastavZasahDlePHS([&](TOwnerEntity *p, const QString &hs, int age) {
        EXPECT_EQ(p, plan);
        askedSet = hs;
        askedAge = age;
        return answer;
    });
    // An answer other than cleaning must leave the area at 0 and the urgency empty, although the
    // tables were asked with the storey's own set and age.
    answer = QStringLiteral("t4");
    navrhniProrezavkuDlePHS1(*storey);
    EXPECT_EQ(askedSet, QStringLiteral("245"));
    EXPECT_EQ(askedAge, 20);
    EXPECT_EQ(storey->FPRO_P, 0.0);
    EXPECT_EQ(storey->FPRO_NAL, QString());
    answer = QStringLiteral("p1");
    navrhniProrezavkuDlePHS1(*storey);
    // A proposed cleaning covers the whole storey area of 2.5 and is entered once, with urgency 1.
    EXPECT_EQ(storey->FPRO_P, 2.5);
    EXPECT_EQ(storey->FPRO_NAL, QStringLiteral("1"));
    EXPECT_EQ(storey->FPRO_POC, 1);
    // The installed function refers to local variables of this test and must not outlive them.
    NastavZasahDlePHS(nullptr);
}

TEST_F(HodnotyZTabulek, GroupAreaWrittenWithItsStoreys)
{
    TPorostniSkupina *group = addGroup("1", "3K", "3K1", 2.0);
    group->EtazMN()->SetNovyPrvekVzdy(QStringLiteral("1"));
    TEtaz *storey = group->EtazMN()->Etaz();
    storey->VlastnostiMNCreateKdyzNejsou();
    // This colour marks the storey area as typed by hand, which decides below whether it may
    // follow the group.
    storey->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
    // Counts the calls of the adjustment, which has to run once for a real change of area and not
    // at all for an ignored one.
    int adjusted = 0;
    NastavUpravuEtaziDlePlochy([&](TPorostniSkupina &g) {
        EXPECT_EQ(&g, group);
        ++adjusted;
    });
    // At most 0.001 ha is ignored, like the plain area write.
    write(group, "PSK_P_QOB", QStringLiteral("0.001"));
    EXPECT_EQ(group->Plocha(), 2.0);
    EXPECT_EQ(adjusted, 0);
    write(group, "PSK_P_QOB", QStringLiteral("3.5"));
    EXPECT_EQ(group->Plocha(), 3.5);
    // The area before the write is kept beside the new one.
    EXPECT_EQ(group->FStaraPlocha, 2.0);
    EXPECT_EQ(read(group, "PSK_P_QOB"), QStringLiteral("3.5"));
    EXPECT_EQ(adjusted, 1);
    // A typed storey area stays; the other values follow the group.
    EXPECT_FALSE(storey->FETAZ_PSMenit);
    EXPECT_TRUE(storey->FPRO_PMenit);
    EXPECT_TRUE(storey->FTO_PMenit);
    NastavUpravuEtaziDlePlochy(nullptr);
    // Merging writes by name.
    write(storey, "TO_NAL_P0135", QStringLiteral("2"));
    write(storey, "TO_NAL_P0135", QStringLiteral("1"));
    write(storey, "TO_NAL_P0135", QStringLiteral("3"));
    EXPECT_EQ(storey->FTO_NAL, QStringLiteral("1"));
    // Here the largest stays: 5 replaces 2, and the later 3 changes nothing.
    write(storey, "TO_ZPUSOB_P0135", QStringLiteral("2"));
    write(storey, "TO_ZPUSOB_P0135", QStringLiteral("5"));
    write(storey, "TO_ZPUSOB_P0135", QStringLiteral("3"));
    EXPECT_EQ(storey->FTO_ZPUSOB, QStringLiteral("5"));
}

TEST_F(HodnotyZTabulek, TendingModeByName)
{
    TDrevina *row = header.DrevinaVzdy();
    // Blanks around the digit do not matter, and an empty or unknown value counts as the first
    // mode, TVDleProc.
    struct Case {
        const char *stored;
        const char *read;
    } cases[] = {{"", "TVDleProc"}, {" 1", "TVDleProc"}, {"2", "TVDleHA"}, {"3 ", "TVDleCEL"}, {"x", "TVDleProc"}};
    for (const Case &c : cases) {
        row->FZpZadTV = QString::fromLatin1(c.stored);
        EXPECT_EQ(read(row, "ZpZadTVT"), QString::fromLatin1(c.read)) << c.stored;
    }
    // Writing takes the name and stores the bare digit, without the blanks a stored value may
    // carry.
    write(row, "ZpZadTVT", QStringLiteral("TVDleCEL"));
    EXPECT_EQ(row->FZpZadTV, QStringLiteral("3"));
    write(row, "ZpZadTVT", QStringLiteral("TVDleProc"));
    EXPECT_EQ(row->FZpZadTV, QStringLiteral("1"));
}

TEST_F(HodnotyZTabulek, SpeciesAreasRecomputedOnRead)
{
    TEtaz *storey = header.EtazVzdy();
    storey->FETAZ_PP = 1.23;
    storey->DrevinaMN()->SetNovyPrvekVzdy(QStringLiteral("SM "));
    TDrevina *spruce = storey->Drevina();
    spruce->FZAST = 60;
    storey->DrevinaMN()->SetNovyPrvekVzdy(QStringLiteral("BK "));
    TDrevina *beech = storey->Drevina();
    beech->FZAST = 40;
    // 60 x 1.23 = 73.8 -> 0.74; 40 x 1.23 = 49.2 -> 0.49; the largest row
    // takes the rest to 1.23.
    EXPECT_DOUBLE_EQ(read(beech, "PLOCHA_DREVINY").toDouble(), 0.49);
    // Only the beech was read, yet the spruce field is filled: reading one row recomputes the rows
    // of the storey together.
    EXPECT_DOUBLE_EQ(spruce->FPLOCHA_DREVINY, 0.74);
    // Changing the fields recomputes nothing by itself; the next read does.
    storey->FETAZ_PP = 1.0;
    spruce->FZAST = 33;
    beech->FZAST = 66;
    EXPECT_DOUBLE_EQ(read(spruce, "PLOCHA_DREVINY").toDouble(), 0.33);
    // 33 and 66 percent of 1.0 give 0.33 and 0.66. The missing 0.01 goes to the beech as the
    // largest row, and since that value comes from a correction it is compared with a tolerance.
    EXPECT_NEAR(beech->FPLOCHA_DREVINY, 0.67, 1e-12);
    // A row outside a storey reads what was written.
    TDrevina loose;
    write(&loose, "PLOCHA_DREVINY", QStringLiteral("0.5"));
    EXPECT_EQ(read(&loose, "PLOCHA_DREVINY"), QStringLiteral("0.5"));
}

TEST_F(HodnotyZTabulek, MeanTendingDiameterAtTheComputedPercentage)
{
    TPorostniSkupina *group = addGroup("1", "3K", "3K1", 1.0);
    group->EtazMN()->SetNovyPrvekVzdy(QStringLiteral("1"));
    TEtaz *storey = group->EtazMN()->Etaz();
    // These fields repeat the arguments of the direct call below; changing one side alone breaks
    // the comparison.
    storey->FZAKM = 9;
    storey->FVEK = 40;
    storey->DrevinaMN()->SetNovyPrvekVzdy(QStringLiteral("SM "));
    TDrevina *row = storey->Drevina();
    row->SetDR_ZKR(QStringLiteral("SM"));
    row->FZAST = 80;
    row->FBON_A = 28;
    row->FTLOUSTKA = 30;
    // Computed with the same function the property uses, so the test checks which values the row
    // hands over and not the numbers of the tables.
    const int percent = forest::SpoctiN_ProcentoTV(QStringLiteral("SM"), 9, 40, 80, 28, QLatin1Char('K'),
                                                   forest::ZasetrovatHodnotnePrimesy);
    // A percentage of 0 would make the diameter check below say little, so the test stops here.
    ASSERT_GT(percent, 0);
    EXPECT_EQ(read(row, "SpocteneN_ProcentoTV"), QString::number(percent));
    // Without a stock the diameter is 0.
    EXPECT_EQ(read(row, "PrumerTloustTVzeSpoctenehoProcentaTV"), QStringLiteral("0"));
    row->FDR_ZAS_CEL2 = 200;
    // For 10 percent the factor is 0.3 x 0.1 + 0.7 = 0.73, and a diameter of 30 gives 21.9,
    // rounded to 22.
    EXPECT_EQ(row->PrumerTloustTVzeSpoctenehoProcentaTV(),
              int(std::nearbyint(30 * (0.3 * percent / 100.0 + 0.7))));
}

TEST_F(HodnotyZTabulek, CodeSearchesOfTheSets)
{
    TPorostniSkupina *group = addGroup("1", "3K", "3K1", 1.0);
    // The dollar sign separates the codes, so this makes two entries.
    group->SetEVL_KOD(QStringLiteral("12$34"));
    EXPECT_TRUE(group->EVL_KODmn()->jeVSeznamu(QStringLiteral("34")));
    EXPECT_TRUE(group->EVL_KODmn()->jeVSeznamu(QStringLiteral(" 12 ")));
    // Whole codes are compared: 3 is only the beginning of 34 and must not be found.
    EXPECT_FALSE(group->EVL_KODmn()->jeVSeznamu(QStringLiteral("3")));
    stand->Kategorie1Mn()->SetNovyPrvekVzdy(QStringLiteral("32a"));
    stand->Kategorie1Mn()->Kategorie1()->FKATEGORIE = QStringLiteral("32a");
    // Letter case does not matter, but the letter does: 32 alone is another category than 32a.
    EXPECT_TRUE(stand->Kategorie1Mn()->ObsahujeKategorii(QStringLiteral("32A")));
    EXPECT_FALSE(stand->Kategorie1Mn()->ObsahujeKategorii(QStringLiteral("32")));
    ZVL_ST_Pridej(*stand, QStringLiteral("55"));
    EXPECT_TRUE(stand->ZvlStMn()->ObsahujeZvlSt(QStringLiteral("55")));
    // The statuses are compared whole as well, so 5 is not found in 55.
    EXPECT_FALSE(stand->ZvlStMn()->ObsahujeZvlSt(QStringLiteral("5")));
}

namespace {

// Yield tables that fail for the basal area after giving the stems.
class FailingTables : public TabulkyZasob {
public:
    HodnotyTabulek hodnoty(const TDrevina &, bool) const override
    {
        // The first call gives the stems and the second throws, which puts the failure in the
        // middle of the completion.
        if (++calls > 1)
            throw std::runtime_error("tabulka");
        HodnotyTabulek t;
        t.pocetKmenu = 1234;
        return t;
    }
    // Mutable because the overridden method is const and still has to count its calls.
    mutable int calls = 0;
};

} // namespace

TEST_F(HodnotyZTabulek, ImportCompletionReportsTheRowAndKeepsEarlierSteps)
{
    TDrevina *row = header.DrevinaVzdy();
    row->SetDR_ZKR(QStringLiteral("SM"));
    // The basal area and the table stock start at recognisable values, so that a partial overwrite
    // by the failing step would be seen.
    row->FVYCETNI_ZAKLADNA = 7.0;
    row->FZAS_TAB_HA2 = 300;
    FailingTables tables;
    NastavTabulkyZasob(&tables);
    // The exception must not leave the function; it comes back as false.
    EXPECT_FALSE(VypocetPoImportu_z_XML(*row));
    // Taken out straight after the call, since the tables object is local to this test.
    NastavTabulkyZasob(nullptr);
    // The stems from the successful first call stay stored; there is no return to the state before
    // the completion.
    EXPECT_EQ(row->FPOCET_KMENU, 1234);
    EXPECT_EQ(row->FVYCETNI_ZAKLADNA, 7.0);
    EXPECT_EQ(row->FZAS_TAB_HA2, 300);
    // The failure gives a single message, and it carries the row's full designation so that the
    // user can find the species.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().first(), QStringLiteral("U dreviny \"") + row->CeleOznaceni() +
                                           QStringLiteral("\" nemohu dopočítat tab. zásobu, poč.kmenů a "
                                                          "kruhovou základnu."));
}
