/*
 * Runs the tools that delete or take out a layer's elements, chosen by class or by missing
 * geometry, and checks what stays in the layer and what the user is told. The class-based tool
 * finds its layer by path and may ask first, through the test host, which plays back queued
 * answers and records calls. The other two tools get their layer as input. The looped tests build
 * new layers in each pass, so a pass counts from a known start.
 */
#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/t_ElementKillers.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class ElementKillersTest : public CleaningTest {
protected:
    // A layer "VRSTVA" of two area objects, a point object and a bare line.
    TGeometryElementCollection *mixedLayer()
    {
        auto *layer = makeLayer(QStringLiteral("VRSTVA"));
        addSquare(*layer, QStringLiteral("a1"), 0, 0, 10);
        addPoint(*layer, QStringLiteral("p"), 5, 5);
        addSquare(*layer, QStringLiteral("a2"), 20, 0, 10);
        // Added directly, not through an object, which is why it survives a run over
        // TGeometryElement.
        layer->AddElement(makeLine({{0, 0}, {1, 1}}));
        layer->ResetAndUpdate();
        return layer;
    }
};

} // namespace

TEST_F(ElementKillersTest, FreesElementsOfTheClassAndItsDescendantsAfterConfirmation)
{
    struct Case {
        const char *className;
        port::MsgButton answer;
        int left;
        QStringList messages;
    };
    // The layer starts with four elements, so in a confirmed case the number left and the number
    // in the message add up to 4: 1 + 3, 3 + 1, 4 + 0. A cancelled run tells nothing, while an
    // unknown class still reports 0.
    const std::vector<Case> cases = {
        {"TGeometryElement", port::MsgButton::Ok, 1, {QStringLiteral("Bylo odstraněno celkem 3 elementů")}},
        {"TPolyElement", port::MsgButton::Ok, 3, {QStringLiteral("Bylo odstraněno celkem 1 elementů")}},
        {"TGeometryElement", port::MsgButton::Cancel, 4, {}},
        {"TNoSuchClass", port::MsgButton::Ok, 4, {QStringLiteral("Bylo odstraněno celkem 0 elementů")}},
    };
    for (const Case &c : cases) {
        host.clear();
        auto *layer = mixedLayer();
        auto *tool = new TAllElementKiller;
        world->AddElement(tool);
        tool->SetPropertyStringByName(QStringLiteral("GlobalPath"), QStringLiteral("VRSTVA"));
        tool->SetElementClassName(QString::fromLatin1(c.className));
        tool->SetConfirmText(QStringLiteral("Smazat?"));
        // Queued before DoIt(), which asks the question while it runs.
        host.answers.push_back(c.answer);
        tool->DoIt();
        pump();
        EXPECT_EQ(layer->GetCount(), c.left) << c.className;
        if (c.left == 1) { // only the bare line is left: the layer's box is the line's
            // The line ends at x = 1 and a2 lies from x = 20 on, so a box kept from before the
            // deletion would fail here.
            EXPECT_EQ(layer->MaxX(), 1.0) << c.className;
        }
        EXPECT_EQ(host.messages(), c.messages) << c.className;
        // front() on an empty list is undefined, so the test stops here if nothing was asked.
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.front().kind, QStringLiteral("ask"));
        EXPECT_EQ(host.calls.front().caption, QStringLiteral("?"));
        EXPECT_EQ(host.calls.front().text, QStringLiteral("Smazat?"));
        delete tool;
        delete layer;
    }
}

TEST_F(ElementKillersTest, ClassNameReadsBackOnlyForAKnownClass)
{
    TAllElementKiller tool;
    tool.SetElementClassName(QStringLiteral("TAreaElement"));
    EXPECT_EQ(tool.ElementClassName(), QStringLiteral("TAreaElement"));
    tool.SetElementClassName(QStringLiteral("TNoSuchClass"));
    // The unknown name also displaces the class set before: the answer is empty, not TAreaElement.
    EXPECT_EQ(tool.ElementClassName(), QString());
}

TEST_F(ElementKillersTest, PathWithoutAnEntityIsTold)
{
    TAllElementKiller tool;
    tool.SetGlobalPath(QStringLiteral("NIKDE"));
    tool.SetElementClassName(QStringLiteral("TGeometryElement"));
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nemohu nalézt cestu: NIKDE")});
}

// Objects without geometry: the free tool frees them, the remove tool only
// takes them out of the layer and they stay with their other owners.
TEST_F(ElementKillersTest, ObjectsWithoutGeometryAreFreedOrRemoved)
{
    for (bool free : {true, false}) {
        auto *layer = makeLayer(QStringLiteral("L"));
        auto *keeper = makeLayer(QStringLiteral("K"));
        addSquare(*layer, QStringLiteral("a"), 0, 0, 1);
        TGeometryElement *bare = addObject(*layer, QStringLiteral("bare"), nullptr);
        // Now held by two layers, which is what tells freeing from removing below.
        keeper->AddElement(bare);
        addObject(*layer, QStringLiteral("bare2"), nullptr);
        layer->AddElement(makeLine({{0, 0}, {1, 0}}));

        // The two classes differ, so one arm is cast to give the conditional a common type.
        TTool *tool =
            free ? static_cast<TTool *>(new TFreeNoGeometryElements) : new TRemoveNoGeometryElements;
        tool->SetInput(layer);
        tool->DoIt();
        // Of four elements, bare and bare2 go; the square and the line stay in both runs.
        EXPECT_EQ(layer->GetCount(), 2) << free;
        EXPECT_EQ(keeper->GetCount(), free ? 0 : 1) << free;
        delete tool;
        delete layer;
        delete keeper;
    }
}
