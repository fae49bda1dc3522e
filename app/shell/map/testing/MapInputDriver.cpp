/*
 * Turns test gestures into mouse, key and wheel events on a map window and lets the program work
 * through its queues after every one. Clicks and drags are built from presses, moves and releases,
 * which all pass through one mouse method that also remembers the pointer. That remembered
 * position decides whether a press needs a move first. Without a window or its form the events are
 * dropped, while the pumping of mouse and key input still runs.
 */
#include "app/shell/map/testing/MapInputDriver.h"

#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

namespace pluvo::test {

void MapInputDriver::pump()
{
    QCoreApplication::processEvents();
    // Handling a message may post further ones, so the queue is run until it is empty; the limit
    // of 200 rounds keeps messages that go on posting from hanging a test.
    for (int i = 0; i < 200 && World() && World()->Queue().PendingCount() > 0; ++i)
        World()->ProcessMessages();
}

void MapInputDriver::mouse(int code, int button, int shift, QPoint at)
{
    m_pointer = at;
    if (TGraphic_Form *form = m_window ? m_window->GraphicForm() : nullptr)
        form->ImageMouse(code, button, shift, at.x(), at.y());
    pump();
}

void MapInputDriver::move(QPoint at, int shift)
{
    mouse(tm_MouseMove, mbLeft, shift, at);
}

void MapInputDriver::press(QPoint at, int button, int shift)
{
    // Before the first event the pointer is empty and equals no point, so the first press is
    // preceded by a move.
    if (!m_pressInPlace || m_pointer != at)
        move(at, shift);
    const int held = button == mbRight ? ssRight : button == mbMiddle ? ssMiddle : ssLeft;
    mouse(tm_MouseDown, button, shift | held, at);
}

void MapInputDriver::release(QPoint at, int button, int shift)
{
    mouse(tm_MouseUp, button, shift, at);
}

void MapInputDriver::click(QPoint at, int button, int shift)
{
    press(at, button, shift);
    release(at, button, shift);
}

void MapInputDriver::dragWithoutRelease(QPoint from, QPoint to, int steps, int shift)
{
    press(from, mbLeft, shift);
    // The first move with the button held asks for the drag, the second
    // begins it; the drag then follows every move over the image.
    mouse(tm_MouseMove, mbLeft, shift | ssLeft, from);
    mouse(tm_MouseMove, mbLeft, shift | ssLeft, from);
    // With 0 steps the loop would send no move to the target at all.
    steps = std::max(steps, 1);
    // Multiplying before dividing makes the last move land exactly on the target: from x 0 to 10
    // in 4 steps gives 3, 5, 8 and 10, as QPoint rounds each quotient.
    for (int i = 1; i <= steps; ++i)
        mouse(tm_MouseMove, mbLeft, shift | ssLeft, from + (to - from) * i / steps);
}

void MapInputDriver::drag(QPoint from, QPoint to, int steps, int shift)
{
    dragWithoutRelease(from, to, steps, shift);
    release(to, mbLeft, shift);
}

void MapInputDriver::key(int virtualKey, int shift)
{
    TGraphic_Form *form = m_window ? m_window->GraphicForm() : nullptr;
    if (form && form->Image() && form->Image()->OnKey)
        form->Image()->OnKey(virtualKey, shift);
    pump();
}

void MapInputDriver::wheel(QPoint at, int clicks, int shift)
{
    TGraphic_Form *form = m_window ? m_window->GraphicForm() : nullptr;
    QWidget *image = form ? form->Image() : nullptr;
    if (!image)
        return;
    m_pointer = at;
    const Qt::KeyboardModifiers modifiers = (shift & ssShift ? Qt::ShiftModifier : Qt::NoModifier) |
                                            (shift & ssCtrl ? Qt::ControlModifier : Qt::NoModifier) |
                                            (shift & ssAlt ? Qt::AltModifier : Qt::NoModifier);
    const QPointF position(at);
    // The sign of the clicks gives only the direction: -3 sends three events of -120, and 0 sends
    // none.
    for (int i = 0; i < std::abs(clicks); ++i) {
        QWheelEvent event(position, image->mapToGlobal(position), QPoint(), QPoint(0, clicks > 0 ? 120 : -120),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(image, &event);
        pump();
    }
}

QPoint MapInputDriver::pixelOf(double x, double y) const
{
    TPageProjection *projection = m_window ? m_window->Projection() : nullptr;
    return projection ? projection->GetPagePoint(x, y) : QPoint();
}

void MapInputDriver::modelOf(QPoint at, double &x, double &y) const
{
    TPageProjection *projection = m_window ? m_window->Projection() : nullptr;
    x = projection ? projection->GetModelX(at.x()) : 0;
    y = projection ? projection->GetModelY(at.y()) : 0;
}

} // namespace pluvo::test
