// The thematic maps window and the map manager on the offscreen platform:
// the icons of the layer kinds, switching layers by their check boxes,
// reordering by dragging, the colour column, the map list of the manager,
// a project whose switched-off and moved layer stays so after it is saved
// and opened again, and the thematic maps dialog the manager's "Setting"
// opens: its layer editor frames and their writes, and its redraw; a
// layer switched in the window redraws the windows showing its map.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "app/shell/thematic/t_ThematicMapsEditor.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QComboBox>
#include <QPixmap>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

// The tests share one world: SetUp registers the classes and writes the file read beside a
// project, writeProject leaves a project on disk, and a test loads it into the main tool before it
// calls modelMaps or openEditor. Each test has a fixture object of its own, so maps changed by one
// do not reach the next.
class ThematicEditorsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        RegisterLayoutThematicClasses();
        RegisterShellThematicClasses();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs on a temporary folder that could not be made.
        ASSERT_TRUE(folder.isValid());
        // mkpath also succeeds when the folder exists already, so running it before each test is
        // harmless.
        QDir(programFolder()).mkpath(QStringLiteral("KYR"));
        std::unique_ptr<TOwnerEntity> species(entity("Znacky_DBF", {}));
        SaveModelFile(species.get(), programFolder() + QStringLiteral("KYR/Zn.zuk"));
    }
    // Builds a tree of two levels under a new root that the caller owns. entity("DATA", {"A",
    // "B"}) gives DATA with the children A and B, each holding one unnamed entity; an empty list
    // gives a root without children.
    static TOwnerEntity *entity(const char *name, std::initializer_list<const char *> children)
    {
        auto *e = new TOwnerEntity;
        e->SetName(QString::fromUtf8(name));
        for (const char *child : children) {
            auto *c = new TOwnerEntity;
            c->SetName(QString::fromUtf8(child));
            c->AddElement(new TOwnerEntity); // something to draw
            e->AddElement(c);
        }
        return e;
    }
    // A project with the data layers and one map "Porosty" of the layers
    // of the same names, in the folder.
    QString writeProject(std::initializer_list<const char *> layers)
    {
        // The project, its data and its maps go to three files with the base name "Les". The tests
        // load the .ZPR path alone, so the other two must lie beside it under that name.
        std::unique_ptr<TVOZIRUVEProject> project(new TVOZIRUVEProject);
        project->SetName(QStringLiteral("Les"));
        const QString file = folder.filePath(QStringLiteral("Les.ZPR"));
        SaveModelFile(project.get(), file);
        std::unique_ptr<TOwnerEntity> data(entity("DATA", layers));
        SaveModelFile(data.get(), folder.filePath(QStringLiteral("Les.zuk")));
        auto maps = std::make_unique<TThematicMaps>();
        maps->SetName(QStringLiteral("MAPS"));
        // The path ends in the name of the root saved to Les.zuk above; by it the layers of the
        // maps find their data once the project is loaded.
        maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
        // The current map is kept by name, so it can be set before the map exists. "Porosty" is
        // therefore what ActualMap gives after loading, although "Prázdná" is added later.
        maps->SetMapName(QStringLiteral("Porosty"));
        maps->SetNewMap(QStringLiteral("Porosty"));
        for (const char *layer : layers)
            maps->LastMap()->SetNewLayer(QString::fromUtf8(layer));
        // Added only after the layers are in: LastMap gives the map added last, so with this line
        // above the loop the layers would land in "Prázdná" and "Porosty" would stay empty.
        maps->SetNewMap(QStringLiteral("Prázdná"));
        SaveModelFile(maps.get(), folder.filePath(QStringLiteral("Les.ZMP")));
        return file;
    }
    // Looked up afresh on every call, so after a project is closed and opened again it gives the
    // newly read maps. The result is null when the object model has no "MAPS" element of this
    // type.
    TThematicMaps *modelMaps() const
    {
        return dynamic_cast<TThematicMaps *>(World()->ObjectModel()->FindElementName(QStringLiteral("MAPS")));
    }
    // Needs a loaded project, since the input is whatever modelMaps finds at this moment. The
    // editor becomes a tool of the main tool and gets its input before it is made visible.
    TThematicMaps_Editor *openEditor()
    {
        auto *editor = new TThematicMaps_Editor;
        mainTool->AddTool(editor);
        editor->SetInput(modelMaps());
        editor->SetVisible(true);
        return editor;
    }
    // The first column from top to bottom. Compared with childNames of the map, it shows whether
    // the list and the model hold the same order.
    static QStringList itemTexts(QTreeWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    }
    static QStringList childNames(const TEntity *entity)
    {
        QStringList names;
        for (TElement *child : entity->Children())
            names << child->GetName();
        return names;
    }

    // QTemporaryDir removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(ThematicEditorsTest, LayerIconsFollowTheKindAndDimWhenOff)
{
    // Each row is a layer name, its two switches and the icon expected. The lower-case "linie" and
    // "pnt1" show that case does not matter, "PNT" as text gets 5 instead of the icon of its kind,
    // and "XYZ", a name of no known kind, gets 0.
    const struct {
        const char *name;
        bool asText;
        bool off;
        int icon;
    } cases[] = {
        {"linie", false, false, 1}, {"SELSKE", false, false, 1}, {"Foukani", false, false, 1},
        {"RASTR", false, false, 6}, {"PNT", true, false, 5},     {"XYZ", false, false, 0},
        {"ARE_P", false, true, 9},  {"TXT", false, false, 4},    {"pnt1", false, false, 3},
    };
    auto *keep = new TOwnerEntity;
    keep->SetName(QStringLiteral("data"));
    World()->ObjectModel()->AddElement(keep);
    for (const auto &c : cases) {
        auto *layer = new TThematicLayer;
        layer->SetName(QString::fromLatin1(c.name));
        keep->AddElement(layer);
        // The same entity goes into both the keeper and the layer, and it has a child of its own.
        // This gives the layer data, so that only the off switch can dim it in this loop.
        auto *content = new TOwnerEntity;
        content->AddElement(new TOwnerEntity);
        keep->AddElement(content);
        layer->AddElement(content);
        if (c.asText)
            layer->SetAsText(true);
        layer->SetSwitchedOff(c.off);
        EXPECT_EQ(ThematicLayerIcon(layer), c.icon) << c.name;
    }
    // Never switched off, yet it expects the same 9 as the switched-off "ARE_P" above: missing
    // data and the off switch lead to one icon.
    auto *empty = new TThematicLayer;
    empty->SetName(QStringLiteral("ARE"));
    keep->AddElement(empty);
    EXPECT_EQ(ThematicLayerIcon(empty), 9) << "a layer without data is dimmed";
}

TEST_F(ThematicEditorsTest, ASwitchedOffAndDraggedLayerStaysSoAfterReopeningTheProject)
{
    // Three layers let one test tell the two changes apart: the layer switched off is not the one
    // dragged, so its switch has to travel with it from row 1 to row 2.
    const QString project = writeProject({"ARE_P", "LIN_H", "PNT_S"});
    ASSERT_TRUE(mainTool->LoadProjectFromFile(project));
    TThematicMaps_Editor *editor = openEditor();
    TTematicMap_Editor_Form *form = editor->EditorForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(itemTexts(form->MapList()), (QStringList{"Porosty", "Prázdná"}));
    EXPECT_EQ(form->MapList()->currentItem()->text(0), QStringLiteral("Porosty"));
    ThematicLayerList *list = form->ListLayers();
    // An assertion and not an expectation, because the lines below index the rows and would use
    // null items if the list were shorter.
    ASSERT_EQ(itemTexts(list), (QStringList{"ARE_P", "LIN_H", "PNT_S"}));
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(Qt::black)) << "bound to its data";

    // LIN_H off by its check box; PNT_S dragged onto ARE_P.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // DropOn is called directly, without mouse events. Row 2 dropped on row 0 takes its place and
    // pushes the others down: ARE_P, LIN_H, PNT_S becomes PNT_S, ARE_P, LIN_H.
    list->DropOn(list->topLevelItem(2), list->topLevelItem(0));
    EXPECT_EQ(itemTexts(list), (QStringList{"PNT_S", "ARE_P", "LIN_H"}));
    TThematicMap *map = modelMaps()->ActualMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(childNames(map), (QStringList{"PNT_S", "ARE_P", "LIN_H"}));
    EXPECT_TRUE(dynamic_cast<TThematicLayer *>(map->Get(2))->SwitchedOff());
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked) << "the moved list keeps the checks";

    // The maps are saved while the project is still open. The file name and the project are then
    // cleared and the queue is pumped, so the second load starts without a project and can show
    // only what was written to disk.
    mainTool->SaveMaps();
    mainTool->SetPropertyStringByName(QStringLiteral("ProjectFile"), QString());
    mainTool->SetProject(nullptr);
    pump();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(project));
    // Fetched again, because the map pointer from before belongs to the project that was closed.
    TThematicMap *reopened = modelMaps()->ActualMap();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(childNames(reopened), (QStringList{"PNT_S", "ARE_P", "LIN_H"}));
    auto *off = dynamic_cast<TThematicLayer *>(reopened->Get(2));
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->SwitchedOff());
    EXPECT_FALSE(dynamic_cast<TThematicLayer *>(reopened->Get(0))->SwitchedOff());
    EXPECT_TRUE(off->DataLayer()) << "bound to the data read after the maps";
}

TEST_F(ThematicEditorsTest, DropsOntoItselfOrTheEndAndChecksBackOn)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(writeProject({"A", "B", "C"})));
    TThematicMaps_Editor *editor = openEditor();
    ThematicLayerList *list = editor->EditorForm()->ListLayers();
    TThematicMap *map = modelMaps()->ActualMap();
    // A layer dropped on itself leaves the order as it was.
    list->DropOn(list->topLevelItem(1), list->topLevelItem(1));
    EXPECT_EQ(childNames(map), (QStringList{"A", "B", "C"}));
    // The dragged layer goes in front of its target: A, taken from row 0 and dropped on C, lands
    // between B and C, not after C.
    list->DropOn(list->topLevelItem(0), list->topLevelItem(2));
    EXPECT_EQ(childNames(map), (QStringList{"B", "A", "C"})) << "the first onto the third: between second and third";
    // No target means the empty space below the rows, so the layer goes to the end: B, A, C
    // becomes A, C, B.
    list->DropOn(list->topLevelItem(0), nullptr);
    EXPECT_EQ(childNames(map), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(itemTexts(list), (QStringList{"A", "C", "B"}));

    // Taken only after the drops, when row 0 is layer A both in the list and in the map; the
    // checks below compare this row with map->Get(0).
    QTreeWidgetItem *item = list->topLevelItem(0);
    const QIcon before = item->icon(0);
    // Off and on again must bring the layer back to its first state, so a handler that reacted
    // only to unchecking would fail here.
    item->setCheckState(0, Qt::Unchecked);
    item->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(dynamic_cast<TThematicLayer *>(map->Get(0))->SwitchedOff());

    // The colour column: a left click switches the colour's use, the right
    // one chooses the colour.
    auto *layer = dynamic_cast<TThematicLayer *>(map->Get(0));
    editor->ColourClick(item, false);
    EXPECT_TRUE(layer->UseColor());
    // Replacing the chooser keeps a real colour dialog from opening. It is handed a colour,
    // ignored here, and returns the one chosen.
    editor->chooseColour = [](int) { return std::optional<int>(0x0000ff); };
    editor->ColourClick(item, true);
    EXPECT_EQ(layer->Color(), 0x0000ff);
    // An empty optional stands for a cancelled choice, and the colour set just before has to
    // survive it.
    editor->chooseColour = [](int) { return std::optional<int>(); };
    editor->ColourClick(item, true);
    EXPECT_EQ(layer->Color(), 0x0000ff) << "cancelled";
}

TEST_F(ThematicEditorsTest, TheManagerSwitchesMapsOnlyToAnotherOne)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(writeProject({"A"})));
    auto *owner = new TOwnerEntity;
    owner->SetName(QStringLiteral("okno"));
    World()->ObjectModel()->AddElement(owner);
    auto *manager = new TMapManagerFrame;
    owner->AddElement(manager);
    manager->SetMaps(modelMaps());
    ASSERT_TRUE(manager->Combo());
    EXPECT_EQ(manager->Combo()->currentText(), QStringLiteral("Porosty"));
    // The queue is counted and not pumped, so a message posted by the change would still be there
    // to see. The count is compared with the one before, as earlier steps may have left messages
    // of their own.
    const int before = World()->Queue().PendingCount();
    manager->SetMapChange(true);
    EXPECT_EQ(World()->Queue().PendingCount(), before) << "the current map again changes nothing";
    // Index 1 is "Prázdná", the second map writeProject adds. The index is set first, since
    // SetMapChange(true) reads the map to switch to from the combo box.
    manager->Combo()->setCurrentIndex(1);
    manager->SetMapChange(true);
    EXPECT_EQ(modelMaps()->MapName(), QStringLiteral("Prázdná"));
    EXPECT_GT(World()->Queue().PendingCount(), 0);
}

// The manager's "Setting" opens the dialog on the current map: one frame
// per layer in the map's order (a text layer's and a lines layer's own
// kinds), none for a connection of type 0, one for a connection above 0.
TEST_F(ThematicEditorsTest, SettingOpensTheDialogWithAFramePerLayer)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(writeProject({"LIN_A", "ARE_B", "TXT_C"})));
    TThematicMaps *maps = modelMaps();
    auto *map = dynamic_cast<TThematicMap *>(maps->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(map);
    auto *lines = dynamic_cast<TThematicLayer *>(map->Get(0));
    auto *areas = dynamic_cast<TThematicLayer *>(map->Get(1));
    auto *texts = dynamic_cast<TThematicLayer *>(map->Get(2));
    ASSERT_TRUE(lines && areas && texts);
    // The layers are given different settings so that each frame can be told from the others: a
    // lines layer with points, an area switched off with a colour in use, and a text layer with
    // two items and a size.
    lines->SetLayerType(QStringLiteral("LIN"));
    lines->SetLinePoints(true);
    areas->SetSwitchedOff(true);
    // Colours keep red in the low byte, so 0x0000ff is pure red.
    areas->SetColor(0x0000ff);
    areas->SetUseColor(true);
    texts->SetAsText(true);
    texts->SetItemsString(QStringLiteral("OZN,DRUH"));
    texts->SetPropertyName(QStringLiteral("OZN"));
    texts->SetTextSize(2.5);
    // The connections follow the three layers, so the one of type 0 stands at position 3 and the
    // one of type 1 at position 4 of the map.
    for (int type : {0, 1}) {
        auto *connection = new TThematicConnection;
        connection->SetName(QStringLiteral("Spojeni%1").arg(type));
        connection->SetConnectionType(type);
        map->AddElement(connection);
    }

    auto *owner = new TOwnerEntity;
    owner->SetName(QStringLiteral("okno"));
    World()->ObjectModel()->AddElement(owner);
    auto *manager = new TMapManagerFrame;
    owner->AddElement(manager);
    manager->SetMaps(maps);

    // Filled while the dialog is open and checked after it closes, because the form and its frames
    // are gone by then.
    QString caption;
    QStringList mapItems, frameNames, layerNames, comboItems;
    // The start values are the opposite of what is expected below. If the answerer never runs, or
    // finds a number of frames other than four, the checks fail instead of passing by chance.
    bool linesKind = false, textKind = false, areaActive = true, areaUseColor = false, linePoints = false;
    int areaColour = 0;
    QString propName, size;
    // The answerer stands in for the user: it gets the form in place of a real modal run, and the
    // number it returns ends that run.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        // A cast to a reference throws std::bad_cast for any other form, so a wrong dialog cannot
        // pass unnoticed.
        auto &form = dynamic_cast<TThematicMapsEditor_Form &>(f);
        caption = f.Caption();
        for (int i = 0; i < form.MapList->topLevelItemCount(); ++i)
            mapItems << form.MapList->topLevelItem(i)->text(0);
        const auto frames = form.LayerFrames();
        for (TThematicLayerEditor_Frame *frame : frames) {
            frameNames << frame->objectName();
            layerNames << frame->l_LayerName->text();
        }
        // Guards the fixed indexes below. With another count the names gathered above still show
        // in the failure which frames were made.
        if (frames.size() == 4) {
            linesKind = dynamic_cast<TThematicLinesLayerEditor_Frame *>(frames[0]) != nullptr;
            if (auto *l = dynamic_cast<TThematicLinesLayerEditor_Frame *>(frames[0]))
                linePoints = l->cb_LinePoints->isChecked();
            areaActive = frames[1]->cb_Active->isChecked();
            areaColour = frames[1]->PanelColor();
            areaUseColor = frames[1]->cb_UseColor->isChecked();
            auto *t = dynamic_cast<TThematicLayerTextEditor_Frame *>(frames[2]);
            textKind = t != nullptr;
            if (t) {
                for (int i = 0; i < t->Combo->count(); ++i)
                    comboItems << t->Combo->itemText(i);
                propName = t->ed_PropName->text();
                size = t->ed_Size->text();
            }
        }
        // With VOREM_DIALOG_PICTURE set, the shown dialog saved as that PNG.
        if (const QString file = qEnvironmentVariable("VOREM_DIALOG_PICTURE"); !file.isEmpty())
            form.Window()->grab().save(file);
        return 2;
    });
    // The dialog runs inside this call, so everything gathered by the answerer is ready on the
    // next line.
    manager->SetSetting(true);
    // Cleared at once, because the lambda refers to local variables of this test and must not be
    // called after it ends.
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Porosty "));
    EXPECT_EQ(mapItems, QStringList({QStringLiteral("Porosty"), QStringLiteral("Prázdná")}));
    // The number in a frame's name is the position in the map, not the count of frames. The
    // connection of type 0 at position 3 gets no frame, so the names go from 2 straight to 4.
    EXPECT_EQ(frameNames, QStringList({QStringLiteral("ThematicLayer_0"), QStringLiteral("ThematicLayer_1"),
                                       QStringLiteral("ThematicLayer_2"), QStringLiteral("ThematicLayer_4")}));
    EXPECT_EQ(layerNames, QStringList({QStringLiteral("LIN_A"), QStringLiteral("ARE_B"), QStringLiteral("TXT_C"),
                                       QStringLiteral("Spojeni1")}));
    EXPECT_TRUE(linesKind && linePoints);
    EXPECT_FALSE(areaActive);
    EXPECT_EQ(areaColour, 0x0000ff);
    EXPECT_TRUE(areaUseColor);
    EXPECT_TRUE(textKind);
    EXPECT_EQ(comboItems, QStringList({QStringLiteral("OZN"), QStringLiteral("DRUH")}));
    EXPECT_EQ(propName, QStringLiteral("OZN"));
    EXPECT_EQ(size, QStringLiteral("2.5"));
    // Looked for twice, by the class name and then by type among the children, so a dialog left
    // behind under another name is found too.
    EXPECT_EQ(manager->FindElementName(QStringLiteral("TThematicMapsEditor")), nullptr);
    for (TElement *child : manager->Children())
        EXPECT_EQ(dynamic_cast<TThematicMapsEditor *>(child), nullptr) << "the dialog is freed after its run";
}

// The frames write straight to the layers: on/off, the colour (a
// cancelled choice writes nothing), the line options, the text property
// and size; a connection's frame writes every layer of the connection;
// guarded filling writes nothing.
TEST_F(ThematicEditorsTest, LayerEditorFramesWriteTheLayers)
{
    // Declared first and so destroyed last: the layers outlive the frames that edit them.
    std::vector<std::unique_ptr<TElement>> held;
    auto hold = [&held](TElement *e) { held.emplace_back(e); };
    // The frames below are locals with this widget as parent. Being declared later they are
    // destroyed earlier and leave the parent, which otherwise would delete objects that live on
    // the stack.
    QWidget panel;
    auto *layer = new TThematicLayer;
    hold(layer);
    layer->SetName(QStringLiteral("LIN_X"));
    layer->SetColor(0x00ff00);
    TThematicLinesLayerEditor_Frame lines(&panel);
    std::optional<int> answer = 0x112233;
    // The lambda holds the answer by reference, so changing the variable later changes what the
    // next click on the colour panel gets.
    lines.SetColorDialog([&answer](int) { return answer; });
    lines.SetLayer(layer);
    EXPECT_EQ(lines.PanelColor(), 0x00ff00);
    EXPECT_FALSE(layer->SwitchedOff()) << "filling the controls writes nothing";
    // click() acts as the user would and emits the signals. The box starts checked for a layer
    // that is on, so one click unchecks it and sets SwitchedOff: the two are opposites.
    lines.cb_Active->click();
    EXPECT_TRUE(layer->SwitchedOff());
    lines.cb_UseColor->click();
    EXPECT_TRUE(layer->UseColor());
    lines.ColorPanel->click();
    EXPECT_EQ(layer->Color(), 0x112233);
    answer.reset();
    lines.ColorPanel->click();
    EXPECT_EQ(layer->Color(), 0x112233) << "cancelled";
    lines.cb_SimpleLines->click();
    lines.cb_Barva0->click();
    EXPECT_TRUE(layer->SimpleLines());
    EXPECT_TRUE(layer->FillBackGround());
    // The box for line points was not clicked, so this shows that the other two boxes write only
    // their own options.
    EXPECT_FALSE(layer->LinePoints());

    auto *textLayer = new TThematicLayer;
    hold(textLayer);
    textLayer->SetAsText(true);
    textLayer->SetItemsString(QStringLiteral("OZN, DRUH"));
    TThematicLayerTextEditor_Frame text(&panel);
    text.SetLayer(textLayer);
    // isHidden is asked throughout because the panel is never shown: isVisible would be false for
    // each control, hidden by the frame or not.
    EXPECT_TRUE(text.cb_UseColor->isHidden());
    // setText emits textChanged, but neither textEdited nor editingFinished, so the size has to
    // reach the layer on the change of text itself.
    text.ed_Size->setText(QStringLiteral("3.25"));
    EXPECT_DOUBLE_EQ(textLayer->TextSize(), 3.25);
    text.Combo->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it. The items were given as "OZN, DRUH", and the value written has no leading space.
    emit text.Combo->activated(1);
    EXPECT_EQ(text.ed_PropName->text(), QStringLiteral("DRUH"));
    EXPECT_EQ(textLayer->PropertyName(), QStringLiteral("DRUH"));

    auto *connection = new TThematicConnection;
    hold(connection);
    connection->SetConnectionType(1);
    auto *a = new TThematicLayer;
    auto *b = new TThematicLayer;
    // The two layers belong to the connection and are not put in held as well, which would delete
    // them a second time.
    connection->AddElement(a);
    connection->AddElement(b);
    TThematicLayerEditor_Frame both(&panel);
    // The frame is told that it edits a connection before it gets one. A single click must then
    // switch off both layers, not just the first.
    both.SetLayerConnection(true);
    both.SetConnection(connection);
    EXPECT_TRUE(both.cb_Active->isChecked());
    both.cb_Active->click();
    EXPECT_TRUE(a->SwitchedOff() && b->SwitchedOff());

    TThematicLayerEditor_Frame nothing(&panel);
    // A connection passed as a layer is of the wrong type, so the frame has nothing to edit and
    // hides its base controls.
    nothing.SetLayer(connection);
    EXPECT_TRUE(nothing.cb_Active->isHidden() && nothing.ColorPanel->isHidden() && nothing.cb_UseColor->isHidden());
}

// A layer with a setup script shows "Setup": beside the colour panel for a
// "TILE_" layer, alone for any other; a click posts the script.
TEST_F(ThematicEditorsTest, SetupButtonOfLayersWithASetupScript)
{
    std::vector<std::unique_ptr<TElement>> held;
    QWidget panel;
    struct Case {
        const char *name;
        bool panelShown;
    };
    // The lower-case "tile_Mapy" shows that the prefix is matched without regard to case. "RASTR"
    // has the same script but not the prefix, so only its setup button stays.
    for (const Case &c : {Case{"tile_Mapy", true}, Case{"RASTR", false}}) {
        auto *layer = new TThematicLayer;
        held.emplace_back(layer);
        layer->SetName(QString::fromUtf8(c.name));
        layer->SetSetupScript(QStringLiteral("KYR\\Tile_Setup.QEX"));
        TThematicLayerEditor_Frame frame(&panel);
        frame.SetLayer(layer);
        EXPECT_FALSE(frame.b_Setup->isHidden()) << c.name;
        EXPECT_EQ(!frame.ColorPanel->isHidden(), c.panelShown) << c.name;
        EXPECT_EQ(!frame.cb_UseColor->isHidden(), c.panelShown) << c.name;
        EXPECT_EQ(frame.SetupScript(), QStringLiteral("KYR\\Tile_Setup.QEX"));
    }
    TThematicLayerEditor_Frame plain(&panel);
    auto *layer = new TThematicLayer;
    held.emplace_back(layer);
    plain.SetLayer(layer);
    EXPECT_TRUE(plain.b_Setup->isHidden()) << "no script, no button";
}

// Counts the redraws delivered to it.
class ReviewRecorder : public TOwnerEntity {
public:
    // Counting does not mark the message as handled: it goes on to the base class, so delivery
    // runs as it would without the recorder. The pointer is passed by reference and is tested for
    // null first.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_Review)
            ++reviews;
        TOwnerEntity::HandleMessage(message, handled);
    }
    int reviews = 0;
};

// A window tool of the main tool: counts the redraws it is asked for.
class MapWindowRecorder : public TTool {
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_Review)
            ++reviews;
        TTool::HandleMessage(message, handled);
    }
    int reviews = 0;
};

// The thematic maps window without a review script of its own: a layer
// switched off or on by its check box, or its colour switched, redraws the
// windows beside it that show a map of its maps, and no other window.
TEST_F(ThematicEditorsTest, ALayerSwitchedInTheWindowRedrawsTheWindowsShowingItsMap)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(writeProject({"ARE_P", "LIN_H"})));
    auto *showing = new MapWindowRecorder;
    mainTool->AddTool(showing);
    // One window has the current map as its input and the other the data itself, so only the first
    // shows a map of the edited maps.
    showing->SetInput(modelMaps()->ActualMap());
    auto *other = new MapWindowRecorder;
    mainTool->AddTool(other);
    other->SetInput(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    TThematicMaps_Editor *editor = openEditor();
    ThematicLayerList *list = editor->EditorForm()->ListLayers();
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Redraws are posted, not sent, so nothing is counted until the queue is pumped.
    pump();
    EXPECT_EQ(showing->reviews, 1);
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // Two changes before one pump give two redraws, which are not merged: 1 from before and 2 now
    // make 3.
    editor->ColourClick(list->topLevelItem(0), false);
    pump();
    EXPECT_EQ(showing->reviews, 3);
    EXPECT_EQ(other->reviews, 0) << "a window of other data is left as it is";
}

// "Přezobrazit" posts a redraw to the post tool with DirectPost, else to
// the post tool's owners, and keeps the dialog open; the dialog opens only
// over thematic maps.
TEST_F(ThematicEditorsTest, RedrawGoesToThePostToolOrItsOwners)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(writeProject({"A"})));
    auto *owner = new ReviewRecorder;
    // The owner is placed in the object model and the post tool under it, so a redraw meant for
    // the owners of the post tool has exactly this recorder to reach.
    World()->ObjectModel()->AddElement(owner);
    auto *post = new ReviewRecorder;
    owner->AddElement(post);
    for (const bool direct : {true, false}) {
        auto *dialog = new TThematicMapsEditor;
        mainTool->AddTool(dialog);
        dialog->SetInput(modelMaps());
        dialog->SetPostTool(post);
        dialog->SetDirectPost(direct);
        // The same recorders serve both rounds, so their counts start from zero each time.
        owner->reviews = post->reviews = 0;
        // Starts at -1, a value the check below rejects, so a dialog that never ran cannot pass
        // for one that stayed open.
        int stillOpen = -1;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            auto &form = dynamic_cast<TThematicMapsEditor_Form &>(f);
            form.b_Prezobrazit->click();
            // Read straight after the click: a modal result of 0 means that the button has not
            // ended the run.
            stillOpen = form.ModalResult();
            return 2;
        });
        // There is no pump between this call and the counts, so the redraw must be delivered by
        // the time DoIt returns.
        dialog->DoIt();
        TPLUVOForm::SetModalAnswerer(nullptr);
        EXPECT_EQ(stillOpen, 0) << "Přezobrazit does not close";
        EXPECT_EQ(post->reviews, direct ? 1 : 0) << direct;
        EXPECT_EQ(owner->reviews, direct ? 0 : 1) << direct;
        delete dialog;
    }

    // Any input but thematic maps shows nothing.
    auto *other = new TThematicMapsEditor;
    mainTool->AddTool(other);
    // A plain entity as input. The answerer sets the flag if a form is run at all, so the flag
    // staying false proves that no dialog came up.
    other->SetInput(owner);
    bool shown = false;
    TPLUVOForm::SetModalAnswerer([&shown](TPLUVOForm &) {
        shown = true;
        return 2;
    });
    other->DoIt();
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_FALSE(shown);
    delete other;
}

} // namespace
} // namespace pluvo::test
