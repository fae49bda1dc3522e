#pragma once

// A flat tool bar that shows a main menu as buttons: one button per
// top-level item, showing its caption and opening its submenu.

#include <QPointer>
#include <QToolBar>

class QMenuBar;

namespace vorem::shell {

class MenuBar : public QToolBar {
public:
    explicit MenuBar(QWidget *parent = nullptr);

    QMenuBar *Menu() const { return m_menu; }
    // Shows the menu (none: no buttons); hidden items get no button. The
    // same menu again keeps the buttons; another one replaces them all.
    void SetMenu(QMenuBar *menu);
    int ButtonCount() const;

private:
    QPointer<QMenuBar> m_menu;
};

} // namespace vorem::shell
