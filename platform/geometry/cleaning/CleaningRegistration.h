#pragma once

namespace pluvo {

// The cleaning library's module initialisation: enters the cleaning tools
// and the list of found elements into the registry. Running it again
// registers nothing twice.
void InitCleaningModule();

} // namespace pluvo
