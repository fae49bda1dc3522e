#include "platform/geometry/e_MultiPolyLine.h"

#include "platform/core/elements/e_PluvoMessage.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMultiPolyLineElement, TPolyLineElement, "e_MultiPolyLine")

void TMultiPolyLineElement::declareProperties(PropertyTable<TMultiPolyLineElement> &t)
{
    t.add("LinesOriginesHex", &Self::LinesOriginesHex, &Self::SetLinesOriginesHex);
}

bool TMultiPolyLineElement::isPart(const TElement *e)
{
    return e && e->Is<TPolyLineElement>();
}

void TMultiPolyLineElement::partLeaves(int index)
{
    // Flags go by the position among the children, so whatever child
    // leaves takes its flag along. (Its class cannot be asked: a part freed
    // directly leaves from its destructor, no longer a polyline.)
    const int count = GetCount();
    if (index >= 0 && index < count && !m_origins.IsEmpty())
        m_origins.Remove(index, count);
}

void TMultiPolyLineElement::RemoveElement(TElement *element)
{
    partLeaves(IndexOf(element));
    TPolyLineElement::RemoveElement(element);
}

void TMultiPolyLineElement::RemoveElementIndex(int index)
{
    partLeaves(index);
    TPolyLineElement::RemoveElementIndex(index);
}

void TMultiPolyLineElement::FreeElementIndex(int index)
{
    partLeaves(index);
    TPolyLineElement::FreeElementIndex(index);
}

bool TMultiPolyLineElement::IsHitByXY(double x, double y, double tolerance) const
{
    for (const TElement *child : Children())
        if (auto *g = dynamic_cast<const TGeometry *>(child))
            if (g->IsHitByXY(x, y, tolerance))
                return true;
    return false;
}

void TMultiPolyLineElement::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    if (!message)
        return;
    auto *sender = dynamic_cast<TPolyLineElement *>(message->Sender());
    auto *piece = dynamic_cast<TPolyLineElement *>(message->Data());
    const int i = sender && piece ? IndexOf(sender) : -1;
    if (i < 0)
        return;
    const bool origin = GetOrigin(i);
    InsertPart(origin ? i : i + 1, piece, sender->Angle() != 0 ? !origin : origin);
}

TGeometry *TMultiPolyLineElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    for (TElement *child : Children())
        if (isPart(child))
            if (TGeometry *hit =
                    static_cast<TPolyLineElement *>(child)->GetSimpleGeometryByXY(x, y, tolerance))
                return hit;
    return nullptr;
}

int TMultiPolyLineElement::GetCoordsCount() const
{
    int n = 0;
    for (const TElement *child : Children())
        if (isPart(child))
            n += std::max(0, static_cast<const TPolyLineElement *>(child)->GetCoordsCount() - 1);
    return n;
}

T2DCoordinate *TMultiPolyLineElement::GetCoord(int index) const
{
    if (index < 0)
        return nullptr;
    const std::vector<TElement *> &children = Children();
    int s = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!isPart(children[i]))
            continue;
        const auto *part = static_cast<const TPolyLineElement *>(children[i]);
        const int span = std::max(0, part->GetCoordsCount() - 1);
        if (index < s + span)
            return part->GetOrientedCoordElement(index - s, GetOrigin(int(i)));
        s += span;
    }
    return nullptr;
}

double TMultiPolyLineElement::GetLength() const
{
    double length = 0.0;
    for (const TElement *child : Children())
        if (isPart(child))
            length += static_cast<const TPolyLineElement *>(child)->GetLength();
    return length;
}

void TMultiPolyLineElement::AddPolyLine(TPolyElement *poly, bool begin)
{
    if (!poly || poly == this)
        return;
    AddAndUpdateRect(poly);
    SetOrigin(GetCount() - 1, begin);
}

bool TMultiPolyLineElement::HasLine(const TPolyElement *poly, bool begin) const
{
    const int i = IndexOf(poly);
    return i >= 0 && GetOrigin(i) == begin;
}

void TMultiPolyLineElement::InsertPart(int index, TPolyLineElement *part, bool begin)
{
    const int count = GetCount();
    if (!part || part == this || index < 0 || index > count)
        return;
    InsertElement(index, part);
    m_origins.Insert(index, count, begin);
}

} // namespace pluvo
