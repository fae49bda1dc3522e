// The data-entry window on the offscreen platform: keys sent to its table
// view on stand 1A1 of the sample plan with the sample's rules, the status
// line of a refused value, and the script tool's errors; a typed height
// stored by "Uložit" (read back with pxlib), the question when the window
// closes with values not stored, and the flat view window.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"
#include "app/shell/DataEntryWindow.h"

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/VypisPohledu.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorem::shell {
namespace {

// Copies a folder with everything in it.
void copyEntryTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

class EntryWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        pluvo::InitForestModelModule();
        pluvo::InitForestViewsModule();
        InitDataEntryModule();
        // The sample plan with its code lists (copied from the plan written
        // once per run) and rules, once per process; each test works on a copy.
        written = new QTemporaryDir;
        QString reason;
        const QString sample = written->filePath(QStringLiteral("vzor"));
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, written->path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleCursorRules(sample, &reason)) << reason.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete written;
        written = nullptr;
    }
    void SetUp() override
    {
        sample = dir.filePath(QStringLiteral("vzor"));
        copyEntryTree(written->path(), dir.path());
        pluvo::TOldMainTool::NewWithWorld();
        pluvo::SetProgramFolder(dir.path());
    }
    void TearDown() override
    {
        SetStandQuestion({});
        delete window;
        delete flat;
        QApplication::processEvents();
        delete pluvo::World();
        pluvo::SetProgramFolder(QString());
    }
    // The sample plan's species table as pxlib reads it.
    bde::paradox::testing::PxTable speciesTable() const
    {
        QDirIterator it(sample, {QStringLiteral("DREVINA.DB")}, QDir::Files, QDirIterator::Subdirectories);
        EXPECT_TRUE(it.hasNext());
        const QString db = it.hasNext() ? it.next() : QString();
        QString px = db;
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        return bde::paradox::testing::readWithPxlib(db, QFileInfo::exists(px) ? px : QString());
    }
    // Opens the window on 1A1 and types a height into the first species
    // row; answers the height the row had.
    int typeHeight(const QString &height)
    {
        window = OpenSpeciesEntryWindow(vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"),
                                        vorem::sample::SampleCursorRulesFile(sample));
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        pluvo::TStringGridMuj &grid = window->grid();
        const int old = grid.ElementRadku(1)->GetPropertyIntByName(QStringLiteral("VYSKA"));
        EXPECT_TRUE(grid.PresunNaBunku(grid.ColDleProperty(QStringLiteral("VYSKA")), 1));
        EXPECT_FALSE(window->hasUnsavedEdits());
        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Backspace);
        keys(height + QLatin1Char('\r'));
        return old;
    }
    int askedToSave() const
    {
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("ask") && call.text == QStringLiteral("Uložit změny?");
        return n;
    }
    void key(int code, const QString &text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(window->view(), &press);
    }
    void keys(const QString &text)
    {
        for (QChar c : text)
            key(c == QLatin1Char('\r') ? Qt::Key_Return : 0, c == QLatin1Char('\r') ? QString() : QString(c));
    }
    QString column() const { return window->grid().DefiniceSloupce(window->grid().Col())->NazevProperty(); }

    static QTemporaryDir *written;
    port::ScriptedHost host;
    QTemporaryDir dir;
    QString sample;
    DataEntryWindow *window = nullptr;
    FlatViewWindow *flat = nullptr;
};

QTemporaryDir *EntryWindow::written = nullptr;

// The rows of a table in one text each, to compare a table before and
// after a save.
QStringList rowTexts(const bde::paradox::testing::PxTable &table)
{
    QStringList rows;
    for (const QList<QVariant> &row : table.rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << cell.toString().trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST_F(EntryWindow, KeysTypedIntoTheTableFollowTheRulesAndARefusalShowsInTheStatusLine)
{
    window = OpenSpeciesEntryWindow(vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"),
                                    vorem::sample::SampleCursorRulesFile(sample));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    pluvo::TStringGridMuj &grid = window->grid();
    ASSERT_GT(grid.RowCount(), 1);
    ASSERT_TRUE(grid.PresunNaBunku(grid.ColDleProperty(QStringLiteral("DR_ZKR")), 1));
    keys(QStringLiteral("\r"));
    EXPECT_EQ(column(), QStringLiteral("ZAST"));
    keys(QStringLiteral("4a"));
    EXPECT_EQ(window->statusText(),
              QStringLiteral("Do sloupce \"Zastou- pení %\" patří celé číslo z číslic 0 až 9, \"4a\" jím není."));
    keys(QStringLiteral("2\r"));
    EXPECT_TRUE(window->statusText().isEmpty());
    EXPECT_EQ(grid.ElementRadku(1)->GetPropertyIntByName(QStringLiteral("ZAST")), 42);
    EXPECT_EQ(column(), QStringLiteral("VYSKA"));
    // The arrows move the cell without the rules.
    key(Qt::Key_Right);
    EXPECT_EQ(column(), QStringLiteral("BON_A"));
    int beeps = 0;
    for (const auto &call : host.calls)
        beeps += call.kind == QLatin1String("beep");
    EXPECT_EQ(beeps, 32);
}

TEST_F(EntryWindow, TheScriptToolNamesAStandThePlanLacks)
{
    pluvo::TOknoZadaniDrevin tool;
    tool.SetDirectory(vorem::sample::SamplePlanFolder(sample));
    tool.SetPorost(QStringLiteral("1Z9"));
    try {
        tool.DoIt();
        ADD_FAILURE() << "no error";
    } catch (const pluvo::EPluvoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Porost 1Z9 v oddělení 1 není."));
    }
}

TEST_F(EntryWindow, ATypedHeightIsStoredBySaveAndNothingElseInTheTableChanges)
{
    const bde::paradox::testing::PxTable before = speciesTable();
    const int vyska = int(before.fieldNames.indexOf(QStringLiteral("VYSKA")));
    ASSERT_GE(vyska, 0);
    const int old = typeHeight(QStringLiteral("37"));
    ASSERT_NE(old, 37);
    EXPECT_EQ(window->grid().ElementRadku(1)->GetPropertyIntByName(QStringLiteral("VYSKA")), 37);
    EXPECT_TRUE(window->hasUnsavedEdits());
    // Typed but not stored: the table is as it was.
    EXPECT_EQ(rowTexts(speciesTable()), rowTexts(before));

    window->saveButton()->click();
    EXPECT_EQ(window->statusText(), QStringLiteral("Oddělení 1 uloženo."));
    EXPECT_FALSE(window->hasUnsavedEdits());
    // One row changed: its height is the one typed, its mean volume
    // (HMOT) follows the height; every other row is as it was.
    const bde::paradox::testing::PxTable after = speciesTable();
    ASSERT_EQ(after.rows.size(), before.rows.size());
    const QStringList derived = {QStringLiteral("VYSKA"), QStringLiteral("HMOT")};
    int changedRows = 0;
    for (size_t r = 0; r < after.rows.size(); ++r) {
        bool changed = false;
        for (int c = 0; c < after.fieldNames.size(); ++c)
            if (after.rows[r].at(c).toString().trimmed() != before.rows[r].at(c).toString().trimmed()) {
                changed = true;
                EXPECT_TRUE(derived.contains(after.fieldNames.at(c))) << after.fieldNames.at(c).toStdString();
            }
        if (changed) {
            ++changedRows;
            EXPECT_EQ(before.rows[r].at(vyska).toInt(), old);
            EXPECT_EQ(after.rows[r].at(vyska).toInt(), 37);
        }
    }
    EXPECT_EQ(changedRows, 1);
    // Stored values close without a question.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(askedToSave(), 0);
}

TEST_F(EntryWindow, ClosingWithValuesNotStoredAsksWhetherToSave)
{
    const struct {
        const char *name;
        port::MsgButton answer;
        bool closes;
        bool stored;
    } cases[] = {
        {"Ano", port::MsgButton::Yes, true, true},
        {"Ne", port::MsgButton::No, true, false},
        {"Storno", port::MsgButton::Cancel, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = rowTexts(speciesTable());
        host.clear();
        const int old = typeHeight(QStringLiteral("41"));
        host.answers = {c.answer};
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(askedToSave(), 1);
        EXPECT_EQ(rowTexts(speciesTable()) != before, c.stored);
        auto *unit = dynamic_cast<pluvo::TLesniCelek *>(
            pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("TLesniCelek")));
        ASSERT_TRUE(unit);
        if (c.closes) {
            // Dropped values are gone from the unit too: it holds the
            // compartment as the store has it.
            if (!c.stored) {
                EXPECT_FALSE(unit->LHC()->OddeleniKdyzJe()->GetBylEditovanNeboNoveVytvorenRekurz());
            }
            QString error;
            ASSERT_TRUE(pluvo::NastavRetezecNaPorost(*unit, QStringLiteral("1A1"), error)) << error.toStdString();
            ASSERT_TRUE(unit->LHC()->DrevinakdyzJe());
            EXPECT_EQ(unit->LHC()->DrevinakdyzJe()->GetPropertyIntByName(QStringLiteral("VYSKA")),
                      c.stored ? 41 : old);
        } else {
            // Still open with the value; closing again and dropping it.
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->grid().ElementRadku(1)->GetPropertyIntByName(QStringLiteral("VYSKA")), 41);
            host.answers = {port::MsgButton::No};
            EXPECT_TRUE(window->close());
        }
        delete window;
        window = nullptr;
        // Each case starts from the sample as written.
        pluvo::World()->ObjectModel()->FreeElement(unit);
        copyEntryTree(written->path(), dir.path());
    }
}

TEST_F(EntryWindow, TheTitleRowStaysWhileTheRowsScroll)
{
    window = OpenSpeciesEntryWindow(vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"),
                                    vorem::sample::SampleCursorRulesFile(sample));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    pluvo::TStringGridMuj &grid = window->grid();
    ASSERT_GE(grid.RowCount(), 3);
    GridView *view = window->view();
    // The title row is above the rows, as high as the grid's row 0; the
    // table's rows are the grid's rows below it.
    QHeaderView *title = view->horizontalHeader();
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(title->sizeHint().height(), grid.RowHeight(0));
    EXPECT_EQ(view->model()->rowCount(), grid.RowCount() - 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), grid.Cell(0, 1));
    // Room for the title and one row: the rows scroll.
    view->setFixedHeight(2 * view->frameWidth() + grid.RowHeight(0) + grid.RowHeight(1) + 2);
    window->show();
    QApplication::processEvents();
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    const QRect strip(title->mapTo(view, QPoint(0, 0)), title->size());
    const QRect rows(view->viewport()->mapTo(view, QPoint(0, 0)), view->viewport()->size());
    const QImage top = view->grab().toImage();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage scrolled = view->grab().toImage();
    EXPECT_GT(view->rowAt(0), 0);
    EXPECT_EQ(scrolled.copy(strip), top.copy(strip));
    EXPECT_NE(scrolled.copy(rows), top.copy(rows));
    // The titles are painted in the strip: more than one colour there.
    const QImage titles = scrolled.copy(strip);
    QSet<QRgb> colours;
    for (int y = 0; y < titles.height(); ++y)
        for (int x = 0; x < titles.width(); ++x)
            colours.insert(titles.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
    // A click on the first row shown makes its grid row current.
    const int shown = view->rowAt(0);
    const QPoint at(view->columnViewportPosition(0) + 4, view->rowViewportPosition(shown) + 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    EXPECT_EQ(grid.Row(), shown + 1);
}

TEST_F(EntryWindow, TheFlatViewShowsTheOpenUnitsValuesOnTheStandTheQuestionNames)
{
    typeHeight(QStringLiteral("29"));
    QStringList proposed;
    SetStandQuestion([&proposed](QString &stand) {
        proposed << stand;
        stand = QStringLiteral("1A1");
        return true;
    });
    pluvo::TOknoPlochehoPohledu tool;
    tool.DoIt();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = dynamic_cast<FlatViewWindow *>(w))
            flat = f;
    ASSERT_TRUE(flat);
    flat->setAttribute(Qt::WA_DeleteOnClose, false);
    // The unit's current stand is proposed; the typed height, not stored
    // yet, is what the unit holds.
    EXPECT_EQ(proposed, QStringList{QStringLiteral("1A1")});
    EXPECT_EQ(flat->windowTitle(), QStringLiteral("Plochý pohled – porost 1A1"));
    EXPECT_EQ(flat->value(QStringLiteral("VYSKA")), QStringLiteral("29"));
    EXPECT_EQ(flat->value(QStringLiteral("ODD")), QStringLiteral("1"));
    QStringList kinds;
    for (int r = 0; r < flat->table()->rowCount(); ++r)
        if (flat->table()->item(r, 0)->text() == QStringLiteral("VYSKA") ||
            flat->table()->item(r, 0)->text() == QStringLiteral("DR_ZKR"))
            kinds << flat->table()->item(r, 1)->text();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("text"), QStringLiteral("celé číslo")}));
    EXPECT_TRUE(window->hasUnsavedEdits());
    flat->filter()->setText(QStringLiteral("vysk"));
    int shown = 0;
    for (int r = 0; r < flat->table()->rowCount(); ++r)
        shown += !flat->table()->isRowHidden(r);
    EXPECT_GE(shown, 1);
    EXPECT_LT(shown, 10);

    // A stand of another compartment closes the data-entry window first,
    // with its question; kept open, the other stand is refused.
    host.answers = {port::MsgButton::Cancel};
    SetStandQuestion([](QString &stand) {
        stand = QStringLiteral("2A1");
        return true;
    });
    try {
        tool.DoIt();
        ADD_FAILURE() << "no error";
    } catch (const pluvo::EPluvoError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Okno zadání dřevin porostu 1A1 je otevřené; zavřete je, než otevřete jiné oddělení."));
    }
    EXPECT_EQ(askedToSave(), 1);
    // A cancelled question opens nothing.
    SetStandQuestion([](QString &) { return false; });
    EXPECT_EQ(OpenFlatViewWindow(QString(), QString()), nullptr);
}

} // namespace
} // namespace vorem::shell
