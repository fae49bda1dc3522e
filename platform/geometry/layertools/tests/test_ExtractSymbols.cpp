// Points made from the symbols carried by TopoL lines.

#include "LayerToolsTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/layertools/t_ExtractSymbols.h"

#include <memory>
#include <numbers>

namespace pluvo::test {

namespace {

// Checks how the symbol, the Barva, the label position and the angle of a line reach the point
// made for it. topolLine builds the map objects, a layer of them is the tool's Input, and the
// points are read from the layer in its Output. One test lets the tool make that layer, the other
// builds the tool from a model and gives it a layer to fill. The Druh of the points comes from the
// tool's Group, not from the lines.
class ExtractSymbols : public LayerToolsTest {
protected:
    void SetUp() override
    {
        LayerToolsTest::SetUp();
        InitExchangeModule();
    }
    static TTopolLineElement *topolLine(int symbol, int barva, std::initializer_list<TDoubleCoord> points)
    {
        auto *line = makeLine(points);
        // The label position and direction are worked out on the bare line before the object takes
        // it. The tests rely on them: a line from (0, 0) to (10, 0) must give a point at (5, 0).
        line->CalculateLabelProps();
        auto *object = new TTopolLineElement;
        object->SetGeometry(line);
        object->SetSymbol(qint16(symbol));
        object->SetBarva(qint16(barva));
        return object;
    }
};

TEST_F(ExtractSymbols, LinesWithASymbolGivePointsTurnedAcrossTheLine)
{
    TPolyLineCollection *lines = makeLayer(QStringLiteral("LIN"));
    // Along y = 0 from 0 to 10: label at (5, 0), direction 0.
    lines->AddElement(topolLine(7, 3, {{0, 0}, {10, 0}}));
    // Symbol 0: no point.
    lines->AddElement(topolLine(0, 4, {{0, 5}, {10, 5}}));
    // Upwards along x = 20 from 0 to 8: label at (20, 4).
    lines->AddElement(topolLine(9, 5, {{20, 0}, {20, 8}}));
    auto *plain = makeObject(QStringLiteral("obyčejná"), {{0, 9}, {9, 9}}); // not a TopoL line
    lines->AddElement(plain);

    auto tool = std::unique_ptr<TExtractSymbolsFromLines>(new TExtractSymbolsFromLines);
    tool->SetInput(lines);
    tool->SetGroup(0x12345); // only the low 16 bits: 0x2345
    tool->DoIt();

    auto *points = dynamic_cast<TPointCollection *>(tool->Output());
    ASSERT_NE(points, nullptr) << "a new point layer is the Output";
    // Four elements go in and two points come out, as the line with symbol 0 and the plain object
    // are passed over.
    ASSERT_EQ(points->GetCount(), 2);
    struct Expected {
        TDoubleCoord at;
        int znacka, barva;
    };
    const Expected expected[] = {{{5, 0}, 7, 3}, {{20, 4}, 9, 5}};
    // The second line with a symbol is element 2 of the layer, because the one with symbol 0 sits
    // at index 1. The angles are read from the lines themselves, so a line of direction 0 asks for
    // a point turned by pi/2.
    const double lineAngle[] = {dynamic_cast<TGeometryElement *>(lines->Get(0))->Angle(),
                                dynamic_cast<TGeometryElement *>(lines->Get(2))->Angle()};
    for (int i = 0; i < 2; ++i) {
        auto *p = dynamic_cast<TTopolPointElement *>(points->Get(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((TDoubleCoord{p->AbsRefX(), p->AbsRefY()}), expected[i].at);
        EXPECT_EQ(p->Znacka(), expected[i].znacka);
        EXPECT_EQ(p->Barva(), expected[i].barva);
        EXPECT_EQ(p->Druh(), 0x2345);
        EXPECT_DOUBLE_EQ(p->Angle(), lineAngle[i] + std::numbers::pi / 2);
    }
    // The box of the new layer must span both points, (5, 0) and (20, 4), so adding them has to
    // update it.
    EXPECT_EQ((TDoubleRect{points->MinX(), points->MinY(), points->MaxX(), points->MaxY()}),
              (TDoubleRect{5, 0, 20, 4}));
}

TEST_F(ExtractSymbols, BuiltFromAToolModelIntoAGivenLayer)
{
    TPolyLineCollection *lines = makeLayer(QStringLiteral("LIN"));
    lines->AddElement(topolLine(2, 1, {{0, 0}, {0, 10}}));
    auto *target = new TPointCollection;
    world->ObjectModel()->AddElement(target);
    // The model gives Group as text. 40000 is above 32767, the largest signed 16-bit value, so it
    // comes back as -25536.
    TTool *tool = buildByModel(QStringLiteral("TExtractSymbolsFromLines"),
                               {{QStringLiteral("Group"), QStringLiteral("40000")}});
    ASSERT_NE(tool, nullptr);
    tool->SetInput(lines);
    tool->SetOutput(target);
    tool->DoIt();
    ASSERT_EQ(target->GetCount(), 1);
    // 40000 read as a signed 16-bit kind.
    EXPECT_EQ(dynamic_cast<TTopolPointElement *>(target->Get(0))->Druh(), 40000 - 65536);
}

} // namespace
} // namespace pluvo::test
