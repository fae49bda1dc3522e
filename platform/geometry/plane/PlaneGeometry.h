#pragma once

// Plane geometry: angles, distances, segments, device clipping and the
// square cells of the quadtree. Free routines without state; they allocate
// nothing and read coordinate elements only through their X and Y. The
// ring routines are in RingRoutines.h.
//
// Angles are radians, counter-clockwise from +X. The numeric thresholds
// below (1e-4 box widening, 1e-9 on-line distance, 1e-20 horizontal
// extent, the 1e20 ray) are part of how stored data is judged and must
// stay as they are.

#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <cmath>
#include <numbers>

namespace pluvo {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * std::numbers::pi;
// The far end of the rays the crossing counts shoot towards +X (and -X).
inline constexpr double kRayLength = 1e20;

// ------------------------------------------------------------------- angles

// Into 0..2π, both ends included: 2π stays 2π, -2π gives 0.
double NormalizeAngle(double angle);
// Into [0, 2π): 360 degrees give 0.
double ConvertDegreesToRadians(double degrees);
// The direction of the vector in (0, 2π]: +X and the zero vector give 2π,
// so that sorting directions puts +X last.
double GetVectorAngle(double dx, double dy);
// The distance from a to b and the direction a to b in (-π/2, 3π/2).
void ComputeDistanceAndAngle(const TDoubleCoord &a, const TDoubleCoord &b, double &distance, double &angle);
// The arc cosine with the argument clamped to -1..1.
double ComputeArcCos(double x);
// The angle at v between the rays to p1 and p2, 0..π; 0 when p1 or p2
// coincides with v (both differences at most 1e-10).
double ComputeVertexAngle(const TDoubleCoord &p1, const TDoubleCoord &v, const TDoubleCoord &p2);
double ComputeVertexAngleOfCoords(const TCoordinate *p1, const TCoordinate *v, const TCoordinate *p2);
// p moved by the distance along the angle; a distance below 1e-20
// (negative ones included) leaves p unchanged.
TDoubleCoord OffsetPointPolar(const TDoubleCoord &p, double angle, double distance);

// ------------------------------------------------------- points and segments

inline double GetPointDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

inline bool IsSamePoint(double x1, double y1, double x2, double y2)
{
    return x1 == x2 && y1 == y2;
}

// Within the tolerance, bounds included.
bool IsNearPoint(double x1, double y1, double x2, double y2, double tolerance);
// The point at the distance from p1 towards p2 (p2 itself when the segment
// is not longer than the distance), then snapped to the grid unless the
// grid is 0.
TDoubleCoord GetPointAtDistance(double x1, double y1, double x2, double y2, double distance, double grid);
// p strictly right of the directed line a to b; points on it are not.
bool IsRightOfLine(const TDoubleCoord &a, const TDoubleCoord &b, const TDoubleCoord &p);
bool IsRightOfLineOfCoords(const TCoordinate *a, const TCoordinate *b, const TCoordinate *p);
// The bounding boxes of the two segments, each widened by the tolerance,
// overlap (bounds included).
bool SegmentBoxesOverlap(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double tolerance);
bool SegmentBoxesOverlapOfCoords(const TCoordinate *a1, const TCoordinate *a2, const TDoubleCoord &b1,
                                 const TDoubleCoord &b2, double tolerance);

// Where the lines of two segments meet. X and Y are set only when the
// lines are not parallel.
struct LineIntersection {
    double X = 0.0;
    double Y = 0.0;
    bool Parallel = false;
    bool OnSegment1 = false;
    bool OnSegment2 = false;
    bool OnBoth() const { return OnSegment1 && OnSegment2; }
};
LineIntersection IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4);
// The meeting point lies on both segments, end points included. Parallel
// segments never intersect, not even when they overlap.
bool SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
// p within the box of a and b widened by less than 1e-4.
bool IsPointInSegmentBox(double px, double py, double ax, double ay, double bx, double by);
// p on the segment a-b: in its widened box and within 1e-9 of its line
// (measured vertically, or horizontally for a vertical segment).
bool IsPointOnSegment(double px, double py, double ax, double ay, double bx, double by);
// The foot of the perpendicular from p to the line a-b.
TDoubleCoord GetPerpendicularFoot(double ax, double ay, double bx, double by, double px, double py);

struct SegmentProjection {
    TDoubleCoord Foot;
    bool OnSegment = false;
    double Distance = 0.0;
};
SegmentProjection ProjectPointOnSegment(double ax, double ay, double bx, double by, double px, double py);

// Corners 1, 2 are one side's ends, 3, 4 the opposite side's (1 facing 3),
// running clockwise 1, 2, 4, 3. Points on the edges are inside.
bool IsPointInQuadrangle(const TDoubleCoord &c1, const TDoubleCoord &c2, const TDoubleCoord &c3,
                         const TDoubleCoord &c4, double x, double y);

// ---------------------------------------------------------- device clipping

// A rectangle of pixels; y grows downward.
struct TDeviceRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

enum OutCode : int { ocLeft = 1, ocRight = 2, ocBelow = 4, ocAbove = 8 };

int ComputeOutCode(const TDeviceRect &rect, qint64 x, qint64 y);

struct SegmentRectTest {
    bool Inside = false; // wholly inside
    bool Clip = false;   // partly inside: clipping needed
};
SegmentRectTest TestSegmentAgainstRect(const TDeviceRect &rect, qint64 x1, qint64 y1, qint64 x2, qint64 y2);

struct ClippedSegment {
    bool Visible = false;
    qint64 X1 = 0;
    qint64 Y1 = 0;
    qint64 X2 = 0;
    qint64 Y2 = 0;
};
// Cohen-Sutherland on the ends as doubles; the ends come back rounded, in
// the order given.
ClippedSegment ClipSegmentToRect(const TDeviceRect &rect, double x1, double y1, double x2, double y2);

// -------------------------------------------------------------------- cells

// A square cell: a whole-number origin per axis and one width, a power of
// two.
struct TQuadCell {
    qint64 OriginX = 0;
    qint64 OriginY = 0;
    qint64 Width = 0;
};
// A square cell holding the rectangle; each origin is aligned to its own
// axis's width.
TQuadCell GetQuadForRectangle(double minX, double minY, double maxX, double maxY);

struct TQuadAxis {
    qint64 Origin = 0;
    qint64 Width = 0;
};
// One axis of a cell grown to hold min..max; the old cell stays on the grid
// of its old width inside the new one.
TQuadAxis ExtendQuadForRectangle(qint64 origin, qint64 width, double min, double max);

} // namespace pluvo
