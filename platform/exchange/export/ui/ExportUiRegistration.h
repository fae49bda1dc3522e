#pragma once

// Registration of the unit export's dialog.

namespace vorem::shell {

void RegisterExportUiClasses();

} // namespace vorem::shell
