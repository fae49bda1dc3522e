#pragma once

namespace pluvo {

// The layer tools' module initialisation: enters their classes into the
// registry in the program's order. Running it again registers nothing
// twice. The program adds it as a module step after the overlay.
void InitLayerToolsModule();

// The registrations of the single groups, in the order of the program.
void RegisterLayerJoiningClasses(); // joining the lines of a layer
void RegisterGravityClasses();      // synchronising lines by gravity
void RegisterLineTransferClasses(); // moving, copying and deriving lines
} // namespace pluvo
