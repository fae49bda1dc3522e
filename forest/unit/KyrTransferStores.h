#pragma once

// The two stores of a map-to-plan transfer, each through a store handle of
// its own: the source read compartment by compartment, and the target
// written into a numbered folder or a working copy that is swapped in at
// the end. Used by the transfer entries and the plan reports.

#include "forest/codelists/TypDatLHP.h"

#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace bde {
class Table;
}

namespace pluvo {

class Gen98CompartmentReader;
class TFOVR98VCL;
class LiteSaveRun;
class TLesniCelek;
class TOddeleni;
class TOvr98;

// The source store.
class KyrSource {
public:
    KyrSource();
    ~KyrSource();
    KyrSource(const KyrSource &) = delete;
    KyrSource &operator=(const KyrSource &) = delete;

    // Opens the Paradox store of the folder (the key DataNacist when empty,
    // asking unless MANAGER is "NE"); reads the header and the code lists
    // into the unit. False when the person left the chooser.
    bool openParadox(TLesniCelek &unit, const QString &folder = QString());
    // Opens the SQLite store of the database file; reads the header and the
    // plan-level code lists into the unit.
    void openLite(TLesniCelek &unit, const QString &databasePath);

    bool lite() const { return m_vcl != nullptr; }
    TOvr98 *ovr() const { return m_ovr.get(); }
    TFOVR98VCL *vcl() const { return m_vcl.get(); }
    // The data folder (Paradox) or the database file (SQLite).
    QString path() const { return m_path; }
    // Every compartment number of the store.
    QSet<int> numbers() const; // leaves the compartment table on its first row
    // The compartments in table order, from the first; none at the end.
    std::unique_ptr<TOddeleni> next();
    // Runs `work` while the Paradox source holds that table of its form
    // (and the code-list handles on its file) closed, so that another
    // handle may open it exclusively; opens them again afterwards, also
    // when `work` throws.
    void withTableReleased(bde::Table TOvr98::*table, const std::function<void()> &work);
    // Closes the store (before the back-up step moves its folder).
    void close();
    // Hands the Paradox handle over (to the unit, for the EVL overlay).
    std::unique_ptr<TOvr98> releaseOvr();

private:
    std::unique_ptr<TOvr98> m_ovr;
    std::unique_ptr<TFOVR98VCL> m_vcl;
    std::unique_ptr<Gen98CompartmentReader> m_reader;
    bool m_started = false;
    QString m_path;
};

// The target store.
class KyrTarget {
public:
    KyrTarget();
    ~KyrTarget();
    KyrTarget(const KyrTarget &) = delete;
    KyrTarget &operator=(const KyrTarget &) = delete;

    // Prepares a target of the kind at `named` (a data folder; for SQLite
    // the database file). When it is the source's own path, the data go
    // into a new numbered folder beside it (for SQLite a copy of the data
    // folder, emptied); otherwise into a working copy beside it. Asks "Vymazat všechna data ze zdroje ?" when
    // the target holds compartments. False (after a message, or when the
    // question was declined) leaves the target as it was.
    bool prepare(TTypDatLHP kind, const QString &named, const QString &sourcePath, const QString &programFolder);

    bool lite() const { return m_kind == DBlite; }
    bool numbered() const { return !m_numbered.isEmpty(); }
    // The numbered folder the data go into (empty without one).
    QString numberedFolder() const { return m_numbered; }
    // The folder or database file the person named.
    QString named() const { return m_named; }
    // The data folder the person named (for SQLite the database's folder).
    QString namedFolder() const;
    // The SQLite database's file name; empty for Paradox.
    QString liteFile() const { return m_liteFile; }
    // The data folder and the PHS folder being written.
    QString dataFolder() const { return m_workData; }
    QString phsFolder() const { return m_workPhs; }
    TOvr98 *ovr() const { return m_ovr.get(); }
    TFOVR98VCL *vcl() const { return m_vcl.get(); }

    // Whether the target already holds (or was given) that compartment
    // number.
    bool holds(int odd) const { return m_written.contains(odd); }
    // Writes the compartment with every row below it; false when the store
    // refused it (`failure` says why).
    bool write(TOddeleni &odd, QString &failure);

    // Closes the handles and puts the written data in place: a working
    // copy replaces the target, each move checked and undone when a later
    // one fails. False (`failure` set) leaves the target as it was.
    bool commit(QString &failure);
    // Closes the handles and removes what the run made (the working copy or
    // the numbered folder); the target stays as it was.
    void abandon();

    // A numbered folder shares the source's PHS folder: before the run
    // rewrites tables of it, their files are kept so that a run that fails
    // puts them back. False (`failure` set) when they cannot be kept. (An
    // SQLite numbered copy keeps its changes of the plan-level database in
    // one transaction instead.)
    bool keepSharedPhsTables(const QStringList &tables, QString &failure);

private:
    bool stage(QString &failure);
    void restoreSharedPhsTables();

    TTypDatLHP m_kind = NeniLHP;
    QString m_named;
    QString m_namedPhs;
    QString m_liteFile;
    QString m_numbered;
    QString m_staging;
    QString m_workData;
    QString m_workPhs;
    QSet<int> m_written;
    // Where the kept PHS tables' files lie, and the tables kept.
    QString m_keptPhs;
    QStringList m_keptTables;
    bool m_committed = false;
    // A transaction of the shared plan-level database is open (SQLite
    // numbered copy).
    bool m_planHeld = false;
    std::unique_ptr<TOvr98> m_ovr;
    std::unique_ptr<TFOVR98VCL> m_vcl;
    // The compartments' saves into m_vcl as one run (ended before it closes).
    std::unique_ptr<LiteSaveRun> m_run;
};

// The text of an error of a store.
QString KyrErrorText(const std::exception &e);

} // namespace pluvo
