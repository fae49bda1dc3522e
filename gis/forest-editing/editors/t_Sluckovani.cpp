/*
 * Moves a boundary line between the DET and SLU line layers and sets the position, angle and
 * symbol of its loop. ChangeCursor records the line under the mouse and any refusal, takeUp makes
 * it the editor's input, and runDialog acts on the dialog's result. Choosing angle or position
 * leaves the line as input while mouse moves adjust it, and the next left click opens the dialog
 * again. The dialog's check box reports back through tm_Resize while the dialog is open. In
 * repair-only mode just the loop layer is searched and the line stays there.
 */
#include "gis/forest-editing/editors/t_Sluckovani.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/e_Device.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSluckovaniDialog_Form, TPLUVOForm, "t_Sluckovani")
PLUVO_DEFINE_CLASS(TSluckovaniDialog, TPluvoDialog, "t_Sluckovani")
PLUVO_DEFINE_CLASS(TSluckovani, TLoopEditorBase, "t_Sluckovani")

namespace {

// The values follow the order of the names in RegisterCursors: DET_SLU is 1 and SLUVAR is 6.
// Change both together.
enum : int {
    sluCurNone = 0,
    sluCurDetToSlu,
    sluCurSluToDet,
    sluCurMove,
    sluCurAngle,
    sluCurRepair,
    sluCurRefused,
};

// Gives null for a null line and for geometry that is no TPolyElement, so callers need a single
// test.
TPolyElement *sluPolyOf(const TTopolLineElement *line)
{
    return line ? dynamic_cast<TPolyElement *>(line->Geometry()) : nullptr;
}

// Every neighbour number of the connection record -1: a line in the loop
// layer ties no area boundary.
topol::TDrziSe sluEmptyDrziSe()
{
    topol::TDrziSe empty;
    // The pointers lead into the local record, so the two loops fill all four ends of the record
    // that is returned.
    for (topol::TRukouNohou *side : {&empty.Levou, &empty.Pravou})
        for (topol::TKohoZaco *end : {&side->Rukou, &side->Nohou}) {
            end->Koho = -1;
            end->Zaruku = false;
        }
    return empty;
}

} // namespace

// ----------------------------------------------------------------- dialog

TSluckovaniDialog_Form::TSluckovaniDialog_Form()
{
    SetWidth(106);
    SetHeight(165);
    SetText(QStringLiteral("cb_Slucka"), QStringLiteral("Zobrazit slučku"));
    // A placed loop shows unless the user unticks the box.
    SetChecked(QStringLiteral("cb_Slucka"), true);
    SetText(QStringLiteral("b_Angle"), QStringLiteral("Úhel slučky"));
    SetText(QStringLiteral("b_Position"), QStringLiteral("Pozice sl."));
    SetText(QStringLiteral("b_OK"), QStringLiteral("&OK"));
    SetText(QStringLiteral("b_Storno"), QStringLiteral("&Storno"));
}

void TSluckovaniDialog_Form::cb_SluckaClick()
{
    const bool on = Checked(QStringLiteral("cb_Slucka"));
    // Angle and position mean something only for a visible loop, so both buttons follow the box.
    SetControlEnabled(QStringLiteral("b_Angle"), on);
    SetControlEnabled(QStringLiteral("b_Position"), on);
    ModelChanged();
    TTool *dialog = Tool();
    if (!dialog)
        return;
    // The editor shows or hides the loop while the dialog stays open.
    dialog->PostMsgToOwners(tm_Resize, nullptr, false);
    // Lets the posted message reach TSluckovani::On_tm_Resize now, so the map follows the click
    // while the dialog is still running.
    ProcessPendingMessages();
}

void TSluckovaniDialog::declareProperties(PropertyTable<TSluckovaniDialog> &t)
{
    // The value has no field of its own; both accessors go through the check box, and it is not
    // stored.
    t.add("Slucka", &Self::Slucka, &Self::SetSlucka).stored(false);
}

void TSluckovaniDialog::CreateForm()
{
    auto *form = AdoptFormModel<TSluckovaniDialog_Form>(TSluckovaniDialog::staticClass());
    form->SetIsPossibleToClose(false);
}

TSluckovaniDialog_Form *TSluckovaniDialog::SluckovaniForm() const
{
    return dynamic_cast<TSluckovaniDialog_Form *>(const_cast<TSluckovaniDialog *>(this)->GetForm());
}

// Without a form the answer is false, whatever the box would show by default.
// TSluckovani::IsSlucka therefore calls EnsureForm first.
bool TSluckovaniDialog::Slucka() const
{
    const TSluckovaniDialog_Form *form = SluckovaniForm();
    return form && form->Checked(QStringLiteral("cb_Slucka"));
}

void TSluckovaniDialog::SetSlucka(bool on)
{
    TSluckovaniDialog_Form *form = SluckovaniForm();
    if (!form)
        return;
    form->SetChecked(QStringLiteral("cb_Slucka"), on);
    // The buttons show the box's state from the start of a run.
    form->SetControlEnabled(QStringLiteral("b_Angle"), on);
    form->SetControlEnabled(QStringLiteral("b_Position"), on);
    form->ModelChanged();
}

// Can be called repeatedly; a form that exists is kept together with the state of its box.
void TSluckovaniDialog::EnsureForm()
{
    if (!GetForm())
        CreateForm();
}

void TSluckovaniDialog::DoIt()
{
    EnsureForm();
    TPluvoDialog::DoIt();
}

// ----------------------------------------------------------------- editor

void TSluckovani::declareProperties(PropertyTable<TSluckovani> &t)
{
    t.add("RepairOnly", &Self::RepairOnly, &Self::SetRepairOnly);
    t.add("DruhyList", &Self::DruhyList, &Self::SetDruhyList);
    t.add("ErrorDruhMessage", &Self::ErrorDruhMessage, &Self::SetErrorDruhMessage);
    t.add("ErrorAreaBorderMessage", &Self::ErrorAreaBorderMessage, &Self::SetErrorAreaBorderMessage);
    t.add("ErrorToolMessage", &Self::ErrorToolMessage, &Self::SetErrorToolMessage);
    t.add("CheckAreaClassName", &Self::CheckAreaClassName, &Self::SetCheckAreaClassName);
    t.add("CheckTool", &Self::CheckTool, &Self::SetCheckTool);
}

// Keeps the text for the property and the parsed numbers for CheckDruh. The old numbers are freed
// first, so the new list replaces them.
void TSluckovani::SetDruhyList(const QString &list)
{
    m_druhyList = list;
    TIntegerListElement *druhy = Druhy();
    druhy->FreeAll();
    druhy->SetValuesString(list);
}

TIntegerListElement *TSluckovani::Druhy()
{
    return m_druhy.getOrCreate(*this, QStringLiteral("Druhy"));
}

// The name is resolved once here, not at each check. An empty name leaves a null class, which
// switches CheckAreaBorder off.
void TSluckovani::SetCheckAreaClassName(const QString &name)
{
    m_checkAreaClassName = name;
    m_checkAreaClass = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

void TSluckovani::SetCheckTool(TBooleanTool *tool)
{
    // Setting the tool already held is skipped, so replace is not handed its own current child.
    if (tool != m_checkTool.get())
        m_checkTool.replace(*this, tool);
}

// The editor's input is the line in hand. Null means that none is taken up, and drawing and the
// dialog's messages then have no effect.
TTopolLineElement *TSluckovani::Line() const
{
    return dynamic_cast<TTopolLineElement *>(Input());
}

// Tells whether a picked line gets a visible loop. With no loop dialog attached the answer is yes.
bool TSluckovani::IsSlucka() const
{
    if (auto *dialog = dynamic_cast<TSluckovaniDialog *>(Dialog())) {
        // The form lives as long as its dialog: a pick before the first
        // run reads its check box too.
        dialog->EnsureForm();
        return dialog->Slucka();
    }
    return true;
}

void TSluckovani::RegisterCursors()
{
    for (const char *name : {"NOSELECT", "DET_SLU", "SLU_DET", "SLUMOVE", "SLUANGLE", "SLUREPAIR", "SLUVAR"})
        NewCursorname(QString::fromLatin1(name));
}

void TSluckovani::setState(TSluckovaniStatus state, int cursor)
{
    m_state = state;
    SetCursorIndex(cursor);
}

void TSluckovani::On_Activate()
{
    TGraphicEditor::On_Activate();
    SetEditorStatus(gesPrepare);
    ResolveLevels();
    PrepareQTrees();
    QTFinder()->SetBusy(false);
    setState(ssFind, sluCurNone);
    LoadSymbols();
    SetEditorStatus(gesEdit);
}

void TSluckovani::PrepareQTrees()
{
    // Repair-only mode works on the loop layer alone, so a missing DET layer stops the preparation
    // only in the normal mode.
    if (!SluLines() || (!m_repairOnly && !DetLines()))
        return;
    BuildQTrees(!m_repairOnly);
}

void TSluckovani::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // A click while finding takes what lies under the press, also when no
    // move came since the last click there.
    if (event->Button() == mbLeft && m_state == ssFind && TakeMouseMove(event))
        ChangeCursor();
}

void TSluckovani::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    if (!TakeMouseMove(event))
        return;
    if (m_state == ssFind)
        ChangeCursor();
    else if (m_state == ssAngle)
        ChangeAngle();
    else if (m_state == ssPosition)
        ChangePosition();
}

// Searches the loop layer first, so where both layers have a line within reach the loop line wins.
// The flags and m_found set here are what the next left release acts on.
void TSluckovani::ChangeCursor()
{
    if (QTFinder()->Busy())
        return;
    m_errorDruh = m_errorAreaBorder = m_errorTool = false;
    m_detFound = false;
    m_found = nullptr;
    SetCursorIndex(sluCurNone);
    const double tolerance = PixelsToModel(PixelTolerance());
    if (auto *slu = dynamic_cast<TTopolLineElement *>(FindInQTree(SLUQT(), m_x, m_y, tolerance))) {
        m_found = slu;
        SetCursorIndex(m_repairOnly ? sluCurRepair : sluCurSluToDet);
        return;
    }
    if (m_repairOnly)
        return;
    TElement *det = FindInQTree(DetQT(), m_x, m_y, tolerance);
    if (!det)
        return;
    m_detFound = true;
    // A hit that is no TTopolLineElement leaves m_found null, and a click on it does nothing even
    // though the checks below let it pass.
    m_found = dynamic_cast<TTopolLineElement *>(det);
    // The chain stops at the first failure, so at most one error flag is set. A wrong Druh, for
    // example, leaves the other two false. The refused line stays in m_found, so that a click on
    // it can show the reason.
    const bool passes = CheckDruh(det) && CheckAreaBorder(det) && CheckForTool(det);
    SetCursorIndex(passes ? sluCurDetToSlu : sluCurRefused);
}

// Only a Druh contained in the list passes, so an empty list refuses every line.
bool TSluckovani::CheckDruh(TElement *found)
{
    auto *line = dynamic_cast<TTopolLineElement *>(found);
    if (!line)
        return true;
    m_errorDruh = !Druhy()->ValueExists(line->Druh());
    return !m_errorDruh;
}

// A line counts as an area border when its geometry has an owner of the configured class.
bool TSluckovani::CheckAreaBorder(TElement *found)
{
    auto *line = dynamic_cast<TTopolLineElement *>(found);
    TGeometry *geometry = line ? line->Geometry() : nullptr;
    if (!geometry || !m_checkAreaClass)
        return true;
    m_errorAreaBorder = geometry->FindClassInOwners(*m_checkAreaClass) != nullptr;
    return !m_errorAreaBorder;
}

bool TSluckovani::CheckForTool(TElement *found)
{
    auto *line = dynamic_cast<TTopolLineElement *>(found);
    TGeometry *geometry = line ? line->Geometry() : nullptr;
    TBooleanTool *tool = CheckTool();
    if (!geometry || !tool)
        return true;
    // Runs during mouse moves, each time the hover reaches this check, so a slow tool slows the
    // cursor.
    tool->SetInput(geometry);
    tool->DoIt();
    m_errorTool = !tool->Result();
    return !m_errorTool;
}

// Puts the loop's reference point at the foot of the perpendicular on the nearest segment, with
// the angle pointing from the mouse to that foot. For a segment from (0,0) to (10,0) and the mouse
// at (4,3) the foot is (4,0) at distance 3. If no foot lies on a segment, position and angle stay
// as they were.
void TSluckovani::SetPointOnLine()
{
    TPolyElement *poly = sluPolyOf(Line());
    if (!poly)
        return;
    double best = 1e30;
    const int n = poly->GetCoordsCount();
    for (int i = 0; i + 1 < n; ++i) {
        const T2DCoordinate *a = poly->GetCoord(i);
        const T2DCoordinate *b = poly->GetCoord(i + 1);
        const SegmentProjection p = ProjectPointOnSegment(a->x(), a->y(), b->x(), b->y(), m_x, m_y);
        // The strict comparison keeps the earlier segment when two are equally near, as at a
        // shared vertex.
        if (!p.OnSegment || !(p.Distance < best))
            continue;
        poly->SetAbsRefX(p.Foot.X);
        poly->SetAbsRefY(p.Foot.Y);
        double distance = 0, angle = 0;
        ComputeDistanceAndAngle(TDoubleCoord{m_x, m_y}, p.Foot, distance, angle);
        poly->SetAngle(angle);
        best = p.Distance;
    }
}

// Turns the loop towards the mouse; the reference point stays in place.
void TSluckovani::ChangeAngle()
{
    if (TPolyElement *poly = sluPolyOf(Line())) {
        double distance = 0, angle = 0;
        ComputeDistanceAndAngle(TDoubleCoord{poly->AbsRefX(), poly->AbsRefY()}, TDoubleCoord{m_x, m_y}, distance,
                                angle);
        poly->SetAngle(angle);
    }
    XORDraw();
}

void TSluckovani::ChangePosition()
{
    SetPointOnLine();
    XORDraw();
}

// Only posts the message. Callers that need the map updated at once call RunMessages afterwards.
void TSluckovani::reviewLine()
{
    if (TTopolLineElement *line = Line())
        PostMsgToOwners(tm_ReviewByElement, line, false);
}

void TSluckovani::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (event->Button() != mbLeft || EditorStatus() == gesPrepare)
        return;
    handled = true;
    const WeakRef<TSluckovani> self(this);
    // This click ends an adjustment: the line is still the input, so the pick is skipped and the
    // dialog opens again.
    if (m_state == ssAngle || m_state == ssPosition) {
        // Drawn once under the old state and once under the new one, because only ssAngle adds the
        // dotted guide.
        XORDraw();
        setState(ssFind, sluCurNone);
        XORDraw();
    } else {
        if (IgnoresMouse() || !m_found)
            return;
        SetHighActivity(true);
        if (!takeUp(m_found.get())) {
            if (self)
                SetHighActivity(false);
            return;
        }
        if (!self)
            return;
    }
    runDialog();
    // After a choice of angle or position the state is no longer ssFind, and the high activity
    // lasts until the adjustment and the next dialog are over.
    if (self && m_state == ssFind)
        SetHighActivity(false);
}

// Makes the line the input and prepares it for the dialog. False means there is nothing to ask:
// the line went back to DET, was refused, or it or the editor vanished while messages ran.
bool TSluckovani::takeUp(TTopolLineElement *line)
{
    const WeakRef<TSluckovani> self(this);
    const bool fromDet = m_detFound;
    SetInput(line);
    // A line picked from the loop layer in normal mode goes straight back to DET, without a
    // dialog.
    if (!fromDet && !m_repairOnly) {
        StoreLineToDet();
        return false;
    }
    TPolyElement *poly = sluPolyOf(line);
    if (m_repairOnly) {
        // The values at the pick, kept for changedSincePick and restoreOld.
        m_oldX = poly ? poly->AbsRefX() : 0;
        m_oldY = poly ? poly->AbsRefY() : 0;
        m_oldAngle = poly ? poly->Angle() : 0;
        m_oldSymbol = line->Symbol();
        if (line->Symbol() > 0) {
            // The map redraws the line without its loop; only the XOR
            // drawing shows the loop while the dialog is open.
            line->SetSymbol(0);
            reviewLine();
            RunMessages();
            if (!self || !Line())
                return false;
            // Line() is read again because the messages just run may have removed the line behind
            // the local pointer.
            Line()->SetSymbol(qint16(Slucka()));
        }
    } else {
        const QString message = m_errorDruh         ? m_errorDruhMessage
                                : m_errorAreaBorder ? m_errorAreaBorderMessage
                                : m_errorTool       ? m_errorToolMessage
                                                    : QString();
        if (m_errorDruh || m_errorAreaBorder || m_errorTool) {
            // The line is let go before the message box opens, so nothing is in hand while it
            // shows.
            SetInput(nullptr);
            port::showMessage(message);
            return false;
        }
        SetPointOnLine();
        line->SetSymbol(qint16(IsSlucka() ? Slucka() : 0));
    }
    XORDraw();
    return true;
}

// Exact comparison is right here, because the old values are plain copies and an untouched line
// still matches them bit for bit.
bool TSluckovani::changedSincePick() const
{
    const TTopolLineElement *line = Line();
    const TPolyElement *poly = sluPolyOf(line);
    if (!line || !poly)
        return false;
    return poly->AbsRefX() != m_oldX || poly->AbsRefY() != m_oldY || poly->Angle() != m_oldAngle ||
           line->Symbol() != m_oldSymbol;
}

void TSluckovani::restoreOld()
{
    TTopolLineElement *line = Line();
    if (!line)
        return;
    if (TPolyElement *poly = sluPolyOf(line)) {
        poly->SetAbsRefX(m_oldX);
        poly->SetAbsRefY(m_oldY);
        poly->SetAngle(m_oldAngle);
    }
    line->SetSymbol(qint16(m_oldSymbol));
}

// Opens the dialog for the line in hand and carries out its result. Storing or cancelling ends the
// work on the line; angle and position keep it as input and hand control back to the mouse.
void TSluckovani::runDialog()
{
    TPluvoDialog *dialog = Dialog();
    if (!dialog) {
        // Without a dialog the line keeps the symbol set at the pick and
        // stays in its layer.
        SetInput(nullptr);
        return;
    }
    const WeakRef<TSluckovani> self(this);
    dialog->SetInput(Line());
    if (auto *loop = dynamic_cast<TSluckovaniDialog *>(dialog); loop && m_repairOnly)
        loop->SetSlucka(Line() && Line()->Symbol() > 0);
    editordialog::PlaceAtCursor(dialog);
    editordialog::Run(dialog);
    if (!self)
        return;
    XORDraw();
    // The dialog is fetched again after its run; if it has gone, the result counts as a cancel.
    dialog = Dialog();
    const int result = dialog ? editordialog::Result(dialog) : sluCancel;
    switch (result) {
    case sluStore:
        if (m_repairOnly) {
            reviewLine();
            if (changedSincePick())
                PostToMainTool(tm_ModelChanged);
            RunMessages();
            if (self)
                SetInput(nullptr);
        } else {
            StoreLineToSlu();
        }
        break;
    case sluAngle:
        // From here mouse moves go to ChangeAngle until the next left click, which returns to this
        // dialog.
        setState(ssAngle, sluCurAngle);
        XORDraw();
        break;
    case sluPosition:
        setState(ssPosition, sluCurMove);
        XORDraw();
        break;
    default:
        if (m_repairOnly) {
            if (changedSincePick())
                PostToMainTool(tm_ModelChanged);
            restoreOld();
            reviewLine();
            RunMessages();
        } else if (TTopolLineElement *line = Line()) {
            // Cancelling a line still in DET takes off the symbol that takeUp or the check box
            // gave it.
            line->SetSymbol(0);
        }
        if (self)
            SetInput(nullptr);
        break;
    }
}

// Moves the line in hand to the other layer and its quadtree, then lets it go. With no line or no
// target layer nothing is changed.
void TSluckovani::moveLine(bool toSlu)
{
    TTopolLineElement *line = Line();
    TEntity *layer = toSlu ? SluLines() : DetLines();
    if (!line || !layer)
        return;
    const WeakRef<TSluckovani> self(this);
    // Lines in DET carry no loop, so the symbol goes before the map is told to redraw the line.
    if (!toSlu)
        line->SetSymbol(0);
    // The old owners are removed before the new layer takes the line, so it does not end up in
    // both layers.
    RemoveElementOwners(line);
    AddToLayer(line, layer, toSlu ? SLUQT() : DetQT());
    if (toSlu)
        line->SetDrziSe(sluEmptyDrziSe());
    PostMsgToOwners(tm_ReviewByElement, line, false);
    RunMessages();
    if (!self)
        return;
    SetInput(nullptr);
    PostToMainTool(tm_ModelChanged);
}

void TSluckovani::StoreLineToSlu()
{
    moveLine(true);
}

void TSluckovani::StoreLineToDet()
{
    moveLine(false);
}

// Handles the check box of the open dialog: the line's symbol becomes the loop or 0.
void TSluckovani::On_tm_Resize(TPluvoMessage *&message, bool &handled)
{
    (void)message;
    if (EditorStatus() == gesPrepare)
        return;
    handled = true;
    TTopolLineElement *line = Line();
    if (!line)
        return;
    // XORDraw paints the loop only for a symbol above 0, so it runs once with the old symbol and
    // once with the new.
    XORDraw();
    line->SetSymbol(qint16(IsSlucka() ? Slucka() : 0));
    XORDraw();
}

// Draws the line in hand as a polyline, its loop if the symbol is above 0 and, in ssAngle, a guide
// from the reference point to the mouse. It needs a device and at least two coordinates.
void TSluckovani::XORDraw()
{
    TTopolLineElement *line = Line();
    TPolyElement *poly = sluPolyOf(line);
    TDevice *device = Device();
    if (!device || !poly || poly->GetCoordsCount() < 2)
        return;
    if (m_state == ssAngle) {
        BeginXor(1, Qt::DotLine);
        device->MoveTo(poly->AbsRefX(), poly->AbsRefY());
        device->LineTo(m_x, m_y);
        EndXor();
    }
    BeginXor(1);
    const T2DCoordinate *first = poly->GetCoord(0);
    device->MoveTo(first->x(), first->y());
    for (int i = 1; i < poly->GetCoordsCount(); ++i) {
        const T2DCoordinate *c = poly->GetCoord(i);
        device->LineTo(c->x(), c->y());
    }
    // The stored angle is a plain direction and the quarter turn is added only for painting: a
    // stored 0 is painted at pi/2.
    if (TTopoLSymbols *symbols = Symbols(); symbols && line->Symbol() > 0)
        symbols->PaintSymbol(poly->AbsRefX(), poly->AbsRefY(), poly->Angle() + std::numbers::pi / 2,
                             quint32(Color()), line->Symbol());
    EndXor();
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

} // namespace pluvo
