#pragma once

// The summary workbooks of the category, management-set and
// organisational-unit sets: the stands by category (1) and with their
// land kinds (2), the areas by category and management set (5), the
// storeys by category and management set with subtotals (6), the areas
// by administration, district and management set (7), the compartments
// by organisational levels with district, administration and unit totals
// (10), and the increments by category and management set with category
// and unit totals (32).
//
// Every filling writes at offsets from the template's named cells
// "Zacatek" (or "kk") and, where it inserts rows, inserts them before the
// named cell "konec".

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "porPoKtg": one line per stand and category.
void VyplnBlok1(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "porPoKtgBzlJp": the same with the areas by kind of land, from "kk".
void VyplnBlok2(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "SoubPoKtg": one line per category and management set with its area.
void VyplnBlok5(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "EtKtgHS": the storeys with a subtotal after each category and
// management set; an empty set writes nothing.
void VyplnBlok6(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "SoubPoRevirech": one line per administration, district and management
// set with its area.
void VyplnBlok7(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "OddOrgUr": the compartments with district, administration and unit
// totals; an empty set writes the unit total alone.
void VyplnBlok10(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "Prirusty": the increments rounded, with category and unit totals of
// the rounded values.
void VyplnBlok32(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
