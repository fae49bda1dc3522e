// The stands' areas built from the stand-group lines, each checked
// against GEOS's union of its groups.

#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// The fixture keeps the two unit layers that setUp hands to the tool, so the checks can read them
// after DoIt. setUp has to come first, as expectStandsEqualGroupUnions walks areUnit. The tool
// gathers the lines that part two stands, builds areas from them and gives each area to the stand
// it lies in. Messages and questions go to the host of the base fixture, where a test can queue an
// answer before the run and read the calls afterwards.
class CreateLHCGeometry : public UnitToolsTest {
protected:
    // The tool over the map, its unit layers made in the map's data.
    void setUp(TCreateLHCGeometry &tool, UnitMap &map, bool withLines = true)
    {
        areUnit = new TAreaCollection;
        areUnit->SetName(QStringLiteral("ARE_ZAK"));
        map.data->InsertElement(0, areUnit);
        if (withLines) {
            linUnit = new TPolyLineCollection;
            linUnit->SetName(QStringLiteral("LIN_ZAK"));
            map.data->InsertElement(0, linUnit);
        }
        tool.SetNoProgress(true);
        tool.SetComment(QStringLiteral("Porosty"));
        tool.SetUnitClassName(QStringLiteral("Tgis_Porost"));
        tool.SetLIN_DET(map.linDet);
        tool.SetARE_Unit(areUnit);
        // Without lines the tool gets a null layer, which it accepts: it still builds the areas
        // and reports NoLines.
        tool.SetLIN_Unit(withLines ? linUnit : nullptr);
        tool.SetForestModel(map.model);
        // Keeps the closing summary out of the host's messages, so that a test can expect an empty
        // list; the test with the hole switches it on again.
        tool.SetWithoutFinishPrompt(true);
    }

    // Every stand of ARE_Unit has the area of the union of its groups.
    void expectStandsEqualGroupUnions(int expectedStands)
    {
        Geos geos;
        int stands = 0;
        for (TElement *e : areUnit->Children()) {
            auto *stand = ElementAs<Tgis_Porost>(e);
            ASSERT_NE(stand, nullptr);
            SCOPED_TRACE(stand->_Dilec()->GetName().toStdString() + stand->GetName().toStdString());
            ++stands;
            GEOSGeometry *ours = geos.of(stand->Geometry());
            GEOSGeometry *reference = geos.unionOfGroups(*stand);
            ASSERT_NE(ours, nullptr);
            EXPECT_NEAR(geos.area(ours), geos.area(reference), 0.01);
            // Compares the shapes and not just their size, so a stand that received another
            // stand's area of equal size would be caught.
            EXPECT_LT(geos.symDifference(ours, reference), 0.01);
            geos.destroy(ours);
            geos.destroy(reference);
        }
        // The loop checks nothing when the layer is empty, so the number of stands is compared as
        // well.
        EXPECT_EQ(stands, expectedStands);
    }

    // The questions asked so far.
    QStringList asks() const
    {
        QStringList texts;
        // The host records messages and questions in one list, told apart by their kind.
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("ask"))
                texts << call.text;
        return texts;
    }

    TAreaCollection *areUnit = nullptr;
    TPolyLineCollection *linUnit = nullptr;
};

// Both ends of the extent have to lie at x, so a vertical line there counts, while a line that
// merely touches or crosses x does not.
bool hasLineAtX(TEntity &layer, double x)
{
    for (TElement *e : layer.Children())
        if (auto *line = ElementAs<TGeometryElement>(e); line && line->Geometry())
            if (std::abs(line->Geometry()->MinX() - x) < 1e-6 && std::abs(line->Geometry()->MaxX() - x) < 1e-6)
                return true;
    return false;
}

// The basic run: two stands give two areas, each is assigned and none is left over.
TEST_F(CreateLHCGeometry, StandOfTwoGroupsGetsOneAreaWithoutTheLineBetweenThem)
{
    UnitMap map(TwoStands());
    TCreateLHCGeometry tool;
    setUp(tool, map);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(tool.AreasBuilt(), 2);
    EXPECT_EQ(tool.AreasAssigned(), 2);
    EXPECT_EQ(tool.AreasDiscarded(), 0);
    Tgis_Porost *stand = map.stand(QStringLiteral("1/A/1"));
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(stand->Geometry(), nullptr);
    EXPECT_FALSE(stand->Geometry()->Is<TMultiAreaElement>());
    // The stand is 200 by 200 m, that is 40000 square metres.
    EXPECT_NEAR(stand->Plocha(), 4.0, 1e-9) << "hectares";
    expectStandsEqualGroupUnions(2);
    // The copied lines share their polylines; the one between the groups
    // of stand 1 is not among them.
    EXPECT_EQ(linUnit->GetCount(), tool.LinesGathered());
    EXPECT_FALSE(hasLineAtX(*linUnit, 100));
    EXPECT_TRUE(hasLineAtX(*linUnit, 200));
    EXPECT_TRUE(host.messages().isEmpty());
}

// With KURespect a line between two groups of one stand stays when their cadastral areas differ,
// so the stand is built in two pieces and holds them as one multi-area.
TEST_F(CreateLHCGeometry, KURespectSplitsAStandAtTheCadastralBorder)
{
    UnitMap map(TwoStands(QStringLiteral(":600001"), QStringLiteral(":600002")));
    TCreateLHCGeometry tool;
    setUp(tool, map);
    tool.SetKURespect(true);
    tool.DoIt();
    Tgis_Porost *stand = map.stand(QStringLiteral("1/A/1"));
    ASSERT_NE(stand->Geometry(), nullptr);
    auto *multi = ElementAs<TMultiAreaElement>(stand->Geometry());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetCount(), 2);
    // Two pieces for stand 1/A/1 and one area for the other stand. The number of stands stays at
    // two.
    EXPECT_EQ(tool.AreasBuilt(), 3);
    expectStandsEqualGroupUnions(2);
    EXPECT_TRUE(hasLineAtX(*linUnit, 100));
}

TEST_F(CreateLHCGeometry, HoleInAStandAndTheDiscardedAreaInside)
{
    const QString g = QStringLiteral("1/B/3/1"), h = QStringLiteral("1/B/3/2");
    // The cells of g and h together make eight, each of 1 ha, around one empty cell. Groups g and
    // h belong to the same stand, so the lines between them drop out and the edge of the empty
    // cell remains as a hole.
    UnitMap map({{g, g, g, QStringLiteral("2/A/1/1")},
                 {g, QString(), h, QStringLiteral("2/A/1/1")},
                 {g, g, h, QStringLiteral("2/A/1/1")}});
    TCreateLHCGeometry tool;
    setUp(tool, map, false);
    tool.SetWithoutFinishPrompt(false);
    tool.DoIt();
    EXPECT_TRUE(tool.NoLines());
    // The hole's own face lies in no stand group: built and discarded.
    EXPECT_EQ(tool.AreasBuilt(), 3);
    EXPECT_EQ(tool.AreasAssigned(), 2);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Porosty\r\nVytvořeno ploch: 3, přiřazeno jednotkám PRL: 2, "
                                                          "vyřazeno: 1")});
    Tgis_Porost *stand = map.stand(QStringLiteral("1/B/3"));
    ASSERT_NE(stand->Geometry(), nullptr);
    EXPECT_NEAR(stand->Plocha(), 8.0, 1e-9) << "hectares";
    expectStandsEqualGroupUnions(2);
}

// Three runs of one tool: the first builds, the second keeps the old geometry and adds to it, the
// third replaces it. The units and lines in the layers are recognised, so their counts stay the
// same after the second run.
TEST_F(CreateLHCGeometry, DontRemoveOldGeometryAddsTheNewAreasAndNoUnitTwice)
{
    UnitMap map(TwoStands());
    TCreateLHCGeometry tool;
    setUp(tool, map);
    tool.DoIt();
    const int units = areUnit->GetCount(), lines = linUnit->GetCount();
    tool.SetDontRemoveOldGeometry(true);
    tool.DoIt();
    EXPECT_EQ(areUnit->GetCount(), units);
    EXPECT_EQ(linUnit->GetCount(), lines) << "a line whose polyline is there already is not copied again";
    Tgis_Porost *stand = map.stand(QStringLiteral("1/A/1"));
    auto *multi = ElementAs<TMultiAreaElement>(stand->Geometry());
    ASSERT_NE(multi, nullptr);
    // The old area and the new one of the same shape stand side by side, because the tool adds
    // without merging them.
    EXPECT_EQ(multi->GetCount(), 2);
    // A third run removing the old geometry: one area again (the question
    // about the present geometry answered "Ano").
    tool.SetDontRemoveOldGeometry(false);
    tool.DoIt();
    // The single question comes from the third run: in the first there was no geometry to lose,
    // and in the second it was to be kept. No answer was queued, and the host's default lets the
    // run go on.
    EXPECT_EQ(asks().size(), 1);
    EXPECT_FALSE(map.stand(QStringLiteral("1/A/1"))->Geometry()->Is<TMultiAreaElement>());
    expectStandsEqualGroupUnions(2);
}

// Each refusal is checked by comparing the geometry pointer with the one from the first run, so
// even a rebuilt area of equal shape would count as a change.
TEST_F(CreateLHCGeometry, RefusedRunsLeaveTheUnitsAsTheyWere)
{
    UnitMap map(TwoStands());
    TCreateLHCGeometry tool;
    setUp(tool, map);
    tool.DoIt();
    Tgis_Porost *stand = map.stand(QStringLiteral("1/A/1"));
    TGeometry *built = stand->Geometry();
    ASSERT_NE(built, nullptr);

    // "Ne" to the question about the present geometry.
    host.clear();
    // Queued before the run, as the tool asks from within DoIt.
    host.answers.push_back(port::MsgButton::No);
    tool.DoIt();
    EXPECT_EQ(stand->Geometry(), built);

    // An unknown detail class stops the run before the reset.
    host.clear();
    // The class name has to be checked before the old geometry is removed; in the other order a
    // misspelt name would cost the stands their areas.
    tool.SetFrameClassName(QStringLiteral("Tgis_Neznama"));
    tool.DoIt();
    EXPECT_EQ(tool.Error(), TCreateLHCGeometry::kUnknownFrameClass);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Porosty\r\nNeznámá třída detailních jednotek [Tgis_Neznama]")});
    EXPECT_EQ(stand->Geometry(), built);

    // Missing required properties: the last missing one is named.
    struct Case {
        bool det, areas, model;
        // The checks do not stop at the first gap, and a later one overwrites the code: with both
        // LIN_DET (1) and ARE_Unit (2) absent the error is 2.
        int error;
        const char *name;
    } cases[] = {{false, true, true, 1, "LIN_DET"},
                 {true, false, true, 2, "ARE_Unit"},
                 {true, true, false, 4, "Model LHC"},
                 {false, false, true, 2, "ARE_Unit"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new tool for each row, so that no property or error of an earlier run is carried
        // along.
        TCreateLHCGeometry missing;
        missing.SetNoProgress(true);
        missing.SetComment(QStringLiteral("X"));
        missing.SetLIN_DET(c.det ? map.linDet : nullptr);
        missing.SetARE_Unit(c.areas ? areUnit : nullptr);
        missing.SetForestModel(c.model ? map.model : nullptr);
        host.clear();
        missing.DoIt();
        EXPECT_EQ(missing.Error(), c.error);
        EXPECT_EQ(host.messages(),
                  QStringList{QStringLiteral("X\r\nPovinný parametr %1 chybí").arg(QLatin1String(c.name))});
    }
    EXPECT_EQ(stand->Geometry(), built);
}

TEST_F(CreateLHCGeometry, UnknownUnitClassIsReplacedByTheStandOnlyWhenTheUserAgrees)
{
    UnitMap map(TwoStands());
    TCreateLHCGeometry tool;
    setUp(tool, map);
    tool.SetUnitClassName(QStringLiteral("Tgis_Nic"));
    // The first run is refused and leaves the unit layer empty. The second has no queued answer,
    // so the host's default agrees and the stand class takes the place of the unknown one.
    host.answers.push_back(port::MsgButton::No);
    tool.DoIt();
    EXPECT_EQ(asks(), QStringList{QStringLiteral("Chybí (nebo je špatně)třída Jednotky PRL[Tgis_Nic] a bude tudíž "
                                                 "nahrazena Porostem (Tgis_Porost). Pokračovat?")});
    EXPECT_EQ(areUnit->GetCount(), 0);
    tool.DoIt();
    EXPECT_EQ(tool.UnitClass(), &Tgis_Porost::staticClass());
    expectStandsEqualGroupUnions(2);
}

} // namespace
