#include "platform/geometry/areas/t_SubAreas.h"

#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <cmath>
#include <unordered_map>

namespace pluvo {

namespace {

// Read for every comparison of the sort: a class test without a cast.
double absFixedArea(const TElement *e)
{
    return e && e->Is<TAreaElement>() ? std::abs(static_cast<const TAreaElement *>(e)->GetFixedArea()) : 0.0;
}

} // namespace

TAreaElement *FindEnclosingArea(TQTree *tree, const TAreaElement *hole,
                                const std::function<double(const TAreaElement *)> &key)
{
    const T2DCoordinate *first = hole ? hole->GetCoord(0) : nullptr;
    if (!tree || !first)
        return nullptr;
    const double x = first->x(), y = first->y();
    TAreaElement *best = nullptr;
    double bestKey = 0;
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0); e;
         e = walker.GetNextElement()) {
        auto *area = ElementAs<TAreaElement>(e);
        if (!area || area == hole || area->IsHole() ||
            !area->RegionIsInside(hole->MinX(), hole->MinY(), hole->MaxX(), hole->MaxY()))
            continue;
        const double k = key(area);
        if (k < 0 || (best && k >= bestKey))
            continue;
        if (!hole->IsIsolatedFrom(area) || !area->XYIsInside(x, y))
            continue;
        best = area;
        bestKey = k;
    }
    return best;
}

// ------------------------------------------------- TSortAreasByAbsWholeArea

PLUVO_DEFINE_CLASS_NOPROPS(TSortAreasByAbsWholeArea, TSortElements, "t_SubAreas")

int TSortAreasByAbsWholeArea::CompareElements(TElement *first, TElement *second)
{
    const double a = absFixedArea(first), b = absFixedArea(second);
    return a > b ? 1 : (a == b ? 0 : -1);
}

bool TSortAreasByAbsWholeArea::ReadKeys(const std::vector<TElement *> &elements)
{
    m_keys.clear();
    m_keys.reserve(elements.size());
    for (const TElement *e : elements)
        m_keys.push_back(absFixedArea(e));
    return true;
}

int TSortAreasByAbsWholeArea::CompareKeys(int first, int second) const
{
    const double a = m_keys[size_t(first)], b = m_keys[size_t(second)];
    return a > b ? 1 : (a == b ? 0 : -1);
}

// ---------------------------------------------------------- TSubAreasLinear

PLUVO_DEFINE_CLASS_NOPROPS(TSubAreasLinear, TTool, "t_SubAreas")

void TSubAreasLinear::DoIt()
{
    auto *result = new TAreaString;
    m_result.exchange(*this, result);
    SetOutput(result);
    {
        THledacPloch finder;
        finder.SetIncludeHoles(true);
        finder.SetInput(Input());
        finder.SetOutput(result);
        finder.DoIt();
    }
    const int count = result->GetCount();
    if (count > 100)
        StartProgress(QStringLiteral("Holes"), 0, count);
    SetProgressText(QStringLiteral("Whole areas"));
    for (int i = 0; i < count; ++i) {
        if (auto *area = ElementAs<TAreaElement>(result->Get(i)))
            area->SetIsDone(false);
        if (i % 10 == 0)
            SetProgress(i);
    }
    SetProgressText(QStringLiteral("Sort"));
    {
        TSortAreasByAbsWholeArea sort;
        sort.SetInput(result);
        sort.DoIt();
    }
    SetProgressText(QStringLiteral("Process holes"));
    // The smallest enclosing area is the first one after the hole in the
    // sorted order; the area quadtree (the Input) answers the candidates at
    // the hole's first vertex, and the order picks among them.
    std::unordered_map<const TAreaElement *, int> position;
    position.reserve(size_t(result->GetCount()));
    for (int i = 0; i < result->GetCount(); ++i)
        if (auto *area = ElementAs<TAreaElement>(result->Get(i)))
            position.emplace(area, i);
    auto *tree = ElementAs<TQTree>(Input());
    for (int i = 0; i < result->GetCount(); ++i) {
        if (i % 10 == 0)
            SetProgress(i);
        auto *hole = ElementAs<TAreaElement>(result->Get(i));
        if (!hole || !hole->IsHole() || hole->IsDone())
            continue;
        hole->SetIsDone(true);
        TAreaElement *target = nullptr;
        if (tree) {
            target = FindEnclosingArea(tree, hole, [&](const TAreaElement *area) {
                auto at = position.find(area);
                return at != position.end() && at->second > i ? double(at->second) : -1.0;
            });
        } else {
            const T2DCoordinate *first = hole->GetCoord(0);
            for (int j = i + 1; first && j < result->GetCount() && !target; ++j) {
                auto *area = ElementAs<TAreaElement>(result->Get(j));
                if (area && !area->IsHole() &&
                    area->RegionIsInside(hole->MinX(), hole->MinY(), hole->MaxX(), hole->MaxY()) &&
                    hole->IsIsolatedFrom(area) && area->XYIsInside(first->x(), first->y()))
                    target = area;
            }
        }
        if (target)
            target->AddHole(hole);
    }
    SetProgressText(QStringLiteral("Remove holes"));
    for (int i = result->GetCount() - 1; i >= 0; --i) {
        auto *area = ElementAs<TAreaElement>(result->Get(i));
        if (!area)
            continue;
        area->SetFixedArea(0);
        if (area->IsHole())
            result->RemoveElementIndex(i);
    }
    EndProgress();
}

// ----------------------------------------------------- TSubAreaMakerInQTree

PLUVO_DEFINE_CLASS(TSubAreaMakerInQTree, TProchazecPlochGauge, "t_SubAreas")

void TSubAreaMakerInQTree::declareProperties(PropertyTable<TSubAreaMakerInQTree> &t)
{
    t.add("AreaQTree", &Self::AreaQTree, &Self::SetAreaQTree);
}

void TSubAreaMakerInQTree::DoIt()
{
    auto *tree = ElementAs<TRectEntityQTree>(Input());
    if (!tree)
        return;
    SetAreaQTree(tree);
    TProchazecPlochGauge::DoIt();
}

void TSubAreaMakerInQTree::ProcessArea(TAreaElement *area)
{
    GaugeSet(AreasCount());
    if (!area->IsHole() || area->IsDone())
        return;
    const double holeArea = area->GetFixedArea();
    TAreaElement *target = FindEnclosingArea(AreaQTree(), area, [holeArea](const TAreaElement *candidate) {
        return candidate->GetFixedArea() > holeArea ? candidate->GetFixedArea() : -1.0;
    });
    if (target)
        target->AddHole(area);
    area->SetIsDone(true);
}

} // namespace pluvo
