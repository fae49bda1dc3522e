// The data-entry window on the offscreen platform: keys sent to its table
// view on stand 1A1 of the sample plan with the sample's rules, the status
// line of a refused value, and the script tool's errors.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/shell/DataEntryWindow.h"

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorem::shell {
namespace {

class EntryWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        pluvo::InitForestModelModule();
        pluvo::InitForestViewsModule();
        InitDataEntryModule();
    }
    void SetUp() override
    {
        sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleCursorRules(sample, &reason)) << reason.toStdString();
        pluvo::TOldMainTool::NewWithWorld();
        pluvo::SetProgramFolder(dir.path());
    }
    void TearDown() override
    {
        delete window;
        QApplication::processEvents();
        delete pluvo::World();
        pluvo::SetProgramFolder(QString());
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

    port::ScriptedHost host;
    QTemporaryDir dir;
    QString sample;
    DataEntryWindow *window = nullptr;
};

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

} // namespace
} // namespace vorem::shell
