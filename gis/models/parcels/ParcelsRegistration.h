#pragma once

namespace pluvo {

// Registers the cadastral parcel model's classes, the forest connection
// containers, the person record and the parcel-model selector.
void InitGisParcelsModule();

} // namespace pluvo
