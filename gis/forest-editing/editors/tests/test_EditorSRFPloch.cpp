// The hatched-area editor in a map window: faces formed by clicks inside a
// frame, joined by Shift-clicks, stored, deleted with their border given
// back, and borders turned into loop-symbol lines. GEOS polygonizing and
// uniting the same lines is the reference of the faces.

#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_EditorSRFPloch.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

namespace pluvo::test {

// A dialog answering as the felling-area dialog would: store wraps a new
// face in a map object, and "ReturnLines" is published.
class SrfAnsweringDialog : public AnsweringDialog {
    PLUVO_CLASS(SrfAnsweringDialog, AnsweringDialog)
public:
    bool ReturnLines() const { return returnLines; }
    void SetReturnLines(bool on) { returnLines = on; }
    bool returnLines = false;
};

// The table ties the text "ReturnLines" to the accessor pair, so the flag can be reached by name
// without knowing this class. A lookup by text must use exactly this spelling.
void SrfAnsweringDialog::declareProperties(PropertyTable<SrfAnsweringDialog> &t)
{
    t.add("ReturnLines", &Self::ReturnLines, &Self::SetReturnLines);
}

PLUVO_DEFINE_CLASS(SrfAnsweringDialog, AnsweringDialog, "test_EditorSRFPloch")

namespace {

// The outer ring of an area (its plain copy) and its holes as a GEOS
// polygon.
GEOSGeometry *geosPolygonOf(GEOSContextHandle_t geos, TAreaElement *area)
{
    // Owns the plain copy when one is made. It has to outlive the coordinate loop below, because
    // ring merely points at it.
    std::unique_ptr<TAreaElement> plain;
    TAreaElement *ring = area;
    if (auto *lineArea = dynamic_cast<TPolyLineAreaElement *>(area)) {
        plain.reset(lineArea->CreateAreaElementNoHole());
        ring = plain.get();
    }
    // A GEOS linear ring must end on its first point, while the area lists each corner once. So n
    // + 1 coordinates are written and the index wraps: four corners are read as 0, 1, 2, 3, 0. An
    // area without points is not allowed here, since the index is taken modulo n.
    const int n = ring->GetCoordsCount();
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos, unsigned(n + 1), 2);
    for (int i = 0; i <= n; ++i) {
        GEOSCoordSeq_setX_r(geos, seq, unsigned(i), ring->GetX(i % n));
        GEOSCoordSeq_setY_r(geos, seq, unsigned(i), ring->GetY(i % n));
    }
    // The ring takes over the sequence and the polygon takes over the ring, so the caller destroys
    // the polygon alone. Zero holes are passed: the result is bounded by the outer ring only.
    return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, seq), nullptr, 0);
}

// The caller owns the returned line, which has taken over its sequence. srfGeosMismatch hands
// these lines on to a collection.
GEOSGeometry *geosLine(GEOSContextHandle_t geos, const std::vector<QPointF> &points)
{
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos, unsigned(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i) {
        GEOSCoordSeq_setX_r(geos, seq, unsigned(i), points[i].x());
        GEOSCoordSeq_setY_r(geos, seq, unsigned(i), points[i].y());
    }
    return GEOSGeom_createLineString_r(geos, seq);
}

// The area of the symmetric difference between the face and the union of
// the GEOS faces of the lines that hold the points.
double srfGeosMismatch(TAreaElement *face, const std::vector<std::vector<QPointF>> &lines,
                       const std::vector<QPointF> &points)
{
    // A context of its own for each call. Every geometry made with it is destroyed before
    // GEOS_finish_r releases it.
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<GEOSGeometry *> parts;
    for (const auto &l : lines)
        parts.push_back(geosLine(geos, l));
    // The collection takes ownership of the lines in parts, so they are freed with it and must not
    // be destroyed one by one.
    GEOSGeometry *all = GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    // Uniting the lines splits them where they meet, which polygonizing relies on. A cut from
    // (300,100) to (300,500) touches the bottom and top sides in mid-span; without nodes there it
    // would count as a loose end and the whole square would come back as one face.
    GEOSGeometry *noded = GEOSUnaryUnion_r(geos, all);
    const GEOSGeometry *input[] = {noded};
    GEOSGeometry *polygons = GEOSPolygonize_r(geos, input, 1);
    GEOSGeometry *reference = nullptr;
    for (int i = 0; i < GEOSGetNumGeometries_r(geos, polygons); ++i) {
        const GEOSGeometry *polygon = GEOSGetGeometryN_r(geos, polygons, i);
        // The break after the first hit takes a face once even when several of the points lie in
        // it. The point is destroyed on both ways out of the loop body.
        for (const QPointF &p : points) {
            GEOSGeometry *point = GEOSGeom_createPointFromXY_r(geos, p.x(), p.y());
            // GEOS answers 1 for true, 0 for false and 2 for an error, so an error counts as no
            // hit. A point on the border is not contained either: the points must lie strictly
            // inside their faces.
            if (GEOSContains_r(geos, polygon, point) == 1) {
                // The polygon still belongs to the polygonized collection. The first hit is
                // therefore cloned, and later hits produce a new union, which leaves reference
                // always ours to destroy.
                GEOSGeometry *next = reference ? GEOSUnion_r(geos, reference, polygon) : GEOSGeom_clone_r(geos, polygon);
                if (reference)
                    GEOSGeom_destroy_r(geos, reference);
                reference = next;
                GEOSGeom_destroy_r(geos, point);
                break;
            }
            GEOSGeom_destroy_r(geos, point);
        }
    }
    // The result stays this large when no face holds any of the points, so a missing reference
    // fails the callers' limit of 0.01 instead of looking like a perfect match.
    double mismatch = 1e12;
    if (reference) {
        GEOSGeometry *ours = geosPolygonOf(geos, face);
        // The symmetric difference counts both what the face lacks and what it has too much.
        // Comparing the two areas alone would miss a face of the right size in the wrong place.
        GEOSGeometry *diff = GEOSSymDifference_r(geos, ours, reference);
        GEOSArea_r(geos, diff, &mismatch);
        GEOSGeom_destroy_r(geos, diff);
        GEOSGeom_destroy_r(geos, ours);
        GEOSGeom_destroy_r(geos, reference);
    }
    GEOSGeom_destroy_r(geos, polygons);
    GEOSGeom_destroy_r(geos, noded);
    GEOSGeom_destroy_r(geos, all);
    GEOS_finish_r(geos);
    return mismatch;
}

// Four separate sides, each starting exactly where the one before ends, so that they close. The
// side is 400, which makes the whole frame 160000.
const std::vector<std::vector<QPointF>> kFrameSquare{
    {{100, 100}, {500, 100}}, {{500, 100}, {500, 500}}, {{500, 500}, {100, 500}}, {{100, 500}, {100, 100}}};

} // namespace

// SetUp prepares the levels and one frame, but no editor. A test first adds its construction
// lines, then calls start() and clicks through the window input; the dialog's reply comes from
// answer, which may change between clicks.
class SrfEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InitExchangeModule();
        InitForestEditorsModule();
        RegisterElementClasses<SrfAnsweringDialog>();
        auto *data = static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")));
        frames = addLevel(data, "Ramce");
        target = addLevel(data, "Srafy");
        slu = addLevel(data, "SLU");
        // The frame: a stand group whose geometry is the square
        // 100..500 bordered by four lines.
        auto *square = new TRectEntity;
        for (const auto &l : kFrameSquare)
            square->AddAndUpdateRect(MakeLine({l[0], l[1]}));
        TCreateAreasFromLinesTool former;
        former.SetNoProgress(true);
        former.SetInput(square);
        former.DoIt();
        auto *faces = dynamic_cast<TEntity *>(former.Output());
        // The loop walks a copy of the child list, so it stays valid even if SetGeometry alters
        // the original. Without any output the copy is empty, no frame is made and the count check
        // at the end fails.
        for (TElement *e : faces ? std::vector<TElement *>(faces->Children()) : std::vector<TElement *>())
            if (auto *face = dynamic_cast<TAreaElement *>(e); face && !face->IsHole()) {
                auto *frame = new TGeometryElement;
                frame->SetGeometry(face);
                frames->AddAndUpdateRect(frame);
                break;
            }
        // Deleted before the assertion, because a failed ASSERT leaves SetUp at once and would
        // skip it.
        delete square;
        ASSERT_EQ(frames->GetCount(), 1);
    }

    // Called once per test, after the construction lines are in place. The levels are handed over
    // as dotted names starting at DATA, not as pointers.
    void start()
    {
        editor = new TEditorSRFPloch;
        editor->SetName(QStringLiteral("SRF"));
        editor->SetFrameLevelName(QStringLiteral("DATA.Ramce"));
        editor->SetTargetLevelName(QStringLiteral("DATA.Srafy"));
        editor->SetConstructLevelName(QStringLiteral("DATA.Linie"));
        editor->SetSluLevelName(QStringLiteral("DATA.SLU"));
        // Three different numbers, so that a loop line with its kind, symbol and extra symbol
        // mixed up would be noticed.
        editor->SetDefSluGroup(7);
        editor->SetDefSluSymbol(3);
        editor->SetDefSluSymbolExtra(12);
        dialog = new SrfAnsweringDialog;
        // The callback captures the fixture, not a copy of the answer, so every run of the dialog
        // uses the value the test set last.
        dialog->answer = [this](AnsweringDialog &d) {
            captions.push_back(d.Caption());
            // Only answer 1 wraps the face, and only when the dialog has no output yet. An object
            // already there is left as it is, so no second one is made for it.
            if (answer == 1 && !d.Output()) {
                auto *object = new TGeometryElement;
                object->SetGeometry(dynamic_cast<TGeometry *>(d.Input()));
                d.SetOutput(object);
            }
            return answer;
        };
        editor->SetDialog(dialog);
        activate(editor);
    }

    TGeometryElementCollection *addLevel(TEntity *data, const char *name)
    {
        auto *level = new TGeometryElementCollection;
        level->SetName(QString::fromLatin1(name));
        data->AddElement(level);
        return level;
    }
    // The points are also kept in constructed, because the line itself may leave the layer once an
    // area is stored. The GEOS reference can then still be built from the full set of lines.
    TPolyLineElement *addConstruction(std::vector<QPointF> points)
    {
        auto *line = new TPolyLineElement;
        for (const QPointF &p : points)
            line->AddXY(p.x(), p.y());
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
        constructed.push_back(points);
        return line;
    }
    // The four frame sides plus every construction line added so far, wherever the lines now live.
    std::vector<std::vector<QPointF>> allLines() const
    {
        auto lines = kFrameSquare;
        lines.insert(lines.end(), constructed.begin(), constructed.end());
        return lines;
    }
    // Null when the object at the index holds no area; callers that read the area assert on it
    // first.
    TAreaElement *storedArea(int index) const
    {
        auto *object = dynamic_cast<TGeometryElement *>(target->Get(index));
        return object ? dynamic_cast<TAreaElement *>(object->Geometry()) : nullptr;
    }

    // Weak references observe without owning, so the fixture does not keep these objects alive.
    WeakRef<TGeometryElementCollection> frames, target, slu;
    WeakRef<TEditorSRFPloch> editor;
    WeakRef<SrfAnsweringDialog> dialog;
    std::vector<std::vector<QPointF>> constructed;
    std::vector<QString> captions;
    // As the tests use it: 1 stores, 2 cancels, 3 deletes, 4 turns the border into loop lines.
    int answer = 1;
};

// The cut at x = 300 halves the square of 160000, so either side measures 200 by 400, which is
// 80000.
TEST_F(SrfEditorTest, AClickInAFrameWithAConstructionLineStoresTheHalfUnderTheClick)
{
    TPolyLineElement *cut = addConstruction({{300, 100}, {300, 500}});
    const WeakRef<TPolyLineElement> cutRef(cut);
    start();
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 1);
    ASSERT_EQ(target->GetCount(), 1);
    TAreaElement *area = storedArea(0);
    ASSERT_NE(area, nullptr);
    // The absolute value makes the check independent of the direction in which the border runs.
    EXPECT_NEAR(std::abs(area->GetArea()), 80000, 1e-6);
    EXPECT_LT(srfGeosMismatch(area, allLines(), {{200, 300}}), 0.01);
    EXPECT_EQ(captions, std::vector<QString>{QStringLiteral("Nová plocha")});
    // The construction line now borders the area and has left its layer.
    EXPECT_EQ(layer->GetCount(), 0);
    // The raw pointer cut may be used only once the weak reference shows that the line outlived
    // its move.
    ASSERT_TRUE(cutRef);
    EXPECT_TRUE(cut->IsMyOwner(area));
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(editor->Area(), nullptr);

    // The stored area is found again: a click on it opens it as old, and a
    // cancel changes nothing.
    answer = 2;
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 2);
    EXPECT_EQ(captions.back(), QStringLiteral("Stará plocha"));
    EXPECT_EQ(target->GetCount(), 1);
}

// The click at x = 700 lies beyond the frame, which ends at 500, so the run count stays at the one
// cancelled dialog.
TEST_F(SrfEditorTest, CancelAndClicksOutsideEveryFaceChangeNothing)
{
    addConstruction({{300, 100}, {300, 500}});
    start();
    answer = 2;
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 1);
    EXPECT_EQ(target->GetCount(), 0);
    EXPECT_EQ(layer->GetCount(), 1) << "a cancelled face leaves the construction line where it was";
    input->click(px(700, 300));
    EXPECT_EQ(dialog->runs, 1) << "no frame under the click";
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

// Cuts at 250, 350 and 450 leave strips 150, 100, 100 and 50 wide. At a height of 400 they measure
// 60000, 40000, 40000 and 20000.
TEST_F(SrfEditorTest, ShiftClicksJoinFacesAndIgnoreOtherFramesAndStoredAreas)
{
    addConstruction({{250, 100}, {250, 500}});
    addConstruction({{350, 100}, {350, 500}});
    addConstruction({{450, 100}, {450, 500}});
    start();
    // The rightmost strip becomes a stored area first.
    input->click(px(475, 300));
    ASSERT_EQ(target->GetCount(), 1);

    // With Shift the face is only taken in hand: the editor goes to gesEdit and the run count
    // stays at 1, from the strip stored before.
    input->click(px(200, 300), mbLeft, ssShift);
    EXPECT_EQ(editor->EditorStatus(), gesEdit);
    ASSERT_NE(editor->Area(), nullptr);
    EXPECT_NEAR(std::abs(editor->Area()->GetArea()), 60000, 1e-6);
    // Outside the frame and on the stored area: ignored.
    input->click(px(700, 300), mbLeft, ssShift);
    input->click(px(475, 300), mbLeft, ssShift);
    ASSERT_NE(editor->Area(), nullptr);
    EXPECT_NEAR(std::abs(editor->Area()->GetArea()), 60000, 1e-6);
    EXPECT_EQ(dialog->runs, 1);
    // Joined by Shift, then the last face joined by a plain click that
    // opens the dialog.
    input->click(px(300, 300), mbLeft, ssShift);
    EXPECT_NEAR(std::abs(editor->Area()->GetArea()), 100000, 1e-6);
    // The plain click first adds the strip of 40000 to the 100000 in hand and then asks the
    // dialog, so the stored area is 140000.
    input->click(px(400, 300));
    EXPECT_EQ(dialog->runs, 2);
    ASSERT_EQ(target->GetCount(), 2);
    // Index 0 is the narrow strip stored at the start; the joined area was added after it.
    TAreaElement *joined = storedArea(1);
    ASSERT_NE(joined, nullptr);
    EXPECT_NEAR(std::abs(joined->GetArea()), 140000, 1e-6);
    EXPECT_LT(srfGeosMismatch(joined, allLines(), {{200, 300}, {300, 300}, {400, 300}}), 0.01);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

// Both halves are stored before anything is deleted, so the cut borders two areas at once. Each
// half also has three sides along the frame that the other does not use.
TEST_F(SrfEditorTest, DeleteReturnsOnlyTheLinesNoOtherAreaUses)
{
    TPolyLineElement *cut = addConstruction({{300, 100}, {300, 500}});
    const WeakRef<TPolyLineElement> cutRef(cut);
    start();
    input->click(px(200, 300));
    input->click(px(400, 300));
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_EQ(layer->GetCount(), 0);

    answer = 3;
    dialog->returnLines = true;
    // The area is already stored, so the click opens that one and answer 3 deletes it.
    input->click(px(200, 300));
    ASSERT_EQ(target->GetCount(), 1);
    ASSERT_TRUE(cutRef);
    EXPECT_FALSE(cut->IsMyOwner(layer.get())) << "the right area still borders on the cut";
    EXPECT_EQ(layer->GetCount(), 3) << "the left area's own three sides came back";

    input->click(px(400, 300));
    EXPECT_EQ(target->GetCount(), 0);
    ASSERT_TRUE(cutRef);
    EXPECT_TRUE(cut->IsMyOwner(layer.get())) << "with both areas gone the cut is back";
}

// returnLines keeps its default of false here, so the border does not come back to the layer.
TEST_F(SrfEditorTest, DeleteWithoutReturnLinesGivesNothingBack)
{
    addConstruction({{300, 100}, {300, 500}});
    start();
    input->click(px(200, 300));
    ASSERT_EQ(target->GetCount(), 1);
    answer = 3;
    input->click(px(200, 300));
    EXPECT_EQ(target->GetCount(), 0);
    EXPECT_EQ(layer->GetCount(), 0);
    // Nothing is found there any more.
    answer = 2;
    // The frame is still there, so a new face could form under the click. The cancelling answer
    // keeps such a face from being stored.
    input->click(px(200, 300));
    EXPECT_EQ(target->GetCount(), 0);
}

// The left half is bordered by the cut and by three pieces of the frame. Only the cut lies inside,
// so a single loop line is expected, as long as the cut: 500 - 100 = 400.
TEST_F(SrfEditorTest, BorderToLoopLinesMakesOnlyTheInnerBorder)
{
    addConstruction({{300, 100}, {300, 500}});
    start();
    answer = 4;
    input->click(px(200, 300));
    EXPECT_EQ(target->GetCount(), 0);
    ASSERT_EQ(slu->GetCount(), 1) << "the frame's border makes no loop line";
    auto *loop = dynamic_cast<TTopolLineElement *>(slu->Get(0));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Druh(), 7);
    EXPECT_EQ(loop->Znacka(), 3);
    EXPECT_EQ(loop->Symbol(), 12);
    EXPECT_NEAR(loop->Delka(), 400, 1e-6);
    // Again on the other half: its border is the frame and that loop line.
    input->click(px(400, 300));
    EXPECT_EQ(slu->GetCount(), 1);
}

// With no construction line the face is the whole frame. The dialog still runs, but there is no
// inner border to convert.
TEST_F(SrfEditorTest, BorderToLoopLinesOnAFaceOnTheFrameBorderMakesNothing)
{
    start();
    answer = 4;
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 1);
    EXPECT_EQ(slu->GetCount(), 0);
}

TEST_F(SrfEditorTest, WithoutAFrameLevelClicksDoNothing)
{
    addConstruction({{300, 100}, {300, 500}});
    start();
    editor->SetFrameLevelName(QStringLiteral("DATA.Nic"));
    // start() has already activated the editor with a valid name, so it is activated again for the
    // changed one to take effect. The target is then null too, although its own name still fits.
    editor->On_Activate();
    EXPECT_EQ(editor->FrameQT(), nullptr);
    EXPECT_EQ(editor->TargetQT(), nullptr);
    input->click(px(200, 300));
    input->click(px(200, 300), mbLeft, ssShift);
    EXPECT_EQ(dialog->runs, 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(layer->GetCount(), 1);
}

// XOR drawing is its own inverse: the same shape drawn twice restores the pixels. The three
// pictures are therefore drawn, erased and drawn again, with events pumped before each so that
// painting is done.
TEST_F(SrfEditorTest, TheFaceBeingExtendedIsDrawnAndDrawingItAgainErasesIt)
{
    addConstruction({{300, 100}, {300, 500}});
    start();
    input->click(px(200, 300), mbLeft, ssShift);
    ASSERT_EQ(editor->EditorStatus(), gesEdit);
    input->pump();
    const QImage drawn = picture();
    editor->XORDraw();
    input->pump();
    const QImage erased = picture();
    EXPECT_NE(erased, drawn);
    editor->XORDraw();
    input->pump();
    EXPECT_EQ(picture(), drawn);
}

TEST_F(SrfEditorTest, TheFellingDialogMakesOneFellingAreaAndDeletesItWithItsBorderReturned)
{
    InitGisForestModule();
    TPolyLineElement *cut = addConstruction({{300, 100}, {300, 500}});
    const WeakRef<TPolyLineElement> cutRef(cut);
    start();
    auto *felling = new TTezPDialog;
    // The real felling dialog replaces the answering one from start(), so captions, answer and
    // returnLines play no part in this test.
    editor->SetDialog(felling);
    int button = tezStore;
    QString skupina;
    // The answerer stands in for the user at the modal form. It holds button by reference, so
    // changing that variable later redirects the next run.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        // The cast to a reference throws if any other form shows up, so a wrong form cannot be
        // answered by mistake.
        auto &form = dynamic_cast<TTezPDialog_Form &>(f);
        skupina = form.Text(QStringLiteral("l_Skupina"));
        form.SetText(QStringLiteral("ed_Zpusob"), QStringLiteral("2"));
        form.SetText(QStringLiteral("ed_Nalehavost"), QStringLiteral("1"));
        form.SetText(QStringLiteral("ed_Srafa"), QStringLiteral("1042"));
        // Ticked on every run, but it matters only at the deletion, where the cut is expected back
        // in the layer.
        form.SetChecked(QStringLiteral("cb_ReturnLines"), true);
        return button;
    });
    input->click(px(200, 300));
    ASSERT_EQ(target->GetCount(), 1);
    auto *made = dynamic_cast<TTEZPlocha *>(target->Get(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Zpusob(), 2);
    EXPECT_EQ(made->Nalehavost(), 1);
    EXPECT_EQ(made->Znacka(), 1042);
    EXPECT_NE(skupina, QStringLiteral("***")) << "the frame under the click reached the dialog";

    // OK again on the area changes the same element.
    input->click(px(200, 300));
    EXPECT_EQ(target->GetCount(), 1);

    button = tezDeleteArea;
    input->click(px(200, 300));
    // The answerer refers to local variables and is set for the form class, not for one form, so
    // it is removed before they go out of scope.
    TPLUVOForm::SetModalAnswerer({});
    EXPECT_EQ(target->GetCount(), 0);
    ASSERT_TRUE(cutRef);
    EXPECT_TRUE(cut->IsMyOwner(layer.get())) << "the border is back in the construction layer";
}

} // namespace pluvo::test
