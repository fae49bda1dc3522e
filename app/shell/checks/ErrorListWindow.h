#pragma once

// The error list of a map window's checks, floating over the map: one line
// per error of the last run (the known errors the run found again listed
// as "SKIP-"), the current one fitted into the map window. Buttons and
// keys: "Předchozí" (Page Up), "Další" (Page Down), "Přeskočit (SKIP-)"
// (Ctrl+K), "Opravit" (Ctrl+R), "Zavřít" (Esc); the arrows move through
// the list, each line fitted into the map as it is reached.

#include "platform/core/elements/WeakRef.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace pluvo {
class TMapCheckSession;
}

namespace vorem::shell {

// Where the list's frame (of the size given) goes for a map window's
// frame on the screen's free area: beside the map where the screen has room
// for it, else in a corner of the map (the lower right one first) clear of
// the map's middle, where each error is shown.
QPoint ErrorListPlace(const QRect &map, const QRect &free, const QSize &frame);

class ErrorListWindow : public QWidget {
public:
    // The session's list window, made on first use, filled and shown over
    // its map window.
    static ErrorListWindow *Show(pluvo::TMapCheckSession &session);

    QListWidget *List() const { return m_list; }
    QLabel *Summary() const { return m_summary; }
    QPushButton *PreviousButton() const { return m_previous; }
    QPushButton *NextButton() const { return m_next; }
    QPushButton *SkipButton() const { return m_skip; }
    QPushButton *RepairButton() const { return m_repair; }

    // Fills the list from the session anew.
    void Refill();
    // Steps to the item by the offset (the first or last at the ends).
    void Step(int offset);
    void SkipCurrent();
    void RepairCurrent();

private:
    ErrorListWindow(pluvo::TMapCheckSession &session, QWidget *parent);
    void selected(int row);

    pluvo::WeakRef<pluvo::TMapCheckSession> m_session;
    QListWidget *m_list = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_repair = nullptr;
    bool m_filling = false;
};

} // namespace vorem::shell
