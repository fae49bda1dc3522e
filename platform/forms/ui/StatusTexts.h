#pragma once

// Status texts in the room they have: a text longer than its field or bar
// shows its start and "…" (never a word cut at the edge), and the whole
// text is the tool tip. The windows' status bars and status fields use
// these, so that a long hint (a tool's keys, a progress text) reads the
// same wherever it shows.

#include <QLabel>
#include <QStatusBar>

namespace vorem::shell {

// The text shortened with "…" at its right end to the width, in the font;
// the text itself when it fits. Line breaks count as blanks.
QString ElidedToWidth(const QString &text, const QFontMetrics &metrics, int width);

// A one-line label shortened with "…" at its right end; its tool tip is
// the whole text.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text and, as the tool tip, the whole of it.
    void SetWholeText(const QString &text);
    // The text as the label shows it in its width now.
    QString ShownText() const;
    // A few letters wide, however long the text: the layout shortens it.
    QSize minimumSizeHint() const override;

    static constexpr int kNarrowest = 40;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A status bar whose messages (the status tips of menus and tool bars, the
// texts written to the bar) are shortened with "…" to the bar's room;
// while a message is shown, its whole text is the bar's tool tip.
class ElidingStatusBar : public QStatusBar {
public:
    explicit ElidingStatusBar(QWidget *parent = nullptr);

    // Shows or hides a field of the bar (a widget added by addWidget, not
    // a permanent one). The bar shows one text at a time: while it shows a
    // message (the status tip of the button under the pointer) its fields
    // stay hidden, and a field shown meanwhile appears when the message
    // ends, as those the message hid do.
    void SetFieldShown(QWidget *field, bool shown);

    // The bar's own text (a window's status text, a chooser's folder): a
    // field of the bar, not a message, so that it stays. The status tip
    // of the menu item or button under the pointer shows in its place for
    // as long as the pointer rests there, and the text is back after; a
    // text written meanwhile shows then too. Hidden while empty.
    void SetText(const QString &text);
    QString Text() const;

    // The current message as the bar shows it in its width now (empty
    // without a message).
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect messageRoom() const;

    // The field of SetText, made on its first text; a child of the bar.
    ElidedLabel *m_text = nullptr;
};

} // namespace vorem::shell
