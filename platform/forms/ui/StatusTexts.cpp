#include "platform/forms/ui/StatusTexts.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>

#include <algorithm>

namespace vorem::shell {

QString ElidedToWidth(const QString &text, const QFontMetrics &metrics, int width)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return metrics.elidedText(line, Qt::ElideRight, std::max(width, 0));
}

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {}

void ElidedLabel::SetWholeText(const QString &text)
{
    setText(text);
    setToolTip(text);
}

QString ElidedLabel::ShownText() const
{
    return ElidedToWidth(text(), fontMetrics(), contentsRect().width() - 2 * margin());
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    size.setWidth(kNarrowest);
    return size;
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), ShownText(), foregroundRole());
}

namespace {
// The property of a field that SetFieldShown shows once no message covers
// it.
constexpr char kFieldShown[] = "vorem_fieldShown";
// Where the bar's messages start, from its left edge.
constexpr int kMessageLeft = 6;
} // namespace

ElidingStatusBar::ElidingStatusBar(QWidget *parent) : QStatusBar(parent)
{
    QObject::connect(this, &QStatusBar::messageChanged, this, [this](const QString &message) {
        setToolTip(message);
        // The message gone, the fields shown meanwhile appear (the bar
        // itself shows only those it hid for the message).
        if (message.isEmpty())
            for (QWidget *field : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (field->property(kFieldShown).toBool())
                    field->show();
        update();
    });
}

void ElidingStatusBar::SetFieldShown(QWidget *field, bool shown)
{
    if (!field)
        return;
    field->setProperty(kFieldShown, shown);
    field->setVisible(shown && currentMessage().isEmpty());
}

void ElidingStatusBar::SetText(const QString &text)
{
    if (!m_text) {
        if (text.isEmpty())
            return;
        m_text = new ElidedLabel(this);
        m_text->setObjectName(QStringLiteral("StatusText"));
        // The text starts where a hint over it does, wherever the bar's
        // layout places the field.
        m_text->installEventFilter(this);
        // Before the fields a window adds of its own.
        insertWidget(0, m_text, 1);
    }
    m_text->SetWholeText(text);
    SetFieldShown(m_text, !text.isEmpty());
}

QString ElidingStatusBar::Text() const
{
    return m_text ? m_text->text() : QString();
}

bool ElidingStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::Move)
        m_text->setContentsMargins(std::max(kMessageLeft - m_text->x(), 0), 0, 0, 0);
    return QStatusBar::eventFilter(watched, event);
}

QRect ElidingStatusBar::messageRoom() const
{
    // Where the bar writes its message: from a small margin at the left to
    // the first widget that stays shown beside a message (the permanent
    // ones, the size grip).
    int left = kMessageLeft, right = width() - 12;
    for (const QObject *child : children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (!widget || !widget->isVisible() || widget->isWindow())
            continue;
        if (qobject_cast<const QSizeGrip *>(widget))
            right = std::min(right, widget->x());
        else if (widget->x() > left)
            right = std::min(right, widget->x() - 2);
    }
    return QRect(left, 0, std::max(right - left, 0), height());
}

QString ElidingStatusBar::ShownMessage() const
{
    const QString message = currentMessage();
    return message.isEmpty() ? QString() : ElidedToWidth(message, fontMetrics(), messageRoom().width());
}

void ElidingStatusBar::paintEvent(QPaintEvent *event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().windowText().color());
    painter.drawText(messageRoom(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownMessage());
}

} // namespace vorem::shell
