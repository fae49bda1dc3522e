#pragma once

// The summary workbooks of the felling and task sets: the large fellings
// (17) and the three felling-reason lists (18 to 20), the felling volumes
// by species and age degree (33), the five paginated task lists (34 to 38)
// and the afforestation list (40).

#include "forest/reports/workbooks/BlokySestav.h"

namespace pluvo {

// "VEL_TEZB": one storey a row from the cell "Zacatek".
void VyplnBlok17(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "DUV_TEZBVse", "DUV_TEZBPod80", "DUV_TEZB1ha": two rows a storey (the
// reason text in the second), the management sets left out of the lists
// in the cell "neuvedene_HS".
void VyplnBlok18(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "SKubTezDr": the title in (3, 4), a species and age degree a row below
// the cell "Zacatek".
void VyplnBlok33(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "ukTV", "ukolyTez", "ukTVdo40", "ukTVnad40", "ukPror": the set sorted
// by administration, district and storey; pages of at most five task
// records with the page total, a district total and an administration
// total where they change (each change starts a new page with the head
// repeated), the unit's total at the end.
// "ukTV" shows its steps in the info line, "ukolyTez" writes the stand
// group's note under each record; blocks 36 to 38 share one filling.
void VyplnBlok34(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok35(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok36(TLesniCelek &celek, TStatistickaMnozina &mnozina);
// "ZALES": one afforestation row a line from row 2, in set order.
void VyplnBlok40(TLesniCelek &celek, TStatistickaMnozina &mnozina);

} // namespace pluvo
