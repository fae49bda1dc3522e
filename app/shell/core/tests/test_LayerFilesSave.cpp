// Layers a project took from TopoL blocks and shapefiles through a layer
// script: a vertex moved, the project saved as Ctrl+S saves it, and the
// project opened again by a fresh main tool. The edit lives in the
// project's data file; the block and the shapefile it came from stay as
// they were read.

#include "ShellTestSupport.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <shapefil.h>

namespace pluvo::test {
namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files))
        files.insert(info.fileName(), fileBytes(info.filePath()));
    return files;
}

// A line shapefile of one record through shapelib.
void writeLineShapefile(const QString &path, const std::vector<double> &x, const std::vector<double> &y)
{
    const QByteArray name = QFile::encodeName(path);
    SHPHandle shp = SHPCreate(name.constData(), SHPT_ARC);
    ASSERT_TRUE(shp);
    DBFHandle dbf = DBFCreate(name.constData());
    ASSERT_TRUE(dbf);
    ASSERT_GE(DBFAddField(dbf, "ID", FTInteger, 6, 0), 0);
    SHPObject *object =
        SHPCreateObject(SHPT_ARC, -1, 0, nullptr, nullptr, int(x.size()), x.data(), y.data(), nullptr, nullptr);
    const int record = SHPWriteObject(shp, -1, object);
    SHPDestroyObject(object);
    ASSERT_GE(record, 0);
    DBFWriteIntegerAttribute(dbf, record, 0, 1);
    SHPClose(shp);
    DBFClose(dbf);
}

// The polylines below the element (the element's own geometry first).
void collectLines(TElement *element, std::vector<TPolyElement *> &lines)
{
    if (!element)
        return;
    if (auto *geometry = dynamic_cast<TGeometryElement *>(element))
        if (auto *line = dynamic_cast<TPolyElement *>(geometry->Geometry()); line && line->GetCoordsCount() > 1)
            lines.push_back(line);
    if (auto *entity = dynamic_cast<TEntity *>(element))
        for (TElement *child : entity->Children())
            collectLines(child, lines);
}

class LayerFilesSave : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        InitGeometryModule();
        InitJoiningModule();
        InitExchangeModule();
        InitTopolModule();
        InitDbaseModule();
        InitShapefileModule();
        InitDisplayScriptsModule();
        ASSERT_TRUE(folder.isValid());
        // The species table, so opening asks nothing about it.
        QDir(programFolder()).mkpath(QStringLiteral("KYR"));
        auto species = std::make_unique<TOwnerEntity>();
        species->SetName(QStringLiteral("Znacky_DBF"));
        SaveModelFile(species.get(), programFolder() + QStringLiteral("KYR/Zn.zuk"));
        auto project = std::make_unique<TVOZIRUVEProject>();
        project->SetName(QStringLiteral("Lesy"));
        projectFile = QDir(folder.path()).filePath(QStringLiteral("Lesy.ZPR"));
        SaveModelFile(project.get(), projectFile);
        mapFolder = QDir(folder.path()).filePath(QStringLiteral("MAPA"));
        QDir().mkpath(mapFolder);
    }
    void TearDown() override
    {
        SetSHPAsTopolSwitch(false);
        ShellTest::TearDown();
    }
    QString writeScript(const QString &text)
    {
        const QString path = QDir(mapFolder).filePath(QStringLiteral("mapa.lay"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }
    // The project's data: the single polyline of the imported layers.
    static TPolyElement *onlyLine()
    {
        std::vector<TPolyElement *> lines;
        collectLines(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")), lines);
        EXPECT_EQ(lines.size(), 1u);
        return lines.size() == 1 ? lines.front() : nullptr;
    }

    QTemporaryDir folder;
    QString projectFile, mapFolder;
};

// What a forester meets: the moved vertex is read back from the project's
// data file after a fresh start, and the source files are untouched (a
// filter or a region may have left objects out of the layer, so the source
// is not where the edit goes).
TEST_F(LayerFilesSave, AnEditOfALayerReadFromAFileIsKeptInTheProjectsDataFile)
{
    struct Case {
        const char *what;
        const char *script;
        bool shpAsTopol;
    } cases[] = {
        {"TopoL block", "LIN=A.BLK\n", false},
        {"shapefile", "LIN=CESTY.shp\n", false},
        {"shapefile as TopoL objects", "LIN=CESTY.shp\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetSHPAsTopolSwitch(c.shpAsTopol);
        topol::test::TopolBlockBuilder block;
        ASSERT_TRUE(block.Parse(QStringLiteral("lin 1 0,0 0,100 100,100 druh=1\n")));
        ASSERT_TRUE(block.Write(QDir(mapFolder).filePath(QStringLiteral("A.BLK"))));
        writeLineShapefile(QDir(mapFolder).filePath(QStringLiteral("CESTY.shp")), {0, 100, 100}, {0, 0, 100});
        const QString script = writeScript(QLatin1String(c.script));
        const QMap<QString, QByteArray> sources = folderBytes(mapFolder);
        const QMap<QString, QByteArray> blockFiles = folderBytes(QDir(mapFolder).filePath(QStringLiteral("A.BLK")));

        ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile));
        TRectEntity *imported = BuildLayerScriptProject(script);
        ASSERT_TRUE(imported);
        host.answers = {port::MsgButton::Yes}; // replaces the data of the earlier case
        mainTool->ImportDataElement(imported);
        TPolyElement *line = onlyLine();
        ASSERT_TRUE(line);
        line->SetX(1, 40.5);
        line->SetY(1, 60.25);
        mainTool->Project()->SetModified(true);
        ASSERT_TRUE(mainTool->SaveProject()) << qPrintable(host.messages().join('\n'));
        EXPECT_EQ(folderBytes(mapFolder), sources);
        EXPECT_EQ(folderBytes(QDir(mapFolder).filePath(QStringLiteral("A.BLK"))), blockFiles);

        // Quit and start again.
        delete World();
        mainTool = new TMainTool;
        mainTool->CreateWorld();
        ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile));
        line = onlyLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->GetX(1), 40.5);
        EXPECT_EQ(line->GetY(1), 60.25);
        EXPECT_EQ(line->GetCoordsCount(), 3);
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Lesy.zuk")));
        QFile::remove(QDir(folder.path()).filePath(QStringLiteral("Lesy.ZU_")));
    }
}

} // namespace
} // namespace pluvo::test
