#pragma once

// The image of map windows, viewers and view frames: it shows the picture
// of the window's bitmap device stretched over itself and reports mouse,
// wheel, key and size events to the form that holds it, in the shift,
// button and virtual-key codes of the input events.

#include <QPointer>
#include <QWidget>

#include <functional>

class QImage;

namespace vorem::shell {

class MapImage : public QWidget {
public:
    explicit MapImage(QWidget *parent = nullptr);

    // The picture shown (not owned; the device keeps it).
    std::function<const QImage *()> Picture;
    // Mouse down (67), move (69) and up (68): button, shift, x, y.
    std::function<void(int code, int button, int shift, int x, int y)> OnMouse;
    // Wheel: up (70) or down (71) with the shift state at the cursor.
    std::function<void(int code, int shift, int x, int y)> OnWheel;
    // Key down (66): virtual-key code and shift state.
    std::function<void(int key, int shift)> OnKey;
    std::function<void()> OnResized;

    // Shows the picture moved by the offset in pixels (the map dragged by
    // the hand), the uncovered rest white; (0, 0) shows it in place.
    void SetPictureOffset(const QPoint &offset);
    QPoint PictureOffset() const { return m_offset; }

    // The shift state of Qt's buttons and modifiers.
    static int ShiftOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    static int ButtonOf(Qt::MouseButton button);
    // The virtual-key code of a Qt key (0 for keys without one).
    static int VirtualKeyOf(int qtKey);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPoint m_offset;
};

} // namespace vorem::shell
