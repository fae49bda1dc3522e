// The sheet systems written beside the program: the state map sheet list
// read back by the sheet system, the cadastral grids' projection beside
// PROJ's Cassini-Soldner, every sheet found by its name and its centre, and
// neighbouring sheets sharing their corners.

#include "platform/layout/sheets/SheetSystemFiles.h"

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/coords/NationalConversions.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/e_MapSpacesOverlay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>

namespace pluvo::test {
namespace {

// The tests build, save and load whole grids, so the geometry classes are registered beside the
// sheet classes. Nothing is shared between tests; each builds its own grid or folder.
class SheetSystemFilesTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterGeometryClasses();
        RegisterLayoutSheetClasses();
    }
};

// A point of the sample unit and of the country's four corners.
struct Place {
    const char *what;
    // Internal coordinates, both negative: x is minus the national Y and y minus the national X.
    double x, y;
};
// The first place is also used alone, through index 0, for the grids loaded from files, so it has
// to stay inside both grids.
const Place kPlaces[] = {
    {"the sample unit", -744350, -1045250},
    {"Aš, far west", -870000, -1010000},
    {"Liberec, north", -685000, -975000},
    {"České Budějovice, south", -748000, -1165000},
    {"Ostrava, east", -473000, -1103000},
};

TEST_F(SheetSystemFilesTest, TheCadastralProjectionIsPROJsCassiniSoldner)
{
    PJ_CONTEXT *ctx = proj_context_create();
    for (bool gusterberg : {true, false}) {
        const char *definition = gusterberg
                                     ? "+proj=cass +lat_0=48.038463888889 +lon_0=14.1375 +ellps=bessel +units=m"
                                     : "+proj=cass +lat_0=48.208761111111 +lon_0=16.374244444444 +ellps=bessel +units=m";
        PJ *cass = proj_create(ctx, definition);
        ASSERT_TRUE(cass);
        // The origin itself and points on different sides of it, up to a few hundred kilometres
        // away, where the later terms of the series count most.
        const double points[][2] = {{0, 0}, {-150000, 250000}, {200000, 120000}, {60000, 330000}, {-30000, 5000}};
        for (const auto &p : points) {
            double lat = 0, lon = 0;
            CadastralToBessel(gusterberg, p[0], p[1], lat, lon);
            PJ_COORD c = proj_coord(p[0], p[1], 0, 0);
            // The inverse direction goes from plane metres to latitude and longitude. PROJ returns
            // radians, while CadastralToBessel gives degrees, hence the conversion before
            // comparing.
            PJ_COORD g = proj_trans(cass, PJ_INV, c);
            // Both are series: within two centimetres (2e-7 degrees).
            EXPECT_NEAR(lat, proj_todeg(g.lp.phi), 2e-7) << p[0] << " " << p[1];
            EXPECT_NEAR(lon, proj_todeg(g.lp.lam), 2e-7) << p[0] << " " << p[1];
        }
        // Each projection is freed inside the loop; the context it was created in must outlive it
        // and goes last.
        proj_destroy(cass);
    }
    proj_context_destroy(ctx);
}

TEST_F(SheetSystemFilesTest, EveryCadastralSheetIsFoundByNameAndCentreAndMeetsItsNeighbours)
{
    for (bool gusterberg : {true, false}) {
        SCOPED_TRACE(gusterberg ? "Gusterberg" : "St. Stephen");
        std::unique_ptr<TMaps_SK> grid = BuildCadastralGrid(gusterberg);
        int sheets = 0;
        // The grid is a tree of three levels: quadrants, columns, sheets. The casts are asserted,
        // so an element of another kind stops the test instead of being passed over.
        for (int q = 0; q < grid->GetCount(); ++q) {
            auto *quadrant = dynamic_cast<TEntity *>(grid->Get(q));
            ASSERT_TRUE(quadrant);
            for (int c = 0; c < quadrant->GetCount(); ++c) {
                auto *column = dynamic_cast<TEntity *>(quadrant->Get(c));
                ASSERT_TRUE(column);
                for (int r = 0; r < column->GetCount(); ++r) {
                    auto *sheet = dynamic_cast<TMap_SK *>(column->Get(r));
                    ASSERT_TRUE(sheet);
                    ++sheets;
                    // Comparing pointers also catches a name used twice, because one look-up
                    // cannot return both sheets.
                    EXPECT_EQ(grid->GetMapByName(sheet->GetName()), sheet) << sheet->GetName().toStdString();
                    // The mean of the four corners is used because a sheet's sides need not run
                    // along the national axes.
                    const double cx = (sheet->X1 + sheet->X2 + sheet->X3 + sheet->X4) / 4;
                    const double cy = (sheet->Y1 + sheet->Y2 + sheet->Y3 + sheet->Y4) / 4;
                    EXPECT_EQ(grid->GetMapByXY(cx, cy), sheet) << sheet->GetName().toStdString();
                    // The next sheet south in the column shares the two
                    // corners of this one's southern edge.
                    TElement *next = r + 1 < column->GetCount() ? column->Get(r + 1) : nullptr;
                    // The last sheet of a column has a null next, and a dynamic cast of null is
                    // null, so the comparison is skipped there.
                    if (auto *south = dynamic_cast<TMap_SK *>(next)) {
                        EXPECT_EQ(south->Row(), sheet->Row() + 1);
                        // Corners run round the sheet: 1 and 2 on the north side, 3 below 2, 4
                        // below 1. The southern edge is therefore listed as 4 then 3, to pair with
                        // 1 and 2 of the next sheet.
                        const double top[] = {south->X1, south->Y1, south->X2, south->Y2};
                        const double bottom[] = {sheet->X4, sheet->Y4, sheet->X3, sheet->Y3};
                        for (int i = 0; i < 4; ++i)
                            EXPECT_NEAR(top[i], bottom[i], 1e-6) << sheet->GetName().toStdString();
                    }
                    // A side is a mile, give or take the two projections' scale.
                    EXPECT_NEAR(std::hypot(sheet->X2 - sheet->X1, sheet->Y2 - sheet->Y1), kCadastralMile, 1e-3 * kCadastralMile);
                }
            }
        }
        // With an empty grid the loops above would pass without checking anything; this count
        // rules that out.
        EXPECT_GT(sheets, 500);
        for (const Place &place : kPlaces) {
            TMap_SK *sheet = grid->GetMapByXY(place.x, place.y);
            EXPECT_TRUE(sheet) << place.what;
        }
    }
}

TEST_F(SheetSystemFilesTest, TheFilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir folder;
    QString error;
    ASSERT_TRUE(WriteSheetSystemFiles(folder.path(), &error)) << error.toStdString();
    TSMO smo;
    // The list goes through the same reader the sheet system uses for its script file, so its
    // layout is checked along with its content.
    ASSERT_TRUE(smo.Create_SMO_50_ByScript(QDir(folder.path()).filePath(QStringLiteral("MAPLSMO.TXT")), &error))
        << error.toStdString();
    for (const Place &place : kPlaces) {
        QString n50, n25, n10, n5, n2;
        smo.GetSMONamesByCoord(place.x, place.y, n50, n25, n10, n5, n2);
        // The sheet's column and row are the national values over the
        // sheet's size.
        const QString expected = QStringLiteral("List %1-%2")
                                     .arg(int(-place.x / 25000), 2, 10, QLatin1Char('0'))
                                     .arg(int(-place.y / 20000), 2, 10, QLatin1Char('0'));
        // For the sample unit, 744350 / 25000 is cut to 29 and 1045250 / 20000 to 52, so the sheet
        // is named List 29-52.
        EXPECT_EQ(n50.trimmed(), expected) << place.what;
        EXPECT_NE(n5.trimmed(), QString()) << place.what;
    }
    for (const char *name : {"KYR/Klady/Gusterberg.zuk", "KYR/Klady/Stepan.zuk"}) {
        QString message;
        std::unique_ptr<TMaps_SK> grid = LoadCadastralGrid(QDir(folder.path()).filePath(QString::fromLatin1(name)), &message);
        ASSERT_TRUE(grid) << message.toStdString();
        EXPECT_TRUE(grid->GetMapByXY(kPlaces[0].x, kPlaces[0].y)) << name;
        // The code tells the two grids apart after loading: 3 for Gusterberg, 4 for the other.
        EXPECT_EQ(grid->Klad_Code(), QString::fromLatin1(name).contains(QStringLiteral("Gusterberg")) ? 3 : 4);
    }

    // A folder where "KYR" is a file: a Czech message, the sheet list as
    // it was.
    QTemporaryDir blocked;
    // A plain file of that name makes it impossible to create the folder the grids go into.
    QFile block(QDir(blocked.path()).filePath(QStringLiteral("KYR")));
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    // Emptied so that the text checked below can only come from the failing call.
    error.clear();
    EXPECT_FALSE(WriteSheetSystemFiles(blocked.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nelze"))) << error.toStdString();
    // The failure must leave no new sheet list behind, so a folder never ends up with the list but
    // without the grids.
    EXPECT_FALSE(QFile::exists(QDir(blocked.path()).filePath(QStringLiteral("MAPLSMO.TXT"))));
}

} // namespace
} // namespace pluvo::test
