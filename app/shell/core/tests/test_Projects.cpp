// Projects of the main tool: opening a project file (missing, foreign, the
// open one again), a new project current before its maps load, a damaged
// data file opened from its backup, data imported beside the project's
// "DATA" (replaced, merged or left), and the model-changed message.

#include "ShellTestSupport.h"

#include "app/shell/core/KnownErrorsFile.h"
#include "app/shell/core/ProjectData.h"
#include "app/shell/core/e_ProjectionInfo.h"
#include "app/shell/core/e_StatLayerInfo.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"

#include <QDir>
#include <QFile>

namespace pluvo::test {
namespace {

class Projects : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(folder.isValid() && other.isValid());
        // The species table, so opening asks nothing about it.
        QDir(programFolder()).mkpath(QStringLiteral("KYR"));
        std::unique_ptr<TOwnerEntity> species(entity("Znacky_DBF", {}));
        SaveModelFile(species.get(), programFolder() + QStringLiteral("KYR/Zn.zuk"));
    }
    // An owner entity of the name holding empty entities of the names.
    static TOwnerEntity *entity(const char *name, std::initializer_list<const char *> children)
    {
        auto *e = new TOwnerEntity;
        e->SetName(QString::fromUtf8(name));
        for (const char *child : children) {
            auto *c = new TOwnerEntity;
            c->SetName(QString::fromUtf8(child));
            e->AddElement(c);
        }
        return e;
    }
    // A project file "<name>.ZPR" in the folder, with its data file when
    // layers are given.
    QString projectFile(const QTemporaryDir &dir, const char *name, std::initializer_list<const char *> layers = {})
    {
        auto *project = new TVOZIRUVEProject;
        project->SetName(QString::fromUtf8(name));
        project->Author = QStringLiteral("Lesník");
        std::unique_ptr<TVOZIRUVEProject> owned(project);
        const QString file = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".ZPR"));
        SaveModelFile(project, file);
        if (layers.size() > 0) {
            std::unique_ptr<TOwnerEntity> data(entity("DATA", layers));
            SaveModelFile(data.get(), dir.filePath(QString::fromUtf8(name) + QStringLiteral(".zuk")));
        }
        return file;
    }
    static TObjectModel *model() { return World()->ObjectModel(); }
    static TEntity *modelEntity(const char *name)
    {
        return dynamic_cast<TEntity *>(model()->FindElementName(QString::fromUtf8(name)));
    }
    static QStringList childNames(TEntity *e)
    {
        QStringList names;
        if (e)
            for (TElement *c : e->Children())
                names << c->GetName();
        return names;
    }

    QTemporaryDir folder, other;
};

TEST_F(Projects, OpeningReadsTheProjectAndItsData)
{
    const QString file = projectFile(folder, "Lesy", {"Porosty", "Linie"});
    ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Lesy"));
    EXPECT_EQ(mainTool->Project()->Author, QStringLiteral("Lesník"));
    EXPECT_EQ(mainTool->ProjectFileName(), file);
    EXPECT_EQ(desktop.caption, mainTool->CaptionString() + QStringLiteral("Lesy"));
    EXPECT_EQ(childNames(modelEntity("DATA")), (QStringList{"Porosty", "Linie"}));
    // The data folder is the project file's, whatever the file stored.
    EXPECT_EQ(mainTool->Project()->DataFileName(), folder.filePath(QStringLiteral("Lesy.zuk")));
    EXPECT_TRUE(model()->FindChild<TProjectionInfoModel>());
    EXPECT_TRUE(host.messages().isEmpty()) << qPrintable(host.messages().join('\n'));
}

// The status bar says the data file is being read while it is, and says
// what it said before once it is read, whether it could be read or not.
TEST_F(Projects, TheReadingsStatusTextEndsWithTheReading)
{
    const QString reading = QStringLiteral("Čtení datového souboru ...");
    struct Case {
        const char *name;
        bool readable; // else a data file that is no model file, without a backup
    };
    for (const Case &c : {Case{"Lesy", true}, Case{"Poskozeny", false}}) {
        SCOPED_TRACE(c.name);
        desktop.statusTexts.clear();
        const QString file = projectFile(folder, c.name, {"Porosty"});
        if (!c.readable) {
            QFile data(folder.filePath(QString::fromUtf8(c.name) + QStringLiteral(".zuk")));
            ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
            data.write("tohle není model");
        }
        ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
        const qsizetype at = desktop.statusTexts.indexOf(reading);
        ASSERT_GT(at, 0) << qPrintable(desktop.statusTexts.join('|'));
        EXPECT_EQ(desktop.status, desktop.statusTexts.at(at - 1));
        EXPECT_EQ(mainTool->Text(), desktop.statusTexts.at(at - 1));
    }
}

TEST_F(Projects, MissingForeignAndAlreadyOpenFiles)
{
    const QString file = projectFile(folder, "Lesy", {"Porosty"});
    ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
    TVOZIRUVEProject *open = mainTool->Project();
    // Opening it again does nothing: the model keeps what was added.
    model()->AddElement(entity("navic", {}));
    EXPECT_TRUE(mainTool->LoadProjectFromFile(file));
    EXPECT_EQ(mainTool->Project(), open);
    EXPECT_TRUE(modelEntity("navic"));

    const QString missing = folder.filePath(QStringLiteral("Nic.ZPR"));
    EXPECT_FALSE(mainTool->LoadProjectFromFile(missing));
    EXPECT_EQ(host.messages().last(), QStringLiteral("Projektový soubor ") + missing + QStringLiteral(" asi umřel!!!"));

    // A model file holding no project leaves the open project and model.
    std::unique_ptr<TOwnerEntity> foreign(entity("Cizi", {}));
    const QString foreignFile = folder.filePath(QStringLiteral("Cizi.ZPR"));
    SaveModelFile(foreign.get(), foreignFile);
    EXPECT_FALSE(mainTool->LoadProjectFromFile(foreignFile));
    EXPECT_EQ(mainTool->Project(), open);
    EXPECT_TRUE(modelEntity("navic"));
}

TEST_F(Projects, AProjectWithoutDataSaysSo)
{
    const QString file = projectFile(folder, "Prazdny");
    ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
    EXPECT_EQ(host.messages().last(), QStringLiteral("Projekt: \"Prazdny\" neobsahuje dosud žádná data !"));
    EXPECT_FALSE(modelEntity("DATA"));
}

// A project whose data file is missing while its backup is there (a swap
// or a copy cut short): the backup is offered through the host; taken, its
// data opens (the backup stays); declined, the project opens without data.
TEST_F(Projects, AMissingDataFileIsOfferedFromItsBackup)
{
    for (const port::MsgButton answer : {port::MsgButton::No, port::MsgButton::Yes}) {
        const bool yes = answer == port::MsgButton::Yes;
        const char *name = yes ? "ZalohaAno" : "ZalohaNe";
        const QString file = projectFile(folder, name, {"Porosty"});
        const QString data = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".zuk"));
        const QString backup = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".ZU_"));
        QFile::remove(backup);
        ASSERT_TRUE(QFile::rename(data, backup));
        host.calls.clear();
        host.answers = {answer};
        ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
        QStringList asked;
        for (const auto &call : host.calls)
            if (call.kind == QStringLiteral("ask"))
                asked << call.text;
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Obnovit ze zálohy?"))) << asked[0].toStdString();
        EXPECT_TRUE(asked[0].contains(QDir::toNativeSeparators(data))) << asked[0].toStdString();
        if (yes) {
            EXPECT_EQ(childNames(modelEntity("DATA")), QStringList{"Porosty"});
            EXPECT_TRUE(QFile::exists(data));
            EXPECT_TRUE(QFile::exists(backup));
        } else {
            EXPECT_FALSE(modelEntity("DATA"));
            EXPECT_FALSE(QFile::exists(data));
            EXPECT_EQ(host.messages().last(), QStringLiteral("Projekt: \"ZalohaNe\" neobsahuje dosud žádná data !"));
        }
    }
}

TEST_F(Projects, ANewProjectIsCurrentBeforeItsMapsLoad)
{
    // The open project has maps of its own beside its file.
    const QString oldFile = projectFile(folder, "Stary", {"Porosty"});
    std::unique_ptr<TOwnerEntity> oldMaps(entity("MAPS", {"stare mapy"}));
    SaveModelFile(oldMaps.get(), folder.filePath(QStringLiteral("Stary.ZMP")));
    ASSERT_TRUE(mainTool->LoadProjectFromFile(oldFile));
    ASSERT_EQ(childNames(modelEntity("MAPS")), QStringList{"stare mapy"});

    host.answers = {port::MsgButton::No}; // no import now
    auto *project = new TVOZIRUVEProject;
    project->SetName(QStringLiteral("Novy"));
    ASSERT_TRUE(mainTool->CreateNewProject(project, other.path()));
    EXPECT_EQ(mainTool->Project(), project);
    const QString file = other.filePath(QStringLiteral("Novy.ZPR"));
    EXPECT_EQ(mainTool->ProjectFileName(), file);
    EXPECT_FALSE(modelEntity("MAPS")) << "the maps of the project open before were loaded";
    EXPECT_FALSE(modelEntity("DATA"));
    EXPECT_TRUE(host.messages().isEmpty() || !host.messages().last().contains(QStringLiteral("umřel")));
    pump();

    // The project file reads back as the project.
    std::unique_ptr<TElement> back(LoadModelFile(file));
    auto *read = dynamic_cast<TVOZIRUVEProject *>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetName(), QStringLiteral("Novy"));
}

TEST_F(Projects, ANewProjectInAMissingFolderChangesNothing)
{
    auto *project = new TVOZIRUVEProject;
    project->SetName(QStringLiteral("Novy"));
    const QString missing = other.filePath(QStringLiteral("chybi"));
    EXPECT_FALSE(mainTool->CreateNewProject(project, missing));
    EXPECT_EQ(mainTool->Project(), nullptr);
    EXPECT_EQ(host.messages().last(), QStringLiteral("Složka projektu \"") + missing + QStringLiteral("\" neexistuje!"));
}

TEST_F(Projects, ADamagedDataFileOpensFromItsBackup)
{
    const QString file = projectFile(folder, "Lesy", {"zaloha"});
    const QString data = folder.filePath(QStringLiteral("Lesy.zuk"));
    ASSERT_TRUE(QFile::rename(data, vorem::project::BackupFileName(data)));
    {
        QFile damaged(data);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("poškozený soubor");
    }
    host.answers = {port::MsgButton::Yes};
    ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
    EXPECT_EQ(childNames(modelEntity("DATA")), QStringList{"zaloha"});
    QFile kept(vorem::project::BackupFileName(data));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("poškozený soubor"));
}

TEST_F(Projects, DataImportedBesideTheProjectsData)
{
    struct Case {
        port::MsgButton answer;
        QStringList layers;
    } cases[] = {
        {port::MsgButton::Yes, {"Linie", "Body"}},
        {port::MsgButton::No, {"Porosty", "Linie", "Body"}},
        {port::MsgButton::Cancel, {"Porosty", "Linie"}},
    };
    const QString file = projectFile(folder, "Lesy", {"Porosty", "Linie"});
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
        mainTool->LoadProjectData(); // the project's data again
        TEntity *before = modelEntity("DATA");
        ASSERT_TRUE(before);
        // The imported "Linie" is told apart from the project's by a child.
        TOwnerEntity *imported = entity("import", {"Linie", "Body"});
        static_cast<TOwnerEntity *>(imported->Children().front())->AddElement(entity("nova", {}));
        host.answers = {c.answer};
        mainTool->ImportDataElement(imported);
        int datas = 0;
        for (TElement *e : model()->Children())
            datas += e->GetName() == QLatin1String("DATA");
        EXPECT_EQ(datas, 1);
        TEntity *after = modelEntity("DATA");
        EXPECT_EQ(childNames(after), c.layers);
        auto *lines = dynamic_cast<TEntity *>(after->FindElementName(QStringLiteral("Linie")));
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->GetCount(), c.answer == port::MsgButton::Cancel ? 0 : 1);
        EXPECT_EQ(mainTool->Project()->Modified(), c.answer != port::MsgButton::Cancel);
        mainTool->Project()->SetModified(false);
    }
}

// Map data that did not come from the project's data file (a layer
// script's map) are never written into that file while they are the
// model's data, whatever was merged into them; data that take their place
// (an import replacing them, the project opened again: it is read again
// though it is the open project) are saved as ever.
TEST_F(Projects, DataNotFromTheProjectAreNotSavedOverItsDataFile)
{
    enum Then { Nothing, ImportMerged, ImportReplaced, Reopened };
    struct Case {
        const char *what;
        Then then;
        bool saved;
        QStringList layersAfter; // read from the data file by the next opening
    } cases[] = {
        {"edited", Nothing, false, {"Porosty"}},
        {"a layer imported into it", ImportMerged, false, {"Porosty"}},
        {"replaced by an import", ImportReplaced, true, {"Vodni"}},
        {"the project opened again", Reopened, true, {"Porosty"}}, // read again though open
    };
    const QString dataFile = folder.filePath(QStringLiteral("Lesy.zuk"));
    auto bytes = [&dataFile] {
        QFile f(dataFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = projectFile(folder, "Lesy", {"Porosty"});
        ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
        const QByteArray own = bytes();
        ASSERT_FALSE(own.isEmpty());
        TOwnerEntity *script = entity("DATA", {"Cesty"});
        model()->FreeElement(model()->FindElementName(QStringLiteral("DATA")));
        model()->AddElement(script);
        mainTool->SetDataNotFromProject(script, folder.filePath(QStringLiteral("mapa.lay")));
        switch (c.then) {
        case Nothing:
            break;
        case ImportMerged:
        case ImportReplaced:
            host.answers = {c.then == ImportMerged ? port::MsgButton::No : port::MsgButton::Yes};
            mainTool->ImportDataElement(entity("import", {"Vodni"}));
            break;
        case Reopened:
            ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
            break;
        }
        mainTool->Project()->SetModified(true);
        const qsizetype told = host.messages().size();
        EXPECT_EQ(mainTool->SaveProject(), c.saved);
        EXPECT_EQ(mainTool->Project()->Modified(), !c.saved);
        if (!c.saved) {
            EXPECT_TRUE(bytes() == own) << "the project's data file was written";
            ASSERT_EQ(host.messages().size(), told + 1);
            EXPECT_TRUE(host.messages().last().contains(QStringLiteral("mapa.lay")));
            EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Lesy.zuk")));
        } else {
            EXPECT_EQ(host.messages().size(), told) << qPrintable(host.messages().join('\n'));
        }
        mainTool->Project()->SetModified(false);
        std::unique_ptr<TElement> kept(LoadModelFile(dataFile));
        EXPECT_EQ(childNames(dynamic_cast<TEntity *>(kept.get())), c.layersAfter);
    }
}

TEST_F(Projects, ModelChangedMarksTheProject)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile(folder, "Lesy", {"Porosty"})));
    TVOZIRUVEProject *project = mainTool->Project();
    project->LastChangesExported = true;
    // Data without a project changes nothing.
    mainTool->PostMsg(tm_ModelChanged, mainTool, entity("bez projektu", {}), true);
    pump();
    EXPECT_FALSE(project->Modified());
    EXPECT_TRUE(project->LastChangesExported);
    mainTool->PostMsg(tm_ModelChanged, mainTool, nullptr, false);
    pump();
    EXPECT_TRUE(project->Modified());
    EXPECT_FALSE(project->LastChangesExported);
}

TEST_F(Projects, TheEditorModelGoesToItsFileAndBack)
{
    mainTool->LoadEditorModelFile(); // no file: nothing
    TOwnerEntity *reg = World()->SystemRegister();
    EXPECT_FALSE(reg->FindElementName(QStringLiteral("EDITOR")));
    mainTool->SaveEditorModelFile(); // no model: no file
    EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("KYREDITOR.ZUK")));
    // An element of that name that is no tool model is no editor model.
    reg->AddElement(entity("EDITOR", {"Nastroje"}));
    EXPECT_FALSE(mainTool->EditorModel());
    mainTool->SaveEditorModelFile();
    EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("KYREDITOR.ZUK")));
    reg->FreeElement(reg->FindElementName(QStringLiteral("EDITOR")));
    auto *saved = new TToolModel;
    saved->SetName(QStringLiteral("EDITOR"));
    saved->SetNewToolName(QStringLiteral("Editory"));
    reg->AddElement(saved);
    ASSERT_EQ(mainTool->EditorModel(), saved);
    mainTool->SaveEditorModelFile();
    ASSERT_TRUE(QFile::exists(programFolder() + QStringLiteral("KYREDITOR.ZUK")));
    // Loaded over a model the start script made: the saved one takes its
    // place, one "EDITOR" stays.
    saved->SetNewToolName(QStringLiteral("Jine"));
    mainTool->LoadEditorModelFile();
    TToolModel *loaded = mainTool->EditorModel();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(childNames(loaded->ModelTools()), QStringList{"Editory"});
    EXPECT_EQ(reg->GetClassCount(TToolModel::staticClass()), 1);
}

TEST_F(Projects, NamedViewsKeptInTheProjectsViewsFile)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile(folder, "Lesy", {"Porosty"})));
    auto *views = model()->FindChild<TProjectionInfoModel>();
    ASSERT_TRUE(views);
    views->History()->RecordView(-745000, -1045000, 2500, 5000);
    ASSERT_TRUE(views->AddNamedView(QStringLiteral("Pohled")));
    mainTool->SaveProjectionInfo();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Lesy.ZPP"))));
    mainTool->LoadProjectionInfo();
    views = model()->FindChild<TProjectionInfoModel>();
    ASSERT_TRUE(views);
    ASSERT_TRUE(views->NamedView(QStringLiteral("Pohled")));
    EXPECT_EQ(views->NamedView(QStringLiteral("Pohled"))->Scale, 2500);
}

TEST_F(Projects, AtStartTheProjectNamedOnTheCommandLineOpens)
{
    const QString file = projectFile(folder, "Lesy", {"Porosty"});
    TMainTool::SetProgramParameters({QStringLiteral("jiny.ini"), file});
    mainTool->PostMsg(tm_Intro, mainTool, nullptr, false);
    pump();
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Lesy"));
}

TEST_F(Projects, ImportWithoutAProjectIsRefused)
{
    mainTool->PostMsg(tm_Import, mainTool, nullptr, false);
    pump();
    EXPECT_EQ(host.messages().last(),
              QStringLiteral("Člověče, nemáte tady žádný projekt, něco si vytvořte nebo otevřete!"));
}

// A rectangle area of the width and height (metres) as a layer element.
TGeometryElement *areaObject(double width, double height)
{
    auto *area = new TAreaElement;
    area->AddXY(0, 0);
    area->AddXY(width, 0);
    area->AddXY(width, height);
    area->AddXY(0, height);
    auto *object = new TGeometryElement;
    object->SetGeometry(area);
    return object;
}

TEST_F(Projects, LayerStatisticsGiveTheDailyLogTheirChanges)
{
    auto *layers = entity("Layers", {});
    auto *areas = entity("POR_ARE", {});
    for (int i = 0; i < 10; ++i)
        areas->AddElement(areaObject(100, 250)); // 2.5 ha each
    auto *lines = entity("CESTY_LIN", {"a", "b"});
    auto *same = entity("BODY", {"x"});
    layers->AddElement(areas);
    layers->AddElement(lines);
    layers->AddElement(same);
    std::unique_ptr<TOwnerEntity> held(layers);

    TStatLayerInfos stat;
    stat.CreateFor(layers);
    areas->AddElement(areaObject(100, 100));
    areas->AddElement(areaObject(100, 100));
    lines->AddElement(entity("c", {}));
    // A layer named without "ARE" never shows an area; a new layer says NEW.
    auto *fresh = entity("NOVA_ARE", {});
    fresh->AddElement(areaObject(50, 100));
    layers->AddElement(fresh);
    stat.UpdateFor(layers);
    EXPECT_EQ(stat.ChangeLines(), (QStringList{"  POR_ARE  change  count+:2 area+:2", "  CESTY_LIN  change  count+:1",
                                              "  NOVA_ARE  NEW  count:1 area:0.5"}));

    // A layer gone keeps its info as it was.
    layers->FreeElement(same);
    stat.UpdateFor(layers);
    EXPECT_EQ(stat.GetCount(), 4);
}

TEST_F(Projects, ANewProjectLogsTheOpenProjectsChangesWhenLogIsOn)
{
    struct Case {
        bool log;
        bool modified;
        QStringList expected;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {" Project: Prvni", "  Porosty  change  count+:1", "  Ulozeno: ANO"}},
        {true, true, {" Project: Prvni", "  Porosty  change  count+:1", "  Ulozeno: NE (teda ne vsechno)"}},
    };
    const QString log = TMainTool::LogFileName(QDate::currentDate());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join('|').toStdString());
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("LOG"),
                                                     c.log ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        host.answers = {port::MsgButton::No};
        auto *first = new TVOZIRUVEProject;
        first->SetName(QStringLiteral("Prvni"));
        ASSERT_TRUE(mainTool->CreateNewProject(first, folder.path()));
        // Only what the next project writes is looked at.
        QFile::remove(log);
        EXPECT_EQ(model()->FindChild<TStatLayerInfos>() != nullptr, c.log) << "STAT only with LOG";
        // Data with one layer after the statistics were made; one more
        // element before the next project.
        if (c.log) {
            auto *data = entity("DATA", {});
            data->AddElement(entity("Layers", {}));
            model()->AddElement(data);
            auto *stat = model()->FindChild<TStatLayerInfos>();
            auto *porosty = entity("Porosty", {"1A1"});
            dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Layers")))->AddElement(porosty);
            stat->CreateFor(dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Layers"))));
            porosty->AddElement(entity("1A2", {}));
        }
        mainTool->Project()->SetModified(c.modified);
        host.answers = {port::MsgButton::No};
        auto *second = new TVOZIRUVEProject;
        second->SetName(QStringLiteral("Druhy"));
        ASSERT_TRUE(mainTool->CreateNewProject(second, other.path()));
        EXPECT_EQ(mainTool->LogFileOpen(), c.expected);
        EXPECT_EQ(QFile::exists(log), c.log);
    }
}

TEST_F(Projects, NamedViewsAreSavedAtQuitOnlyWhenTheyChanged)
{
    ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile(folder, "Lesy", {"Porosty"})));
    const QString file = folder.filePath(QStringLiteral("Lesy.ZPP"));
    auto *views = model()->FindChild<TProjectionInfoModel>();
    ASSERT_TRUE(views);
    views->History()->RecordView(-745000, -1045000, 2500, 5000);
    ASSERT_TRUE(views->AddNamedView(QStringLiteral("Pohled")));
    ASSERT_TRUE(mainTool->Shutdown(false));
    std::unique_ptr<TElement> back(LoadModelFile(file));
    auto *read = dynamic_cast<TProjectionInfoModel *>(back.get());
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->NamedView(QStringLiteral("Pohled")));
    EXPECT_EQ(read->NamedView(QStringLiteral("Pohled"))->Scale, 2500);

    // Nothing changed: the file is not written again.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(mainTool->Shutdown(false));
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".new")));
}

// The known errors of the map checks beside the project file: the keys
// come back whole whatever they hold, the file is written anew each time,
// and a project without a file or a folder keeps nothing.
TEST_F(Projects, KnownErrorsAreKeptWholeBesideTheProjectFile)
{
    const QString project = folder.filePath(QStringLiteral("Lesy.ZPR"));
    EXPECT_EQ(vorem::shell::KnownErrorsFileName(project), folder.filePath(QStringLiteral("Lesy.ZCH")));
    EXPECT_TRUE(vorem::shell::ReadKnownErrors(project).isEmpty()) << "no file yet";
    const QStringList keys = {
        QStringLiteral("KratkeUseky|0.199999999999999|10.00;20.00;30.50;40.25|10.00;20.00"),
        QStringLiteral("PrekryvyPloch|Překryv „porostů“ = 12 m²|1.00;2.00;3.00;4.00|0.00;0.00"),
        QStringLiteral("[ChybejiciPlochy] ; plocha|x|0.00;0.00;1.00;1.00|0.00;0.00"),
        QStringLiteral("Ztracené plochy|  2/1a  |5.00;5.00;6.00;6.00|0.00;0.00"),
    };
    QString reason;
    ASSERT_TRUE(vorem::shell::WriteKnownErrors(project, keys, &reason)) << reason.toStdString();
    EXPECT_EQ(vorem::shell::ReadKnownErrors(project), keys);
    // Written anew: what is left out is no longer known.
    ASSERT_TRUE(vorem::shell::WriteKnownErrors(project, keys.mid(1, 1)));
    EXPECT_EQ(vorem::shell::ReadKnownErrors(project), keys.mid(1, 1));
    // Nowhere to write: false with the reason, nothing made.
    const QString missing = folder.filePath(QStringLiteral("chybi/Lesy.ZPR"));
    EXPECT_FALSE(vorem::shell::WriteKnownErrors(missing, keys, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QFile::exists(vorem::shell::KnownErrorsFileName(missing)));
    EXPECT_FALSE(vorem::shell::WriteKnownErrors(QString(), keys));
}

} // namespace
} // namespace pluvo::test
