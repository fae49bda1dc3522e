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

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>

class QFile;

namespace bde {

class WriteJournal {
public:
    // Journals every table file the engine writes from now on until
    // commit() or rollback(). One journal runs at a time.
    explicit WriteJournal(const QString &journalPath);
    // A journal neither committed nor rolled back stays on disk, for the
    // next opening to roll back.
    ~WriteJournal();
    WriteJournal(const WriteJournal &) = delete;
    WriteJournal &operator=(const WriteJournal &) = delete;

    // The save stands: the journal file is removed.
    void commit();
    // Puts every journalled file back as it was and removes the journal;
    // tables open over those files must be read again.
    void rollback();

    // Rolls back the journal a killed program left at the path; false when
    // there is none or a running program still holds it.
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

private:
    struct FileState {
        qint64 originalSize = 0;
        std::set<qint64> pages; // the pages kept already
    };
    void keep(QFile &file, qint64 from, qint64 to);
    FileState &stateOf(QFile &file, const QString &path);
    void append(const QByteArray &record);
    void finish();

    QString m_path;
    int m_fd = -1;
    qint64 m_end = 0;
    bool m_unsynced = false; // records appended since the last sync
    std::map<QString, FileState> m_files;
};

} // namespace bde
