// The layer line editor in the map window, driven through the window's own
// input path: choosing, the hit test, dragging, keys, store, confirm and
// restore, and the property dialog's results.

#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/world/e_World.h"
#include "platform/display/areas/LabelPoints.h"
#include "platform/editing/dialogs/t_LineDialogs.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/forms/PopUpMenu.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <QLocale>

#include <algorithm>

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class LineEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // A runs along y = 400 with three vertices; B leaves A's last vertex
        // (the same vertex object) downwards.
        a = MakeLine({{100, 400}, {500, 400}, {900, 400}});
        b = new TPolyLineElement;
        b->AddElement(a->GetCoord(2));
        b->AddXY(900, 100);
        b->RecalculateRect();
        layer->AddAndUpdateRect(a);
        layer->AddAndUpdateRect(b);
        editor = new TPolyLineEditorNoFrame;
        editor->SetName(QStringLiteral("Editor linií"));
        editor->SetPixelTolerance(3);
        editor->SetConfirmText(QStringLiteral("Uložit změny?"));
        editor->SetLevelName(QStringLiteral("DATA.Linie"));
        activate(editor);
    }
    // Chooses the line under the model point.
    void choose(double x, double y)
    {
        input->click(px(x, y));
    }
    // A second line editor on the layer, snapping to its lines within
    // 10 m (4 pixels), selected in the window.
    TPolyLineEditorNoFrame *selectSnappingEditor()
    {
        auto *snapping = new TPolyLineEditorNoFrame;
        snapping->SetName(QStringLiteral("Editor linií s chňapákem"));
        snapping->SetPixelTolerance(3);
        snapping->SetConfirmText(QStringLiteral("Uložit změny?"));
        snapping->SetLevelName(QStringLiteral("DATA.Linie"));
        snapping->SetSnapLevels(QStringLiteral("DATA.Linie"));
        auto *snap = new TPointLineSnapTool;
        snap->SetSnapToLine(true);
        snap->SetSnapToLinePoint(true);
        snap->SetSnapToLineBody(true);
        snap->SetSnapDistance(10);
        snapping->SetSnapTool(snap);
        selectAlso(snapping);
        return snapping;
    }
    // An area bordered by A, B and a third line from B's end along y = 100
    // and up to A's start, the geometry of a map object in a layer of areas
    // beside the edited layer (as a stand group lies beside its border
    // lines); the third line in the edited layer.
    TPolyLineAreaElement *areaOfAB(TPolyLineElement *&third, TRectEntity *&areas)
    {
        third = MakeLine({{900, 100}, {100, 100}, {100, 400}});
        layer->AddAndUpdateRect(third);
        auto *area = new TPolyLineAreaElement;
        area->AddPolyLine(a.get(), true);
        area->AddPolyLine(b.get(), true);
        area->AddPolyLine(third, true);
        area->RecalculateRect();
        auto *object = new TGeometryElement;
        object->SetGeometry(area);
        areas = new TRectEntity;
        areas->SetName(QStringLiteral("Plochy"));
        areas->AddAndUpdateRect(object);
        data()->AddElement(areas);
        return area;
    }
    static TEntity *data() { return static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA"))); }
    void expectVertex(const TPolyElement *line, int index, double x, double y)
    {
        ASSERT_NE(line->GetCoord(index), nullptr) << index;
        EXPECT_NEAR(line->GetX(index), x, 1e-6) << index;
        EXPECT_NEAR(line->GetY(index), y, 1e-6) << index;
    }

    WeakRef<TPolyLineElement> a, b;
    WeakRef<TPolyLineEditorNoFrame> editor;
};

TEST_F(LineEditorTest, TheLevelPathFindsTheLayerAndAnUnknownPathNothing)
{
    EXPECT_EQ(editor->Level(), layer.get());
    EXPECT_EQ(editor->FindLevel(QStringLiteral("DATA.Neni")), nullptr);
    EXPECT_EQ(editor->FindLevel(QStringLiteral("")), nullptr);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

TEST_F(LineEditorTest, AChosenLineLeavesItsLayerAndADraggedVertexIsStoredBack)
{
    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    EXPECT_EQ(editor->EditorStatus(), gesEdit);
    EXPECT_LT(layer->IndexOf(a.get()), 0) << "the map no longer draws the line being edited";
    input->drag(px(500, 400), px(500, 450));
    expectVertex(a.get(), 1, 500, 450);
    EXPECT_TRUE(editor->Modified());
    input->key(vkReturn, ssCtrl);
    EXPECT_GE(layer->IndexOf(a.get()), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->PolyElement(), nullptr);
    expectVertex(a.get(), 1, 500, 450);
    EXPECT_NEAR(a->MaxY(), 450, 1e-6) << "the stored line's box follows the vertex";
}

// The pop-up menu at a screen point: the actual point's coordinates and
// "Potvrzení", which stores the chosen line back into its layer without
// the dialog.
TEST_F(LineEditorTest, ThePopUpMenuShowsThePointAndItsConfirmationStoresTheLine)
{
    QPoint shownAt;
    std::vector<PopUpMenuItem> shown;
    SetPopUpMenuShower([&](QPoint at, const std::vector<PopUpMenuItem> &items) {
        shownAt = at;
        shown = items;
    });
    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    input->drag(px(500, 400), px(500, 450));
    editor->SetActXY(512.5, 450);
    editor->CreatePopUp(640, 480);
    SetPopUpMenuShower(nullptr);
    EXPECT_EQ(shownAt, QPoint(640, 480));
    ASSERT_EQ(shown.size(), 3u);
    const QLocale locale;
    EXPECT_EQ(shown[0].caption, QStringLiteral("X=") + locale.toString(512.5, 'g', 15));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Y=450"));
    EXPECT_EQ(shown[2].caption, QStringLiteral("Potvrzení"));
    EXPECT_FALSE(shown[0].onClick);
    EXPECT_FALSE(shown[1].onClick);
    ASSERT_TRUE(shown[2].onClick);
    shown[2].onClick();
    input->pump();
    EXPECT_EQ(editor->PolyElement(), nullptr);
    EXPECT_GE(layer->IndexOf(a.get()), 0) << "the line is back in its layer";
    expectVertex(a.get(), 1, 500, 450);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

TEST_F(LineEditorTest, NoInTheConfirmQuestionRestoresTheLineIntoItsOwnVertices)
{
    T2DCoordinate *shared = a->GetCoord(2);
    choose(300, 400);
    input->drag(px(900, 400), px(950, 450));
    expectVertex(b.get(), 0, 950, 450);
    input->click(px(700, 200)); // a vertex added far away
    EXPECT_EQ(a->GetCoordsCount(), 4);
    host.answers.push_back(port::MsgButton::No);
    input->key(vkEscape);
    ASSERT_EQ(a->GetCoordsCount(), 3);
    expectVertex(a.get(), 2, 900, 400);
    EXPECT_EQ(a->GetCoord(2), shared) << "the line keeps its vertex objects";
    EXPECT_EQ(b->GetCoord(0), shared) << "the line sharing the vertex stays joined";
    expectVertex(b.get(), 0, 900, 400);
    EXPECT_GE(layer->IndexOf(a.get()), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().text, QStringLiteral("Uložit změny?"));
}

TEST_F(LineEditorTest, TheHitTestTakesVerticesBeforeSegmentsAndSplitsSegmentsOnlyByADrag)
{
    struct Case {
        const char *what;
        std::function<void()> act;
        int count;
        int current;
    };
    const QPoint mid = px(500, 400);
    const Case cases[] = {
        {"a press 5 px from a vertex takes it", [&] { input->click(mid + QPoint(5, 0)); }, 3, 1},
        {"a press 4 px from a segment adds a vertex at the active end",
         [&] { input->click(px(300, 400) + QPoint(0, 4)); }, 4, 3},
        {"a drag 2 px from a segment inserts a vertex into it",
         [&] { input->drag(px(700, 400) + QPoint(0, 2), px(700, 400) + QPoint(0, 20)); }, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        choose(300, 400);
        ASSERT_EQ(editor->PolyElement(), a.get());
        c.act();
        EXPECT_EQ(a->GetCoordsCount(), c.count);
        EXPECT_EQ(editor->ActualCrdIndex(), c.current);
        host.answers.push_back(port::MsgButton::No);
        input->key(vkEscape);
        EXPECT_EQ(a->GetCoordsCount(), 3);
        EXPECT_GE(layer->IndexOf(a.get()), 0);
    }
    expectVertex(a.get(), 1, 500, 400);
}

// A segment dragged as a person drags it, the editor snapping to the
// layer's lines: one vertex goes in where the segment was pressed and ends
// where it is let go, the others stay, however the pointer comes: pressed
// where the choosing click was (no move between), its first move with the
// button held farther than the hit tolerance, or a pixel (2.5 m) at a time
// to 7.5 m off the line, always within the snap distance (10 m) of the
// vertex being dragged.
TEST_F(LineEditorTest, ASegmentDragPutsInOneVertexWhereItIsPressedAndMovesOnlyIt)
{
    const struct Case {
        const char *what;
        bool pressInPlace;
        int step, by;
        // A line of its own for the case, along y.
        double y;
    } cases[] = {
        {"pressed where it was clicked", true, 5, 30, 650},
        {"the first move 8 pixels off", false, 8, 30, 550},
        {"a pixel at a time", false, 1, 3, 250},
    };
    // Each line the geometry of a map object, as a map's lines are: taking
    // the object leaves its line among the lines snapped to.
    std::vector<TPolyLineElement *> lines;
    for (const Case &c : cases) {
        lines.push_back(MakeLine({{100, c.y}, {300, c.y}, {500, c.y}}));
        auto *object = new TGeometryElement;
        object->SetGeometry(lines.back());
        layer->AddAndUpdateRect(object);
    }
    TPolyLineEditorNoFrame *snapping = selectSnappingEditor();
    ASSERT_TRUE(snapping->SnapQT()) << "the layer's lines are snapped to, the edited one among them";
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case &c = cases[k];
        SCOPED_TRACE(c.what);
        TPolyLineElement *line = lines[k];
        const QPoint at = px(200, c.y), drop = at + QPoint(0, c.by);
        input->SetPressInPlace(c.pressInPlace);
        input->click(at);
        ASSERT_EQ(snapping->PolyElement(), line);
        input->press(at);
        for (int d = c.step; d < c.by + c.step; d += c.step)
            input->move(at + QPoint(0, std::min(d, c.by)), ssLeft);
        input->release(drop);
        input->key(vkReturn, ssCtrl);
        double x = 0, y = 0;
        input->modelOf(drop, x, y);
        EXPECT_EQ(line->GetCoordsCount(), 4);
        if (line->GetCoordsCount() != 4)
            continue;
        expectVertex(line, 0, 100, c.y);
        expectVertex(line, 1, x, y);
        expectVertex(line, 2, 300, c.y);
        expectVertex(line, 3, 500, c.y);
    }
}

// The end of the chosen line at a node of three lines, dragged a pixel at
// a time while the editor snaps to the layer's lines: the line sharing the
// vertex object and the line with an end of its own there go with it, and
// neither holds the node back by being snapped to. "Ne" in the confirm
// question puts every end back; Ctrl+Enter keeps the node where it went,
// with the other lines' boxes.
TEST_F(LineEditorTest, ADraggedEndTakesTheOtherLinesEndsAtItsNode)
{
    const WeakRef<TPolyLineElement> c(MakeLine({{900, 400}, {900, 700}}));
    layer->AddAndUpdateRect(c.get());
    TPolyLineEditorNoFrame *snapping = selectSnappingEditor();
    const QPoint node = px(900, 400), drop = node + QPoint(12, 12);
    double x = 0, y = 0;
    input->modelOf(drop, x, y);
    for (const bool store : {false, true}) {
        SCOPED_TRACE(store ? "stored" : "Ne");
        input->click(px(300, 400));
        ASSERT_EQ(snapping->PolyElement(), a.get());
        input->press(node);
        for (int d = 1; d <= 12; ++d)
            input->move(node + QPoint(d, d), ssLeft);
        input->release(drop);
        for (const TPolyElement *line : {static_cast<TPolyElement *>(a.get()), static_cast<TPolyElement *>(c.get())})
            expectVertex(line, line == a.get() ? 2 : 0, x, y);
        expectVertex(b.get(), 0, x, y);
        if (store) {
            input->key(vkReturn, ssCtrl);
        } else {
            host.answers.push_back(port::MsgButton::No);
            input->key(vkEscape);
        }
        const double nx = store ? x : 900, ny = store ? y : 400;
        expectVertex(a.get(), 2, nx, ny);
        expectVertex(b.get(), 0, nx, ny);
        expectVertex(c.get(), 0, nx, ny);
        EXPECT_NEAR(c->MaxX(), std::max(nx, 900.0), 1e-6) << "the box of the line that followed";
        EXPECT_NEAR(b->MaxX(), std::max(nx, 900.0), 1e-6);
        EXPECT_EQ(snapping->EditorStatus(), gesSelect);
    }
}

TEST_F(LineEditorTest, PressingTheFirstVertexMakesItTheActiveEndAndBackspaceDeletesIt)
{
    choose(300, 400);
    input->click(px(100, 400));
    EXPECT_TRUE(editor->HeaderAtTale());
    input->key(vkBack);
    ASSERT_EQ(a->GetCoordsCount(), 2);
    expectVertex(a.get(), 0, 500, 400);
    input->click(px(100, 200));
    // New vertices go before the first.
    expectVertex(a.get(), 0, 100, 200);
}

TEST_F(LineEditorTest, CtrlShiftEnterClosesALineOfThreeVerticesAndStoresIt)
{
    choose(300, 400);
    input->key(vkReturn, ssCtrl | ssShift);
    ASSERT_EQ(a->GetCoordsCount(), 4);
    expectVertex(a.get(), 3, 100, 400);
    EXPECT_GE(layer->IndexOf(a.get()), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

TEST_F(LineEditorTest, TabStoresTheUnchangedLineAndTakesTheNextOfTheLinesAtThePoint)
{
    std::vector<WeakRef<TPolyLineElement>> stack;
    for (int i = 0; i < 3; ++i) {
        TPolyLineElement *line = MakeLine({{100, 600}, {300, 600}});
        layer->AddAndUpdateRect(line);
        stack.emplace_back(line);
    }
    editor->On_DeActivate();
    editor->On_Activate(); // the quadtree anew, with the three lines
    choose(200, 600);
    std::vector<TElement *> taken{editor->PolyElement()};
    input->key(vkTab);
    taken.push_back(editor->PolyElement());
    input->key(vkTab);
    taken.push_back(editor->PolyElement());
    for (TElement *line : taken)
        EXPECT_TRUE(line == stack[0].get() || line == stack[1].get() || line == stack[2].get());
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    EXPECT_NE(taken[0], taken[2]);
    input->key(vkTab);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(editor->PolyElement(), nullptr);
    for (const auto &line : stack)
        EXPECT_GE(layer->IndexOf(line.get()), 0);
}

TEST_F(LineEditorTest, TheDialogsResultsDecideWhatHappensToTheLine)
{
    // The line dialog without a window: its modal run is answered here.
    auto *dialog = new TLineDialog;
    editor->SetDialog(dialog);
    struct Case {
        int result;
        const char *what;
        std::function<void()> check;
    };
    int answer = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) { return answer; });
    struct Unset {
        ~Unset() { TPLUVOForm::SetModalAnswerer({}); }
    } unset;
    const Case cases[] = {
        {1, "store", [&] { EXPECT_GE(layer->IndexOf(a.get()), 0); }},
        {3, "delete the line", [&] { EXPECT_FALSE(a.get()); }},
        {4, "delete the vertex", [&] { EXPECT_EQ(editor->PolyElement()->GetCoordsCount(), 2); }},
        {5, "close", [&] { EXPECT_EQ(editor->PolyElement()->GetCoordsCount(), 4); }},
        {6, "continue", [&] { EXPECT_EQ(editor->PolyElement(), a.get()); }},
        {7, "continue with a copy",
         [&] {
             ASSERT_NE(editor->PolyElement(), nullptr);
             EXPECT_NE(editor->PolyElement(), a.get());
             EXPECT_EQ(editor->PolyElement()->GetCoordsCount(), 3);
         }},
        {8, "next line (none at the point): stored", [&] { EXPECT_GE(layer->IndexOf(a.get()), 0); }},
        {9, "reverse", [&] { expectVertex(editor->PolyElement(), 0, 900, 400); }},
        {2, "cancel, nothing changed: stored", [&] { EXPECT_GE(layer->IndexOf(a.get()), 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The layer holds A and B again (result 7 stored a copy of A in
        // A's place, result 3 deleted A).
        for (int i = layer->GetCount() - 1; i >= 0; --i)
            if (layer->Get(i) != a.get() && layer->Get(i) != b.get())
                layer->FreeElementIndex(i);
        if (!a.get()) {
            a = MakeLine({{100, 400}, {500, 400}, {900, 400}});
            layer->AddAndUpdateRect(a.get());
        }
        editor->On_DeActivate();
        editor->On_Activate();
        choose(300, 400);
        ASSERT_EQ(editor->PolyElement(), a.get());
        input->click(px(500, 400)); // vertex 1 current
        answer = c.result;
        input->press(px(300, 300), mbRight);
        input->release(px(300, 300), mbRight);
        EXPECT_EQ(dialog->Caption(), QStringLiteral("Stará linie"));
        c.check();
        if (editor->PolyElement()) {
            host.answers.push_back(port::MsgButton::No);
            input->key(vkEscape);
        }
        if (a.get() && layer->IndexOf(a.get()) < 0)
            layer->AddAndUpdateRect(a.get());
        EXPECT_EQ(editor->EditorStatus(), gesSelect);
    }
}

TEST_F(LineEditorTest, ReversingALineBetweenTwoAreasFlipsItsFlagsAndNoFlipsThemBack)
{
    // Two areas on A: one keeps it forwards, the other backwards.
    auto *upper = new TPolyLineAreaElement;
    auto *lower = new TPolyLineAreaElement;
    upper->AddElement(a.get());
    upper->SetOrigin(0, true);
    lower->AddElement(a.get());
    lower->SetOrigin(0, false);
    auto *areas = new TRectEntity;
    areas->AddElement(upper);
    areas->AddElement(lower);
    World()->AddElement(areas);
    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    EXPECT_TRUE(a->IsMyOwner(upper)) << "the areas keep the line while it is edited";
    input->key(vkReturn, ssCtrl | ssAlt);
    // Ctrl+Alt+Enter reversed and stored it.
    expectVertex(a.get(), 0, 900, 400);
    EXPECT_FALSE(upper->GetOrigin(0));
    EXPECT_TRUE(lower->GetOrigin(0));
    choose(300, 400);
    editor->SwapDirection();
    EXPECT_TRUE(upper->GetOrigin(0));
    host.answers.push_back(port::MsgButton::No);
    input->key(vkEscape);
    expectVertex(a.get(), 0, 900, 400);
    EXPECT_FALSE(upper->GetOrigin(0)) << "Ne flips the flags back";
    EXPECT_TRUE(lower->GetOrigin(0));
    World()->FreeElement(areas);
}

// An area bordered by A, B and a third line: a vertex of A dragged and
// stored gives the area the box and the label point of its new border at
// once, whichever way the vertex went.
TEST_F(LineEditorTest, AStoredBorderLineMovesTheBoxAndLabelPointOfItsArea)
{
    const struct {
        const char *what;
        QPointF to;
        double maxY;
    } cases[] = {
        {"the border goes up past the old box", {500, 700}, 700},
        {"the border comes down past the old label point", {500, 150}, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectVertex(a.get(), 1, 500, 400);
        TPolyLineElement *c3 = nullptr;
        TRectEntity *areas = nullptr;
        TPolyLineAreaElement *area = areaOfAB(c3, areas);
        TAreaPointPlacer placer;
        placer.SetNoProgress(true);
        placer.SetInput(area);
        placer.DoIt();
        placer.SetInput(nullptr);
        const double oldX = area->GetX(), oldY = area->GetY();
        ASSERT_TRUE(area->XYIsInsideNoHoles(oldX, oldY));

        choose(300, 400);
        ASSERT_EQ(editor->PolyElement(), a.get());
        input->drag(px(500, 400), px(c.to.x(), c.to.y()));
        expectVertex(a.get(), 1, c.to.x(), c.to.y());
        input->key(vkReturn, ssCtrl);
        ASSERT_EQ(editor->PolyElement(), nullptr) << "stored";
        EXPECT_NEAR(area->MaxY(), c.maxY, 1e-6);
        EXPECT_NEAR(area->MinY(), 100, 1e-6);
        EXPECT_TRUE(area->XYIsInsideNoHoles(area->GetX(), area->GetY()))
            << "label point " << area->GetX() << " " << area->GetY();

        // Back as it was for the next case.
        choose(300, c.to.y() > 400 ? 400 + (c.to.y() - 400) / 2 : 400 - (400 - c.to.y()) / 2);
        ASSERT_EQ(editor->PolyElement(), a.get());
        input->drag(px(c.to.x(), c.to.y()), px(500, 400));
        input->key(vkReturn, ssCtrl);
        data()->FreeElement(areas);
        layer->FreeElement(c3);
    }
}

TEST_F(LineEditorTest, TheRightToChangeBindsTheMouseAndAMissingRightOpensTheDialog)
{
    auto *dialog = new AnsweringDialog;
    dialog->answer = [](AnsweringDialog &) { return 6; };
    editor->SetDialog(dialog);
    auto *refuse = new TBooleanTool;
    refuse->SetResult(false);
    editor->SetAllowDeleteTool(refuse);
    choose(300, 400);
    EXPECT_EQ(dialog->runs, 1) << "the dialog opens on choosing";
    EXPECT_FALSE(editor->FreeToChangeGeometry());
    input->drag(px(500, 400), px(500, 450));
    expectVertex(a.get(), 1, 500, 400);
    input->key(vkDelete, ssCtrl);
    EXPECT_EQ(editor->PolyElement(), a.get()) << "Ctrl+Delete needs the right to delete";
    input->key(vkEscape);
    EXPECT_GE(layer->IndexOf(a.get()), 0);
}

// The messages and questions the host was given, their texts.
QStringList textsOf(const port::ScriptedHost &host, const QString &kind)
{
    QStringList texts;
    for (const port::ScriptedHost::Call &call : host.calls)
        if (call.kind == kind)
            texts << call.text;
    return texts;
}

// An area bordered by A, B and a third line: A's ends are the area's
// nodes. Backspace at either end (the one the larger square marks, the
// last vertex or, once the first is pressed, the first) and Delete on an
// end are refused with the reason, the line keeping its vertices. A click
// beside the line adds a vertex past the node: the border opens and its
// store is refused, also when the editor is to be left ("Ano" to the
// confirm question), the line staying in the editor; Backspace then takes
// that vertex off (the border closes again) and the line stores, the area
// as it was.
TEST_F(LineEditorTest, AnAreasBorderKeepsItsEndsAtItsNodesAndAStoreThatWouldOpenItIsRefused)
{
    TPolyLineElement *c3 = nullptr;
    TRectEntity *areas = nullptr;
    TPolyLineAreaElement *area = areaOfAB(c3, areas);
    ASSERT_TRUE(area->BorderIsClosed(1e-4));
    const double before = std::abs(area->GetArea());

    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    host.clear();
    input->key(vkBack);
    input->click(px(100, 400));
    ASSERT_TRUE(editor->HeaderAtTale()) << "the first vertex is the active end";
    input->key(vkBack);
    input->key(vkDelete);
    const QStringList refused = host.messages();
    ASSERT_EQ(refused.size(), 3);
    for (const QString &text : refused)
        EXPECT_TRUE(text.startsWith(QStringLiteral("Koncový bod nelze smazat: linie je hranicí ploch"))) << text.toStdString();
    ASSERT_EQ(a->GetCoordsCount(), 3);
    expectVertex(a.get(), 0, 100, 400);
    expectVertex(a.get(), 2, 900, 400);
    EXPECT_TRUE(area->BorderIsClosed(1e-4));

    input->click(px(100, 600));
    ASSERT_EQ(a->GetCoordsCount(), 4);
    EXPECT_FALSE(area->BorderIsClosed(1e-4)) << "the line carried on past its node";
    host.clear();
    input->key(vkReturn, ssCtrl);
    EXPECT_EQ(editor->PolyElement(), a.get()) << "not stored, still edited";
    EXPECT_LT(layer->IndexOf(a.get()), 0);
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_FALSE(editor->IsPossibleToDeactivate()) << "the editor is not left with the line";
    EXPECT_EQ(editor->PolyElement(), a.get());
    const QStringList why = host.messages();
    ASSERT_EQ(why.size(), 2);
    for (const QString &text : why)
        EXPECT_TRUE(text.startsWith(QStringLiteral("Linii nelze uložit: hranice mezi plochami by zůstala otevřená")))
            << text.toStdString();

    input->key(vkBack);
    ASSERT_EQ(a->GetCoordsCount(), 3);
    expectVertex(a.get(), 0, 100, 400);
    EXPECT_TRUE(area->BorderIsClosed(1e-4));
    input->key(vkReturn, ssCtrl);
    EXPECT_EQ(editor->PolyElement(), nullptr);
    EXPECT_GE(layer->IndexOf(a.get()), 0);
    EXPECT_NEAR(std::abs(area->GetArea()), before, 1e-6);
    data()->FreeElement(areas);
    layer->FreeElement(c3);
}

// Ctrl+Delete of a chosen line. A border of an area that a map object
// beside the edited layer draws (a stand group beside its border lines) is
// refused with the reason, by the key as by the line dialog's deletion; the
// line stays in the editor unchanged and Ctrl+Enter stores it back into its
// layer, the area as it was. A line whose only area no map object beside
// draws (an area the area editor formed, a check's error element sharing
// it) is deleted as before: it leaves its layer.
TEST_F(LineEditorTest, CtrlDeleteOfABorderOfTheMapsAreasIsRefusedAndOfAnyOtherLineDeletes)
{
    TPolyLineElement *c3 = nullptr;
    TRectEntity *areas = nullptr;
    TPolyLineAreaElement *area = areaOfAB(c3, areas);
    const double before = std::abs(area->GetArea());
    auto *dialog = new AnsweringDialog;
    dialog->answer = [](AnsweringDialog &) { return 3; };
    editor->SetDialog(dialog);
    for (const bool byDialog : {false, true}) {
        SCOPED_TRACE(byDialog ? "the dialog's deletion" : "Ctrl+Delete");
        choose(300, 400);
        ASSERT_EQ(editor->PolyElement(), a.get());
        host.clear();
        if (byDialog)
            input->click(px(300, 400), mbRight);
        else
            input->key(vkDelete, ssCtrl);
        const QStringList refused = host.messages();
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Linii nelze smazat: linie je hranicí ploch (počet: 1)")))
            << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains(QStringLiteral("Zrušit plochu"))) << "how to proceed";
        EXPECT_EQ(editor->PolyElement(), a.get()) << "still edited";
        ASSERT_EQ(a->GetCoordsCount(), 3);
        input->key(vkReturn, ssCtrl);
        EXPECT_EQ(editor->PolyElement(), nullptr) << "stored";
        EXPECT_GE(layer->IndexOf(a.get()), 0);
        EXPECT_TRUE(a->IsMyOwner(area));
        EXPECT_TRUE(area->BorderIsClosed(1e-4));
        EXPECT_NEAR(std::abs(area->GetArea()), before, 1e-6);
    }
    editor->SetDialog(nullptr);
    data()->FreeElement(areas);
    layer->FreeElement(c3);

    // Formed only, and shared by an error element outside the map's data.
    auto *formed = new TPolyLineAreaElement;
    formed->AddPolyLine(a.get(), true);
    auto *work = new TRectEntity;
    work->AddElement(formed);
    World()->AddElement(work);
    auto *error = new TGeometryElement;
    error->SetGeometry(formed);
    auto *errors = new TRectEntity;
    errors->AddElement(error);
    World()->AddElement(errors);
    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    host.clear();
    input->key(vkDelete, ssCtrl);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    EXPECT_EQ(editor->PolyElement() == a.get(), false) << "deleted";
    EXPECT_LT(layer->IndexOf(a.get()), 0);
    World()->FreeElement(errors);
    World()->FreeElement(work);
}

// A's last vertex is the node where B begins (a vertex object both hold),
// no area bordering them: Backspace there asks first; "Ne" keeps the end,
// "Ano" takes it off A while B keeps it. An end where no other line ends
// goes without a question. Esc and "Ne" put A back, joined to B again.
TEST_F(LineEditorTest, BackspaceAtAnEndWhereAnotherLineEndsAsksFirst)
{
    choose(300, 400);
    ASSERT_EQ(editor->PolyElement(), a.get());
    host.clear();
    host.answers.push_back(port::MsgButton::No);
    input->key(vkBack);
    ASSERT_EQ(a->GetCoordsCount(), 3);
    const QStringList asked = textsOf(host, QStringLiteral("ask"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], QStringLiteral("Koncový bod je uzlem, ve kterém končí další linie (počet: 1). Smazáním se linie "
                                       "od uzlu odpojí. Smazat koncový bod?"));
    host.answers.push_back(port::MsgButton::Yes);
    input->key(vkBack);
    ASSERT_EQ(a->GetCoordsCount(), 2);
    expectVertex(a.get(), 1, 500, 400);
    expectVertex(b.get(), 0, 900, 400);
    host.clear();
    input->key(vkBack);
    EXPECT_EQ(a->GetCoordsCount(), 1) << "the free end goes at once";
    EXPECT_TRUE(host.calls.empty());
    host.answers.push_back(port::MsgButton::No);
    input->key(vkEscape);
    ASSERT_EQ(a->GetCoordsCount(), 3);
    EXPECT_EQ(a->GetCoord(2), b->GetCoord(0)) << "joined again";
}

} // namespace
} // namespace pluvo::test
