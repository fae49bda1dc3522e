/*
 * Copies a tree of installed files into a program folder and hands the start script there to the
 * main tool of the current world. The copy must succeed first, since the script is taken from the
 * target folder.
 */
#include "app/shell/map/testing/InstalledTools.h"

#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifndef VOREM_APP_DATA
#error "VOREM_APP_DATA names the program's installed files"
#endif

namespace pluvo::test {

QString InstalledDataFolder()
{
    return QStringLiteral(VOREM_APP_DATA);
}

bool CopyInstalledFiles(const QString &programFolder)
{
    const QDir from(InstalledDataFolder());
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(programFolder).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy refuses to overwrite, so an older file has to go first.
        QFile::remove(target);
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

bool InstallProgramTools(const QString &programFolder)
{
    if (!CopyInstalledFiles(programFolder))
        return false;
    auto *tool = World() ? dynamic_cast<TOldMainTool *>(World()->MainToolIfAny()) : nullptr;
    // Without a world or a fitting main tool the answer is false, though the files stay copied.
    if (!tool)
        return false;
    tool->SetExecuteScript(QDir(programFolder).filePath(QStringLiteral("SysReg.Qex")));
    return true;
}

} // namespace pluvo::test
