// The sample's forest map as the generator writes it into the data file:
// the stand-group areas "SkupinyPlochy" are bordered by the very polylines
// of the stand-group lines "SkupinyLinie", each inner border one line that
// the two areas beside it share, so a vertex moved on a line moves both
// areas. GEOS is the independent reference that the areas tile the unit.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTestSupport.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QHash>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace pluvo;

namespace {

// The sample written as the generator writes it (no world until the map
// models are built) and as the in-process tests write it (a world there
// from the start, whose object register every export could fill).
class SampleMapModels : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::test::StartSampleTests();
        vorem::sample::RegisterSampleMapModelClasses();
    }
    void SetUp() override
    {
        if (GetParam() && !World()) {
            TOldMainTool::NewWithWorld();
            m_world.reset(World());
        }
        ASSERT_EQ(World() != nullptr, GetParam());
        const QString folder = m_dir.filePath(QStringLiteral("vzor"));
        ASSERT_TRUE(vorem::sample::test::WriteSampleWithBlocks(folder, m_dir.path()));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(folder, &reason)) << reason.toStdString();
        m_data.reset(LoadModelFile(vorem::sample::DataFileName(folder)));
        auto *root = ElementAs<TEntity>(m_data.get());
        ASSERT_NE(root, nullptr);
        groups = ElementAs<TEntity>(root->FindElementName(QStringLiteral("SkupinyPlochy")));
        lines = ElementAs<TEntity>(root->FindElementName(QStringLiteral("SkupinyLinie")));
        ASSERT_NE(groups, nullptr);
        ASSERT_NE(lines, nullptr);
        ASSERT_GT(groups->GetCount(), 108);
    }
    void TearDown() override { SetProgramFolder(QString()); }

    // Every ring of the stand-group areas: outer rings and holes of every
    // part, with the area object it belongs to.
    void forEachRing(const std::function<void(TGeometryElement *, TAreaElement *)> &visit) const
    {
        for (TElement *e : groups->Children()) {
            auto *group = ElementAs<TGeometryElement>(e);
            if (!group)
                continue;
            auto ringsOf = [&](TAreaElement *area) {
                visit(group, area);
                area->ForEachHole([&](TAreaElement *hole) { visit(group, hole); });
            };
            if (auto *multi = ElementAs<TMultiAreaElement>(group->Geometry())) {
                for (TElement *part : multi->Children())
                    if (auto *area = ElementAs<TAreaElement>(part))
                        ringsOf(area);
            } else if (auto *area = ElementAs<TAreaElement>(group->Geometry())) {
                ringsOf(area);
            } else {
                ADD_FAILURE() << "stand group " << group->GetName().toStdString() << " has no area";
            }
        }
    }
    // The polylines of the line objects of "SkupinyLinie".
    QHash<const TElement *, TGeometryElement *> linePolylines() const
    {
        QHash<const TElement *, TGeometryElement *> polylines;
        for (TElement *e : lines->Children())
            if (auto *object = ElementAs<TGeometryElement>(e))
                if (auto *polyline = ElementAs<TPolyLineElement>(object->Geometry()))
                    polylines.insert(polyline, object);
        return polylines;
    }
    // Every vertex of the line lies on one side of the unit's box (a cut
    // from one side to the next has its ends on two).
    static bool onUnitBorder(const TPolyElement &line)
    {
        double x0, y0, x1, y1;
        vorem::sample::SampleUnitBox(x0, y0, x1, y1);
        const int n = line.GetCoordsCount();
        auto all = [&](auto value, double edge) {
            for (int i = 0; i < n; ++i)
                if (std::fabs(value(i) - edge) > 1e-6)
                    return false;
            return n > 0;
        };
        auto x = [&](int i) { return line.GetX(i); };
        auto y = [&](int i) { return line.GetY(i); };
        return all(x, x0) || all(x, x1) || all(y, y0) || all(y, y1);
    }

    TEntity *groups = nullptr;
    TEntity *lines = nullptr;
    // The data file's root ("DATA").
    TEntity *dataRoot() const { return ElementAs<TEntity>(m_data.get()); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TWorld> m_world;
    std::unique_ptr<TElement> m_data;
};

TEST_P(SampleMapModels, EveryAreaIsBorderedByTheStandGroupLinesEachInnerLineByTwoAreas)
{
    const QHash<const TElement *, TGeometryElement *> polylines = linePolylines();
    ASSERT_EQ(polylines.size(), lines->GetCount()) << "every line object has a polyline of its own";
    QHash<const TElement *, int> uses;
    int rings = 0;
    forEachRing([&](TGeometryElement *group, TAreaElement *ring) {
        ++rings;
        auto *bordered = ElementAs<TPolyLineAreaElement>(ring);
        ASSERT_NE(bordered, nullptr) << group->GetName().toStdString() << " is not bordered by lines";
        for (TElement *part : bordered->Children()) {
            EXPECT_TRUE(polylines.contains(part))
                << group->GetName().toStdString() << " is bordered by a line that is not in SkupinyLinie";
            ++uses[part];
        }
    });
    EXPECT_GT(rings, 108);
    int outer = 0, inner = 0;
    for (auto it = polylines.cbegin(); it != polylines.cend(); ++it) {
        const int n = uses.value(it.key());
        const bool border = onUnitBorder(*static_cast<const TPolyElement *>(it.key()));
        EXPECT_EQ(n, border ? 1 : 2) << "line " << it.value()->GetName().toStdString() << " at "
                                     << static_cast<const TPolyElement *>(it.key())->GetX(0) << ", "
                                     << static_cast<const TPolyElement *>(it.key())->GetY(0);
        ++(border ? outer : inner);
    }
    // The unit's outer border is 2 × (12 + 9) grid edges, some split where
    // a gap's or the parcel border's cut ends on them.
    EXPECT_GE(outer, 42);
    EXPECT_GT(inner, outer);
}

// GEOS: the areas do not overlap (their union is as large as their sum)
// and leave no gap (the union is the unit's box).
TEST_P(SampleMapModels, TheAreasTileTheUnitWithoutGapsOrOverlaps)
{
    struct Geos {
        GEOSContextHandle_t h = GEOS_init_r();
        std::vector<GEOSGeometry *> held;
        ~Geos()
        {
            for (GEOSGeometry *g : held)
                GEOSGeom_destroy_r(h, g);
            GEOS_finish_r(h);
        }
        GEOSGeometry *keep(GEOSGeometry *g)
        {
            held.push_back(g);
            return g;
        }
        double area(const GEOSGeometry *g) const
        {
            double a = 0;
            GEOSArea_r(h, g, &a);
            return a;
        }
    } geos;
    std::vector<GEOSGeometry *> polygons;
    double sum = 0;
    forEachRing([&](TGeometryElement *group, TAreaElement *ring) {
        auto *bordered = ElementAs<TPolyLineAreaElement>(ring);
        ASSERT_NE(bordered, nullptr) << group->GetName().toStdString();
        ASSERT_FALSE(ring->IsHole()) << "the sample's stand groups have no holes";
        std::unique_ptr<TAreaElement> plain(bordered->CreateAreaElementNoHole());
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos.h, unsigned(plain->GetCoordsCount()), 2);
        for (int i = 0; i < plain->GetCoordsCount(); ++i)
            GEOSCoordSeq_setXY_r(geos.h, seq, unsigned(i), plain->GetX(i), plain->GetY(i));
        GEOSGeometry *polygon =
            GEOSGeom_createPolygon_r(geos.h, GEOSGeom_createLinearRing_r(geos.h, seq), nullptr, 0);
        EXPECT_EQ(GEOSisValid_r(geos.h, polygon), 1) << group->GetName().toStdString();
        sum += geos.area(polygon);
        polygons.push_back(polygon);
    });
    GEOSGeometry *all = geos.keep(
        GEOSGeom_createCollection_r(geos.h, GEOS_GEOMETRYCOLLECTION, polygons.data(), unsigned(polygons.size())));
    GEOSGeometry *unit = geos.keep(GEOSUnaryUnion_r(geos.h, all));
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    GEOSGeometry *box = geos.keep(GEOSGeom_createRectangle_r(geos.h, x0, y0, x1, y1));
    GEOSGeometry *difference = geos.keep(GEOSSymDifference_r(geos.h, unit, box));
    EXPECT_NEAR(geos.area(unit), sum, 0.01) << "the areas overlap";
    EXPECT_NEAR(geos.area(unit), (x1 - x0) * (y1 - y0), 0.01);
    EXPECT_LT(geos.area(difference), 0.01) << "the areas leave a gap or reach beyond the unit";
}

// A vertex in the middle of an inner line moved: both areas beside the
// line take the new point into their rings, and no other area does.
TEST_P(SampleMapModels, AVertexMovedOnALineMovesBothAreasBesideIt)
{
    QHash<const TElement *, std::vector<TPolyLineAreaElement *>> beside;
    forEachRing([&](TGeometryElement *, TAreaElement *ring) {
        if (auto *bordered = ElementAs<TPolyLineAreaElement>(ring))
            for (TElement *part : bordered->Children())
                beside[part].push_back(bordered);
    });
    int moved = 0;
    for (TElement *e : lines->Children()) {
        auto *object = ElementAs<TGeometryElement>(e);
        auto *line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
        if (!line || line->GetCoordsCount() < 3 || beside.value(line).size() != 2)
            continue;
        T2DCoordinate *vertex = line->GetCoord(1);
        const double x = vertex->x() + 3.25, y = vertex->y() - 2.5;
        vertex->setXY(x, y);
        int areasWithIt = 0;
        forEachRing([&](TGeometryElement *, TAreaElement *ring) {
            auto *bordered = ElementAs<TPolyLineAreaElement>(ring);
            if (!bordered)
                return;
            bool has = false;
            bordered->WalkConvertedRing([&](const T2DCoordinate *v) {
                has = v->x() == x && v->y() == y;
                return !has;
            });
            areasWithIt += has ? 1 : 0;
        });
        EXPECT_EQ(areasWithIt, 2) << "line " << object->GetName().toStdString();
        if (++moved == 5)
            break;
    }
    EXPECT_EQ(moved, 5);
}

// The parcel dialog of the editor "Části parcel" writes into the parcel
// model under DATA: the data file holds one, and every part of the parts'
// layer belongs through its parcel to its cadastral area and parcel group.
TEST_P(SampleMapModels, EveryParcelPartBelongsToTheParcelModelOfTheData)
{
    auto *model = ElementAs<Tgis_ParcelModel>(dataRoot()->FindElementClass(Tgis_ParcelModel::staticClass()));
    ASSERT_NE(model, nullptr) << "no parcel model under DATA";
    ASSERT_EQ(model->GetCount(), 1);
    auto *area = ElementAs<Tgis_Katastr>(model->Get(0));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Cislo(), 600001);
    EXPECT_EQ(area->Nazev(), QStringLiteral("Vzorová"));
    auto *parts = ElementAs<TEntity>(dataRoot()->FindElementName(QString::fromLatin1(vorem::sample::kParcelPartLayer)));
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->GetCount(), 2);
    for (TElement *e : parts->Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        ASSERT_NE(part, nullptr);
        ASSERT_NE(part->Parcela(), nullptr);
        EXPECT_EQ(part->Parcela()->Katastr(), area) << part->GetName().toStdString();
        ASSERT_NE(part->Parcela()->SkupinaParcel(), nullptr);
        EXPECT_EQ(part->Parcela()->SkupinaParcel()->Cislo(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, SampleMapModels, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "WorldAtExport" : "AsTheGenerator");
                         });

} // namespace
