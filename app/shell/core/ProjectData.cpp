#include "app/shell/core/ProjectData.h"

#include "app/shell/core/e_Project.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <vector>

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

RenameStep DefaultRename()
{
    return [](const QString &from, const QString &to) { return QFile::rename(from, to); };
}

bool SwapDataFileWithBackup(const QString &dataFile, QString *reason, const RenameStep &rename)
{
    const QString backup = BackupFileName(dataFile), swap = SwapFileName(dataFile);
    auto fail = [reason](const QString &text) {
        if (reason)
            *reason = text;
        return false;
    };
    if (!QFile::exists(backup))
        return fail(QString::fromUtf8(kNoBackup));
    if (!QFile::exists(dataFile))
        return fail(QStringLiteral("Datový soubor %1 neexistuje").arg(dataFile));
    if (QFile::exists(swap) && !QFile::remove(swap))
        return fail(QStringLiteral("Pomocný soubor %1 nelze smazat").arg(swap));
    const std::pair<QString, QString> steps[] = {{dataFile, swap}, {backup, dataFile}, {swap, backup}};
    std::vector<std::pair<QString, QString>> done;
    for (const auto &[from, to] : steps) {
        if (rename(from, to)) {
            done.emplace_back(from, to);
            continue;
        }
        // Undo in reverse; the files were ours a moment ago, so renaming
        // them back is the best there is.
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            QFile::rename(it->second, it->first);
        return fail(QStringLiteral("Soubor %1 nelze přejmenovat na %2; soubory zůstaly, jak byly").arg(from, to));
    }
    return true;
}

pluvo::TElement *ReadProjectData(const QString &dataFile, const DataFileReading &reading)
{
    if (pluvo::TElement *data = reading.load(dataFile))
        return data;
    if (!reading.ask(QString::fromUtf8(kAskRestore)))
        return nullptr;
    QString reason;
    if (!QFile::exists(BackupFileName(dataFile))) {
        reading.tell(QString::fromUtf8(kNoBackup));
        return nullptr;
    }
    if (!SwapDataFileWithBackup(dataFile, &reason, reading.rename)) {
        reading.tell(reason);
        return nullptr;
    }
    if (pluvo::TElement *data = reading.load(dataFile))
        return data;
    // The answer does not matter: the files go back in any case.
    reading.ask(QString::fromUtf8(kBackupFailedToo));
    if (!SwapDataFileWithBackup(dataFile, &reason, reading.rename))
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
    const QString folder = QFileInfo(dataFile).absolutePath();
    bde::FileSetJournal files(folder);
    const QString staged = files.Staged(dataFile);
    try {
        bde::WriteJournal::callWriteHook();
        pluvo::SaveModelFile(data, staged);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (QFileInfo(dataFile).isFile()) {
        // The data file as it was becomes the backup: a second name of the
        // same file, or a copy where the disk has no second names.
        const QString backup = files.Staged(BackupFileName(dataFile));
        QFile::remove(backup);
        bde::WriteJournal::callWriteHook();
        if (::link(QFile::encodeName(dataFile).constData(), QFile::encodeName(backup).constData()) != 0 &&
            !QFile::copy(dataFile, backup))
            return fail(QStringLiteral("Zálohu %1 nelze vytvořit").arg(BackupFileName(dataFile)));
    }
    if (!files.Commit())
        return fail(QStringLiteral("Data projektu nelze uložit do %1: %2").arg(dataFile, files.Error()));
    return true;
}

void RecoverProjectData(const QString &dataFile)
{
    bde::FileSetJournal::recover(QFileInfo(dataFile).absolutePath());
}

} // namespace vorem::project
