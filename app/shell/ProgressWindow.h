#pragma once

// The progress monitor's window: a dialog-like window "Průběh" with one
// panel per running process (a picture, the process name, the text and a
// sky-blue bar), 105 pixels each; more panels than the screen holds
// scroll.

#include "app/shell/core/t_ProgressMonitor.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

namespace vorem::shell {

class ProgressWindow : public QWidget, public pluvo::ProgressMonitorView {
public:
    ProgressWindow();

    void ProcessAdded(pluvo::TProcessMonitor &process) override;
    void ProcessChanged(pluvo::TProcessMonitor &process) override;
    void ProcessRemoved(pluvo::TProcessMonitor &process) override;
    void SetLayout(int clientHeight, bool visible) override;

    int PanelCount() const { return int(m_panels.size()); }

private:
    struct Panel {
        QWidget *widget;
        QLabel *name;
        QLabel *text;
        QProgressBar *gauge;
    };
    QHash<const pluvo::TProcessMonitor *, Panel> m_panels;
    QVBoxLayout *m_layout;
    QScrollArea *m_scroll;
};

} // namespace vorem::shell
