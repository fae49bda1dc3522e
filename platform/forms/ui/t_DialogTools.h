#pragma once

// The dialog tools' windows on the desktop: the standard dialog window
// (client area over a panel of buttons) that every dialog without a window
// of its own shows, and the confirm dialog, the ready-made yes/no/cancel
// question behind AskConfirmation. The dialog tool itself, its Result and
// its modal run, is the forms library's (platform/forms/t_PluvoDialog.h).

#include "platform/forms/t_PluvoDialog.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vorem::shell {

using pluvo::mrCancel;
using pluvo::mrNo;
using pluvo::mrNone;
using pluvo::mrOk;
using pluvo::TPluvoDialog;

// The dialog form: the client area above a bottom panel holding b_OK
// ("&OK", result 1) and b_Storno ("&Storno", result 2).
class TPluvoDialog_Form : public TQtForm, public pluvo::TDialogFormButtons {
    PLUVO_CLASS(TPluvoDialog_Form, TQtForm)
public:
    TPluvoDialog_Form();
    QWidget *ClientArea() const override { return m_client; }
    QWidget *ButtonPanel() const { return m_panel; }
    QPushButton *OKButton() const { return m_ok; }
    QPushButton *StornoButton() const { return m_storno; }
    QString OKText() const override;
    void SetOKText(const QString &text) override;
    QString StornoText() const override;
    void SetStornoText(const QString &text) override;
    void SetButtonPanelVisible(bool on) override;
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

// The standard dialog window of a dialog tool (made on first use), none
// when its form is another (a plain form without a desktop).
TPluvoDialog_Form *DialogFormOf(TPluvoDialog *dialog);

// The folder choice of a "..." button beside a folder edit: the platform's
// folder chooser opens on the edit's folder when that exists (else on
// none); a chosen folder replaces the edit's text, a cancelled choice
// changes nothing.
void ChooseFolderInto(QLineEdit *edit, const QString &caption);

// Makes the standard dialog window the form of every dialog tool whose
// class installs none of its own, when the application shows widgets.
void InstallDesktopDialogForms();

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
