// Moving lines between layers without tearing areas apart, and copying
// lines with shared or own geometry.

#include "LayerToolsTestSupport.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/layertools/t_TransferLines.h"

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

// What a turn of the messages does during a copy run.
std::function<void()> g_transferTurn;
// SetMessagePump is given the address of a plain function, which a lambda with captures can't
// supply. The pump therefore forwards to g_transferTurn, where a test can put a handler that
// reaches its local variables.
void transferTurnPump()
{
    // Calling an empty std::function throws, so a turn with no handler set does nothing.
    if (g_transferTurn)
        g_transferTurn();
}

// Fixture for the line tools: its helpers put one object into several entities at once and give a
// line an area that it borders, the two situations the transfer has to tell apart.
class TransferLines : public LayerToolsTest {
protected:
    // Holds the object in every entity given.
    static TGeometryElement *holdIn(TGeometryElement *object, std::initializer_list<TEntity *> holders)
    {
        // The same object goes into each holder, not a copy, so a test can see whether a transfer
        // takes it out of the source and the selection alike.
        for (TEntity *e : holders)
            e->AddElement(object);
        // Returned so that making the object and placing it fit in one expression.
        return object;
    }
    // An area object bordered by the line's geometry, held by the layer.
    static void borderArea(TGeometryElement *line, TEntity *layer)
    {
        // A plain TGeometryElement plays the area object; a test that filters by class has to name
        // this class and not TAreaElement.
        auto *area = new TGeometryElement;
        area->SetName(QStringLiteral("plocha"));
        // The border is handed the line's own geometry object, not equal coordinates. The cast
        // gives null for an object whose geometry is not a polyline, so pass only objects that
        // have one.
        area->SetGeometry(makeBorder({{dynamic_cast<TPolyLineElement *>(line->Geometry()), true}}));
        layer->AddElement(area);
    }
};

// No reference layer is set here, so the one reason for an object to stay is that it has no
// geometry. The selection [a, bare, b] is walked from its end: b moves, bare is counted, a moves,
// which leaves [b, a] in the target.
TEST_F(TransferLines, SafeTransferMovesLinesWithGeometryAndCountsTheRest)
{
    TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
    TPolyLineCollection *target = makeLayer(QStringLiteral("HRANICE"));
    TPolyLineCollection *selection = makeLayer(QStringLiteral("výběr"));
    auto *a = holdIn(makeObject(QStringLiteral("a"), {{0, 0}, {10, 0}}), {source, selection});
    auto *bare = new TGeometryElement; // no geometry: stays and counts
    holdIn(bare, {source, selection});
    auto *b = holdIn(makeObject(QStringLiteral("b"), {{0, 5}, {10, 5}}), {source, selection});

    auto tool = std::unique_ptr<TSafeTransferLinesFromTo>(new TSafeTransferLinesFromTo);
    tool->SetInput(selection);
    tool->SetSourceLayer(source);
    tool->SetDestinationLayer(target);
    tool->DoIt();

    // The one counted object is bare, and the same 1 appears in the message checked below.
    EXPECT_EQ(tool->ErrorCount(), 1);
    // Walked from the last: b arrives first.
    EXPECT_EQ(target->Children(), (std::vector<TElement *>{b, a}));
    // Moved lines leave the selection as well as the source, so after the run the selection shows
    // just what could not be moved.
    EXPECT_EQ(source->Children(), std::vector<TElement *>{bare});
    EXPECT_EQ(selection->Children(), std::vector<TElement *>{bare});
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Nebylo přeneseno 1 linií jsou patrně součástí ploch.")});
}

// Two lines border areas, but only one of those areas lies in the reference layer. The line whose
// area is in the other layer moves like the free one, so bordering some area is not enough to hold
// a line back.
TEST_F(TransferLines, SafeTransferKeepsOnlyLinesBorderingAreasOfTheReferenceLayer)
{
    TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
    TPolyLineCollection *target = makeLayer(QStringLiteral("HRANICE"));
    TPolyLineCollection *refAreas = makeLayer(QStringLiteral("PLOCHY"));
    TPolyLineCollection *otherAreas = makeLayer(QStringLiteral("JINÉ"));
    auto *selection = makeLayer(QStringLiteral("výběr"));
    auto *bordering = holdIn(makeObject(QStringLiteral("hranice"), {{0, 0}, {10, 0}, {10, 10}, {0, 0}}),
                             {source, selection});
    auto *foreign = holdIn(makeObject(QStringLiteral("cizí"), {{20, 0}, {30, 0}, {30, 10}, {20, 0}}),
                           {source, selection});
    auto *free = holdIn(makeObject(QStringLiteral("volná"), {{0, 20}, {10, 20}}), {source, selection});
    // The layer that receives the area is the only difference in how the two bordering lines are
    // set up.
    borderArea(bordering, refAreas);
    borderArea(foreign, otherAreas);

    auto tool = std::unique_ptr<TSafeTransferLinesFromTo>(new TSafeTransferLinesFromTo);
    tool->SetInput(selection);
    tool->SetSourceLayer(source);
    tool->SetDestinationLayer(target);
    tool->SetRefAreasLayer(refAreas);
    // Has to match the class of the objects borderArea makes.
    tool->SetRefAreaClassName(QStringLiteral("TGeometryElement"));
    tool->DoIt();

    EXPECT_EQ(tool->ErrorCount(), 1);
    EXPECT_EQ(source->Children(), std::vector<TElement *>{bordering});
    EXPECT_EQ(selection->Children(), std::vector<TElement *>{bordering});
    // The selection was [bordering, foreign, free]; walked backwards, free arrives before foreign,
    // and bordering is left out.
    EXPECT_EQ(target->Children(), (std::vector<TElement *>{free, foreign}));
}

// Each case leaves out one of the three entities and expects a single message naming it, with the
// line still in its layer.
TEST_F(TransferLines, SafeTransferStopsWithAMessageForEachMissingLayer)
{
    TPolyLineCollection *layer = makeLayer(QStringLiteral("LIN"));
    layer->AddElement(makeObject(QStringLiteral("a"), {{0, 0}, {1, 0}}));
    struct Case {
        bool input, source, destination;
        const char *message;
    };
    // One flag is false in each row, so the message can come from that entity alone.
    const Case cases[] = {
        {false, true, true, "Bohužel, Chybí vstupní entita linií"},
        {true, false, true, "Bohužel, zdrojová vrstva linií nebyla nalezena"},
        {true, true, false, "Bohužel, cílová vrstva linií nebyla nalezena"},
    };
    for (const Case &c : cases) {
        // The whole message list is compared below, so what the previous case reported has to go
        // first.
        host.clear();
        auto tool = std::unique_ptr<TSafeTransferLinesFromTo>(new TSafeTransferLinesFromTo);
        // One layer serves as both input and source; the destination is a new layer for the case.
        tool->SetInput(c.input ? layer : nullptr);
        tool->SetSourceLayer(c.source ? layer : nullptr);
        tool->SetDestinationLayer(c.destination ? makeLayer(QStringLiteral("cíl")) : nullptr);
        tool->DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(layer->GetCount(), 1) << c.message;
    }
}

// The soft copy makes a new object around the same geometry. That shared geometry is also how the
// target's copies can be matched to their originals, which is why a second run finds nothing to
// do.
TEST_F(TransferLines, CopySharesGeometryAndASecondRunCopiesNothing)
{
    TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
    TPolyLineCollection *target = makeLayer(QStringLiteral("KOPIE"));
    auto *a = makeObject(QStringLiteral("a"), {{0, 0}, {10, 0}});
    auto *b = makeObject(QStringLiteral("b"), {{10, 0}, {10, 20}});
    source->AddElement(a);
    source->AddElement(b);

    auto *tool = new TCopyLinesFromTo;
    // The object model holds the tool from here on, so the test does not delete it itself.
    world->ObjectModel()->AddElement(tool);
    tool->SetInput(source);
    tool->SetOutput(target);
    tool->DoIt();
    ASSERT_EQ(target->GetCount(), 2);
    // Copies arrive in source order, so index 0 is the copy of a.
    auto *copyA = dynamic_cast<TGeometryElement *>(target->Get(0));
    ASSERT_NE(copyA, a);
    EXPECT_EQ(copyA->GetName(), QStringLiteral("a"));
    EXPECT_EQ(copyA->Geometry(), a->Geometry()) << "the copy shares the line";
    ASSERT_NE(tool->NewLines(), nullptr);
    // NewLines lists the very objects that went into the target: the vectors compare pointers, not
    // names or coordinates.
    EXPECT_EQ(tool->NewLines()->Children(), target->Children());
    // The layer's box grew by the copies: (0,0)-(10,20).
    EXPECT_EQ((TDoubleRect{target->MinX(), target->MinY(), target->MaxX(), target->MaxY()}),
              (TDoubleRect{0, 0, 10, 20}));

    tool->DoIt();
    EXPECT_EQ(target->GetCount(), 2) << "lines already in the target are not copied again";
    // NewLines tells about the last run only; the two entries of the first run are gone.
    EXPECT_EQ(tool->NewLines()->GetCount(), 0);

    // The shared line lives while either object holds it.
    source->FreeElement(a);
    // Reads the vertices through the copy after its original was freed, which works only if the
    // copy keeps the geometry alive.
    EXPECT_EQ(pointsOf(*dynamic_cast<TPolyElement *>(copyA->Geometry())),
              (std::vector<TDoubleCoord>{{0, 0}, {10, 0}}));
}

// Runs over more lines than one stretch between turns of the messages:
// the copies of lines already copied in the run, of a layer into itself,
// and what a handler does at a turn (an original freed is not copied, a
// target freed ends the run).
TEST_F(TransferLines, CopyRunsAcrossMessageTurns)
{
    // What the handler does at its turn; Nothing still checks that the turn takes place.
    enum class Turn { Nothing, FreeOriginal, FreeTarget };
    // layerCount is the expected size of the target and newLines that of NewLines. Into the source
    // layer: 120 originals and 120 copies make 240. Pairs: 120 objects on 60 lines give 60 copies.
    // Original freed: 120 less one gives 119. Target freed: the run ends with the 50 copies made
    // so far, and layerCount is not looked at.
    struct Case {
        const char *what;
        bool intoSource;
        bool sharedPairs; // objects 2k and 2k+1 hold one line
        Turn turn;
        int layerCount, newLines;
    } cases[] = {
        {"120 lines", false, false, Turn::Nothing, 120, 120},
        {"into the source layer", true, false, Turn::Nothing, 240, 120},
        {"pairs of objects on one line", false, true, Turn::Nothing, 60, 60},
        {"an original freed at a turn", false, false, Turn::FreeOriginal, 119, 119},
        {"the target freed at a turn", false, false, Turn::FreeTarget, 0, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
        TPolyLineCollection *target = c.intoSource ? source : makeLayer(QStringLiteral("KOPIE"));
        TGeometryElement *previous = nullptr;
        // Object i is an upright line at x = i. With sharedPairs an odd object takes the geometry
        // of the one before it, so 0 and 1 share a line, then 2 and 3, and so on.
        for (int i = 0; i < 120; ++i) {
            auto *object = makeObject(QString::number(i), {{double(i), 0}, {double(i), 10}});
            if (c.sharedPairs && i % 2 == 1)
                object->SetGeometry(previous->Geometry());
            source->AddElement(object);
            previous = object;
        }
        auto *tool = new TCopyLinesFromTo;
        world->ObjectModel()->AddElement(tool);
        tool->SetInput(source);
        tool->SetOutput(target);
        // The handler acts at the turn after the 50th copy.
        bool acted = false;
        // Waits for a turn at which exactly 50 copies exist. A changed stretch between turns that
        // skips this count would leave acted false and fail the check after the run.
        g_transferTurn = [&] {
            TPolyLineCollection *made = tool->NewLines();
            if (acted || !made || made->GetCount() != 50)
                return;
            // Set before the freeing, so that a later turn with the count still at 50 does not
            // free a second time.
            acted = true;
            // With one copy per object, index 70 has not been reached after 50 copies, so the
            // freed original is one still to come.
            if (c.turn == Turn::FreeOriginal)
                source->FreeElementIndex(70);
            else if (c.turn == Turn::FreeTarget)
                world->ObjectModel()->FreeElement(target);
        };
        // The pump is in place for the run alone, and both it and the handler are cleared
        // afterwards: the handler refers to this pass's local variables, which end with the pass.
        SetMessagePump(&transferTurnPump);
        tool->DoIt();
        SetMessagePump(nullptr);
        g_transferTurn = nullptr;
        EXPECT_TRUE(acted);
        // When the handler freed the target, the pointer here no longer leads to an object and
        // must not be read.
        if (c.turn != Turn::FreeTarget) {
            EXPECT_EQ(target->GetCount(), c.layerCount);
        }
        ASSERT_NE(tool->NewLines(), nullptr);
        // Checked for the freed target too: the 50 copies made before it went are still counted.
        EXPECT_EQ(tool->NewLines()->GetCount(), c.newLines);
        world->ObjectModel()->FreeElement(tool);
    }
}

// Copies with vertices of their own can't be recognised by shared geometry, and a second run
// copies the same line again. One usable line and two runs give 2 objects; the point object adds
// none.
TEST_F(TransferLines, HardCopyGivesEachCopyItsOwnVerticesEveryRun)
{
    TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
    TPolyLineCollection *target = makeLayer(QStringLiteral("KOPIE"));
    auto *a = makeObject(QStringLiteral("a"), {{0, 0}, {10, 0}, {10, 5}});
    source->AddElement(a);
    auto *point = new TGeometryElement; // no line: not copied
    point->SetGeometry(new TPointElement);
    source->AddElement(point);

    auto *tool = new THardCopyLinesFromTo;
    world->ObjectModel()->AddElement(tool);
    tool->SetInput(source);
    tool->SetOutput(target);
    tool->DoIt();
    tool->DoIt();
    ASSERT_EQ(target->GetCount(), 2) << "copied again on the second run";
    // Unlike the sharing copy, this tool offers no list of new lines.
    EXPECT_EQ(tool->NewLines(), nullptr);
    auto *copy = dynamic_cast<TGeometryElement *>(target->Get(0));
    auto *line = dynamic_cast<TPolyLineElement *>(copy->Geometry());
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line, a->Geometry());
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {10, 5}}));
    // Length 15: the label sits half-way along it, at (7.5, 0).
    EXPECT_EQ((TDoubleCoord{copy->AbsRefX(), copy->AbsRefY()}), (TDoubleCoord{7.5, 0}));

    // Moves the first vertex of the original after copying; the copy still has x = 0 there, so the
    // vertices are not shared.
    dynamic_cast<TPolyLineElement *>(a->Geometry())->SetX(0, -100);
    EXPECT_EQ(line->GetX(0), 0) << "the copy's vertices are its own";
}

// Messages start with the tool's comment, or with its name when the comment is empty, as in the
// last row, which expects "kopírka" in front.
TEST_F(TransferLines, CopyChecksReportWithTheCommentOrTheToolName)
{
    TPolyLineCollection *layer = makeLayer(QStringLiteral("LIN"));
    // An element that is not an entity; its name is expected in brackets in the message.
    auto *notEntity = new TOwnerElement;
    notEntity->SetName(QStringLiteral("bod"));
    world->ObjectModel()->AddElement(notEntity);
    struct Case {
        TElement *input, *output;
        const char *comment;
        const char *message;
    };
    const Case cases[] = {
        {nullptr, layer, "Kopie:", "Kopie: Chybí zdrojová vrstva!"},
        {layer, nullptr, "Kopie:", "Kopie: Chybí cílová vrstva!"},
        {notEntity, layer, "Kopie:", "Kopie: zdroj(bod) není entita!"},
        {layer, notEntity, "", "kopírka cíl(bod) není entita!"},
    };
    for (const Case &c : cases) {
        host.clear();
        auto tool = std::unique_ptr<TCopyLinesFromTo>(new TCopyLinesFromTo);
        tool->SetName(QStringLiteral("kopírka"));
        tool->SetComment(QString::fromUtf8(c.comment));
        tool->SetInput(c.input);
        tool->SetOutput(c.output);
        tool->DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        // A failed check ends the run before the list of new lines is made.
        EXPECT_EQ(tool->NewLines(), nullptr);
    }
}

// Sets the tools up through property names and text values, the way a tool model does, and then
// runs them one after another on the same layers.
TEST_F(TransferLines, ToolsBuiltFromToolModels)
{
    TPolyLineCollection *source = makeLayer(QStringLiteral("LIN"));
    TPolyLineCollection *target = makeLayer(QStringLiteral("HRANICE"));
    source->AddElement(makeObject(QStringLiteral("a"), {{0, 0}, {10, 0}}));

    TTool *copy = buildByModel(QStringLiteral("TCopyLinesFromTo"),
                               {{QStringLiteral("Output"), ref(target)},
                                {QStringLiteral("Comment"), QStringLiteral("Kopie")},
                                {QStringLiteral("DontSaveNewLines"), QStringLiteral("True")}});
    ASSERT_NE(copy, nullptr);
    // Pins the places of the properties as well as their names: Output is number 0 here but number
    // 1 in the hard copy below.
    EXPECT_EQ(copy->NumberToPropertyName(0), QStringLiteral("Output"));
    EXPECT_EQ(copy->NumberToPropertyName(3), QStringLiteral("Comment"));
    copy->SetInput(source);
    copy->DoIt();
    EXPECT_EQ(target->GetCount(), 1);
    // The list exists but stays empty, although one line was copied.
    EXPECT_EQ(dynamic_cast<TCopyLinesFromTo *>(copy)->NewLines()->GetCount(), 0) << "DontSaveNewLines";

    TTool *hard =
        buildByModel(QStringLiteral("THardCopyLinesFromTo"), {{QStringLiteral("Output"), ref(target)}});
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(hard->NumberToPropertyName(1), QStringLiteral("Output"));
    hard->SetInput(source);
    hard->DoIt();
    // One sharing copy from the first tool and one hard copy from this one.
    EXPECT_EQ(target->GetCount(), 2);

    TPolyLineCollection *moved = makeLayer(QStringLiteral("PŘESUN"));
    TTool *transfer = buildByModel(QStringLiteral("TSafeTransferLinesFromTo"),
                                   {{QStringLiteral("SourceLayer"), ref(target)},
                                    {QStringLiteral("DestinationLayer"), ref(moved)},
                                    {QStringLiteral("RefAreaClassName"), QStringLiteral("TAreaElement")}});
    ASSERT_NE(transfer, nullptr);
    // The class name given as text has been resolved to the class itself.
    EXPECT_EQ(dynamic_cast<TSafeTransferLinesFromTo *>(transfer)->RefAreaClass(),
              &TAreaElement::staticClass());
    auto *selection = makeLayer(QStringLiteral("výběr"));
    // Index 1 is the hard copy, now held by the target and the selection. It borders no area, so
    // it moves, leaving one line in each layer and no message.
    selection->AddElement(target->Get(1));
    transfer->SetInput(selection);
    transfer->DoIt();
    EXPECT_EQ(target->GetCount(), 1);
    EXPECT_EQ(moved->GetCount(), 1);
    EXPECT_EQ(host.messages(), QStringList());
}

} // namespace
} // namespace pluvo::test
