/*
 * Keeps polyline children and their walking directions in step and presents them as a single run
 * of vertices. The flags are tied to positions alone, so a removal shifts them before the child
 * goes and an insertion shifts them once the child is in. The vertex count and the vertex lookup
 * share one rule, a part giving its vertices less the last of its walk, and must change together.
 */
#include "platform/geometry/shapes/LineParts.h"

#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pluvo {

template <typename Base> void WithLineParts<Base>::partLeaves(int index)
{
    // Flags go by the position among the children, so whatever child
    // leaves takes its flag along. (Its class cannot be asked: a part freed
    // directly leaves from its destructor, no longer a polyline.)
    const int count = this->GetCount();
    // The count must still include the leaving child, so the overrides below call this ahead of
    // the base removal. With no flags stored there is nothing to shift.
    if (index >= 0 && index < count && !m_origins.IsEmpty())
        m_origins.Remove(index, count);
}

template <typename Base> void WithLineParts<Base>::RemoveElement(TElement *element)
{
    partLeaves(this->IndexOf(element));
    Base::RemoveElement(element);
}

template <typename Base> void WithLineParts<Base>::RemoveElementIndex(int index)
{
    partLeaves(index);
    Base::RemoveElementIndex(index);
}

template <typename Base> void WithLineParts<Base>::FreeElementIndex(int index)
{
    partLeaves(index);
    Base::FreeElementIndex(index);
}

template <typename Base> void WithLineParts<Base>::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    if (!message)
        return;
    auto *sender = dynamic_cast<TPolyLineElement *>(message->Sender());
    auto *piece = dynamic_cast<TPolyLineElement *>(message->Data());
    const int i = sender && piece ? this->IndexOf(sender) : -1;
    if (i < 0)
        return;
    // Cutting 0-1-2-3-4 at vertex 2 makes the piece 0-1-2. A forward walk needs it ahead of the
    // rest, 2-3-4; a backward walk runs 4-3-2 first and needs it behind, as 2-1-0.
    const bool origin = GetOrigin(i);
    InsertPart(origin ? i : i + 1, piece, sender->Angle() != 0 ? !origin : origin);
}

template <typename Base> int WithLineParts<Base>::GetCoordsCount() const
{
    int n = 0;
    for (const TElement *child : this->Children())
        if (isPart(child))
            n += std::max(0, static_cast<const TPolyLineElement *>(child)->GetCoordsCount() - 1);
    return n;
}

template <typename Base> T2DCoordinate *WithLineParts<Base>::GetCoord(int index) const
{
    if (index < 0)
        return nullptr;
    const auto &children = this->Children();
    int s = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!isPart(children[i]))
            continue;
        const auto *part = static_cast<const TPolyLineElement *>(children[i]);
        // Parts of 4 and 3 vertices span 3 and 2, so index 4 passes the first part and reads
        // vertex 4 - 3 = 1 of the second, counted in its walking direction.
        const int span = std::max(0, part->GetCoordsCount() - 1);
        if (index < s + span)
            return part->GetOrientedCoordElement(index - s, GetOrigin(int(i)));
        s += span;
    }
    return nullptr;
}

template <typename Base> void WithLineParts<Base>::AddPolyLine(TPolyElement *poly, bool begin)
{
    if (!poly || poly == this)
        return;
    this->AddAndUpdateRect(poly);
    SetOrigin(this->GetCount() - 1, begin);
}

template <typename Base>
void WithLineParts<Base>::AddPolyLines(TPolyElement *const *polys, const bool *begins, int count)
{
    if (count <= 0)
        return;
    // The lines AddPolyLine takes, with their origins: on the stack for the
    // few lines of most areas.
    constexpr int kFewParts = 16;
    TElement *fewParts[kFewParts];
    bool fewOrigins[kFewParts];
    std::vector<TElement *> manyParts;
    // A std::vector<bool> packs its bits and has no bool array to point at.
    std::unique_ptr<bool[]> manyOrigins;
    TElement **parts = fewParts;
    bool *origins = fewOrigins;
    if (count > kFewParts) {
        manyParts.resize(size_t(count));
        manyOrigins = std::make_unique<bool[]>(size_t(count));
        parts = manyParts.data();
        origins = manyOrigins.get();
    }
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        if (!polys[i] || polys[i] == this)
            continue;
        parts[taken] = polys[i];
        origins[taken++] = begins[i];
    }
    const int before = this->GetCount();
    // Flags go only to children really added. If the run throws after 2 of 5 lines with 3 parts
    // before, positions 3 and 4 still get theirs.
    auto setOrigins = [&] {
        const int added = this->GetCount() - before;
        for (int i = 0; i < added; ++i)
            SetOrigin(before + i, origins[i]);
    };
    this->noteChildren(parts, taken);
    try {
        this->AddAndUpdateRectRun(parts, taken);
    } catch (...) {
        setOrigins();
        throw;
    }
    setOrigins();
}

template <typename Base> bool WithLineParts<Base>::HasLine(const TPolyElement *poly, bool begin) const
{
    const int i = this->IndexOf(poly);
    return i >= 0 && GetOrigin(i) == begin;
}

template <typename Base> void WithLineParts<Base>::InsertPart(int index, TPolyLineElement *part, bool begin)
{
    const int count = this->GetCount();
    if (!part || static_cast<const TElement *>(part) == this || index < 0 || index > count)
        return;
    this->InsertElement(index, part);
    // Insert expects the count without the new child, hence the value read before the insertion.
    m_origins.Insert(index, count, begin);
}

template <typename Base> void WithLineParts<Base>::ReverseParts()
{
    const int n = this->GetCount();
    if (n == 0)
        return;
    OriginBits reversed;
    // The flags are kept as wide as re-adding every part behind the old ones
    // and then removing the old ones leaves them, so that the stored text
    // reads the same.
    reversed.Set(2 * n - 1, false);
    // Flags true, false, false become true, true, false: order and direction both flip.
    for (int i = 0; i < n; ++i)
        reversed.Set(i, !m_origins.Get(n - 1 - i));
    for (int i = 0; i < n / 2; ++i)
        this->ExchangeElementsIndex(i, n - 1 - i);
    m_origins = reversed;
}

// The members are defined in this source alone, so another base needs its own line here or its
// users fail to link.
template class WithLineParts<TPolyLineElement>;
template class WithLineParts<TAreaElement>;

} // namespace pluvo
