#pragma once

// Reading one compartment of a generation-98 plan store into the forest
// model and writing it back: the whole compartment as new rows, or only
// what changed since it was read.
//
// What changed is decided by one rule for every level: the reader records
// what each element holds (rendered as the writer would put it); a save
// appends the new elements and writes into a stored row only the columns
// whose values differ from that record, so that a value nobody changed
// keeps whatever form another writer gave it, and a value changed by name
// without the edit mark is still saved. After a save the record follows
// what was written.
//
// A save changes the store only as a whole: the rows it adds, edits and
// deletes are journalled, and when any of them fails every table is put
// back as it was before the save ("Změny oddělení ... nebyly uloženy").
//
// Rows are deleted only for the elements a compartment lists in its sets of
// deleted elements (by the data module, inside the save's journal). An element that
// is merely freed keeps its row: the save never infers a deletion from an
// element that is missing.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>

#include <functional>
#include <memory>

namespace pluvo {

class TOddeleni;
class TOvr98;

// Whether a reader records what each element holds, for a later save of
// the compartment (see above). A walk that only reads and frees each
// compartment (the statistics) does without: recording is about half of
// the reading. A compartment read without the record can still be saved:
// its elements are then compared with their stored rows, as those of a
// compartment made in memory are.
enum class Gen98Reading { ForSaving, ReadOnly };

// Reads compartments one after another with cursors of its own that stay
// open between compartments; for a walk over the whole store.
class Gen98CompartmentReader {
public:
    Gen98CompartmentReader(TOvr98 &module, TVcetneBarev barvy, Gen98Reading reading = Gen98Reading::ForSaving);
    ~Gen98CompartmentReader();
    Gen98CompartmentReader(const Gen98CompartmentReader &) = delete;
    Gen98CompartmentReader &operator=(const Gen98CompartmentReader &) = delete;
    // The compartment on the current row of TB_ODD; TB_ODD moves to the
    // next row. None at the end.
    std::unique_ptr<TOddeleni> next();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Reads the compartment on the current row of TB_ODD and moves TB_ODD to
// the next row.
std::unique_ptr<TOddeleni> NactiOddeleni_DB98(TOvr98 &module, TVcetneBarev barvy);
// Positions TB_ODD on the compartment of that number (blanks ignored) and
// reads it; none when the store has no such compartment.
std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DB98(const QString &cislo, TOvr98 &module, TVcetneBarev barvy);

// Merges the stand groups that a map block's table lists together
// ("1/2/5" in SKUPINA): within the stands of each sub-compartment the first
// listed group takes the storeys of the others, which are freed. The table
// is found by the sub-compartment's designation in POROST, else in DILEC.
void NactiSkupinyDleSQL(const QString &tablePath, TOddeleni &odd);

// Writes the whole compartment as new rows; every element takes over the
// ID and VAZBA of its new row, so that a later re-save finds it.
// False (with the store as before) when a row could not be written.
bool UlozOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy);
// Stores what changed in a compartment read from the store (a compartment
// without a row is written whole). False when its row is not found or the
// save failed; the store is then as it was.
bool UlozZnovuOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy);

// Deletes the rows of the elements the compartment lists in its deleted
// sets and stores what changed, as one save: when either fails, every
// table and every deleted set stays as it was.
bool UlozZmenyOddeleni_DB98(TOddeleni &odd, TOvr98 &module, TVcetneBarev barvy);

// What the last save did, for tests and the benchmark.
struct Gen98SaveCounts {
    int appended = 0;
    int rewritten = 0;
};
Gen98SaveCounts PosledniUlozeni_DB98();

} // namespace pluvo
