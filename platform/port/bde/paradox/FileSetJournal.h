#pragma once

// Files of one folder replaced together: a save whose files must agree with
// each other (the record files of a map block and their attribute tables)
// writes each new file beside its target, under the target's name with
// "~new~" before it, and commit() puts them all in place at once. The
// journal ("~new~.jrn" in the folder) names the files to put in place and
// the files to remove; it is whole on the disk before the first rename, so
// that a program killed before it leaves the old files and one killed after
// leaves what recover() finishes into the new ones. recover() runs before
// the folder is read or written again; afterwards no "~new~" file is left.
//
// The write journal's write hook (WriteJournal::setWriteHook) is called
// before every write, rename and removal, so that the tests kill or fail a
// save at each of its steps as they do the stores' saves.

#include <QString>
#include <QStringList>

#include <vector>

namespace bde {

class FileSetJournal {
public:
    // A save of files in `folder`; a save of the folder left by a killed
    // program is finished or undone first.
    explicit FileSetJournal(const QString &folder);
    // A save not committed leaves the old files: what it wrote goes.
    ~FileSetJournal();
    FileSetJournal(const FileSetJournal &) = delete;
    FileSetJournal &operator=(const FileSetJournal &) = delete;

    QString Folder() const { return m_folder; }
    // The path beside the target (a file of the folder, given by path or
    // name) where its new content is written; the target is replaced at
    // commit() (a target whose file was never written there stays as it
    // is). The same target asked twice is one file.
    QString Staged(const QString &target);
    // Writes the new content of the target whole (and onto the disk); false
    // with the cause in Czech ("Na disku není místo" when the disk is full).
    bool Write(const QString &target, const QByteArray &bytes);
    // A file of the folder that goes with the save (an index that the new
    // files make stale); a target staged but not written by the save goes
    // too, one it wrote stays.
    void Remove(const QString &target);
    // Whether the target is written by this save.
    bool Stages(const QString &target) const;

    // Puts every staged file in place (with any other file written beside
    // its target in the folder meanwhile) and removes the files named; false
    // with the cause when a staged file cannot be put on the disk or the
    // journal cannot be written (then nothing changed). A failure after
    // the journal stands is finished by recover().
    bool Commit();
    // Forgets what was written: the old files stay.
    void Abandon();
    // The first failure of Write or Commit, in Czech.
    QString Error() const { return m_error; }
    bool Failed() const { return !m_error.isEmpty(); }
    // Marks the save failed with a cause found elsewhere (a table that
    // could not be written); Commit then refuses.
    void Fail(const QString &cause);

    // Finishes (journal whole) or undoes (otherwise) the save a killed
    // program left in the folder; true when nothing is left to do.
    static bool recover(const QString &folder);
    // The Czech text of a failed file operation: "Na disku není místo" for a
    // full disk, the system's text otherwise.
    static QString causeOfErrno(int error);
    // The name prefix of the files written beside their targets.
    static QString stagedPrefix();

private:
    struct Entry {
        QString name;
        bool remove = false;
    };
    QString m_folder;
    std::vector<Entry> m_entries;
    QString m_error;
    bool m_done = false;
};

} // namespace bde
