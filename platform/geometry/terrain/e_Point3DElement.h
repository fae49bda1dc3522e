#pragma once

// A vertex of a terrain edge network: a point with a height, the line or
// point element it was taken from, and whether it is an end of its line.
// The edges that meet at a vertex hold it as a child, so the vertex lists
// them among its owners.

#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/shapes/e_Geometry.h"

namespace pluvo {

class TPoint3DElement : public TPointElement {
    PLUVO_CLASS(TPoint3DElement, TPointElement)
public:
    TPoint3DElement() = default;
    // A vertex at the point and height.
    TPoint3DElement(double x, double y, double z);

    double Z() const { return m_z; }
    void SetZ(double v) { m_z = v; }
    // The element the vertex came from; none once it is gone.
    TElement *Origin() const { return m_origin; }
    void SetOrigin(TElement *origin) { m_origin = origin; }
    bool IsLineEnd() const { return m_lineEnd; }
    void SetLineEnd(bool v) { m_lineEnd = v; }

    // The point itself (the box's lower-left corner: the box has no size).
    double PX() const { return MinX(); }
    double PY() const { return MinY(); }

private:
    double m_z = 0.0;
    // The source element belongs to its layer, not to the vertex.
    WeakRef<TElement> m_origin;
    bool m_lineEnd = false;
};

} // namespace pluvo
