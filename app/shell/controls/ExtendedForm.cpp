#include "app/shell/controls/ExtendedForm.h"

#include "app/shell/MenuBar.h"
#include "platform/forms/ui/StatusTexts.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace vorem::shell {

namespace {

int areaSlot(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return 1;
    case Qt::RightToolBarArea:
        return 2;
    case Qt::BottomToolBarArea:
        return 3;
    default:
        return 0;
    }
}

} // namespace

ExtendedWindow::ExtendedWindow()
{
    setObjectName(QStringLiteral("ExtendedPLUVO_Form"));
    // A tool's hint (its keys, often longer than the window is wide) and
    // the texts tools write shortened to the bar with "…", the whole text
    // in the bar's tool tip.
    m_status = new ElidingStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(m_status);
    // Frames and controls of the window go on its client area, between
    // the bars.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    // The main menu is not the window's own menu bar: the menu bar shows
    // its items as buttons, so that a menu group can take it over.
    m_mainMenu = new QMenuBar(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu"));
    m_mainMenu->hide();
    m_viewMenu = m_mainMenu->addMenu(QStringLiteral("Zobrazení"));
    m_tasks = m_mainMenu->addMenu(QStringLiteral("Úlohy"));
    m_tasks->setObjectName(QStringLiteral("Tasks"));
    m_tasks->menuAction()->setVisible(false);
    m_taskTools = m_mainMenu->addMenu(QStringLiteral("-"));
    m_taskTools->setObjectName(QStringLiteral("TaskTools"));
    m_taskTools->menuAction()->setVisible(false);

    m_menuBar = new MenuBar(this);
    m_menuBar->hide();
    addToolBar(Qt::TopToolBarArea, m_menuBar);
    m_menuBar->SetMenu(m_mainMenu);

    QAction *status = m_viewMenu->addAction(QStringLiteral("Stavový řádek"));
    status->setCheckable(true);
    status->setChecked(true);
    QObject::connect(status, &QAction::toggled, statusBar(), &QWidget::setVisible);
    m_menuSwitch = m_viewMenu->addAction(QStringLiteral("Menu"));
    m_menuSwitch->setCheckable(true);
    QObject::connect(m_menuSwitch.data(), &QAction::toggled, m_menuBar.data(), &QWidget::setVisible);
}

void ExtendedWindow::SetMenuButtonsShown(bool on)
{
    if (m_menuSwitch)
        m_menuSwitch->setChecked(on);
    if (m_menuBar)
        m_menuBar->setVisible(on);
}

ExtendedWindow::~ExtendedWindow() = default;

void ExtendedWindow::InsertToolBar(QToolBar *bar, Qt::ToolBarArea area)
{
    if (!bar)
        return;
    const bool shown = !bar->isHidden();
    addToolBar(area, bar);
    bar->setMovable(m_autoDock[areaSlot(area)]);
    bar->setVisible(shown);
}

bool ExtendedWindow::AutoDock(Qt::ToolBarArea area) const
{
    return m_autoDock[areaSlot(area)];
}

void ExtendedWindow::SetAutoDock(Qt::ToolBarArea area, bool on)
{
    m_autoDock[areaSlot(area)] = on;
    for (QToolBar *bar : findChildren<QToolBar *>())
        if (toolBarArea(bar) == area && bar != m_menuBar)
            bar->setMovable(on);
}

void ExtendedWindow::SetSimpleText(const QString &text)
{
    m_statusText = text;
    m_status->SetText(text);
}

} // namespace vorem::shell
