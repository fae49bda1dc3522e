#pragma once

// The project's data file and its backup. The data file ("<name>.zuk") is
// a model file; scripts keep its previous version beside it under the
// extension ".ZU_". When the data file cannot be read, the person may ask
// for the backup: the two files swap names through a temporary name
// (".ZU1") and the former backup is read. Each rename is checked; a rename
// that fails undoes the ones before it, so the folder never holds a mixed
// state (a data file missing, or both under one name). When the backup
// cannot be read either, the files are swapped back as they were.

#include <QString>

#include <functional>

namespace pluvo {
class TElement;
}

namespace vorem::project {

// The backup's and the temporary file's names of a data file.
QString BackupFileName(const QString &dataFile);
QString SwapFileName(const QString &dataFile);

// The rename step the swap makes; the tests replace it to make one fail.
using RenameStep = std::function<bool(const QString &from, const QString &to)>;
RenameStep DefaultRename();

// Swaps the data file and its backup: data → temporary, backup → data,
// temporary → backup. A temporary file left by an earlier swap is deleted
// first. False, with both files as before and the reason, when the backup
// is missing or any step fails (the steps done are undone in reverse).
bool SwapDataFileWithBackup(const QString &dataFile, QString *reason = nullptr,
                            const RenameStep &rename = DefaultRename());

// What reading the project's data asks and reads through.
struct DataFileReading {
    // Reads a model file; none when it cannot be read.
    std::function<pluvo::TElement *(const QString &file)> load;
    // A yes/no question; true for yes.
    std::function<bool(const QString &question)> ask;
    // A message box.
    std::function<void(const QString &text)> tell;
    RenameStep rename = DefaultRename();
};

// Reads the data file; when that fails and the person wants the backup,
// swaps the files and reads the former backup, swapping back when it fails
// too. The element read (its caller takes it) or none.
pluvo::TElement *ReadProjectData(const QString &dataFile, const DataFileReading &reading);

// Writes the project's data into the data file: the data written beside
// it and the data file as it was kept as its backup (".ZU_"), both put in
// place together through the folder's file-set journal, so that a save
// that fails or is killed leaves the data file and its backup as they
// were, and a save that stands leaves the new data with the previous data
// as its backup. False with the reason (Czech).
bool SaveProjectData(pluvo::TElement *data, const QString &dataFile, QString *reason = nullptr);
// Finishes or undoes a save of the data file a killed program left beside
// it; runs before the data file is read.
void RecoverProjectData(const QString &dataFile);

// The questions and messages, as the person reads them.
extern const char *const kAskRestore;
extern const char *const kNoBackup;
extern const char *const kBackupFailedToo;

} // namespace vorem::project
