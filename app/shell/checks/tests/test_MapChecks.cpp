// The map checks from the map window's group "Kontroly", installed by its
// script as the program installs it, on the sample: faults planted in the
// stand-group borders are found, drawn over the map and listed; the list
// steps through them, one is repaired and one skipped, and each further run
// lists what is left. The installation's interpret script binds the error
// renderer, and the start script loads the TopoL kinds.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/shell/checks/ChecksMenuRegistration.h"
#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/checks/MapChecksDialog.h"
#include "app/shell/checks/ToolFindings.h"
#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/KnownErrorsFile.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QDoubleSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QScreen>

#include <cmath>
#include <tuple>
#include <map>
#include <memory>
#include <set>
#include <numbers>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

const QString kAppData = QStringLiteral(VOREM_APP_DATA);

template <typename T> T *findTool(TElement *element)
{
    auto *root = dynamic_cast<TTechnology *>(element);
    for (int i = 0; root && i < root->ToolCount(); ++i) {
        TTool *tool = root->GetTool(i);
        if (auto *found = dynamic_cast<T *>(tool))
            return found;
        if (T *below = findTool<T>(tool))
            return below;
    }
    return nullptr;
}

int comboIndex(QComboBox *box, const QString &text)
{
    return box->findText(text);
}

// The picture against the golden one of the name in the tests' data: no
// more than `tolerance` pixels differ by more than a little in a channel.
// A differing picture is written beside the build as "<name>.actual.png";
// with VOREM_UPDATE_GOLDEN set the golden picture is written instead.
::testing::AssertionResult matchesGolden(const QImage &picture, const QString &name, int tolerance)
{
    const QString golden = QStringLiteral(VOREM_TEST_DATA "/golden/") + name + QStringLiteral(".png");
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("VOREM_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(VOREM_TEST_DATA "/golden"));
        actual.save(golden);
        return ::testing::AssertionSuccess();
    }
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "no golden picture of the size " << golden.toStdString();
    int differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
            differing += std::abs(qRed(a) - qRed(e)) > 48 || std::abs(qGreen(a) - qGreen(e)) > 48 ||
                         std::abs(qBlue(a) - qBlue(e)) > 48;
        }
    if (differing <= tolerance)
        return ::testing::AssertionSuccess();
    actual.save(name + QStringLiteral(".actual.png"));
    return ::testing::AssertionFailure() << differing << " pixels differ from " << golden.toStdString();
}

class MapChecksOnSample : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        InitEditingDialogsModule();
        InitForestChecksModule();
        InitShellChecksModule();
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
        vorem::sample::RegisterSampleMapModelClasses();
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample.path()));
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample.path(), programFolder()));
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(sample.path()));
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        SaveModelFile(&project, QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR")));
        // The program's installed start script: the tool model "EDITOR"
        // with the group "Kontroly" that every map window builds.
        ASSERT_TRUE(InstallProgramTools(programFolder()));
    }
    // The kinds table the build puts beside the program.
    void installKinds()
    {
        QFile::copy(QDir(sample.path()).filePath(QStringLiteral("znacky.dbf")), programFolder() + QStringLiteral("znacky.dbf"));
    }
    void TearDown() override
    {
        SetMapChecksAnswerer({});
        SetLayerRoleQuestion({});
        ForgetSessionLayerRoles();
        SetGlobalPaletteEntries(palette);
        SetServiceDirectory(service);
        ControlsTest::TearDown();
    }
    void settle(TGraphicForm *window)
    {
        for (int i = 0; i < 60 && (window->Drawing() || i < 4); ++i)
            pump();
    }
    // The sample's map window with the installed bars, the group
    // "Kontroly" among them.
    TGraphicForm *openWithChecks()
    {
        installKinds();
        TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
        if (window)
            settle(window);
        // What the opening said (the program folder has no species
        // symbols) is not the checks'.
        host.clear();
        return window;
    }
    // The second project (the sample under other layer names) in its map
    // window; its roles are answered in "Volba vrstev" with its own layers.
    TGraphicForm *openSecondProject()
    {
        if (!SecondProjectFixture::Write(second.path(), programFolder()))
            return nullptr;
        SetLayerRoleQuestion([this](const QList<LayerRole> &roles, const QList<QPair<QString, QString>> &,
                                    QMap<QString, QString> &chosen) {
            ++roleQuestions;
            for (const LayerRole &role : roles)
                chosen.insert(role.role, SecondProjectFixture::LayerRoles().value(role.role));
            return true;
        });
        installKinds();
        TGraphicForm *window = SecondProjectFixture::Open(*mainTool, second.path());
        if (window)
            settle(window);
        host.clear();
        return window;
    }
    TEntity *layer(const QString &name)
    {
        TElement *data = World()->ObjectModel()->FindElementName(QStringLiteral("DATA"));
        return ElementAs<TEntity>(ElementAs<TEntity>(data)->FindElementName(name));
    }
    // A vertex 0.2 m along the first segment of the n-th line of at least
    // two vertices whose first segment is longer than 5 m; answers the line.
    TPolyLineElement *plantShortSegment(int n, const QString &layerName = QStringLiteral("SkupinyLinie"))
    {
        TEntity *lines = layer(layerName);
        if (!lines)
            return nullptr;
        for (TElement *e : lines->Children()) {
            auto *object = dynamic_cast<TGeometryElement *>(e);
            auto *line = object ? dynamic_cast<TPolyLineElement *>(object->Geometry()) : nullptr;
            if (!line || line->CoordsCount() < 2)
                continue;
            const double dx = line->GetX(1) - line->GetX(0), dy = line->GetY(1) - line->GetY(0);
            const double length = std::hypot(dx, dy);
            if (length < 5 || n-- > 0)
                continue;
            line->InsertXY(1, line->GetX(0) + dx / length * 0.2, line->GetY(0) + dy / length * 0.2);
            line->RecalculateRect();
            return line;
        }
        return nullptr;
    }
    // Answers the check dialog: the sample's stand-group layers, only the
    // short segments checked; with `picture` the dialog is shown and its
    // picture kept.
    void answerShortSegmentsOnly(bool picture = false)
    {
        SetMapChecksAnswerer([this, picture](QDialog &dialog) {
            auto *checks = dynamic_cast<MapChecksDialog *>(&dialog);
            if (!checks)
                return false;
            ++dialogs;
            // The layers proposed are the project's roles; they stay.
            proposed = {checks->LinesBox()->currentText(), checks->AreasBox()->currentText()};
            for (size_t i = 0; i < MapCheckKinds().size(); ++i)
                checks->CheckBox(int(i))->setChecked(MapCheckKinds()[i].name == QLatin1String("KratkeUseky"));
            if (picture) {
                dialog.show();
                for (int k = 0; k < 10; ++k)
                    pump();
                dialogPicture = dialog.grab().toImage();
                dialog.hide();
            }
            return true;
        });
    }
    // Selects the tool through its group's action, as its button does.
    void select(TGraphicForm *window, TTool *tool)
    {
        TExtendedToolGroup *group = OwningToolGroup(tool);
        ASSERT_TRUE(group);
        TToolAction *action = group->FindActionByTool(tool);
        ASSERT_TRUE(action);
        group->ActionExecute(*action);
        settle(window);
    }
    static QImage picture(TGraphicForm *window)
    {
        auto *device = dynamic_cast<TBitmapDevice *>(window->Device());
        return device ? device->Bitmap()->copy() : QImage();
    }
    static int redPixels(const QImage &image, QRect area)
    {
        int red = 0;
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                    ++red;
        return red;
    }

    QTemporaryDir sample;
    std::vector<PaletteEntry> palette;
    QString service;
    void checkRepairAndSkip(TGraphicForm *window, const QString &lines, const QString &areas,
                            const QString &golden);

    int dialogs = 0;
    int roleQuestions = 0;
    QStringList proposed;
    QImage dialogPicture;
    QTemporaryDir second;
};

TEST_F(MapChecksOnSample, TheInstalledInterpretationDrawsErrorElementsLastWithTheErrorRenderer)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    TInterpretScript *script = window->InterpretScript();
    ASSERT_TRUE(script);
    script->SetPass(script->PassesCount() - 1);
    script->SetFindClassName(QStringLiteral("TErrorGeometryElement"));
    ASSERT_FALSE(script->IsError()) << "bound in the last pass";
    EXPECT_TRUE(dynamic_cast<TErrorGeometryElementInterpret *>(script->ActualInterpret()));
    for (int pass = 0; pass + 1 < script->PassesCount(); ++pass) {
        script->SetPass(pass);
        script->SetFindClassName(QStringLiteral("TErrorGeometryElement"));
        EXPECT_TRUE(script->IsError()) << "not in pass " << pass;
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}

// Two short segments planted in the project's stand-group borders: the run
// (the dialog proposing the project's own layers) draws and lists both, the
// list steps to each; one repaired, the next run lists one; skipped, the
// next lists it as SKIP- and draws nothing.
void MapChecksOnSample::checkRepairAndSkip(TGraphicForm *window, const QString &lines, const QString &areas,
                                           const QString &golden)
{
    TMapCheckRun *run = findTool<TMapCheckRun>(window);
    ASSERT_TRUE(run) << "the group's check tool in the window";
    const WeakRef<TPolyLineElement> first(plantShortSegment(0, lines));
    const WeakRef<TPolyLineElement> other(plantShortSegment(3, lines));
    ASSERT_TRUE(first && other);
    const int firstVertices = first->CoordsCount();
    answerShortSegmentsOnly();

    select(window, run);
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(proposed, QStringList({lines, areas})) << "the project's roles proposed";
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->ErrorCount(), 2) << "the two planted segments, nothing else";
    EXPECT_EQ(session->SkippedCount(), 0);
    auto *list = dynamic_cast<ErrorListWindow *>(session->ListWindow());
    ASSERT_TRUE(list) << "the error list is shown";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->List()->count(), 2);
    EXPECT_TRUE(list->List()->item(0)->text().startsWith(QStringLiteral("Krátké úseky linií: 0.20 m")))
        << list->List()->item(0)->text().toStdString();
    EXPECT_EQ(list->Summary()->text(), QStringLiteral("Chyb: 2, známých (SKIP-): 0"));

    // The first error fitted into the window and drawn over the map: its
    // position marked in red, nothing red far from it.
    settle(window);
    TErrorGeometryElement *error = session->Items()[0].element.get();
    ASSERT_TRUE(error);
    MapInputDriver mouse(window);
    const QPoint at = mouse.pixelOf(error->ErrX(), error->ErrY());
    QImage drawn = picture(window);
    ASSERT_TRUE(QRect(QPoint(0, 0), drawn.size()).contains(at)) << "the error lies in the view";
    EXPECT_EQ(session->DrawnErrors()->GetCount(), 2);
    if (!golden.isEmpty()) {
        // The sample draws nothing red of its own there.
        EXPECT_GT(redPixels(drawn, QRect(at - QPoint(20, 20), QSize(41, 41))), 20);
        EXPECT_EQ(redPixels(drawn, QRect(0, 0, drawn.width(), 20)), 0);
        const QImage around = drawn.copy(QRect(at - QPoint(24, 24), QSize(48, 48)));
        EXPECT_TRUE(matchesGolden(around, golden, 40));
    }

    // Next: the second error is fitted into the window.
    list->NextButton()->click();
    settle(window);
    EXPECT_EQ(session->Current(), 1);
    TErrorGeometryElement *next = session->Items()[1].element.get();
    ASSERT_TRUE(next);
    const QPoint nextAt = mouse.pixelOf(next->ErrX(), next->ErrY());
    EXPECT_LT(std::abs(nextAt.x() - drawn.width() / 2), drawn.width() / 4);
    EXPECT_LT(std::abs(nextAt.y() - drawn.height() / 2), drawn.height() / 4);

    // Back to the first, repaired: the inserted vertex goes, the list
    // keeps the second.
    list->PreviousButton()->click();
    ASSERT_EQ(session->Current(), 0);
    list->RepairButton()->click();
    settle(window);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CoordsCount(), firstVertices - 1);
    EXPECT_EQ(list->List()->count(), 1);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();

    // A second run lists one fewer.
    select(window, run);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(session->ErrorCount(), 1);
    EXPECT_EQ(list->List()->count(), 1);

    // Skipped, it stays a known error: the next run lists it as SKIP- and
    // draws nothing red.
    list->SkipButton()->click();
    EXPECT_EQ(session->SkippedCount(), 1);
    select(window, run);
    EXPECT_EQ(session->ErrorCount(), 0);
    EXPECT_EQ(session->SkippedCount(), 1);
    ASSERT_EQ(list->List()->count(), 1);
    EXPECT_TRUE(list->List()->item(0)->text().startsWith(QStringLiteral("SKIP-Krátké úseky linií")));
    EXPECT_EQ(list->Summary()->text(), QStringLiteral("Chyb: 0, známých (SKIP-): 1"));
    EXPECT_EQ(session->DrawnErrors()->GetCount(), 0);
    if (!golden.isEmpty()) {
        settle(window);
        drawn = picture(window);
        EXPECT_EQ(redPixels(drawn, drawn.rect()), 0);
    }
}

TEST_F(MapChecksOnSample, ErrorsAreDrawnListedSteppedRepairedAndSkippedRunByRun)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    checkRepairAndSkip(window, QStringLiteral("SkupinyLinie"), QStringLiteral("SkupinyPlochy"),
                       QStringLiteral("short_segment_error"));
}

// The group's keys: the menu "Nástroje" › "Kontroly" shows them beside its
// items, and Ctrl+Shift+K pressed in the map window runs the checks.
TEST_F(MapChecksOnSample, TheChecksKeysAreShownAndCtrlShiftKRunsTheChecks)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    QWidget *map = window->GraphicForm()->ExtendedWindow()->window();
    auto *menu = map->findChild<QMenu *>(QStringLiteral("m_Nastroje_Kontroly"));
    ASSERT_TRUE(menu);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text() + QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
    for (const char *item : {"Kontrola mapy…|Ctrl+Shift+K", "Seznam chyb|Ctrl+Shift+E", "Opravit chybu|Ctrl+Shift+R"})
        EXPECT_TRUE(items.contains(QString::fromUtf8(item))) << item << " in " << items.join(u',').toStdString();
    answerShortSegmentsOnly();
    map->show();
    map->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(map));
    QWidget *image = window->GraphicForm()->ExtendedWindow()->centralWidget();
    image->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : image, Qt::Key_K,
                    Qt::ControlModifier | Qt::ShiftModifier);
    settle(window);
    EXPECT_EQ(dialogs, 1) << "the check dialog asked";
}

TEST_F(MapChecksOnSample, OnTheSecondProjectTheChecksWorkOnItsOwnLayers)
{
    TGraphicForm *window = openSecondProject();
    ASSERT_TRUE(window);
    checkRepairAndSkip(window, SecondProjectFixture::SecondLayerName(QStringLiteral("SkupinyLinie")),
                       SecondProjectFixture::SecondLayerName(QStringLiteral("SkupinyPlochy")), QString());
    EXPECT_LE(roleQuestions, 1) << "the roles asked once at most";
}

// Two short segments planted and saved with the project, one skipped: a
// fresh start's run lists the skipped one as known and the other as an
// error; the known one is kept in the file beside the project.
TEST_F(MapChecksOnSample, AKnownErrorIsKeptWithTheProjectForTheNextSession)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    ASSERT_TRUE(plantShortSegment(0) && plantShortSegment(3));
    answerShortSegmentsOnly();
    select(window, findTool<TMapCheckRun>(window));
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->ErrorCount(), 2);
    const QString skipped = session->Items()[1].Text();
    ASSERT_TRUE(session->Skip(1));
    const QString projectFile = QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR"));
    EXPECT_EQ(vorem::shell::ReadKnownErrors(projectFile).size(), 1);
    mainTool->Project()->SetModified(true);
    ASSERT_TRUE(mainTool->SaveProject());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();

    // Quit and start again: the same checks on the data read back.
    delete World();
    mainTool = new TMainTool;
    mainTool->CreateWorld();
    ASSERT_TRUE(InstallProgramTools(programFolder()));
    window = openWithChecks();
    ASSERT_TRUE(window);
    dialogs = 0;
    select(window, findTool<TMapCheckRun>(window));
    ASSERT_EQ(dialogs, 1);
    session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->ErrorCount(), 1);
    EXPECT_EQ(session->SkippedCount(), 1);
    QStringList texts;
    for (const MapErrorItem &item : session->Items())
        texts << item.Text();
    EXPECT_TRUE(texts.contains(QStringLiteral("SKIP-") + skipped)) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(session->DrawnErrors()->GetCount(), 1) << "the known error is not drawn";
    // Skipping the other one adds it to what the file keeps.
    for (int i = 0; i < int(session->Items().size()); ++i) {
        if (!session->Items()[size_t(i)].skipped) {
            EXPECT_TRUE(session->Skip(i));
        }
    }
    EXPECT_EQ(vorem::shell::ReadKnownErrors(projectFile).size(), 2);
}

// The checks of a layer of their own: each found in the dialog with its
// parameter and its layer, run alone on a layer with one planted fault (a
// Czech text where no accented letter belongs; a half-loop point that is
// neither a first nor a second one), or saying what it lacks.
TEST_F(MapChecksOnSample, ChecksOfTheirOwnLayerRunWithTheirParameters)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *texts = new TGeometryElementCollection;
    texts->SetName(QStringLiteral("KontrolaTextu"));
    for (const QString &wording : {QStringLiteral("Smrk 2"), QStringLiteral("Smrk ztepilý 3")}) {
        auto *geometry = new TTextElement;
        geometry->SetText(wording);
        auto *text = new TTopolTextElement;
        text->SetGeometry(geometry);
        texts->AddElement(text);
    }
    data->AddElement(texts);
    auto *points = new TGeometryElementCollection;
    points->SetName(QStringLiteral("KontrolaBodu"));
    for (const auto &[druh, presnost] : std::vector<std::pair<int, int>>{{77, 12}, {5, 12}}) {
        auto *geometry = new TPointElement;
        geometry->SetMinX(-744500);
        geometry->SetMinY(-1045500);
        auto *point = new TTopolPointElement;
        point->SetDruh(qint16(druh));
        point->SetPresnost(quint8(presnost));
        point->SetGeometry(geometry);
        points->AddAndUpdateRect(point);
    }
    data->AddElement(points);
    const QString folder = QDir(sample.path()).filePath(QStringLiteral("prazdna"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case {
        const char *check;
        const char *layer; // chosen beside the check; none keeps the proposed one
        double value;
        bool chooseFolder;
        int errors;
        QString message;
    };
    const Case cases[] = {
        {"KodoveStrankyTextu", "KontrolaTextu", 0, false, 1, QString()},
        {"DvojicePulsmycek", "KontrolaBodu", 77, false, 1, QString()},
        {"PopisProtiMape", nullptr, 0.01, false, 0,
         QStringLiteral("Kontrola „Popisná data LHP proti mapě (vrstva ploch je DET)“ potřebuje složku popisných dat LHP.")},
        {"PopisProtiMape", nullptr, 0.01, true, 0, QStringLiteral("V adresáři \"") + folder + QStringLiteral("\" nejsou data LHP")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QLatin1String(c.check) + (c.chooseFolder ? QStringLiteral(" (folder)") : QString())).toStdString());
        const auto kinds = MapCheckKinds();
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const MapCheckKind &k) {
            return k.name == QLatin1String(c.check);
        });
        ASSERT_NE(kind, kinds.end());
        const int index = int(kind - kinds.begin());
        QString shownCaption;
        SetMapChecksAnswerer([&](QDialog &dialog) {
            auto *checks = dynamic_cast<MapChecksDialog *>(&dialog);
            if (!checks)
                return false;
            for (size_t i = 0; i < kinds.size(); ++i)
                checks->CheckBox(int(i))->setChecked(int(i) == index);
            shownCaption = checks->CheckBox(index)->text();
            EXPECT_TRUE(checks->OwnLayerBox(index)) << "a layer of its own";
            if (QComboBox *own = checks->OwnLayerBox(index); own && c.layer)
                own->setCurrentIndex(comboIndex(own, QLatin1String(c.layer)));
            EXPECT_EQ(bool(checks->ValueBox(index)), !kind->valueCaption.isEmpty());
            if (QDoubleSpinBox *value = checks->ValueBox(index))
                value->setValue(c.value);
            if (c.chooseFolder) {
                host.chosenFiles = {folder};
                checks->FolderButton()->click();
                EXPECT_EQ(checks->Folder(), folder);
            }
            return true;
        });
        host.clear();
        select(window, findTool<TMapCheckRun>(window));
        EXPECT_EQ(shownCaption, kind->caption);
        TMapCheckSession *session = TMapCheckSession::Of(window, false);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->ErrorCount(), c.errors);
        EXPECT_EQ(host.messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

// Each check of its own layer proposes the project's layer of its kind
// (none when the project has none); the parcel check finds no parcel of
// the sample entered twice.
TEST_F(MapChecksOnSample, TheDialogProposesEachChecksOwnLayerFromTheProject)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    QMap<QString, QString> proposedLayers;
    SetMapChecksAnswerer([&](QDialog &dialog) {
        auto *checks = dynamic_cast<MapChecksDialog *>(&dialog);
        if (!checks)
            return false;
        for (size_t i = 0; i < MapCheckKinds().size(); ++i) {
            checks->CheckBox(int(i))->setChecked(MapCheckKinds()[i].name == QLatin1String("DuplicitaParcel"));
            if (QComboBox *own = checks->OwnLayerBox(int(i)))
                proposedLayers.insert(MapCheckKinds()[i].name, own->currentText());
        }
        return true;
    });
    select(window, findTool<TMapCheckRun>(window));
    EXPECT_EQ(proposedLayers.value(QStringLiteral("DuplicitaParcel")), QStringLiteral("ParcelyCasti"));
    EXPECT_EQ(proposedLayers.value(QStringLiteral("DvojicePulsmycek")), QStringLiteral("Body"));
    // The sample's labels are no TopoL texts: no layer is proposed.
    EXPECT_EQ(proposedLayers.value(QStringLiteral("KodoveStrankyTextu")), QString());
    EXPECT_FALSE(proposedLayers.value(QStringLiteral("PopisProtiMape")).isEmpty());
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->ErrorCount(), 0);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}

// The sample's plan against its map, areas, measured areas and area
// quality compared as the dialog runs the check: nothing is missing on
// either side and nothing differs. A map group given another measured
// area is the one finding, its line in the protocol.
TEST_F(MapChecksOnSample, TheSamplePlanAgreesWithItsMap)
{
    const QString plan = vorem::sample::SamplePlanFolder(sample.path());
    QString reason;
    ASSERT_TRUE(vorem::sample::WriteSamplePlan(sample.path(), programFolder(), &reason)) << reason.toStdString();
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    SetMapChecksAnswerer([&](QDialog &dialog) {
        auto *checks = dynamic_cast<MapChecksDialog *>(&dialog);
        if (!checks)
            return false;
        for (size_t i = 0; i < MapCheckKinds().size(); ++i)
            checks->CheckBox(int(i))->setChecked(MapCheckKinds()[i].name == QLatin1String("PopisProtiMape"));
        host.chosenFiles = {plan};
        checks->FolderButton()->click();
        return true;
    });
    // The findings of the last run as the protocol lists them: the
    // lines after its title, blank ones and the findings' group names
    // left out.
    auto findings = [this] {
        const QStringList lines = mainTool->Protocol();
        const qsizetype title = lines.lastIndexOf(QStringLiteral("Kontrola QOB KYR"));
        QStringList out;
        for (qsizetype i = title + 1; title >= 0 && i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            static const QStringList groups{QStringLiteral("Chybí v Grafice"), QStringLiteral("Nesoulad vlastností"),
                                            QStringLiteral("Chybí v QOBu")};
            if (!line.isEmpty() && !line.startsWith(QLatin1Char('*')) && !groups.contains(line))
                out << line;
        }
        return title >= 0 ? out : QStringList{QStringLiteral("(the check wrote no protocol)")};
    };
    select(window, findTool<TMapCheckRun>(window));
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->ErrorCount(), 0);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(findings(), QStringList());

    // 1A1 1 measured otherwise on the map.
    Tgis_PorostniSkupina *changed = nullptr;
    for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
        if (auto *g = ElementAs<Tgis_PorostniSkupina>(e); g && g->GetName() == QLatin1String("1") &&
                                                           g->Get_Porost()->GetName() == QLatin1String("1") &&
                                                           g->Get_Dilec()->GetName() == QLatin1String("A") &&
                                                           g->Get_Oddeleni()->GetName() == QLatin1String("1"))
            changed = g;
    ASSERT_TRUE(changed);
    auto *area = ElementAs<TAreaElement>(changed->Geometry());
    ASSERT_TRUE(area);
    area->SetFixedArea(area->FixedArea() + 0.5);
    select(window, findTool<TMapCheckRun>(window));
    const QStringList found = findings();
    ASSERT_EQ(found.size(), 2) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(found[0], QStringLiteral("Props 1 A 1 1"));
    EXPECT_TRUE(found[1].startsWith(QStringLiteral("VYMERA K:"))) << found[1].toStdString();
}

TEST_F(MapChecksOnSample, ACancelledDialogRunsNothingAndTheListToolSaysWhenThereIsNoRun)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    SetMapChecksAnswerer([this](QDialog &) {
        ++dialogs;
        return false;
    });
    select(window, findTool<TMapCheckRun>(window));
    EXPECT_EQ(dialogs, 1);
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    EXPECT_TRUE(!session || session->Items().empty());
    select(window, findTool<TMapErrorList>(window));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Seznam chyb je prázdný: spusťte nejdříve kontrolu mapy.")});
    select(window, findTool<TMapErrorRepair>(window));
    EXPECT_EQ(host.messages().size(), 2);
    EXPECT_EQ(host.messages().value(1), QStringLiteral("V seznamu chyb není vybrána žádná chyba."));
}

TEST_F(MapChecksOnSample, TheHatchedRepairRefusesALayerWithoutHatchedAreas)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    SetMapChecksAnswerer([this](QDialog &dialog) {
        auto *repair = dynamic_cast<HatchRepairDialog *>(&dialog);
        if (!repair)
            return false;
        ++dialogs;
        // The layer of the project's role is proposed.
        proposed = {repair->HatchedBox()->currentText()};
        repair->HatchedBox()->setCurrentIndex(comboIndex(repair->HatchedBox(), QStringLiteral("SkupinyPlochy")));
        return true;
    });
    select(window, findTool<TMapHatchRepair>(window));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(proposed, QStringList{QStringLiteral("Tezby")});
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Vrstva „SkupinyPlochy“ nemá šrafované ani těžební plochy.")});
}

// A layer of hatched areas of the map, repaired by the menu's tool: the
// areas lost are drawn and listed in "Ztracené plochy" by their symbols
// and areas, every hatch the rebuilt layer no longer holds among them.
//  - two hatched cells of 100 m with the same hatch side by side and a
//    hatched island of 0.0004 m in the first, too small to be rebuilt: the
//    cells merge and the island is lost;
//  - six cells: an upper row of hatch 7 and one cell of it below, beside
//    hatches 19 and 2, whose common border is open 0.1 m in its middle,
//    wider than the tolerance. The cells of hatch 7 merge and keep their
//    hatch; 19 and 2 merge, one of them taking the other's place, which is
//    listed.
TEST_F(MapChecksOnSample, TheHatchedRepairListsTheLostAreas)
{
    struct Cell {
        double x, y;
        int znacka;
    };
    const struct {
        const char *what;
        std::vector<std::vector<TDoubleCoord>> lines;
        std::vector<Cell> hatches;
        std::map<int, double> kept; // areas of the hatches that must stay
        int lost;
    } cases[] = {
        {"two cells and an island",
         {{{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, {{0, 100}, {100, 100}}, {{100, 100}, {200, 100}},
          {{0, 0}, {0, 100}}, {{100, 0}, {100, 100}}, {{200, 0}, {200, 100}},
          {{50, 50}, {50.0004, 50}, {50.0004, 50.0004}, {50, 50.0004}, {50, 50}}},
         {{20, 20, 5}, {150, 50, 5}, {50.0002, 50.0002, 8}},
         {{5, 20000}},
         1},
        {"hatch 19 open to hatch 2 beside cells of hatch 7",
         {{{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, {{200, 0}, {300, 0}}, {{0, 100}, {100, 100}},
          {{100, 100}, {200, 100}}, {{200, 100}, {300, 100}}, {{0, 200}, {100, 200}}, {{100, 200}, {200, 200}},
          {{200, 200}, {300, 200}}, {{0, 0}, {0, 100}}, {{100, 0}, {100, 50}}, {{100, 50}, {100, 100}},
          {{200, 0}, {200, 100}}, {{300, 0}, {300, 100}}, {{0, 100}, {0, 200}}, {{100, 100}, {100, 200}},
          {{200, 100}, {200, 200}}, {{300, 100}, {300, 200}}},
         {{50, 150, 7}, {150, 150, 7}, {250, 150, 7}, {50, 50, 19}, {150, 50, 2}, {250, 50, 7}},
         {{7, 40000}},
         1},
    };
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    const double x0 = -744600, y0 = -1045600;
    std::vector<std::unique_ptr<TPolyLineCollection>> lineLayers;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lineLayers.push_back(std::make_unique<TPolyLineCollection>());
        TPolyLineCollection *lines = lineLayers.back().get();
        for (const auto &points : c.lines) {
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : points)
                line->AddXY(x0 + p.X, y0 + p.Y);
            line->RecalculateRect();
            lines->AddElement(line);
        }
        lines->ResetAndUpdate();
        TClearLines clean;
        clean.SetNoProgress(true);
        clean.SetInput(lines);
        clean.DoIt();
        TAreasFromClearLines build;
        build.SetNoProgress(true);
        build.SetInput(lines);
        build.DoIt();
        auto *built = ElementAs<TEntity>(build.Output());
        ASSERT_TRUE(built);
        const QString name = QStringLiteral("Srafy %1").arg(lineLayers.size());
        auto *hatched = new TAreaCollection;
        hatched->SetName(name);
        std::set<int> hatches;
        for (const Cell &h : c.hatches)
            for (TElement *e : built->Children())
                if (auto *area = ElementAs<TAreaElement>(e); area && area->IsHitByXY(x0 + h.x, y0 + h.y, 0)) {
                    auto *object = new TSRFPlocha;
                    object->SetZnacka(qint16(h.znacka));
                    object->SetGeometry(area);
                    hatched->AddAndUpdateRect(object);
                    hatches.insert(h.znacka);
                    break;
                }
        data->AddElement(hatched);
        ASSERT_EQ(hatched->GetCount(), int(c.hatches.size()));
        // The border the areas share opened: the upper half of the line
        // x = 100 pulled up by 0.1 m.
        for (TElement *e : lines->Children())
            if (auto *line = ElementAs<TPolyLineElement>(e);
                line && line->GetX(0) == x0 + 100 && line->GetX(1) == x0 + 100 && line->GetY(0) == y0 + 50) {
                line->SetY(0, y0 + 50.1);
                line->RecalculateRect();
            }

        dialogs = 0;
        SetMapChecksAnswerer([this, name](QDialog &dialog) {
            auto *repair = dynamic_cast<HatchRepairDialog *>(&dialog);
            if (!repair)
                return false;
            ++dialogs;
            repair->HatchedBox()->setCurrentIndex(comboIndex(repair->HatchedBox(), name));
            repair->AreasBox()->setCurrentIndex(0);
            return true;
        });
        select(window, findTool<TMapHatchRepair>(window));
        EXPECT_EQ(dialogs, 1);
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
        host.clear();
        std::map<int, double> areaOf;
        for (TElement *e : hatched->Children()) {
            auto *unit = static_cast<TSRFPlocha *>(e);
            areaOf[unit->Znacka()] += std::abs(ElementAs<TAreaElement>(unit->Geometry())->GetArea());
        }
        for (const auto &[znacka, area] : c.kept)
            EXPECT_NEAR(areaOf[znacka], area, 0.5) << "hatch " << znacka;
        TMapCheckSession *session = TMapCheckSession::Of(window, false);
        ASSERT_TRUE(session);
        auto *list = dynamic_cast<ErrorListWindow *>(session->ListWindow());
        ASSERT_TRUE(list && list->isVisible());
        QStringList texts;
        for (int i = 0; i < list->List()->count(); ++i)
            texts << list->List()->item(i)->text();
        // The lost areas by their symbols and areas, as they have no
        // names; every hatch the layer no longer holds among them.
        const QStringList lost = texts.filter(QStringLiteral("Ztracené plochy"));
        EXPECT_EQ(lost.size(), c.lost) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString &text : lost)
            EXPECT_TRUE(text.startsWith(QStringLiteral("Ztracené plochy: značka ")) && text.endsWith(QStringLiteral(" m²")))
                << text.toStdString();
        for (int znacka : hatches) {
            if (!areaOf.count(znacka)) {
                EXPECT_EQ(lost.filter(QStringLiteral("značka %1,").arg(znacka)).size(), 1) << "hatch " << znacka;
            }
        }
        EXPECT_EQ(session->ErrorCount(), int(texts.size()));
        EXPECT_GE(session->DrawnErrors()->GetCount(), 1) << "the lost areas drawn over the map";
    }
}

// The findings a batch tool leaves under its output: an output of named
// collections is listed collection by collection, a collection holding its
// findings directly is one list of its own name. A finding without a
// geometry of its own (a parcel named after its sums, holding its parts)
// stands for each geometry it holds; one holding none is not drawn.
TEST_F(MapChecksOnSample, FindingsAreListedByCollectionAndAHolderByWhatItHolds)
{
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    TEntity *stands = layer(QStringLiteral("Porosty"));
    ASSERT_TRUE(stands);
    ASSERT_GE(stands->GetCount(), 3);
    TOwnerEntity output;
    output.SetName(QStringLiteral("SKP"));
    auto *multi = new TRectEntity;
    multi->SetName(QStringLiteral("Multi"));
    output.AddElement(multi);
    multi->AddElement(stands->Get(0));
    auto *sums = new TRectEntity;
    sums->SetName(QStringLiteral("SKP:PAR SUM!"));
    output.AddElement(sums);
    auto *holder = new TRectEntity;
    holder->SetName(QStringLiteral("7 V:1 Sum:2"));
    sums->AddElement(holder);
    holder->AddElement(stands->Get(1));
    holder->AddElement(stands->Get(2));
    auto *nowhere = new TRectEntity;
    nowhere->SetName(QStringLiteral("KU 5"));
    sums->AddElement(nowhere);

    struct Case {
        TEntity *findings;
        QStringList names;
    };
    for (const Case &c : {Case{&output, {"Multi", "SKP:PAR SUM!"}}, Case{multi, {"Multi"}}, Case{nullptr, {}}}) {
        QStringList names;
        for (const auto &[name, list] : TToolWithFindings::FindingLists(c.findings))
            names << name;
        EXPECT_EQ(names, c.names);
    }

    TMapCheckSession *session = TMapCheckSession::Of(window, true);
    session->ShowAreaLists(TToolWithFindings::FindingLists(&output));
    QStringList texts;
    for (const MapErrorItem &item : session->Items())
        texts << item.Text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Multi: ") + stands->Get(0)->GetName().trimmed(),
                                  QStringLiteral("SKP:PAR SUM!: 7 V:1 Sum:2"), QStringLiteral("SKP:PAR SUM!: 7 V:1 Sum:2")}));
    EXPECT_EQ(session->DrawnErrors()->GetCount(), 3);
    EXPECT_EQ(session->Current(), 0) << "the first finding fitted into the window";
    // The error elements go with the next list; the stands keep their areas.
    session->ShowAreaLists({});
    EXPECT_TRUE(session->Items().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ElementAs<TGeometryElement>(stands->Get(i))->Geometry()) << i;
}

// The error list over the map on a virtual X screen with a window manager:
// the whole screen as the forester sees it (app.shell.checks_xvfb).
TEST_F(MapChecksOnSample, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_CHECKS_PICTURE");
    if (file.isEmpty())
        GTEST_SKIP() << "only under the virtual X screen";
    TGraphicForm *window = openWithChecks();
    ASSERT_TRUE(window);
    ASSERT_TRUE(plantShortSegment(0) && plantShortSegment(3));
    answerShortSegmentsOnly(true);
    select(window, findTool<TMapCheckRun>(window));
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    ASSERT_TRUE(session && session->ErrorCount() >= 2);
    // The window manager frames and the X server paints the windows in
    // real time: the messages run for two seconds before the grab.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 2000) {
        pump();
        QThread::msleep(20);
    }
    settle(window);
    // The list lies clear of the map's middle, where each error is shown.
    if (auto *list = dynamic_cast<ErrorListWindow *>(session->ListWindow())) {
        QWidget *image = window->GraphicForm()->ExtendedWindow()->centralWidget();
        const QPoint middle = image->mapToGlobal(image->rect().center());
        EXPECT_FALSE(list->frameGeometry().intersects(QRect(middle - QPoint(60, 60), QSize(121, 121))))
            << "the list at " << list->frameGeometry().x() << "," << list->frameGeometry().y();
        EXPECT_TRUE(list->screen()->availableGeometry().contains(list->frameGeometry()));
    }
    // The screen grabbed from outside, as the X server shows it, while the
    // windows keep answering.
    const QString grab = qEnvironmentVariable("VOREM_SCREEN_GRAB");
    ASSERT_FALSE(grab.isEmpty()) << "the screen grabber names its program";
    QProcess grabber;
    QEventLoop loop;
    QObject::connect(&grabber, &QProcess::finished, &loop, &QEventLoop::quit);
    grabber.start(grab, {file, QStringLiteral("20")});
    ASSERT_TRUE(grabber.waitForStarted());
    // An event loop runs the windows until the picture is taken, as on a
    // desktop (the end of the grabber is told only from within the loop).
    if (grabber.state() != QProcess::NotRunning)
        loop.exec();
    ASSERT_EQ(grabber.exitCode(), 0) << grabber.readAllStandardError().toStdString();
    if (!dialogPicture.isNull()) {
        ASSERT_TRUE(dialogPicture.save(QString(file).replace(QStringLiteral(".png"), QStringLiteral("_dialog.png"))));
    }
}

// The start script of the object model as installed: with the kinds table
// beside the program the catalogue holds its kinds; without it one Czech
// line names the missing table.
TEST_F(MapChecksOnSample, TheStartScriptLoadsTheTopolKindsFromBesideTheProgram)
{
    // The installed Model.Qex is in the program folder, the table not yet.
    const auto kindsMessages = [this] { return host.messages().filter(QStringLiteral("znacky.dbf")); };
    host.clear();
    mainTool->CreateNewModel();
    EXPECT_FALSE(FindTopolDruhy() && FindTopolDruhy()->L()->GetCount() > 0);
    ASSERT_EQ(kindsMessages().size(), 1);
    EXPECT_EQ(kindsMessages()[0], QStringLiteral("Soubor ") + programFolder() +
                                      QStringLiteral("znacky.dbf asi neexistuje... nelze načíst druhy z TopoLu"));

    installKinds();
    host.clear();
    mainTool->CreateNewModel();
    EXPECT_TRUE(kindsMessages().isEmpty());
    TTopolDruhy *kinds = FindTopolDruhy();
    ASSERT_TRUE(kinds);
    kinds->SetFindLDruhKod(11);
    EXPECT_EQ(kinds->ActualDruhName(), QStringLiteral("Cesta"));
    EXPECT_EQ(kinds->B()->GetCount(), 2);
    EXPECT_EQ(kinds->P()->GetCount(), 3);
}

// An error's text as the list shows it: rounded, the measured value with
// its unit; other numbers rounded without one, an area with "m²".
TEST(MapErrorTexts, NumbersRoundedAndTheMeasuredValueWithItsUnit)
{
    const struct {
        const char *text, *unit;
        double factor;
        const char *shown;
    } cases[] = {
        {"BB 4.32319276356484", "m", 1, "BB 4.32 m"},
        {"LB 0.1", "m", 1, "LB 0.10 m"},
        {"0.199999999999818", "m", 1, "0.20 m"},
        {"Hodnota:0.0523598775598299 sour:[-745123.456789,-1046000.1]", "°", 180 / std::numbers::pi,
         "Hodnota:3.00° sour:[-745123.46,-1046000.10]"},
        {"LL", "m", 1, "LL"},
        {"Parcela 123/4 ve skupině 7", "", 1, "Parcela 123/4 ve skupině 7"},
        {"X: 12.345678 Y: 2", "", 1, "X: 12.35 Y: 2"},
        {"9A1", "", 1, "9A1"},
        // The missing-areas check's area, in square metres.
        {" Are: 16586.1843", "", 1, " Are: 16586.18 m²"},
        {"Hole  Are: 300", "", 1, "Hole  Are: 300 m²"},
        {"JEJICH Are: 50.5", "", 1, "JEJICH Are: 50.50 m²"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownErrorText(QString::fromUtf8(c.text), QString::fromUtf8(c.unit), c.factor), QString::fromUtf8(c.shown))
            << c.text;
}

// Two close places are one fault whichever of them the check met it from;
// other errors are one when their text and place are the same.
TEST(MapErrorTexts, AFaultMetFromBothPlacesIsOne)
{
    const auto error = [](const char *name, double x, double y) {
        auto e = std::make_unique<TErrorGeometryElement>();
        e->SetName(QString::fromLatin1(name));
        e->SetErrX(x);
        e->SetErrY(y);
        return e;
    };
    const auto a = error("BB 4.32319276356484", 100, 200);
    const struct {
        std::unique_ptr<TErrorGeometryElement> other;
        bool same;
        const char *what;
    } cases[] = {
        {error("BB 4.32319276356484", 100, 200), true, "the same place"},
        {error("BB 4.32319276356484", 104.32319276356484, 200), true, "the other end"},
        {error("BB 4.32319276356484", 110, 200), false, "another pair of ends as far apart"},
        {error("BB 1.5", 101, 200), false, "another distance"},
        {error("LB 4.32319276356484", 100, 195.67680723643516), false, "a line near the end, another code"},
        {error("Hodnota:2", 100, 200), false, "another check's text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SameFault(*a, *c.other), c.same) << c.what;
    EXPECT_TRUE(SameFault(*error("BL 0.3", 0, 0), *error("LB 0.3", 0, 0.3))) << "a vertex near a line from either side";
    EXPECT_TRUE(SameFault(*error("LL", 5, 5), *error("LL", 5, 5)));
    EXPECT_FALSE(SameFault(*error("LL", 5, 5), *error("LL", 6, 5)));
}

// The errors of one check as the list's faults: a line end 14.61 m from a
// border's segment and 17.29 m from its vertex, met from both lines (a
// "BB" and a "BL" at the end, a "BB" at the vertex and an "LB" at the foot
// of the end on the border), is one fault, shown by its nearest approach
// at the end; faults elsewhere, of the same distance too, stay apart.
TEST(MapErrorTexts, TheErrorsOfOneFaultAreOneLineShownByTheNearestApproach)
{
    TPolyLineCollection lines;
    auto line = [&lines](std::initializer_list<TDoubleCoord> points) {
        auto *l = new TPolyLineElement;
        for (const TDoubleCoord &p : points)
            l->AddXY(p.X, p.Y);
        l->RecalculateRect();
        lines.AddElement(l);
        return l;
    };
    TPolyLineElement *end = line({{0, 0}, {0, 50}});
    TPolyLineElement *border = line({{-17.29, 50}, {14.61, 64.61}});
    TPolyLineElement *far = line({{500, 0}, {500, 40}});
    std::vector<std::unique_ptr<TErrorGeometryElement>> made;
    auto error = [&made](TPolyLineElement *on, const char *name, double x, double y) {
        auto e = std::make_unique<TErrorGeometryElement>();
        e->SetGeometry(on);
        e->SetName(QString::fromLatin1(name));
        e->SetErrX(x);
        e->SetErrY(y);
        made.push_back(std::move(e));
        return made.back().get();
    };
    const std::vector<TErrorGeometryElement *> errors{
        error(end, "BB 17.29", 0, 50),
        error(border, "BB 17.29", -17.29, 50),
        error(end, "BL 14.61", 0, 50),
        error(border, "LB 14.61", 10.33, 60.33),
        error(far, "BB 3.5", 500, 40),
        error(far, "BB 3.5", 503.5, 40),
        error(far, "BL 14.61", 500, 0),
    };
    const std::vector<std::vector<size_t>> groups = FaultGroups(errors);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<size_t>{2, 3, 0, 1})) << "the end's place first";
    EXPECT_EQ(groups[1], (std::vector<size_t>{4, 5}));
    EXPECT_EQ(groups[2], (std::vector<size_t>{6}));
    MapErrorItem shown{QStringLiteral("Linie blízko sebe bez spojení"), WeakRef<TErrorGeometryElement>(errors[2]), false,
                       QStringLiteral("m"), 1};
    EXPECT_EQ(shown.Text(), QStringLiteral("Linie blízko sebe bez spojení: BL 14.61 m"));
}

// The error list beside its map where the screen has room, else in the
// map's lower right corner, never over the map's middle.
TEST(MapErrorTexts, TheListLiesBesideTheMapOrInItsCorner)
{
    const QRect free(0, 0, 1600, 1000);
    const QSize list(450, 410);
    const struct {
        QRect map;
        QPoint at;
        const char *what;
    } cases[] = {
        {QRect(0, 60, 1000, 900), QPoint(1007, 542), "room at the right"},
        {QRect(600, 60, 1000, 900), QPoint(142, 542), "room at the left"},
        {QRect(0, 60, 1600, 940), QPoint(1142, 582), "the whole screen: the lower right corner"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = ErrorListPlace(c.map, free, list);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(free.contains(QRect(at, list)));
        EXPECT_FALSE(QRect(at, list).contains(c.map.center()));
    }
}

} // namespace
} // namespace pluvo::test
