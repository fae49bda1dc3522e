#pragma once

// Dialog tools: a dialog is a form tool whose DoIt shows its form modally
// and keeps the modal result in Result. Settings and property dialogs are
// subclasses with their own forms; scripts make dialogs by class name, set
// their properties, call DoIt and read Result. The confirm dialog is the
// ready-made yes/no/cancel question behind AskConfirmation.

#include "app/shell/tools/t_ControlTool.h"

#include <QLabel>
#include <QPushButton>

namespace vorem::shell {

// Modal results of the dialogs' buttons.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrNo = 3 };

// The dialog form: the client area above a bottom panel holding b_OK
// ("&OK", result 1) and b_Storno ("&Storno", result 2).
class TPluvoDialog_Form : public TQtForm {
    PLUVO_CLASS(TPluvoDialog_Form, TQtForm)
public:
    TPluvoDialog_Form();
    QWidget *ClientArea() const override { return m_client; }
    QWidget *ButtonPanel() const { return m_panel; }
    QPushButton *OKButton() const { return m_ok; }
    QPushButton *StornoButton() const { return m_storno; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    // Enter in one of the form's edit controls moves the cursor on; the
    // base moves nothing and answers false, so Enter keeps its default.
    virtual bool Move_Kurzor(const QString &controlName);
    // The key-press handler subclass forms bind to their edit controls:
    // Enter (13) from a control calls Move_Kurzor with its name.
    bool WControl_KeyPress(QWidget *control, int key);

protected:
    // A button of the panel that closes the form with the result.
    QPushButton *addPanelButton(const QString &name, const QString &caption, int result);

private:
    QPointer<QWidget> m_client;
    QPointer<QWidget> m_panel;
    QPointer<QPushButton> m_ok;
    QPointer<QPushButton> m_storno;
    bool m_modified = false;
};

class TPluvoDialog : public pluvo::TFormTool {
    PLUVO_CLASS(TPluvoDialog, pluvo::TFormTool)
public:
    // Result 0; 1 without showing when DontShowForm; else the modal result
    // of the form. Then AfterDoItScript runs (posted, with one turn of the
    // message loop).
    void DoIt() override;
    void CreateForm() override;
    TPluvoDialog_Form *DialogForm();
    // Posts StatusScript (no turn of the loop): editors call it whenever
    // their state changes.
    void SendStatus();

    int Result() const { return m_result; }
    void SetResult(int r) { m_result = r; }
    bool DontShowForm() const { return m_dontShowForm; }
    void SetDontShowForm(bool on) { m_dontShowForm = on; }
    bool NewObject() const { return m_newObject; }
    void SetNewObject(bool on) { m_newObject = on; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    QString OKText() const;
    void SetOKText(const QString &text);
    QString StornoText() const;
    void SetStornoText(const QString &text);
    QString StatusScript() const { return m_statusScript; }
    void SetStatusScript(const QString &file) { m_statusScript = file; }
    bool HideStandardButtons() const { return m_hideStandardButtons; }
    void SetHideStandardButtons(bool on);
    QString AfterDoItScript() const { return m_afterDoItScript; }
    void SetAfterDoItScript(const QString &file) { m_afterDoItScript = file; }

private:
    TPluvoDialog_Form *DialogFormProp() const { return const_cast<TPluvoDialog *>(this)->DialogForm(); }

    int m_result = 0;
    bool m_dontShowForm = false;
    bool m_newObject = false;
    bool m_modified = false;
    bool m_hideStandardButtons = false;
    QString m_statusScript;
    QString m_afterDoItScript;
};

// The confirm form: the question l_Message (Arial, 13 pixels, centred,
// word-wrapped) over a stretched picture, and b_OK "&Ano" (1), b_No "&Ne"
// (3) and b_Storno "&Storno" (2).
class TPluvoConfirmDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TPluvoConfirmDialog_Form, TPluvoDialog_Form)
public:
    TPluvoConfirmDialog_Form();
    QLabel *MessageLabel() const { return m_message; }
    QPushButton *NoButton() const { return m_no; }

private:
    QPointer<QLabel> m_message;
    QPointer<QPushButton> m_no;
};

class TPluvoConfirmDialog : public TPluvoDialog {
    PLUVO_CLASS(TPluvoConfirmDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TPluvoConfirmDialog_Form *ConfirmForm();
    QString Text() const;
    void SetText(const QString &question);
};

// Asks the question with the caption "?": true when the person chose
// "&Ano".
bool AskConfirmation(const QString &question);
// Asks the question under the caption: 1 yes, 3 no, 2 cancel (also when
// the window was closed).
int AskConfirmationCaption(const QString &caption, const QString &question);

} // namespace vorem::shell
