/*
 * Gives the flow types and statuses their text names, publishes both as properties of TFlowInfo
 * and decides from the pair whether a block skips its lines.
 */
#include "platform/script/e_FlowInfo.h"

namespace pluvo {

// The names stand in the order of the enumerator values: fi_FOR is 2 and has the third name. A new
// enumerator needs its name at the same position.
const EnumInfo &flowInfoTypeEnum()
{
    static const EnumInfo info{QStringLiteral("TFlowInfoType"),
                               {QStringLiteral("fi_NULL"), QStringLiteral("fi_IF"), QStringLiteral("fi_FOR"),
                                QStringLiteral("fi_While"), QStringLiteral("fi_Repeat"),
                                QStringLiteral("fi_Function")}};
    return info;
}

const EnumInfo &flowInfoStatusEnum()
{
    static const EnumInfo info{QStringLiteral("TFlowInfoStatus"),
                               {QStringLiteral("fi_IF_RUN"), QStringLiteral("fi_IF_SKIP"),
                                QStringLiteral("fi_ELSE_RUN"), QStringLiteral("fi_ELSE_SKIP"),
                                QStringLiteral("fi_FOR_Break"), QStringLiteral("fi_FOR_Continue"),
                                QStringLiteral("fi_FOR_RUN"), QStringLiteral("fi_Shadow")}};
    return info;
}

PLUVO_DEFINE_CLASS(TFlowInfo, TOwnerElement, "t_CommandLine")

void TFlowInfo::declareProperties(PropertyTable<TFlowInfo> &t)
{
    t.add("FlowType", &TFlowInfo::FlowType, &TFlowInfo::SetFlowType,
          {tkEnumeration, StoredMode::Always, &flowInfoTypeEnum()});
    t.add("Status", &TFlowInfo::Status, &TFlowInfo::SetStatus,
          {tkEnumeration, StoredMode::Always, &flowInfoStatusEnum()});
}

// A status counts only with a fitting block type: fi_IF_SKIP on an fi_FOR block gives false,
// fi_FOR_Continue on it gives true. fi_Shadow skips whatever the type is.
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
