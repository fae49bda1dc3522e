#pragma once

namespace pluvo {

// Registers the classes of dBASE tables made by name: the table element of
// scripts with its two collections and field definitions, and the field
// definitions of tables to create.
void InitDbaseModule();

} // namespace pluvo
