#pragma once

// Geometries whose children are polyline parts walked one after another:
// the multi-polyline and the border of a polyline area. Each part has an
// origin flag (true: walked from its first vertex, false: from its last);
// consecutive parts are expected to meet, so the vertex walk skips the
// last vertex of each part in its orientation. The flags go by the
// position among the children: whatever child leaves takes its flag along,
// and a piece cut off a part comes in beside it.

#include "platform/geometry/shapes/OriginBits.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

template <typename Base> class WithLineParts : public Base {
public:
    // Parts leaving by any way take their flag with them.
    void RemoveElement(TElement *element) override;
    void RemoveElementIndex(int index) override;
    void FreeElementIndex(int index) override;
    // The piece cut off a part comes in beside it, before it when the part
    // is walked from its start, after it otherwise; its flag is the part's,
    // inverted when the part's Angle is not 0.
    void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled) override;
    // The parts' vertices less the last of each part.
    int GetCoordsCount() const override;
    T2DCoordinate *GetCoord(int index) const override;
    // Adds the line as a part (extending the box) with that origin.
    void AddPolyLine(TPolyElement *poly, bool begin) override;
    // AddPolyLine for each line in order with its origin, in one run (see
    // TRectEntity::AddAndUpdateRectRun).
    void AddPolyLines(TPolyElement *const *polys, const bool *begins, int count);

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
    static bool isPart(const TElement *e) { return e && e->Is<TPolyLineElement>(); }
    bool VerticesAreChildren() const override { return false; }
    const OriginBits *PartOrigins() const override { return &m_origins; }
    // The parts in the opposite order, each walked the other way: the walk
    // then runs backwards over the same vertices.
    void ReverseParts();

private:
    void partLeaves(int index);

    OriginBits m_origins;
};

// The member functions are instantiated once, in LineParts.cpp, for the
// multi-polyline and the polyline area.

} // namespace pluvo
