#pragma once

// Model species and species groups: every detailed species code of a plan
// ("SM", "SMP", "BOK", "VRC" ...) mapped onto one of the fifteen model
// species the mensuration tables know and one of five species groups, the
// three-character code of each model species, and two small name lookups of
// the site classification (target management sets, series of a forest-type
// complex).
//
// The built-in tables keep their search orders: the model-table codes let
// the last matching pair win, species tables A and B the first record. The
// lookups read hash maps built once from the tables with the same winners.

#include <QString>

#include <array>
#include <cstddef>
#include <vector>

namespace pluvo::forest {

// The model species; the values index every mensuration table.
enum class drevina : quint8 { sm, bo, md, jd, dbz, bk, js, br, ol, tp, hb, ak, dg, ker, neni };
inline constexpr int kModelSpeciesCount = 15;

// Species group: 0 spruce, fir, Douglas fir; 1 pines and larch; 2 broadleaves
// other than oaks; 3 oaks; 4 shrubs and others (and codes not found).
inline constexpr int kOtherSpeciesGroup = 4;

// Upper case, blanks removed, looked up in the model-table codes (last
// matching pair wins); empty text when the code is not listed.
QString ModelTableSpeciesCode(const QString &code);
// The code cut to three characters, mapped by ModelTableSpeciesCode, looked
// up in species table A; neni when not found.
drevina ModelSpeciesOfCode(const QString &code);
// The same without the first cut, looked up in species table B.
drevina ModelSpeciesOfCodeText(const QString &code);
// Only a-z upper-cased, a two-character code padded with one blank, the
// group of the first table A record; 4 when not found.
int SpeciesGroupOfCode(const QString &code);
// 0 sm, 1 bo, 2 bk, 3 dbz, 4 neni.
drevina ModelSpeciesOfSpeciesGroup(int group);
// "SM ", "BO " ... "XXX" for neni; empty for a value outside the enumeration.
QString ModelSpeciesCode(drevina species);
// The digits of the trimmed management-set code, modulo 1000, divided by 10:
// the target management set ("245" gives 24).
int CodeTensNumber(const QString &managementSet);
// The name of a target management set; empty when none has that number.
QString TargetHsName(int code);
// The series of a forest-type complex by the second character of the code
// (exact case); empty for a text shorter than two characters.
QString SeriesOfComplexCode(const QString &complexCode);

// The built-in tables, for their transcription checks.
struct ModelTablePair {
    const char *code;
    const char *modelCode;
};
struct SpeciesRecord {
    const char *code; // blank-padded to three characters
    drevina species;
    int group;
};
struct SpeciesRecordB {
    QString code;
    drevina species;
};
struct TargetHsEntry {
    const char *code;
    const char *name; // UTF-8
};
const ModelTablePair *ModelTablePairs(std::size_t &count);
const SpeciesRecord *SpeciesTableA(std::size_t &count);
const std::vector<SpeciesRecordB> &SpeciesTableB();
const std::vector<TargetHsEntry> &TargetHsTable();

} // namespace pluvo::forest
