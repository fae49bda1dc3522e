#pragma once

// The protocol window: a text window that stays on top and collects the
// protocol lines. Lines are taken at once and shown in batches on the next
// turn of the event loop, so that a flood of lines from a worker never
// holds the loop.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

namespace vorem::shell {

class ProtocolWindow : public QPlainTextEdit {
public:
    ProtocolWindow();

    // One line; an empty text writes nothing.
    void AddLine(const QString &line);
    // The lines shown so far (those waiting for the next batch included).
    int LineCount() const { return m_shown + int(m_waiting.size()); }
    // Shows the waiting lines now.
    void Flush();

    // At most this many lines go into the window per turn of the loop.
    static constexpr int kBatchLines = 500;

private:
    QStringList m_waiting;
    int m_shown = 0;
    QTimer m_flush;
};

} // namespace vorem::shell
