#pragma once

// The desktop's window of the unit finder: a subclass of the finder's form
// model that shows its two pages in Qt widgets. What the person types or
// picks goes into the model and runs its choice handlers; "Najdi" and
// "Zvýrazni" run the model's finds; the close box asks the tool to close
// the finder. The tool's labels under the mouse show as they change.

#include "gis/forest-editing/editors/t_LHCFinder.h"

#include <memory>

class QDialog;

namespace pluvo {

class LHCFinderWidgets;

class TLHCFinder_Window : public TLHCFinder_Form {
    PLUVO_CLASS(TLHCFinder_Window, TLHCFinder_Form)
public:
    TLHCFinder_Window();
    ~TLHCFinder_Window() override;
    QDialog *Window() const;
    void ControlsChanged() override;
    void SetVisible(bool on) override;
    int Left() const override;
    void SetLeft(int v) override;
    int Top() const override;
    void SetTop(int v) override;

private:
    std::unique_ptr<LHCFinderWidgets> m_widgets;
};

} // namespace pluvo
