#pragma once

// The two lookups through which nearly every code text of the plan data is
// read. A lookup never raises for a missing table, code or field: it answers
// a text that begins with "*" (callers that must tell a name from a failure
// test the leading "*"):
//   "*zz1*" + code       the table is none
//   "*zz2*" + code       no row has the code
//   step + "*zz3*" + code  reading failed; step "i1" while searching, "i2"
//                        while reading the result field of the row found
// Only a table that cannot be opened raises its error to the caller.

#include <QString>

namespace pluvo {

class TMujTFDQueryTTable;

// The text of `resultField` in the first row whose `keyField` equals the
// code (letter case ignored unless caseSensitive). The table is opened when
// closed and stays positioned on the row found (on its first row after a miss).
QString LookupCodeText(TMujTFDQueryTTable *table, const QString &keyField, const QString &code,
                       const QString &resultField, bool caseSensitive = false);

// Whether a row's field equals the value; for an empty value
// `resultForEmpty` without touching the table.
bool CodeExistsInTable(TMujTFDQueryTTable *table, const QString &field, const QString &value,
                       bool caseSensitive, bool resultForEmpty);

// The first two characters of the text without blanks as a number ("0"
// when nothing is left); -2 when they are no number.
int LeadingTwoCharsNumber(const QString &text);
// The "ZASOBA" of the row whose "TVL" is the code, without blanks ("0" when
// nothing is left), as a number; -1 when that is no number (a marker too).
int StockOfTypeCode(TMujTFDQueryTTable *table, const QString &code);

// The marker texts.
inline constexpr char kMissingTableMarker[] = "*zz1*";
inline constexpr char kMissingCodeMarker[] = "*zz2*";
inline constexpr char kReadFailureMarker[] = "*zz3*";

} // namespace pluvo

namespace pluvo {

// The ORP code (municipality with extended powers) of a cadastral area, as
// both code-list stores answer it over their own tables: from the table of
// cadastral areas with their ORP ("KU_KOD" -> "ORP", plus 100000) when there
// is one and it lists the area; else through the area's municipality
// ("KODKU6" -> "KODOB" in the cadastral-area table, nearest key; then
// "CISORP" of that municipality, plus 200000); 0 when neither tells.
int OrpOfCadastralArea(TMujTFDQueryTTable *kuOrpKraj, TMujTFDQueryTTable *cadastralAreas,
                       TMujTFDQueryTTable *municipalities, int kuKod);

} // namespace pluvo

namespace pluvo {

// Opens the table when closed and orders it by the key fields ("A;B;C"),
// the order in which the nearest-key searches and key ranges of the lookups
// run. Both engines order the rows in memory by the same comparison (Czech
// collation, letter case told apart, as the Paradox key index orders them),
// so a lookup answers the same on either. Answers false, without raising,
// when the table is none or cannot be opened or ordered so.
bool OpenInKeyOrder(TMujTFDQueryTTable *table, const QString &keyFields);

// The cadastral area of a code through a conversion table indexed on
// "KATUZ": the table at the nearest key to the code; found when that row's
// "KATUZ" is the code; IDENTCIS that row's "IDENTCIS" (also when not found);
// ORP the "CISORP" of the municipality table's current row plus 200000 (the
// caller positions that table), 0 without one.
struct CadastreConversion {
    bool found = false;
    int orp = 0;
    int identcis = 0;
};
CadastreConversion CadastreByKatuz(int code, TMujTFDQueryTTable *conversion, TMujTFDQueryTTable *municipalities);
// The "KATUZ" of the row whose "N_KATUZ" is the code (nearest key on
// "N_KATUZ"); -1 when the table lacks the number.
int KatuzByNewNumber(int code, TMujTFDQueryTTable *table);

} // namespace pluvo
