// The installed entries driven to their tools and windows: the program's
// start script (app/data) runs as at the program's start, with every module
// of the program registered; its menu "LHP" (NABIDKA) and the tool groups
// of "EDITOR" are listed, every entry must have a case (entries/*Cases.cpp)
// and every case an entry, and each case opens its entry on the sample and
// on the second project (the sample's files under other layer names).

#include "app/sample/SampleMapModels.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/Desktop.h"
#include "app/shell/MenuBar.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/PlanRuns.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/map/EditorTools.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "app/shell/tests/ProgramDesktopTest.h"
#include "app/shell/tests/entries/EntryCases.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/RunCache.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_FormTool.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>

#include <cmath>
#include <memory>

namespace pluvo::test {
namespace {

using vorem::shell::entries::EntryCase;
using vorem::shell::entries::EntryRun;
using vorem::shell::entries::OnProject;

// An installed entry: its key, its Qt action and, for a tool, its tool.
struct InstalledEntry {
    QString key;
    QAction *action = nullptr;
    TTool *tool = nullptr;
};

// The sample with its plan (folder "vzor", the code lists beside it) and
// the second project ("druhy"), written once per run.
QString writtenProjects()
{
    // The plan written once first: its own once-made folder is not made
    // while this one is being made.
    vorem::sample::test::SamplePlanWrittenOnce();
    static const QString folder = FolderMadeOncePerRunOrProcess(QStringLiteral("installed-entries"), [](const QString &f) {
        QString reason;
        const QString sample = QDir(f).filePath(QStringLiteral("vzor"));
        vorem::sample::RegisterSampleMapModelClasses();
        if (!vorem::sample::test::WriteSamplePlanCopy(sample, f, &reason) ||
            !vorem::sample::WriteSampleCursorRules(sample, &reason) || !vorem::sample::WriteSampleProject(sample, &reason) ||
            !vorem::sample::WriteSampleBlocks(sample, f, &reason) || !vorem::sample::WriteSampleMapModels(sample, &reason) ||
            !SecondProjectFixture::Write(QDir(f).filePath(QStringLiteral("druhy")), f, &reason))
            qFatal("the sample was not written: %s", qPrintable(reason));
        TVOZIRUVEProject project;
        project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
        SaveModelFile(&project, QDir(sample).filePath(QStringLiteral("Vzor.ZPR")));
        vorem::shell::WriteLayerRoles(QDir(sample).filePath(QStringLiteral("Vzor.ZPR")),
                                      vorem::sample::SampleLayerRoles());
    });
    return folder;
}

class InstalledEntries : public ProgramDesktopTest, public ::testing::WithParamInterface<OnProject> {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDesktop(writtenProjects()));
        vorem::shell::SetStandQuestion([](QString &stand) {
            stand = QStringLiteral("1A1");
            return true;
        });
        // "Volba vrstev" on the second project is answered with its layers
        // for the sample's roles.
        vorem::shell::SetLayerRoleQuestion([this](const QList<vorem::shell::LayerRole> &roles,
                                                  const QList<QPair<QString, QString>> &,
                                                  QMap<QString, QString> &chosen) {
            ++roleQuestions;
            for (const vorem::shell::LayerRole &role : roles)
                chosen.insert(role.role, SecondProjectFixture::LayerRoles().value(role.role));
            return true;
        });
        mainTool->DoIt();
        ASSERT_TRUE(desktop->Window());
        map = GetParam() == OnProject::Sample
                  ? vorem::shell::OpenSampleProject(*mainTool, projectFolder())
                  : SecondProjectFixture::Open(*mainTool, projectFolder());
        ASSERT_TRUE(map.get()) << host.messages().join('\n').toStdString();
        input = std::make_unique<MapInputDriver>(map.get());
        settle();
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        vorem::shell::SetLayerRoleQuestion({});
        vorem::shell::SetStandQuestion({});
        vorem::shell::ForgetSessionLayerRoles();
        input.reset();
        closeOtherWindows();
        desktop.reset();
        ShellTest::TearDown();
    }
    QString projectFolder() const
    {
        return programFolder() + (GetParam() == OnProject::Sample ? QStringLiteral("vzor") : QStringLiteral("druhy"));
    }
    void settle()
    {
        EntryRun run;
        run.map = map.get();
        run.pump();
    }
    void closeOtherWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (!desktop || w != desktop->Window()) &&
                (!map.get() || !map->GraphicForm() || w != map->GraphicForm()->ExtendedWindow()))
                w->close();
        QApplication::processEvents();
    }

    // The entries of the installed menu and tool groups.
    std::vector<InstalledEntry> installedEntries() const
    {
        std::vector<InstalledEntry> found;
        TOwnerEntity *reg = World()->SystemRegister();
        if (auto *list = dynamic_cast<TStringListElement *>(reg->FindElementName(QStringLiteral("NABIDKA"))))
            for (int i = 0; i < list->GetCount(); ++i) {
                const QString caption = list->GetNameAtIndex(i).section(QLatin1Char('|'), 0, 0).trimmed();
                if (caption == QLatin1String("-") || caption.endsWith(QLatin1String("\\-")))
                    continue;
                found.push_back({QStringLiteral("LHP/") + caption,
                                 desktop->Window()->findChild<QAction *>(QStringLiteral("a_LHP_%1").arg(i + 1)),
                                 nullptr});
            }
        TToolModel *editor = mainTool->EditorModel();
        if (!editor || editor->NoModelTools())
            return found;
        for (TElement *g : editor->ModelTools()->Children()) {
            auto *groupModel = dynamic_cast<TToolModel *>(g);
            if (!groupModel || groupModel->NoModelTools())
                continue;
            auto *group = map.get() ? dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(groupModel->GetName()))
                                    : nullptr;
            for (TElement *t : groupModel->ModelTools()->Children()) {
                const QString name = t->GetName();
                if (name == QLatin1String(".") || name == QLatin1String("|"))
                    continue;
                TTool *tool = group ? group->GetToolByName(name) : nullptr;
                TToolAction *action = group && tool ? group->FindActionByTool(tool) : nullptr;
                // A frame (the unit finder's button) is reached by its item
                // of "Nástroje".
                QAction *item = action ? action->Action()
                                       : map->Window()->findChild<QAction *>(QStringLiteral("a_") +
                                                                             groupModel->GetName() + QLatin1Char('_') + name);
                found.push_back({groupModel->GetName() + QLatin1Char('/') + name, item, tool});
            }
        }
        return found;
    }

    WeakRef<TGraphicForm> map;
    std::unique_ptr<MapInputDriver> input;
    int roleQuestions = 0;
};

TEST_P(InstalledEntries, EveryInstalledEntryHasACaseAndEveryCaseAnEntry)
{
    const std::vector<InstalledEntry> entries = installedEntries();
    ASSERT_FALSE(entries.empty());
    QStringList installed, withoutCase, withoutEntry;
    for (const InstalledEntry &e : entries)
        installed << e.key;
    QStringList covered;
    for (const EntryCase &c : vorem::shell::entries::AllEntryCases())
        covered << c.entry;
    for (const QString &key : installed)
        if (!covered.contains(key))
            withoutCase << key;
    for (const QString &key : covered)
        if (!installed.contains(key))
            withoutEntry << key;
    EXPECT_TRUE(withoutCase.isEmpty()) << "entries without a case:\n  " << withoutCase.join("\n  ").toStdString();
    EXPECT_TRUE(withoutEntry.isEmpty()) << "cases of no installed entry:\n  " << withoutEntry.join("\n  ").toStdString();
    EXPECT_EQ(covered.removeDuplicates(), 0) << "an entry with two cases";
    // Every entry has its action: a menu item or a button of its bar.
    for (const InstalledEntry &e : entries) {
        EXPECT_TRUE(e.action) << e.key.toStdString() << ": no menu item or button";
        if (!e.key.startsWith(QLatin1String("LHP/"))) {
            EXPECT_TRUE(e.tool) << e.key.toStdString() << ": the map window made no tool";
        }
    }
}

TEST_P(InstalledEntries, EachEntryOpensItsToolOrWindow)
{
    const std::vector<InstalledEntry> entries = installedEntries();
    for (const EntryCase &c : vorem::shell::entries::AllEntryCases()) {
        SCOPED_TRACE(c.entry.toStdString());
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&c](const InstalledEntry &e) { return e.key == c.entry; });
        if (entry == entries.end() || !entry->action)
            continue; // the listing test names it
        ASSERT_TRUE(map.get());
        host.calls.clear();
        roleQuestions = 0;
        EntryRun run;
        run.mainTool = mainTool;
        run.main = desktop->Window();
        run.map = map.get();
        run.project = GetParam();
        run.folder = projectFolder();
        run.programFolder = programFolder();
        run.host = &host;
        run.input = input.get();
        run.action = entry->action;
        run.tool = entry->tool;
        if (c.before)
            c.before(run);
        entry->action->trigger();
        run.pump();
        run.roleQuestions = roleQuestions;
        EXPECT_TRUE(c.opened(run)) << host.messages().join('\n').toStdString();
        // The next entry starts from the map window without a tool and
        // without other windows.
        TPLUVOForm::SetModalAnswerer(nullptr);
        host.chosenFiles.clear();
        if (map.get())
            map->PostMsg(tm_ToolSelected, map.get(), nullptr, false);
        run.pump();
        closeOtherWindows();
    }
}

// The second project has no roles chosen: the first tool that needs a
// layer asks for its roles in "Volba vrstev" once, the choice is kept in
// the project's roles file, and a window opened again asks no more.
TEST_P(InstalledEntries, RolesAreAskedOnceAndKeptWithTheProject)
{
    if (GetParam() == OnProject::Sample) {
        // The sample opens ready: nothing is asked.
        map->SetActiveToolName(QStringLiteral("EditorLinii"));
        settle();
        EXPECT_EQ(roleQuestions, 0);
        EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
        return;
    }
    const QString rolesFile = vorem::shell::LayerRolesFileName(SecondProjectFixture::ProjectFile(projectFolder()));
    EXPECT_FALSE(QFile::exists(rolesFile));
    map->SetActiveToolName(QStringLiteral("Plochovani"));
    settle();
    EXPECT_EQ(roleQuestions, 1);
    ASSERT_TRUE(map->GetActiveTool());
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("Plochovani"));
    EXPECT_EQ(map->GetActiveTool()->GetPropertyStringByName(QStringLiteral("LinesLevel")),
              QStringLiteral("ObjectModel.DATA.HraniceSKP"));
    EXPECT_EQ(vorem::shell::ReadLayerRoles(SecondProjectFixture::ProjectFile(projectFolder())).value("PlochySkupin"),
              QStringLiteral("ObjectModel.DATA.PlochySKP"));
    // The line editor needs the lines chosen already: nothing asked.
    map->SetActiveToolName(QStringLiteral("EditorLinii"));
    settle();
    EXPECT_EQ(roleQuestions, 1);
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
    // Cancelled: the tool is not selected, the active one stays.
    vorem::shell::SetLayerRoleQuestion([](auto &, auto &, auto &) { return false; });
    map->SetActiveToolName(QStringLiteral("Poznamky"));
    settle();
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
    // A window opened again on the project finds the choices kept.
    vorem::shell::SetLayerRoleQuestion([this](auto &, auto &, auto &) {
        ++roleQuestions;
        return false;
    });
    TGraphicForm *again = vorem::shell::OpenProjectMap(*mainTool, 0);
    ASSERT_TRUE(again);
    again->SetActiveToolName(QStringLiteral("DeleniLinii"));
    settle();
    EXPECT_EQ(roleQuestions, 1);
    ASSERT_TRUE(again->GetActiveTool());
    EXPECT_EQ(again->GetActiveTool()->GetPropertyStringByName(QStringLiteral("LevelName")),
              QStringLiteral("ObjectModel.DATA.HraniceSKP"));
}

// Every role of the installed tools, asked alone in "Volba vrstev", is
// offered the project's layer of it: on the sample its own names, on the
// second project (every layer renamed, nothing named like the sample) the
// layer holding the role's objects, of its kind, or named like it.
TEST_P(InstalledEntries, EveryRoleAskedAloneIsOfferedItsLayer)
{
    const QMap<QString, QString> expected = GetParam() == OnProject::Sample
                                                ? vorem::sample::SampleLayerRoles()
                                                : SecondProjectFixture::LayerRoles();
    const QString data = QStringLiteral("ObjectModel.DATA.");
    QMap<QString, QString> offered;
    vorem::shell::SetLayerRoleQuestion([&offered](const QList<vorem::shell::LayerRole> &roles,
                                                  const QList<QPair<QString, QString>> &,
                                                  QMap<QString, QString> &) {
        for (const vorem::shell::LayerRole &role : roles)
            offered.insert(role.role, role.suggested);
        return false;
    });
    const QList<vorem::shell::LayerRole> installed = vorem::shell::InstalledLayerRoles();
    EXPECT_EQ(installed.size(), expected.size());
    for (const vorem::shell::LayerRole &role : installed) {
        SCOPED_TRACE(role.role.toStdString());
        EXPECT_FALSE(vorem::shell::AskLayerRoles({role}));
        ASSERT_TRUE(expected.contains(role.role));
        EXPECT_EQ(offered.value(role.role).toStdString(),
                  expected.value(role.role).mid(data.size()).toStdString());
    }
}

// By mouse and keys through the installed buttons, on the sample and on
// the second project alike: a vertex of a stand-group border dragged with
// the line editor and stored with Ctrl+Enter moves; a stand group taken
// off the map and the forest model is formed again by "Plochování" with a
// click inside its ring, its forest-unit area dialog filled, and is back
// in the forest model with its area.
TEST_P(InstalledEntries, AVertexMovedAndAStandGroupFormedThroughTheInstalledButtons)
{
    auto *data = dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    const auto layer = [&](const char *sample) {
        const QString name = QString::fromLatin1(sample);
        return dynamic_cast<TEntity *>(data->FindElementName(
            GetParam() == OnProject::Sample ? name : SecondProjectFixture::SecondLayerName(name)));
    };
    TEntity *lines = layer("SkupinyLinie");
    TEntity *groups = layer("SkupinyPlochy");
    ASSERT_TRUE(lines && groups);
    const auto zoomTo = [&](double x, double y, double half) {
        map->Projection()->SetModelView(TDoubleRect{x - half, y - half, x + half, y + half});
        map->DoIt();
        settle();
    };
    const auto press = [&](const char *group, const char *tool) {
        auto *g = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QString::fromLatin1(group)));
        TTool *t = g ? g->GetToolByName(QString::fromLatin1(tool)) : nullptr;
        TToolAction *action = t ? g->FindActionByTool(t) : nullptr;
        if (action)
            action->Action()->trigger();
        settle();
        return map->GetActiveTool() == t ? t : nullptr;
    };

    // A border line of three vertices near the unit's middle.
    TGeometryElement *object = nullptr;
    TPolyLineElement *line = vorem::shell::entries::MiddleBorderLine(lines, &object);
    ASSERT_TRUE(line);
    zoomTo(line->GetX(1), line->GetY(1), 120);
    auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(press("Editory", "EditorLinii"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Level(), lines);
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
    ASSERT_EQ(editor->PolyElement(), line);
    const double startX = line->GetX(1), startY = line->GetY(1);
    const QPoint from = input->pixelOf(startX, startY), to = from + QPoint(12, 9);
    input->drag(from, to, 6);
    input->key(vkReturn, ssCtrl);
    settle();
    double x = 0, y = 0;
    input->modelOf(to, x, y);
    EXPECT_GE(lines->IndexOf(object), 0) << "the line stays in its layer";
    EXPECT_LE(std::hypot(line->GetX(1) - x, line->GetY(1) - y), 5.0 + 1e-6) << "where it was put, or snapped";
    EXPECT_GT(std::hypot(line->GetX(1) - startX, line->GetY(1) - startY), 1.0) << "the vertex moved";
    EXPECT_TRUE(mainTool->Project()->Modified());

    // Stand group 1A1 1 taken off the map and out of the forest model.
    Tgis_PorostniSkupina *removed = nullptr;
    for (TElement *e : groups->Children())
        if (auto *g = dynamic_cast<Tgis_PorostniSkupina *>(e); g && g->GetName() == QLatin1String("1") && g->Get_Porost() &&
                                                              g->Get_Porost()->GetName() == QLatin1String("1") &&
                                                              g->Get_Dilec() && g->Get_Dilec()->GetName() == QLatin1String("A") &&
                                                              g->Get_Oddeleni() && g->Get_Oddeleni()->GetName() == QLatin1String("1"))
            removed = g;
    ASSERT_TRUE(removed);
    auto *ring = dynamic_cast<TPolyLineAreaElement *>(removed->Geometry());
    ASSERT_TRUE(ring);
    const QString lhc = removed->Get_LHC()->GetName(), ls = removed->Get_LS()->GetName();
    Tgis_Porost *stand = removed->Get_Porost();
    const double area = removed->Plocha();
    double inX = 0, inY = 0;
    for (int i = 1; i < 64 && !ring->XYIsInside(inX, inY); ++i) {
        inX = ring->MinX() + (ring->MaxX() - ring->MinX()) * i / 64;
        inY = (ring->MinY() + ring->MaxY()) / 2;
    }
    ASSERT_TRUE(ring->XYIsInside(inX, inY));
    groups->RemoveElement(removed);
    stand->Items()->RemoveElement(removed);
    delete removed;

    int dialogs = 0;
    QString caption;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        ++dialogs;
        auto *form = dynamic_cast<TLHCPDIalog_Form *>(&f);
        if (!form)
            return int(lhcCancel);
        caption = f.Caption();
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QString>>{
                 {"ed_LHC", lhc}, {"ed_LS", ls}, {"ed_Oddeleni", QStringLiteral("1")}, {"ed_Dilec", QStringLiteral("A")},
                 {"ed_Porost", QStringLiteral("1")}, {"ed_Skupina", QStringLiteral("1")}})
            form->SetText(QString::fromLatin1(name), value);
        return int(lhcStore);
    });
    zoomTo(inX, inY, 150);
    ASSERT_TRUE(press("Editory", "Plochovani"));
    input->click(input->pixelOf(inX, inY));
    settle();
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(caption, QStringLiteral("Nová skupina"));
    Tgis_PorostniSkupina *filed = nullptr;
    for (TElement *e : stand->Items()->Children())
        if (e->GetName() == QLatin1String("1"))
            filed = dynamic_cast<Tgis_PorostniSkupina *>(e);
    ASSERT_TRUE(filed) << "the group is in the forest model again";
    EXPECT_GE(groups->IndexOf(filed), 0) << "and among the map's stand groups";
    EXPECT_NEAR(filed->Plocha(), area, 1e-3) << "with its area in hectares";
}

INSTANTIATE_TEST_SUITE_P(Projects, InstalledEntries, ::testing::Values(OnProject::Sample, OnProject::Second),
                         [](const ::testing::TestParamInfo<OnProject> &info) {
                             return info.param == OnProject::Sample ? std::string("Sample") : std::string("Second");
                         });

} // namespace
} // namespace pluvo::test
