/*
 * Turns the top-level items of a menu bar into flat tool buttons that open the same submenus.
 * SetMenu copies the items once, so a later change to an item's text or visibility does not reach
 * its button.
 */
#include "app/shell/MenuBar.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace vorem::shell {

MenuBar::MenuBar(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("MenuBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
}

void MenuBar::SetMenu(QMenuBar *menu)
{
    if (menu == m_menu)
        return;
    // The buttons go first, then clear() takes away the actions addWidget made for them. The
    // shared object name is how this loop and ButtonCount find them.
    for (QToolButton *button : findChildren<QToolButton *>(QStringLiteral("MenuButton"), Qt::FindDirectChildrenOnly))
        delete button;
    clear();
    m_menu = menu;
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        // Hidden items (a menu that waits to be filled) get no button.
        if (item->isSeparator() || !item->isVisible())
            continue;
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("MenuButton"));
        button->setAutoRaise(true);
        button->setText(item->text());
        button->setMenu(item->menu());
        // The submenu opens on the press itself, as the button has no action of its own to run.
        button->setPopupMode(QToolButton::InstantPopup);
        addWidget(button);
    }
}

int MenuBar::ButtonCount() const
{
    return int(findChildren<QToolButton *>(QStringLiteral("MenuButton"), Qt::FindDirectChildrenOnly).size());
}

} // namespace vorem::shell
