/*
 * Builds the dialog windows out of Qt widgets and runs the yes/no/cancel question on top of them.
 * A dialog tool gets its window through factories registered once at start-up; each panel button
 * closes the window by setting its own modal result, which the caller then reads from the tool.
 * The confirm window extends the standard one with a message and a third button. Code that runs a
 * modal loop holds weak references, because the tool or an edit can vanish while the loop runs.
 */
#include "platform/forms/ui/t_DialogTools.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vorem::shell {

using pluvo::PropertyTable;

PLUVO_DEFINE_CLASS_NOPROPS(TPluvoDialog_Form, TQtForm, "t_DialogTools")
PLUVO_DEFINE_CLASS_NOPROPS(TPluvoConfirmDialog_Form, TPluvoDialog_Form, "t_DialogTools")
PLUVO_DEFINE_CLASS(TPluvoConfirmDialog, TPluvoDialog, "t_DialogTools")

// ---------------------------------------------------------- dialog form

TPluvoDialog_Form::TPluvoDialog_Form()
{
    // The client takes stretch 1 and the panel none, so extra height goes to the client. m_panel
    // must be set before the first addPanelButton call, which parents the button to it and uses
    // its layout.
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
    m_panel = panel;
    m_ok = addPanelButton(QStringLiteral("b_OK"), QStringLiteral("&OK"), mrOk);
    m_storno = addPanelButton(QStringLiteral("b_Storno"), QStringLiteral("&Storno"), mrCancel);
    // Every panel button has auto-default off, so Enter does not move to whichever button has the
    // focus; OK stays the default.
    m_ok->setDefault(true);
}

// Appends the button at the right end of the panel; a caller that wants another position moves it
// afterwards. The click handler holds the form weakly, so a button that outlives the form object
// does nothing.
QPushButton *TPluvoDialog_Form::addPanelButton(const QString &name, const QString &caption, int result)
{
    auto *button = new QPushButton(caption, m_panel);
    button->setObjectName(name);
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
    // 13 is the carriage return character code, not Qt's Key_Return value, so the caller must pass
    // the character code.
    if (key != 13 || !control)
        return false;
    return Move_Kurzor(control->objectName());
}

QString TPluvoDialog_Form::OKText() const
{
    return m_ok ? m_ok->text() : QString();
}

void TPluvoDialog_Form::SetOKText(const QString &text)
{
    if (m_ok)
        m_ok->setText(text);
}

QString TPluvoDialog_Form::StornoText() const
{
    return m_storno ? m_storno->text() : QString();
}

void TPluvoDialog_Form::SetStornoText(const QString &text)
{
    if (m_storno)
        m_storno->setText(text);
}

void TPluvoDialog_Form::SetButtonPanelVisible(bool on)
{
    if (m_panel)
        m_panel->setVisible(on);
}

TPluvoDialog_Form *DialogFormOf(TPluvoDialog *dialog)
{
    // The cast gives none when the dialog's form is of another class, so callers must check the
    // answer.
    return dialog ? dynamic_cast<TPluvoDialog_Form *>(dialog->GetForm()) : nullptr;
}

void InstallDesktopDialogForms()
{
    // Each factory tests for widgets when a form is asked for, not at installation, and answers
    // none without a desktop.
    TPluvoDialog::SetDialogFormFactory<TPluvoDialog>([](TPluvoDialog &) -> pluvo::TPLUVOForm * {
        return DesktopWidgetsAvailable() ? new TPluvoDialog_Form : nullptr;
    });
    TPluvoDialog::SetDialogFormFactory<TPluvoConfirmDialog>([](TPluvoDialog &) -> pluvo::TPLUVOForm * {
        return DesktopWidgetsAvailable() ? new TPluvoConfirmDialog_Form : nullptr;
    });
}

// --------------------------------------------------------- confirmation

TPluvoConfirmDialog_Form::TPluvoConfirmDialog_Form()
{
    // The base constructor has already made the client, the panel and both buttons, so they can be
    // used here.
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
    // The panel holds stretch 0, OK 1, Storno 2 and the new button 3. After the removal Storno is
    // still at 2, so inserting there gives OK 1, No 2, Storno 3. The cast relies on the base
    // constructor giving the panel a QHBoxLayout.
    auto *buttons = static_cast<QHBoxLayout *>(ButtonPanel()->layout());
    buttons->removeWidget(m_no);
    buttons->insertWidget(buttons->indexOf(StornoButton()), m_no);
}

void TPluvoConfirmDialog::declareProperties(PropertyTable<TPluvoConfirmDialog> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

TPluvoConfirmDialog_Form *TPluvoConfirmDialog::ConfirmForm()
{
    return dynamic_cast<TPluvoConfirmDialog_Form *>(GetForm());
}

QString TPluvoConfirmDialog::Text() const
{
    // Reading may create the form, hence the const_cast.
    TPluvoConfirmDialog_Form *form = const_cast<TPluvoConfirmDialog *>(this)->ConfirmForm();
    return form && form->MessageLabel() ? form->MessageLabel()->text() : QString();
}

void TPluvoConfirmDialog::SetText(const QString &question)
{
    if (TPluvoConfirmDialog_Form *form = ConfirmForm(); form && form->MessageLabel())
        form->MessageLabel()->setText(question);
}

int AskConfirmationCaption(const QString &caption, const QString &question)
{
    // Kept by reference: what runs during the question may free it.
    pluvo::WeakRef<TPluvoConfirmDialog> dialog(new TPluvoConfirmDialog);
    // Cancel is the answer that remains when the dialog is freed during its run and its Result can
    // no longer be read.
    int result = mrCancel;
    try {
        dialog->SetText(question);
        dialog->SetCaption(caption);
        dialog->DoIt();
        if (dialog)
            result = dialog->Result();
    } catch (...) {
        // Deletes through the weak reference, so a dialog already freed reads as null and is not
        // deleted twice.
        delete dialog.get();
        throw;
    }
    delete dialog.get();
    return result;
}

bool AskConfirmation(const QString &question)
{
    // No (3) and cancel (2) both give false; use AskConfirmationCaption to tell them apart.
    return AskConfirmationCaption(QStringLiteral("?"), question) == mrOk;
}

void ChooseFolderInto(QLineEdit *edit, const QString &caption)
{
    if (!edit)
        return;
    // folder carries the starting folder in and the chosen one out; it is written to the edit only
    // when the chooser answers true.
    QPointer<QLineEdit> target(edit);
    QString folder = edit->text();
    if (!QFileInfo(pluvo::DiskPath(folder)).isDir())
        folder.clear();
    // The chooser runs its own event loop: the edit may be gone after it.
    if (port::host().chooseFolder(caption, folder) && target)
        target->setText(folder);
}

} // namespace vorem::shell
