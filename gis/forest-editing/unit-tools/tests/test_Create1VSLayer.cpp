// The hatched areas of the first age degree: designations read by storeys,
// the stand groups and hatched areas taken up, and the areas rebuilt from
// their lines (GEOS the reference of the rebuilt areas).

#include "gis/forest-editing/unit-tools/t_Create1VSLayer.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QMap>

#include <cmath>

namespace pluvo {

// The hatch a script's table gives an element: by its name, else a
// default. Stands in for the script's own result tools.
class TTestHatchTable : public TResultTool {
    PLUVO_CLASS(TTestHatchTable, TResultTool)
public:
    // The answer is left as text in m_result, so the tool under test gets the hatch number as a
    // string. With no input the name is empty, which misses the tables used here and gives the
    // fallback.
    void DoIt() override
    {
        const QString name = Input() ? Input()->GetName() : QString();
        m_result = QString::number(byName.value(name, fallback));
    }
    QMap<QString, int> byName;
    int fallback = 0;
};

PLUVO_DEFINE_CLASS_NOPROPS(TTestHatchTable, TResultTool, "test_Create1VSLayer")

} // namespace pluvo

namespace pluvo::unittest {
namespace {

// Pins how a designation splits at the slashes into storeys, each a number with its letters.
// Capitals and blanks are skipped without ending the number, so "1A2b" reads as 12 with "b", while
// a digit after a small letter is dropped, so " 1 a b2" reads as 1 with "ab". Reading stops after
// four storeys: the closing 1 of "3/4/5/6/1" is lost and the group does not count as VS 1.
TEST(Create1VSLayerDesignations, StoreysTable)
{
    struct Case {
        const char *designation;
        // Taken off a storey number that reaches it: with 11, "12" becomes 1 and "11" becomes 0,
        // while "3" lies below it and stays 3.
        int baseValue;
        // The first is what VS1 returns, the second its output argument. The second is true when
        // storeys 1 and 2 are both present, in either order, as "2/1" shows.
        bool vs1, vs12;
        std::vector<TEtazRec> storeys;
    } cases[] = {
        {"1a", 0, true, false, {{1, QStringLiteral("a")}}},
        {"1/2b", 0, true, true, {{1, QString()}, {2, QStringLiteral("b")}}},
        {"12", 0, false, false, {{12, QString()}}},
        {"12", 11, true, false, {{1, QString()}}},
        {"11", 11, false, false, {{0, QString()}}},
        {"3", 11, false, false, {{3, QString()}}},
        {"3/4/5/6/1", 0, false, false, {{3, {}}, {4, {}}, {5, {}}, {6, {}}}},
        {" 1 a b2", 0, true, false, {{1, QStringLiteral("ab")}}},
        {"1A2b", 0, false, false, {{12, QStringLiteral("b")}}},
        {"ab", 0, false, false, {{0, QStringLiteral("ab")}}},
        {"2/1", 0, true, true, {{2, {}}, {1, {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.designation);
        TCreate1VSLayer tool;
        tool.SetBaseValue(c.baseValue);
        const QString text = QString::fromUtf8(c.designation);
        EXPECT_EQ(tool.ReadStoreys(text), c.storeys);
        // Declared inside the loop, so a true from one row cannot carry over into the next.
        bool vs12 = false;
        EXPECT_EQ(tool.VS1(text, vs12), c.vs1);
        EXPECT_EQ(vs12, c.vs12);
    }
}

class Create1VSLayer : public UnitToolsTest {
protected:
    void SetUp() override
    {
        UnitToolsTest::SetUp();
        // SetUp runs before each test, but a static initialiser runs once per process, so the
        // table class is registered a single time however many tests use the fixture.
        static const bool registered = [] {
            RegisterElementClass<TTestHatchTable>();
            return true;
        }();
        (void)registered;
    }
    // Three stand groups side by side, renamed to the designations.
    static void rename(UnitMap &map, const QStringList &names)
    {
        for (TElement *e : map.areDet->Children()) {
            auto *group = static_cast<Tgis_PorostniSkupina *>(e);
            // The column comes from the group's X, not from its place in the layer, so the order
            // of the children does not matter. With cells of 100, an X of 150 gives column 1. A
            // column past the end of the list gets an empty name.
            const int column = int(std::floor(group->GetX() / map.cell));
            group->SetName(names.value(column));
        }
    }
    static TTestHatchTable *table(int fallback, QMap<QString, int> byName = {})
    {
        auto *t = new TTestHatchTable;
        t->fallback = fallback;
        t->byName = byName;
        return t;
    }
    Geos geos;
};

// Each group of storey 1 is looked up in one of the two tables: Tab2 when it also has storey 2,
// otherwise Tab1. The answer becomes the symbol of a new hatched area whose geometry is rebuilt
// from copied lines, and an answer of 0 makes no area.
TEST_F(Create1VSLayer, VS1GroupsGetHatchedAreasAsTheTablesSay)
{
    UnitMap map({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2"), QStringLiteral("1/A/1/3"),
                  QStringLiteral("1/A/1/4")}});
    rename(map, {QStringLiteral("1a"), QStringLiteral("1/2b"), QStringLiteral("3a"), QStringLiteral("1c")});
    TAreaCollection out;
    TCreate1VSLayer tool;
    tool.SetDETLayer(map.areDet);
    tool.SetLayer(&out);
    // The fallback 21 serves "1a", while the entry for "1c" answers 0 and so suppresses its area.
    tool.SetTab1(table(21, {{QStringLiteral("1c"), 0}}));
    tool.SetTab2(table(22));
    tool.DoIt();
    // Counts 1a, 1/2b and 1c. The group 1c is listed although it ends without an area, because the
    // list is filled by designation and not by the table's answer. The group 1/2b stands in this
    // list and in L12 as well.
    EXPECT_EQ(tool.L1()->GetCount(), 3);
    EXPECT_EQ(tool.L12()->GetCount(), 1);
    // 1a hatched 21, 1/2b hatched 22 (Tab2), 3a no VS 1, 1c answered 0.
    ASSERT_EQ(out.GetCount(), 2);
    for (TElement *e : out.Children()) {
        auto *hatched = ElementAs<TSRFPlocha>(e);
        ASSERT_TRUE(hatched);
        EXPECT_EQ(hatched->Barva(), 14);
        const int column = int(std::floor(hatched->GetX() / map.cell));
        EXPECT_EQ(hatched->Znacka(), column == 0 ? 21 : 22);
        // The rebuilt area is the group's own, by GEOS.
        auto *group = static_cast<Tgis_PorostniSkupina *>(map.areDet->Get(0));
        for (TElement *g : map.areDet->Children())
            if (int(std::floor(static_cast<Tgis_ForestUnit *>(g)->GetX() / map.cell)) == column)
                group = static_cast<Tgis_PorostniSkupina *>(g);
        GEOSGeometry *a = geos.of(hatched->Geometry());
        GEOSGeometry *b = geos.of(group->Geometry());
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(geos.area(a), geos.area(b), 0.01);
        // Equal sizes alone would also fit an area of the right size in the wrong place; the
        // symmetric difference shows that the two shapes coincide.
        EXPECT_LT(geos.symDifference(a, b), 0.01);
        geos.destroy(a);
        geos.destroy(b);
    }
    // The group's own lines were copied, not taken.
    EXPECT_GT(tool.Lines()->GetCount(), 0);
    for (TElement *l : tool.Lines()->Children())
        EXPECT_EQ(map.linDet->IndexOf(l), -1);
    // Running twice adds the hatched areas twice.
    tool.DoIt();
    // The tool does not clear the target layer before it adds, so the second run puts two more
    // areas beside the first two.
    EXPECT_EQ(out.GetCount(), 4);
    out.FreeAll();
}

// Both groups have storey 1 and symbol 1, and differ in colour: the one in colour 3 is passed
// over, the one in colour 14 gets a hatched area. The same tool runs first without and then with
// Tab1.
TEST_F(Create1VSLayer, PlainSymbolOneAndNoTablesMakeNothing)
{
    UnitMap map({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2")}});
    rename(map, {QStringLiteral("1a"), QStringLiteral("1b")});
    auto *plain = static_cast<Tgis_ForestUnit *>(map.areDet->Get(0));
    auto *yellow = static_cast<Tgis_ForestUnit *>(map.areDet->Get(1));
    plain->SetZnacka(1);
    plain->SetBarva(3);
    yellow->SetZnacka(1);
    yellow->SetBarva(14);
    TAreaCollection out;
    TCreate1VSLayer tool;
    tool.SetDETLayer(map.areDet);
    tool.SetLayer(&out);
    tool.DoIt();
    EXPECT_EQ(out.GetCount(), 0) << "without Tab1 no hatched area is made";
    tool.SetTab1(table(7));
    tool.DoIt();
    ASSERT_EQ(out.GetCount(), 1);
    // The cells are 100 wide, so a tolerance of half a cell is enough to tell which of the two
    // groups the area belongs to.
    EXPECT_NEAR(static_cast<TSRFPlocha *>(out.Get(0))->GetX(), yellow->GetX(), 50.0);
    out.FreeAll();
}

// Hatched areas that exist already are sorted by the group they lie in. The one inside the VS 1/2
// group is cut out of that group and hatched by Tab2; the one inside 4a counts when OtherSRFYellow
// is set.
TEST_F(Create1VSLayer, ExistingHatchedAreasInsideAndOutsideVS1)
{
    UnitMap map({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2")}});
    rename(map, {QStringLiteral("1/2a"), QStringLiteral("4a")});
    // Hatched islands: one inside the VS 1/2 group, one inside the other.
    TAreaCollection srf;
    // Makes a closed ring of 40 by 80, that is 3200, starting 10 in from the west edge of the cell
    // at x0. The first point is repeated at the end to close it.
    auto island = [&](double x0, const QString &name) {
        auto *ring = new TPolyLineElement;
        for (TDoubleCoord p : {TDoubleCoord{x0 + 10, 10}, {x0 + 50, 10}, {x0 + 50, 90}, {x0 + 10, 90}, {x0 + 10, 10}})
            ring->AddXY(p.X, p.Y);
        ring->RecalculateRect();
        auto *area = test::makeBorder({{ring, true}});
        PlaceAreaLabelPoint(area);
        auto *hatched = new TSRFPlocha;
        hatched->SetName(name);
        hatched->SetGeometry(area);
        srf.AddAndUpdateRect(hatched);
        return hatched;
    };
    island(0, QStringLiteral("in"));
    island(100, QStringLiteral("out"));
    // Both passes read the same srf layer, so it has to outlive the loop and is freed after it,
    // while the output is freed in each pass.
    for (bool yellow : {false, true}) {
        SCOPED_TRACE(yellow);
        TAreaCollection out;
        TCreate1VSLayer tool;
        tool.SetDETLayer(map.areDet);
        tool.SetLayer(&out);
        tool.SetSRFLayer(&srf);
        tool.SetOtherSRFYellow(yellow);
        // The 31 for "in" is not expected to turn up: that island lies in a VS 1/2 group, so Tab2
        // answers 40 for it.
        tool.SetTab1(table(30, {{QStringLiteral("in"), 31}, {QStringLiteral("out"), 32}}));
        tool.SetTab2(table(40));
        tool.DoIt();
        EXPECT_EQ(tool.L1_SRF()->GetCount(), yellow ? 2 : 1);
        EXPECT_EQ(tool.L12_SRF()->GetCount(), 1);
        // The group less the island, the island (both VS 1/2: Tab2), and
        // with OtherSRFYellow the outer island by Tab1.
        QMap<int, double> areas;
        for (TElement *e : out.Children()) {
            auto *hatched = static_cast<TSRFPlocha *>(e);
            auto *area = ElementAs<TAreaElement>(hatched->Geometry());
            ASSERT_TRUE(area);
            // Summed by symbol, because several areas can carry the same one; the absolute value
            // keeps the sign of an area out of the sum.
            areas[hatched->Znacka()] += std::abs(area->GetArea());
        }
        // The group without its island gives 10000 - 3200 = 6800 and the island gives 3200, so
        // together they fill the whole cell again with neither gap nor overlap.
        EXPECT_NEAR(areas.value(40), 10000.0, 1e-6);
        EXPECT_EQ(areas.contains(32), yellow);
        if (yellow) {
            EXPECT_NEAR(areas.value(32), 3200.0, 1e-6);
        }
        out.FreeAll();
    }
    srf.FreeAll();
}

} // namespace
} // namespace pluvo::unittest
