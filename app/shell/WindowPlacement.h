#pragma once

// Where the desktop's windows lie: every top-level window wholly on the
// free area of its screen, and the windows that open at the start beside
// the main window rather than over its menus.

#include <QObject>

#include <functional>

class QMainWindow;
class QWidget;

namespace vorem::shell {

// Makes the top-level window fit the free area of its screen with its
// frame: smaller where it is too large, moved in where it sticks out.
void FitOnScreen(QWidget *window);
// A shown window the program is about to move or resize: fitted on the
// screen again once the window manager has carried that out, with the
// window's frame as the manager then draws it.
void FitOnScreenOnceMoved(QWidget *window);
// Whether the shown window is still to be fitted on the screen, and placed
// again, once the window manager has framed it.
bool AwaitsItsFrame(const QWidget *window);

// Puts the top-level window just below the main window's menu bar, at the
// main window's left edge, and then fits it on the screen: the main
// window's title and menus stay in sight.
void PlaceBelowMenus(QWidget *window, const QMainWindow *main);

// Watches the application's windows: each top-level window fits the screen
// when it is shown (menus, popups and tool tips place themselves). A window
// nobody placed opens a step beside the window it opens from (a dialog of a
// window over its middle), one asked to keep clear of what it shows
// (pluvo::kPlaceClearOfProperty) beside that and off the menus and tool
// bars of the window clicked in, both before the window manager sees it,
// and placed so again when it takes its size in its showing (a message box
// wraps its long text there).
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;
    // Called with each top-level window once it has its place, before the
    // window manager sees it.
    void SetOnShown(std::function<void(QWidget *)> shown) { m_shown = std::move(shown); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QWidget *)> m_shown;
};

} // namespace vorem::shell
