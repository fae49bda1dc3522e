#pragma once

// The desktop's windows of the felling-area, loop and note dialogs:
// subclasses of their form models that show the controls in Qt widgets and
// write what the person changes back into the model at once, so the
// dialogs read the model whether a window showed it or a script answered
// it. InitForestEditorsUiModule installs them as the dialogs' forms when
// the application shows widgets.

#include "gis/forest-editing/editors/t_GisNoteEditor.h"
#include "gis/forest-editing/editors/t_Sluckovani.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "gis/forest-editing/editors/ui/FormControlsWindow.h"

#include <memory>
#include <span>

class QDialog;

namespace pluvo {

class FormControlsWidgets;

// The window of a form model with its controls by name: the widgets made
// from the table, shown until a button with a modal result is pressed.
template <class Model> class FormControlsWindowOf : public Model {
public:
    ~FormControlsWindowOf() override;
    QDialog *Window() const;
    int ShowModal() override;
    void SetModalResult(int result) override;

protected:
    FormControlsWindowOf(const QString &objectName, std::span<const FcwControl> table);
    std::unique_ptr<FormControlsWidgets> m_widgets;
};

class TTezPDialog_Window : public FormControlsWindowOf<TTezPDialog_Form> {
    PLUVO_CLASS(TTezPDialog_Window, TTezPDialog_Form)
public:
    TTezPDialog_Window();
};

class TSluckovaniDialog_Window : public FormControlsWindowOf<TSluckovaniDialog_Form> {
    PLUVO_CLASS(TSluckovaniDialog_Window, TSluckovaniDialog_Form)
public:
    TSluckovaniDialog_Window();
    void ModelChanged() override;
};

class TGis_NoteDialog_Window : public FormControlsWindowOf<TGis_NoteDialog_Form> {
    PLUVO_CLASS(TGis_NoteDialog_Window, TGis_NoteDialog_Form)
public:
    TGis_NoteDialog_Window();
    void ModelChanged() override;
};

// Installs the windows as the forms of their dialogs.
void InstallForestDialogWindows();

} // namespace pluvo
