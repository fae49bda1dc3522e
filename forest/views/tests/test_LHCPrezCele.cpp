// The flat view over small units built here: the walks of reads and
// writes, the value columns, and the columns the view computes.

#include "forest/views/tests/FlatViewFixture.h"

#include "forest/codelists/ForestCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pluvo;
using namespace pluvo::flatviewtest;

// ------------------------------------------------------------ walks

// Reading any column of an empty unit creates nothing: every level reads
// its blank and the unit still has no compartment.
TEST_F(FlatView, ReadsOnAnEmptyUnitGiveBlanksAndAddNothing)
{
    struct Case {
        const char *column;
        const char *text;
    };
    // The blank depends on the kind of column: numbers read "0", plain texts read empty, DR_ZKR
    // reads three blanks, the two Jehlicnaty flags read "True", and the colour column ETAZ_PS_BAR
    // reads "-1".
    const Case cases[] = {
        {"VEK", "0"},        {"ODD", "0"},        {"DIL", ""},      {"POR", ""},      {"PSK", ""},
        {"ZVL_STAT", ""},    {"KATEGORIE", ""},   {"JP_P", "0"},    {"BZL", "0"},      {"ZAST", "0"},
        {"DR_ZKR", "   "},   {"Jehlicnaty", "True"}, {"Jehlicnaty_ZAL", "True"}, {"ZAL_DRUH", ""},
        {"ETAZ_PS_BAR", "-1"}, {"LV_C", ""},      {"MAJ_NAZ1", ""}, {"CisloDokladu", "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.column), QString::fromLatin1(c.text)) << c.column;
    // The compartment is the top of the chain, so when there is none after all the reads, no lower
    // level can have been made either.
    EXPECT_EQ(unit.OddeleniKdyzJe(), nullptr);
}

// The columns come from the class's own property list, so a getter added later is covered without
// naming it here. One that creates an element while reading makes the chain text differ.
TEST_F(FlatView, ReadingEveryColumnOfAPartialChainLeavesTheChainAsItWas)
{
    // These three writes build the chain down to the stand and no further, which leaves the group,
    // storey and species levels missing while the columns are read.
    write("ODD", "12");
    write("DIL", "A");
    write("POR", "1");
    const QString before = chainText();
    for (const PropInfo *p : TLHCPrezCele::staticClass().properties())
        if (p->hasGetter())
            (void)GetPropertyText(&view, *p);
    EXPECT_EQ(chainText(), before);
    // The chain text is not enough on its own, so the set of stand groups is looked at too: it
    // must still not exist, not merely be empty.
    EXPECT_EQ(unit.PorostkdyzJe()->ExistujiciPorostniSkupinaMN(), nullptr);
}

TEST_F(FlatView, AWriteOnAnEmptyUnitCreatesTheChainDownToItsLevel)
{
    // VEK is a column of the storey, so this single write has to make the compartment,
    // sub-compartment, stand, group and storey, in that order from the top.
    write("VEK", "40");
    EXPECT_EQ(chainText(), QStringLiteral("ODD Vzdy/DIL Vzdy/POR Vzdy/SKUP vzdy/ETAZ vzdy"));
    EXPECT_EQ(read("VEK"), QStringLiteral("40"));
    // Creation stops at the level that owns the written column; the species level below it stays
    // empty.
    EXPECT_EQ(unit.DrevinakdyzJe(), nullptr);
}

TEST_F(FlatView, SpeciesWithNoneCurrentReadTheLastAndMakeItCurrent)
{
    TEtaz *storey = buildStorey();
    TDrevina *sm = addSpecies(storey, "SM", 60);
    TDrevina *bk = addSpecies(storey, "BK", 40);
    (void)sm;
    // Clearing the current row sets up the fallback: the next read takes the last species, BK with
    // 40, and not the first, SM with 60.
    storey->DrevinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(read("ZAST"), QStringLiteral("40"));
    // The read has a side effect on the current row. It adds nothing, but it moves the pointer
    // from none to BK, so the DR_ZKR read that follows answers from the same row.
    EXPECT_EQ(storey->DrevinaMN()->AktualniPrvek(), bk);
    EXPECT_EQ(read("DR_ZKR"), QStringLiteral("BK"));
}

TEST_F(FlatView, AStoreyWithoutSpeciesReadsBlanksUntilAWriteCreatesTheRow)
{
    TEtaz *storey = buildStorey();
    struct Case {
        const char *column;
        const char *text;
    };
    // These columns belong to a species row that does not exist yet, so each must answer without
    // one. The colour column ZAST_BAR gives -1 here, as ETAZ_PS_BAR does when there is no storey.
    const Case blanks[] = {{"ZAST", "0"},   {"DR_ZAS_HA", "0"},   {"HMOT", "0"},     {"GEN_KLAS", ""},
                           {"DR_ZKR", "   "}, {"Jehlicnaty", "True"}, {"DR_PUVOD_nazev", ""}, {"POSKOZ_D", "0"},
                           {"ZAST_BAR", "-1"}, {"StihlKoef", "0"}};
    for (const Case &c : blanks)
        EXPECT_EQ(read(c.column), QString::fromLatin1(c.text)) << c.column;
    // The set itself must be missing after the reads. A getter that made an empty set would pass
    // the text comparisons above and fail here.
    EXPECT_EQ(storey->ExistujiciDrevinaMN(), nullptr);

    // The first write to a species column makes the row, and the value lands in that same row, so
    // it can be read back at once.
    write("ZAST", "70");
    ASSERT_NE(unit.DrevinakdyzJe(), nullptr);
    EXPECT_EQ(unit.DrevinakdyzJe()->GetName(), QStringLiteral("DREV Vzdy"));
    EXPECT_EQ(read("ZAST"), QStringLiteral("70"));
}

TEST_F(FlatView, ReadingASpecialStatusOfAStandWithoutRowsAddsNoRow)
{
    buildStorey();
    EXPECT_EQ(read("ZVL_STAT"), QString());
    // Reading the status must not bring the set into being; the accessor used here returns null as
    // long as the stand has none.
    EXPECT_EQ(unit.PorostkdyzJe()->ExistujiciZvlStMn(), nullptr);
}

TEST_F(FlatView, CompartmentColumnsAndRenames)
{
    // ODD and ODDEL are two names for one stored value. Writing 7 through the first is read
    // through the second, and writing 8 through the second is read through the first.
    write("ODD", "7");
    EXPECT_EQ(read("ODDEL"), QStringLiteral("7"));
    // Writing the number also renames the element, so code that looks up compartments by name has
    // to expect the name to follow the column.
    EXPECT_EQ(unit.OddeleniKdyzJe()->GetName(), QStringLiteral("ODD 7"));
    write("ODDEL", "8");
    EXPECT_EQ(read("ODD"), QStringLiteral("8"));
}

TEST_F(FlatView, WritesGoThroughTheModelSetters)
{
    buildStorey();
    // The forest type is stored without blanks, its second character
    // upper-cased.
    write("LT", "3 b1");
    EXPECT_EQ(read("LT"), QStringLiteral("3B1"));
    // The exchange form of the designation writes the designation.
    write("PSK_XML", "2b");
    // The designation comes back with a blank in front: the number part is padded to two places,
    // so "2b" becomes " 2b". Comparisons with PSK must use the padded form.
    EXPECT_EQ(read("PSK"), QStringLiteral(" 2b"));
    // A special status is added as a row.
    write("ZVL_ST_Pridej", "17");
    EXPECT_TRUE(view.ExistujeZVL_ST(17));
    // The note is appended to.
    write("PSK_TEXT", "stary");
    // The new note must not replace the old one, so both words are looked for afterwards. The test
    // leaves open how the two are joined.
    write("PSK_PRIDPOZN", "novy");
    EXPECT_TRUE(read("PSK_TEXT").contains(QLatin1String("novy")));
    EXPECT_TRUE(read("PSK_TEXT").contains(QLatin1String("stary")));
}

TEST_F(FlatView, AStandGroupIsNotRenamedToTheDesignationOfAnother)
{
    buildStorey();
    TPorost *stand = unit.PorostkdyzJe();
    // A second group is added, which becomes current, and is given the designation "2a" directly
    // on the element. This is the designation the rename below will collide with.
    stand->PorostniSkupinaMN()->SetNovyPrvekVzdy(QStringLiteral("2a"));
    SetPropertyTextByName(stand->PorostniSkupinaMN()->AktualniPrvek(), QStringLiteral("PSK"), QStringLiteral("2a"));
    // The first group is made current again, so the write that follows tries to rename " 1a" to
    // the designation its neighbour already has.
    stand->PorostniSkupinaMN()->SetAktualniPrvek(stand->PorostniSkupinaMN()->Get(0));
    write("PSK", "2a");
    // A refused rename leaves the old designation in place and gives exactly one message. The
    // message quotes " 2a" with its blank, so the typed text is padded before it is compared.
    EXPECT_EQ(read("PSK"), QStringLiteral(" 1a"));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Porostní skupina \" 2a\" už existuje. Stávající skupina nebude přejmenována.")});
}

// ------------------------------------------------------------ owners

TEST_F(FlatView, OwnerRecordMatchesKindAndCodeTrimmedExactlyAndTheLastWins)
{
    // The owner is found by the pair of kind and code that the stand carries. Both are written
    // first, and the cases then vary only the record on the other side.
    buildStorey();
    write("MAJ_DRUH", "3");
    write("MAJ_KOD", "AB12");
    struct Case {
        const char *kind;
        const char *code;
        bool found;
    };
    // Blanks around kind and code are ignored, but the rest is compared as text: "03" does not
    // equal "3", and "ab12" does not equal "AB12".
    const Case cases[] = {
        {" 3 ", " AB12 ", true}, // blanks around both
        {"3", "AB12", true},
        {"3", "0AB12", false},   // a leading zero
        {"3", "ab12", false},    // letter case
        {"03", "AB12", false},
    };
    for (const Case &c : cases) {
        // The records belong to this one round of the loop. The first two cases add matching ones,
        // so the later cases could not expect an empty answer if those records stayed behind.
        OwnerRecords owners(unit);
        owners.add(c.kind, c.code, "Novák", "LV-1");
        EXPECT_EQ(read("LV_C"), c.found ? QStringLiteral("LV-1") : QString()) << c.kind << "/" << c.code;
    }
    // Both records match the stand equally well. The one added later answers, so the order in
    // which records are added matters when keys repeat.
    OwnerRecords two(unit);
    two.add("3", "AB12", "Prvni", "LV-1");
    two.add("3", "AB12", "Druhy", "LV-2");
    EXPECT_EQ(read("LV_C"), QStringLiteral("LV-2"));
}

TEST_F(FlatView, OwnerNameIsCutIntoPartsOf255)
{
    buildStorey();
    write("MAJ_KOD", "X");
    write("MAJ_DRUH", "1");
    // The bounds count from 1 and include both ends, so part(name, 256, 510) is mid(255, 255),
    // which is the second block of 255 characters.
    auto part = [](const QString &name, int from, int to) { return name.mid(from - 1, to - from + 1); };
    // The lengths sit on the edges: 255 fills one part, 256 puts one character into the second,
    // 510 fills two, 511 puts one into the third, and 766 is one more than three parts can hold.
    for (int length : {255, 256, 300, 510, 511, 766}) {
        QString name;
        // The letters repeat every 26 places and 255 is not a multiple of 26, so a cut one place
        // off shows as a wrong letter. Character 256, for example, has to be "v".
        for (int i = 0; i < length; ++i)
            name += QChar(u'a' + i % 26);
        OwnerRecords owners(unit);
        owners.add("1", "X", name, "");
        // The full column carries the name uncut at any of these lengths. If it did not, comparing
        // the parts would mean nothing, so the test stops here.
        ASSERT_EQ(read("MAJ_NAZ"), name) << length;
        const QString one = read("MAJ_NAZ1"), two = read("MAJ_NAZ2"), three = read("MAJ_NAZ3");
        EXPECT_EQ(one, length < 256 ? name : part(name, 1, 255)) << length;
        EXPECT_EQ(two, length < 256 ? QString() : part(name, 256, std::min(length, 510))) << length;
        // The third part ends at character 765. For a name of 766 the last character appears in
        // none of the three parts and is found only in MAJ_NAZ.
        EXPECT_EQ(three, length < 511 ? QString() : part(name, 511, std::min(length, 765))) << length;
    }
}

// ------------------------------------------------------------ colours and statuses

TEST_F(FlatView, ColourCodesOfValues)
{
    TEtaz *storey = buildStorey();
    // Without a set of properties on the storey there is no colour to translate, and the column
    // gives -1. The set is created on the next line, before any colour is given.
    EXPECT_EQ(read("ETAZ_PS_BAR"), QStringLiteral("-1"));
    storey->VlastnostiMNCreateKdyzNejsou();
    struct Case {
        TColor colour;
        int code;
    };
    // Only certain colours have a code. Others, such as cl3DLight or the pure red 0x000000FF, fall
    // back to -1, the same answer as for no colour at all.
    const Case cases[] = {{clInfoBk, 0}, {clWhite, 1}, {clYellow, 2}, {clAqua, 5}, {clFuchsia, 42},
                          {cl3DLight, -1}, {0x000000FF, -1}};
    for (const Case &c : cases) {
        storey->SetBarva(QStringLiteral("ETAZ_PS"), c.colour);
        EXPECT_EQ(read("ETAZ_PS_BAR"), QString::number(c.code)) << c.code;
    }
}

TEST_F(FlatView, SpecialStatusFlagsMatchTheWholeTrimmedCode)
{
    buildStorey();
    // The codes are added in awkward forms on purpose: one with blanks around it, one of two
    // digits, and one with a leading zero.
    for (const char *code : {" 3 ", "17", "05"})
        write("ZVL_ST_Pridej", code);
    // " 3 " counts as 3 once trimmed. "17" does not count as 1, so the whole code is compared, and
    // "05" does not count as 5, so it is compared as text and not as a number. 62 was not added.
    const std::pair<const char *, bool> cases[] = {
        {"ExistujeZVL_ST_3", true}, {"ExistujeZVL_ST_17", true}, {"ExistujeZVL_ST_1", false},
        {"ExistujeZVL_ST_5", false}, {"ExistujeZVL_ST_62", false}};
    for (const auto &[column, yes] : cases)
        EXPECT_EQ(read(column), yes ? QStringLiteral("True") : QStringLiteral("False")) << column;
}

TEST_F(FlatView, PastureNoteAndCompactDesignation)
{
    buildStorey();
    // The word is found inside a longer text and in capitals, so letter case and position do not
    // matter. A blank within the word breaks the match, and an empty note gives False.
    const std::pair<const char *, bool> notes[] = {
        {"lesní pastevní plocha", true}, {"PASTEV", true}, {"past ev", false}, {"", false}};
    for (const auto &[note, yes] : notes) {
        write("PSK_TEXT", note);
        EXPECT_EQ(read("PSK_TEXTobsahujePastev"), yes ? QStringLiteral("True") : QStringLiteral("False")) << note;
    }
    // The compact form leaves out the blank that pads the designation, while PSK itself, read
    // next, still has it.
    EXPECT_EQ(read("PSK_CELEOZNACENI"), QStringLiteral("12A1a"));
    EXPECT_EQ(read("PSK"), QStringLiteral(" 1a"));
}

TEST_F(FlatView, CompactDesignationOnTheAlwaysMadeChainHasNoCharactersDropped)
{
    // Nothing but the designation is written, so the levels above the group are made by the write.
    // The result starts with 0, and the blank typed inside "1 a" does not appear in it.
    write("PSK", "1 a");
    EXPECT_EQ(read("PSK_CELEOZNACENI"), QStringLiteral("01a"));
}

TEST_F(FlatView, CategoriesWithOverlapsAreReadAndReplacedAsOneText)
{
    buildStorey();
    EXPECT_EQ(read("KategorieVcetnePrekryvu"), QString());
    // The codes are written as a single text with a slash between them and come back in the same
    // form and order.
    write("KategorieVcetnePrekryvu", "10/32a");
    EXPECT_EQ(read("KategorieVcetnePrekryvu"), QStringLiteral("10/32a"));
}

// Damage of kind 26 weighed by the species shares, rounded half to even.
TEST_F(FlatView, DamageOfKind26OverTheStorey)
{
    struct Row {
        int share;
        int kind;
        int degree;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        int over26;
        int over26and17;
    };
    // Each degree is weighed by share and the sum is rounded once: 60% of 5 plus 40% of 2 is 3.8,
    // so 4. Two halves give 1, where rounding each first would give 0. A lone 0.5 goes to 0 and
    // 1.5 to 2. In the last row kind 26 alone gives 1.5, so 2; with kind 17 it is 1.5 + 2 = 3.5,
    // so 4.
    const Case cases[] = {
        {"3+2", {{60, 26, 5}, {40, 26, 5}}, 5, 5},
        {"3.8", {{60, 26, 5}, {40, 26, 2}}, 4, 4},
        {"0.5+0.5", {{50, 26, 1}, {50, 26, 1}}, 1, 1},
        {"0.5", {{50, 26, 1}}, 0, 0},
        {"1.5", {{50, 26, 3}}, 2, 2},
        {"17 counts with 26", {{50, 26, 3}, {50, 17, 4}}, 2, 4},
    };
    for (const Case &c : cases) {
        // Each case gets a unit of its own so that species from the case before do not add to the
        // sum.
        TLHC fresh;
        view.LHCpc = &fresh;
        TEtaz *storey = buildStorey(fresh);
        for (const Row &r : c.rows)
            addDamage(addSpecies(storey, "SM", r.share), r.kind, r.degree);
        EXPECT_EQ(read("POSKOZ_R26ZaEtaz"), QString::number(c.over26)) << c.name;
        EXPECT_EQ(read("POSKOZ_R26_17ZaEtaz"), QString::number(c.over26and17)) << c.name;
        // The case's unit ends with this round of the loop, so the view is bound back to the
        // lasting one before that happens.
        view.LHCpc = &unit;
    }
}

TEST_F(FlatView, DamageDegreeOfTheCurrentSpeciesIsItsLastRowOfKind26)
{
    TEtaz *storey = buildStorey();
    TDrevina *species = addSpecies(storey, "SM", 100);
    addDamage(species, 26, 3);
    addDamage(species, 4, 9);
    addDamage(species, 26, 7);
    // The answer is the later row of kind 26. The two rows of that kind are not added up to 10,
    // and the 9 in between belongs to another kind.
    EXPECT_EQ(read("POSKOZ_R26"), QStringLiteral("7"));
}

TEST_F(FlatView, DamageColumnsOfAStandWithoutGroupsAreZeroAndMakeNoGroup)
{
    // This makes a stand with no group below it, so the damage columns have no species to work
    // from and must give 0 without making the missing levels.
    write("POR", "1");
    for (const char *column : {"POSKOZ_R26", "POSKOZ_R26ZaEtaz", "POSKOZ_R26_17ZaEtaz", "POSKOZ_RZaEtaz"})
        EXPECT_EQ(read(column), QStringLiteral("0")) << column;
    EXPECT_EQ(unit.PorostkdyzJe()->ExistujiciPorostniSkupinaMN(), nullptr);
}

TEST_F(FlatView, DamageDegreeOfAKindShowsAtTheFirstSpeciesWithIt)
{
    TEtaz *storey = buildStorey();
    TDrevina *first = addSpecies(storey, "SM", 50);
    addDamage(first, 3, 40);
    TDrevina *second = addSpecies(storey, "BK", 50);
    addDamage(second, 3, 10);
    storey->DrevinaMN()->SetAktualniPrvek(first);
    // The two rows weigh 50% of 40 and 50% of 10, which makes 20 + 5 = 25. The sum for the storey
    // is given only while the first species with this kind is current.
    EXPECT_EQ(read("POSKOZ_RZaEtaz"), QStringLiteral("25"));
    storey->DrevinaMN()->SetAktualniPrvek(second);
    // At the second species the column is 0 although it has damage of the same kind, so a list of
    // species shows the sum once and not on each row.
    EXPECT_EQ(read("POSKOZ_RZaEtaz"), QStringLiteral("0"));
}

// ------------------------------------------------------------ checks and derived columns

TEST_F(FlatView, RecordChecksPassAndFail)
{
    struct Case {
        const char *column;
        // The writes of a case are applied in the order listed, through the view, onto a newly
        // built storey; a column that is not listed keeps what that storey came with.
        std::vector<std::pair<const char *, const char *>> writes;
        int expected;
    };
    // The first two checks are about pairs that must agree. Storey " 0" and age 0 go together, as
    // do stocking 0 and age 0; the check gives 1 when both hold or neither does, and 0 when only
    // one does. The designation checks accept " 1 / 2a" but not a part without a number such as
    // "x".
    const Case cases[] = {
        {"HolinaAVek0vPoradku", {{"ETAZ", " 0"}, {"VEK", "0"}}, 1},
        {"HolinaAVek0vPoradku", {{"ETAZ", " 0"}, {"VEK", "5"}}, 0},
        {"HolinaAVek0vPoradku", {{"ETAZ", " 1"}, {"VEK", "0"}}, 0},
        {"HolinaAVek0vPoradku", {{"ETAZ", " 1"}, {"VEK", "30"}}, 1},
        {"Vek0aZakmvPoradku", {{"ZAKM", "0"}, {"VEK", "0"}}, 1},
        {"Vek0aZakmvPoradku", {{"ZAKM", "7"}, {"VEK", "0"}}, 0},
        {"Vek0aZakmvPoradku", {{"ZAKM", "7"}, {"VEK", "40"}}, 1},
        {"Vek0aZakmvPoradku", {{"ZAKM", "0"}, {"VEK", "40"}}, 0},
        {"OznEtazevPoradku", {{"ETAZ", " 1"}}, 1},
        {"OznEtazevPoradku", {{"ETAZ", "x1"}}, 0},
        {"OznSkupinyvPoradku", {{"PSK", " 1 / 2a"}}, 1},
        {"OznSkupinyvPoradku", {{"PSK", "1a/x"}}, 0},
        {"LTvPoradku", {{"LT", "3BB"}}, 0},
    };
    for (const Case &c : cases) {
        TLHC fresh;
        view.LHCpc = &fresh;
        buildStorey(fresh);
        for (const auto &[column, value] : c.writes)
            write(column, value);
        EXPECT_EQ(read(c.column), QString::number(c.expected)) << c.column << " " << c.writes.front().second;
        view.LHCpc = &unit;
    }
}

TEST_F(FlatView, ChecksOfAStoreyWithoutSpeciesPass)
{
    buildStorey();
    // With no species there is nothing that could be wrong, so these checks answer 1 and do not
    // report an error on an unfinished storey.
    for (const char *column : {"DR_ZKRvPoradku", "ZAL_DRvPoradku", "VyskaAVekVPoradku", "SediBarvaZasob_a_M_Z_ZASOBY"})
        EXPECT_EQ(read(column), QStringLiteral("1")) << column;
    // These columns answer 0 in the same state. The ending of a name does not settle it:
    // BON_AvPoradku stands in this group and not with the checks above.
    for (const char *column : {"PredchZadZasob", "KonfliktBarevVZasobach", "PosledniDrevina", "BON_AvPoradku"})
        EXPECT_EQ(read(column), QStringLiteral("0")) << column;
    EXPECT_EQ(read("JeToHolina"), QStringLiteral("1"));
}

TEST_F(FlatView, StockColoursInConflictAndTheFieldBefore)
{
    TEtaz *storey = buildStorey();
    TDrevina *first = addSpecies(storey, "SM", 50);
    TDrevina *second = addSpecies(storey, "BK", 50);
    struct Case {
        std::vector<const char *> blue;
        int conflict;
        int before; // PredchZadZasob read at the second species
    };
    // Two blue fields conflict, and VYCETNI_ZAKLADNA does so alone. With two blue, the field
    // before is the one with the lower number: DR_ZAS_HA gives 1, and ZAST beside POCET_KMENU
    // gives 0. No blue field gives 0 as well, so 0 does not tell ZAST from none.
    const Case cases[] = {
        {{"VYCETNI_ZAKLADNA"}, 1, 4},
        {{"ZAST"}, 0, 0},
        {{"DR_ZAS_HA"}, 0, 1},
        {{"DR_ZAS_HA", "DR_ZAS_CEL"}, 1, 1},
        {{"POCET_KMENU", "ZAST"}, 1, 0},
        {{}, 0, 0},
    };
    for (const Case &c : cases) {
        // Both species get the same colours. All five fields are first set back to the plain
        // colour, or the blue ones of the case before would still count.
        for (TDrevina *s : {first, second}) {
            s->VlastnostiMNCreateKdyzNejsou();
            for (const char *field : {"ZAST", "DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU", "VYCETNI_ZAKLADNA"})
                s->SetBarva(QString::fromLatin1(field), clInfoBk);
            for (const char *field : c.blue)
                s->SetBarva(QString::fromLatin1(field), clAqua);
        }
        // A value is put here beforehand so that a check which rewrote the field while working out
        // the conflict would be noticed.
        SetPropertyTextByName(first, QStringLiteral("ZPZADZAS"), QStringLiteral("12"));
        storey->DrevinaMN()->SetAktualniPrvek(first);
        EXPECT_EQ(read("KonfliktBarevVZasobach"), QString::number(c.conflict)) << c.blue.size();
        // The check changes nothing.
        EXPECT_EQ(GetPropertyTextByName(first, QStringLiteral("ZPZADZAS")), QStringLiteral("12"));
        // The column looks at the species before the current one, so the second has to be current
        // for the first one's colours to be read.
        storey->DrevinaMN()->SetAktualniPrvek(second);
        EXPECT_EQ(read("PredchZadZasob"), QString::number(c.before)) << c.blue.size();
        EXPECT_EQ(read("PosledniDrevina"), QStringLiteral("1"));
    }
}

TEST_F(FlatView, StoreyKeyPadsTheCompartmentWithDashes)
{
    // The compartment is filled up to four places from the left with dashes, so 7 becomes "---7"
    // and 1234 needs none. The rest of the key keeps its own blanks, including the one at the end.
    const std::pair<const char *, const char *> cases[] = {{"7", "---7A1 1a 1 "}, {"1234", "1234A1 1a 1 "}};
    for (const auto &[compartment, key] : cases) {
        TLHC fresh;
        view.LHCpc = &fresh;
        buildStorey(fresh);
        write("ODD", compartment);
        EXPECT_EQ(read("OddDilPorPskEtMinus"), QString::fromLatin1(key));
        view.LHCpc = &unit;
    }
}

TEST_F(FlatView, UnitColumnsAndTheirTwins)
{
    // The fields are set straight on the unit. LHO_OD and LHP_OD then give the same year, since
    // both read FLHP_OD.
    unit.FLHP_OD = QStringLiteral("2021");
    unit.FLHC_NAZ = QStringLiteral("Vzor");
    EXPECT_EQ(read("LHO_OD"), QStringLiteral("2021"));
    EXPECT_EQ(read("LHP_OD"), QStringLiteral("2021"));
    EXPECT_EQ(read("LHC_NAZ"), QStringLiteral("Vzor"));
    // With nothing set up, this column gives the word "nil" and not an empty text. The two
    // switches after it show their starting states, 1 and 0.
    EXPECT_EQ(read("ZkrUznDr"), QStringLiteral("nil"));
    EXPECT_EQ(read("ProvadetDrevinaExit"), QStringLiteral("1"));
    EXPECT_EQ(read("ZobrazovatPoskozeni"), QStringLiteral("0"));
}

TEST_F(FlatView, BarkBeetleBalanceOfTheViewsYear)
{
    TRadekLHEvidenceMN book;
    EXPECT_EQ(view.RokKurovce(), QDate::currentDate().year());
    EXPECT_EQ(read("PrirustekKurovce3"), QStringLiteral("0")); // no record book bound
    view.RadekLHEvidenceMNpc = &book;
    // Each row is made with new and handed over to the book, and the test does not delete it. The
    // order of the arguments is year, month, activity, its subdivision and quantity.
    auto add = [&book](int year, int month, int activity, int sub, double quantity) {
        auto *row = new TRadekLHEvidence;
        row->FRok = year;
        row->FMesic = month;
        row->FVykon = activity;
        row->FPodVykon = sub;
        row->FMnozstvi = quantity;
        book.AddElement(row);
    };
    add(2023, 6, 700, 0, 5);  // carried over
    add(2024, 3, 700, 0, 12); // found in March
    add(2024, 5, 111, 5, 4);  // felled in May
    view.SetRokKurovce(2024);
    // The digit at the end of the column is the month, and 0 is the state carried into the year.
    // For 2024 the 5 from 2023 is carried over, March gains 12 and May loses 4; a gain and a loss
    // do not show in each other's column.
    const std::pair<const char *, int> cases[] = {{"KonStavKurovce0", 5},   {"PrirustekKurovce3", 12},
                                                  {"UbytekKurovce5", 4},    {"PrirustekKurovce5", 0},
                                                  {"UbytekKurovce3", 0}};
    for (const auto &[column, value] : cases)
        EXPECT_EQ(read(column), QString::number(value)) << column;
    // March 2024 has already been read, so the 0 shows that the answer follows the new year and is
    // not kept from the old one.
    view.SetRokKurovce(2025);
    EXPECT_EQ(read("PrirustekKurovce3"), QStringLiteral("0"));
}

// The view keeps the elements of the chain between reads; every change that
// moves a level's element must be seen by the next read, whatever was read
// before. Each step changes the model, then every level is compared with a
// view that never read before.
TEST_F(FlatView, KeptChainFollowsEveryChangeOfTheCurrentElements)
{
    TEtaz *storey = buildStorey();
    TDrevina *sm = addSpecies(storey, "SM", 60);
    TDrevina *bk = addSpecies(storey, "BK", 40);
    TLHC other;
    TElement *otherStorey = buildStorey(other);
    // The view is set to the first unit explicitly after the second has been built, so that the
    // steps start from a known binding.
    view.LHCpc = &unit;
    // These two pointers are taken once and used by several steps. The group is freed near the
    // end, so a step that uses it has to stand before that one.
    auto *group = unit.PorostniSkupinakdyzJe();
    auto *stand = unit.PorostkdyzJe();

    struct Step {
        const char *what;
        std::function<void()> change;
    };
    // The steps build on each other, since the model is not reset between them. The species freed
    // is whichever is current at that moment, and it must not be bk, which later steps still use.
    const std::vector<Step> steps = {
        {"nothing", [] {}},
        {"species made current", [&] { storey->DrevinaMN()->SetAktualniPrvek(sm); }},
        {"no species current", [&] { storey->DrevinaMN()->SetAktualniPrvek(nullptr); }},
        {"a species added", [&] { addSpecies(storey, "DB", 0); }},
        {"the current species freed", [&] { storey->DrevinaMN()->FreeElement(storey->DrevinaMN()->AktualniPrvek()); }},
        {"a damage row under the current species", [&] {
             storey->DrevinaMN()->SetAktualniPrvek(bk);
             addDamage(bk, 26, 2);
         }},
        {"the species moved to another storey", [&] {
             // The species is taken out without being freed and then given to the storey of the
             // other unit, so the pointer stays valid while the element leaves this view's chain.
             storey->DrevinaMN()->RemoveElement(bk);
             ElementAs<TEtaz>(otherStorey)->DrevinaMN()->AddElement(bk);
         }},
        {"a second storey made current", [&] { group->EtazMN()->SetNovyPrvekVzdy(QStringLiteral(" 2")); }},
        {"a row added to the stand without being made current", [&] {
             // The row is added without being made current, which a view that watches only changes
             // of the current row would miss.
             auto *row = new TOstatni;
             row->SetName(QStringLiteral("OST 1"));
             stand->OstatniMN()->AddElement(row);
         }},
        {"a non-forest row on the stand", [&] { stand->BezlesiMN()->SetNovyPrvekVzdy(QStringLiteral("1")); }},
        {"another unit bound", [&] { view.LHCpc = &other; }},
        {"the first unit bound again", [&] { view.LHCpc = &unit; }},
        {"the stand group freed", [&] { stand->PorostniSkupinaMN()->FreeElement(group); }},
        {"the stand's sets freed", [&] { stand->FreeAll(); }},
    };
    for (const Step &step : steps) {
        step.change();
        // A new view for each step has kept nothing, so its walk through the model serves as the
        // right answer for the one that has been in use since the start.
        TLHCPrezCele fresh;
        fresh.LHCpc = view.LHCpc.get();
        for (int level = 0; level <= int(flatview::Uroven::Majetek); ++level) {
            const auto l = flatview::Uroven(level);
            // The kept answer first: the fresh walk may make an element
            // current, which the kept chain must not need to see.
            TElement *kept = view.PrvekKdyzJe(l);
            EXPECT_EQ(kept, fresh.PrvekKdyzJe(l)) << step.what << ", level " << level;
        }
        // The elements may agree while a column still reads from a stale one, so one species
        // column and one storey column are compared as text too.
        EXPECT_EQ(read("DR_ZKR"), GetPropertyTextByName(&fresh, QStringLiteral("DR_ZKR"))) << step.what;
        EXPECT_EQ(read("ETAZ"), GetPropertyTextByName(&fresh, QStringLiteral("ETAZ"))) << step.what;
    }
}
