// The base-map sheets: names by level, selection by name with its failure
// message, quarters and cells, corners out of range, the sheet under a
// point at every level.

#include "platform/core/elements/PropertyText.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/sheets/e_BaseMapSheets.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class BaseMapSheetsTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        InitGeometryModule();
        RegisterLayoutSheetClasses();
    }
};

} // namespace

TEST_F(BaseMapSheetsTest, NamesBySelectionAndLevel)
{
    TMapsZM zm;
    EXPECT_EQ(zm.Scale(), 200000);
    EXPECT_EQ(zm.Map200(), 0);
    EXPECT_EQ(zm.MapName(), QString());
    zm.SetPropertyStringByName(QStringLiteral("MapName"), QStringLiteral("12-34-05"));
    EXPECT_EQ(zm.Scale(), 10000);
    EXPECT_EQ(std::tuple(zm.Map200(), zm.Map100(), zm.Map50(), zm.Map10()), std::tuple(12, 3, 4, 5));
    EXPECT_EQ(zm.MapName(), QStringLiteral("12-34-05"));
    struct Level {
        int scale;
        const char *name;
    } levels[] = {{200000, "12"}, {100000, "12-3"}, {50000, "12-34"}, {25000, "12-341"}};
    zm.SetMap25(1);
    for (const Level &l : levels) {
        zm.SetScale(l.scale);
        EXPECT_EQ(zm.MapName(), QString::fromLatin1(l.name)) << l.scale;
    }
    // An invalid 1:200000 number gives 0, and then no quarter is taken.
    zm.SetMap200(5);
    EXPECT_EQ(zm.Map200(), 0);
    zm.SetMap100(2);
    EXPECT_EQ(zm.Map100(), 0);
    EXPECT_EQ(zm.MapName(), QString());
    zm.SetMap200(16); // left out: its table lacks a corner
    EXPECT_EQ(zm.Map200(), 0);

    // A name that cannot be read is said, with the levels read so far kept.
    port::ScriptedHost host;
    zm.SetMapName(QStringLiteral("23-x4-05"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().first(), QStringLiteral("Špatné jméno mapy ZM: 23-x4-05"));
    EXPECT_EQ(zm.Map200(), 23);
}

TEST_F(BaseMapSheetsTest, CornersOfQuartersAndCells)
{
    TMapsZM zm;
    zm.SetMapName(QStringLiteral("12-34-06"));
    zm.SetScale(50000);
    const double c1x = zm.GetXCorn(1), c1y = zm.GetYCorn(1), c3x = zm.GetXCorn(3), c3y = zm.GetYCorn(3);
    // Cell 6 begins the second row at the sheet's west edge.
    zm.SetScale(10000);
    EXPECT_NEAR(zm.GetXCorn(1), c1x + (c3x - c1x) / 5, 1e-6);
    EXPECT_NEAR(zm.GetYCorn(1), c1y + (c3y - c1y) / 5, 1e-6);
    EXPECT_EQ(zm.GetXCorn(0), 0);
    EXPECT_EQ(zm.GetYCorn(5), 0);
    // The sheets lie turned a little: the bottom edge runs east and
    // somewhat north or south, never far from the +X direction.
    const double angle = zm.Angle();
    EXPECT_TRUE(angle > 6.0 || angle < 0.3) << angle;
    // The grid's rectangle holds every valid sheet's corners.
    TMapsZM all;
    all.SetMap200(35);
    EXPECT_TRUE(all.IsHitByXY(all.GetXCorn(4), all.GetYCorn(4), 0));
}

TEST_F(BaseMapSheetsTest, TheSheetUnderAPointAtEveryLevel)
{
    TMapsZM zm;
    zm.SetMapName(QStringLiteral("24-21-17"));
    const double x = zm.ZMCenterX(), y = zm.ZMCenterY();
    struct Level {
        int scale;
        const char *name;
    } levels[] = {{10000, "24-21-17"}, {25000, ""}, {50000, "24-21"}, {100000, "24-2"}, {200000, "24"}};
    for (const Level &l : levels) {
        TMapsZM finder;
        finder.SetScale(l.scale);
        const QString name = finder.GetNameByCoords(x, y);
        if (l.scale == 25000) {
            EXPECT_TRUE(name.startsWith(QStringLiteral("24-21"))) << name.toStdString();
            EXPECT_EQ(name.size(), 6);
        } else {
            EXPECT_EQ(name, QString::fromLatin1(l.name)) << l.scale;
        }
    }
    TMapsZM finder;
    EXPECT_EQ(finder.GetNameByCoords(0, 0), QString());
}

TEST_F(BaseMapSheetsTest, AMapSpaceTakesScaleAndAngleFromItsCalculator)
{
    TZMSpace space;
    EXPECT_EQ(space.Scale(), 200000);
    space.SetPropertyStringByName(QStringLiteral("Scale"), QStringLiteral("49999.6"));
    EXPECT_EQ(space.ZM()->Scale(), 50000);
    EXPECT_EQ(space.ZM()->GetName(), QStringLiteral("ZM"));
    TMapsZM other;
    other.SetMapName(QStringLiteral("12-34-05"));
    other.Color = 255;
    other.PenWidth = 0.5;
    SetObjectPropertyByName(&space, QStringLiteral("ZM"), &other);
    EXPECT_EQ(space.Scale(), 10000);
    EXPECT_EQ(space.ZM()->MapName(), QStringLiteral("12-34-05"));
    EXPECT_EQ(space.ZM()->Color, 255u);
    EXPECT_DOUBLE_EQ(space.ZM()->GetXCorn(2), other.GetXCorn(2));
    EXPECT_DOUBLE_EQ(space.Angle(), other.Angle());
    EXPECT_DOUBLE_EQ(space.RAngle(), -other.Angle());
}

} // namespace pluvo::test
