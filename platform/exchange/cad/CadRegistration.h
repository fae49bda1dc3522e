#pragma once

namespace pluvo {

// Registers the drawing imports: DGN with its imported texts, and DXF.
void InitCadModule();

} // namespace pluvo
