// The central database's windows on the offscreen platform, driven by
// clicks on their named controls over an SQLite central database: the
// unit list deletes and renumbers, the selection form copies with one
// transaction its person ends, the check window shows the target before
// the decision and goes when the transaction ends, "Zpět" keeps the form.
// With VOREM_CENTRAL_GRAB set to a folder the three windows are saved
// there as pictures (the desktop's look under xvfb-run).

#include "platform/script/ui/tests/EditorTestApplication.h"

#include "app/shell/CentralDialogsWindow.h"
#include "app/shell/CentralWindows.h"

#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/testing/ForestTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;
using vorem::shell::CentralSelectionWindow;
using vorem::shell::CentralUnitsWindow;

void clickOn(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

QTableWidget &gridOf(QWidget &w, const char *name)
{
    auto *g = w.findChild<QTableWidget *>(QLatin1String(name));
    // EXPECT, because the ASSERT macros return without a value and this function has to return a
    // reference. The named table must therefore exist.
    EXPECT_NE(g, nullptr) << name;
    return *g;
}

// The grid's row whose column holds the text; -1 when none.
int rowWith(QTableWidget &grid, int column, const QString &text)
{
    // Cells without an item are skipped, since item() gives null for them. With several matches
    // the topmost row wins.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (grid.item(r, column) && grid.item(r, column)->text() == text)
            return r;
    return -1;
}

QString textOf(QWidget &w, const char *name)
{
    // A line edit of that name is tried before a label. When there is neither, the result is an
    // empty string, so a missing control reads the same as an empty one.
    if (auto *e = w.findChild<QLineEdit *>(QLatin1String(name)))
        return e->text();
    auto *l = w.findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QString();
}

void grabInto(QWidget &w, const char *file)
{
    const QByteArray folder = qgetenv("VOREM_CENTRAL_GRAB");
    if (folder.isEmpty())
        return;
    // Pending layout and paint events are handled first, so that the picture shows the window's
    // current state.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(file)))) << file;
}

// Runs `work` on the modal dialog once it is shown.
void onModalDialog(const std::function<void(QWidget &)> &work)
{
    // The timer waits for the event loop of the modal dialog, so onModalDialog is called before
    // the blocking call that opens it. The work is copied, as the argument may be gone by then.
    QTimer::singleShot(0, [work] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        work(*d);
    });
}

class CentralWindowsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pluvo::test::EnsureEditorTestApplication(); }
    void SetUp() override
    {
        pluvo::test::EnsureForestClasses();
        central = std::make_unique<CentralDb>(Engine::Sqlite);
        // A fatal failure in SetUp keeps the test body from running on a database that did not
        // open.
        ASSERT_TRUE(central->error().isEmpty());
        // Unit 1: stands 1A1 and 1B1; unit 2: stand 1A1; unit 3 empty but listed.
        addSmallUnit(db(), 1, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        // The second stand goes into the same compartment of unit 1, so its form lists one
        // compartment but two stands; the tests below count on both numbers.
        addSmallUnit(db(), 1, 0, 1, 0, QStringLiteral("B"), QStringLiteral("2"));
        addSmallUnit(db(), 2, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        db().execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (3, 0, 'Prázdný')"));
        list = std::make_unique<TFU_DTB_LES>(db());
        window = std::make_unique<CentralUnitsWindow>(*list, [this] { return central->connectAgain(); });
        window->show();
    }
    sql::Connection &db() { return central->db(); }
    // The selection form of the unit on the list's row.
    CentralSelectionWindow *openSelection(int row)
    {
        // The button works on the list's selected row, so the row is set first. The newest form is
        // returned; if the click adds none, that is the form already open, and with no form at all
        // it is null.
        gridOf(*window, "GU_LHC").selectRow(row);
        clickOn(*window, "ButLHCVybery");
        const QList<CentralSelectionWindow *> open = window->selectionWindows();
        EXPECT_FALSE(open.isEmpty());
        return open.isEmpty() ? nullptr : open.last();
    }

    // Answers for host and dialogs are set before the click that needs them, because the questions
    // are asked while the click is still running.
    port::ScriptedHost host;
    ScriptedCentralDialogs dialogs;
    // Members are destroyed in reverse order: the window goes before the list it was built on, and
    // the list before the database.
    std::unique_ptr<CentralDb> central;
    std::unique_ptr<TFU_DTB_LES> list;
    std::unique_ptr<CentralUnitsWindow> window;
};

TEST_F(CentralWindowsTest, UnitListDeletesAndRenumbersByClicks)
{
    QTableWidget &grid = gridOf(*window, "GU_LHC");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Seznam LHC"));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("O'Neil"));

    // Row 2 is unit 3, the one without stands. Answering No must leave all three rows; Yes then
    // leaves two.
    grid.selectRow(2);
    host.answers = {port::MsgButton::No};
    clickOn(*window, "Button5");
    EXPECT_EQ(grid.rowCount(), 3) << "answered no";
    host.answers = {port::MsgButton::Yes};
    clickOn(*window, "Button5");
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(rowWith(grid, 0, QStringLiteral("3")), -1);
    EXPECT_EQ(textOf(*window, "Edit1"), QStringLiteral("LHC smazáno"));

    grid.selectRow(1);
    // One click uses both pairs: 1-0 belongs to an existing unit, so it is refused with the
    // message below and the pair is asked for again; 7-4 is free and is taken.
    dialogs.pairs = {std::pair(QStringLiteral("1"), QStringLiteral("0")), std::pair(QStringLiteral("7"), QStringLiteral("4"))};
    clickOn(*window, "Button3");
    EXPECT_EQ(host.messages().last(),
              QStringLiteral("Nelze přejmenovat. LHC_KOD \"1\", LHC_KOD_ID \"0\" již existuje. Zadej znovu."));
    // The row is looked up by its new code, as renumbering may move the unit within the list.
    const int renumbered = rowWith(grid, 0, QStringLiteral("7"));
    ASSERT_GE(renumbered, 0);
    EXPECT_EQ(grid.item(renumbered, 1)->text(), QStringLiteral("4"));
    EXPECT_EQ(grid.currentRow(), renumbered) << "the list stands on the renumbered unit";
    // Seven rows are counted under 7-4, so the new number reached the unit's data beyond its line
    // in the list.
    EXPECT_EQ(central->rowsOfUnit(7, 4), 7);

    // Changes stand group 2 of unit 1 directly in the table: code 100000 and a text with an
    // apostrophe, doubled for SQL. The report must then hold exactly this one group, as a
    // condition on its key columns with numbers bare and texts in quotes.
    db().execute(QStringLiteral("UPDATE POROST_SKUP SET LHC_KOD = 100000, PSK_TEXT = 'O''Neil' WHERE LHC_KOD = 1 AND PSK = '2'"));
    clickOn(*window, "Button4");
    EXPECT_EQ(window->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->toPlainText(),
              QStringLiteral("or( LHC_KOD=100000 and ODD=1 and DIL='B' and POR='1' and PSK='2' )"));
    grabInto(*window, "central_seznam_lhc.png");
}

TEST_F(CentralWindowsTest, SelectionFormCopiesAndItsCheckWindowGoesWithTheTransaction)
{
    // Counted before the copy, so the end of the test can check the difference.
    const qint64 target = central->rowsOfUnit(2, 0);
    CentralSelectionWindow *w = openSelection(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Výběry 1-0 O'Neil"));
    QTableWidget &grid = gridOf(*w, "DBVyber");
    EXPECT_EQ(grid.rowCount(), 1) << "the compartments first";
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("ODD_ID"));

    clickOn(*w, "ButPOR");
    ASSERT_EQ(grid.rowCount(), 2);
    // Unit 2 has a stand A but no B, so copying B adds a second stand there.
    grid.selectRow(rowWith(grid, 2, QStringLiteral("B")));
    dialogs.pairs = {std::pair(QStringLiteral("2"), QStringLiteral("0"))};
    clickOn(*w, "ButCopy");
    EXPECT_EQ(textOf(*w, "InfoEdit"), QStringLiteral("Hotovo - Kopírování porostu proběhlo."));
    EXPECT_TRUE(textOf(*w, "LLHC_KODcopy").startsWith(QStringLiteral("2   ID: 0")));
    // isVisibleTo asks about the label's own state within the form. A copy leaves it hidden; the
    // deletion in the next test shows it.
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("LMazano"))->isVisibleTo(w));

    clickOn(*w, "ButDestinLHC");
    CentralSelectionWindow *check = w->checkWindow();
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Kontrola 2-0 O'Neil"));
    // The check window is the same class as the form, with the buttons that change data or end the
    // transaction hidden.
    for (const char *hidden : {"ButTrans", "ButMove", "ButCopy", "ButDestinLHC"})
        EXPECT_FALSE(check->findChild<QPushButton *>(QLatin1String(hidden))->isVisibleTo(check)) << hidden;
    clickOn(*check, "ButPOR");
    // Unit 2 started with one stand; the second is the copy, not yet confirmed.
    EXPECT_EQ(gridOf(*check, "DBVyber").rowCount(), 2) << "the copied stand before the decision";
    clickOn(*w, "ButDestinLHC");
    EXPECT_EQ(w->checkWindow(), check) << "the same check window comes up";
    grabInto(*w, "central_vybery.png");
    grabInto(*check, "central_kontrola.png");

    dialogs.endings = {KonecTransakce::Ano};
    clickOn(*w, "ButTrans");
    EXPECT_EQ(w->checkWindow(), nullptr) << "the check window goes with the transaction";
    EXPECT_EQ(textOf(*w, "LLHC_KODcopy"), QString());
    // The one copied stand brings six rows, and after Ano they stay in unit 2.
    EXPECT_EQ(central->rowsOfUnit(2, 0), target + 6);
}

TEST_F(CentralWindowsTest, ClosingAsksAndZpetKeepsTheForm)
{
    CentralSelectionWindow *w = openSelection(0);
    ASSERT_NE(w, nullptr);
    // Switches the grid from compartments to stand groups, of which unit 1 has two: one in A and
    // one in B.
    clickOn(*w, "ButPSK");
    QTableWidget &grid = gridOf(*w, "DBVyber");
    grid.selectRow(rowWith(grid, 2, QStringLiteral("A")));
    host.answers = {port::MsgButton::No}; // keep the emptied stand
    clickOn(*w, "ButDelete");
    EXPECT_TRUE(w->findChild<QLabel *>(QStringLiteral("LMazano"))->isVisibleTo(w));
    EXPECT_EQ(grid.rowCount(), 1);

    // A second form on the same unit is refused while this one is open.
    EXPECT_EQ(openSelection(0), w);
    EXPECT_EQ(window->selectionWindows().size(), 1);

    // One ending for each of the two close calls: Zpet refuses the first, Ne lets the second
    // through and rolls back.
    dialogs.endings = {KonecTransakce::Zpet, KonecTransakce::Ne};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->close());
    // No event loop is running here to carry out deferred deletes, so they are sent by hand before
    // the list of open forms is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window->selectionWindows().isEmpty()) << "closed and freed";
    EXPECT_EQ(central->count(QStringLiteral("POROST_SKUP"), 1, 0), 2) << "NE undid the deletion";
}

TEST_F(CentralWindowsTest, ListDialogPicksUnit)
{
    // Only the window goes; the list object stays, and the dialog is opened on it.
    window.reset();
    vorem::shell::CentralDialogsWindow desktop;
    int row = 0;
    // An SQLite list has no server to give its forms connections: the
    // list works, the selection button opens nothing.
    onModalDialog([](QWidget &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seznam LHC"));
        QTableWidget &grid = gridOf(d, "GU_LHC");
        EXPECT_EQ(grid.rowCount(), 3);
        grid.selectRow(1);
        // This click must leave the dialog open and usable, since ButOK is still to end it with
        // row 1 chosen.
        clickOn(d, "ButLHCVybery");
        clickOn(d, "ButOK");
    });
    ASSERT_TRUE(desktop.seznamLHC(*list, row));
    EXPECT_EQ(row, 1);
    onModalDialog([](QWidget &d) { clickOn(d, "ButStorno"); });
    EXPECT_FALSE(desktop.seznamLHC(*list, row));
}

TEST_F(CentralWindowsTest, ListWindowKeepsFormsWhoseTransactionIsNotEnded)
{
    CentralSelectionWindow *w = openSelection(1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Výběry 2-0 O'Neil"));
    clickOn(*w, "ButPOR");
    // No row is picked first: unit 2 has a single stand, and deleting it should leave none.
    clickOn(*w, "ButDelete");
    dialogs.endings = {KonecTransakce::Zpet};
    // Closing the list also closes its forms, and each may ask how to end its transaction. Zpet
    // from the form stops the list from closing too.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->selectionWindows().size(), 1) << "Zpět keeps the form and the list";
    dialogs.endings = {KonecTransakce::Ano};
    EXPECT_TRUE(window->close());
    // Ano kept the deletion, unlike Ne in the closing test above, where the rows came back.
    EXPECT_EQ(central->count(QStringLiteral("POROST"), 2, 0), 0);
}

// Over an SQLite database the map buttons say in one message why it keeps
// no maps.
TEST_F(CentralWindowsTest, MapButtonsOverSqliteSayWhyThereAreNoMaps)
{
    gridOf(*window, "GU_LHC").selectRow(0);
    for (const char *button : {"ButUlozMapu", "ButNactiMapu"}) {
        // Cleared for each button, so that the count of one below belongs to this click alone.
        host.calls.clear();
        clickOn(*window, button);
        QStringList messages;
        // The host records other kinds of calls as well; only messages count here.
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("message"))
                messages << call.text;
        ASSERT_EQ(messages.size(), 1) << button;
        EXPECT_TRUE(
            messages[0].startsWith(QStringLiteral("Mapy LHC lze ukládat jen do centrální databáze na serveru "
                                                  "PostgreSQL s rozšířením PostGIS")))
            << messages[0].toStdString();
    }
}

} // namespace
