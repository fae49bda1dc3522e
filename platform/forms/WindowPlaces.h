#pragma once

// Where windows go on the screen, as rectangles: every window of the
// desktop is placed through these, so that it opens whole on the screen's
// free area and, where it shows something of a map, beside that rather
// than over it. The windows themselves are placed by the shell's screen
// keeper (app/shell/WindowPlacement.h), which measures their frames.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace pluvo {

// The frame (the window with its title bar and borders) moved and, where
// it is larger, shrunk so that it lies wholly on the free area.
QRect FittedOnScreen(const QRect &frame, const QRect &free);

// The top-left corner of a frame of the size given, whole on the free
// area and clear of the rectangle `shown` (what the window is about, on
// the screen): beside it at one of its sides, as near to the point `near`
// (where the person clicked) as the screen lets it, and clear of the
// rectangles `bars` too where the screen has room for both (the menus and
// tool bars of the window clicked in). Where no place is clear of
// `shown`, the place that leaves the point in sight and covers the least
// of it, and then the least of the bars.
QPoint PlaceClearOf(const QRect &shown, const QSize &frame, const QRect &free, const QPoint &near,
                    const QList<QRect> &bars = {});

// The window's properties that ask its next showing to place it so (the
// rectangle of what it shows and the point clicked, in screen pixels).
inline constexpr const char *kPlaceClearOfProperty = "vorem_placeClearOf";
inline constexpr const char *kPlaceNearProperty = "vorem_placeNear";

} // namespace pluvo
