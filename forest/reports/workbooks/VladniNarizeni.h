#pragma once

// The lists of the government regulation: the storeys of stand groups in
// EVL, PO or the special statuses 55 and 56 that are due for regeneration
// ("Zachov_HS"), and the stand groups whose young storeys hold reinforcing
// species (MZD) above the basic share of their management set, one list
// per band of that share ("MZD_Tarvonix1" to "MZD_Tarvonix4") and the four
// bands one after another ("MZD_TarvonixVse"). Each line is a storey with
// its designation, areas, cadastral area, land parcels and mensuration
// values.
//
// The store is read once: each compartment is filtered for every list in
// turn (the filter undone before the next), and the lines are gathered;
// the workbooks are written from them at the end, each on its own. A
// workbook that cannot be made is a protocol line naming it and the cause;
// the others are still written.

#include <QString>
#include <QStringList>

#include <optional>

namespace pluvo {

class TLesniCelek;

// Runs the report. `stariPlanu` (years) is added to every storey age shown
// or tested. `tabulkaParcel` is the dBASE table of land parcels (fields
// ODDELENI, DILEC, POROST, SKUPINA, PARCIS, PARPOD); none: it is asked for
// through the host. A table that does not exist, or that cannot be read as
// one, is said in a message and the lists are made without parcels.
// `slozkaProgramu` holds "sablony" (empty: the unit's program folder).
// Answers the workbooks written.
QStringList VystupDoExceluProVladniNarizeni(TLesniCelek &celek, int stariPlanu,
                                            const std::optional<QString> &tabulkaParcel = std::nullopt,
                                            const QString &slozkaProgramu = {});

} // namespace pluvo
