#pragma once

namespace pluvo {

// Registers the workbook script tools and the typology inventory.
void InitGisReportsModule();

} // namespace pluvo
