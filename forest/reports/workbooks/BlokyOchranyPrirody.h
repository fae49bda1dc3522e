#pragma once

// The summary workbooks of the nature-protection sets: the designations of
// the unit kind by kind with their areas by compartment and organisational
// unit and the coverage texts ("SkOchrPrir", block 3), and the areas of
// each designation with its share of the unit ("OchrPrSum", block 4).
//
// Each kind that has rows gets a section: a heading, its lines in the
// order of their keys, the subtotals the kind calls for and the section's
// total. A kind without rows gets nothing. A share of a unit without area
// stays empty.

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "SkOchrPrir": from row 20 on, lines copied from the template's format
// rows 6 to 19, which are deleted at the end (the lines move up by 14).
void VyplnBlok3(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "OchrPrSum": from row 5 on, sections with bottom borders over columns 1
// to 8, the area subtotals of the protected landscape areas and national
// parks when a section holds more than one area.
void VyplnBlok4(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
