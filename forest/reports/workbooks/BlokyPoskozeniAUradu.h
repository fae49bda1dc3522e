#pragma once

// The summary workbooks of the damage, office and extract sets: the areas
// of the forest offices by kind of land (54) and parcel category (55), the
// species by pollution-damage class per threat zone (56, one workbook per
// zone that has rows), the areas of the forest managers (57), bark peeling
// by species and age class (58), the plan extracts by storey (59) and by
// species (60), and the genetic classes by office and region (61).
//
// Each filling copies the template rows of the current workbook's sheet
// "List1" onto the output rows, writes the set's values by position and
// deletes the template rows at the end, so the output moves up over them.

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "SkBzlJpOst": offices with the areas of stand groups, non-stocked land,
// other land, their sum and other areas.
void VyplnBlok54(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "KatParKod": offices with the areas of parcel categories 11 to 14 and
// the rest, then the total row "CELKEM".
void VyplnBlok55(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "PlDrImise" + zone letter for the zones A, B, C, D and the empty zone
// ("PlDrImise" alone); a zone without rows writes no workbook.
void VlastniKrokyBlok56(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu);
// "SumOLH": managers with their area and share, then the total.
void VyplnBlok57(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "Loupani": pages of seven species, each with its 17 age classes.
void VyplnBlok58(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "VybLHPZrk": one line per storey, 33 columns.
void VyplnBlok59(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "VybLHPZrkDreviny": one line per species of a storey, 44 columns; the
// number of rows goes to the protocol first.
void VyplnBlok60(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "OrpFenKl": the set sorted by office and region; office headings, region
// headings, species lines and a sum after each region of an office.
void VyplnBlok61(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
