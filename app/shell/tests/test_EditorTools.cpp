// The installed tool groups on a map window: the start script's "EDITOR"
// builds one bar and one submenu of "Nástroje" per group, its tools on the
// layers the project chose for their roles; roles not chosen wait for
// "Volba vrstev", which lists the project's layers; the choices are kept in
// the roles file beside the project file.

#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/map/EditorTools.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/tests/entries/EntryCases.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

class InstalledEditorTools : public ShellTest {
protected:
    static void SetUpTestSuite() { vorem::shell::entries::StartProgramApplication("test_editor_tools"); }
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(InstallProgramTools(programFolder()));
        ASSERT_TRUE(mainTool->EditorModel());
    }
    void TearDown() override
    {
        SetLayerRoleQuestion({});
        ForgetSessionLayerRoles();
        ShellTest::TearDown();
    }
    // The project's data: empty layers of these names.
    TEntity *data(const QStringList &layers)
    {
        auto *d = new TOwnerEntity;
        d->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(d);
        for (const QString &name : layers) {
            auto *layer = new TRectEntity;
            layer->SetName(name);
            d->AddElement(layer);
        }
        return d;
    }
    static QStringList sampleLayers()
    {
        return {"SkupinyLinie", "SkupinyPlochy", "Poznamky", "ParcelyCasti", "ParcelyCastiLinie", "Rastry"};
    }
    static QMap<QString, QString> roles(const QString &prefix = QString())
    {
        QMap<QString, QString> r;
        for (const auto &[role, layer] : {std::pair{"LinieSkupin", "SkupinyLinie"}, std::pair{"PlochySkupin", "SkupinyPlochy"},
                                          std::pair{"CastiParcelLinie", "ParcelyCastiLinie"},
                                          std::pair{"CastiParcel", "ParcelyCasti"}, std::pair{"Poznamky", "Poznamky"},
                                          std::pair{"Rastry", "Rastry"}})
            r.insert(QString::fromLatin1(role), QStringLiteral("ObjectModel.DATA.") + prefix + QString::fromLatin1(layer));
        return r;
    }
    TExtendedToolGroup *group(TGraphicForm *window, const char *name)
    {
        return dynamic_cast<TExtendedToolGroup *>(window->GetToolByName(QString::fromLatin1(name)));
    }
};

// The group "Editory" on a project whose roles are chosen: its tools with
// their layers, snap tools and dialogs, its bar with a button per tool and
// its tool tip, its submenu in "Nástroje" in the same order.
TEST_F(InstalledEditorTools, TheEditorsGroupBuildsItsToolsBarAndMenuOnTheChosenLayers)
{
    TEntity *d = data(sampleLayers());
    ASSERT_TRUE(SetLayerRolePaths(roles()));
    TGraphicForm *window = vorem::shell::OpenProjectMapWindow(*mainTool, nullptr, 0);
    ASSERT_TRUE(window);
    pump();
    TExtendedToolGroup *editors = group(window, "Editory");
    ASSERT_TRUE(editors);
    QStringList classes;
    for (int i = 0; i < editors->ToolCount(); ++i)
        classes << editors->GetTool(i)->ClassName();
    EXPECT_EQ(classes, (QStringList{"TPolyLineEditorNoFrame", "TPolyLineAreaEditorNoFrame", "TPolyLineAreaEditorNoFrame",
                                    "TPolyLineDivider", "TNodeEditor", "TGis_Note_Editor", "TLHCFinderFrame",
                                    "TRasterManipulator", "TMeasureLengthTool", "TMeasureAreaTool"}));
    auto *lines = dynamic_cast<TPolyLineEditorNoFrame *>(editors->GetTool(0));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->Level(), d->FindElementName(QStringLiteral("SkupinyLinie")));
    ASSERT_TRUE(lines->SnapTool());
    EXPECT_TRUE(lines->Snapping());
    EXPECT_EQ(lines->SnapTool()->SnapDistance(), 5);
    ASSERT_TRUE(lines->Dialog());
    EXPECT_EQ(lines->Dialog()->ClassName(), QStringLiteral("TLineDialog"));
    auto *areas = dynamic_cast<TPolyLineAreaEditorNoFrame *>(editors->GetTool(1));
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->OldAreas(), d->FindElementName(QStringLiteral("SkupinyPlochy")));
    EXPECT_EQ(areas->Lines(), d->FindElementName(QStringLiteral("SkupinyLinie")));
    ASSERT_TRUE(areas->Dialog()) << "the forest-unit area dialog";
    EXPECT_EQ(areas->Dialog()->ClassName(), QStringLiteral("TLHCPDialog"));
    EXPECT_TRUE(areas->Dialog()->GetPropertyBooleanByName(QStringLiteral("DET")));
    auto *parts = dynamic_cast<TPolyLineAreaEditorNoFrame *>(editors->GetTool(2));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->OldAreas(), d->FindElementName(QStringLiteral("ParcelyCasti")));
    EXPECT_EQ(parts->Lines(), d->FindElementName(QStringLiteral("ParcelyCastiLinie")));
    ASSERT_TRUE(parts->Dialog()) << "the parcel dialog";
    EXPECT_EQ(parts->Dialog()->ClassName(), QStringLiteral("TKatastrPDialog"));
    auto *nodes = dynamic_cast<TNodeEditor *>(editors->GetTool(4));
    ASSERT_TRUE(nodes);
    EXPECT_EQ(nodes->LevelName(), QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    EXPECT_EQ(nodes->SnapLevelName(), nodes->LevelName());
    ASSERT_TRUE(nodes->SnapTool());
    EXPECT_EQ(nodes->SnapTool()->SnapDistance(), 5);
    // The group's role descriptions stay in the installed model, out of
    // the window's copy.
    TToolModel *copy = editors->SelfModel();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ModelProperties()->FindElementName(QStringLiteral("Role.LinieSkupin")), nullptr);

    // The bar: a button per tool (the finder its own frame), each with the
    // tool's caption and tool tip; the submenu of "Nástroje" the same.
    ExtendedWindow *frame = window->Window();
    ASSERT_TRUE(frame);
    auto *bar = frame->findChild<QToolBar *>(QStringLiteral("tb_Editory"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(frame->toolBarBreak(bar));
    auto *sub = frame->findChild<QMenu *>(QStringLiteral("m_Nastroje_Editory"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->title(), QStringLiteral("Editory"));
    auto *tools = frame->findChild<QMenu *>(QStringLiteral("m_Nastroje"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->title(), QStringLiteral("&Nástroje"));
    QStringList captions;
    for (QAction *a : sub->actions()) {
        captions << a->text();
        EXPECT_FALSE(a->toolTip().isEmpty()) << a->text().toStdString();
    }
    EXPECT_EQ(captions, (QStringList{"Editor linií", "Plochování", "Části parcel", "Dělení linií", "Editor uzlů",
                                     "Poznámky", "Hledání", "Rastry", "Měření délky", "Měření plochy"}));
    EXPECT_TRUE(sub->actions().at(0)->toolTip().contains(QStringLiteral("Ctrl+Enter uloží")));
    // A second installation on the same window adds nothing.
    EXPECT_TRUE(InstallEditorTools(window).isEmpty());
    EXPECT_EQ(frame->findChildren<QToolBar *>(QStringLiteral("tb_Editory")).size(), 1);
}

// Roles not chosen: the tools are made without those layers, and the first
// selection of a tool asks for its roles (only those not chosen), with the
// project's layers; the choice is kept; Storno leaves the tool unselected.
TEST_F(InstalledEditorTools, ARoleNotChosenIsAskedWhenItsToolIsFirstSelected)
{
    data({"A_Linie", "A_Plochy", "A_Poznamky"});
    ASSERT_TRUE(SetLayerRolePaths({{QStringLiteral("LinieSkupin"), QStringLiteral("ObjectModel.DATA.A_Linie")}}));
    TGraphicForm *window = vorem::shell::OpenProjectMapWindow(*mainTool, nullptr, 0);
    ASSERT_TRUE(window);
    pump();
    TTool *areas = group(window, "Editory")->GetToolByName(QStringLiteral("Plochovani"));
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->GetPropertyStringByName(QStringLiteral("LinesLevel")), QStringLiteral("ObjectModel.DATA.A_Linie"));
    EXPECT_EQ(areas->GetPropertyStringByName(QStringLiteral("OldAreasLevel")), QString());
    QList<LayerRole> asked;
    QList<QPair<QString, QString>> offered;
    bool answer = false;
    SetLayerRoleQuestion([&](const QList<LayerRole> &roles, const QList<QPair<QString, QString>> &layers,
                             QMap<QString, QString> &chosen) {
        asked = roles;
        offered = layers;
        chosen.insert(QStringLiteral("PlochySkupin"), QStringLiteral("ObjectModel.DATA.A_Plochy"));
        return answer;
    });
    window->SetActiveToolName(QStringLiteral("Plochovani"));
    pump();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].role, QStringLiteral("PlochySkupin"));
    EXPECT_EQ(asked[0].description, QStringLiteral("Plochy porostních skupin"));
    EXPECT_EQ(asked[0].suggested, QStringLiteral("A_Plochy")) << "the layer named like the role's areas";
    EXPECT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[1], (QPair<QString, QString>{"A_Plochy", "ObjectModel.DATA.A_Plochy"}));
    EXPECT_EQ(window->GetActiveTool(), nullptr) << "Storno: not selected";
    EXPECT_TRUE(LayerRolePath(QStringLiteral("PlochySkupin")).isEmpty());

    answer = true;
    asked.clear();
    window->SetActiveToolName(QStringLiteral("Plochovani"));
    pump();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(window->GetActiveTool(), areas);
    EXPECT_EQ(areas->GetPropertyStringByName(QStringLiteral("OldAreasLevel")), QStringLiteral("ObjectModel.DATA.A_Plochy"));
    EXPECT_EQ(LayerRolePath(QStringLiteral("PlochySkupin")), QStringLiteral("ObjectModel.DATA.A_Plochy"));
    EXPECT_TRUE(PendingLayerRoles(areas).isEmpty());
    // A tool whose roles are chosen is selected without a question.
    asked.clear();
    window->SetActiveToolName(QStringLiteral("EditorLinii"));
    pump();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(window->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
}

// The dialog itself: one list of the project's layers per role under its
// description, the layer suggested chosen first; "OK" keeps the choice,
// "Storno" nothing.
TEST_F(InstalledEditorTools, TheDialogVolbaVrstevListsTheProjectsLayers)
{
    data({"Linie", "SkupinyPlochy", "Texty"});
    const QList<LayerRole> roles{{QStringLiteral("PlochySkupin"), QStringLiteral("Plochy porostních skupin"),
                                  QStringLiteral("SkupinyPlochy")},
                                 {QStringLiteral("LinieSkupin"), QStringLiteral("Linie hranic porostních skupin"),
                                  QStringLiteral("SkupinyLinie")}};
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        QStringList items, labels;
        int chosenFirst = -2;
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible() &&
                                                               dialog->windowTitle() == QStringLiteral("Volba vrstev")) {
                    auto *first = dialog->findChild<QComboBox *>(QStringLiteral("Vrstva_PlochySkupin"));
                    auto *second = dialog->findChild<QComboBox *>(QStringLiteral("Vrstva_LinieSkupin"));
                    if (!first || !second)
                        return dialog->reject();
                    for (int i = 0; i < first->count(); ++i)
                        items << first->itemText(i);
                    chosenFirst = first->currentIndex();
                    second->setCurrentIndex(0);
                    ok ? dialog->accept() : dialog->reject();
                }
        });
        EXPECT_EQ(AskLayerRoles(roles), ok);
        EXPECT_EQ(items, (QStringList{"Linie", "SkupinyPlochy", "Texty"}));
        EXPECT_EQ(chosenFirst, 1);
        EXPECT_EQ(LayerRolePath(QStringLiteral("LinieSkupin")), ok ? QStringLiteral("ObjectModel.DATA.Linie") : QString());
        EXPECT_EQ(LayerRolePath(QStringLiteral("PlochySkupin")),
                  ok ? QStringLiteral("ObjectModel.DATA.SkupinyPlochy") : QString());
    }
}

// The layer offered first for a role not chosen: the installed one's
// name (letter case aside), else the project's layer of the longest shared
// start that no other role names (a copy of the sample with its stand
// layers renamed), else none; asked by the area tool's first selection
// and shown so by the dialog. The dialog says where the choice is kept:
// a map without a project file keeps it until the program ends.
TEST_F(InstalledEditorTools, VolbaVrstevStartsWithTheLikeliestLayer)
{
    const struct {
        const char *what;
        QStringList layers;
        const char *lines, *areas;
    } cases[] = {
        {"the sample's names", {"SkupinyLinie", "SkupinyPlochy", "Porosty"}, "SkupinyLinie", "SkupinyPlochy"},
        {"letter case", {"SKUPINYPLOCHY", "skupinylinie"}, "skupinylinie", "SKUPINYPLOCHY"},
        {"renamed stand layers", {"PorostyLes", "SkupinyLinie", "SkupinyLes", "ParcelyCasti"}, "SkupinyLinie",
         "SkupinyLes"},
        {"nothing alike", {"Cesty", "Vody"}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ForgetSessionLayerRoles();
        if (TElement *old = World()->ObjectModel()->FindElementName(QStringLiteral("DATA")))
            World()->ObjectModel()->FreeElement(old);
        data(c.layers);
        TGraphicForm *window = vorem::shell::OpenProjectMapWindow(*mainTool, nullptr, 0);
        ASSERT_TRUE(window);
        pump();
        QMap<QString, QString> suggested;
        SetLayerRoleQuestion([&](const QList<LayerRole> &roles, const QList<QPair<QString, QString>> &,
                                 QMap<QString, QString> &) {
            for (const LayerRole &role : roles)
                suggested.insert(role.role, role.suggested);
            return false;
        });
        window->SetActiveToolName(QStringLiteral("Plochovani"));
        pump();
        EXPECT_EQ(suggested.value(QStringLiteral("LinieSkupin")), QString::fromLatin1(c.lines));
        EXPECT_EQ(suggested.value(QStringLiteral("PlochySkupin")), QString::fromLatin1(c.areas));
        window->PostMsg(tm_QuitTask, window, nullptr, false);
        pump();
    }

    // The dialog: each list starts at the layer offered, under the words
    // of where the choice goes.
    if (TElement *old = World()->ObjectModel()->FindElementName(QStringLiteral("DATA")))
        World()->ObjectModel()->FreeElement(old);
    data({"PorostyLes", "SkupinyLinie", "SkupinyLes"});
    SetLayerRoleQuestion({});
    QString intro;
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QDialog *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->windowTitle() == QStringLiteral("Volba vrstev"))
                dialog = d;
        if (!dialog)
            return;
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("Intro")))
            intro = label->text();
        for (const char *role : {"Vrstva_LinieSkupin", "Vrstva_PlochySkupin"})
            if (auto *list = dialog->findChild<QComboBox *>(QString::fromLatin1(role)))
                shown << list->currentText();
        dialog->reject();
    });
    EXPECT_FALSE(AskLayerRoles({{QStringLiteral("LinieSkupin"), QString(), QStringLiteral("SkupinyLinie")},
                                {QStringLiteral("PlochySkupin"), QString(), QStringLiteral("SkupinyPlochy")}}));
    EXPECT_EQ(shown, (QStringList{"SkupinyLinie", "SkupinyLes"}));
    EXPECT_TRUE(intro.contains(QStringLiteral("Mapa nemá soubor projektu: volba platí, dokud program neukončíte.")))
        << intro.toStdString();
    EXPECT_FALSE(intro.contains(QStringLiteral("uloží s projektem")));
}

// The layer offered first by what the layers hold, each role as the
// installed groups describe it: a layer of the role's objects before one
// of its geometry kind only (a copy's renamed stand layers, a layer
// script's blocks named after their files), an empty layer only by its
// name, never a layer of another kind nor another role's.
TEST_F(InstalledEditorTools, TheLikeliestLayerHoldsWhatTheRoleHolds)
{
    data({});
    TGraphicForm *window = vorem::shell::OpenProjectMapWindow(*mainTool, nullptr, 0);
    ASSERT_TRUE(window);
    pump();
    QMap<QString, LayerRole> installed;
    for (const char *groupName : {"Editory", "Kresba"})
        for (int i = 0; i < group(window, groupName)->ToolCount(); ++i)
            for (const LayerRole &role : PendingLayerRoles(group(window, groupName)->GetTool(i)))
                installed.insert(role.role, role);
    ASSERT_TRUE(installed.contains(QStringLiteral("LinieSkupin")) &&
                installed.contains(QStringLiteral("PlochySkupin")) &&
                installed.contains(QStringLiteral("Konstrukce")));
    EXPECT_EQ(installed.value(QStringLiteral("PlochySkupin")).classes,
              QStringList{QStringLiteral("Tgis_PorostniSkupina")});
    EXPECT_EQ(installed.value(QStringLiteral("LinieSkupin")).kinds, QStringList{QStringLiteral("linie")});
    window->PostMsg(tm_QuitTask, window, nullptr, false);
    pump();

    enum Holds { Empty, TopolLines, PlainLines, TopolAreas, StandGroups };
    const struct {
        const char *what, *role;
        std::vector<std::pair<const char *, Holds>> layers;
        const char *takenLayer; // another role's, or none
        const char *offered;
    } cases[] = {
        {"the copy's renamed border lines: their class",
         "LinieSkupin",
         {{"PorLesy", TopolAreas},
          {"TypyLesaLinie", PlainLines},
          {"LiniePorostu", TopolLines},
          {"Konstrukce", Empty}},
         "",
         "LiniePorostu"},
        {"the copy's renamed groups' areas: their class",
         "PlochySkupin",
         {{"PorLesy", TopolAreas}, {"PlochyPorostu", StandGroups}, {"LiniePorostu", TopolLines}},
         "",
         "PlochyPorostu"},
        {"a layer script's block: the layer of the lines, the areas listed first",
         "LinieSkupin",
         {{"/mapy/PORDRUH.BLK ARE", TopolAreas}, {"/mapy/PORDRUH.BLK LIN", TopolLines}},
         "",
         "/mapy/PORDRUH.BLK LIN"},
        {"two blocks of lines: the one named like the stands",
         "LinieSkupin",
         {{"/m/POROSTY.BLK ARE", TopolAreas},
          {"/m/LINIE.BLK LIN", TopolLines},
          {"/m/POROSTY.BLK LIN", TopolLines}},
         "",
         "/m/POROSTY.BLK LIN"},
        {"an empty layer named like the role before a layer of its kind only",
         "Konstrukce",
         {{"LiniePorostu", TopolLines}, {"KonstrukcniLinie", Empty}},
         "",
         "KonstrukcniLinie"},
        {"a layer of another kind, even of the suggested name: none",
         "PlochySkupin",
         {{"SkupinyPlochy", TopolLines}, {"Cesty", Empty}},
         "",
         ""},
        {"another role's layer: the next likeliest",
         "LinieSkupin",
         {{"LiniePorostu", TopolLines}, {"TypyLesaLinie", PlainLines}},
         "LiniePorostu",
         "TypyLesaLinie"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (TElement *old = World()->ObjectModel()->FindElementName(QStringLiteral("DATA")))
            World()->ObjectModel()->FreeElement(old);
        auto *d = new TOwnerEntity;
        d->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(d);
        for (const auto &[name, holds] : c.layers) {
            TEntity *layer = holds == PlainLines   ? static_cast<TEntity *>(new TPolyLineCollection)
                             : holds == TopolAreas ? static_cast<TEntity *>(new TAreaCollection)
                                                   : new TRectEntity;
            layer->SetName(QString::fromLatin1(name));
            d->AddElement(layer);
            TGeometryElement *object = nullptr;
            switch (holds) {
            case TopolLines:
                object = new TTopolLineElement;
                object->SetGeometry(new TPolyLineElement);
                break;
            case TopolAreas:
                object = new TTopolAreaElement;
                break;
            case StandGroups:
                object = new Tgis_PorostniSkupina;
                break;
            case PlainLines:
                layer->AddElement(new TPolyLineElement);
                break;
            case Empty:
                break;
            }
            if (object) {
                if (!object->Geometry())
                    object->SetGeometry(new TAreaElement);
                layer->AddElement(object);
            }
        }
        const QList<QPair<QString, QString>> layers = ProjectLayers();
        QStringList taken;
        for (const auto &[caption, path] : layers)
            if (caption == QLatin1String(c.takenLayer))
                taken << path;
        EXPECT_EQ(LikeliestLayer(installed.value(QString::fromLatin1(c.role)), layers, taken),
                  QString::fromLatin1(c.offered));
    }
}

// Values with roles: each role replaced by its layer, plain paths kept; a
// role not chosen, or chosen for a layer the project no longer has, leaves
// the value waiting.
TEST_F(InstalledEditorTools, RoleValuesBecomeTheChosenPaths)
{
    data({"L", "P"});
    ASSERT_TRUE(SetLayerRolePaths({{QStringLiteral("A"), QStringLiteral("ObjectModel.DATA.L")},
                                   {QStringLiteral("Gone"), QStringLiteral("ObjectModel.DATA.Zmizela")}}));
    const struct {
        const char *value, *resolved, *missing;
    } cases[] = {
        {"ObjectModel.DATA.P", "ObjectModel.DATA.P", ""},
        {"@A", "ObjectModel.DATA.L", ""},
        {"@A, ObjectModel.DATA.P", "ObjectModel.DATA.L,ObjectModel.DATA.P", ""},
        {"@A,@B", "", "B"},
        {"@Gone", "", "Gone"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        QStringList missing;
        EXPECT_EQ(ResolveRoleValue(QString::fromLatin1(c.value), &missing), QString::fromLatin1(c.resolved));
        EXPECT_EQ(missing.join(','), QString::fromLatin1(c.missing));
    }
    EXPECT_EQ(RolesOfValue(QStringLiteral("@A, @B")), (QStringList{"A", "B"}));
    EXPECT_TRUE(RolesOfValue(QStringLiteral("ObjectModel.DATA.@X")).isEmpty());
}

// The roles file beside the project file: written whole (a role left out
// goes), read back, and a folder that cannot take it leaves no file.
TEST_F(InstalledEditorTools, TheRolesFileIsWrittenWhole)
{
    const QString project = programFolder() + QStringLiteral("Les.ZPR");
    EXPECT_EQ(LayerRolesFileName(project), programFolder() + QStringLiteral("Les.ZRV"));
    EXPECT_TRUE(ReadLayerRoles(project).isEmpty());
    ASSERT_TRUE(WriteLayerRoles(project, {{"A", "ObjectModel.DATA.Žluté"}, {"B", "ObjectModel.DATA.B"}}));
    ASSERT_TRUE(WriteLayerRoles(project, {{"A", "ObjectModel.DATA.Žluté"}}));
    EXPECT_EQ(ReadLayerRoles(project), (QMap<QString, QString>{{"A", "ObjectModel.DATA.Žluté"}}));
    writeProgramFile(QStringLiteral("soubor"), QStringLiteral("x"));
    QString reason;
    EXPECT_FALSE(WriteLayerRoles(programFolder() + QStringLiteral("soubor/Les.ZPR"), {{"A", "x"}}, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
} // namespace pluvo::test
