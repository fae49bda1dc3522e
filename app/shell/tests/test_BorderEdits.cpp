// Stand borders edited on the desktop as a forester edits them, on the
// program's own start (its start scripts and installed tools, the sample
// opened as at the start, a copy of it under another name by the menu),
// by mouse and keys through the map window's input path:
//
// - "Editor linií", the whole map in view: a border is clicked, then
//   pressed where it was clicked (no move between, as a person's pointer
//   gives it) and dragged by its segment in steps of 5 pixels: one vertex
//   is put in where it was pressed and moves to where it is let go;
//   Ctrl+Enter stores it. From a table of places (a stand border, the
//   compartment border, a point near a node): the areas on both sides
//   follow it, the stands' area adds up as before to 0.01 m², the stand
//   groups tile the unit (GEOS), no white is left between them, and the
//   checks of missing and overlapping areas find nothing; saved with
//   Ctrl+S, the data file reads back the same. The end of a border at a
//   node of three lines dragged the same way takes the other two lines'
//   ends with it: the three stand groups around the node follow, the
//   checks find nothing. The same on the copy "Les", whose stand layers
//   have other names.
// - Backspace at a border's end on a node of the stands' borders is refused
//   with the reason; a store that would carry a border on past its node is
//   refused, and so is leaving the editor with it; the stands stay whole
//   (the sample and the copy).
// - "Zrušit plochu" of a stand group takes its area off the map, the stand
//   drawn with it too, also after a redraw; "Plochování" of the same stand
//   group at its place brings the stand back, the map as before (the
//   sample and the copy, also saved and opened again).
// - "Plochování", a click into a stand group, OK in its dialog with
//   nothing changed: the map is drawn as it was, pixel for pixel, the
//   stand's label with it, also after Ctrl+F5 and after saving and opening
//   again; with the age class changed the stand group is drawn in the
//   class's colour, under the stand's label (the sample and the copy). OK
//   unchanged in the dialogs of a felling area and of a parcel part keeps
//   their colour and hatch.
// - Ctrl+Delete of a stand border is refused with the reason; the border
//   stays in its layer and drawn, also saved and opened again (the sample
//   and the copy).
// - On the layer script's map of the sample's blocks: Backspace at a
//   border's end on a node and Ctrl+Delete of the border are refused; an
//   area removed and formed anew is drawn filled.
// - Editors clicked twice at one place, the second press without a move:
//   the second click acts on what the first left there.
// - "Chybějící plochy" finds a hole planted as an old drag left one (a
//   border line carried on past its node) and a stand group taken away.
// - "Linie blízko sebe bez spojení" with a tolerance of 20 m lists a line
//   ending 14.6 m from a border once; Ctrl+Shift+R joins its end onto the
//   border, which is divided there, and the stands stay as they were.
//
// Under a virtual X screen with a window manager (VOREM_BORDER_EDITS_PICTURE
// names the picture) the drag is made once more and the screen grabbed
// after Ctrl+Enter, and again with the place zoomed in; then an end drag at
// a node, grabbed from close by.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/tests/SampleTiling.h"
#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/checks/MapChecksDialog.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/map/LayerRoles.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/map/testing/ScreenPicture.h"
#include "app/shell/tests/ProgramDesktopTest.h"
#include "app/shell/tests/entries/EntryCases.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/t_GisNoteEditor.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/RunCache.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_FormTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>

namespace pluvo::test {
namespace borderedits {

// The copy's names of the sample's two stand layers: edited in place, each
// as long as the sample's.
const QMap<QString, QString> &copyNames()
{
    static const QMap<QString, QString> names{{QStringLiteral("Porosty"), QStringLiteral("Porosti")},
                                              {QStringLiteral("SkupinyPlochy"), QStringLiteral("SkupinyLesni_")}};
    return names;
}

// The sample ("vzor", as the program puts it beside itself) and its copy
// "les": the sample's project file as "Les.ZPR" (the name "Vzor" still
// stored inside), its data as "Les.zuk" with the two stand layers renamed;
// written once per run.
QString writtenProjects()
{
    static const QString folder = FolderMadeOncePerRunOrProcess(QStringLiteral("border-edits"), [](const QString &f) {
        QString reason;
        const QString sample = QDir(f).filePath(QStringLiteral("vzor"));
        vorem::sample::RegisterSampleMapModelClasses();
        if (!QDir().mkpath(sample) || !vorem::sample::WriteSampleProject(sample, &reason) ||
            !vorem::sample::WriteSampleBlocks(sample, f, &reason) || !vorem::sample::WriteSampleMapModels(sample, &reason))
            qFatal("the sample was not written: %s", qPrintable(reason));
        TVOZIRUVEProject project;
        project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
        const QString projectFile = QDir(sample).filePath(QStringLiteral("Vzor.ZPR"));
        SaveModelFile(&project, projectFile);
        vorem::shell::WriteLayerRoles(projectFile, vorem::sample::SampleLayerRoles());
        const QString copy = QDir(f).filePath(QStringLiteral("les"));
        QDir().mkpath(copy);
        QFile::copy(projectFile, QDir(copy).filePath(QStringLiteral("Les.ZPR")));
        std::unique_ptr<TEntity> data(ElementAs<TEntity>(LoadModelFile(vorem::sample::DataFileName(sample))));
        if (!data)
            qFatal("the sample's data were not read");
        for (TElement *layer : data->Children())
            layer->SetName(copyNames().value(layer->GetName(), layer->GetName()));
        SaveModelFile(data.get(), QDir(copy).filePath(QStringLiteral("Les.zuk")));
    });
    return folder;
}

TEntity *modelData()
{
    return ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
}

TEntity *layerOf(TEntity *data, const QString &sampleName)
{
    if (!data)
        return nullptr;
    if (auto *layer = ElementAs<TEntity>(data->FindElementName(sampleName)))
        return layer;
    return ElementAs<TEntity>(data->FindElementName(copyNames().value(sampleName)));
}

TPolyLineElement *lineOf(TElement *e)
{
    auto *o = ElementAs<TGeometryElement>(e);
    return o ? ElementAs<TPolyLineElement>(o->Geometry()) : nullptr;
}

std::vector<TPolyLineAreaElement *> ringsOf(TElement *e)
{
    return vorem::sample::test::SampleGroupRings(e);
}

// A stand group as "1A2/1": compartment, sub-compartment, stand, group.
QString designation(TElement *group)
{
    QString text;
    for (const char *name : {"Oddeleni", "Dilec", "Porost"})
        text += group->GetPropertyStringByName(QString::fromLatin1(name));
    return text + QLatin1Char('/') + group->GetPropertyStringByName(QStringLiteral("Skupina"));
}

// The area of the stands' map objects, added up.
double standsArea(TEntity *stands)
{
    double sum = 0;
    for (TElement *e : stands->Children())
        if (auto *object = ElementAs<TGeometryElement>(e))
            if (auto *area = ElementAs<TAreaElement>(object->Geometry()))
                sum += std::abs(area->GetArea());
    return sum;
}

// The unit is tiled: no ring invalid, no overlap, no gap.
::testing::AssertionResult tiles(TEntity *groups)
{
    const vorem::sample::test::SampleTiling t = vorem::sample::test::SampleTilingOf(groups);
    if (t.invalid == 0 && std::abs(t.united - t.sum) <= 0.01 && t.outside <= 0.01)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << t.invalid << " rings invalid, " << t.sum - t.united << " m² overlapping, "
                                         << t.outside << " m² of the unit uncovered or outside it";
}

// Pure white pixels of the picture in the rectangle: the page shows
// through where no stand is drawn.
int whitePixels(const QImage &image, QRect area)
{
    int white = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            white += (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    return white;
}

// Dark pixels of the picture in the rectangle: the border lines are drawn
// in a dark grey no stand's fill comes near.
int darkPixels(const QImage &image, QRect area)
{
    int dark = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            dark += qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
        }
    return dark;
}

// Pixels in which two pictures of one size differ in the rectangle.
int differingPixels(const QImage &one, const QImage &other, QRect area)
{
    if (one.size() != other.size())
        return area.width() * area.height();
    int differ = 0;
    area = area.intersected(one.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differ += one.pixel(x, y) != other.pixel(x, y);
    return differ;
}

// The shown dialog's OK button pressed, as the forester presses it; false
// when no dialog with one shows.
bool pressOk()
{
    QWidget *shown = QApplication::activeModalWidget();
    if (!shown)
        return false;
    for (QPushButton *button : shown->findChildren<QPushButton *>())
        if (button->objectName() == QLatin1String("b_OK") || button->text() == QLatin1String("&OK")) {
            button->click();
            return true;
        }
    return false;
}

// A map object's colour and hatch codes, as its renderer reads them:
// "Barva/Znacka".
std::string lookOf(const TElement *object)
{
    return (object->GetPropertyStringByName(QStringLiteral("Barva")) + QLatin1Char('/') +
            object->GetPropertyStringByName(QStringLiteral("Znacka")))
        .toStdString();
}

// The list's line of "Chybějící plochy" for an area of the lines without
// a stand group.
QString missingAreaText(double area)
{
    return QStringLiteral("Chybějící plochy (linie uzavírají plochu bez objektu): Are: ") + QString::number(area, 'f', 2) +
           QStringLiteral(" m²");
}

class BorderEdits : public ProgramDesktopTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startDesktop(writtenProjects()));
        // "Volba vrstev" of the copy: each role the layer the sample gives
        // it, under the copy's name.
        vorem::shell::SetLayerRoleQuestion([this](const QList<vorem::shell::LayerRole> &roles,
                                                  const QList<QPair<QString, QString>> &layers,
                                                  QMap<QString, QString> &chosen) {
            ++roleQuestions;
            const QString prefix = QStringLiteral("ObjectModel.DATA.");
            for (const vorem::shell::LayerRole &role : roles) {
                const QString sampleLayer = vorem::sample::SampleLayerRoles().value(role.role).mid(prefix.size());
                const QString name = copyNames().value(sampleLayer, sampleLayer);
                for (const auto &[caption, path] : layers)
                    if (caption == name)
                        chosen.insert(role.role, path);
                // A layer script's map names its layers after their blocks:
                // the stand block's layer of the kind the role names.
                const QString kind = role.role.contains(QStringLiteral("Lini"), Qt::CaseInsensitive) ? QStringLiteral(" LIN")
                                                                                                     : QStringLiteral(" ARE");
                for (const auto &[caption, path] : layers)
                    if (!chosen.contains(role.role) && caption.endsWith(kind) && caption.contains(QStringLiteral("POROSTY.BLK")))
                        chosen.insert(role.role, path);
            }
            return true;
        });
        mainTool->DoIt();
        ASSERT_TRUE(desktop->Window());
        vorem::shell::InstallProjectMapWindows(*desktop, *mainTool);
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        vorem::shell::SetMapChecksAnswerer({});
        vorem::shell::SetLayerRoleQuestion({});
        vorem::shell::ForgetSessionLayerRoles();
        input.reset();
        vorem::shell::CloseProjectMapWindows();
        endDesktop();
        ShellTest::TearDown();
    }
    // Lets the messages and the windows run until the map windows are
    // drawn; the windows are looked up each turn, as opening another
    // project closes the open one's.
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
    // The sample's map window as the program opens it at its start.
    TGraphicForm *openSample()
    {
        map = vorem::shell::OpenStartMap(*mainTool, QString(), programFolder() + QStringLiteral("vzor"));
        return afterOpening();
    }
    // The copy, opened by "Soubor › Otevřít Projekt KYRu".
    TGraphicForm *openCopy() { return openByMenu(programFolder() + QStringLiteral("les/Les.ZPR")); }
    // The project file opened by "Soubor › Otevřít Projekt KYRu" (the open
    // one again after it was saved).
    TGraphicForm *openByMenu(const QString &projectFile)
    {
        host.chosenFiles = {projectFile};
        QAction *open = desktop->Window()->findChild<QAction *>(QStringLiteral("a_OpenProject"));
        if (!open)
            return nullptr;
        open->trigger();
        settle();
        const QList<TGraphicForm *> windows = vorem::shell::ProjectMapWindows();
        map = windows.size() == 1 ? windows.first() : nullptr;
        return afterOpening();
    }
    TGraphicForm *afterOpening()
    {
        if (!map)
            return nullptr;
        settle();
        input = std::make_unique<MapInputDriver>(map.get());
        return map.get();
    }
    TEntity *layer(const QString &sampleName) const { return layerOf(modelData(), sampleName); }
    // The map window's item of the installed tool (its group's and its own
    // model name), as its button and its menu item trigger it.
    QAction *toolAction(const QString &group, const QString &tool) const
    {
        auto *tools = dynamic_cast<TExtendedToolGroup *>(map->GetToolByName(group));
        TTool *found = tools ? tools->GetToolByName(tool) : nullptr;
        TToolAction *action = found ? tools->FindActionByTool(found) : nullptr;
        return action ? action->Action() : nullptr;
    }
    // The whole map in view (Home), the tool chosen by its item.
    void choose(const QString &group, const QString &tool)
    {
        input->key(36);
        settle();
        QAction *action = toolAction(group, tool);
        ASSERT_TRUE(action) << tool.toStdString();
        action->trigger();
        settle();
        ASSERT_TRUE(map->GetActiveTool() && map->GetActiveTool()->GetName() == tool);
    }
    // The line of the stand-group borders between the two stand groups.
    TPolyLineElement *borderBetween(const QString &one, const QString &other) const
    {
        QHash<const TElement *, QStringList> sides;
        for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
            for (TPolyLineAreaElement *ring : ringsOf(e))
                for (TElement *part : ring->Children())
                    sides[part] << designation(e);
        for (TElement *e : layer(QStringLiteral("SkupinyLinie"))->Children())
            if (TPolyLineElement *line = lineOf(e)) {
                QStringList s = sides.value(line);
                s.sort();
                if (s == QStringList{one, other})
                    return line;
            }
        return nullptr;
    }
    // The checks chosen in "Kontrola mapy" (Ctrl+Shift+K from the map
    // window's menu) on the project's own layers, the parameter of the
    // one that takes it set: the list's texts.
    QStringList runChecks(const QStringList &names, double value = 0)
    {
        vorem::shell::SetMapChecksAnswerer([names, value](QDialog &dialog) {
            auto *checks = dynamic_cast<vorem::shell::MapChecksDialog *>(&dialog);
            if (!checks)
                return false;
            for (size_t i = 0; i < MapCheckKinds().size(); ++i) {
                const bool on = names.contains(MapCheckKinds()[i].name);
                checks->CheckBox(int(i))->setChecked(on);
                if (on && value > 0 && checks->ValueBox(int(i)))
                    checks->ValueBox(int(i))->setValue(value);
            }
            return true;
        });
        QAction *run = toolAction(QStringLiteral("Kontroly"), QStringLiteral("KontrolaMapy"));
        if (!run)
            return {QStringLiteral("no item Kontrola mapy…")};
        run->trigger();
        settle();
        QStringList texts;
        if (TMapCheckSession *session = TMapCheckSession::Of(map.get(), false))
            for (const MapErrorItem &item : session->Items())
                texts << item.Text();
        return texts;
    }
    QImage picture() const
    {
        auto *device = dynamic_cast<TBitmapDevice *>(map->Device());
        return device ? device->Bitmap()->copy() : QImage();
    }

    // A person's drag of the line by its segment at the place: the line
    // clicked there, pressed there again without a move, carried by `by`
    // pixels in moves of 5 pixels, let go, stored with Ctrl+Enter. Checks
    // that one vertex went in and only it moved, to where it was let go,
    // and that the areas on both sides walk it; answers that vertex.
    QPointF dragSegment(TPolyLineElement *line, int segment, double along, QPoint by)
    {
        auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
        EXPECT_TRUE(editor) << "the line editor is the window's tool";
        std::vector<QPointF> before;
        for (int i = 0; i < line->GetCoordsCount(); ++i)
            before.emplace_back(line->GetX(i), line->GetY(i));
        const double x = line->GetX(segment) * (1 - along) + line->GetX(segment + 1) * along;
        const double y = line->GetY(segment) * (1 - along) + line->GetY(segment + 1) * along;
        const QPoint at = input->pixelOf(x, y);
        input->click(at);
        EXPECT_EQ(editor ? editor->PolyElement() : nullptr, line) << "the border is taken";
        const QPointF drop = carry(at, by);
        const double dropX = drop.x(), dropY = drop.y();
        // No white between the stands where the border was and went: the
        // rectangle of the press, the drop and the segment's ends as they
        // were.
        QRect around(at, at + by);
        for (int i : {segment, segment + 1})
            around |= QRect(input->pixelOf(before[size_t(i)].x(), before[size_t(i)].y()), QSize(1, 1));
        expectNoWhiteIn(around);
        EXPECT_EQ(line->GetCoordsCount(), int(before.size()) + 1) << "one vertex put in";
        if (line->GetCoordsCount() != int(before.size()) + 1)
            return {};
        for (int i = 0, j = 0; i < line->GetCoordsCount(); ++i) {
            if (i == segment + 1)
                continue;
            EXPECT_EQ(QPointF(line->GetX(i), line->GetY(i)), before[size_t(j++)]) << "vertex " << i << " stays";
        }
        const QPointF moved(line->GetX(segment + 1), line->GetY(segment + 1));
        EXPECT_NEAR(moved.x(), dropX, 1e-6) << "where it was let go";
        EXPECT_NEAR(moved.y(), dropY, 1e-6);
        int walking = 0;
        for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
            for (TPolyLineAreaElement *ring : ringsOf(e))
                if (ring->IndexOf(line) >= 0) {
                    bool has = false;
                    ring->WalkConvertedRing([&](const T2DCoordinate *v) {
                        has = v->x() == moved.x() && v->y() == moved.y();
                        return !has;
                    });
                    EXPECT_TRUE(has) << designation(e).toStdString() << " follows the line";
                    ++walking;
                }
        EXPECT_EQ(walking, 2) << "a stand group on each side";
        return moved;
    }

    // Pressed at the pixel, carried by `by` pixels in moves of 5 pixels
    // with the button held, let go, stored with Ctrl+Enter (unless not to
    // store): answers the model point where it was let go.
    QPointF carry(QPoint at, QPoint by, bool store = true)
    {
        input->press(at);
        const int steps = int(std::ceil(std::hypot(by.x(), by.y()) / 5));
        for (int k = 1; k <= steps; ++k)
            input->move(at + by * k / steps, ssLeft);
        input->release(at + by);
        if (store)
            input->key(vkReturn, ssCtrl);
        settle();
        double x = 0, y = 0;
        input->modelOf(at + by, x, y);
        return {x, y};
    }
    // No pure white pixel in the rectangle of the map window's picture,
    // within the unit: the page shows through nowhere between the stands.
    void expectNoWhiteIn(QRect around)
    {
        double x0, y0, x1, y1;
        vorem::sample::SampleUnitBox(x0, y0, x1, y1);
        around = around.normalized() &
                 QRect(input->pixelOf(x0, y1), input->pixelOf(x1, y0)).normalized().adjusted(3, 3, -3, -3);
        EXPECT_EQ(whitePixels(picture(), around), 0) << "the page shows between the stands";
    }
    // The ends (line and vertex index) of the stand-group border lines
    // lying at the point.
    std::vector<std::pair<TPolyLineElement *, int>> endsAt(QPointF at) const
    {
        std::vector<std::pair<TPolyLineElement *, int>> ends;
        for (TElement *e : layer(QStringLiteral("SkupinyLinie"))->Children())
            if (TPolyLineElement *line = lineOf(e))
                for (int i : {0, line->GetCoordsCount() - 1})
                    if (QPointF(line->GetX(i), line->GetY(i)) == at)
                        ends.emplace_back(line, i);
        return ends;
    }

    // A pixel inside the stand group, on the middle line of its ring's box.
    QPoint insidePixel(const QString &group) const
    {
        for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
            if (designation(e) == group)
                for (TPolyLineAreaElement *ring : ringsOf(e))
                    for (int i = 1; i < 64; ++i) {
                        const double x = ring->MinX() + (ring->MaxX() - ring->MinX()) * i / 64;
                        const double y = (ring->MinY() + ring->MaxY()) / 2;
                        if (ring->XYIsInside(x, y))
                            return input->pixelOf(x, y);
                    }
        ADD_FAILURE() << "no stand group " << group.toStdString();
        return {};
    }
    // The first stand-group border with an end where three border lines
    // meet inside the unit (not on its outer border).
    TPolyLineElement *borderAtANodeOfThree() const
    {
        double x0, y0, x1, y1;
        vorem::sample::SampleUnitBox(x0, y0, x1, y1);
        for (TElement *e : layer(QStringLiteral("SkupinyLinie"))->Children())
            if (TPolyLineElement *line = lineOf(e))
                for (int i : {0, line->GetCoordsCount() - 1}) {
                    const QPointF at(line->GetX(i), line->GetY(i));
                    if (at.x() > x0 + 1 && at.x() < x1 - 1 && at.y() > y0 + 1 && at.y() < y1 - 1 &&
                        endsAt(at).size() == 3)
                        return line;
                }
        return nullptr;
    }
    // A person's drag of the line's end where three border lines meet:
    // the line clicked in the middle of its end segment, its end pressed
    // and carried by `by` pixels in moves of 5 pixels, let go, stored with
    // Ctrl+Enter. Checks that the line keeps its vertices, that every end
    // at the node went with it and none stayed, and that the three stand
    // groups around the node walk its new place; answers that place.
    QPointF dragEnd(TPolyLineElement *line, QPoint by)
    {
        auto *editor = dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool());
        EXPECT_TRUE(editor) << "the line editor is the window's tool";
        const int count = line->GetCoordsCount();
        int end = -1;
        for (int i : {0, count - 1})
            if (endsAt({line->GetX(i), line->GetY(i)}).size() == 3)
                end = i;
        EXPECT_GE(end, 0) << "an end of the line at a node of three lines";
        if (end < 0)
            return {};
        const QPointF node(line->GetX(end), line->GetY(end));
        const std::vector<std::pair<TPolyLineElement *, int>> ends = endsAt(node);
        const int segment = end == 0 ? 0 : count - 2;
        input->click(input->pixelOf((line->GetX(segment) + line->GetX(segment + 1)) / 2,
                                    (line->GetY(segment) + line->GetY(segment + 1)) / 2));
        EXPECT_EQ(editor ? editor->PolyElement() : nullptr, line) << "the border is taken";
        const QPoint at = input->pixelOf(node.x(), node.y());
        const QPointF drop = carry(at, by);
        const double dropX = drop.x(), dropY = drop.y();
        const QPointF moved(line->GetX(end), line->GetY(end));
        EXPECT_EQ(line->GetCoordsCount(), count) << "no vertex put in or lost";
        EXPECT_LE(std::hypot(moved.x() - dropX, moved.y() - dropY), 5.0 + 1e-6) << "where it was let go, or snapped";
        EXPECT_GT(std::hypot(moved.x() - node.x(), moved.y() - node.y()), 1.0) << "the end moved";
        EXPECT_TRUE(endsAt(node).empty()) << "a line end stayed at the node's old place";
        for (const auto &[other, i] : ends)
            EXPECT_EQ(QPointF(other->GetX(i), other->GetY(i)), moved) << "every end at the node went with it";
        int walking = 0;
        for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
            for (TPolyLineAreaElement *ring : ringsOf(e))
                if (std::any_of(ends.begin(), ends.end(), [ring](const auto &end) { return ring->IndexOf(end.first) >= 0; })) {
                    bool has = false;
                    ring->WalkConvertedRing([&](const T2DCoordinate *v) {
                        EXPECT_NE(QPointF(v->x(), v->y()), node) << designation(e).toStdString();
                        has = has || QPointF(v->x(), v->y()) == moved;
                        return true;
                    });
                    EXPECT_TRUE(has) << designation(e).toStdString() << " walks the node's new place";
                    ++walking;
                }
        EXPECT_EQ(walking, 3) << "the three stand groups around the node";
        expectNoWhiteIn(QRect(at, at + by).adjusted(-6, -6, 6, 6));
        return moved;
    }

    // The stand group of the designation.
    TElement *groupOf(const QString &wanted) const
    {
        for (TElement *e : layer(QStringLiteral("SkupinyPlochy"))->Children())
            if (designation(e) == wanted)
                return e;
        return nullptr;
    }
    // The line editor, the window's tool.
    TPolyLineEditorNoFrame *lineEditor() const { return dynamic_cast<TPolyLineEditorNoFrame *>(map->GetActiveTool()); }
    // The vertices of the line.
    static std::vector<QPointF> verticesOf(const TPolyLineElement *line)
    {
        std::vector<QPointF> out;
        for (int i = 0; i < line->GetCoordsCount(); ++i)
            out.emplace_back(line->GetX(i), line->GetY(i));
        return out;
    }
    // The texts of the message boxes since the host was cleared, each
    // expected to begin so.
    void expectMessages(int count, const QString &beginning)
    {
        const QStringList texts = host.messages();
        EXPECT_EQ(texts.size(), count) << texts.join(u'|').toStdString();
        for (const QString &text : texts)
            EXPECT_TRUE(text.startsWith(beginning)) << text.toStdString();
    }
    // The stands as they were: their area adds up as before, the stand
    // groups tile the unit, the checks of missing and overlapping areas
    // find nothing.
    void expectStandsWhole(double standsBefore)
    {
        EXPECT_NEAR(standsArea(layer(QStringLiteral("Porosty"))), standsBefore, 0.01);
        EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
        EXPECT_EQ(runChecks({QStringLiteral("ChybejiciPlochy"), QStringLiteral("PrekryvyPloch")}), QStringList());
    }

    // On the sample, then on the renamed copy opened by the menu: "Editor
    // linií" chosen, the whole map in view; `each` gets the editor and the
    // stands' area before.
    void onTheSampleAndTheCopy(const std::function<void(TPolyLineEditorNoFrame *, double)> &each)
    {
        ASSERT_TRUE(openSample());
        for (const bool copy : {false, true}) {
            SCOPED_TRACE(copy ? "the renamed copy" : "the sample");
            if (copy) {
                // The sample's changes are not saved ("Ne" to "Uložit změny?").
                host.answers = {port::MsgButton::No};
                ASSERT_TRUE(openCopy());
                ASSERT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
                host.answers.clear();
            }
            const double standsBefore = standsArea(layer(QStringLiteral("Porosty")));
            choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
            TPolyLineEditorNoFrame *editor = lineEditor();
            ASSERT_TRUE(editor);
            each(editor, standsBefore);
        }
    }
    // The tester's road on the 1B2/1B3 border, "Editor linií" chosen: the
    // border clicked, a vertex put in about 15 m above its bottom node (the
    // end lower on the screen) by a drag of its segment by 6 pixels,
    // Backspace twice. Answers the line, its vertices before and once the
    // vertex went in, and the bottom node.
    struct BackspaceRoad {
        TPolyLineElement *line = nullptr;
        std::vector<QPointF> before, edited;
        QPointF bottom;
    };
    BackspaceRoad backspaceRoad()
    {
        BackspaceRoad road;
        TPolyLineElement *line = borderBetween(QStringLiteral("1B2/1"), QStringLiteral("1B3/1"));
        if (!line)
            return road;
        road.before = verticesOf(line);
        // The border and its neighbours in view, as at the tester's screen
        // of 1600 × 1000 (15 m farther from the node than a vertex is hit).
        double x0 = line->MinX(), y0 = line->MinY(), x1 = line->MaxX(), y1 = line->MaxY();
        const double margin = std::max(x1 - x0, y1 - y0);
        map->Projection()->SetModelView(TDoubleRect{x0 - margin, y0 - margin / 2, x1 + margin, y1 + margin / 2});
        map->DoIt();
        settle();
        const size_t last = road.before.size() - 1;
        const bool firstAtBottom = input->pixelOf(road.before[0].x(), road.before[0].y()).y() >
                                   input->pixelOf(road.before[last].x(), road.before[last].y()).y();
        road.bottom = road.before[firstAtBottom ? 0 : last];
        const QPointF next = road.before[firstAtBottom ? 1 : last - 1];
        const double length = std::hypot(next.x() - road.bottom.x(), next.y() - road.bottom.y());
        EXPECT_GT(length, 30);
        const QPointF up = road.bottom + (next - road.bottom) * (15 / length);
        const QPoint at = input->pixelOf(up.x(), up.y());
        input->click(at);
        TPolyLineEditorNoFrame *editor = lineEditor();
        EXPECT_EQ(editor ? editor->PolyElement() : nullptr, line) << "the border is taken";
        carry(at, {15, 0}, false);
        road.edited = verticesOf(line);
        EXPECT_EQ(road.edited.size(), road.before.size() + 1) << "a vertex put in";
        input->key(vkBack);
        input->key(vkBack);
        road.line = line;
        return road;
    }

    // Ctrl+S in the map window; then the project opened again by the menu,
    // the whole map in view.
    void saveAndReopen()
    {
        QAction *save = map->GraphicForm()->ExtendedWindow()->findChild<QAction *>(QStringLiteral("a_SaveProject"));
        ASSERT_TRUE(save);
        save->trigger();
        settle();
        ASSERT_FALSE(mainTool->Project()->Modified());
        ASSERT_TRUE(openByMenu(mainTool->ProjectFileName()));
        input->key(36);
        settle();
    }
    // A pixel inside the map object's area, on the middle line of its box.
    QPoint pixelInside(const TGeometryElement *object) const
    {
        auto *area = object ? dynamic_cast<TAreaElement *>(object->Geometry()) : nullptr;
        if (auto *multi = object ? dynamic_cast<TMultiAreaElement *>(object->Geometry()) : nullptr)
            area = multi->GetCount() > 0 ? dynamic_cast<TAreaElement *>(multi->Get(0)) : nullptr;
        if (area)
            for (int i = 1; i < 64; ++i) {
                const double x = area->MinX() + (area->MaxX() - area->MinX()) * i / 64;
                const double y = (area->MinY() + area->MaxY()) / 2;
                if (area->XYIsInside(x, y))
                    return input->pixelOf(x, y);
            }
        ADD_FAILURE() << "no area inside the object";
        return {};
    }
    // The pixels of the stand's label (drawn dark over any fill) about its
    // label point.
    QRect labelBox(const TGeometryElement *stand) const
    {
        const QPoint at = input->pixelOf(stand->AbsRefX(), stand->AbsRefY());
        return QRect(at - QPoint(14, 7), at + QPoint(14, 7));
    }
    // The stand of the stands' layer drawn with the area.
    TGeometryElement *standDrawing(const TAreaElement *area) const
    {
        for (TElement *e : layer(QStringLiteral("Porosty"))->Children())
            if (auto *stand = ElementAs<TGeometryElement>(e); stand && stand->Geometry() == area)
                return stand;
        return nullptr;
    }
    // "Plochování" clicked at the pixel, the area dialog of the new stand
    // group answered as a forester fills it: the levels, then the stand
    // group typed (its age degree follows), OK. Answers the captions of the
    // dialogs shown.
    QStringList formNewGroup(const QStringList &levels, const QString &group, QPoint at)
    {
        QStringList captions;
        TPLUVOForm::SetModalAnswerer([levels, group, &captions](TPLUVOForm &f) {
            captions << f.Caption();
            auto *form = dynamic_cast<TLHCPDIalog_Form *>(&f);
            if (!form)
                return int(lhcCancel);
            const char *names[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};
            for (int i = 0; i < levels.size() && i < 5; ++i)
                form->SetText(QString::fromLatin1(names[i]), levels[i]);
            form->SetText(QStringLiteral("ed_Skupina"), group);
            form->ed_SkupinaChange();
            return int(lhcStore);
        });
        input->click(at);
        settle();
        TPLUVOForm::SetModalAnswerer(nullptr);
        return captions;
    }

    WeakRef<TGraphicForm> map;
    std::unique_ptr<MapInputDriver> input;
    int roleQuestions = 0;
};

// The tester's road, on the sample and on the renamed copy: the 1B2/1B3
// border clicked, a vertex put in about 15 m above its bottom node by a
// short drag of its segment, Backspace twice, Ctrl+Enter. Backspace names
// the end at the line's active end, the one the larger square marks: the
// line's last vertex, at the node where it meets the 1A/1B border. That
// end is a node of the stands' borders: each Backspace is refused with the
// reason and takes nothing; Ctrl+Enter stores the line with the vertex put
// in, no hole: the stands' area adds up as before, the unit is tiled, the
// checks find nothing.
TEST_F(BorderEdits, BackspaceAtALineEndOnANodeIsRefusedWithItsReasonAndTheLineStoresWithoutAHole)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *editor, double standsBefore) {
        host.clear();
        const BackspaceRoad road = backspaceRoad();
        ASSERT_TRUE(road.line);
        expectMessages(2, QStringLiteral("Koncový bod nelze smazat: linie je hranicí ploch"));
        EXPECT_EQ(verticesOf(road.line), road.edited) << "nothing taken";
        EXPECT_FALSE(editor->HeaderAtTale()) << "the active end is the last vertex";
        const QPointF end = road.edited.back();
        EXPECT_EQ(end, road.before.back());
        EXPECT_GE(endsAt(end).size(), 1u) << "the end lies at a node of other borders";
        EXPECT_NE(end, road.bottom) << "the top node";

        input->key(vkReturn, ssCtrl);
        settle();
        EXPECT_EQ(editor->PolyElement(), nullptr) << "stored";
        EXPECT_EQ(verticesOf(road.line), road.edited);
        expectStandsWhole(standsBefore);
    });
}

// A border clicked, then a click beside it away from every line: the
// vertex goes in at the active end, carrying the border on past its node
// into the stand. Ctrl+Enter is refused with the reason and the line stays
// in the editor; so is leaving the editor for "Plochování" ("Ano" to
// "Uložit změny linie?"), the editor staying the window's tool. Then
// Backspace takes the vertex off again, the border closing, and the line
// stores (the sample); or Esc and "Ne" put it back as it was (the renamed
// copy). Either way the line is as before and the stands are whole.
TEST_F(BorderEdits, AStoreThatWouldOpenABorderIsRefusedAndTheStandsKeepTheirArea)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *editor, double standsBefore) {
        const bool copy = layer(QStringLiteral("Porosty"))->GetName() != QStringLiteral("Porosty");
        TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
        ASSERT_TRUE(line);
        const std::vector<QPointF> before = verticesOf(line);
        const size_t last = before.size() - 1;
        input->click(input->pixelOf((before[last - 1].x() + before[last].x()) / 2,
                                    (before[last - 1].y() + before[last].y()) / 2));
        ASSERT_EQ(editor->PolyElement(), line) << "the border is taken";
        // 25 m aside from the middle of the last segment, in a stand.
        const QPointF along = before[last] - before[last - 1];
        const QPointF aside = QPointF(-along.y(), along.x()) / std::hypot(along.x(), along.y());
        const QPointF beside = (before[last - 1] + before[last]) / 2 + aside * 25;
        for (TElement *e : layer(QStringLiteral("SkupinyLinie"))->Children())
            if (auto *other = ElementAs<TRectEntity>(e)) {
                ASSERT_FALSE(other->IsHitByXY(beside.x(), beside.y(), 10)) << "the click lies away from the lines";
            }
        input->click(input->pixelOf(beside.x(), beside.y()));
        ASSERT_EQ(line->GetCoordsCount(), int(before.size()) + 1) << "a vertex added at the end";
        EXPECT_LT(std::hypot(line->GetX(int(last) + 1) - beside.x(), line->GetY(int(last) + 1) - beside.y()), 2);

        host.clear();
        input->key(vkReturn, ssCtrl);
        settle();
        EXPECT_EQ(editor->PolyElement(), line) << "not stored, still edited";
        expectMessages(1, QStringLiteral("Linii nelze uložit: hranice mezi plochami by zůstala otevřená"));
        host.answers.push_back(port::MsgButton::Yes);
        toolAction(QStringLiteral("Editory"), QStringLiteral("Plochovani"))->trigger();
        settle();
        EXPECT_EQ(map->GetActiveTool(), editor) << "the editor is not left with the line";
        EXPECT_EQ(editor->PolyElement(), line);
        expectMessages(2, QStringLiteral("Linii nelze uložit: hranice mezi plochami by zůstala otevřená"));

        host.clear();
        if (copy) {
            host.answers.push_back(port::MsgButton::No);
            input->key(vkEscape);
        } else {
            input->key(vkBack);
            EXPECT_TRUE(host.calls.empty()) << "the end away from the node goes at once";
            input->key(vkReturn, ssCtrl);
        }
        settle();
        EXPECT_EQ(editor->PolyElement(), nullptr) << "stored";
        EXPECT_EQ(verticesOf(line), before);
        expectStandsWhole(standsBefore);
    });
}

TEST_F(BorderEdits, ASegmentDraggedFromATableOfPlacesPutsInOneVertexAndTheStandsStillTileTheUnit)
{
    ASSERT_TRUE(openSample());
    TEntity *stands = layer(QStringLiteral("Porosty"));
    const double standsBefore = standsArea(stands);
    ASSERT_NEAR(standsBefore, 1080000, 0.01) << "the unit is 1200 × 900 m";
    choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    const struct Place {
        const char *what;
        const char *one, *other;
        // The segment pressed, how far along it, the drag.
        int segment;
        double along;
        QPoint by;
        // Pressed that many pixels from the segment's end instead: a vertex
        // within 6 pixels is pressed as the vertex.
        int pixelsFromEnd = 0;
        // The end of a border at a node of three lines inside the unit
        // dragged instead of a segment (the stand groups not named).
        bool end = false;
    } places[] = {
        {"a stand border", "1A2/1", "1A3/1", 1, 0.6, {40, 0}},
        {"the compartment border", "1A2/1", "5C2/1", 0, 0.5, {0, 40}},
        {"near a node", "3A1/1", "3A2/1", 1, 0, {40, 0}, 8},
        {"an end at a node of three lines", nullptr, nullptr, 0, 0, {15, 20}, 0, true},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.what);
        TPolyLineElement *line = place.end ? borderAtANodeOfThree()
                                           : borderBetween(QString::fromLatin1(place.one), QString::fromLatin1(place.other));
        ASSERT_TRUE(line);
        ASSERT_GT(line->GetCoordsCount(), place.segment + 1);
        double along = place.along;
        if (place.pixelsFromEnd > 0) {
            const QPoint a = input->pixelOf(line->GetX(place.segment), line->GetY(place.segment));
            const QPoint b = input->pixelOf(line->GetX(place.segment + 1), line->GetY(place.segment + 1));
            along = 1 - place.pixelsFromEnd / std::hypot(b.x() - a.x(), b.y() - a.y());
        }
        if (place.end)
            dragEnd(line, place.by);
        else
            dragSegment(line, place.segment, along, place.by);
        EXPECT_NEAR(standsArea(stands), standsBefore, 0.01);
        EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
        EXPECT_EQ(runChecks({QStringLiteral("ChybejiciPlochy"), QStringLiteral("PrekryvyPloch")}), QStringList());
    }
    ASSERT_TRUE(mainTool->Project()->Modified());

    // Ctrl+S in the map window; the data file read back tiles the unit.
    QAction *save = map->GraphicForm()->ExtendedWindow()->findChild<QAction *>(QStringLiteral("a_SaveProject"));
    ASSERT_TRUE(save);
    save->trigger();
    settle();
    EXPECT_FALSE(mainTool->Project()->Modified());
    std::unique_ptr<TEntity> saved(
        ElementAs<TEntity>(LoadModelFile(vorem::sample::DataFileName(programFolder() + QStringLiteral("vzor")))));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(standsArea(layerOf(saved.get(), QStringLiteral("Porosty"))), standsBefore, 0.01);
    EXPECT_TRUE(tiles(layerOf(saved.get(), QStringLiteral("SkupinyPlochy"))));
}

TEST_F(BorderEdits, OnTheRenamedCopyASegmentAndAnEndDragLeaveNoHoleAndAreSaved)
{
    ASSERT_TRUE(openSample());
    ASSERT_TRUE(openCopy());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Les"));
    ASSERT_TRUE(modelData()->FindElementName(QStringLiteral("SkupinyLesni_")));
    TEntity *stands = layer(QStringLiteral("Porosty"));
    ASSERT_EQ(stands->GetName(), QStringLiteral("Porosti"));
    const double standsBefore = standsArea(stands);
    choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    EXPECT_EQ(roleQuestions, 1);
    TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
    ASSERT_TRUE(line);
    QPointF moved;
    for (const bool end : {false, true}) {
        SCOPED_TRACE(end ? "an end at a node of three lines" : "a stand border's segment");
        if (end) {
            TPolyLineElement *border = borderAtANodeOfThree();
            ASSERT_TRUE(border);
            dragEnd(border, {15, 20});
        } else {
            moved = dragSegment(line, 1, 0.6, {40, 0});
        }
        EXPECT_NEAR(standsArea(stands), standsBefore, 0.01);
        EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
        EXPECT_EQ(runChecks({QStringLiteral("ChybejiciPlochy"), QStringLiteral("PrekryvyPloch")}), QStringList());
    }

    QAction *save = map->GraphicForm()->ExtendedWindow()->findChild<QAction *>(QStringLiteral("a_SaveProject"));
    ASSERT_TRUE(save);
    save->trigger();
    settle();
    EXPECT_FALSE(mainTool->Project()->Modified());
    std::unique_ptr<TEntity> saved(ElementAs<TEntity>(LoadModelFile(programFolder() + QStringLiteral("les/Les.zuk"))));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->FindElementName(QStringLiteral("SkupinyLesni_")));
    EXPECT_NEAR(standsArea(layerOf(saved.get(), QStringLiteral("Porosty"))), standsBefore, 0.01);
    EXPECT_TRUE(tiles(layerOf(saved.get(), QStringLiteral("SkupinyPlochy"))));
    bool found = false;
    for (TElement *e : layerOf(saved.get(), QStringLiteral("SkupinyLinie"))->Children())
        if (TPolyLineElement *l = lineOf(e))
            for (int i = 0; i < l->GetCoordsCount(); ++i)
                found = found || QPointF(l->GetX(i), l->GetY(i)) == moved;
    EXPECT_TRUE(found) << "the vertex is in the saved data";
}

// A hole planted in the sample as an old segment drag left one: the
// border of 1A2 and 1A3 carried on from its node at the compartment border
// 65 m into 1A3, both stands' borders walking it. "Chybějící plochy" finds
// the area the lines close there, which no stand is.
TEST_F(BorderEdits, ChybejiciPlochyFindsABorderCarriedOnPastItsNode)
{
    ASSERT_TRUE(openSample());
    EXPECT_EQ(runChecks({QStringLiteral("ChybejiciPlochy")}), QStringList()) << "the sample as written";
    TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
    ASSERT_TRUE(line);
    const int last = line->GetCoordsCount() - 1;
    line->AddXY(line->GetX(last) + 65, line->GetY(last) - 25);
    line->RecalculateRect();
    const QStringList found = runChecks({QStringLiteral("ChybejiciPlochy")});
    ASSERT_EQ(found.size(), 1) << found.join(u'|').toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("Chybějící plochy (linie uzavírají plochu bez objektu): Are: ")))
        << found[0].toStdString();
}

// A stand group taken away from the sample: its place is found.
TEST_F(BorderEdits, ChybejiciPlochyFindsAStandGroupTakenAway)
{
    ASSERT_TRUE(openSample());
    TEntity *groups = layer(QStringLiteral("SkupinyPlochy"));
    TElement *taken = groupOf(QStringLiteral("6B2/1"));
    ASSERT_TRUE(taken);
    const double area = std::abs(ringsOf(taken)[0]->GetArea());
    groups->FreeElement(taken);
    const QStringList found = runChecks({QStringLiteral("ChybejiciPlochy")});
    EXPECT_EQ(found, QStringList{missingAreaText(area)});
}

// "Plochování", a click in 1A1, "Zrušit plochu" in its dialog: the stand
// group leaves the map data and so does the stand the map draws with its
// area (the stand's fill is the group's area): its place shows the page
// and its label is gone, also after the map is drawn again (Home, then
// Ctrl+F5). The stands' area is less by the area; "Chybějící plochy" finds
// the area the lines close there, in square metres.
TEST_F(BorderEdits, ZrusitPlochuTakesTheAreaOffTheMapAlsoAfterARedraw)
{
    ASSERT_TRUE(openSample());
    TEntity *stands = layer(QStringLiteral("Porosty"));
    const double standsBefore = standsArea(stands);
    TElement *group = groupOf(QStringLiteral("1A1/1"));
    ASSERT_TRUE(group);
    ASSERT_EQ(ringsOf(group).size(), 1u);
    TPolyLineAreaElement *ring = ringsOf(group)[0];
    const double area = std::abs(ring->GetArea());
    TGeometryElement *drawn = nullptr;
    for (TElement *e : stands->Children())
        if (auto *stand = ElementAs<TGeometryElement>(e); stand && stand->Geometry() == ring)
            drawn = stand;
    ASSERT_TRUE(drawn) << "the stand drawn with the group's area";
    const WeakRef<TElement> groupLeft(group), standLeft(drawn);
    choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
    // The stand's label point, and a point halfway from it to the ring's
    // first vertex.
    const QPoint label = input->pixelOf(drawn->AbsRefX(), drawn->AbsRefY());
    const QPoint at = input->pixelOf((drawn->AbsRefX() + ring->GetX(0)) / 2, (drawn->AbsRefY() + ring->GetY(0)) / 2);
    const auto around = [](QPoint p) { return QRect(p - QPoint(3, 3), p + QPoint(3, 3)); };
    for (const QPoint p : {at, label})
        EXPECT_EQ(whitePixels(picture(), around(p)), 0) << "filled before";
    QStringList captions;
    TPLUVOForm::SetModalAnswerer([&captions](TPLUVOForm &f) {
        captions << f.Caption();
        return 3;
    });
    input->click(at);
    settle();
    TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(captions, QStringList{QStringLiteral("Skupina")});
    EXPECT_FALSE(groupLeft) << "the stand group is freed";
    EXPECT_TRUE(!standLeft || stands->IndexOf(standLeft.get()) < 0) << "the stand drawn with its area left its layer";
    EXPECT_NEAR(standsArea(stands), standsBefore - area, 0.01);
    for (const char *redraw : {"", "Home", "Ctrl+F5"}) {
        SCOPED_TRACE(redraw);
        if (QByteArray(redraw) == "Home")
            input->key(36);
        else if (QByteArray(redraw) == "Ctrl+F5")
            input->key(vkF5, ssCtrl);
        settle();
        for (const QPoint p : {at, label})
            EXPECT_EQ(whitePixels(picture(), around(p)), around(p).width() * around(p).height())
                << "the page shows at " << p.x() << "," << p.y();
    }
    EXPECT_EQ(runChecks({QStringLiteral("ChybejiciPlochy")}), QStringList{missingAreaText(area)});
}

// Ctrl+Delete of the 1A2/1A3 border, on the sample and on the renamed
// copy: the border clicked, Ctrl+Delete, Ctrl+Enter. The border of two
// stands is not deleted: the message says why and how to merge the stands;
// the line stays edited as it was and Ctrl+Enter stores it back into its
// layer. The stands' area adds up as before, the stand groups tile the unit,
// the checks find nothing, the border is drawn; saved with Ctrl+S and the
// project opened again, the same. On the sample, then the merge the message
// names: with both stand groups removed the line is deleted, and the area
// they leave is formed as one stand group.
TEST_F(BorderEdits, CtrlDeleteOfAStandBorderIsRefusedAndTheBorderStaysAlsoAfterSavingAndReopening)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *editor, double standsBefore) {
        TEntity *lines = layer(QStringLiteral("SkupinyLinie"));
        const int linesBefore = lines->GetCount();
        TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
        ASSERT_TRUE(line);
        const std::vector<QPointF> before = verticesOf(line);
        const QPointF middle = (before[0] + before[1]) / 2;
        const auto drawnAt = [this](QPointF at) {
            const QPoint p = input->pixelOf(at.x(), at.y());
            return darkPixels(picture(), QRect(p - QPoint(2, 2), p + QPoint(2, 2)));
        };
        ASSERT_GT(drawnAt(middle), 0) << "the border drawn before";
        input->click(input->pixelOf(middle.x(), middle.y()));
        ASSERT_EQ(editor->PolyElement(), line) << "the border is taken";

        host.clear();
        input->key(vkDelete, ssCtrl);
        settle();
        expectMessages(1, QStringLiteral("Linii nelze smazat: linie je hranicí ploch (počet: 2)"));
        EXPECT_TRUE(host.messages().value(0).contains(QStringLiteral("Zrušit plochu"))) << "how to merge the stands";
        EXPECT_EQ(editor->PolyElement(), line) << "still edited";
        EXPECT_EQ(verticesOf(line), before);
        input->key(vkReturn, ssCtrl);
        settle();
        EXPECT_EQ(editor->PolyElement(), nullptr) << "stored";
        EXPECT_EQ(lines->GetCount(), linesBefore);
        EXPECT_EQ(borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1")), line) << "in its layer";
        expectStandsWhole(standsBefore);
        EXPECT_GT(drawnAt(middle), 0) << "the border drawn";

        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(layer(QStringLiteral("SkupinyLinie"))->GetCount(), linesBefore);
        TPolyLineElement *again = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
        ASSERT_TRUE(again) << "the border of both stands, read back";
        EXPECT_EQ(verticesOf(again), before);
        expectStandsWhole(standsBefore);
        EXPECT_GT(drawnAt(middle), 0) << "the border drawn after reopening";
        if (layer(QStringLiteral("Porosty"))->GetName() != QStringLiteral("Porosty"))
            return;

        // The road the message gives, on the sample: both stand groups
        // removed with "Zrušit plochu", the line is no border of an area
        // and Ctrl+Delete deletes it; the merged area formed as 1A2/1 is
        // drawn by 1A2's stand, the stands adding up as before.
        auto *kept = ElementAs<Tgis_PorostniSkupina>(groupOf(QStringLiteral("1A2/1")));
        ASSERT_TRUE(kept);
        const QStringList levels{kept->Get_LHC()->GetName(), kept->Get_LS()->GetName(), QStringLiteral("1"),
                                 QStringLiteral("A"), QStringLiteral("2")};
        choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
        const QPoint inTheFirst = insidePixel(QStringLiteral("1A2/1"));
        TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return int(lhcDeleteArea); });
        for (const char *removed : {"1A2/1", "1A3/1"}) {
            input->click(insidePixel(QString::fromLatin1(removed)));
            settle();
        }
        TPLUVOForm::SetModalAnswerer(nullptr);
        ASSERT_FALSE(groupOf(QStringLiteral("1A3/1")));
        choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
        input->click(input->pixelOf(middle.x(), middle.y()));
        ASSERT_EQ(lineEditor()->PolyElement(), again) << "the line is taken";
        host.clear();
        input->key(vkDelete, ssCtrl);
        settle();
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
        EXPECT_EQ(layer(QStringLiteral("SkupinyLinie"))->GetCount(), linesBefore - 1) << "deleted";
        choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
        EXPECT_EQ(formNewGroup(levels, QStringLiteral("1"), inTheFirst), QStringList{QStringLiteral("Nová skupina")});
        TElement *merged = groupOf(QStringLiteral("1A2/1"));
        ASSERT_TRUE(merged);
        ASSERT_EQ(ringsOf(merged).size(), 1u);
        TGeometryElement *drawing = standDrawing(ringsOf(merged)[0]);
        ASSERT_TRUE(drawing) << "a stand draws the merged area";
        EXPECT_EQ(drawing->GetName(), QStringLiteral("1A2"));
        expectStandsWhole(standsBefore);
    });
}

// "Zrušit plochu" of 1A1, then "Plochování" at the same place with the
// same designation typed in the area dialog (LHC, LS, 1, A, 1, stand group
// 1), on the sample and on the renamed copy: the stand group is in the
// forest model again, and the stand that drew it is back in the stands'
// layer with the new area; the map shows 1A1 filled and labelled as in the
// picture taken before the removal, pixel for pixel, also after Ctrl+F5;
// the stands' area adds up as before and the checks find nothing. Saved and
// opened again, the same picture.
TEST_F(BorderEdits, ZrusitPlochuThenPlochovaniOfTheSameStandGroupDrawsItAsBefore)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *, double standsBefore) {
        auto *group = ElementAs<Tgis_PorostniSkupina>(groupOf(QStringLiteral("1A1/1")));
        ASSERT_TRUE(group);
        const QStringList levels{group->Get_LHC()->GetName(), group->Get_LS()->GetName(), QStringLiteral("1"),
                                 QStringLiteral("A"), QStringLiteral("1")};
        ASSERT_EQ(ringsOf(group).size(), 1u);
        TPolyLineAreaElement *ring = ringsOf(group)[0];
        TGeometryElement *stand = standDrawing(ring);
        ASSERT_TRUE(stand);
        const QString standName = stand->GetName();
        const WeakRef<TElement> groupLeft(group);
        choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
        const QImage before = picture();
        const QRect box = QRect(input->pixelOf(ring->MinX(), ring->MaxY()), input->pixelOf(ring->MaxX(), ring->MinY()))
                              .normalized()
                              .adjusted(-3, -3, 3, 3);
        // Halfway from the label to the ring's first vertex.
        const QPoint label = input->pixelOf(ring->AbsRefX(), ring->AbsRefY());
        const QPoint at = input->pixelOf((ring->AbsRefX() + ring->GetX(0)) / 2, (ring->AbsRefY() + ring->GetY(0)) / 2);

        TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return int(lhcDeleteArea); });
        input->click(at);
        settle();
        ASSERT_FALSE(groupLeft) << "removed";
        ASSERT_EQ(whitePixels(picture(), QRect(label - QPoint(3, 3), label + QPoint(3, 3))), 49) << "the page shows";

        EXPECT_EQ(formNewGroup(levels, QStringLiteral("1"), at), QStringList{QStringLiteral("Nová skupina")});
        TElement *formed = groupOf(QStringLiteral("1A1/1"));
        ASSERT_TRUE(formed) << "the stand group is in the forest model again";
        ASSERT_EQ(ringsOf(formed).size(), 1u);
        TGeometryElement *back = standDrawing(ringsOf(formed)[0]);
        ASSERT_TRUE(back) << "the stand draws the new area";
        EXPECT_EQ(back->GetName(), standName);
        EXPECT_NEAR(standsArea(layer(QStringLiteral("Porosty"))), standsBefore, 0.01);
        for (const bool redraw : {false, true}) {
            SCOPED_TRACE(redraw ? "after Ctrl+F5" : "as stored");
            if (redraw)
                input->key(vkF5, ssCtrl);
            settle();
            EXPECT_EQ(differingPixels(picture(), before, box), 0) << "filled and labelled as before";
        }
        expectStandsWhole(standsBefore);

        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        ASSERT_TRUE(groupOf(QStringLiteral("1A1/1")));
        EXPECT_TRUE(standDrawing(ringsOf(groupOf(QStringLiteral("1A1/1")))[0])) << "read back";
        EXPECT_EQ(differingPixels(picture(), before, box), 0) << "read back as before";
        expectStandsWhole(standsBefore);
    });
}

// "Plochování", a click into stand group 1A2/1, OK in its dialog with
// nothing changed (the group's dialog "Skupina", its OK button pressed), on
// the sample and on the renamed copy: the group keeps the colour and hatch
// it is stored with (the sample's groups draw nothing: the stand "1A2" of
// the stands' layer draws the area), and the map is drawn as before, pixel
// for pixel over the whole picture, the label "1A2" with it; so after
// Ctrl+F5, and after Ctrl+S and opening the project again.
TEST_F(BorderEdits, OkUnchangedInTheDialogOfAStandGroupLeavesTheMapAsItWas)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *, double) {
        TElement *group = groupOf(QStringLiteral("1A2/1"));
        ASSERT_TRUE(group);
        const std::string stored = lookOf(group);
        TGeometryElement *stand = standDrawing(ringsOf(group)[0]);
        ASSERT_TRUE(stand);
        choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
        const QImage before = picture();
        ASSERT_GT(darkPixels(before, labelBox(stand)), 10) << "the label drawn before";
        QStringList captions;
        bool pressed = false;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            captions << f.Caption();
            pressed = pressOk();
            return pressed ? 0 : int(lhcStore);
        });
        input->click(insidePixel(QStringLiteral("1A2/1")));
        settle();
        TPLUVOForm::SetModalAnswerer(nullptr);
        EXPECT_EQ(captions, QStringList{QStringLiteral("Skupina")});
        EXPECT_TRUE(pressed) << "the dialog's OK button";
        EXPECT_EQ(groupOf(QStringLiteral("1A2/1")), group);
        EXPECT_EQ(lookOf(group), stored) << "no colour or hatch written over the stored ones";
        for (const bool redraw : {false, true}) {
            SCOPED_TRACE(redraw ? "after Ctrl+F5" : "as the dialog closed");
            if (redraw)
                input->key(vkF5, ssCtrl);
            settle();
            EXPECT_EQ(differingPixels(picture(), before, before.rect()), 0) << "the map as it was";
        }
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        TElement *read = groupOf(QStringLiteral("1A2/1"));
        ASSERT_TRUE(read);
        EXPECT_EQ(lookOf(read), stored) << "read back";
        EXPECT_EQ(differingPixels(picture(), before, before.rect()), 0) << "read back as it was";
    });
}

// The same road with the age class changed in the dialog ("Věk. stupeň"
// 10, typed into its box), on the sample and on the renamed copy: the
// stand group takes the colour of age class 10 from the tool's colour list
// (palette colour 10, which no stand near it has) and a plain hatch, and is
// drawn filled in it over the stand's fill, the label "1A2" written over
// it: the label's dark pixels stay dark. So after Ctrl+F5 and after saving
// and opening again; outside the group's box the map is as it was.
TEST_F(BorderEdits, AChangedAgeClassDrawsTheStandGroupInItsColourUnderTheLabel)
{
    onTheSampleAndTheCopy([this](TPolyLineEditorNoFrame *, double) {
        TElement *group = groupOf(QStringLiteral("1A2/1"));
        ASSERT_TRUE(group);
        TPolyLineAreaElement *ring = ringsOf(group)[0];
        TGeometryElement *stand = standDrawing(ring);
        ASSERT_TRUE(stand);
        choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
        const QImage before = picture();
        const QRect label = labelBox(stand);
        // Halfway from the label to the ring's first vertex: the fill.
        const QPoint fill = input->pixelOf((ring->AbsRefX() + ring->GetX(0)) / 2, (ring->AbsRefY() + ring->GetY(0)) / 2);
        const QRgb colour = RGBToQColor(ColorCodeToColor(10)).rgb();
        ASSERT_NE(before.pixel(fill), colour) << "the stand's own fill is another colour";
        const QRect box = QRect(input->pixelOf(ring->MinX(), ring->MaxY()), input->pixelOf(ring->MaxX(), ring->MinY()))
                              .normalized()
                              .adjusted(-3, -3, 3, 3);
        bool typed = false;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
            QWidget *shown = QApplication::activeModalWidget();
            auto *age = shown ? shown->findChild<QSpinBox *>(QStringLiteral("ed_VS")) : nullptr;
            typed = age != nullptr;
            if (age)
                age->setValue(10);
            return pressOk() ? 0 : int(lhcStore);
        });
        input->click(insidePixel(QStringLiteral("1A2/1")));
        settle();
        TPLUVOForm::SetModalAnswerer(nullptr);
        ASSERT_TRUE(typed) << "the dialog's age class box";
        EXPECT_EQ(lookOf(group), "10/1");
        const auto drawnInItsColour = [&](const QImage &now) {
            EXPECT_EQ(now.pixel(fill), colour) << "the group's fill";
            int ink = 0, kept = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x)
                    if (const QRgb p = before.pixel(x, y); qRed(p) < 50 && qGreen(p) < 50 && qBlue(p) < 50) {
                        ++ink;
                        const QRgb q = now.pixel(x, y);
                        kept += qRed(q) < 50 && qGreen(q) < 50 && qBlue(q) < 50;
                    }
            EXPECT_GT(ink, 10);
            EXPECT_EQ(kept, ink) << "the label written over the fill";
            QImage outside = now.copy(), was = before.copy();
            for (QImage *image : {&outside, &was})
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        if (image->rect().contains(x, y))
                            image->setPixel(x, y, 0);
            EXPECT_EQ(differingPixels(outside, was, was.rect()), 0) << "the map around as it was";
        };
        for (const bool redraw : {false, true}) {
            SCOPED_TRACE(redraw ? "after Ctrl+F5" : "as the dialog closed");
            if (redraw)
                input->key(vkF5, ssCtrl);
            settle();
            drawnInItsColour(picture());
        }
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        ASSERT_TRUE(groupOf(QStringLiteral("1A2/1")));
        EXPECT_EQ(lookOf(groupOf(QStringLiteral("1A2/1"))), "10/1");
        SCOPED_TRACE("read back");
        drawnInItsColour(picture());
    });
}

// OK with nothing changed in the dialogs of the map's other area tools, on
// the sample: "Šrafované plochy" on a felling area (made by the tool, then
// stored with colour 11 and hatch 1042, as one read from a file) and
// "Části parcel" on a parcel part: each keeps its colour and hatch, and
// the map is drawn as it was.
TEST_F(BorderEdits, OkUnchangedInTheOtherAreaDialogsKeepsTheColourAndHatch)
{
    ASSERT_TRUE(openSample());
    choose(QStringLiteral("Kresba"), QStringLiteral("SrafovanePlochy"));
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return 1; });
    input->click(insidePixel(QStringLiteral("1A3/1")));
    settle();
    TPLUVOForm::SetModalAnswerer(nullptr);
    TEntity *fellings = layer(QStringLiteral("Tezby"));
    ASSERT_EQ(fellings->GetCount(), 1);
    auto *felling = ElementAs<TGeometryElement>(fellings->Get(0));
    ASSERT_TRUE(felling);
    felling->SetPropertyIntByName(QStringLiteral("Barva"), 11);
    felling->SetPropertyIntByName(QStringLiteral("Znacka"), 1042);
    auto *part = ElementAs<TGeometryElement>(layer(QStringLiteral("ParcelyCasti"))->Get(0));
    ASSERT_TRUE(part);
    const struct Tool {
        const char *group, *tool;
        TGeometryElement *object;
    } tools[] = {{"Kresba", "SrafovanePlochy", felling}, {"Editory", "CastiParcel", part}};
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.tool);
        choose(QString::fromLatin1(t.group), QString::fromLatin1(t.tool));
        input->key(vkF5, ssCtrl);
        settle();
        const std::string stored = lookOf(t.object);
        const QImage before = picture();
        bool pressed = false;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
            pressed = pressOk();
            return pressed ? 0 : 1;
        });
        input->click(pixelInside(t.object));
        settle();
        TPLUVOForm::SetModalAnswerer(nullptr);
        EXPECT_TRUE(pressed) << "the dialog's OK button";
        EXPECT_EQ(lookOf(t.object), stored);
        EXPECT_EQ(differingPixels(picture(), before, before.rect()), 0) << "the map as it was";
    }
}

// The layer script's map of the sample's blocks ("vorem --map Vzor.lay"):
// its stand block's lines are the borders of its stand areas. A border
// between two areas whose end is a node of other borders, clicked:
// Backspace at its end and Ctrl+Delete are refused with their reasons, the
// line as it was; Ctrl+Enter stores it, the areas add up as before. Then an
// area removed by "Zrušit plochu" and formed anew with the area dialog:
// there is no stands' layer beside the areas; the new stand group in the
// areas layer is drawn, filled (no page showing through), the areas adding
// up as before.
TEST_F(BorderEdits, OnALayerScriptsMapABordersEndAndTheBorderStayAndANewAreaIsDrawnFilled)
{
    map = vorem::shell::OpenStartMap(*mainTool, programFolder() + QStringLiteral("vzor/Vzor.lay"),
                                     programFolder() + QStringLiteral("vzor"));
    ASSERT_TRUE(afterOpening());
    TEntity *areas = nullptr, *lines = nullptr;
    for (TElement *e : modelData()->Children())
        if (e->GetName().contains(QStringLiteral("POROSTY.BLK")))
            (e->GetName().endsWith(QStringLiteral(" ARE")) ? areas : lines) = ElementAs<TEntity>(e);
    ASSERT_TRUE(areas && lines);
    // The stand areas are the areas of the stand block.
    const auto areasSum = [&areas] { return standsArea(areas); };
    const double sumBefore = areasSum();
    ASSERT_GT(sumBefore, 1e6);
    choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    TPolyLineEditorNoFrame *editor = lineEditor();
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->Level(), lines);

    // A border of two areas, of three vertices or more, whose last vertex
    // is where other borders end.
    TPolyLineElement *border = nullptr;
    for (TElement *e : lines->Children()) {
        TPolyLineElement *l = lineOf(e);
        if (!l || l->GetCoordsCount() < 3 || border)
            continue;
        int rings = 0;
        for (int i = 0; i < l->GetOwnersCount(); ++i)
            rings += ElementAs<TPolyLineAreaElement>(l->GetOwnerEntity(i)) != nullptr;
        const QPointF end(l->GetX(l->GetCoordsCount() - 1), l->GetY(l->GetCoordsCount() - 1));
        int ending = 0;
        for (TElement *o : lines->Children())
            if (TPolyLineElement *other = lineOf(o); other && other != l)
                for (int i : {0, other->GetCoordsCount() - 1})
                    ending += QPointF(other->GetX(i), other->GetY(i)) == end;
        if (rings == 2 && ending >= 2)
            border = l;
    }
    ASSERT_TRUE(border);
    const std::vector<QPointF> before = verticesOf(border);
    const double margin = 80;
    map->Projection()->SetModelView(TDoubleRect{border->MinX() - margin, border->MinY() - margin,
                                                border->MaxX() + margin, border->MaxY() + margin});
    map->DoIt();
    settle();
    input->click(input->pixelOf((before[0].x() + before[1].x()) / 2, (before[0].y() + before[1].y()) / 2));
    ASSERT_EQ(editor->PolyElement(), border) << "the border is taken";
    host.clear();
    input->key(vkBack);
    expectMessages(1, QStringLiteral("Koncový bod nelze smazat: linie je hranicí ploch"));
    host.clear();
    input->key(vkDelete, ssCtrl);
    expectMessages(1, QStringLiteral("Linii nelze smazat: linie je hranicí ploch (počet: 2)"));
    EXPECT_EQ(verticesOf(border), before);
    input->key(vkReturn, ssCtrl);
    settle();
    EXPECT_EQ(editor->PolyElement(), nullptr) << "stored";
    bool inLayer = false;
    for (TElement *e : lines->Children())
        inLayer = inLayer || lineOf(e) == border;
    EXPECT_TRUE(inLayer);
    EXPECT_NEAR(areasSum(), sumBefore, 0.01);

    // The area beside the border's first segment removed and formed anew.
    TPolyLineAreaElement *ring = nullptr;
    for (int i = 0; i < border->GetOwnersCount() && !ring; ++i)
        ring = ElementAs<TPolyLineAreaElement>(border->GetOwnerEntity(i));
    ASSERT_TRUE(ring);
    // A point inside it, from the middle of its box outwards.
    double x = 0, y = (ring->MinY() + ring->MaxY()) / 2;
    for (int k = 0; k < 32 && !ring->XYIsInside(x, y); ++k)
        x = ring->MinX() + (ring->MaxX() - ring->MinX()) * (k % 2 ? 32 - k / 2 - 1 : 32 + k / 2) / 64;
    ASSERT_TRUE(ring->XYIsInside(x, y));
    choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
    const int count = areas->GetCount();
    const QPoint at = input->pixelOf(x, y);
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return int(lhcDeleteArea); });
    input->click(at);
    settle();
    ASSERT_EQ(areas->GetCount(), count - 1) << "removed";
    formNewGroup({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("1")},
                 QStringLiteral("3"), at);
    ASSERT_EQ(areas->GetCount(), count) << "formed anew";
    EXPECT_NEAR(areasSum(), sumBefore, 0.01);
    input->key(vkF5, ssCtrl);
    settle();
    const QPoint shown = input->pixelOf(x, y);
    EXPECT_EQ(whitePixels(picture(), QRect(shown - QPoint(3, 3), shown + QPoint(3, 3))), 0) << "filled";
}

// A line of the stand-group borders ending 14.6 m from the 1A2/1A3 border,
// checked with a tolerance of 20 m: one line in the list, whichever way
// the check met it; Ctrl+Shift+R joins its end onto the border, which is
// divided there, the stands as they were; the next run finds nothing
// there.
TEST_F(BorderEdits, ALineEndNearABorderIsListedOnceAndJoinedOntoItByTheRepair)
{
    ASSERT_TRUE(openSample());
    TEntity *lines = layer(QStringLiteral("SkupinyLinie"));
    TEntity *stands = layer(QStringLiteral("Porosty"));
    const double standsBefore = standsArea(stands);
    TPolyLineElement *border = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
    ASSERT_TRUE(border);
    // Square to the border's middle segment, from 40 m inside 1A2.
    const double ax = border->GetX(1), ay = border->GetY(1), bx = border->GetX(2), by = border->GetY(2);
    const double length = std::hypot(bx - ax, by - ay);
    const double nx = -(by - ay) / length, ny = (bx - ax) / length;
    const double mx = (ax + bx) / 2, my = (ay + by) / 2;
    // The normal pointing into 1A2 (west of the border).
    const double side = nx < 0 ? 1 : -1;
    auto *planted = new TPolyLineElement;
    planted->AddXY(mx + side * nx * 40, my + side * ny * 40);
    planted->AddXY(mx + side * nx * 14.6, my + side * ny * 14.6);
    planted->RecalculateRect();
    auto *object = new TGeometryElement;
    object->SetGeometry(planted);
    static_cast<TRectEntity *>(lines)->AddAndUpdateRect(object);
    const int linesBefore = lines->GetCount();

    QStringList found = runChecks({QStringLiteral("PriblizeniLinii")}, 20);
    TMapCheckSession *session = TMapCheckSession::Of(map.get(), false);
    ASSERT_TRUE(session);
    std::vector<int> ofPlanted;
    for (size_t i = 0; i < session->Items().size(); ++i) {
        const MapErrorItem &item = session->Items()[i];
        const TErrorGeometryElement *e = item.element.get();
        if (e && (e->Geometry() == planted || std::hypot(e->ErrX() - mx, e->ErrY() - my) < 20))
            ofPlanted.push_back(int(i));
    }
    ASSERT_EQ(ofPlanted.size(), 1u) << found.join(u'|').toStdString();
    EXPECT_EQ(found[size_t(ofPlanted[0])], QStringLiteral("Linie blízko sebe bez spojení: BL 14.60 m"));

    // Chosen in the list, repaired by Ctrl+Shift+R ("Opravit chybu").
    auto *list = dynamic_cast<vorem::shell::ErrorListWindow *>(session->ListWindow());
    ASSERT_TRUE(list);
    list->List()->setCurrentRow(ofPlanted[0]);
    settle();
    ASSERT_EQ(session->Current(), ofPlanted[0]);
    host.clear();
    QAction *repair = toolAction(QStringLiteral("Kontroly"), QStringLiteral("OpravaChyby"));
    ASSERT_TRUE(repair);
    EXPECT_EQ(repair->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    repair->trigger();
    settle();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    const QPointF end(planted->GetX(1), planted->GetY(1));
    EXPECT_NEAR(std::hypot(end.x() - (mx + side * nx * 14.6), end.y() - (my + side * ny * 14.6)), 14.6, 1e-6)
        << "the end went onto the border";
    EXPECT_EQ(lines->GetCount(), linesBefore + 1) << "the border divided under the end";
    int ending = 0;
    for (TElement *e : lines->Children())
        if (TPolyLineElement *l = lineOf(e); l && l != planted)
            for (int i : {0, l->GetCoordsCount() - 1})
                ending += QPointF(l->GetX(i), l->GetY(i)) == end;
    EXPECT_EQ(ending, 2) << "both pieces of the border end there";
    EXPECT_NEAR(standsArea(stands), standsBefore, 0.01);
    EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
    EXPECT_TRUE(mainTool->Project()->Modified());
    found = runChecks({QStringLiteral("PriblizeniLinii"), QStringLiteral("ChybejiciPlochy")}, 20);
    for (const MapErrorItem &item : session->Items()) {
        if (TErrorGeometryElement *e = item.element.get()) {
            EXPECT_GT(std::hypot(e->ErrX() - end.x(), e->ErrY() - end.y()), 20) << item.Text().toStdString();
        }
    }
}

// The map window's editors clicked twice at one place, the second press
// coming without a move, as a mouse gives it: the second click acts on
// what lies there after the first. "Šrafované plochy": the felling area the
// first makes ("Nová plocha") is opened by the second ("Stará plocha");
// "Body" and "Poznámky": the point or note the first places is taken by the
// second, no second one is made; "Dělení linií": the line the first picks is
// divided at the vertex the second is pressed at; "Editor uzlů": Shift held
// at the press adds the node under it to the selection, no move starts.
TEST_F(BorderEdits, ASecondClickInPlaceActsOnWhatTheFirstLeftThere)
{
    ASSERT_TRUE(openSample());
    QStringList captions;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        captions << f.Caption();
        if (auto *note = dynamic_cast<TGis_NoteDialog_Form *>(&f); note && captions.size() == 1)
            note->SetText(QStringLiteral("ed_Text"), QStringLiteral("Vývrat"));
        // The first dialog stores, the second closes with Storno.
        return captions.size() == 1 ? 1 : 2;
    });
    const struct Placing {
        const char *group, *tool, *layer, *standGroup, *first, *second;
    } placings[] = {
        {"Kresba", "SrafovanePlochy", "Tezby", "1A3/1", "Nová plocha", "Stará plocha"},
        {"Kresba", "EditorBodu", "Body", "3A2/1", "Nový", "Starý"},
        {"Editory", "Poznamky", "Poznamky", "5C2/1", "Nová poznámka", "Poznámka"},
    };
    for (const Placing &p : placings) {
        SCOPED_TRACE(p.tool);
        choose(QString::fromLatin1(p.group), QString::fromLatin1(p.tool));
        TEntity *made = layer(QString::fromLatin1(p.layer));
        ASSERT_TRUE(made);
        const int before = made->GetCount();
        const QPoint at = insidePixel(QString::fromLatin1(p.standGroup));
        captions.clear();
        input->click(at);
        settle();
        input->click(at);
        settle();
        EXPECT_EQ(captions, (QStringList{QString::fromUtf8(p.first), QString::fromUtf8(p.second)}));
        EXPECT_EQ(made->GetCount(), before + 1);
    }
    TPLUVOForm::SetModalAnswerer(nullptr);

    {
        SCOPED_TRACE("DeleniLinii");
        // A border of two inner vertices: the 3A1/3A2 border with a vertex
        // in the middle of its second segment.
        TEntity *lines = layer(QStringLiteral("SkupinyLinie"));
        TPolyLineElement *line = borderBetween(QStringLiteral("3A1/1"), QStringLiteral("3A2/1"));
        ASSERT_TRUE(line);
        ASSERT_EQ(line->GetCoordsCount(), 3);
        line->InsertXY(2, (line->GetX(1) + line->GetX(2)) / 2, (line->GetY(1) + line->GetY(2)) / 2);
        line->RecalculateRect();
        const int count = line->GetCoordsCount(), linesBefore = lines->GetCount();
        const QPointF third(line->GetX(2), line->GetY(2));
        choose(QStringLiteral("Editory"), QStringLiteral("DeleniLinii"));
        const QPoint at = input->pixelOf(third.x(), third.y());
        input->click(at);
        input->click(at);
        settle();
        EXPECT_EQ(lines->GetCount(), linesBefore + 1) << "the line divided";
        EXPECT_EQ(line->GetCoordsCount(), count - 2) << "at its third vertex";
        EXPECT_EQ(QPointF(line->GetX(0), line->GetY(0)), third);
        EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
    }

    {
        SCOPED_TRACE("EditorUzlu");
        TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
        ASSERT_TRUE(line);
        choose(QStringLiteral("Editory"), QStringLiteral("EditorUzlu"));
        auto *nodes = dynamic_cast<TNodeEditor *>(map->GetActiveTool());
        ASSERT_TRUE(nodes);
        for (int i : {0, line->GetCoordsCount() - 1}) {
            const QPoint at = input->pixelOf(line->GetX(i), line->GetY(i));
            input->move(at);
            input->click(at, mbLeft, ssShift);
        }
        EXPECT_EQ(nodes->SelectedNodes().size(), 2u) << "both nodes selected";
        EXPECT_EQ(nodes->EditorStatus(), gesSelect) << "no move started";
        input->key(vkEscape);
        EXPECT_TRUE(nodes->SelectedNodes().empty());
    }
}

// Under a virtual X screen with a window manager: the sample at the start,
// the whole map, the 1A2/1A3 border dragged 40 pixels by its segment and
// stored, the screen grabbed (VOREM_BORDER_EDITS_PICTURE), then once more
// with the map zoomed to the place ("-zoom.png"); a border's end at a node
// of three lines dragged and the node grabbed from close by ("-end.png");
// the Backspace road on the 1B2/1B3 border ("-backspace.png"), "Zrušit
// plochu" of 1A1 ("-zrusit.png"), "Plochování" of it again
// ("-plochovani.png"), the refused Ctrl+Delete of the 1A2/1A3 border
// ("-ctrldelete.png"), and OK in the dialog of 1A2 with nothing changed
// ("-ok.png"), then with age class 10 typed ("-vekovystupen.png").
TEST_F(BorderEdits, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_BORDER_EDITS_PICTURE");
    if (file.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "VOREM_BORDER_EDITS_PICTURE names no picture, or no screen";
    const auto wait = [this](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            settle();
            QThread::msleep(20);
        }
    };
    ASSERT_TRUE(openSample());
    wait(1000);
    choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    TPolyLineElement *line = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
    ASSERT_TRUE(line);
    const QPointF moved = dragSegment(line, 1, 0.6, {40, 0});
    EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file));
    // The same place at a closer view: the moved border between the two
    // stands' fills, nothing white between them, no piece of the old line.
    map->Projection()->SetModelView(
        TDoubleRect{moved.x() - 110, moved.y() - 80, moved.x() + 60, moved.y() + 60});
    map->DoIt();
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-zoom.png")));
    // The end of a border at a node of three lines dragged in the view of
    // the whole unit, then the node from close by ("-end.png"): the three
    // stands' fills meet at its new place, no white, no line left at the
    // old one.
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    map->Projection()->SetModelView(TDoubleRect{x0, y0, x1, y1});
    map->DoIt();
    wait(500);
    TPolyLineElement *border = borderAtANodeOfThree();
    ASSERT_TRUE(border);
    const QPointF node = dragEnd(border, {15, 20});
    EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
    map->Projection()->SetModelView(TDoubleRect{node.x() - 90, node.y() - 60, node.x() + 90, node.y() + 60});
    map->DoIt();
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-end.png")));
    // The tester's Backspace road on the 1B2/1B3 border, the whole unit in
    // view: a vertex put in 15 m above the bottom node, Backspace twice
    // (refused), Ctrl+Enter; the message boxes answered by the scripted
    // host. Grabbed from close by ("-backspace.png"): 1B2 and 1B3 filled
    // up to the border and to the 1A/1B border, no white.
    map->Projection()->SetModelView(TDoubleRect{x0, y0, x1, y1});
    map->DoIt();
    wait(500);
    const BackspaceRoad road = backspaceRoad();
    ASSERT_TRUE(road.line);
    input->key(vkReturn, ssCtrl);
    EXPECT_TRUE(tiles(layer(QStringLiteral("SkupinyPlochy"))));
    const QPointF top = road.before.front() == road.bottom ? road.before.back() : road.before.front();
    const QPointF bottom = road.bottom;
    const QPointF middle = (top + bottom) / 2;
    // The whole border in sight, the window being wider than high.
    const double half = std::max(60.0, std::hypot(top.x() - bottom.x(), top.y() - bottom.y()) * 0.75);
    map->Projection()->SetModelView(
        TDoubleRect{middle.x() - half * 2.2, middle.y() - half, middle.x() + half * 2.2, middle.y() + half});
    map->DoIt();
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-backspace.png")));
    // "Zrušit plochu" in the dialog of 1A1, the whole unit in view
    // ("-zrusit.png"): 1A1 shows the page, without its label; its
    // neighbours filled as before.
    map->Projection()->SetModelView(TDoubleRect{x0, y0, x1, y1});
    map->DoIt();
    wait(500);
    choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
    auto *group = ElementAs<Tgis_PorostniSkupina>(groupOf(QStringLiteral("1A1/1")));
    ASSERT_TRUE(group);
    const QStringList levels{group->Get_LHC()->GetName(), group->Get_LS()->GetName(), QStringLiteral("1"),
                             QStringLiteral("A"), QStringLiteral("1")};
    const QPoint inside = insidePixel(QStringLiteral("1A1/1"));
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return 3; });
    input->click(inside);
    settle();
    TPLUVOForm::SetModalAnswerer(nullptr);
    input->key(vkF5, ssCtrl);
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-zrusit.png")));
    // "Plochování" at the same place, the same designation typed in the
    // area dialog ("-plochovani.png"): 1A1 filled and labelled as before.
    formNewGroup(levels, QStringLiteral("1"), inside);
    input->key(vkF5, ssCtrl);
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-plochovani.png")));
    // Ctrl+Delete of the 1A2/1A3 border, refused, then Ctrl+Enter; the
    // border grabbed from close by ("-ctrldelete.png"): the line drawn
    // between the two stands' fills.
    choose(QStringLiteral("Editory"), QStringLiteral("EditorLinii"));
    TPolyLineElement *kept = borderBetween(QStringLiteral("1A2/1"), QStringLiteral("1A3/1"));
    ASSERT_TRUE(kept);
    map->Projection()->SetModelView(
        TDoubleRect{kept->MinX() - 150, kept->MinY() - 60, kept->MaxX() + 150, kept->MaxY() + 60});
    map->DoIt();
    wait(500);
    input->click(input->pixelOf((kept->GetX(0) + kept->GetX(1)) / 2, (kept->GetY(0) + kept->GetY(1)) / 2));
    input->key(vkDelete, ssCtrl);
    input->key(vkReturn, ssCtrl);
    wait(1500);
    EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) + QStringLiteral("-ctrldelete.png")));
    // "Plochování" of 1A2, the compartment in view: OK in its dialog with
    // nothing changed ("-ok.png": 1A2 filled and labelled as its
    // neighbours), then with age class 10 typed ("-vekovystupen.png": 1A2
    // in the class's dark green, its label over it).
    choose(QStringLiteral("Editory"), QStringLiteral("Plochovani"));
    TElement *stand = groupOf(QStringLiteral("1A2/1"));
    ASSERT_TRUE(stand);
    TPolyLineAreaElement *ring = ringsOf(stand)[0];
    map->Projection()->SetModelView(
        TDoubleRect{ring->MinX() - 300, ring->MinY() - 150, ring->MaxX() + 300, ring->MaxY() + 150});
    map->DoIt();
    wait(500);
    for (const int age : {-1, 10}) {
        TPLUVOForm::SetModalAnswerer([age](TPLUVOForm &) {
            QWidget *shown = QApplication::activeModalWidget();
            if (auto *box = shown && age >= 0 ? shown->findChild<QSpinBox *>(QStringLiteral("ed_VS")) : nullptr)
                box->setValue(age);
            return pressOk() ? 0 : 1;
        });
        input->click(insidePixel(QStringLiteral("1A2/1")));
        settle();
        TPLUVOForm::SetModalAnswerer(nullptr);
        wait(1500);
        EXPECT_TRUE(GrabScreenPicture(file.left(file.size() - 4) +
                                      (age < 0 ? QStringLiteral("-ok.png") : QStringLiteral("-vekovystupen.png"))));
    }
}

} // namespace borderedits
} // namespace pluvo::test
