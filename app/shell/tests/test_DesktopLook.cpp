// The desktop as a forester sees it on a screen of 1600 × 1000 (Qt's
// offscreen platform given that screen): the map of the sample unit opens
// below the main window's menus and shows the whole unit, every window lies
// on the screen, the windows and Qt's own dialogs speak Czech, the choosers
// open at the project's data folder, and the property editor of a unit
// reads its values without opening a box.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"
#include "app/shell/DataEntryWindow.h"
#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/QtHost.h"
#include "app/shell/SmallForms.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Options.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/LayerImportDialog.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_MapPrintTools.h"
#include "app/shell/map/t_Viewer.h"
#include "forest/model/ForestModelModule.h"
#include "forest/stores/paradox/StoreModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/layout/views/e_View.h"
#include "platform/script/ui/ScriptEditor.h"
#include "platform/script/ui/SyntaxFindDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

// The screen of a forester's desktop: Qt's offscreen platform reads its
// screens from a file named in the platform's name, which must be set
// before the application object is made.
class ScreenOfTheDesktop : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString file = m_folder.filePath(QStringLiteral("screen.json"));
        QFile json(file);
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
                   R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        json.close();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + file).toLocal8Bit());
        EnsureControlsTestApplication();
    }

private:
    QTemporaryDir m_folder;
};

[[maybe_unused]] ::testing::Environment *const screenOfTheDesktop =
    ::testing::AddGlobalTestEnvironment(new ScreenOfTheDesktop);

// The texts Qt shows when its own words are not translated, and the
// English words our windows once showed. A widget's text is compared
// whole, without its accelerator mark, a colon or dots at its end.
const char *const kEnglishTexts[] = {
    "Cancel", "Open", "Save", "Yes", "No", "Look in", "File name", "Files of type", "Directory", "Folder",
    "Back", "Forward", "Parent Directory", "Create New Folder", "List View", "Detail View", "Choose", "Name",
    "Size", "Type", "Date Modified", "Basic colors", "Custom colors", "Pick Screen Color", "Add to Custom Colors",
    "Hue", "Sat", "Val", "Red", "Green", "Blue", "Alpha channel", "Select Color", "Select Font", "Font",
    "Font style", "Effects", "Strikeout", "Underline", "Sample", "Writing System", "Close", "Apply", "Reset",
    "Help", "Discard", "Abort", "Retry", "Ignore", "Yes to All", "No to All", "Progress", "Process", "Options",
    "Watch", "Insert", "Overwrite", "Modified", "Read only", "Properties", "Property", "Value", "Cut", "Copy",
    "Paste", "Undo", "Redo", "Find or replace text", "Text to find", "Text to insert", "Direction", "Scope",
    "Origin", "Replace all", "Pick font", "Control Chars"};

QString bareText(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

// The English texts the window shows: its title, buttons, labels, group
// boxes, page tabs, menus and actions, the headers of its lists and the
// status bar.
QStringList englishTextsOf(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (auto *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    for (auto *label : window->findChildren<QLabel *>())
        texts << label->text();
    for (auto *box : window->findChildren<QGroupBox *>())
        texts << box->title();
    for (auto *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    for (auto *menu : window->findChildren<QMenu *>())
        texts << menu->title();
    for (auto *action : window->findChildren<QAction *>())
        texts << action->text();
    for (auto *header : window->findChildren<QHeaderView *>())
        if (header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
    for (auto *status : window->findChildren<QStatusBar *>())
        texts << status->currentMessage();
    // The cells of the lists and trees shown (the rows under the view's
    // root, the first column of names left aside): kinds, sizes, dates.
    QStringList cells;
    for (auto *view : window->findChildren<QAbstractItemView *>()) {
        const QAbstractItemModel *model = view->model();
        if (!model || !view->isVisible())
            continue;
        // A list shows one column; trees and tables those not hidden.
        if (qobject_cast<QListView *>(view))
            continue;
        const auto hidden = [view](int column) {
            if (auto *tree = qobject_cast<QTreeView *>(view))
                return tree->isColumnHidden(column);
            auto *table = qobject_cast<QTableView *>(view);
            return table && table->isColumnHidden(column);
        };
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < std::min(model->rowCount(root), 50); ++row)
            for (int column = 1; column < model->columnCount(root); ++column)
                if (!hidden(column))
                    cells << model->index(row, column, root).data().toString();
    }
    texts << cells;
    QStringList english;
    for (const QString &text : std::as_const(texts))
        for (const char *word : kEnglishTexts)
            if (bareText(text).compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                english << text;
    // English month names and a time zone in dates and times.
    static const QRegularExpression englishDate(
        QStringLiteral("\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec|AM|PM|UTC)\\b"));
    for (const QString &cell : std::as_const(cells))
        if (englishDate.match(cell).hasMatch() || cell.endsWith(QLatin1String(" File")) || cell.endsWith(QLatin1String("bytes")))
            english << cell;
    english.removeDuplicates();
    return english;
}

class DesktopLook : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        InitShellExploreModule();
        InitForestModelModule();
        InitParadoxStoreModule();
        InitForestUnitModule();
        InitForestViewsModule();
        vorem::shell::InitDataEntryModule();
        desktop = std::make_unique<vorem::shell::Desktop>(false);
        DeliverMessagesFromEventLoop(*World());
        desktop->CreateMainWindow(*mainTool);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Closing one window may free others (the script editor its watch
        // window).
        QList<QPointer<QWidget>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != desktop->Window())
                open << w;
        for (const QPointer<QWidget> &w : std::as_const(open))
            if (w)
                w->close();
        QApplication::processEvents();
        pump();
        desktop.reset();
        ControlsTest::TearDown();
    }
    // The sample folder as the build writes it: the map data, the
    // symbology, the project file and the plan.
    QString writeSample()
    {
        const QString folder = sampleRoot.filePath(QStringLiteral("vzor"));
        QString reason;
        EXPECT_TRUE(vorem::sample::WriteSampleProject(folder));
        EXPECT_TRUE(vorem::sample::test::WriteSamplePlanCopy(folder, programFolder(), &reason)) << reason.toStdString();
        EXPECT_TRUE(vorem::sample::WriteSampleCursorRules(folder, &reason)) << reason.toStdString();
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        SaveModelFile(&project, QDir(folder).filePath(QStringLiteral("Vzor.ZPR")));
        return folder;
    }
    TGraphicForm *openSampleMap(const QString &folder)
    {
        TGraphicForm *window = vorem::shell::OpenSampleProject(*mainTool, folder);
        for (int i = 0; window && i < 50 && (window->Drawing() || i < 3); ++i) {
            QApplication::processEvents();
            pump();
        }
        return window;
    }
    // Runs `open`, which shows a modal window, and hands that window to
    // `look` once it is shown; then the window is closed.
    static void withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &look)
    {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            poll.stop();
            seen = true;
            look(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start(20);
        open();
        EXPECT_TRUE(seen) << "no modal window was shown";
    }
    static QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QTemporaryDir sampleRoot;
    std::unique_ptr<vorem::shell::Desktop> desktop;
};

// The file dialogs' filters name their patterns once, whether the caption
// named them already or not.
TEST(QtFileFilterTest, PatternsAreNamedOnce)
{
    const struct {
        const char *ours;
        const char *qt;
    } cases[] = {
        {"Všechny soubory (*.*)|*.*", "Všechny soubory (*.*)"},
        {"Všechny soubory|*.*", "Všechny soubory (*.*)"},
        {"Skripty PLUVOu (*.QEX)|*.qex", "Skripty PLUVOu (*.qex)"},
        {"Tvary|*.shp;*.dbf|Vše|*.*", "Tvary (*.shp *.dbf);;Vše (*.*)"},
        {"*.txt", "*.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vorem::shell::QtFileFilter(QString::fromUtf8(c.ours)), QString::fromUtf8(c.qt)) << c.ours;
}

TEST_F(DesktopLook, TheScreenIsTheDesktops)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 1000));
}

// The sample's map window lies below the main window's menus, and its
// first view holds every layer of the unit whole, after the window's tool
// bar took its height.
TEST_F(DesktopLook, TheMapOpensBelowTheMenusShowingTheWholeUnit)
{
    TGraphicForm *window = openSampleMap(writeSample());
    ASSERT_TRUE(window);
    QWidget *map = window->GraphicForm()->ExtendedWindow()->window();
    QMenuBar *menus = desktop->Window()->menuBar();
    const QRect menuArea(menus->mapToGlobal(QPoint(0, 0)), menus->size());
    EXPECT_FALSE(map->frameGeometry().intersects(menuArea))
        << "map " << map->frameGeometry().y() << ".." << map->frameGeometry().bottom() << ", menus "
        << menuArea.y() << ".." << menuArea.bottom();
    EXPECT_TRUE(freeArea().contains(map->frameGeometry()));

    QWidget *image = window->GraphicForm()->Image();
    TPageProjection *p = window->Projection();
    // The picture's edges and a pixel more: the whole map just fits.
    const double pixel = std::abs(p->GetModelX(1) - p->GetModelX(0));
    const double x0 = p->GetModelX(0) - pixel, x1 = p->GetModelX(image->width() - 1) + pixel;
    const double y0 = p->GetModelY(0) + pixel, y1 = p->GetModelY(image->height() - 1) - pixel;
    auto *data = dynamic_cast<TOwnerEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    int layers = 0;
    for (TElement *child : data->Children()) {
        auto *layer = dynamic_cast<TRectEntity *>(child);
        if (!layer || layer->MinX() > layer->MaxX())
            continue;
        ++layers;
        SCOPED_TRACE(layer->GetName().toStdString());
        EXPECT_GE(layer->MinX(), std::min(x0, x1));
        EXPECT_LE(layer->MaxX(), std::max(x0, x1));
        EXPECT_GE(layer->MinY(), std::min(y0, y1));
        EXPECT_LE(layer->MaxY(), std::max(y0, y1));
    }
    EXPECT_GT(layers, 0);
}

// Every window of the desktop lies wholly on the screen's free area, also
// the progress window of more processes than the screen holds panels.
TEST_F(DesktopLook, EveryWindowLiesOnTheScreen)
{
    const QString sample = writeSample();
    ASSERT_TRUE(openSampleMap(sample));
    mainTool->PostTextMsg(tm_AddToProtocol, QStringLiteral("řádek protokolu"));
    mainTool->PostMsg(tm_Explore, mainTool, World()->ObjectModel(), false);
    mainTool->PostMsg(tm_EditElement, mainTool, World()->ObjectModel(), false);
    pump();
    desktop->OpenScriptEditor(World());
    vorem::shell::DataEntryWindow *grid = vorem::shell::OpenSpeciesEntryWindow(
        vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"), vorem::sample::SampleCursorRulesFile(sample));
    ASSERT_TRUE(grid);
    grid->setAttribute(Qt::WA_DeleteOnClose, false);
    std::vector<TTool *> processes;
    for (int i = 0; i < 12; ++i) {
        auto *process = new TTool;
        mainTool->AddTool(process);
        process->StartProgress(QStringLiteral("Krok %1").arg(i + 1), 0, 10);
        processes.push_back(process);
    }
    QApplication::processEvents();
    pump();

    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        shown << w->objectName();
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(freeArea().contains(frame))
            << w->metaObject()->className() << " \"" << w->windowTitle().toStdString() << "\" at " << frame.x()
            << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
    EXPECT_GE(shown.size(), 7) << shown.join(',').toStdString();
    for (TTool *process : processes)
        process->EndProgress();
    pump();
    delete grid;
}

// The viewer of a page layout of the map opens whole on the screen and
// large, the whole layout filling its picture; opened from a window still
// open (the window "Mapový list" at the top right), it keeps clear of it.
TEST_F(DesktopLook, TheLayoutViewerOpensLargeWithTheWholeLayoutClearOfItsOpener)
{
    TGraphicForm *window = openSampleMap(writeSample());
    ASSERT_TRUE(window);
    TElement *data = MapWindowData(window);
    ASSERT_TRUE(data);
    const QRect free = freeArea();
    QWidget sheetForm;
    sheetForm.setWindowTitle(QStringLiteral("Mapový list"));
    sheetForm.resize(540, 220);
    sheetForm.move(free.right() - 560, free.top() + 48);
    sheetForm.show();
    QApplication::processEvents();
    for (QWidget *opener : {static_cast<QWidget *>(nullptr), &sheetForm}) {
        SCOPED_TRACE(opener ? "beside the sheet's window" : "without a window");
        TMapLayoutSettings settings;
        settings.Scale = 5000;
        settings.Across = 2;
        const TDoubleRect shown = window->Projection()->GetModelView();
        TDesktop *layout = BuildMapPageLayout(data, (shown.MinX + shown.MaxX) / 2, (shown.MinY + shown.MaxY) / 2, settings);
        ASSERT_TRUE(layout);
        const TDoubleRect box{layout->MinX(), layout->MinY(), layout->MaxX(), layout->MaxY()};
        TFormToolManager *viewer = ShowLayoutInViewer(layout, QStringLiteral("Rozvržení mapy – Vzor"), QString(), opener);
        ASSERT_TRUE(viewer && viewer->Form() && viewer->Form()->Window());
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            pump();
        }
        QWidget *form = viewer->Form()->Window();
        const QRect frame = form->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GE(frame.width(), free.width() * 3 / 5);
        EXPECT_GE(frame.height(), free.height() * 3 / 5);
        if (opener) {
            EXPECT_FALSE(frame.intersects(opener->frameGeometry())) << "over the window that opened it";
        }
        // The layout's corners in the picture, the layout as wide or as
        // high as the picture but for a margin.
        QWidget *image = viewer->Form()->Image();
        TPageProjection *p = viewer->Projection();
        const QRect drawn(p->GetPagePoint(box.MinX, box.MaxY), p->GetPagePoint(box.MaxX, box.MinY));
        EXPECT_TRUE(image->rect().adjusted(-1, -1, 1, 1).contains(drawn))
            << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " in "
            << image->width() << "x" << image->height();
        EXPECT_TRUE(drawn.width() >= image->width() * 4 / 5 || drawn.height() >= image->height() * 4 / 5)
            << drawn.width() << "x" << drawn.height() << " in " << image->width() << "x" << image->height();
        form->hide();
    }
}

// The protocol window opens where it covers no dialog open then: in the
// first free corner at its full width, else narrower; where every corner
// is covered, at the bottom right, and it never stays above the windows
// opened after it.
TEST_F(DesktopLook, TheProtocolOpensClearOfTheDialogs)
{
    struct Case {
        const char *what;
        std::vector<QRect> dialogs;
        bool clear;
        int width;
    };
    const Case cases[] = {
        {"no dialog", {}, true, vorem::shell::ProtocolWindow::kWidth},
        {"one at the bottom right", {QRect(1090, 650, 500, 300)}, true, vorem::shell::ProtocolWindow::kWidth},
        {"both bottom corners", {QRect(1090, 650, 500, 300), QRect(10, 650, 500, 300)}, true,
         vorem::shell::ProtocolWindow::kWidth},
        {"one in the middle", {QRect(520, 290, 560, 420)}, true, vorem::shell::ProtocolWindow::kNarrowWidth},
        {"a wide one in the middle", {QRect(410, 220, 780, 560)}, false, vorem::shell::ProtocolWindow::kWidth},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::unique_ptr<QDialog>> dialogs;
        for (const QRect &r : c.dialogs) {
            dialogs.push_back(std::make_unique<QDialog>());
            dialogs.back()->setGeometry(r);
            dialogs.back()->show();
        }
        QApplication::processEvents();
        desktop->AddProtocolLine(QStringLiteral("řádek protokolu"));
        QApplication::processEvents();
        QWidget *protocol = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("Protocol"))
                protocol = w;
        ASSERT_TRUE(protocol);
        EXPECT_FALSE(protocol->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(freeArea().contains(protocol->frameGeometry()));
        EXPECT_EQ(protocol->width(), c.width);
        for (const auto &dialog : dialogs) {
            EXPECT_EQ(protocol->frameGeometry().intersects(dialog->frameGeometry()), !c.clear)
                << "protocol at " << protocol->x() << "," << protocol->y() << " " << protocol->width() << "x"
                << protocol->height();
        }
        if (!c.clear) {
            EXPECT_GT(protocol->x(), 800) << "at the bottom right";
        }
        protocol->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(desktop->Protocol()) << "the next line opens a new window";
    }
}

// The windows of every family show Czech texts: none of the English
// words Qt shows untranslated or our windows once showed.
TEST_F(DesktopLook, WindowTextsAreCzech)
{
    const QString sample = writeSample();
    TGraphicForm *map = openSampleMap(sample);
    ASSERT_TRUE(map);
    // The layer import on the sample's folder, a file under its cursor; the
    // flat view of a stand.
    vorem::shell::TF_layimpForm import;
    import.SetFolder(sample);
    import.InFilter->setCurrentIndex(import.InFilter->count() - 1);
    import.InFile->setCurrentRow(0);
    import.show();
    const QPointer<vorem::shell::FlatViewWindow> flat =
        vorem::shell::OpenFlatViewWindow(vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"));
    ASSERT_TRUE(flat);
    mainTool->PostMsg(tm_Explore, mainTool, World()->ObjectModel(), false);
    mainTool->PostMsg(tm_EditElement, mainTool, World()->ObjectModel(), false);
    pump();
    desktop->OpenScriptEditor(World());
    auto *editor = dynamic_cast<TCommandLineDlg *>(desktop->ScriptEditors().value(0));
    ASSERT_TRUE(editor);
    editor->ToggleWatches();
    auto *process = new TTool;
    mainTool->AddTool(process);
    process->StartProgress(QStringLiteral("Načítání"), 0, 10);
    QApplication::processEvents();
    pump();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_EQ(englishTextsOf(w), QStringList());
    }
    process->EndProgress();
    pump();

    TSyntaxFindDialog find;
    EXPECT_EQ(englishTextsOf(&find), QStringList()) << "the find dialog";

    // Qt's own dialogs, through the desktop's host where it has them.
    vorem::shell::QtHost &qtHost = desktop->Host();
    struct Modal {
        const char *name;
        std::function<void()> open;
    };
    const Modal modals[] = {
        {"file chooser",
         [&] {
             QString file;
             qtHost.chooseFile(QStringLiteral("Otevřít skript"), QString(), QStringLiteral("Skripty (*.QEX)|*.qex"),
                             false, file);
         }},
        {"file chooser for saving",
         [&] {
             QString file;
             qtHost.chooseFile(QStringLiteral("Uložit skript"), QString(), QStringLiteral("Skripty (*.QEX)|*.qex"),
                             true, file);
         }},
        {"folder chooser",
         [&] {
             QString folder;
             qtHost.chooseFolder(QStringLiteral("Složka dat"), folder);
         }},
        {"question",
         [&] {
             qtHost.ask(QStringLiteral("Uložit ?"), QString(),
                        int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::Cancel),
                        port::MsgIcon::Question);
         }},
        // Long texts, wrapped by the box as it shows: it takes its size
        // after it got its place.
        {"long message",
         [&] {
             qtHost.showMessage(QStringLiteral("Koncový bod nelze smazat: linie je hranicí ploch a její koncový bod je "
                                               "uzlem, ve kterém na ni navazují další hranice. Hranice mezi plochami "
                                               "by zůstala otevřená. Konec linie lze přesunout tažením, uzel se "
                                               "posune s ním."),
                                QString(), port::MsgIcon::None);
         }},
        {"long question",
         [&] {
             qtHost.ask(QStringLiteral("Koncový bod je uzlem, ve kterém končí další linie (počet: 2). Smazáním se "
                                       "linie od uzlu odpojí. Smazat koncový bod?"),
                        QStringLiteral("EditorLinii"), int(port::MsgButton::Yes) | int(port::MsgButton::No),
                        port::MsgIcon::Question);
         }},
        {"colour dialog", [] { QColorDialog::getColor(Qt::green); }},
        {"font dialog",
         [] {
             bool ok = false;
             QFontDialog::getFont(&ok);
         }},
        {"Qt's message box",
         [] { QMessageBox::question(nullptr, QStringLiteral("Otázka"), QStringLiteral("Pokračovat ?")); }},
    };
    for (const Modal &modal : modals) {
        SCOPED_TRACE(modal.name);
        // The window the question comes from: the one active as it is asked.
        const QPointer<QWidget> asking = QApplication::activeWindow();
        withModal(modal.open, [&modal, &asking, this](QWidget *window) {
            QApplication::processEvents();
            // A file chooser in its detail view, its folder read: the kind,
            // size and date of each file and folder.
            if (auto *files = qobject_cast<QFileDialog *>(window)) {
                files->setViewMode(QFileDialog::Detail);
                auto *list = files->findChild<QTreeView *>(QStringLiteral("treeView"));
                for (int i = 0; i < 200 && list && list->model()->rowCount(list->rootIndex()) < 2; ++i) {
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                    QThread::msleep(5);
                }
                EXPECT_TRUE(list && list->isVisible() && list->model()->rowCount(list->rootIndex()) >= 2)
                    << "the chooser lists its folder in detail";
            }
            EXPECT_EQ(englishTextsOf(window), QStringList());
            // A question opens over the middle of the window it comes from
            // (the active one, else the main window), whether it was given
            // that window or none: not in a corner.
            if (auto *box = qobject_cast<QMessageBox *>(window)) {
                QRect over = box->screen()->availableGeometry();
                if (box->parentWidget() && box->parentWidget()->window()->isVisible())
                    over = box->parentWidget()->window()->frameGeometry();
                else if (asking && asking->isVisible())
                    over = asking->frameGeometry();
                else if (desktop->Window() && desktop->Window()->isVisible())
                    over = desktop->Window()->frameGeometry();
                const QRect at = box->frameGeometry();
                EXPECT_LE((at.center() - over.center()).manhattanLength(), 4)
                    << at.x() << "," << at.y() << " " << at.width() << "x" << at.height() << " over " << over.x() << ","
                    << over.y() << " " << over.width() << "x" << over.height();
            }
            // With VOREM_SCREENSHOT_DIR set, a picture of each to look at.
            if (const QString dir = qEnvironmentVariable("VOREM_SCREENSHOT_DIR"); !dir.isEmpty())
                window->grab().save(QDir(dir).filePath(QString::fromUtf8(modal.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                                       QStringLiteral(".png")));
        });
    }
}

// A chooser given no folder, or one that is not on the disk, opens at the
// open project's data folder (before a project, at the option
// DataDirectory); a folder written with "\" in another letter case opens
// as it is on the disk; a file opens at its folder.
TEST_F(DesktopLook, ChoosersOpenAtTheProjectsDataFolder)
{
    vorem::shell::QtHost &qtHost = desktop->Host();
    QTemporaryDir options;
    QDir(options.path()).mkpath(QStringLiteral("Mapy/Porosty"));
    mainTool->Options()->SetDataDirectory(options.path());
    struct Case {
        QString wanted;
        QString opens;
    };
    const QString native = options.path() + QStringLiteral("/Mapy/Porosty");
    QString windowsStyle = native;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'))
        .replace(QStringLiteral("Mapy\\Porosty"), QStringLiteral("MAPY\\porosty"));
    QFile table(native + QStringLiteral("/P0001.DBF"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.close();
    const Case cases[] = {
        {QString(), options.path()},
        {QStringLiteral("/neni/takova/slozka"), options.path()},
        {windowsStyle, native},
        {native + QStringLiteral("/P0001.DBF"), native},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        EXPECT_EQ(qtHost.StartFolder(c.wanted), c.opens);
    }

    // With a project open, its data folder.
    const QString sample = writeSample();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(QDir(sample).filePath(QStringLiteral("Vzor.ZPR"))));
    EXPECT_EQ(qtHost.StartFolder(QString()), QDir(sample).absolutePath());

    // The dialogs themselves open there.
    withModal(
        [&] {
            QString file;
            qtHost.chooseFile(QStringLiteral("Otevřít"), QString(), QStringLiteral("Vše (*.*)|*.*"), false, file);
        },
        [&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(sample).absolutePath());
        });
    withModal(
        [&] {
            QString folder;
            qtHost.chooseFolder(QStringLiteral("Složka"), folder);
        },
        [&](QWidget *window) {
            auto *form = dynamic_cast<vorem::shell::Tf_SelectDir *>(window);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->Directory(), QDir(sample).absolutePath());
        });
}

// The property editor of the sample unit reads every value without a box:
// what a getter would have shown is a protocol line at most.
TEST_F(DesktopLook, ThePropertyEditorOfTheUnitOpensWithoutABox)
{
    const QString sample = writeSample();
    vorem::shell::DataEntryWindow *grid = vorem::shell::OpenSpeciesEntryWindow(
        vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"), vorem::sample::SampleCursorRulesFile(sample));
    ASSERT_TRUE(grid);
    grid->setAttribute(Qt::WA_DeleteOnClose, false);
    TLesniCelek *unit = World()->ObjectModel()->FindChild<TLesniCelek>();
    ASSERT_TRUE(unit);
    this->host.clear();
    mainTool->PostMsg(tm_EditElement, mainTool, unit, false);
    pump();
    QApplication::processEvents();
    for (const auto &call : this->host.calls)
        EXPECT_TRUE(call.kind == QLatin1String("progress") || call.kind == QLatin1String("busy"))
            << call.kind.toStdString() << ": " << call.text.toStdString();
    TObjectPropertyEditor *editor = nullptr;
    for (int i = 0; i < mainTool->ToolCount(); ++i)
        if (auto *e = dynamic_cast<TObjectPropertyEditor *>(mainTool->GetTool(i)))
            editor = e;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->FormIfAny());
    EXPECT_TRUE(editor->FormIfAny()->isVisible());
    QStringList names;
    QTableWidget *properties = editor->FormIfAny()->Grid(TFProp::PropertiesPage);
    for (int row = 0; row < properties->rowCount(); ++row)
        if (QTableWidgetItem *item = properties->item(row, 0))
            names << item->text();
    EXPECT_TRUE(names.contains(QStringLiteral("SeznamStandardPP_FST"))) << names.join(',').toStdString();
    delete grid;
}

} // namespace
} // namespace pluvo::test
