// Every window a forester needs, reached from the main window on the
// offscreen platform: the program's own start scripts (app/data) make the
// menu "LHP", and each menu item, menu entry and forestry button is driven
// to the window or the result it opens, on the sample plan beside the
// program.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SampleLiteStore.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"
#include "app/shell/CentralDialogsWindow.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/Desktop.h"
#include "app/shell/ForestryButtons.h"
#include "app/shell/MainWindow.h"
#include "app/shell/PlanRuns.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/TabulkaForm.h"
#include "app/shell/VyhlSoub.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_Explorer.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "app/shell/map/LayerImportDialog.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "app/shell/thematic/t_ThematicMapsEditor.h"
#include "forest/model/ForestModelModule.h"
#include "forest/stores/paradox/TabulkaForm.h"
#include "forest/unit/sources/Zdroje.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/tests/KilledReplacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

#ifndef VOREM_APP_DATA
#error "VOREM_APP_DATA names the program's start scripts"
#endif

namespace pluvo::test {
namespace {

// The program's start scripts and the scripts of its menus, copied into
// the program folder of the test.
// Copies a folder with everything in it.
void copyReachTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

void copyAppData(const QString &programFolder)
{
    copyReachTree(QStringLiteral(VOREM_APP_DATA), programFolder);
}

class DesktopReach : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_shell_reach";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
        // The sample plan with its code lists (copied from the plan written
        // once per run) and rules, once per process; each test works on a
        // copy in its program folder.
        vorem::sample::RegisterSampleClasses();
        InitForestModelModule();
        InitForestViewsModule();
        written = new QTemporaryDir;
        QString reason;
        const QString sample = written->filePath(QStringLiteral("vzor"));
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, written->path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleCursorRules(sample, &reason)) << reason.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete written;
        written = nullptr;
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitForestModelModule();
        InitForestViewsModule();
        vorem::shell::InitDataEntryModule();
        vorem::shell::InitPlanRunsModule();
        vorem::shell::InitCentralWindowsModule();
        InitShellExploreModule();
        InitShellMapModule();
        InitDisplayScriptsModule();
        RegisterLayoutThematicClasses();
        RegisterShellThematicClasses();
        copyAppData(programFolder());
        copyReachTree(written->path(), programFolder());
        desktop = std::make_unique<vorem::shell::Desktop>(false);
        DeliverMessagesFromEventLoop(*World());
        vorem::shell::SetStandQuestion([](QString &stand) {
            stand = QStringLiteral("1A1");
            return true;
        });
        mainTool->DoIt();
        ASSERT_NE(window(), nullptr);
    }
    void TearDown() override
    {
        vorem::shell::SetStandQuestion({});
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != window())
                w->close();
        QApplication::processEvents();
        desktop.reset();
        ShellTest::TearDown();
    }
    vorem::shell::MainWindow *window() const { return desktop->Window(); }

public:
    const port::ScriptedHost &scripted() const { return host; }
    template <typename W> W *shown(const QString &title = QString()) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<W *>(w); found && found->isVisible() &&
                                                     (title.isEmpty() || found->windowTitle() == title))
                return found;
        return nullptr;
    }
    bool messageShown(const QString &start) const
    {
        for (const auto &call : host.calls)
            if (call.kind == QLatin1String("message") && call.text.startsWith(start))
                return true;
        return false;
    }

protected:
    static QTemporaryDir *written;
    std::unique_ptr<vorem::shell::Desktop> desktop;
};

QTemporaryDir *DesktopReach::written = nullptr;

TEST_F(DesktopReach, EachItemOfTheMenuLhpOpensItsWindow)
{
    const QString xml = programFolder() + QStringLiteral("plan.xml");
    host.chosenFiles = {xml};
    const struct {
        const char *caption;
        const char *shortcut;
        std::function<bool(const DesktopReach &)> opened;
    } cases[] = {
        {"Plochý &pohled porostu…", "Ctrl+Shift+P",
         [](const DesktopReach &t) {
             return t.shown<vorem::shell::FlatViewWindow>(QStringLiteral("Plochý pohled – porost 1A1")) != nullptr;
         }},
        {"&Zadání dřevin porostu…", "Ctrl+Shift+D",
         [](const DesktopReach &t) {
             return t.shown<vorem::shell::DataEntryWindow>(QStringLiteral("Zadání dřevin – porost 1A1")) != nullptr;
         }},
        {"&Výpočty LHP", "Ctrl+Shift+V",
         [](const DesktopReach &t) { return t.messageShown(QStringLiteral("Výpočty LHP: zapsáno souborů ")); }},
        {"&Sestavy LHP", "Ctrl+Shift+S",
         [](const DesktopReach &t) { return t.messageShown(QStringLiteral("Výpočty a sestavy LHP: zapsáno souborů ")); }},
        {"&Export LHP do XML…", "Ctrl+Shift+X",
         [xml](const DesktopReach &t) {
             return t.messageShown(QStringLiteral("Export LHP do XML: zapsáno souborů 1 ")) && QFile::exists(xml);
         }},
        // Without a server the login form is left: the list says it stays shut.
        {"Seznam &LHC (centrální databáze)…", "Ctrl+Shift+L",
         [](const DesktopReach &t) {
             bool login = false;
             for (const auto &call : t.scripted().calls)
                 login = login || call.kind == QLatin1String("login");
             return login && t.messageShown(QStringLiteral("Databáze LHC nebude otevřena."));
         }},
    };
    QMenu *menu = window()->ScriptMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("&LHP"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8(c.caption))
                item = a;
        ASSERT_TRUE(item);
        EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(c.shortcut));
        EXPECT_FALSE(c.opened(*this));
        item->trigger();
        pump();
        EXPECT_TRUE(c.opened(*this)) << host.messages().join('\n').toStdString();
    }
    // The statistics wrote their tables into the plan's "vypocty".
    EXPECT_TRUE(QDir(programFolder() + QStringLiteral("vzor/LHP/DATA/vypocty")).exists());
}

TEST_F(DesktopReach, TheMapWindowsMapManagerOpensTheThematicMapsWindow)
{
    auto *maps = new TThematicMaps;
    maps->SetName(QStringLiteral("MAPS"));
    maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
    for (const QString &name : {QStringLiteral("Porostní mapa"), QStringLiteral("Cesty")}) {
        maps->SetNewMap(name);
        maps->LastMap()->SetNewLayer(QStringLiteral("Layers"));
    }
    maps->SetMapName(QStringLiteral("Porostní mapa"));
    World()->ObjectModel()->AddElement(maps);
    TGraphicForm *map = vorem::shell::OpenProjectMapWindow(*mainTool, nullptr, 5000);
    ASSERT_TRUE(map);
    pump();
    // The manager sits among the window's monitors, its frame in their bar.
    TMapManagerFrame *manager = nullptr;
    for (int i = 0; i < map->ToolCount(); ++i)
        if (auto *group = dynamic_cast<TTechnology *>(map->GetTool(i)))
            for (int j = 0; j < group->ToolCount(); ++j)
                if (auto *m = dynamic_cast<TMapManagerFrame *>(group->GetTool(j)))
                    manager = m;
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->Maps(), maps);
    // The window shows the manager's map, so that the layers the thematic
    // windows switch on and off show or go.
    auto *shown = dynamic_cast<TEntity *>(map->Input());
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->IndexOf(maps->ActualMap()), 0);
    ASSERT_TRUE(manager->Combo());
    EXPECT_EQ(manager->Combo()->count(), 2);
    EXPECT_EQ(manager->Combo()->currentText(), QStringLiteral("Porostní mapa"));
    auto *button = manager->Frame()->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    ASSERT_TRUE(button);
    // The button opens the thematic maps dialog over the manager's maps,
    // on the map shown.
    QString caption;
    int mapItems = 0, layerFrames = 0;
    // "Přezobrazit" of the dialog draws the window again.
    for (int i = 0; i < 20 && map->Drawing(); ++i)
        pump();
    const int drawings = map->Drawings();
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        if (auto *form = dynamic_cast<TThematicMapsEditor_Form *>(&f)) {
            caption = f.Caption();
            mapItems = form->MapList->topLevelItemCount();
            layerFrames = int(form->LayerFrames().size());
            form->b_Prezobrazit->click();
        }
        return 2;
    });
    button->click();
    pump();
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Porostní mapa "));
    EXPECT_EQ(mapItems, 2);
    EXPECT_EQ(layerFrames, 1);
    EXPECT_GT(map->Drawings(), drawings);
}

TEST_F(DesktopReach, TheThematicMapsWindowOpensOverTheProjectsMaps)
{
    auto *maps = new TThematicMaps;
    maps->SetName(QStringLiteral("MAPS"));
    maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
    maps->SetNewMap(QStringLiteral("Porostní mapa"));
    maps->SetMapName(QStringLiteral("Porostní mapa"));
    maps->LastMap()->SetNewLayer(QStringLiteral("Layers"));
    World()->ObjectModel()->AddElement(maps);
    QAction *item = nullptr;
    for (QAction *a : window()->ScriptMenu()->actions())
        if (a->text() == QStringLiteral("Tematické &mapy"))
            item = a;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut().toString(), QStringLiteral("Ctrl+Shift+M"));
    item->trigger();
    pump();
    TThematicMaps_Editor *editor = nullptr;
    for (int i = 0; i < mainTool->ToolCount(); ++i)
        if (auto *e = dynamic_cast<TThematicMaps_Editor *>(mainTool->GetTool(i)))
            editor = e;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Input(), maps);
    ASSERT_TRUE(editor->EditorForm());
    EXPECT_TRUE(editor->Visible());
}

TEST_F(DesktopReach, TheExplorerLeadsToThePropertyEditorAndImportToTheLayerDialog)
{
    // Zobrazení › Struktura objektového modelu, then "Vlastnosti" of a node.
    window()->Action(QStringLiteral("a_ObjectModel"))->trigger();
    pump();
    TExplorer *explorer = nullptr;
    for (int i = 0; i < mainTool->ToolCount(); ++i)
        if (auto *e = dynamic_cast<TExplorer *>(mainTool->GetTool(i)))
            explorer = e;
    ASSERT_TRUE(explorer);
    TExplorerForm *form = explorer->FormIfAny();
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Prohlížeč modelu"));
    form->Tree()->setCurrentItem(form->Tree()->topLevelItem(0));
    form->RunMenuItem(QStringLiteral("Vlastnosti"));
    pump();
    EXPECT_TRUE(shown<TFProp>());

    // Soubor › Import vrstev… runs the layer import dialog (modal: it is
    // looked at and cancelled when it shows).
    QAction *import = window()->Action(QStringLiteral("a_ImportBlk"));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->text(), QStringLiteral("&Import vrstev…"));
    EXPECT_EQ(import->shortcut().toString(), QStringLiteral("Ctrl+I"));
    bool dialogShown = false;
    QTimer::singleShot(0, [&dialogShown] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = dynamic_cast<vorem::shell::TF_layimpForm *>(w); dialog && dialog->isVisible()) {
                dialogShown = true;
                dialog->reject();
            }
    });
    import->trigger();
    pump();
    EXPECT_TRUE(dialogShown);
}

// The statistics of the plan give the windows their turns while they work:
// the progress window shows, a second plan run started meanwhile from the
// menu is refused, and a quit asked for meanwhile waits for the run's end.
TEST_F(DesktopReach, StatisticsRunKeepsTheWindowsAnswering)
{
    QMenu *menu = window()->ScriptMenu();
    ASSERT_TRUE(menu);
    const auto item = [menu](const char *caption) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8(caption))
                return a;
        return nullptr;
    };
    QAction *statistics = item("&Výpočty LHP");
    QAction *reports = item("&Sestavy LHP");
    QAction *exit = window()->Action(QStringLiteral("a_Exit"));
    ASSERT_TRUE(statistics && reports && exit);
    bool turnTaken = false;
    bool progressShown = false;
    QString working;
    QTimer::singleShot(0, [&] {
        turnTaken = true;
        working = WorkingLongRun();
        progressShown = shown<vorem::shell::ProgressWindow>() != nullptr;
        reports->trigger();
        exit->trigger();
    });
    statistics->trigger();
    pump();
    EXPECT_TRUE(turnTaken);
    EXPECT_EQ(working, QStringLiteral("Výpočty LHP"));
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(messageShown(QStringLiteral("Výpočty LHP právě běží;"))) << host.messages().join('\n').toStdString();
    EXPECT_FALSE(messageShown(QStringLiteral("Výpočty a sestavy LHP: zapsáno")));
    EXPECT_TRUE(messageShown(QStringLiteral("Výpočty LHP: zapsáno souborů ")));
    EXPECT_TRUE(mainTool->Protocol().contains(QStringLiteral("Aplikaci lze ukončit až po doběhnutí: Výpočty LHP")))
        << mainTool->Protocol().join('\n').toStdString();
    // Once the run has ended the progress window goes and the next run
    // goes through.
    EXPECT_TRUE(WorkingLongRun().isEmpty());
    EXPECT_EQ(shown<vorem::shell::ProgressWindow>(), nullptr);
    reports->trigger();
    pump();
    EXPECT_TRUE(messageShown(QStringLiteral("Výpočty a sestavy LHP: zapsáno souborů ")));
}

TEST_F(DesktopReach, TheForestryButtonExportXmlRunsTheProgramsScript)
{
    // The row as the program installs it under the listing field.
    vorem::shell::ForestryButtons *row =
        vorem::shell::InstallForestryButtons(*window(), vorem::shell::ForestryTransfer());
    ASSERT_TRUE(row);
    const QString xml = programFolder() + QStringLiteral("tlacitko.xml");
    host.chosenFiles = {xml};
    row->Button(QStringLiteral("Export  XML"))->click();
    pump();
    EXPECT_TRUE(QFile::exists(xml)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(messageShown(QStringLiteral("Export LHP do XML: zapsáno souborů 1 ")));
}

// A plan whose plan-level folder lacks its organisation levels, opened from
// the menu "LHP": the data module makes ORGUR1.DB and ORGUR2.DB and shows
// the table window (as the program installs it on a screen) for each, and
// the rows typed there are in the tables when the plan's window opens.
TEST_F(DesktopReach, APlanWithoutOrganisationLevelsAsksForThemInTheTableWindow)
{
    const QDir phs(programFolder() + QStringLiteral("vzor/LHP/PHS"));
    ASSERT_TRUE(phs.exists());
    for (const QString &file : phs.entryList(QDir::Files)) {
        if (file.startsWith(QLatin1String("ORGUR1."), Qt::CaseInsensitive) ||
            file.startsWith(QLatin1String("ORGUR2."), Qt::CaseInsensitive)) {
            ASSERT_TRUE(QFile::remove(phs.filePath(file))) << file.toStdString();
        }
    }
    vorem::shell::InstallTabulkaForm();
    QStringList labels;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&labels] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = dynamic_cast<vorem::shell::TTabulkaForm *>(w); form && form->isVisible()) {
                labels << form->Label1->text();
                form->DBGrid1->item(0, 0)->setText(QString::number(labels.size()));
                form->DBGrid1->item(0, 1)->setText(QStringLiteral("Úroveň %1").arg(labels.size()));
                form->accept();
            }
    });
    answerer.start(10);
    QAction *item = nullptr;
    for (QAction *a : window()->ScriptMenu()->actions())
        if (a->text() == QStringLiteral("Plochý &pohled porostu…"))
            item = a;
    ASSERT_TRUE(item);
    item->trigger();
    pump();
    answerer.stop();
    pluvo::SetTabulkaForm({});
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Zapiš čiselník správ( lesních závodů )."),
                                   QStringLiteral("Zapiš čiselník revírů")}));
    EXPECT_TRUE(shown<vorem::shell::FlatViewWindow>()) << host.messages().join('\n').toStdString();
    bde::Database db(phs.path());
    for (const char *file : {"ORGUR1.DB", "ORGUR2.DB"}) {
        SCOPED_TRACE(file);
        bde::Table table(&db);
        table.setTableName(QString::fromLatin1(file));
        table.open();
        ASSERT_EQ(table.recordCount(), 1);
        table.first();
        EXPECT_TRUE(table.value(QStringLiteral("POPIS")).toString().startsWith(QStringLiteral("Úroveň ")));
    }
}

// An SQLite plan whose files carry no write bits (a plan given to be read),
// chosen for the menu LHP when no sample plan is beside the program: the
// flat view opens on it and says once that its changes cannot be saved,
// naming the file; the data-entry window opens on it too without saying it
// again, its grid takes no typing and its status line says why, its save
// is refused there, and it closes without asking. The plan's folders are
// byte for byte as they were, nothing made beside the files.
TEST_F(DesktopReach, APlanThatCannotBeWrittenOpensForReadingAndSaysSoOnce)
{
    ASSERT_TRUE(QDir(programFolder() + QStringLiteral("vzor/LHP")).removeRecursively());
    const QString store = programFolder() + QStringLiteral("lite/LHP/vzor.s3db");
    QString reason;
    ASSERT_TRUE(vorem::sample::test::WriteSampleLiteStore(store, programFolder(), &reason)) << reason.toStdString();
    const QStringList folders{programFolder() + QStringLiteral("lite/LHP"), programFolder() + QStringLiteral("lite/PHS")};
    const bde::testing::FolderBytes before = bde::testing::folderBytes(folders);
    ASSERT_TRUE(before.count(store));
    const auto readBits = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const auto &[file, bytes] : before)
        ASSERT_TRUE(QFile::setPermissions(file, readBits));
    const auto writable = qScopeGuard([&before, readBits] {
        for (const auto &[file, bytes] : before)
            QFile::setPermissions(file, readBits | QFileDevice::WriteOwner);
    });
    const auto menuItem = [this](const QString &caption) {
        for (QAction *a : window()->ScriptMenu()->actions())
            if (a->text() == caption)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    const auto saidReadOnly = [this] { return host.messages().filter(QStringLiteral("jen pro čtení")); };

    host.chosenFiles = {programFolder() + QStringLiteral("lite/LHP")};
    ASSERT_TRUE(menuItem(QStringLiteral("Plochý &pohled porostu…")));
    menuItem(QStringLiteral("Plochý &pohled porostu…"))->trigger();
    pump();
    auto *flat = shown<vorem::shell::FlatViewWindow>(QStringLiteral("Plochý pohled – porost 1A1"));
    ASSERT_TRUE(flat) << host.messages().join('\n').toStdString();
    auto *values = flat->findChild<QTableWidget *>(QStringLiteral("PlochyPohled"));
    ASSERT_TRUE(values);
    EXPECT_GT(values->rowCount(), 10);
    const QString phs = programFolder() + QStringLiteral("lite/PHS/");
    EXPECT_EQ(saidReadOnly(), QStringList{QStringLiteral("Data LHP jsou otevřena jen pro čtení a změny v nich nelze "
                                                         "uložit: do souborů ") +
                                          store + QStringLiteral(", ") + phs + QStringLiteral("PHS.s3db, ") + phs +
                                          QStringLiteral("KategPor.s3db nelze zapisovat.")})
        << host.messages().join('\n').toStdString();

    menuItem(QStringLiteral("&Zadání dřevin porostu…"))->trigger();
    pump();
    QPointer<vorem::shell::DataEntryWindow> entry =
        shown<vorem::shell::DataEntryWindow>(QStringLiteral("Zadání dřevin – porost 1A1"));
    ASSERT_TRUE(entry) << host.messages().join('\n').toStdString();
    EXPECT_GT(entry->grid().RowCount(), 1);
    EXPECT_FALSE(entry->saveButton()->isEnabled());
    const QString readOnly =
        QStringLiteral("Data LHP jsou otevřena jen pro čtení: do souboru vzor.s3db nelze zapisovat.");
    EXPECT_EQ(entry->statusText(), readOnly);
    // The grid takes no typing: "60" clicked into the first row's species
    // and Enter leave the row as the plan has it, and the status line
    // still says why.
    TStringGridMuj &grid = entry->grid();
    const int species = grid.ColDleProperty(QStringLiteral("DR_ZKR"));
    ASSERT_GE(species, 0);
    const QString before1 = grid.Cell(species, 1);
    ASSERT_FALSE(before1.isEmpty());
    vorem::shell::GridView *view = entry->view();
    const QPointF at = view->visualRect(view->model()->index(0, species)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    EXPECT_EQ(grid.Col(), species);
    EXPECT_EQ(grid.Row(), 1);
    for (const auto &[key, text] : {std::pair{Qt::Key_6, "6"}, std::pair{Qt::Key_0, "0"}, std::pair{Qt::Key_Return, "\r"}}) {
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(view, &typed);
    }
    pump();
    EXPECT_EQ(grid.Cell(species, 1), before1);
    EXPECT_FALSE(entry->hasUnsavedEdits());
    EXPECT_EQ(entry->statusText(), readOnly);
    QAction *saveKey = nullptr;
    for (QAction *a : entry->actions())
        if (a->shortcut() == QKeySequence(QKeySequence::Save))
            saveKey = a;
    ASSERT_TRUE(saveKey);
    saveKey->trigger();
    pump();
    EXPECT_EQ(entry->statusText(), QStringLiteral("Oddělení 1 nelze uložit: do souboru vzor.s3db nelze zapisovat."));
    EXPECT_EQ(saidReadOnly().size(), 1) << host.messages().join('\n').toStdString();
    // Closed by its button: nothing is asked, the window goes.
    entry->findChild<QPushButton *>(QStringLiteral("b_Zavrit"))->click();
    flat->close();
    pump();
    EXPECT_FALSE(entry && entry->isVisible());
    for (const auto &call : host.calls)
        EXPECT_NE(call.text, QStringLiteral("Uložit změny?"));
    const bde::testing::FolderBytes after = bde::testing::folderBytes(folders);
    EXPECT_TRUE(after == before) << "changed or made beside the plan: "
                                 << bde::testing::differingFiles(before, after).join(' ').toStdString();
}

// The forestry button of the EVL overlay opens the plan source the person
// chooses: the data module asks in the source chooser, the desktop's answer
// to the host's source question, with the sources chosen recently; the
// folder chosen there is opened, written back to joq.ini and remembered.
TEST_F(DesktopReach, TheEvlButtonAsksForThePlanSourceInTheSourceChooser)
{
    host.onChooseSource = vorem::shell::ChooseSourceInWindow;
    SetUserConfigFolder(programFolder() + QStringLiteral("config"));
    vorem::shell::ForestryButtons *row =
        vorem::shell::InstallForestryButtons(*window(), vorem::shell::ProgramForestryTransfer());
    ASSERT_TRUE(row);
    const QString plan = QDir::cleanPath(programFolder() + QStringLiteral("vzor/LHP/DATA"));
    QString caption;
    bool remembered = false, newFolder = true;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *chooser = dynamic_cast<vorem::shell::TS_VyhlSoub1 *>(w); chooser && chooser->isVisible()) {
                caption = chooser->windowTitle();
                remembered = chooser->stGrmZdrojeView->isVisible();
                newFolder = chooser->novyAdresar->isVisible();
                chooser->Edit1->setText(plan);
                chooser->vybrat->click();
            }
    });
    answerer.start(10);
    row->Button(QStringLiteral("Překryv ZAKu s EVL do číselníku  PorEVL"))->click();
    pump();
    answerer.stop();
    EXPECT_EQ(caption, QStringLiteral("Vyhledej adresář dat qobu ze kterého budeš načítat."));
    EXPECT_TRUE(remembered);
    EXPECT_FALSE(newFolder);
    EXPECT_EQ(IniFile(QDir(programFolder()).filePath(QStringLiteral("joq.ini")))
                  .ReadString(QStringLiteral("DATABASE"), QStringLiteral("DataNacist"), QString()),
              QStringLiteral("PATH=") + plan);
    EXPECT_NE(NactiZdroje()->podleAdresare(plan), nullptr);
    SetUserConfigFolder(QString());
    bool opened = false;
    for (const auto &call : host.calls)
        opened = opened || call.text.startsWith(QStringLiteral("Zdroj nelze otevřít"));
    EXPECT_FALSE(opened) << host.messages().join('\n').toStdString();
    host.onChooseSource = nullptr;
}

// Last: once the program has been asked to quit, modal runs return at once.
TEST_F(DesktopReach, EndingTheProgramAsksTheDataEntryWindowAboutValuesNotStored)
{
    auto *entry = vorem::shell::OpenSpeciesEntryWindow(QString(), QStringLiteral("1A1"), QString());
    ASSERT_TRUE(entry);
    QPointer<vorem::shell::DataEntryWindow> open(entry);
    TStringGridMuj &grid = entry->grid();
    ASSERT_TRUE(grid.PresunNaBunku(grid.ColDleProperty(QStringLiteral("VYSKA")), 1));
    for (QChar key : QStringLiteral("29\r")) {
        QChar k = key;
        grid.KeyPress(k);
    }
    ASSERT_TRUE(entry->hasUnsavedEdits());
    auto asked = [this] {
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("ask") && call.text == QStringLiteral("Uložit změny?");
        return n;
    };
    // Storno: the window and the program stay.
    host.answers = {port::MsgButton::Cancel};
    desktop->QuitApplication();
    EXPECT_EQ(asked(), 1);
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    // Ano: stored, and the window goes.
    host.answers = {port::MsgButton::Yes};
    desktop->QuitApplication();
    EXPECT_EQ(asked(), 2);
    QApplication::processEvents();
    EXPECT_TRUE(!open || !open->isVisible());
}

} // namespace
} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
