// The fill of one plan compartment from the forest map: which values each
// option carries into stand groups, stands and rows, which map element a
// stand's values come from, the rows the map does not hold, and the notes.

#include "KyrFillFixture.h"

#include "forest/codelists/TertopolLimits.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/unit/NacteniZKyru.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "xml/transfer/FillCompartmentFromKyr.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::kyrtest;
using S = SPozadovaneNacteniZKyru;

namespace {

// Each test gets its own empty map, plan compartment 5, error set and line lists. Within a test,
// several calls of run() work on the same objects, so errors and lines pile up and a later run
// starts from the values an earlier one wrote.
class KyrFill : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The classes must be registered before the fixtures of the first test are built, which is
        // why this stands in the suite set-up and not in a test.
        RegisterClasses();
        // The default number bounds of non-stocked (100), other-land (500)
        // and other-area (900) rows.
        static QTemporaryDir noLimitsFile;
        // The folder is new and empty, so the read below finds no limits file in it. The directory
        // object is static so that the path still exists after this function returns.
        forest::SetTertopolFolder(noLimitsFile.path());
        forest::ReadTertopolLimits();
    }

    // Switches on just the listed options, fills the compartment once and collects the fill's
    // lines. orgUroven matters when LS_KODDoOrgUr is among the options: it chooses which
    // organisation level receives the district.
    void run(std::initializer_list<S> options, int orgUroven = 2)
    {
        KyrFillSettings settings;
        for (S option : options)
            settings.options.nastav(option, true);
        settings.orgUroven = orgUroven;
        // The map is handed over as a model here. AmbiguousGroupAndALongNoteAreErrorRows passes a
        // prebuilt lookup instead.
        settings.forestModel = &map.model();
        KyrFillOutput out;
        // Both functions append to members of the test, so the lines can be checked after out has
        // gone out of scope.
        out.memo = [this](const QString &line) { memo << line; };
        out.info = [this](const QString &text) { progress << text; };
        FillCompartmentFromKyr(plan.compartment(), errors, out, settings);
    }

    MapFixture map;
    // The number 5 has to equal the compartment number given to map.group and map.stand, or the
    // fill finds no counterpart for the rows.
    PlanFixture plan{5};
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    QStringList memo;
    QStringList progress;
};

} // namespace

TEST_F(KyrFill, GroupValuesAndTheRowsTheMapLacks)
{
    // The arguments are district, compartment, sub-compartment, stand and group. The map writes
    // the group as "1a" and the plan as "1 a"; the two must still be matched.
    Tgis_PorostniSkupina *mapGroup = map.group(1, 5, "A", "1", "1a");
    // Two parts of 0.75 each, so the area expected below is 2 x 0.75 = 1.5 and the part count is
    // 2.
    map.setArea(mapGroup, 2, 0.75);
    mapGroup->SetLVS(3);
    // The type with the largest overlay becomes the group's own type: 6000 for 3B1 against 3000
    // and 1000. The other two go into the note as "5S1,3B".
    map.overlay(mapGroup, "LT=3B1;SLT=3B", 6000);
    map.overlay(mapGroup, "LT=5S1;SLT=5S", 3000);
    map.overlay(mapGroup, "LT=3B;SLT=3B", 1000);
    // With 9000 this would beat 3B1 if overlays of other collections were counted, so both LT and
    // the list of further types would show the mistake.
    map.overlay(mapGroup, "LT=9Z9;SLT=9Z", 9000, "JINY_PREKRYV"); // another collection: not counted
    map.addFellingAreas(mapGroup, 3);
    // The map holds non-stocked, other-land and other-area rows as groups too. Their number tells
    // them apart, so map group 101 answers plan row 101 of the non-stocked kind.
    Tgis_PorostniSkupina *bare = map.group(1, 5, "A", "1", "101");
    map.setArea(bare, 1, 0.25);
    bare->SetLVS(5);
    map.overlay(bare, "LT=0", 2500);

    // The note already has an old part count and the marker "NMD:", so the run has to replace "4
    // části" and put its phrases in front of the marker.
    TPorostniSkupina *group = plan.group("A", "1", "1 a");
    group->FPSK_TEXT = QStringLiteral("Holina; 4 části. NMD: x");
    group->FLT = QStringLiteral("1A1");
    // Group 3 here and other-land row 501 below have no map counterpart. They are the two error
    // rows expected at the end of the first run.
    plan.group("A", "1", "3");
    TBezlesi *row = plan.bezlesi("A", "1", 101);
    // A forest type set beforehand, to show that the map's dominant "0" does not overwrite it.
    row->FLT = QStringLiteral("2B2");
    plan.jinyPozemek("A", "1", 501);

    // Area, vegetation level and forest type are asked for non-stocked rows as well as for groups,
    // each through an option of its own.
    run({S::PLOCHAdoPlocha0PSK, S::LTdoLTPSK, S::DalsiLTdoPSK_TEXT, S::PocetCastiDoPSK_TEXT1,
         S::PocetCastitezbyDoPSK_TEXT, S::LVSdoLVSPSK, S::SLTDoSLTPsk, S::KU_KODdoKU_KODPSK,
         S::PLOCHAdoPlocha0BZL, S::LVSdoLVSBzlJPOst, S::LTdoLTBzl});

    EXPECT_DOUBLE_EQ(group->FPlocha0, 1.5);
    EXPECT_EQ(group->LT(), QStringLiteral("3B1"));
    EXPECT_EQ(group->SLT(), QStringLiteral("3B"));
    EXPECT_EQ(group->FLVS, 3);
    EXPECT_EQ(group->FKU_KOD1, mapGroup->KU_KOD());
    // The count comes from the map's two parts and not from the "4 části" that stood in the note.
    EXPECT_EQ(group->FPocetCasti, 2);
    EXPECT_EQ(group->FPocetCastiTezby, 3);
    // Further types (option 44) first, then the felling count (48), then
    // the part count (46), each in front of the note marker.
    EXPECT_EQ(group->FPSK_TEXT, QStringLiteral("Holina  Další LT: 5S1,3B. 3 těžební plochy. 2 části.NMD: x"));
    // A dominant "0" leaves the row's forest type as it was.
    EXPECT_EQ(row->LT(), QStringLiteral("2B2"));
    // One part of 0.25, read through the option for non-stocked rows and not the one for groups.
    EXPECT_DOUBLE_EQ(row->FPlocha0, 0.25);
    EXPECT_EQ(row->FLVS, 5);

    // A row reads compartment, sub-compartment, stand, group or row number, a code and the text.
    // The code is 1 for an element without a usable map counterpart and 2 for an overlong note, as
    // the later tests show.
    EXPECT_EQ(ErrorRows(errors), (QStringList{QStringLiteral("5|A|1|3|1|Plocha není v KYRu.   Skupina neni"),
                                              QStringLiteral("5|A|1|501|1|Jiný pozemek není v KYRu")}));
    EXPECT_TRUE(memo.contains(QStringLiteral("LVS=3 3")));
    EXPECT_TRUE(memo.contains(group->CeleOznaceniKratce().prepend(QStringLiteral("načtení katastru ")) +
                              QString::number(mapGroup->KU_KOD())));
    // Progress goes through info and the protocol through memo, so the two lists can be checked
    // apart.
    EXPECT_EQ(progress.first(), QStringLiteral("nacitam ") + group->CeleOznaceni());
    EXPECT_EQ(progress.last(), QStringLiteral("nacteno ODD 5"));

    // Further runs with the same map keep each phrase once.
    run({S::DalsiLTdoPSK_TEXT, S::PocetCastiDoPSK_TEXT1, S::PocetCastitezbyDoPSK_TEXT});
    // The first run left two blanks after "Holina" and the second leaves one, because taking out
    // the old phrases also takes blanks with them. The text is stable from here on, which the
    // third run confirms.
    const QString again = QStringLiteral("Holina Další LT: 5S1,3B. 3 těžební plochy. 2 části.NMD: x");
    EXPECT_EQ(group->FPSK_TEXT, again);
    run({S::DalsiLTdoPSK_TEXT, S::PocetCastiDoPSK_TEXT1, S::PocetCastitezbyDoPSK_TEXT});
    EXPECT_EQ(group->FPSK_TEXT, again);
}

TEST_F(KyrFill, StandValuesComeFromTheLastFoundGroupElseFromTheLastFoundRow)
{
    // Stand 1: two groups found, with different belt codes, and a row found
    // that must not override them; stand 2: its group missing, a
    // non-stocked and an other-area row found.
    map.stand(1, 5, "A", "1")->SetKATS(QStringLiteral("21,32"));
    // Categories and statuses are set on the map's stands, while the belt code below is set on
    // each group, so the belt code reveals which element was read.
    map.stand(1, 5, "A", "1")->SetZVL_STATUT(QStringLiteral("55,61"));
    map.setProperty(map.group(1, 5, "A", "1", "1"), "PAS_OHR", "A");
    map.setProperty(map.group(1, 5, "A", "1", "2"), "PAS_OHR", "B");
    // Comes after both groups, so a rule that simply took the last found element would give "Z"
    // for stand 1.
    map.setProperty(map.group(1, 5, "A", "1", "102"), "PAS_OHR", "Z");
    map.stand(1, 5, "A", "2")->SetKATS(QStringLiteral("41,42"));
    map.setProperty(map.group(1, 5, "A", "2", "101"), "PAS_OHR", "X");
    map.setProperty(map.group(1, 5, "A", "2", "901"), "PAS_OHR", "Y");
    plan.group("A", "1", "1");
    plan.group("A", "1", "2");
    plan.bezlesi("A", "1", 102);
    // Group 7 is not in the map. Stand 2 therefore has no found group and has to fall back on its
    // rows 101 and 901.
    plan.group("A", "2", "7");
    plan.bezlesi("A", "2", 101);
    plan.ostatni("A", "2", 901);

    run({S::PAS_OHRdoPAS_OHR, S::KATSdoKategorieVcetnePrekryvu, S::ZVL_STATUTdoZvlStVcetnePrekryvu,
         S::LS_KODDoOrgUr},
        2);

    TPorost *first = plan.stand("A", "1");
    TPorost *second = plan.stand("A", "2");
    // Groups 1 and 2 offer A and then B; the later one stays, and Z of row 102 is left aside.
    EXPECT_EQ(first->FPAS_OHR, QStringLiteral("B"));
    // Rows 101 and 901 offer X and then Y, and again the later one stays, although the two are of
    // different kinds.
    EXPECT_EQ(second->FPAS_OHR, QStringLiteral("Y"));
    // From a group the whole list, from a row only its first category.
    EXPECT_EQ(first->Kategorie1Mn()->KategorieVcetnePrekryvu(), QStringLiteral("21/32"));
    // The map stand has "41,42". Stand 1 turned its "21,32" into "21/32", but here the value came
    // through a row and stops at the first comma.
    EXPECT_EQ(second->Kategorie1Mn()->KategorieVcetnePrekryvu(), QStringLiteral("41"));
    EXPECT_TRUE(first->ZvlStMn()->ObsahujeZvlSt(QStringLiteral("55")));
    EXPECT_TRUE(first->ZvlStMn()->ObsahujeZvlSt(QStringLiteral("61")));
    // The map gives stand 2 no status, so a status found here would have been carried over from
    // stand 1.
    EXPECT_FALSE(second->ZvlStMn()->ObsahujeZvlSt(QStringLiteral("55")));
    // The organisation level chosen beside the options takes the district.
    EXPECT_EQ(first->ORG_UROVEN2(), QStringLiteral("1"));
    EXPECT_TRUE(memo.contains(QStringLiteral("*B*")));
    // Rows 101 and 901 supply the stand's values, yet the missing group 7 is still reported.
    EXPECT_EQ(ErrorRows(errors), QStringList{QStringLiteral("5|A|2|7|1|Plocha není v KYRu.   Skupina neni")});
}

TEST_F(KyrFill, OwnerOptionsAndTheLevelOutsideOneToThree)
{
    // District 3 differs from the 1 used in the other tests, so the organisation level written
    // further down can be traced to this group.
    Tgis_PorostniSkupina *mapGroup = map.group(3, 5, "A", "1", "1");
    map.setProperty(mapGroup, "LES_OBL", "41");
    // The overlay names another region, 40, than the group's own property, 41. Its subregion "a"
    // is used all the same.
    map.overlay(mapGroup, "LES_OBL=40;LO_CAST=a", 5000);
    TPorost *stand = plan.stand("A", "1");
    plan.group("A", "1", "1");
    // A value set beforehand, so that the test can tell a level left alone from a level written.
    stand->SetOrgUrovenNa(3, QStringLiteral("7"));

    // 42 and 70 both on: the group's own property wins; the subregion of
    // letters only is joined to the region.
    run({S::LES_OBLDoLES_OBL, S::LES_OBLDoLES_OBLzGisSk, S::LO_CASTDoLES_PODOBL, S::LS_KODDoOrgUr}, 4);
    EXPECT_EQ(stand->LES_OBL(), QStringLiteral("41"));
    // The letter comes from the overlay but is joined to the region that won, so the result is
    // "41a" and not "40a".
    EXPECT_EQ(stand->LES_PODOBL(), QStringLiteral("41a"));
    EXPECT_EQ(stand->ORG_UROVEN3(), QStringLiteral("7")) << "level 4 sets nothing";

    // The same option with a level inside the range now replaces the "7" by district 3.
    run({S::LS_KODDoOrgUr}, 3);
    EXPECT_EQ(stand->ORG_UROVEN3(), QStringLiteral("3"));
}

TEST_F(KyrFill, DeletedRowsAreMadeAgainFromTheMap)
{
    map.group(1, 5, "A", "1", "1");
    map.group(1, 5, "A", "1", "101");
    map.group(1, 5, "A", "1", "901");
    // Stand B/1 has no rows in the plan, so this shows that a row is also made where there was
    // none of its kind to delete.
    map.group(1, 5, "B", "1", "502");
    plan.group("A", "1", "1");
    // Numbers 102 and 902 exist in the plan alone and have to vanish. Number 901 exists on both
    // sides and must come out once, not twice.
    plan.bezlesi("A", "1", 102);
    plan.ostatni("A", "1", 902);
    plan.ostatni("A", "1", 901);
    plan.stand("B", "1");

    run({S::SmazADoplnBezlJinOST});

    TPorost *stand = plan.stand("A", "1");
    // Lists the numbers of the rows in a set. The property name is passed in because each row kind
    // keeps its number under a different one: BZL, OST or JP.
    const auto numbers = [](TLesniMnozina *set, const char *property) {
        QStringList out;
        for (TElement *e : set->Children())
            out << e->GetPropertyStringByName(QString::fromLatin1(property));
        return out;
    };
    EXPECT_EQ(numbers(stand->BezlesiMN(), "BZL"), QStringList{QStringLiteral("101")});
    EXPECT_EQ(numbers(stand->OstatniMN(), "OST"), QStringList{QStringLiteral("901")});
    EXPECT_EQ(numbers(plan.stand("B", "1")->JinyPozemekMN(), "JP"), QStringList{QStringLiteral("502")});
    // Rows 102 and 902 have no map counterpart but leave no error, because they are deleted and
    // not looked for.
    EXPECT_TRUE(errors.Children().empty());

    // Without a map compartment of the number every row goes and none comes.
    PlanFixture other(6);
    // The map has compartment 5 and no compartment 6, so row 101 has nothing to be made from
    // again, although the map knows a 101 elsewhere.
    other.bezlesi("A", "1", 101);
    KyrFillSettings settings;
    settings.options.nastav(S::SmazADoplnBezlJinOST, true);
    settings.forestModel = &map.model();
    // An output without functions is allowed: the fill runs the same way and its lines go nowhere.
    FillCompartmentFromKyr(other.compartment(), errors, KyrFillOutput{}, settings);
    EXPECT_TRUE(other.stand("A", "1")->BezlesiMN()->Children().empty());
}

TEST_F(KyrFill, AmbiguousGroupAndALongNoteAreErrorRows)
{
    // The same designation in districts 1 and 2. The plan group names no district, so neither
    // match can be preferred and the group is treated as not found.
    map.group(1, 5, "A", "1", "1");
    map.group(2, 5, "A", "1", "1");
    Tgis_PorostniSkupina *found = map.group(1, 5, "A", "1", "2");
    map.overlay(found, "LT=5S1", 5000);
    plan.group("A", "1", "1");
    TPorostniSkupina *longNote = plan.group("A", "1", "2");
    // The phrase " Další LT: 5S1." has 15 characters, which takes the note to 1020 + 15 = 1035,
    // beyond the limit of 1023.
    longNote->FPSK_TEXT = QString(1020, QLatin1Char('x'));

    // The run's lookup, built once, gives the same answers.
    const ForestModelLookup lookup(&map.model());
    KyrFillSettings settings;
    settings.options.nastav(S::DalsiLTdoPSK_TEXT, true);
    settings.lookup = &lookup;
    FillCompartmentFromKyr(plan.compartment(), errors, KyrFillOutput{}, settings);

    const QStringList rows = ErrorRows(errors);
    // Stops the test here if the count is wrong, since the lines below index both rows.
    ASSERT_EQ(rows.size(), 2);
    // The opening words are those of a missing group; the ending tells the reader that the group
    // was found more than once.
    EXPECT_EQ(rows[0],
              QStringLiteral("5|A|1|1|1|Plocha není v KYRu.   Skupina se vyskytuje ve více les. správách."));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("5|A|1|2|2|PSK_TEXT delší 1023 zn. Uloženo celé")))
        << rows[1].toStdString();
    // The error row does not mean that the note was cut: all 1035 characters stay in the plan.
    EXPECT_EQ(longNote->FPSK_TEXT.size(), 1035);
}

namespace {

// The use text of a row, whichever kind it is.
QString useTextOf(const TLesniPlosnyNeporostniPrvek &row)
{
    if (const auto *bare = ElementAs<const TBezlesi>(&row))
        return bare->FBZL_VYUZ;
    if (const auto *other = ElementAs<const TJinyPozemek>(&row))
        return other->FJP_VYUZ;
    // Reached after the other two kinds are ruled out. The cast is unchecked, so the function may
    // be given just these three kinds; a fourth needs a branch above.
    return static_cast<const TOstatni &>(row).FOST_VYUZ;
}

QString shortDesignationOf(const TLesniPlosnyNeporostniPrvek &row)
{
    // The same order of tests as in useTextOf, with the same condition on the last cast.
    if (const auto *bare = ElementAs<const TBezlesi>(&row))
        return bare->CeleOznaceniKratce();
    if (const auto *other = ElementAs<const TJinyPozemek>(&row))
        return other->CeleOznaceniKratce();
    return static_cast<const TOstatni &>(row).CeleOznaceniKratce();
}

} // namespace

TEST_F(KyrFill, EachRowOptionSetsItsOwnRowKindOnly)
{
    // The three map elements carry identical values, so an option that writes to the wrong row
    // kind shows up in that row.
    for (const char *number : {"101", "501", "901"}) {
        Tgis_PorostniSkupina *g = map.group(1, 5, "A", "1", number);
        map.setArea(g, 1, 0.25);
        g->SetLVS(6);
        // Stored in lower case, while the table below expects "LO": the kind is turned into upper
        // case on its way into the plan.
        map.setProperty(g, "DRUH", "lo");
        map.setProperty(g, "POZN", "cesta");
        map.overlay(g, "LT=2B2;SLT=2B", 2500);
    }
    using Read = QString (*)(const TLesniPlosnyNeporostniPrvek &);
    // These lambdas capture nothing and so convert to the plain function pointer, which lets
    // useTextOf stand beside them in the table.
    const Read plocha0 = [](const TLesniPlosnyNeporostniPrvek &r) { return QString::number(r.FPlocha0); };
    const Read kind = [](const TLesniPlosnyNeporostniPrvek &r) { return r.FVYUZITI; };
    const Read lt = [](const TLesniPlosnyNeporostniPrvek &r) { return r.LT(); };
    const Read slt = [](const TLesniPlosnyNeporostniPrvek &r) { return r.FSLT; };
    const Read lvs = [](const TLesniPlosnyNeporostniPrvek &r) { return QString::number(r.FLVS); };
    // The first three values are also the indexes of the array made below, so the two orders must
    // stay the same. All lies outside that array.
    enum { Bzl, Jp, Ost, All };
    const struct {
        S option;
        int rows; // the row kind the option writes, or All
        Read read;
        const char *value;
        // What a freshly made row returns through read: "0" for numbers and an empty text for
        // strings.
        const char *untouched;
        const char *memoAfterDesignation; // protocol line after the row's short designation
    } cases[] = {
        {S::PLOCHAdoPlocha0BZL, Bzl, plocha0, "0.25", "0", nullptr},
        {S::PLOCHAdoPlocha0JP, Jp, plocha0, "0.25", "0", nullptr},
        {S::PLOCHAdoPlocha0OST, Ost, plocha0, "0.25", "0", nullptr},
        {S::BLABLABLAdoBZL_DRUH, All, kind, "LO", "", nullptr},
        {S::PoznamkaDoBZL_VYUZ, Bzl, useTextOf, "cesta", "", " POZN=cesta"},
        {S::PoznamkaDoJP_VYUZ, Jp, useTextOf, "cesta", "", " POZN cesta"},
        {S::PoznamkaDoOST_VYUZ, Ost, useTextOf, "cesta", "", "  POZN  cesta"},
        {S::LTdoLTBzl, Bzl, lt, "2B2", "", nullptr},
        {S::LTdoLTJP, Jp, lt, "2B2", "", nullptr},
        {S::LTdoLTOst, Ost, lt, "2B2", "", nullptr},
        {S::SLTDoSLTBzl, Bzl, slt, "2B", "", nullptr},
        {S::SLTDoSLTJP, Jp, slt, "2B", "", nullptr},
        {S::SLTDoSLTOst, Ost, slt, "2B", "", nullptr},
        {S::LVSdoLVSBzlJPOst, All, lvs, "6", "0", nullptr},
        // The group options leave the rows alone.
        {S::PLOCHAdoPlocha0PSK, -1, plocha0, "", "0", nullptr},
        {S::LVSdoLVSPSK, -1, lvs, "", "0", nullptr},
    };
    for (const auto &c : cases) {
        // A new plan for each case; otherwise a value written by an earlier option would look like
        // one written by this option.
        PlanFixture rows(5);
        TLesniPlosnyNeporostniPrvek *made[] = {rows.bezlesi("A", "1", 101), rows.jinyPozemek("A", "1", 501),
                                               rows.ostatni("A", "1", 901)};
        KyrFillSettings settings;
        settings.options.nastav(c.option, true);
        // The kind and note options take the name of the map property to read from these texts.
        // Setting them in every case does no harm, because a single option is on.
        settings.options.TxtBLABLABLAdoBZL_DRUH = QStringLiteral("DRUH");
        settings.options.TxtPoznamkaDoBZL_VYUZ = QStringLiteral("POZN");
        settings.forestModel = &map.model();
        QStringList lines;
        KyrFillOutput out;
        out.memo = [&lines](const QString &line) { lines << line; };
        FillCompartmentFromKyr(rows.compartment(), errors, out, settings);
        for (int k = Bzl; k <= Ost; ++k) {
            // With rows at -1 no kind matches, so all three rows are expected to be untouched.
            const bool written = c.rows == All || c.rows == k;
            EXPECT_EQ(c.read(*made[k]), QString::fromUtf8(written ? c.value : c.untouched))
                << "option " << int(c.option) << ", row " << k;
        }
        // Used as an index into made, c.rows has to be a single kind. A protocol text must
        // therefore not be given to a case with All or -1.
        if (c.memoAfterDesignation) {
            EXPECT_TRUE(
                lines.contains(shortDesignationOf(*made[c.rows]) + QString::fromUtf8(c.memoAfterDesignation)))
                << "option " << int(c.option) << ": " << lines.join(QLatin1Char('|')).toStdString();
        }
    }
    // The error set is shared by all cases, so one check covers them: every row made above has its
    // map element.
    EXPECT_TRUE(errors.Children().empty());
}

TEST_F(KyrFill, ManagerFromTheParcelOverlays)
{
    Tgis_PorostniSkupina *mapGroup = map.group(1, 5, "A", "1", "1");
    map.overlay(mapGroup, "OLH_ID=12;OLH_PR_TIT=3", 2000, "OverlayPAR");
    // The larger of the two parcel overlays decides, 7000 against 2000, so the manager is 40. The
    // 9000 below would give 99 if collections were mixed.
    map.overlay(mapGroup, "OLH_ID=40;OLH_PR_TIT=1", 7000, "OverlayPAR");
    map.overlay(mapGroup, "OLH_ID=99", 9000); // a forest-type overlay: not a parcel
    plan.group("A", "1", "1");
    run({S::OLH_IDDoOLH});
    EXPECT_EQ(plan.stand("A", "1")->FOLH_98, QStringLiteral("40"));
}

TEST_F(KyrFill, CadastreValuesFromTheParcelGroup)
{
    // The map group receives a pointer obtained from this model, so the model stays in scope until
    // the fill is over.
    Tgis_ParcelModel parcels;
    Tgis_Katastr *area = parcels.CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *parcelGroup = area->CreateSkupinaParcelCislo(4);
    parcelGroup->SetKATPAR_KOD(3);
    map.group(1, 5, "A", "1", "1")->SetSkupinaParcel(parcelGroup);
    map.group(1, 5, "A", "1", "101");
    map.group(1, 5, "A", "1", "901");
    TPorostniSkupina *group = plan.group("A", "1", "1");
    TBezlesi *bare = plan.bezlesi("A", "1", 101);
    TOstatni *other = plan.ostatni("A", "1", 901);

    // Each row kind gets a different choice of the three values: the group all of them, row 101
    // the parcel group and ownership, row 901 the cadastre number alone. The checks cover both
    // what is written and what is left out.
    run({S::KU_KODdoKU_KODPSK, S::SK_PARCdoSKUPPARCPSK, S::KATPAR_KODdoPOT_VLASTPSK, S::SK_PARCdoSKUPPARCBZL,
         S::KATPAR_KODdoPOT_VLASTBZL, S::KU_KODdoKU_KODOST});

    // 600001 is the number of the cadastral area, 4 that of the parcel group inside it, and 3 the
    // KATPAR_KOD set on that group.
    EXPECT_EQ(group->FKU_KOD1, 600001);
    EXPECT_EQ(group->FSKUPPARC, QStringLiteral("4"));
    EXPECT_EQ(group->FPOT_VLAST, 3);
    EXPECT_TRUE(memo.contains(QStringLiteral("načtení katastru ") + group->CeleOznaceniKratce() +
                              QStringLiteral("600001")));
    EXPECT_EQ(bare->FKU_KOD1, 0) << "the non-stocked cadastre option is off";
    EXPECT_EQ(bare->FSKUPPARC, QStringLiteral("4"));
    EXPECT_EQ(bare->FPOT_VLAST, 3);
    EXPECT_EQ(other->FKU_KOD1, 600001);
    // No parcel group option for other-area rows is on, so the text stays empty although the
    // cadastre number was written.
    EXPECT_EQ(other->FSKUPPARC, QString());
}
