#pragma once

namespace pluvo {

// Registers the comparison of the plan's description data with the
// forest map (TCHeck_QOB_KYR).
void InitQobKyrCheckModule();

} // namespace pluvo
