#include "platform/geometry/plane/PlaneGeometry.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pluvo {

// ------------------------------------------------------------------- angles

double NormalizeAngle(double angle)
{
    double r = std::abs(angle);
    if (r > kTwoPi)
        r -= std::trunc(r / kTwoPi) * kTwoPi;
    return angle >= 0 ? r : kTwoPi - r;
}

double ConvertDegreesToRadians(double degrees)
{
    double a = degrees * kPi / 180.0;
    a -= std::trunc(a / kTwoPi) * kTwoPi;
    return a < 0 ? a + kTwoPi : a;
}

double GetVectorAngle(double dx, double dy)
{
    double t = 0.0;
    if (dx != 0) {
        // A level vector (a text's strokes, a grid's lines) needs no arc
        // tangent: that of ±0 is ±0 itself.
        const double slope = dy / dx;
        t = slope == 0 ? slope : std::atan(slope);
    }
    else if (dy != 0)
        t = dy > 0 ? kPi / 2 : -kPi / 2;
    t += dx >= 0 ? kTwoPi : kPi;
    if (t > kTwoPi)
        t -= kTwoPi;
    return t;
}

void ComputeDistanceAndAngle(const TDoubleCoord &a, const TDoubleCoord &b, double &distance, double &angle)
{
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    if (dx == 0) {
        angle = dy >= 0 ? kPi / 2 : 3 * kPi / 2;
        distance = std::abs(dy);
        return;
    }
    angle = std::atan(dy / dx);
    if (dx < 0)
        angle += kPi;
    distance = std::sqrt(dx * dx + dy * dy);
}

double ComputeArcCos(double x)
{
    if (x >= 1)
        return 0.0;
    if (x <= -1)
        return kPi;
    return kPi / 2 - std::atan(x / std::sqrt(1 - x * x));
}

namespace {

bool coincides(const TDoubleCoord &a, const TDoubleCoord &b)
{
    return std::abs(a.X - b.X) <= 1e-10 && std::abs(a.Y - b.Y) <= 1e-10;
}

TDoubleCoord pointOf(const TCoordinate *c)
{
    return c ? TDoubleCoord{c->GetX(), c->GetY()} : TDoubleCoord{};
}

} // namespace

double ComputeVertexAngle(const TDoubleCoord &p1, const TDoubleCoord &v, const TDoubleCoord &p2)
{
    if (coincides(p1, v) || coincides(p2, v))
        return 0.0;
    const double ax = p1.X - v.X, ay = p1.Y - v.Y;
    const double bx = p2.X - v.X, by = p2.Y - v.Y;
    const double la = std::sqrt(ax * ax + ay * ay);
    const double lb = std::sqrt(bx * bx + by * by);
    return ComputeArcCos((ax * bx + ay * by) / (la * lb));
}

double ComputeVertexAngleOfCoords(const TCoordinate *p1, const TCoordinate *v, const TCoordinate *p2)
{
    return ComputeVertexAngle(pointOf(p1), pointOf(v), pointOf(p2));
}

TDoubleCoord OffsetPointPolar(const TDoubleCoord &p, double angle, double distance)
{
    if (distance >= 1e-20)
        return {p.X + distance * std::cos(angle), p.Y + distance * std::sin(angle)};
    return p;
}

// ------------------------------------------------------- points and segments

bool IsNearPoint(double x1, double y1, double x2, double y2, double tolerance)
{
    if (std::abs(x1 - x2) > tolerance || std::abs(y1 - y2) > tolerance)
        return false;
    return !(GetPointDistance(x1, y1, x2, y2) > tolerance);
}

TDoubleCoord GetPointAtDistance(double x1, double y1, double x2, double y2, double distance, double grid)
{
    const double length = GetPointDistance(x1, y1, x2, y2);
    TDoubleCoord p{x2, y2};
    if (length > 0 && length > distance)
        p = {x1 + distance * (x2 - x1) / length, y1 + distance * (y2 - y1) / length};
    if (grid != 0) {
        p.X = grid * double(RoundHalfEven(p.X / grid));
        p.Y = grid * double(RoundHalfEven(p.Y / grid));
    }
    return p;
}

bool IsRightOfLine(const TDoubleCoord &a, const TDoubleCoord &b, const TDoubleCoord &p)
{
    const double t = GetVectorAngle(b.X - a.X, b.Y - a.Y);
    return std::sin(t) * (a.X - p.X) - std::cos(t) * (a.Y - p.Y) < 0;
}

bool IsRightOfLineOfCoords(const TCoordinate *a, const TCoordinate *b, const TCoordinate *p)
{
    return IsRightOfLine(pointOf(a), pointOf(b), pointOf(p));
}

bool SegmentBoxesOverlap(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double tolerance)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x3 > x4)
        std::swap(x3, x4);
    if (y3 > y4)
        std::swap(y3, y4);
    return x1 <= x4 + tolerance && x3 <= x2 + tolerance && y1 <= y4 + tolerance && y3 <= y2 + tolerance;
}

bool SegmentBoxesOverlapOfCoords(const TCoordinate *a1, const TCoordinate *a2, const TDoubleCoord &b1,
                                 const TDoubleCoord &b2, double tolerance)
{
    const TDoubleCoord p1 = pointOf(a1), p2 = pointOf(a2);
    return SegmentBoxesOverlap(p1.X, p1.Y, p2.X, p2.Y, b1.X, b1.Y, b2.X, b2.Y, tolerance);
}

namespace {

constexpr double kHorizontal = 1e-20;
constexpr double kParallelSlope = 1e17;
constexpr double kFar = 1e20;

bool between(double v, double a, double b)
{
    return a <= b ? (a <= v && v <= b) : (b <= v && v <= a);
}

// Error-free transformations: a + b = s + e and a * b = p + e exactly.
void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

void twoProduct(double a, double b, double &p, double &e)
{
    p = a * b;
    e = std::fma(a, b, -p);
}

// The exact sign of the sum of the terms: they are gathered into an
// expansion (a sum of doubles of strictly growing magnitude, kept exactly),
// whose largest part carries the sign.
int exactSignOfSum(const double *terms, int n)
{
    double expansion[32];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        double q = terms[i];
        int k = 0;
        for (int j = 0; j < m; ++j) {
            double sum, error;
            twoSum(q, expansion[j], sum, error);
            if (error != 0)
                expansion[k++] = error;
            q = sum;
        }
        if (q != 0)
            expansion[k++] = q;
        m = k;
    }
    return m == 0 ? 0 : (expansion[m - 1] > 0 ? 1 : -1);
}

// The sign of the cross product (b - a) x (d - c). Decided in doubles when
// the rounding cannot change the sign, exactly otherwise.
int crossSign(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy)
{
    const double left = (bx - ax) * (dy - cy);
    const double right = (by - ay) * (dx - cx);
    const double det = left - right;
    // The error of the two products and their difference, with the
    // rounding of the four differences (Shewchuk's first bound, widened).
    const double bound = 4.5e-16 * (std::abs(left) + std::abs(right));
    if (det > bound || -det > bound)
        return det > 0 ? 1 : -1;
    double u[2][2], v[2][2];
    twoSum(bx, -ax, u[0][0], u[0][1]);
    twoSum(dy, -cy, u[1][0], u[1][1]);
    twoSum(by, -ay, v[0][0], v[0][1]);
    twoSum(dx, -cx, v[1][0], v[1][1]);
    double terms[16];
    int n = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            twoProduct(u[0][i], u[1][j], terms[n], terms[n + 1]);
            twoProduct(-v[0][i], v[1][j], terms[n + 2], terms[n + 3]);
            n += 4;
        }
    return exactSignOfSum(terms, n);
}

// 1 when c lies left of the line a to b, -1 right of it, 0 on it.
int orientation(double ax, double ay, double bx, double by, double cx, double cy)
{
    return crossSign(ax, ay, bx, by, ax, ay, cx, cy);
}

// Both ends of one segment on one side of the other's line decide that the
// meeting point lies outside that segment; an end on the line counts as in.
bool straddles(int side1, int side2)
{
    return side1 * side2 <= 0;
}

} // namespace

LineIntersection IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4)
{
    LineIntersection out;
    // Segment 1 starts at the origin; each line as X = a * Y + b unless it
    // is horizontal (a Y extent of at most 1e-20).
    const double ex2 = x2 - x1, ey2 = y2 - y1;
    const double ex3 = x3 - x1, ey3 = y3 - y1;
    const double ex4 = x4 - x1, ey4 = y4 - y1;
    const bool flat1 = !(std::abs(ey2) > kHorizontal);
    const bool flat2 = !(std::abs(y3 - y4) > kHorizontal);
    if (flat1 && flat2) {
        out.Parallel = true;
        return out;
    }
    const double a1 = flat1 ? 0.0 : ex2 / ey2;
    const double a2 = flat2 ? 0.0 : (ex3 - ex4) / (ey3 - ey4);
    const double b2 = flat2 ? 0.0 : (ey3 * ex4 - ey4 * ex3) / (ey3 - ey4);
    double x = 0.0, y = 0.0;
    if (flat2) {
        y = ey3;
        x = a1 * y;
    } else if (flat1) {
        x = b2;
    } else {
        const double da = a1 - a2;
        // Lines of exactly the same direction are parallel even where the
        // slopes' rounding hides it.
        if (std::abs(da) > kParallelSlope || std::abs(b2) >= std::abs(da) * kFar ||
            std::abs(a1 * b2) >= std::abs(da) * kFar || crossSign(x1, y1, x2, y2, x3, y3, x4, y4) == 0) {
            out.Parallel = true;
            return out;
        }
        y = b2 / da;
        x = a1 * b2 / da;
    }
    // Whether the meeting point lies on each segment is decided exactly, as
    // the sides of the other line the segment's ends lie on; a horizontal
    // segment stands for the horizontal line through its first end.
    if (flat2) {
        out.OnSegment1 = between(y3, y1, y2);
        out.OnSegment2 = straddles(orientation(x1, y1, x2, y2, x3, y3), orientation(x1, y1, x2, y2, x4, y3));
    } else if (flat1) {
        out.OnSegment1 = straddles(orientation(x3, y3, x4, y4, x1, y1), orientation(x3, y3, x4, y4, x2, y1));
        out.OnSegment2 = between(y1, y3, y4);
    } else {
        out.OnSegment1 = straddles(orientation(x3, y3, x4, y4, x1, y1), orientation(x3, y3, x4, y4, x2, y2));
        out.OnSegment2 = straddles(orientation(x1, y1, x2, y2, x3, y3), orientation(x1, y1, x2, y2, x4, y4));
    }
    out.X = x + x1;
    out.Y = y + y1;
    return out;
}

bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    return IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4).OnBoth();
}

bool IsPointInSegmentBox(double px, double py, double ax, double ay, double bx, double by)
{
    constexpr double kWiden = 1e-4;
    const double minX = std::min(ax, bx), maxX = std::max(ax, bx);
    const double minY = std::min(ay, by), maxY = std::max(ay, by);
    if (px <= minX && minX - px >= kWiden)
        return false;
    if (px >= maxX && px - maxX >= kWiden)
        return false;
    if (py <= minY && minY - py >= kWiden)
        return false;
    if (py >= maxY && py - maxY >= kWiden)
        return false;
    return true;
}

bool IsPointOnSegment(double px, double py, double ax, double ay, double bx, double by)
{
    constexpr double kOnLine = 1e-9;
    if (!IsPointInSegmentBox(px, py, ax, ay, bx, by))
        return false;
    if (std::abs(bx - ax) < kOnLine)
        return std::abs(px - ax) < kOnLine;
    return std::abs((py - ay) - (by - ay) * (px - ax) / (bx - ax)) < kOnLine;
}

TDoubleCoord GetPerpendicularFoot(double ax, double ay, double bx, double by, double px, double py)
{
    if (std::abs(bx - ax) < 1e-9)
        return {ax, py};
    if (std::abs(by - ay) < 1e-9)
        return {px, ay};
    const double m = (by - ay) / (bx - ax);
    const double r = -1 / m;
    return {(ay - py + r * px - m * ax) / (r - m), (ax - px - m * py + r * ay) / (r - m)};
}

SegmentProjection ProjectPointOnSegment(double ax, double ay, double bx, double by, double px, double py)
{
    SegmentProjection out;
    out.Foot = GetPerpendicularFoot(ax, ay, bx, by, px, py);
    out.OnSegment = IsPointInSegmentBox(out.Foot.X, out.Foot.Y, ax, ay, bx, by);
    out.Distance = GetPointDistance(out.Foot.X, out.Foot.Y, px, py);
    return out;
}

bool IsPointInQuadrangle(const TDoubleCoord &c1, const TDoubleCoord &c2, const TDoubleCoord &c3,
                         const TDoubleCoord &c4, double x, double y)
{
    const TDoubleCoord *edges[4][2] = {{&c1, &c2}, {&c2, &c4}, {&c4, &c3}, {&c3, &c1}};
    for (const auto &edge : edges) {
        const TDoubleCoord &c = *edge[0];
        const TDoubleCoord &n = *edge[1];
        if ((c.Y - n.Y) * x + (n.X - c.X) * y + (c.X * n.Y - c.Y * n.X) > 0)
            return false;
    }
    return true;
}

// ---------------------------------------------------------- device clipping

int ComputeOutCode(const TDeviceRect &rect, qint64 x, qint64 y)
{
    int code = 0;
    if (x < rect.Left)
        code |= ocLeft;
    else if (x > rect.Right)
        code |= ocRight;
    if (y > rect.Bottom)
        code |= ocBelow;
    else if (y < rect.Top)
        code |= ocAbove;
    return code;
}

SegmentRectTest TestSegmentAgainstRect(const TDeviceRect &rect, qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    const int c1 = ComputeOutCode(rect, x1, y1);
    const int c2 = ComputeOutCode(rect, x2, y2);
    SegmentRectTest out;
    out.Inside = c1 == 0 && c2 == 0;
    if (!out.Inside)
        out.Clip = (c1 & c2) == 0;
    return out;
}

ClippedSegment ClipSegmentToRect(const TDeviceRect &rect, double x1, double y1, double x2, double y2)
{
    ClippedSegment out;
    bool swapped = false;
    // Each pass moves one end onto an edge line; four passes per end are
    // the most a segment needs, the bound only guards against rounding
    // sending an end back and forth.
    for (int pass = 0; pass < 16; ++pass) {
        int c1 = ComputeOutCode(rect, RoundHalfEven(x1), RoundHalfEven(y1));
        int c2 = ComputeOutCode(rect, RoundHalfEven(x2), RoundHalfEven(y2));
        if (c1 == 0 && c2 == 0) {
            out.Visible = true;
            break;
        }
        if (c1 & c2)
            break;
        if (c1 == 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
            std::swap(c1, c2);
            swapped = !swapped;
        }
        if (x2 != x1) {
            const double s = (y2 - y1) / (x2 - x1);
            if (c1 & ocLeft) {
                y1 += s * (rect.Left - x1);
                x1 = rect.Left;
            } else if (c1 & ocRight) {
                y1 += s * (rect.Right - x1);
                x1 = rect.Right;
            } else if (s == 0) {
                break; // a horizontal segment outside on y never gets here
            } else if (c1 & ocBelow) {
                x1 += (rect.Bottom - y1) / s;
                y1 = rect.Bottom;
            } else {
                x1 += (rect.Top - y1) / s;
                y1 = rect.Top;
            }
        } else if (c1 & ocBelow) {
            y1 = rect.Bottom;
        } else if (c1 & ocAbove) {
            y1 = rect.Top;
        } else {
            break; // a vertical segment outside on x shares that bit
        }
    }
    // The ends come back in the order they were given.
    if (swapped) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    out.X1 = RoundHalfEven(x1);
    out.Y1 = RoundHalfEven(y1);
    out.X2 = RoundHalfEven(x2);
    out.Y2 = RoundHalfEven(y2);
    return out;
}

// -------------------------------------------------------------------- cells

namespace {

// Cells work in whole numbers; coordinates beyond this (far outside any
// map) are clamped so that the products below cannot overflow.
constexpr double kCellLimit = 4503599627370496.0; // 2^52

double clampCell(double x)
{
    return std::isnan(x) ? 0.0 : std::clamp(x, -kCellLimit, kCellLimit);
}

qint64 truncCell(double x)
{
    return qint64(std::trunc(clampCell(x)));
}

// L: the whole number at or below, one lower for negative values.
qint64 lowerOf(double x)
{
    return x < 0 ? truncCell(x) - 1 : truncCell(x);
}

// U: the whole number above for positive values.
qint64 upperOf(double x)
{
    return x > 0 ? truncCell(x) + 1 : truncCell(x);
}

// P: the smallest power of two strictly above n (1 for n <= 0).
qint64 powerAbove(qint64 n)
{
    qint64 p = 1;
    while (n > 0 && p <= n)
        p <<= 1;
    return p;
}

qint64 alignedOrigin(double x, qint64 w)
{
    if (w <= 0)
        return RoundHalfEven(x);
    if (x > 0)
        return (truncCell(x) / w) * w;
    return (lowerOf(x) / w - 1) * w;
}

TQuadAxis axisSquare(double min, double max)
{
    qint64 w = powerAbove(upperOf(std::abs(clampCell(max) - clampCell(min))));
    const qint64 o = alignedOrigin(min, w);
    if (clampCell(max) > double(o + w))
        w *= 2;
    return {o, w};
}

} // namespace

TQuadCell GetQuadForRectangle(double minX, double minY, double maxX, double maxY)
{
    if (minX > maxX)
        std::swap(minX, maxX);
    if (minY > maxY)
        std::swap(minY, maxY);
    const TQuadAxis x = axisSquare(minX, maxX);
    const TQuadAxis y = axisSquare(minY, maxY);
    return {x.Origin, y.Origin, std::max(x.Width, y.Width)};
}

TQuadAxis ExtendQuadForRectangle(qint64 origin, qint64 width, double min, double max)
{
    qint64 a = origin;
    qint64 b = width;
    bool changed = false;
    if (a == 0 && b == 0) {
        a = lowerOf(min);
        b = upperOf(std::abs(clampCell(max) - clampCell(min)));
        changed = true;
    }
    // A cell of no width (a first point) would be divided by below: it
    // counts as one unit wide.
    if (b <= 0)
        b = 1;
    min = clampCell(min);
    max = clampCell(max);
    if (!changed && min >= double(a) && max <= double(a + b))
        return {a, b};
    const qint64 oldEnd = a + b;
    if (min < double(a))
        a -= b * ((a - lowerOf(min)) / b + 1);
    const double m = std::max(max, double(oldEnd));
    b *= powerAbove((upperOf(m) - a) / b + 1);
    return {a, b};
}

} // namespace pluvo
