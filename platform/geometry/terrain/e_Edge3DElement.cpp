/*
 * Makes an edge out of two vertices by taking them as children in order, so that End and HasEnd
 * read child places 0 and 1 instead of separate fields.
 */
#include "platform/geometry/terrain/e_Edge3DElement.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/terrain/e_Point3DElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TEdge3DElement, TRectEntity, "e_Edge3DElement")

void TEdge3DElement::declareProperties(PropertyTable<TEdge3DElement> &t)
{
    t.add("Length", &TEdge3DElement::Length, &TEdge3DElement::SetLength);
    t.add("SO", &TEdge3DElement::SO, &TEdge3DElement::SetSO);
}

TEdge3DElement::TEdge3DElement(TPoint3DElement *p1, TPoint3DElement *p2)
{
    // The ends are boxes (never plain coordinates): each extends the
    // edge's box as AddAndUpdateRect would, without asking their class.
    GetRect()->UpdateByRectangle(p1->GetRect());
    AddElement(p1);
    GetRect()->UpdateByRectangle(p2->GetRect());
    AddElement(p2);
    // Height plays no part: ends at (0, 0) and (3, 4) give 5 whatever their Z.
    m_length = GetPointDistance(p1->PX(), p1->PY(), p2->PX(), p2->PY());
}

TPoint3DElement *TEdge3DElement::End(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return dynamic_cast<TPoint3DElement *>(Children()[size_t(index)]);
}

bool TEdge3DElement::HasEnd(const TElement *vertex) const
{
    // Compares addresses, not positions: another vertex at the same coordinates is not an end.
    const auto &ends = Children();
    return vertex && ((!ends.empty() && ends[0] == vertex) || (ends.size() > 1 && ends[1] == vertex));
}

} // namespace pluvo
