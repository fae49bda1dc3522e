#pragma once

// The project's data file and its backup. The data file ("<name>.zuk") is
// a model file; its previous version is kept beside it under the extension
// ".ZU_". When the data file cannot be read, the person may ask for the
// backup: the two files swap names in one step of the file-set journal of
// the data file's set (a swap killed half way is finished or undone at the
// next opening) and the former backup is read. When the backup cannot be
// read either, the files are swapped back as they were. A data file
// missing beside its backup is offered from the backup. Older programs
// swapped through a temporary name (".ZU1"); a swap of theirs left half
// done is put right when the data file is next read.

#include <QString>

#include <functional>

namespace pluvo {
class TElement;
}

namespace vorem::project {

// The backup's and the temporary file's names of a data file.
QString BackupFileName(const QString &dataFile);
QString SwapFileName(const QString &dataFile);

// Swaps the data file and its backup, both put in place together. False,
// with both files as before and the reason, when the backup is missing or
// the files cannot be put in place.
bool SwapDataFileWithBackup(const QString &dataFile, QString *reason = nullptr);

// What reading the project's data asks and reads through.
struct DataFileReading {
    // Reads a model file; none when it cannot be read.
    std::function<pluvo::TElement *(const QString &file)> load;
    // A yes/no question; true for yes.
    std::function<bool(const QString &question)> ask;
    // A message box.
    std::function<void(const QString &text)> tell;
};

// Reads the data file; when that fails and the person wants the backup,
// swaps the files and reads the former backup, swapping back when it fails
// too. A data file missing beside its backup is offered from the backup
// ("Obnovit ze zálohy?"): the backup's content becomes the data file, the
// backup stays. The element read (its caller takes it) or none.
pluvo::TElement *ReadProjectData(const QString &dataFile, const DataFileReading &reading);

// Writes the project's data into the data file: the data written beside
// it and the data file as it was kept as its backup (".ZU_"), both put in
// place together through the file-set journal of the data file's set, so
// that a save that fails or is killed leaves the data file and its backup
// as they were, and a save that stands leaves the new data with the
// previous data as its backup. Without a data file the backup stays. Two
// programs saving projects of one folder do not meet; two saving the same
// project take turns. False with the reason (Czech, naming the data file).
bool SaveProjectData(pluvo::TElement *data, const QString &dataFile, QString *reason = nullptr);
// Finishes or undoes a save or swap of the data file a killed program left
// beside it; runs before the data file is read.
void RecoverProjectData(const QString &dataFile);

// The questions and messages, as the person reads them.
extern const char *const kAskRestore;
extern const char *const kNoBackup;
extern const char *const kBackupFailedToo;
// With the data file's and the backup's paths for %1 and %2.
extern const char *const kAskRestoreMissing;

} // namespace vorem::project
