#include "platform/geometry/terrain/t_SortEdges3D.h"

#include "platform/geometry/terrain/e_Edge3DElement.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSortEdges3D, TSortElements, "t_SortEdges3D")

namespace {
double lengthOf(const TElement *e)
{
    const auto *edge = dynamic_cast<const TEdge3DElement *>(e);
    return edge ? edge->Length() : 0.0;
}
} // namespace

int TSortEdges3D::CompareElements(TElement *first, TElement *second)
{
    const double d = lengthOf(first) - lengthOf(second);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void TSortEdges3D::DoIt()
{
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    // The same order the general binary insertion gives (stable, equal
    // lengths in their order, the whole reversed with Down), but the
    // lengths are plain fields: no property is read and nothing can run
    // in between, so the order is computed in one stable sort.
    const auto &children = entity->Children();
    const int count = int(children.size());
    std::vector<std::pair<double, int>> keyed;
    keyed.reserve(children.size());
    for (int i = 0; i < count; ++i)
        keyed.emplace_back(lengthOf(children[size_t(i)]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> order;
    order.reserve(keyed.size());
    for (const auto &[length, place] : keyed)
        order.push_back(place);
    ArrangeInOrder(*entity, std::move(order));
}

} // namespace pluvo
