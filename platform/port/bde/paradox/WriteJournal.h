#pragma once

// The rollback journal of the table files one save writes. Before the
// engine first overwrites a piece of a file (a page of 4,096 bytes) or cuts
// the file, the journal keeps the piece as it was, and the file's size,
// in a journal file on disk. When the save stands the journal file goes
// (that is the moment the save takes effect); a program killed before
// leaves it behind, and the next opening of the store puts every file
// back as it was (recover), so each table agrees with itself and the
// store is as before the save. The writer holds a lock on the journal
// file while it runs, so that no other program rolls back a save that is
// still going on.
//
// A journal of renames keeps, instead of pieces, the files a replacement
// of a table's files makes (the working table written beside it) and the
// renames that put them in the table's place: rolled back, the renames are
// undone and the working files go; once the replacement stands the journal
// says so (committed), and the files it drops (the old ones, moved aside)
// are removed, also by a recovery after a kill.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

class QFile;

namespace bde {

class WriteJournal {
public:
    enum class Keeps {
        Writes, // the pieces of every table file the engine writes
        Renames // the files made and the renames of one replacement
    };
    // Journals every table file the engine writes from now on until
    // commit() or rollback(); one such journal runs at a time. A journal
    // of renames journals what it is told, and any number may run. A
    // journal left at the path by a killed program is recovered first.
    explicit WriteJournal(const QString &journalPath, Keeps keeps = Keeps::Writes);
    // A journal neither committed nor rolled back stays on disk, for the
    // next opening to roll back.
    ~WriteJournal();
    WriteJournal(const WriteJournal &) = delete;
    WriteJournal &operator=(const WriteJournal &) = delete;

    // The save stands: the journal file is removed. The files of `drop`
    // (beside the journal) are removed after the journal says the save
    // stands: a kill meanwhile leaves that to the recovery.
    void commit(const QStringList &drop = {});
    // Puts every journalled file back as it was and removes the journal;
    // tables open over those files must be read again.
    void rollback();

    // A journal of renames: the table whose main file is at `mainPath`
    // (beside the journal) is being made, and every file of its name goes
    // when the journal is rolled back.
    void madeTable(const QString &mainPath);
    // A journal of renames: each file `from` gets the name `to` (beside the
    // journal, where no file stands), in order; the journal knows them all
    // before the first. Answers how many were made: all unless the system
    // refused one (those before it stay done until rollback()).
    qsizetype rename(const QList<std::pair<QString, QString>> &moves);

    // Rolls back the journal a killed program left at the path, or rolls
    // forward one that says its save stood; false when there is none, a
    // running program still holds it, or a file could not be put back.
    static bool recover(const QString &journalPath);

    // Called by the engine before it writes bytes into an open file or
    // changes its size.
    static void beforeWrite(QFile &file, qint64 offset, qint64 length);
    static void beforeResize(QFile &file, qint64 newSize);

    // Puts what was written to the file, or the entries of the folder, at
    // `path` on the disk; false when the system refuses.
    static bool putOnDisk(const QString &path);
    // Puts every file and folder below `folder` (which need not exist) and
    // the folder's own entries on the disk: a working copy written without
    // a journal, before it takes the place of a store.
    static bool putTreeOnDisk(const QString &folder);

    // For tests: a function called before every write of a table or journal
    // file (a test kills the program there, or fails the write).
    static void setWriteHook(std::function<void()> hook);
    static void callWriteHook();
    // For tests: a function called before every rename or removal of a
    // table file that a journal of renames makes, and before it commits.
    static void setRenameHook(std::function<void()> hook);

private:
    struct FileState {
        qint64 originalSize = 0;
        std::set<qint64> pages; // the pages kept already
    };
    void keep(QFile &file, qint64 from, qint64 to);
    FileState &stateOf(QFile &file, const QString &path);
    void append(const QByteArray &record);
    void sync();
    void finish();

    QString m_path;
    int m_fd = -1;
    qint64 m_end = 0;
    bool m_unsynced = false; // records appended since the last sync
    bool m_renamed = false;  // renames journalled
    std::map<QString, FileState> m_files;
};

} // namespace bde
