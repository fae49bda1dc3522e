#pragma once

namespace pluvo {

// The geometry layer's module initialisation: enters its classes into the
// registry, module by module in the program's module order. Runs once;
// later calls do nothing. The program adds it as a module step.
void InitGeometryModule();

// The registrations of the single modules, in the order of the program.
void RegisterCoordinateClasses();       // coordinates, rectangles, rect entities
void RegisterGeometryClasses();         // points, texts, lines, geometry strings
void RegisterAreaClasses();             // areas, holes, multi-areas, polyline areas
void RegisterGeometryElementClasses();  // map objects, property lists, inspectors, layers
void RegisterPaletteClasses();          // the program's colour palette
void RegisterCoordinateSystemClasses(); // coordinate systems, their library, the world
void RegisterBGITextClasses();          // the stroke-font text record
void RegisterOverlayClasses();          // overlay pieces of two area layers

} // namespace pluvo
