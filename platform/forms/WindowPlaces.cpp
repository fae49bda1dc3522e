#include "platform/forms/WindowPlaces.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace pluvo {

QRect FittedOnScreen(const QRect &frame, const QRect &free)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(free.size()));
    if (placed.right() > free.right())
        placed.moveRight(free.right());
    if (placed.bottom() > free.bottom())
        placed.moveBottom(free.bottom());
    if (placed.left() < free.left())
        placed.moveLeft(free.left());
    if (placed.top() < free.top())
        placed.moveTop(free.top());
    return placed;
}

namespace {

qint64 coveredArea(const QRect &placed, const QRect &under)
{
    const QRect covered = placed.intersected(under);
    return covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
}

} // namespace

QPoint PlaceClearOf(const QRect &shown, const QSize &frame, const QRect &free, const QPoint &near,
                    const QList<QRect> &bars)
{
    if (!shown.isValid())
        return FittedOnScreen(QRect(near, frame), free).topLeft();
    // A gap between the window and what it shows, so that the border of
    // a parcel or stand stays in sight beside the frame.
    constexpr int kGap = 12;
    // Along a side the frame begins centred on the click, level with either
    // end of what it shows or of the screen, or just past a bar.
    QList<int> xs{near.x() - frame.width() / 2, shown.left(), shown.right() + 1 - frame.width(), free.left(),
                  free.right() + 1 - frame.width()};
    QList<int> ys{near.y() - frame.height() / 2, shown.top(), shown.bottom() + 1 - frame.height(), free.top(),
                  free.bottom() + 1 - frame.height()};
    for (const QRect &bar : bars) {
        xs << bar.right() + 1 << bar.left() - frame.width();
        ys << bar.bottom() + 1 << bar.top() - frame.height();
    }
    QList<QPoint> places;
    for (const int y : ys) {
        places << QPoint(shown.right() + 1 + kGap, y) << QPoint(shown.left() - kGap - frame.width(), y);
    }
    for (const int x : xs) {
        places << QPoint(x, shown.bottom() + 1 + kGap) << QPoint(x, shown.top() - kGap - frame.height());
    }
    // The best place: the click in sight, then the least of what it shows
    // covered, then the least of the bars, then the nearest to the click.
    struct Cost {
        bool clickCovered;
        qint64 shownCovered, barsCovered;
        int distance;
        bool operator<(const Cost &o) const
        {
            return std::tie(clickCovered, shownCovered, barsCovered, distance) <
                   std::tie(o.clickCovered, o.shownCovered, o.barsCovered, o.distance);
        }
    };
    QPoint best;
    std::optional<Cost> least;
    for (const QPoint &place : places) {
        const QRect placed = FittedOnScreen(QRect(place, frame), free);
        Cost cost{placed.adjusted(-kGap, -kGap, kGap, kGap).contains(near), coveredArea(placed, shown), 0, 0};
        for (const QRect &bar : bars)
            cost.barsCovered += coveredArea(placed, bar);
        const int dx = std::max({placed.left() - near.x(), near.x() - placed.right(), 0});
        const int dy = std::max({placed.top() - near.y(), near.y() - placed.bottom(), 0});
        cost.distance = dx + dy;
        if (!least || cost < *least) {
            least = cost;
            best = placed.topLeft();
        }
    }
    return best;
}

} // namespace pluvo
