#pragma once

// Registration of line joining: the segment model and the joiners, then
// the indexes, the comparison and the driver.

namespace pluvo {

void InitJoiningModule();

} // namespace pluvo
