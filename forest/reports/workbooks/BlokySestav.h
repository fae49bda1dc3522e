#pragma once

// The fillings of the summary workbooks' template blocks. The run opens a
// block's template as the current workbook (and saves the scratch copy),
// calls the block's filling, fills the header cells where the block says
// so and saves the output. A filling writes the current workbook from its
// statistic set through the workbook routines; a block that writes
// several workbooks, or opens its template its own way, runs its opening
// and closing steps itself (`VlastniKroky`).

#include <QString>

#include <vector>

namespace pluvo {

class TLesniCelek;
class TStatistickaMnozina;

// Fills the current workbook from the set.
using VyplneniBloku = void (*)(TLesniCelek &celek, TStatistickaMnozina &mnozina);

// A block with its own opening and closing steps; `slozkaProgramu` is the
// folder whose "sablony" holds the templates.
using VlastniKrokyBloku = void (*)(TLesniCelek &celek, TStatistickaMnozina &mnozina, const QString &slozkaProgramu);

// Where a block fills the header cells named after the unit's flat view.
enum class HlavickaBloku {
    Zadna,       // the block has none
    PoVyplneni,  // after the filling
    PoOtevreni,  // right after the opening steps
};

// How a block's workbook is saved: the closing steps (its own failure
// message) or the standard closing of the report routines.
enum class ZaverBloku { Kroky, Standardni };

// One template block of the summary-workbook run.
struct BlokSestavy {
    int cislo;              // the block's place in the run, 1 to 61
    const char *sablona;    // the template in "sablony", without ".xltx"
    const char *slot;       // the unit's statistic-set property
    const char *priznak;    // the set's gate property
    const char *vystup;     // the output in "vypocty", without ".xlsx"
    HlavickaBloku hlavicka;
    ZaverBloku zaver;
    VyplneniBloku vyplneni = nullptr;        // none: the block is not made yet
    VlastniKrokyBloku vlastniKroky = nullptr; // instead of the run's opening, filling and closing
};

// The 61 blocks in the order of the run.
const std::vector<BlokSestavy> &BlokySestavLCR();

// The failure message of a block's closing steps, followed by the path.
QString ZpravaNeulozeniBloku(int cislo);

} // namespace pluvo
