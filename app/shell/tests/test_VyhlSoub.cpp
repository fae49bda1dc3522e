// The source chooser window on the offscreen platform: the grid of
// remembered sources, a row clicked into the choice, a row removed, the
// choice answered, ALIAS, and the window without the grid.

#include "app/shell/VyhlSoub.h"
#include "app/shell/tests/ChooserTestApplication.h"

#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorem::shell {
namespace {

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
    EXPECT_EQ(window.width(), 894);
    ASSERT_EQ(window.stGrmZdroje->rowCount(), 2);
    EXPECT_EQ(window.stGrmZdroje->horizontalHeaderItem(2)->text(), QStringLiteral("Adresář zdroje dat LHC"));
    emit window.stGrmZdroje->cellClicked(1, 0);
    EXPECT_EQ(window.Edit1->text(), dir.filePath(QStringLiteral("b")));
    window.stGrmZdroje->setCurrentCell(0, 0);
    window.uberRadek->click();
    EXPECT_EQ(window.stGrmZdroje->rowCount(), 1);
    window.vybrat->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(choice.folder, dir.filePath(QStringLiteral("b")));
    // The removal is written with the choice.
    auto set = pluvo::NactiZdroje();
    EXPECT_EQ(set->GetCount(), 1);
    EXPECT_EQ(set->podleAdresare(dir.filePath(QStringLiteral("a"))), nullptr);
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
        EXPECT_EQ(window.stGrmZdroje->isVisibleTo(&window), c.remembered);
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
