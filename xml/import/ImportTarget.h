#pragma once

// The store an exchange file is imported into. The import fills a plan's
// store from scratch, but the store the person named is not touched while
// the file is read: its data folder and its plan-level folder PHS are
// copied beside it into a working folder, the copy is emptied and filled
// compartment by compartment, and only when the whole file was read and
// the last compartment, the header and the plan-level code lists stand in
// the copy are the two folders swapped in, each step checked and undone
// when a later one fails. A file that breaks off, a failed write or an
// import given up leaves the store as it was.
//
// Served stores: the generation-98 Paradox store and the SQLite store.

#include "forest/codelists/TypDatLHP.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/stores/sqlite/LiteRowBatch.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pluvo {

class TFOVR98VCL;
class TLesniCelek;
class TOddeleni;
class TOvr98;

class PlanImportTarget {
public:
    ~PlanImportTarget();
    PlanImportTarget(const PlanImportTarget &) = delete;
    PlanImportTarget &operator=(const PlanImportTarget &) = delete;

    // Detects the kind of the data folder into `unit`, stages the copy and
    // asks "Vymazat všechna data ze zdroje ?" when the store holds
    // compartments. None when the folder holds no plan data of a kind the
    // import writes, when staging failed (after a Czech message) or when
    // the question was declined.
    static std::unique_ptr<PlanImportTarget> prepare(TLesniCelek &unit, const QString &folder);

    bool lite() const { return m_kind == DBlite; }
    TVcetneBarev colourMode() const { return lite() ? VcetneBarvy1 : BezBarvy1; }
    QString targetFolder() const { return m_target; }
    // How many compartments the store held before the import.
    int compartmentsBefore() const { return m_compartmentsBefore; }

    // Writes the unit header into the copy.
    void saveHeader(TLesniCelek &unit);
    // Writes a compartment into the copy, its colours filled from the entry
    // modes first (the same rule for every compartment). Failures are
    // remembered: the finish then refuses to swap.
    // Into SQLite the compartment goes to the writer thread (a failure of
    // the writer met so far is then taken over: failed() tells).
    void saveCompartment(TOddeleni &odd);
    // A write failed or the file could not be read to its end.
    void markFailed(const QString &reason);
    bool failed() const { return !m_failure.isEmpty(); }
    // The writer thread failed a compartment handed to it (the reading
    // is then in vain).
    bool writerFailed() const { return m_writerFailed; }
    const QString &failure() const { return m_failure; }
    // What the finish passed by without failing (for the protocol).
    const QStringList &warnings() const { return m_warnings; }

    // Writes the held compartment (when one was read), the header and the
    // plan-level code lists into the copy and swaps the copy in. False,
    // after a Czech message, when anything failed; the store is then as it
    // was.
    bool finish(TLesniCelek &unit, TOddeleni *held);

private:
    PlanImportTarget() = default;
    bool stage(TLesniCelek &unit);
    // Takes the store's import lock: false while another import writes into
    // the same store. Working folders of imports that were killed are
    // removed once the lock is held.
    bool lockAndClearLeftovers(const QString &parent);
    bool swapIn();
    void closeModules();
    // The compartments of an import into SQLite are written in one
    // transaction of the working copy: the copy replaces the store only
    // after the finish, and a commit per compartment bought nothing but its
    // cost. The reading goes on while they are written: each compartment's
    // rows are rendered here into plain values and handed to a writer
    // thread (RowWriter), which has the module's connection meanwhile, at
    // most a few compartments behind the reading. The compartment held at
    // the finish is saved here after the writer stopped, as any save of a
    // compartment (its elements keep what they were written as). The
    // header and the code lists are written after the batch is committed.
    class RowWriter;
    void beginBatch();
    void commitBatch();
    // A failure of the writer thread, taken over as the import's (its
    // message shown as a failed save shows it).
    void takeWriterFailure();
    // Waits for the writer thread to write what it was handed and ends
    // it; the module's connection is this thread's again.
    void stopWriter();
    // Saves the compartment in this thread, as a save of it does.
    void writeCompartment(TOddeleni &odd);

    TTypDatLHP m_kind = NeniLHP;
    QString m_target;      // the data folder named
    QString m_targetPhs;   // its plan-level folder (may not exist)
    QString m_staging;     // the working folder beside the target
    QString m_lockFile;    // the import lock beside the target, while held
    int m_lockFd = -1;
    int m_compartmentsBefore = 0;
    QString m_stagedData;  // the copy of the data folder
    QString m_stagedPhs;   // the copy of the plan-level folder
    QString m_liteFile;    // the SQLite file's name in the data folder
    QString m_failure;
    QStringList m_warnings;
    bool m_batchOpen = false;
    std::unique_ptr<RowWriter> m_writer;
    bool m_writerFailed = false;
    // The IDs the compartments handed to the writer took.
    lite::NextIds m_nextIds;
    std::unique_ptr<TOvr98> m_ovr;
    std::unique_ptr<TFOVR98VCL> m_vcl;
};

} // namespace pluvo
