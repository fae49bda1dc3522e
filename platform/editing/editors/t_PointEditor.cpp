/*
 * Lets the user place, move, turn and delete points of one layer with the mouse. A left press
 * takes the point under the cursor out of its layer, or has the dialog make a new one, and m_point
 * holds it meanwhile. Drags and turns erase, change and redraw its picture through dragStep. A
 * release or drop leads to StorePoint, where the dialog's answer stores the point, deletes it or
 * starts turning it. Dialogs and message runs may destroy the editor, so code that goes on after
 * them first tests a weak reference to it.
 */
#include "platform/editing/editors/t_PointEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/t_Interpret.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <cmath>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPointEditor, TGraphicEditor, "t_PointEditor")

void TPointEditor::declareProperties(PropertyTable<TPointEditor> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("InterpretName", &Self::InterpretName, &Self::SetInterpretName);
}

namespace {

// Cursor indices, in registration order.
enum : int { peCurNew = 0, peCurOld, peCurNewMove, peCurOldMove };

// The point dialog's answers.
enum : int { peStore = 1, peDelete = 3, peTurn = 4 };

const QString kPeColourProperty = QStringLiteral("Barva");

} // namespace

// The layer is looked up at once, and On_Activate looks it up again by the kept name, so a name
// set before its layer can be found still takes effect.
void TPointEditor::SetLevelName(const QString &name)
{
    m_levelName = name;
    m_level = FindLevel(name);
}

QString TPointEditor::InterpretName() const
{
    TInterpret *renderer = m_interpret.get();
    return renderer ? renderer->GetName() : QString();
}

// The old renderer goes first, so a name that is unknown or not of a TInterpret class leaves the
// editor with none. XORDraw then draws nothing and InterpretName answers an empty string.
void TPointEditor::SetInterpretName(const QString &name)
{
    m_interpret.replace(*this, nullptr);
    const ClassInfo *info = GetRegisteredClass(name);
    if (!info || !info->create || !info->inheritsFrom(TInterpret::staticClass()))
        return;
    auto *renderer = dynamic_cast<TInterpret *>(info->create());
    if (!renderer)
        return;
    // The instance carries its class name, which is what InterpretName reads back.
    renderer->SetName(name);
    m_interpret.replace(*this, renderer);
}

// The angle is measured from the positive y direction, counterclockwise, in radians within (-pi,
// pi]. From (0, 0), a target at (0, 5) gives 0, (5, 0) gives -pi/2, (-5, 0) gives pi/2 and (0, -5)
// gives pi. Coinciding points give 0.
double TPointEditor::PointAngleTowards(double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0;
    double direction;
    // A vertical direction is set by hand to avoid dividing by zero; elsewhere atan covers only
    // the right half plane, so pi is added when dx is negative.
    if (dx == 0)
        direction = dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    else
        direction = std::atan(dy / dx) + (dx < 0 ? std::numbers::pi : 0.0);
    return direction - std::numbers::pi / 2;
}

// ----------------------------------------------------------- activation

void TPointEditor::PrepareQTree()
{
    FillLevelQTree(*this, m_levelQT, m_level.get());
}

void TPointEditor::On_Activate()
{
    // Without the layer the editor does not enter selecting and no quadtree is built.
    m_level = FindLevel(m_levelName);
    if (!m_level)
        return;
    ActivateSelecting([this] { PrepareQTree(); });
}

void TPointEditor::RegisterCursors()
{
    // The order must match the peCur constants, which serve as the cursor indices.
    NewCursorname(QStringLiteral("POINTNEW"));
    NewCursorname(QStringLiteral("POINTOLD"));
    NewCursorname(QStringLiteral("POINTNEWMOVE"));
    NewCursorname(QStringLiteral("POINTOLDMOVE"));
}

// ---------------------------------------------------------------- picking

void TPointEditor::CHangeSelectCursor()
{
    // While a search is still running, the last find and its cursor stay as they are.
    if (QTFinder()->Busy())
        return;
    m_found = ElementAs<TGeometryElement>(FindInQTree(m_levelQT.get(), m_x, m_y, PixelsToModel(m_pixelTolerance)));
    SetCursorIndex(m_found ? peCurOld : peCurNew);
}

void TPointEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    switch (EditorStatus()) {
    case gesSelect:
        ModelPointOf(event->X(), event->Y(), m_x, m_y);
        CHangeSelectCursor();
        break;
    case gesSetup:
        ModelPointOf(event->X(), event->Y(), m_actX, m_actY);
        ChangeAngle();
        break;
    default:
        break;
    }
}

// Takes one step of the rubber band: the first XORDraw erases the old picture, the second draws
// the changed one, so a picture must already be on the map. The m_isDraged flag makes moves
// delivered by RunMessages return at once instead of starting a step inside this one.
void TPointEditor::dragStep(const std::function<void()> &change)
{
    const WeakRef<TPointEditor> self(this);
    m_isDraged = true;
    RunMessages();
    if (!self)
        return;
    XORDraw();
    change();
    XORDraw();
    m_isDraged = false;
}

void TPointEditor::ChangeAngle()
{
    // Active is set while On_tm_MouseDown prepares the point, so moves that arrive during its
    // dialog run leave the point alone.
    if (Active() || m_isDraged)
        return;
    dragStep([this] {
        if (TGeometryElement *point = m_point.get()) {
            m_x = m_actX;
            m_y = m_actY;
            if (TGeometry *g = point->Geometry())
                point->SetAngle(PointAngleTowards(g->AbsRefX(), g->AbsRefY(), m_x, m_y));
        }
    });
}

// ------------------------------------------------------------ the point

void TPointEditor::movePointTo(double x, double y)
{
    TGeometryElement *point = m_point.get();
    TGeometry *g = point ? point->Geometry() : nullptr;
    if (!g)
        return;
    g->SetMinX(x);
    g->SetMinY(y);
    g->SetAbsRefX(x);
    g->SetAbsRefY(y);
}

// Undoes the removal made by On_tm_MouseDown: the point joins the layer again, and the quadtree as
// well, so that the next hover can find it.
void TPointEditor::putBack()
{
    TGeometryElement *point = m_point.get();
    TEntity *level = m_level.get();
    if (!point || !level)
        return;
    AddToLayer(*level, point);
    if (TRectEntityQTree *tree = m_levelQT.get())
        tree->Extend(point);
}

// Ends the editor's hold on the point. A stored one lives on in its layer, so putBack must have
// run before; otherwise the point is deleted here.
void TPointEditor::releasePoint(bool stored)
{
    TGeometryElement *point = m_point.get();
    // The renderer and the editor drop their input first, so neither refers to a point that may be
    // deleted below.
    if (TInterpret *renderer = m_interpret.get())
        renderer->SetInput(nullptr);
    SetInput(nullptr);
    if (!point)
        return;
    m_point.forget();
    if (stored) {
        RemoveElement(point);
        return;
    }
    // A dropped or discarded point leaves the dialog that made it too.
    RemoveElementOwners(point);
    delete point;
}

// In this pen mode a second drawing of the same shape erases the first. Calls therefore come in
// pairs, and the point must not change between a drawing and the one that erases it.
void TPointEditor::XORDraw()
{
    TInterpret *renderer = m_interpret.get();
    TDevice *device = Device();
    if (!renderer || !m_point || !device)
        return;
    device->SetPenMode(TPenMode::NotXor);
    renderer->DoIt();
    device->SetPenMode(TPenMode::Copy);
}

void TPointEditor::On_tm_Resize(TPluvoMessage *&message, bool &handled)
{
    (void)message;
    (void)handled;
    XORDraw();
}

// ------------------------------------------------------------------ input

void TPointEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    const TGraphicEditorStatus status = EditorStatus();
    if ((status != gesSelect && status != gesEdit && status != gesAdd) || ZeroActivity())
        return;
    const WeakRef<TPointEditor> self(this);
    SetHighActivity(true);
    m_oldX = m_oldY = m_oldAngle = 0;
    handled = true;
    double mx = 0, my = 0;
    ModelPointOf(event->X(), event->Y(), mx, my);
    TPluvoDialog *dialog = Dialog();

    if (event->Button() != mbLeft) {
        // The dialog shows the values the next new points get.
        if (dialog) {
            // This point only gives the dialog something to work on and never reaches the layer.
            // Both it and a separate output of the dialog are deleted after the run.
            auto *temporary = new TPointElement;
            temporary->SetByDoubleRect(TDoubleRect{mx, my, mx, my});
            const WeakRef<TPointElement> made(temporary);
            dialog->SetInput(temporary);
            editordialog::SetCaption(dialog, QStringLiteral("Vlastnost bodu"));
            editordialog::PlaceAtCursor(dialog);
            editordialog::Run(dialog);
            if (!self)
                return;
            // The dialog is fetched anew, as the one known before the run may be gone.
            if ((dialog = Dialog())) {
                TElement *output = dialog->Output();
                dialog->SetInput(nullptr);
                dialog->SetOutput(nullptr);
                if (output && output != made.get()) {
                    RemoveElementOwners(output);
                    delete output;
                }
            }
            if (TPointElement *left = made.get()) {
                RemoveElementOwners(left);
                delete left;
            }
        }
        return;
    }

    // The point taken is the one under the press: a second click in place
    // (no move since the first one placed its point) takes that point.
    if (status == gesSelect) {
        m_x = mx;
        m_y = my;
        CHangeSelectCursor();
    }
    // Keeps On_tm_DragOver and ChangeAngle out until the point is held and drawn.
    SetActive(true);
    TGeometryElement *found = m_found.get();
    SetInput(found);
    if (!found) {
        m_newPoint = true;
        if (dialog) {
            auto *geometry = new TPointElement;
            geometry->SetByDoubleRect(TDoubleRect{mx, my, mx, my});
            const WeakRef<TPointElement> made(geometry);
            dialog->SetInput(geometry);
            // The hidden run makes the point from the geometry without showing the dialog; its
            // output becomes the held point.
            editordialog::RunHidden(dialog);
            if (!self)
                return;
            auto *point = (dialog = Dialog()) ? ElementAs<TGeometryElement>(dialog->Output()) : nullptr;
            // If no point came out, the geometry is deleted here only when nothing else has become
            // its owner.
            if (point)
                HoldEditedChild(*this, m_point, point);
            else if (TPointElement *left = made.get(); left && left->GetOwnersCount() == 0)
                delete left;
            if (dialog)
                dialog->SetInput(nullptr);
        }
    } else {
        m_newPoint = false;
        // The point leaves its owners before the editor holds it. Its old place and angle are kept
        // below for a cancelled edit.
        RemoveElementOwners(found);
        HoldEditedChild(*this, m_point, found);
        if (TGeometry *g = found->Geometry()) {
            m_oldX = g->AbsRefX();
            m_oldY = g->AbsRefY();
        }
        m_oldAngle = found->Angle();
        // Drawn once in the page's colour (as a direct colour code, whatever
        // the palette holds), the point leaves its picture on the map until
        // the next redraw.
        if (TInterpret *renderer = m_interpret.get(); renderer && Device()) {
            // The real colour is kept and set again after the drawing, so the point itself is
            // unchanged.
            const int colour = found->GetPropertyIntByName(kPeColourProperty);
            found->SetPropertyIntByName(kPeColourProperty, RGBToColor15(Device()->Page()->Color()));
            renderer->SetInput(found);
            renderer->Reset(Device());
            renderer->DoIt();
            found->SetPropertyIntByName(kPeColourProperty, colour);
        }
    }
    if (TInterpret *renderer = m_interpret.get(); renderer && Device()) {
        renderer->SetInput(m_point.get());
        renderer->Reset(Device());
    }
    // Puts up the first picture, which the next drag step or StorePoint erases.
    XORDraw();
    SetActive(false);
}

void TPointEditor::On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled)
{
    (void)event;
    handled = true;
    SetCursorIndex(isNewPoint() ? peCurNewMove : peCurOldMove);
}

void TPointEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    if (Active() || m_isDraged || !m_point)
        return;
    double mx = 0, my = 0;
    ModelPointOf(event->X(), event->Y(), mx, my);
    // The place is read from the event beforehand and captured by value, as dragStep runs other
    // messages before it moves the point.
    dragStep([this, mx, my] { movePointTo(mx, my); });
}

void TPointEditor::On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    SetCursorIndex(isNewPoint() ? peCurNew : peCurOld);
    m_isDraged = false;
    // Erases at the last dragged place, moves to the drop place and draws there, which leaves
    // StorePoint one picture to erase.
    XORDraw();
    double mx = 0, my = 0;
    ModelPointOf(event->X(), event->Y(), mx, my);
    movePointTo(mx, my);
    XORDraw();
    const WeakRef<TPointEditor> self(this);
    StorePoint((event->Shift() & ssShift) != 0);
    if (self && HighActivity())
        SetHighActivity(false);
}

// Ends a plain click. Either the point is stored at once, or, when the dialog's AngleChange is
// set, the editor enters gesSetup, where mouse moves turn the point and the next release stores
// it.
void TPointEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (ZeroActivity() && !HighActivity())
        return;
    if (EditorStatus() == gesPrepare)
        return;
    handled = true;
    if (event->Button() != mbLeft)
        return;
    const WeakRef<TPointEditor> self(this);
    const bool shift = (event->Shift() & ssShift) != 0;
    if (EditorStatus() == gesSetup) {
        // The status changes before StorePoint, which may itself set gesSetup again when the user
        // asks for another turn.
        SetEditorStatus(gesSelect);
        StorePoint(shift);
    } else {
        if (TPluvoDialog *dialog = Dialog(); dialog && m_point) {
            dialog->SetInput(m_point.get());
            editordialog::RunHidden(dialog);
            if (!self)
                return;
            if ((dialog = Dialog()) && editordialog::Bool(dialog, QStringLiteral("AngleChange"))) {
                SetEditorStatus(gesSetup);
                SetHighActivity(false);
                return;
            }
        }
        StorePoint(shift);
    }
    if (self && HighActivity())
        SetHighActivity(false);
}

// ------------------------------------------------------------------ store

void TPointEditor::StorePoint(bool dontShowDialog)
{
    TGeometryElement *point = m_point.get();
    if (!point) {
        XORDraw();
        return;
    }
    const WeakRef<TPointEditor> self(this);
    TPluvoDialog *dialog = Dialog();
    if (!dialog)
        dontShowDialog = true;
    if (dialog) {
        editordialog::SetCaption(dialog, isNewPoint() ? QStringLiteral("Nový") : QStringLiteral("Starý"));
        dialog->SetInput(point);
        if (dontShowDialog) {
            editordialog::RunHidden(dialog);
        } else {
            editordialog::PlaceAtCursor(dialog);
            editordialog::Run(dialog);
        }
        if (!self)
            return;
    }
    // Erases the picture while the point still has the place and angle it was drawn with.
    XORDraw();
    const int result = dontShowDialog ? peStore : editordialog::Result(Dialog());
    if ((dialog = Dialog()))
        dialog->SetInput(nullptr);
    // A cancelled chosen point goes back where it was, with its angle, and
    // is stored there; a cancelled new point is discarded.
    const bool cancelled = result != peStore && result != peDelete && result != peTurn;
    if (cancelled && isNewPoint()) {
        releasePoint(false);
        return;
    }
    if (cancelled) {
        movePointTo(m_oldX, m_oldY);
        if (TGeometryElement *held = m_point.get())
            held->SetAngle(m_oldAngle);
    }
    // A cancelled chosen point, now back at its old place, takes the same path as a stored one,
    // since the press had removed it from the layer.
    switch (cancelled ? peStore : result) {
    case peStore:
        putBack();
        if (TDevice *device = Device())
            device->SetPenMode(TPenMode::Copy);
        PostMsgToOwners(tm_Review, m_point.get(), false);
        PostToMainTool(tm_ModelChanged);
        // The posted messages are run while the editor still holds the point, before releasePoint
        // lets go of it.
        RunMessages();
        if (!self)
            return;
        releasePoint(true);
        break;
    case peDelete:
        // The press already took a chosen point from its layer, so deleting only means not putting
        // it back.
        PostToMainTool(tm_ModelChanged);
        releasePoint(false);
        break;
    default:
        // The point stays held for turning, and its picture is drawn again because the next
        // ChangeAngle begins by erasing one.
        SetEditorStatus(gesSetup);
        XORDraw();
        break;
    }
}

} // namespace pluvo
