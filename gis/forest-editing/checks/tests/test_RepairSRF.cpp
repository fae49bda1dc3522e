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
#include <random>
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

// GEOS's union of the areas of each hatch; the parts are taken over.
std::map<int, GEOSGeometry *> unionsByHatch(GEOSContextHandle_t h, std::map<int, std::vector<GEOSGeometry *>> &parts)
{
    std::map<int, GEOSGeometry *> unions;
    for (auto &[znacka, list] : parts) {
        GEOSGeometry *collection =
            GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, list.data(), unsigned(list.size()));
        unions[znacka] = GEOSUnaryUnion_r(h, collection);
        GEOSGeom_destroy_r(h, collection);
    }
    return unions;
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
    std::map<int, GEOSGeometry *> expected = unionsByHatch(h, parts);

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

// A generated map: a grid of square cells, row by row from the south, each
// of a hatch or (0) of none, with faults planted beside: borders opened by
// a gap, slivers along a cell's western edge, islands in a cell's middle, a
// second object of another hatch on a cell's ring, every vertex jittered.
struct GeneratedMap {
    // A border of cell (i, j) ('W', 'E', 'S', 'N') opened by `width` at its
    // lower or left end ('s'), its upper or right end ('e') or its middle
    // ('m': the border is two lines there, one pulled back from the other).
    struct Gap {
        int i, j;
        char side;
        double width;
        char place;
    };
    // A strip `size` wide along the cell's western edge, or a square `size`
    // wide in its middle; of the hatch, or (0) of none.
    struct Piece {
        int i, j;
        double size;
        int hatch;
    };
    int nx = 6, ny = 5;
    double cell = 20;
    double tolerance = 0; // 0: the repair's own
    std::vector<int> hatches;
    std::vector<Gap> gaps;
    std::vector<Piece> slivers;
    std::vector<Piece> islands;
    std::vector<Piece> duplicates; // a second object of the hatch on the cell's ring
    bool jitter = false;

    double effectiveTolerance() const { return tolerance > 0 ? tolerance : 0.001; }
    int hatchAt(int i, int j) const { return hatches[size_t(j * nx + i)]; }
    bool hasSliver(int i, int j) const
    {
        return std::any_of(slivers.begin(), slivers.end(), [&](const Piece &p) { return p.i == i && p.j == j; });
    }
    // Whether a gap opens the border already (in its middle only, if asked).
    bool opened(const std::pair<TDoubleCoord, TDoubleCoord> &border, bool middle = false) const
    {
        return std::any_of(gaps.begin(), gaps.end(),
                           [&](const Gap &g) { return (!middle || g.place == 'm') && edge(g) == border; });
    }
    // The border of the gap, from its lower or left end.
    std::pair<TDoubleCoord, TDoubleCoord> edge(const Gap &g) const
    {
        const double x = g.i * cell, y = g.j * cell;
        switch (g.side) {
        case 'W':
            return {{x, y}, {x, y + cell}};
        case 'E':
            return {{x + cell, y}, {x + cell, y + cell}};
        case 'S':
            return {{x, y}, {x + cell, y}};
        default:
            return {{x, y + cell}, {x + cell, y + cell}};
        }
    }

    std::vector<std::vector<TDoubleCoord>> lines() const
    {
        std::vector<std::vector<TDoubleCoord>> out;
        const auto add = [&](double x0, double y0, double x1, double y1) {
            if (opened({{x0, y0}, {x1, y1}}, true)) {
                const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
                out.push_back(seg(x0, y0, mx, my));
                out.push_back(seg(mx, my, x1, y1));
            } else {
                out.push_back(seg(x0, y0, x1, y1));
            }
        };
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i < nx; ++i)
                add(i * cell, j * cell, (i + 1) * cell, j * cell);
        for (int i = 0; i <= nx; ++i)
            for (int j = 0; j < ny; ++j)
                add(i * cell, j * cell, i * cell, (j + 1) * cell);
        for (const Piece &p : slivers)
            out.push_back(seg(p.i * cell + p.size, p.j * cell, p.i * cell + p.size, (p.j + 1) * cell));
        for (const Piece &p : islands) {
            const double a = p.i * cell + (cell - p.size) / 2, b = p.j * cell + (cell - p.size) / 2;
            out.push_back({{a, b}, {a + p.size, b}, {a + p.size, b + p.size}, {a, b + p.size}, {a, b}});
        }
        return out;
    }

    std::vector<Hatch> hatchPoints() const
    {
        std::vector<Hatch> out;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                if (hatchAt(i, j))
                    out.push_back({{i * cell + 0.75 * cell, j * cell + 0.3 * cell}, hatchAt(i, j)});
        for (const Piece &p : slivers)
            if (p.hatch)
                out.push_back({{p.i * cell + p.size / 2, (p.j + 0.5) * cell}, p.hatch});
        for (const Piece &p : islands)
            if (p.hatch)
                out.push_back({{(p.i + 0.5) * cell, (p.j + 0.5) * cell}, p.hatch});
        for (const Piece &p : duplicates)
            out.push_back({{p.i * cell + 0.75 * cell, p.j * cell + 0.3 * cell}, p.hatch});
        return out;
    }

    // Opens the gaps in the layer's lines (which the old areas' rings
    // share) and jitters every vertex well within the tolerance.
    bool plantFaults(TPolyLineCollection &lines) const
    {
        for (const Gap &g : gaps) {
            const auto [a, b] = edge(g);
            const TDoubleCoord at = g.place == 's' ? a : g.place == 'e' ? b : TDoubleCoord{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
            // The line on the border that ends at the gap's place and runs
            // along the border from there.
            TPolyLineElement *line = nullptr;
            int end = 0;
            for (TElement *e : lines.Children()) {
                auto *l = ElementAs<TPolyLineElement>(e);
                if (!l || l->GetCoordsCount() != 2)
                    continue;
                for (int k = 0; k < 2; ++k) {
                    const TDoubleCoord p{l->GetX(k), l->GetY(k)}, q{l->GetX(1 - k), l->GetY(1 - k)};
                    const bool along = a.X == b.X ? q.X == a.X && p.X == a.X : q.Y == a.Y && p.Y == a.Y;
                    const bool inward = g.place == 's' ? q.X + q.Y > p.X + p.Y : q.X + q.Y < p.X + p.Y;
                    if (p.X == at.X && p.Y == at.Y && along && inward && q.X >= a.X && q.X <= b.X && q.Y >= a.Y &&
                        q.Y <= b.Y) {
                        line = l;
                        end = k;
                    }
                }
            }
            if (!line)
                return false;
            const double dx = line->GetX(1 - end) - line->GetX(end), dy = line->GetY(1 - end) - line->GetY(end);
            const double length = std::hypot(dx, dy);
            line->SetX(end, line->GetX(end) + dx / length * g.width);
            line->SetY(end, line->GetY(end) + dy / length * g.width);
            line->RecalculateRect();
        }
        if (jitter) {
            const double step = effectiveTolerance() * 0.04;
            int salt = 0;
            for (TElement *e : lines.Children()) {
                auto *line = ElementAs<TPolyLineElement>(e);
                for (int k = 0; line && k < line->GetCoordsCount(); ++k) {
                    ++salt;
                    line->SetX(k, line->GetX(k) + ((salt * 37) % 7 - 3) * step);
                    line->SetY(k, line->GetY(k) + ((salt * 53) % 7 - 3) * step);
                }
                if (line)
                    line->RecalculateRect();
            }
        }
        return true;
    }
};

// The map of 33 hatched areas: 30 cells of 20 m (hatches 2 and 5 of two
// cells each, hatch 7 of four), slivers of 30 m² of hatches 18 and 31 and
// an island of 64 m² of hatch 28. Hatch 19 is the cell (2, 1) between 7,
// 8, 2 and 7; the four cells of hatch 7 around its north-western corner
// are two rows high, and the middle of their box lies on hatch 19's
// northern border.
GeneratedMap thirtyThreeAreas()
{
    GeneratedMap map;
    map.hatches = {1,  2,  2,  3,  4,  5,  //
                   6,  7,  19, 8,  9,  5,  //
                   10, 7,  7,  7,  12, 13, //
                   14, 15, 16, 17, 20, 21, //
                   22, 23, 24, 25, 26, 27};
    map.slivers = {{4, 3, 1.5, 18}, {0, 4, 1.5, 31}};
    map.islands = {{4, 0, 8, 28}};
    return map;
}

// A map drawn from the seed: 2 to 7 cells wide and 1 to 6 high, each cell
// of a new hatch, of its western or southern neighbour's, of one of four
// shared ones or of none; up to two slivers (of a hatch of their own or of
// none) and two islands (one large, one too small to rebuild); up to three
// gaps of widths from half the tolerance to 1 m at either end or in the
// middle of a cell's border (none along a sliver's cut borders); at times
// a second object on a ring and every vertex jittered.
GeneratedMap randomMap(unsigned seed)
{
    std::mt19937 rng(seed);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    GeneratedMap m;
    m.nx = pick(2, 7);
    m.ny = pick(1, 6);
    m.tolerance = pick(0, 1) ? 0.1 : 0.0;
    const double t = m.effectiveTolerance();
    m.hatches.resize(size_t(m.nx * m.ny));
    int next = 1;
    for (int j = 0; j < m.ny; ++j)
        for (int i = 0; i < m.nx; ++i) {
            int h = next++;
            const int r = pick(0, 9);
            if (r < 2 && i > 0)
                h = m.hatchAt(i - 1, j);
            else if (r < 4 && j > 0)
                h = m.hatchAt(i, j - 1);
            else if (r == 4)
                h = 0;
            else if (r == 5)
                h = pick(1, 4);
            m.hatches[size_t(j * m.nx + i)] = h;
        }
    for (int k = 0, n = pick(0, 2); k < n; ++k) {
        const int i = pick(0, m.nx - 1), j = pick(0, m.ny - 1);
        const double size = pick(0, 1) ? 1.5 : 3.0;
        const int hatch = pick(0, 2) ? 50 + k : 0;
        if (!m.hasSliver(i, j))
            m.slivers.push_back({i, j, size, hatch});
    }
    for (int k = 0, n = pick(0, 2); k < n; ++k) {
        const int i = pick(0, m.nx - 1), j = pick(0, m.ny - 1);
        m.islands.push_back({i, j, pick(0, 1) ? 8.0 : 0.0004, 60 + k});
    }
    const double widths[] = {t / 2, 2 * t, 0.1, 1.0};
    const char sides[] = {'W', 'E', 'S', 'N'};
    const char places[] = {'s', 'e', 'm'};
    for (int k = 0, n = pick(0, 3); k < n; ++k) {
        GeneratedMap::Gap g{pick(0, m.nx - 1), pick(0, m.ny - 1), sides[pick(0, 3)], widths[pick(0, 3)],
                            places[pick(0, 2)]};
        const auto border = m.edge(g);
        bool cut = false;
        for (const GeneratedMap::Piece &p : m.slivers)
            for (char side : {'S', 'N'})
                cut = cut || m.edge({p.i, p.j, side, 0, 's'}) == border;
        if (!cut && !m.opened(border))
            m.gaps.push_back(g);
    }
    if (pick(0, 4) == 0)
        m.duplicates.push_back({pick(0, m.nx - 1), pick(0, m.ny - 1), 0, 70});
    m.jitter = pick(0, 2) == 0;
    return m;
}

// What a repair did to the old areas: the areas listed as lost against
// those that did not come back, judged by the result alone: an old area
// came back when at least half of it lies in areas of the result of its
// own hatch, whatever the road of the repair.
struct RepairOutcome {
    struct Old {
        int znacka;
        double area;
        TDoubleCoord label;
        GEOSGeometry *shape;
    };

    // Every difference between the listed and the vanished old areas, and
    // every listed area that does not carry the area it had.
    std::vector<std::string> faults;
    std::multiset<int> resultHatches;
    int listed = 0;
};

RepairOutcome repairGenerated(const GeneratedMap &g, const Geos &geos)
{
    RepairOutcome outcome;
    const auto fail = [&](std::string text) { outcome.faults.push_back(std::move(text)); };
    HatchedLayer map(g.lines(), g.hatchPoints());
    if (map.layer->GetCount() != int(g.hatchPoints().size())) {
        fail("the map has " + std::to_string(map.layer->GetCount()) + " areas");
        return outcome;
    }
    // A map without hatched areas is no layer to repair.
    if (map.layer->NoElements())
        return outcome;
    if (!g.plantFaults(*map.lines)) {
        fail("a gap's border is not in the map");
        return outcome;
    }
    // The old areas as the repair finds them (a gap runs along its border:
    // the ring's outline stays).
    std::vector<RepairOutcome::Old> old;
    std::set<int> inputHatches;
    for (TElement *e : map.layer->Children()) {
        auto *unit = static_cast<Tgis_ForestUnit *>(e);
        auto *ring = ElementAs<TAreaElement>(unit->Geometry());
        old.push_back({unit->Znacka(), std::abs(ring->GetArea()), {ring->GetX(), ring->GetY()}, geos.of(ring)});
        inputHatches.insert(unit->Znacka());
    }
    TRepairSRF repair;
    repair.SetSRFAre(map.layer.get());
    repair.SetTolerance(g.tolerance);
    repair.DoIt();
    GEOSContextHandle_t h = GEOS_init_r();
    if (!repair.Err2())
        fail("no list of lost areas");

    // The result by hatch, as GEOS unites its areas.
    std::map<int, std::vector<GEOSGeometry *>> parts;
    for (TElement *e : map.layer->Children()) {
        auto *unit = static_cast<Tgis_ForestUnit *>(e);
        outcome.resultHatches.insert(unit->Znacka());
        if (GEOSGeometry *shape = geos.of(unit->Geometry()))
            parts[unit->Znacka()].push_back(shape);
    }
    std::map<int, GEOSGeometry *> result = unionsByHatch(h, parts);
    const auto describe = [](const RepairOutcome::Old &o) {
        return "hatch " + std::to_string(o.znacka) + " of " + std::to_string(int(std::lround(o.area))) + " m² at " +
               std::to_string(o.label.X) + ", " + std::to_string(o.label.Y);
    };
    // The listed areas are old areas, found again by hatch and label point.
    std::vector<int> timesListed(old.size(), 0);
    const std::vector<TElement *> lost =
        repair.Err2() ? std::vector<TElement *>(repair.Err2()->Children().begin(), repair.Err2()->Children().end())
                      : std::vector<TElement *>();
    for (TElement *e : lost) {
        ++outcome.listed;
        auto *unit = ElementAs<Tgis_ForestUnit>(e);
        auto *ring = unit ? ElementAs<TAreaElement>(unit->Geometry()) : nullptr;
        if (!ring) {
            fail("a listed element is no hatched area with a ring");
            continue;
        }
        size_t k = 0;
        while (k < old.size() && !(old[k].znacka == unit->Znacka() && old[k].label.X == ring->GetX() &&
                                   old[k].label.Y == ring->GetY()))
            ++k;
        if (k == old.size()) {
            fail("listed: hatch " + std::to_string(unit->Znacka()) + ", no old area");
            continue;
        }
        ++timesListed[k];
        // Its area as the map had it (a gap takes a sliver of it).
        if (std::abs(std::abs(ring->GetArea()) - old[k].area) > 1.0)
            fail("listed with " + std::to_string(std::abs(ring->GetArea())) + " m²: " + describe(old[k]));
    }
    for (size_t k = 0; k < old.size(); ++k) {
        double kept = 0;
        if (auto it = result.find(old[k].znacka); it != result.end() && old[k].shape) {
            const double a = geos.area(old[k].shape), b = geos.area(it->second);
            kept = (a + b - geos.symDifference(old[k].shape, it->second)) / 2;
        }
        const bool cameBack = kept >= old[k].area / 2;
        if (!cameBack && timesListed[k] == 0)
            fail("vanished, not listed: " + describe(old[k]));
        if (cameBack && timesListed[k] > 0)
            fail("came back, listed: " + describe(old[k]));
        if (timesListed[k] > 1)
            fail("listed " + std::to_string(timesListed[k]) + " times: " + describe(old[k]));
    }
    // In the words of a hatch: every hatch of the input that no area of
    // the result has is among the listed ones.
    std::set<int> listedHatches;
    for (size_t k = 0; k < old.size(); ++k)
        if (timesListed[k])
            listedHatches.insert(old[k].znacka);
    for (int znacka : inputHatches)
        if (!outcome.resultHatches.count(znacka) && !listedHatches.count(znacka))
            fail("hatch " + std::to_string(znacka) + " gone from the result, not listed");
    for (RepairOutcome::Old &o : old)
        geos.destroy(o.shape);
    for (auto &[znacka, shape] : result)
        GEOSGeom_destroy_r(h, shape);
    GEOS_finish_r(h);
    return outcome;
}

// The lost list as a property of the result over a table of generated
// maps: the old areas that vanish from the result (less than half of
// each lies in areas of its own hatch) are listed in "Ztracené plochy",
// each once with its area, and no other; so every hatch of the input
// missing from the result is listed. The gaps open borders to neighbours
// of equal and of other hatches, to the outside, to unhatched cells and
// to slivers, by widths below, at and above the tolerance, at either end
// and in the middle; other faults lie beside them.
TEST_F(RepairSRF, EveryHatchGoneFromTheResultIsListedAsLost)
{
    struct Case {
        std::string what;
        GeneratedMap map;
    };
    std::vector<Case> cases;
    // The map of 33 areas, the border of hatch 19's cell opened on each
    // side: 0.1 m at either end and in the middle with the repair's own
    // tolerance (0.001); with a tolerance of 0.1 m, by 0.25 m and by half
    // the tolerance in the middle.
    for (char side : {'W', 'E', 'S', 'N'}) {
        for (char place : {'s', 'e', 'm'}) {
            GeneratedMap m = thirtyThreeAreas();
            m.gaps = {{2, 1, side, 0.1, place}};
            cases.push_back({std::string("33 areas, hatch 19 open 0.1 m ") + side + place, m});
        }
        for (double width : {0.25, 0.05}) {
            GeneratedMap m = thirtyThreeAreas();
            m.tolerance = 0.1;
            m.gaps = {{2, 1, side, width, 'm'}};
            cases.push_back({"33 areas, tolerance 0.1 m, hatch 19 open " + std::to_string(width) + " m " + side, m});
        }
    }
    // The 33 areas with faults beside the gap, one after the other: every
    // vertex jittered, an unhatched cell next to hatch 19 and open too, a
    // tiny island of hatch 40 too small to rebuild, a second object of
    // hatch 41 on a cell's ring, and gaps elsewhere: between two cells of
    // hatch 2, at the map's edge, into a sliver.
    {
        GeneratedMap m = thirtyThreeAreas();
        m.gaps = {{2, 1, 'W', 0.1, 'm'}};
        m.jitter = true;
        cases.push_back({"33 areas jittered, hatch 19 open", m});
        m.hatches[size_t(1 * m.nx + 3)] = 0;
        m.gaps.push_back({3, 1, 'E', 0.1, 's'});
        cases.push_back({"beside an unhatched cell, open too", m});
        m.islands.push_back({0, 0, 0.0004, 40});
        m.duplicates.push_back({5, 2, 0, 41});
        cases.push_back({"with a lost island and a second object on a ring", m});
        m.gaps.push_back({1, 0, 'E', 0.1, 'e'});
        m.gaps.push_back({5, 3, 'E', 0.1, 'm'});
        m.gaps.push_back({4, 3, 'W', 0.1, 's'});
        cases.push_back({"open between equal hatches, at the edge and into a sliver", m});
    }
    // Hatch 19 in three cells: the cells merge, the gaps open into one of
    // them and into other hatches.
    for (char side : {'W', 'E', 'S', 'N'}) {
        GeneratedMap m = thirtyThreeAreas();
        m.hatches[size_t(1 * m.nx + 1)] = 19;
        m.hatches[size_t(2 * m.nx + 2)] = 19;
        m.gaps = {{2, 1, side, 0.05, 's'}, {2, 2, side, 0.05, 'm'}};
        cases.push_back({std::string("hatch 19 of three cells, open ") + side, m});
    }
    // Rows of cells of 100 m, tolerance 1 m, one border opened by 2 m at
    // either end or in the middle (hatches 1, 2, 1 as the earlier test,
    // and longer rows of alternating and repeated hatches).
    for (const std::vector<int> &row : {std::vector<int>{1, 2, 1}, {1, 2, 1, 2, 1}, {3, 3, 4, 3, 5}})
        for (int i = 0; i + 1 < int(row.size()); ++i)
            for (char place : {'s', 'e', 'm'}) {
                GeneratedMap m;
                m.nx = int(row.size());
                m.ny = 1;
                m.cell = 100;
                m.tolerance = 1.0;
                m.hatches = row;
                m.gaps = {{i, 0, 'E', 2.0, place}};
                cases.push_back({"a row, border " + std::to_string(i) + " open " + place, m});
            }
    // Maps drawn from seeds (randomMap), among them those on which a
    // merged area's label point on an old border once took the wrong
    // hatch, or an old area that gave its values to another place went
    // unlisted.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 219u, 625u, 1687u, 1788u, 2422u, 2845u, 2881u})
        cases.push_back({"the map of seed " + std::to_string(seed), randomMap(seed)});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RepairOutcome outcome = repairGenerated(c.map, geos);
        for (const std::string &fault : outcome.faults)
            ADD_FAILURE() << fault;
    }
}

// Cells of one hatch merged into an area two cells high: the middle of its
// box lies on the line of the cells' common borders, and the area's label
// point there on the border of a cell of another hatch beside it. The
// merged area keeps its own hatch, the cell beside it keeps its own, and
// nothing is lost, however the cells lie.
TEST_F(RepairSRF, AMergedAreaKeepsItsHatchWhereItsLabelLineRunsAlongABorder)
{
    const struct {
        const char *what;
        int nx, ny;
        std::vector<int> hatches; // row by row from the south
    } cases[] = {
        {"the upper row and one cell below", 3, 2, {10, 11, 12, 10, 10, 10}},
        {"the upper row and the cell below its end", 3, 2, {11, 12, 10, 10, 10, 10}},
        {"the lower row and one cell above", 3, 2, {10, 10, 10, 10, 11, 12}},
        {"a column and the cells beside its top", 2, 3, {10, 11, 10, 12, 10, 10}},
        {"an L among four hatches", 4, 4, {1, 1, 3, 4, 1, 2, 2, 4, 9, 10, 11, 11, 13, 10, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GeneratedMap m;
        m.nx = c.nx;
        m.ny = c.ny;
        m.hatches = c.hatches;
        HatchedLayer map(m.lines(), m.hatchPoints());
        std::map<int, double> before, after;
        for (TElement *e : map.layer->Children())
            before[znackaOf(e)] += std::abs(ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry())->GetArea());
        TRepairSRF repair;
        repair.SetSRFAre(map.layer.get());
        repair.DoIt();
        for (TElement *e : map.layer->Children()) {
            auto *area = ElementAs<TAreaElement>(static_cast<Tgis_ForestUnit *>(e)->Geometry());
            after[znackaOf(e)] += std::abs(area->GetArea());
            EXPECT_TRUE(area->XYIsInside(area->GetX(), area->GetY())) << "the label point lies inside";
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(map.layer->GetCount(), int(before.size()));
        EXPECT_EQ(repair.Err2()->GetCount(), 0);
    }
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

