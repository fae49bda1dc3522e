#pragma once

// Colour marks of entered values brought in line with the entry modes of a
// compartment's storeys, afforestation rows and species rows. The exchange
// import runs it on every compartment it read, before writing it.

namespace pluvo {

class TOddeleni;
class ZurnalOprav;

// Colours from the entry modes; answers whether a value marked as entered
// met another entered value of the same row (a conflict of colours). The
// writes go through the journal when one is given.
bool DoplnBarvy(TOddeleni &odd, ZurnalOprav &zurnal);
bool DoplnBarvy(TOddeleni &odd);

} // namespace pluvo
