#pragma once

// The desktop's window of the forest-unit area dialog: a subclass of the
// form model that shows its controls in Qt widgets and writes what the
// person changes back into the model at once, running the model's
// handlers (pick lists, categories, age class, colours, Enter by the
// cursor scheme), so the dialog reads the model whether a window showed it
// or a script answered it.
//
// InitForestEditorsUiModule installs it as the form of TLHCPDialog when
// the application shows widgets.

#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/ui/ForestEditorsUiRegistration.h"

#include <memory>

class QDialog;

namespace pluvo {

class LHCPDialogWidgets;

class TLHCPDialog_Window : public TLHCPDIalog_Form {
    PLUVO_CLASS(TLHCPDialog_Window, TLHCPDIalog_Form)
public:
    TLHCPDialog_Window();
    ~TLHCPDialog_Window() override;
    QDialog *Window() const;
    int RunShown() override;
    void SetModalResult(int result) override;
    void ModelChanged() override;
    void PreviewChanged() override;
    void SetFocusedControl(const QString &control) override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

private:
    std::unique_ptr<LHCPDialogWidgets> m_widgets;
};

} // namespace pluvo
