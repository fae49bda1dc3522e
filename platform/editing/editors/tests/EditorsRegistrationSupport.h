#pragma once

// The registration checks of the libraries built on the editors: the
// point and text editors draw with the TopoL renderers and edit TopoL
// objects, so those modules are registered by their own steps first.

namespace pluvo::test {

void RegisterTopoLModulesOfTheEditors();

} // namespace pluvo::test
