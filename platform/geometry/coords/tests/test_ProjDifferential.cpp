// The national conversions beside PROJ, the independent reference (tests
// only, never the product), over a grid covering the Czech Republic:
//
// - with the same datum shift built as a PROJ pipeline, our WGS84 to S-JTSK
//   must agree to a millimetre: that checks the geodetic steps and Křovák's
//   projection themselves;
// - against PROJ's own EPSG:4326 to EPSG:5514 transformation, as PROJ
//   chooses it for Czechia, the difference is that of the two datum shifts'
//   parameter sets, which EPSG gives as accurate to 1 m;
// - every way back returns to its start.
//
// EPSG:5514 is the negated ("east-north") form of S-JTSK, the form the map
// keeps inside.

#include "platform/geometry/coords/NationalConversions.h"
#include "platform/geometry/coords/tests/JtskProjPipeline.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace pluvo;

namespace {

// Czechia as EPSG bounds it (the area of use of its S-JTSK transformations).
constexpr double kWest = 12.09, kEast = 18.86, kSouth = 48.58, kNorth = 51.06;
constexpr double kStep = 0.05;


class Proj : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = proj_context_create();
        proj_context_set_enable_network(ctx, 0);
        same = proj_create(ctx, test::kJtskProjPipeline);
        ASSERT_TRUE(same);
        // The operation PROJ takes for points in Czechia: the most accurate
        // one whose area of use is Czechia.
        PJ *src = proj_create(ctx, "EPSG:4326");
        PJ *dst = proj_create(ctx, "EPSG:5514");
        ASSERT_TRUE(src && dst);
        PJ_OPERATION_FACTORY_CONTEXT *factory = proj_create_operation_factory_context(ctx, nullptr);
        proj_operation_factory_context_set_area_of_interest(ctx, factory, kWest, kSouth, kEast, kNorth);
        proj_operation_factory_context_set_spatial_criterion(ctx, factory,
                                                             PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
        proj_operation_factory_context_set_grid_availability_use(
            ctx, factory, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
        PJ_OBJ_LIST *list = proj_create_operations(ctx, src, dst, factory);
        for (int i = 0; list && i < proj_list_get_count(list) && !epsg; ++i) {
            PJ *op = proj_list_get(ctx, list, i);
            const char *area = nullptr;
            double w, s, e, n;
            if (proj_get_area_of_use(ctx, op, &w, &s, &e, &n, &area) && area &&
                std::string(area) == "Czechia." && proj_coordoperation_get_accuracy(ctx, op) <= 1.0) {
                epsg = proj_normalize_for_visualization(ctx, op);
                epsgName = proj_get_name(op);
            }
            proj_destroy(op);
        }
        proj_list_destroy(list);
        proj_operation_factory_context_destroy(factory);
        proj_destroy(src);
        proj_destroy(dst);
        ASSERT_TRUE(epsg) << "PROJ has no transformation for Czechia";
    }
    void TearDown() override
    {
        proj_destroy(epsg);
        proj_destroy(same);
        proj_context_destroy(ctx);
    }

    // Negated S-JTSK of a position by the given PROJ operation.
    static PJ_XY run(PJ *op, double latitude, double longitude)
    {
        const PJ_COORD out = proj_trans(op, PJ_FWD, proj_coord(longitude, latitude, 0, 0));
        return out.xy;
    }

    template <typename Visit> static void grid(Visit &&visit)
    {
        for (double lat = kSouth; lat <= kNorth + 1e-9; lat += kStep)
            for (double lon = kWest; lon <= kEast + 1e-9; lon += kStep)
                visit(lat, lon);
    }

    PJ_CONTEXT *ctx = nullptr;
    PJ *same = nullptr;
    PJ *epsg = nullptr;
    std::string epsgName;
};

} // namespace

TEST_F(Proj, SameDatumShiftAgreesToAMillimetre)
{
    double worst = 0;
    int points = 0;
    grid([&](double lat, double lon) {
        TJTSKPoint p;
        ASSERT_TRUE(ConvertWGS84ToJTSK(lat, lon, p)) << lat << " " << lon;
        const PJ_XY ref = run(same, lat, lon);
        worst = std::max(worst, std::hypot(-p.Y - ref.x, -p.X - ref.y));
        ++points;
    });
    std::printf("same datum shift as PROJ: %d points, largest difference %.6f m\n", points, worst);
    EXPECT_LT(worst, 0.001);
}

TEST_F(Proj, SameDatumShiftAgreesAcrossTheWholeAcceptedArea)
{
    // Far from the country as well. Up north, beyond the cone's axis or more
    // than 90° round it, the projection's formulas (ours as EPSG gives them,
    // and PROJ's) fold positions onto others; they fold alike.
    double worst = 0;
    for (double lat = 40; lat <= 60; lat += 2.5)
        for (double lon = 5; lon <= 25; lon += 2.5) {
            TJTSKPoint p;
            ASSERT_TRUE(ConvertWGS84ToJTSK(lat, lon, p)) << lat << " " << lon;
            const PJ_XY ref = run(same, lat, lon);
            const double d = std::hypot(-p.Y - ref.x, -p.X - ref.y);
            EXPECT_LT(d, 0.001) << lat << " " << lon;
            worst = std::max(worst, d);
        }
    std::printf("same datum shift as PROJ over 40..60 N, 5..25 E: largest difference %.6f m\n", worst);
}

TEST_F(Proj, EpsgTransformationAgreesWithinTheDatumShiftsAccuracy)
{
    double worst = 0, sum = 0;
    int points = 0;
    grid([&](double lat, double lon) {
        TJTSKPoint p;
        ASSERT_TRUE(ConvertWGS84ToJTSK(lat, lon, p));
        const PJ_XY ref = run(epsg, lat, lon);
        const double d = std::hypot(-p.Y - ref.x, -p.X - ref.y);
        worst = std::max(worst, d);
        sum += d;
        ++points;
    });
    std::printf("EPSG:4326 -> EPSG:5514 by \"%s\": %d points, mean difference %.3f m, largest %.3f m\n",
                epsgName.c_str(), points, sum / points, worst);
    // Both parameter sets are given as good to 1 m; they differ by about
    // 0.2 m over the country.
    EXPECT_LT(worst, 0.5);
}

TEST_F(Proj, EveryWayBackReturnsToItsStart)
{
    double worstJtsk = 0, worstGk = 0, worstVsProj = 0;
    grid([&](double lat, double lon) {
        TJTSKPoint p;
        ASSERT_TRUE(ConvertWGS84ToJTSK(lat, lon, p));
        double bLat = 0, bLon = 0;
        ASSERT_TRUE(ConvertJTSKToWGS84(p, bLat, bLon)) << lat << " " << lon;
        worstJtsk = std::max({worstJtsk, std::abs(bLat - lat), std::abs(bLon - lon)});
        // PROJ's inverse of the same pipeline finds the same position.
        const PJ_COORD inv = proj_trans(same, PJ_INV, proj_coord(-p.Y, -p.X, 0, 0));
        worstVsProj = std::max({worstVsProj, std::abs(inv.lp.lam - bLon), std::abs(inv.lp.phi - bLat)});

        double x = 0, y = 0;
        ConvertWGS84ToGK(lat, lon, x, y);
        ConvertGKToWGS84(x, y, bLat, bLon);
        worstGk = std::max({worstGk, std::abs(bLat - lat), std::abs(bLon - lon)});
    });
    std::printf("way back, largest error in degrees: S-JTSK %.3g, Gauss-Krüger %.3g, beside PROJ's %.3g\n",
                worstJtsk, worstGk, worstVsProj);
    EXPECT_LT(worstJtsk, 1e-6);
    EXPECT_LT(worstGk, 1e-6);
    EXPECT_LT(worstVsProj, 1e-6);
}

TEST_F(Proj, GaussKruegerIsTheTransverseMercatorOfTheGrid)
{
    // The grid as PROJ's transverse Mercator on the same ellipsoid: central
    // meridian 16°20', scale 1, the grid's offsets as false easting and
    // northing.
    PJ *tm = proj_create(ctx, "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                              "+step +proj=tmerc +lat_0=0 +lon_0=16.3333333333333333 +k=1 "
                              "+x_0=85.203 +y_0=-4999934.494 +a=6377397.155 +rf=299.1528128");
    ASSERT_TRUE(tm);
    double worst = 0;
    grid([&](double lat, double lon) {
        double x = 0, y = 0;
        ConvertWGS84ToGK(lat, lon, x, y);
        const PJ_XY ref = run(tm, lat, lon);
        worst = std::max(worst, std::hypot(x - ref.x, y - ref.y));
    });
    proj_destroy(tm);
    std::printf("Gauss-Krüger beside PROJ's tmerc: largest difference %.6f m\n", worst);
    EXPECT_LT(worst, 0.001);
}
