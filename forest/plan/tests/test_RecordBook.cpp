// The forest record book: row keys and activity texts, the annual report per
// stand and the bark-beetle balance of the months of a year.

#include "PlanTestSupport.h"

#include "../../codelists/tests/CodeListFixture.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/plan/RecordBook.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Fills record books with hand-made rows through add() and checks what is worked out from them:
// row keys, activity names, the annual report and the bark-beetle balance. The report tests add
// their rows first and then ask for a year, and the annual report also takes an owner code.
// EnsurePlanClasses runs before each test body, and the scripted host lives as long as the
// fixture. The last test makes a second book that borrows rows from the first, so there it matters
// which book owns them.
class RecordBook : public ::testing::Test {
protected:
    void SetUp() override { EnsurePlanClasses(); }
    port::ScriptedHost host;
};

// Filled by position, so reordering the fields would change the meaning of the rows below. The
// last two have defaults; a row that names another owner must therefore give mzd as well, if only
// as "".
struct Entry {
    int odd;
    const char *dil, *por, *psk;
    int vykon, podVykon, rok, mesic, den;
    double plocha, mnozstvi;
    const char *mzd = "";
    const char *owner = "100";
};

// The row goes into the book and the pointer is returned so that a test can go on changing it. A
// test must not delete it.
TRadekLHEvidence *add(TRadekLHEvidenceMN &book, const Entry &e)
{
    auto *row = new TRadekLHEvidence;
    row->FODD = e.odd;
    row->FDIL = QString::fromLatin1(e.dil);
    row->FPOR = QString::fromLatin1(e.por);
    row->FPSK = QString::fromLatin1(e.psk);
    row->FVykon = e.vykon;
    row->FPodVykon = e.podVykon;
    row->FRok = e.rok;
    row->FMesic = e.mesic;
    row->FDen = e.den;
    row->FPlocha = e.plocha;
    row->FMnozstvi = e.mnozstvi;
    row->FJeMZD = QString::fromLatin1(e.mzd);
    row->FMAJ_KOD = QString::fromLatin1(e.owner);
    book.AddElement(row);
    return row;
}

} // namespace

TEST_F(RecordBook, RowKeysAndActivityTexts)
{
    TRadekLHEvidenceMN book;
    TRadekLHEvidence *row = add(book, {12, "A", "1", "1a", 111, 5, 2024, 3, 20, 0, 12.5});
    row->SetPropertyStringByName("ETAZ", "1");
    // The compartment number is filled to four places, here with dashes and in OddDilPorPskEt()
    // with spaces: 12 gives "--12" or "  12".
    EXPECT_EQ(row->GetPropertyStringByName("OddDilPorPskEtMinus"), "--12A1 1a 1 ");
    EXPECT_EQ(row->OddDilPorPskEt(), "  12A1 1a 1 ");
    // Zero-filled parts of fixed width: 0111 activity, 005 sub-activity, 02024 year, 003 month,
    // 020 day. The next key puts year and month before the activity.
    EXPECT_EQ(row->VykPodvykDat(), "01110050202400302" "0");
    EXPECT_EQ(row->RokMesicVykon(), "020240030111");
    // The code is the activity times 1000 plus the sub-activity: 111 * 1000 + 5. The table below
    // is looked up by the same number as text.
    EXPECT_EQ(row->GetPropertyIntByName("Kod"), 111005);
    row->FETAZ.clear();
    EXPECT_EQ(row->ETAZ(), " 1a"); // the group's first part
    EXPECT_EQ(row->Srafa(), "*");  // no activity table

    QTemporaryDir dir;
    auto text = [](const char *name, int size) {
        return sql::FieldInfo{QString::fromLatin1(name), sql::FieldKind::Text, size, false};
    };
    fixture::WriteParadoxTable(dir.path(), {QStringLiteral("plan"),
                                            QStringLiteral("CisEvid.DB"),
                                            QString(),
                                            {text("Kod", 8), text("POPIS", 40), text("SRAFA", 4)},
                                            1,
                                            {{"111005", QString::fromUtf8("nahodilá těžba kůrovcová"), "K"}}});
    std::unique_ptr<TMujTFDQueryTTable> activities(
        TMujTFDQueryTTable::CreateParadoxTable(dir.path() + "/plan", "CisEvid.DB"));
    // The row was added before the book got its table, yet it finds the name, so the order of
    // these two steps is free. The unique_ptr remains the owner of the table.
    book.SetCiselVykonPodVykon(activities.get());
    EXPECT_EQ(row->NazevCinnosti(), QString::fromUtf8("nahodilá těžba kůrovcová"));
    EXPECT_EQ(row->Srafa(), "K");
    // Code 111006 has no record in the table, so the name becomes a marker followed by the code. A
    // row that is in no book gives an empty name instead.
    row->FPodVykon = 6;
    EXPECT_EQ(row->NazevCinnosti(), "*zz2*111006");
    EXPECT_EQ(TRadekLHEvidence().NazevCinnosti(), "");

    // The row with a key made current; the blank element when none has it.
    add(book, {3, "B", "2", "", 10, 0, 2024, 1, 1, 0.2, 0});
    book.nastavAktualDleOddDilPorPskEtMinus("---3B2");
    EXPECT_EQ(book.AktualniPrvek(), book.Get(1));
    book.nastavAktualDleOddDilPorPskEtMinus("---9Z9");
    EXPECT_NE(book.AktualniPrvek(), book.Get(1));
}

TEST_F(RecordBook, AnnualReportPerStandWithTotalsFirst)
{
    TRadekLHEvidenceMN book;
    // For stand 1A1 the first two rows give 0.5 + 0.3 = 0.8 of FZalesneni, and the one marked
    // "ANO" counts its 0.3 in FZalesneniMZD too. Activity 10 and sub-activity 51 go to sums of
    // their own.
    add(book, {1, "A", "1", "", 11, 1, 2024, 4, 1, 0.5, 0});
    add(book, {1, "A", "1", "", 11, 1, 2024, 4, 2, 0.3, 0, "ANO"});
    add(book, {1, "A", "1", "", 10, 0, 2024, 4, 2, 0.2, 0});
    add(book, {1, "A", "1", "", 11, 51, 2024, 4, 2, 0.7, 0});
    add(book, {2, "B", "1", "", 111, 2, 2024, 5, 1, 1.5, 10.5});  // thinning up to 40 and PU
    add(book, {2, "B", "1", "", 111, 5, 2024, 5, 1, 0, 12.5});    // MN and bark beetle
    add(book, {2, "B", "1", "", 111, 15, 2024, 5, 1, 0, 4});      // MU
    add(book, {2, "B", "1", "", 25, 0, 2024, 5, 1, 0.4, 0});
    add(book, {2, "B", "1", "", 111, 1, 2023, 5, 1, 0, 99});      // another year
    add(book, {2, "B", "1", "", 111, 1, 2024, 5, 1, 0, 7, "", "200"}); // another owner

    TSloupecRocniVykazMN *report = book.GetRocniVykaz(2024, "100");
    ASSERT_EQ(report->GetCount(), 3);
    // Column 0 holds the totals, so the stands start at index 1.
    TSloupecRocniVykaz *totals = report->Sloupec(0);
    TSloupecRocniVykaz *a1 = report->Sloupec(1);
    TSloupecRocniVykaz *b1 = report->Sloupec(2);
    EXPECT_EQ(a1->OddDilPorPskEtMinus(), "---1A1");
    EXPECT_DOUBLE_EQ(a1->FZalesneni, 0.8);
    EXPECT_DOUBLE_EQ(a1->FZalesneniMZD, 0.3);
    EXPECT_DOUBLE_EQ(a1->FVznikHoliny, 0.2);
    EXPECT_DOUBLE_EQ(a1->FZalesneniNelesnichPud, 0.7);
    EXPECT_DOUBLE_EQ(b1->FProbirky40, 1.5);
    EXPECT_EQ(b1->FPU, 10); // 10.5 rounds to even
    EXPECT_EQ(b1->FMN, 12);
    // The same 12.5 is counted in both FMN and FKurovec, but enters the total felling once.
    EXPECT_EQ(b1->FKurovec, 12);
    EXPECT_EQ(b1->FMU, 4);
    // Adds the whole numbers 10 + 12 + 4 = 26; the unrounded amounts would give 27.
    EXPECT_EQ(b1->TezbaCelkem(), 26);
    EXPECT_DOUBLE_EQ(totals->FZalesneni, 0.8);
    EXPECT_DOUBLE_EQ(totals->FProrezavky, 0.4);
    EXPECT_EQ(totals->GetPropertyIntByName("TezbaCelkem"), 26);

    // The same question computes once; another owner (all of them) again.
    EXPECT_EQ(book.GetRocniVykaz(2024, "100")->Sloupec(1), a1);
    // The row of owner 200 now joins in: 10 + 7 = 17. Rounding the sum 17.5 to even would give 18,
    // so each amount is rounded before it is added.
    TSloupecRocniVykazMN *all = book.GetRocniVykaz(2024, "");
    EXPECT_EQ(all->Sloupec(0)->FPU, 17);
    // No rows of the year: the totals only, all zero.
    TSloupecRocniVykazMN *empty = book.GetRocniVykaz(2030, "");
    ASSERT_EQ(empty->GetCount(), 1);
    EXPECT_EQ(empty->Sloupec(0)->TezbaCelkem(), 0);
}

TEST_F(RecordBook, BarkBeetleMonths)
{
    // Activity 700 adds to the balance and 111 with sub-activity 5 takes from it. These two rows
    // of 2023 leave 15 - 5 = 10 to carry into 2024.
    TRadekLHEvidenceMN book;
    add(book, {1, "A", "1", "", 700, 0, 2023, 6, 1, 0, 15});    // recorded trees of an earlier year
    add(book, {1, "A", "1", "", 111, 5, 2023, 7, 1, 0, 5});     // felled in an earlier year
    add(book, {1, "A", "1", "", 700, 0, 2024, 4, 10, 0, 5});    // April increase
    add(book, {1, "A", "1", "", 111, 5, 2024, 3, 20, 0, 2.5});  // 20 March counts in April: 2
    add(book, {1, "A", "1", "", 111, 5, 2024, 4, 5, 0, 1});
    add(book, {1, "A", "1", "", 111, 5, 2024, 12, 20, 0, 4});   // 20 December stays in December
    add(book, {1, "A", "1", "", 700, 0, 2025, 1, 1, 0, 50});    // a later year
    TMesicKurovceMN *months = book.GetSoucetKurovce(2024);
    // Index 0 is the state carried over from earlier years; 1 to 12 are the months.
    ASSERT_EQ(months->GetCount(), 13);
    EXPECT_EQ(months->getMesicKurovce(0)->FKonecnyStav, 10);
    // The felling of 20 March belongs to April, so the carried 10 stands unchanged through March.
    for (int m = 1; m <= 3; ++m)
        EXPECT_EQ(months->getMesicKurovce(m)->FKonecnyStav, 10) << m;
    EXPECT_EQ(months->getMesicKurovce(4)->FPrirustek, 5);
    // 2.5 counts as 2, plus 1 from 5 April. April then closes at 10 + 5 - 3 = 12.
    EXPECT_EQ(months->getMesicKurovce(4)->FUbytek, 3);
    for (int m = 4; m <= 11; ++m)
        EXPECT_EQ(months->getMesicKurovce(m)->FKonecnyStav, 12) << m;
    EXPECT_EQ(months->getMesicKurovce(12)->FUbytek, 4);
    EXPECT_EQ(months->getMesicKurovce(12)->FKonecnyStav, 8);
    // Another year recomputes.
    EXPECT_EQ(book.GetSoucetKurovce(2025)->getMesicKurovce(1)->FPrirustek, 50);
    // The opening state of 2025 equals the close of December 2024, which is 8.
    EXPECT_EQ(book.GetSoucetKurovce(2025)->getMesicKurovce(0)->FKonecnyStav, 10 + 5 - 3 - 4);
}

TEST_F(RecordBook, StoreyViewSharesTheUnitRows)
{
    TRadekLHEvidenceMN unit;
    TRadekLHEvidence *mine = add(unit, {12, "A", "1", "1a", 10, 0, 2024, 1, 1, 0.2, 0});
    // Differs from the first row in the stand alone, so it must stay out of the view.
    add(unit, {12, "A", "2", "1a", 10, 0, 2024, 1, 1, 0.2, 0});
    unit.SetAktualniPrvek(mine);
    const QString key = StoreyRecordBookKey(12, "A", "1", "1a", "");
    std::unique_ptr<TRadekLHEvidenceMN> view(RecordBookOfStorey(&unit, key));
    ASSERT_EQ(view->GetCount(), 1);
    // The view holds the very same row objects, not copies, and takes over the unit's current row.
    // A change made through the view therefore shows in the unit.
    EXPECT_EQ(view->Get(0), mine);
    EXPECT_EQ(view->AktualniPrvek(), mine);
    // Destroying the view must leave its rows alive, since the unit still points to them.
    view.reset();
    EXPECT_EQ(unit.GetCount(), 2); // the rows stay the unit's
    // A null unit still yields a book, an empty one, so the caller need not test the result for
    // null.
    std::unique_ptr<TRadekLHEvidenceMN> none(RecordBookOfStorey(nullptr, key));
    EXPECT_EQ(none->GetCount(), 0);
}
