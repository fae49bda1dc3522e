#pragma once

// A sharp vertex of a line, found by the singularity check. The
// singularity holds its line (it is one of the line's owners) and follows
// the vertex when a piece is cut off the line.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

class TPluvoMessage;

class TSingularity : public TRectEntity {
    PLUVO_CLASS(TSingularity, TRectEntity)
public:
    TPolyLineElement *Line() const { return m_line.get(); }
    // Holds the line as a child in place of the one held before.
    void SetLine(TPolyLineElement *line) { m_line.exchange(*this, line); }
    int CoordIndex() const { return m_coordIndex; }
    void SetCoordIndex(int v) { m_coordIndex = v; }
    double VertexX() const { return m_x; }
    void SetVertexX(double v) { m_x = v; }
    double VertexY() const { return m_y; }
    void SetVertexY(double v) { m_y = v; }
    double Angle() const { return m_angle; }
    void SetAngle(double v) { m_angle = v; }

    // A piece cut off the line (message 64 from the line): a vertex before
    // the piece's last one moves onto the piece; a later one keeps its
    // line and its index drops by the piece's last index.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

private:
    ChildField<TPolyLineElement> m_line;
    int m_coordIndex = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_angle = 0.0;
};

} // namespace pluvo
