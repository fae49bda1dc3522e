/*
 * Checks when two areas count as the same and what the duplicate tool does with such areas.
 * AreasAlike is tried on bare areas; the other tests fill a layer, set it as Input and, after
 * DoIt, compare what is left, the counters or the messages. A repeated object is freed and counted
 * as external, a repeated part within one multi-area is freed and counted as internal, and what
 * cannot be decided stays and is counted as unsolved. SetWithoutPrompt(true) silences the
 * messages, so tests that expect a text leave it off.
 */
#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/AreaLikeness.h"
#include "platform/geometry/cleaning/t_DuplicateAreas.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Puts the tool into the world beside its layer. The name DUP matters because the tool's name
// opens its messages about bad input, and the expected texts contain it.
class DuplicateAreasTest : public CleaningTest {
protected:
    TFreeDuplicateGeometryAreas *makeTool(TEntity *layer)
    {
        auto *tool = new TFreeDuplicateGeometryAreas;
        tool->SetName(QStringLiteral("DUP"));
        tool->SetInput(layer);
        world->AddElement(tool);
        return tool;
    }
};

// The outer ring equals that of the base square in the likeness test, so only the 20 by 20 hole
// can tell the two apart.
TAreaElement *squareWithHole()
{
    TAreaElement *area = makeArea({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    area->AddHole(makeArea({{40, 40}, {40, 60}, {60, 60}, {60, 40}}));
    return area;
}

} // namespace

TEST_F(DuplicateAreasTest, AreasAreAlikeOnlyWhenTheirRingsAgree)
{
    struct Case {
        const char *name;
        TAreaElement *other;
        bool alike;
    };
    TAreaElement *base = makeArea({{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    // The pairs 5 cm and 50 cm off hold the allowed deviation between those two distances. In the
    // last case all four corners of the base are present and only the added vertex (50, 50) lies
    // far from its ring, so comparing the base's vertices alone would not show the difference.
    const std::vector<Case> cases = {
        {"same ring", makeArea({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), true},
        {"other start and direction", makeArea({{100, 100}, {0, 100}, {0, 0}, {100, 0}}), true},
        {"extra vertex on an edge", makeArea({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}), true},
        {"vertex 5 cm off", makeArea({{0, 0}, {0, 100.05}, {100, 100}, {100, 0}}), true},
        {"vertex 50 cm off", makeArea({{0, 0}, {0, 100.5}, {100, 100}, {100, 0}}), false},
        {"small area inside", makeArea({{40, 40}, {40, 60}, {60, 60}, {60, 40}}), false},
        {"overlapping neighbour", makeArea({{90, 0}, {90, 100}, {190, 100}, {190, 0}}), false},
        {"same outline with a hole", squareWithHole(), false},
        {"inner cut to the middle", makeArea({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {50, 50}}), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AreasAlike(*base, *c.other), c.alike) << c.name;
        // Likeness has to hold both ways. The small area lies wholly inside the base but not the
        // other way round, so a test of one direction only could give different answers for the
        // swapped pair.
        EXPECT_EQ(AreasAlike(*c.other, *base), c.alike) << c.name << " (swapped)";
        delete c.other;
    }
    delete base;
}

// A copy of A goes; a small stand inside A and a neighbour overlapping A by
// 10 m both stay, although their label points lie inside A.
TEST_F(DuplicateAreasTest, OnlyNearEqualAreasAreFreed)
{
    auto *layer = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
    addSquare(*layer, QStringLiteral("A"), 0, 0, 100);
    addSquare(*layer, QStringLiteral("inside"), 40, 40, 20);
    addSquare(*layer, QStringLiteral("copy"), 0, 0, 100);
    addSquare(*layer, QStringLiteral("neighbour"), 90, 0, 100);
    addSquare(*layer, QStringLiteral("far"), 1000, 1000, 10);

    TFreeDuplicateGeometryAreas *tool = makeTool(layer);
    tool->DoIt();
    // The earlier A stays and the later copy goes, while the order of the remaining objects is
    // unchanged.
    EXPECT_EQ(namesOf(*layer), (QStringList{QStringLiteral("A"), QStringLiteral("inside"),
                                            QStringLiteral("neighbour"), QStringLiteral("far")}));
    EXPECT_EQ(tool->ExternalCount(), 1);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral(
                                   "ARE Bylo odstraněno 0 interních a 1 externích překryvů. 0 nelze řešit "
                                   "automaticky.")});
    // The working lists and the quadtree are gone after the run.
    EXPECT_EQ(tool->GetCount(), 1); // "Internal Err" lives with the tool
    EXPECT_EQ(tool->Get(0)->GetName(), QStringLiteral("Internal Err"));
}

TEST_F(DuplicateAreasTest, DifferingParamsLeaveTheCopyForAPerson)
{
    auto *layer = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
    addSquare(*layer, QStringLiteral("A"), 0, 0, 100);
    addSquare(*layer, QStringLiteral("B"), 0, 0, 100);
    TFreeDuplicateGeometryAreas *tool = makeTool(layer);
    // The names A and B differ while the class agrees; one differing value in the list is enough
    // to keep the copy. It is then counted twice over, as external and as unsolved.
    tool->SetPropertyNumber(0, QStringLiteral("Name, ClassName"));
    tool->SetWithoutPrompt(true);
    tool->DoIt();
    EXPECT_EQ(layer->GetCount(), 2);
    EXPECT_EQ(tool->ExternalCount(), 1);
    EXPECT_EQ(tool->UnsolvedCount(), 1);
    EXPECT_TRUE(host.messages().isEmpty());

    // Agreeing values (an empty list always agrees): the copy goes.
    tool->SetParams(QStringLiteral("ClassName"));
    // The second run works on the same layer, which still holds both squares because the first run
    // freed nothing.
    tool->DoIt();
    EXPECT_EQ(namesOf(*layer), QStringList{QStringLiteral("A")});
}

TEST_F(DuplicateAreasTest, DownKeepsTheLaterOfTwoCopies)
{
    // Both turns use the same pair of squares, so the setting of Down alone decides which one is
    // left. Tool and layer are deleted at the end of each turn, and the next starts with a new
    // pair.
    for (bool down : {false, true}) {
        auto *layer = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
        addSquare(*layer, QStringLiteral("first"), 0, 0, 50);
        addSquare(*layer, QStringLiteral("second"), 0, 0, 50);
        TFreeDuplicateGeometryAreas *tool = makeTool(layer);
        tool->SetWithoutPrompt(true);
        tool->SetDown(down);
        tool->DoIt();
        EXPECT_EQ(namesOf(*layer), QStringList{down ? QStringLiteral("second") : QStringLiteral("first")})
            << down;
        delete tool;
        delete layer;
    }
}

// A multi-area of three parts, the third repeating the first: the third
// part goes, the object stays with two parts.
TEST_F(DuplicateAreasTest, RepeatedPartsOfAMultiAreaAreFreed)
{
    auto *layer = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
    auto *multi = new TMultiAreaElement;
    multi->AddElement(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    multi->AddElement(makeArea({{2, 2}, {2, 4}, {4, 4}, {4, 2}}));
    multi->AddElement(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    multi->ResetAndUpdate();
    addObject(*layer, QStringLiteral("M"), multi);

    TFreeDuplicateGeometryAreas *tool = makeTool(layer);
    tool->SetWithoutPrompt(true);
    tool->DoIt();
    EXPECT_EQ(tool->InternalCount(), 1);
    EXPECT_EQ(multi->GetCount(), 2);
    // The parts' areas add up even where one lies inside another: 10 × 10 + 2 × 2 = 104. With the
    // repeated part still there the sum would be 204.
    EXPECT_DOUBLE_EQ(multi->GetArea(), 104.0);
}

// A multi-area one part of which repeats an area: it cannot be freed whole,
// so it is left for a person.
TEST_F(DuplicateAreasTest, MultiAreaWithARepeatedPartIsUnsolved)
{
    auto *layer = makeLayer<TAreaCollection>(QStringLiteral("ARE"));
    addSquare(*layer, QStringLiteral("A"), 0, 0, 10);
    auto *multi = new TMultiAreaElement;
    multi->AddElement(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    // This part lies apart from A and repeats nothing; freeing the whole object because of the
    // first part would lose it.
    multi->AddElement(makeArea({{20, 0}, {20, 10}, {30, 10}, {30, 0}}));
    multi->ResetAndUpdate();
    addObject(*layer, QStringLiteral("M"), multi);

    TFreeDuplicateGeometryAreas *tool = makeTool(layer);
    tool->DoIt();
    EXPECT_EQ(layer->GetCount(), 2);
    // Unlike a copy kept for its differing params, this one is counted only as unsolved, so the
    // message below gives 0 external overlaps.
    EXPECT_EQ(tool->UnsolvedCount(), 1);
    EXPECT_EQ(
        host.messages().value(0),
        QStringLiteral("ARE Bylo odstraněno 0 interních a 0 externích překryvů. 1 nelze řešit automaticky."));
}

TEST_F(DuplicateAreasTest, BadInputIsToldUnlessQuiet)
{
    struct Case {
        const char *name;
        bool entity;
        bool pointFirst;
        bool quiet;
        QString message;
    };
    // The same point layer is tried with and without quiet, so only that switch explains the
    // missing text. An empty layer is no error and gives no message even when the tool is not
    // quiet.
    const std::vector<Case> cases = {
        {"no entity", false, false, false, QStringLiteral("DUPInput není nastaven nebo není entitou")},
        {"points", true, true, false, QStringLiteral("DUPVrstva neobsahuje plochy")},
        {"points, quiet", true, true, true, QString()},
        {"empty layer", true, false, false, QString()},
    };
    for (const Case &c : cases) {
        host.clear();
        auto *layer = makeLayer(QStringLiteral("L"));
        if (c.pointFirst)
            addPoint(*layer, QStringLiteral("p"), 1, 1);
        TFreeDuplicateGeometryAreas *tool = makeTool(c.entity ? layer : nullptr);
        tool->SetWithoutPrompt(c.quiet);
        tool->DoIt();
        // Joining an empty list gives an empty text, so one comparison serves both the cases with
        // a message and the silent ones.
        EXPECT_EQ(host.messages().join('|'), c.message) << c.name;
        delete tool;
        delete layer;
    }
}
