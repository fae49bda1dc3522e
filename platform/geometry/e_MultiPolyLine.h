#pragma once

// TMultiPolyLineElement: a line made of polyline parts, each walked from
// its first vertex or from its last (its origin flag). Consecutive parts
// are expected to meet: the vertex walk skips the last vertex of each part
// in its orientation.

#include "platform/geometry/OriginBits.h"
#include "platform/geometry/e_PolyElement.h"

namespace pluvo {

class TMultiPolyLineElement : public TPolyLineElement {
    PLUVO_CLASS(TMultiPolyLineElement, TPolyLineElement)
public:
    // Parts leaving by any way take their flag with them.
    void RemoveElement(TElement *element) override;
    void RemoveElementIndex(int index) override;
    void FreeElementIndex(int index) override;
    // A geometry part is hit.
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // The piece cut off a part comes in beside it, before it when the part
    // is walked from its start, after it otherwise.
    void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled) override;
    // The first polyline part hit.
    TGeometry *GetSimpleGeometryByXY(double x, double y, double tolerance) override;
    // The parts' vertices less the last of each part.
    int GetCoordsCount() const override;
    T2DCoordinate *GetCoord(int index) const override;
    double GetLength() const override;
    // Adds the line as a part (extending the box) with that origin.
    void AddPolyLine(TPolyElement *poly, bool begin) override;

    bool GetOrigin(int index) const { return m_origins.Get(index); }
    void SetOrigin(int index, bool begin) { m_origins.Set(index, begin); }
    // The line is a part and walked with that origin.
    bool HasLine(const TPolyElement *poly, bool begin) const;
    // A part at the index with that origin; an index outside 0..count is
    // ignored.
    void InsertPart(int index, TPolyLineElement *part, bool begin);

    QString LinesOriginesHex() const { return m_origins.ToHex(); }
    void SetLinesOriginesHex(const QString &text) { m_origins.FromHex(text); }

protected:
    bool VerticesAreChildren() const override { return false; }

private:
    static bool isPart(const TElement *e);
    void partLeaves(int index);

    OriginBits m_origins;
};

} // namespace pluvo
