#pragma once

// An edge of a terrain edge network. Its two children are its end vertices,
// so a vertex lives as long as some edge (or its layer) holds it, and every
// vertex lists its edges among its owners. The box covers both ends.

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TPoint3DElement;

class TEdge3DElement : public TRectEntity {
    PLUVO_CLASS(TEdge3DElement, TRectEntity)
public:
    TEdge3DElement() = default;
    // The edge of the two vertices: both become children, the box covers
    // them and Length is their horizontal distance.
    TEdge3DElement(TPoint3DElement *p1, TPoint3DElement *p2);

    double Length() const { return m_length; }
    void SetLength(double v) { m_length = v; }
    // Same origin: both ends at the same height.
    bool SO() const { return m_sameOrigin; }
    void SetSO(bool v) { m_sameOrigin = v; }

    // The end vertex 0 or 1; none when the edge has no such child vertex.
    TPoint3DElement *End(int index) const;
    // Whether the vertex is one of the two ends.
    bool HasEnd(const TElement *vertex) const;

private:
    double m_length = 0.0;
    bool m_sameOrigin = false;
};

} // namespace pluvo
