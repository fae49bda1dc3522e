#include "platform/geometry/terrain/e_TerrainGeometryElement.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTerrainGeometryElement, TPropertyGeometryElement, "e_TerrainGeometryElement")

void TTerrainGeometryElement::declareProperties(PropertyTable<TTerrainGeometryElement> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
    t.writeOnly("Calculate", &Self::SetCalculate);
    t.add("Slope", &Self::Slope, &Self::SetSlope);
    t.add("Orientation", &Self::Orientation, &Self::SetOrientation);
    t.add("Slope_DEG", &Self::Slope_DEG, &Self::SetSlope_DEG).stored(false);
    t.add("Orientation_DEG", &Self::Orientation_DEG, &Self::SetOrientation_DEG).stored(false);
    t.add("MinZ", &Self::MinZ, &Self::SetMinZ);
    t.add("MaxZ", &Self::MaxZ, &Self::SetMaxZ);
    t.readOnly("Z", &Self::Z);
}

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
// Heights this close count as equal.
constexpr double kFlat = 0.0001;

struct Vertex3D {
    double x, y, z;
};
} // namespace

double TTerrainGeometryElement::Slope_DEG() const
{
    return m_slope / kDegree;
}

void TTerrainGeometryElement::SetSlope_DEG(double v)
{
    m_slope = v * kDegree;
}

double TTerrainGeometryElement::Orientation_DEG() const
{
    return m_orientation / kDegree;
}

void TTerrainGeometryElement::SetOrientation_DEG(double v)
{
    m_orientation = v * kDegree;
}

void TTerrainGeometryElement::Calculate()
{
    m_slope = m_orientation = m_minZ = m_maxZ = 0.0;
    const auto *area = dynamic_cast<const TAreaElement *>(Geometry());
    if (!area || area->GetCoordsCount() < 3)
        return;
    Vertex3D v[3];
    for (int i = 0; i < 3; ++i) {
        const auto *c = dynamic_cast<const T3DCoordinate *>(area->GetCoord(i));
        if (!c)
            return;
        v[i] = {c->x(), c->y(), c->GetZ()};
    }
    Vertex3D a = v[0], b = v[1], c = v[2];
    if (std::fabs(a.z - b.z) < kFlat && std::fabs(a.z - c.z) < kFlat) {
        m_minZ = m_maxZ = a.z;
        return;
    }
    // Highest first, lowest last.
    if (b.z > a.z)
        std::swap(a, b);
    if (c.z > a.z)
        std::swap(a, c);
    if (c.z > b.z)
        std::swap(b, c);
    m_maxZ = a.z;
    m_minZ = c.z;
    // A becomes the vertex farthest in height from B.
    if (std::fabs(a.z - b.z) < std::fabs(c.z - b.z))
        std::swap(a, c);
    // P: the point at B's height on the side C-A; B-P is a contour of the
    // triangle's plane.
    TDoubleCoord p{c.x, c.y};
    if (std::fabs(b.z - c.z) >= kFlat) {
        const double ca = GetPointDistance(c.x, c.y, a.x, a.y);
        p = GetPointAtDistance(c.x, c.y, a.x, a.y, ca * std::fabs(b.z - c.z) / std::fabs(a.z - c.z), 0.0);
    }
    // F: the foot of the perpendicular from A to that contour; A-F is the
    // line of steepest slope, d its horizontal length, dz its rise.
    const TDoubleCoord f = GetPerpendicularFoot(b.x, b.y, p.X, p.Y, a.x, a.y);
    const double d = GetPointDistance(a.x, a.y, f.X, f.Y);
    const double dz = std::fabs(a.z - b.z);
    // The angle against the horizontal: its tangent is rise over run, so a
    // nearly flat triangle has a slope near 0 and a wall one near π/2.
    m_slope = std::atan2(dz, d);
    double distance = 0.0, angle = 0.0;
    if (a.z > b.z)
        ComputeDistanceAndAngle({a.x, a.y}, f, distance, angle);
    else
        ComputeDistanceAndAngle(f, {a.x, a.y}, distance, angle);
    if (angle < 0)
        angle += 2.0 * std::numbers::pi;
    m_orientation = angle;
}

} // namespace pluvo
