/*
 * Runs a form as a modal dialog and keeps the way it ended as the result of its tool. A button
 * click sets the form's modal result, ShowModal hands it to DoIt, and DoIt stores it and posts the
 * script to run afterwards. The confirmation builds on this with a message and a third button, and
 * the two functions at the end create, run and delete it in one call. The texts are kept in the
 * widgets alone, so without a desktop form they read as empty and setting them does nothing.
 */
#include "app/shell/tools/t_DialogTools.h"

#include "platform/core/elements/MessagePump.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorem::shell {

using pluvo::PropertyTable;

PLUVO_DEFINE_CLASS_NOPROPS(TPluvoDialog_Form, TQtForm, "t_DialogTools")
PLUVO_DEFINE_CLASS(TPluvoDialog, pluvo::TFormTool, "t_DialogTools")
PLUVO_DEFINE_CLASS_NOPROPS(TPluvoConfirmDialog_Form, TPluvoDialog_Form, "t_DialogTools")
PLUVO_DEFINE_CLASS(TPluvoConfirmDialog, TPluvoDialog, "t_DialogTools")

// ---------------------------------------------------------- dialog form

TPluvoDialog_Form::TPluvoDialog_Form()
{
    QWidget *window = Window();
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_client = new QWidget(window);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(m_client, 1);
    auto *panel = new QFrame(window);
    panel->setObjectName(QStringLiteral("p_Buttons"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout(panel);
    buttons->addStretch(1);
    layout->addWidget(panel);
    // Must be set before the buttons are added: addPanelButton takes the panel as their parent and
    // appends them to its layout.
    m_panel = panel;
    m_ok = addPanelButton(QStringLiteral("b_OK"), QStringLiteral("&OK"), mrOk);
    m_storno = addPanelButton(QStringLiteral("b_Storno"), QStringLiteral("&Storno"), mrCancel);
    m_ok->setDefault(true);
}

// Appends a button that ends the modal run with the given result. The handler holds the form
// weakly, so a click that comes after the form is gone does nothing.
QPushButton *TPluvoDialog_Form::addPanelButton(const QString &name, const QString &caption, int result)
{
    auto *button = new QPushButton(caption, m_panel);
    button->setObjectName(name);
    // In a QDialog an auto-default button becomes the default when it gets the focus; switched
    // off, Enter stays with the button made default explicitly.
    button->setAutoDefault(false);
    m_panel->layout()->addWidget(button);
    pluvo::WeakRef<TPluvoDialog_Form> self(this);
    QObject::connect(button, &QPushButton::clicked, button, [self, result] {
        if (TPluvoDialog_Form *form = self.get())
            form->SetModalResult(result);
    });
    return button;
}

bool TPluvoDialog_Form::Move_Kurzor(const QString &)
{
    return false;
}

bool TPluvoDialog_Form::WControl_KeyPress(QWidget *control, int key)
{
    if (key != 13 || !control)
        return false;
    return Move_Kurzor(control->objectName());
}

// ---------------------------------------------------------- dialog tool

void TPluvoDialog::declareProperties(PropertyTable<TPluvoDialog> &t)
{
    t.add("Result", &Self::Result, &Self::SetResult);
    t.add("DontShowForm", &Self::DontShowForm, &Self::SetDontShowForm);
    t.add("NewObject", &Self::NewObject, &Self::SetNewObject);
    t.add("Modified", &Self::Modified, &Self::SetModified);
    t.add("OKText", &Self::OKText, &Self::SetOKText);
    t.add("StornoText", &Self::StornoText, &Self::SetStornoText);
    t.add("StatusScript", &Self::StatusScript, &Self::SetStatusScript);
    t.add("HideStandardButtons", &Self::HideStandardButtons, &Self::SetHideStandardButtons);
    t.add("AfterDoItScript", &Self::AfterDoItScript, &Self::SetAfterDoItScript);
}

// Without widgets the tool gets a plain form. DialogForm then casts to null, which is why the
// accessors below test it before use.
void TPluvoDialog::CreateForm()
{
    if (!DesktopWidgetsAvailable()) {
        SetForm(new pluvo::TPLUVOForm);
        return;
    }
    auto *form = new TPluvoDialog_Form;
    SetForm(form);
    form->SetIsPossibleToClose(false);
    // Only the show event is bound; closing and resizing stay the form's.
    pluvo::WeakRef<TPluvoDialog> self(this);
    form->OnShow = [self] {
        if (TPluvoDialog *dialog = self.get())
            dialog->OnFormShow();
    };
}

TPluvoDialog_Form *TPluvoDialog::DialogForm()
{
    return dynamic_cast<TPluvoDialog_Form *>(GetForm());
}

void TPluvoDialog::DoIt()
{
    m_result = 0;
    // A dialog that is not to be shown, or has no form, counts as ended with 1, and its script is
    // still posted.
    if (m_dontShowForm) {
        m_result = 1;
    } else if (pluvo::TPLUVOForm *form = GetForm()) {
        // The modal run delivers messages; one may free the dialog.
        pluvo::WeakRef<TPluvoDialog> self(this);
        const int result = form->ShowModal();
        // Once the dialog is freed no member may be touched, so neither the result is stored nor
        // the script posted.
        if (!self.get())
            return;
        m_result = result;
    } else {
        m_result = 1;
    }
    pluvo::PostScriptRun(this, m_afterDoItScript, true);
}

void TPluvoDialog::SendStatus()
{
    pluvo::PostScriptRun(this, m_statusScript, false);
}

QString TPluvoDialog::OKText() const
{
    TPluvoDialog_Form *form = const_cast<TPluvoDialog *>(this)->DialogForm();
    return form && form->OKButton() ? form->OKButton()->text() : QString();
}

void TPluvoDialog::SetOKText(const QString &text)
{
    if (TPluvoDialog_Form *form = DialogForm(); form && form->OKButton())
        form->OKButton()->setText(text);
}

QString TPluvoDialog::StornoText() const
{
    TPluvoDialog_Form *form = const_cast<TPluvoDialog *>(this)->DialogForm();
    return form && form->StornoButton() ? form->StornoButton()->text() : QString();
}

void TPluvoDialog::SetStornoText(const QString &text)
{
    if (TPluvoDialog_Form *form = DialogForm(); form && form->StornoButton())
        form->StornoButton()->setText(text);
}

void TPluvoDialog::SetHideStandardButtons(bool on)
{
    // The wish is remembered even when there is no desktop form whose panel could be hidden.
    m_hideStandardButtons = on;
    if (TPluvoDialog_Form *form = DialogForm(); form && form->ButtonPanel())
        form->ButtonPanel()->setVisible(!on);
}

// --------------------------------------------------------- confirmation

TPluvoConfirmDialog_Form::TPluvoConfirmDialog_Form()
{
    QWidget *client = ClientArea();
    auto *layout = new QVBoxLayout(client);
    m_message = new QLabel(client);
    m_message->setObjectName(QStringLiteral("l_Message"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    m_message->setFont(font);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setAttribute(Qt::WA_TranslucentBackground);
    layout->addWidget(m_message);
    OKButton()->setText(QStringLiteral("&Ano"));
    // "&Ne" stands between the other two.
    m_no = addPanelButton(QStringLiteral("b_No"), QStringLiteral("&Ne"), mrNo);
    // addPanelButton has put the new button last, after OK and Storno. Taken out and inserted at
    // Storno's index, it gives the order Ano, Ne, Storno. The cast holds because the base
    // constructor gave the panel a QHBoxLayout.
    auto *buttons = static_cast<QHBoxLayout *>(ButtonPanel()->layout());
    buttons->removeWidget(m_no);
    buttons->insertWidget(buttons->indexOf(StornoButton()), m_no);
}

void TPluvoConfirmDialog::declareProperties(PropertyTable<TPluvoConfirmDialog> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

void TPluvoConfirmDialog::CreateForm()
{
    if (!DesktopWidgetsAvailable()) {
        SetForm(new pluvo::TPLUVOForm);
        return;
    }
    auto *form = new TPluvoConfirmDialog_Form;
    SetForm(form);
    form->SetIsPossibleToClose(false);
}

TPluvoConfirmDialog_Form *TPluvoConfirmDialog::ConfirmForm()
{
    return dynamic_cast<TPluvoConfirmDialog_Form *>(GetForm());
}

QString TPluvoConfirmDialog::Text() const
{
    TPluvoConfirmDialog_Form *form = const_cast<TPluvoConfirmDialog *>(this)->ConfirmForm();
    return form && form->MessageLabel() ? form->MessageLabel()->text() : QString();
}

void TPluvoConfirmDialog::SetText(const QString &question)
{
    if (TPluvoConfirmDialog_Form *form = ConfirmForm(); form && form->MessageLabel())
        form->MessageLabel()->setText(question);
}

// Returns the result of the button pressed, or mrCancel when the dialog was freed during the
// question. The dialog is deleted on both ways out, and an exception is passed on; deleting the
// null of a freed dialog does nothing.
int AskConfirmationCaption(const QString &caption, const QString &question)
{
    // Kept by reference: what runs during the question may free it.
    pluvo::WeakRef<TPluvoConfirmDialog> dialog(new TPluvoConfirmDialog);
    int result = mrCancel;
    try {
        dialog->SetText(question);
        dialog->SetCaption(caption);
        dialog->DoIt();
        if (dialog)
            result = dialog->Result();
    } catch (...) {
        delete dialog.get();
        throw;
    }
    delete dialog.get();
    return result;
}

// Only "&Ano" gives true, as it is the OK button with another text; "&Ne", "&Storno" and a dialog
// freed early all give false.
bool AskConfirmation(const QString &question)
{
    return AskConfirmationCaption(QStringLiteral("?"), question) == mrOk;
}

} // namespace vorem::shell
