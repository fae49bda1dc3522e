#include "app/shell/ProtocolWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>

namespace vorem::shell {

ProtocolWindow::ProtocolWindow()
{
    setObjectName(QStringLiteral("Protocol"));
    setWindowTitle(QStringLiteral("Protokol"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setReadOnly(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    resize(640, 320);
    // In the screen's bottom right corner, clear of the main window's menus.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.right() - width() - 8, free.bottom() - height() - 40);
    }
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    QObject::connect(&m_flush, &QTimer::timeout, this, [this] { Flush(); });
}

void ProtocolWindow::AddLine(const QString &line)
{
    if (line.isEmpty())
        return;
    m_waiting.append(line);
    if (!m_flush.isActive())
        m_flush.start();
}

void ProtocolWindow::Flush()
{
    if (m_waiting.isEmpty())
        return;
    const int count = std::min<int>(kBatchLines, int(m_waiting.size()));
    appendPlainText(m_waiting.mid(0, count).join(QLatin1Char('\n')));
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + count);
    m_shown += count;
    if (!m_waiting.isEmpty())
        m_flush.start();
}

} // namespace vorem::shell
