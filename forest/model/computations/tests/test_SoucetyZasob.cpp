// Totals and derived values of storeys, species, afforestation and damage
// rows read by name: sums over the species (following the bark switch),
// totals over the subtree, computed stocking and reduced areas, the age
// degree, the kind of intervention, the storey-code texts of a stand group
// and the small species values.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Checks values that the forest elements derive from their rows, reading them mostly by property
// name as text and otherwise through direct method calls. SetUp gives each test its own header
// with one storey, and the tests fill it through addSpecies, through the sets or by writing the F
// fields directly. The expected numbers therefore rest on the storey defaults of area 2.0 and
// stocking 10 unless a test overrides them. Tests that need a tree without that storey, or a new
// one for each case, build a local TLHC. Tables that reuse one storey for several cases reset what
// the cases share before the values are read.
class SoucetyZasob : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        // Later calls such as PorostVzdy or OddeleniVzdy on the same header must reach the
        // ancestors of this very storey; the totals read from the stand and the compartment depend
        // on it.
        storey = header.EtazVzdy();
        // Both storey areas are 2.0, so an expectation built on these defaults cannot tell which
        // of the two a value was computed from.
        storey->FETAZ_PP = 2.0;
        storey->FETAZ_PS = 2.0;
        storey->FZAKM = 10;
    }
    // The total is the stock of the whole storey and the table stock is per hectare, so total over
    // table is an area: 300 / 400 = 0.75. A table stock of 0 stands for none. The new row becomes
    // the set's current element, which is how it is fetched, and it stays in the storey's set; the
    // code is written separately from the element's name.
    TDrevina *addSpecies(const char *code, int share, int total, int table)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        auto *row = dynamic_cast<TDrevina *>(storey->DrevinaMN()->AktualniPrvek());
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        row->FDR_ZAS_CEL2 = total;
        row->FZAS_TAB_HA2 = table;
        return row;
    }
    QString read(TElement *element, const char *name)
    {
        return element->GetPropertyStringByName(QString::fromLatin1(name));
    }

    // Holds the tree that storey points into, so storey is valid as long as the header lives and
    // no test frees that storey.
    TLHC header;
    TEtaz *storey = nullptr;
};

TEST_F(SoucetyZasob, StoreyTotalsAndTheirSubtreeTotals)
{
    TDrevina *spruce = addSpecies("SM", 60, 300, 400);
    TDrevina *beech = addSpecies("BK", 40, 200, 250);
    spruce->FDR_TO2 = 40;
    spruce->FDR_TV2 = 10;
    beech->FDR_TV2 = 5;
    spruce->FPROC_SOUS = 10;
    // The stocking is the reduced area over the storey's area in tenths: 1.55 / 2.0 × 10 = 7.75,
    // which the integer form rounds to 8. Only spruce has an FPROC_SOUS, so beech adds nothing to
    // ZAST_SOUSI_VETAZI.
    const std::pair<const char *, const char *> cases[] = {
        {"ZastoupeniDrevin", "100"},
        {"Etaz_TO", "40"},
        {"Etaz_TV", "15"},
        {"ZAST_SOUSI_VETAZI", "6"},               // 100 × 0.6 × 0.1
        {"RedukovanaPlochaEtDleZasoby", "1.55"}, // 300/400 + 200/250
        {"RedukovanaPlochaT0", "0.1"},            // 40/400
        {"PocitaneZakmeneniFlo", "7.75"},
        {"PocitaneZakmeneniInt", "8"},
        {"NejmensiTabulkovaZasoba", "250"},
        {"EtazZAS_CELzeZASTaZAKM", "680"}, // 400 × 0.6 × 2 + 250 × 0.4 × 2
    };
    // Both sides are converted to numbers, so the count of decimals in the text does not matter,
    // but the values must then be exactly equal.
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(read(storey, name).toDouble(), QString::fromLatin1(expected).toDouble()) << name;

    // The subtree totals from the stand (and from the storey itself).
    TPorost *stand = header.PorostVzdy();
    // All fellings are 40 + 10 + 5 = 55; the tending fellings leave out FDR_TO2 and make 10 + 5 =
    // 15.
    EXPECT_EQ(read(stand, "TezbyCelkem"), QStringLiteral("55"));
    EXPECT_EQ(read(stand, "TezbyVychovne"), QStringLiteral("15"));
    EXPECT_EQ(read(stand, "ZasobaCelkem"), QStringLiteral("500"));
    EXPECT_EQ(read(storey, "ZasobaCelkem"), QStringLiteral("500"));

    // Conifers and the rest.
    TDrevinaMN *rows = storey->DrevinaMN();
    // Spruce's 40 and 10 fall on the conifer side and beech's 5 on the other. Beech has no
    // FDR_TO2, so the last sum is 0.
    EXPECT_EQ(rows->TO_jehlicnata(), 40);
    EXPECT_EQ(rows->TV_jehlicnata(), 10);
    EXPECT_EQ(rows->TV_listnata(), 5);
    EXPECT_EQ(rows->TO_listnata(), 0);
}

// Totals over a subtree are read after every kind of edit below it: a
// row's value, a value written by name, a row added and freed, a stand
// added and freed. Each read must follow the edit, at every level.
TEST_F(SoucetyZasob, SubtreeTotalsFollowEveryEdit)
{
    TDrevina *spruce = addSpecies("SM", 60, 300, 400);
    addSpecies("BK", 40, 200, 250);
    spruce->FDR_TO2 = 40;
    TOddeleni *compartment = header.OddeleniVzdy();
    TPorost *stand = header.PorostVzdy();
    // Each of these two pointers is set by one step and its element freed by the next, so no later
    // step may use it.
    TPorost *other = nullptr;
    TDrevina *added = nullptr;
    struct Step {
        const char *edit;
        std::function<void()> apply;
        // Expected values after the edit. The stand's figure also serves for the storey, which is
        // the only one in that stand.
        int compartmentStock, standStock, compartmentFellings;
    };
    // The steps build on each other and their order matters. Stock goes 500, then 550 with spruce
    // at 350, 650 with the added row and 550 again; the fellings go from 40 to 47 once 7 is
    // written by name. The second stand brings 1000 and 3 to the compartment alone, which then has
    // 1550 and 50 while the first stand stays at 550.
    const Step steps[] = {
        {"as made", [] {}, 500, 500, 40},
        {"a row's stock", [&] { spruce->FDR_ZAS_CEL2 = 350; }, 550, 550, 40},
        {"a felling written by name",
         [&] { spruce->SetPropertyStringByName(QStringLiteral("DR_TV"), QStringLiteral("7")); }, 550, 550,
         47},
        {"a row added", [&] { added = addSpecies("JD", 0, 100, 100); }, 650, 650, 47},
        {"a row freed", [&] { storey->DrevinaMN()->FreeElement(added); }, 550, 550, 47},
        {"a stand added",
         [&] {
             // A total needs species rows at the bottom, so the new stand is built down level by
             // level, each time taking the set's current element as the parent of the next.
             TLesniMnozina *stands = header.DilecVzdy()->PorostMN();
             stands->SetNovyPrvek(QStringLiteral("2"));
             other = dynamic_cast<TPorost *>(stands->AktualniPrvek());
             other->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
             auto *group = dynamic_cast<TPorostniSkupina *>(other->PorostniSkupinaMN()->AktualniPrvek());
             group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
             auto *second = dynamic_cast<TEtaz *>(group->EtazMN()->AktualniPrvek());
             second->DrevinaMN()->SetNovyPrvek(QStringLiteral("DB"));
             auto *oak = dynamic_cast<TDrevina *>(second->DrevinaMN()->AktualniPrvek());
             oak->FDR_ZAS_CEL2 = 1000;
             oak->FDR_TO2 = 3;
         },
         1550, 550, 50},
        {"the stand freed", [&] { header.DilecVzdy()->PorostMN()->FreeElement(other); }, 550, 550, 47},
    };
    // All levels are read after each step, so a total remembered from the step before would show
    // here as stale. The lambdas capture by reference and so see the pointers set by earlier
    // steps.
    for (const Step &step : steps) {
        step.apply();
        EXPECT_EQ(read(compartment, "ZasobaCelkem"), QString::number(step.compartmentStock)) << step.edit;
        EXPECT_EQ(read(stand, "ZasobaCelkem"), QString::number(step.standStock)) << step.edit;
        EXPECT_EQ(read(storey, "Etaz_ZAS_CELK"), QString::number(step.standStock)) << step.edit;
        EXPECT_EQ(read(compartment, "TezbyCelkem"), QString::number(step.compartmentFellings)) << step.edit;
    }
}

TEST_F(SoucetyZasob, AStoreyWithoutSpecies)
{
    storey->FETAZ_PS = 0.004; // below the least area: no stocking computed
    // With no species rows the minimum and the sums have nothing to work on, and each must still
    // read as the text "0", not as an empty text.
    for (const char *name : {"NejmensiTabulkovaZasoba", "Etaz_TO", "PocitaneZakmeneniInt", "ZastoupeniDrevin"})
        EXPECT_EQ(read(storey, name), QStringLiteral("0")) << name;
}

TEST_F(SoucetyZasob, AgeDegreeAndKindOfIntervention)
{
    // The highest and lowest ages a column holds have their degrees too.
    const std::pair<int, int> ages[] = {{0, 0},   {1, 1},   {10, 1}, {11, 2}, {95, 10}, {2147483647, 214748365},
                                        {-5, 0}, {-25, -1}, {-2147483647 - 1, -214748363}};
    // The expected degrees equal (age + 9) / 10 cut toward zero: 11 gives 20 / 10 = 2 and -25
    // gives -16 / 10 = -1, where rounding up would give -2. At 2147483647 the sum no longer fits
    // an int, so adding 9 in plain int would overflow.
    for (const auto &[age, degree] : ages) {
        storey->FVEK = age;
        EXPECT_EQ(storey->VekovyStupen(), degree) << age;
    }
    // Age 35 gives 44 / 10, cut to 4. The stored code " 1 " does not show in the result, which
    // comes from the age.
    storey->FVEK = 35;
    storey->FETAZ = QStringLiteral(" 1 ");
    EXPECT_EQ(storey->EtazPodleVeku(), QStringLiteral(" 4 ")); // in the storey-code form

    // Without volumes, areas in both FTV_P and FPRO_P give 12 and FTV_P alone gives 11. Volumes of
    // 10 against 5 give 10, while equal volumes of 5 give 0. An area of 0.003 counts as none.
    const struct {
        int to, tv;
        double tvP, proP;
        int kind;
    } cases[] = {
        {0, 0, 1.0, 1.0, 12}, {0, 0, 1.0, 0.0, 11}, {10, 5, 0.0, 0.0, 10}, {5, 5, 0.0, 0.0, 0}, {0, 0, 0.003, 0.0, 0},
    };
    for (const auto &c : cases) {
        // A new tree for each case keeps the volumes and areas of the case before out of the
        // result; the row must lie in the same storey e for its fellings to count.
        TLHC unit;
        TEtaz *e = unit.EtazVzdy();
        TDrevina *row = unit.DrevinaVzdy();
        row->FDR_TO2 = c.to;
        row->FDR_TV2 = c.tv;
        e->FTV_P = c.tvP;
        e->FPRO_P = c.proP;
        EXPECT_EQ(read(e, "DruhVykonu").toInt(), c.kind) << c.to << "/" << c.tv << "/" << c.tvP << "/" << c.proP;
    }
}

TEST_F(SoucetyZasob, StoreyCodesOfAStandGroup)
{
    TLHC unit;
    TPorostniSkupina *group = unit.PorostniSkupinaVzdy();
    TEtazMN *storeys = group->EtazMN();
    for (const char *code : {" 1 ", " 2 ", " 1 "}) {
        // The count makes the three names differ (" 1 0", " 2 1", " 1 2"), while the code set
        // afterwards is the same for the first and the last storey.
        storeys->SetNovyPrvek(QString::fromLatin1(code) + QString::number(storeys->GetCount()));
        auto *e = dynamic_cast<TEtaz *>(storeys->AktualniPrvek());
        e->SetETAZNatvrdo(QString::fromLatin1(code));
        e->FETAZ_PP = 0.25;
    }
    std::vector<TEtaz *> all = ChildrenOf<TEtaz>(storeys);
    all.front()->SetETAZNatvrdo(QStringLiteral("   ")); // a blank code is no code
    // The codes are joined in the order of the set with their blanks kept, and the blank first
    // code drops out. In the next text it keeps its place, as the two blanks at the end.
    EXPECT_EQ(group->PSKzEtazi3(), QStringLiteral(" 2 / 1 "));
    EXPECT_EQ(group->PSKzEtaziProKont1(), QStringLiteral(" 1/ 2/  ")); // the last first, one blank off
    // Three times 0.25: the storey with the blank code still counts with its area.
    EXPECT_DOUBLE_EQ(group->PSK_PzEtaz_PP(), 0.75);
}

TEST_F(SoucetyZasob, SpeciesValues)
{
    TDrevina *spruce = addSpecies("SM", 50, 100, 0);
    spruce->FVYSKA = 24;
    spruce->FTLOUSTKA = 30;
    // Height over diameter, 24 / 30 = 0.8. Without a diameter the result is 1.0, so nothing is
    // divided by zero.
    EXPECT_DOUBLE_EQ(spruce->StihlKoef(), 0.8);
    spruce->FTLOUSTKA = 0;
    EXPECT_DOUBLE_EQ(spruce->StihlKoef(), 1.0);
    // Share 50 of the area 2.0 is 1.0, and 1.0 of 2.0 is the share 50 again.
    EXPECT_DOUBLE_EQ(spruce->RedukovanaPlochaDrDleZasoby(), 1.0); // no table stock: by share
    EXPECT_EQ(spruce->ZastoupenizRedukPl(), 50);
    EXPECT_EQ(read(spruce, "Jehlicnaty"), QStringLiteral("True"));
    TDrevina *beech = addSpecies("BK", 50, 100, 0);
    EXPECT_EQ(read(beech, "Jehlicnaty"), QStringLiteral("False"));

    // Lying between the bounds is not enough: 37 is refused although 38 and 14 are accepted, and
    // 40 and 12 lie outside.
    const std::pair<int, bool> spruceIndices[] = {{40, false}, {38, true}, {37, false}, {14, true}, {12, false}};
    for (const auto &[index, inOrder] : spruceIndices) {
        spruce->FBON_A = index;
        EXPECT_EQ(spruce->BON_AvPoradku(), inOrder) << index;
    }

    // The zones 4a, 4b and bare land read otherwise in the older plan
    // records only (the kind of records found once stays with the row).
    struct Zone {
        TTypDatLHP records;
        const char *stored, *reads;
    };
    const Zone zones[] = {{NeniLHP, "01", "0/1"}, {NeniLHP, "", "0"},     {NeniLHP, " 2 ", "2"},
                          {NeniLHP, "4a", "4a"},  {NeniLHP, "hol", "hol"}, {qob99, "4a", "4"},
                          {qob99, "4b", "4"},     {qob99, "hol", "0"},     {qob99, "4c", "4c"},
                          {qob99, " 2 ", "2"},    {qob99, "01", "0/1"}};
    // One spruce row serves all the cases, and a kind of records once found stays with it. The
    // NeniLHP cases therefore have to come before the qob99 ones, or "4a" could already read "4".
    for (const Zone &z : zones) {
        header.SetTypDatLHP(z.records);
        spruce->FIMISE = QString::fromLatin1(z.stored);
        EXPECT_EQ(read(spruce, "IMISE"), QString::fromLatin1(z.reads)) << z.stored << " " << int(z.records);
    }
    // Writing undoes the reading form: the blank is trimmed and "0/1" is stored as "01".
    spruce->SetPropertyStringByName(QStringLiteral("IMISE"), QStringLiteral(" 0/1"));
    EXPECT_EQ(spruce->FIMISE, QStringLiteral("01"));
}

TEST_F(SoucetyZasob, DamageTensAndAfforestationRows)
{
    TPoskozeni *damage = header.PoskozeniVzdy();
    const std::pair<int, int> tens[] = {{0, 1}, {4, 1}, {15, 2}, {25, 2}, {30, 3}};
    // The percent is divided by ten with halves going to even, so 15 (1.5) and 25 (2.5) both read
    // 2. The result is at least 1, which is why 0 and 4 read 1.
    for (const auto &[percent, ten] : tens) {
        damage->FPOSKOZ_R = percent;
        EXPECT_EQ(read(damage, "POSKOZ_R10").toInt(), ten) << percent;
    }
    damage->SetPropertyStringByName(QStringLiteral("POSKOZ_R10"), QStringLiteral("4"));
    EXPECT_EQ(damage->FPOSKOZ_R, 40);

    TZalesneniMN *rows = storey->ZalesneniMN();
    for (const auto &[code, share] : {std::pair{"SM", 33}, std::pair{"BK", 33}, std::pair{"MD", 34}}) {
        rows->SetNovyPrvek(QString::fromLatin1(code));
        auto *row = dynamic_cast<TZalesneni *>(rows->AktualniPrvek());
        row->SetZAL_DR(QString::fromLatin1(code));
        row->FZAL_DR_P = share;
    }
    // The written area is spread over the rows by their shares, which make 100: 33 % of 1 is 0.33
    // and 34 % is 0.34.
    rows->SetPropertyStringByName(QStringLiteral("PlochaZalesneni"), QStringLiteral("1"));
    QStringList areas;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
        areas << QString::number(row->FZAL_P);
    EXPECT_EQ(areas, (QStringList{"0.33", "0.33", "0.34"}));
    EXPECT_EQ(read(rows, "ProcentoZalesneni"), QStringLiteral("100"));
    // Spruce and larch together make 0.33 + 0.34 = 0.67, leaving beech's 0.33 for the rest.
    EXPECT_DOUBLE_EQ(rows->Pl_Jehlicnata(), 0.67);
    EXPECT_DOUBLE_EQ(rows->Pl_Listnata(), 0.33);
    EXPECT_EQ(read(storey, "ZastoupeniDrevinZal"), QStringLiteral("100"));
}

// BON_A takes 1 to 9 as a relative class, so 5 is stored as 36 - 10 = 26, but keeps 12, 0 and -3
// as written. BON_RVyhl takes 0 as a class too and stores 36, while 10 and -1 are stored as 0. The
// species "KR" has no curve here, so both of its writes store 0.
TEST_F(SoucetyZasob, SiteIndexWrittenAsRelativeClassAndReadByTheDecreeCurves)
{
    TDrevina *spruce = addSpecies("SM", 100, 0, 0);
    TDrevina *shrub = addSpecies("KR", 0, 0, 0);
    // Spruce's decree curves: the absolute index of class C is 36 - 2C.
    const struct {
        TDrevina *row;
        const char *name;
        const char *written;
        int stored;
    } writes[] = {
        {spruce, "BON_A", "5", 26},      {spruce, "BON_A", "1", 34},  {spruce, "BON_A", "9", 18},
        {spruce, "BON_A", "12", 12},     {spruce, "BON_A", "0", 0},   {spruce, "BON_A", "-3", -3},
        {spruce, "BON_A_XML", "4", 28},  {spruce, "BON_RVyhl", "0", 36}, {spruce, "BON_RVyhl", "10", 0},
        {spruce, "BON_RVyhl", "-1", 0},  {shrub, "BON_A", "5", 0},    {shrub, "BON_RVyhl", "3", 0},
    };
    for (const auto &w : writes) {
        // The marker 77 is none of the expected values, so a write that left the field untouched
        // would be noticed, above all where 0 is expected.
        w.row->FBON_A = 77;
        w.row->SetPropertyStringByName(QString::fromLatin1(w.name), QString::fromLatin1(w.written));
        EXPECT_EQ(w.row->FBON_A, w.stored) << w.row->FDR_ZKR.toStdString() << " " << w.name << " := " << w.written;
    }

    const std::pair<int, int> reads[] = {{26, 5}, {27, 4} /* 4.5, halves to even */, {9, 0}, {10, 9},
                                         {50, 1},  {51, 0}, {30, 3}};
    // Reading turns the formula round, (36 - index) / 2, and holds the class between 1 and 9:
    // index 10 gives 13 and reads 9, index 50 gives -7 and reads 1. Just beyond these, 9 and 51
    // read 0.
    for (const auto &[index, relative] : reads) {
        spruce->FBON_A = index;
        EXPECT_EQ(read(spruce, "BON_RVyhl").toInt(), relative) << index;
    }
    shrub->FBON_A = 26;
    EXPECT_EQ(read(shrub, "BON_RVyhl"), QStringLiteral("0"));
}

TEST_F(SoucetyZasob, RelativeSiteClassFollowsTheStoreyAgeNotTheStoredValue)
{
    TDrevina *spruce = addSpecies("SM", 100, 0, 0);
    // The written 7 reaches the field, but no read below returns it: the class is looked up anew
    // from the storey's age and the absolute index.
    spruce->SetPropertyStringByName(QStringLiteral("BON_R"), QStringLiteral("7"));
    EXPECT_EQ(spruce->FBON_R, 7);
    // Spruce with the absolute index 24 is class 4 up to age 60 and class 5
    // above; an index outside the table's columns has no class.
    const struct {
        int age, index, relative;
    } cases[] = {{50, 24, 4}, {60, 24, 4}, {61, 24, 5}, {100, 24, 5}, {50, 30, 2}, {50, 9, 0}, {50, 42, 0}};
    // Ages 60 and 61 with the same index pin the limit, with 60 still on the lower side. Indices 9
    // and 42 are the ones outside the columns and read 0.
    for (const auto &c : cases) {
        storey->FVEK = c.age;
        spruce->FBON_A = c.index;
        EXPECT_EQ(read(spruce, "BON_R").toInt(), c.relative) << c.age << "/" << c.index;
    }
}

TEST_F(SoucetyZasob, StandTableValuesOfTheRowsHeightAndDiameter)
{
    TDrevina *spruce = addSpecies("SM", 60, 0, 0);
    TDrevina *larch = addSpecies("MD", 40, 0, 0);
    for (TDrevina *row : {spruce, larch}) {
        row->FVYSKA = 24;
        row->FTLOUSTKA = 30;
    }
    // Height and diameter in this order: swapped, the volumes differ.
    const forest::StandTableValues spruceTable = forest::ComputeStandTableValues(QStringLiteral("SM"), 24, 30);
    EXPECT_DOUBLE_EQ(read(spruce, "HMOT_vratTab1").toDouble(), spruceTable.treeVolume);
    EXPECT_DOUBLE_EQ(read(spruce, "HMOT").toDouble(), forest::MeanTreeVolume(QStringLiteral("SM"), 24, 30));
    EXPECT_EQ(read(spruce, "VypoctenaTabulkovaZasoba").toInt(), int(std::lround(spruceTable.netStock)));
    // The newer stock: spruce by its equation, larch as by the older tables.
    EXPECT_EQ(read(spruce, "VypoctenaTabulkovaZasobaPoNovu").toInt(),
              int(std::lround(forest::VolumeOfMainSpecies(forest::drevina::sm, 30, 24))));
    // VolumeOfMainSpecies above takes the diameter first (30, 24), the reverse of the other two
    // functions. The difference checked here shows that spruce really goes by the equation and not
    // by the older tables.
    EXPECT_NE(read(spruce, "VypoctenaTabulkovaZasobaPoNovu"), read(spruce, "VypoctenaTabulkovaZasoba"));
    EXPECT_EQ(read(larch, "VypoctenaTabulkovaZasobaPoNovu"), read(larch, "VypoctenaTabulkovaZasoba"));
    // Without this check the equality of larch's two stocks would also hold if both were 0.
    EXPECT_GT(read(larch, "VypoctenaTabulkovaZasoba").toInt(), 0);
    // Reading computes nothing into the row.
    EXPECT_EQ(spruce->FZAS_TAB_HA2, 0);

    // A row without height or diameter has no volume and no stock.
    larch->FVYSKA = 0;
    // Only the height was cleared and the diameter is still 30, so one missing measure is enough
    // to bring all four values to 0.
    for (const char *name : {"HMOT", "HMOT_vratTab1", "VypoctenaTabulkovaZasoba", "VypoctenaTabulkovaZasobaPoNovu"})
        EXPECT_EQ(read(larch, name).toDouble(), 0.0) << name;
}

TEST_F(SoucetyZasob, SoilImprovingSharesByTheDecreeTable)
{
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    // The cases write the forest type and the zone to this group; were it not the storey's owner,
    // the storey would not see them, so the test stops here.
    ASSERT_EQ(storey->OwnerPorostniSkupina(), group);
    auto afforest = [&](const char *code, int share) {
        storey->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        auto *row = dynamic_cast<TZalesneni *>(storey->ZalesneniMN()->AktualniPrvek());
        row->SetZAL_DR(QString::fromLatin1(code));
        row->FZAL_DR_P = share;
        return row;
    };
    // Forest types of the 0M complex want 5 % of species that include fir
    // in any zone but the first; the 1M complex 30 % without fir in every
    // zone. A storey of no rows at all has the main species "xxx".
    const struct {
        const char *forestType;
        int zone;
        const char *managementSet;
        bool species, afforested;
        int required;
        bool firCounts;
        // The share of the afforestation rows that count: fir's 30 where fir counts, 0 where it
        // does not, and 100 where there are no afforestation rows at all.
        int fromAfforestation;
    } cases[] = {
        {"0M1", 0, "", false, false, 0, false, 100},
        {"0M1", 0, " 0 ", false, false, 0, false, 100},
        {"0M1", 0, "245", false, false, 5, false, 100}, // with a set the decree answers
        {"0M1", 0, "", false, true, 5, true, 30},       // the main species from the afforestation
        {"0M1", 1, "", true, true, 5, false, 0},
        {"1M1", 1, "", true, true, 30, false, 0},
        {"ZZ1", 0, "", true, true, -1, false, 0},       // no row of the table: no share, nothing counts
    };
    for (const auto &c : cases) {
        // The storey is shared by the cases, so both sets are emptied first. Row pointers from the
        // case before are then no longer usable, and fir and spruce are fetched anew or left null.
        storey->DrevinaMN()->VsechnoSmaz();
        storey->ZalesneniMN()->VsechnoSmaz();
        if (c.species)
            addSpecies("BK", 100, 0, 0);
        TZalesneni *fir = c.afforested ? afforest("JD", 30) : nullptr;
        TZalesneni *spruce = c.afforested ? afforest("SM", 70) : nullptr;
        group->SetPropertyStringByName(QStringLiteral("LT"), QString::fromLatin1(c.forestType));
        group->FLVS = c.zone;
        storey->FHS = QString::fromLatin1(c.managementSet);
        const std::string label = std::string(c.forestType) + "/" + std::to_string(c.zone) + "/" + c.managementSet;
        EXPECT_EQ(read(storey, "MZDDleHS").toInt(), c.required) << label;
        EXPECT_EQ(read(storey, "MZDzeZales").toInt(), c.fromAfforestation) << label;
        // Without afforestation both row pointers are null and there is nothing to ask.
        if (!c.afforested)
            continue;
        EXPECT_EQ(read(fir, "ZAL_DRjeMelioracni"), c.firCounts ? QStringLiteral("True") : QStringLiteral("False"))
            << label;
        EXPECT_EQ(read(spruce, "ZAL_DRjeMelioracni"), QStringLiteral("False")) << label;
    }
}

TEST_F(SoucetyZasob, TendingOfStoreysUpToForty)
{
    TLHC unit;
    TPorostniSkupina *group = unit.PorostniSkupinaVzdy();
    const struct {
        int age;
        double tending, cleaning;
    } storeys[] = {{40, 1.0, 0.5}, {41, 2.0, 0.25}, {0, 0.125, 0.0}, {-1, 0.0, 0.0}};
    for (const auto &s : storeys) {
        group->EtazMN()->SetNovyPrvek(QString::number(group->EtazMN()->GetCount() + 1));
        auto *e = dynamic_cast<TEtaz *>(group->EtazMN()->AktualniPrvek());
        e->FVEK = s.age;
        e->FTV_P = s.tending;
        e->FPRO_P = s.cleaning;
    }
    // Age 40 is still included and 41 is not: 1.0 + 0.5 + 0.125 = 1.625, with tending and cleaning
    // areas summed together. The storey of age -1 has no areas, so the sum does not tell whether
    // it is included.
    EXPECT_DOUBLE_EQ(unit.PorostVzdy()->VychovaDo40let(), 1.625);
    EXPECT_DOUBLE_EQ(unit.OddeleniVzdy()->VychovaDo40let(), 1.625);
    TLHC empty;
    EXPECT_DOUBLE_EQ(empty.VychovaDo40let(), 0.0);
}

TEST_F(SoucetyZasob, AfforestationSharesAndAreasBroughtToTheirTotals)
{
    // Replaces all rows of the storey, so pointers to earlier rows must not be used after a call.
    // The edited mark is cleared last, after the fields are set, so that a mark found later comes
    // from the call under test.
    auto rowsWith = [&](std::initializer_list<std::pair<int, double>> rows) {
        TZalesneniMN *set = storey->ZalesneniMN();
        set->VsechnoSmaz();
        int n = 0;
        for (const auto &[share, area] : rows) {
            set->SetNovyPrvek(QString::number(++n));
            auto *row = dynamic_cast<TZalesneni *>(set->AktualniPrvek());
            row->FZAL_DR_P = share;
            row->FZAL_P = area;
            row->SetBylEditovan(false);
        }
        return set;
    };
    auto shares = [&] {
        QList<int> out;
        for (const TZalesneni *row : ChildrenOf<TZalesneni>(storey->ZalesneniMN()))
            out << row->FZAL_DR_P;
        return out;
    };
    auto areas = [&] {
        QList<double> out;
        for (const TZalesneni *row : ChildrenOf<TZalesneni>(storey->ZalesneniMN()))
            out << row->FZAL_P;
        return out;
    };

    // Shares from the areas.
    const struct {
        std::initializer_list<std::pair<int, double>> rows;
        QList<int> shares;
    } byArea[] = {
        {{{0, 0.2}, {0, 0.3}, {0, 0.5}}, {20, 30, 50}},
        {{{0, 0.1}, {0, 0.1}, {0, 0.1}}, {34, 33, 33}},  // the first of equal shares takes the rest
        {{{40, 0.0}, {60, 0.0}}, {40, 60}},              // no area: nothing changes
        {{{40, 0.0005}, {60, 0.0}}, {40, 60}},
        {{{10, 0.004}, {90, 0.0}}, {100, 0}},
    };
    // Three areas of 0.1 give 33 each, 99 in all, and the missing 1 goes to the first row. A total
    // area of 0.0005 counts as none and leaves the shares alone, while 0.004 counts and turns 10
    // and 90 into 100 and 0.
    for (const auto &c : byArea) {
        rowsWith(c.rows)->ProcentaZalesneniDlePlochyZalesneni();
        EXPECT_EQ(shares(), c.shares);
    }
    TZalesneniMN *set = rowsWith({{50, 0.2}, {50, 0.2}});
    set->ProcentaZalesneniDlePlochyZalesneni();
    for (const TZalesneni *row : ChildrenOf<TZalesneni>(set))
        EXPECT_FALSE(row->BylEditovan()) << "an unchanged share marks nothing";

    // The shares completed to 100 while the storey's area is the rows' area.
    storey->FZAL_P_QOB = 0.0; // none entered: the rows' area
    // The shares make 90; the missing 10 go to the first of the equal rows, 30 + 10 = 40, and that
    // row is marked as edited.
    rowsWith({{30, 0.3}, {30, 0.3}, {30, 0.3}});
    storey->upravProcentoZalesneni();
    EXPECT_EQ(shares(), (QList<int>{40, 30, 30}));
    EXPECT_TRUE(ChildAt<TZalesneni>(storey->ZalesneniMN(), 0)->BylEditovan());
    storey->FZAL_P_QOB = 1.0; // entered and other than the rows' area
    // The rows' areas make 0.9 against the 1.0 entered, so the shares stay at 90 in all.
    rowsWith({{30, 0.3}, {30, 0.3}, {30, 0.3}});
    storey->upravProcentoZalesneni();
    EXPECT_EQ(shares(), (QList<int>{30, 30, 30}));

    // The row of the largest area takes what the rows miss of the storey's
    // area, while the shares make 100.
    storey->FZAL_P_QOB = 1.0;
    // The rows have 0.9 of 1.0, and the missing 0.1 goes to the larger area, 0.6 + 0.1 = 0.7. The
    // lists are compared exactly, so a result with a binary remainder, such as 0.7000000000000001,
    // would fail.
    rowsWith({{40, 0.3}, {60, 0.6}});
    storey->upravPlochuZalesneni();
    EXPECT_EQ(areas(), (QList<double>{0.3, 0.7}));
    EXPECT_TRUE(ChildAt<TZalesneni>(storey->ZalesneniMN(), 1)->BylEditovan());
    // The same 0.1 is missing, but the shares make only 90, so the areas stay.
    rowsWith({{40, 0.3}, {50, 0.6}});
    storey->upravPlochuZalesneni();
    EXPECT_EQ(areas(), (QList<double>{0.3, 0.6}));
    rowsWith({{40, 0.4}, {60, 0.6}});
    storey->upravPlochuZalesneni();
    EXPECT_FALSE(ChildAt<TZalesneni>(storey->ZalesneniMN(), 1)->BylEditovan()) << "nothing missing, nothing marked";

    // The storey's afforestation area by name: the rows' sum, written spread.
    rowsWith({{33, 0.0}, {33, 0.0}, {34, 0.0}});
    storey->SetPropertyStringByName(QStringLiteral("ZAL_P"), QStringLiteral("1"));
    EXPECT_EQ(areas(), (QList<double>{0.33, 0.33, 0.34}));
    EXPECT_DOUBLE_EQ(read(storey, "ZAL_P").toDouble(), 1.0);
}

} // namespace
