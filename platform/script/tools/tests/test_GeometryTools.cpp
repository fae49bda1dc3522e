// Map geometry, coordinates and palette colours through the tool library.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/coords/NationalConversions.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/script/tools/t_GeometryTools.h"

#include <memory>
#include <numbers>

namespace pluvo::test {
namespace {

// The geometry classes are registered too: scripts create coordinates.
class GeometryToolsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        InitGeometryModule();
        ScriptTest::SetUp();
    }
};

TPolyLineElement *makeLine(std::initializer_list<TDoubleCoord> points)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

QList<TDoubleCoord> pointsOf(const TPolyElement &line)
{
    QList<TDoubleCoord> out;
    for (int i = 0; i < line.GetCoordsCount(); ++i)
        out << TDoubleCoord{line.GetX(i), line.GetY(i)};
    return out;
}

TEST_F(GeometryToolsTest, LineAngleAtAPointOfTheLine)
{
    auto *object = new TGeometryElement;
    object->SetName(QStringLiteral("Hranice"));
    object->SetGeometry(makeLine({{0, 0}, {10, 0}, {10, 10}}));
    data->AddElement(object);
    const double pi = std::numbers::pi;
    struct Case {
        const char *args;
        double expected;
    };
    // The direction of the segment (east counts as 2π) plus π/2; a
    // tolerance below 0.001 counts as 0.001.
    const Case cases[] = {
        {"'5', '0.0005', '0'", 2 * pi + pi / 2},
        {"'10.0005', '5', '0'", pi},
        {"'5', '0.5', '1'", 2 * pi + pi / 2},
        {"'5', '0.5', '0.1'", 0},
        {"'20', '0', '1'", 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(
            TextToFloat(value(QStringLiteral("DATA.Hranice.TLineAngleAtXY(%1)").arg(QLatin1String(c.args)))),
            c.expected, 1e-12)
            << c.args;
    // The line itself answers too; another element answers "0".
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("DATA.Hranice.GEOMETRY.TLineAngleAtXY('10', '3')"))), pi,
                1e-12);
    EXPECT_EQ(value(QStringLiteral("DATA.A.TLineAngleAtXY('0', '0')")), QStringLiteral("0"));
}

TEST_F(GeometryToolsTest, SwapReversesTheLineAndItsOrientationInAreas)
{
    TPolyLineElement *south = makeLine({{0, 0}, {10, 0}});
    TPolyLineElement *rest = makeLine({{10, 0}, {10, 10}, {0, 10}, {0, 0}});
    auto *area = new TPolyLineAreaElement;
    area->AddPolyLine(south, true);
    area->AddPolyLine(rest, true);
    data->AddElement(area);
    const double before = area->GetArea();
    T2DCoordinate *firstVertex = south->GetCoord(0);

    TLineSwapDirection swap;
    swap.SetInput(south);
    swap.DoIt();
    EXPECT_EQ(swap.Result(), QStringLiteral("1"));
    EXPECT_EQ(pointsOf(*south), (QList<TDoubleCoord>{{10, 0}, {0, 0}}));
    // The same vertex objects, now in the other order.
    EXPECT_EQ(south->GetCoord(1), firstVertex);
    EXPECT_FALSE(area->GetOrigin(0));
    EXPECT_TRUE(area->GetOrigin(1));
    // The area walks its border as before.
    EXPECT_DOUBLE_EQ(area->GetArea(), before);

    swap.SetInput(data);
    swap.DoIt();
    EXPECT_EQ(swap.Result(), QStringLiteral("0"));
}

TEST_F(GeometryToolsTest, SimpleGeometryAndPlainAreaCopies)
{
    auto *object = new TGeometryElement;
    TPolyLineElement *line = makeLine({{0, 0}, {10, 0}});
    object->SetGeometry(line);
    data->AddElement(object);
    TGetSimpleGeometryByXY pick;
    pick.SetInput(object);
    pick.SetX(5);
    pick.SetY(0.2);
    pick.SetTolerance(0.5);
    pick.DoIt();
    EXPECT_EQ(pick.Output(), line);
    pick.SetY(3);
    pick.DoIt();
    EXPECT_EQ(pick.Output(), nullptr);

    auto *border = new TPolyLineAreaElement;
    border->AddPolyLine(makeLine({{0, 0}, {4, 0}, {4, 3}}), true);
    border->AddPolyLine(makeLine({{0, 0}, {4, 3}}), false);
    data->AddElement(border);
    TGetAreaElement copy;
    copy.SetInput(border);
    copy.DoIt();
    std::unique_ptr<TAreaElement> area(dynamic_cast<TAreaElement *>(copy.Output()));
    ASSERT_TRUE(area);
    EXPECT_FALSE(dynamic_cast<TPolyLineAreaElement *>(area.get()));
    EXPECT_DOUBLE_EQ(std::abs(area->GetArea()), 6);
    copy.SetInput(object);
    copy.DoIt();
    EXPECT_EQ(copy.Output(), nullptr);
}

TEST_F(GeometryToolsTest, NationalAndGaussKruegerConversions)
{
    // Prague castle in WGS84.
    const double latitude = 50.0902, longitude = 14.4003;
    TJTSKPoint national;
    ASSERT_TRUE(ConvertWGS84ToJTSK(latitude, longitude, national));
    ASSERT_TRUE(line(QStringLiteral("c:TElement = TWGS84toJTSK('50.0902', '14.4003')")).isEmpty());
    // The map keeps the national values negated.
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("c.X"))), -national.Y, 1e-6);
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("c.Y"))), -national.X, 1e-6);
    EXPECT_GT(national.Y, 740000);
    EXPECT_LT(national.Y, 745000);

    // And back, into a coordinate given as the input.
    line(QStringLiteral("z:TElement = CREATE(T2DCoordinate, z)"));
    line(QStringLiteral("z.TJTSKtoWGS84(c.X, c.Y)"));
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("z.X"))), latitude, 1e-7);
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("z.Y"))), longitude, 1e-7);

    // A coordinate as input gives the position and takes the result.
    line(QStringLiteral("z.TWGS84toGK()"));
    double x = 0, y = 0;
    ConvertWGS84ToGK(latitude, longitude, x, y);
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("z.X"))), x, 1e-6);
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("z.Y"))), y, 1e-6);
    line(QStringLiteral("g:TElement = TGKtoWGS84(z.X, z.Y)"));
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("g.X"))), latitude, 1e-7);
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("g.Y"))), longitude, 1e-7);

    // Outside the area of the national conversion: the coordinate keeps
    // its values, the protocol says why.
    line(QStringLiteral("TWGS84toJTSK('10', '10', c)"));
    EXPECT_NEAR(TextToFloat(value(QStringLiteral("c.X"))), -national.Y, 1e-6);
    pump();
    ASSERT_EQ(mainTool->Protocol().size(), 1);
    EXPECT_TRUE(mainTool->Protocol().first().contains(QStringLiteral("mimo oblast")));
    EXPECT_TRUE(errors.empty());
    line(QStringLiteral("c.FREE()"));
    line(QStringLiteral("z.FREE()"));
    line(QStringLiteral("g.FREE()"));
}

TEST_F(GeometryToolsTest, PaletteColoursAsNumbers)
{
    ResetProgramPalette();
    const char *cases[][2] = {
        {"TPaletteColorToRGB('0')", "16777215"},       // palette entry 0: white
        {"TPaletteColorToRGB('8')", "16711680"},       // 0xFF0000 as stored
        {"TPaletteColorToRGB('99')", "0"},             // beyond the palette: black
        {"TPaletteColorToRGB('-1')", "524288"},        // direct: blue 8
        {"TPaletteColorToRGB('-32767')", "16777215"},  // 248 in each channel is 255
        {"TPaletteColorToRGB('0', 'TRUE')", "-32767"}, // white in 15 bits
        {"TPaletteColorToRGB('-5', 'TRUE')", "-5"},    // direct codes stay
        {"TPaletteColorToRGB('99', 'TRUE')", "-32768"}, // black as direct black, not palette index 0
    };
    for (const auto &[line_, expected] : cases)
        EXPECT_EQ(value(QString::fromLatin1(line_)), QString::fromLatin1(expected)) << line_;
}

// A script holds vertices of a line in its variables. Freeing the line
// frees a vertex the line alone holds, and the variable then reads none;
// a vertex the script has also put into a container of its own stays
// there, whole, and the variable still reaches it.
TEST_F(GeometryToolsTest, VerticesAScriptHoldsOutliveTheLineOnlyWhereItKeepsThem)
{
    TPolyLineElement *border = makeLine({{0, 0}, {10, 0}, {10, 10}});
    border->SetName(QStringLiteral("Hranice"));
    data->AddElement(border);
    run(QStringLiteral("v:TElement = CREATE(T2DCoordinate, v)\n"
                       "DATA.Hranice.NextElement = v\n"
                       "w:TElement = CREATE(T2DCoordinate, w)\n"
                       "DATA.Hranice.NextElement = w\n"
                       "DATA.A.NextElement = w"));
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(border->GetCoordsCount(), 5);
    auto *kept = ElementAs<T2DCoordinate>(ElementHandles::elementOf(value(QStringLiteral("w")).toInt()));
    ASSERT_NE(kept, nullptr);
    kept->setXY(7, 3);
    EXPECT_EQ(value(QStringLiteral("v.OwnersCount")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("w.OwnersCount")), QStringLiteral("2"));
    const qint32 vNumber = value(QStringLiteral("v")).toInt();
    ASSERT_NE(ElementHandles::elementOf(vNumber), nullptr);

    run(QStringLiteral("DATA.Hranice.FREE()"));
    ASSERT_TRUE(errors.empty());
    EXPECT_EQ(data->FindElementName(QStringLiteral("Hranice")), nullptr);
    // The vertex the line alone held is gone: its number reads none, and
    // so does the variable.
    EXPECT_EQ(ElementHandles::elementOf(vNumber), nullptr);
    EXPECT_EQ(value(QStringLiteral("v")), QStringLiteral("0"));
    // The one the script keeps in DATA.A is whole there.
    EXPECT_EQ(value(QStringLiteral("w.OwnersCount")), QStringLiteral("1"));
    EXPECT_EQ(TextToFloat(value(QStringLiteral("w.X"))), 7);
    EXPECT_EQ(TextToFloat(value(QStringLiteral("DATA.A.Count"))), 1);
    EXPECT_EQ(TextToFloat(value(QStringLiteral("w.Y"))), 3);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace pluvo::test
