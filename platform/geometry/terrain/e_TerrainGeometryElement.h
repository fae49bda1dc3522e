#pragma once

// A map object holding one terrain triangle: an area whose first three
// vertices carry heights. Writing Calculate computes the triangle's slope,
// the direction of its downhill vector and its height range.

#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class TTerrainGeometryElement : public TPropertyGeometryElement {
    PLUVO_CLASS(TTerrainGeometryElement, TPropertyGeometryElement)
public:
    int Color() const { return m_color; }
    void SetColor(int v) { m_color = v; }
    // Any value recomputes Slope, Orientation, MinZ and MaxZ.
    void SetCalculate(bool) { Calculate(); }
    void Calculate();

    // Radians: the angle of the triangle's plane against the horizontal.
    double Slope() const { return m_slope; }
    void SetSlope(double v) { m_slope = v; }
    // Radians in [0, 2π): the direction of the downhill vector.
    double Orientation() const { return m_orientation; }
    void SetOrientation(double v) { m_orientation = v; }
    double Slope_DEG() const;
    void SetSlope_DEG(double v);
    double Orientation_DEG() const;
    void SetOrientation_DEG(double v);
    double MinZ() const { return m_minZ; }
    void SetMinZ(double v) { m_minZ = v; }
    double MaxZ() const { return m_maxZ; }
    void SetMaxZ(double v) { m_maxZ = v; }
    double Z() const { return (m_minZ + m_maxZ) / 2.0; }

private:
    int m_color = 0;
    double m_slope = 0.0;
    double m_orientation = 0.0;
    double m_minZ = 0.0;
    double m_maxZ = 0.0;
};

} // namespace pluvo
