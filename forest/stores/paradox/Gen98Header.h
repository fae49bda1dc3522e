#pragma once

// The unit header of a generation-98 store: the single row of LHC.DB read
// into the header element and written back. Columns an old table lacks end
// their guarded group silently, so an old table keeps working.

#include <QString>

namespace pluvo {

class TLHC;
class TOvr98;

// Fills the header from the current row of TB_LHC.
void NactiLHC_DB98(TLHC &lhc, TOvr98 &ovr);
// Writes the header into the current row of TB_LHC (a new row when the
// table has none), adding the column LHO first when the table lacks it, and
// posts it. The engine's refusal of the row goes up to the caller.
void UlozLHC_DB98(TLHC *lhc, TOvr98 *ovr);

// Lets the person locate the owners' return table navrat.DBF, starting at
// the folder remembered under DATABASE/NAVRAT of joq.ini in the program
// folder, and remembers the choice there. The full path of the table, or
// empty when the person cancelled (joq.ini is then left alone).
QString VyhledejNavratDBF(const QString &programFolder);

} // namespace pluvo
