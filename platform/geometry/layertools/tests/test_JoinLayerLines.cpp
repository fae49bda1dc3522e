// Merging the plain lines of a layer that meet end to end at nodes of two
// lines.

#include "LayerToolsTestSupport.h"

#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/layertools/t_JoinLayerLines.h"

#include <algorithm>
#include <memory>

namespace pluvo::test {
namespace {

// Joins lines with TJoinSimpleLines and TJoinTopolLines and compares what is left in the layer.
// Both tools work in place, so the tests read the layer they passed as Input and not an Output.
// canonical() brings a line to one reading direction, and linesOf() does so for a whole layer and
// sorts the lines by their first points. The second fixture builds on this one and adds map
// objects, whose kind, symbol and direction decide whether two lines may join.
class JoinLayerLines : public LayerToolsTest {
protected:
    // The line's points, read from whichever end makes them start at the
    // smaller first point, so that a merge's direction does not matter.
    static std::vector<TDoubleCoord> canonical(const TElement *e)
    {
        // The element must itself be a TPolyElement, since the cast is dereferenced at once. For a
        // map object the caller passes its Geometry().
        std::vector<TDoubleCoord> points = pointsOf(*dynamic_cast<const TPolyElement *>(e));
        std::vector<TDoubleCoord> reversed(points.rbegin(), points.rend());
        auto less = [](const TDoubleCoord &a, const TDoubleCoord &b) {
            return std::tie(a.X, a.Y) < std::tie(b.X, b.Y);
        };
        // Whole point lists are compared, not just the two ends, because both ends of a ring are
        // the same point. For the ring at (30, 0) the second points decide: (40, 0) comes before
        // (40, 10), so it is kept as drawn. A chain read from (20, 5) to (0, -10) is turned round.
        return std::lexicographical_compare(reversed.begin(), reversed.end(), points.begin(), points.end(),
                                            less)
                   ? reversed
                   : points;
    }
    static std::vector<std::vector<TDoubleCoord>> linesOf(const TEntity &layer)
    {
        std::vector<std::vector<TDoubleCoord>> lines;
        for (const TElement *e : layer.Children())
            lines.push_back(canonical(e));
        std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) {
            return std::tie(a.front().X, a.front().Y) < std::tie(b.front().X, b.front().Y);
        });
        return lines;
    }
};

TEST_F(JoinLayerLines, ChainsThroughNodesOfTwoLinesBecomeOneLineRingsAndJunctionsStay)
{
    TPolyLineCollection *layer = makeLayer(QStringLiteral("LIN"));
    // A chain of three lines meeting at (0, 0) and (10, 0), the middle one
    // running against the others.
    layer->AddElement(makeLine({{0, -10}, {0, 0}}));
    layer->AddElement(makeLine({{0, 0}, {10, 0}}));
    // This line ends at (10, 0), just as the one before it does, so one of the two has to be read
    // backwards when they are merged.
    layer->AddElement(makeLine({{20, 5}, {10, 0}}));
    // A ring closed on itself: its node holds two branches of one line.
    layer->AddElement(makeLine({{30, 0}, {40, 0}, {40, 10}, {30, 0}}));
    // A junction of three lines at (60, 0).
    layer->AddElement(makeLine({{50, 0}, {60, 0}}));
    layer->AddElement(makeLine({{60, 0}, {70, 0}}));
    layer->AddElement(makeLine({{60, 0}, {60, 10}}));

    auto tool = std::unique_ptr<TJoinSimpleLines>(new TJoinSimpleLines);
    tool->SetInput(layer);
    tool->DoIt();

    using Line = std::vector<TDoubleCoord>;
    // Seven lines go in and five remain: the three of the chain became one, while the ring and the
    // three lines of the junction are as they were.
    EXPECT_EQ(linesOf(*layer), (std::vector<Line>{
                                   {{0, -10}, {0, 0}, {10, 0}, {20, 5}},
                                   {{30, 0}, {40, 0}, {40, 10}, {30, 0}},
                                   {{50, 0}, {60, 0}},
                                   {{60, 0}, {70, 0}},
                                   {{60, 0}, {60, 10}},
                               }));
    // The merged line's box covers the whole chain.
    for (TElement *e : layer->Children()) {
        // The merged chain has four points, six ends less the two doubled at the nodes. The ring
        // has four as well and is left out by its first X of 30.
        if (auto *line = dynamic_cast<TPolyLineElement *>(e);
            line && line->GetCoordsCount() == 4 && line->GetX(0) != 30) {
            EXPECT_EQ((TDoubleRect{line->MinX(), line->MinY(), line->MaxX(), line->MaxY()}),
                      (TDoubleRect{0, -10, 20, 5}));
        }
    }
}

TEST_F(JoinLayerLines, EmptyOrMissingInputChangesNothingAndAModelBuildsTheTool)
{
    auto tool = std::unique_ptr<TJoinSimpleLines>(new TJoinSimpleLines);
    // The first run has no input at all and the second an empty layer; both must simply return.
    tool->DoIt();
    TPolyLineCollection *empty = makeLayer(QStringLiteral("PRÁZDNÁ"));
    tool->SetInput(empty);
    tool->DoIt();
    EXPECT_EQ(empty->GetCount(), 0);

    TPolyLineCollection *layer = makeLayer(QStringLiteral("LIN"));
    layer->AddElement(makeLine({{0, 0}, {10, 0}}));
    layer->AddElement(makeLine({{10, 0}, {10, 10}}));
    TTool *built = buildByModel(QStringLiteral("TJoinSimpleLines"), {});
    ASSERT_NE(built, nullptr);
    built->SetInput(layer);
    built->DoIt();
    // Stops the test if the lines did not merge, as the next check reads element 0 as the whole
    // result.
    ASSERT_EQ(layer->GetCount(), 1);
    EXPECT_EQ(canonical(layer->Get(0)), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {10, 10}}));
}

// Lines wrapped in map objects with a Druh and a symbol. Two of them join only if their Druh is
// equal and at most one has a symbol other than 0. A test must set layer before it calls add() or
// names().
class JoinTopolLines : public JoinLayerLines {
protected:
    void SetUp() override
    {
        JoinLayerLines::SetUp();
        InitExchangeModule();
    }
    TTopolLineElement *add(const char *name, int druh, int symbol, std::initializer_list<TDoubleCoord> points)
    {
        auto *line = makeLine(points);
        // The label is fixed while the line still has its own length. The test later relies on
        // this to see that a join leaves the label of the surviving object where it was.
        line->CalculateLabelProps();
        auto *object = new TTopolLineElement;
        object->SetName(QString::fromUtf8(name));
        object->SetGeometry(line);
        object->SetDruh(qint16(druh));
        object->SetSymbol(qint16(symbol));
        layer->AddElement(object);
        return object;
    }
    QStringList names() const { return namesOf(*layer); }

    TPolyLineCollection *layer = nullptr;
};

TEST_F(JoinTopolLines, ObjectsOfOneKindJoinTheSymbolCarrierSurvivesAndDirectionsCanBeRequired)
{
    layer = makeLayer(QStringLiteral("LIN"));
    // Has the same Druh as b and no symbol, so it is the one to disappear when the two join at
    // (10, 0).
    add("a", 1, 0, {{0, 0}, {10, 0}});
    TTopolLineElement *b = add("b", 1, 5, {{10, 0}, {20, 0}}); // carries a symbol: survives
    add("c", 1, 0, {{30, 0}, {40, 0}});
    add("d", 2, 0, {{40, 0}, {50, 0}}); // another kind: not joined to c
    add("e", 1, 1, {{60, 0}, {70, 0}});
    add("f", 1, 2, {{70, 0}, {80, 0}}); // both carry a symbol: not joined
    add("g", 1, 0, {{90, 0}, {100, 0}});
    add("h", 1, 0, {{90, 0}, {90, 10}}); // both start at (90, 0)

    auto tool = std::unique_ptr<TJoinTopolLines>(new TJoinTopolLines);
    tool->SetInput(layer);
    // The property is set by its name and as text, the way a model does it, and the next check
    // shows that this turns SameDirection on.
    tool->SetPropertyStringByName(QStringLiteral("NextSwitch"), QStringLiteral("d"));
    EXPECT_TRUE(tool->SameDirection());
    tool->DoIt();
    // Only a is gone. c and d differ in Druh, e and f both have symbols, and g and h would need
    // one line turned round, which SameDirection forbids.
    EXPECT_EQ(names(), (QStringList{"b", "c", "d", "e", "f", "g", "h"}));
    EXPECT_EQ(canonical(b->Geometry()), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {20, 0}}));
    // The joined line runs from (0, 0) to (20, 0) with its middle at (10, 0), yet the label
    // remains at (15, 0), the middle of b before the join.
    EXPECT_EQ((TDoubleCoord{b->AbsRefX(), b->AbsRefY()}), (TDoubleCoord{15, 0})) << "its label stays";

    // This tool gets no NextSwitch and works on the seven objects left by the first run, so any
    // further join comes from the missing direction rule alone.
    TTool *plain = buildByModel(QStringLiteral("TJoinTopolLines"), {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->NumberToPropertyName(4), QStringLiteral("NextSwitch"));
    plain->SetInput(layer);
    plain->DoIt();
    EXPECT_EQ(names().size(), 6) << "without the direction rule g and h join";
    EXPECT_EQ(host.messages(), QStringList());
}

} // namespace
} // namespace pluvo::test
