// The selection form of a unit: its selections and their conditions,
// copying and moving inside one transaction that "ANO" keeps, "NE" undoes
// and "Zpět" leaves open; a move whose copy fails changes nothing; deleting
// forest land only; one form per unit on a server.

#include "forest/stores/central/CentralSelection.h"
#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;

// Drives the selection form against a small database built anew for each test, with scripted
// answers standing in for the person. A test picks a kind of row through one of the click methods,
// puts the form on a row, then copies, moves or deletes, and judges the outcome by row counts of
// units 1 and 2. Changes stay in an open transaction until an ending is scripted, so counts read
// through the same connection already include undecided work. The parameterised tests run on both
// engines; the last test needs a second connection to show what others see, and uses the server
// engine alone.
class CentralSelectionTest : public CentralDbTest {
protected:
    void SetUp() override
    {
        // The base opens the database. A fatal failure there ends only the base's own function, so
        // it is checked here before any row is added through db().
        CentralDbTest::SetUp();
        if (HasFatalFailure())
            return;
        // Unit 1: compartment 1 with stands A1 and B1; unit 2: compartment 1
        // with stand A1 only.
        addSmallUnit(db(), 1, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        // The last argument is the group, not the stand: this call gives stand B1 with group 2,
        // while A1 has group 1. Tests that name group B2 rely on it.
        addSmallUnit(db(), 1, 0, 1, 0, QStringLiteral("B"), QStringLiteral("2"));
        addSmallUnit(db(), 2, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
    }
    // A form on unit 1 with unit 2 chosen as the target.
    std::unique_ptr<TFDtbVyb> formWithTarget()
    {
        // The order matters: the form must have its unit before it is shown, and the pair must be
        // scripted before the target is asked for. The apostrophe in the name also checks that
        // such a name passes through the form unharmed.
        auto form = std::make_unique<TFDtbVyb>(db(), 1, 0, QStringLiteral("O'Neil"));
        EXPECT_TRUE(form->lzePripojit());
        form->FormShow();
        dialogs.pairs = {std::pair(QStringLiteral("2"), QStringLiteral("0"))};
        EXPECT_TRUE(form->VyberLHCdoKterehoBudesKopirovat());
        EXPECT_EQ(form->LLHC_NAZcopy, QStringLiteral("O'Neil"));
        return form;
    }
    // Clicks a selection and then sets the row whose DIL matches. If several rows match, the last
    // one wins; if none does, the form stays on the row where the click left it, so a test must
    // ask for a letter that exists.
    void selectRow(TFDtbVyb &form, void (TFDtbVyb::*click)(), const QString &dil)
    {
        (form.*click)();
        // The column is looked up after the click, since the click refills QuVyber and the column
        // order may differ between selections.
        const int c = form.QuVyber().columnIndex(QStringLiteral("DIL"));
        for (int r = 0; r < form.QuVyber().rows.size(); ++r)
            if (form.QuVyber().rows[r].value(c).toString() == dil)
                form.setRadek(r);
    }
};

TEST_P(CentralSelectionTest, SelectionsGiveStatesAndBoundConditions)
{
    // No unit is claimed and no window shown here: building the selections and their conditions
    // needs neither.
    TFDtbVyb form(db(), 1, 0, QString());
    EXPECT_EQ(form.StavVyberu(), vybranoNic);
    EXPECT_FALSE(form.SWhere(vybranoNic).valid());
    // Rows counted in unit 1: A1 and B1 share compartment 1, so the compartment selection gives
    // one row, while stands, groups and other land give two each. No BZL row exists, which covers
    // the empty selection.
    struct Case {
        void (TFDtbVyb::*click)();
        TStavVyberu stav;
        int rows;
        const char *lastTerm;
    } cases[] = {{&TFDtbVyb::ButODDClick, vybranoODD, 1, "ODD_ID = :W_ODD_ID"},
                 {&TFDtbVyb::ButPORClick, vybranoPOR, 2, "POR = :W_POR"},
                 {&TFDtbVyb::ButPSKClick, vybranoPSK, 2, "PSK = :W_PSK"},
                 {&TFDtbVyb::Button1Click, vybranoBZL, 0, ""},
                 {&TFDtbVyb::Button2Click, vybranoJP, 2, "JP_ID = :W_JP_ID"}};
    for (const Case &c : cases) {
        (form.*c.click)();
        EXPECT_EQ(form.StavVyberu(), c.stav);
        EXPECT_EQ(form.QuVyber().rows.size(), c.rows);
        // The condition is built from the current row of the selection just made, so it must be
        // read before the next click replaces it.
        const Podminka w = form.SWhere(c.stav);
        EXPECT_FALSE(w.text.contains(QLatin1Char('\''))) << "values are bound";
        if (c.rows == 0) {
            EXPECT_FALSE(w.valid()) << "an empty selection has no row";
            continue;
        }
        // Only the end of the text is compared: the finest key of the selection comes last, for
        // example PSK after the keys that lead to it.
        EXPECT_TRUE(w.text.endsWith(QLatin1String(c.lastTerm))) << w.text.toStdString();
        // Runs the condition against the unit the row came from, so the bound names and values
        // must fit the text, not merely look right.
        EXPECT_TRUE(form.RadekVLHCExistuje(1, 0, c.stav, 0)) << w.text.toStdString();
    }
}

TEST_P(CentralSelectionTest, CopyKeptByAnoUndoneByNeAndLeftOpenByZpet)
{
    // The target is unit 2, which already has stand A1. B1 is the stand that can be copied without
    // a clash.
    auto form = formWithTarget();
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("B"));
    const qint64 before = central->rowsOfUnit(2, 0);
    EXPECT_EQ(form->ButCopyClick(), VysledekKopie::Hotovo);
    const qint64 copied = central->rowsOfUnit(2, 0) - before;
    EXPECT_EQ(copied, 6) << "stand, other land, parcel, group, storey, species";
    // The endings are used in order: the first call gets "Zpět" and returns false, the second gets
    // "NE" and returns true.
    dialogs.endings = {KonecTransakce::Zpet, KonecTransakce::Ne};
    EXPECT_FALSE(form->ZaridUkonceniTransAkce());
    EXPECT_TRUE(db().inTransaction()) << "Zpět: still open";
    // The target must outlast "Zpět", so that the person can go on copying into the same unit.
    EXPECT_EQ(form->LLHC_KODcopy, QStringLiteral("2"));
    EXPECT_TRUE(form->ZaridUkonceniTransAkce());
    EXPECT_EQ(central->rowsOfUnit(2, 0), before) << "NE undoes the copy";
    EXPECT_EQ(form->info(), QStringLiteral("Změny z poslední transakce byly opět smazány."));

    // Ending the transaction also drops the chosen target, so the next copy asks for the pair
    // again and needs a new answer.
    dialogs.pairs = {std::pair(QStringLiteral("2"), QStringLiteral("0"))};
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("B"));
    EXPECT_EQ(form->ButCopyClick(), VysledekKopie::Hotovo);
    dialogs.endings = {KonecTransakce::Ano};
    // Closing the form goes through the same question as ending the transaction; with "ANO" the
    // six rows are kept and nothing is left open.
    EXPECT_TRUE(form->FormClose());
    EXPECT_EQ(central->rowsOfUnit(2, 0), before + copied);
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(CentralSelectionTest, MoveWhoseCopyFailsLeavesBothUnits)
{
    // Both counts are taken before anything is tried, so that the refused move and the failed one
    // are measured against the same start.
    const qint64 source = central->rowsOfUnit(1, 0), target = central->rowsOfUnit(2, 0);
    auto form = formWithTarget();
    // The stand A1 exists in the target: the move is refused.
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("A"));
    // A refusal comes from the check for an existing stand, before rows are copied; it is a
    // different result from a copy that ran and had errors.
    EXPECT_EQ(form->ButMoveClick(), VysledekKopie::Odmitnuto);
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Nelze kopírovat, porost už existuje.")));
    // One species row of group B2 collides in the target under both ODD_IDs.
    for (const char *oddId : {"0", "-1"})
        db().execute(QStringLiteral("INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, "
                                    "DR_ZKR) VALUES (2, 0, 1, %1, 'B', '1', '2', '1', 'SM')")
                         .arg(QLatin1String(oddId)));
    // A group is selected this time, because a whole stand would be judged by the stand check
    // rather than reach the colliding species row.
    selectRow(*form, &TFDtbVyb::ButPSKClick, QStringLiteral("B"));
    EXPECT_EQ(form->ButMoveClick(), VysledekKopie::SChybami);
    // One failed row is enough to hold back the deletion: the rows that did copy are undone too,
    // so the target grows by the two inserted rows and by none of the copied ones.
    EXPECT_EQ(form->posledniKopie().failed, 1);
    EXPECT_EQ(central->rowsOfUnit(1, 0), source);
    EXPECT_EQ(central->rowsOfUnit(2, 0), target + 2) << "only the two rows the test put in";
    EXPECT_FALSE(form->RichEdit1.filter(QStringLiteral("Nelze provést 'INSERT INTO DREVINA")).isEmpty());
}

TEST_P(CentralSelectionTest, MoveCopiesThenDeletesAndBothAreDecidedTogether)
{
    const qint64 source = central->rowsOfUnit(1, 0), target = central->rowsOfUnit(2, 0);
    auto form = formWithTarget();
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("B"));
    EXPECT_EQ(form->ButMoveClick(), VysledekKopie::Hotovo);
    EXPECT_TRUE(form->LMazano);
    // The sum shows that nothing was lost or doubled. Unit 1 starts with 13 rows and unit 2 with
    // 7; moving the six rows of B1 gives 7 and 13, still 20 in all.
    EXPECT_EQ(central->rowsOfUnit(1, 0) + central->rowsOfUnit(2, 0), source + target);
    // Without this line a move that did nothing would also keep the sum.
    EXPECT_LT(central->rowsOfUnit(1, 0), source);
    dialogs.endings = {KonecTransakce::Ne};
    // One "NE" takes back both halves. Were the copy and the deletion ended separately, undoing
    // one could leave the stand in both units or in neither.
    EXPECT_TRUE(form->ZaridUkonceniTransAkce());
    EXPECT_EQ(central->rowsOfUnit(1, 0), source);
    EXPECT_EQ(central->rowsOfUnit(2, 0), target);
}

TEST_P(CentralSelectionTest, DeletingForestLandKeepsOtherLandAndAsksForEmptyStand)
{
    TFDtbVyb form(db(), 1, 0, QString());
    form.FormShow();
    // Other land is picked first to show that this deletion refuses it: only a message comes, the
    // rows stay and LMazano is not set.
    selectRow(form, &TFDtbVyb::Button2Click, QStringLiteral("A"));
    form.ButDeleteBezBZLClick();
    EXPECT_EQ(host.messages().last(), QStringLiteral("Jiný pozemek není porostní půda."));
    EXPECT_EQ(central->count(QStringLiteral("JINE_POZ"), 1, 0), 2);
    EXPECT_FALSE(form.LMazano);

    selectRow(form, &TFDtbVyb::ButPORClick, QStringLiteral("A"));
    form.ButDeleteBezBZLClick();
    // One group is left of two, that of B1. The stand A1 cannot go with its group while its other
    // land still refers to it.
    EXPECT_EQ(central->count(QStringLiteral("POROST_SKUP"), 1, 0), 1);
    EXPECT_EQ(central->count(QStringLiteral("JINE_POZ"), 1, 0), 2) << "other land stays";
    EXPECT_EQ(central->count(QStringLiteral("POROST"), 1, 0), 2) << "the stand still has other land";

    // Other land of B1 deleted, then its group: the stand is empty and the
    // person is asked.
    selectRow(form, &TFDtbVyb::Button2Click, QStringLiteral("B"));
    // The other deletion does accept other land and takes the parcel rows below it: of two
    // parcels, the one of A1 remains.
    form.ButDeleteClick();
    EXPECT_EQ(central->count(QStringLiteral("PARC_PL_JP"), 1, 0), 1);
    selectRow(form, &TFDtbVyb::ButPSKClick, QStringLiteral("B"));
    // The answer must be scripted before the click, since the question comes up during the
    // deletion itself.
    host.answers = {port::MsgButton::Yes};
    form.ButDeleteClick();
    // Searched from the end, because the host records messages and questions alike and the latest
    // question is the one meant.
    const auto asked = std::find_if(host.calls.rbegin(), host.calls.rend(),
                                    [](const auto &call) { return call.kind == QStringLiteral("ask"); });
    ASSERT_NE(asked, host.calls.rend());
    EXPECT_TRUE(asked->text.startsWith(
        QStringLiteral("Porost  1B1  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ.")))
        << asked->text.toStdString();
    // Stand B1 went after the "Yes"; A1 remains, although its group was deleted, because it still
    // has other land.
    EXPECT_EQ(central->count(QStringLiteral("POROST"), 1, 0), 1);
    EXPECT_TRUE(form.LMazano);
}

TEST_P(CentralSelectionTest, OddIdOfCompartmentAskedOncePerNumber)
{
    // Gives compartment 1 of unit 2 a second ODD_ID beside 0. With two candidates the form cannot
    // choose by itself and has to ask.
    addSmallUnit(db(), 2, 0, 1, 3, QStringLiteral("C"), QStringLiteral("1"));
    auto form = formWithTarget();
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("B"));
    dialogs.oddIds = {QStringLiteral("3")};
    EXPECT_EQ(form->ButCopyClick(), VysledekKopie::Hotovo);
    // The prompt names compartment 1 and lists both numbers found in the target, 0 and 3.
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("Výběr ODD_ID 1: 0,3 (0)"));
    EXPECT_EQ(form->LODD_ID, QStringLiteral("3"));
    // Two stands are under ODD_ID 3: C1, added above, and B1, which was copied there although its
    // own ODD_ID is 0.
    EXPECT_EQ(db().select(QStringLiteral("SELECT count(*) FROM POROST WHERE LHC_KOD = 2 AND ODD_ID = 3")).rows[0][0].toInt(),
              2);
    const qsizetype shown = dialogs.shown.size();
    selectRow(*form, &TFDtbVyb::ButPSKClick, QStringLiteral("A"));
    // The result of this copy is not looked at. What counts is that another row of compartment 1
    // raises no further dialog.
    form->ButCopyClick();
    EXPECT_EQ(dialogs.shown.size(), shown) << "the decision holds for the number";
}

TEST_P(CentralSelectionTest, CheckWindowShowsTargetWithUndecidedChanges)
{
    const qint64 target = central->rowsOfUnit(2, 0);
    auto form = formWithTarget();
    int freed = 0;
    // Called while the opener still points to its check window, so the two can be compared here.
    // The counter then tells how often a window was given up.
    form->kontrolaKonci = [&freed, &form](TFDtbVyb &check) {
        EXPECT_EQ(&check, form->FDtbVyb1());
        ++freed;
    };
    selectRow(*form, &TFDtbVyb::ButPORClick, QStringLiteral("B"));
    ASSERT_EQ(form->ButCopyClick(), VysledekKopie::Hotovo);
    TFDtbVyb *check = form->ButDestinLHCClick();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(form->ButDestinLHCClick(), check) << "one check window";
    EXPECT_EQ(check->Caption, QStringLiteral("Kontrola 2-0 O'Neil"));
    EXPECT_EQ(form->Caption, QStringLiteral("Výběry 1-0 O'Neil"));
    EXPECT_EQ(check->FDtbVybPuvodni(), form.get());
    // The check window opens on the compartments of the target without a click.
    EXPECT_EQ(check->StavVyberu(), vybranoODD);
    check->ButPORClick();
    // Both forms use one connection, so the check window reads the uncommitted stand B1 next to
    // A1.
    EXPECT_EQ(check->QuVyber().rows.size(), 2) << "the copied stand is seen before it is decided";

    // The check window neither copies nor ends the transaction; what it
    // deletes is a change of its opener.
    EXPECT_EQ(check->ButCopyClick(), VysledekKopie::Nic);
    EXPECT_EQ(check->ButMoveClick(), VysledekKopie::Nic);
    EXPECT_EQ(check->ButDestinLHCClick(), nullptr);
    // Both calls return true, as if there were nothing to decide, yet the transaction below stays
    // open: it belongs to the opener.
    EXPECT_TRUE(check->ZaridUkonceniTransAkce());
    EXPECT_TRUE(check->FormClose());
    EXPECT_TRUE(db().inTransaction());
    // Reset because only then does the flag prove that a deletion made in the check window is
    // reported to its opener.
    form->LMazano = false;
    selectRow(*check, &TFDtbVyb::ButPORClick, QStringLiteral("A"));
    check->ButDeleteClick();
    EXPECT_TRUE(form->LMazano);
    // Closing the check window above did not free it; the opener keeps it until its own
    // transaction ends or the target changes.
    EXPECT_EQ(freed, 0);

    // "NE" undoes the copy and the check window's deletion, and frees it.
    dialogs.endings = {KonecTransakce::Ne};
    EXPECT_TRUE(form->ZaridUkonceniTransAkce());
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(form->FDtbVyb1(), nullptr);
    EXPECT_EQ(central->rowsOfUnit(2, 0), target);

    // Without a target the person is asked; "Storno" opens none. A new
    // target frees the old check window.
    dialogs.pairs = {std::nullopt};
    EXPECT_EQ(form->ButDestinLHCClick(), nullptr);
    dialogs.pairs = {std::pair(QStringLiteral("2"), QStringLiteral("0"))};
    ASSERT_NE(form->ButDestinLHCClick(), nullptr);
    dialogs.endings = {KonecTransakce::Ano};
    dialogs.pairs = {std::pair(QStringLiteral("1"), QStringLiteral("0"))};
    // Choosing a new target is enough to drop the window on the old one; otherwise it would go on
    // showing a unit that is no longer the target.
    EXPECT_TRUE(form->VyberLHCdoKterehoBudesKopirovat());
    EXPECT_EQ(form->FDtbVyb1(), nullptr);
    EXPECT_EQ(freed, 2);
}

// Runs every parameterised test of the fixture once per engine, so what they expect must hold for
// both.
INSTANTIATE_TEST_SUITE_P(Engines, CentralSelectionTest, ::testing::Values(Engine::Postgres, Engine::Sqlite),
                         engineTestName);

// Sets up by hand what the fixture otherwise provides, because it needs two connections to one
// server database.
TEST(CentralSelectionServer, SecondFormOnUnitIsRefusedAndOthersSeeOnlyAno)
{
    pluvo::test::EnsureForestClasses();
    port::ScriptedHost host;
    ScriptedCentralDialogs dialogs;
    CentralDb central(Engine::Postgres);
    ASSERT_TRUE(central.error().isEmpty()) << central.error().toStdString();
    addSmallUnit(central.db(), 1, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
    // Unit 2 holds compartment 2 here, so that the whole of compartment 1 can be moved into it
    // without meeting an existing stand.
    addSmallUnit(central.db(), 2, 0, 2, 0, QStringLiteral("A"), QStringLiteral("1"));
    auto other = central.connectAgain();
    TFDtbVyb form(central.db(), 1, 0, QString());
    ASSERT_TRUE(form.lzePripojit());
    TFDtbVyb second(*other, 1, 0, QString());
    // The refusal comes from the database and not from this process's own list of forms: the
    // second form is on another connection.
    EXPECT_FALSE(second.lzePripojit());
    EXPECT_EQ(host.messages().last(),
              QStringLiteral("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC."));
    TFDtbVyb elsewhere(*other, 2, 0, QString());
    EXPECT_TRUE(elsewhere.lzePripojit()) << "another unit is free";

    form.FormShow();
    dialogs.pairs = {std::pair(QStringLiteral("2"), QStringLiteral("0"))};
    ASSERT_TRUE(form.VyberLHCdoKterehoBudesKopirovat());
    // No row is set after the click; unit 1 has a single compartment, so the first row is the one
    // wanted.
    form.ButODDClick();
    EXPECT_EQ(form.ButMoveClick(), VysledekKopie::Hotovo);
    // Counts stands through the other connection, which sees committed rows only. Reading through
    // the form's own connection would show the move at once.
    const auto seen = [&other](qint64 kod) {
        return other->select(QStringLiteral("SELECT count(*) FROM POROST WHERE LHC_KOD = :K"), {{"K", kod}})
            .rows[0][0]
            .toInt();
    };
    EXPECT_EQ(seen(1), 1) << "the move is not seen before ANO";
    EXPECT_EQ(seen(2), 1);
    dialogs.endings = {KonecTransakce::Ano};
    EXPECT_TRUE(form.FormClose());
    // After "ANO" the stand has left unit 1 and stands in unit 2 beside the one that was there:
    // one and one become none and two.
    EXPECT_EQ(seen(1), 0);
    EXPECT_EQ(seen(2), 2);
    // The same form object that was refused above may try again, and gets the unit now that the
    // first form is closed.
    EXPECT_TRUE(second.lzePripojit()) << "the closed form gave up the unit";
}

} // namespace
