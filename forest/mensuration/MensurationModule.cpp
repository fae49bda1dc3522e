/*
 * Loads the volume tables and the site curves at start-up and gathers the loaders' problems in one
 * list for the whole process.
 */
#include "forest/mensuration/MensurationModule.h"

#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/mensuration/UltVolumeTables.h"
#include "platform/core/text/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

QStringList &problems()
{
    static QStringList list;
    return list;
}

} // namespace

void InitMensurationModule()
{
    // Emptied first, so a repeated start does not list old problems again.
    problems().clear();
    const QString ult = ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QStringLiteral("ObjULT")));
    // Without the folder the table loader is not called at all.
    if (QFileInfo(ult).isDir())
        problems() << forest::LoadUltTablesOfProgram();
    problems() << forest::LoadSiteCurvesOfProgram();
}

const QStringList &MensurationLoadProblems()
{
    return problems();
}

} // namespace pluvo
