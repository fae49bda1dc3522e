/*
 * Answers hit tests, length and copying for a line made of polyline parts by asking its children
 * in turn and combining their answers. A part may itself be a multi-line, so the searches, the
 * length and the copy recurse until they reach plain lines. Origin flags matter only to copying
 * here, since neither a hit nor a length depends on the direction of a part.
 */
#include "platform/geometry/shapes/e_MultiPolyLine.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TMultiPolyLineElement, TPolyLineElement, "e_MultiPolyLine")

namespace {

// The origin flags go through their text, as a copy by the property list
// takes them.
void multiLineCopyStored(const TMultiPolyLineElement &from, TMultiPolyLineElement &to)
{
    from.CopyStoredGeometryTo(to);
    to.SetLinesOriginesHex(from.LinesOriginesHex());
}

} // namespace

void TMultiPolyLineElement::declareProperties(PropertyTable<TMultiPolyLineElement> &t)
{
    t.add("LinesOriginesHex", &Self::LinesOriginesHex, &Self::SetLinesOriginesHex);
    t.copiedBy<&multiLineCopyStored>();
}

bool TMultiPolyLineElement::IsHitByXY(double x, double y, double tolerance) const
{
    // Any geometry child counts here, while GetSimpleGeometryByXY asks only the children isPart
    // accepts.
    for (const TElement *child : Children())
        if (auto *g = dynamic_cast<const TGeometry *>(child))
            if (g->IsHitByXY(x, y, tolerance))
                return true;
    return false;
}

TGeometry *TMultiPolyLineElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    // The call is virtual, so a nested multi-line answers with its own inner line; where parts
    // overlap, the earlier child wins.
    for (TElement *child : Children())
        if (isPart(child))
            if (TGeometry *hit =
                    static_cast<TPolyLineElement *>(child)->GetSimpleGeometryByXY(x, y, tolerance))
                return hit;
    return nullptr;
}

double TMultiPolyLineElement::GetLength() const
{
    double length = 0.0;
    // Summing by part leaves out any gap between parts: lengths 3 and 4 give 7 even if their ends
    // do not meet.
    for (const TElement *child : Children())
        if (isPart(child))
            length += static_cast<const TPolyLineElement *>(child)->GetLength();
    return length;
}

TPolyLineElement *CopyLineWithOwnVertices(const TPolyLineElement *line)
{
    auto *copy = dynamic_cast<TPolyLineElement *>(CopyElement(line));
    if (!copy)
        return nullptr;
    // Tested first because a multi-line is a polyline too; the vertex walk below would flatten its
    // parts into one list.
    if (auto *multi = dynamic_cast<const TMultiPolyLineElement *>(line)) {
        const auto &parts = multi->Children();
        for (size_t i = 0; i < parts.size(); ++i)
            if (auto *part = dynamic_cast<const TPolyLineElement *>(parts[i]))
                if (TPolyLineElement *partCopy = CopyLineWithOwnVertices(part)) {
                    partCopy->RecalculateRect();
                    // The flag is read at the part's place in the original, so a skipped child
                    // does not shift the flags of later ones.
                    copy->AddPolyLine(partCopy, multi->GetOrigin(int(i)));
                }
        return copy;
    }
    line->WalkVertices([&](double x, double y) {
        copy->AddXY(x, y);
        return true;
    });
    return copy;
}

} // namespace pluvo
