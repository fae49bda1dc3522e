#include "app/shell/WindowPlacement.h"

#include "platform/forms/WindowPlaces.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace vorem::shell {

using pluvo::FittedOnScreen;

namespace {

// A shown window whose frame was not known when it was fitted.
const char *const kFitWhenFramed = "vorem_fitWhenFramed";

// The frame the window manager gives the window: known once the window is
// shown and framed; before that a title bar's height.
QSize frameOf(const QWidget *window, bool *known = nullptr)
{
    QSize frame = window->frameGeometry().size() - window->size();
    const bool frameKnown = window->isVisible() && !frame.isEmpty();
    if (known)
        *known = frameKnown;
    if (!frameKnown)
        frame = QSize(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return frame;
}

// The window a new window opens from: the one it belongs to, else the
// active one, else the program's main window, else the first main window
// shown (a script editor's, a map window).
QWidget *openerOf(const QWidget *window)
{
    if (QWidget *parent = window->parentWidget(); parent && parent->window()->isVisible())
        return parent->window();
    if (QWidget *active = QApplication::activeWindow(); active && active != window && active->isVisible())
        return active;
    QWidget *first = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && qobject_cast<QMainWindow *>(w)) {
            if (w->objectName() == QLatin1String("MainForm"))
                return w;
            if (!first)
                first = w;
        }
    return first;
}

// Where a window shown without a place of its own goes: a dialog of a
// window, and a modal one of none, over the middle of that window (as a window manager centres
// it), any other window a step right and down from the window it opens
// from, and a further step for each window already there (a second
// explorer is not put over the first), then fitted on the screen.
QPoint firstPlace(const QWidget *window, const QRect &free)
{
    constexpr int kStep = 32;
    const QSize frame = window->size() + frameOf(window);
    const QWidget *opener = openerOf(window);
    if (!opener)
        return FittedOnScreen(QRect(free.center() - QPoint(frame.width(), frame.height()) / 2, frame), free).topLeft();
    const QRect over = opener->frameGeometry();
    // A question asked without a window of its own to belong to (nothing
    // was active as it was asked, a window closing asks) is still the
    // opener's dialog: over its middle, not in a corner of it.
    if (window->windowType() == Qt::Dialog && (window->parentWidget() || window->isModal()))
        return FittedOnScreen(QRect(over.center() - QPoint(frame.width(), frame.height()) / 2, frame), free).topLeft();
    // A place is taken where another window's frame or inside begins (a
    // window moved before it was framed may have its inside there).
    const auto taken = [window](const QPoint &at) {
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w != window && w->isVisible() &&
                ((w->frameGeometry().topLeft() - at).manhattanLength() < kStep / 2 ||
                 (w->geometry().topLeft() - at).manhattanLength() < kStep / 2))
                return true;
        return false;
    };
    QPoint at = over.topLeft() + QPoint(kStep, kStep);
    for (int i = 0; i < 20 && taken(at); ++i)
        at += QPoint(kStep, kStep);
    return FittedOnScreen(QRect(at, frame), free).topLeft();
}

// The bars of the window the point lies in, on the screen: what of its
// frame lies above the widget at the point (its title, menus and tool
// bars over the map's picture) and below it (its status bar).
QList<QRect> barsAround(const QPoint &at, const QWidget *opening)
{
    QWidget *window = QApplication::topLevelAt(at);
    QWidget *under = window && window != opening ? window->childAt(window->mapFromGlobal(at)) : nullptr;
    if (!under)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect inner(under->mapToGlobal(QPoint(0, 0)), under->size());
    QList<QRect> bars;
    if (inner.top() > frame.top())
        bars << QRect(frame.topLeft(), QPoint(frame.right(), inner.top() - 1));
    if (inner.bottom() < frame.bottom())
        bars << QRect(QPoint(frame.left(), inner.bottom() + 1), frame.bottomRight());
    return bars;
}

// A window placed beside what it shows before its frame was known: what
// it shows, the point clicked and the bars to keep clear of, to be placed
// so again with the frame the window manager gave it.
const char *const kPlaceAgainWhenFramed = "vorem_placeClearOfWhenFramed";

// Moves the window's frame beside what it shows, as
// pluvo::kPlaceClearOfProperty asks.
void placeClearOf(QWidget *window, const QRect &shown, const QPoint &near, const QList<QRect> &bars)
{
    QScreen *screen = window->screen();
    if (!screen)
        return;
    window->move(pluvo::PlaceClearOf(shown, window->size() + frameOf(window), screen->availableGeometry(),
                                     near, bars));
}

} // namespace

void FitOnScreen(QWidget *window)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    bool frameKnown = false;
    const QSize frame = frameOf(window, &frameKnown);
    const QSize size = window->size().boundedTo(free.size() - frame);
    if (size != window->size())
        window->resize(size);
    const QRect placed = FittedOnScreen(QRect(window->pos(), size + frame), free);
    if (placed.topLeft() != window->pos())
        window->move(placed.topLeft());
    // Until the window manager has framed a shown window, its place counts
    // no title bar: it is fitted again once the frame is known.
    if (window->isVisible() && !frameKnown)
        window->setProperty(kFitWhenFramed, true);
}

void FitOnScreenOnceMoved(QWidget *window)
{
    if (window && window->isVisible())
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
            // Placed before its frame was known, the frame now lies above
            // and left of the place meant (the manager put the window's
            // inside there): placed again with it.
            if (const QVariantList again = widget->property(kPlaceAgainWhenFramed).toList();
                again.size() == 3) {
                widget->setProperty(kPlaceAgainWhenFramed, QVariant());
                QList<QRect> bars;
                for (const QVariant &bar : again[2].toList())
                    bars << bar.toRect();
                placeClearOf(widget, again[0].toRect(), again[1].toPoint(), bars);
            }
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
            // A window nobody placed gets its place here, before the
            // window manager sees it: left to the manager, a window may
            // open past the screen's bottom (a second explorer) or under
            // the window it belongs to.
            if (QScreen *screen = widget->screen(); screen && !widget->isMaximized() && !widget->isFullScreen()) {
                const QVariant clearOf = widget->property(pluvo::kPlaceClearOfProperty);
                if (clearOf.isValid()) {
                    // Beside what it shows (a dialog of a parcel clicked),
                    // asked for this showing, and off the bars of the
                    // window clicked in where the screen has room.
                    widget->setProperty(pluvo::kPlaceClearOfProperty, QVariant());
                    const QPoint near = widget->property(pluvo::kPlaceNearProperty).toPoint();
                    const QList<QRect> bars = barsAround(near, widget);
                    placeClearOf(widget, clearOf.toRect(), near, bars);
                    bool framed = false;
                    frameOf(widget, &framed);
                    if (!framed) {
                        QVariantList kept;
                        for (const QRect &bar : bars)
                            kept << bar;
                        widget->setProperty(kPlaceAgainWhenFramed,
                                            QVariantList{clearOf.toRect(), near, kept});
                    }
                } else if (!widget->testAttribute(Qt::WA_Moved)) {
                    widget->move(firstPlace(widget, screen->availableGeometry()));
                }
            }
            FitOnScreen(widget);
            if (m_shown)
                m_shown(widget);
            break;
        default:
            break; // popups, tool tips and child widgets place themselves
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorem::shell
