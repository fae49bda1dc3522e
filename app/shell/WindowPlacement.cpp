#include "app/shell/WindowPlacement.h"

#include "platform/forms/WindowPlaces.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace vorem::shell {

using pluvo::FittedOnScreen;

namespace {

// A shown window whose frame was not known when it was fitted.
const char *const kFitWhenFramed = "vorem_fitWhenFramed";

// The frame the window manager gives the window: known once the window is
// shown and framed, its frame around its inside; before that a title
// bar's height. (A manager taking a window into its frame may first report
// a frame of a pixel at the screen's corner, its size not yet given.)
QSize frameOf(const QWidget *window, bool *known = nullptr)
{
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    QSize frame = outer.size() - inner.size();
    const bool frameKnown = window->isVisible() && outer != inner && outer.contains(inner);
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

// The place of a frame of the size over the middle of `over`, fitted on
// the screen.
QPoint overTheMiddleOf(const QRect &over, const QSize &frame, const QRect &free)
{
    return FittedOnScreen(QRect(over.center() - QPoint(frame.width(), frame.height()) / 2, frame), free).topLeft();
}

// Where a window shown without a place of its own goes: a dialog of a
// window, and a modal one of none, over the middle of that window (as a
// window manager centres it), any other window a step right and down from
// the window it opens from, and a further step for each window already
// there (a second explorer is not put over the first), then fitted on the
// screen; a window opened from none over the middle of the screen.
// `middleOf` is given what the window lies over the middle of, if it does.
QPoint firstPlace(const QWidget *window, const QRect &free, QRect *middleOf = nullptr)
{
    constexpr int kStep = 32;
    const QSize frame = window->size() + frameOf(window);
    const QWidget *opener = openerOf(window);
    const QRect over = opener ? opener->frameGeometry() : free;
    // A question asked without a window of its own to belong to (nothing
    // was active as it was asked, a window closing asks) is still the
    // opener's dialog: over its middle, not in a corner of it.
    if (!opener || (window->windowType() == Qt::Dialog && (window->parentWidget() || window->isModal()))) {
        if (middleOf)
            *middleOf = over;
        return overTheMiddleOf(over, frame, free);
    }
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

// A window placed before its frame was known, to be placed so again with
// the frame the window manager gave it: beside what it shows, what it
// shows, the point clicked and the bars to keep clear of; over the middle
// of a window, that window's frame.
const char *const kPlaceAgainWhenFramed = "vorem_placeAgainWhenFramed";
// How the window was placed at its showing: true where it got its first
// place, else what it shows, the point clicked and the bars as above.
const char *const kPlacedAtShowing = "vorem_placedAtShowing";

// Whether the window is in its showing: shown to Qt, not yet to the window
// system. A window may lay itself out there, after it got its place: a
// message box wraps its long text and takes its size in its show event.
bool inShowing(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return window->isVisible() && handle && !handle->isVisible();
}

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

// The window placed beside what it shows as `how` (what it shows, the
// point clicked, the bars) says.
void placeClearOf(QWidget *window, const QVariantList &how)
{
    if (how.size() != 3)
        return;
    QList<QRect> bars;
    for (const QVariant &bar : how[2].toList())
        bars << bar.toRect();
    placeClearOf(window, how[0].toRect(), how[1].toPoint(), bars);
}

// Gives the window shown its first place (firstPlace), to be placed so
// again once its frame is known where it goes over the middle of a window.
void placeFirst(QWidget *window, const QRect &free)
{
    QRect middleOf;
    window->move(firstPlace(window, free, &middleOf));
    window->setProperty(kPlacedAtShowing, true);
    bool framed = false;
    frameOf(window, &framed);
    window->setProperty(kPlaceAgainWhenFramed, framed || middleOf.isNull() ? QVariant() : QVariant(middleOf));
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

bool AwaitsItsFrame(const QWidget *window)
{
    return window && window->isVisible() && window->property(kFitWhenFramed).toBool();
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
    const QEvent::Type type = event->type();
    // Resized in its showing, after it got its place (a message box's
    // text wrapped): placed again by its size now, before the window
    // system shows it, so that a box opens over the middle of its window.
    if (type == QEvent::Resize && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
        inShowing(static_cast<QWidget *>(watched))) {
        auto *widget = static_cast<QWidget *>(watched);
        const QVariant how = widget->property(kPlacedAtShowing);
        QScreen *screen = widget->screen();
        if (screen && how.typeId() == QMetaType::Bool)
            placeFirst(widget, screen->availableGeometry());
        else if (how.typeId() == QMetaType::QVariantList)
            placeClearOf(widget, how.toList());
        if (how.isValid())
            FitOnScreen(widget);
    }
    // The frame is known after the showing: by the window's first painting,
    // or when the frame moved or resized it.
    if ((type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && watched->property(kFitWhenFramed).toBool()) {
        auto *widget = static_cast<QWidget *>(watched);
        bool framed = false;
        frameOf(widget, &framed);
        if (framed) {
            widget->setProperty(kFitWhenFramed, QVariant());
            // Placed before its frame was known, the frame now lies above
            // and left of the place meant (the manager put the window's
            // inside there): placed again with it.
            const QVariant again = widget->property(kPlaceAgainWhenFramed);
            widget->setProperty(kPlaceAgainWhenFramed, QVariant());
            if (again.typeId() == QMetaType::QVariantList)
                placeClearOf(widget, again.toList());
            else if (QScreen *screen = widget->screen(); again.typeId() == QMetaType::QRect && screen)
                widget->move(overTheMiddleOf(again.toRect(), widget->frameGeometry().size(), screen->availableGeometry()));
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
            widget->setProperty(kPlacedAtShowing, QVariant());
            widget->setProperty(kPlaceAgainWhenFramed, QVariant());
            if (QScreen *screen = widget->screen(); screen && !widget->isMaximized() && !widget->isFullScreen()) {
                const QVariant clearOf = widget->property(pluvo::kPlaceClearOfProperty);
                if (clearOf.isValid()) {
                    // Beside what it shows (a dialog of a parcel clicked),
                    // asked for this showing, and off the bars of the
                    // window clicked in where the screen has room.
                    widget->setProperty(pluvo::kPlaceClearOfProperty, QVariant());
                    const QPoint near = widget->property(pluvo::kPlaceNearProperty).toPoint();
                    QVariantList bars;
                    for (const QRect &bar : barsAround(near, widget))
                        bars << bar;
                    const QVariantList how{clearOf.toRect(), near, bars};
                    placeClearOf(widget, how);
                    widget->setProperty(kPlacedAtShowing, how);
                    bool framed = false;
                    frameOf(widget, &framed);
                    widget->setProperty(kPlaceAgainWhenFramed, framed ? QVariant() : QVariant(how));
                } else if (!widget->testAttribute(Qt::WA_Moved)) {
                    placeFirst(widget, screen->availableGeometry());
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
