#include "forest/views/ForestViewsModule.h"

#include "forest/model/derived/NavrhyEtaze.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/condition/ConditionParser.h"

#include <utility>
#include <vector>

namespace pluvo {

namespace {

// The storey made the current element of every set on its way up to its
// unit for as long as the object lives; the sets' previous current
// elements come back afterwards.
class CurrentChain {
public:
    explicit CurrentChain(TEtaz &storey)
    {
        TElement *element = &storey;
        while (element && !dynamic_cast<TLHC *>(element)) {
            TLesniMnozina *set = DirectSet(element);
            if (!set)
                break;
            m_previous.emplace_back(set, set->AktualniPrvek());
            set->SetAktualniPrvek(element);
            element = set->GetOwnersCount() > 0 ? set->GetOwnerEntity(0) : nullptr;
        }
    }
    ~CurrentChain()
    {
        for (auto it = m_previous.rbegin(); it != m_previous.rend(); ++it)
            it->first->SetAktualniPrvek(it->second);
    }
    CurrentChain(const CurrentChain &) = delete;
    CurrentChain &operator=(const CurrentChain &) = delete;

private:
    std::vector<std::pair<TLesniMnozina *, TElement *>> m_previous;
};

bool conditionOnStoreyView(TEtaz &storey, TCondition &condition)
{
    TLHC *unit = storey.OwnerTypu<TLHC>();
    if (!unit)
        return false;
    // One view serves every evaluation: it holds nothing but its unit. It
    // lives as long as the program (no order of destruction at exit).
    static TLHCPrezCele *const view = new TLHCPrezCele;
    view->LHCpc = unit;
    CurrentChain chain(storey);
    return IsConditionTrue(view, &condition);
}

} // namespace

void InstallStoreyConditions()
{
    NastavPodminkuNaEtazi(&conditionOnStoreyView);
}

} // namespace pluvo
