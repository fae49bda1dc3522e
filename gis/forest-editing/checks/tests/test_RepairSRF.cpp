// The hatched-area repair on small layers whose areas share their border
// lines as on a read map: equal hatches merge, small and lost areas are
// reported, felling areas keep their stand groups, and GEOS's union of the
// old areas of each hatch is the reference of what the repair rebuilds.

#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/t_RepairSRF.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/core/values/e_TypeElements.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace pluvo::unittest {
namespace {

// One old area: a point inside it, its hatch and (felling areas) its
// method and stand group.
struct Hatch {
    TDoubleCoord at;
    int znacka;
    int zpusob = 0;
    Tgis_PorostniSkupina *group = nullptr;
};

// A layer of hatched (or felling) areas built from the lines: each hatch
// takes the area of the network under its point.
struct HatchedLayer {
    HatchedLayer(const std::vector<std::vector<TDoubleCoord>> &polylines, const std::vector<Hatch> &hatches,
                 bool felling = false)
    {
        layer->SetName(QStringLiteral("ARE_SRF"));
        for (const auto &points : polylines) {
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : points)
                line->AddXY(p.X, p.Y);
            line->RecalculateRect();
            lines->AddElement(line);
        }
        lines->ResetAndUpdate();
        TClearLines clean;
        clean.SetNoProgress(true);
        clean.SetInput(lines.get());
        clean.DoIt();
        TAreasFromClearLines build;
        build.SetNoProgress(true);
        build.SetInput(lines.get());
        build.DoIt();
        auto *areas = ElementAs<TEntity>(build.Output());
        for (const Hatch &h : hatches) {
            TAreaElement *under = nullptr;
            for (TElement *e : areas->Children())
                if (auto *area = ElementAs<TAreaElement>(e); area && area->IsHitByXY(h.at.X, h.at.Y, 0))
                    under = area;
            if (!under)
                continue;
            Tgis_ForestUnit *object = nullptr;
            if (felling) {
                auto *f = new TTEZPlocha;
                f->SetZpusob(h.zpusob);
                f->SetNalehavost(1);
                object = f;
            } else {
                object = new TSRFPlocha;
            }
            object->SetZnacka(qint16(h.znacka));
            object->SetGeometry(under);
            layer->AddAndUpdateRect(object);
            if (h.group)
                static_cast<TTEZPlocha *>(object)->Set_SkupinaProp(h.group);
        }
    }
    ~HatchedLayer() { layer->FreeAll(); }

    std::unique_ptr<TPolyLineCollection> lines = std::make_unique<TPolyLineCollection>();
    std::unique_ptr<TAreaCollection> layer = std::make_unique<TAreaCollection>();
};

std::vector<TDoubleCoord> seg(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y1}};
}

// The lines of a grid of square cells of the size: every cell edge.
std::vector<std::vector<TDoubleCoord>> gridLines(int nx, int ny, double size)
{
    std::vector<std::vector<TDoubleCoord>> lines;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i < nx; ++i)
            lines.push_back(seg(i * size, j * size, (i + 1) * size, j * size));
    for (int i = 0; i <= nx; ++i)
        for (int j = 0; j < ny; ++j)
            lines.push_back(seg(i * size, j * size, i * size, (j + 1) * size));
    return lines;
}

int znackaOf(TElement *e)
{
    return static_cast<Tgis_ForestUnit *>(e)->Znacka();
}

// With a world: the pieces the line cleaning cuts reach their
// collections through the message loop.
class RepairSRF : public test::GeometryWorldTest {
protected:
    void SetUp() override
    {
        registerUnitToolClasses();
        test::GeometryWorldTest::SetUp();
        static const bool registered = [] {
            InitForestChecksModule();
            return true;
        }();
        (void)registered;
    }
    Geos geos;
};

TEST_F(RepairSRF, EqualHatchesMergeAsGeosUnitesThem)
{
    // Two rows of three cells: hatches 5 5 6 over 7 5 6.
    HatchedLayer map(gridLines(3, 2, 100), {{{50, 150}, 5}, {{150, 150}, 5}, {{250, 150}, 6},
                                            {{50, 50}, 7}, {{150, 50}, 5}, {{250, 50}, 6}});
    ASSERT_EQ(map.layer->GetCount(), 6);
    // GEOS: the union of the old areas of each hatch.
    std::map<int, std::vector<GEOSGeometry *>> parts;
    for (TElement *e : map.layer->Children())
        parts[znackaOf(e)].push_back(geos.of(static_cast<Tgis_ForestUnit *>(e)->Geometry()));
    GEOSContextHandle_t h = GEOS_init_r();
    std::map<int, GEOSGeometry *> expected;
    for (auto &[znacka, list] : parts) {
        GEOSGeometry *collection =
            GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, list.data(), unsigned(list.size()));
        expected[znacka] = GEOSUnaryUnion_r(h, collection);
        GEOSGeom_destroy_r(h, collection);
    }

    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.DoIt();
    EXPECT_FALSE(repair.TEZ());
    EXPECT_DOUBLE_EQ(repair.Tolerance(), 0.001);
    ASSERT_EQ(map.layer->GetCount(), 3);
    for (TElement *e : map.layer->Children()) {
        auto *unit = static_cast<Tgis_ForestUnit *>(e);
        SCOPED_TRACE(unit->Znacka());
        EXPECT_TRUE(ElementAs<TSRFPlocha>(unit));
        GEOSGeometry *rebuilt = geos.of(unit->Geometry());
        ASSERT_TRUE(rebuilt);
        EXPECT_NEAR(geos.area(rebuilt), geos.area(expected.at(unit->Znacka())), 0.01);
        EXPECT_LT(geos.symDifference(rebuilt, expected.at(unit->Znacka())), 0.01);
        geos.destroy(rebuilt);
    }
    for (auto &[znacka, g] : expected)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    // Nothing to report; the working collections stay for inspection.
    ASSERT_TRUE(repair.Errors());
    EXPECT_EQ(repair.Errors()->GetName(), QStringLiteral("Chyby"));
    QStringList names;
    for (TElement *e : repair.Errors()->Children()) {
        names << e->GetName();
        EXPECT_EQ(static_cast<TEntity *>(e)->GetCount(), 0) << e->GetName().toStdString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Malé plochy"), QStringLiteral("Malé neplochy"),
                                  QStringLiteral("Ztracené plochy"), QStringLiteral("Velké neplochy")}));
    EXPECT_EQ(repair.NewAreas1()->GetCount(), 6);
    // The layer's own lines are untouched copies' sources.
    EXPECT_EQ(map.lines->GetCount(), int(gridLines(3, 2, 100).size()));
}

TEST_F(RepairSRF, JitteredLineEndsAreSnappedTogether)
{
    HatchedLayer map(gridLines(3, 2, 100), {{{50, 150}, 5}, {{150, 150}, 5}, {{250, 150}, 6},
                                            {{50, 50}, 7}, {{150, 50}, 5}, {{250, 50}, 6}});
    int salt = 0;
    for (TElement *e : map.lines->Children()) {
        auto *line = static_cast<TPolyLineElement *>(e);
        for (int k = 0; k < line->GetCoordsCount(); ++k) {
            ++salt;
            line->SetX(k, line->GetX(k) + ((salt * 37) % 7 - 3) * 0.00005);
            line->SetY(k, line->GetY(k) + ((salt * 53) % 7 - 3) * 0.00005);
        }
        line->RecalculateRect();
    }
    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.DoIt();
    ASSERT_EQ(map.layer->GetCount(), 3);
    double total = 0;
    for (TElement *e : map.layer->Children())
        total += std::abs(ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry())->GetArea());
    EXPECT_NEAR(total, 60000.0, 1.0);
}

TEST_F(RepairSRF, ASliverOf12SquareMetresBothWays)
{
    // A (5) 0-100, a strip 100-100.12 (12 m²), B (6) 100.12-200.12, under a
    // band 100-150 and over a band -50-0 of the whole width.
    const double r = 200.12;
    const std::vector<std::vector<TDoubleCoord>> lines = {
        seg(0, -50, r, -50), seg(0, 0, r, 0), seg(0, 100, r, 100), seg(0, 150, r, 150),
        seg(0, -50, 0, 150), seg(r, -50, r, 150), seg(100, 0, 100, 100), seg(100.12, 0, 100.12, 100)};
    struct Case {
        const char *what;
        bool stripHatched;
        int layerCount, small, smallWithout, lost, largeWithout;
    } cases[] = {
        {"the strip is a hatched area of its own", true, 5, 1, 0, 0, 0},
        {"the strip lies in no old area", false, 4, 0, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Hatch> hatches = {{{50, 50}, 5}, {{150, 50}, 6}, {{50, 125}, 1}, {{50, -25}, 2}};
        if (c.stripHatched)
            hatches.push_back({{100.06, 50}, 9});
        HatchedLayer map(lines, hatches);
        TRepairSRF repair;
        repair.SetSRFAre(map.layer.get());
        repair.DoIt();
        EXPECT_EQ(map.layer->GetCount(), c.layerCount);
        EXPECT_EQ(repair.Err1()->GetCount(), c.small);
        EXPECT_EQ(repair.Err3()->GetCount(), c.smallWithout);
        EXPECT_EQ(repair.Err2()->GetCount(), c.lost);
        EXPECT_EQ(repair.Err4()->GetCount(), c.largeWithout);
        if (c.small) {
            EXPECT_EQ(znackaOf(repair.Err1()->Get(0)), 9);
        }
        for (TEntity *e : {repair.Err1(), repair.Err3()})
            for (TElement *small : e->Children()) {
                auto *g = ElementAs<TGeometryElement>(small);
                auto *area = ElementAs<TAreaElement>(g ? g->Geometry() : small);
                ASSERT_TRUE(area);
                EXPECT_NEAR(std::abs(area->GetArea()), 12.0, 1e-6);
            }
        // What no old area claims is not in the layer.
        for (TElement *e : map.layer->Children())
            EXPECT_TRUE(ElementAs<TSRFPlocha>(e));
    }
}

TEST_F(RepairSRF, ALargePieceWithoutAttributesIsReportedNotDropped)
{
    // Eight hatched cells of different hatches around an unhatched one.
    std::vector<Hatch> hatches;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1)
                hatches.push_back({{i * 100 + 50.0, j * 100 + 30.0}, 10 + j * 3 + i});
    HatchedLayer map(gridLines(3, 3, 100), hatches);
    ASSERT_EQ(map.layer->GetCount(), 8);
    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.DoIt();
    EXPECT_EQ(map.layer->GetCount(), 8);
    ASSERT_EQ(repair.Err4()->GetCount(), 1);
    EXPECT_EQ(repair.Err3()->GetCount(), 0);
    auto *piece = ElementAs<TAreaElement>(repair.Err4()->Get(0));
    ASSERT_TRUE(piece);
    EXPECT_NEAR(std::abs(piece->GetArea()), 10000.0, 1e-6);
    EXPECT_EQ(repair.Errors()->Get(3), repair.Err4());
}

TEST_F(RepairSRF, AnAreaTooSmallToRebuildIsLost)
{
    // A hatched island of 0.0004 m inside the cell: its lines are shorter
    // than half the tolerance and go.
    std::vector<std::vector<TDoubleCoord>> lines = gridLines(1, 1, 100);
    const double a = 50, b = 50.0004;
    lines.push_back({{a, a}, {b, a}, {b, b}, {a, b}, {a, a}});
    HatchedLayer map(lines, {{{20, 20}, 5}, {{50.0002, 50.0002}, 8}});
    ASSERT_EQ(map.layer->GetCount(), 2);
    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.SetTolerance(0.001);
    repair.DoIt();
    ASSERT_EQ(repair.Err2()->GetCount(), 1);
    EXPECT_EQ(znackaOf(repair.Err2()->Get(0)), 8);
    ASSERT_EQ(map.layer->GetCount(), 1);
    EXPECT_EQ(znackaOf(map.layer->Get(0)), 5);
    auto *area = ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(map.layer->Get(0))->Geometry());
    EXPECT_NEAR(std::abs(area->GetArea()), 10000.0, 1e-6);
}

TEST_F(RepairSRF, EveryAreaThatDoesNotComeBackIsListedAsLostAndNoOther)
{
    // Three cells of hatches 1, 2, 1 and a small island of hatch 4 (25 m²).
    // The border of the first two cells is then pulled 2 m off its lower
    // end (twice the tolerance: the first cell's ring stays open, so the
    // first building sees the two cells as one area, labelled in the first
    // cell), the border of the last two 0.5 m (half the tolerance: snapped
    // shut). With the border between the equal hatches gone, the final
    // area spans all three cells and its label point lies in the middle
    // one: both cells of hatch 1 are gone, the middle one came back.
    std::vector<std::vector<TDoubleCoord>> lines = gridLines(3, 1, 100);
    lines.push_back({{400, 0}, {405, 0}, {405, 5}, {400, 5}, {400, 0}});
    HatchedLayer map(lines, {{{50, 50}, 1}, {{150, 50}, 2}, {{250, 50}, 1}, {{402, 2}, 4}});
    ASSERT_EQ(map.layer->GetCount(), 4);
    std::map<int, double> areaOf;
    for (TElement *e : map.layer->Children())
        areaOf[int(areaOf.size())] = std::abs(ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry())->GetArea());
    const double tolerance = 1.0;
    const auto openEdge = [&](double x, double gap) {
        for (TElement *e : map.lines->Children()) {
            auto *line = ElementAs<TPolyLineElement>(e);
            if (line->GetCoordsCount() != 2 || line->GetX(0) != x || line->GetX(1) != x)
                continue;
            const int low = line->GetY(0) < line->GetY(1) ? 0 : 1;
            line->SetY(low, line->GetY(low) + gap);
            line->RecalculateRect();
            return true;
        }
        return false;
    };
    ASSERT_TRUE(openEdge(100, 2 * tolerance));
    ASSERT_TRUE(openEdge(200, tolerance / 2));
    std::vector<TElement *> old(map.layer->Children().begin(), map.layer->Children().end());

    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.SetTolerance(tolerance);
    repair.DoIt();
    std::multiset<int> kept;
    for (TElement *e : map.layer->Children())
        kept.insert(znackaOf(e));
    EXPECT_EQ(kept, (std::multiset<int>{2, 4}));
    // The two cells of hatch 1 are listed, each once with its own area;
    // the middle cell, which came back, is not.
    std::vector<TElement *> lost(repair.Err2()->Children().begin(), repair.Err2()->Children().end());
    std::sort(lost.begin(), lost.end(), [&](TElement *a, TElement *b) {
        return std::find(old.begin(), old.end(), a) < std::find(old.begin(), old.end(), b);
    });
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0], old[0]);
    EXPECT_EQ(lost[1], old[2]);
    for (TElement *e : lost) {
        EXPECT_EQ(znackaOf(e), 1);
        auto *ring = ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry());
        ASSERT_TRUE(ring);
        EXPECT_NEAR(std::abs(ring->GetArea()), 10000.0, 300.0);
    }
    // The small island is kept and listed as small.
    ASSERT_EQ(repair.Err1()->GetCount(), 1);
    EXPECT_EQ(znackaOf(repair.Err1()->Get(0)), 4);
}

TEST_F(RepairSRF, LinesSnapToTheStandGroupBorders)
{
    // Two stand groups meeting at x = 100; the hatched areas' border lies
    // 0.0008 east of it.
    UnitMap det({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2")}});
    const double x = 100.0008;
    HatchedLayer map({seg(0, 0, x, 0), seg(x, 0, 200, 0), seg(0, 100, x, 100), seg(x, 100, 200, 100),
                      seg(0, 0, 0, 100), seg(200, 0, 200, 100), seg(x, 0, x, 100)},
                     {{{50, 50}, 5}, {{150, 50}, 6}});
    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.SetDETLines(det.areDet);
    repair.DoIt();
    ASSERT_GT(repair.RefLines()->GetCount(), 0);
    ASSERT_EQ(map.layer->GetCount(), 2);
    for (TElement *e : map.layer->Children()) {
        auto *area = ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry());
        ASSERT_TRUE(area);
        EXPECT_NEAR(std::abs(area->GetArea()), 10000.0, 1e-6);
    }
    // The reference lines are copies: the stand groups keep their lines.
    EXPECT_EQ(det.lineAt(100, 50) != nullptr, true);
}

TEST_F(RepairSRF, FellingAreasKeepTheirStandGroupsAndEachRunJudgesItsOwnLayer)
{
    UnitMap det({{QStringLiteral("1/A/1/1"), QStringLiteral("1/A/1/2")}});
    Tgis_PorostniSkupina *g1 = det.model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                         QStringLiteral("1"));
    Tgis_PorostniSkupina *g2 = det.model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                         QStringLiteral("2"));
    // Four fellings in a row: two of group 1 alike, one of group 1 by
    // another method, one of group 2 alike.
    HatchedLayer fellings(gridLines(4, 1, 100),
                          {{{50, 50}, 3, 2, g1}, {{150, 50}, 3, 2, g1}, {{250, 50}, 3, 4, g1},
                           {{350, 50}, 3, 2, g2}},
                          true);
    ASSERT_EQ(g1->CheckTezby()->GetCount(), 3);
    TRepairSRF repair;
    repair.SetSRFAre(fellings.layer.get());
    repair.DoIt();
    EXPECT_TRUE(repair.TEZ());
    ASSERT_EQ(fellings.layer->GetCount(), 3);
    EXPECT_EQ(g1->CheckTezby()->GetCount(), 2);
    EXPECT_EQ(g2->CheckTezby()->GetCount(), 1);
    for (TElement *e : g1->CheckTezby()->Children())
        EXPECT_GE(fellings.layer->IndexOf(e), 0);
    for (TElement *e : fellings.layer->Children())
        EXPECT_TRUE(static_cast<TTEZPlocha *>(e)->_Skupina());

    // The same tool on hatched areas compares hatch symbols again: two
    // different hatches stay apart.
    HatchedLayer hatched(gridLines(2, 1, 100), {{{50, 50}, 5}, {{150, 50}, 6}});
    repair.SetSRFAre(hatched.layer.get());
    repair.DoIt();
    EXPECT_FALSE(repair.TEZ());
    EXPECT_EQ(hatched.layer->GetCount(), 2);
}

TEST_F(RepairSRF, TheLayerRepairedIsTheInput)
{
    const struct {
        const char *what;
        bool asInput;
    } cases[] = {{"given as the Input", true}, {"given as SRFAre", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HatchedLayer map(gridLines(3, 2, 100), {{{50, 150}, 5}, {{150, 150}, 5}, {{250, 150}, 6},
                                                {{50, 50}, 7}, {{150, 50}, 5}, {{250, 50}, 6}});
        TRepairSRF repair;
        if (c.asInput)
            repair.SetInput(map.layer.get());
        else
            repair.SetSRFAre(map.layer.get());
        EXPECT_EQ(repair.Input(), map.layer.get());
        EXPECT_EQ(repair.SRFAre(), map.layer.get());
        repair.DoIt();
        EXPECT_EQ(map.layer->GetCount(), 3);
        ASSERT_TRUE(repair.Errors());
    }
    // An input that is no entity is no layer: nothing happens.
    TIntegerElement notALayer;
    TRepairSRF repair;
    repair.SetInput(&notALayer);
    EXPECT_EQ(repair.SRFAre(), nullptr);
    repair.DoIt();
    EXPECT_FALSE(repair.Errors());
}

// A stand whose top border crosses itself: cut at the crossing, the border
// leaves a triangle hanging on the stand's ring at one point. The repaired
// stand is a valid polygon for GEOS (the triangle its hole, or gone into
// it), of the area GEOS measures; the triangle is a stand, a piece without
// attributes or part of the stand, as its hatch says.
TEST_F(RepairSRF, AStandAcrossASelfCrossingBorderComesBackValid)
{
    // The crossing is at (56.67, 100); the triangle (30,100), (50,80),
    // (56.67,100) has 266.67 m².
    const std::vector<std::vector<TDoubleCoord>> lines = {
        seg(0, 0, 100, 0), seg(100, 0, 100, 100), seg(0, 0, 0, 110),
        {{100, 100}, {30, 100}, {50, 80}, {60, 110}, {0, 110}}};
    const double crossing = 56.0 + 2.0 / 3;
    const double triangle = 0.5 * (crossing - 30) * 20;
    // The outline: the square and the strip above it up to y = 110.
    const double outline = 100 * 100 + 10 * (crossing + 60) / 2;
    struct Case {
        const char *what;
        int triangleHatch; // 0: not hatched
        int layerCount, largeWithout;
        bool stand5HasHole;
    } cases[] = {
        {"the triangle is another stand", 6, 2, 0, true},
        {"the triangle has the stand's hatch", 5, 1, 0, false},
        {"the triangle is not hatched", 0, 1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Hatch> hatches = {{{20, 50}, 5}};
        if (c.triangleHatch)
            hatches.push_back({{45, 93}, c.triangleHatch});
        HatchedLayer map(lines, hatches);
        ASSERT_EQ(map.layer->GetCount(), int(hatches.size()));
        TRepairSRF repair;
        repair.SetInput(map.layer.get());
        repair.DoIt();
        ASSERT_EQ(map.layer->GetCount(), c.layerCount);
        EXPECT_EQ(repair.Err4()->GetCount(), c.largeWithout);
        double total = 0;
        for (TElement *e : map.layer->Children()) {
            auto *unit = static_cast<Tgis_ForestUnit *>(e);
            SCOPED_TRACE(unit->Znacka());
            EXPECT_EQ(geos.invalidity(unit->Geometry()), "");
            GEOSGeometry *g = geos.of(unit->Geometry());
            ASSERT_TRUE(g);
            auto *area = ElementAs<TAreaElement>(unit->Geometry());
            ASSERT_TRUE(area);
            EXPECT_NEAR(std::abs(area->GetArea()), geos.area(g), 1e-6);
            total += geos.area(g);
            geos.destroy(g);
            EXPECT_TRUE(area->IsHitByXY(area->GetX(), area->GetY(), 0)) << "the label point lies in the area";
            if (unit->Znacka() == 5) {
                EXPECT_EQ(area->Holes() && area->Holes()->GetCount() > 0, c.stand5HasHole);
                EXPECT_EQ(area->IsHitByXY(45, 93, 0), !c.stand5HasHole) << "the triangle is the stand's or not";
            }
        }
        for (TElement *e : repair.Err4()->Children()) {
            EXPECT_EQ(geos.invalidity(ElementAs<TGeometry>(e)), "");
            EXPECT_NEAR(std::abs(ElementAs<TAreaElement>(e)->GetArea()), triangle, 1e-6);
            total += triangle;
        }
        // Stands and pieces together cover the outline: nothing is lost.
        EXPECT_NEAR(total, outline, 1e-6);
    }
}

TEST_F(RepairSRF, InputsThatAreNoHatchedLayerChangeNothing)
{
    TRepairSRF repair;
    repair.DoIt();
    EXPECT_FALSE(repair.Errors());
    TAreaCollection empty;
    repair.SetSRFAre(&empty);
    repair.DoIt();
    EXPECT_FALSE(repair.Errors());
    TAreaCollection groups;
    auto *group = new Tgis_PorostniSkupina;
    groups.AddElement(group);
    repair.SetSRFAre(&groups);
    repair.DoIt();
    EXPECT_FALSE(repair.Errors());
    EXPECT_EQ(groups.GetCount(), 1);
    EXPECT_DOUBLE_EQ(repair.Tolerance(), 0.001);
}

} // namespace
} // namespace pluvo::unittest
