#pragma once

// The line dialogs the vertex editor of lines opens on a right click while
// a line is drawn or edited. TSimpleLineDialog is the plain dialog (OK and
// Storno) carrying the editor's snap tool and its three editing rights;
// TLineDialog adds its own form with the line's length and vertex count,
// the snap settings and one button for each thing the editor can do next.
// The button pressed comes back as Result:
//   1 store, 2 cancel, 3 delete the line, 4 delete the vertex, 5 close the
//   line, 6 continue, 7 continue with a copy, 8 next line, 9 reverse.
//
// TLineDialog_Form is the form's model: what its controls show and hold,
// without a window. The desktop's window of it (ui/) shows the model and
// writes what the person changes back into it; tests answer the modal run
// through TPLUVOForm::SetModalAnswerer acting on the model.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_PluvoDialog.h"

#include <functional>

namespace pluvo {

class TPointLineSnapTool;
class TPolyLineElement;

// Line dialog results.
enum : int {
    ldStore = 1,
    ldCancel = 2,
    ldDeleteLine = 3,
    ldDeletePoint = 4,
    ldClose = 5,
    ldContinue = 6,
    ldCreateCopy = 7,
    ldNext = 8,
    ldSwap = 9,
};

class TSimpleLineDialog : public TPluvoDialog {
    PLUVO_CLASS(TSimpleLineDialog, TPluvoDialog)
public:
    TPointLineSnapTool *SnapTool() const { return m_snapTool.get(); }
    void SetSnapTool(TPointLineSnapTool *tool) { m_snapTool = tool; }
    bool FreeToDelete() const { return m_freeToDelete; }
    virtual void SetFreeToDelete(bool on) { m_freeToDelete = on; }
    bool FreeToChangeGeometry() const { return m_freeToChangeGeometry; }
    virtual void SetFreeToChangeGeometry(bool on) { m_freeToChangeGeometry = on; }
    bool AllowSwapDirection() const { return m_allowSwapDirection; }
    virtual void SetAllowSwapDirection(bool on) { m_allowSwapDirection = on; }

private:
    WeakRef<TPointLineSnapTool> m_snapTool;
    bool m_freeToDelete = false;
    bool m_freeToChangeGeometry = false;
    bool m_allowSwapDirection = false;
};

// One button of the line form.
struct LineDialogButton {
    int result;
    const char *name;
    const char *caption;
};

class TLineDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TLineDialog_Form, TPLUVOForm)
public:
    TLineDialog_Form();

    // The nine buttons in result order.
    static const QList<LineDialogButton> &Buttons();
    // The button of a result, none for another number.
    static const LineDialogButton *Button(int result);

    QString LengthText() const { return m_lengthText; }
    void SetLengthText(const QString &text) { m_lengthText = text; }
    QString CountText() const { return m_countText; }
    void SetCountText(const QString &text) { m_countText = text; }

    bool SnapToLine() const { return m_snapToLine; }
    void SetSnapToLine(bool on) { m_snapToLine = on; }
    bool SnapToLinePoint() const { return m_snapToLinePoint; }
    void SetSnapToLinePoint(bool on) { m_snapToLinePoint = on; }
    bool SnapToLineBody() const { return m_snapToLineBody; }
    void SetSnapToLineBody(bool on) { m_snapToLineBody = on; }
    QString SnapDistanceText() const { return m_snapDistanceText; }
    void SetSnapDistanceText(const QString &text) { m_snapDistanceText = text; }
    // Whether the vertex and segment boxes and the distance can be used.
    bool SnapDetailsEnabled() const { return m_snapDetailsEnabled; }
    // The rule of the snap panel: the details are enabled exactly when
    // "Chytání" is checked.
    void UpdateSnapEnabling() { m_snapDetailsEnabled = m_snapToLine; }
    // A click on "Chytání" that leaves it checked or not.
    void ClickSnapToLine(bool checked);

    bool ButtonVisible(int result) const;
    void SetButtonVisible(int result, bool on);
    // The captions of the visible buttons in result order.
    QStringList VisibleButtonCaptions() const;

    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}

private:
    QString m_lengthText;
    QString m_countText;
    QString m_snapDistanceText = QStringLiteral("2");
    bool m_snapToLine = false;
    bool m_snapToLinePoint = false;
    bool m_snapToLineBody = false;
    bool m_snapDetailsEnabled = false;
    quint32 m_visibleButtons = 0;
};

// The values a user handler of the line dialog gets and gives back in
// place of the form.
struct UserLineDialogValues {
    bool karto = true;
    double length = 0;
    int coordCount = 0;
    bool snap = false;
    bool snapToLine = false;
    bool snapToLinePoint = false;
    bool snapToLineBody = false;
    double snapDistance = 0;
    QString druhyList;
    int druh = 0;
    int barva = 0;
    int znacka = 0;
    int presnost = 0;
    int aresult = 0;
};
using TOnUserLineDialogEvent = std::function<void(UserLineDialogValues &values)>;

class TLineDialog : public TSimpleLineDialog {
    PLUVO_CLASS(TLineDialog, TSimpleLineDialog)
public:
    // The form of the nearest class up to TLineDialog with a factory (the
    // desktop's window), else the model alone.
    void CreateForm() override;
    TLineDialog_Form *LineForm();

    void SetFreeToDelete(bool on) override;
    void SetFreeToChangeGeometry(bool on) override;

    // Nothing assigns it in the program; when assigned it takes the place
    // of the form.
    TOnUserLineDialogEvent OnUserLineDialog;

    // The line of the input (a geometry element's polyline, or a polyline
    // itself), shown and run; any other input does nothing.
    void DoIt() override;

    // "0.000" with the program's decimal separator; "Neni co měřit" for 0.
    static QString LengthText(double length);

protected:
    // Shows the length and count, fills the snap settings, runs the handler
    // or the form and writes the snap settings back; values carries the
    // attributes in and the handler's out.
    void RunLineDialog(double length, int coordCount, UserLineDialogValues &values);
    // The polyline of an input, none when it has none.
    static TPolyLineElement *LineOf(TElement *input);

private:
    TLineDialog_Form *LineFormProp() const { return const_cast<TLineDialog *>(this)->LineForm(); }
};

} // namespace pluvo
