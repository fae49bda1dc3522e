/*
 * Shows running processes as a stack of panels in a scroll area and keeps each panel in step with
 * its process. m_panels joins the two sides: it maps a process's address to the widgets drawn for
 * it. ProcessAdded builds a panel and fills it through ProcessChanged, and ProcessRemoved takes it
 * away. SetLayout then sets the height and shows or hides the window, so it belongs after the
 * panels have changed.
 */
#include "app/shell/ProgressWindow.h"

#include "app/shell/WindowPlacement.h"

#include <QLabel>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScrollArea>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vorem::shell {

ProgressWindow::ProgressWindow()
{
    setObjectName(QStringLiteral("ProgressMonitorForm"));
    setWindowTitle(QStringLiteral("Průběh"));
    // No title-bar buttons: the window goes when the last process ends.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // More panels than the screen holds scroll.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Panels"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panels = new QWidget(m_scroll);
    m_layout = new QVBoxLayout(panels);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays the last item and takes the spare height, which keeps the panels at the
    // top. ProcessAdded counts on it: with two panels the layout holds three items, and the next
    // panel goes in at index 2.
    m_layout->addStretch();
    m_scroll->setWidget(panels);
    outer->addWidget(m_scroll);
    resize(360, pluvo::TProgressMonitor::kPanelHeight);
}

void ProgressWindow::ProcessAdded(pluvo::TProcessMonitor &process)
{
    auto *widget = new QWidget(m_scroll->widget());
    widget->setObjectName(QStringLiteral("ProcessMonitorForm"));
    widget->setFixedHeight(pluvo::TProgressMonitor::kPanelHeight);
    auto *grid = new QVBoxLayout(widget);
    auto *picture = new QLabel(widget);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    auto *name = new QLabel(QStringLiteral("Proces"), widget);
    name->setObjectName(QStringLiteral("l_ProcessName"));
    name->setWordWrap(true);
    auto *text = new QLabel(QStringLiteral("..."), widget);
    text->setObjectName(QStringLiteral("l_Text"));
    text->setWordWrap(true);
    auto *gauge = new QProgressBar(widget);
    gauge->setObjectName(QStringLiteral("Gauge"));
    gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #87CEEB; }"));
    grid->addWidget(picture);
    grid->addWidget(name);
    grid->addWidget(text);
    grid->addWidget(gauge);
    // New panels dock at the bottom.
    m_layout->insertWidget(m_layout->count() - 1, widget);
    // ProcessChanged finds the panel through this entry, so it must exist before the call below;
    // otherwise the panel would keep its placeholder texts.
    m_panels.insert(&process, {widget, name, text, gauge});
    ProcessChanged(process);
}

void ProgressWindow::ProcessChanged(pluvo::TProcessMonitor &process)
{
    auto it = m_panels.find(&process);
    if (it == m_panels.end())
        return;
    it->name->setText(process.ProcessName());
    it->text->setText(process.Text());
    // An upper bound below the lower one is raised to it: 10 and 4 give 10..10. The range goes in
    // before the value because QProgressBar ignores a value outside its current range.
    it->gauge->setRange(process.MinProgress(), std::max(process.MinProgress(), process.MaxProgress()));
    it->gauge->setValue(process.Progress());
    it->gauge->setVisible(process.BarVisible());
}

void ProgressWindow::ProcessRemoved(pluvo::TProcessMonitor &process)
{
    auto it = m_panels.find(&process);
    if (it == m_panels.end())
        return;
    // Deleting the panel's widget also deletes its child labels and bar and takes it out of the
    // layout. The map entry goes last, since the widget is reached through it.
    delete it->widget;
    m_panels.erase(it);
}

void ProgressWindow::SetLayout(int clientHeight, bool visible)
{
    // The layout learns of a removed panel first, or it keeps the old
    // minimum height.
    m_layout->invalidate();
    m_layout->activate();
    if (clientHeight > 0)
        resize(width(), clientHeight);
    // Shown centred on the screen, and never past its edge: more panels
    // than the screen holds scroll.
    if (visible && !isVisible())
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    setVisible(visible);
    if (visible)
        FitOnScreen(this);
}

} // namespace vorem::shell
