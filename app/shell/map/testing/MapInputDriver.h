#pragma once

// Synthetic input for tests of the map window's tools: presses, moves,
// drags and releases in page pixels and keys with shift states go through
// the window's own input path (TGraphic_Form::ImageMouse and the image's
// key handler), and the platform messages run between the steps, as a
// person's input arrives one event at a time.

#include "platform/forms/e_InputEvents.h"

#include <QPoint>

#include <optional>

namespace pluvo {
class TGraphicForm;
}

namespace pluvo::test {

class MapInputDriver {
public:
    explicit MapInputDriver(TGraphicForm *window) : m_window(window) {}

    // The mouse goes to the pixel (no button held).
    void move(QPoint at, int shift = 0);
    // Presses the button at the pixel: the mouse goes there first, unless
    // it is there already (after a click or a release there), when the
    // press comes without a move before it, as the window gets it from
    // the screen.
    void press(QPoint at, int button = mbLeft, int shift = 0);
    void release(QPoint at, int button = mbLeft, int shift = 0);
    void click(QPoint at, int button = mbLeft, int shift = 0);
    // Press at `from`, moves with the left button held in `steps` equal
    // steps to `to`, release there: the window makes a drag of it.
    void drag(QPoint from, QPoint to, int steps = 4, int shift = 0);
    // As drag, but the button stays down at `to` until release().
    void dragWithoutRelease(QPoint from, QPoint to, int steps = 4, int shift = 0);
    // Off: every press comes after a move to its pixel, even where the
    // pointer already is.
    void SetPressInPlace(bool on) { m_pressInPlace = on; }
    // A key with its virtual-key code.
    void key(int virtualKey, int shift = 0);
    // The mouse wheel turned at the pixel by `clicks` notches (above 0
    // away from the person, zooming in; below 0 towards, zooming out), one
    // wheel event of the window system a notch on the window's image.
    void wheel(QPoint at, int clicks, int shift = 0);
    // Runs the waiting platform messages and window events.
    void pump();

    // The page pixel of a model point and back, by the window's projection.
    QPoint pixelOf(double x, double y) const;
    void modelOf(QPoint at, double &x, double &y) const;

private:
    void mouse(int code, int button, int shift, QPoint at);
    TGraphicForm *m_window;
    // Where the last event put the pointer; none before the first.
    std::optional<QPoint> m_pointer;
    bool m_pressInPlace = true;
};

} // namespace pluvo::test
