#include "platform/geometry/t_SortElements.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSortElements, TTool, "t_SortElements")

void TSortElements::declareProperties(PropertyTable<TSortElements> &t)
{
    t.add("Down", &TSortElements::Down, &TSortElements::SetDown);
}

int TSortElements::CompareElements(TElement *, TElement *)
{
    return 1;
}

void TSortElements::DoIt()
{
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    std::vector<TElement *> order;
    order.reserve(entity->Children().size());
    for (TElement *element : entity->Children()) {
        // After every element it does not come before.
        size_t low = 0, high = order.size();
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (CompareElements(element, order[middle]) < 0)
                high = middle;
            else
                low = middle + 1;
        }
        order.insert(order.begin() + std::ptrdiff_t(low), element);
    }
    if (m_down)
        std::reverse(order.begin(), order.end());
    // The comparisons read properties, which may run anything: the entity
    // is written back only while it still holds the same elements.
    std::vector<TElement *> before = entity->Children(), after = order;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        return;
    for (int i = 0; i < int(order.size()); ++i)
        entity->Put(i, order[size_t(i)]);
}

} // namespace pluvo
