// The node editor through the map window's input: picking nodes and inner
// vertices, rectangle selection, moving, cancelling, snapping, Ctrl edits,
// and a stored move of a node checked against GEOS.

#include "app/shell/core/e_Project.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>

namespace pluvo::test {
namespace {

// Two stand rings side by side: the square 100..500 split at x = 300, the
// split line broken at (300, 300) into two lines, a long line with inner
// vertices above, and the two rings as areas bordered by the lines.
class NodeEditorTest : public EditorWindowTest {
protected:
    // Builds the lines first, then the areas that refer to them, then the project, and activates
    // the editor last, because the node network is built on activation from the lines the layer
    // holds at that moment.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        const double l = 100, m = 300, r = 500, b = 100, t = 500;
        auto add = [this](std::initializer_list<QPointF> points) {
            TPolyLineElement *line = MakeLine(points);
            layer->AddAndUpdateRect(line);
            return line;
        };
        TPolyLineElement *bottomL = add({{l, b}, {m, b}}), *bottomR = add({{m, b}, {r, b}});
        TPolyLineElement *right = add({{r, b}, {r, t}}), *topR = add({{r, t}, {m, t}});
        TPolyLineElement *topL = add({{m, t}, {l, t}}), *left = add({{l, t}, {l, b}});
        TPolyLineElement *splitLow = add({{m, b}, {m, 300}}), *splitHigh = add({{m, 300}, {m, t}});
        // Vertices 0 .. 9 at x = 100, 150, ..., 550, y = 650 (inner 1 .. 8).
        std::vector<QPointF> wave;
        for (int i = 0; i < 10; ++i)
            wave.emplace_back(100 + 50 * i, 650);
        // MakeLine takes an initializer list, which cannot be filled in a loop, so the line starts
        // with two vertices and gets the other eight by AddXY. The box is recomputed afterwards,
        // so that it covers all ten before the layer takes the line.
        TPolyLineElement *waveLine = MakeLine({wave[0], wave[1]});
        for (int i = 2; i < 10; ++i)
            waveLine->AddXY(wave[size_t(i)].x(), wave[size_t(i)].y());
        waveLine->RecalculateRect();
        layer->AddAndUpdateRect(waveLine);
        wavy = waveLine;
        split = splitLow;

        auto *data = dynamic_cast<TEntity *>(layer->GetOwnerEntity(0));
        ASSERT_NE(data, nullptr);
        auto *areasLayer = new TRectEntity;
        areasLayer->SetName(QStringLiteral("Plochy"));
        data->AddElement(areasLayer);
        // The flag beside each line tells whether the ring runs along it from its first vertex.
        // Both rings go counter-clockwise, so the west one takes the split lines upwards with true
        // and the east one takes the same two lines downwards with false. Each ring is 200 x 400 =
        // 80000 in area.
        auto area = [&](std::initializer_list<std::pair<TPolyLineElement *, bool>> border) {
            auto *a = new TPolyLineAreaElement;
            for (const auto &[line, begin] : border)
                a->AddPolyLine(line, begin);
            a->RecalculateRect();
            areasLayer->AddAndUpdateRect(a);
            return a;
        };
        westArea = area({{bottomL, true}, {splitLow, true}, {splitHigh, true}, {topL, true}, {left, true}});
        eastArea = area({{bottomR, true}, {right, true}, {topR, true}, {splitHigh, false}, {splitLow, false}});
        areas = areasLayer;

        // The layer belongs to a project of the auxiliary projects: a store
        // marks that project changed.
        auto *projects = new TOwnerEntity;
        projects->SetName(QStringLiteral("Projekty"));
        data->AddElement(projects);
        auto *projectEntity = new TOwnerEntity;
        projectEntity->SetName(QStringLiteral("Les"));
        projects->AddElement(projectEntity);
        // The layer gets the project entity as a further owner and stays under DATA too, so
        // DATA.Linie still resolves. The mark beside it is the object whose Modified flag the
        // tests read.
        projectEntity->AddElement(layer.get());
        auto *mark = new TVOZIRUVEProject;
        projectEntity->AddElement(mark);
        project = mark;

        editor = new TNodeEditor;
        editor->SetName(QStringLiteral("Editor uzlů"));
        editor->SetPixelTolerance(4);
        editor->SetLevelName(QStringLiteral("DATA.Linie"));
        editor->SetAuxProjectsName(QStringLiteral("DATA.Projekty"));
        editor->SetVarningText(QStringLiteral("Linii nelze upravit"));
        auto *snap = new TPointLineSnapTool;
        snap->SetSnapToLine(true);
        snap->SetSnapToLinePoint(true);
        snap->SetSnapToLineBody(true);
        editor->SetSnapTool(snap);
        editor->SetSnapLevelName(QStringLiteral("DATA.Linie"));
        recorder = std::make_unique<TRecorder>();
        // The recorder gets the editor as its element before activation; count() later reads the
        // message codes it has seen.
        recorder->AddElement(editor.get());
        activate(editor.get());
    }
    void TearDown() override
    {
        // The editor is missing when SetUp stopped at its assertion. Otherwise it is deactivated
        // and taken out of the recorder before the recorder is destroyed, and the window goes
        // last.
        if (editor) {
            editor->On_DeActivate();
            recorder->RemoveElement(editor.get());
        }
        recorder.reset();
        EditorWindowTest::TearDown();
    }

    // The mouse moved to the model point with the modifiers, then clicked.
    void clickAt(double x, double y, int shift = 0, int button = mbLeft)
    {
        input->move(px(x, y), shift);
        input->click(px(x, y), button, shift);
    }
    void moveTo(double x, double y, int shift = 0) { input->move(px(x, y), shift); }
    // The number of the editor's node at the place, -1 when it has none there.
    int nodeAt(double x, double y) const { return editor->Network().nodeAt(x, y, 1e-6); }
    std::vector<int> codesSeen() const
    {
        std::vector<int> out;
        for (const TRecorder::Seen &s : recorder->seen)
            out.push_back(s.code);
        return out;
    }
    int count(int code) const
    {
        // Kept in a local because begin and end must come from the same vector; two calls of
        // codesSeen would give two.
        const std::vector<int> c = codesSeen();
        return int(std::count(c.begin(), c.end(), code));
    }
    // The layer's vertices, for "nothing changed".
    std::vector<QPointF> allVertices() const
    {
        // A place where several lines meet appears once per line, so a move that missed one of the
        // ends would show. The order is that of the layer's children, and QPointF compares with a
        // small tolerance.
        std::vector<QPointF> out;
        for (TElement *e : layer->Children())
            if (auto *line = dynamic_cast<TPolyLineElement *>(e))
                for (int i = 0; i < line->GetCoordsCount(); ++i)
                    out.emplace_back(line->GetX(i), line->GetY(i));
        return out;
    }

    WeakRef<TNodeEditor> editor;
    WeakRef<TPolyLineElement> wavy, split;
    WeakRef<TPolyLineAreaElement> westArea, eastArea;
    WeakRef<TRectEntity> areas;
    WeakRef<TVOZIRUVEProject> project;
    std::unique_ptr<TRecorder> recorder;
};

TEST_F(NodeEditorTest, ActivationBuildsOneNodePerMeetingPlaceAndNoElementForIt)
{
    // SetUp has already activated the editor, so the test closes it to get the child count without
    // a network and then opens it again.
    editor->On_DeActivate();
    EXPECT_EQ(editor->NodeCount(), 0);
    const int inactiveChildren = editor->GetCount();
    editor->On_Activate();
    // Corners, the split's middle and the wave's two ends.
    EXPECT_EQ(editor->NodeCount(), 4 + 2 + 1 + 2);
    // The snap tree stays from the last activation and is replaced.
    EXPECT_EQ(editor->GetCount(), inactiveChildren) << "no element per node, no holder of nodes, no trees";
    EXPECT_EQ(editor->SnapQT()->GetName(), QStringLiteral("SNAP QT"));
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    const int corner = nodeAt(300, 500);
    ASSERT_GE(corner, 0);
    // The top left line, the top right line and the upper split line end here.
    EXPECT_EQ(editor->Network().endsOf(corner).size(), 3u);
    ASSERT_GE(nodeAt(100, 650), 0) << "a free end is a node too";
    EXPECT_EQ(editor->Network().endsOf(nodeAt(100, 650)).size(), 1u);
}

TEST_F(NodeEditorTest, ANodeMovesWithEveryLineEndAndTheAreasFollow)
{
    // The first click picks the node and starts the move; the second, at the new place, stores it.
    clickAt(300, 500);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    EXPECT_EQ(editor->SelectedNodes().size(), 1u);
    moveTo(320, 540);
    clickAt(320, 540);
    input->pump();
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_FALSE(editor->IsSelect());
    int ends = 0;
    // Looks at the first and last vertex of every line. Three ends met at (300, 500), so three
    // must now lie at (320, 540); fewer would mean a line torn off the node.
    for (TElement *e : layer->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e))
            for (int i : {0, line->GetCoordsCount() - 1})
                if (std::abs(line->GetX(i) - 320) < 1e-6 && std::abs(line->GetY(i) - 540) < 1e-6)
                    ++ends;
    EXPECT_EQ(ends, 3);
    EXPECT_NEAR(westArea->MaxY(), 540, 1e-6) << "the area's box follows its border";
    EXPECT_TRUE(westArea->XYIsInsideNoHoles(westArea->AbsRefX(), westArea->AbsRefY()));
    EXPECT_TRUE(eastArea->XYIsInsideNoHoles(eastArea->AbsRefX(), eastArea->AbsRefY()));
    EXPECT_TRUE(project->Modified()) << "the layer's project is marked changed";
    EXPECT_GE(count(tm_ReviewByElement), 1);
    // The node is found at its new place.
    moveTo(320, 540);
    EXPECT_EQ(editor->SelStatus(), ness_Node);
}

TEST_F(NodeEditorTest, LinesSharingOneVertexAtANodeMoveItOnce)
{
    // The two split lines hold one vertex object at (300, 300).
    T2DCoordinate *shared = split->GetCoord(1);
    TPolyLineElement *upper = nullptr;
    for (TElement *e : layer->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e); line && line != split.get() &&
                                                               std::abs(line->GetX(0) - 300) < 1e-6 &&
                                                               std::abs(line->GetY(0) - 300) < 1e-6)
            upper = line;
    ASSERT_NE(upper, nullptr);
    // The upper line's own vertex is replaced by the lower line's object. The editor has to be
    // reactivated after that, since its network was built before the exchange.
    upper->FreeElementIndex(0);
    upper->InsertElement(0, shared);
    editor->On_DeActivate();
    editor->On_Activate();
    clickAt(300, 300);
    moveTo(340, 300);
    clickAt(340, 300);
    // The move is 40 to the right. Applied once per line end it would put the shared vertex at
    // 380.
    EXPECT_NEAR(shared->x(), 340, 1e-6) << "moved by the displacement once, not twice";
    EXPECT_NEAR(upper->GetX(0), 340, 1e-6);
}

TEST_F(NodeEditorTest, AMoveOfNothingStillStoresAndPostsBoth)
{
    const std::vector<QPointF> before = allVertices();
    // Messages and the flag left from SetUp are cleared, so what is checked below comes from this
    // move alone.
    recorder->seen.clear();
    project->SetModified(false);
    // Picked and put down at the same place: the displacement is zero, yet the store runs in full,
    // with one review message and the project marked changed.
    clickAt(300, 500);
    clickAt(300, 500);
    input->pump();
    EXPECT_EQ(allVertices(), before);
    EXPECT_TRUE(project->Modified()) << "29 reached the main tool";
    EXPECT_EQ(count(tm_ReviewByElement), 1);
}

TEST_F(NodeEditorTest, ARightClickCancelsTheMoveAndClearsTheSelection)
{
    const std::vector<QPointF> before = allVertices();
    clickAt(300, 500);
    // The move is under way when the right button comes. The vertices in the layer must equal
    // those from before the pick.
    moveTo(350, 560);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    clickAt(350, 560, 0, mbRight);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_FALSE(editor->IsSelect());
    EXPECT_TRUE(editor->SelectedNodes().empty());
    EXPECT_EQ(allVertices(), before);
}

TEST_F(NodeEditorTest, EscCancelsToo)
{
    const std::vector<QPointF> before = allVertices();
    clickAt(300, 500);
    moveTo(350, 560);
    // Escape is pressed while the node hangs at (350, 560), with no click to end the move.
    input->key(vkEscape);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_FALSE(editor->IsSelect());
    EXPECT_EQ(allVertices(), before);
}

TEST_F(NodeEditorTest, ASnapPutsTheNodeExactlyOnTheVertex)
{
    // The wave's vertex 4 lies at (300, 650); the cursor stops 3 m short.
    clickAt(300, 500);
    moveTo(302, 647);
    clickAt(302, 647);
    // Vertex 4 is an inner vertex, so the network had no node at (300, 650) before; the one found
    // is the node just moved.
    ASSERT_GE(nodeAt(300, 650), 0) << "the node landed on the vertex exactly";
    for (TElement *e : layer->Children()) {
        auto *line = dynamic_cast<TPolyLineElement *>(e);
        if (!line || line == wavy.get())
            continue;
        for (int i : {0, line->GetCoordsCount() - 1})
            EXPECT_FALSE(std::abs(line->GetX(i) - 302) < 1e-9 && std::abs(line->GetY(i) - 647) < 1e-9);
    }

    // Space turns snapping off during a move: the node stays off the vertex.
    clickAt(500, 100);
    // Pressed after the pick, because it acts on the move in progress.
    input->key(32);
    moveTo(502, 647);
    clickAt(502, 647);
    double x = 0, y = 0;
    // The point (502, 647) need not fall on a whole pixel, so the pixel is converted back to get
    // the place where the cursor really was.
    input->modelOf(px(502, 647), x, y);
    EXPECT_GE(nodeAt(x, y), 0);
    EXPECT_EQ(nodeAt(500, 650), -1);
}

TEST_F(NodeEditorTest, RubberBandChunksFollowRunsOfSelectedVertices)
{
    // Each run of neighbouring selected vertices becomes one chunk, widened by the unselected
    // vertex on either side, which stays fixed. So 3, 4, 7 give 2-5 and 6-8, two chunks although 5
    // and 6 are neighbours. At an end of the line there is nothing to add: 0 gives 0-1 and 9 gives
    // 8-9.
    struct Case {
        std::vector<int> selected;
        std::vector<std::vector<int>> chunks; // vertex indices, fixed ends included
    };
    const std::vector<Case> cases{
        {{3, 4, 7}, {{2, 3, 4, 5}, {6, 7, 8}}},
        {{1}, {{0, 1, 2}}},
        {{0}, {{0, 1}}},
        {{9}, {{8, 9}}},
        {{2, 3, 4}, {{1, 2, 3, 4, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.selected));
        editor->ClearSelect();
        // Selected directly, without the mouse, so that the wave's end vertices can be chosen by
        // index as well.
        for (int i : c.selected)
            editor->SelectLinePoint(wavy.get(), i);
        editor->PrepareTrainingNode();
        const auto &chunks = editor->TrainingNode();
        ASSERT_EQ(chunks.size(), c.chunks.size());
        for (size_t k = 0; k < chunks.size(); ++k) {
            ASSERT_EQ(chunks[k].size(), c.chunks[k].size());
            for (size_t j = 0; j < chunks[k].size(); ++j) {
                const int index = c.chunks[k][j];
                // The wave is level at y = 650 with a different x for each vertex, so x alone
                // identifies it.
                EXPECT_NEAR(chunks[k][j].x, wavy->GetX(index), 1e-9);
                const bool selected = std::count(c.selected.begin(), c.selected.end(), index) > 0;
                EXPECT_EQ(chunks[k][j].moving, selected) << index;
            }
        }
    }
    editor->ClearSelect();
}

TEST_F(NodeEditorTest, ARectangleDraggedEitherWaySelectsTheSame)
{
    // Around wave vertices 3 .. 5 (x 250 .. 350) and no node.
    const QPoint a = px(230, 600), b = px(370, 700);
    auto selectionOf = [&](QPoint from, QPoint to) {
        editor->ClearSelect();
        input->drag(from, to);
        return editor->SelectedPointsOf(wavy.get());
    };
    const std::vector<int> forward = selectionOf(QPoint(a.x(), b.y()), QPoint(b.x(), a.y()));
    EXPECT_EQ(forward, (std::vector<int>{3, 4, 5}));
    // The same diagonal dragged backwards. The editor has to order the corners itself, or this
    // rectangle would be empty.
    EXPECT_EQ(selectionOf(QPoint(b.x(), a.y()), QPoint(a.x(), b.y())), forward);
    EXPECT_TRUE(editor->SelectedNodes().empty());
    // A rectangle over a node brings the ends of its lines.
    editor->ClearSelect();
    input->drag(px(280, 480), px(320, 520));
    EXPECT_EQ(editor->SelectedNodes().size(), 1u);
    // That line runs from (300, 100) to (300, 300), so neither of its ends is at the selected node
    // (300, 500).
    EXPECT_EQ(editor->SelectedPointsOf(split.get()).size(), 0u) << "the lower split line ends elsewhere";
}

TEST_F(NodeEditorTest, ARectangleSelectsANodeWhoseBoxReachesIntoIt)
{
    // A short free line in the west ring, its first end at (200.8, 200): a
    // node counts as inside while its box, its place one unit either way,
    // overlaps the rectangle, so a rectangle ending at x = 200 takes it and
    // one ending a pixel (2.5 units) further left does not.
    editor->On_DeActivate();
    layer->AddAndUpdateRect(MakeLine({{200.8, 200}, {220.8, 200}}));
    editor->On_Activate();
    const QPoint atTheBox = px(200, 200);
    struct Case {
        QPoint rightEdge;
        size_t nodes;
    };
    // The node's box starts at 200.8 - 1 = 199.8. A right edge at 200 overlaps it; one pixel to
    // the left, at 197.5, it does not. The other end's box starts at 219.8, out of reach in both
    // cases.
    for (const Case &c : {Case{atTheBox, 1u}, Case{atTheBox - QPoint(1, 0), 0u}}) {
        double x = 0, y = 0;
        input->modelOf(c.rightEdge, x, y);
        ASSERT_LT(x, 200.8) << "the rectangle ends short of the node's place";
        editor->ClearSelect();
        // The rectangle is 20 pixels wide and 40 high, that is x 150 to 200 and y 150 to 250 for
        // the first case, where no other node lies.
        input->drag(c.rightEdge - QPoint(20, 20), c.rightEdge + QPoint(0, 20));
        EXPECT_EQ(editor->SelectedNodes().size(), c.nodes) << "right edge at x " << x;
    }
    editor->ClearSelect();
}

TEST_F(NodeEditorTest, WithASelectionAnUnselectedNodeNeedsShift)
{
    clickAt(300, 650, ssShift); // vertex 4 selected, no move
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(editor->SelectedPointsOf(wavy.get()), std::vector<int>{4});
    // A plain click on something unselected neither starts a move nor drops the selection; Shift
    // is what adds to it.
    clickAt(300, 500);
    EXPECT_EQ(editor->EditorStatus(), gesSelect) << "a click on an unselected node does nothing";
    EXPECT_TRUE(editor->SelectedNodes().empty());
    clickAt(300, 500, ssShift);
    EXPECT_EQ(editor->SelectedNodes().size(), 1u);
    // A click on a selected one carries the whole selection.
    clickAt(300, 650);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    // One displacement of 20 upwards applies to both selected things: the vertex goes from 650 to
    // 670 and the node from 500 to 520.
    moveTo(300, 670);
    clickAt(300, 670);
    EXPECT_NEAR(wavy->GetY(4), 670, 1e-6);
    EXPECT_GE(nodeAt(300, 520), 0);
}

TEST_F(NodeEditorTest, CtrlInsertsAndDeletesAndTheChangeIsPosted)
{
    recorder->seen.clear();
    project->SetModified(false);
    // Insert on the two-vertex bottom line.
    clickAt(200, 101, ssCtrl);
    input->pump();
    TPolyLineElement *bottom = nullptr;
    // After the insertion two lines could have more than two vertices: the wave, which is
    // excluded, and the line wanted here.
    for (TElement *e : layer->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e); line && line->GetCoordsCount() == 3 && line != wavy.get())
            bottom = line;
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(bottom->GetX(1), 200, 1e-6);
    EXPECT_NEAR(bottom->GetY(1), 100, 1e-6) << "the foot of the perpendicular";
    EXPECT_TRUE(project->Modified());
    EXPECT_EQ(count(tm_ReviewByElement), 1);

    // Delete a wave vertex: the box shrinks.
    project->SetModified(false);
    // Vertex 5 is raised so that it alone sets the top of the box at 700; once it is deleted the
    // top must fall back to 650. The change bypasses the editor, hence the reactivation before the
    // click.
    wavy->SetY(5, 700);
    wavy->RecalculateRect();
    editor->On_DeActivate();
    editor->On_Activate();
    clickAt(350, 700, ssCtrl);
    input->pump();
    EXPECT_EQ(wavy->GetCoordsCount(), 9);
    EXPECT_NEAR(wavy->MaxY(), 650, 1e-6) << "the line's box is recomputed";
    EXPECT_TRUE(project->Modified());
}

TEST_F(NodeEditorTest, CtrlOffersNothingOverANodeOrASelectedVertex)
{
    // Ctrl edits are offered for unselected inner vertices, such as number 3 at (250, 650). A node
    // is refused since several lines may end in it, and a selected vertex is refused too.
    moveTo(300, 500, ssCtrl);
    EXPECT_EQ(editor->SelStatus(), ness_None);
    clickAt(300, 650, ssShift);
    moveTo(300, 650, ssCtrl);
    EXPECT_EQ(editor->SelStatus(), ness_None);
    moveTo(250, 650, ssCtrl);
    EXPECT_EQ(editor->SelStatus(), ness_Point);
}

TEST_F(NodeEditorTest, ASelectionIndexFollowsACtrlEditBeforeIt)
{
    clickAt(400, 650, ssShift); // vertex 6
    // The new vertex falls between vertices 1 (x = 150) and 2 (x = 200) and takes index 2.
    // Everything from there on moves up by one, so the selected vertex 6 must be listed as 7,
    // still at x = 400.
    clickAt(175, 650, ssCtrl);  // inserted at 2
    EXPECT_EQ(editor->SelectedPointsOf(wavy.get()), std::vector<int>{7});
    EXPECT_NEAR(wavy->GetX(7), 400, 1e-9);
}

// The border ring of an area as a GEOS polygon: its validity and area.
std::pair<bool, double> geosRing(const TPolyLineAreaElement *area)
{
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<std::pair<double, double>> points;
    // No closing point is added here: GEOS builds a ring only from a closed sequence, so the walk
    // has to end with the vertex it began with.
    area->WalkConvertedRing([&](const T2DCoordinate *v) {
        points.emplace_back(v->x(), v->y());
        return true;
    });
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos, unsigned(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i) {
        GEOSCoordSeq_setX_r(geos, seq, unsigned(i), points[i].first);
        GEOSCoordSeq_setY_r(geos, seq, unsigned(i), points[i].second);
    }
    // The ring takes over the coordinate sequence and the polygon takes over the ring, so
    // destroying the polygon below frees all three.
    GEOSGeometry *shell = GEOSGeom_createLinearRing_r(geos, seq);
    GEOSGeometry *polygon = GEOSGeom_createPolygon_r(geos, shell, nullptr, 0);
    // GEOS answers 1 for valid, 0 for invalid and 2 for an exception; comparing with 1 makes the
    // exception count as not valid.
    const bool valid = GEOSisValid_r(geos, polygon) == 1;
    double value = 0;
    GEOSArea_r(geos, polygon, &value);
    GEOSGeom_destroy_r(geos, polygon);
    GEOS_finish_r(geos);
    return {valid, value};
}

TEST_F(NodeEditorTest, StoredMovesOfInnerNodesKeepTheAreasValidAndTheirSum)
{
    struct Case {
        QPointF from, to;
    };
    // The cases build on each other: the second picks the node where the first left it. The first
    // bends the split 60 to the right, which gives the west ring 400 * 60 / 2 = 12000 more: 92000
    // against 68000.
    const std::vector<Case> cases{{{300, 300}, {360, 340}}, {{360, 340}, {240, 200}}, {{300, 500}, {330, 500}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::pair{c.to.x(), c.to.y()}));
        clickAt(c.from.x(), c.from.y());
        ASSERT_EQ(editor->EditorStatus(), gesSetup);
        // Line snapping is off while the node is carried, so it lands on the given point and not
        // on a line nearby; it is switched on again for the next case.
        editor->SnapTool()->SetSnapToLine(false);
        moveTo(c.to.x(), c.to.y());
        clickAt(c.to.x(), c.to.y());
        editor->SnapTool()->SetSnapToLine(true);
        ASSERT_GE(nodeAt(c.to.x(), c.to.y()), 0);
        const auto [westValid, west] = geosRing(westArea.get());
        const auto [eastValid, east] = geosRing(eastArea.get());
        EXPECT_TRUE(westValid);
        EXPECT_TRUE(eastValid);
        // The outline stays the 400 x 400 square in every case, even in the third, where the node
        // slides along the top edge. What one ring gains the other loses.
        EXPECT_NEAR(west + east, 160000, 1e-6);
        // GEOS gives the area without a sign, so the sign of the element's own area is dropped
        // before comparing.
        EXPECT_NEAR(std::abs(westArea->GetArea()), west, 1e-6);
        EXPECT_NEAR(std::abs(eastArea->GetArea()), east, 1e-6);
        EXPECT_TRUE(westArea->XYIsInsideNoHoles(westArea->AbsRefX(), westArea->AbsRefY()));
        EXPECT_TRUE(eastArea->XYIsInsideNoHoles(eastArea->AbsRefX(), eastArea->AbsRefY()));
    }
}

TEST_F(NodeEditorTest, DeactivationFreesTheNetworkAndALaterHoverFindsNothing)
{
    editor->On_DeActivate();
    EXPECT_TRUE(editor->Network().empty());
    EXPECT_EQ(editor->Network().lineCount(), 0);
    // An activation with a level name that resolves to nothing must leave an empty network, and
    // both a hover and a click on a former node have to cope with it.
    editor->SetLevelName(QStringLiteral("DATA.Neni"));
    editor->On_Activate();
    EXPECT_TRUE(editor->Network().empty());
    moveTo(300, 500);
    EXPECT_EQ(editor->SelStatus(), ness_None);
    clickAt(300, 500);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

// The marks of a selection and the rubber band of a move: drawn twice they
// leave the picture as it was.
TEST_F(NodeEditorTest, MarksAndRubberBandDrawnTwiceLeaveThePicture)
{
    auto twice = [&](const char *what) {
        SCOPED_TRACE(what);
        // Pending painting is finished first, or it could change the picture between the two
        // drawings.
        input->pump();
        const QImage before = picture();
        editor->XORDraw();
        // Without this check a drawing that does nothing would pass the comparison after the
        // second call.
        EXPECT_NE(picture(), before) << "the drawing shows something";
        editor->XORDraw();
        EXPECT_EQ(picture(), before);
    };
    // One node and one inner vertex are selected, so both sorts of mark are drawn.
    clickAt(300, 500, ssShift);
    clickAt(250, 650, ssShift);
    twice("selection marks");
    // The node is already selected, so this plain click starts carrying the whole selection and
    // the rubber band has parts for the node and the wave.
    clickAt(300, 500);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    editor->SnapTool()->SetSnapToLine(false);
    moveTo(340, 560);
    twice("rubber band");
}

} // namespace
} // namespace pluvo::test
