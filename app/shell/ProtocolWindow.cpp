#include "app/shell/ProtocolWindow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace vorem::shell {

ProtocolWindow::ProtocolWindow()
{
    setObjectName(QStringLiteral("Protocol"));
    setWindowTitle(QStringLiteral("Protokol"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A line arriving while a dialog waits for the person leaves the focus
    // there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setReadOnly(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PlaceClearOf({});
    m_flush.setSingleShot(true);
    m_flush.setInterval(0);
    QObject::connect(&m_flush, &QTimer::timeout, this, [this] { Flush(); });
}

void ProtocolWindow::PlaceClearOf(const QList<QRect> &frames)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Away from the edges by a margin, clear of the main window's menus at
    // the top; the title bar's height counted above the window.
    const QRect free = screen->availableGeometry().adjusted(8, 120, -8, -40);
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The full width first, then narrower, so that it fits beside a dialog
    // in the middle of the screen.
    for (const int width : {kWidth, kNarrowWidth}) {
        const QSize outer(width, kHeight + titleBar);
        const QPoint corners[] = {
            {free.right() - outer.width(), free.bottom() - outer.height()},
            {free.left(), free.bottom() - outer.height()},
            {free.right() - outer.width(), free.top()},
            {free.left(), free.top()},
        };
        for (const QPoint &corner : corners) {
            const QRect here(corner, outer);
            if (std::none_of(frames.begin(), frames.end(), [&here](const QRect &f) { return f.intersects(here); })) {
                resize(width, kHeight);
                move(corner);
                return;
            }
        }
    }
    resize(kWidth, kHeight);
    move(free.right() - kWidth, free.bottom() - kHeight - titleBar);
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
