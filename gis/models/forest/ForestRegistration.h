#pragma once

namespace pluvo {

// Registers the forest map model's classes, its selector and the checks of
// its links to the parcel model (after the parcel model's classes).
void InitGisForestModule();

} // namespace pluvo
