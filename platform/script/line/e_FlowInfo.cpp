/*
 * Derives from a block's type and status whether its inner lines are skipped: shadow in any block,
 * continue in loops, the two skip statuses in IF alone.
 */
#include "platform/script/line/e_FlowInfo.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TFlowInfo, TOwnerElement, "t_CommandLine")

void TFlowInfo::declareProperties(PropertyTable<TFlowInfo> &t)
{
    t.add("FlowType", &Self::FlowType, &Self::SetFlowType);
    t.add("Status", &Self::Status, &Self::SetStatus);
}

bool TFlowInfo::NewFlowIsShadow() const
{
    switch (m_status) {
    case fi_Shadow:
        return true;
    case fi_FOR_Continue:
        return IsLoop();
    case fi_IF_SKIP:
    case fi_ELSE_SKIP:
        return m_type == fi_IF;
    default:
        return false;
    }
}

} // namespace pluvo
