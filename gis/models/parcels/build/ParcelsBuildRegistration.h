#pragma once

// Registration of the parcel model's builder and maintenance tools.

namespace pluvo {

void RegisterParcelsBuildClasses();
// The module's start-up step.
void InitParcelsBuildModule();

} // namespace pluvo
