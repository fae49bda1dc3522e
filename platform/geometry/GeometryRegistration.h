#pragma once

namespace pluvo {

// The geometry layer's module initialisation: enters its classes into the
// registry, module by module in the program's module order. Running it
// again registers nothing twice. The program adds it as a module step.
void InitGeometryModule();

// The registrations of the single modules, in the order of the program.
void RegisterCoordinateClasses(); // coordinates, rectangles, rect entities
void RegisterGeometryClasses();   // points, texts, lines, geometry strings
void RegisterBGITextClasses();    // the stroke-font text record

} // namespace pluvo
