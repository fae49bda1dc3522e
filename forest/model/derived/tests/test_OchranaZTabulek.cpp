// Nature protection, categories and statuses from the attribute tables: the
// most specific place wins, the collection over all places, codes with their
// zones, the texts appended to the stand and the stand group, the older
// combined table with its question, and the walks of a stand through the
// installed operations.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The columns of the separate protection tables of one kind.
constexpr const char *kMista = "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER";

// Each test starts from the same small stand: compartment 7, sub-compartment A, stand 1, with
// groups 1 and 2 and one piece of non-stocked land numbered 3. The place values in the table rows
// below are written against these keys, so a change here silently turns matching rows into rows
// that never match.
class OchranaZTabulek : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        stand = header.PorostVzdy();
        stand->OwnerDilec()->OwnerOddeleni()->SetODD(7);
        stand->OwnerDilec()->SetDIL(QStringLiteral("A"));
        stand->SetPOR(QStringLiteral("1"));
        group1 = AddGroup(*stand, "1", "3K", "3K1", 1.0);
        group2 = AddGroup(*stand, "2", "3K", "3K1", 1.0);
        land = header.BezlesiVzdy();
        land->FBZL = 3;
        // The setters and the adding of groups above may mark elements as edited. The flags are
        // cleared last, so that a set flag in a test can be put down to the call under test.
        for (TLesniPrvek *e : {static_cast<TLesniPrvek *>(stand), static_cast<TLesniPrvek *>(group1),
                               static_cast<TLesniPrvek *>(group2), static_cast<TLesniPrvek *>(land)})
            e->SetBylEditovan(false);
    }
    // These switches are globals and outlive the fixture. Tests turn them over, and a "yes to all"
    // answer is remembered past its call, so without the reset a test's result would depend on
    // which test ran before it. The reset also runs after a failed ASSERT.
    void TearDown() override
    {
        CelOddZahrn = false;
        DoplnovatKtgZvlOchrZeSamostTabulek = true;
        OchrPrirAnoVsem = false;
    }
    // A table of one kind with the place columns and the given value columns.
    void kind(CodeList list, const char *name, const char *values, std::initializer_list<const char *> rows)
    {
        // The joined text is kept in a named variable because constData() points into its buffer,
        // which has to live until the table is made.
        const QByteArray columns = QByteArray(kMista) + ", " + values;
        tables.table(list, name, columns.constData(), rows);
    }
    port::ScriptedHost host;
    BoundCodeLists tables;
    // Declared after the tables, so the tree is destroyed while the tables still exist. The raw
    // pointers below refer to elements of this tree and are never deleted here.
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group1 = nullptr;
    TPorostniSkupina *group2 = nullptr;
    TBezlesi *land = nullptr;
};

} // namespace

TEST_F(OchranaZTabulek, ElementKeysAreTheDesignationWithoutBlanksOrTheNumber)
{
    // The tables hold the bare designation, so " 1a " with its padding would match no row unless
    // the key drops the blanks.
    group1->SetPSKnatvrdo(QStringLiteral(" 1a "));
    EXPECT_EQ(KlicPrvkuVTabulkach(*group1), QStringLiteral("1a"));
    EXPECT_EQ(KlicPrvkuVTabulkach(*land), QStringLiteral("3"));
    header.JinyPozemekVzdy()->FJP = 12;
    EXPECT_EQ(KlicPrvkuVTabulkach(*header.JinyPozemekVzdy()), QStringLiteral("12"));
}

TEST_F(OchranaZTabulek, TheMostSpecificPlaceWins)
{
    // The element row of group 1, the compartment row for the others; rows
    // of another compartment, sub-compartment or stand never count.
    kind(CodeList::TB_PorPO, "PorPO", "PO_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '1', 1, 12, '', ''", "7, '', '', '', 1, 7, '', ''", "8, '', '', '', 1, 99, '', ''",
          "7, 'B', '', '', 1, 98, '', ''", "7, 'A', '2', '', 1, 97, '', ''", "0, '', '', '', 1, 5, '', ''"});
    struct Case {
        TLesniPlosnyPrvek *element;
        int expected;
    } cases[] = {{group1, 12}, {group2, 7}, {land, 7}};
    for (const Case &c : cases) {
        DoplnPODlePor(*c.element);
        EXPECT_EQ(c.element->FPO_KOD, c.expected) << c.element->GetName().toStdString();
        EXPECT_TRUE(c.element->BylEditovan());
    }
    // The same value again marks nothing.
    group1->SetBylEditovan(false);
    // The lookup finds 12 once more. The edited flag follows from comparing the old value with the
    // new one, not from the lookup having run.
    DoplnPODlePor(*group1);
    EXPECT_FALSE(group1->BylEditovan());
    // Another compartment falls back on the unit's row.
    stand->OwnerDilec()->OwnerOddeleni()->SetODD(9);
    // Compartment 9 has no row at any level, so the unit's row is the last place left and group 2
    // goes from 7 to 5.
    DoplnPODlePor(*group2);
    EXPECT_EQ(group2->FPO_KOD, 5);
}

TEST_F(OchranaZTabulek, NothingFoundClearsEveryCode)
{
    // Rows only for another compartment; the categories, statuses and the
    // other kinds have no table at all.
    kind(CodeList::TB_PorPP, "PorPP", "PP_KOD INTEGER, NAZEV TEXT, TEXT TEXT", {"8, '', '', '', 1, 4, '', ''"});
    // Every kind starts with a code, so the zeros and empty texts below show that a search without
    // a result clears the old value instead of leaving it.
    group1->SetOCHR_PRIR(QStringLiteral("EVL:1/2; PO:2; PP:3; PR:4; SCHU:5; NP:3; NP-Z:2; NP-Z2020:A; CHKO:6; "));
    DoplnOchrPrirDleKategPor(*group1, true);
    EXPECT_EQ(group1->FPO_KOD, 0);
    EXPECT_EQ(group1->FPP_KOD, 0);
    EXPECT_EQ(group1->FPR_KOD, 0);
    EXPECT_EQ(group1->FSCHU_KOD, 0);
    EXPECT_EQ(group1->FNP_KOD, 0);
    EXPECT_EQ(group1->FNP_Z_KOD1, 0);
    // The 2020 zone is a text, and its cleared value is "0", not an empty string.
    EXPECT_EQ(group1->FNP_Z_KOD_2020, QStringLiteral("0"));
    EXPECT_EQ(group1->FCHKO_KOD, 0);
    EXPECT_EQ(group1->EVL_KODLom(), QString());
    EXPECT_EQ(group1->OCHR_PRIR(), QString());
    EXPECT_TRUE(group1->BylEditovan());
    // A stand without any category row counts as category "10", while missing statuses stay an
    // empty text.
    EXPECT_EQ(KTGDlePor(*stand, false), QStringLiteral("10"));
    EXPECT_EQ(ZVLDlePor(*stand, true), QString());
    // An element without codes gets no empty code sets.
    DoplnOchrPrirDleKategPor(*land, true);
    EXPECT_EQ(land->ExistujiciEVL_KODmn(), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(OchranaZTabulek, CategoriesAndStatusesByPlace)
{
    // Categories and statuses belong to the stand as a whole: their tables have no element column,
    // and the search begins at the stand. The compartment's rows are stored with ID 1 before ID 0,
    // so a result in "ID" order can't come from the storage order.
    tables.table(CodeList::TB_PorKtg, "PorKtg", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT, TEXT TEXT",
                 {"7, '', '', 1, '32a', ''", "7, '', '', 0, '10', ''", "7, 'A', '1', 0, '31a', ''"});
    tables.table(CodeList::TB_PorZvl, "PorZvl", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD TEXT, TEXT TEXT",
                 {"0, '', '', 0, '45', ''", "7, 'A', '', 0, '12', ''"});
    struct Case {
        const char *what;
        bool allLevels;
        const char *categories;
        const char *statuses;
    } cases[] = {
        {"first place with rows", false, "31a", "12"},
        {"every place, the stand first", true, "31a/10/32a", "12/45"},
    };
    // For the categories the stand's own row gives 31a, and taking all levels adds the
    // compartment's 10 (ID 0) and 32a (ID 1). The statuses have no stand row, so the first place
    // with rows is sub-compartment A with 12, and the unit's 45 is added when all levels are
    // taken.
    for (const Case &c : cases) {
        EXPECT_EQ(KTGDlePor(*stand, c.allLevels), QString::fromLatin1(c.categories)) << c.what;
        EXPECT_EQ(ZVLDlePor(*stand, c.allLevels), QString::fromLatin1(c.statuses)) << c.what;
    }
    // Without the stand's own row the compartment's two rows in "ID" order.
    stand->SetPOR(QStringLiteral("2"));
    EXPECT_EQ(KTGDlePor(*stand, false), QStringLiteral("10/32a"));
}

TEST_F(OchranaZTabulek, MultiValueCodesFromOnePlaceOrFromAll)
{
    kind(CodeList::TB_PorEVL, "PorEVL", "EVL_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '', 1, 11, '', ''", "7, 'A', '1', '', 0, 5, '', ''", "0, '', '', '', 0, 5, '', ''"});
    // The group has no element row, so the stand's two rows apply together. Sorted by ID they give
    // 5 (ID 0) and then 11 (ID 1), although they are stored the other way round.
    DoplnEVLDlePor(*group1, false);
    EXPECT_EQ(group1->EVL_KODLom(), QStringLiteral("5/11"));
    // The same code on the stand and the unit is taken twice.
    DoplnEVLDlePor(*group1, true);
    EXPECT_EQ(group1->EVL_KODLom(), QStringLiteral("5/11/5"));
    // The separate-table fill follows the switch.
    CelOddZahrn = false;
    // This call takes no argument for the levels and reads CelOddZahrn instead. With the switch
    // off the unit's 5 drops out again, which also shows that the old list is replaced and not
    // extended.
    DoplnOchrPrirDleKategPor2(*group1);
    EXPECT_EQ(group1->EVL_KODLom(), QStringLiteral("5/11"));
}

TEST_F(OchranaZTabulek, CodesWithTheirZones)
{
    kind(CodeList::TB_PorCHKO, "PorCHKO", "CHKO_KOD INTEGER, CHKO_Z_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '', '', 1, 14, 2, '', ''"});
    kind(CodeList::TB_PorNP, "PorNP", "NP_KOD INTEGER, NP_Z_KOD INTEGER, NP_Z_KOD_2020 TEXT, NAZEV TEXT, TEXT TEXT",
         {"7, '', '', '', 1, 3, 1, 'B', '', ''"});
    // The two kinds are found at different levels, the first in sub-compartment A and the second
    // in compartment 7. A code and its zones come from the same row.
    DoplnCHKODlePor(*group1);
    DoplnNPDlePor(*group1);
    EXPECT_EQ(group1->FCHKO_KOD, 14);
    EXPECT_EQ(group1->FCHKO_Z_KOD, 2);
    EXPECT_EQ(group1->FNP_KOD, 3);
    EXPECT_EQ(group1->FNP_Z_KOD1, 1);
    EXPECT_EQ(group1->FNP_Z_KOD_2020, QStringLiteral("B"));
    // Only the 2020 zone differs: still a change.
    group1->SetBylEditovan(false);
    // The code 3 and the older zone 1 already agree with the table, so the edited flag can only
    // come from comparing the 2020 zone, "A" against "B".
    group1->FNP_Z_KOD_2020 = QStringLiteral("A");
    DoplnNPDlePor(*group1);
    EXPECT_TRUE(group1->BylEditovan());
}

TEST_F(OchranaZTabulek, ATableWithoutTheNewZoneColumnKeepsTheZone)
{
    kind(CodeList::TB_PorNP, "PorNP", "NP_KOD INTEGER, NP_Z_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, '', '', '', 1, 3, 1, '', ''"});
    // A missing column is not the same as an empty value: the code is filled from the row, but the
    // zone already on the element must not be cleared.
    group1->FNP_Z_KOD_2020 = QStringLiteral("C");
    DoplnNPDlePor(*group1);
    EXPECT_EQ(group1->FNP_KOD, 3);
    EXPECT_EQ(group1->FNP_Z_KOD_2020, QStringLiteral("C"));
}

TEST_F(OchranaZTabulek, TextsGoToTheStandOrTheGroupOnce)
{
    // The level of the row that was found decides where its text goes. The stand's rows write to
    // the stand, and the element row for group 1 writes to that group.
    kind(CodeList::TB_PorPO, "PorPO", "PO_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '', 1, 7, '', 'Ptačí oblast'"});
    kind(CodeList::TB_PorPR, "PorPR", "PR_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '1', 1, 7, '', 'rezervace u skupiny'"});
    kind(CodeList::TB_PorPP, "PorPP", "PP_KOD INTEGER, NAZEV TEXT, TEXT TEXT", {"7, 'A', '1', '', 1, 7, '', ''"});
    // With CelOddZahrn off the search stops at the stand, so the compartment's third text stays
    // out of the first two runs.
    kind(CodeList::TB_PorEVL, "PorEVL", "EVL_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '', 0, 5, '', 'evl jedna'", "7, 'A', '1', '', 1, 6, '', 'evl dva'",
          "7, '', '', '', 0, 8, '', 'evl oddeleni'"});
    // The doubled and the trailing blank differ from the table's "Ptačí oblast" on purpose: the
    // check for a text that is already there has to ignore blanks.
    stand->FPOR_TEXT = QStringLiteral("Ptačí  oblast ");
    DoplnOchrPrirTextPrvku(*group1);
    // Already there with other blanks: not again; the empty text adds nothing.
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("Ptačí  oblast evl jedna evl dva "));
    EXPECT_EQ(group1->FPSK_TEXT, QStringLiteral("rezervace u skupiny "));
    EXPECT_TRUE(stand->BylEditovan());
    // A second run adds nothing; non-stocked land gets no element texts.
    DoplnOchrPrirTextPrvku(*group1);
    DoplnOchrPrirTextPrvku(*land);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("Ptačí  oblast evl jedna evl dva "));
    EXPECT_EQ(group1->FPSK_TEXT, QStringLiteral("rezervace u skupiny "));

    // Collected from every place, each appended after a blank.
    CelOddZahrn = true;
    stand->FPOR_TEXT.clear();
    DoplnOchrPrirTextPrvku(*group2);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("Ptačí oblast  evl jedna evl dva evl oddeleni"));
}

TEST_F(OchranaZTabulek, CategoryAndStatusTextsAppendedToTheStand)
{
    tables.table(CodeList::TB_PorKtg, "PorKtg", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT, TEXT TEXT",
                 {"7, '', '', 0, '32a', 'les zvláštního určení'", "7, 'A', '', 0, '31a', 'ochranný'"});
    tables.table(CodeList::TB_PorZvl, "PorZvl", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD TEXT, TEXT TEXT",
                 {"7, 'A', '1', 0, '12', 'status'"});
    // The status text comes first and the category text second. The category is found in
    // sub-compartment A, so the compartment's text is not used yet.
    DoplnPoznamkuDleKategPor(*stand);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("status ochranný "));
    EXPECT_TRUE(stand->BylEditovan());
    CelOddZahrn = true;
    // Now all levels are read. "ochranný" is already there and is skipped, and the compartment's
    // text is appended with a blank before it, after the trailing blank of the earlier run, hence
    // the two blanks.
    DoplnKTGDlePorText(*stand);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("status ochranný  les zvláštního určení"));
}

namespace {

// One table serves all the kinds: a row holds its code in SpecOchr and names the kind in ochrPrir
// or by the level in Org_Uroven2. The compartment is a text here, so rows write '7' where the
// separate tables have the number 7.
constexpr const char *kKombinovana =
    "ODD TEXT, DIL TEXT, POR TEXT, ID INTEGER, PskBzlJp TEXT, SpecOchr TEXT, ochrPrir TEXT, ZONA TEXT, "
    "Org_Uroven2 TEXT, Poznamka TEXT";

} // namespace

TEST_F(OchranaZTabulek, CombinedTableByKindOrOrganisationalLevel)
{
    // Turning the switch off sends DoplnOchrPrirDleKategPor to the combined table instead of the
    // separate ones.
    DoplnovatKtgZvlOchrZeSamostTabulek = false;
    tables.table(CodeList::TB_PorKtg1, "KategPor", kKombinovana,
                 {"'7', 'A', '1', 0, '', '4', '', 'B', '3', ''",       // national park by level 3, zone B
                  "'7', 'A', '1', 1, '', '21', 'CHKO', 'II', '', ''",  // kind named, zone digits none
                  "'7', 'A', '1', 2, '', '55', 'EVL', '', '', ''",
                  "'7', 'A', '1', 3, '', '55', 'evl', '', '', ''",     // the same code is not added twice
                  "'7', 'A', '1', 4, '', '9', '', '', '56', ''",       // level 56: bird area
                  "'7', 'A', '1', 5, '', '8', '', '', '20', ''",       // level 20: ignored
                  "'7', 'A', '1', 6, '', '', 'PR', '', '', ''",        // no code: ignored
                  "'7', 'A', '1', 7, '2', '77', 'PP', '', '', ''"});   // group 2's own
    DoplnOchrPrirDleKategPor(*group1, true);
    EXPECT_EQ(group1->FNP_KOD, 4);
    // The zone is one text that feeds two fields. "B" has no digits, so the numeric zone is 0 and
    // the letter goes to the 2020 zone. "II" likewise leaves the other kind's numeric zone at 0.
    EXPECT_EQ(group1->FNP_Z_KOD1, 0);
    EXPECT_EQ(group1->FNP_Z_KOD_2020, QStringLiteral("B"));
    EXPECT_EQ(group1->FCHKO_KOD, 21);
    EXPECT_EQ(group1->FCHKO_Z_KOD, 0);
    EXPECT_EQ(group1->EVL_KODLom(), QStringLiteral("55"));
    EXPECT_EQ(group1->FPO_KOD, 9);
    EXPECT_EQ(group1->FPR_KOD, 0);
    EXPECT_EQ(group1->FPP_KOD, 0);
    // Group 2 has a row of its own: only that one applies.
    DoplnOchrPrirDleKategPor(*group2, true);
    EXPECT_EQ(group2->OCHR_PRIR(), QStringLiteral("PP:77; "));
    // The calls asked for the question, yet none came up, because both groups started without any
    // protection that could be overwritten.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(OchranaZTabulek, CombinedTableFallsBackToWiderPlaces)
{
    DoplnovatKtgZvlOchrZeSamostTabulek = false;
    tables.table(CodeList::TB_PorKtg1, "KategPor", kKombinovana,
                 {"'7', 'A', '', 0, '', '5', 'PO', '', '', 'dilec'", "'7', '', '', 0, '', '6', 'PO', '', '', ''",
                  "'0', '', '', 0, '', '8', 'PO', '', '', 'celek'", "'9', 'A', '1', 0, '', '1', 'PO', '', '', ''"});
    // 7/A finds the sub-compartment row (5). 7/B has no such row and takes the compartment's (6).
    // 8/A matches neither and ends at the unit's row, stored as '0' (8). The last row, for
    // compartment 9, must not turn up in any case.
    struct Case {
        int compartment;
        const char *dil;
        int expected;
    } cases[] = {{7, "A", 5}, {7, "B", 6}, {8, "A", 8}};
    for (const Case &c : cases) {
        stand->OwnerDilec()->OwnerOddeleni()->SetODD(c.compartment);
        stand->OwnerDilec()->SetDIL(QString::fromLatin1(c.dil));
        // The protection changes from case to case, so the ask flag is off here to keep the
        // question out of the search being tested.
        DoplnOchrPrirDleKategPor(*group1, false);
        EXPECT_EQ(group1->FPO_KOD, c.expected) << c.compartment << c.dil;
    }
    // Notes of the wider place go to the stand, each once.
    stand->OwnerDilec()->OwnerOddeleni()->SetODD(7);
    stand->OwnerDilec()->SetDIL(QStringLiteral("A"));
    // The place is back at 7/A, so the sub-compartment's note applies and the unit's "celek" does
    // not. The note is appended after two blanks, and the second call finds it there and adds
    // nothing.
    DoplnPoznamkuDleKategPor(*stand);
    DoplnPoznamkuDleKategPor(*stand);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("  dilec"));
}

TEST_F(OchranaZTabulek, CombinedTableNotesOfTheElement)
{
    DoplnovatKtgZvlOchrZeSamostTabulek = false;
    // The element column holds '1' for the group and '3' for the land, which is the land's number.
    // The rows have no code at all, since a note applies without one.
    tables.table(CodeList::TB_PorKtg1, "KategPor", kKombinovana,
                 {"'7', 'A', '1', 0, '1', '', '', '', '', 'u skupiny'", "'7', 'A', '1', 1, '3', '', '', '', '', 'u bezlesi'",
                  "'7', 'A', '1', 2, '', '', '', '', '', 'u porostu'"});
    DoplnPoznamkuDleKategPor1(*group1);
    DoplnPoznamkuDleKategPor1(*land);
    DoplnPoznamkuDleKategPor1(*group2); // no row of its own: the stand's
    EXPECT_EQ(group1->FPSK_TEXT, QStringLiteral("  u skupiny"));
    EXPECT_EQ(land->FVYUZITI, QStringLiteral("  u bezlesi"));
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("  u porostu"));
    EXPECT_EQ(group2->FPSK_TEXT, QString());
    // The note went to the stand and the group's own text stayed empty, but the group is marked as
    // edited all the same.
    EXPECT_TRUE(group2->BylEditovan());
}

TEST_F(OchranaZTabulek, ChangedProtectionIsOfferedAndYesToAllIsKept)
{
    DoplnovatKtgZvlOchrZeSamostTabulek = false;
    tables.table(CodeList::TB_PorKtg1, "KategPor", kKombinovana, {"'7', 'A', '1', 0, '', '5', 'PO', '', '', ''"});
    // The order of the cases matters: "yes to all" in the third is what keeps the fourth from
    // asking. The No prepared for the fourth is never used, and the table's value is taken.
    struct Case {
        const char *what;
        port::MsgButton answer;
        const char *expected;
        bool asked;
    } cases[] = {
        {"no keeps the screen", port::MsgButton::No, "PO:2; ", true},
        {"yes takes the table", port::MsgButton::Yes, "PO:5; ", true},
        {"yes to all", port::MsgButton::YesToAll, "PO:5; ", true},
        {"remembered", port::MsgButton::No, "PO:5; ", false},
    };
    for (const Case &c : cases) {
        // The old protection is set again in each round, because after a Yes it would equal the
        // table's value and there would be no change to ask about.
        group1->SetOCHR_PRIR(QStringLiteral("PO:2; "));
        host.clear();
        host.answers = {c.answer};
        DoplnOchrPrirDleKategPor(*group1, true);
        EXPECT_EQ(group1->OCHR_PRIR(), QString::fromLatin1(c.expected)) << c.what;
        // An ASSERT, not an EXPECT, because calls[0] is read next and must exist.
        ASSERT_EQ(host.calls.size(), c.asked ? 1u : 0u) << c.what;
        if (c.asked) {
            EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz na změnu .")) << c.what;
            EXPECT_TRUE(host.calls[0].text.contains(QStringLiteral("Původní hodnota  :PO:2; "))) << c.what;
        }
    }
    // Nothing is asked without the ask flag or for an empty old protection.
    OchrPrirAnoVsem = false;
    host.clear();
    group1->SetOCHR_PRIR(QStringLiteral("PO:2; "));
    DoplnOchrPrirDleKategPor(*group1, false);
    group2->SetOCHR_PRIR(QString());
    DoplnOchrPrirDleKategPor(*group2, true);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(group1->FPO_KOD, 5);
    EXPECT_EQ(group2->FPO_KOD, 5);
}

TEST_F(OchranaZTabulek, TheStandWalksUseTheInstalledOperations)
{
    kind(CodeList::TB_PorPO, "PorPO", "PO_KOD INTEGER, NAZEV TEXT, TEXT TEXT",
         {"7, 'A', '1', '2', 1, 12, '', ''", "7, 'A', '1', '', 1, 7, '', 'ptaci'"});
    // The walk reaches both groups and the land. Group 2 has its own row with 12, and the other
    // two fall back on the stand's row with 7.
    DoplnOchrPrir(*stand);
    EXPECT_EQ(group1->FPO_KOD, 7);
    EXPECT_EQ(group2->FPO_KOD, 12);
    EXPECT_EQ(land->FPO_KOD, 7);
    // Group 2's own row has an empty text, so the stand's row is the one that supplies the text,
    // and it appears once.
    DoplnOchrPrirText(*stand);
    EXPECT_EQ(stand->FPOR_TEXT, QStringLiteral("ptaci "));
}

namespace {

// The rows of a bound table, each as its values joined by ",".
QStringList tableRows(CodeList list)
{
    QStringList out;
    // The table is looked up through the code lists bound at the moment, so the result follows a
    // test's local set and not necessarily the fixture's. An empty field shows as nothing between
    // two commas. The loop moves the table's own cursor and leaves it at the end.
    TMujTFDQueryTTable *table = ProgramCiselnik()->Table(list);
    sql::DataSet &data = table->DataSet();
    for (data.first(); !data.eof(); data.next()) {
        QStringList values;
        for (int i = 0; i < data.fieldCount(); ++i)
            values << data.text(i);
        out << values.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

TEST_F(OchranaZTabulek, WritingBackLeavesKindsTheWholeStandSharesToOneStandRow)
{
    struct Case {
        const char *what;
        int group2Code;
        QStringList expected;
    } cases[] = {
        {"all the same: one row of the stand", 12, {"7,A,1,,1,12,nazev 12"}},
        {"one differs: the others their own rows", 0, {"7,A,1,1,1,12,nazev 12", "7,A,1,3,1,12,nazev 12"}},
    };
    for (const Case &c : cases) {
        // A new set for each case hides the fixture's one and starts with an empty table, so the
        // rows written by the first case can't reach the second.
        BoundCodeLists lists;
        lists.table(CodeList::TB_PorPO, "PorPO",
                    "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, PO_KOD INTEGER, NAZEV TEXT",
                    {});
        // The name in the written row, "nazev 12", is not on the elements. It comes from this code
        // list by the code.
        lists.codes(CodeList::TB_PO, "PO", {"12"});
        group1->FPO_KOD = 12;
        group2->FPO_KOD = c.group2Code;
        land->FPO_KOD = 12;
        doplnDoTabulekKtg_ZvlSt_OchrPrir(*stand);
        EXPECT_EQ(tableRows(CodeList::TB_PorPO), c.expected) << c.what;
        // Read back, every element has its code again.
        group1->FPO_KOD = group2->FPO_KOD = land->FPO_KOD = -1;
        for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(*stand))
            DoplnPODlePor(*e);
        EXPECT_EQ(group1->FPO_KOD, 12) << c.what;
        EXPECT_EQ(group2->FPO_KOD, c.group2Code) << c.what;
        EXPECT_EQ(land->FPO_KOD, 12) << c.what;
    }
}

TEST_F(OchranaZTabulek, WritingBackMultiValueCodesZonesAndCategories)
{
    tables.table(CodeList::TB_PorEVL, "PorEVL",
                 "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, EVL_KOD INTEGER", {});
    tables.table(CodeList::TB_PorNP, "PorNP",
                 "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, NP_KOD INTEGER, "
                 "NP_Z_KOD INTEGER, NP_Z_KOD_2020 TEXT",
                 {});
    tables.table(CodeList::TB_PorKtg, "PorKtg", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT", {});
    tables.table(CodeList::TB_PorZvl, "PorZvl", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD TEXT", {});
    // The zero sits in the middle on purpose. The positions 0, 1 and 2 become the IDs, the zero is
    // skipped, and 5 and 11 are written with IDs 0 and 2, leaving a gap.
    group1->SetEVL_KODLom(QStringLiteral("5/0/11"));
    group1->FNP_KOD = 3;
    group1->FNP_Z_KOD1 = 2;
    group1->FNP_Z_KOD_2020 = QStringLiteral("B");
    // The groups share the code 3 but not its zones, and the land has no code, so no single stand
    // row could stand for them and each group gets its own.
    group2->FNP_KOD = 3;
    group2->FNP_Z_KOD1 = 1;
    group2->FNP_Z_KOD_2020 = QStringLiteral("0");
    for (const QString &category : {QStringLiteral("10"), QStringLiteral("32a")}) {
        stand->Kategorie1Mn()->SetNovyPrvekVzdy(category);
        stand->Kategorie1Mn()->Kategorie1()->FKATEGORIE = category;
    }
    ZVL_ST_Pridej(*stand, QStringLiteral("12"));
    doplnDoTabulekKtg_ZvlSt_OchrPrir(*stand);
    // Zero codes are not written; a multi-value code keeps its position.
    EXPECT_EQ(tableRows(CodeList::TB_PorEVL), (QStringList{"7,A,1,1,0,5", "7,A,1,1,2,11"}));
    // No 2020 zone written for "0".
    EXPECT_EQ(tableRows(CodeList::TB_PorNP), (QStringList{"7,A,1,1,1,3,2,B", "7,A,1,2,1,3,1,"}));
    // Category "10" is not written, as it is what a stand without rows gets anyway. "32a" keeps
    // its second position as ID 1, and reading back gives it alone.
    EXPECT_EQ(tableRows(CodeList::TB_PorKtg), (QStringList{"7,A,1,1,32a"}));
    EXPECT_EQ(tableRows(CodeList::TB_PorZvl), (QStringList{"7,A,1,0,12"}));
    EXPECT_EQ(KTGDlePor(*stand, false), QStringLiteral("32a"));
}

TEST_F(OchranaZTabulek, SameValueEverywhereInTheStand)
{
    QString value;
    group1->FPO_KOD = group2->FPO_KOD = 4;
    // The land has no code, so the stand as a whole differs. With the third argument true just the
    // groups are compared, and both have 4.
    EXPECT_FALSE(vPoliVsudeStejnaHodnota(*stand, QStringLiteral("PO_KOD"), false, value));
    EXPECT_TRUE(vPoliVsudeStejnaHodnota(*stand, QStringLiteral("PO_KOD"), true, value));
    EXPECT_EQ(value, QStringLiteral("4"));
    // A stand without elements counts as having the same value everywhere. The value returned is
    // then the fixed starting text and not a code, so true alone does not mean that a usable value
    // was found.
    TPorost empty;
    EXPECT_TRUE(vPoliVsudeStejnaHodnota(empty, QStringLiteral("PO_KOD"), false, value));
    EXPECT_EQ(value, QStringLiteral("prvni hodnPole"));

    // The value ends as the last element's: A, B, A gives A; A, B gives B.
    struct Case {
        int first, second, land;
        bool groupsOnly, same;
        const char *value;
    };
    // The returned value does not reveal a difference: 1, 2, 1 ends with "1" just as three equal
    // ones would, so the result has to be checked too. With groups alone the land is left out and
    // the value ends at group 2's "2".
    const Case cases[] = {{1, 2, 1, false, false, "1"}, {1, 2, 1, true, false, "2"}, {3, 3, 3, false, true, "3"},
                          {3, 3, 2, false, false, "2"}};
    for (const Case &c : cases) {
        // Names the failing case by its three codes, for example "332" for the last one.
        SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second) + std::to_string(c.land));
        group1->FPO_KOD = c.first;
        group2->FPO_KOD = c.second;
        land->FPO_KOD = c.land;
        EXPECT_EQ(vPoliVsudeStejnaHodnota(*stand, QStringLiteral("PO_KOD"), c.groupsOnly, value), c.same);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
    }
}

TEST_F(OchranaZTabulek, StandRowsReplacedWhenTheTablesDiffer)
{
    tables.table(CodeList::TB_PorKtg, "PorKtg", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT",
                 {"7, '', '', 0, '31a'", "7, '', '', 1, '32a'"});
    tables.table(CodeList::TB_PorZvl, "PorZvl", "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD TEXT",
                 {"0, '', '', 0, '45'"});
    // The stand starts with values that differ from the tables. The categories are found at
    // compartment 7 and the status at the unit's row.
    NovaKategorieVcetnePrekryvu(*stand, QStringLiteral("10"));
    ZVL_ST_Pridej(*stand, QStringLiteral("12"));
    DoplnKTGDlePor(*stand);
    DoplnZVLDlePor(*stand);
    EXPECT_EQ(KategorieVcetnePrekryvu(*stand), QStringLiteral("31a/32a"));
    EXPECT_EQ(ZvlStVcetnePrekryvu(*stand), QStringLiteral("45"));
    // Counting the elements shows that "10" was removed and did not stay beside the two new ones.
    EXPECT_EQ(ChildrenOf<TKategorie1>(stand->ExistujiciKategorie1Mn()).size(), 2u);
    // Without rows for the stand the category is "10" again.
    stand->OwnerDilec()->OwnerOddeleni()->SetODD(8);
    DoplnKTGDlePor(*stand);
    EXPECT_EQ(KategorieVcetnePrekryvu(*stand), QStringLiteral("10"));
}

TEST_F(OchranaZTabulek, AWalkOverAUnitReadsEachTableOnceAndSeesItsChanges)
{
    // Every stand of a unit of 2 compartments with its own bird-area row,
    // its second group with an element row of its own, and the unit's row.
    QStringList rows{QStringLiteral("0, '', '', '', 1, 1, '', ''")};
    // Gives each stand its own code, so a row taken from the wrong place shows up. Compartment 1,
    // sub-compartment A (index 0), stand 1 gives 1001, and its group 2 gets 1051. Stand numbers
    // stay far below 50, so the added 50 never runs into another stand's code.
    const auto code = [](int o, int d, int p) { return o * 1000 + d * 100 + p; };
    // The rows are collected while the unit is being built, so the table can be made only after
    // this call.
    std::unique_ptr<TOddeleniMN> unit(UnitOfStands(2, 2, 5, [&](TPorost &s, int o, int d, int p) {
        AddGroup(s, "1", "3K", "3K1", 1.0);
        AddGroup(s, "2", "3K", "3K1", 1.0);
        const QString place = QStringLiteral("%1, '%2', '%3'").arg(o).arg(QChar(u'A' + d)).arg(p);
        rows << place + QStringLiteral(", '', 2, %1, '', ''").arg(code(o, d, p))
             << place + QStringLiteral(", '2', 1, %1, '', ''").arg(code(o, d, p) + 50);
    }));
    tables.table(CodeList::TB_PorPO, "PorPO",
                 "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, PSKBzlJp TEXT, ID INTEGER, PO_KOD INTEGER, NAZEV TEXT, "
                 "TEXT TEXT",
                 rows);
    // The counter is global and goes on from earlier tests, so the checks use the difference from
    // this starting value.
    const quint64 reads = AttributeTableReads;
    int groups = 0;
    WalkPreOrder(unit.get(), [&](TElement *element) {
        auto *group = dynamic_cast<TPorostniSkupina *>(element);
        if (!group)
            return;
        DoplnOchrPrirDleKategPor2(*group);
        const TDilec *sub = group->OwnerPorost()->OwnerDilec();
        const int expected = code(sub->OwnerOddeleni()->FODD, sub->FDIL.at(0).unicode() - u'A',
                                  group->OwnerPorost()->FPOR.toInt()) +
                             (group->FPSK.trimmed() == QStringLiteral("2") ? 50 : 0);
        EXPECT_EQ(group->FPO_KOD, expected) << group->CeleOznaceni().toStdString();
        ++groups;
    });
    // 2 compartments, 2 sub-compartments, 5 stands and 2 groups make 40. Without this count a walk
    // that met no groups would pass, as the check inside it would never run.
    EXPECT_EQ(groups, 40);
    // The one table there is, read once for the whole walk.
    EXPECT_EQ(AttributeTableReads - reads, 1u);

    // A row posted to the table is seen by the next lookup.
    TMujTFDQueryTTable *table = ProgramCiselnik()->Table(CodeList::TB_PorPO);
    table->Insert();
    // The new row names group 1 itself and is therefore more specific than the stand's row, which
    // gave this group 1001 during the walk.
    table->FieldByName(QStringLiteral("ODDELENI")).setValue(1);
    table->FieldByName(QStringLiteral("DILEC")).setValue(QStringLiteral("A"));
    table->FieldByName(QStringLiteral("POROST")).setValue(QStringLiteral("1"));
    table->FieldByName(QStringLiteral("PSKBzlJp")).setValue(QStringLiteral("1"));
    table->FieldByName(QStringLiteral("ID")).setValue(1);
    table->FieldByName(QStringLiteral("PO_KOD")).setValue(77);
    table->Post();
    // The first child at each level is compartment 1, sub-compartment A, stand 1, group 1, the
    // place of the row just posted.
    auto *first = ChildAt<TPorostniSkupina>(
        ChildAt<TPorost>(ChildAt<TDilec>(ChildAt<TOddeleni>(unit.get(), 0)->DilecMN(), 0)->PorostMN(), 0)
            ->PorostniSkupinaMN(),
        0);
    DoplnPODlePor(*first);
    EXPECT_EQ(first->FPO_KOD, 77);
    // The change costs one more read of the table: 1 for the walk and 1 after the post.
    EXPECT_EQ(AttributeTableReads - reads, 2u);
}
