/*
 * Edits the vertices of one line or polygon: mouse, keys, a dialog and an external device add,
 * move, insert and remove vertices of the element held as the editor's output. A mouse event is
 * turned into a model position (m_actX, m_actY), HitTest sorts it into m_movedCrdIndex and
 * m_movedBetween, and the press and drag handlers act on that result. The picture is drawn in XOR
 * mode, so a geometry change stands between two XORDraw calls: the first erases the old shape, the
 * second draws the new one. A chosen element gets a backup and a list of its layers, from which
 * RestoreObject undoes the edit and StoreObject puts the element back. The two concrete editors
 * supply their own drawing and their own new element.
 */
#include "platform/editing/editors/t_PolyElementEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/Canvas.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/forms/PopUpMenu.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/port/ui/Host.h"

#include <QLocale>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPolyElementEditor, TGraphicEditor, "t_PolyElementEditor")
PLUVO_DEFINE_CLASS(TPolyLineEditor, TPolyElementEditor, "t_PolyElementEditor")
PLUVO_DEFINE_CLASS(TShapeEditor, TPolyElementEditor, "t_PolyElementEditor")

void TPolyElementEditor::declareProperties(PropertyTable<TPolyElementEditor> &t)
{
    t.add("SnapTool", &Self::SnapTool, &Self::SetSnapTool);
    t.add("AllowDeleteTool", &Self::AllowDeleteTool, &Self::SetAllowDeleteTool);
    t.add("AllowChangeGeometryTool", &Self::AllowChangeGeometryTool, &Self::SetAllowChangeGeometryTool);
    t.add("AllowSwapDirection", &Self::AllowSwapDirection, &Self::SetAllowSwapDirection);
    t.writeOnly("DoSwapDirection", &Self::SetDoSwapDirection);
    // Not stored, like the two rights below: these values belong to the element being edited, and
    // the rights are worked out anew by TestForDelete and TestForChangeGeometry.
    t.add("PolyElement", &Self::PolyElement, &Self::SetPolyElement).stored(false);
    t.readOnly("Snapping", &Self::Snapping);
    t.add("FreeToDelete", &Self::FreeToDelete, &Self::SetFreeToDelete).stored(false);
    t.add("FreeToChangeGeometry", &Self::FreeToChangeGeometry, &Self::SetFreeToChangeGeometry).stored(false);
}

// Makes no element yet: a derived class's CreateNewObject cannot be reached while the base is
// still being constructed. The concrete editors call InitPolyElementEditor from their own
// constructors for that.
TPolyElementEditor::TPolyElementEditor()
{
    SetColor(EditorRGB(192, 192, 192));
    SetEditorStatus(gesEdit);
}

void TPolyElementEditor::InitPolyElementEditor()
{
    CreateNewObject();
    SetColor(EditorRGB(192, 192, 192));
    SetEditorStatus(gesEdit);
}

void TPolyElementEditor::RegisterCursors()
{
    for (const char *name : {"SELECTLINE", "MOVE_POINT", "INSERT_POINT", "SNAP_POINT"})
        NewCursorname(QString::fromLatin1(name));
}

TPolyElement *TPolyElementEditor::PolyElement() const
{
    // The edited element is the editor's output, so this is null both when there is no output and
    // when the output is of another kind. Callers have to test it.
    return dynamic_cast<TPolyElement *>(Output());
}

void TPolyElementEditor::SetPolyElement(TPolyElement *element)
{
    SetOutput(element);
}

// Takes over an object that carries a geometry and, when that geometry is a poly element, makes it
// the edited one. Null returns before SetPolyElement is reached, which is why abandon and
// ForgetElement clear the two separately.
void TPolyElementEditor::SetGElement(TGeometryElement *element)
{
    if (element == m_gElement.get())
        return;
    HoldEditedChild(*this, m_gElement, element);
    if (!element)
        return;
    if (auto *poly = dynamic_cast<TPolyElement *>(element->Geometry()))
        SetPolyElement(poly);
}

// The active vertex index is reset with any change of backup, since an index into the previous
// element would mean an unrelated vertex in the next. A null backup also empties m_backupVertices,
// which pairs with it entry by entry.
void TPolyElementEditor::SetPolyElementBackUp(TPolyElement *backup)
{
    m_backup.replace(*this, backup);
    if (!backup)
        m_backupVertices.clear();
    m_actualCrdIndex = -1;
}

TQuickEntity *TPolyElementEditor::NearLines()
{
    return m_nearLines.getOrCreate(*this);
}

// The main switch must be on together with at least one kind of target, vertex or segment. True
// also means that m_snapTool is set; snapAt and the handlers use the tool without a further test
// on the strength of this.
bool TPolyElementEditor::Snapping() const
{
    TPointLineSnapTool *snap = m_snapTool.get();
    return snap && snap->SnapToLine() && (snap->SnapToLinePoint() || snap->SnapToLineBody());
}

// ------------------------------------------------------------- hit test

bool TPolyElementEditor::vertexNear(int index, double x, double y, double tol) const
{
    TPolyElement *poly = PolyElement();
    T2DCoordinate *v = poly ? poly->GetCoord(index) : nullptr;
    if (!v)
        return false;
    // The box test spares the root for vertices that are clearly too far; the circle decides the
    // rest. With tol 5, an offset of (4, 4) passes the box, but its distance of about 5.66 is too
    // large.
    const double dx = std::abs(v->x() - x), dy = std::abs(v->y() - y);
    if (dx > tol || dy > tol)
        return false;
    return std::hypot(dx, dy) <= tol;
}

// Uses the same radius as the vertex test in HitTest, so an end counts as near exactly where it
// could also be picked.
bool TPolyElementEditor::NearTo(int index) const
{
    return vertexNear(index, m_actX, m_actY, 2 * Tol());
}

// Requires a snap tool. On a snap the current position is overwritten by the snapped one;
// otherwise it stays as it was. Cursor 3 stands for a snap to a vertex and 4 for any other snap;
// without a snap it is 0 while hovering and 1 while dragging.
void TPolyElementEditor::snapAt(double x, double y, bool inHitTest)
{
    TPointLineSnapTool *snap = m_snapTool.get();
    snap->SetX(x);
    snap->SetY(y);
    snap->DoIt();
    if (snap->Snapped()) {
        m_actX = snap->SnapX();
        m_actY = snap->SnapY();
        SetCursorIndex(snap->SnapStatus() == ssVertex ? 3 : 4);
    } else {
        SetCursorIndex(inHitTest ? 0 : 1);
    }
}

// Leaves its answer in two fields: index -1 for nothing hit, index i with m_movedBetween false for
// vertex i, and index i with m_movedBetween true for the segment from i to i + 1.
void TPolyElementEditor::HitTest()
{
    const double tol = Tol();
    m_movedCrdIndex = -1;
    m_movedBetween = false;
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    const int n = poly->GetCoordsCount();
    // Vertices come before segments and have twice the reach. Close to a corner the pointer is on
    // a segment as well, and testing segments first would insert a vertex where the user means to
    // move the corner.
    for (int i = 0; i < n; ++i)
        if (vertexNear(i, m_actX, m_actY, 2 * tol)) {
            m_movedCrdIndex = i;
            SetCursorIndex(1);
            return;
        }
    for (int i = 0; i + 1 < n; ++i) {
        const T2DCoordinate *a = poly->GetCoord(i);
        const T2DCoordinate *b = poly->GetCoord(i + 1);
        if (!a || !b)
            continue;
        const double vx = b->x() - a->x(), vy = b->y() - a->y();
        const double len2 = vx * vx + vy * vy;
        // Two vertices at the same place give no direction, and the divisions by the length below
        // would be by zero.
        if (len2 <= 0)
            continue;
        // t is where the pointer's foot falls along the segment, 0 at a and 1 at b; d is its
        // distance from the line. For a = (0, 0), b = (10, 0) and the pointer at (4, 1), t = 40 /
        // 100 = 0.4 and d = |4 * 0 - 1 * 10| / 10 = 1, a hit when tol is above 1.
        const double t = ((m_actX - a->x()) * vx + (m_actY - a->y()) * vy) / len2;
        if (t < 0 || t > 1)
            continue;
        const double d = std::abs((m_actX - a->x()) * vy - (m_actY - a->y()) * vx) / std::sqrt(len2);
        if (d < tol) {
            m_movedCrdIndex = i;
            m_movedBetween = true;
            SetCursorIndex(2);
            return;
        }
    }
    // Reached when neither a vertex nor a segment of the edited element was hit, so a snap here
    // settles the place where a press would add a vertex.
    if (Snapping())
        snapAt(m_actX, m_actY, true);
    else
        SetCursorIndex(0);
}

// ---------------------------------------------------------------- mouse

void TPolyElementEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &)
{
    if (EditorStatus() == gesPrepare)
        return;
    // The move with the left button held that asks the window for a drag
    // keeps what the press was on: the drag moves the vertex pressed, or
    // the one inserted where the segment was pressed, however far the
    // first move of the pointer went.
    if (m_pressedForDrag && (event->Shift() & ssLeft))
        return;
    // A move without the left button means that the press is over, even if no mouse-up came, so
    // hit testing resumes.
    m_pressedForDrag = false;
    ModelPointOf(event->X(), event->Y(), m_actX, m_actY);
    if (Active() && PolyElement())
        HitTest();
}

// A right press opens the dialog while editing. A left press on empty map adds a vertex at the
// active end, and one on a vertex makes it the active one. A press on a segment changes nothing
// here; the vertex is inserted when a drag begins.
void TPolyElementEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare)
        return;
    if (event->Button() == mbRight) {
        if (EditorStatus() == gesEdit)
            ExecuteDialog();
        return;
    }
    if (event->Button() != mbLeft)
        return;
    handled = false;
    // What lies under the pointer is found where it was pressed: a press
    // with no move since the line was taken (the click that chose it) is
    // on the line too.
    ModelPointOf(event->X(), event->Y(), m_actX, m_actY);
    if (Active() && PolyElement())
        HitTest();
    m_pressedForDrag = true;
    if (Snapping())
        SnapDraw(event->X(), event->Y());
    if (m_movedCrdIndex == -1) {
        // Adding a vertex changes the geometry: refused without the right.
        if (!m_freeToChangeGeometry)
            return;
        // m_movedCrdIndex is still -1 afterwards, so DoStartDrag leaves the active index alone and
        // a drag following this press moves the vertex just added.
        AddCrdToActualEnd();
        PostToMainTool(tm_EditStep);
        SetModified(true);
        SendInfo();
        return;
    }
    if (m_movedBetween || m_movedCrdIndex == m_actualCrdIndex)
        return;
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    // The active vertex and the active end have markers of their own, so a mere change of index
    // also needs the old picture erased first.
    XORDraw();
    m_actualCrdIndex = m_movedCrdIndex;
    // Picking an end vertex also chooses the end where new vertices are added: index 0 for the
    // start, the last index for the end. An inner vertex leaves that choice as it was.
    if (m_actualCrdIndex == 0)
        m_headerAtTale = true;
    else if (m_actualCrdIndex == poly->GetCoordsCount() - 1)
        m_headerAtTale = false;
    XORDraw();
    PostToMainTool(tm_EditStep);
}

// Passing (0, 0) to SnapDraw erases the snap circle and draws no new one.
void TPolyElementEditor::On_tm_MouseUp(TPluvoMouseEvent *, bool &)
{
    m_pressedForDrag = false;
    if (EditorStatus() == gesEdit && Snapping())
        SnapDraw(0, 0);
}

// Adds the current position at the start or the end, as m_headerAtTale says, and makes the new
// vertex active. Adding at the start moves the existing vertices up by one index, hence the new
// active index 0.
void TPolyElementEditor::AddCrdToActualEnd()
{
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    try {
        if (poly->GetCoordsCount() > 0) {
            XORDraw();
            if (m_headerAtTale) {
                poly->InsertXY(0, m_actX, m_actY);
                m_actualCrdIndex = 0;
            } else {
                poly->AddXY(m_actX, m_actY);
                m_actualCrdIndex = poly->GetCoordsCount() - 1;
            }
            XORDraw();
        } else {
            // The first vertex has no earlier picture to erase, so one draw is enough; a pair
            // would leave nothing visible.
            poly->AddXY(m_actX, m_actY);
            m_actualCrdIndex = 0;
            XORDraw();
        }
    } catch (const std::exception &e) {
        port::showMessage(QStringLiteral("Zahájení snímání: ") + QString::fromUtf8(e.what()));
    }
}

// Only notes the request. The work waits for the first drag-over, so a drag that ends before any
// movement inserts no vertex.
void TPolyElementEditor::On_tm_StartDrag(TPluvoMouseEvent *, bool &)
{
    m_dragIsStarted = true;
}

// Settles which vertex the drag moves. After a press on empty map m_movedCrdIndex is -1 and the
// active vertex stays in charge.
void TPolyElementEditor::DoStartDrag()
{
    TPolyElement *poly = PolyElement();
    if (!poly || m_movedCrdIndex == -1)
        return;
    if (m_movedBetween) {
        if (!m_freeToChangeGeometry)
            return;
        XORDraw();
        // Inserted at the place of the press, which the first moves of the pointer have not
        // overwritten. A hit on the segment from 2 to 3 gives index 2: the new vertex becomes 3
        // and the old 3 becomes 4.
        poly->InsertXY(m_movedCrdIndex + 1, m_actX, m_actY);
        m_actualCrdIndex = m_movedCrdIndex + 1;
        XORDraw();
    } else {
        m_actualCrdIndex = m_movedCrdIndex;
    }
}

void TPolyElementEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare)
        return;
    // Must run before the position is taken from this event, because a vertex inserted into a
    // segment belongs where the button went down.
    if (m_dragIsStarted) {
        DoStartDrag();
        m_dragIsStarted = false;
    }
    TPolyElement *poly = PolyElement();
    // Moving a vertex changes the geometry: refused without the right.
    if (!poly || !m_freeToChangeGeometry)
        return;
    try {
        ModelPointOf(event->X(), event->Y(), m_actX, m_actY);
        if (Snapping()) {
            SnapDraw(event->X(), event->Y());
            // Not onto the dragged line itself: its dragged vertex would
            // hold the vertex where it is, its segments beside it.
            TPointLineSnapTool *snap = m_snapTool.get();
            // The tool keeps its excluded element between searches, so the previous one is noted
            // and set again afterwards. The weak reference turns into null should that element be
            // gone by then.
            const WeakRef<TElement> tabu(snap->TabuElement());
            const double pointerX = m_actX, pointerY = m_actY;
            snap->SetTabuElement(poly);
            snapAt(m_actX, m_actY, false);
            snap->SetTabuElement(tabu.get());
            // snapAt has already moved the position and set a snap cursor, so a refused target
            // needs both taken back.
            if (snap->Snapped() && !MaySnapTo(snap->Output())) {
                m_actX = pointerX;
                m_actY = pointerY;
                SetCursorIndex(1);
            }
        }
        XORDraw();
        // Changed only after the erasing draw: DrawMarkers draws the closing cross from this flag,
        // and clearing it earlier would leave the old cross on the map.
        m_closeEnds = false;
        const int last = poly->GetCoordsCount() - 1;
        // With a single vertex the start and the end are the same, and there is no other end to
        // close onto.
        if (last > 0 && (m_actualCrdIndex == 0 || m_actualCrdIndex == last)) {
            // The other end of the line than the one dragged.
            const int other = m_actualCrdIndex == 0 ? last : 0;
            m_closeEnds = NearTo(other);
        }
        if (m_actualCrdIndex >= 0)
            if (T2DCoordinate *v = poly->GetCoord(m_actualCrdIndex)) {
                v->setXY(m_actX, m_actY);
                SetModified(true);
                // Called after the vertex has its new place and before the redraw, so whatever it
                // adjusts in the element is already in the new picture.
                DraggedVertexMoved();
            }
        XORDraw();
        PostToMainTool(tm_EditStep);
        SendInfo();
    } catch (const std::exception &e) {
        port::showMessage(QStringLiteral("Měření: ") + QString::fromUtf8(e.what()));
    }
    handled = true;
}

// The device's position is used as model coordinates directly, without ModelPointOf. Button 1 adds
// a vertex, 2 deletes the active one, 3 deletes the element and 4 stores it. A button it knows
// counts as handled even when the geometry right is lacking.
void TPolyElementEditor::On_tm_ExternalDeviceDown(TPluvoExternalDeviceEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare)
        return;
    handled = true;
    switch (event->Button()) {
    case 1:
        if (!m_freeToChangeGeometry)
            return;
        m_actX = event->X();
        m_actY = event->Y();
        if (Snapping()) {
            TPointLineSnapTool *snap = m_snapTool.get();
            snap->SetX(m_actX);
            snap->SetY(m_actY);
            snap->DoIt();
            if (snap->Snapped()) {
                m_actX = snap->SnapX();
                m_actY = snap->SnapY();
                // One signal for a vertex, two for a segment.
                port::host().beep();
                if (snap->SnapStatus() != ssVertex)
                    port::host().beep();
            }
        }
        AddCrdToActualEnd();
        PostToMainTool(tm_EditStep);
        SetModified(true);
        break;
    case 2:
        DeletePoint();
        break;
    case 3:
        DeleteObject();
        break;
    case 4:
        CheckAndStoreObject();
        break;
    default:
        handled = false;
        break;
    }
}

// ------------------------------------------------------------------ keys

void TPolyElementEditor::abandon()
{
    // Erased while the element is still held: with no poly element XORDraw draws nothing, and the
    // old picture would stay on the map. The element is then let go without a question, and
    // On_Activate starts the editor afresh.
    XORDraw();
    SetPolyElement(nullptr);
    SetGElement(nullptr);
    SetPolyElementBackUp(nullptr);
    SetModified(false);
    m_swap = false;
    On_Activate();
    RunMessages(2);
}

void TPolyElementEditor::On_tm_Keydown(TPluvoKeyEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare)
        return;
    const int key = event->Key();
    const int shift = event->Shift();
    const bool ctrl = shift & ssCtrl;
    TPolyElement *poly = PolyElement();
    const int n = poly ? poly->GetCoordsCount() : 0;
    // Outside the edit status just two keys count, and only with an element that has a vertex:
    // Ctrl+Enter stores it and Escape abandons it.
    if (EditorStatus() != gesEdit) {
        if (!poly || n < 1)
            return;
        if (key == vkReturn && ctrl) {
            handled = true;
            CheckAndStoreObject();
        } else if (key == vkEscape) {
            handled = true;
            abandon();
        }
        return;
    }
    TPointLineSnapTool *snap = m_snapTool.get();
    // Shift and Space switch the snap settings and are dealt with before the test for an element,
    // so they also work while nothing is being edited.
    if (key == vkShiftKey) {
        if (snap)
            snap->SetSnapToLineBody(!snap->SnapToLineBody());
        return;
    }
    if (key == vkSpace) {
        if (snap) {
            snap->SetSnapToLine(!snap->SnapToLine());
            handled = true;
        }
        return;
    }
    if (!poly || n < 1)
        return;
    // Set in advance and taken back in the default branch. A known key is therefore used up even
    // if its action is refused, for example Backspace on the last vertex left.
    handled = true;
    switch (key) {
    case vkBack:
        // The vertex at the active end, the one marked by the larger
        // square.
        if (n >= 2 && m_freeToChangeGeometry && MayRemoveVertex(m_headerAtTale ? 0 : n - 1)) {
            XORDraw();
            if (m_headerAtTale) {
                FreeVertex(0);
                m_actualCrdIndex = 0;
            } else {
                FreeVertex(n - 1);
                // The count is read again, as n dates from before the removal. Of five vertices,
                // number 4 is removed and number 3 becomes active.
                m_actualCrdIndex = poly->GetCoordsCount() - 1;
            }
            SetModified(true);
            XORDraw();
            SendInfo();
        }
        break;
    case vkTab:
        // Goes on to the next near line only from an unmodified element, so there are no changes
        // to ask about; StoreObject puts the present one back first.
        if (!Modified() && !CanCreateNewObject()) {
            StoreObject();
            NextNearLine();
        }
        break;
    case vkReturn:
        // Shift and Alt add a step before storing: closing the line, then swapping its direction.
        // With both held, the closing vertex is added before the order is reversed.
        if (ctrl) {
            if (shift & ssShift)
                CloseObject();
            if (shift & ssAlt)
                SwapDirection();
            CheckAndStoreObject();
        }
        break;
    case vkEscape:
        ConfirmAndStore();
        break;
    case vkDelete:
        if (ctrl) {
            if (m_freeToDelete) {
                DeleteObject();
                SendInfo();
            }
        } else {
            DeletePoint();
            SendInfo();
        }
        break;
    case vkR:
    case vkF3:
        XORDraw();
        break;
    default:
        handled = false;
        break;
    }
}

// ------------------------------------------------------------- snapping

void TPolyElementEditor::SnapDraw(int x, int y)
{
    // Keeps at most one snap circle on the screen, at (m_sx, m_sy) in page coordinates, with (0,
    // 0) standing for none. The call first draws over the old circle, which erases it, and then
    // draws the new one.
    auto *device = dynamic_cast<TCanvasDevice *>(Device());
    TCanvas *canvas = device ? device->Canvas() : nullptr;
    TPointLineSnapTool *snap = m_snapTool.get();
    auto ellipse = [&](int cx, int cy, int r) {
        if (!canvas)
            return;
        canvas->SetXorMode(true);
        QPen pen(EditorColor(Color()));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
        canvas->Pen() = pen;
        canvas->Brush() = QBrush();
        canvas->Ellipse(QRect(QPoint(cx - r, cy - r), QPoint(cx + r, cy + r)));
        canvas->SetXorMode(false);
    };
    // The radius is worked out only while no circle is showing. Erasing needs the very radius the
    // circle was drawn with, so a changed snap distance or scale takes effect after the next
    // SnapDraw(0, 0).
    if (m_sx != 0 || m_sy != 0)
        ellipse(m_sx, m_sy, m_sd);
    else if (snap && PageProjection())
        m_sd = PageProjection()->GetPageLength(snap->SnapDistance());
    m_sx = x;
    m_sy = y;
    if (x != 0 || y != 0)
        ellipse(x, y, m_sd);
}

// -------------------------------------------------------------- dialog

void TPolyElementEditor::ExecuteDialog()
{
    TPluvoDialog *dialog = Dialog();
    if (!dialog)
        return;
    // The user may do much while the dialog runs, and the editor or the dialog may be gone when it
    // returns; both are tested before any further use.
    const WeakRef<TPolyElementEditor> self(this);
    const WeakRef<TPluvoDialog> alive(dialog);
    editordialog::SetCaption(dialog, NewObject() ? QStringLiteral("Nová linie") : QStringLiteral("Stará linie"));
    dialog->SetInput(GElement() ? static_cast<TElement *>(GElement()) : PolyElement());
    editordialog::PlaceAtCursor(dialog);
    editordialog::SetElement(dialog, QStringLiteral("SnapTool"), SnapTool());
    editordialog::SetBool(dialog, QStringLiteral("FreeToDelete"), m_freeToDelete);
    editordialog::SetBool(dialog, QStringLiteral("FreeToChangeGeometry"), m_freeToChangeGeometry);
    editordialog::SetBool(dialog, QStringLiteral("AllowSwapDirection"), m_allowSwapDirection);
    dialog->SetModified(Modified());
    editordialog::Run(dialog);
    if (!self || !alive)
        return;
    editordialog::SendStatus(dialog);
    SetModified(dialog->Modified());
    // The dialog may have made an object for the geometry. It is taken over before the answer is
    // carried out, so that storing stores this object and not the bare line.
    if (auto *made = dynamic_cast<TGeometryElement *>(dialog->Output()); made && made != GElement())
        SetGElement(made);
    switch (editordialog::Result(dialog)) {
    case editordialog::drStore:
        StoreObject();
        break;
    case editordialog::drDeleteLine:
        if (m_freeToDelete)
            DeleteObject();
        break;
    case editordialog::drDeletePoint:
        DeletePoint();
        break;
    case editordialog::drClose:
        CloseObject();
        break;
    case editordialog::drContinue:
        break;
    case editordialog::drContinueWithCopy:
        // Editing goes on with a copy in place of the original: the held object, if there is one,
        // gets the copy as its geometry. The rights are tested again, since they were found for
        // the element edited until now.
        if (auto *copy = dynamic_cast<TPolyElement *>(CreateObjectCopy())) {
            XORDraw();
            TGeometryElement *g = GElement();
            SetPolyElement(copy);
            if (g)
                g->SetGeometry(copy);
            XORDraw();
            TestForDelete();
            TestForChangeGeometry();
        }
        break;
    case editordialog::drNextLine:
        if (!Modified() && !CanCreateNewObject()) {
            StoreObject();
            NextNearLine();
        }
        break;
    case editordialog::drSwap:
        SwapDirection();
        break;
    // Any other answer counts as leaving: a modified element brings up the confirm question, an
    // unmodified one is stored at once.
    default:
        ConfirmAndStore();
        break;
    }
}

// --------------------------------------------------------------- store

void TPolyElementEditor::RecalculateElement()
{
    // Box and label values follow from the vertices and go stale when one moves. Both ways of
    // storing call this before the element is handed on.
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    poly->RecalculateRect();
    poly->CalculateLabelProps();
    // A moved border line moves the areas built on it.
    if (auto *line = dynamic_cast<TPolyLineElement *>(poly))
        UpdateAreasOfLines({line});
}

// Notes the layers that own the element so that PutBackHome can return it there. Bordering areas
// and quadtrees are owners too, but they are not layers and are left out. The references are weak,
// so a layer freed during the edit is passed over.
void TPolyElementEditor::RememberHomes(TElement *element)
{
    m_homes.clear();
    if (!element)
        return;
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (auto *owner = dynamic_cast<TEntity *>(element->GetOwnerEntity(i));
            owner && !owner->Is<TPolyLineAreaElement>() && !owner->Is<TQTree>())
            m_homes.emplace_back(owner);
}

// Answers the names of the layers the element was really added to. A layer that already holds it
// is skipped, so a second call adds no duplicate.
QStringList TPolyElementEditor::PutBackHome(TElement *element)
{
    QStringList homes;
    for (const WeakRef<TEntity> &home : m_homes)
        if (TEntity *h = home.get(); h && h->IndexOf(element) < 0) {
            AddToLayer(*h, element);
            homes << h->GetName();
        }
    return homes;
}

// Clears whatever refers to the element just edited. Dropping the backup also resets the active
// vertex index.
void TPolyElementEditor::ForgetElement()
{
    SetPolyElement(nullptr);
    SetGElement(nullptr);
    SetPolyElementBackUp(nullptr);
    m_homes.clear();
    SetModified(false);
    m_swap = false;
}

// Finishes the edit: the store tool takes the element, or without one a chosen element goes back
// to its layers; then the editor lets go of it and starts afresh. A refusal comes before any
// change, so the element stays in hand. An element with fewer than two vertices is not passed on
// for storing.
void TPolyElementEditor::StoreObject()
{
    const WeakRef<TPolyElementEditor> self(this);
    if (RefuseStore())
        return;
    if (TPolyElement *poly = PolyElement()) {
        RecalculateElement();
        TElement *stored = GElement() ? static_cast<TElement *>(GElement()) : poly;
        if (poly->GetCoordsCount() > 1) {
            if (TTool *store = StoreTool()) {
                store->SetInput(stored);
                store->DoIt();
                if (!self)
                    return;
                PostToMainTool(tm_ModelChanged);
            } else if (!NewObject()) {
                // A chosen element goes back where it was taken from.
                PutBackHome(stored);
                if (Modified())
                    PostToMainTool(tm_ModelChanged);
            }
        }
        // Has to come before ForgetElement, since the picture can be erased only while its element
        // is still known.
        XORDraw();
        PostMsgToOwners(tm_Review, stored, false);
    }
    ForgetElement();
    On_Activate();
    if (self)
        RunMessages(2);
}

// Answers whether the editor is done with the element. False means that the user cancelled or the
// store was refused, and editing goes on; IsPossibleToDeactivate passes this answer on.
bool TPolyElementEditor::ConfirmAndStore()
{
    if (!Modified()) {
        StoreObject();
        return true;
    }
    const WeakRef<TPolyElementEditor> self(this);
    const WeakRef<TPolyElement> held(PolyElement());
    // Stored when the editor let go of the element: a refused store keeps
    // it, and editing goes on.
    const auto stored = [&] { return !self || !held || self->PolyElement() != held.get(); };
    const port::MsgButton answer =
        port::host().ask(ConfirmText(), GetName(),
                         int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel));
    if (answer == port::MsgButton::Yes) {
        CheckAndStoreObject();
        return stored();
    }
    // Declining still ends in StoreObject: a chosen element has to go back to its layers, now with
    // its old geometry. A new one has been dropped by RestoreObject, which leaves nothing to
    // store.
    if (answer == port::MsgButton::No) {
        XORDraw();
        RestoreObject();
        XORDraw();
        StoreObject();
        return stored();
    }
    return false;
}

// Runs the dialog hidden on the element, so that an object the dialog makes for it is taken over
// just as after a visible run, and then stores.
void TPolyElementEditor::CheckAndStoreObject()
{
    const WeakRef<TPolyElementEditor> self(this);
    if (TPluvoDialog *dialog = Dialog()) {
        dialog->SetInput(GElement() ? static_cast<TElement *>(GElement()) : PolyElement());
        editordialog::RunHidden(dialog);
        if (!self)
            return;
        if (auto *made = dynamic_cast<TGeometryElement *>(dialog->Output()); made && made != GElement())
            SetGElement(made);
    }
    StoreObject();
}

void TPolyElementEditor::TakeBackup()
{
    TPolyElement *poly = PolyElement();
    // The qualified call goes past any override, because the backup needs nothing but the plain
    // coordinates.
    auto *copy = poly ? dynamic_cast<TPolyElement *>(TPolyElementEditor::CreateObjectCopy()) : nullptr;
    SetPolyElementBackUp(copy);
    m_backupVertices.clear();
    if (!poly)
        return;
    // Entry i refers to the element's own vertex object whose place is vertex i of the copy. The
    // copy knows the places but not which objects, perhaps shared with other lines, stood there.
    for (int i = 0; i < poly->GetCoordsCount(); ++i)
        m_backupVertices.emplace_back(poly->GetCoord(i));
}

// A new element has no earlier state and is simply dropped. For a chosen one the vertices go back
// to their places and order at the time of choosing.
void TPolyElementEditor::RestoreObject()
{
    if (NewObject()) {
        SetPolyElement(nullptr);
        return;
    }
    TPolyElement *poly = PolyElement();
    TPolyElement *backup = m_backup.get();
    if (!poly || !backup)
        return;
    // Undone first and through SwapDirection, because a swap also changed the direction noted in
    // the bordering areas; restoring coordinates alone would leave those reversed. m_swap is true
    // only after an odd number of swaps.
    const bool swapped = m_swap;
    if (swapped)
        SwapDirection();
    // The backup's coordinates go into the element's own vertex objects,
    // so that lines sharing a vertex stay joined; vertices added since
    // leave the element, deleted ones come back.
    const int n = backup->GetCoordsCount();
    std::vector<T2DCoordinate *> wanted;
    for (int i = 0; i < n; ++i) {
        T2DCoordinate *v = i < int(m_backupVertices.size()) ? m_backupVertices[size_t(i)].get() : nullptr;
        if (!v)
            v = new T2DCoordinate;
        v->setXY(backup->GetX(i), backup->GetY(i));
        wanted.push_back(v);
    }
    // Runs from the end, so that removing a child does not shift those still to be looked at.
    for (int i = poly->GetCount() - 1; i >= 0; --i)
        if (std::find(wanted.begin(), wanted.end(), poly->Get(i)) == wanted.end())
            poly->FreeElementIndex(i);
    // Places before i are already right, so a wanted vertex found in the element lies beyond i and
    // is exchanged into place; one not found is inserted. Say A, B, C was edited to A, C, D: D has
    // just left, A stays, B goes in at 1 and C is then at 2.
    for (int i = 0; i < n; ++i) {
        T2DCoordinate *v = wanted[size_t(i)];
        if (i < poly->GetCount() && poly->Get(i) == v)
            continue;
        const int at = poly->IndexOf(v);
        if (at > i)
            poly->ExchangeElementsIndex(i, at);
        else
            poly->InsertElement(i, v);
    }
    poly->RecalculateRect();
    SetModified(false);
    m_swap = false;
}

void TPolyElementEditor::CreatePopUp(int x, int y)
{
    const QLocale locale;
    const WeakRef<TPolyElementEditor> self(this);
    // The two coordinate entries have no action and just show the position. The confirm entry
    // holds the editor weakly, in case it is gone when the entry is chosen.
    ShowPopUpMenu(QPoint(x, y), {{QStringLiteral("X=") + locale.toString(ActX(), 'g', 15), {}},
                                 {QStringLiteral("Y=") + locale.toString(ActY(), 'g', 15), {}},
                                 {QStringLiteral("Potvrzení"), [self] {
                                      if (self)
                                          self->StoreWithoutDialog(self.get());
                                  }}});
}

// Stores without the hidden dialog run of CheckAndStoreObject. The argument is not read; what gets
// stored is the element the editor holds.
void TPolyElementEditor::StoreWithoutDialog(TElement *)
{
    const WeakRef<TPolyElementEditor> self(this);
    TPolyElement *poly = PolyElement();
    if (!poly || RefuseStore())
        return;
    RecalculateElement();
    TElement *stored = GElement() ? static_cast<TElement *>(GElement()) : poly;
    if (TTool *store = StoreTool()) {
        store->SetInput(stored);
        store->DoIt();
        if (!self)
            return;
    } else if (!NewObject()) {
        // As a store: a chosen element goes back where it was taken from.
        PutBackHome(stored);
    }
    XORDraw();
    PostMsgToOwners(tm_Review, stored, false);
    RunMessages();
    if (!self)
        return;
    SetPolyElement(nullptr);
    On_Activate();
}

// ------------------------------------------------------------ changes

void TPolyElementEditor::FreeVertex(int index)
{
    // Neither draws nor corrects m_actualCrdIndex. The callers do both, as they know which vertex
    // should be active next.
    TPolyElement *poly = PolyElement();
    if (TElement *v = poly ? poly->GetCoord(index) : nullptr)
        poly->FreeElement(v);
}

void TPolyElementEditor::DeleteObject()
{
    const WeakRef<TPolyElementEditor> self(this);
    // Asked before CreateNewObject puts a fresh element in place of the one the answer is about.
    const bool chosen = !NewObject();
    XORDraw();
    SetGElement(nullptr);
    SetPolyElementBackUp(nullptr);
    // With its homes forgotten, a later store cannot put the deleted element back into its layers.
    m_homes.clear();
    CreateNewObject();
    PostToMainTool(tm_ModelChanged, ChangedProject());
    RunMessages();
    if (self && chosen)
        On_Activate();
}

// Works on the active vertex and leaves at least one in the element. It needs the geometry right
// and the consent of MayRemoveVertex.
void TPolyElementEditor::DeletePoint()
{
    TPolyElement *poly = PolyElement();
    if (!poly || poly->GetCoordsCount() < 2 || m_actualCrdIndex < 0 || !m_freeToChangeGeometry ||
        !MayRemoveVertex(m_actualCrdIndex))
        return;
    XORDraw();
    FreeVertex(m_actualCrdIndex);
    // The vertex that followed moves into the gap and becomes active, unless the last one was
    // removed. Of four vertices with 3 active, three are left and the index becomes min(3, 2) = 2.
    m_actualCrdIndex = std::min(m_actualCrdIndex, poly->GetCoordsCount() - 1);
    SetModified(true);
    XORDraw();
}

// Closes by adding a vertex at the coordinates of the first: A, B, C becomes A, B, C, A. With
// fewer than three vertices there would be no area to enclose.
void TPolyElementEditor::CloseObject()
{
    TPolyElement *poly = PolyElement();
    if (!poly || poly->GetCoordsCount() < 3 || !m_freeToChangeGeometry)
        return;
    XORDraw();
    poly->AddXY(poly->GetX(0), poly->GetY(0));
    SetModified(true);
    XORDraw();
}

// Exchanges the vertex objects and not their coordinates, so a vertex shared with another line
// stays where it is. With five vertices, 0 changes with 4 and 1 with 3, while 2 remains.
void TPolyElementEditor::SwapDirection()
{
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    XORDraw();
    std::vector<TElement *> order(poly->Children().rbegin(), poly->Children().rend());
    for (int i = 0; i < int(order.size()) / 2; ++i)
        poly->ExchangeElementsIndex(i, int(order.size()) - 1 - i);
    // An area notes for its border lines the direction in which they are run through. The line has
    // just been turned round, so the note is turned too, and the area's outline keeps its course.
    for (int i = 0; i < poly->GetOwnersCount(); ++i)
        if (auto *area = dynamic_cast<TPolyLineAreaElement *>(poly->GetOwnerEntity(i))) {
            const int at = area->IndexOf(poly);
            if (at >= 0)
                area->SetOrigin(at, !area->GetOrigin(at));
        }
    SetModified(true);
    // Toggled rather than set, so two swaps cancel out and RestoreObject has nothing to undo.
    m_swap = !m_swap;
    XORDraw();
}

// Gathers the entities around the finder's point, for stepping through lines that lie close
// together. The list is emptied first, so it stays empty without a tree or with a tolerance of
// zero.
void TPolyElementEditor::FindNearLines()
{
    TQuickEntity *near = NearLines();
    near->Clear();
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    auto *tree = dynamic_cast<TQTree *>(finder->Input());
    const double tol = finder->Tolerance();
    if (!tree || tol <= 0)
        return;
    const double x = finder->X(), y = finder->Y();
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, x - tol, y - tol, x + tol, y + tol, 0); e;
         e = walker.GetNextElement()) {
        auto *rect = dynamic_cast<TRectEntity *>(e);
        // The walker searches by a square around the point; the hit test then checks the entity
        // itself against the tolerance. The IndexOf test keeps an entity from being listed twice.
        if (rect && near->IndexOf(rect) < 0 && rect->IsHitByXY(x, y, tol))
            near->AddElement(rect);
    }
}

// A new element may be deleted and changed freely, and so may a chosen one when no tool is set.
// Otherwise the tool's answer settles both rights. Call it before TestForChangeGeometry, which
// builds on the result.
void TPolyElementEditor::TestForDelete()
{
    m_freeToDelete = true;
    m_freeToChangeGeometry = true;
    if (!NewObject())
        if (TBooleanTool *tool = AllowDeleteTool()) {
            tool->SetInput(GElement() ? static_cast<TElement *>(GElement()) : PolyElement());
            tool->DoIt();
            m_freeToDelete = tool->Result();
            m_freeToChangeGeometry = m_freeToDelete;
        }
}

// Can only narrow what TestForDelete allowed: an element that may not be deleted keeps its
// geometry locked, and the second tool is not asked at all.
void TPolyElementEditor::TestForChangeGeometry()
{
    if (!m_freeToDelete)
        return;
    m_freeToChangeGeometry = true;
    if (!NewObject())
        if (TBooleanTool *tool = AllowChangeGeometryTool()) {
            tool->SetInput(GElement() ? static_cast<TElement *>(GElement()) : PolyElement());
            tool->DoIt();
            m_freeToChangeGeometry = tool->Result();
        }
}

// Sends the element's length and LastLength joined by a colon, or 0:0 without an element. The
// numbers follow the default locale, so the decimal mark may be a comma and a receiver has to read
// them accordingly.
void TPolyElementEditor::SendInfo()
{
    TPolyElement *poly = PolyElement();
    const QLocale locale;
    const QString text = poly ? locale.toString(poly->GetLength(), 'g', 15) + QLatin1Char(':') +
                                    locale.toString(poly->LastLength(), 'g', 15)
                              : QStringLiteral("0:0");
    PostTextMsgToOwners(tm_LengthChanged, text);
}

void TPolyElementEditor::StartEditing()
{
    const WeakRef<TPolyElementEditor> self(this);
    PostMsgToOwners(tm_ReviewByElement, GElement() ? static_cast<TElement *>(GElement()) : PolyElement(), false);
    RunMessages(2);
}

// Makes an element of the same class from the coordinates alone, so moving a vertex of the copy
// leaves the original as it is. Attributes and vertex sharing are not carried over. Answers null
// without an element or when the class cannot be made.
TElement *TPolyElementEditor::CreateObjectCopy()
{
    TPolyElement *poly = PolyElement();
    if (!poly)
        return nullptr;
    auto *copy = dynamic_cast<TPolyElement *>(CreateElementByClassName(poly->ClassName()));
    if (!copy)
        return nullptr;
    for (int i = 0; i < poly->GetCoordsCount(); ++i)
        copy->AddXY(poly->GetX(i), poly->GetY(i));
    copy->RecalculateRect();
    return copy;
}

void TPolyElementEditor::On_tm_ElementSelected(TPluvoMessage *&message, bool &handled)
{
    if (!message || !SelectTool() || message->Sender() != SelectTool())
        return;
    // Comes before the inherited handler, which takes the element over; the layers are to be read
    // from its owners as they were when it was chosen.
    RememberHomes(message->Data());
    TGraphicEditor::On_tm_ElementSelected(message, handled);
    // A chosen element always has a backup: "Ne" in the confirm question
    // then discards the changes.
    TakeBackup();
    TestForDelete();
    TestForChangeGeometry();
}

// ----------------------------------------------------------- lifecycle

void TPolyElementEditor::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TGraphicEditor::On_tm_Review(message, handled);
    // The redraw wiped the XOR picture and the snap circle with it.
    m_sx = m_sy = 0;
    // One draw and not a pair, since the old picture is already gone and a second would erase the
    // new one. While another tool is active the picture is not shown.
    if (Active() && !GetActiveTool())
        XORDraw();
}

void TPolyElementEditor::On_Activate()
{
    TGraphicEditor::On_Activate();
}

void TPolyElementEditor::On_DeActivate()
{
    // Uses the same condition as the draw after a redraw, so the picture is erased just when it is
    // showing; under any other condition this call would draw it instead.
    if (Active() && !GetActiveTool())
        XORDraw();
    if (TPointLineSnapTool *snap = SnapTool())
        snap->SetFrameQT(nullptr);
    TGraphicEditor::On_DeActivate();
}

// With another tool active or no element in hand there is nothing to settle. Otherwise an
// unmodified element is stored silently, and a modified one brings up the question, where Cancel
// keeps the editor active.
bool TPolyElementEditor::IsPossibleToDeactivate()
{
    if (!TGraphicEditor::IsPossibleToDeactivate())
        return false;
    if (GetActiveTool() || !PolyElement())
        return true;
    return ConfirmAndStore();
}

// --------------------------------------------------------------- drawing

void TPolyElementEditor::RepaintOwners()
{
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

// Draws a square around (x, y) in model units, with h as half its side: for (10, 20) and h = 2 it
// runs from corner (12, 22) round to the same corner, with sides of 4.
void TPolyElementEditor::DrawRect(double x, double y, double h)
{
    TDevice *device = Device();
    if (!device)
        return;
    device->MoveTo(x + h, y + h);
    device->LineTo(x - h, y + h);
    device->LineTo(x - h, y - h);
    device->LineTo(x + h, y - h);
    device->LineTo(x + h, y + h);
}

// A second call with the same state erases the first. Whatever the drawing reads, here the
// vertices and in the derived editors also the active index, the active end and the closing flag,
// must stay unchanged between drawing and erasing.
void TPolyElementEditor::XORDraw()
{
    TPolyElement *poly = PolyElement();
    TDevice *device = Device();
    if (!poly || !device || poly->GetCoordsCount() < 2)
        return;
    BeginXor(3);
    device->Polyline(poly);
    EndXor();
}

// To be called between BeginXor and EndXor, with both an element and a device present, as neither
// is tested here. The active vertex gets a second square besides the common one, and the end where
// vertices are added gets a larger one.
void TPolyElementEditor::DrawMarkers()
{
    TPolyElement *poly = PolyElement();
    const int n = poly->GetCoordsCount();
    const double tol = Tol(), small = Tol(EditPixelTolerance - 1), big = Tol(EditPixelTolerance + 2);
    for (int i = 0; i < n; ++i)
        DrawRect(poly->GetX(i), poly->GetY(i), tol);
    if (m_actualCrdIndex >= 0 && m_actualCrdIndex < n)
        DrawRect(poly->GetX(m_actualCrdIndex), poly->GetY(m_actualCrdIndex), small);
    if (n > 0) {
        const int end = m_headerAtTale ? 0 : n - 1;
        const double ex = poly->GetX(end), ey = poly->GetY(end);
        DrawRect(ex, ey, big);
        // The cross over the active end shows that the dragged end is close enough to the other to
        // be joined.
        if (m_closeEnds) {
            const double d = 2 * big;
            TDevice *device = Device();
            device->MoveTo(ex - d, ey - d);
            device->LineTo(ex + d, ey + d);
            device->MoveTo(ex - d, ey + d);
            device->LineTo(ex + d, ey - d);
        }
    }
}

// ------------------------------------------------------ TPolyLineEditor

void TPolyLineEditor::declareProperties(PropertyTable<TPolyLineEditor> &t)
{
    t.readOnly("Length", &Self::Length);
}

TPolyLineEditor::TPolyLineEditor()
{
    InitPolyElementEditor();
}

double TPolyLineEditor::Length() const
{
    return ElementLength();
}

double TPolyElementEditor::ElementLength() const
{
    TPolyElement *poly = PolyElement();
    return poly ? poly->GetLength() : 0.0;
}

double TPolyElementEditor::ElementArea() const
{
    TPolyElement *poly = PolyElement();
    const double a = poly ? std::abs(poly->GetArea()) : 0.0;
    // The sign that GetArea may give is dropped, and rounding residue reads as exactly zero: -12.5
    // gives 12.5, while 0.00000004 gives 0.
    return a < 1e-7 ? 0.0 : a;
}

// Draws markers even for a single vertex, so the first click is visible at once; the line itself
// needs two.
void TPolyLineEditor::XORDraw()
{
    TPolyElement *poly = PolyElement();
    TDevice *device = Device();
    if (!poly || !device)
        return;
    BeginXor(1);
    if (poly->GetCoordsCount() > 1)
        device->Polyline(poly);
    DrawMarkers();
    EndXor();
    RepaintOwners();
}

// The old picture is erased while its element is still the output. Both indices are reset because
// they count vertices of the element being replaced.
void TPolyLineEditor::CreateNewObject()
{
    if (PolyElement())
        XORDraw();
    SetGElement(nullptr);
    SetPolyElement(new TPolyLineElement);
    m_actualCrdIndex = -1;
    m_movedCrdIndex = -1;
}

void TPolyLineEditor::On_tm_DragDrop(TPluvoMouseEvent *, bool &handled)
{
    if (Snapping())
        SnapDraw(0, 0);
    TPolyElement *poly = PolyElement();
    // Without the closing flag a drop has nothing left to do: the last drag-over already put the
    // vertex in place. The event then stays unhandled.
    if (!m_closeEnds || !poly || poly->GetCoordsCount() < 2)
        return;
    try {
        XORDraw();
        const int last = poly->GetCoordsCount() - 1;
        // The dragged end takes the exact position of the other end.
        const int dragged = m_actualCrdIndex == 0 ? 0 : last;
        // With five vertices, dragging vertex 0 gives it the place of 4, and dragging 4 gives it
        // the place of 0. The end that was not dragged stays put, along with any line joined
        // there.
        const int other = dragged == 0 ? last : 0;
        poly->GetCoord(dragged)->setXY(poly->GetX(other), poly->GetY(other));
        // Cleared between the two draws, so the first one erases the cross and the second leaves
        // it out.
        m_closeEnds = false;
        DraggedVertexMoved();
        XORDraw();
    } catch (const std::exception &e) {
        port::showMessage(QStringLiteral("Měření: ") + QString::fromUtf8(e.what()));
    }
    handled = true;
}

// --------------------------------------------------------- TShapeEditor

void TShapeEditor::declareProperties(PropertyTable<TShapeEditor> &t)
{
    t.readOnly("Length", &Self::Length);
    t.readOnly("Area", &Self::Area);
}

TShapeEditor::TShapeEditor()
{
    InitPolyElementEditor();
}

double TShapeEditor::Length() const
{
    return ElementLength();
}

double TShapeEditor::Area() const
{
    return ElementArea();
}

// The outline follows the number of vertices: from three on it is a closed polygon, with two a
// plain line, and with one just the markers.
void TShapeEditor::XORDraw()
{
    TPolyElement *poly = PolyElement();
    TDevice *device = Device();
    if (!poly || !device)
        return;
    BeginXor(1);
    if (poly->GetCoordsCount() > 2)
        device->Polygon(poly);
    else if (poly->GetCoordsCount() > 1)
        device->Polyline(poly);
    DrawMarkers();
    EndXor();
    RepaintOwners();
}

void TShapeEditor::CreateNewObject()
{
    if (PolyElement()) {
        XORDraw();
        SetPolyElement(nullptr);
    }
    // The shape is held as a line element too; its closed form comes from drawing it as a polygon,
    // not from the element's class.
    SetPolyElement(new TPolyLineElement);
    m_actualCrdIndex = -1;
    m_movedCrdIndex = -1;
}

} // namespace pluvo
