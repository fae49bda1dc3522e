#pragma once

// Registration of the inventories' settings dialog.

namespace pluvo {

void RegisterReportsUiClasses();

} // namespace pluvo
