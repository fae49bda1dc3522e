#include "platform/geometry/areas/t_SubAreas.h"

#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pluvo {

namespace {

// Read for every comparison of the sort: a class test without a cast.
double absFixedArea(const TElement *e)
{
    return e && e->Is<TAreaElement>() ? std::abs(static_cast<const TAreaElement *>(e)->GetFixedArea()) : 0.0;
}

// Calls visit(area) for every area met by the area walkers' order from the
// element (TProchazecPloch): each entity's children in order, an area before
// what it holds, inside an area only its parts (a multi-area) and its holes,
// never into a polyline; an entity already on the way down is not entered
// again.
template <typename Visit>
void subAreasWalk(TElement *element, std::vector<const TElement *> &path, Visit &visit)
{
    if (!element || std::find(path.begin(), path.end(), element) != path.end())
        return;
    auto *area = ElementAs<TAreaElement>(element);
    if (area)
        visit(area);
    auto *entity = ElementAs<TEntity>(element);
    if (!entity || element->Is<TPolyLineElement>())
        return;
    const auto children = [&] {
        path.push_back(entity);
        // Children appended during the walk are not visited.
        const int n = entity->GetCount();
        for (int i = 0; i < n && i < entity->GetCount(); ++i)
            subAreasWalk(entity->Get(i), path, visit);
        path.pop_back();
    };
    if (!area) {
        children();
        return;
    }
    if (area->Is<TMultiAreaElement>())
        children();
    if (TRectEntity *holes = area->Holes())
        subAreasWalk(holes, path, visit);
}

// Every area and hole under the element, once each, in the order of the walk:
// the areas met are unmarked first, then each is taken when first met and
// marked; the marks are cleared again at the end.
std::vector<TAreaElement *> subAreasCollect(TElement *from)
{
    std::vector<const TElement *> path;
    std::vector<TAreaElement *> found;
    auto unmark = [](TAreaElement *area) { area->SetIsDone(false); };
    subAreasWalk(from, path, unmark);
    auto collect = [&](TAreaElement *area) {
        if (area->IsDone())
            return;
        found.push_back(area);
        area->SetIsDone(true);
    };
    subAreasWalk(from, path, collect);
    for (TAreaElement *area : found)
        area->SetIsDone(false);
    return found;
}

} // namespace

TAreaElement *FindEnclosingArea(TQTree *tree, const TAreaElement *hole,
                                const std::function<double(const TAreaElement *)> &key)
{
    double x = 0, y = 0;
    if (!tree || !hole || !hole->GetOrientedCoord(0, true, x, y))
        return nullptr;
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
        // The areas and holes in the order the area finder (THledacPloch,
        // holes included) collects them, put into the result ascending by
        // the absolute fixed area, equal ones in that order (as
        // TSortAreasByAbsWholeArea arranges them); nothing gives the
        // messages a turn meanwhile.
        std::vector<TAreaElement *> found;
        if (ElementAs<TEntity>(Input()))
            found = subAreasCollect(Input());
        std::vector<std::pair<double, TAreaElement *>> keyed;
        keyed.reserve(found.size());
        for (TAreaElement *area : found)
            keyed.emplace_back(std::abs(area->GetFixedArea()), area);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[key, area] : keyed)
            result->AddAndUpdateRect(area);
    }
    const int count = result->GetCount();
    if (count > 100)
        StartProgress(QStringLiteral("Holes"), 0, count);
    SetProgressText(QStringLiteral("Process holes"));
    // The smallest enclosing area is the first one after the hole in the
    // sorted order; the area quadtree (the Input) answers the candidates at
    // the hole's first vertex, and the order picks among them.
    // The places of the areas, by address (made when the first hole comes).
    std::vector<std::pair<const TAreaElement *, int>> position;
    const auto placeOf = [&position](const TAreaElement *area) {
        const auto at = std::lower_bound(position.begin(), position.end(), std::make_pair(area, 0));
        return at != position.end() && at->first == area ? at->second : -1;
    };
    auto *tree = ElementAs<TQTree>(Input());
    for (int i = 0; i < result->GetCount(); ++i) {
        if (i % 10 == 0)
            SetProgress(i);
        auto *hole = ElementAs<TAreaElement>(result->Get(i));
        if (!hole || !hole->IsHole() || hole->IsDone())
            continue;
        hole->SetIsDone(true);
        TAreaElement *target = nullptr;
        if (tree && position.empty()) {
            position.reserve(size_t(result->GetCount()));
            for (int k = 0; k < result->GetCount(); ++k)
                if (auto *area = ElementAs<TAreaElement>(result->Get(k)))
                    position.emplace_back(area, k);
            std::sort(position.begin(), position.end());
        }
        if (tree) {
            target = FindEnclosingArea(tree, hole, [&](const TAreaElement *area) {
                const int at = placeOf(area);
                return at > i ? double(at) : -1.0;
            });
        } else {
            double firstX = 0, firstY = 0;
            const bool first = hole->GetOrientedCoord(0, true, firstX, firstY);
            for (int j = i + 1; first && j < result->GetCount() && !target; ++j) {
                auto *area = ElementAs<TAreaElement>(result->Get(j));
                if (area && !area->IsHole() &&
                    area->RegionIsInside(hole->MinX(), hole->MinY(), hole->MaxX(), hole->MaxY()) &&
                    hole->IsIsolatedFrom(area) && area->XYIsInside(firstX, firstY))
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
