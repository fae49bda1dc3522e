#pragma once

namespace pluvo {

// The terrain module's initialisation: the vertices and edges of terrain
// networks, their sorting, the network builder and the terrain triangle.
// Running it again registers nothing twice.
void InitTerrainModule();

} // namespace pluvo
