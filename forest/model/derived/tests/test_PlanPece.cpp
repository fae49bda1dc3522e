// Care-plan values of storeys, the exchange and economic urgency forms,
// the genetic class, the structure code as an integer, the standing dead
// wood volume and the computed fiscal class.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "platform/core/elements/StoredValues.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One storey of a fresh header serves a whole test. googletest builds a new fixture for each test,
// so nothing in these members carries over between tests, but the cases of a loop inside one test
// share the storey and must reset what they depend on.
class PlanPece : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        storey = header.EtazVzdy();
    }
    // Adds a species row and fills its code, share and height. SetNovyPrvek comes first because
    // Drevina() then returns the row just added; swapped, the values would land on an earlier row.
    // The row stays in the storey's collection until the collection is emptied.
    TDrevina *addRow(const char *code, int share, int height)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey->Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        row->FVYSKA = height;
        return row;
    }
    // Reads through the property name instead of the getter, so a test also fails when the name is
    // no longer bound to the value.
    QString text(const char *name) const { return storey->GetPropertyStringByName(QString::fromLatin1(name)); }
    TLHC header;
    TEtaz *storey = nullptr;
};

} // namespace

// Shares of 50 and 50 with heights 20 and 25 give (50*20 + 50*25) / 100 = 22.5, which goes to the
// even 22; rounding halves up would give 23. A storey without species rows has no share to divide
// by and reads 0.
TEST_F(PlanPece, MeanHeightRoundsHalvesToEven)
{
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("PrumernaVyskaProPlanPece")), 0);
    addRow("SM", 50, 20);
    addRow("BK", 50, 25);
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("PrumernaVyskaProPlanPece")), 22);
}

TEST_F(PlanPece, UrgencyForTheCarePlan)
{
    struct Case {
        const char *name;
        int age;
        bool species;
        double cleaning, tending;
        const char *cleaningUrgency, *tendingUrgency;
        const char *expected;
    };
    // Expected texts follow the scale of the _HOSP forms: a stored "0" reads "3", "4" reads "2"
    // and "5" reads "1". The bare storey stands apart, its tending code "3" giving "1". With both
    // amounts zero the text is empty although both codes are filled in.
    const Case cases[] = {
        {"bare storey", 0, false, 0, 1.0, "", "3", "1"},
        {"tending overrides cleaning", 30, true, 1.0, 1.0, "2", "4", "2"},
        {"urgency 1 is never overridden", 30, true, 1.0, 1.0, "1", "4", "1"},
        {"nothing planned", 30, true, 0, 0, "2", "4", ""},
        {"cleaning urgency 0", 30, true, 1.0, 0, "0", "", "3"},
        {"cleaning urgency 5", 30, true, 1.0, 0, "5", "", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The storey still holds the row of the case before; without this the SM rows would pile
        // up from case to case.
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        if (c.species)
            addRow("SM", 100, 10);
        storey->FVEK = c.age;
        storey->FPRO_P = c.cleaning;
        storey->FTV_P = c.tending;
        storey->FPRO_NAL = QString::fromLatin1(c.cleaningUrgency);
        storey->FTV_NAL = QString::fromLatin1(c.tendingUrgency);
        EXPECT_EQ(text("NalehavostProPlanPece"), QString::fromLatin1(c.expected));
    }
}

// The steps build on one another: nothing planned, then the cleaning alone, then cleaning and
// tending together. Interventions are joined by a bare comma, afforestation items by a comma and a
// blank.
TEST_F(PlanPece, PlannedInterventionsAndAfforestation)
{
    EXPECT_EQ(text("PlanovanyZasah"), QString());
    storey->FPRO_P = 0.5;
    EXPECT_EQ(text("PlanovanyZasah"), QStringLiteral("prořezávka"));
    storey->FTV_P = 0.5;
    TDrevina *row = addRow("SM", 100, 10);
    // The volume in the phrase is this 40 from the species row, not the 0.5 held in FTV_P.
    row->FDR_TV2 = 40;
    EXPECT_EQ(text("PlanovanyZasah"), QStringLiteral("prořezávka,probírka 40 m3"));
    EXPECT_EQ(text("ZalesneniDoPece"), QString());
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    storey->Zalesneni()->FZAL_DR = QStringLiteral("BK");
    storey->Zalesneni()->FZAL_DR_P = 60;
    // The first element has to be filled before the second is added, because Zalesneni() returns
    // the newer one from here on.
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("JD"));
    storey->Zalesneni()->FZAL_DR = QStringLiteral("JD");
    storey->Zalesneni()->FZAL_DR_P = 40;
    EXPECT_EQ(text("ZalesneniDoPece"), QStringLiteral("BK 60%, JD 40%"));
}

// In the _XML form "1" and "4" read "1" and the rest of 0 to 5 reads "0". The _HOSP form folds the
// six codes into three: 1 and 5 give 1, 2 and 4 give 2, 0 and 3 give 3. A blank or a code outside
// the range, such as 7, reads empty in both.
TEST_F(PlanPece, UrgencyEncodingsAndTheirWrites)
{
    const struct {
        const char *stored, *xml, *hosp;
    } cases[] = {{"0", "0", "3"}, {"1", "1", "1"}, {"2", "0", "2"}, {"3", "0", "3"},
                 {"4", "1", "2"}, {"5", "0", "1"}, {"", "", ""},   {"7", "", ""}};
    for (const auto &c : cases) {
        for (const char *kind : {"PRO_NAL", "TV_NAL", "TO_NAL", "TVYB_NAL"}) {
            const QString name = QString::fromLatin1(kind);
            storey->SetPropertyStringByName(name, QString::fromLatin1(c.stored));
            EXPECT_EQ(storey->GetPropertyStringByName(name + QStringLiteral("_XML")), QString::fromLatin1(c.xml))
                << kind << " " << c.stored;
            EXPECT_EQ(storey->GetPropertyStringByName(name + QStringLiteral("_HOSP")), QString::fromLatin1(c.hosp))
                << kind << " " << c.stored;
        }
    }
    // The exchange form is written unchanged into the stored code.
    storey->SetPropertyStringByName(QStringLiteral("TO_NAL_XML"), QStringLiteral("4"));
    // Reading and writing this form are not inverse: by the table above a stored "4" reads "1", so
    // writing a read value back can change the stored code.
    EXPECT_EQ(storey->FTO_NAL, QStringLiteral("4"));
}

TEST_F(PlanPece, AfforestationKindFormsAndEarlyTendingArea)
{
    // The blank in " 2" does not hinder the match, and "4" has no short form although its
    // neighbours 3 and 5 have one.
    const std::pair<const char *, const char *> sumava[] = {{"1", "H"}, {" 2", "V"}, {"3", "HP"}, {"5", "P"}, {"4", ""}};
    for (const auto &[kind, shortForm] : sumava) {
        storey->FZAL_DRUH = QString::fromLatin1(kind);
        EXPECT_EQ(text("ZAL_DRUH_Sumav"), QString::fromLatin1(shortForm)) << kind;
    }
    storey->FZAL_DRUH = QStringLiteral("-");
    EXPECT_EQ(text("ZAL_DRUH_xml"), QString());
    // A blank written through the exchange form must not wipe the stored "-", which itself reads
    // as empty there; a real code replaces it.
    storey->SetPropertyStringByName(QStringLiteral("ZAL_DRUH_xml"), QStringLiteral("  "));
    EXPECT_EQ(storey->FZAL_DRUH, QStringLiteral("-"));
    storey->SetPropertyStringByName(QStringLiteral("ZAL_DRUH_xml"), QStringLiteral("2"));
    EXPECT_EQ(storey->FZAL_DRUH, QStringLiteral("2"));

    storey->FETAZ_PS = 1.25;
    // 39 is the last age that counts: the value is then the whole storey area, and at 40 it drops
    // to 0.
    storey->FVEK = 39;
    EXPECT_EQ(text("PL_VYCH_DO_40"), text("ETAZ_PS"));
    storey->FVEK = 40;
    EXPECT_EQ(storey->PL_VYCH_DO_40(), 0.0);
    // Age 10 alone would give the area again, so the 0 below comes from the second storey added to
    // the group.
    storey->FVEK = 10;
    storey->OwnerPorostniSkupina()->EtazMN()->SetNovyPrvek(QStringLiteral("2"));
    EXPECT_EQ(storey->PL_VYCH_DO_40(), 0.0);
}

TEST_F(PlanPece, GeneticClassByStoredClassSpeciesAndAge)
{
    struct Case {
        const char *code, *stored;
        int age;
        const char *expected;
    };
    // Pairs around each limit show that it is exclusive: OL gets "C" above 30, DG above 40, SM
    // above 60. A recognised stored class wins at any age and is read in upper case ("s" at 10
    // gives "S"), while an unknown one such as "x" falls back to the computed class.
    const Case cases[] = {
        {"OL", "", 31, "C"}, {"OL", "", 30, ""},  {"SM", "s", 10, "S"}, {"SM", "", 61, "C"},
        {"SM", "", 60, ""},  {"DG", "", 41, "C"}, {"DG", "", 40, ""},  {"BK", "x", 70, "C"},
    };
    for (const Case &c : cases) {
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        TDrevina *row = addRow(c.code, 100, 10);
        row->FGEN_KLAS = QString::fromLatin1(c.stored);
        storey->FVEK = c.age;
        EXPECT_EQ(row->GEN_KLASVypoctena(), QString::fromLatin1(c.expected))
            << c.code << " " << c.stored << " " << c.age;
        EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("GEN_KLAS")), QString::fromLatin1(c.expected))
            << c.code << " " << c.stored << " " << c.age;
    }
}

// Values read by name in a derived form (the genetic class, the felling
// percentage, urgency and reason) are written by name as given, and the
// stores, journals, copies and model files move the value as entered: a
// copy of the storey still has no percentage entered and its blanks.
TEST_F(PlanPece, DerivedReadsByNameKeepTheValueAsEntered)
{
    TDrevina *row = addRow("OL", 100, 10);
    storey->FVEK = 95;
    storey->FOBMYTI = 90;
    storey->FOBN_DOBA = 20;
    const int percent = storey->PROC_HS();
    // A positive percentage cannot be mistaken for the stored -1, so the read and stored forms
    // compared below are sure to differ.
    ASSERT_GT(percent, 0);
    storey->FTO_NAL = QStringLiteral(" 2 ");
    storey->FTO_DUVOD = QStringLiteral("1 ");
    // -1 means that no percentage was entered. Zero cannot serve as that mark, because it is a
    // valid entry, as the end of the test shows.
    ASSERT_EQ(storey->FM_TEZ_PROC, -1);

    // A null read stands for the percentage computed above, which is known only at run time. The
    // row reads "C" because OL at age 95 is past its limit of 30, while its stored class stays
    // empty.
    const struct {
        const TElement *element;
        const char *name, *read, *stored;
    } cases[] = {
        {storey, "M_TEZ_PROC", nullptr, "-1"}, {storey, "TO_NAL", "2", " 2 "},
        {storey, "TO_DUVOD", "1", "1 "},      {row, "GEN_KLAS", "C", ""},
    };
    // The copies are made before any value is read by name or written below, so they hold what was
    // entered at this point. CopyElement hands over ownership, hence the unique_ptr.
    std::unique_ptr<TElement> copy(CopyElement(storey));
    std::unique_ptr<TElement> rowCopy(CopyElement(row));
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString read = c.read ? QString::fromLatin1(c.read) : QString::number(percent);
        EXPECT_EQ(c.element->GetPropertyStringByName(name), read) << c.name;
        const PropInfo *info = c.element->classInfo().property(name);
        // Fatal on purpose: the next lines dereference info, and the stored text is asked for only
        // where the property has a stored form.
        ASSERT_TRUE(info && StoredFormOf(*info)) << c.name;
        EXPECT_EQ(GetStoredPropertyText(c.element, *info), QString::fromLatin1(c.stored)) << c.name;
        const TElement *copied = c.element == row ? rowCopy.get() : copy.get();
        EXPECT_EQ(GetStoredPropertyText(copied, *info), QString::fromLatin1(c.stored)) << c.name;
    }
    // An entered percentage reads as entered; the class written by name is
    // stored as given.
    storey->SetPropertyIntByName(QStringLiteral("M_TEZ_PROC"), 0);
    EXPECT_EQ(storey->FM_TEZ_PROC, 0);
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("M_TEZ_PROC")), 0);
    // The upper case arises on reading; the field keeps the "b" it was given.
    row->SetPropertyStringByName(QStringLiteral("GEN_KLAS"), QStringLiteral("b"));
    EXPECT_EQ(row->FGEN_KLAS, QStringLiteral("b"));
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("GEN_KLAS")), QStringLiteral("B"));
}

// The side-storey mark as written by name (scripts, stores, the grid):
// "A" in any case and with blanks sets it, a blank value clears it, any
// other value leaves the mark it had.
TEST_F(PlanPece, SideStoreyMarkTakesOnlyAOrBlank)
{
    struct Case {
        const char *before, *written, *after;
    };
    // "AA" shows that the whole trimmed value has to be the letter, not just its first character.
    const Case cases[] = {
        {"", "A", "A"}, {"", " a ", "A"}, {"A", "", ""}, {"A", "   ", ""},
        {"A", "B", "A"}, {"", "x", ""},  {"A", "AA", "A"},
    };
    for (const Case &c : cases) {
        // The earlier mark is set directly in the field, so that the rule under test acts on the
        // second write alone.
        storey->FEtVedle = QString::fromLatin1(c.before);
        storey->SetPropertyStringByName(QStringLiteral("EtVedle"), QString::fromLatin1(c.written));
        EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("EtVedle")), QString::fromLatin1(c.after))
            << '"' << c.before << "\" <- \"" << c.written << '"';
    }
}

TEST_F(PlanPece, StructureCodeAndDeadWoodVolume)
{
    TDrevina *row = addRow("SM", 100, 10);
    // "V" has the number 99, digits are taken as they are, and text that is no number reads 0, the
    // same as a blank.
    const std::pair<const char *, int> cases[] = {{"V", 99}, {"x", 0}, {"12", 12}, {"", 0}};
    for (const auto &[stored, value] : cases) {
        row->FVYB_STR = QString::fromLatin1(stored);
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("VYB_STRInt")), value) << stored;
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("VYB_STR_XML")), value) << stored;
    }
    // What "V" read as is written back as "V".
    row->FVYB_STR = QStringLiteral("V");
    row->SetPropertyIntByName(QStringLiteral("VYB_STRInt"), row->GetPropertyIntByName(QStringLiteral("VYB_STRInt")));
    EXPECT_EQ(row->FVYB_STR, QStringLiteral("V"));
    row->SetPropertyIntByName(QStringLiteral("VYB_STR_XML"), 7);
    EXPECT_EQ(row->FVYB_STR, QStringLiteral("7"));

    // OBJ_SOUS is kept as a percentage of FDR_ZAS_CEL2. With a zero total there is nothing to
    // divide by, and the percentage stays 0 whatever volume is written.
    row->FDR_ZAS_CEL2 = 0;
    row->SetPropertyIntByName(QStringLiteral("OBJ_SOUS"), 40);
    EXPECT_EQ(row->FPROC_SOUS, 0);
    row->FDR_ZAS_CEL2 = 250;
    // 25 of 250 is stored as 10 percent, and reading turns it back into 250 * 10 / 100 = 25.
    row->SetPropertyIntByName(QStringLiteral("OBJ_SOUS"), 25);
    EXPECT_EQ(row->FPROC_SOUS, 10);
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("OBJ_SOUS")), 25);
}

TEST_F(PlanPece, ComputedFiscalClass)
{
    TPorost *stand = storey->OwnerTypu<TPorost>();
    TPorostniSkupina *group = storey->OwnerPorostniSkupina();
    struct Case {
        const char *belt;
        const char *category; // empty: none
        const char *expected;
    };
    // Belt "A" or "B" is enough for class "A", and so is category 32a without a belt. Category 10
    // alone leaves "N", the same as no entry at all.
    const Case cases[] = {
        {"B", "10", "A"}, {"", "10", "N"}, {"A", "", "A"}, {"", "", "N"}, {"", "32a", "A"},
    };
    for (const Case &c : cases) {
        stand->FPAS_OHR = QString::fromLatin1(c.belt);
        // The stand is shared by the cases, so the category of the case before has to go; it also
        // makes front() below the row just added.
        stand->Kategorie1Mn()->SmazVsechnyPrvkyVMnozine();
        if (*c.category) {
            stand->Kategorie1Mn()->SetNovyPrvek(QString::fromLatin1(c.category));
            ChildrenOf<TKategorie1>(stand->Kategorie1Mn()).front()->FKATEGORIE = QString::fromLatin1(c.category);
        }
        // The inputs sit on the stand but the class is read from the group, so this also covers
        // the way up to the owner.
        EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("DAN_Vypoctena")), QString::fromLatin1(c.expected))
            << c.belt << " " << c.category;
    }
}
