#include "app/shell/ProgressWindow.h"

#include <QLabel>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vorem::shell {

ProgressWindow::ProgressWindow()
{
    setObjectName(QStringLiteral("ProgressMonitorForm"));
    setWindowTitle(QStringLiteral("Progress"));
    // No title-bar buttons: the window goes when the last process ends.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch();
    resize(360, pluvo::TProgressMonitor::kPanelHeight);
}

void ProgressWindow::ProcessAdded(pluvo::TProcessMonitor &process)
{
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("ProcessMonitorForm"));
    widget->setFixedHeight(pluvo::TProgressMonitor::kPanelHeight);
    auto *grid = new QVBoxLayout(widget);
    auto *picture = new QLabel(widget);
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    auto *name = new QLabel(QStringLiteral("Process"), widget);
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
    it->gauge->setRange(process.MinProgress(), std::max(process.MinProgress(), process.MaxProgress()));
    it->gauge->setValue(process.Progress());
    it->gauge->setVisible(process.BarVisible());
}

void ProgressWindow::ProcessRemoved(pluvo::TProcessMonitor &process)
{
    auto it = m_panels.find(&process);
    if (it == m_panels.end())
        return;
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
    // Shown centred on the screen.
    if (visible && !isVisible())
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    setVisible(visible);
}

} // namespace vorem::shell
