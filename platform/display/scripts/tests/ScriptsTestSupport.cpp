/*
 * Prepares the process and the disk for the layer-script tests: class registrations are made once,
 * on top of the per-test set-up of the base fixture, and two helpers build files and folders below
 * its temporary folder.
 */
#include "ScriptsTestSupport.h"

#include "platform/display/DisplayRegistration.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pluvo::test {

void LayerScriptTest::SetUp()
{
    TopolBlockTest::SetUp();
    // The static flag outlives the fixture object, which GoogleTest makes anew for each test, so
    // the registrations run once in a process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InitDisplayModule();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayTopoLClasses();
    RegisterDisplayLinesClasses();
    InitDisplayScriptsModule();
    // The layers' other sources and the save back into the blocks.
    InitDbaseModule();
    InitShapefileModule();
    InitExportModule();
}

void LayerScriptTest::touch(const QString &relative)
{
    const QString path = dir.filePath(relative);
    // QFile::open makes no folders, so the parents come first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

void LayerScriptTest::mkdir(const QString &relative)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(relative)));
}

} // namespace pluvo::test
