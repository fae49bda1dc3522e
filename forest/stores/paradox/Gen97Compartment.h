#pragma once

// Reading a generation-97 plan store into the forest model: one compartment
// with its whole subtree from the current row of the module's compartment
// table, a compartment by its number, the unit header, and the binding of
// the unit's table-based code lists to the module's tables.

#include <QString>

#include <memory>

namespace bde {
class Table;
}

namespace pluvo {

class TLHC;
class TOddeleni;
class TOvr;
class tciselnik_TB;

// The compartment on the current row of TB_ODD, with every row below it.
// TB_ODD stays on that row.
std::unique_ptr<TOddeleni> NactiOddeleni_db(TOvr &module);
// Positions TB_ODD on the compartment of that number within the unit (the
// VAZBA of the header row) and reads it; none when the unit has no such
// compartment (TB_ODD is then on the nearest row).
std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_db(const QString &cislo, TOvr &module);
// The unit header from the first row of LHC.DB.
void NactiLHC_db(TLHC &lhc, TOvr &module);
// Hands the module's plan-level tables and code lists to the code-list
// store's slots; an error shows "chyba v PriradCiselnik_DB".
void PriradCiselnik_DB(tciselnik_TB &store, TOvr &module);

// Whether a table is closed or holds no rows.
bool IsEmptyDataset(const bde::Table &table);

} // namespace pluvo
