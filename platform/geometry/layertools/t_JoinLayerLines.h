#pragma once

// Repairing the line network of a layer: lines that meet end to end at a
// node of exactly two lines are merged into one.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Merges pairs of plain polylines held directly by the Input entity at
// every node of exactly two lines; a line closed on itself is left as it
// is.
class TJoinSimpleLines : public TTool {
    PLUVO_CLASS(TJoinSimpleLines, TTool)
public:
    void DoIt() override;
};

} // namespace pluvo
