#pragma once

// Files of one folder replaced together: a save whose files must agree with
// each other (the record files of a map block and their attribute tables,
// a project's data file and its backup) writes each new file beside its
// target, under the target's name with "~new~" before it, and commit() puts
// them all in place at once.
//
// The files a save writes belong to a set, named by the caller (a
// project's or a shapefile's name; an empty name is the whole folder, as a
// map block is). Each set has its journal in the folder ("~sada~NAME.jrn").
// The save holds a lock on it from start to end, so that two programs
// saving the same set run one after the other (the second waits a moment,
// then is refused with a message), while saves of different sets of one
// folder never touch each other's files. The journal first names every
// file the save stages, before the file is made; commit() then adds what
// to put in place and what to remove, with a checksum, and puts it on the
// disk before the first rename. A program killed before leaves the old
// files, one killed after leaves what the recovery finishes into the new
// ones; a journal whose checksum does not verify is undone and said in the
// protocol. The recovery touches only journals no running program holds.
//
// The write journal's write hook (WriteJournal::setWriteHook) is called
// before every write, rename and removal, so that the tests kill or fail a
// save at each of its steps as they do the stores' saves.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace bde {

class FileSetJournal {
public:
    // A save of the set `set` of files in `folder`; a save of the set left
    // by a killed program is finished or undone first. When another program
    // saves the same set and does not finish within the lock wait, the save
    // is failed with a message (Commit refuses). A folder that does not
    // exist yet (the save's writers make it) is locked at the first file.
    explicit FileSetJournal(const QString &folder, const QString &set = QString());
    // A save not committed leaves the old files: what it wrote goes.
    ~FileSetJournal();
    FileSetJournal(const FileSetJournal &) = delete;
    FileSetJournal &operator=(const FileSetJournal &) = delete;

    QString Folder() const { return m_folder; }
    QString Set() const { return m_set; }
    // The path beside the target (a file of the folder, given by path or
    // name) where its new content is written; the target is replaced at
    // commit() (a target whose file was never written there stays as it
    // is). The same target asked twice is one file.
    QString Staged(const QString &target);
    // Writes the new content of the target whole (and onto the disk); false
    // with the cause in Czech ("Na disku není místo" when the disk is full).
    bool Write(const QString &target, const QByteArray &bytes);
    // The target's staged file opened for writing, for content written in
    // pieces; a failed write or close fails the save with the target's name
    // and the cause in Czech. None when the file cannot be made (Error()).
    std::unique_ptr<QIODevice> Open(const QString &target);
    // The target's new content is the file at `source` as it is now: a
    // second name of it (a copy where the disk has no second names). False
    // with the cause in Czech.
    bool Link(const QString &target, const QString &source);
    // A file of the folder that goes with the save (an index that the new
    // files make stale); a target staged but never written goes too, one it
    // wrote stays. A target it wrote whose staged file vanished fails the
    // save.
    void Remove(const QString &target);
    // Whether the target is written by this save.
    bool Stages(const QString &target) const;
    // The names of the targets whose new content stands staged, and of
    // those the save removes, in the order the save named them.
    QStringList WrittenTargets() const;
    QStringList RemovedTargets() const;
    // The target stays as it is after all: what was staged for it goes, and
    // a removal of it is called off (a file a save wrote anew with the same
    // content keeps its bytes, its date included).
    void Keep(const QString &target);

    // Puts every staged file in place (with the companions the table engine
    // wrote beside a staged table, its memo file) and removes the files
    // named; false with the cause when a staged file is missing or cannot be
    // put on the disk, or the journal cannot be written (then nothing
    // changed). A failure after the journal stands is finished by recover().
    bool Commit();
    // Forgets what was written: the old files stay.
    void Abandon();
    // The first failure, in Czech: what could not be done and why.
    QString Error() const { return m_error; }
    // Only why ("Na disku není místo"), for a caller that names the file
    // the person knows itself.
    QString Cause() const { return m_cause; }
    bool Failed() const { return !m_error.isEmpty(); }
    // Marks the save failed with a cause found elsewhere (a table that
    // could not be written); Commit then refuses.
    void Fail(const QString &cause);
    // Fails the save with what could not be done and the cause apart.
    void Fail(const QString &what, const QString &cause);

    // Finishes (journal whole) or undoes (otherwise) every save a killed
    // program left in the folder; saves still running are left alone. True
    // when nothing is left to do.
    static bool recover(const QString &folder);
    // The same for one set of the folder.
    static bool recoverSet(const QString &folder, const QString &set);
    // The Czech text of a failed file operation: "Na disku není místo" for a
    // full disk, "Složka je jen pro čtení" for a read-only folder or disk.
    static QString causeOfErrno(int error);
    // Why writing into the folder fails, when the folder tells: "Složka je
    // jen pro čtení" (a read-only disk or a folder the program may not
    // write into), "Na disku není místo" (its disk full); empty otherwise.
    // For a failure whose cause came in a text of another library.
    static QString causeInFolder(const QString &folder);
    // The name prefix of the files written beside their targets.
    static QString stagedPrefix();
    // The file name of a set's journal.
    static QString journalName(const QString &set);
    // Where a damaged journal is said (the program's protocol); none drops
    // the line.
    static void setProtocolSink(std::function<void(const QString &line)> sink);

private:
    struct Entry {
        QString name;
        bool remove = false;
        bool written = false; // written through Write or Open
    };
    // Takes the set's lock and puts a killed save of the set through.
    void begin();
    QString stagedPath(const QString &name) const;
    Entry &entryOf(const QString &name);
    void appendToJournal(const QByteArray &line);
    void releaseJournal();

    QString m_folder;
    QString m_set;
    std::vector<Entry> m_entries;
    QString m_error, m_cause;
    bool m_done = false;
    bool m_began = false;
    bool m_committed = false; // the journal stands: the recovery finishes
    int m_fd = -1;       // the locked journal
    qint64 m_end = 0;    // its length
};

} // namespace bde
