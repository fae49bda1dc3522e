/*
 * Lets the user pick a line and cuts it in two at an inner vertex. While the status is gesSelect
 * the base class searches for the line under the pointer, and a release takes that line as the
 * edited element and moves to gesSetup. From then on followPointer keeps m_actualPointIndex at the
 * nearest inner vertex, until a right release drops the line or another one divides it in
 * StoreObject. Both ways end in On_Activate, ready for the next line.
 */
#include "platform/editing/editors/t_PolyLineDivider.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/geometry/shapes/LineDivision.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineDivider, TPolyLineEditorNoFrame, "t_PolyLineDivider")

void TPolyLineDivider::On_Activate()
{
    // Must precede the base call, which reads this setting: with creation off it ends in gesSelect
    // instead of starting a new line in gesEdit.
    SetCanCreateNewObject(false);
    TPolyLineEditorNoFrame::On_Activate();
}

void TPolyLineDivider::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSetup) {
        TPolyLineEditorNoFrame::On_tm_MouseDown(event, handled);
        return;
    }
    // The click divides at the vertex nearest to where it is pressed,
    // also when no move came since the line was picked.
    if (event->Button() == mbLeft)
        followPointer(event);
}

void TPolyLineDivider::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSetup) {
        TPolyLineEditorNoFrame::On_tm_MouseMove(event, handled);
        return;
    }
    followPointer(event);
}

void TPolyLineDivider::followPointer(TPluvoMouseEvent *event)
{
    TPolyElement *poly = PolyElement();
    if (!poly || m_ignoreMouseMove)
        return;
    // The first XORDraw erases, so it has to run before the pointer position and the vertex index
    // change; the one at the end draws the new state.
    XORDraw();
    double x = 0, y = 0;
    ModelPointOf(event->X(), event->Y(), x, y);
    SetActXY(x, y);
    double best = 1e30;
    int nearest = m_actualPointIndex;
    // The ends are left out, since a cut there would leave a piece of one vertex. With 5 vertices
    // the candidates are 1, 2 and 3; at equal distance the lower index wins.
    for (int i = 1; i < poly->GetCoordsCount() - 1; ++i) {
        const double d = std::hypot(poly->GetX(i) - x, poly->GetY(i) - y);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    m_actualPointIndex = nearest;
    XORDraw();
}

void TPolyLineDivider::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (ZeroActivity())
        return;
    // The messages run below may destroy the editor, so self is tested before members are used
    // again.
    const WeakRef<TPolyLineDivider> self(this);
    if (EditorStatus() == gesSelect) {
        TElement *line = FoundLine();
        if (!line || !IsLine(line))
            return;
        handled = true;
        SetHighActivity(true);
        SetInput(line);
        TEntity *level = nullptr, *project = nullptr;
        FindLevel_ProjectEntity(line, level, project);
        SetActualLevelAndProject(level, project);
        SendProjectChange();
        if (!self)
            return;
        // The line stays in its layer while it is divided.
        if (auto *g = dynamic_cast<TGeometryElement *>(line))
            SetGElement(g);
        else if (auto *poly = dynamic_cast<TPolyElement *>(line))
            SetPolyElement(poly);
        TakeBackup();
        StartEditing();
        RunMessages();
        if (!self)
            return;
        SetEditorStatus(gesSetup);
        // Until the pointer moves, the first inner vertex is the chosen one.
        m_actualPointIndex = 1;
        XORDraw();
        return;
    }
    if (EditorStatus() != gesSetup)
        return;
    handled = true;
    if (event->Button() == mbRight) {
        XORDraw();
        ForgetElement();
        On_Activate();
        if (self)
            RunMessages(2);
        return;
    }
    StoreObject();
}

void TPolyLineDivider::StoreObject()
{
    const WeakRef<TPolyLineDivider> self(this);
    // Makes followPointer do nothing while RunMessages below delivers waiting mouse moves.
    m_ignoreMouseMove = true;
    XORDraw();
    TPolyElement *poly = PolyElement();
    const int k = m_actualPointIndex;
    const int last = poly ? poly->GetCoordsCount() - 1 : -1;
    auto *line = dynamic_cast<TPolyLineElement *>(poly);
    // Only a polyline with an inner vertex is cut: with 4 vertices last is 3 and k may be 1 or 2.
    // Otherwise the element is just let go.
    if (line && last >= 2 && k > 0 && k < last) {
        const WeakRef<TPolyLineElement> divided(line);
        // The line is the editor's no more before it is divided: its
        // owners, not the editor, take the new line in (a layer adds it, a
        // map object copies itself around it).
        SetPolyElement(nullptr);
        SetGElement(nullptr);
        SetPolyElementBackUp(nullptr);
        // The layer of the divided line holds the new one too.
        const WeakRef<TPolyLineElement> made(divided ? DivideLineAtVertex(*divided, k, ActualLevel()) : nullptr);
        RunMessages();
        if (!self)
            return;
        SetEditorStatus(gesSelect);
        PostToMainTool(tm_ModelChanged, ActualProject());
        auto *both = new TGeometryElementCollection;
        both->SetName(QStringLiteral("2"));
        // An inverted box, which the first line replaces whole. If neither line is left it stays
        // inverted and the test below sets no rectangle.
        TDoubleRect box{1e300, 1e300, -1e300, -1e300};
        for (TRectEntity *line : {static_cast<TRectEntity *>(divided.get()), static_cast<TRectEntity *>(made.get())})
            if (line) {
                box.MinX = std::min(box.MinX, line->MinX());
                box.MinY = std::min(box.MinY, line->MinY());
                box.MaxX = std::max(box.MaxX, line->MaxX());
                box.MaxY = std::max(box.MaxY, line->MaxY());
            }
        if (box.MinX <= box.MaxX)
            both->SetByDoubleRect(box);
        PostMsgToOwners(tm_ReviewByElement, both, true);
    }
    ForgetElement();
    On_Activate();
    m_ignoreMouseMove = false;
    if (self)
        RunMessages(2);
}

void TPolyLineDivider::XORDraw()
{
    TPolyElement *poly = PolyElement();
    TDevice *device = Device();
    if (!poly || !device || poly->GetCoordsCount() <= 2)
        return;
    // The dotted line ties the pointer to the vertex where a click would cut.
    if (EditorStatus() == gesSetup && poly->GetCoord(m_actualPointIndex)) {
        BeginXor(1, Qt::DotLine);
        device->MoveTo(poly->GetX(m_actualPointIndex), poly->GetY(m_actualPointIndex));
        device->LineTo(ActX(), ActY());
    }
    BeginXor(1);
    device->Polyline(poly);
    for (int i = 0; i < poly->GetCoordsCount(); ++i)
        DrawRect(poly->GetX(i), poly->GetY(i), Tol(2));
    // The chosen vertex gets a second square, 4 pixels in half size against 2 for the others.
    if (poly->GetCoord(m_actualPointIndex))
        DrawRect(poly->GetX(m_actualPointIndex), poly->GetY(m_actualPointIndex), Tol(4));
    EndXor();
    RepaintOwners();
}

} // namespace pluvo
