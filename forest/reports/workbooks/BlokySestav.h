#pragma once

// The fillings of the summary workbooks' template blocks. The run opens a
// block's template as the current workbook (and saves the scratch copy),
// calls the block's filling, fills the header cells where the block says
// so and saves the output. A filling writes the current workbook from its
// statistic set through the workbook routines; a block that writes
// several workbooks, or opens its template its own way, runs its opening
// and closing steps itself (`VlastniKroky`).

#include <QString>

namespace pluvo {

class TLesniCelek;
class TStatistickaMnozina;

// Fills the current workbook from the set.
using VyplneniBloku = void (*)(TLesniCelek &celek, TStatistickaMnozina &mnozina);

// A block with its own opening and closing steps; `slozkaProgramu` is the
// folder whose "sablony" holds the templates.
using VlastniKrokyBloku = void (*)(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu);

} // namespace pluvo
