/*
 * Shows a line's length and point count in a dialog and lets the person adjust the snap settings.
 * DoIt finds the line and passes its figures to RunLineDialog, which either calls the
 * OnUserLineDialog handler or runs the form modally. In both cases the snap tool's settings are
 * copied out before and written back after. The form keeps its visible buttons as bits, which the
 * two FreeTo setters switch.
 */
#include "platform/editing/dialogs/t_LineDialogs.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_SnapTool.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSimpleLineDialog, TPluvoDialog, "t_LineDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TLineDialog_Form, TPLUVOForm, "t_LineDialogs")
PLUVO_DEFINE_CLASS(TLineDialog, TSimpleLineDialog, "t_LineDialogs")

void TSimpleLineDialog::declareProperties(PropertyTable<TSimpleLineDialog> &t)
{
    t.add("SnapTool", &Self::SnapTool, &Self::SetSnapTool).stored(false);
    t.add("FreeToDelete", &Self::FreeToDelete, &Self::SetFreeToDelete);
    t.add("FreeToChangeGeometry", &Self::FreeToChangeGeometry, &Self::SetFreeToChangeGeometry);
    t.add("AllowSwapDirection", &Self::AllowSwapDirection, &Self::SetAllowSwapDirection);
}

// ------------------------------------------------------------------ form

TLineDialog_Form::TLineDialog_Form()
{
    // Each button's result code is its bit number in the mask. The copy button starts hidden, as
    // SetFreeToChangeGeometry decides when it is offered.
    for (const LineDialogButton &button : Buttons())
        if (button.result != ldCreateCopy)
            m_visibleButtons |= 1u << button.result;
}

const QList<LineDialogButton> &TLineDialog_Form::Buttons()
{
    // The order matters: Button() takes the entry at position result - 1, so each entry must stand
    // at the place its result code gives. A new button belongs at the end with the next code.
    static const QList<LineDialogButton> buttons = {
        {ldStore, "b_OK", "&Ukončit linii"},
        {ldCancel, "b_Storno", "&Storno"},
        {ldDeleteLine, "b_DeleteLine", "Zrušit linii"},
        {ldDeletePoint, "b_DeletePoint", "Zrušit &bod"},
        {ldClose, "b_Close", "U&zavřít"},
        {ldContinue, "b_Continue", "&Pokračovat"},
        {ldCreateCopy, "b_CreateCopy", "vytvořit kopii linie"},
        {ldNext, "BitBtn1", "&Další"},
        {ldSwap, "b_Swap", "O&točit"},
    };
    return buttons;
}

const LineDialogButton *TLineDialog_Form::Button(int result)
{
    const QList<LineDialogButton> &buttons = Buttons();
    return result >= 1 && result <= buttons.size() ? &buttons[result - 1] : nullptr;
}

void TLineDialog_Form::ClickSnapToLine(bool checked)
{
    m_snapToLine = checked;
    // Which snap options are enabled depends on this choice, so it is worked out again at once.
    UpdateSnapEnabling();
}

bool TLineDialog_Form::ButtonVisible(int result) const
{
    // The lookup comes first and rejects codes outside the list, so the shift is made only with a
    // known button's number.
    return Button(result) && (m_visibleButtons & (1u << result));
}

void TLineDialog_Form::SetButtonVisible(int result, bool on)
{
    if (!Button(result))
        return;
    if (on)
        m_visibleButtons |= 1u << result;
    else
        m_visibleButtons &= ~(1u << result);
}

QStringList TLineDialog_Form::VisibleButtonCaptions() const
{
    QStringList captions;
    for (const LineDialogButton &button : Buttons())
        if (ButtonVisible(button.result))
            captions << QString::fromUtf8(button.caption);
    // Captions come in the order of Buttons(), with the "&" shortcut marks still in them.
    return captions;
}

// ---------------------------------------------------------------- dialog

void TLineDialog::declareProperties(PropertyTable<TLineDialog> &t)
{
    t.readOnly("Form", &Self::LineFormProp);
}

void TLineDialog::CreateForm()
{
    // The factory may supply no form or one of another class. The latter is deleted here, because
    // it has not been adopted yet, and the plain form takes its place.
    TPLUVOForm *made = FormFromFactory(&TLineDialog::staticClass());
    auto *form = dynamic_cast<TLineDialog_Form *>(made);
    if (!form) {
        delete made;
        form = new TLineDialog_Form;
    }
    AdoptDialogForm(form);
}

TLineDialog_Form *TLineDialog::LineForm()
{
    return dynamic_cast<TLineDialog_Form *>(GetForm());
}

void TLineDialog::SetFreeToDelete(bool on)
{
    // The base class stores the flag first, so it holds even when there is no form to update. The
    // copy button is left as it is here.
    TSimpleLineDialog::SetFreeToDelete(on);
    if (TLineDialog_Form *form = LineForm()) {
        form->SetButtonVisible(ldDeleteLine, on);
        form->ModelChanged();
    }
}

void TLineDialog::SetFreeToChangeGeometry(bool on)
{
    TSimpleLineDialog::SetFreeToChangeGeometry(on);
    if (TLineDialog_Form *form = LineForm()) {
        // These four buttons edit the geometry and appear or disappear together. With FreeToDelete
        // on and this flag off, they are hidden and the copy button is shown; with this flag on,
        // the copy button is hidden.
        for (int result : {ldDeletePoint, ldClose, ldSwap, ldContinue})
            form->SetButtonVisible(result, on);
        // The caller sets FreeToDelete first: the copy button follows both.
        form->SetButtonVisible(ldCreateCopy, !on && FreeToDelete());
        form->ModelChanged();
    }
}

QString TLineDialog::LengthText(double length)
{
    // Only an exact zero gets the message; a length of 0.0001 is shown as zero with three
    // decimals.
    if (length == 0)
        return QStringLiteral("Neni co měřit");
    // The number is formatted with a point, then the point is exchanged for the program's
    // separator: 12.3456 becomes "12,346" where that is a comma.
    return QString::number(length, 'f', 3).replace(QLatin1Char('.'), ProgramDecimalSeparator());
}

TPolyLineElement *TLineDialog::LineOf(TElement *input)
{
    // The input may be an element that carries the line as its geometry, or the line itself. An
    // element with another geometry gives none.
    if (auto *element = ElementAs<TGeometryElement>(input))
        return ElementAs<TPolyLineElement>(element->Geometry());
    return ElementAs<TPolyLineElement>(input);
}

void TLineDialog::DoIt()
{
    TPolyLineElement *line = LineOf(Input());
    // Without a line no dialog opens and Result keeps its value.
    if (!line)
        return;
    UserLineDialogValues values;
    RunLineDialog(line->Length(), line->CoordsCount(), values);
}

// The values are filled for the caller and the handler alike; without a handler the snap fields
// stay as passed in, and the form carries the settings instead.
void TLineDialog::RunLineDialog(double length, int coordCount, UserLineDialogValues &values)
{
    TLineDialog_Form *form = LineForm();
    TPointLineSnapTool *snap = SnapTool();
    if (form) {
        form->SetLengthText(LengthText(length));
        form->SetCountText(QString::number(coordCount));
    }
    values.karto = true;
    values.length = length;
    values.coordCount = coordCount;
    values.snap = snap != nullptr;
    // A handler takes precedence over the form, so the settings go into the values and the form's
    // snap fields are left alone.
    if (snap && OnUserLineDialog) {
        values.snapToLine = snap->SnapToLine();
        values.snapToLinePoint = snap->SnapToLinePoint();
        values.snapToLineBody = snap->SnapToLineBody();
        values.snapDistance = snap->SnapDistance();
    } else if (snap && form) {
        form->SetSnapToLine(snap->SnapToLine());
        form->SetSnapToLinePoint(snap->SnapToLinePoint());
        form->SetSnapToLineBody(snap->SnapToLineBody());
        // The distance travels as text in both directions, through the tool's property by name, so
        // that the conversion is the property's own.
        form->SetSnapDistanceText(snap->GetPropertyStringByName(QStringLiteral("SnapDistance")));
        form->UpdateSnapEnabling();
    }
    if (form)
        form->ModelChanged();

    // The handler or the modal run may free the snap tool or the dialog.
    WeakRef<TPointLineSnapTool> snapRef(snap);
    if (OnUserLineDialog) {
        // The handler is called through a copy, since freeing the dialog during the call would
        // destroy the member being executed.
        const TOnUserLineDialogEvent handler = OnUserLineDialog;
        WeakRef<TLineDialog> self(this);
        handler(values);
        if (!self.get())
            return;
        // The handler's answer replaces the result a modal run would have given. It is set after
        // the check that the dialog still exists.
        SetResult(values.aresult);
        if (TPointLineSnapTool *tool = snapRef.get()) {
            // The distance the handler gives is not taken back.
            tool->SetSnapToLine(values.snapToLine);
            tool->SetSnapToLinePoint(values.snapToLinePoint);
            tool->SetSnapToLineBody(values.snapToLineBody);
        }
        return;
    }
    WeakRef<TLineDialog> self(this);
    TPluvoDialog::DoIt();
    if (!self.get())
        return;
    // Written back whatever the result, Storno included.
    TPointLineSnapTool *tool = snapRef.get();
    // Fetched again, because the form obtained before the modal run may be gone by now.
    form = LineForm();
    if (tool && form) {
        tool->SetSnapToLine(form->SnapToLine());
        tool->SetSnapToLinePoint(form->SnapToLinePoint());
        tool->SetSnapToLineBody(form->SnapToLineBody());
        tool->SetPropertyStringByName(QStringLiteral("SnapDistance"), form->SnapDistanceText());
    }
}

} // namespace pluvo
