// The texts of the coordinate and scale monitors: model coordinates as kept
// and as national values under swapped labels, WGS84 angles in both forms,
// and the scale's rounding.

#include "app/shell/core/MonitorTexts.h"

#include "platform/geometry/coords/NationalConversions.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>

using namespace vorem::monitors;

namespace {

// The default locale is shared by the whole process, and the number texts depend on it. Each test
// therefore starts with the C locale and its decimal point, and the former default returns
// afterwards, even when a test has switched to Czech.
class MonitorTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale copies the current default, so it must be taken before the
        // next line replaces that default.
        previous = QLocale();
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { QLocale::setDefault(previous); }
    QLocale previous;
};

TEST_F(MonitorTexts, ModelCoordinatesAndTheNationalValuesUnderSwappedLabels)
{
    EXPECT_EQ(CoordinateMonitorTexts(-745000.25, -1045000.5, false, false),
              (CoordinateTexts{"X:", "Y:", "-745000.25", "-1045000.5"}));
    // The values keep their places while the labels swap and the signs turn: the first coordinate,
    // -745000.25, is shown as 745000.25 under "Y:".
    EXPECT_EQ(CoordinateMonitorTexts(-745000.25, -1045000.5, false, true),
              (CoordinateTexts{"Y:", "X:", "745000.25", "1045000.5"}));
    EXPECT_EQ(CoordinateLabels(true, true).label1, QStringLiteral("N:"));
    EXPECT_EQ(CoordinateLabels(true, false).label2, QStringLiteral("E:"));
}

TEST_F(MonitorTexts, NumbersHaveAtMostTwoDecimalsAndTheLocalesSeparator)
{
    // Rounding comes first, then trailing zeros go: 99.999 becomes 100.00 and shows "100". A tiny
    // negative such as -0.004 must give "0", not "-0".
    const std::pair<double, const char *> cases[] = {
        {12.5, "12.5"}, {12.0, "12"}, {0.004, "0"}, {-0.004, "0"}, {3.14159, "3.14"}, {99.999, "100"}, {-2.5, "-2.5"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(FormatNumber(value), QString::fromLatin1(text)) << value;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    EXPECT_EQ(FormatNumber(-745000.25), QStringLiteral("-745000,25"));
}

TEST_F(MonitorTexts, AnglesInMinutesOrSeconds)
{
    struct Case {
        // 49.20575 leaves 0.20575 of a degree, which is 12.345 minutes; the 0.345 of a minute is
        // 20.7 seconds.
        double degrees;
        bool seconds;
        const char *text;
    } cases[] = {
        {49.20575, false, "49° 12.345'"},
        {49.20575, true, "49° 12' 20.7''"},
        {49.0, false, "49° 0.000'"},
        // Rounding carries into the whole minute and degree.
        {49.9999999, false, "50° 0.000'"},
        {14.999999, true, "15° 0' 0.0''"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatAngle(c.degrees, c.seconds), QString::fromUtf8(c.text)) << c.degrees;
}

TEST_F(MonitorTexts, WgsShowsTheLatitudeAndLongitudeOfTheNationalPoint)
{
    const CoordinateTexts texts = CoordinateMonitorTexts(-745000, -1045000, true, false);
    EXPECT_EQ(texts.label1, QStringLiteral("N:"));
    pluvo::TJTSKPoint national;
    // The national point takes the model coordinates with their signs turned, the first one as Y
    // and the second as X.
    national.Y = 745000;
    national.X = 1045000;
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(pluvo::ConvertJTSKToWGS84(national, latitude, longitude));
    // The bounds are a rough check that the conversion gave a plausible latitude, since the
    // comparisons below would also hold for a wrong value used on both sides.
    EXPECT_GT(latitude, 48.5);
    EXPECT_LT(latitude, 51.1);
    EXPECT_EQ(texts.x, FormatAngle(latitude, false));
    EXPECT_EQ(texts.y, FormatAngle(longitude, false));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+° \\d+' \\d+\\.\\d''$"))
                    .match(CoordinateMonitorTexts(-745000, -1045000, true, true).x)
                    .hasMatch());
}

TEST_F(MonitorTexts, ScaleRounding)
{
    // Below 100 up to two decimals are kept, from 100 on the scale is a whole number with halves
    // going up: 12.5 stays, 100.4 gives 100 and 100.5 gives 101.
    const std::pair<double, const char *> cases[] = {
        {2500, "2500"}, {12.5, "12.5"}, {99.999, "100"}, {100.4, "100"}, {100.5, "101"},
    };
    for (const auto &[scale, text] : cases)
        EXPECT_EQ(ScaleText(scale), QString::fromLatin1(text)) << scale;
    EXPECT_EQ(VirtualScaleText(4999.6), QStringLiteral("5000"));
    EXPECT_EQ(ScaleChoices().size(), 10);
}

} // namespace
