#pragma once

namespace pluvo {

// The editing library's module initialisation: the map editors' base and
// the element-selecting editor. Running it again registers nothing twice.
void InitEditingModule();

} // namespace pluvo
