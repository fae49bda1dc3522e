#include "platform/forms/WindowPlaces.h"

#include <algorithm>
#include <limits>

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

QPoint PlaceClearOf(const QRect &shown, const QSize &frame, const QRect &free, const QPoint &near)
{
    if (!shown.isValid())
        return FittedOnScreen(QRect(near, frame), free).topLeft();
    // A gap between the window and what it shows, so that the border of
    // a parcel or stand stays in sight beside the frame.
    constexpr int kGap = 12;
    const int besideY = near.y() - frame.height() / 2, besideX = near.x() - frame.width() / 2;
    const QPoint sides[] = {
        {shown.right() + 1 + kGap, besideY},
        {shown.left() - kGap - frame.width(), besideY},
        {besideX, shown.bottom() + 1 + kGap},
        {besideX, shown.top() - kGap - frame.height()},
    };
    QPoint best;
    qint64 leastCovered = std::numeric_limits<qint64>::max();
    for (const QPoint &side : sides) {
        const QRect placed = FittedOnScreen(QRect(side, frame), free);
        const QRect covered = placed.intersected(shown);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (area == 0)
            return placed.topLeft();
        if (area < leastCovered) {
            leastCovered = area;
            best = placed.topLeft();
        }
    }
    return best;
}

} // namespace pluvo
