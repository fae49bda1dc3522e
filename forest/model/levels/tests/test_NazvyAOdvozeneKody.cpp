// Names and derived codes of stands and areal elements on either code-list
// engine: forest office, region and cadastral area, owners (code lists and
// the plan's owner list), management sets, the species number, the 2020
// zone shared with the stand, the stand-category table's texts, and the
// category and status rows read and written as one text (old rows going to
// the deleted rows).

#include "CodeListNamesFixture.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/Owners.h"

namespace {

class DerivedOnEngines : public NamesOnEngines {};

TEST_P(DerivedOnEngines, OfficeRegionAndCadastre)
{
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    const struct {
        int office;
        const char *name, *nameOnly, *region, *regionName;
    } cases[] = {
        {5111, "5111 - Benešov", " Benešov", "CZ020", "Středočeský"}, // looked up as 205111
        {205111, "5111 - Benešov", " Benešov", "CZ020", "Středočeský"},
        {6101, "6101 - Jihlava", " Jihlava", "CZ063", "Vysočina"}, // CZ061 renumbered
        {1000, "Zbiroh", "Zbiroh", "CZ010", ""},                    // no name for CZ010
        {4444, "*zz2*204444", "*zz2*204444", "*++", ""},
    };
    for (const auto &c : cases) {
        group->SetLES_URAD(c.office);
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("LES_URAD_Nazev")), QString::fromUtf8(c.name)) << c.office;
        EXPECT_EQ(group->LES_URAD_NazevBezCisla(), QString::fromUtf8(c.nameOnly)) << c.office;
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KRAJ")), QString::fromUtf8(c.region)) << c.office;
        EXPECT_EQ(group->KRAJ_nazev(), QString::fromUtf8(c.regionName)) << c.office;
    }
    group->SetPropertyStringByName(QStringLiteral("KU_KOD"), QStringLiteral("602060"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KU_NAZ")), QStringLiteral("Čáslav"));
    TBezlesi *bare = header.BezlesiVzdy();
    bare->SetPropertyStringByName(QStringLiteral("KU_KOD"), QStringLiteral("1"));
    EXPECT_EQ(bare->GetPropertyStringByName(QStringLiteral("NazevKatastru_BZL")), QStringLiteral("*zz2*1"));
}

TEST_P(DerivedOnEngines, OwnersStatusesSetsAndSpeciesNumbers)
{
    const struct {
        const char *element;
        std::vector<std::pair<const char *, const char *>> stored;
        const char *name;
        const char *expected;
    } cases[] = {
        {"stand", {{"MAJ_KOD", "M1"}, {"MAJ_DRUH", "4"}}, "MAJ_NAZ", "Obec Lhota"},
        {"stand", {{"MAJ_KOD", "M1"}, {"MAJ_DRUH", "4"}}, "MAJ_DR_NAZ", "obecní"},
        {"stand", {{"MAJ_KOD", "M1"}}, "OlH_DleTb_Majetky", "7"},
        {"stand", {{"MAJ_KOD", "M9"}}, "MAJ_NAZ", "*zz2*M9"},
        {"stand", {{"SDR_POR", "1"}}, "SDR_POR_nazev", "stejnověký"},
        {"stand", {{"PAS_OHR", "1"}}, "PAS_OHR_nazev", "ochranné pásmo"},
        {"stand", {{"LES_OBL", "16"}}, "LES_OBL_XML", "16"},
        {"storey", {{"HS", "21"}}, "HS_nazev", "exponovaná stanoviště"},
        {"storey", {{"HS", "21"}}, "HS_JdeDoSestavDTO", "True"},
        {"storey", {{"HS", "45"}}, "HS_JdeDoSestavDTO", "False"},
        {"storey", {{"HS", "99"}}, "HS_JdeDoSestavDTO", "True"}, // a marker is not "N"
        {"species", {{"DR_ZKR", "BK"}}, "DR_KOD", "20"},
        // Failures read -1, never a valid-looking code: a missing species,
        // a number that is no number.
        {"species", {{"DR_ZKR", "XY"}}, "DR_KOD", "-1"},
        {"species", {{"DR_ZKR", "TS"}}, "DR_KOD", "-1"},
    };
    for (const auto &c : cases) {
        TLHC unit;
        TElement *element = c.element == std::string("stand")    ? static_cast<TElement *>(unit.PorostVzdy())
                            : c.element == std::string("storey") ? static_cast<TElement *>(unit.EtazVzdy())
                                                                 : static_cast<TElement *>(unit.DrevinaVzdy());
        for (const auto &[name, value] : c.stored)
            element->SetPropertyStringByName(QString::fromLatin1(name), QString::fromUtf8(value));
        EXPECT_EQ(element->GetPropertyStringByName(QString::fromLatin1(c.name)), QString::fromUtf8(c.expected))
            << c.element << "." << c.name << " of " << c.stored.front().second;
    }
}

// The species number as a file for other programs takes it: where the list
// gives none, the look-up's marker in place of the getter's -1 (so that the
// file carries it empty); nothing for a number the list gives, for another
// value or for an element without such codes.
TEST_P(DerivedOnEngines, TheSpeciesNumberTheListCannotGiveHasTheLookupsMarker)
{
    TLHC unit;
    TDrevina *species = unit.DrevinaVzdy();
    const struct {
        const char *species, *property, *marker;
    } cases[] = {
        {"BK", "DR_KOD", ""}, {"XY", "DR_KOD", "*zz2*XY"}, {"TS", "dr_kod", "i2*zz3*TS"},
        {"XY", "DR_NAZ", ""}, {"XY", "ZAST", ""},
    };
    for (const auto &c : cases) {
        species->SetPropertyStringByName(QStringLiteral("DR_ZKR"), QString::fromLatin1(c.species));
        EXPECT_EQ(species->CodeListMarker(QString::fromLatin1(c.property)), QString::fromLatin1(c.marker))
            << c.species << " " << c.property;
    }
    EXPECT_EQ(unit.PorostVzdy()->CodeListMarker(QStringLiteral("DR_KOD")), QString());
}

// A protocol line is written once per distinct text and run: each engine's
// case names a stand of its own.
QString standOfEngine(Engine engine)
{
    return engine == Engine::Paradox ? QStringLiteral("7") : QStringLiteral("8");
}

TEST_P(DerivedOnEngines, OwnerKindByTheOwnersTable)
{
    stand->FPOR = standOfEngine(GetParam());
    stand->FMAJ_KOD = QStringLiteral("M1");
    EXPECT_EQ(stand->GetMAJ_DRUHdleTab(), 4);
    stand->FMAJ_KOD = QStringLiteral("M2"); // a kind that is no number
    EXPECT_EQ(stand->GetMAJ_DRUHdleTab(), 0);
    EXPECT_EQ(g_namesProtocol.filter(QStringLiteral("nemohu najít MAJ_DRUH")).size(), 1);
}

TEST_P(DerivedOnEngines, ThePlansListsAnswerOwnersAndSets)
{
    auto *plan = new TCiselPluvo;
    plan->SetName(QStringLiteral("CiselPluvo"));
    header.AddElement(plan);
    stand->FMAJ_KOD = QStringLiteral("M1");
    stand->FMAJ_DRUH = 4;

    // Writing the exchange name makes the owner's row; a second write finds
    // the row there and leaves its name.
    stand->SetPropertyStringByName(QStringLiteral("MAJ_NAZ_xml"), QStringLiteral("Lhota z výměny"));
    stand->SetPropertyStringByName(QStringLiteral("MAJ_NAZ_xml"), QStringLiteral("Jiné jméno"));
    ASSERT_EQ(plan->majetkyMN()->GetCount(), 1);
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("MAJ_NAZ")), QStringLiteral("Lhota z výměny"));
    EXPECT_EQ(plan->majetkyMN()->Get(0)->GetPropertyStringByName(QStringLiteral("MAJ_DRUH_C")), QStringLiteral("4"));

    TEtaz *storey = header.EtazVzdy();
    storey->FHS = QStringLiteral("21");
    EXPECT_EQ(storey->HS_nazev(), QStringLiteral("exponovaná stanoviště"));
    plan->cisHsMN()->SetNovyPrvek(QStringLiteral("21"));
    TElement *set = plan->cisHsMN()->AktualniPrvek();
    ASSERT_NE(set, nullptr);
    set->SetPropertyStringByName(QStringLiteral("CISLO_HS"), QStringLiteral("21"));
    set->SetPropertyStringByName(QStringLiteral("NAZEV_HS"), QStringLiteral("z plánu"));
    set->SetPropertyStringByName(QStringLiteral("JdeDoSestavDTO"), QStringLiteral("N"));
    EXPECT_EQ(storey->HS_nazev(), QStringLiteral("z plánu"));
    EXPECT_FALSE(storey->HS_JdeDoSestavDTO());
    storey->FHS = QStringLiteral("45");
    EXPECT_EQ(storey->HS_nazev(), QStringLiteral("*")); // the plan's sets answer alone
}

TEST_P(DerivedOnEngines, TheZoneOfAnArealElementFollowsItsStand)
{
    stand->FPOR = standOfEngine(GetParam());
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    const struct {
        const char *standZone, *own, *reads, *xml;
        bool conflict;
    } cases[] = {
        {"3", "2", "", "0", true}, {"0", "2", "2", "2", false}, {"", "2", "2", "2", false},
        {"3", "0", "3", "3", false}, {"3", "3", "3", "3", false}, {"", "", "", "0", false},
    };
    for (const auto &c : cases) {
        g_namesProtocol.clear();
        stand->FZONACE = QString::fromLatin1(c.standZone);
        group->FNP_ZONA_2020 = QString::fromLatin1(c.own);
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("NP_ZONA_2020")), QString::fromLatin1(c.reads))
            << c.standZone << "/" << c.own;
        EXPECT_EQ(group->NP_ZONA_2020_XML(), QString::fromLatin1(c.xml)) << c.standZone << "/" << c.own;
        EXPECT_EQ(!g_namesProtocol.filter(QStringLiteral("se liší od NP_ZONA_2020")).isEmpty(), c.conflict);
    }
    group->SetPropertyStringByName(QStringLiteral("NP_ZONA_2020_XML"), QStringLiteral("1"));
    EXPECT_EQ(stand->FZONACE, QStringLiteral("1"));
    EXPECT_EQ(group->FNP_ZONA_2020, QStringLiteral("1"));
}

TEST_P(DerivedOnEngines, NotesOfTheCategoryTableGoToTheDescriptionOnce)
{
    // Stand 1A1 of the fixture's table: the unit's, the compartment's, the
    // sub-compartment's and its own row.
    header.OddeleniVzdy()->FODD = 1;
    header.DilecVzdy()->FDIL = QStringLiteral("A");
    stand->FPOR = QStringLiteral("1");
    EXPECT_EQ(stand->Texty_Z_KategPor(), QStringLiteral("porost 1A1;"));
    EXPECT_FALSE(stand->KategorieVcetnePrekryvu_zTabulkyPorostu().isEmpty());

    const struct {
        const char *before, *after;
    } cases[] = {
        {"", "porost 1A1;"},
        {"porost 1A1", "porost 1A1"}, // the note there is not repeated
        {"b", "b;porost 1A1;"},
        {";b;", "b;porost 1A1;"},
        {"porost 1A1;b", "porost 1A1;b"},
    };
    for (const auto &c : cases) {
        stand->FPOR_TEXT = QString::fromUtf8(c.before);
        stand->Texty_Z_KategPor_do_Poznamky();
        EXPECT_EQ(stand->FPOR_TEXT, QString::fromUtf8(c.after)) << c.before;
        stand->Texty_Z_KategPor_do_Poznamky();
        EXPECT_EQ(stand->FPOR_TEXT, QString::fromUtf8(c.after)) << c.before << " again";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DerivedOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return std::string(pluvo::testing::EngineName(info.param)); });

// The rows of categories and statuses written as one text; the old rows of
// a stand that was read go to its deleted rows, so that a store deletes them.
class RowsAsText : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureForestClasses(); }
    QStringList values(TLesniMnozina *set, const char *property)
    {
        QStringList out;
        for (int i = 0; set && i < set->GetCount(); ++i)
            out << set->Get(i)->GetPropertyStringByName(QString::fromLatin1(property)).trimmed();
        return out;
    }
    TLHC header;
};

TEST_F(RowsAsText, CategoriesAreReplacedAndReadBack)
{
    TPorost *stand = header.PorostVzdy();
    TKategorie1MN *rows = stand->Kategorie1Mn();
    rows->SetPropertyStringByName(QStringLiteral("NovaKategorieVcetnePrekryvu"), QStringLiteral("10/21a"));
    EXPECT_EQ(values(rows, "KATEGORIE"), (QStringList{"10", "21a"}));
    EXPECT_EQ(rows->GetPropertyStringByName(QStringLiteral("KategorieVcetnePrekryvu")), QStringLiteral("10/21a"));
    EXPECT_EQ(rows->KategorieVcetnePrekryvuSMezerama(), QStringLiteral("10 21a"));
    EXPECT_EQ(rows->KATEGORIEint(), 100);

    // The stand read from a store: its old rows are kept for the delete.
    stand->SetPuvodni_oznaceni(QStringLiteral("1"));
    for (int i = 0; i < rows->GetCount(); ++i)
        dynamic_cast<TObecnyLesniPrvek *>(rows->Get(i))->SetPuvodni_oznaceni(QStringLiteral("x"));
    rows->SetNovaKategorieVcetnePrekryvuSCarkama(QStringLiteral("32a,10"));
    EXPECT_EQ(values(rows, "KATEGORIE"), (QStringList{"32a", "10"}));
    EXPECT_EQ(values(stand->SmazanyKategorie1Mn(), "KATEGORIE"), (QStringList{"21a", "10"}));
    EXPECT_EQ(rows->KATEGORIEint(), 321);
    EXPECT_EQ(TKategorie1MN().KATEGORIEint(), 0);
}

TEST_F(RowsAsText, StatusesAddedWithoutDeletingKeepTheOldRows)
{
    TPorost *stand = header.PorostVzdy();
    TZvlStMN *rows = stand->ZvlStMn();
    rows->SetNovaZvlStVcetnePrekryvu(QStringLiteral("2/5"));
    TElement *oldFive = rows->Get(1);
    oldFive->SetPropertyStringByName(QStringLiteral("Name"), QStringLiteral("stará pětka"));
    rows->SetPropertyStringByName(QStringLiteral("ZvlStVcetnePrekryvuBezMazani"), QStringLiteral("5/7"));
    EXPECT_EQ(values(rows, "ZVL_STATUT"), (QStringList{"2", "5", "7"}));
    EXPECT_EQ(rows->Get(1), oldFive);
    EXPECT_EQ(rows->ZvlStVcetnePrekryvu(), QStringLiteral("2/5/7"));
}

} // namespace
