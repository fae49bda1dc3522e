#pragma once

namespace pluvo {

// Enters the element classes of the code lists into the class registry, in
// the module's order: the dual-engine table and the Paradox store, the
// facade and the SQLite store, the soil-improving species table class, the
// tree walkers and the INI list element, the database classes. Running it
// again registers nothing twice.
void RegisterCodeListClasses();

} // namespace pluvo
