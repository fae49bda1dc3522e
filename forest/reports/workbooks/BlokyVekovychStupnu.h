#pragma once

// The workbooks of the age structure: spruce heights by age with the
// site-index matrix ("VekVyska"), areas by age degree with the normal
// forest ("plVek"), growing stock by species and age degree ("KubVekDR")
// and dead standing trees by species and age class ("KubSouse").

#include <QString>

namespace pluvo {

class TLesniCelek;
class TStatistickaMnozina;
class TPlochyVEK_VyskaMN;

// Opens "VekVyska" into a workbook of its own, writes the site-index
// matrix onto its second sheet, keeps the filled template as the scratch
// workbooks "zzz" and "zzz1", then fills the heights by share class, the
// growth-table heights and the medians and saves "VekVyska".
void VlastniKrokyBlok47(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu);
// The degrees with the normal forest completed from the unit's rotation
// set, as the summary table has them (17 rows, the last for 161 years and
// older), whether or not the tables were written before.
void VyplnBlok48(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok49(TLesniCelek &celek, TStatistickaMnozina &mnozina);
void VyplnBlok50(TLesniCelek &celek, TStatistickaMnozina &mnozina);

// Fills the spruce set from a growth-table workbook (sheet "TABULKA0": age
// in column 3, height in column 8, area in column 9, from row 2 to the
// first row without an age) instead of the plan, when its gate is on: the
// rows the run gathered are dropped first. False, with the set left as it
// was, when the workbook cannot be read (its error shown).
bool PripoctiZXLXodROVELTY(TPlochyVEK_VyskaMN &sada, const QString &cesta);

} // namespace pluvo
