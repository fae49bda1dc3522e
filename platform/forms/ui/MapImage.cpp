/*
 * Paints a picture it is lent and hands mouse, wheel and key input on through callbacks, with Qt's
 * buttons, modifiers and keys turned into the program's own codes. The picture is asked for at
 * each paint and not kept. Callbacks may be unset, and positions are in the widget's own pixels,
 * with the picture offset not taken off.
 */
#include "platform/forms/ui/MapImage.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/forms/e_InputEvents.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace vorem::shell {

using namespace pluvo;

MapImage::MapImage(QWidget *parent) : QWidget(parent)
{
    // Qt does not clear the background for this widget, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setMinimumSize(16, 16);
}

int MapImage::ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

int MapImage::ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    // Other buttons, such as side buttons, count as left.
    default:
        return mbLeft;
    }
}

int MapImage::VirtualKeyOf(int qtKey)
{
    // The function keys run in one block from 112, so F5 gives 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // For these the Qt code is already the wanted one: A is 65 and 0 is 48.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    switch (qtKey) {
    case Qt::Key_Escape:
        return vkEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vkReturn;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        // 0 means no code; keyPressEvent then leaves the key to Qt.
        return 0;
    }
}

void MapImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage *picture = Picture ? Picture() : nullptr;
    if (!picture || picture->isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // The picture is scaled to the widget's size and then shifted, which leaves a strip bare: with
    // an offset of (30, 0) the left 30 pixels are this white.
    if (!m_offset.isNull())
        painter.fillRect(rect(), Qt::white);
    painter.drawImage(rect().translated(m_offset), *picture);
}

void MapImage::SetPictureOffset(const QPoint &offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    update();
}

void MapImage::mousePressEvent(QMouseEvent *event)
{
    if (OnMouse)
        OnMouse(tm_MouseDown, ButtonOf(event->button()), ShiftOf(event->buttons(), event->modifiers()),
                event->position().toPoint().x(), event->position().toPoint().y());
}

void MapImage::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouse)
        OnMouse(tm_MouseMove, 0, ShiftOf(event->buttons(), event->modifiers()), event->position().toPoint().x(),
                event->position().toPoint().y());
}

void MapImage::mouseReleaseEvent(QMouseEvent *event)
{
    // The shift state of a release still names the button released.
    if (OnMouse)
        OnMouse(tm_MouseUp, ButtonOf(event->button()),
                ShiftOf(event->buttons() | event->button(), event->modifiers()), event->position().toPoint().x(),
                event->position().toPoint().y());
}

void MapImage::wheelEvent(QWheelEvent *event)
{
    // Accepted even without a handler, so the wheel does not go on to a scrolling parent.
    event->accept();
    const int delta = event->angleDelta().y();
    // A purely sideways turn has no vertical part and is dropped. Otherwise one event gives one
    // message, however large its delta.
    if (delta == 0 || !OnWheel)
        return;
    OnWheel(delta > 0 ? tm_MouseWheelUp : tm_MouseWheelDown, ShiftOf(event->buttons(), event->modifiers()),
            event->position().toPoint().x(), event->position().toPoint().y());
}

void MapImage::keyPressEvent(QKeyEvent *event)
{
    const int key = VirtualKeyOf(event->key());
    if (key == 0 || !OnKey) {
        // The base class ignores the key, which lets it reach the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    OnKey(key, ShiftOf(Qt::NoButton, event->modifiers()));
    event->accept();
}

void MapImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (OnResized)
        OnResized();
}

} // namespace vorem::shell
