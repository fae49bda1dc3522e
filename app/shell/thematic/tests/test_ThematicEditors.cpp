// The thematic maps window and the map manager on the offscreen platform:
// the icons of the layer kinds, switching layers by their check boxes,
// reordering by dragging, the colour column, the map list of the manager,
// and a project whose switched-off and moved layer stays so after it is
// saved and opened again.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

class ThematicEditorsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        RegisterLayoutThematicClasses();
        RegisterShellThematicClasses();
        ASSERT_TRUE(folder.isValid());
        QDir(programFolder()).mkpath(QStringLiteral("KYR"));
        std::unique_ptr<TOwnerEntity> species(entity("Znacky_DBF", {}));
        SaveModelFile(species.get(), programFolder() + QStringLiteral("KYR/Zn.zuk"));
    }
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
        std::unique_ptr<TVOZIRUVEProject> project(new TVOZIRUVEProject);
        project->SetName(QStringLiteral("Les"));
        const QString file = folder.filePath(QStringLiteral("Les.ZPR"));
        SaveModelFile(project.get(), file);
        std::unique_ptr<TOwnerEntity> data(entity("DATA", layers));
        SaveModelFile(data.get(), folder.filePath(QStringLiteral("Les.zuk")));
        auto maps = std::make_unique<TThematicMaps>();
        maps->SetName(QStringLiteral("MAPS"));
        maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
        maps->SetMapName(QStringLiteral("Porosty"));
        maps->SetNewMap(QStringLiteral("Porosty"));
        for (const char *layer : layers)
            maps->LastMap()->SetNewLayer(QString::fromUtf8(layer));
        maps->SetNewMap(QStringLiteral("Prázdná"));
        SaveModelFile(maps.get(), folder.filePath(QStringLiteral("Les.ZMP")));
        return file;
    }
    TThematicMaps *modelMaps() const
    {
        return dynamic_cast<TThematicMaps *>(World()->ObjectModel()->FindElementName(QStringLiteral("MAPS")));
    }
    TThematicMaps_Editor *openEditor()
    {
        auto *editor = new TThematicMaps_Editor;
        mainTool->AddTool(editor);
        editor->SetInput(modelMaps());
        editor->SetVisible(true);
        return editor;
    }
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

    QTemporaryDir folder;
};

TEST_F(ThematicEditorsTest, LayerIconsFollowTheKindAndDimWhenOff)
{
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
        auto *content = new TOwnerEntity;
        content->AddElement(new TOwnerEntity);
        keep->AddElement(content);
        layer->AddElement(content);
        if (c.asText)
            layer->SetAsText(true);
        layer->SetSwitchedOff(c.off);
        EXPECT_EQ(ThematicLayerIcon(layer), c.icon) << c.name;
    }
    auto *empty = new TThematicLayer;
    empty->SetName(QStringLiteral("ARE"));
    keep->AddElement(empty);
    EXPECT_EQ(ThematicLayerIcon(empty), 9) << "a layer without data is dimmed";
}

TEST_F(ThematicEditorsTest, ASwitchedOffAndDraggedLayerStaysSoAfterReopeningTheProject)
{
    const QString project = writeProject({"ARE_P", "LIN_H", "PNT_S"});
    ASSERT_TRUE(mainTool->LoadProjectFromFile(project));
    TThematicMaps_Editor *editor = openEditor();
    TTematicMap_Editor_Form *form = editor->EditorForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(itemTexts(form->MapList()), (QStringList{"Porosty", "Prázdná"}));
    EXPECT_EQ(form->MapList()->currentItem()->text(0), QStringLiteral("Porosty"));
    ThematicLayerList *list = form->ListLayers();
    ASSERT_EQ(itemTexts(list), (QStringList{"ARE_P", "LIN_H", "PNT_S"}));
    EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(Qt::black)) << "bound to its data";

    // LIN_H off by its check box; PNT_S dragged onto ARE_P.
    list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    list->DropOn(list->topLevelItem(2), list->topLevelItem(0));
    EXPECT_EQ(itemTexts(list), (QStringList{"PNT_S", "ARE_P", "LIN_H"}));
    TThematicMap *map = modelMaps()->ActualMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(childNames(map), (QStringList{"PNT_S", "ARE_P", "LIN_H"}));
    EXPECT_TRUE(dynamic_cast<TThematicLayer *>(map->Get(2))->SwitchedOff());
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked) << "the moved list keeps the checks";

    mainTool->SaveMaps();
    mainTool->SetPropertyStringByName(QStringLiteral("ProjectFile"), QString());
    mainTool->SetProject(nullptr);
    pump();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(project));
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
    list->DropOn(list->topLevelItem(1), list->topLevelItem(1));
    EXPECT_EQ(childNames(map), (QStringList{"A", "B", "C"}));
    list->DropOn(list->topLevelItem(0), list->topLevelItem(2));
    EXPECT_EQ(childNames(map), (QStringList{"B", "A", "C"})) << "the first onto the third: between second and third";
    list->DropOn(list->topLevelItem(0), nullptr);
    EXPECT_EQ(childNames(map), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(itemTexts(list), (QStringList{"A", "C", "B"}));

    QTreeWidgetItem *item = list->topLevelItem(0);
    const QIcon before = item->icon(0);
    item->setCheckState(0, Qt::Unchecked);
    item->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(dynamic_cast<TThematicLayer *>(map->Get(0))->SwitchedOff());

    // The colour column: a left click switches the colour's use, the right
    // one chooses the colour.
    auto *layer = dynamic_cast<TThematicLayer *>(map->Get(0));
    editor->ColourClick(item, false);
    EXPECT_TRUE(layer->UseColor());
    editor->chooseColour = [](int) { return std::optional<int>(0x0000ff); };
    editor->ColourClick(item, true);
    EXPECT_EQ(layer->Color(), 0x0000ff);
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
    const int before = World()->Queue().PendingCount();
    manager->SetMapChange(true);
    EXPECT_EQ(World()->Queue().PendingCount(), before) << "the current map again changes nothing";
    manager->Combo()->setCurrentIndex(1);
    manager->SetMapChange(true);
    EXPECT_EQ(modelMaps()->MapName(), QStringLiteral("Prázdná"));
    EXPECT_GT(World()->Queue().PendingCount(), 0);
}

} // namespace
} // namespace pluvo::test
