#pragma once

namespace pluvo {

// The area symbols' renderers of the forest and cadastral maps and the
// label-point placers.
void RegisterDisplayAreasClasses();

} // namespace pluvo
