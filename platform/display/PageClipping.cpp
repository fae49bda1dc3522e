/*
 * Cuts page-pixel paths down to a rectangle whose border pixels count as inside. Rings pass
 * through clipSide once for each side they overstep, each pass working on the result of the one
 * before. Open paths are cut one segment at a time in floating point by ClipSegment, then rounded
 * and strung together into pieces by ClipOpenPath. Nothing is shared between calls.
 */
#include "platform/display/PageClipping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pluvo {

ClipSides SidesBeyond(const PagePoints &points, const TPageRect &clip)
{
    ClipSides s;
    for (const QPoint &p : points) {
        s.left |= p.x() < clip.Left;
        s.top |= p.y() < clip.Top;
        s.right |= p.x() > clip.Right;
        s.bottom |= p.y() > clip.Bottom;
    }
    return s;
}

namespace {

enum class Side { Left, Top, Right, Bottom };

bool inside(const QPoint &p, Side side, const TPageRect &c)
{
    switch (side) {
    case Side::Left:
        return p.x() >= c.Left;
    case Side::Top:
        return p.y() >= c.Top;
    case Side::Right:
        return p.x() <= c.Right;
    case Side::Bottom:
        return p.y() <= c.Bottom;
    }
    return true;
}

// The crossing of the edge prev → cur with the side; the computed
// coordinate is evaluated in floating point, clamped and rounded.
QPoint crossing(const QPoint &prev, const QPoint &cur, Side side, const TPageRect &c)
{
    // The divisions below need the two ends on different sides of the line, which clipSide ensures
    // by calling only when exactly one end is inside. With Right = 100, the edge (90,10) to
    // (110,30) gives y = 10 + 10 * 20 / 20 = 20.
    const double xp = prev.x(), yp = prev.y(), xc = cur.x(), yc = cur.y();
    if (side == Side::Left || side == Side::Right) {
        const double s = side == Side::Left ? c.Left : c.Right;
        return {qint32(s), RoundToPixel(yp + (s - xp) * (yc - yp) / (xc - xp))};
    }
    const double s = side == Side::Top ? c.Top : c.Bottom;
    const qint32 x = RoundToPixel(xp + (s - yp) * (xc - xp) / (yc - yp));
    // The sum is made in 64 bits and capped, so a Bottom at the largest 32-bit value does not
    // overflow.
    const qint32 below = qint32(std::min<qint64>(qint64(c.Bottom) + 1, std::numeric_limits<qint32>::max()));
    return {x, side == Side::Top ? c.Top : below};
}

PagePoints clipSide(const PagePoints &in, Side side, const TPageRect &c)
{
    PagePoints out;
    out.reserve(in.size() * 2);
    // Starting from the last point covers the closing edge. The ring must not be empty here, which
    // ClipRing checks before each pass. If the ring already repeats its first point, this edge has
    // no length and adds no crossing.
    QPoint prev = in.back();
    for (const QPoint &cur : in) {
        const bool curIn = inside(cur, side, c);
        const bool prevIn = inside(prev, side, c);
        if (curIn) {
            if (!prevIn)
                out.push_back(crossing(prev, cur, side, c));
            out.push_back(cur);
        } else if (prevIn) {
            out.push_back(crossing(prev, cur, side, c));
        }
        prev = cur;
    }
    if (out.size() > 2 && out.back() != out.front())
        out.push_back(out.front());
    return out;
}

} // namespace

PagePoints ClipRing(PagePoints ring, const TPageRect &clip)
{
    if (ring.empty())
        return ring;
    // The sides are determined once, from the uncut ring.
    const ClipSides s = SidesBeyond(ring, clip);
    const std::pair<bool, Side> steps[] = {
        {s.left, Side::Left}, {s.top, Side::Top}, {s.right, Side::Right}, {s.bottom, Side::Bottom}};
    for (const auto &[beyond, side] : steps)
        if (beyond && !ring.empty())
            ring = clipSide(ring, side, clip);
    return ring;
}

namespace {

enum : int { kInside = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int outcode(const QPointF &p, const TPageRect &c)
{
    int code = kInside;
    if (p.x() < c.Left)
        code |= kLeft;
    else if (p.x() > c.Right)
        code |= kRight;
    if (p.y() < c.Top)
        code |= kTop;
    else if (p.y() > c.Bottom)
        code |= kBottom;
    return code;
}

} // namespace

// Each round moves one outside end onto a side it oversteps and classifies it again. The ends are
// changed in place and may have moved even when the answer is false, so callers pass copies.
bool ClipSegment(QPointF &a, QPointF &b, const TPageRect &c)
{
    int ca = outcode(a, c), cb = outcode(b, c);
    for (int guard = 0; guard < 8; ++guard) {
        if (!(ca | cb))
            return true;
        // A shared bit means both ends lie beyond the same side: codes 5 (left and top) and 1
        // (left) share 1. Past this test the other end is not beyond the side chosen below, so the
        // divisor is not zero.
        if (ca & cb)
            return false;
        const int out = ca ? ca : cb;
        double x = 0, y = 0;
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        if (out & kBottom) {
            y = c.Bottom;
            x = a.x() + dx * (y - a.y()) / dy;
        } else if (out & kTop) {
            y = c.Top;
            x = a.x() + dx * (y - a.y()) / dy;
        } else if (out & kRight) {
            x = c.Right;
            y = a.y() + dy * (x - a.x()) / dx;
        } else {
            x = c.Left;
            y = a.y() + dy * (x - a.x()) / dx;
        }
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        if (out == ca) {
            a = {x, y};
            ca = outcode(a, c);
        } else {
            b = {x, y};
            cb = outcode(b, c);
        }
    }
    return !(ca | cb);
}

std::vector<PagePoints> ClipOpenPath(const PagePoints &path, const TPageRect &clip)
{
    std::vector<PagePoints> pieces;
    PagePoints current;
    const auto flush = [&] {
        // A lone point, left when a segment only touches the rectangle or rounds to one pixel, is
        // dropped.
        if (current.size() >= 2)
            pieces.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 1; i < path.size(); ++i) {
        QPointF a = path[i - 1], b = path[i];
        if (!ClipSegment(a, b, clip)) {
            flush();
            continue;
        }
        const QPoint pa(RoundToPixel(a.x()), RoundToPixel(a.y()));
        const QPoint pb(RoundToPixel(b.x()), RoundToPixel(b.y()));
        // A piece goes on only while the segment starts where it ended.
        if (!current.empty() && current.back() != pa)
            flush();
        AppendDistinct(current, pa);
        AppendDistinct(current, pb);
        // A segment cut at its end leaves the view: the piece ends there.
        if (pb != path[i])
            flush();
    }
    flush();
    return pieces;
}

} // namespace pluvo
