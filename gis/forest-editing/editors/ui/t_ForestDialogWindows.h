#pragma once

// The desktop's windows of the felling-area dialog and of the loop dialog:
// subclasses of their form models that show the controls in Qt widgets and
// write what the person changes back into the model at once, so the
// dialogs read the model whether a window showed it or a script answered
// it. InitForestEditorsUiModule installs them as the dialogs' forms when
// the application shows widgets.

#include "gis/forest-editing/editors/t_Sluckovani.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"

#include <memory>

class QDialog;

namespace pluvo {

class FormControlsWidgets;

class TTezPDialog_Window : public TTezPDialog_Form {
    PLUVO_CLASS(TTezPDialog_Window, TTezPDialog_Form)
public:
    TTezPDialog_Window();
    ~TTezPDialog_Window() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;

private:
    std::unique_ptr<FormControlsWidgets> m_widgets;
};

class TSluckovaniDialog_Window : public TSluckovaniDialog_Form {
    PLUVO_CLASS(TSluckovaniDialog_Window, TSluckovaniDialog_Form)
public:
    TSluckovaniDialog_Window();
    ~TSluckovaniDialog_Window() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;
    void ModelChanged() override;

private:
    std::unique_ptr<FormControlsWidgets> m_widgets;
};

// Installs both windows as the forms of their dialogs.
void InstallForestDialogWindows();

} // namespace pluvo
