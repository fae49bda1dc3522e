#pragma once

// The protocol window: a text window that collects the protocol lines.
// It opens in a corner of the screen clear of the dialogs shown then, over
// the main or map window it opens on (the desktop makes it that window's),
// and does not stay over the windows opened after it, so that it never
// hides a dialog's buttons. Lines are taken at once and shown in batches on the next
// turn of the event loop, so that a flood of lines from a worker never
// holds the loop.

#include <QList>
#include <QPlainTextEdit>
#include <QRect>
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
    // Puts the window in the first corner of the screen's free area (bottom
    // right, bottom left, top right, top left) where it covers none of the
    // given window frames, at its full width or else narrower; at the full
    // width in the bottom right corner when it covers one everywhere.
    void PlaceClearOf(const QList<QRect> &frames);

    static constexpr int kWidth = 640;
    static constexpr int kNarrowWidth = 440;
    static constexpr int kHeight = 320;

    // At most this many lines go into the window per turn of the loop.
    static constexpr int kBatchLines = 500;

private:
    QStringList m_waiting;
    int m_shown = 0;
    QTimer m_flush;
};

} // namespace vorem::shell
