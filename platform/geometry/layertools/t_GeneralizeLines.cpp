#include "platform/geometry/layertools/t_GeneralizeLines.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGeneralizeLines, TTool, "t_GeneralizeLines")

void TGeneralizeLines::declareProperties(PropertyTable<TGeneralizeLines> &t)
{
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

QString TGeneralizeLines::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("Tolerance") : QStringLiteral("Comment");
}

std::vector<bool> TGeneralizeLines::KeptVertices(const std::vector<double> &xs, const std::vector<double> &ys,
                                                 double tolerance)
{
    const int n = int(xs.size());
    std::vector<bool> kept(xs.size(), true);
    if (n < 3)
        return kept;
    // Whether every vertex strictly between from and to lies within the
    // tolerance of the line through the two (at the tolerance exactly it
    // still fits).
    auto fits = [&](int from, int to) {
        for (int k = from + 1; k < to; ++k) {
            const SegmentProjection p =
                ProjectPointOnSegment(xs[size_t(from)], ys[size_t(from)], xs[size_t(to)], ys[size_t(to)],
                                      xs[size_t(k)], ys[size_t(k)]);
            if (p.Distance > tolerance)
                return false;
        }
        return true;
    };
    // Dropping vertices above the anchor never changes the indices below
    // it, so the walk runs on the original positions.
    int anchor = n - 1;
    for (int candidate = anchor - 1; candidate >= 0; --candidate) {
        if (candidate - 1 < 0 || !fits(candidate - 1, anchor)) {
            for (int k = candidate + 1; k < anchor; ++k)
                kept[size_t(k)] = false;
            anchor = candidate;
        }
    }
    return kept;
}

int TGeneralizeLines::GeneralizeLine(TPolyElement *line, double tolerance)
{
    // A line keeping its coordinates as values has its vertex elements
    // made: the dropped ones are freed from the list below.
    if (line && line->HoldsCoords())
        (void)line->Children();
    const TSuperList *vertices = line ? line->DirectVertices() : nullptr;
    if (!vertices || vertices->size() < 3)
        return 0;
    std::vector<double> xs, ys;
    xs.reserve(vertices->size());
    ys.reserve(vertices->size());
    for (const TElement *e : *vertices) {
        const auto *v = static_cast<const T2DCoordinate *>(e);
        xs.push_back(v->x());
        ys.push_back(v->y());
    }
    const std::vector<bool> kept = KeptVertices(xs, ys, tolerance);
    // The kept vertices move to the front in their order by exchanges
    // (every vertex stays listed meanwhile), then the dropped ones are
    // freed from the end: no removal shifts the list.
    const int n = int(kept.size());
    int write = 0;
    for (int read = 0; read < n; ++read) {
        if (!kept[size_t(read)])
            continue;
        if (read != write)
            line->ExchangeElementsIndex(write, read);
        ++write;
    }
    const int dropped = n - write;
    for (int i = n - 1; i >= write; --i)
        line->FreeElementIndex(i);
    if (dropped > 0)
        line->RecalculateRect();
    return dropped;
}

void TGeneralizeLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    if (m_tolerance <= 0)
        m_tolerance = 0.001;
    if (m_comment.isEmpty())
        m_comment = GetName();
    StartProgress(m_comment, 0, input->GetCount());
    WalkChildren<TElement>(this, input, 1, [] { return true; }, [&](TElement &element, int) {
        TPolyElement *line = nullptr;
        if (auto *object = dynamic_cast<TGeometryElement *>(&element))
            line = dynamic_cast<TPolyLineElement *>(object->Geometry());
        else
            line = dynamic_cast<TPolyLineElement *>(&element);
        GeneralizeLine(line, m_tolerance);
    });
    EndProgress();
}

} // namespace pluvo
