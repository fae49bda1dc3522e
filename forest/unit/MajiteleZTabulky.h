#pragma once

// Owner records completed from tables: the owner table of a Paradox source
// (rows found by owner kind and code, 40 known columns) and any table whose
// columns an INI file maps to the records' properties (rows found by one
// key column). Both find each row's record through a key index.

#include <QString>

#include <memory>

namespace bde {
class Table;
}

namespace pluvo {

class IniFile;
class TmajetkyMN;

// Opens a table read-only; none (with the engine's reason in `error`)
// when it cannot be opened.
std::unique_ptr<bde::Table> OtevriTabulkuMajitelu(const QString &path, QString &error);
// Fills the owners named by the rows of the source's owner table, from the
// current row to the end. A damaged table is one message naming `path`.
void NactiMajetkyZTabulky(TmajetkyMN &owners, bde::Table &table, const QString &path);
// Fills the owners whose key property, trimmed, equals a row's key column,
// trimmed, with the columns the INI's "Z_tabulky_do_Majetku_Hodnoty" names.
// False, after a message naming the file, when the INI lacks its key
// section or the table its key column, or the table cannot be read.
bool NactiMajetkyZTabulkyDleIni(TmajetkyMN &owners, bde::Table &table, const QString &path, const IniFile &ini);

} // namespace pluvo
