#pragma once

// The workbooks of the sets with fixed, named rows: the number and mean
// area of the spatial units ("PocJPRL"), afforestation areas by kind
// ("plZAL_DR") and the areas of cleanings and thinnings ("PlVychZAs").

namespace pluvo {

class TLesniCelek;
class TStatistickaMnozina;

// A mean over a level without units (count 0) leaves its cell empty.
void VyplnBlok51(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok52(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok53(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
