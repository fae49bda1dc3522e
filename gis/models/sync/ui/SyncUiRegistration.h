#pragma once

// Registration of the table synchronisation tools and their forms.

namespace pluvo {

void RegisterSyncUiClasses();

} // namespace pluvo
