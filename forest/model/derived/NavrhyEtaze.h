#pragma once

// The planning proposals of a storey (management set, tending felling) and
// the special conditions of the plan's rules. Both need what sits above the
// data model: the proposals the plan-level code lists (their PHS tables),
// a rule's condition the flat view of the storey's unit, on which it is
// evaluated. Each installs its operation at start-up; until then a
// proposal is empty and a condition holds nowhere.

#include <QString>

#include <functional>
#include <memory>

namespace pluvo {

class TCondition;
class TEtaz;

// ---- conditions of plan rules
// Evaluates a compiled condition on the flat view of the storey's unit
// with the storey made the current one of its chain (the chain is left as
// it was found).
using PodminkaNaEtaziFn = std::function<bool(TEtaz &storey, TCondition &condition)>;
void NastavPodminkuNaEtazi(PodminkaNaEtaziFn fn);
// Whether the condition holds for the storey; false (and one protocol line
// per run) while no flat view has installed the evaluation.
bool PodminkaPlatiNaEtazi(TEtaz &storey, TCondition &condition);

// ---- proposals by the plan's PHS tables
class NavrhyDlePhs {
public:
    virtual ~NavrhyDlePhs() = default;
    // The proposed management set by the current and by the old method.
    virtual QString HSdleVOROveNas(TEtaz &storey) = 0;
    virtual QString HSdleVOROveNasStary(TEtaz &storey) = 0;
    // The share of the species the species rule last tested lists (as
    // main or supporting species); -1 without one.
    virtual int ProcDrKtgPhs(TEtaz &storey, bool supporting) = 0;
    // The tending proposal from the thinning rules.
    virtual void NavrhniTV(TEtaz &storey) = 0;
};
// Installs the proposals (none: empty proposals, -1 shares, no tending).
void NastavNavrhyDlePhs(std::shared_ptr<NavrhyDlePhs> proposals);

} // namespace pluvo
