#include "app/shell/core/ProjectData.h"

#include "app/shell/core/e_Project.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QFileInfo>

#include <memory>

namespace vorem::project {

const char *const kAskRestore =
    "Při načítání dat Projektu došlo k Chybě, přejete si obnovu ze záložní souboru?(ANO) Osobně bych "
    "doporučoval ukončit aplikaci a zkusit načtení znovu (NE,STORNO)";
const char *const kNoBackup = "Je to smutné, ale záložní soubor neexistuje! Bůh žehnej GISu.";
const char *const kBackupFailedToo =
    "I při načítání dat Projektu ze zálohy došlo k Chybě, soubory budou vráceny do původního stavu bez ohledu "
    "na Vaši odpověď. Obraťte se s důvěrou na autory programu, naděje umírá poslední.";

QString BackupFileName(const QString &dataFile)
{
    return pluvo::WithExtension(dataFile, QStringLiteral(".ZU_"));
}

QString SwapFileName(const QString &dataFile)
{
    return pluvo::WithExtension(dataFile, QStringLiteral(".ZU1"));
}

const char *const kAskRestoreMissing = "Datový soubor projektu %1 chybí, jeho záloha %2 ale existuje. Obnovit ze zálohy?";

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The data file's files (it, its backup) are saved as one set, named by
// the data file: projects of one folder save side by side.
QString setOf(const QString &dataFile)
{
    return QFileInfo(dataFile).completeBaseName();
}

QString folderOf(const QString &dataFile)
{
    return QFileInfo(dataFile).absolutePath();
}

// The backup's content under the data file's name, the backup kept.
bool restoreMissingDataFile(const QString &dataFile, QString *reason)
{
    bde::FileSetJournal files(folderOf(dataFile), setOf(dataFile));
    files.Link(dataFile, BackupFileName(dataFile));
    if (files.Commit())
        return true;
    if (reason)
        *reason = QStringLiteral("Datový soubor %1 nelze obnovit ze zálohy: %2").arg(native(dataFile), files.Cause());
    return false;
}

} // namespace

bool SwapDataFileWithBackup(const QString &dataFile, QString *reason)
{
    const QString backup = BackupFileName(dataFile);
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!QFile::exists(backup))
        return fail(QString::fromUtf8(kNoBackup));
    if (!QFile::exists(dataFile))
        return fail(QStringLiteral("Datový soubor %1 neexistuje").arg(native(dataFile)));
    // Each file takes the other's name in one step of the set's journal: a
    // swap killed half way is finished or undone at the next opening.
    bde::FileSetJournal files(folderOf(dataFile), setOf(dataFile));
    if (files.Link(dataFile, backup) && files.Link(backup, dataFile) && files.Commit())
        return true;
    files.Abandon();
    return fail(QStringLiteral("Soubory %1 a %2 nelze prohodit (%3); zůstaly, jak byly")
                    .arg(native(dataFile), native(backup), files.Cause()));
}

pluvo::TElement *ReadProjectData(const QString &dataFile, const DataFileReading &reading)
{
    QString reason;
    if (!QFile::exists(dataFile) && QFile::exists(BackupFileName(dataFile))) {
        // Only the backup is left: offered, and the data file made from it
        // (the backup stays), so that no save rotates it away.
        if (!reading.ask(QString::fromUtf8(kAskRestoreMissing)
                             .arg(native(dataFile), native(BackupFileName(dataFile)))))
            return nullptr;
        if (!restoreMissingDataFile(dataFile, &reason)) {
            reading.tell(reason);
            return nullptr;
        }
        if (pluvo::TElement *data = reading.load(dataFile))
            return data;
        // The backup is damaged too: the folder as it was.
        QFile::remove(dataFile);
        reading.tell(QString::fromUtf8(kBackupFailedToo));
        return nullptr;
    }
    if (pluvo::TElement *data = reading.load(dataFile))
        return data;
    if (!reading.ask(QString::fromUtf8(kAskRestore)))
        return nullptr;
    if (!QFile::exists(BackupFileName(dataFile))) {
        reading.tell(QString::fromUtf8(kNoBackup));
        return nullptr;
    }
    if (!SwapDataFileWithBackup(dataFile, &reason)) {
        reading.tell(reason);
        return nullptr;
    }
    if (pluvo::TElement *data = reading.load(dataFile))
        return data;
    // The answer does not matter: the files go back in any case.
    reading.ask(QString::fromUtf8(kBackupFailedToo));
    if (!SwapDataFileWithBackup(dataFile, &reason))
        reading.tell(reason);
    return nullptr;
}

bool SaveProjectData(pluvo::TElement *data, const QString &dataFile, QString *reason)
{
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!data)
        return fail(QStringLiteral("Projekt nemá data k uložení"));
    RecoverProjectData(dataFile);
    bde::FileSetJournal files(folderOf(dataFile), setOf(dataFile));
    // One message naming the person's file (never the file written beside
    // it) with the cause.
    auto failed = [&](const QString &cause) {
        return fail(QStringLiteral("Data projektu nelze uložit do %1: %2").arg(native(dataFile), cause));
    };
    if (files.Failed())
        return failed(files.Cause());
    if (std::unique_ptr<QIODevice> out = files.Open(dataFile)) {
        try {
            bde::WriteJournal::callWriteHook();
            pluvo::SaveModelFile(data, *out, dataFile);
        } catch (const std::exception &e) {
            out->close();
            return failed(files.Failed() ? files.Cause() : QString::fromUtf8(e.what()));
        }
        out->close();
    }
    if (files.Failed())
        return failed(files.Cause());
    // The data file as it was becomes the backup. Without a data file the
    // backup stays: it may be the only good copy.
    if (QFileInfo(dataFile).isFile() && !files.Link(BackupFileName(dataFile), dataFile))
        return failed(files.Cause());
    if (!files.Commit())
        return failed(files.Cause());
    return true;
}

void RecoverProjectData(const QString &dataFile)
{
    bde::FileSetJournal::recoverSet(folderOf(dataFile), setOf(dataFile));
    // A swap through the temporary name that an older program left half
    // done: killed after its first rename it is undone, after its second
    // finished.
    const QString swap = SwapFileName(dataFile), backup = BackupFileName(dataFile);
    if (!QFile::exists(swap))
        return;
    if (!QFile::exists(dataFile))
        QFile::rename(swap, dataFile);
    else if (!QFile::exists(backup))
        QFile::rename(swap, backup);
}

} // namespace vorem::project
