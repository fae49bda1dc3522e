/*
 * Turns presses, drags and releases on the map into picked elements and passes the result to a
 * selection layer, to Output, to scripts or to the owners. Frame selectors do the whole search on
 * release, in FramePick. Layer selectors search a quadtree on each move and press, and the release
 * takes the finder's last answer, so activation must fill the tree first. Both paths end in
 * ProcessSelect, while a dragged rectangle ends in ProcessSelectForRect. Highlighting can deliver
 * pending messages, so other handlers may run in the middle of a selection.
 */
#include "platform/editing/editors/t_GraphicSelectors.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Canvas.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_PickUpGeometry.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGraphicSelector, TFrameTool, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineSelector, TGraphicSelector, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS_NOPROPS(TAreaSelector, TGraphicSelector, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS_NOPROPS(TPointSelector, TGraphicSelector, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS(TGraphicSelectorNoFrame, TGraphicSelector, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineSelectorNoFrame, TGraphicSelectorNoFrame, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS(TQTreeSelector, TGraphicSelector, "t_GraphicSelectors")
PLUVO_DEFINE_CLASS(TDoubleQTreeSelector, TQTreeSelector, "t_GraphicSelectors")

void TGraphicSelector::declareProperties(PropertyTable<TGraphicSelector> &t)
{
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("LocalLevelName", &Self::LocalLevelName, &Self::SetLocalLevelName);
    t.add("MultiSelect", &Self::MultiSelect, &Self::SetMultiSelect);
    t.add("SelectLevelName", &Self::SelectLevelName, &Self::SetSelectLevelName);
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("DialogScript", &Self::DialogScript, &Self::SetDialogScript);
    t.add("OnSelectScript", &Self::OnSelectScript, &Self::SetOnSelectScript);
    t.add("InterpretAlways", &Self::InterpretAlways, &Self::SetInterpretAlways);
    t.add("SelX", &Self::SelX, &Self::SetSelX);
    t.add("SelY", &Self::SelY, &Self::SetSelY);
}

void TGraphicSelectorNoFrame::declareProperties(PropertyTable<TGraphicSelectorNoFrame> &t)
{
    t.add("Cursor1Name", &Self::Cursor1Name, &Self::SetCursor1Name);
    t.add("Cursor0Name", &Self::Cursor0Name, &Self::SetCursor0Name);
    t.add("Cursor2Name", &Self::Cursor2Name, &Self::SetCursor2Name);
}

void TQTreeSelector::declareProperties(PropertyTable<TQTreeSelector> &t)
{
    // The tree is held only through a weak reference, so the property is marked as not stored and
    // must be set again by whoever supplies the tree.
    t.add("QTree", &Self::QTree, &Self::SetQTree).stored(false);
}

void TDoubleQTreeSelector::declareProperties(PropertyTable<TDoubleQTreeSelector> &t)
{
    t.add("QTree1", &Self::QTree1, &Self::SetQTree1).stored(false);
}

TEntity *TGraphicSelector::FindLevel(const QString &level)
{
    // A blank name gives null without a lookup. Callers depend on this, since an unset level name
    // is a normal state and not an error.
    return level.trimmed().isEmpty() ? nullptr : LevelOfCommandLine(level);
}

void TGraphicSelector::PostScript(const QString &file)
{
    // An empty script name, a missing world or a missing main tool each make this a silent no-op,
    // so callers post without checking. The script is only queued here, so callers can't count on
    // its effects when this returns.
    if (file.isEmpty())
        return;
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        PostTextMsg(tm_Run, file, main);
}

double TGraphicSelector::ModelTolerance() const
{
    TDevice *device = Device();
    return device ? device->Projection()->GetModelLength(m_pixelTolerance) : 0.0;
}

// Converts the event's device position to model coordinates. Without a device it returns false and
// leaves x and y untouched.
bool TGraphicSelector::ModelPoint(const TPluvoMouseEvent *event, double &x, double &y) const
{
    TDevice *device = Device();
    if (!device)
        return false;
    x = device->Projection()->GetModelX(event->X());
    y = device->Projection()->GetModelY(event->Y());
    return true;
}

void TGraphicSelector::Highlight(TElement *element)
{
    TInterpret *renderer = Interpret();
    if (!renderer || !element)
        return;
    renderer->Reset(Device());
    renderer->SetInput(element);
    renderer->DoIt();
    renderer->Close();
    // Owners get the repaint request and pending messages are then delivered before this returns,
    // so callers must expect handlers to run inside the call.
    PostMsgToOwners(tm_RePaint, nullptr, false);
    ProcessPendingMessages();
}

// Works in two ways. Without a selection level name the choice is a single element in Output; with
// one, the choice is the membership of that layer, and a missing layer ends the call with nothing
// changed.
void TGraphicSelector::ProcessSelect(TElement *selected, bool multiSel)
{
    if (m_selectLevelName.isEmpty()) {
        // Picking the same element again does nothing, and the script isn't posted. A null pick
        // passes this test, so a click on nothing still posts the script.
        if (selected && selected == Output())
            return;
        if (m_interpretAlways) {
            // The old element is drawn once more before Output is replaced, because afterwards
            // there is no reference to it here.
            if (TElement *old = Output())
                Highlight(old);
            SetOutput(selected);
            if (selected)
                Highlight(selected);
        }
        PostScript(m_onSelectScript);
        return;
    }
    // The layer is looked up by name on every call, so the cached reference follows a changed name
    // or a replaced layer.
    m_selectLevel = FindLevel(m_selectLevelName);
    TEntity *selection = m_selectLevel.get();
    if (!selection)
        return;
    bool changed = false;
    // A plain click empties the layer first, and going from the last index down keeps the
    // remaining indices valid. With A and B selected, a plain click on A leaves only A, while a
    // multi-select click on A skips this block and leaves only B.
    if (!multiSel) {
        Highlight(selection);
        changed = selection->GetCount() > 0;
        // Members owned elsewhere as well are only detached.
        while (selection->GetCount() > 0)
            selection->FreeElementIndex(selection->GetCount() - 1);
    }
    if (selected) {
        if (selection->IndexOf(selected) < 0)
            selection->AddElement(selected);
        else
            selection->FreeElement(selected);
        changed = true;
        if (auto *rect = dynamic_cast<TRectEntity *>(selection))
            rect->ResetAndUpdate();
        Highlight(selected);
    }
    // Stays false when a plain click on nothing meets an empty layer, or a multi-select click hits
    // nothing, so the main tool isn't told of a change that didn't happen.
    if (changed)
        PostToMainTool(tm_ModelChanged);
}

void TGraphicSelector::PostToMainTool(int code)
{
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        PostMsg(code, main, nullptr, false);
}

// Draws the rubber band in XOR mode, so a second call with the same m_shR erases the first. Each
// change of m_shR during a drag must therefore sit between two calls.
void TGraphicSelector::drawShR()
{
    TDevice *device = Device();
    if (!device)
        return;
    device->SetPen(QPen(QColor(255, 0, 0)));
    device->SetBrush(QBrush());
    device->SetXorMode(true);
    device->MoveToDevice(m_shR.left(), m_shR.top());
    device->LineToDevice(m_shR.right(), m_shR.top());
    device->LineToDevice(m_shR.right(), m_shR.bottom());
    device->LineToDevice(m_shR.left(), m_shR.bottom());
    device->LineToDevice(m_shR.left(), m_shR.top());
    device->SetXorMode(false);
}

void TGraphicSelector::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // Both corners start at the press point. The left top corner stays there as the anchor, and
    // the drag moves only right and bottom.
    if (m_multiSelect)
        m_shR = QRect(QPoint(event->X(), event->Y()), QPoint(event->X(), event->Y()));
}

void TGraphicSelector::On_tm_StartDrag(TPluvoMouseEvent *, bool &)
{
    if (!m_multiSelect)
        return;
    m_dragging = true;
    // Gives the first outline a size of two pixels, which the next drag step or the end of the
    // drag erases by drawing it again.
    m_shR.setRight(m_shR.left() + 2);
    m_shR.setBottom(m_shR.top() + 2);
    drawShR();
}

void TGraphicSelector::On_tm_DragOver(TPluvoMouseEvent *event, bool &)
{
    if (!m_multiSelect || !m_dragging)
        return;
    // Erases the old outline before the corner moves; after the change its coordinates would be
    // lost and the old lines would stay on screen.
    drawShR();
    m_shR.setRight(event->X());
    m_shR.setBottom(event->Y());
    drawShR();
}

void TGraphicSelector::On_tm_DragEnd(TPluvoMouseEvent *event, bool &)
{
    if (!m_multiSelect || !m_dragging)
        return;
    m_dragging = false;
    // Erases the last outline. The rectangle used below is the one from the last drag step, as the
    // position of this event isn't read.
    drawShR();
    TDevice *device = Device();
    if (!device)
        return;
    TPageProjection *p = device->Projection();
    const double ax = p->GetModelX(m_shR.left()), bx = p->GetModelX(m_shR.right());
    const double ay = p->GetModelY(m_shR.bottom()), by = p->GetModelY(m_shR.top());
    const int shift = event->Shift();
    // Mode 0 adds, 1 toggles and 2 removes, as ProcessSelectForRect applies them. Shift wins when
    // Ctrl is held as well.
    const int mode = (shift & ssShift) ? 1 : (shift & ssCtrl) ? 2 : 0;
    // The drag may run in any direction, so right can be less than left. Taking min and max hands
    // over ordered corners in each case.
    ProcessSelectForRect(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by), mode);
}

void TGraphicSelector::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TFrameTool::On_tm_Review(message, handled);
    // The redraw removed the highlights.
    SetOutput(nullptr);
    PostScript(m_onSelectScript);
}

void TGraphicSelector::On_Activate()
{
    TFrameTool::On_Activate();
    SetOutput(nullptr);
    PostScript(m_onSelectScript);
}

void TGraphicSelector::On_DeActivate()
{
    // Must come before the base call and before Output is cleared, because ProcessSelect redraws
    // the element still held in Output.
    if (m_selectLevelName.isEmpty() && m_interpretAlways && Output())
        ProcessSelect(nullptr, false);
    TFrameTool::On_DeActivate();
    SetOutput(nullptr);
    SetCursorIndex(-1);
    PostScript(m_onSelectScript);
}

// Asking the question already deactivates the tool and delivers the pending messages, and the
// answer is always yes. A later On_DeActivate finds Output empty and skips the redraw.
bool TGraphicSelector::IsPossibleToDeactivate()
{
    On_DeActivate();
    ProcessPendingMessages();
    return true;
}

void TGraphicSelector::FramePick(TPluvoMouseEvent *event, bool &handled, const char *pickerClass, bool areaPick,
                                 const QString &protocolPrefix)
{
    // Set before the checks, so the release counts as handled even for another button or without a
    // frame selector.
    handled = true;
    TFrameSelector *selector = FrameSelector();
    if (event->Button() != mbLeft || !selector)
        return;
    try {
        double x = 0, y = 0;
        if (!ModelPoint(event, x, y))
            return;
        // The search has two stages: the frame selector finds the frame under the point, then a
        // picker searches inside that frame.
        selector->SetX(x);
        selector->SetY(y);
        selector->DoIt();
        TElement *frame = selector->Output();
        if (!frame)
            return;
        std::unique_ptr<TPickUpGeometry> picker;
        // Any name other than "line" or "area" gets the point picker.
        if (qstrcmp(pickerClass, "line") == 0)
            picker = std::make_unique<TPickUpPolyLineElement>();
        else if (qstrcmp(pickerClass, "area") == 0)
            picker = std::make_unique<TPickUpAreaElement>();
        else
            picker = std::make_unique<TPickUpPointElement>();
        picker->SetNoProgress(true);
        // Lines and points are hit within the pixel tolerance converted to model length; an area
        // is picked with zero tolerance.
        picker->SetTolerance(areaPick ? 0 : ModelTolerance());
        picker->SetX(x);
        picker->SetY(y);
        TElement *input = frame;
        // Narrows the search to the named child of the frame. If the child doesn't exist, the
        // click ends here and the selection stays as it was; a frame that isn't a TEntity is
        // searched whole.
        if (!LocalLevelName().isEmpty())
            if (auto *entity = dynamic_cast<TEntity *>(frame)) {
                input = entity->FindElementName(LocalLevelName());
                if (!input)
                    return;
            }
        picker->SetInput(input);
        picker->DoIt();
        TElement *picked = picker->Found() ? picker->Output() : nullptr;
        picker.reset();
        // A miss is passed on as null, so a plain click on an empty place in the frame clears the
        // selection layer.
        ProcessSelect(picked, MultiSelect() && (event->Shift() & ssShift));
        if (picked) {
            // ProcessSelect sets Output only when it works without a selection layer and with
            // InterpretAlways, so a hit is stored here for the other cases.
            SetOutput(picked);
            PostMsgToOwners(tm_ElementSelected, picked, false);
        }
    } catch (const std::exception &e) {
        PostTextMsg(tm_AddToProtocol, protocolPrefix + QString::fromUtf8(e.what()));
    }
}

void TPolyLineSelector::RegisterCursors()
{
    NewCursorname(QStringLiteral("LINESELECT"));
}

void TPolyLineSelector::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    FramePick(event, handled, "line", false, QStringLiteral("Line selector: "));
}

void TAreaSelector::RegisterCursors()
{
    NewCursorname(QStringLiteral("AREASELECT"));
}

void TAreaSelector::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    FramePick(event, handled, "area", true, QStringLiteral("Area selector: "));
}

void TPointSelector::RegisterCursors()
{
    NewCursorname(QStringLiteral("POINTSELECT"));
}

void TPointSelector::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    FramePick(event, handled, "point", false, QStringLiteral("Point selector: "));
}

// ------------------------------------------------------ layer selectors

void TGraphicSelectorNoFrame::RegisterCursors()
{
    // The order matters: findUnder uses index 0 for nothing under the mouse, 1 for an unselected
    // element and 2 for a selected one.
    for (const QString &name : {m_cursor0, m_cursor1, m_cursor2})
        NewCursorname(name.isEmpty() ? QStringLiteral("NOSELECT") : name);
}

void TPolyLineSelectorNoFrame::RegisterCursors()
{
    // Fixed names in the same order as the base class, so the three cursor name properties have no
    // effect here.
    for (const char *name : {"NOSELECT", "LINESELECT", "LINESELECTED"})
        NewCursorname(QString::fromLatin1(name));
}

void TGraphicSelectorNoFrame::PrepareQTree()
{
    FillLevelQTree(*this, m_levelQT, m_level.get());
}

void TGraphicSelectorNoFrame::On_Activate()
{
    SetError(0);
    SetHighActivity(true);
    // Both levels are resolved before PrepareQTree, which reads m_level. A missing level sets
    // error 1, but activation goes on.
    m_level = FindLevel(LevelName());
    m_selectLevel = FindLevel(SelectLevelName());
    if (!m_level || !m_selectLevel)
        SetError(1);
    PrepareQTree();
    // findUnder returns at once while the finder is busy, so a flag left set from earlier would
    // block every search.
    QTFinder()->SetBusy(false);
    TGraphicSelector::On_Activate();
    SetHighActivity(false);
}

void TGraphicSelectorNoFrame::On_tm_MouseMove(TPluvoMouseEvent *event, bool &)
{
    findUnder(event);
}

void TGraphicSelectorNoFrame::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    TGraphicSelector::On_tm_MouseDown(event, handled);
    // A press with no move before it (a second click in place) selects
    // what lies under it now.
    findUnder(event);
}

void TGraphicSelectorNoFrame::findUnder(TPluvoMouseEvent *event)
{
    double x = 0, y = 0;
    if (!ModelPoint(event, x, y))
        return;
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    // A call that arrives during a running search is dropped, and the finder and cursor are left
    // alone.
    if (finder->Busy())
        return;
    finder->SetInput(m_levelQT.get());
    finder->SetX(x);
    finder->SetY(y);
    finder->SetTolerance(ModelTolerance());
    finder->DoIt();
    TElement *under = finder->Output();
    int cursor = 0;
    if (under) {
        // With a selection layer, membership decides whether the element counts as selected;
        // without one, it is compared with Output.
        if (TEntity *selection = m_selectLevel.get())
            cursor = under->IsMyOwner(selection) ? 2 : 1;
        else
            cursor = under == Output() ? 2 : 1;
    }
    SetCursorIndex(cursor);
}

void TGraphicSelectorNoFrame::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    // Without its levels the tool leaves the event unhandled. The selection layer is required only
    // where NeedsSelectLevel says so.
    if (!m_level || (NeedsSelectLevel() && !m_selectLevel))
        return;
    handled = true;
    if (event->Button() != mbLeft) {
        PostScript(DialogScript());
        return;
    }
    // No new search is made; this is the answer of the last move or press.
    TElement *under = QTFinder()->Output();
    ProcessSelect(under, MultiSelect() && (event->Shift() & ssShift));
    // Follows ProcessSelect, which still needs the previous Output to compare and redraw.
    SetOutput(under);
}

void TGraphicSelectorNoFrame::ProcessSelectForRect(double x1, double y1, double x2, double y2, int mode)
{
    if (!MultiSelect())
        return;
    m_selectLevel = FindLevel(SelectLevelName());
    TEntity *selection = m_selectLevel.get();
    TRectEntityQTree *tree = m_levelQT.get();
    if (!selection || !tree)
        return;
    // The elements whose geometry reaches into the rectangle.
    std::vector<TElement *> found;
    // The tree only proposes candidates. Repeats are dropped, and the element's own shape must
    // pass the region test; elements without a shape are left out.
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, x1, y1, x2, y2, 0); e; e = walker.GetNextElement()) {
        if (std::find(found.begin(), found.end(), e) != found.end())
            continue;
        const TRectEntity *shape = nullptr;
        if (auto *g = dynamic_cast<TGeometryElement *>(e))
            shape = g->Geometry();
        else if (auto *geometry = dynamic_cast<TGeometry *>(e))
            shape = geometry;
        if (shape && shape->IsOverRegionEx(x1, y1, x2, y2))
            found.push_back(e);
    }
    std::vector<TElement *> changed;
    // With A selected and a rectangle over A and B, mode 0 gives A and B, mode 1 gives only B, and
    // mode 2 leaves neither.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        TElement *e = *it;
        const bool selected = e->IsMyOwner(selection);
        if (selected && mode != 0) {
            selection->FreeElement(e);
            changed.push_back(e);
        } else if (!selected && mode != 2) {
            selection->AddElement(e);
            changed.push_back(e);
        }
    }
    if (changed.empty())
        return;
    if (Interpret())
        for (TElement *e : changed)
            Highlight(e);
    // Sent once for the whole rectangle, and not at all when no membership changed.
    PostToMainTool(tm_ModelChanged);
    ProcessPendingMessages();
    if (auto *rect = dynamic_cast<TRectEntity *>(selection))
        rect->ResetAndUpdate();
}

} // namespace pluvo
