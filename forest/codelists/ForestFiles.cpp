/*
 * Wraps small file-system, INI, version and message tasks for the forestry code. Folder texts are
 * turned into disk paths before use, and whether a folder can be written is found by really
 * writing to it, which also decides between read-only and normal opening. Progress and messages go
 * through the Host.
 */
#include "forest/codelists/ForestFiles.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace pluvo::forest {

namespace {

// A folder text with "\" or "/" as a path on disk, letter case resolved.
QString folderOnDisk(const QString &folder)
{
    return DiskPath(folder);
}

void removeIfThere(const QString &folder, const QString &name)
{
    const QString path = DiskPath(NativePath(folder) + QLatin1Char('/') + name);
    if (QFileInfo(path).isFile())
        QFile::remove(path); // a file still in use stays; nothing to report
}

} // namespace

void DeleteParadoxLockFiles(const QString &folder)
{
    const QString native = NativePath(folder);
    // Trailing slashes go first, or the cut would return the folder itself: "/data/plan/" gives
    // "/data", and "PHS" is looked for there.
    const QString parent = TextBeforeLast(StripTrailingChars(native, QLatin1Char('/')), QLatin1Char('/'));
    const QStringList folders = {native, parent + QStringLiteral("/PHS"),
                                 ProgramFolder() + QStringLiteral("ciselnik")};
    for (const QString &f : folders)
        for (const QString &name : {QStringLiteral("Pdoxusrs.lck"), QStringLiteral("Paradox.lck")})
            removeIfThere(f, name);
}

bool CanWriteDirectory(const QString &folder)
{
    const QString dir = folderOnDisk(folder);
    if (!QFileInfo(dir).isDir())
        return false;
    const QString probe = QDir(dir).filePath(QStringLiteral("testZapi.pok"));
    if (!WriteProfileString(probe, QStringLiteral("nazor_na_zutika"), QStringLiteral("Zutik"),
                            QStringLiteral("osel")))
        return false;
    // The probe must be both written and deleted: a folder where files can be made but not removed
    // counts as not writable.
    if (QFile::exists(probe) && !QFile::remove(probe))
        return false;
    return true;
}

bool OpenParadoxDatabaseReadOnly(const QString &folder)
{
    // Checked here because CanWriteDirectory also answers false for a missing folder, which would
    // otherwise be taken for read only.
    if (!QFileInfo(folderOnDisk(folder)).isDir())
        throw EPluvoError(QStringLiteral("Adresář %1 s tabulkami neexistuje.").arg(folder));
    return !CanWriteDirectory(folder);
}

void WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value)
{
    WriteProfileString(file, section, key, value);
}

QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    return ReadProfileString(file, section, key, defaultValue);
}

QString GetComputerNameText()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QString ExeFileVersionText()
{
    // A version set on the application wins; the one compiled in serves only when that is empty.
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(VOREM_PROGRAM_VERSION) : v;
}

void ShowProgressText(const QString &text)
{
    port::host().progressText(text);
    // Lets waiting messages be handled during a long operation, so other handlers may run before
    // this returns.
    ProcessPendingMessages();
}

void BeepManyTimes()
{
    for (int i = 0; i < 32; ++i)
        port::host().beep();
}

void BeepAndShowMessage(const QString &text)
{
    BeepManyTimes();
    port::showMessage(text);
}

} // namespace pluvo::forest
