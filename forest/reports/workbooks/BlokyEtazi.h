#pragma once

// The summary workbooks of the storey lists: planned cleanings and
// thinnings (11 to 16), low-stocking storeys (21), clear-cut storeys (22),
// storeys by stock method with a subtotal per method (23), the first age
// degree by species with the species composition (24), the first age
// degree (25), the storeys of multi-storey groups by age degree (26 to 30)
// and the species rows with their mean stem volume (31).
//
// The lists are written at offsets from the cell named "Zacatek" of the
// sheet "List1" (the first row on the named cell's own row); the thinning
// lists insert a sheet row before the cell named "konec" for each row.

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "Pror", "ProrNal", "Do40", "Do40Nal", "Nad40", "Nad40Nal": one line per
// storey, a thick line under the row after the last one, the total below.
void VyplnBlokProbirek(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "MytZakm6": sorted by management set and designation.
void VyplnBlok21(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "Hol_vxyz".
void VyplnBlok22(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "ZpZZasob": sorted by method and designation, a subtotal after each
// method and an empty row before the next one.
void VyplnBlok23(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "EtSt1Dr": a storey's designation and areas on the line of its first
// species, the totals, then the species composition.
void VyplnBlok24(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "EtSt1" and the five multi-storey lists of the template "VicEtSt1".
void VyplnBlok25(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlokViceEtazi(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "DrevHmot".
void VyplnBlok31(TLesniCelek &celek, TStatistickaMnozina &mnozina);

// The title of a multi-storey workbook by the degree its list takes.
QString NadpisViceEtazi(const TStatistickaMnozina &mnozina);

} // namespace pluvo
