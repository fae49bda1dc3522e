#pragma once

// Hands a window's notices to the base form it shows: files dropped from
// the desktop, the start and end of moving or resizing it (the window
// system tells only of each move and resize, so a pause of 300 ms ends
// one), and close requests, which a form that may not close turns into
// tm_QuitTask to its tool.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace vorem::shell {

class FormEvents : public QObject {
public:
    // Watches the window for the form (which is referred to, not owned).
    FormEvents(QWidget *window, pluvo::TPLUVOForm *form);

    static constexpr int kSizeMovePauseMs = 300;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sizeMoved();

    QWidget *m_window;
    pluvo::WeakRef<pluvo::TPLUVOForm> m_form;
    QTimer m_sizeMoveEnd;
};

} // namespace vorem::shell
