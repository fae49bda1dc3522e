#pragma once

// The module initialisation of the plan-level code lists: enters their
// element and list classes into the class registry and gives the storeys
// of the data model their intervention by the plan's PHS tables.

namespace pluvo {

// The containers, the lists and their rows; running it again registers
// nothing twice.
void InitPlanModule();

} // namespace pluvo
