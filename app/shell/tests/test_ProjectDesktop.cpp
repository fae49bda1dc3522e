// Projects opened from the desktop, as a new user meets them: a copy of
// the sample in a folder of its own, renamed ("Les.ZPR", its stand layers
// renamed, the name "Vzor" still stored inside), opened by "Soubor ›
// Otevřít Projekt KYRu" gets a map window of its own in place of the old
// project's; a layer script's map takes one layer choice; every tool that
// changes the data marks the project, so Ctrl+S saves it and a quit asks;
// layers imported by the menus are listed in the maps and drawn over the
// stands, also after a restart; the parcel inventory after the cadastral
// import lists what came in; one project gives one picture, opened at
// the start or by the menu. The same story runs under a virtual X screen
// with a window manager for its pictures (ScreenPicture, with
// VOREM_PROJECT_PICTURE naming the first picture).

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/WindowPlacement.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/t_ToolActions.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/ProjectData.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/explore/t_PropertyEditor.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/map/testing/ScreenPicture.h"
#include "app/shell/tests/ProgramDesktopTest.h"
#include "app/shell/tests/entries/EntryCases.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/parcels/ui/t_KatastrPDialog.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/RunCache.h"
#include "platform/core/world/ModelChanged.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/forms/ui/StatusTexts.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/bde/paradox/tests/SaveFaults.h"
#include "platform/port/bde/tests/DbaseFileRows.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTreeView>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>

#include <unistd.h>

namespace pluvo::test {
namespace projectdesktop {

// Home, the whole map (the virtual key of the map window).
constexpr int kHomeKey = 36;

// The sample's stand layers and their names in the renamed copy, each of
// the same length, as a person renames them in the file: the stand
// groups' areas and border lines under names nothing like the sample's.
const QMap<QString, QString> &renamedLayers()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("Porosty"), QStringLiteral("PorLesy")},
        {QStringLiteral("SkupinyPlochy"), QStringLiteral("PlochyPorostu")},
        {QStringLiteral("SkupinyLinie"), QStringLiteral("LiniePorostu")}};
    return names;
}

// The data's layer that is the sample's layer of that name: under its
// name in the renamed copy.
TEntity *sampleLayerOf(const TEntity *data, const QString &sampleLayer)
{
    TElement *layer = data ? data->FindElementName(sampleLayer) : nullptr;
    if (!layer && data && renamedLayers().contains(sampleLayer))
        layer = data->FindElementName(renamedLayers().value(sampleLayer));
    return ElementAs<TEntity>(layer);
}

// The sample ("vzor": its project, data, blocks, symbology, maps file and
// roles, as the program's generator writes them) and its copy "les/": the
// files of the project, its data and its maps copied as "Les.*" (the name
// "Vzor" stays stored inside Les.ZPR), the two stand layers renamed, no
// roles file and no symbology of its own; written once per run.
QString writtenProjects()
{
    static const QString folder = FolderMadeOncePerRunOrProcess(QStringLiteral("project-desktop"), [](const QString &f) {
        QString reason;
        const QString sample = QDir(f).filePath(QStringLiteral("vzor"));
        vorem::sample::RegisterSampleMapModelClasses();
        RegisterLayoutThematicClasses();
        const QString projectFile = QDir(sample).filePath(QStringLiteral("Vzor.ZPR"));
        const QString mapsFile = QDir(sample).filePath(QStringLiteral("Vzor.ZMP"));
        if (!QDir().mkpath(sample) || !vorem::sample::WriteSampleProject(sample, &reason) ||
            !vorem::sample::WriteSampleBlocks(sample, f, &reason) || !vorem::sample::WriteSampleMapModels(sample, &reason) ||
            !vorem::sample::WriteSampleMaps(sample, mapsFile, &reason))
            qFatal("the sample was not written: %s", qPrintable(reason));
        TVOZIRUVEProject project;
        project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
        SaveModelFile(&project, projectFile);
        vorem::shell::WriteLayerRoles(projectFile, vorem::sample::SampleLayerRoles());
        std::unique_ptr<TEntity> data(ElementAs<TEntity>(LoadModelFile(vorem::sample::DataFileName(sample))));
        if (!data)
            qFatal("the sample's data were not read");
        const QString copy = QDir(f).filePath(QStringLiteral("les"));
        QDir().mkpath(copy);
        QFile::copy(projectFile, QDir(copy).filePath(QStringLiteral("Les.ZPR")));
        QFile::copy(mapsFile, QDir(copy).filePath(QStringLiteral("Les.ZMP")));
        for (TElement *layer : data->Children())
            layer->SetName(renamedLayers().value(layer->GetName(), layer->GetName()));
        SaveModelFile(data.get(), QDir(copy).filePath(QStringLiteral("Les.zuk")));
    });
    return folder;
}

// The main window's item or the map window's action of that name.
QAction *actionNamed(QWidget *window, const QString &name)
{
    return window ? window->findChild<QAction *>(name) : nullptr;
}

// The menu "LHP" item of that caption (its "&" left out).
QAction *scriptItem(vorem::shell::MainWindow *main, const QString &caption)
{
    main->RefreshScriptMenu();
    for (QAction *a : main->ScriptMenu()->findChildren<QAction *>())
        if (a->text().remove(QLatin1Char('&')) == caption)
            return a;
    for (QAction *a : main->findChildren<QAction *>())
        if (a->text().remove(QLatin1Char('&')) == caption)
            return a;
    return nullptr;
}

TEntity *modelData()
{
    return ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
}

TThematicMaps *modelMaps()
{
    return ElementAs<TThematicMaps>(World()->ObjectModel()->FindElementName(QStringLiteral("MAPS")));
}

// The names the project's current map lists.
QStringList listedLayers()
{
    QStringList names;
    TThematicMaps *maps = modelMaps();
    if (TThematicMap *map = maps ? maps->ActualMap() : nullptr)
        for (TElement *child : map->Children())
            if (auto *layer = dynamic_cast<TThematicLayer *>(child))
                names << layer->LayerName();
    return names;
}

QString windowTitleOf(TGraphicForm *window)
{
    TGraphic_Form *form = window ? window->GraphicForm() : nullptr;
    return form ? form->ExtendedWindow()->window()->windowTitle() : QString();
}

// Whether the data file holds a stand-group border of three vertices whose
// middle one is at (x, y): the vertex moveAVertex moved.
bool savedWithVertex(const QString &dataFile, double x, double y)
{
    std::unique_ptr<TEntity> saved(ElementAs<TEntity>(LoadModelFile(dataFile)));
    TEntity *lines = sampleLayerOf(saved.get(), QStringLiteral("SkupinyLinie"));
    for (TElement *e : lines ? lines->Children() : std::vector<TElement *>())
        if (auto *o = dynamic_cast<TGeometryElement *>(e))
            if (auto *l = dynamic_cast<TPolyLineElement *>(o->Geometry()); l && l->GetCoordsCount() == 3)
                if (std::abs(l->GetX(1) - x) < 1e-6 && std::abs(l->GetY(1) - y) < 1e-6)
                    return true;
    return false;
}

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the TopoL block, read as another program reads it (objects of
// its own, not the map's), has a line through the vertex.
bool blockHasVertex(const QString &block, double x, double y)
{
    const PrivateRegisterScope ownObjects;
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TPolyLineCollection> lines(reader.ReadLines());
    bool found = false;
    for (TElement *e : lines ? lines->Children() : std::vector<TElement *>())
        if (auto *l = dynamic_cast<TPolyLineElement *>(ElementAs<TGeometryElement>(e)->Geometry()))
            l->WalkVertices([&](double vx, double vy) {
                found = found || (std::abs(vx - x) < 1e-6 && std::abs(vy - y) < 1e-6);
                return !found;
            });
    return found;
}

int asked(const port::ScriptedHost &host, const QString &question)
{
    int n = 0;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("ask") && call.text == question)
            ++n;
    return n;
}

QImage pictureOf(TGraphicForm *window)
{
    auto *device = dynamic_cast<TBitmapDevice *>(window->Device());
    return device ? device->Bitmap()->copy() : QImage();
}

// Pixels of the picture inside the rectangle that `counts` takes.
int pixelsWhere(const QImage &image, QRect area, const std::function<bool(QRgb)> &counts)
{
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (counts(image.pixel(x, y)))
                ++n;
    return n;
}

// Pixels of the picture inside the rectangle that are not the page's white.
int drawnPixels(const QImage &image, QRect area)
{
    return pixelsWhere(image, area, [](QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; });
}

// Dark pixels (text) of the picture inside the rectangle.
int inkPixels(const QImage &image, QRect area)
{
    return pixelsWhere(image, area, [](QRgb pixel) { return qGray(pixel) < 110; });
}

// Lets the windows run until the window manager has framed the shown
// window and the desktop has placed it with its frame: a moment after it
// shows, on a loaded machine longer (half a minute at most).
void settleFramed(const QWidget *w)
{
    QElapsedTimer framing;
    framing.start();
    while (w->isVisible() && (w->frameGeometry().top() >= w->geometry().top() || vorem::shell::AwaitsItsFrame(w)) &&
           framing.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// Whole on the screen, frame and title bar included, and on top where it
// lies over the window under it (else anywhere), but for the windows
// opened after it: the screen's picture shows there what the window
// itself draws. The picture is written and kept.
testing::AssertionResult wholeOnScreenInFront(QWidget *w, const QWidget *under, const QString &picture,
                                              const QList<QWidget *> &later = {})
{
    if (!w || !w->isVisible())
        return testing::AssertionFailure() << "not shown";
    const QRect screen = w->screen()->availableGeometry();
    settleFramed(w);
    const QString title = w->windowTitle();
    // Where Qt has not heard of the frame yet, a title bar and borders of
    // their usual size around the window's inside.
    const auto frameOf = [](const QWidget *window) {
        const QRect frame = window->frameGeometry();
        return frame.top() < window->geometry().top() ? frame : window->geometry().adjusted(-4, -30, 4, 4);
    };
    const QRect frame = frameOf(w);
    if (!screen.contains(frame))
        return testing::AssertionFailure() << "\"" << title.toStdString() << "\" at " << frame.x() << "," << frame.y()
                                           << " " << frame.width() << "x" << frame.height();
    QImage seen;
    for (int i = 0; i < 3 && seen.isNull(); ++i)
        if (GrabScreenPicture(picture))
            seen.load(picture);
    if (seen.isNull())
        return testing::AssertionFailure() << "no picture of the screen";
    const QImage own = w->grab().toImage();
    QRect over = w->geometry().intersected(under->frameGeometry());
    if (over.isEmpty())
        over = w->geometry();
    int same = 0, all = 0;
    for (int y = over.top() + 2; y < over.bottom() - 2; y += 7)
        for (int x = over.left() + 2; x < over.right() - 2; x += 7) {
            const QPoint local = w->mapFromGlobal(QPoint(x, y));
            if (!own.rect().contains(local) || !seen.rect().contains(x, y) ||
                std::any_of(later.begin(), later.end(),
                            [&frameOf, x, y](const QWidget *l) { return frameOf(l).contains(x, y); }))
                continue;
            ++all;
            same += (own.pixel(local) & 0xFFFFFF) == (seen.pixel(x, y) & 0xFFFFFF);
        }
    if (all == 0 || same * 20 < all * 19)
        return testing::AssertionFailure() << "\"" << title.toStdString() << "\" is covered: " << same << " of " << all
                                           << " points seen in " << over.x() << "," << over.y() << " " << over.width()
                                           << "x" << over.height() << " (its picture " << own.width() << "x"
                                           << own.height() << ")";
    return testing::AssertionSuccess();
}

// A timer that answers the first modal dialog `isIt` takes while it runs,
// once, with `answer`.
std::unique_ptr<QTimer> answerDialogOnce(int interval, std::function<bool(QDialog *)> isIt,
                                         std::function<void(QDialog *)> answer)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(interval);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(),
                     [isIt = std::move(isIt), answer = std::move(answer), answered = false]() mutable {
                         auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                         if (!dialog || answered || !isIt(dialog))
                             return;
                         answered = true;
                         answer(dialog);
                     });
    timer->start();
    return timer;
}

// "Volba vrstev" as the tool's button asks it, the real dialog answered by
// Enter: the lists it starts on (role → the layer shown), its words on
// where the choice is kept.
struct LayerChoiceSeen {
    QMap<QString, QString> startedWith;
    QStringList firstListed; // the first list's layers, in order
    QString intro;
    int shown = 0;
};

class ProjectDesktop : public ProgramDesktopTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDesktop(writtenProjects()));
        vorem::shell::SetLayerRoleQuestion([this](const QList<vorem::shell::LayerRole> &roles,
                                                  const QList<QPair<QString, QString>> &layers,
                                                  QMap<QString, QString> &chosen) {
            ++roleQuestions;
            return answerRoles(roles, layers, chosen);
        });
        mainTool->DoIt();
        ASSERT_TRUE(desktop->Window());
        vorem::shell::InstallProjectMapWindows(*desktop, *mainTool);
    }
    void TearDown() override
    {
        vorem::shell::SetLayerRoleQuestion({});
        vorem::shell::ForgetSessionLayerRoles();
        vorem::shell::CloseProjectMapWindows();
        endDesktop();
        ShellTest::TearDown();
    }
    // "Volba vrstev": each role gets the layer the sample gives it, under
    // its name in this project; a layer script's map (its layers named
    // after their blocks) the first layer of the kind the role names.
    bool answerRoles(const QList<vorem::shell::LayerRole> &roles, const QList<QPair<QString, QString>> &layers,
                     QMap<QString, QString> &chosen)
    {
        const QString data = QStringLiteral("ObjectModel.DATA.");
        for (const vorem::shell::LayerRole &role : roles) {
            QString sampleLayer = vorem::sample::SampleLayerRoles().value(role.role).mid(data.size());
            const QString name = renamedLayers().value(sampleLayer, sampleLayer);
            QString path;
            for (const auto &[caption, layerPath] : layers)
                if (caption == name)
                    path = layerPath;
            // A block's layer: lines for a role of lines, else areas.
            const QString kind = role.role.contains(QStringLiteral("Lini"), Qt::CaseInsensitive) ? QStringLiteral(" LIN")
                                                                                                 : QStringLiteral(" ARE");
            for (const auto &[caption, layerPath] : layers)
                if (path.isEmpty() && caption.endsWith(kind))
                    path = layerPath;
            chosen.insert(role.role, path);
        }
        return true;
    }
    QString sampleFolder() const { return programFolder() + QStringLiteral("vzor"); }
    QString copyFile() const { return programFolder() + QStringLiteral("les/Les.ZPR"); }
    // Lets the messages and the windows run until the map windows are
    // drawn; the windows are looked up each turn, as a turn may close one.
    void settle()
    {
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::processEvents();
            const bool pending = World() && World()->Queue().PendingCount() > 0;
            if (pending)
                World()->ProcessMessages();
            bool drawing = false;
            for (TGraphicForm *window : vorem::shell::ProjectMapWindows())
                drawing = drawing || window->Drawing();
            if (!pending && !drawing && i > 3)
                break;
        }
    }
    // Lets the windows run for the time, as a person waits.
    void settleFor(int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            settle();
            QThread::msleep(20);
        }
    }
    // The pointer on the widget's pixel, the windows answering until
    // `done`; again a pixel aside, where the window manager was still
    // placing the window (its place taken anew each time).
    bool pointTo(const QWidget *widget, QPoint at, const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 3 && !done(); ++attempt) {
            QCursor::setPos(widget->mapToGlobal(at + QPoint(attempt, 0)));
            QElapsedTimer waited;
            waited.start();
            while (!done() && waited.elapsed() < 1500) {
                settle();
                QThread::msleep(20);
            }
        }
        return done();
    }
    // A left click on the widget's pixel: the press and the release the
    // window system sends it.
    static void clickAt(QWidget *widget, QPoint at)
    {
        const QPointF local(at), global(widget->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }
    // The ink of the bar as it is drawn: the screen's picture (written to
    // `picture`) when one is named, else the bar's own.
    static int barInk(QWidget *bar, const QString &picture)
    {
        const QRect onScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (!picture.isEmpty()) {
            QImage seen;
            for (int i = 0; i < 3 && seen.isNull(); ++i)
                if (GrabScreenPicture(picture))
                    seen.load(picture);
            if (!seen.isNull())
                return inkPixels(seen, onScreen);
        }
        return inkPixels(bar->grab().toImage(), bar->rect());
    }
    // The pictures' common start (the named picture without ".png"); empty
    // without a picture named or without a screen.
    static QString pictureBase(const QString &file)
    {
        if (file.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
            return QString();
        return file.left(file.size() - 4);
    }
    TGraphicForm *mapWindow() const
    {
        const QList<TGraphicForm *> windows = vorem::shell::ProjectMapWindows();
        return windows.size() == 1 ? windows.first() : nullptr;
    }
    // Opens the renamed copy by the menu, the open project's changes
    // answered with `answer`.
    void openCopyByMenu(port::MsgButton answer) { openByMenu(copyFile(), answer); }
    // "Soubor › Otevřít Projekt KYRu", the file chosen in its dialog, the
    // open project's changes answered with `answer`.
    void openByMenu(const QString &file, port::MsgButton answer)
    {
        host.answers = {answer};
        host.chosenFiles = {file};
        actionNamed(desktop->Window(), QStringLiteral("a_OpenProject"))->trigger();
        settle();
        host.answers.clear();
    }
    // The middle vertex of the line dragged by `by` with the line editor
    // (chosen as the map window's tool when it is not), the line picked by
    // a click on its first segment, the edit stored with Ctrl+Enter; false
    // when the editor did not take the line.
    bool dragMiddleVertex(TGraphicForm *map, TPolyLineElement *line, QPoint by)
    {
        const double half = 60;
        map->Projection()->SetModelView(
            TDoubleRect{line->GetX(1) - half, line->GetY(1) - half, line->GetX(1) + half, line->GetY(1) + half});
        map->DoIt();
        settle();
        auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
        if (!editor) {
            map->SetActiveToolName(QStringLiteral("EditorLinii"));
            settle();
            editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
        }
        if (!editor)
            return false;
        MapInputDriver input(map);
        input.click(input.pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
        if (editor->PolyElement() != line)
            return false;
        const QPoint from = input.pixelOf(line->GetX(1), line->GetY(1));
        input.drag(from, from + by, 6);
        input.key(vkReturn, ssCtrl);
        settle();
        return true;
    }
    // The line editor chosen in the map window: the border line of three
    // vertices nearest the middle of the map in the layer it edits.
    TPolyLineElement *editorsMiddleBorderLine(TGraphicForm *map)
    {
        map->SetActiveToolName(QStringLiteral("EditorLinii"));
        settle();
        auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
        return editor ? vorem::shell::entries::MiddleBorderLine(ElementAs<TEntity>(editor->Level())) : nullptr;
    }
    // A vertex of a stand-group border near the middle of the map moved
    // with the line editor and stored with Ctrl+Enter; answers the line
    // and where the vertex went.
    TPolyLineElement *moveAVertex(TGraphicForm *map, double &x, double &y)
    {
        TPolyLineElement *line = vorem::shell::entries::MiddleBorderLine(
            sampleLayerOf(modelData(), QStringLiteral("SkupinyLinie")));
        if (!line || !dragMiddleVertex(map, line, QPoint(12, 9)))
            return nullptr;
        x = line->GetX(1);
        y = line->GetY(1);
        return line;
    }
    // The repair of a short segment planted in the stand-group borders.
    bool repairAShortSegment(TGraphicForm *map)
    {
        TEntity *lines = sampleLayerOf(modelData(), QStringLiteral("SkupinyLinie"));
        TPolyLineElement *planted = nullptr;
        for (TElement *e : lines ? lines->Children() : std::vector<TElement *>()) {
            auto *o = dynamic_cast<TGeometryElement *>(e);
            auto *l = o ? dynamic_cast<TPolyLineElement *>(o->Geometry()) : nullptr;
            if (!l || l->CoordsCount() < 2)
                continue;
            const double dx = l->GetX(1) - l->GetX(0), dy = l->GetY(1) - l->GetY(0), length = std::hypot(dx, dy);
            if (length < 5)
                continue;
            l->InsertXY(1, l->GetX(0) + dx / length * 0.2, l->GetY(0) + dy / length * 0.2);
            l->RecalculateRect();
            planted = l;
            break;
        }
        TMapCheckSession *session = TMapCheckSession::Of(map, true);
        if (!planted || !session)
            return false;
        MapCheckChoice choice = session->StartChoice(
            lines->GetName(), sampleLayerOf(modelData(), QStringLiteral("SkupinyPlochy"))->GetName());
        for (size_t i = 0; i < MapCheckKinds().size(); ++i)
            choice.on[i] = MapCheckKinds()[i].name == QLatin1String("KratkeUseky");
        const int vertices = planted->CoordsCount();
        if (session->Run(choice) < 1)
            return false;
        const bool repaired = session->Repair(0).isEmpty() && planted->CoordsCount() == vertices - 1;
        settle();
        return repaired;
    }
    // The cadastral exchange file of four parcels imported by the menu.
    QString importParcels(const cadastretest::ExchangeFileOptions &options = cadastretest::InsideSampleNorthPart())
    {
        const QString file = QDir(programFolder()).filePath(QStringLiteral("obec.vfk"));
        cadastretest::WriteExchangeFile(file, options);
        host.chosenFiles = {file};
        QAction *item = scriptItem(desktop->Window(), QStringLiteral("Import výměnného formátu (VFK)…"));
        if (!item)
            return QString();
        item->trigger();
        settle();
        return file;
    }

    // The sample's four drawn parcels of its northern part (1, 2/2, 3 and
    // st. 4) imported into an area of their own, 684321, whatever an
    // earlier import left in the sample, with the land register's rows of
    // the building parcels st. 45, st. 13/2, st. 13/1, st. 12, st. 2, st. 1
    // (descending, as an import may give them), the land parcels 100/3 and
    // 7, then `more`; the area, none when the import said anything or made
    // no such area.
    Tgis_Katastr *importBuildingParcels(const std::vector<cadastretest::RegisterParcelRow> &more = {})
    {
        cadastretest::ExchangeFileOptions options = cadastretest::InsideSampleNorthPart();
        options.firstArea = 684321;
        options.owners = false;
        for (const auto &[number, subdivision, building] :
             {std::tuple{45, 0, true}, {13, 2, true}, {13, 1, true}, {12, 0, true}, {2, 0, true}, {1, 0, true},
              {100, 3, false}, {7, 0, false}})
            options.registerOnly.push_back({684321, number, subdivision, building, 0, 0, 500});
        options.registerOnly.insert(options.registerOnly.end(), more.begin(), more.end());
        host.clear();
        if (importParcels(options).isEmpty() || !host.messages().isEmpty()) {
            ADD_FAILURE() << host.messages().join(u'|').toStdString();
            return nullptr;
        }
        auto *parcels = ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
        return parcels ? parcels->GetKatastrCislo(684321) : nullptr;
    }

    // Ends the program as a confirmed quit ends it (the options written)
    // and starts it again: a new main tool and world reading the same
    // settings, the desktop and its main window, the start-up, and the
    // first map window as the program opens it.
    TGraphicForm *restart()
    {
        vorem::shell::ForgetSessionLayerRoles();
        vorem::shell::CloseProjectMapWindows();
        // The end of the event loop the quit asks for is the recording
        // desktop's: the test's own loops go on.
        TMainTool::SetDesktop(&(this->ShellTest::desktop));
        mainTool->Shutdown(false);
        endDesktop();
        delete World();
        ResetGlobalPalette();
        SetGlobalPaletteFileName(QString());
        SetServiceDirectory(QString());
        mainTool = new TMainTool;
        mainTool->CreateWorld();
        desktop = std::make_unique<vorem::shell::Desktop>(false);
        DeliverMessagesFromEventLoop(*World());
        mainTool->DoIt();
        if (!desktop->Window())
            return nullptr;
        vorem::shell::InstallProjectMapWindows(*desktop, *mainTool);
        TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
        settle();
        return map;
    }
    // The program started with the project as its last one and the option
    // AutoOpenLastProject on.
    TGraphicForm *startWith(const QString &projectFile)
    {
        mainTool->Options()->SetPropertyBooleanByName(QStringLiteral("AutoOpenLastProject"), true);
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("ProjectFile"), projectFile);
        if (mainTool->Project())
            mainTool->Project()->SetModified(false);
        return restart();
    }
    // The window's picture of the model rectangle.
    QImage pictureAt(TGraphicForm *map, const TDoubleRect &view)
    {
        map->Projection()->SetModelView(view);
        map->DoIt();
        settle();
        return pictureOf(map);
    }
    // What "Soubor › Import vrstev…" showed as it opened: the folder of the
    // tree's cursor, the file type and the files listed.
    struct LayerImportSeen {
        QString folder, fileType;
        QStringList files;
        bool shown = false;
    };
    // "Soubor › Import vrstev…": the real dialog, answered by `answer` when
    // it shows (it presses a button), the project's changes asked about
    // answered "Ne" (the layers merged into the project's data).
    LayerImportSeen answerLayerImport(const std::function<void(QDialog *)> &answer)
    {
        LayerImportSeen seen;
        const std::unique_ptr<QTimer> timer = answerDialogOnce(
            50, [](QDialog *dialog) { return dialog->objectName() == QLatin1String("F_layimpForm"); },
            [&](QDialog *dialog) {
                seen.shown = true;
                // The folder the tree opened at, and in sight once the
                // tree has read the folders on the way to it.
                folderInSight = false;
                if (auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("InDir")))
                    if (auto *folders = qobject_cast<QFileSystemModel *>(tree->model())) {
                        seen.folder = folders->filePath(tree->currentIndex());
                        QElapsedTimer waited;
                        waited.start();
                        while (!folderInSight && waited.elapsed() < 2000) {
                            QCoreApplication::processEvents();
                            QThread::msleep(20);
                            const QRect row = tree->visualRect(tree->currentIndex());
                            folderInSight = row.isValid() && tree->viewport()->rect().contains(row.center());
                        }
                    }
                if (auto *filter = dialog->findChild<QComboBox *>(QStringLiteral("InFilter")))
                    seen.fileType = filter->currentText();
                if (auto *files = dialog->findChild<QListWidget *>(QStringLiteral("InFile")))
                    for (int i = 0; i < files->count(); ++i)
                        seen.files << files->item(i)->text();
                answer(dialog);
            });
        host.answers = {port::MsgButton::No};
        actionNamed(desktop->Window(), QStringLiteral("a_ImportBlk"))->trigger();
        settle();
        host.answers.clear();
        return seen;
    }
    // The layer import dialog answered: its file type set to shapefiles,
    // the files double-clicked, OK; the layers merged into the project's
    // data. Answers the folder the dialog opened at.
    QString importByLayerDialog(const QStringList &fileNames, const std::function<void()> &beforeOk = {})
    {
        return answerLayerImport([&](QDialog *dialog) {
                   auto *filter = dialog->findChild<QComboBox *>(QStringLiteral("InFilter"));
                   auto *files = dialog->findChild<QListWidget *>(QStringLiteral("InFile"));
                   if (filter && files) {
                       filter->setCurrentIndex(filter->findData(QStringLiteral("*.SHP")));
                       for (const QString &fileName : fileNames) {
                           const QList<QListWidgetItem *> found =
                               files->findItems(fileName, Qt::MatchFixedString);
                           if (!found.isEmpty())
                               Q_EMIT files->itemDoubleClicked(found.first());
                       }
                   }
                   if (beforeOk)
                       beforeOk();
                   if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1")))
                       ok->click();
               })
            .folder;
    }

    // The button of a tool of the map window's group, as the mouse finds
    // it in the group's tool bar.
    static QAbstractButton *toolButton(TGraphicForm *map, const QString &groupName, const QString &toolName)
    {
        auto *group = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(groupName));
        TTool *tool = group ? group->GetToolByName(toolName) : nullptr;
        TToolAction *action = tool ? group->FindActionByTool(tool) : nullptr;
        if (!action || !action->Action())
            return nullptr;
        for (QToolBar *bar : map->GraphicForm()->ExtendedWindow()->findChildren<QToolBar *>())
            if (auto *button = qobject_cast<QAbstractButton *>(bar->widgetForAction(action->Action())))
                return button;
        return nullptr;
    }
    // The tool chosen by its button with the real "Volba vrstev" (the
    // question of the fixture put aside): what the dialog showed as it
    // opened, answered by Enter.
    LayerChoiceSeen chooseByButton(TGraphicForm *map, const QString &groupName, const QString &toolName)
    {
        LayerChoiceSeen seen;
        QAbstractButton *button = toolButton(map, groupName, toolName);
        EXPECT_TRUE(button) << toolName.toStdString();
        if (!button)
            return seen;
        vorem::shell::SetLayerRoleQuestion({});
        const std::unique_ptr<QTimer> answer = answerDialogOnce(
            50, [](QDialog *dialog) { return dialog->windowTitle() == QStringLiteral("Volba vrstev"); },
            [&seen](QDialog *dialog) {
                ++seen.shown;
                for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
                    seen.startedWith.insert(box->objectName().mid(7), box->currentText());
                    if (seen.firstListed.isEmpty())
                        for (int i = 0; i < box->count(); ++i)
                            seen.firstListed << box->itemText(i);
                }
                if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("Intro")))
                    seen.intro = label->text();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog, &enter);
            });
        button->click();
        settle();
        return seen;
    }

    // What "Část parcely" showed as a click into a parcel part opened it:
    // the dialog's frame and title, whether it was whole and on top, the
    // part's place on the screen and the map window's menus and tool bars;
    // beside the part it is one dialog, whole, on top, clear of the part
    // and of the bars.
    struct PartsDialogSeen {
        int dialogs = 0;
        QRect dialogFrame, partOnScreen;
        QString dialogTitle;
        bool dialogInFront = false;
        QList<QRect> bars;
        testing::AssertionResult besideThePart() const
        {
            if (dialogs != 1 || !dialogTitle.startsWith(QStringLiteral("Část parcely")) || !dialogInFront)
                return testing::AssertionFailure() << dialogs << " dialogs, \"" << dialogTitle.toStdString()
                                                   << "\", in front " << dialogInFront;
            if (!QGuiApplication::primaryScreen()->availableGeometry().contains(partOnScreen))
                return testing::AssertionFailure() << "the part is not in the map's view";
            if (dialogFrame.intersects(partOnScreen))
                return testing::AssertionFailure()
                       << "the dialog " << dialogFrame.x() << "," << dialogFrame.y() << " "
                       << dialogFrame.width() << "x" << dialogFrame.height() << " covers the parcel "
                       << partOnScreen.x() << "," << partOnScreen.y() << " " << partOnScreen.width() << "x"
                       << partOnScreen.height();
            if (bars.isEmpty())
                return testing::AssertionFailure() << "no tool bars of the map window";
            for (const QRect &bar : bars)
                if (dialogFrame.intersects(bar))
                    return testing::AssertionFailure()
                           << "the dialog " << dialogFrame.x() << "," << dialogFrame.y() << " "
                           << dialogFrame.width() << "x" << dialogFrame.height() << " covers the bar "
                           << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height();
            return testing::AssertionSuccess();
        }
    };
    // The parcels' tool chosen by its action, the view around the smallest
    // parcel part (a third of the view wide), the mouse moved over it and
    // clicked there; the dialog's picture kept.
    PartsDialogSeen clickIntoAPart(TGraphicForm *map, const QString &picture)
    {
        PartsDialogSeen seen;
        QWidget *mapWindow = map->GraphicForm()->ExtendedWindow()->window();
        auto *image = map->GraphicForm()->ExtendedWindow()->findChild<QWidget *>(QStringLiteral("Image"));
        auto *editors = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QStringLiteral("Editory")));
        auto *parts = ElementAs<TEntity>(
            modelData()->FindElementName(QString::fromLatin1(vorem::sample::kParcelPartLayer)));
        TTool *partsTool = editors ? editors->GetToolByName(QStringLiteral("CastiParcel")) : nullptr;
        EXPECT_TRUE(image && partsTool && parts && parts->GetCount() > 0);
        if (!image || !partsTool || !parts)
            return seen;
        TAreaElement *ring = nullptr;
        for (TElement *e : parts->Children())
            if (auto *o = dynamic_cast<TGeometryElement *>(e))
                if (auto *r = dynamic_cast<TAreaElement *>(o->Geometry());
                    r && (!ring || r->Width() * r->Height() < ring->Width() * ring->Height()))
                    ring = r;
        if (!ring)
            return seen;
        const double around = std::max(ring->Width(), ring->Height());
        map->Projection()->SetModelView(TDoubleRect{ring->MinX() - around, ring->MinY() - around,
                                                    ring->MaxX() + around, ring->MaxY() + around});
        map->DoIt();
        settleFor(1000);
        double x = 0, y = 0;
        for (int i = 1; i < 64 && !ring->XYIsInside(x, y); ++i) {
            x = ring->MinX() + (ring->MaxX() - ring->MinX()) * i / 64;
            y = (ring->MinY() + ring->MaxY()) / 2;
        }
        EXPECT_TRUE(ring->XYIsInside(x, y));
        editors->FindActionByTool(partsTool)->Action()->trigger();
        settleFor(500);
        EXPECT_EQ(map->GetActiveTool(), partsTool);
        for (QToolBar *bar : mapWindow->findChildren<QToolBar *>())
            if (bar->isVisible())
                seen.bars << QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (QWidget *menus = map->GraphicForm()->ExtendedWindow()->menuWidget(); menus && menus->isVisible())
            seen.bars << QRect(menus->mapToGlobal(QPoint(0, 0)), menus->size());
        MapInputDriver input(map);
        const QPoint pixel = input.pixelOf(x, y);
        seen.partOnScreen =
            QRect(input.pixelOf(ring->MinX(), ring->MaxY()), input.pixelOf(ring->MaxX(), ring->MinY()))
                .normalized()
                .translated(image->mapToGlobal(QPoint(0, 0)));
        // The person's mouse is where the click is.
        QCursor::setPos(image->mapToGlobal(pixel));
        settleFor(200);
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            ++seen.dialogs;
            auto *qt = dynamic_cast<vorem::shell::TQtForm *>(&form);
            if (!qt || !qt->Window())
                return int(mrCancel);
            settleFramed(qt->Window());
            seen.dialogFrame = qt->Window()->frameGeometry();
            seen.dialogTitle = qt->Window()->windowTitle();
            const testing::AssertionResult inFront = wholeOnScreenInFront(qt->Window(), mapWindow, picture);
            seen.dialogInFront = bool(inFront);
            EXPECT_TRUE(inFront);
            return int(mrCancel);
        });
        input.click(pixel);
        settleFor(500);
        TPLUVOForm::SetModalAnswerer(nullptr);
        map->PostMsg(tm_ToolSelected, map, nullptr, false);
        settleFor(300);
        return seen;
    }

    int roleQuestions = 0;
    // Whether the layer import dialog showed its folder in its tree.
    bool folderInSight = false;
};

// The copy opened by the menu: the old project's changes asked about and
// its map window closed, the copy under its file's name with its own map
// window showing its data (the renamed layers listed in its map), the
// dialog starting in the last project's folder; one layer choice makes the
// line editor active and is kept; an edit saved by Ctrl+S is read back;
// the closed map window opens again from "Zobrazení".
TEST_F(ProjectDesktop, ACopiedAndRenamedProjectOpensByTheMenuInAMapWindowOfItsOwn)
{
    const WeakRef<TGraphicForm> sampleMap(vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder()));
    ASSERT_TRUE(sampleMap.get());
    settle();
    EXPECT_EQ(windowTitleOf(sampleMap.get()), QStringLiteral("Mapa – Vzor"));
    EXPECT_EQ(QDir(mainTool->ProjectOpenFolder()), QDir(sampleFolder()));

    MarkModelChanged(nullptr);
    settle();
    ASSERT_TRUE(mainTool->Project()->Modified());
    host.clear();
    openCopyByMenu(port::MsgButton::No);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1) << host.messages().join('\n').toStdString();
    EXPECT_FALSE(sampleMap.get() && sampleMap->GraphicForm()) << "the sample's map window stays";
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
    EXPECT_TRUE(desktop->Window()->windowTitle().endsWith(QStringLiteral("Les")));
    EXPECT_EQ(QDir(mainTool->ProjectOpenFolder()), QDir(programFolder() + QStringLiteral("les")));
    TGraphicForm *map = mapWindow();
    ASSERT_TRUE(map);
    EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – Les"));
    ASSERT_TRUE(modelData() && modelData()->FindElementName(QStringLiteral("PorLesy")));
    EXPECT_TRUE(listedLayers().contains(QStringLiteral("PorLesy"))) << listedLayers().join(',').toStdString();
    EXPECT_TRUE(listedLayers().contains(renamedLayers().value(QStringLiteral("SkupinyPlochy"))));
    // The window draws the copy's stands.
    const QImage drawn = pictureOf(map);
    EXPECT_GT(drawnPixels(drawn, drawn.rect()), drawn.width() * drawn.height() / 20);

    // One "Volba vrstev", kept in the copy's roles file.
    const QString rolesFile = vorem::shell::LayerRolesFileName(copyFile());
    EXPECT_FALSE(QFile::exists(rolesFile));
    double x = 0, y = 0;
    TPolyLineElement *line = moveAVertex(map, x, y);
    ASSERT_TRUE(line);
    EXPECT_EQ(roleQuestions, 1);
    EXPECT_TRUE(QFile::exists(rolesFile));
    ASSERT_TRUE(mainTool->Project()->Modified());
    map->SetActiveToolName(QStringLiteral("Plochovani"));
    settle();
    map->SetActiveToolName(QStringLiteral("EditorLinii"));
    settle();
    EXPECT_LE(roleQuestions, 2);
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));

    // Ctrl+S in the map window writes the copy's data file.
    actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    EXPECT_FALSE(mainTool->Project()->Modified());
    EXPECT_TRUE(savedWithVertex(programFolder() + QStringLiteral("les/Les.zuk"), x, y))
        << "the moved vertex is not in the saved file";

    // Closed, the map window opens again from the menu.
    map->GraphicForm()->ExtendedWindow()->window()->close();
    settle();
    EXPECT_TRUE(vorem::shell::ProjectMapWindows().isEmpty());
    actionNamed(desktop->Window(), QStringLiteral("a_ProjectMap"))->trigger();
    settle();
    ASSERT_TRUE(mapWindow());
    EXPECT_EQ(windowTitleOf(mapWindow()), QStringLiteral("Mapa – Les"));
    // Closed again, a double click on the map in the thematic maps
    // window's list "Mapy" opens it.
    mapWindow()->GraphicForm()->ExtendedWindow()->window()->close();
    settle();
    ASSERT_TRUE(vorem::shell::ProjectMapWindows().isEmpty());
    QAction *thematic = scriptItem(desktop->Window(), QStringLiteral("Tematické mapy"));
    ASSERT_TRUE(thematic);
    thematic->trigger();
    settle();
    QTreeWidget *mapList = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = w->isVisible() ? w->findChild<QTreeWidget *>(QStringLiteral("MapList")) : nullptr)
            mapList = list;
    ASSERT_TRUE(mapList && mapList->topLevelItemCount() > 0);
    Q_EMIT mapList->itemDoubleClicked(mapList->topLevelItem(0), 0);
    settle();
    ASSERT_TRUE(mapWindow());
    EXPECT_EQ(windowTitleOf(mapWindow()), QStringLiteral("Mapa – Les"));
    // Opening the open project again shows its one window.
    openCopyByMenu(port::MsgButton::Cancel);
    EXPECT_EQ(vorem::shell::ProjectMapWindows().size(), 1);

    // "Storno" to the question keeps the project open with its window.
    MarkModelChanged(nullptr);
    settle();
    host.answers = {port::MsgButton::Cancel};
    EXPECT_FALSE(mainTool->LoadProjectFromFile(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR"))));
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
    EXPECT_TRUE(mapWindow());

    // "Nastavení › Vlastnosti aplikace" shows the options, on their own
    // page and not the platform's bookkeeping of the options element.
    actionNamed(desktop->Window(), QStringLiteral("a_Options"))->trigger();
    settle();
    TFProp *options = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Vlastnosti aplikace"))
            options = dynamic_cast<TFProp *>(w);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->Pages()->tabText(options->Pages()->currentIndex()), QStringLiteral("Vlastnosti"));
    QStringList listed;
    if (auto *shown = qobject_cast<QTableWidget *>(options->Pages()->currentWidget()))
        for (int row = 0; row < shown->rowCount(); ++row)
            if (QTableWidgetItem *name = shown->item(row, 0))
                listed << name->text();
    for (const char *option : {"StartScript", "DataDirectory", "ProjectDirectory"})
        EXPECT_TRUE(listed.contains(QLatin1String(option))) << option << " in " << listed.join(',').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("OwnersCount"))) << listed.join(',').toStdString();
    options->close();
    settle();
}

// An edit stored with Ctrl+Enter on the sample, then another project
// opened by "Soubor › Otevřít Projekt KYRu" and "Uložit změny?" answered:
// Storno keeps everything; Ano with a save that fails says so in one
// message and keeps the sample open, changed, its files as they were; Ano
// writes the sample's data file with the moved vertex, its data as it was
// kept as the backup, and then opens the other project; Ne opens the next
// one without writing anything. The opening never refuses the save it
// asked for; whatever the answer, no progress window stays once it is
// over (the save's progress nests in the opening's), and an opening that
// stopped leaves the status line as it was.
TEST_F(ProjectDesktop, TheAnswerToSaveChangesIsDoneBeforeAnotherProjectOpens)
{
    const auto progressShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String("ProgressMonitorForm"))
                return true;
        return false;
    };
    const WeakRef<TGraphicForm> sampleMap(vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder()));
    ASSERT_TRUE(sampleMap.get());
    settle();
    QStringList protocol;
    // The lines go on to the protocol window too, as the program's own
    // listener sends them.
    mainTool->SetProtocolListener([&protocol, this](const QString &line) {
        protocol << line;
        desktop->AddProtocolLine(line);
    });
    const auto restore = qScopeGuard([this] { mainTool->SetProtocolListener({}); });
    const QString dataFile = vorem::sample::DataFileName(sampleFolder());
    // A folder where the save writes the new data file beside the old one
    // fails the save, as a full disk would.
    const QString blocked =
        QDir(sampleFolder()).filePath(bde::FileSetJournal::stagedPrefix() + QFileInfo(dataFile).fileName());
    const QString backup = vorem::project::BackupFileName(dataFile);
    const QByteArray data = bytesOf(dataFile), backupBefore = bytesOf(backup);
    ASSERT_FALSE(data.isEmpty());
    double x = 0, y = 0;
    ASSERT_TRUE(moveAVertex(sampleMap.get(), x, y));
    ASSERT_TRUE(mainTool->Project()->Modified());

    const struct {
        const char *what;
        port::MsgButton answer;
        bool saveFails;
        bool opens;
    } cases[] = {
        {"Storno", port::MsgButton::Cancel, false, false},
        {"Ano, the save fails", port::MsgButton::Yes, true, false},
        {"Ano", port::MsgButton::Yes, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        protocol.clear();
        if (c.saveFails) {
            ASSERT_TRUE(QDir().mkpath(blocked));
        }
        const QString statusBefore = desktop->StatusText();
        openCopyByMenu(c.answer);
        if (c.saveFails) {
            ASSERT_TRUE(QDir(blocked).removeRecursively());
        }
        EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
        EXPECT_EQ(mainTool->ProgressMonitor(), nullptr) << "a progress panel outlived the opening";
        EXPECT_FALSE(progressShown());
        EXPECT_TRUE(protocol.filter(QStringLiteral("se právě načítá")).isEmpty()) << protocol.join('\n').toStdString();
        ASSERT_TRUE(mainTool->Project());
        if (c.opens) {
            EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
            ASSERT_TRUE(mapWindow());
            EXPECT_EQ(windowTitleOf(mapWindow()), QStringLiteral("Mapa – Les"));
            EXPECT_TRUE(savedWithVertex(dataFile, x, y)) << "the sample's edit is not in its data file";
            EXPECT_EQ(bytesOf(backup), data) << "the backup is not the data as they were";
            EXPECT_TRUE(host.messages().filter(QStringLiteral("nebyly uloženy")).isEmpty());
            // Under a screen (the project's picture run): the copy's map
            // window in front after the answer, the protocol with the
            // save's line over it, not hidden under the window opened
            // after the line (…-ano.png).
            const QString picture = qEnvironmentVariable("VOREM_PROJECT_PICTURE");
            if (!picture.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
                QElapsedTimer waited;
                waited.start();
                while (waited.elapsed() < 1500) {
                    settle();
                    QThread::msleep(20);
                }
                const QString ano = picture.left(picture.size() - 4) + QStringLiteral("-ano.png");
                ASSERT_TRUE(desktop->Protocol());
                EXPECT_TRUE(protocol.join('\n').contains(QStringLiteral("Projekt uložen do "))) << protocol.join('\n').toStdString();
                EXPECT_TRUE(wholeOnScreenInFront(desktop->Protocol(),
                                                 mapWindow()->GraphicForm()->ExtendedWindow()->window(), ano));
            }
            continue;
        }
        EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Vzor"));
        EXPECT_TRUE(mainTool->Project()->Modified());
        EXPECT_EQ(desktop->StatusText().toStdString(), statusBefore.toStdString())
            << "the stopped opening's step stays in the status line";
        EXPECT_TRUE(sampleMap.get() && sampleMap->GraphicForm()) << "the sample's map window closed";
        EXPECT_EQ(bytesOf(dataFile), data);
        EXPECT_EQ(bytesOf(backup), backupBefore);
        const QStringList said = host.messages();
        if (c.saveFails) {
            ASSERT_EQ(said.size(), 1) << said.join('\n').toStdString();
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("Změny projektu Vzor nebyly uloženy. Data projektu nelze "
                                                          "uložit do ")))
                << said[0].toStdString();
            EXPECT_TRUE(said[0].contains(QStringLiteral("Na místě souboru je složka"))) << said[0].toStdString();
            EXPECT_TRUE(said[0].endsWith(QStringLiteral("Projekt Vzor zůstává otevřený se změnami, které nejsou uložené; "
                                                        "projekt ") +
                                         QDir::toNativeSeparators(copyFile()) + QStringLiteral(" se neotevřel.")))
                << said[0].toStdString();
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();
        }
    }

    // Ne: the copy's change is left, the sample opens.
    const QString copyData = programFolder() + QStringLiteral("les/Les.zuk");
    const QByteArray copyBefore = bytesOf(copyData);
    MarkModelChanged(nullptr);
    settle();
    ASSERT_TRUE(mainTool->Project()->Modified());
    host.clear();
    openByMenu(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR")), port::MsgButton::No);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
    EXPECT_FALSE(progressShown());
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Vzor"));
    EXPECT_EQ(bytesOf(copyData), copyBefore);
    EXPECT_FALSE(QFile::exists(vorem::project::BackupFileName(copyData)));
    ASSERT_TRUE(mapWindow());
    EXPECT_EQ(windowTitleOf(mapWindow()), QStringLiteral("Mapa – Vzor"));
}

// The first map of a start: the last project when the option says so and
// its file is there, else the sample; the name is the file's, and a project
// without data says so with the blank in its place.
TEST_F(ProjectDesktop, TheLastProjectOpensAtTheNextStartWhenTheOptionSaysSo)
{
    const struct {
        const char *what;
        bool autoOpen;
        QString file;
        QString project;
    } cases[] = {
        {"on", true, copyFile(), QStringLiteral("Les")},
        {"off", false, copyFile(), QStringLiteral("Vzor")},
        {"file gone", true, programFolder() + QStringLiteral("nikde/Les.ZPR"), QStringLiteral("Vzor")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        vorem::shell::CloseProjectMapWindows();
        mainTool->SetProject(nullptr);
        mainTool->Options()->SetPropertyBooleanByName(QStringLiteral("AutoOpenLastProject"), c.autoOpen);
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("ProjectFile"), c.file);
        TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
        ASSERT_TRUE(map);
        settle();
        ASSERT_TRUE(mainTool->Project());
        EXPECT_EQ(mainTool->Project()->GetName(), c.project);
        EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – ") + c.project);
    }

    // A project file without its data file: the message names the file's
    // project.
    const QString empty = programFolder() + QStringLiteral("les/Prazdny.ZPR");
    ASSERT_TRUE(QFile::copy(copyFile(), empty));
    host.clear();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(empty));
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Projekt: \"Prazdny\" neobsahuje dosud žádná data !")))
        << host.messages().join('\n').toStdString();
}

// The one place that marks the project: tm_ModelChanged to the main tool
// marks it for the model's data, a layer of it or an element in one (or
// no element), not for anything else; the tools that change the data go
// through it: a repaired check error, a cadastral import. Each is then
// asked about at the quit, and Ctrl+S writes it.
TEST_F(ProjectDesktop, EveryToolThatChangesTheDataMarksTheProject)
{
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    TEntity *data = modelData();
    auto *layer = ElementAs<TEntity>(data->FindElementName(QStringLiteral("SkupinyLinie")));
    ASSERT_TRUE(layer && layer->GetCount() > 0);
    const struct {
        const char *what;
        TElement *changed;
        bool marks;
    } cases[] = {
        {"no element", nullptr, true},
        {"the data", data, true},
        {"a layer", layer, true},
        {"an element of a layer", layer->Get(0), true},
        {"the maps", modelMaps(), false},
        {"the world's register", World()->SystemRegister(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mainTool->Project()->SetModified(false);
        MarkModelChanged(c.changed);
        settle();
        EXPECT_EQ(mainTool->Project()->Modified(), c.marks);
    }

    const struct {
        const char *what;
        std::function<bool()> run;
    } tools[] = {
        {"Opravit", [&] { return repairAShortSegment(map); }},
        {"VFK", [&] { return !importParcels().isEmpty(); }},
    };
    for (const auto &t : tools) {
        SCOPED_TRACE(t.what);
        mainTool->Project()->SetModified(false);
        ASSERT_TRUE(t.run()) << host.messages().join('\n').toStdString();
        EXPECT_TRUE(mainTool->Project()->Modified());
        // Konec aplikace: "Uložit změny?", Storno stays.
        host.clear();
        host.answers = {port::MsgButton::Cancel};
        EXPECT_FALSE(mainTool->Shutdown(true));
        EXPECT_GE(asked(host, QStringLiteral("Uložit změny?")), 1);
        EXPECT_EQ(asked(host, QStringLiteral("Opravdu ukončit aplikaci ?")), 0);
        host.answers.clear();
        // Ctrl+S writes it.
        const QString dataFile = vorem::sample::DataFileName(sampleFolder());
        const QDateTime before = QFileInfo(dataFile).lastModified();
        QThread::msleep(20);
        actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
        settle();
        EXPECT_FALSE(mainTool->Project()->Modified());
        EXPECT_NE(QFileInfo(dataFile).lastModified(), before);
    }
}

// Lines of national geometry in model coordinates (x, y).
using ModelLine = std::vector<QPointF>;

// Whether the pixel or one of its neighbours differs between the pictures.
bool changedAround(const QImage &before, const QImage &after, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.rect().contains(p) && after.rect().contains(p) && before.pixel(p) != after.pixel(p))
                return true;
        }
    return false;
}

// The distance of a point from a line, in model units.
double distanceToLine(const QPointF &p, const ModelLine &line)
{
    double best = 1e30;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], b = line[i + 1], ab = b - a;
        const double length2 = QPointF::dotProduct(ab, ab);
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF q = a + t * ab;
        best = std::min(best, std::hypot(p.x() - q.x(), p.y() - q.y()));
    }
    return best;
}

// How many pixels of the pictures differ.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A wetland of 200 × 200 m with a hole of 30 × 30 m, its borders along
// the middles of the sample's stands (x0, y0: the unit box's corner): the
// outer ring, then the hole's.
std::vector<ModelLine> wetlandRings(double x0, double y0)
{
    return {{QPointF(x0 + 850, y0 + 550), QPointF(x0 + 1050, y0 + 550), QPointF(x0 + 1050, y0 + 750),
             QPointF(x0 + 850, y0 + 750), QPointF(x0 + 850, y0 + 550)},
            {QPointF(x0 + 935, y0 + 635), QPointF(x0 + 935, y0 + 665), QPointF(x0 + 965, y0 + 665),
             QPointF(x0 + 965, y0 + 635), QPointF(x0 + 935, y0 + 635)}};
}

// The GeoJSON coordinates of a line.
QString jsonPoints(const ModelLine &line)
{
    QStringList points;
    for (const QPointF &p : line)
        points << QStringLiteral("[%1,%2]").arg(p.x(), 0, 'f', 2).arg(p.y(), 0, 'f', 2);
    return QLatin1Char('[') + points.join(u',') + QLatin1Char(']');
}

// Runs ogr2ogr (GDAL, the independent writer) on a GeoJSON text of
// EPSG:5514 geometries (model coordinates are EPSG:5514's): lines, or one
// polygon whose first ring is the outer one.
bool writeWithOgr(const QString &target, const char *driver, const std::vector<ModelLine> &lines, bool polygon = false)
{
    QStringList geometries;
    if (polygon) {
        QStringList rings;
        for (const ModelLine &ring : lines)
            rings << jsonPoints(ring);
        geometries << QStringLiteral("{\"type\":\"Polygon\",\"coordinates\":[%1]}").arg(rings.join(u','));
    } else {
        for (const ModelLine &line : lines)
            geometries << QStringLiteral("{\"type\":\"LineString\",\"coordinates\":%1}").arg(jsonPoints(line));
    }
    QStringList features;
    for (const QString &geometry : geometries)
        features << QStringLiteral("{\"type\":\"Feature\",\"properties\":{\"nazev\":\"%1\"},\"geometry\":%2}")
                        .arg(QFileInfo(target).completeBaseName(), geometry);
    const QString json = target + QStringLiteral(".geojson");
    QFile file(json);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("{\"type\":\"FeatureCollection\",\"features\":[%1]}").arg(features.join(u',')).toUtf8());
    file.close();
    QProcess ogr;
    ogr.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QString::fromLatin1(driver), QStringLiteral("-a_srs"),
                                          QStringLiteral("EPSG:5514"), QStringLiteral("-nln"),
                                          QFileInfo(target).completeBaseName(), target, json});
    const bool done = ogr.waitForFinished(60000) && ogr.exitStatus() == QProcess::NormalExit && ogr.exitCode() == 0;
    QFile::remove(json);
    return done && QFileInfo::exists(target);
}

// Whether a pixel near the place stands out from the picture before it
// there: its brightness differs by a third of the range at least, as black
// does from the stands' greens (a light grey over a light stand does not).
bool standsOutAround(const QImage &before, const QImage &after, QPoint at)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.rect().contains(p) && after.rect().contains(p) &&
                std::abs(qGray(before.pixel(p)) - qGray(after.pixel(p))) >= 80)
                return true;
        }
    return false;
}

// The thematic maps window's layer list, when the window is open.
QTreeWidget *thematicLayerList()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *list = w->isVisible() ? w->findChild<QTreeWidget *>(QStringLiteral("ListLayers")) : nullptr)
            return list;
    return nullptr;
}

QStringList itemTexts(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

// The imports of the menus on the sample, opened at the program's start:
// "LHP › Katastr › Import výměnného formátu (VFK)…", "Soubor › Import z
// GeoPackage…" and "Soubor › Import vrstev…" (the real dialog, opened at
// the project's folder, a shapefile of lines and one of areas with a hole
// double-clicked and OK), with the thematic maps window open by "LHP ›
// Tematické mapy": its list shows the new layers at once, each name whole,
// and a wider window gives the names more room. The stands keep their
// colours and hatches everywhere (under the parcels and inside the
// imported areas too: they are outlined over the stands, not filled), the
// parcels are drawn as their lines, the GeoPackage's and the shapefiles'
// lines and the areas' outlines are drawn and stand out from the stands,
// Home reaches them; after "Soubor › Uložit" and a restart the map is
// drawn as before.
TEST_F(ProjectDesktop, ImportedLayersAreDrawnOverIntactStandsAndAgainAfterARestart)
{
    TGraphicForm *map = startWith(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR")));
    ASSERT_TRUE(map);
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    const TDoubleRect unit{x0 - 20, y0 - 20, x1 + 20, y1 + 20};
    const QImage before = pictureAt(map, unit);
    ASSERT_FALSE(before.isNull());
    QAction *thematic = scriptItem(desktop->Window(), QStringLiteral("Tematické mapy"));
    ASSERT_TRUE(thematic);
    thematic->trigger();
    settle();
    QTreeWidget *layerList = thematicLayerList();
    ASSERT_TRUE(layerList);
    EXPECT_EQ(itemTexts(layerList).join(u',').toStdString(), listedLayers().join(u',').toStdString()) << "the thematic maps window's layers";

    // The parcels: a 2 × 2 grid of 100 m from national Y 744400, X 1045200.
    ASSERT_FALSE(importParcels().isEmpty());
    std::vector<ModelLine> parcelLines;
    for (int k = 0; k <= 2; ++k) {
        parcelLines.push_back({QPointF(-744400 - 100 * k, -1045200), QPointF(-744400 - 100 * k, -1045400)});
        parcelLines.push_back({QPointF(-744400, -1045200 - 100 * k), QPointF(-744600, -1045200 - 100 * k)});
    }
    // A road in a GeoPackage, from inside the unit to 300 m east of it.
    const ModelLine road{QPointF(x0 + 150, y0 + 350), QPointF(x1 - 450, y0 + 350), QPointF(x1 + 300, y0 + 550)};
    const QString gpkg = QDir(sampleFolder()).filePath(QStringLiteral("cesta.gpkg"));
    ASSERT_TRUE(writeWithOgr(gpkg, "GPKG", {road}));
    host.chosenFiles = {gpkg};
    actionNamed(desktop->Window(), QStringLiteral("a_ImportGPKG"))->trigger();
    settle();
    EXPECT_TRUE(host.messages().contains(
        QStringLiteral("Import z GeoPackage: načteno vrstev 1 (prvků 1) ze souboru %1.").arg(gpkg)))
        << host.messages().join('\n').toStdString();
    // A stream of lines in a shapefile and a wetland of 200 × 200 m with a
    // hole in another, their borders along the middles of stands, through
    // one run of the layer import dialog.
    const ModelLine stream{QPointF(x0 + 100, y1 - 150), QPointF(x0 + 900, y0 + 150)};
    const QString shp = QDir(sampleFolder()).filePath(QStringLiteral("SMALL.shp"));
    ASSERT_TRUE(writeWithOgr(shp, "ESRI Shapefile", {stream}));
    const std::vector<ModelLine> wetland = wetlandRings(x0, y0);
    ASSERT_TRUE(writeWithOgr(QDir(sampleFolder()).filePath(QStringLiteral("Mokrady.shp")), "ESRI Shapefile", wetland,
                             true));
    // The dialog's lines (whole paths) read whole: the column as wide as
    // each, its tooltip the line.
    int linesSeen = 0;
    const QString startFolder =
        importByLayerDialog({QStringLiteral("SMALL.shp"), QStringLiteral("Mokrady.shp")}, [&] {
            QCoreApplication::processEvents();
            auto *lines = QApplication::activeModalWidget()
                              ? QApplication::activeModalWidget()->findChild<QTableWidget *>(QStringLiteral("OutLayers"))
                              : nullptr;
            ASSERT_TRUE(lines);
            for (int r = 0; r < lines->rowCount(); ++r) {
                const QTableWidgetItem *item = lines->item(r, 0);
                if (!item || item->text().isEmpty())
                    continue;
                ++linesSeen;
                EXPECT_GE(lines->columnWidth(0), lines->fontMetrics().horizontalAdvance(item->text()))
                    << "cut: " << item->text().toStdString();
                EXPECT_EQ(item->toolTip().toStdString(), item->text().toStdString());
            }
        });
    EXPECT_EQ(linesSeen, 2);
    EXPECT_EQ(QDir(startFolder), QDir(sampleFolder())) << "the dialog opened at " << startFolder.toStdString();
    EXPECT_TRUE(folderInSight) << "the tree does not show the folder it opened at";
    for (const char *layer : {"cesta", "SMALL", "Mokrady"})
        EXPECT_TRUE(listedLayers().contains(QString::fromLatin1(layer)))
            << layer << " not in " << listedLayers().join(',').toStdString();
    EXPECT_TRUE(mainTool->Project()->Modified());

    // The open thematic maps window lists the map's layers as they are now,
    // each name whole; widened, it gives the names the room.
    ASSERT_EQ(thematicLayerList(), layerList);
    EXPECT_EQ(itemTexts(layerList).join(u',').toStdString(), listedLayers().join(u',').toStdString()) << "the thematic maps window's layers";
    const QAbstractItemView *view = layerList;
    EXPECT_GE(layerList->header()->sectionSize(0), view->sizeHintForColumn(0)) << "a layer's name is cut";
    {
        QWidget *window = layerList->window();
        const int names = layerList->header()->sectionSize(0);
        window->resize(window->width() + 200, window->height());
        settle();
        EXPECT_GE(layerList->header()->sectionSize(0), names + 150) << "the names stay as narrow";
    }

    const auto checkDrawn = [&](const QImage &after, const char *when) {
        SCOPED_TRACE(when);
        MapInputDriver input(map);
        // The stands' insides, on a lattice of 25 m, away from what came in
        // and from the parcels' numbers (at their middles); the wetland's
        // inside and its hole among them.
        std::vector<ModelLine> imported = parcelLines;
        imported.push_back(road);
        imported.push_back(stream);
        imported.insert(imported.end(), wetland.begin(), wetland.end());
        int probes = 0, kept = 0, inWetland = 0, keptInWetland = 0;
        for (double x = x0 + 12.5; x < x1; x += 25)
            for (double y = y0 + 12.5; y < y1; y += 25) {
                const QPointF p(x, y);
                bool near = false;
                for (const ModelLine &line : imported)
                    near = near || distanceToLine(p, line) < 12;
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j)
                        near = near || std::hypot(x - (-744450 - 100 * i), y - (-1045250 - 100 * j)) < 30;
                if (near)
                    continue;
                ++probes;
                const QPoint at = input.pixelOf(x, y);
                const bool same = before.rect().contains(at) && before.pixel(at) == after.pixel(at);
                kept += same;
                if (x > x0 + 850 && x < x0 + 1050 && y > y0 + 550 && y < y0 + 750) {
                    ++inWetland;
                    keptInWetland += same;
                }
            }
        EXPECT_GT(probes, 1000);
        EXPECT_GE(kept, probes * 99 / 100) << "the stands lost their look at " << probes - kept << " of " << probes;
        EXPECT_GT(inWetland, 30);
        EXPECT_GE(keptInWetland, inWetland * 95 / 100) << "the wetland hides the stands under it";
        // Each line that came in is drawn along its length; the road, the
        // stream and the wetland's rings in a colour that stands out from
        // the stands under them.
        for (size_t k = 0; k < imported.size(); ++k) {
            const ModelLine &line = imported[k];
            const bool ownColour = k < parcelLines.size();
            int along = 0, drawn = 0;
            for (size_t i = 0; i + 1 < line.size(); ++i)
                for (double t = 0.1; t < 0.95; t += 0.05) {
                    const QPointF p = line[i] + t * (line[i + 1] - line[i]);
                    if (p.x() > x1)
                        continue;
                    ++along;
                    const QPoint at = input.pixelOf(p.x(), p.y());
                    drawn += ownColour ? changedAround(before, after, at) : standsOutAround(before, after, at);
                }
            EXPECT_GE(drawn, along * 8 / 10) << "a line from " << line.front().x() << " " << line.front().y();
        }
    };
    checkDrawn(pictureAt(map, unit), "after the imports");
    // Home: the whole map reaches the road's end east of the unit.
    TPluvoKeyEvent::Create(tm_Keydown, map, map, kHomeKey, 0)->Post();
    settle();
    {
        MapInputDriver input(map);
        const QImage whole = pictureOf(map);
        const QPoint end = input.pixelOf(x1 + 250, y0 + 350 + 200 * 700 / 750.0);
        EXPECT_TRUE(whole.rect().contains(end));
        EXPECT_GT(drawnPixels(whole, QRect(end - QPoint(3, 3), QSize(7, 7))), 0) << "the road's end is not drawn";
    }

    // Soubor › Uložit, a restart: the same map.
    actionNamed(desktop->Window(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    ASSERT_FALSE(mainTool->Project()->Modified());
    map = restart();
    ASSERT_TRUE(map);
    for (const char *layer : {"cesta", "SMALL", "Mokrady"})
        EXPECT_TRUE(modelData()->FindElementName(QString::fromLatin1(layer))) << layer;
    checkDrawn(pictureAt(map, unit), "after a restart");
}

// The parcel inventory by parcel after the exchange-file import, both run
// by their menu items on the program's own start, read back by openpyxl:
// a parcel kept only in the land register with two parts (a PK parcel 515
// of 4120 and 2875 m², no drawing) is listed once with the sum of its
// parts, 0.6995 ha; building parcels come first, ascending by number and
// subdivision as the land parcels do; the map labels the drawn building
// parcel "st. 4", as the cadastre writes it. With VOREM_SCREENSHOT_DIR set
// the workbook and the map around the building parcel are kept there.
TEST_F(ProjectDesktop, TheParcelInventoryAfterTheImportSumsAParcelsPartsAndListsBuildingParcelsInOrder)
{
    TGraphicForm *map = startWith(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR")));
    ASSERT_TRUE(map);
    Tgis_Katastr *area =
        importBuildingParcels({{684321, 515, 0, false, 4, 1, 4120}, {684321, 515, 0, false, 4, 2, 2875}});
    ASSERT_TRUE(area);

    // The label the window's renderer writes on the building parcel.
    Tgis_Parcela *building = area->GetParcelaCislo(-4, 0, -1);
    ASSERT_TRUE(building && building->FirstPart());
    Tgis_ParcelaCast *part = building->FirstPart();
    ASSERT_TRUE(part->Geometry()) << "the building parcel is drawn";
    QStringList labels;
    TInterpretScript *script = map->InterpretScript();
    ASSERT_TRUE(script);
    for (int pass = 0; pass < script->PassesCount(); ++pass)
        for (TElement *node : script->PassList(pass)->Children())
            if (auto *bound = dynamic_cast<TISInstance *>(node); bound && bound->ItsMyElement(part))
                if (auto *writer = dynamic_cast<TGeneralTextInterpret *>(bound->InterpretForElement(part)))
                    labels << writer->LabelText(part).trimmed();
    EXPECT_EQ(labels, QStringList{QStringLiteral("st. 4")});
    const QByteArray pictures = qgetenv("VOREM_SCREENSHOT_DIR");
    {
        const QImage around = pictureAt(map, TDoubleRect{part->MinX() - 60, part->MinY() - 40, part->MaxX() + 60,
                                                         part->MaxY() + 40});
        ASSERT_FALSE(around.isNull());
        if (!pictures.isEmpty())
            around.save(QDir(QString::fromLocal8Bit(pictures)).filePath(QStringLiteral("vorem_building_parcel_label.png")));
    }

    // LHP › Soupisy › Soupis parcel podle parcel…, "Spustit".
    for (QDirIterator it(sampleFolder(), {QStringLiteral("Soupis parcel podle parcel*.xlsx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        QFile::remove(it.next());
    QAction *inventory = scriptItem(desktop->Window(), QStringLiteral("Soupis parcel podle parcel…"));
    ASSERT_TRUE(inventory);
    const std::unique_ptr<QTimer> run = answerDialogOnce(
        20, [](QDialog *d) { return d->objectName() == QLatin1String("SoupisDialog"); },
        [](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("b_Spustit"))->click(); });
    inventory->trigger();
    settle();
    QStringList books;
    for (QDirIterator it(sampleFolder(), {QStringLiteral("Soupis parcel podle parcel.xlsx")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        books << it.next();
    ASSERT_EQ(books.size(), 1) << host.messages().join(u'|').toStdString();
    const auto removeBook = qScopeGuard([&] { QFile::remove(books[0]); });
    if (!pictures.isEmpty())
        QFile::copy(books[0], QDir(QString::fromLocal8Bit(pictures)).filePath(QStringLiteral("vorem_soupis_parcel.xlsx")));
    QString missing;
    const QJsonObject json = ::excel::test::ReadBackWithOpenpyxl(books[0], &missing);
    if (!missing.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is not installed: " << missing.toStdString();
    const QJsonObject cells = ::excel::test::SheetCells(json, QStringLiteral("Soupis parcel"));
    const auto text = [&](char column, int row) {
        const QJsonValue v = cells.value(QLatin1Char(column) + QString::number(row));
        return v.isDouble() ? QString::number(v.toDouble(), 'g', 10) : v.toString();
    };
    // The area's block: from its heading to its sum row.
    int heading = 0;
    for (int r = 1; r < 500 && !heading; ++r)
        if (text('A', r).startsWith(QStringLiteral("Katastr: 684321 ")))
            heading = r;
    ASSERT_GT(heading, 0) << "no block of the cadastral area 684321";
    QStringList listed;
    int sums = 0;
    double parcel515 = -1;
    for (int r = heading + 3; r < heading + 40; ++r) {
        if (text('B', r) == QStringLiteral("SUMA: ")) {
            sums = r;
            break;
        }
        const QString sub = text('B', r);
        listed << text('A', r) + (sub == u"0" ? QString() : u'/' + sub);
        if (text('A', r) == u"515")
            parcel515 = cells.value(QStringLiteral("C%1").arg(r)).toDouble();
    }
    EXPECT_EQ(listed.join(u' ').toStdString(),
              "st. 1 st. 2 st. 4 st. 12 st. 13/1 st. 13/2 st. 45 1 2/2 3 7 100/3 515");
    EXPECT_DOUBLE_EQ(parcel515, 0.6995) << "the official area of both parts";
    EXPECT_GT(sums, 0);
    EXPECT_EQ(text('C', sums), QStringLiteral("=SUM(C%1:C%2)").arg(heading + 3).arg(sums - 1));
}

// "Soubor › Import vrstev…" on the copy opened by the menu: the first
// time in the copy's folder with the first file type; a person turns to
// shapefiles, moves to a folder below and closes it; opened again it starts
// there with the shapefiles listed, and so after a restart with the copy
// (the place is kept in the settings file); another project starts in its
// own folder, the file type kept.
TEST_F(ProjectDesktop, ImportVrstevStartsInTheProjectsFolderAndRemembersTypeAndFolder)
{
    const QString copyFolder = QFileInfo(copyFile()).absolutePath();
    const QString shapes = QDir(copyFolder).filePath(QStringLiteral("tvary"));
    ASSERT_TRUE(QDir().mkpath(shapes));
    QFile shapefile(QDir(shapes).filePath(QStringLiteral("Cesta.shp")));
    ASSERT_TRUE(shapefile.open(QIODevice::WriteOnly));
    shapefile.close();
    const QString shapefiles = QStringLiteral("Soubory shapefile (ArcView)");
    const auto storno = [](QDialog *dialog) {
        if (auto *button = dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2")))
            button->click();
    };
    ASSERT_TRUE(vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder()));
    settle();
    openCopyByMenu(port::MsgButton::No);
    const LayerImportSeen first = answerLayerImport([&](QDialog *dialog) {
        auto *filter = dialog->findChild<QComboBox *>(QStringLiteral("InFilter"));
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("InDir"));
        auto *folders = tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
        if (filter && folders) {
            filter->setCurrentIndex(filter->findText(shapefiles));
            tree->setCurrentIndex(folders->index(shapes));
        }
        storno(dialog);
    });
    ASSERT_TRUE(first.shown);
    EXPECT_EQ(QDir(first.folder), QDir(copyFolder));
    EXPECT_EQ(first.fileType, QStringLiteral("Topol objekty"));
    const auto leftThere = [&](const char *when) {
        SCOPED_TRACE(when);
        const LayerImportSeen seen = answerLayerImport(storno);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(QDir(seen.folder), QDir(shapes));
        EXPECT_EQ(seen.fileType, shapefiles);
        EXPECT_EQ(seen.files, QStringList{QStringLiteral("Cesta.shp")});
    };
    leftThere("opened again");
    ASSERT_TRUE(startWith(copyFile()));
    ASSERT_EQ(QFileInfo(mainTool->ProjectFileName()).fileName(), QStringLiteral("Les.ZPR"));
    leftThere("after a restart");
    openByMenu(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR")), port::MsgButton::No);
    const LayerImportSeen other = answerLayerImport(storno);
    EXPECT_EQ(QDir(other.folder), QDir(sampleFolder()));
    EXPECT_EQ(other.fileType, shapefiles);
}

// A layer script's map, as "vorem --map Vzor.lay" opens it (no project):
// "Import vrstev" starts in the script's folder.
TEST_F(ProjectDesktop, ImportVrstevOfALayerScriptsMapStartsInTheScriptsFolder)
{
    const QString script =
        QDir(sampleFolder()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName));
    ASSERT_TRUE(vorem::shell::OpenStartMap(*mainTool, script, sampleFolder()));
    settle();
    ASSERT_FALSE(mainTool->Project());
    const LayerImportSeen seen = answerLayerImport([](QDialog *dialog) { dialog->reject(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(QDir(seen.folder), QDir(sampleFolder()));
    EXPECT_TRUE(folderInSight) << "the tree does not show the folder it opened at";
}

// The parcel dialog of the editor "Části parcel", opened by a click into
// the imported building parcel st. 4: its parcel list shows the area's
// parcels as the cadastre lists and writes them (building parcels first,
// ascending, "st. 45" rather than "-45"), the part's parcel chosen; a
// parcel clicked in the opened list fills the number as the model keeps it
// (-13, "Stavební" ticked) and its subdivision. With VOREM_SCREENSHOT_DIR
// the dialog with its list opened is saved there
// (vorem_parcel_dialog_list.png).
TEST_F(ProjectDesktop, TheParcelDialogListsTheAreasParcelsAsTheCadastreDoes)
{
    TGraphicForm *map = startWith(QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR")));
    ASSERT_TRUE(map);
    Tgis_Katastr *area = importBuildingParcels();
    ASSERT_TRUE(area);
    Tgis_Parcela *building = area->GetParcelaCislo(-4, 0, -1);
    ASSERT_TRUE(building && building->FirstPart());
    auto *ring = dynamic_cast<TAreaElement *>(building->FirstPart()->Geometry());
    ASSERT_TRUE(ring);

    // "Části parcel" chosen, the part in view, a click into it.
    auto *editors = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QStringLiteral("Editory")));
    ASSERT_TRUE(editors);
    TTool *partsTool = editors->GetToolByName(QStringLiteral("CastiParcel"));
    ASSERT_TRUE(partsTool);
    editors->FindActionByTool(partsTool)->Action()->trigger();
    settle();
    ASSERT_EQ(map->GetActiveTool(), partsTool);
    const double around = std::max(ring->Width(), ring->Height());
    map->Projection()->SetModelView(
        TDoubleRect{ring->MinX() - around, ring->MinY() - around, ring->MaxX() + around, ring->MaxY() + around});
    map->DoIt();
    settle();
    double x = 0, y = 0;
    for (int i = 1; i < 64 && !ring->XYIsInside(x, y); ++i) {
        x = ring->MinX() + (ring->MaxX() - ring->MinX()) * i / 64;
        y = (ring->MinY() + ring->MaxY()) / 2;
    }
    ASSERT_TRUE(ring->XYIsInside(x, y));
    MapInputDriver input(map);

    QString title, chosenBefore, number, subdivision;
    QStringList listed, listedInPopup;
    bool buildingTicked = false;
    QImage picture;
    int dialogs = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        ++dialogs;
        auto *dialog = dynamic_cast<vorem::shell::TKatastrPDialog_Form *>(&form);
        auto *qt = dynamic_cast<vorem::shell::TQtForm *>(&form);
        if (!dialog || !qt || !qt->Window())
            return int(mrCancel);
        QWidget *window = qt->Window();
        title = window->windowTitle();
        QComboBox *list = dialog->c_Parcely;
        chosenBefore = list->currentText();
        for (int i = 0; i < list->count(); ++i)
            listed << list->itemText(i);
        // The list opened as a click on the box opens it.
        list->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView *view = list->view();
        QWidget *popup = view->window();
        for (int row = 0; row < view->model()->rowCount(); ++row)
            listedInPopup << view->model()->index(row, 0).data().toString();
        // The dialog and the list over it, as the screen shows them.
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        const QRect popupRect(popup->mapToGlobal(QPoint(0, 0)) - origin, popup->size());
        picture = QImage(window->rect().united(popupRect).size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            painter.drawPixmap(QPoint(0, 0), window->grab());
            painter.drawPixmap(popupRect.topLeft(), popup->grab());
        }
        // st. 13/2 clicked in the list.
        const int row = list->findText(QStringLiteral("st. 13/2"));
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        const QPoint global = view->viewport()->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
        QCoreApplication::processEvents();
        number = dialog->ed_Cislo->text();
        subdivision = dialog->ed_Podlomeni->text();
        buildingTicked = dialog->cb_Stavebni->isChecked();
        return int(mrCancel);
    });
    input.click(input.pixelOf(x, y));
    settle();
    TPLUVOForm::SetModalAnswerer(nullptr);
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Část parcely"))) << title.toStdString();
    const std::string wanted = "st. 1, st. 2, st. 4, st. 12, st. 13/1, st. 13/2, st. 45, 1, 2/2, 3, 7, 100/3";
    EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(), wanted);
    EXPECT_EQ(listedInPopup, listed);
    EXPECT_EQ(chosenBefore, QStringLiteral("st. 4")) << "the clicked part's parcel";
    EXPECT_EQ(number, QStringLiteral("-13"));
    EXPECT_EQ(subdivision, QStringLiteral("2"));
    EXPECT_TRUE(buildingTicked);
    EXPECT_EQ(area->GetParcelaCislo(-4, 0, -1), building) << "Storno changes nothing";
    ASSERT_FALSE(picture.isNull());
    if (const QByteArray pictures = qgetenv("VOREM_SCREENSHOT_DIR"); !pictures.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(pictures)).filePath(QStringLiteral("vorem_parcel_dialog_list.png")));
    map->PostMsg(tm_ToolSelected, map, nullptr, false);
    settle();
}

// One project gives one picture: the sample and its renamed copy, each
// opened at the program's start (the option AutoOpenLastProject) and by the
// menu "Soubor › Otevřít Projekt KYRu" after the other: every picture is
// the sample's, hatches, symbols, stand labels and compartment numbers
// included, and no hatch is missing from the symbology.
TEST_F(ProjectDesktop, OneProjectGivesOnePictureHoweverItIsOpened)
{
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    const TDoubleRect unit{x0 - 20, y0 - 20, x1 + 20, y1 + 20};
    const QString sample = QDir(sampleFolder()).filePath(QStringLiteral("Vzor.ZPR"));
    const struct {
        const char *what;
        QString atStart;
        QString byMenu;    // empty: none
        QString parameter; // the program's parameter naming a project
    } cases[] = {
        {"the sample at the start", sample, QString(), QString()},
        {"the copy at the start", copyFile(), QString(), QString()},
        {"the copy by the menu", sample, copyFile(), QString()},
        {"the sample by the menu", copyFile(), sample, QString()},
        // Named on the command line, the project is opened rather than
        // the last one.
        {"the copy named on the command line", sample, QString(), copyFile()},
    };
    const QStringList parameters = TMainTool::ProgramParameters();
    const auto restoreParameters = qScopeGuard([&] { TMainTool::SetProgramParameters(parameters); });
    QImage first;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TMainTool::SetProgramParameters(c.parameter.isEmpty() ? QStringList() : QStringList{c.parameter});
        TGraphicForm *map = startWith(c.atStart);
        ASSERT_TRUE(map);
        if (!c.byMenu.isEmpty()) {
            host.chosenFiles = {c.byMenu};
            actionNamed(desktop->Window(), QStringLiteral("a_OpenProject"))->trigger();
            settle();
            map = mapWindow();
            ASSERT_TRUE(map);
        }
        EXPECT_EQ(QFileInfo(mainTool->ProjectFileName()).fileName(),
                  QFileInfo(!c.byMenu.isEmpty() ? c.byMenu : !c.parameter.isEmpty() ? c.parameter : c.atStart)
                      .fileName());
        const QImage picture = pictureAt(map, unit);
        ASSERT_FALSE(picture.isNull());
        for (const QString &line : mainTool->Protocol())
            EXPECT_FALSE(line.contains(QStringLiteral("není v souboru"))) << line.toStdString();
        if (first.isNull()) {
            first = picture;
            // It is the sample's own drawing (its stands, hatches, lines,
            // symbols, designations and compartment numbers) made on the
            // window's device, and nothing else but the numbers of its two
            // parcels: no cross on a point, no line over a signature.
            auto *device = dynamic_cast<TBitmapDevice *>(map->Device());
            ASSERT_TRUE(device);
            device->Reset();
            vorem::sample::DrawSampleData(modelData(), device);
            device->Close();
            const QImage own = device->Bitmap()->copy();
            MapInputDriver input(map);
            QList<QRect> parcelNumbers;
            for (TElement *e : ElementAs<TEntity>(modelData()->FindElementName(QStringLiteral("ParcelyCasti")))->Children())
                parcelNumbers << QRect(input.pixelOf(e->GetPropertyStringByName(QStringLiteral("AbsRefX")).toDouble(),
                                                     e->GetPropertyStringByName(QStringLiteral("AbsRefY")).toDouble()) -
                                           QPoint(40, 15),
                                       QSize(81, 31));
            // The window draws the lines of the map's layers in their order,
            // the sample's drawing the stand borders before the road and the
            // stream: where they cross, the window shows the border (with a
            // pixel or two of its edge).
            const QRgb border = RGBToQColor(ColorCodeToColor(2)).rgb();
            int differing = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (own.pixel(x, y) != picture.pixel(x, y) && picture.pixel(x, y) != border &&
                        std::none_of(parcelNumbers.begin(), parcelNumbers.end(),
                                     [x, y](const QRect &r) { return r.contains(x, y); }))
                        ++differing;
            EXPECT_LE(differing, 10) << "the map window draws what the sample's drawing does not";
            EXPECT_EQ(parcelNumbers.size(), 2);
            for (const QRect &r : parcelNumbers)
                EXPECT_GT(drawnPixels(picture, r), 0) << "a parcel's number is not drawn";
            continue;
        }
        EXPECT_EQ(differingPixels(first, picture), 0);
    }
}

// A layer script's map (the sample's blocks under the script's names):
// the line editor asks "Volba vrstev" once, the layers offered by name,
// the choice is kept for the session and the tool is active on the
// chosen layer; the next tool asks only for what it still lacks.
TEST_F(ProjectDesktop, ALayerScriptsMapTakesOneLayerChoice)
{
    const QString script = QDir(sampleFolder()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName));
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, script, sampleFolder());
    ASSERT_TRUE(map);
    settle();
    map->SetActiveToolName(QStringLiteral("EditorLinii"));
    settle();
    EXPECT_EQ(roleQuestions, 1);
    ASSERT_TRUE(map->GetActiveTool());
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
    auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
    ASSERT_TRUE(editor && editor->Level());
    EXPECT_TRUE(editor->Level()->GetName().endsWith(QStringLiteral(" LIN"))) << editor->Level()->GetName().toStdString();
    // Another tool, then the editor again: it is not asked for again.
    map->SetActiveToolName(QStringLiteral("Plochovani"));
    settle();
    const int afterSecond = roleQuestions;
    EXPECT_LE(afterSecond, 2);
    map->SetActiveToolName(QStringLiteral("EditorLinii"));
    settle();
    EXPECT_EQ(roleQuestions, afterSecond);
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
}

// The map window's hints as a forester reads them: a tool's hint longer
// than the window is wide ("Editor linií", "Mapový list…") shows its start
// and "…" in the status bar while the mouse is over its button and in the
// first field once the tool is chosen, the whole text in the tool tip of
// both, the room of the empty fields its own; the protocol says in Czech
// what the tool lacks.
TEST_F(ProjectDesktop, LongHintsShowTheirStartWithTheWholeTextInTheToolTip)
{
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    vorem::shell::ExtendedWindow *window = map->GraphicForm()->ExtendedWindow();
    auto *bar = dynamic_cast<vorem::shell::ElidingStatusBar *>(window->statusBar());
    auto *field = window->findChild<vorem::shell::ElidedLabel *>(QStringLiteral("StatusField0"));
    ASSERT_TRUE(bar && field);
    // Shown whole or as a start of the text with "…", in the room it has.
    const auto shortened = [](const QString &shown, const QString &whole, const QFontMetrics &metrics, int room) {
        return shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)) && shown.size() > 10 &&
               metrics.horizontalAdvance(shown) <= room;
    };
    for (const auto &[groupName, toolName] : {std::pair{"Editory", "EditorLinii"}, std::pair{"Tisk", "MapovyList"}}) {
        SCOPED_TRACE(toolName);
        auto *group = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QString::fromLatin1(groupName)));
        TTool *tool = group ? group->GetToolByName(QString::fromLatin1(toolName)) : nullptr;
        TToolAction *action = tool ? group->FindActionByTool(tool) : nullptr;
        ASSERT_TRUE(action && action->Action());
        QAction *item = action->Action();
        const QString hint = item->statusTip();
        ASSERT_GT(bar->fontMetrics().horizontalAdvance(hint), window->width()) << "a hint wider than the window";
        QWidget *button = nullptr;
        for (QToolBar *tools : window->findChildren<QToolBar *>())
            if (QWidget *w = tools->widgetForAction(item))
                button = w;
        ASSERT_TRUE(button);
        // The mouse over the button: its hint in the bar.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(button->mapToGlobal(QPoint(3, 3))));
        QCoreApplication::sendEvent(button, &enter);
        EXPECT_EQ(bar->currentMessage(), hint);
        EXPECT_TRUE(shortened(bar->ShownMessage(), hint, bar->fontMetrics(), bar->width()))
            << bar->ShownMessage().toStdString();
        EXPECT_EQ(bar->toolTip(), hint);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_TRUE(bar->currentMessage().isEmpty());
        // Chosen: its hint in the first field.
        item->trigger();
        settle();
        ASSERT_EQ(map->GetActiveTool(), tool);
        EXPECT_EQ(field->text(), hint);
        EXPECT_TRUE(shortened(field->ShownText(), hint, field->fontMetrics(), field->contentsRect().width()))
            << field->ShownText().toStdString();
        EXPECT_EQ(field->toolTip(), hint);
        // The other fields empty, the hint has the bar's room, not a
        // third of it beside two empty fields.
        if (map->GetText1().isEmpty() && map->Text2().isEmpty()) {
            EXPECT_GE(field->width(), bar->width() * 9 / 10) << field->width() << " of " << bar->width();
        }
    }
    ASSERT_TRUE(desktop->Protocol());
    desktop->Protocol()->Flush();
    const QString protocol = desktop->Protocol()->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Nástroj MapovyList nemá žádné kurzory."))) << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("cursors"))) << protocol.toStdString();
}

// A tool chosen by a click on its button, the pointer resting there as a
// person's does: the status bar draws its hint once, as the button's
// status tip with the bar's fields hidden under it, and once the pointer
// is on the map the hint in the first field alone. The bar's picture holds
// one text either way: as much ink with the pointer on the button as on the
// map, not the two texts over each other. The pointer is the screen's (the
// window system's enter and leave); under a window manager the picture is
// the screen's (…-<tool>.png beside VOREM_HINT_PICTURE), else the bar's.
TEST_F(ProjectDesktop, AToolsHintIsDrawnOnceWhileThePointerRestsOnItsButton)
{
    const QString base = pictureBase(qEnvironmentVariable("VOREM_HINT_PICTURE"));
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    vorem::shell::ExtendedWindow *window = map->GraphicForm()->ExtendedWindow();
    QWidget *top = window->window();
    // Nothing over the map window where the pointer goes.
    desktop->Window()->move(top->frameGeometry().right() + 20, desktop->Window()->y());
    top->raise();
    top->activateWindow();
    settleFor(200);
    auto *bar = dynamic_cast<vorem::shell::ElidingStatusBar *>(window->statusBar());
    auto *image = window->findChild<QWidget *>(QStringLiteral("Image"));
    ASSERT_TRUE(bar && image);
    QList<QWidget *> fields;
    for (int i = 0; i < 3; ++i)
        fields << bar->findChild<QWidget *>(QStringLiteral("StatusField%1").arg(i));
    ASSERT_FALSE(fields.contains(nullptr));
    const auto shownFields = [&fields] {
        return std::count_if(fields.begin(), fields.end(), [](const QWidget *f) { return f->isVisible(); });
    };
    const struct {
        const char *group, *tool;
    } tools[] = {{"Editory", "EditorLinii"},
                 {"Editory", "CastiParcel"},
                 {"Tisk", "MapovyList"},
                 {"Tisk", "Georeferencovani"}};
    for (const auto &t : tools) {
        SCOPED_TRACE(t.tool);
        auto *group = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QString::fromLatin1(t.group)));
        TTool *tool = group ? group->GetToolByName(QString::fromLatin1(t.tool)) : nullptr;
        TToolAction *action = tool ? group->FindActionByTool(tool) : nullptr;
        ASSERT_TRUE(action && action->Action());
        QAction *item = action->Action();
        const QString hint = item->statusTip();
        ASSERT_FALSE(hint.isEmpty());
        QWidget *button = nullptr;
        for (QToolBar *bars : window->findChildren<QToolBar *>())
            if (QWidget *w = bars->widgetForAction(item); w && w->isVisible())
                button = w;
        ASSERT_TRUE(button);
        const QPoint middle(button->width() / 2, button->height() / 2);
        ASSERT_TRUE(pointTo(button, middle, [&] { return bar->currentMessage() == hint; }))
            << "no status tip under the pointer: " << bar->currentMessage().toStdString();
        // A click where the pointer rests.
        clickAt(button, middle);
        settleFor(250);
        ASSERT_EQ(map->GetActiveTool(), tool);
        ASSERT_EQ(map->GetText(), hint) << "the tool's hint is the first field's text";
        // Resting on the button: the tip alone.
        EXPECT_EQ(bar->currentMessage(), hint);
        EXPECT_EQ(shownFields(), 0) << "a field drawn under the status tip";
        const QString name = QString::fromLatin1(t.tool);
        const int onButton = barInk(bar, base.isEmpty() ? QString() : base + QStringLiteral("-") + name + QStringLiteral(".png"));
        // On the map: the first field alone.
        ASSERT_TRUE(pointTo(image, QPoint(image->width() / 2, image->height() / 2),
                            [&] { return bar->currentMessage().isEmpty(); }));
        EXPECT_EQ(shownFields(), 1);
        EXPECT_TRUE(fields.first()->isVisible());
        EXPECT_EQ(static_cast<vorem::shell::ElidedLabel *>(fields.first())->text(), hint);
        const int onMap =
            barInk(bar, base.isEmpty() ? QString() : base + QStringLiteral("-") + name + QStringLiteral("-map.png"));
        EXPECT_GT(onMap, 50) << "no hint drawn";
        EXPECT_LE(std::abs(onButton - onMap), onMap / 5)
            << "ink " << onButton << " on the button, " << onMap << " on the map";
        // The window's own tool again for the next.
        map->PostMsg(tm_ToolSelected, map, nullptr, false);
        settle();
    }
}

// The main window's status text on the program's start, the pointer a
// person moves over its menus: on a menu's title and on an item without a
// hint the text stays; on an item with a hint the hint alone shows in its
// place (the text's field hidden, the bar's ink that of the hint drawn
// alone), also when the main tool writes a new text meanwhile; the menu
// closed, the newest text is back, drawn once. The pointer is the
// screen's; under a window manager the pictures are the screen's
// (…-main.png, …-main-hint.png, …-main-hint-later.png, …-main-after.png
// beside VOREM_HINT_PICTURE), else the bar's.
TEST_F(ProjectDesktop, TheMainWindowsStatusTextStaysUnderTheHintsOfItsMenus)
{
    const QString base = pictureBase(qEnvironmentVariable("VOREM_HINT_PICTURE"));
    const auto picture = [&base](const char *name) {
        return base.isEmpty() ? QString() : base + QStringLiteral("-") + QString::fromLatin1(name) + QStringLiteral(".png");
    };
    vorem::shell::MainWindow *main = desktop->Window();
    main->raise();
    main->activateWindow();
    settleFor(200);
    auto *bar = dynamic_cast<vorem::shell::ElidingStatusBar *>(main->statusBar());
    auto *field = bar ? bar->findChild<vorem::shell::ElidedLabel *>(QStringLiteral("StatusText")) : nullptr;
    ASSERT_TRUE(bar && field);
    QAction *save = actionNamed(main, QStringLiteral("a_SaveProject"));
    QAction *open = actionNamed(main, QStringLiteral("a_OpenProject"));
    ASSERT_TRUE(save && open && open->statusTip().isEmpty());
    QMenu *file = nullptr;
    for (QAction *title : main->menuBar()->actions())
        if (title->menu() && title->menu()->actions().contains(save))
            file = title->menu();
    ASSERT_TRUE(file);
    const QString hint = save->statusTip();
    ASSERT_FALSE(hint.isEmpty());
    // The text shown in its field, no hint over it.
    const auto shows = [&](const QString &text) {
        return bar->currentMessage().isEmpty() && field->isVisible() && field->text() == text &&
               desktop->StatusText() == text;
    };
    // The ink of the text's field drawn alone, and of the hint on a bar of
    // the same size without fields.
    const auto fieldInk = [&] { return inkPixels(field->grab().toImage(), field->rect()); };
    vorem::shell::ElidingStatusBar lone;
    lone.setFont(bar->font());
    lone.setPalette(bar->palette());
    lone.resize(bar->size());
    lone.showMessage(hint);
    const int hintInk = inkPixels(lone.grab().toImage(), lone.rect());
    ASSERT_GT(hintInk, 50);

    const QString start = QStringLiteral("Inicializace O.K.");
    EXPECT_TRUE(shows(start)) << desktop->StatusText().toStdString();
    int ink = barInk(bar, picture("main"));
    EXPECT_GT(ink, 30) << "no status text drawn";
    EXPECT_LE(std::abs(ink - fieldInk()), fieldInk() / 5) << "ink " << ink << " of the bar, " << fieldInk() << " of the text";

    // On the menu's title: the text stays.
    QMenuBar *menus = main->menuBar();
    const QPoint title = menus->actionGeometry(file->menuAction()).center();
    ASSERT_TRUE(pointTo(menus, title, [&] { return menus->underMouse(); }));
    settleFor(100);
    EXPECT_TRUE(shows(start)) << "the text lost to the menu's title: \"" << desktop->StatusText().toStdString()
                              << "\", message \"" << bar->currentMessage().toStdString() << "\"";
    // The menu opened by a click on its title.
    clickAt(menus, title);
    settleFor(100);
    ASSERT_TRUE(file->isVisible());

    // On "Uložit": its hint alone, also after the main tool's new text.
    ASSERT_TRUE(pointTo(file, file->actionGeometry(save).center(), [&] { return bar->currentMessage() == hint; }))
        << "no hint under the pointer: " << bar->currentMessage().toStdString();
    EXPECT_FALSE(field->isVisible()) << "the text drawn under the hint";
    ink = barInk(bar, picture("main-hint"));
    EXPECT_LE(std::abs(ink - hintInk), hintInk / 5) << "ink " << ink << " under the hint, " << hintInk << " of the hint alone";
    const QString later = QStringLiteral("Načteno");
    mainTool->PostTextMsg(tm_ShowText, later, mainTool);
    settleFor(100);
    EXPECT_EQ(desktop->StatusText(), later);
    EXPECT_EQ(bar->currentMessage(), hint);
    EXPECT_FALSE(field->isVisible()) << "the new text drawn under the hint";
    ink = barInk(bar, picture("main-hint-later"));
    EXPECT_LE(std::abs(ink - hintInk), hintInk / 5) << "ink " << ink << " under the hint, " << hintInk << " of the hint alone";

    // On "Otevřít Projekt KYRu", an item without a hint: the new text.
    ASSERT_TRUE(pointTo(file, file->actionGeometry(open).center(), [&] { return bar->currentMessage().isEmpty(); }));
    EXPECT_TRUE(shows(later));

    // The menu closed by Esc, the pointer on the listing: the new text,
    // drawn once.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(file, &escape);
    ASSERT_TRUE(pointTo(main->Memo1(), main->Memo1()->rect().center(), [&] { return !file->isVisible(); }));
    settleFor(100);
    EXPECT_TRUE(shows(later)) << "\"" << desktop->StatusText().toStdString() << "\", message \""
                              << bar->currentMessage().toStdString() << "\"";
    ink = barInk(bar, picture("main-after"));
    EXPECT_LE(std::abs(ink - fieldInk()), fieldInk() / 5) << "ink " << ink << " of the bar, " << fieldInk() << " of the text";
}

// The georeferencing window of the sample's map ("Tisk › Georeferencování
// rastru"), a scanned picture opened by its button: its zoom buttons and
// the wheel over the picture zoom by the map window's one step (in divides
// the picture's pixels a view pixel by it, out multiplies) about the
// centre, so steps in and as many out, in either order, return to the
// scale.
TEST_F(ProjectDesktop, TheGeoreferencingWindowsZoomStepsInAndOutReturnToTheScale)
{
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    auto *print = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QStringLiteral("Tisk")));
    TTool *chosen = print ? print->GetToolByName(QStringLiteral("Georeferencovani")) : nullptr;
    TToolAction *action = chosen ? print->FindActionByTool(chosen) : nullptr;
    ASSERT_TRUE(action && action->Action());
    action->Action()->trigger();
    settle();
    ASSERT_EQ(map->GetActiveTool(), chosen);
    auto *georef = dynamic_cast<TRasterTransformer *>(chosen);
    ASSERT_TRUE(georef && georef->Form() && georef->Form()->Window()->isVisible());
    TRasterTransformer_Form *form = georef->Form();
    auto *view = form->Window()->findChild<QWidget *>(QStringLiteral("Image"));
    ASSERT_TRUE(view);
    const QString scan = QDir(programFolder()).filePath(QStringLiteral("sken.jpg"));
    QImage picture(400, 300, QImage::Format_RGB888);
    picture.fill(QColor(200, 180, 120));
    ASSERT_TRUE(picture.save(scan, "JPG"));
    // A click on the button's middle.
    const auto click = [](QWidget *button) { clickAt(button, button->rect().center()); };
    host.chosenFiles = {scan};
    click(form->b_Open);
    settle();
    ASSERT_TRUE(georef->Ready());
    click(form->b_Zoom1);
    settle();
    ASSERT_EQ(georef->Scale, 1.0);
    const int centerX = georef->CenterX, centerY = georef->CenterY;
    // '+' and '-' the buttons, 'f' and 'b' a wheel notch forward and back.
    const struct {
        const char *what;
        const char *steps;
    } cases[] = {
        {"in, out", "+-"},
        {"out, in", "-+"},
        {"wheel forward, back", "fb"},
        {"three in by the buttons and the wheel, three out", "+f+-b-"},
        {"wheel back, button in", "b+"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *step = c.steps; *step; ++step) {
            const double before = georef->Scale;
            const bool in = *step == '+' || *step == 'f';
            if (*step == '+' || *step == '-') {
                click(in ? form->b_ZoomIn : form->b_ZoomOut);
            } else {
                // The notch over the picture's middle, where the window
                // takes it (the widgets under the pointer pass it on).
                QWidget *window = form->Window();
                const QPointF at = view->mapTo(window, QPointF(view->width() / 2.0, view->height() / 2.0));
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(window, &wheel);
            }
            settle();
            const double expected = in ? before / 1.5 : before * 1.5;
            EXPECT_NEAR(georef->Scale, expected, 1e-12 * expected) << "step " << *step;
            EXPECT_EQ(georef->CenterX, centerX);
            EXPECT_EQ(georef->CenterY, centerY);
        }
        EXPECT_NEAR(georef->Scale, 1.0, 1e-12);
    }
    // The window's own tool again, the picture left without asking.
    host.answers = {port::MsgButton::Yes};
    map->PostMsg(tm_ToolSelected, map, nullptr, false);
    settle();
    host.answers.clear();
}

// "vorem --map druhy/Druhy.lay" on a folder of TopoL blocks and the layer
// script without a hatch file, named relative to the current folder as a
// person types it: the map is drawn with the symbology of the option
// ServiceDirectory when that folder holds it, else with the sample's (the
// installation's), and with the folder's own when it has one; hatched as
// the sample's own layer script draws the same blocks, no area left plain,
// no protocol line naming the folder twice, the window titled after the
// script.
TEST_F(ProjectDesktop, ALayerScriptsMapWithoutAHatchFileTakesTheServiceOrTheSamplesSymbology)
{
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    const TDoubleRect unit{x0 - 20, y0 - 20, x1 + 20, y1 + 20};
    const QDir program(programFolder());
    const QStringList symbology = {QStringLiteral("Srafy.txt"), QStringLiteral("PALETA.TXT"),
                                   QStringLiteral("linzn.txt"), QStringLiteral("Fonty.txt"), QStringLiteral("VZOR.CHR")};
    // The blocks and a layer script naming them, in a folder "druhy" below
    // `parent`; with the sample's symbology beside them when `own`.
    const auto writeFolder = [&](const QString &parent, bool own) {
        const QDir folder(program.filePath(parent + QStringLiteral("/druhy")));
        bool written = vorem::sample::test::CopySampleTree(QDir(sampleFolder()).filePath(QStringLiteral("MAPA")), folder.path());
        QFile lay(folder.filePath(QStringLiteral("Druhy.lay")));
        written = written && lay.open(QIODevice::WriteOnly) &&
                  lay.write("ARE=POROSTY.BLK\r\nLIN=POROSTY.BLK\r\nLIN=LINIE.BLK\r\nPNT=BODY.BLK\r\nTXT=POPISY.BLK\r\n") > 0;
        lay.close();
        for (const QString &file : symbology)
            if (own)
                written = written && QFile::copy(QDir(sampleFolder()).filePath(file), folder.filePath(file));
        return written;
    };
    ASSERT_TRUE(writeFolder(QStringLiteral("mapy"), false));
    ASSERT_TRUE(writeFolder(QStringLiteral("vlastni"), true));
    ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("symbologie"))));
    for (const QString &file : symbology)
        ASSERT_TRUE(QFile::copy(QDir(sampleFolder()).filePath(file), program.filePath(QStringLiteral("symbologie/") + file)));
    const QString current = QDir::currentPath();
    const auto back = qScopeGuard([&] {
        QDir::setCurrent(current);
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("ServiceDirectory"), QString());
    });
    // The program's symbology as a start leaves it: none chosen yet.
    const auto freshStart = [] {
        ResetGlobalPalette();
        SetGlobalPaletteFileName(QString());
        SetServiceDirectory(QString());
    };

    // The same blocks as the sample's own layer script draws them.
    freshStart();
    TGraphicForm *map = vorem::shell::OpenStartMap(
        *mainTool, QDir(sampleFolder()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName)), sampleFolder());
    ASSERT_TRUE(map);
    EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – Vzor.lay"));
    const QImage sample = pictureAt(map, unit);
    ASSERT_FALSE(sample.isNull());
    ASSERT_TRUE(vorem::shell::CloseProjectMapWindows());

    const struct {
        const char *what;
        QString parent;  // of the folder "druhy", the current folder
        QString service; // the option ServiceDirectory
        QString drawnWith;
    } cases[] = {
        {"the sample's", QStringLiteral("mapy"), QString(), sampleFolder()},
        {"the service directory's", QStringLiteral("mapy"), QStringLiteral("symbologie"),
         program.filePath(QStringLiteral("symbologie"))},
        {"a service directory without a hatch file: the sample's", QStringLiteral("mapy"),
         QStringLiteral("vlastni"), sampleFolder()},
        {"its own", QStringLiteral("vlastni"), QStringLiteral("symbologie"), program.filePath(QStringLiteral("vlastni/druhy"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshStart();
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("ServiceDirectory"), c.service);
        ASSERT_TRUE(QDir::setCurrent(program.filePath(c.parent)));
        const qsizetype protocolBefore = mainTool->Protocol().size();
        map = vorem::shell::OpenStartMap(*mainTool, QStringLiteral("druhy/Druhy.lay"), sampleFolder());
        ASSERT_TRUE(map);
        EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – Druhy.lay"));
        const QImage picture = pictureAt(map, unit);
        EXPECT_EQ(QDir(ServiceDirectory()).canonicalPath().toStdString(), QDir(c.drawnWith).canonicalPath().toStdString());
        EXPECT_EQ(differingPixels(sample, picture), 0) << "not drawn as the sample's layer script";
        for (const QString &line : mainTool->Protocol().mid(protocolBefore)) {
            EXPECT_FALSE(line.contains(QStringLiteral("není v souboru"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("druhy/druhy"), Qt::CaseInsensitive)) << line.toStdString();
        }
        ASSERT_TRUE(vorem::shell::CloseProjectMapWindows());
    }
}

// The mouse wheel on the sample's map as the program opens it, through the
// window's image: each notch zooms by one factor around the pointer (in
// divides the scale by it, out multiplies), so notches in and as many out,
// in either order, return to the scale the window showed, the scale
// monitor showing it again.
TEST_F(ProjectDesktop, WheelNotchesInAndAsManyOutReturnToTheScale)
{
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    auto *scaleBox = map->GraphicForm()->ExtendedWindow()->findChild<QComboBox *>(QStringLiteral("ed_Scale"));
    ASSERT_TRUE(scaleBox);
    TPageProjection *projection = map->Projection();
    const double start = projection->Scale();
    const QString shown = scaleBox->currentText();
    ASSERT_FALSE(shown.isEmpty());
    MapInputDriver input(map);
    const QSize page = map->GraphicForm()->Image()->size();
    const struct {
        const char *what;
        std::vector<int> notches;
        QPoint at;
    } cases[] = {
        {"one in, one out", {1, -1}, QPoint(page.width() / 2, page.height() / 2)},
        {"one out, one in", {-1, 1}, QPoint(40, page.height() - 30)},
        {"three in at once, three out one by one", {3, -1, -1, -1}, QPoint(page.width() - 25, 20)},
        {"in, out, in, out", {1, -1, 1, -1}, QPoint(page.width() / 3, page.height() / 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (int notches : c.notches) {
            const double before = projection->Scale();
            double mx = 0, my = 0;
            input.modelOf(c.at, mx, my);
            input.wheel(c.at, notches);
            settle();
            const double expected = before * std::pow(1.5, -notches);
            EXPECT_NEAR(projection->Scale(), expected, 1e-9 * expected) << notches << " notches";
            // The point under the pointer stays under it.
            double x = 0, y = 0;
            input.modelOf(c.at, x, y);
            EXPECT_LE(std::hypot(x - mx, y - my), projection->GetModelLength(1) * 1.5);
        }
        EXPECT_NEAR(projection->Scale(), start, 1e-9 * start);
        EXPECT_EQ(scaleBox->currentText().toStdString(), shown.toStdString());
    }
}

// "Volba vrstev" on the copy whose stand layers were renamed (their names
// nothing like the sample's), opened at the program's start by its
// argument ("vorem les/Les.ZPR") and by the menu: the tool chosen by its
// button asks the real dialog once, each list starting on the copy's
// layer of the role (what the layer holds tells it), so Enter takes them;
// the tool then works on them and the choice is kept beside the copy.
TEST_F(ProjectDesktop, VolbaVrstevOfTheRenamedCopyStartsOnItsLayersForEnter)
{
    const QString lines = renamedLayers().value(QStringLiteral("SkupinyLinie"));
    const QString areas = renamedLayers().value(QStringLiteral("SkupinyPlochy"));
    const QString data = QStringLiteral("ObjectModel.DATA.");
    const struct {
        const char *what;
        bool byArgument;
        const char *tool;
        QMap<QString, QString> offered;  // role → the layer the list starts on
        QMap<QString, QString> property; // the tool's property → the layer it works on
    } cases[] = {
        {"by the menu: Plochování",
         false,
         "Plochovani",
         {{QStringLiteral("LinieSkupin"), lines}, {QStringLiteral("PlochySkupin"), areas}},
         {{QStringLiteral("LinesLevel"), lines}, {QStringLiteral("OldAreasLevel"), areas}}},
        {"by the argument: Editor linií",
         true,
         "EditorLinii",
         {{QStringLiteral("LinieSkupin"), lines}},
         {{QStringLiteral("LevelName"), lines}}},
    };
    const QStringList parameters = TMainTool::ProgramParameters();
    const auto restoreParameters = qScopeGuard([&] { TMainTool::SetProgramParameters(parameters); });
    const QString rolesFile = vorem::shell::LayerRolesFileName(copyFile());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(rolesFile);
        TGraphicForm *map = nullptr;
        if (c.byArgument) {
            TMainTool::SetProgramParameters({copyFile()});
            map = restart();
        } else {
            ASSERT_TRUE(vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder()));
            settle();
            openCopyByMenu(port::MsgButton::No);
            map = mapWindow();
        }
        ASSERT_TRUE(map);
        ASSERT_EQ(QFileInfo(mainTool->ProjectFileName()).fileName(), QStringLiteral("Les.ZPR"));
        const LayerChoiceSeen seen =
            chooseByButton(map, QStringLiteral("Editory"), QString::fromLatin1(c.tool));
        EXPECT_EQ(seen.shown, 1);
        EXPECT_EQ(seen.startedWith, c.offered);
        EXPECT_TRUE(seen.intro.contains(QStringLiteral("Volba se uloží k projektu do souboru Les.ZRV.")))
            << seen.intro.toStdString();
        ASSERT_TRUE(map->GetActiveTool());
        EXPECT_EQ(map->GetActiveTool()->GetName(), QString::fromLatin1(c.tool));
        for (auto it = c.property.cbegin(); it != c.property.cend(); ++it)
            EXPECT_EQ(map->GetActiveTool()->GetPropertyStringByName(it.key()), data + it.value())
                << it.key().toStdString();
        for (auto it = c.offered.cbegin(); it != c.offered.cend(); ++it)
            EXPECT_EQ(vorem::shell::ReadLayerRoles(copyFile()).value(it.key()), data + it.value());
    }
}

// "Volba vrstev" on a layer script's map as "vorem --map Vzor.lay" opens
// it: its layers are named after their blocks, the areas of the stands'
// block listed first, two blocks of lines. "Editor linií" starts its list
// on the stands' block lines, "Plochování" then on the stands' areas (the
// layer of the kind asked, the block named like the stands); Enter takes
// them, for the session.
TEST_F(ProjectDesktop, VolbaVrstevOfALayerScriptsMapStartsOnTheLayerOfTheAskedKind)
{
    const QString script =
        QDir(sampleFolder()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName));
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, script, sampleFolder());
    ASSERT_TRUE(map);
    settle();
    const auto endsWith = [](const QString &text, const char *end) {
        return text.endsWith(QLatin1String(end))
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "\"" << text.toStdString() << "\"";
    };
    const LayerChoiceSeen lines =
        chooseByButton(map, QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    EXPECT_EQ(lines.shown, 1);
    ASSERT_FALSE(lines.firstListed.isEmpty());
    EXPECT_TRUE(endsWith(lines.firstListed.first(), "POROSTY.BLK ARE"));
    EXPECT_EQ(lines.startedWith.keys(), QStringList{QStringLiteral("LinieSkupin")});
    EXPECT_TRUE(endsWith(lines.startedWith.value(QStringLiteral("LinieSkupin")), "/POROSTY.BLK LIN"));
    EXPECT_TRUE(lines.intro.contains(QStringLiteral("volba platí, dokud program neukončíte")))
        << lines.intro.toStdString();
    auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
    ASSERT_TRUE(editor && editor->Level());
    EXPECT_TRUE(endsWith(editor->Level()->GetName(), "/POROSTY.BLK LIN"));

    const LayerChoiceSeen areas =
        chooseByButton(map, QStringLiteral("Editory"), QStringLiteral("Plochovani"));
    EXPECT_EQ(areas.shown, 1);
    EXPECT_EQ(areas.startedWith.keys(), QStringList{QStringLiteral("PlochySkupin")});
    EXPECT_TRUE(endsWith(areas.startedWith.value(QStringLiteral("PlochySkupin")), "/POROSTY.BLK ARE"));
    ASSERT_TRUE(map->GetActiveTool());
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("Plochovani"));
    EXPECT_TRUE(vorem::shell::LayerRolePath(QStringLiteral("PlochySkupin"))
                    .endsWith(QLatin1String("POROSTY.BLK ARE)")));
}

// A layer script's map (no project), as "vorem --map Vzor.lay" opens it,
// a stand border's vertex moved with the line editor. Ctrl+S writes the
// stand block back: read again by the block reader it has the moved vertex,
// its stands' attribute table the same records but the areas the move
// changed, and every other block keeps every byte; the map is no longer
// edited, so "Konec aplikace" asks only the quit question. Killed at a few
// steps of the save, the block is the old one or the new. Edited again, the
// main window's "Uložit" saves it too; edited once more, "Konec aplikace"
// asks "Uložit změny?" under the script's name: "Storno" keeps the program
// and the edit, "Ano" saves it and quits.
TEST_F(ProjectDesktop, AnEditedLayerScriptsMapIsSavedIntoItsBlocks)
{
    const QString scriptName = QString::fromLatin1(vorem::sample::kLayerScriptName);
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QDir(sampleFolder()).filePath(scriptName), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    ASSERT_FALSE(mainTool->Project());
    QAction *quit = actionNamed(desktop->Window(), QStringLiteral("a_Exit"));
    ASSERT_TRUE(quit);
    const auto quitAnswered = [&](port::MsgButton answer) {
        host.clear();
        host.answers = {answer};
        quit->trigger();
        settle();
        host.answers.clear();
    };
    quitAnswered(port::MsgButton::Cancel);
    EXPECT_EQ(asked(host, QStringLiteral("Opravdu ukončit aplikaci?")), 1);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 0);

    // The files of the map's blocks as they were read.
    const QString blocksFolder = QDir(sampleFolder()).filePath(QStringLiteral("MAPA"));
    const QString stands = QDir(blocksFolder).filePath(QStringLiteral("POROSTY.BLK"));
    const auto blockFiles = [&] {
        std::map<QString, std::map<QString, QByteArray>> files;
        for (const QString &name : QDir(blocksFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            files[name] = bde::testing::FolderFiles(QDir(blocksFolder).filePath(name));
            // An attribute table's index is made by any look-up of its
            // records: it goes with the table.
            std::erase_if(files[name], [](const auto &file) { return file.first.endsWith(QLatin1String(".IND")); });
        }
        return files;
    };
    const auto before = blockFiles();
    ASSERT_GE(before.size(), 5u);
    const QString standTable = QDir(stands).filePath(QStringLiteral("P0001.DBF"));
    const QList<QByteArray> rowsBefore = bde::testing::DbaseFileRows(standTable);
    ASSERT_FALSE(rowsBefore.isEmpty());

    // A vertex of a stand border moved with the line editor and stored.
    TPolyLineElement *line = editorsMiddleBorderLine(map);
    ASSERT_TRUE(line);
    ASSERT_TRUE(dragMiddleVertex(map, line, QPoint(12, 9)));
    ASSERT_TRUE(mainTool->HasUnsavedChanges());
    const double movedX = line->GetX(1), movedY = line->GetY(1);

    ASSERT_FALSE(blockHasVertex(stands, movedX, movedY));

    // The save killed before a few of its steps, in children of this
    // program: the old files put back between (the very files, so that the
    // map still knows them as read), each kill leaves the old block or the
    // new one.
    const auto save = [&] { mainTool->SaveProject(); };
    const QString kept = QDir(programFolder()).filePath(QStringLiteral("porosty-read"));
    ASSERT_TRUE(QDir().mkpath(kept));
    for (const QString &name : QDir(stands).entryList(QDir::Files))
        ASSERT_EQ(::link(QFile::encodeName(QDir(stands).filePath(name)).constData(),
                         QFile::encodeName(QDir(kept).filePath(name)).constData()),
                  0);
    const auto putTheReadFilesBack = [&] {
        for (const QString &name : QDir(stands).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(QDir(stands).filePath(name));
        for (const QString &name : QDir(kept).entryList(QDir::Files))
            ::link(QFile::encodeName(QDir(kept).filePath(name)).constData(),
                   QFile::encodeName(QDir(stands).filePath(name)).constData());
    };
    const int steps = bde::testing::CountWriteStepsInChild(save);
    ASSERT_GE(steps, 4);
    const auto fresh = blockFiles();
    ASSERT_TRUE(blockHasVertex(stands, movedX, movedY));
    putTheReadFilesBack();
    ASSERT_TRUE(blockFiles() == before);
    int oldSeen = 0, newSeen = 0;
    for (const int kill : {1, steps / 2, steps}) {
        SCOPED_TRACE(kill);
        ASSERT_EQ(bde::testing::RunKilledAtStep(kill, save), 77);
        topol::RecoverBlock(stands);
        const auto after = blockFiles();
        if (after == before)
            ++oldSeen;
        else if (after == fresh)
            ++newSeen;
        else
            ADD_FAILURE() << "neither the old block nor the new";
        putTheReadFilesBack();
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);

    // Ctrl+S in the map window: the stand block written, nothing said; the
    // map drawn again after it is the picture it was.
    map->DoIt();
    settle();
    const QImage drawn = pictureOf(map);
    ASSERT_GT(drawnPixels(drawn, drawn.rect()), 1000);
    host.clear();
    actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    map->DoIt();
    settle();
    EXPECT_TRUE(pictureOf(map) == drawn);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(mainTool->HasUnsavedChanges());
    // The protocol names the one block written.
    EXPECT_EQ(mainTool->Protocol()
                  .filter(QStringLiteral("Mapa z vrstvového skriptu %1 uložena do bloku ").arg(scriptName))
                  .filter(QStringLiteral("POROSTY.BLK"))
                  .size(),
              1)
        << mainTool->Protocol().join(QLatin1Char('\n')).toStdString();
    const auto saved = blockFiles();
    EXPECT_TRUE(saved == fresh);
    for (const auto &[name, files] : before) {
        SCOPED_TRACE(name.toStdString());
        if (name == QLatin1String("POROSTY.BLK"))
            EXPECT_FALSE(saved.at(name) == files);
        else
            EXPECT_TRUE(saved.at(name) == files);
    }
    EXPECT_TRUE(blockHasVertex(stands, movedX, movedY));
    // The stands' table: its records in their order, each stand's
    // designation as it was; only the stands beside the moved vertex have
    // another area.
    const QList<QByteArray> rowsAfter = bde::testing::DbaseFileRows(standTable);
    ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
    int changed = 0;
    for (qsizetype i = 0; i < rowsAfter.size(); ++i)
        if (rowsAfter[i] != rowsBefore[i])
            ++changed;
    EXPECT_GE(changed, 1);
    EXPECT_LE(changed, 3);
    const bde::testing::DbaseFileColumn designation = bde::testing::DbaseColumnOf(standTable, "OZNACENI");
    ASSERT_GT(designation.length, 0);
    for (qsizetype i = 0; i < rowsAfter.size(); ++i)
        EXPECT_EQ(rowsAfter[i].mid(designation.offset, designation.length),
                  rowsBefore[i].mid(designation.offset, designation.length))
            << "row " << i + 1;

    // Saved: the quit asks only its question.
    quitAnswered(port::MsgButton::Cancel);
    EXPECT_EQ(asked(host, QStringLiteral("Opravdu ukončit aplikaci?")), 1);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 0);

    // Edited again and saved by "Soubor" › "Uložit" (Ctrl+S) of the main
    // window.
    ASSERT_TRUE(dragMiddleVertex(map, line, QPoint(5, -8)));
    ASSERT_TRUE(mainTool->HasUnsavedChanges());
    const double mainX = line->GetX(1), mainY = line->GetY(1);
    host.clear();
    actionNamed(desktop->Window(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(mainTool->HasUnsavedChanges());
    EXPECT_TRUE(blockHasVertex(stands, mainX, mainY));
    const auto savedByMain = blockFiles();

    // Edited again: "Storno" keeps the program open and the edit unsaved.
    ASSERT_TRUE(dragMiddleVertex(map, line, QPoint(-7, 11)));
    ASSERT_TRUE(mainTool->HasUnsavedChanges());
    const double againX = line->GetX(1), againY = line->GetY(1);
    TMainTool::SetDesktop(&(this->ShellTest::desktop));
    quitAnswered(port::MsgButton::Cancel);
    EXPECT_EQ(asked(host, QStringLiteral("Opravdu ukončit aplikaci?")), 0);
    ASSERT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("ask")) {
            EXPECT_EQ(call.caption, scriptName);
        }
    EXPECT_EQ(this->ShellTest::desktop.quits, 0);
    EXPECT_TRUE(mainTool->HasUnsavedChanges());
    EXPECT_TRUE(blockFiles() == savedByMain);
    // "Ano": the edit saved, then the program ends.
    quitAnswered(port::MsgButton::Yes);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
    EXPECT_EQ(asked(host, QStringLiteral("Opravdu ukončit aplikaci?")), 0);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(this->ShellTest::desktop.quits, 1);
    EXPECT_TRUE(blockHasVertex(stands, againX, againY));
    EXPECT_FALSE(blockHasVertex(stands, mainX, mainY));
    TMainTool::SetDesktop(desktop.get());
}

// A layer script's map edited, then another project opened by the menu:
// "Ano" to "Uložit změny?" writes the edit into its block before the
// project opens.
TEST_F(ProjectDesktop, AnoBeforeAnotherProjectSavesTheLayerScriptsMapIntoItsBlocks)
{
    const QString scriptName = QString::fromLatin1(vorem::sample::kLayerScriptName);
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QDir(sampleFolder()).filePath(scriptName), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    TPolyLineElement *line = editorsMiddleBorderLine(map);
    ASSERT_TRUE(line);
    ASSERT_TRUE(dragMiddleVertex(map, line, QPoint(12, 9)));
    ASSERT_TRUE(mainTool->HasUnsavedChanges());
    const double x = line->GetX(1), y = line->GetY(1);
    const QString stands = QDir(sampleFolder()).filePath(QStringLiteral("MAPA/POROSTY.BLK"));
    const QByteArray linesBefore = bytesOf(QDir(stands).filePath(QStringLiteral("TN.CRD")));

    host.clear();
    openCopyByMenu(port::MsgButton::Yes);
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
    // Nothing said of the map's save (the project's opening may say what
    // its program folder lacks).
    EXPECT_TRUE(host.messages().filter(QStringLiteral("vrstvového skriptu")).isEmpty())
        << host.messages().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
    EXPECT_NE(bytesOf(QDir(stands).filePath(QStringLiteral("TN.CRD"))), linesBefore);
    EXPECT_TRUE(blockHasVertex(stands, x, y));
}

// A layer script's map whose edited layer cannot be written back whole
// (the script reads its stand borders through a kind filter): Ctrl+S says
// in one Czech message which layer and why, and where the edit can be kept;
// no block changes, the map stays edited, and the quit is not done on "Ano".
TEST_F(ProjectDesktop, ALayerScriptsLayerThatCannotBeWrittenBackIsSaidAndKept)
{
    const QString script = QDir(sampleFolder()).filePath(QStringLiteral("Filtr.lay"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ARE=MAPA\\POROSTY.BLK\r\nLIN=MAPA\\POROSTY.BLK\r\n!DRUH=0\r\n");
    }
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, script, sampleFolder());
    ASSERT_TRUE(map);
    settle();
    const QString stands = QDir(sampleFolder()).filePath(QStringLiteral("MAPA/POROSTY.BLK"));
    const std::map<QString, QByteArray> before = bde::testing::FolderFiles(stands);
    TPolyLineElement *line = editorsMiddleBorderLine(map);
    ASSERT_TRUE(line);
    ASSERT_TRUE(dragMiddleVertex(map, line, QPoint(12, 9)));
    ASSERT_TRUE(mainTool->HasUnsavedChanges());

    host.clear();
    actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    ASSERT_EQ(host.messages().size(), 1);
    const QString said = host.messages().first();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Mapa z vrstvového skriptu Filtr.lay: upravené vrstvy")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("LIN=MAPA\\POROSTY.BLK: vrstva je načtena jen s filtrem !DRUH=0")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("(Soubor › Import vrstev…)"))) << said.toStdString();
    EXPECT_TRUE(mainTool->HasUnsavedChanges());
    EXPECT_TRUE(bde::testing::FolderFiles(stands) == before);

    // "Ano" at the quit cannot save it: the message again, no quit.
    TMainTool::SetDesktop(&(this->ShellTest::desktop));
    host.clear();
    host.answers = {port::MsgButton::Yes};
    actionNamed(desktop->Window(), QStringLiteral("a_Exit"))->trigger();
    settle();
    host.answers.clear();
    EXPECT_EQ(asked(host, QStringLiteral("Uložit změny?")), 1);
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_EQ(this->ShellTest::desktop.quits, 0);
    EXPECT_TRUE(mainTool->HasUnsavedChanges());
    EXPECT_TRUE(bde::testing::FolderFiles(stands) == before);
    TMainTool::SetDesktop(desktop.get());
}

// The main window's title: the version with no blank after it, the open
// project's name after " - ", a layer script's map (no project) the
// version alone.
TEST_F(ProjectDesktop, TheMainWindowsTitleEndsWithTheVersionOrTheProject)
{
    const QString script = QDir(sampleFolder()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName));
    ASSERT_TRUE(vorem::shell::OpenStartMap(*mainTool, script, sampleFolder()));
    settle();
    const QString title = desktop->Window()->windowTitle();
    EXPECT_EQ(title, vorem::shell::MainWindow::InitialCaption());
    EXPECT_TRUE(title.startsWith(QStringLiteral("VOREM verze ")) && title.size() > 12) << title.toStdString();
    EXPECT_EQ(title, title.trimmed());
    openCopyByMenu(port::MsgButton::No);
    EXPECT_EQ(desktop->Window()->windowTitle(), title + QStringLiteral(" - Les"));
}

// The story by the desktop under a virtual X screen with a window manager:
// the copy opened by the menu (…-open.png), the real "Volba vrstev" shown
// on the copy's layer and taken by Enter (…-volba.png), an edit saved by
// Ctrl+S, a repair and a
// cadastral import asked about at the quit, the parcels drawn
// (…-parcels.png), a GeoPackage and shapefiles of lines and of areas
// imported by the menus (the layer import dialog …-import.png, the map
// …-imports.png), and the
// copy opened at the next start (…-start.png), its layer import dialog
// where it was left (…-import-again.png).
TEST_F(ProjectDesktop, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_PROJECT_PICTURE");
    const QString base = pictureBase(file);
    if (base.isEmpty())
        GTEST_SKIP() << "VOREM_PROJECT_PICTURE names no picture, or no screen";
    const auto wait = [this](int ms) { settleFor(ms); };
    ASSERT_TRUE(vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder()));
    wait(500);
    openCopyByMenu(port::MsgButton::No);
    TGraphicForm *map = mapWindow();
    ASSERT_TRUE(map);
    EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – Les"));
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file));

    // The real dialog as it opens, its list on the copy's border lines, its
    // picture taken; Enter takes the layer.
    vorem::shell::SetLayerRoleQuestion({});
    bool dialogSeen = false, dialogPicture = false;
    QString startedWith;
    std::unique_ptr<QTimer> answer = answerDialogOnce(
        300, [](QDialog *dialog) { return dialog->windowTitle() == QStringLiteral("Volba vrstev"); },
        [&](QDialog *dialog) {
            dialogSeen = true;
            if (auto *box = dialog->findChild<QComboBox *>(QStringLiteral("Vrstva_LinieSkupin")))
                startedWith = box->currentText();
            QCoreApplication::processEvents();
            QThread::msleep(300);
            dialogPicture = GrabScreenPicture(base + QStringLiteral("-volba.png"));
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(dialog->focusWidget() ? dialog->focusWidget() : dialog, &enter);
        });
    double x = 0, y = 0;
    TPolyLineElement *line = moveAVertex(map, x, y);
    answer.reset();
    ASSERT_TRUE(line);
    EXPECT_TRUE(dialogSeen && dialogPicture);
    EXPECT_EQ(startedWith, renamedLayers().value(QStringLiteral("SkupinyLinie")));
    EXPECT_EQ(map->GetActiveTool()->GetName(), QStringLiteral("EditorLinii"));
    EXPECT_TRUE(mainTool->Project()->Modified());
    actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    EXPECT_FALSE(mainTool->Project()->Modified());

    // A repair and an import: the quit asks.
    EXPECT_TRUE(repairAShortSegment(map));
    EXPECT_FALSE(importParcels().isEmpty());
    host.clear();
    host.answers = {port::MsgButton::Cancel};
    EXPECT_FALSE(mainTool->Shutdown(true));
    EXPECT_GE(asked(host, QStringLiteral("Uložit změny?")), 1);
    host.answers.clear();

    // The parcels drawn: the map around them.
    map->PostMsg(tm_ToolSelected, map, nullptr, false);
    map->Projection()->SetModelView(TDoubleRect{-744700, -1045600, -743900, -1045000});
    map->DoIt();
    wait(2000);
    EXPECT_TRUE(GrabScreenPicture(base + QStringLiteral("-parcels.png")));

    // A GeoPackage's road, a shapefile's stream and one's wetland by the
    // menus, the layer import dialog shown at the copy's folder
    // (…-import.png), the whole map with them (…-imports.png).
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    const QString folder = QFileInfo(copyFile()).absolutePath();
    const QString gpkg = QDir(folder).filePath(QStringLiteral("cesta.gpkg"));
    const QString shp = QDir(folder).filePath(QStringLiteral("SMALL.shp"));
    ASSERT_TRUE(writeWithOgr(gpkg, "GPKG", {{QPointF(x0 + 150, y0 + 350), QPointF(x1 - 450, y0 + 350),
                                             QPointF(x1 + 300, y0 + 550)}}));
    ASSERT_TRUE(writeWithOgr(shp, "ESRI Shapefile", {{QPointF(x0 + 100, y1 - 150), QPointF(x0 + 900, y0 + 150)}}));
    ASSERT_TRUE(writeWithOgr(QDir(folder).filePath(QStringLiteral("Mokrady.shp")), "ESRI Shapefile",
                             wetlandRings(x0, y0), true));
    host.chosenFiles = {gpkg};
    actionNamed(desktop->Window(), QStringLiteral("a_ImportGPKG"))->trigger();
    settle();
    bool dialogGrabbed = false;
    const QString opened = importByLayerDialog({QStringLiteral("SMALL.shp"), QStringLiteral("Mokrady.shp")}, [&] {
        QCoreApplication::processEvents();
        QThread::msleep(300);
        QCoreApplication::processEvents();
        dialogGrabbed = GrabScreenPicture(base + QStringLiteral("-import.png"));
    });
    EXPECT_TRUE(dialogGrabbed);
    EXPECT_EQ(QDir(opened), QDir(folder));
    EXPECT_TRUE(folderInSight) << "the tree does not show the folder it opened at";
    TPluvoKeyEvent::Create(tm_Keydown, map, map, kHomeKey, 0)->Post();
    wait(2000);
    EXPECT_TRUE(GrabScreenPicture(base + QStringLiteral("-imports.png")));

    // Saved, and the program started again with the copy as its last
    // project: the map as the menu opened it (…-start.png).
    actionNamed(map->GraphicForm()->ExtendedWindow(), QStringLiteral("a_SaveProject"))->trigger();
    settle();
    map = startWith(copyFile());
    ASSERT_TRUE(map);
    EXPECT_EQ(windowTitleOf(map), QStringLiteral("Mapa – Les"));
    wait(2000);
    EXPECT_TRUE(GrabScreenPicture(base + QStringLiteral("-start.png")));
    // The layer import dialog after the start: where it was left, its
    // shapefiles listed (…-import-again.png).
    bool againGrabbed = false;
    const LayerImportSeen again = answerLayerImport([&](QDialog *dialog) {
        QCoreApplication::processEvents();
        QThread::msleep(300);
        QCoreApplication::processEvents();
        againGrabbed = GrabScreenPicture(base + QStringLiteral("-import-again.png"));
        dialog->reject();
    });
    EXPECT_TRUE(againGrabbed);
    EXPECT_EQ(QDir(again.folder), QDir(folder));
    EXPECT_EQ(again.fileType, QStringLiteral("Soubory shapefile (ArcView)"));
    EXPECT_TRUE(again.files.contains(QStringLiteral("SMALL.shp"))) << again.files.join(',').toStdString();
}

// The windows a forester opens by the menus and tools, on a screen of
// 1600 × 1000 under a window manager: each opens whole on the screen and
// on top where it lies over the map window (a second explorer beside the
// first, the thematic maps window, the protocol its first line opened by a
// tool, the georeferencing window, whose map window moves aside and draws
// again in its new place), and the parcel dialog beside the parcel
// clicked, off the map window's tool bars; an explorer opened last stays above the protocol and the map
// window. Pictures …-explorers.png, …-thematic.png, …-last.png,
// …-protocol.png, …-georef.png, …-parcel.png beside VOREM_WINDOWS_PICTURE.
TEST_F(ProjectDesktop, WindowsOpenWholeOnTheScreenInFrontOfTheMap)
{
    const QString base = pictureBase(qEnvironmentVariable("VOREM_WINDOWS_PICTURE"));
    if (base.isEmpty())
        GTEST_SKIP() << "VOREM_WINDOWS_PICTURE names no picture, or no screen";
    const auto wait = [this](int ms) { settleFor(ms); };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1600, 1000));
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    wait(1500);
    QWidget *mapWindow = map->GraphicForm()->ExtendedWindow()->window();
    const auto wholeInFront = [&](QWidget *w, const QString &picture, const QList<QWidget *> &later = {}) {
        return wholeOnScreenInFront(w, mapWindow, picture, later);
    };
    const auto shownTitled = [](const QString &title) {
        QList<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == title)
                found << w;
        return found;
    };

    // Two explorers from the main window (Ctrl+O twice).
    desktop->Window()->activateWindow();
    desktop->Window()->raise();
    wait(300);
    QList<QWidget *> explorers;
    for (int i = 0; i < 2; ++i) {
        actionNamed(desktop->Window(), QStringLiteral("a_ObjectModel"))->trigger();
        wait(700);
        for (QWidget *w : shownTitled(QStringLiteral("Prohlížeč modelu")))
            if (!explorers.contains(w))
                explorers << w;
    }
    ASSERT_EQ(explorers.size(), 2);
    // The second over the first, a step beside it: each in sight over the
    // map window, the first where the second leaves it.
    EXPECT_TRUE(wholeInFront(explorers[1], base + QStringLiteral("-explorers.png")));
    EXPECT_TRUE(wholeInFront(explorers[0], base + QStringLiteral("-explorers.png"), {explorers[1]}));
    EXPECT_GE((explorers[0]->frameGeometry().topLeft() - explorers[1]->frameGeometry().topLeft()).manhattanLength(), 32);
    for (QWidget *explorer : explorers)
        explorer->close();
    wait(300);

    // The thematic maps window (Ctrl+Shift+M).
    QAction *thematic = scriptItem(desktop->Window(), QStringLiteral("Tematické mapy"));
    ASSERT_TRUE(thematic);
    thematic->trigger();
    wait(800);
    QWidget *maps = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QTreeWidget *>(QStringLiteral("MapList")))
            maps = w;
    ASSERT_TRUE(maps);
    EXPECT_TRUE(wholeInFront(maps, base + QStringLiteral("-thematic.png")));
    maps->close();
    wait(300);

    // The protocol, its first line (the picture's path) written when
    // "Export obrázku…" has saved the map window's view: over the map
    // window, where it lies, its lines in sight.
    mapWindow->activateWindow();
    mapWindow->raise();
    wait(300);
    auto *print = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QStringLiteral("Tisk")));
    ASSERT_TRUE(print);
    const auto choose = [&](const QString &toolName) {
        TTool *tool = print->GetToolByName(toolName);
        TToolAction *action = tool ? print->FindActionByTool(tool) : nullptr;
        if (action && action->Action())
            action->Action()->trigger();
        wait(1000);
        return map->GetActiveTool() == tool;
    };
    // An explorer opened just before (Ctrl+O): the window a person opened
    // last stays the topmost, neither the protocol nor the map window
    // comes up over it.
    actionNamed(desktop->Window(), QStringLiteral("a_ObjectModel"))->trigger();
    wait(700);
    QWidget *last = nullptr;
    for (QWidget *w : shownTitled(QStringLiteral("Prohlížeč modelu")))
        last = w;
    ASSERT_TRUE(last);
    ASSERT_TRUE(last->frameGeometry().intersects(mapWindow->frameGeometry()));
    ASSERT_FALSE(desktop->Protocol());
    host.chosenFiles = {QDir(programFolder()).filePath(QStringLiteral("mapa.png"))};
    choose(QStringLiteral("ExportObrazku"));
    host.chosenFiles.clear();
    vorem::shell::ProtocolWindow *protocol = desktop->Protocol();
    ASSERT_TRUE(protocol);
    EXPECT_TRUE(protocol->frameGeometry().intersects(mapWindow->frameGeometry())) << "it opens over the map window";
    EXPECT_TRUE(wholeInFront(last, base + QStringLiteral("-last.png")));
    EXPECT_TRUE(wholeInFront(protocol, base + QStringLiteral("-protocol.png"), {last}));
    // The person goes back to the map window for its next tool.
    last->close();
    mapWindow->activateWindow();
    mapWindow->raise();
    wait(300);
    map->PostMsg(tm_ToolSelected, map, nullptr, false);
    wait(300);

    // The georeferencing window: the map window gives it room and draws its
    // map again in the place it got, on the screen as in its picture.
    const QRect mapBefore = mapWindow->frameGeometry();
    ASSERT_TRUE(choose(QStringLiteral("Georeferencovani")));
    wait(1500);
    QWidget *georef = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Transformace")))
            georef = w;
    ASSERT_TRUE(georef);
    const QString georefPicture = base + QStringLiteral("-georef.png");
    EXPECT_TRUE(wholeInFront(georef, georefPicture));
    EXPECT_NE(mapWindow->frameGeometry(), mapBefore) << "the map window gave no room";
    EXPECT_FALSE(mapWindow->frameGeometry().intersects(georef->frameGeometry()));
    const QImage onScreen(georefPicture);
    auto *image = map->GraphicForm()->ExtendedWindow()->findChild<QWidget *>(QStringLiteral("Image"));
    ASSERT_TRUE(image);
    const QRect imageOnScreen(image->mapToGlobal(QPoint(0, 0)), image->size());
    EXPECT_GT(drawnPixels(onScreen, imageOnScreen), imageOnScreen.width() * imageOnScreen.height() / 20)
        << "the map window is blank where it moved";
    const QImage drawn = pictureOf(map);
    EXPECT_EQ(drawn.size(), image->size());
    map->PostMsg(tm_ToolSelected, map, nullptr, false);
    wait(800);

    // "Část parcely": a click into a parcel part opens the parcel's dialog
    // beside the parcel, off the map window's tool bars.
    EXPECT_TRUE(clickIntoAPart(map, base + QStringLiteral("-parcel.png")).besideThePart());
}

// "Část parcely" opened the first time in a new session: the map window as
// the program opens it, a parcel part zoomed to a third of the view and
// clicked with the parcels' tool. The dialog opens whole on the screen and
// on top, beside the part and off the map window's menus and tool bars
// (…-parcel-first.png beside VOREM_WINDOWS_PICTURE).
TEST_F(ProjectDesktop, ThePartsDialogOpensBesideItsPartOffTheToolBarsTheFirstTime)
{
    const QString base = pictureBase(qEnvironmentVariable("VOREM_WINDOWS_PICTURE"));
    if (base.isEmpty())
        GTEST_SKIP() << "VOREM_WINDOWS_PICTURE names no picture, or no screen";
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settleFor(1500);
    EXPECT_TRUE(clickIntoAPart(map, base + QStringLiteral("-parcel-first.png")).besideThePart());
}

// What a box of the program showed as it opened: its frame, the window it
// belongs to and that window's frame, its text.
struct BoxSeen {
    QRect frame, over;
    QPointer<QWidget> opener;
    QString text;
};

// Over the middle of the window it belongs to: the centres of the frames
// within a few pixels.
testing::AssertionResult overTheMiddle(const BoxSeen &box, const QWidget *window)
{
    const QPoint off = box.frame.center() - box.over.center();
    if (box.opener == window && std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the box " << box.frame.x() << "," << box.frame.y() << " "
                                       << box.frame.width() << "x" << box.frame.height() << " over "
                                       << (box.opener ? box.opener->windowTitle().toStdString() : "no window") << " "
                                       << box.over.x() << "," << box.over.y() << " " << box.over.width() << "x"
                                       << box.over.height() << ", its centre off by " << off.x() << "," << off.y();
}

// The line editor's long message and long question in the program's own
// boxes, "Editor linií" chosen by its item on the sample as the program
// opens it: Backspace at the end of a stand-group border, a node of the
// stands' borders, is refused with the reason ("OK"), the line kept;
// Backspace at the end of a line drawn up to that node asks whether to cut
// it off the node ("Ne" keeps it). Each box opens over the middle of the
// map window it comes from, its text wrapped to its width: its frame's
// centre within a few pixels of the map window's. Under a virtual X screen
// with a window manager, the pictures …-message.png and …-question.png
// beside VOREM_WINDOWS_PICTURE.
TEST_F(ProjectDesktop, TheLineEditorsLongMessageAndQuestionOpenOverTheMiddleOfTheMapWindow)
{
    const QString base = pictureBase(qEnvironmentVariable("VOREM_WINDOWS_PICTURE"));
    TGraphicForm *map = vorem::shell::OpenStartMap(*mainTool, QString(), sampleFolder());
    ASSERT_TRUE(map);
    settle();
    QWidget *mapWindow = map->GraphicForm()->ExtendedWindow()->window();
    auto *lines = ElementAs<TRectEntity>(sampleLayerOf(modelData(), QStringLiteral("SkupinyLinie")));
    ASSERT_TRUE(lines);
    TPolyLineElement *border = vorem::shell::entries::MiddleBorderLine(lines);
    ASSERT_TRUE(border);
    const int last = border->GetCoordsCount() - 1;
    const QPointF node(border->GetX(last), border->GetY(last));
    // A line drawn from 40 m beside the border's last segment up to its
    // node: a line of the layer, no area's border.
    const QPointF before(border->GetX(last - 1), border->GetY(last - 1));
    const QPointF along = node - before;
    const QPointF aside = QPointF(-along.y(), along.x()) / std::hypot(along.x(), along.y());
    auto *drawn = new TPolyLineElement;
    drawn->AddXY((before + node).x() / 2 + aside.x() * 40, (before + node).y() / 2 + aside.y() * 40);
    drawn->AddXY(node.x(), node.y());
    drawn->RecalculateRect();
    auto *object = new TGeometryElement;
    object->SetGeometry(drawn);
    lines->AddAndUpdateRect(object);
    // "Editor linií" by its item.
    auto *editors = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(QStringLiteral("Editory")));
    TTool *lineTool = editors ? editors->GetToolByName(QStringLiteral("EditorLinii")) : nullptr;
    ASSERT_TRUE(lineTool);
    editors->FindActionByTool(lineTool)->Action()->trigger();
    settle();
    auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->Level(), lines);
    // Both lines in view.
    const double margin = std::max(border->MaxX() - border->MinX(), border->MaxY() - border->MinY());
    map->Projection()->SetModelView(TDoubleRect{border->MinX() - margin, border->MinY() - margin,
                                                border->MaxX() + margin, border->MaxY() + margin});
    map->DoIt();
    settle();
    // The person works in the map window, the window the boxes come from:
    // active as a click into it makes it (the input driver's events come
    // past the window system).
    const auto activate = [&] {
        mapWindow->activateWindow();
        mapWindow->raise();
        QElapsedTimer activating;
        activating.start();
        while (QApplication::activeWindow() != mapWindow && activating.elapsed() < 4000) {
            settle();
            QThread::msleep(20);
        }
        return QApplication::activeWindow() == mapWindow;
    };
    MapInputDriver input(map);

    // The desktop's own boxes while `act` runs: each seen once it is shown
    // (and framed, under a window manager), its picture taken, answered
    // by its button `answer`.
    const auto boxesOf = [&](const std::function<void()> &act, QMessageBox::StandardButton answer,
                             const QString &picture) {
        std::vector<BoxSeen> seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("vorem_seen").toBool())
                return;
            box->setProperty("vorem_seen", true);
            if (!base.isEmpty())
                settleFramed(box);
            QWidget *opener = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            seen.push_back({box->frameGeometry(), opener ? opener->frameGeometry() : QRect(), opener, box->text()});
            if (!base.isEmpty()) {
                EXPECT_TRUE(wholeOnScreenInFront(box, mapWindow, picture));
            }
            if (QAbstractButton *button = box->button(answer))
                button->click();
            else
                box->reject();
        });
        poll.start(50);
        port::setHost(&desktop->Host());
        act();
        settle();
        port::setHost(&host);
        return seen;
    };

    // The border taken by a click on its first segment, Backspace at its
    // end answered "OK"; the drawn line taken by a click on its middle,
    // Backspace at its end on the node answered "Ne". Either line as it
    // was, stored by Ctrl+Enter.
    const struct {
        const char *name;
        TPolyLineElement *line;
        QPointF at;
        QMessageBox::StandardButton answer;
        QString text;
    } roads[] = {
        {"message", border, (QPointF(border->GetX(0), border->GetY(0)) * 3 + QPointF(border->GetX(1), border->GetY(1))) / 4,
         QMessageBox::Ok, QStringLiteral("Koncový bod nelze smazat")},
        {"question", drawn, (QPointF(drawn->GetX(0), drawn->GetY(0)) + node) / 2, QMessageBox::No,
         QStringLiteral("Koncový bod je uzlem")},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        ASSERT_TRUE(activate());
        input.click(input.pixelOf(road.at.x(), road.at.y()));
        ASSERT_EQ(editor->PolyElement(), road.line);
        const int vertices = road.line->GetCoordsCount();
        const std::vector<BoxSeen> boxes = boxesOf([&] { input.key(vkBack); }, road.answer,
                                                   base + QStringLiteral("-") + QString::fromLatin1(road.name) +
                                                       QStringLiteral(".png"));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].text.startsWith(road.text)) << boxes[0].text.toStdString();
        EXPECT_TRUE(overTheMiddle(boxes[0], mapWindow));
        EXPECT_EQ(road.line->GetCoordsCount(), vertices) << "nothing taken";
        input.key(vkReturn, ssCtrl);
        settle();
        ASSERT_EQ(editor->PolyElement(), nullptr);
    }
}

} // namespace projectdesktop
} // namespace pluvo::test
