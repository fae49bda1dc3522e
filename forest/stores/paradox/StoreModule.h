#pragma once

namespace pluvo {

// Registers the element classes of the Paradox plan store.
void InitParadoxStoreModule();

} // namespace pluvo
