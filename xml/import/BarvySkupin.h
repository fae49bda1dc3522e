#pragma once

// The colour and symbol a stand group gets on the forest map from the ages
// and stockings of its storeys: the age class of the oldest storey decides
// the colour, the two oldest storeys with their density grades the symbol.

#include <vector>

namespace pluvo {

struct VekZakmeneni {
    int vek = 0;       // the storey's age in years
    int zakmeneni = 0; // its stocking in tenths
};

struct VzhledSkupiny {
    int barva = 0;
    int znacka = 0;
    int vekSt = 0;         // the age class
    bool maZnacku = false; // false: the symbol stays as it was
};

// `format2013`: the 2013 variant of the document, whose stand groups all
// get symbol 1.
VzhledSkupiny VzhledPodleEtazi(const std::vector<VekZakmeneni> &etaze, bool format2013);

// The colour of an age class.
int BarvaVekoveTridy(int vekovaTrida);

} // namespace pluvo
