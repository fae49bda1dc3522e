#pragma once

// The desktop's windows of the editing dialogs: each window is a subclass
// of its dialog's form model that shows the model in Qt widgets and writes
// what the person changes back into it at once, so the dialog reads the
// model whether a window showed it or a test answered it.
//
// InitEditingDialogsUiModule installs them (when the application shows
// widgets) as the forms of the line dialogs, as the colour picker and as
// the chooser of the screen colour dialog.

#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/editing/dialogs/t_TopolLineDialog.h"

#include <QPointer>

#include <memory>

class QDialog;

namespace pluvo {

class LineDialogWidgets;

// Shows a dialog window modally until a modal result is set; closing the
// window gives 2. A modal answerer acts on the shown window from inside
// the run. Without a person to answer (the offscreen platform and no
// answerer) the window is not shown, the console is told and 1 answers.
int RunModalWindow(TPLUVOForm &form, QDialog *window);

class TLineDialog_Window : public TLineDialog_Form {
    PLUVO_CLASS(TLineDialog_Window, TLineDialog_Form)
public:
    TLineDialog_Window();
    ~TLineDialog_Window() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;
    void ModelChanged() override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

private:
    std::unique_ptr<LineDialogWidgets> m_widgets;
};

class TTopolLineDialog_Window : public TTopolLineDialog_Form {
    PLUVO_CLASS(TTopolLineDialog_Window, TTopolLineDialog_Form)
public:
    TTopolLineDialog_Window();
    ~TTopolLineDialog_Window() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;
    void ModelChanged() override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

private:
    std::unique_ptr<LineDialogWidgets> m_widgets;
};

// The sixteen colour panels in a borderless tool window.
class TSimpleColordialog_Window : public TSimpleColordialog {
    PLUVO_CLASS(TSimpleColordialog_Window, TSimpleColordialog)
public:
    TSimpleColordialog_Window();
    ~TSimpleColordialog_Window() override;
    QDialog *Window() const { return m_window; }
    int ShowModal() override;
    void SetModalResult(int result) override;

private:
    QPointer<QDialog> m_window;
};

void InitEditingDialogsUiModule();

} // namespace pluvo
