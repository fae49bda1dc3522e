// Thematic maps over the script fixture's data layers (WORLD.DATA with the
// layers A, B and C): binding by name on reset, clearing before a save,
// the user's maps taken in once, and connecting another container.

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/world/e_World.h"
#include "platform/display/t_Interpret.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/script/testing/ScriptFixture.h"

#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

class ThematicMapsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        RegisterLayoutThematicClasses();
        maps = new TThematicMaps;
        maps->SetName(QStringLiteral("MAPS"));
        maps->SetLayersPath(QStringLiteral("WORLD.DATA"));
        world->AddElement(maps);
    }
    TThematicMap *newMap(TThematicMaps *container, const QString &name, const QStringList &layers)
    {
        container->SetNewMap(name);
        TThematicMap *map = container->LastMap();
        for (const QString &layer : layers)
            map->SetNewLayer(layer);
        return map;
    }
    static TThematicLayer *layer(TEntity *map, int index) { return dynamic_cast<TThematicLayer *>(map->Get(index)); }
    static QStringList childNames(const TEntity *entity)
    {
        QStringList names;
        for (TElement *child : entity->Children())
            names << child->GetName();
        return names;
    }
    // What each layer of the map draws: its data layer's name, "-" for
    // none.
    static QStringList bound(const TThematicMap *map)
    {
        QStringList names;
        for (TElement *child : map->Children())
            if (auto *l = dynamic_cast<TThematicLayer *>(child))
                names << (l->DataLayer() ? l->DataLayer()->GetName() : QStringLiteral("-"));
        return names;
    }

    TThematicMaps *maps = nullptr;
};

TEST_F(ThematicMapsTest, ResetBindsLayersByNameAndLeavesUnknownNamesEmpty)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Porosty"), {"A", "X", "C"});
    EXPECT_EQ(map->LayersPath(), QStringLiteral("WORLD.DATA")) << "a new map takes the container's path";
    maps->SetReset(true);
    EXPECT_EQ(bound(map), (QStringList{"A", "-", "C"}));
    EXPECT_EQ(map->Layers(), data);
    EXPECT_EQ(data->GetCount(), 3) << "the data layers stay where they are";
    EXPECT_EQ(data->Get(0)->GetOwnersCount(), 2);

    // A second reset binds again instead of adding twice.
    maps->SetReset(true);
    EXPECT_EQ(bound(map), (QStringList{"A", "-", "C"}));
    EXPECT_EQ(layer(map, 0)->GetCount(), 1);
}

TEST_F(ThematicMapsTest, ARendererAmongTheChildrenIsNeverTheData)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Porosty"), {"B"});
    TThematicLayer *l = layer(map, 0);
    auto *renderer = new TInterpret;
    l->SetInterpret(renderer);
    // A renderer a model file read back as a plain child.
    l->AddElement(new TInterpret);
    maps->SetReset(true);
    ASSERT_TRUE(l->DataLayer());
    EXPECT_EQ(l->DataLayer()->GetName(), QStringLiteral("B"));
    maps->SetClearIt(true);
    EXPECT_FALSE(l->DataLayer());
    EXPECT_EQ(l->GetCount(), 2) << "the renderers stay";
    EXPECT_EQ(l->Interpret(), renderer);
}

TEST_F(ThematicMapsTest, AMapWithoutItsLayersEntityIsEmptyAndSaysSo)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Jinde"), {"A"});
    map->SetLayersPath(QStringLiteral("WORLD.NIKDE"));
    const int before = world->Queue().PendingCount();
    map->SetReset(false); // any value resets a map
    EXPECT_EQ(bound(map), QStringList{QStringLiteral("-")});
    EXPECT_EQ(world->Queue().PendingCount(), before + 1) << "one protocol line";
}

TEST_F(ThematicMapsTest, FalseLeavesTheContainerAlone)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Porosty"), {"A"});
    maps->SetReset(false);
    EXPECT_EQ(bound(map), QStringList{QStringLiteral("-")});
}

TEST_F(ThematicMapsTest, ClearKeepsDefinitionsAndResetBindsThemAgain)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Porosty"), {"B", "A"});
    layer(map, 0)->SetSwitchedOff(true);
    layer(map, 1)->SetColor(5);
    maps->SetReset(true);
    maps->SetClearIt(true);
    EXPECT_EQ(bound(map), (QStringList{"-", "-"}));
    EXPECT_EQ(data->GetCount(), 3);

    // Saved cleared, read back and reset: the same maps.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mapy.ZMP"));
    SaveModelFile(maps, file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    auto *copy = dynamic_cast<TThematicMaps *>(loaded.get());
    ASSERT_TRUE(copy);
    world->AddElement(loaded.release());
    copy->SetReset(true);
    auto *copied = dynamic_cast<TThematicMap *>(copy->Get(0));
    ASSERT_TRUE(copied);
    EXPECT_EQ(childNames(copied), (QStringList{"B", "A"}));
    EXPECT_EQ(bound(copied), (QStringList{"B", "A"}));
    EXPECT_TRUE(layer(copied, 0)->SwitchedOff());
    EXPECT_EQ(layer(copied, 1)->Color(), 5);
}

TEST_F(ThematicMapsTest, TheUsersMapsJoinOnceAndAreNotSavedWithTheContainer)
{
    auto *mine = new TOwnerEntity;
    mine->SetName(QStringLiteral("MojeMapy"));
    world->AddElement(mine);
    auto *own = new TThematicMap;
    own->SetName(QStringLiteral("Moje"));
    own->SetLayersPath(QStringLiteral("WORLD.DATA"));
    own->SetNewLayer(QStringLiteral("C"));
    mine->AddElement(own);
    newMap(maps, QStringLiteral("Porosty"), {"A"});
    maps->SetUserMapsPath(QStringLiteral("WORLD.MojeMapy"));

    maps->SetReset(true);
    maps->SetReset(true);
    EXPECT_EQ(childNames(maps), (QStringList{"Porosty", "Moje"}));
    EXPECT_TRUE(own->UserMap());
    EXPECT_EQ(bound(own), QStringList{QStringLiteral("C")});

    maps->SetClearIt(true);
    EXPECT_EQ(childNames(maps), QStringList{QStringLiteral("Porosty")});
    EXPECT_EQ(mine->IndexOf(own), 0) << "the user's map stays in the user's place";
    maps->SetReset(true);
    EXPECT_EQ(childNames(maps), (QStringList{"Porosty", "Moje"}));
}

// Layers that came into the data and that no map drawn from it lists yet
// join each such map once, in the data's order: a layer of areas the map
// fills under its layers (where a renamed stand layer lay), anything else
// over them, areas told to be drawn outlined too (under the stands' fills
// they were never seen); the user's maps and the maps of other data stay
// as they are, and a name is compared without letter case.
TEST_F(ThematicMapsTest, LayersNewInTheDataJoinEveryMapOfTheData)
{
    TThematicMap *first = newMap(maps, QStringLiteral("Porosty"), {"A", "b"});
    TThematicMap *second = newMap(maps, QStringLiteral("Vodstvo"), {"C"});
    TThematicMap *elsewhere = newMap(maps, QStringLiteral("Jinde"), {"A"});
    elsewhere->SetLayersPath(QStringLiteral("WORLD.JINE"));
    auto *other = new TOwnerEntity;
    other->SetName(QStringLiteral("JINE"));
    world->AddElement(other);
    TThematicMap *users = newMap(maps, QStringLiteral("Moje"), {"A"});
    users->SetUserMap(true);
    // A renamed stand layer (TopoL areas) and a shapefile's areas.
    const std::pair<const char *, TElement *> areaLayers[] = {{"PorLesy", new TTopolAreaElement},
                                                              {"Mokrady", new TSHPAreaElement}};
    for (const auto &[name, area] : areaLayers) {
        auto *areas = new TAreaCollection;
        areas->SetName(QString::fromLatin1(name));
        areas->AddElement(area);
        data->AddElement(areas);
    }
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Potoky"));
    data->AddElement(lines);

    EXPECT_EQ(maps->ListNewLayers(data), 3) << "A, B and C are listed by a map of the data";
    EXPECT_EQ(childNames(first), (QStringList{"PorLesy", "A", "b", "Mokrady", "Potoky"}));
    EXPECT_EQ(childNames(second), (QStringList{"PorLesy", "C", "Mokrady", "Potoky"}));
    EXPECT_EQ(childNames(elsewhere), QStringList{QStringLiteral("A")});
    EXPECT_EQ(childNames(users), QStringList{QStringLiteral("A")});
    for (TElement *child : first->Children())
        EXPECT_FALSE(dynamic_cast<TThematicLayer *>(child)->SwitchedOff()) << child->GetName().toStdString();
    maps->SetReset(true);
    EXPECT_EQ(bound(second), (QStringList{"PorLesy", "C", "Mokrady", "Potoky"}));

    EXPECT_EQ(maps->ListNewLayers(data), 0) << "listed once";
    EXPECT_EQ(first->GetCount(), 5);
}

TEST_F(ThematicMapsTest, ConnectingTwiceAddsEachLayerOnceInItsPlace)
{
    TThematicMap *map = newMap(maps, QStringLiteral("Porosty"), {"A", "B"});
    auto *other = new TThematicMaps;
    other->SetName(QStringLiteral("JINE"));
    world->AddElement(other);
    TThematicMap *otherMap = newMap(other, QStringLiteral("Porosty"), {"Z", "b", "Y"});
    newMap(other, QStringLiteral("Nova"), {"Q"});
    auto *text = new TThematicLayer;
    text->SetName(QStringLiteral("B"));
    text->SetLayerName(QStringLiteral("B"));
    otherMap->AddElement(text);
    text->SetAsText(true);

    maps->SetConnectMaps(other);
    maps->SetConnectMaps(other);
    // Z before everything, b's connection just before B, Y after it; the
    // text layer of the same name gets a connection of its own.
    EXPECT_EQ(childNames(map), (QStringList{"Z_CONNECT", "A", "b_CONNECT", "B", "Y_CONNECT", "B_CONNECT_txt"}));
    for (int i : {0, 2, 4, 5})
        EXPECT_EQ(dynamic_cast<TEntity *>(map->Get(i))->GetCount(), 1) << i;
    EXPECT_EQ(childNames(maps), (QStringList{"Porosty", "Nova", "_CONNECT"}));
    auto *top = dynamic_cast<TThematicConnection *>(maps->FindElementName(QStringLiteral("_CONNECT")));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->GetCount(), 1);

    maps->SetDisConnectMaps(other);
    for (int i : {0, 2, 4, 5})
        EXPECT_EQ(dynamic_cast<TEntity *>(map->Get(i))->GetCount(), 0) << "empty connections stay";
    EXPECT_EQ(top->GetCount(), 0);
    EXPECT_EQ(otherMap->GetCount(), 4) << "the other container keeps its layers";
}

} // namespace
} // namespace pluvo::test
