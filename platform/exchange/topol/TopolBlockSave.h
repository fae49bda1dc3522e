#pragma once

// The save of one block folder. While it lives, the block writers of the
// folder and the attribute tables of an export write their files beside the
// block ("~new~TN.LIN", "~new~P0001.DBF"); Commit puts them all in place
// together through the folder's file-set journal, so that the block is read
// back either as it was or as the save wrote it, never as a mix. A save
// that failed (a full disk) or was not committed leaves the block as it
// was. Readers and writers of a folder first finish or undo a save a killed
// program left there (RecoverBlock).

#include "platform/port/bde/paradox/FileSetJournal.h"

#include <QString>

namespace pluvo::topol {

class BlockSave {
public:
    explicit BlockSave(const QString &blockFolder);
    ~BlockSave();
    BlockSave(const BlockSave &) = delete;
    BlockSave &operator=(const BlockSave &) = delete;

    // The save of the folder running in this program; none when there is
    // none.
    static BlockSave *Of(const QString &blockFolder);

    bde::FileSetJournal &Files() { return m_files; }
    bool Failed() const { return m_files.Failed(); }
    QString Error() const { return m_files.Error(); }
    void Fail(const QString &cause) { m_files.Fail(cause); }
    // Puts the files in place; false with Error() when the block stays as
    // it was.
    bool Commit();

private:
    QString m_key;
    bde::FileSetJournal m_files;
};

// The block folder as one key, however a path spells it (separators, a
// trailing one, letter case on the disk, a relative path).
QString BlockFolderKey(const QString &blockFolder);

// The folder's file-set journal left by a killed program finished or
// undone, unless a save of the folder runs in this program.
void RecoverBlock(const QString &blockFolder);

// Writes the file whole: through the folder's running save when there is
// one, else replacing the file in one step. False with the cause (Czech).
bool WriteBlockFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace pluvo::topol
