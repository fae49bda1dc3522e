/*
 * Runs the editing cycle of one map element: activation hands the mouse to a select tool, the
 * element it reports leaves its containers and becomes Output, and later messages reach the editor
 * itself. The active sub-tool index tells the two phases apart. XOR drawings are toggles, so a
 * drawing has to be taken off with the same state it was made with. Helpers resolve layer paths,
 * fill quadtrees and refresh areas after their lines moved; two small tools report clicks and
 * dragged rectangles. Running pending window messages may free a tool, hence the weak references
 * around those calls.
 */
#include "platform/editing/editors/t_GraphicEditor.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Canvas.h"
#include "platform/display/areas/LabelPoints.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/script/line/t_CommandLine.h"

#include <QRegularExpression>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGraphicEditor, TFrameTool, "t_GraphicEditor")
PLUVO_DEFINE_CLASS(TSimpleGraphicEditor, TInterfaceTool, "t_GraphicEditor")
PLUVO_DEFINE_CLASS(TSimpleRectEditor, TInterfaceTool, "t_GraphicEditor")

QColor EditorColor(int code)
{
    // Red sits in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue. Bits above the
    // 24th are ignored.
    return QColor(code & 0xff, (code >> 8) & 0xff, (code >> 16) & 0xff);
}

void TGraphicEditor::declareProperties(PropertyTable<TGraphicEditor> &t)
{
    t.add("CanCreateNewObject", &Self::CanCreateNewObject, &Self::SetCanCreateNewObject);
    t.add("SelectTool", &Self::SelectTool, &Self::SetSelectTool);
    t.add("StoreTool", &Self::StoreTool, &Self::SetStoreTool);
    t.add("Dialog", &Self::Dialog, &Self::SetDialog);
    t.add("Color", &Self::Color, &Self::SetColor);
    // Describes the running edit, so it is kept out of the stored properties.
    t.add("Modified", &Self::Modified, &Self::SetModified).stored(false);
    t.add("ConfirmText", &Self::ConfirmText, &Self::SetConfirmText);
    t.readOnly("NewObject", &Self::NewObject);
}

TGraphicEditor::TGraphicEditor()
{
    // No sub-tool is active until an activation makes the select tool one.
    m_activeToolIndex = -1;
}

TFindRectEntityInQTreeByXY *TGraphicEditor::QTFinder()
{
    return m_qtFinder.getOrCreate(*this);
}

TRectEntityQTree *FillQTree(TEntity &owner, ChildField<TRectEntityQTree> &field, TEntity *input, const QString &name)
{
    TRectEntityQTree *tree = BuildLevelQTree(input, name);
    field.replace(owner, tree);
    return tree;
}

void FillLevelQTree(TTool &tool, ChildField<TRectEntityQTree> &field, TEntity *level)
{
    // Without a layer the field keeps the quadtree it held before; it is not emptied.
    if (!level)
        return;
    tool.StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
    FillQTree(tool, field, level, QStringLiteral("LEVEL QT"));
    tool.EndProgress();
}

TBGIFont *EditorStrokeFont(TEntity &owner, ChildField<TBGIFont> &font, TBGIText *record, TDevice *device)
{
    // The record is bound only when the font is made; a later call with another record still
    // measures into the first one.
    if (!font) {
        TBGIFont *made = font.getOrCreate(owner, QStringLiteral("BGIF"));
        made->SetFreeTextInfo(false);
        made->SetTextInfo(record);
    }
    // Set on every call, since the font outlives a single drawing and the editor's device may be
    // another one by then.
    font->SetDevice(device);
    return font.get();
}

void TGraphicEditor::ActivateSelecting(const std::function<void()> &prepare)
{
    // While the status is gesPrepare, IsPossibleToDeactivate refuses, so the editor cannot be
    // switched off with its quadtrees half built. Active() must be asked before the base
    // activation, which sets it; a repeated cycle therefore skips `prepare` and goes on with the
    // quadtrees it has.
    SetEditorStatus(gesPrepare);
    SetHighActivity(true);
    if (!Active())
        prepare();
    SetEditorStatus(gesSelect);
    QTFinder()->SetBusy(false);
    // The qualified call goes past a derived On_Activate, which would otherwise run itself again
    // when it is the caller of this method.
    TGraphicEditor::On_Activate();
    SetHighActivity(false);
}

TElement *TGraphicEditor::FindInQTree(TRectEntityQTree *tree, double x, double y, double tolerance)
{
    if (!tree)
        return nullptr;
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    // Cleared first, so that a search without a hit answers null and not the element found by the
    // previous click.
    finder->SetOutput(nullptr);
    finder->SetInput(tree);
    finder->SetX(x);
    finder->SetY(y);
    finder->SetTolerance(tolerance);
    finder->DoIt();
    return finder->Output();
}

void TGraphicEditor::SetOutput(TElement *output)
{
    HoldEditedChild(*this, m_output, output);
    TTool::SetOutput(output);
}

void TGraphicEditor::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    if (!message)
        return;
    // With an active sub-tool its messages go straight to it, except two the editor keeps: the
    // selection, which ends the selecting phase, and the cursor, which has to travel on to the
    // owners.
    TTool *sub = GetActiveTool();
    if (sub) {
        switch (message->Message()) {
        case tm_ElementSelected:
            On_tm_ElementSelected(message, handled);
            return;
        case tm_Cursor:
            if (auto *event = dynamic_cast<TPluvoCursorEvent *>(message))
                On_tm_Cursor(event, handled);
            return;
        default:
            sub->HandleMessage(message, handled);
            return;
        }
    }
    // No sub-tool is active, so an element is being edited already; a selection arriving late is
    // dropped, as it would replace that element in the middle of the edit.
    if (message->Message() == tm_ElementSelected)
        return;
    TFrameTool::HandleMessage(message, handled);
}

void TGraphicEditor::On_tm_Cursor(TPluvoCursorEvent *event, bool &handled)
{
    // The select tool's cursor reaches the window through the editor.
    for (int i = 0; i < GetOwnersCount() && event; ++i)
        if (TElement *owner = GetOwnerEntity(i)) {
            // The owner gets a local pointer it may set to null when it consumes the message. The
            // loop then stops, because the event must not be passed to the next owner.
            TPluvoMessage *message = event;
            bool ownerHandled = false;
            owner->HandleMessage(message, ownerHandled);
            handled = handled || ownerHandled;
            if (!message)
                break;
        }
}

void TGraphicEditor::On_Activate()
{
    SetActive(true);
    SetInput(nullptr);
    // With a select tool the cycle stops at selecting: the tool gets device and frame selector
    // before its own activation, and the frame tool's activation waits until
    // On_tm_ElementSelected. Without one, editing starts at once, on a new object if that is
    // allowed.
    if (auto *select = m_selectTool.get()) {
        SetActiveTool(select);
        select->SetDevice(Device());
        if (auto *frameTool = dynamic_cast<TFrameTool *>(select))
            frameTool->SetFrameSelector(FrameSelector());
        select->On_Activate();
        return;
    }
    TFrameTool::On_Activate();
    if (m_canCreateNewObject)
        CreateNewObject();
    SetActiveToolIndex(-1);
    XORDraw();
}

bool TGraphicEditor::IsPossibleToDeactivate()
{
    // A new editor starts in gesPrepare, so one that never sets another status could not be
    // deactivated.
    return m_status != gesPrepare;
}

void TGraphicEditor::BeforeFlashReview()
{
    // Takes the editor's drawing off before the flash tool works; EndFlashTool draws it again. The
    // state XORDraw reads must not change in between, or remains of the old drawing stay on the
    // page.
    XORDraw();
}

void TGraphicEditor::EndFlashTool()
{
    XORDraw();
    // Going through -1 makes the following 0 a real change of index even when the cursor was at 0
    // already.
    SetCursorIndex(-1);
    SetCursorIndex(0);
}

TElement *TGraphicEditor::CreateObjectCopy()
{
    return Input() ? CopyElement(Input()) : nullptr;
}

void TGraphicEditor::On_tm_ElementSelected(TPluvoMessage *&message, bool &handled)
{
    // A selection from any tool but the editor's own select tool is left unhandled.
    if (!message || !m_selectTool.get() || message->Sender() != m_selectTool.get())
        return;
    handled = true;
    TElement *element = message->Data();
    // The order matters: the old containers let go of the element before SetOutput adds it to the
    // editor, because a later removal would take it out of the editor too. A null element also
    // passes through here, leaving Input and Output empty, and StartEditing is still called.
    SetInput(element);
    if (element)
        RemoveElementOwners(element);
    SetOutput(element);
    // Ends the forwarding to the select tool; from here HandleMessage gives messages to the frame
    // tool's handlers.
    SetActiveToolIndex(-1);
    TFrameTool::On_Activate();
    StartEditing();
    XORDraw();
}

TEntity *LevelOfCommandLine(const QString &line, TEntity *input)
{
    // A layer whose name is no plain word (a layer script's layer is named
    // after its block's path, dots and all) is named by its owner's path
    // and "FINDELEMENTBYNAME(name)": found by name in the owner, as a path
    // that ends in a command reads as no element.
    static const QRegularExpression byName(QStringLiteral("^(.+)\\.FINDELEMENTBYNAME\\((.*)\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The first group is greedy, so the last command is split off and the rest is resolved by
    // recursion. "A.FINDELEMENTBYNAME(b).FINDELEMENTBYNAME(c.d)" looks for "c.d" in the entity
    // that "A.FINDELEMENTBYNAME(b)" answers.
    if (const QRegularExpressionMatch m = byName.match(line); m.hasMatch()) {
        TEntity *owner = LevelOfCommandLine(m.captured(1), input);
        return owner ? dynamic_cast<TEntity *>(owner->FindElementName(m.captured(2).trimmed())) : nullptr;
    }
    TCommandLine command;
    if (input)
        command.SetInput(input);
    command.SetLine(line);
    // A line that cannot be run counts as a path to no layer, so callers need to check for null
    // only.
    try {
        command.DoIt();
    } catch (...) {
        return nullptr;
    }
    bool ok = false;
    // An answer " 57 " becomes reference 57; text, an empty answer and 0 mean no element. The cast
    // below also drops an element that is no entity.
    const int ref = command.ResultLine().trimmed().toInt(&ok);
    if (!ok || ref == 0)
        return nullptr;
    return dynamic_cast<TEntity *>(ElementHandles::elementOf(ref));
}

TEntity *TGraphicEditor::FindLevel(const QString &level)
{
    if (level.trimmed().isEmpty())
        return nullptr;
    QString line = level;
    static const QRegularExpression usr(QStringLiteral("\\$usr"), QRegularExpression::CaseInsensitiveOption);
    // "$usr.ROADS" and "$USR.ROADS" both become "USR.ROADS" before the line runs.
    line.replace(usr, QString::fromLatin1(kUserLevelWord));
    return LevelOfCommandLine(line, nullptr);
}

TEntity *TGraphicEditor::FindLevelInEntity(TEntity *entity, const QString &level)
{
    if (level.trimmed().isEmpty())
        return nullptr;
    // The path is passed on as it stands: "$USR" is not replaced here, unlike in FindLevel.
    return LevelOfCommandLine(level, entity);
}

void TGraphicEditor::RemoveElementOwners(TElement *element)
{
    if (!element)
        return;
    // Going backwards keeps the indexes still to be visited valid after a removal. If one removal
    // drops several owners, say from 3 to 1, index 1 no longer exists and is skipped, and index 0
    // follows.
    for (int i = element->GetOwnersCount() - 1; i >= 0; --i) {
        if (i >= element->GetOwnersCount())
            continue;
        auto *owner = dynamic_cast<TEntity *>(element->GetOwnerEntity(i));
        // An area built on the line keeps it as a part of its border, so
        // that the area follows the edit.
        if (owner && !owner->Is<TPolyLineAreaElement>())
            owner->RemoveElement(element);
    }
}

TPageProjection *TGraphicEditor::PageProjection() const
{
    TDevice *device = Device();
    return device ? device->Projection() : nullptr;
}

double TGraphicEditor::PixelsToModel(double pixels) const
{
    TPageProjection *projection = PageProjection();
    return projection ? projection->GetModelLength(pixels) : 0.0;
}

// On false, without a device or projection, `mx` and `my` are left untouched.
bool TGraphicEditor::ModelPointOf(int x, int y, double &mx, double &my) const
{
    TPageProjection *projection = PageProjection();
    if (!projection)
        return false;
    mx = projection->GetModelX(x);
    my = projection->GetModelY(y);
    return true;
}

// With `killData` the caller gives `data` away in both cases: it is freed with the message, or
// right here when there is no main tool to post to. It must not be used after the call.
void TGraphicEditor::PostToMainTool(int code, TElement *data, bool killData)
{
    TWorld *world = World();
    TTechnology *main = world ? world->MainToolIfAny() : nullptr;
    if (main)
        PostMsg(code, main, data, killData);
    else if (killData)
        delete data;
}

// Static, so the loop touches no member if a message frees the editor; a caller that goes on
// afterwards has to check that itself.
void TGraphicEditor::RunMessages(int times)
{
    for (int i = 0; i < times; ++i)
        ProcessPendingMessages();
}

void TGraphicEditor::BeginXor(int width, Qt::PenStyle style, const QBrush &brush)
{
    TDevice *device = Device();
    if (!device)
        return;
    QPen pen(EditorColor(m_color));
    pen.setWidth(width);
    pen.setStyle(style);
    device->SetPen(pen);
    device->SetBrush(brush);
    device->SetXorMode(true);
}

// Belongs after every BeginXor: until then whatever else draws on this device is XORed too. Pen
// and brush return to fixed defaults, not to those set before.
void TGraphicEditor::EndXor()
{
    TDevice *device = Device();
    if (!device)
        return;
    device->SetXorMode(false);
    device->SetPen(QPen(Qt::black));
    device->SetBrush(QBrush());
}

// ----------------------------------------------------- TSimpleGraphicEditor

void TSimpleGraphicEditor::declareProperties(PropertyTable<TSimpleGraphicEditor> &t)
{
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("X", &Self::X, &Self::SetX);
    t.add("OnMouseUpScript", &Self::OnMouseUpScript, &Self::SetOnMouseUpScript);
    t.add("OnMouseDownScript", &Self::OnMouseDownScript, &Self::SetOnMouseDownScript);
    t.add("MB", &Self::MB, &Self::SetMB);
}

void TSimpleGraphicEditor::ProcessMouseEvent(const TPluvoMouseEvent *event)
{
    TDevice *device = Device();
    if (!event || !device)
        return;
    m_x = device->Projection()->GetModelX(event->X());
    m_y = device->Projection()->GetModelY(event->Y());
    m_mb = event->Button();
}

void TSimpleGraphicEditor::report(TPluvoMouseEvent *event, const QString &script, const TOn_CoordsClick &handler)
{
    // Pixel and button are copied now, because the script's messages run before the handler is
    // called and neither the event nor the members can be relied on after that.
    const WeakRef<TSimpleGraphicEditor> self(this);
    const QPoint at(event->X(), event->Y());
    const int button = event->Button();
    if (!script.isEmpty()) {
        // X, Y and MB are set before the script is posted, so that it can read the click from the
        // editor's properties.
        ProcessMouseEvent(event);
        TWorld *world = World();
        if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
            PostTextMsg(tm_Run, script, main);
        ProcessPendingMessages();
        if (!self)
            return;
    }
    if (handler) {
        TDevice *device = Device();
        if (device) {
            // Computed anew from the copied pixel: another mouse event handled meanwhile may have
            // overwritten the members.
            m_x = device->Projection()->GetModelX(at.x());
            m_y = device->Projection()->GetModelY(at.y());
        }
        m_mb = button;
        handler(m_x, m_y, at, m_mb);
    }
}

void TSimpleGraphicEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    report(event, m_downScript, On_MouseDown);
}

void TSimpleGraphicEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &)
{
    report(event, m_upScript, On_MouseUp);
}

void TSimpleGraphicEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &)
{
    // The empty script means that a mere move runs no window messages and goes to the handler
    // alone.
    report(event, QString(), On_MouseMove);
}

// -------------------------------------------------------- TSimpleRectEditor

void TSimpleRectEditor::declareProperties(PropertyTable<TSimpleRectEditor> &) {}

void TSimpleRectEditor::RegisterCursors()
{
    NewCursorname(QStringLiteral("SELECTPOINT"));
}

void AddToLayer(TEntity &layer, TElement *element)
{
    if (auto *rect = dynamic_cast<TRectEntity *>(&layer))
        rect->AddAndUpdateRect(element);
    else
        layer.AddElement(element);
}

void UpdateAreasOfLines(const std::vector<TPolyLineElement *> &lines)
{
    // An area bordered by several of the lines is listed once, so its label point is placed once.
    // Weak references let the loop below skip an area that has gone in the meantime.
    std::vector<WeakRef<TAreaElement>> areas;
    for (TPolyLineElement *line : lines)
        for (int i = 0; i < line->GetOwnersCount(); ++i)
            if (auto *area = dynamic_cast<TAreaElement *>(line->GetOwnerEntity(i));
                area && std::none_of(areas.begin(), areas.end(),
                                     [area](const WeakRef<TAreaElement> &a) { return a.get() == area; }))
                areas.emplace_back(area);
    TAreaPointPlacer placer;
    placer.SetNoProgress(true);
    for (const WeakRef<TAreaElement> &area : areas) {
        if (!area)
            continue;
        area->RecalculateRect();
        placer.SetInput(area.get());
        placer.DoIt();
    }
    // The placer lets go of the last area before it is destroyed.
    placer.SetInput(nullptr);
    placer.SetOutput(nullptr);
}

void ReturnToFlashTool(TInterfaceTool &tool)
{
    if (!tool.CanBeFlash() || !tool.FlashTool())
        return;
    // The messages may free the tool or clear its flash tool, so both are checked again before
    // posting.
    const WeakRef<TInterfaceTool> self(&tool);
    ProcessPendingMessages();
    if (self && tool.FlashTool())
        tool.PostMsgToOwners(tm_ToolSelected, tool.FlashTool(), false);
}

void DrawXorFrame(TDevice *device, const QRect &r, const QColor &color, int width)
{
    if (!device)
        return;
    QPen pen(color);
    pen.setWidth(width);
    device->SetPen(pen);
    device->SetBrush(QBrush());
    device->SetXorMode(true);
    // Traces the four sides as one closed path back to the first corner. Repeating the call with
    // the same rectangle, colour and width takes the frame off again.
    device->MoveToDevice(r.left(), r.top());
    device->LineToDevice(r.right(), r.top());
    device->LineToDevice(r.right(), r.bottom());
    device->LineToDevice(r.left(), r.bottom());
    device->LineToDevice(r.left(), r.top());
}

void TSimpleRectEditor::drawShiftRect()
{
    DrawXorFrame(Device(), m_shiftRect, QColor(0, 255, 0), 3);
}

void TSimpleRectEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    const WeakRef<TSimpleRectEditor> self(this);
    ProcessPendingMessages();
    if (!self || event->Button() != mbLeft)
        return;
    // Both corners start at the pressed pixel; dragging then moves only the right and bottom one.
    m_shiftRect = QRect(QPoint(event->X(), event->Y()), QPoint(event->X(), event->Y()));
    handled = true;
}

void TSimpleRectEditor::On_tm_StartDrag(TPluvoMouseEvent *, bool &handled)
{
    ProcessPendingMessages();
    handled = true;
}

void TSimpleRectEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    // The old frame has to go while m_shiftRect still holds it; after the corner has moved, its
    // position is lost and it would stay on the page.
    drawShiftRect();
    m_shiftRect.setRight(event->X());
    m_shiftRect.setBottom(event->Y());
    drawShiftRect();
    handled = true;
}

void TSimpleRectEditor::On_tm_DragEnd(TPluvoMouseEvent *, bool &handled)
{
    handled = true;
    const WeakRef<TSimpleRectEditor> self(this);
    // Takes off the last frame before other messages can redraw or change anything.
    drawShiftRect();
    ProcessPendingMessages();
    if (!self)
        return;
    if (TDevice *device = Device()) {
        device->SetXorMode(false);
        device->SetPen(QPen(Qt::black));
    }
    const QRect dragged = m_shiftRect;
    // A drag from (50, 80) to (20, 30) has left 50 and right 20; ordered it runs from (20, 30) to
    // (50, 80). The handler gets the model rectangle from the ordered corners but the page
    // rectangle as dragged, so it can still tell the direction.
    const QRect ordered = QRect(QPoint(std::min(dragged.left(), dragged.right()), std::min(dragged.top(), dragged.bottom())),
                                QPoint(std::max(dragged.left(), dragged.right()), std::max(dragged.top(), dragged.bottom())));
    TDoubleRect model;
    if (TDevice *device = Device())
        model = device->Projection()->GetModelRect(ordered.left(), ordered.top(), ordered.right(), ordered.bottom());
    if (On_RectChange)
        On_RectChange(model, dragged);
    // The handler may have freed the editor, so it is checked once more before the window is
    // handed back.
    if (self)
        ReturnToFlashTool(*this);
}

} // namespace pluvo
