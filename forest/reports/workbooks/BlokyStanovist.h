#pragma once

// The summary workbooks of the site-classification sets: areas by
// management-set class and forest type (8, 9), by natural forest region
// (39), by altitudinal zone (41), by trophic series (42), by forest type
// under its ecological series (43), by target management set (44, 45) and
// with the target species of each set (46).
//
// Each filling copies the template rows of the sheet "List1" onto the
// output rows, writes the set's values by position and deletes the
// template rows at the end. A share of a total that is 0 is left empty.

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "HS_LT" (and "CIL_HS_LT" from the same template): the rows ordered by
// class and type, each with its share; forest-type group and class totals
// where the group or the class changes; the unit's total in row 4.
void VyplnBlok8(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "PLO": regions with their code and area, then the total.
void VyplnBlok39(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "LVS": zones in text order with area and share, then the total.
void VyplnBlok41(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "Trof": the series with area and share, then "Celkem:".
void VyplnBlok42(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "LT_LT": the types with area under a heading line per ecological series.
void VyplnBlok43(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "CilHSzLT" and "CilHSzHS": the target sets with area, then the total;
// the second says in row 2 that its sets come from the management sets.
void VyplnBlok44(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok45(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "CilHSDrev": each target set with its species lines, or the note that
// cilHSDrev.db does not list it; the total row last.
void VyplnBlok46(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
