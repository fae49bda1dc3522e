// The source chooser window on the offscreen platform: the data-entry grid
// of remembered sources, a row clicked into the choice, a row removed, the
// choice answered, ALIAS, and the window without the grid.

#include "app/shell/VyhlSoub.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/tests/ChooserTestApplication.h"

#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorem::shell {
namespace {

// A click of the pointer on a row of the grid's view (0 the first row below
// the titles) in a column.
void clickGridRow(GridView &view, int row, int column)
{
    const QPoint at = view.visualRect(view.model()->index(row, column)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
}

// The texts of a grid column below the title row.
QStringList gridColumnTexts(pluvo::TStringGridMuj &grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.RowCount(); ++row)
        texts << grid.Cell(col, row);
    return texts;
}

class ChooserWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureChooserTestApplication(); }
    void SetUp() override
    {
        pluvo::InitForestUnitModule();
        pluvo::SetUserConfigFolder(dir.filePath(QStringLiteral("config")));
        pluvo::PamatovatZdroje = true;
        for (const char *name : {"a", "b"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
        auto set = pluvo::NactiZdroje();
        set->zapamatuj(dir.filePath(QStringLiteral("a")));
        set->zapamatuj(dir.filePath(QStringLiteral("b")));
        pluvo::UlozZdroje(*set);
    }
    void TearDown() override { pluvo::SetUserConfigFolder(QString()); }
    port::ScriptedHost host;
    QTemporaryDir dir;
};

TEST_F(ChooserWindowTest, ARowClickedIsChosenAndARowRemovedIsForgotten)
{
    port::SourceChoice choice;
    choice.folder = dir.path();
    choice.showRemembered = true;
    TS_VyhlSoub1 window(choice);
    window.resize(894, 500);
    window.show();
    EXPECT_EQ(window.width(), 894);
    pluvo::TStringGridMuj &grid = window.stGrmZdroje();
    EXPECT_EQ(grid.GetName(), QStringLiteral("StGrmZdroje"));
    // The four columns of the entries, with their titles and widths, over
    // the title row and one row per remembered source.
    ASSERT_EQ(grid.ColCount(), 4);
    ASSERT_EQ(grid.RowCount(), 3);
    const QStringList titles{grid.Cell(0, 0), grid.Cell(1, 0), grid.Cell(2, 0), grid.Cell(3, 0)};
    EXPECT_EQ(titles, (QStringList{QStringLiteral("LHC_KOD"), QStringLiteral("LHC_NAZ"),
                                   QStringLiteral("Adresář zdroje dat LHC"), QStringLiteral("Poslední přihlášení")}));
    // The widths of the layout; the narrow code column as wide as its title.
    EXPECT_GE(grid.ColWidth(0), 35);
    EXPECT_EQ((std::vector<int>{grid.ColWidth(1), grid.ColWidth(2), grid.ColWidth(3)}), (std::vector<int>{140, 511, 140}));
    EXPECT_EQ(gridColumnTexts(grid, 2), (QStringList{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))}));
    EXPECT_FALSE(grid.Cell(3, 1).isEmpty());
    // Typing changes nothing: the list is only chosen from.
    QChar key(u'x');
    grid.KeyPress(key);
    EXPECT_EQ(gridColumnTexts(grid, 2), (QStringList{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))}));

    // A click on the second row takes its folder.
    clickGridRow(*window.stGrmZdrojeView, 1, 0);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(window.Edit1->text(), dir.filePath(QStringLiteral("b")));
    // The first row clicked and removed: the grid stays on row 1, now "b".
    clickGridRow(*window.stGrmZdrojeView, 0, 2);
    EXPECT_EQ(window.Edit1->text(), dir.filePath(QStringLiteral("a")));
    window.uberRadek->click();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(gridColumnTexts(grid, 2), QStringList{dir.filePath(QStringLiteral("b"))});
    EXPECT_EQ(window.stGrmZdrojeView->model()->rowCount(), 1);
    // "Uber řádek" on the last row left keeps a row of titles only.
    window.uberRadek->click();
    EXPECT_EQ(grid.RowCount(), 1);
    window.uberRadek->click();
    EXPECT_EQ(grid.RowCount(), 1);
    window.jdiNaAdresar(dir.filePath(QStringLiteral("b")));
    window.vybrat->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(choice.folder, dir.filePath(QStringLiteral("b")));
    // The removals are written with the choice, which joins the list.
    auto set = pluvo::NactiZdroje();
    EXPECT_EQ(set->GetCount(), 1);
    EXPECT_EQ(set->podleAdresare(dir.filePath(QStringLiteral("a"))), nullptr);
    EXPECT_NE(set->podleAdresare(dir.filePath(QStringLiteral("b"))), nullptr);
}

// "Vybrat" remembers the choice among the sources chosen recently while
// they are shown and kept; a window without them, or with the keep-list
// switch off, writes nothing.
TEST_F(ChooserWindowTest, AChoiceJoinsTheRememberedSourcesWhileTheyAreShownAndKept)
{
    QDir().mkpath(dir.filePath(QStringLiteral("c")));
    const struct {
        bool shown, kept;
        int count;
    } cases[] = {{false, true, 2}, {true, false, 2}, {true, true, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << ", kept " << c.kept);
        pluvo::PamatovatZdroje = c.kept;
        port::SourceChoice choice;
        choice.folder = dir.filePath(QStringLiteral("c"));
        choice.showRemembered = c.shown;
        TS_VyhlSoub1 window(choice);
        window.vybrat->click();
        EXPECT_EQ(choice.folder, dir.filePath(QStringLiteral("c")));
        pluvo::PamatovatZdroje = true;
        auto set = pluvo::NactiZdroje();
        EXPECT_EQ(set->GetCount(), c.count);
        EXPECT_EQ(set->podleAdresare(dir.filePath(QStringLiteral("c"))) != nullptr, c.count == 3);
    }
}

TEST_F(ChooserWindowTest, ButtonsAndWidthFollowTheRequest)
{
    const struct {
        bool remembered, newFolder, alias;
        int width;
    } cases[] = {{true, true, false, 894}, {false, false, true, 500}};
    for (const auto &c : cases) {
        port::SourceChoice choice;
        choice.folder = dir.path();
        choice.showRemembered = c.remembered;
        choice.newFolderButton = c.newFolder;
        choice.aliasButton = c.alias;
        TS_VyhlSoub1 window(choice);
        EXPECT_EQ(window.width(), c.width);
        EXPECT_EQ(window.stGrmZdrojeView->isVisibleTo(&window), c.remembered);
        EXPECT_EQ(window.uberRadek->isVisibleTo(&window), c.remembered);
        EXPECT_EQ(window.novyAdresar->isVisibleTo(&window), c.newFolder);
        EXPECT_EQ(window.alias->isVisibleTo(&window), c.alias);
    }
}

TEST_F(ChooserWindowTest, ANewFolderAndAlias)
{
    port::SourceChoice choice;
    choice.folder = dir.path();
    choice.newFolderButton = true;
    choice.aliasButton = true;
    TS_VyhlSoub1 window(choice);
    ASSERT_TRUE(window.vytvorAdresar(QStringLiteral(" zdroj ")));
    EXPECT_TRUE(choice.newFolderMade);
    EXPECT_EQ(window.Edit1->text(), dir.filePath(QStringLiteral("zdroj")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("zdroj"))).exists());
    window.alias->click();
    EXPECT_TRUE(choice.alias);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

} // namespace
} // namespace vorem::shell

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the window's texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
