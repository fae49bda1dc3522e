#include "app/shell/WindowPlacement.h"

#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace vorem::shell {

namespace {

// A shown window whose frame was not known when it was fitted.
const char *const kFitWhenFramed = "vorem_fitWhenFramed";

} // namespace

void FitOnScreen(QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The window manager's frame is known once the window is shown; before
    // that a title bar's height is kept free.
    QSize frame = window->frameGeometry().size() - window->size();
    const bool frameKnown = window->isVisible() && !frame.isEmpty();
    if (!frameKnown)
        frame = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    const QSize size = window->size().boundedTo(free.size() - frame);
    if (size != window->size())
        window->resize(size);
    QRect placed(window->pos(), size + frame);
    if (placed.right() > free.right())
        placed.moveRight(free.right());
    if (placed.bottom() > free.bottom())
        placed.moveBottom(free.bottom());
    if (placed.left() < free.left())
        placed.moveLeft(free.left());
    if (placed.top() < free.top())
        placed.moveTop(free.top());
    if (placed.topLeft() != window->pos())
        window->move(placed.topLeft());
    // Until the window manager has framed a shown window, its place counts
    // no title bar: it is fitted again once the frame is known.
    if (window->isVisible() && !frameKnown)
        window->setProperty(kFitWhenFramed, true);
}

void PlaceBelowMenus(QWidget *window, const QMainWindow *main)
{
    if (!window || !main || !main->isVisible())
        return;
    const QWidget *menus = main->menuWidget();
    const int below = menus && menus->isVisible() ? menus->mapToGlobal(QPoint(0, menus->height())).y()
                                                  : main->geometry().top();
    window->move(main->frameGeometry().left(), below);
    FitOnScreen(window);
}

bool ScreenKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // The frame is known after the showing: by the window's first painting,
    // or when the frame moved or resized it.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && watched->property(kFitWhenFramed).toBool()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->frameGeometry().size() != widget->size()) {
            widget->setProperty(kFitWhenFramed, QVariant());
            FitOnScreen(widget);
        }
    }
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        switch (widget->windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Drawer:
        case Qt::Tool:
            FitOnScreen(widget);
            break;
        default:
            break; // popups, tool tips and child widgets place themselves
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorem::shell
