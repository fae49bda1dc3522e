#pragma once

// Reading the plan of an SQLite store into the forest model and writing it
// there: the unit header, and one compartment at a time with everything
// below it.
//
// Reading finds the children of a row through VAZBA alone. A value that a
// column cannot hold is reported with the file, the table, the row's ID and
// the column, and the compartment is marked half-read in the module.
//
// Writing a whole compartment is one BEGIN IMMEDIATE transaction: the
// numbers of table id and the rows they number are written together or not
// at all, so two programs never hand out the same ID and a failed save
// leaves no bare rows.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>

#include <memory>

namespace pluvo {

class TFOVR98VCL;
class TLHC;
class TOddeleni;

// The header from the lhc row; PUVOD_DAT becomes "LITE". Throws
// LiteStoreError when the table has no row or a value cannot be read.
void NactiLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module);
// The compartment on the module's compartment cursor (which stays there);
// none at the end of the cursor.
std::unique_ptr<TOddeleni> NactiOddeleni_DBVCL(TFOVR98VCL &module, TVcetneBarev barvy);
// Positions the cursor on the compartment of that number (blanks ignored)
// and reads it; none when there is no such compartment.
std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DBVCL(const QString &cislo, TFOVR98VCL &module,
                                                       TVcetneBarev barvy);

// Writes the header into the lhc row (a new row in an empty table).
// Throws LiteStoreError.
void UlozLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module);
// Writes the compartment and everything below it as new rows in one
// transaction; every element takes its row's ID and VAZBA and no longer
// counts as new. False, after a message, when the save failed: the file
// and the elements are then as they were.
bool UlozOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy);

// A run of many compartment saves into one module, such as a whole plan
// written compartment by compartment. Each save stays its own transaction,
// committed as before (a run killed half way leaves every compartment
// either as it was or whole), but the source's write-ahead log is copied
// into the database once, at the run's end, instead of after every few
// megabytes: one wait for the disk instead of one every few compartments.
// The log may grow to kLogPages pages meanwhile before it is copied anyway.
// The module's compartment rows (its cursor, compartmentRows()) are read
// again once, at the run's end, not after every save. One run at a time
// on a module.
class LiteSaveRun {
public:
    static constexpr int kLogPages = 65536;
    // Starts the run on the module's source (nothing happens for a
    // read-only one).
    explicit LiteSaveRun(TFOVR98VCL &module);
    // Ends the run as finish() does, quietly.
    ~LiteSaveRun();
    LiteSaveRun(const LiteSaveRun &) = delete;
    LiteSaveRun &operator=(const LiteSaveRun &) = delete;
    // Copies the log into the database, gives the source its own
    // checkpoints back and reads the compartment rows again. Throws
    // LiteStoreError when the copy or the read fails (the committed saves
    // stay in the log, whole).
    void finish();

private:
    TFOVR98VCL *m_module = nullptr;
    int m_pages = -1; // the source's own checkpoint size, restored at the end
};

// Stores what changed in a compartment read from the store, as one
// transaction (a compartment without a row is written whole): new elements
// become rows under their parents at once, each taking its row's ID and
// VAZBA; a stored element's row is rewritten only in the columns whose
// values changed since it was read or last saved, and only while the row
// still holds what was read, so a row another program changed meanwhile is
// not written over ("mezitím změnil jiný program"; the whole save is then
// refused). A half-read compartment or one whose row is gone is refused
// with a message. False when nothing was saved: the file and the elements
// are then as they were.
bool UlozZnovuOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy);
// Deletes the rows of the elements the compartment lists as removed (each
// with every row below it) and stores what changed, in one transaction;
// the removed sets are emptied only when it went through.
bool UlozZmenyOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy);

// What the last save did, for tests and the benchmark.
struct LiteSaveCounts {
    int appended = 0;
    int rewritten = 0;
    int deleted = 0;
    // After a full write: the rows read back for their digests (those
    // whose digests could not be worked out from the values written).
    int readBack = 0;
};
LiteSaveCounts PosledniUlozeni_DBVCL();

} // namespace pluvo
