#pragma once

// The care plan of a management unit: the stand-by-stand list of planned
// tending, fellings and afforestation, written page after page into a
// workbook from its template, each page under the template's page head,
// a stand group never split between pages unless it alone is longer than
// a page.
//
// Template rows of the sheet "List1": 4 is the page head, 5 the head row
// of a stand group (of a non-stocked unit), 6 a data row; rows 1 to 3 and
// 5 to 9 go when the plan is done, so that the plan starts in row 2 under
// the page head.
//
// A stand group whose values cannot be read is a protocol line naming its
// compartment and designation, and only that group is left out. A group
// without storeys writes its head row only.

#include <QString>

namespace pluvo {

class TLesniCelek;

enum class RozvrzeniPlanuPece {
    ProbirkyTezbyZalesneni, // "PlanPece2" -> "PlanPece": tending, fellings, afforestation
    JenProbirky,            // "PlanPece" -> "PlanPece": tending only
    DleVyhl,                // "PlanPeceVyhl": the layout of decree No. 60/2008
    DleVyhl11,              // "PlanPeceVyh11": the same with felling volumes and non-stocked land
};

// The rows a page holds in the layout: 31 in the first two, 45 in the
// decree layouts.
int LimitStrankyPlanuPece(RozvrzeniPlanuPece rozvrzeni);

// Writes the care plan of the layout over the unit's whole source, with the
// templates of `slozkaProgramu` (empty: the unit's program folder).
// Answers the workbook written; empty when it could not be made (said in a
// message or a protocol line).
QString VystupDoExceluProPlanPece(TLesniCelek &celek, RozvrzeniPlanuPece rozvrzeni,
                                  const QString &slozkaProgramu = {});

QString VystupDoExceluProPlanPeceProbirkyTezbyZalesneni(TLesniCelek &celek);
QString VystupDoExceluProPlanPeceJenProbirky(TLesniCelek &celek);
QString VystupDoExceluProPlanPeceDleVyhl(TLesniCelek &celek);
QString VystupDoExceluProPlanPeceDleVyhl11(TLesniCelek &celek);

} // namespace pluvo
