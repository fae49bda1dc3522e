// The annotation editor through the map window's input: texts of two
// 200 m square areas "1" and "12" (and a two-part area "5") built by the
// annotation builder, then hovered, dragged, clicked with Ctrl, Alt and
// Shift, and edited through its dialog's results.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/annotation/t_TextAnnotation.h"
#include "platform/editing/annotation/tests/AnnotationTestSupport.h"
#include "platform/editing/annotation/t_TextAnnotationDialog.h"
#include "platform/editing/annotation/t_TextAnnotationEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

namespace pluvo::test {
namespace {

// Drives the annotation editor with simulated mouse input and checks the texts, their anchors and
// leader lines, the editor's state and its messages. A test sets the editor's options first and
// then calls start, which activates the editor, has the builder make the texts from the areas and
// lets the editor prepare its tree. After that a mouse move selects a text, clicks and drags act
// on the selection, and a right click runs the dialog, whose result is installed beforehand with
// answer. Positions are given in model units and turned into whole pixels, so expected moves are
// worked out from pixels.
class AnnotationEditorTest : public EditorWindowTest {
protected:
    // The base comes first because it supplies the layer and window used below. The font and style
    // files are written here so that they are in place before start builds any text.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InitExchangeModule();
        InitDisplayAnnotationsModule();
        InitAnnotationModule();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        SetServiceDirectory(dir.path());
        // Digits as boxes of 6 by 8 units with an advance of 8; style 7
        // draws them 40 m high, styles 8 and 9 twice and thrice that.
        write(QStringLiteral("Simp.LVF"), DigitBoxFontFile());
        // The three styles differ only in DRUH and VYSKA, so a changed text height in a test can
        // come only from a changed style.
        write(QStringLiteral("Styly.txt"), "[STYL]\nDRUH=7\nREZIM=X\nFONT=8\nVYSKA=40\nSIRKA=1\nBARVA=3\n[END]\n"
                                           "[STYL]\nDRUH=8\nREZIM=X\nFONT=8\nVYSKA=80\nSIRKA=1\nBARVA=3\n[END]\n"
                                           "[STYL]\nDRUH=9\nREZIM=X\nFONT=8\nVYSKA=120\nSIRKA=1\nBARVA=3\n[END]\n");
        auto *data = ElementAs<TEntity>(layer->GetOwnerEntity(0));
        // The fixture holds the collections by weak reference and deletes neither of them. Their
        // names matter: the editor finds its texts by the level name "DATA.Texty".
        areas = new TGeometryElementCollection;
        areas->SetName(QStringLiteral("Plochy"));
        data->AddElement(areas.get());
        texts = new TGeometryAnnotationCollection;
        texts->SetName(QStringLiteral("Texty"));
        data->AddElement(texts.get());
        // The tests' literal coordinates rest on these squares: "1" is centred on (200, 200), "12"
        // on (600, 200), and the parts of "5" on (150, 500) and (350, 500).
        one = area(QStringLiteral("1"), {{100, 100, 300, 300}});
        twelve = area(QStringLiteral("12"), {{500, 100, 700, 300}});
        five = area(QStringLiteral("5"), {{100, 450, 200, 550}, {300, 450, 400, 550}});

        editor = new TGeometryTextAnnotationEditor;
        editor->SetLevelName(QStringLiteral("DATA.Texty"));
        editor->SetPixelTolerance(3);
        dialog = new TTextAnnotationDialog;
        editor->SetDialog(dialog.get());
        // The recorder takes the editor as its element, which is how the editor's messages get
        // into the list that messages counts.
        recorder = std::make_unique<TRecorder>();
        recorder->AddElement(editor.get());
    }
    // The editor leaves the recorder before the recorder is destroyed, and only if it still
    // exists. Recorder and builder go before the base takes its world down. The folder settings
    // are global and would otherwise go on naming a temporary directory that is about to vanish.
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        if (editor)
            recorder->RemoveElement(editor.get());
        recorder.reset();
        builder.reset();
        EditorWindowTest::TearDown();
        SetProgramFolder(QString());
        SetServiceDirectory(QString());
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        // Opened without the Text flag, so the bytes reach the disk unchanged on any platform.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Builds the ring from five points, the last repeating the first to close it: {100, 100, 300,
    // 300} runs (100, 100), (100, 300), (300, 300), (300, 100), (100, 100). The caller takes over
    // the new shape.
    static TPolyLineAreaElement *square(const TDoubleRect &r)
    {
        auto *border = new TPolyLineElement;
        for (auto [x, y] : std::initializer_list<std::pair<double, double>>{
                 {r.MinX, r.MinY}, {r.MinX, r.MaxY}, {r.MaxX, r.MaxY}, {r.MaxX, r.MinY}, {r.MinX, r.MinY}})
            border->AddXY(x, y);
        // The rectangles are brought up to date from the inside out, the border before the shape
        // that takes it in.
        border->RecalculateRect();
        auto *shape = new TPolyLineAreaElement;
        shape->AddPolyLine(border, true);
        shape->RecalculateRect();
        // The reference point is the centre. A leader line starts there at first, and a detached
        // part gets its new text there.
        shape->SetAbsRefX((r.MinX + r.MaxX) / 2);
        shape->SetAbsRefY((r.MinY + r.MaxY) / 2);
        return shape;
    }
    // An area object named with its text, of one part or of several.
    TTopolAreaElement *area(const QString &name, std::initializer_list<TDoubleRect> parts)
    {
        auto *object = new TTopolAreaElement;
        // A single rectangle becomes the object's geometry directly, while several are wrapped in
        // a TMultiAreaElement in the order given, so that Get(0) is the first rectangle.
        if (parts.size() == 1) {
            object->SetGeometry(square(*parts.begin()));
        } else {
            auto *multi = new TMultiAreaElement;
            for (const TDoubleRect &r : parts)
                multi->AddAndUpdateRect(square(r));
            object->SetGeometry(multi);
        }
        // The name is the text to be shown, since the builder reads the property "Name".
        object->SetName(name);
        areas->AddElement(object);
        return object;
    }
    // Activates the editor over the texts the builder makes on the
    // window's device.
    void start()
    {
        activate(editor.get());
        builder = std::make_unique<TCreateTextAnnotation>();
        builder->SetOutput(texts.get());
        builder->ElementClassName = QStringLiteral("TTopolAreaElement");
        builder->PropertyName = QStringLiteral("Name");
        builder->AltPropertyName = QStringLiteral("Name");
        // Style 7 is the 40 m one, small enough for a text to fit inside its square.
        builder->Style = 7;
        builder->SetDevice(window->ImageDevice());
        builder->SetInput(areas.get());
        builder->DoIt();
        // Has to follow DoIt, because the texts do not exist before it.
        editor->PrepareQTree();
    }
    // Looks the text up by the object's whole geometry. For the two-part area the tests pass a
    // single part to HoldingAnnotation instead, as each part has its own text.
    TGeometryTextAnnotation *textOf(TTopolAreaElement *object) const
    {
        return HoldingAnnotation(object->Geometry(), *texts.get());
    }
    // Gives a snapshot; ask again after a copy or a delete, or the list may still name a text that
    // is gone.
    std::vector<TGeometryTextAnnotation *> all() const { return AnnotationsIn(texts.get()); }
    static TAnnotationAbscissa *leaderOf(TGeometryTextAnnotation *a) { return LeaderOf(a); }
    // The text of area "1" dragged up and right, off its area: it gets a
    // leader line.
    TGeometryTextAnnotation *dragOneAway()
    {
        // The text is fetched before the drag, while it still sits on its area. The target (400,
        // 600) lies in no area, as the right part of "5" ends at y 550.
        TGeometryTextAnnotation *text = textOf(one);
        hover(200, 200);
        input->drag(px(200, 200), px(400, 600));
        input->pump();
        return text;
    }
    void hover(double x, double y, int shift = 0)
    {
        // The pump lets the editor handle the move before the caller looks at the selection.
        input->move(px(x, y), shift);
        input->pump();
    }
    void clickAt(double x, double y, int button = mbLeft, int shift = 0)
    {
        // The move must come first: a click acts on what the last move selected.
        hover(x, y, shift);
        input->click(px(x, y), button, shift);
        input->pump();
    }
    // The dialog's answer, with the switches the editor set.
    void answer(int result, std::function<void(TTextAnnotationDialog_Form &)> also = {})
    {
        // Result and callback are captured by value because the answerer outlives this call: it
        // stays installed for later dialogs until another answer or TearDown replaces it. The
        // result is returned without clicking a button, so this path does not depend on whether
        // the button is enabled. The button states are noted before the callback can change the
        // form.
        TPLUVOForm::SetModalAnswerer([this, result, also](TPLUVOForm &f) {
            auto &form = dynamic_cast<TTextAnnotationDialog_Form &>(f);
            ++runs;
            deleteEnabled = form.ButtonEnabled(QStringLiteral("b_Delete"));
            linkCaption = form.ButtonCaption(QStringLiteral("b_Link"));
            if (also)
                also(form);
            return result;
        });
    }
    QPointF delta(QPoint from, QPoint to) const
    {
        // Both ends go from pixels back to model units, because px has already rounded them to
        // whole pixels. The nominal distance would miss the real move by up to a pixel, far more
        // than the 1e-9 the tests allow.
        double fx, fy, tx, ty;
        input->modelOf(from, fx, fy);
        input->modelOf(to, tx, ty);
        return {tx - fx, ty - fy};
    }
    int messages(int code) const
    {
        // Counts from the start of the test, so a caller interested in one click compares the
        // counts before and after it.
        int n = 0;
        for (const TRecorder::Seen &m : recorder->seen)
            n += m.code == code;
        return n;
    }

    // Declared before the other members and so destroyed after them, when TearDown has already
    // reset the paths that point to it.
    QTemporaryDir dir;
    WeakRef<TGeometryElementCollection> areas;
    WeakRef<TGeometryAnnotationCollection> texts;
    TTopolAreaElement *one = nullptr, *twelve = nullptr, *five = nullptr;
    WeakRef<TGeometryTextAnnotationEditor> editor;
    WeakRef<TTextAnnotationDialog> dialog;
    std::unique_ptr<TCreateTextAnnotation> builder;
    std::unique_ptr<TRecorder> recorder;
    // The number of dialogs answered through answer; the two fields below hold what the latest of
    // them showed.
    int runs = 0;
    bool deleteEnabled = false;
    QString linkCaption;
};

TEST_F(AnnotationEditorTest, HoverPicksATextAndEmptyMapClearsIt)
{
    start();
    // "1" and "12" give one text each and the two parts of "5" give two.
    ASSERT_EQ(all().size(), 4u) << "one text per area part";
    hover(200, 200);
    EXPECT_EQ(editor->Selected(), textOf(one));
    // The cursor index is 1 over a text and 0 over empty map; another test expects 2 over an
    // anchor end.
    EXPECT_EQ(editor->CursorIndex(), 1);
    hover(900, 700);
    EXPECT_EQ(editor->Selected(), nullptr);
    EXPECT_EQ(editor->CursorIndex(), 0);
    // Without a selection the buttons do nothing.
    input->click(px(900, 700), mbRight);
    input->pump();
    EXPECT_EQ(runs, 0);
}

TEST_F(AnnotationEditorTest, ADraggedTextGetsALeaderLineAndIsFoundAtItsNewPlace)
{
    start();
    TGeometryTextAnnotation *text = textOf(one);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(leaderOf(text), nullptr) << "centred on its area";
    const QPointF before(text->AbsRefX(), text->AbsRefY());
    const QPoint from = px(200, 200), to = px(400, 600);
    hover(200, 200);
    input->drag(from, to);
    input->pump();
    const QPointF moved = delta(from, to);
    EXPECT_NEAR(text->AbsRefX(), before.x() + moved.x(), 1e-9);
    EXPECT_NEAR(text->AbsRefY(), before.y() + moved.y(), 1e-9);
    TAnnotationAbscissa *leader = leaderOf(text);
    ASSERT_NE(leader, nullptr) << "off its area the text gets a leader line";
    // The line starts at the area's reference point (200, 200) and ends at the text's centre, so
    // it follows the text and not the mouse.
    EXPECT_DOUBLE_EQ(leader->X1(), 200);
    EXPECT_DOUBLE_EQ(leader->Y1(), 200);
    EXPECT_DOUBLE_EQ(leader->X2(), text->CenterX());
    // The drag must leave the text a direct element of its collection.
    EXPECT_GE(texts->IndexOf(text), 0);
    // Hover finds it at its new place, not at its old one.
    hover(text->CenterX(), text->CenterY());
    EXPECT_EQ(editor->Selected(), text);
    hover(200, 200);
    EXPECT_EQ(editor->Selected(), nullptr);
    EXPECT_FALSE(editor->DragBusy());
}

TEST_F(AnnotationEditorTest, TheAttachedTextFollowsAndDraggingItDetachesIt)
{
    start();
    TGeometryTextAnnotation *owner = textOf(one);
    TGeometryTextAnnotation *attached = textOf(twelve);
    // Attaching means becoming an element of the other text, and that alone makes Linked true.
    owner->AddElement(attached);
    ASSERT_TRUE(attached->Linked());
    const QPointF start(attached->AbsRefX(), attached->AbsRefY());
    hover(owner->CenterX(), owner->CenterY());
    // The move over the owner also picks up its attached text, which the drag then carries along.
    ASSERT_EQ(editor->LinkGTA(), attached);
    const QPoint from = px(owner->CenterX(), owner->CenterY()), to = px(owner->CenterX() + 50, owner->CenterY() + 100);
    input->drag(from, to);
    input->pump();
    const QPointF moved = delta(from, to);
    // The attached text shifts by the owner's own pixel-rounded move, so the distance between the
    // two is kept.
    EXPECT_NEAR(attached->AbsRefX(), start.x() + moved.x(), 1e-9);
    EXPECT_NEAR(attached->AbsRefY(), start.y() + moved.y(), 1e-9);
    EXPECT_TRUE(attached->Linked());

    // Over the attached text the editor selects that text and not its owner, so it can be dragged
    // on its own.
    hover(attached->CenterX(), attached->CenterY());
    ASSERT_EQ(editor->Selected(), attached);
    input->drag(px(attached->CenterX(), attached->CenterY()), px(600, 650));
    input->pump();
    EXPECT_FALSE(attached->Linked()) << "a dragged attached text leaves its owner";
    EXPECT_FALSE(owner->HasLink());
    // Once detached, the text is a direct element of the collection again, no longer of its former
    // owner.
    EXPECT_GE(texts->IndexOf(attached), 0);
}

TEST_F(AnnotationEditorTest, AnAnchorEndMovesInsideItsAreaButCannotLeaveIt)
{
    start();
    TGeometryTextAnnotation *text = dragOneAway();
    TAnnotationAbscissa *leader = leaderOf(text);
    ASSERT_NE(leader, nullptr);
    // A Shift click on the text enters the set-up state, in which the end of its leader line can
    // be grabbed.
    clickAt(text->CenterX(), text->CenterY(), mbLeft, ssShift);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    // Grab the anchor end and carry it within the area.
    hover(200, 200);
    ASSERT_EQ(editor->DragFous(), leader);
    EXPECT_EQ(editor->CursorIndex(), 2);
    double ax, ay;
    // The end lands on the model point of the target pixel, not on (150, 250) itself, so that
    // point is computed first and can be compared exactly.
    input->modelOf(px(150, 250), ax, ay);
    input->drag(px(200, 200), px(150, 250));
    input->pump();
    // The existing line is changed in place; the pointer taken before the drag stays valid.
    ASSERT_EQ(leaderOf(text), leader);
    EXPECT_DOUBLE_EQ(leader->X1(), ax);
    EXPECT_DOUBLE_EQ(leader->Y1(), ay);
    // Because of this, a second drag of the anchor end needs another Shift click first.
    EXPECT_EQ(editor->EditorStatus(), gesSelect) << "the drag's end leaves the set-up";

    // Out of the area the end stays.
    clickAt(text->CenterX(), text->CenterY(), mbLeft, ssShift);
    hover(ax, ay);
    ASSERT_EQ(editor->DragFous(), leader);
    // (800, 50) lies outside the square from 100 to 300. The end is expected back at its starting
    // point, not stopped at the area's edge.
    input->drag(px(ax, ay), px(800, 50));
    input->pump();
    EXPECT_DOUBLE_EQ(leader->X1(), ax);
    EXPECT_DOUBLE_EQ(leader->Y1(), ay);
}

TEST_F(AnnotationEditorTest, CtrlAltAndShiftClicks)
{
    start();
    TGeometryTextAnnotation *text = textOf(one);
    clickAt(200, 200, mbLeft, ssCtrl);
    EXPECT_FALSE(text->Visible());
    // The text is hidden at this point, yet the same spot still finds it; otherwise a click could
    // not bring it back.
    clickAt(200, 200, mbLeft, ssCtrl);
    EXPECT_TRUE(text->Visible());
    // With Alt added, the click switches the alternative text and leaves the visibility alone.
    clickAt(200, 200, mbLeft, ssCtrl | ssAlt);
    EXPECT_TRUE(text->AltText());
    EXPECT_FALSE(text->Visible() == false);
    clickAt(200, 200, mbLeft, ssCtrl | ssAlt);
    EXPECT_FALSE(text->AltText());
    clickAt(200, 200, mbLeft, ssShift);
    EXPECT_EQ(editor->EditorStatus(), gesSetup);
    clickAt(200, 200);
    EXPECT_EQ(editor->EditorStatus(), gesSelect) << "a click leaves the set-up";
    EXPECT_EQ(runs, 0) << "left clicks open no dialog";
}

TEST_F(AnnotationEditorTest, AltClickSwitchesTheStyleByPosition)
{
    start();
    // The space after the comma is allowed and drops out in parsing.
    editor->SetStyles(QStringLiteral("7, 8"));
    editor->SetAltStyles(QStringLiteral("9"));
    EXPECT_EQ(editor->StylesList(), QList<int>({7, 8}));
    TGeometryTextAnnotation *text = textOf(twelve);
    // A style is exchanged for the one at the same position in the other list: 9 is first in the
    // alternative styles and becomes 7, the first of the styles. Style 0 gives 9, just as 7 does
    // further down. Style 8 is second and has no partner, so it stays but still sends a review.
    // Style 5 is in neither list, so nothing changes and nothing is sent.
    struct Case {
        int style, expected;
        bool review;
    } cases[] = {{0, 9, true}, {9, 7, true}, {8, 8, true}, {5, 5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        text->SetStyle(c.style);
        // Earlier cases have sent reviews too, so only the growth from here on counts for this
        // click.
        const int reviews = messages(tm_ReviewByElement);
        clickAt(text->CenterX(), text->CenterY(), mbLeft, ssAlt);
        EXPECT_EQ(text->Style(), c.expected);
        EXPECT_EQ(messages(tm_ReviewByElement) > reviews, c.review);
    }
    // The rectangle follows the style: style 9 is three times as high.
    text->SetStyle(7);
    clickAt(text->CenterX(), text->CenterY(), mbLeft, ssAlt);
    EXPECT_NEAR(text->Height(), 120, 1);
}

TEST_F(AnnotationEditorTest, NoGeometryMakesModifiedClicksOnlyReview)
{
    start();
    editor->SetNoGeometry(true);
    TGeometryTextAnnotation *text = textOf(one);
    const int reviews = messages(tm_ReviewByElement);
    clickAt(200, 200, mbLeft, ssCtrl);
    clickAt(200, 200, mbLeft, ssShift);
    clickAt(200, 200, mbLeft, ssAlt);
    EXPECT_TRUE(text->Visible());
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    // Exactly one review for each of the Ctrl, Shift and Alt clicks, while visibility and editor
    // state stay as they were.
    EXPECT_EQ(messages(tm_ReviewByElement), reviews + 3);
}

TEST_F(AnnotationEditorTest, CopyAllowsDeletingAndDeleteFreesTheText)
{
    start();
    TGeometryTextAnnotation *text = textOf(one);
    const QPointF at(text->AbsRefX(), text->AbsRefY());
    answer(tadCopy);
    clickAt(200, 200, mbRight);
    EXPECT_FALSE(deleteEnabled) << "the only text of its area";
    ASSERT_EQ(all().size(), 5u);
    // The copy is appended to the collection, so it is the last one listed, and the editor selects
    // it at once.
    TGeometryTextAnnotation *copy = all().back();
    EXPECT_EQ(editor->Selected(), copy);
    EXPECT_DOUBLE_EQ(copy->AbsRefX(), at.x() + 10);
    EXPECT_DOUBLE_EQ(copy->AbsRefY(), at.y() + 10);
    // The copy points to the same area and not to a duplicate of it, which is why either text may
    // now be deleted.
    EXPECT_EQ(copy->Anchors(), text->Anchors());
    EXPECT_EQ(copy->Style(), text->Style());

    // The raw pointer will dangle after the delete; the weak reference turns null and so shows
    // that the text was really freed.
    WeakRef<TGeometryTextAnnotation> copied(copy);
    answer(tadDelete);
    // The copy's upper right corner lies off the original.
    const double cx = copy->MaxX() - 3, cy = copy->MaxY() - 3;
    // The copy is as big as the original but lies 10 further right and up, so a point 3 inside its
    // corner is still 7 beyond the original's.
    hover(cx, cy);
    ASSERT_EQ(editor->Selected(), copy);
    clickAt(cx, cy, mbRight);
    EXPECT_TRUE(deleteEnabled) << "the copy shares the anchor";
    EXPECT_FALSE(copied.get());
    EXPECT_EQ(all().size(), 4u);
    EXPECT_EQ(editor->Selected(), nullptr);
    ASSERT_NE(one->Geometry(), nullptr) << "the area stays";
}

TEST_F(AnnotationEditorTest, DetachAndAttachAreasOfATwoPartArea)
{
    start();
    // "5" was built from two rectangles, so its geometry must be the multi-part kind; Get(0) is
    // the part around (150, 500) and Get(1) the one around (350, 500).
    auto *parts = dynamic_cast<TMultiAreaElement *>(five->Geometry());
    ASSERT_NE(parts, nullptr);
    TGeometry *left = ElementAs<TGeometry>(parts->Get(0));
    TGeometry *right = ElementAs<TGeometry>(parts->Get(1));
    TGeometryTextAnnotation *leftText = HoldingAnnotation(left, *texts.get());
    TGeometryTextAnnotation *rightText = HoldingAnnotation(right, *texts.get());
    ASSERT_NE(leftText, rightText);

    // A single anchor cannot be detached.
    answer(tadRemove);
    clickAt(150, 500, mbRight);
    // The refusal is a message to the host, and the editor never enters the attach state.
    EXPECT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages().back(), QStringLiteral("Není co odpojit, zbyla jen jedna plocha!!!"));
    EXPECT_EQ(editor->EditorStatus(), gesSelect);

    // Attach the right part to the left text: the right part's text loses it.
    WeakRef<TGeometryTextAnnotation> rightWeak(rightText);
    answer(tadJoinNext);
    clickAt(150, 500, mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesAdd);
    // The candidates are the parts of the same area that the text does not hold yet: with the left
    // one anchored, only the right one remains.
    EXPECT_EQ(editor->QAdd(), std::vector<TElement *>({right}));
    hover(350, 500);
    EXPECT_EQ(editor->AddingElement(), right);
    clickAt(350, 500);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(leftText->Anchors(), std::vector<TGeometry *>({left, right}));
    // Losing its last anchor does not free the other text: it lives on with an empty anchor list.
    ASSERT_TRUE(rightWeak.get());
    EXPECT_TRUE(rightWeak->Anchors().empty());
    ASSERT_NE(leaderOf(leftText), nullptr) << "the right part is off the text";

    // Everything attached: nothing more to offer.
    answer(tadJoinNext);
    clickAt(leftText->CenterX(), leftText->CenterY(), mbRight);
    // With both parts anchored the candidate list would be empty, so the editor reports that and
    // stays in the select state.
    EXPECT_EQ(host.messages().back(), QStringLiteral("Není co přidávat!!!"));
    EXPECT_EQ(editor->EditorStatus(), gesSelect);

    // Detaching the right part gives it a text of its own at its reference point.
    answer(tadRemove);
    clickAt(leftText->CenterX(), leftText->CenterY(), mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesAdd);
    hover(350, 500);
    clickAt(350, 500);
    EXPECT_EQ(leftText->Anchors(), std::vector<TGeometry *>({left}));
    EXPECT_EQ(leaderOf(leftText), nullptr) << "its leader line went with it";
    // After detaching, the selection moves from the text that lost the part to the one that now
    // holds it.
    TGeometryTextAnnotation *fresh = editor->Selected();
    ASSERT_NE(fresh, leftText);
    EXPECT_EQ(fresh->Anchors(), std::vector<TGeometry *>({right}));
    // (350, 500) is the centre that square set as the right part's reference point. Placed there,
    // the text needs no leader line.
    EXPECT_DOUBLE_EQ(fresh->AbsRefX(), 350);
    EXPECT_DOUBLE_EQ(fresh->AbsRefY(), 500);
    EXPECT_EQ(leaderOf(fresh), nullptr);

    // A right click in the attach state cancels.
    answer(tadJoinNext);
    clickAt(leftText->CenterX(), leftText->CenterY(), mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesAdd);
    clickAt(350, 500, mbRight);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(leftText->Anchors(), std::vector<TGeometry *>({left}));
}

// Attaching by text: the areas offered come from a layer of their own and
// only those whose labelled value is the annotation's text; a part already
// anchored or of another text is not offered, one taken from the other
// layer joins the text with a leader line.
TEST_F(AnnotationEditorTest, AttachByTextOffersOnlyAreasOfTheSameText)
{
    auto *data = ElementAs<TEntity>(layer->GetOwnerEntity(0));
    auto *other = new TGeometryElementCollection;
    other->SetName(QStringLiteral("Dalsi"));
    data->AddElement(other);
    // Returns the geometry and not the area object, because anchors and offers are compared as
    // geometries.
    const auto otherArea = [&](const char *name, const TDoubleRect &r) {
        auto *object = new TTopolAreaElement;
        object->SetGeometry(square(r));
        object->SetName(QString::fromLatin1(name));
        other->AddElement(object);
        return object->Geometry();
    };
    // Carries the name "1" like the first area but is a separate square above it; the "12" beside
    // it is there to be refused.
    TGeometry *sameText = otherArea("1", {100, 700, 300, 900});
    otherArea("12", {500, 700, 700, 900});
    // Both settings come before start, which activates the editor and with it the search for the
    // level.
    editor->SetByText(true);
    editor->SetByTextLevelName(QStringLiteral("DATA.Dalsi"));
    start();
    ASSERT_TRUE(editor->ByText()) << "the level was found";
    TGeometryTextAnnotation *text = textOf(one);
    ASSERT_NE(text, nullptr);

    answer(tadJoinNext);
    clickAt(200, 200, mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesAdd) << "by text there is always something to look for";
    // The matching area comes last on purpose, so that it is the one on offer when the click after
    // the loop attaches it.
    struct Case {
        const char *where;
        double x, y;
        TGeometry *offered;
    } cases[] = {
        {"an area of another text", 600, 800, nullptr},
        {"its own anchor (not in the level)", 200, 200, nullptr},
        {"off every area", 400, 600, nullptr},
        {"an area of the same text", 200, 800, sameText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        hover(c.x, c.y);
        EXPECT_EQ(editor->AddingElement(), c.offered);
    }
    clickAt(200, 800);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    // A new anchor is added behind the existing ones.
    EXPECT_EQ(text->Anchors(), std::vector<TGeometry *>({one->Geometry(), sameText}));
    TAnnotationAbscissa *leader = leaderOf(text);
    ASSERT_NE(leader, nullptr) << "the new anchor lies off the text";
    EXPECT_TRUE(sameText->IsHitByXY(leader->X1(), leader->Y1(), 0)) << "the leader line starts in the new area";

    // The same area is not offered twice.
    answer(tadJoinNext);
    clickAt(text->CenterX(), text->CenterY(), mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesAdd);
    hover(200, 800);
    // The name still matches, but the area is already an anchor, so nothing is offered; the right
    // click then leaves the state with two anchors as before.
    EXPECT_EQ(editor->AddingElement(), nullptr);
    clickAt(200, 800, mbRight);
    EXPECT_EQ(text->Anchors().size(), 2u);
}

TEST_F(AnnotationEditorTest, TheDialogsSwitchesAngleAndLink)
{
    // A linked layer: the texts of "Texty" attach left of its texts.
    auto *data = ElementAs<TEntity>(layer->GetOwnerEntity(0));
    auto *linked = new TGeometryAnnotationCollection;
    linked->SetName(QStringLiteral("Cisla"));
    data->AddElement(linked);
    // Set before start like the other levels, although the texts of this one are made only
    // afterwards.
    editor->SetLinkLevelName(QStringLiteral("DATA.Cisla"));
    editor->SetLink(true);
    start();
    {
        // Runs over the same areas as the first builder, so each area part ends up with a text in
        // both collections.
        TCreateTextAnnotation other;
        other.SetOutput(linked);
        other.ElementClassName = QStringLiteral("TTopolAreaElement");
        other.PropertyName = QStringLiteral("Name");
        other.Style = 7;
        other.SetDevice(window->ImageDevice());
        other.SetInput(areas.get());
        other.DoIt();
    }
    TGeometryTextAnnotation *text = textOf(twelve);
    // The text to attach to is the one in the linked collection that holds the same area, here
    // "12".
    TGeometryTextAnnotation *target = HoldingAnnotation(twelve->Geometry(), *linked);
    ASSERT_NE(target, nullptr);

    // OK writes visibility and leader-line switches back.
    answer(tadOk, [](TTextAnnotationDialog_Form &form) {
        form.SetChecked(QStringLiteral("cb_Visible"), false);
        form.SetChecked(QStringLiteral("cb_Fous"), false);
    });
    clickAt(600, 200, mbRight);
    // NoFous is the opposite of the box: unticking cb_Fous makes it true.
    EXPECT_FALSE(text->Visible());
    EXPECT_TRUE(text->NoFous());
    EXPECT_EQ(linkCaption, QStringLiteral("Připojit (text)"));

    // "Připojit (text)" puts it left of the linked text, "Odpojit (text)" frees it.
    answer(tadLink);
    // The previous step hid the text, but it can still be picked and given a dialog.
    clickAt(600, 200, mbRight);
    ASSERT_TRUE(text->Linked());
    EXPECT_GE(target->IndexOf(text), 0);
    // Its own width plus a gap of 2 puts it left of the target: a text 70 wide would stand 72 to
    // the left, at the same height.
    EXPECT_NEAR(text->AbsRefX(), target->AbsRefX() - text->Width() - 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(text->AbsRefY(), target->AbsRefY());
    answer(tadLink);
    clickAt(text->CenterX(), text->CenterY(), mbRight);
    // The caption was noted when the dialog opened, while the text was still attached, so it
    // offers the detaching that this run then did.
    EXPECT_EQ(linkCaption, QStringLiteral("Odpojit (text)"));
    EXPECT_FALSE(text->Linked());

    // "Úhel": the mouse turns the text, a right click puts the angle back.
    answer(tadAngle);
    clickAt(text->CenterX(), text->CenterY(), mbRight);
    ASSERT_EQ(editor->EditorStatus(), gesEdit);
    // The angle runs from the reference point to the mouse: 200 straight up gives pi / 2, and 200
    // to the left, as used below, gives pi. The mouse sits on whole pixels, so 0.02 radians are
    // allowed, about 4 units at that distance.
    hover(text->AbsRefX(), text->AbsRefY() + 200);
    EXPECT_NEAR(text->Angle(), std::numbers::pi / 2, 0.02) << "towards the mouse, to a pixel";
    clickAt(text->AbsRefX(), text->AbsRefY() + 200, mbRight);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_DOUBLE_EQ(text->Angle(), 0);
    // A left click keeps the turn; OK with "0" ticked turns it back.
    answer(tadAngle);
    clickAt(text->CenterX(), text->CenterY(), mbRight);
    hover(text->AbsRefX() - 200, text->AbsRefY());
    clickAt(text->AbsRefX() - 200, text->AbsRefY());
    EXPECT_NEAR(text->Angle(), std::numbers::pi, 0.02);
    answer(tadOk, [](TTextAnnotationDialog_Form &form) { form.SetChecked(QStringLiteral("cb_Angle"), true); });
    // The turn has moved the text's centre, so the position is read again and the selection
    // checked before the dialog is opened on it.
    hover(text->CenterX(), text->CenterY());
    ASSERT_EQ(editor->Selected(), text);
    clickAt(text->CenterX(), text->CenterY(), mbRight);
    EXPECT_DOUBLE_EQ(text->Angle(), 0);
}

// The editor's drawing on the map window: a dragged text and its leader
// line drawn in the pink of a new text over the map's lines (the picture
// saved where VOREM_ANNOTATION_PICTURE names, as the run under a virtual
// X screen does).
TEST_F(AnnotationEditorTest, TheDraggedTextAndItsLeaderLineAreDrawnOnTheMap)
{
    // Gives the map lines of its own, so that the pink is drawn over a picture that is not empty.
    AddSplitSquare(layer.get());
    start();
    TGeometryTextAnnotation *text = dragOneAway();
    TAnnotationAbscissa *leader = leaderOf(text);
    ASSERT_NE(leader, nullptr);
    editor->ReDraw(text, EditorRGB(255, 0, 170));
    input->pump();
    const QImage image = picture();
    // Looks at the 3 by 3 pixels around the point, as rounding may put a thin line one pixel
    // aside. The limits leave room for blended edges: the drawn colour (255, 0, 170) passes red
    // above 200, green below 80 and blue above 120.
    auto pink = [&](double x, double y) {
        const QPoint p = px(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QColor c = image.pixelColor(p.x() + dx, p.y() + dy);
                if (c.red() > 200 && c.green() < 80 && c.blue() > 120)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(pink((leader->X1() + leader->X2()) / 2, (leader->Y1() + leader->Y2()) / 2)) << "the leader line";
    // The digits are drawn as boxes, so a stroke passes close to the corner of the text's
    // rectangle, while its middle may be empty.
    EXPECT_TRUE(pink(text->MinX() + 1, text->MinY() + 1)) << "the text's strokes";
    EXPECT_FALSE(pink(800, 100)) << "nothing elsewhere";
    if (const QByteArray file = qgetenv("VOREM_ANNOTATION_PICTURE"); !file.isEmpty())
        image.save(QString::fromLocal8Bit(file));
}

} // namespace
} // namespace pluvo::test
