// Coordinate systems: the national conversions with their reference
// values, degree texts, the coordinate-system objects and their library,
// the world the program runs in, and starting other programs.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/coords/NationalConversions.h"
#include "platform/geometry/coords/StartProgram.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/coords/e_WCS.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Places across the country with their S-JTSK values as PROJ gives them
// for the same datum shift and Křovák's projection (a pipeline of PROJ
// 9.1 with the shift's seven parameters).
struct Place {
    const char *name;
    double latitude, longitude;
    double y, x;
};
const Place kPlaces[] = {
    {"Praha", 50.0870, 14.4210, 742834.7654, 1043061.7580},
    {"Brno", 49.1951, 16.6068, 598248.8473, 1160744.7964},
    {"Ostrava", 49.8209, 18.2625, 472182.0194, 1103062.9720},
    {"Cheb", 50.0796, 12.3739, 887800.2029, 1021915.6524},
    {"Aš", 50.2306, 12.1914, 897897.5670, 1003202.1665},
    {"Jeseník", 50.2294, 17.2046, 543455.7627, 1050795.5004},
    {"Znojmo", 48.8555, 16.0488, 642999.8449, 1193737.9903},
    {"České Budějovice", 48.9747, 14.4749, 755787.9644, 1166145.1469},
    {"Šluknov", 51.0551, 14.3178, 735325.2820, 935388.0731},
    {"Vyšší Brod", 48.5519, 14.3325, 772577.1028, 1211296.7558},
    {"Liberec", 50.7663, 15.0543, 688246.9436, 974109.6267},
};

} // namespace

class NationalConversions : public GeometryTest {};

TEST_F(NationalConversions, PragueConvertsToItsReferenceValueAndBack)
{
    TJTSKPoint p;
    ASSERT_TRUE(ConvertWGS84ToJTSK(50.087, 14.421, p));
    EXPECT_NEAR(p.Y, 742834.77, 0.005);
    EXPECT_NEAR(p.X, 1043061.76, 0.005);
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(ConvertJTSKToWGS84(p, latitude, longitude));
    EXPECT_NEAR(latitude, 50.087, 1e-5);
    EXPECT_NEAR(longitude, 14.421, 1e-5);
    // Closer than the reference asks: the answer converts back to the point.
    EXPECT_NEAR(latitude, 50.087, 1e-9);
    EXPECT_NEAR(longitude, 14.421, 1e-9);
}

TEST_F(NationalConversions, PlacesAcrossTheCountryConvertBothWays)
{
    for (const Place &place : kPlaces) {
        TJTSKPoint p;
        ASSERT_TRUE(ConvertWGS84ToJTSK(place.latitude, place.longitude, p)) << place.name;
        EXPECT_NEAR(p.Y, place.y, 0.001) << place.name;
        EXPECT_NEAR(p.X, place.x, 0.001) << place.name;
        double latitude = 0, longitude = 0;
        ASSERT_TRUE(ConvertJTSKToWGS84({place.y, place.x}, latitude, longitude)) << place.name;
        EXPECT_NEAR(latitude, place.latitude, 1e-7) << place.name;
        EXPECT_NEAR(longitude, place.longitude, 1e-7) << place.name;
    }
}

TEST_F(NationalConversions, OutsideTheAcceptedAreaNothingConverts)
{
    struct Case {
        double latitude, longitude;
        bool ok;
    };
    const Case cases[] = {
        {39.99, 14.0, false}, {60.01, 14.0, false}, {50.0, 4.99, false},
        {50.0, 25.01, false}, {40.0, 5.0, true},    {60.0, 25.0, true},
    };
    for (const Case &c : cases) {
        TJTSKPoint p{1, 2};
        EXPECT_EQ(ConvertWGS84ToJTSK(c.latitude, c.longitude, p), c.ok) << c.latitude << " " << c.longitude;
        if (!c.ok) {
            EXPECT_EQ(p.Y, 0);
            EXPECT_EQ(p.X, 0);
        }
    }
    double latitude = 1, longitude = 1;
    EXPECT_FALSE(ConvertJTSKToWGS84({0, 0}, latitude, longitude));
    EXPECT_EQ(latitude, 0);
    EXPECT_EQ(longitude, 0);
}

TEST_F(NationalConversions, TheWayBackHoldsAcrossTheAcceptedArea)
{
    // Far from the country the projection stretches; up north, beyond the
    // cone's axis or more than 90° round it, it folds positions onto
    // others (as the published formulas do). Everywhere the way back
    // answers a position of the accepted area that converts to the point,
    // and where nothing folds it is the position the point came from.
    struct Case {
        double latitude, longitude;
        bool folded;
    };
    const Case cases[] = {{40, 5, false},  {40, 25, false}, {40, 14, false}, {50, 5, false}, {50, 25, false},
                          {55, 10, false}, {60, 5, true},   {60, 14, true},  {60, 25, true}};
    for (const Case &c : cases) {
        TJTSKPoint p;
        ASSERT_TRUE(ConvertWGS84ToJTSK(c.latitude, c.longitude, p)) << c.latitude << " " << c.longitude;
        double latitude = 0, longitude = 0;
        ASSERT_TRUE(ConvertJTSKToWGS84(p, latitude, longitude)) << c.latitude << " " << c.longitude;
        TJTSKPoint again;
        ASSERT_TRUE(ConvertWGS84ToJTSK(latitude, longitude, again));
        EXPECT_LT(std::hypot(again.Y - p.Y, again.X - p.X), 1e-3) << c.latitude << " " << c.longitude;
        const double moved = std::max(std::abs(latitude - c.latitude), std::abs(longitude - c.longitude));
        if (c.folded)
            EXPECT_GT(moved, 1e-3) << c.latitude << " " << c.longitude;
        else
            EXPECT_LT(moved, 1e-9) << c.latitude << " " << c.longitude;
    }
}

TEST_F(NationalConversions, TheWayBackFailsForPointsNoPositionConvertsTo)
{
    // Points whose position would lie outside 40..60 north, 5..25 east, or
    // nowhere at all: the way back must not claim success.
    const TJTSKPoint points[] = {{742834.77, 3043061.76}, {-5e6, 1e6}, {1e9, 1e9}, {742834.77, -2e6}};
    for (const TJTSKPoint &p : points) {
        double latitude = 1, longitude = 1;
        EXPECT_FALSE(ConvertJTSKToWGS84(p, latitude, longitude)) << p.Y << " " << p.X;
        EXPECT_EQ(latitude, 0);
        EXPECT_EQ(longitude, 0);
    }
}

TEST_F(NationalConversions, BesselStepsComposeToTheWholeConversion)
{
    double lat = 0, lon = 0, h = 0;
    ASSERT_TRUE(ConvertWGS84ToBessel(50.087, 14.421, 0, lat, lon, h));
    // The datum shift moves a position by a few seconds of arc and puts the
    // WGS84 ellipsoid some tens of metres off the Bessel one.
    EXPECT_NEAR(lat, 50.087, 0.001);
    EXPECT_NEAR(lon, 14.421, 0.002);
    EXPECT_GT(std::abs(h), 10);
    EXPECT_LT(std::abs(h), 100);
    TJTSKPoint p;
    ASSERT_TRUE(ConvertBesselToJTSK(lat, lon, p));
    EXPECT_NEAR(p.Y, 742834.77, 0.005);
    EXPECT_NEAR(p.X, 1043061.76, 0.005);
}

TEST_F(NationalConversions, GaussKruegerComesBackToItsStart)
{
    const double positions[][2] = {{50.087, 14.421}, {49.0, 16.3333333333}, {48.6, 12.1}, {51.05, 18.85}};
    for (const auto &pos : positions) {
        double x = 0, y = 0;
        ConvertWGS84ToGK(pos[0], pos[1], x, y);
        double latitude = 0, longitude = 0;
        ConvertGKToWGS84(x, y, latitude, longitude);
        EXPECT_NEAR(latitude, pos[0], 1e-9);
        EXPECT_NEAR(longitude, pos[1], 1e-9);
    }
    // On the central meridian the easting is the grid's offset alone, and
    // the northing grows by about 111 km a degree.
    double x0, y0, x1, y1;
    ConvertWGS84ToGK(49.0, 16.0 + 20.0 / 60.0, x0, y0);
    ConvertWGS84ToGK(50.0, 16.0 + 20.0 / 60.0, x1, y1);
    EXPECT_NEAR(x0, 85.203, 1e-6);
    EXPECT_NEAR(y1 - y0, 111200, 100);
}

TEST_F(NationalConversions, DistancesBelowATenthOfAMillimetreAreNone)
{
    EXPECT_EQ(GetJTSKDistance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(GetJTSKDistance({100, 100}, {100.00005, 100}), 0);
    EXPECT_NEAR(GetJTSKDistance({100, 100}, {100.0002, 100}), 0.0002, 1e-12);
}

TEST_F(NationalConversions, DegreeTexts)
{
    struct Case {
        int mode;
        double angle;
        const char *text;
    };
    const Case cases[] = {
        {0, 14.5, "14° 30.000'"},
        {0, 14.999999, "15° 0.000'"}, // rounded before it is split
        {0, 14.99999, "14° 59.999'"},
        {0, -14.5, "-14° -30.000'"},
        {0, 0.0, "0° 0.000'"},
        {1, 14.5, "14° 30' 0.0''"},
        {1, 50.087, "50° 5' 13.2''"},
        {1, 14.99999999, "15° 0' 0.0''"},
        {1, -14.25, "-14° -15' 0.0''"},
        // Whole minutes whose binary value lies just below them.
        {1, 1.4, "1° 24' 0.0''"},
        {1, 1.2, "1° 12' 0.0''"},
        {1, -90.0166666667, "-90° -1' 0.0''"},
        {0, 1.4, "1° 24.000'"},
        {1, 50.0 + 59.0 / 60.0 + 59.96 / 3600.0, "51° 0' 0.0''"},
    };
    for (const Case &c : cases) {
        QString text = QStringLiteral("?");
        FormatDegrees(c.mode, c.angle, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.mode << " " << c.angle;
    }
    QString untouched = QStringLiteral("beze změny");
    FormatDegrees(2, 14.5, untouched);
    EXPECT_EQ(untouched, QStringLiteral("beze změny"));
    // The program's decimal separator.
    ASSERT_TRUE(SetProgramDecimalSeparator(u','));
    QString text;
    FormatDegrees(0, 14.5, text);
    EXPECT_EQ(text, QString::fromUtf8("14° 30,000'"));
    SetProgramDecimalSeparator(u'.');
}

// ------------------------------------------------------- coordinate systems

class CoordinateSystems : public GeometryTest {};

TEST_F(CoordinateSystems, NationalGridIsNegatedInsideAndGaussKruegerKept)
{
    T3DCoordinate c(600000, 1100000, 300);
    TJTSK jtsk;
    EXPECT_EQ(jtsk.RecalculateToICS(&c), &c);
    EXPECT_EQ(c.GetX(), -600000);
    EXPECT_EQ(c.GetY(), -1100000);
    EXPECT_EQ(c.GetZ(), -300);
    jtsk.RecalculateFromICS(&c);
    EXPECT_EQ(c.GetX(), 600000);
    EXPECT_EQ(c.GetZ(), 300);
    TGauss_Kruger gk;
    EXPECT_EQ(gk.RecalculateToICS(&c), &c);
    EXPECT_EQ(c.GetX(), 600000);

    double x, y, z;
    jtsk.GiveICS(1, 2, 3, x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{-1, -2, -3}));
    gk.GiveWCSFromICS(1, 2, 3, x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(jtsk.GetID(), 1);
    EXPECT_EQ(gk.GetID(), 2);
    EXPECT_EQ(jtsk.GetCoord3Name(), QStringLiteral("Vyska"));
    EXPECT_EQ(gk.GetCoord1Name(), QStringLiteral("X"));
    // Their WGS84 operations leave the outputs alone.
    double lat = 7, lon = 8, h = 9;
    jtsk.GiveWGS84(1, 2, 3, lat, lon, h);
    EXPECT_EQ(lat, 7);
    // The base classes have no conversion of their own.
    TWCS base;
    EXPECT_THROW(base.GiveICS(1, 2, 3, x, y, z), EPluvoError);
    TGeographic_WCS geographic;
    EXPECT_THROW(geographic.GiveWGS84(1, 2, 3, lat, lon, h), EPluvoError);
}

TEST_F(CoordinateSystems, LibraryMakesTheKnownSystemsOnce)
{
    TWCSLibrary library;
    EXPECT_EQ(library.GetWCSID(3), nullptr);
    EXPECT_EQ(library.GetCount(), 0);
    TWCS *jtsk = library.GetWCSID(1);
    ASSERT_TRUE(jtsk);
    EXPECT_EQ(jtsk->ClassName(), QStringLiteral("TJTSK"));
    EXPECT_EQ(library.GetWCSID(1), jtsk);
    EXPECT_EQ(library.GetWCSID(2)->ClassName(), QStringLiteral("TGauss_Kruger"));
    EXPECT_EQ(library.GetCount(), 2);
}

class ProgramWorld : public GeometryWorldTest {};

TEST_F(ProgramWorld, StartUpMakesTheWorldWithPaletteAndLibrary)
{
    auto *wcsWorld = dynamic_cast<TWCSWorld *>(world);
    ASSERT_TRUE(wcsWorld);
    // The palette, refilled with the default colours, comes first.
    ASSERT_EQ(world->Get(0), ProgramPalette());
    EXPECT_EQ(wcsWorld->ColorPalette(), ProgramPalette());
    ASSERT_EQ(ProgramPalette()->ColorCount(), 16);
    EXPECT_EQ(ProgramPalette()->Colors()[0], 0xFFFFFFu);
    EXPECT_EQ(ProgramPalette()->Colors()[8], 0xFF0000u);
    EXPECT_EQ(ProgramPalette()->Colors()[15], 0xC0C0C0u);
    EXPECT_EQ(world->IndexOf(world->ObjectClasses()), 1);

    const int before = world->GetCount();
    TWCS *jtsk = wcsWorld->GetIDWCS(1);
    ASSERT_TRUE(jtsk);
    EXPECT_EQ(world->GetCount(), before + 1);
    EXPECT_EQ(wcsWorld->GetIDWCS(1), jtsk);
    EXPECT_EQ(wcsWorld->WCSLibrary()->GetCount(), 1);
    // A new library replaces the old one.
    auto *library = new TWCSLibrary;
    wcsWorld->SetWCSLibrary(library);
    EXPECT_EQ(wcsWorld->WCSLibrary(), library);
    EXPECT_EQ(world->GetCount(), before + 1);
    EXPECT_EQ(world->IndexOf(library), before);
}

TEST(ProgramPalette, OutlivesEveryWorldThatHeldIt)
{
    registerGeometryClasses();
    ProgramPalette()->AddColor(0x123456);
    {
        TWCSWorld first;
        EXPECT_EQ(ProgramPalette()->ColorCount(), 16); // refilled
        TWCSWorld second;
        EXPECT_EQ(ProgramPalette()->GetOwnersCount(), 2);
    }
    EXPECT_EQ(ProgramPalette()->GetOwnersCount(), 0);
    EXPECT_EQ(ProgramPalette()->ColorCount(), 16);
}

TEST(StartProgram, PassesTheArgumentWholeOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("ukaz.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$#:$1\" > \"$(dirname \"$0\")/vystup-$#.txt\"\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto waitFor = [](const QString &path) {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(path) && timer.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(50);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    };
    EXPECT_GT(StartProgram(script, QStringLiteral("a b \"c\"")), 0);
    EXPECT_EQ(waitFor(dir.filePath(QStringLiteral("vystup-1.txt"))), QStringLiteral("1:a b \"c\""));
    EXPECT_GT(StartProgram(script, QString()), 0);
    EXPECT_EQ(waitFor(dir.filePath(QStringLiteral("vystup-0.txt"))), QStringLiteral("0:"));
    EXPECT_EQ(StartProgram(dir.filePath(QStringLiteral("neni.sh")), QString()), 0);
}
