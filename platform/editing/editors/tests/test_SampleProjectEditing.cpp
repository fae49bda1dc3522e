// The sample project as the program opens it, edited in its own map window
// through the window's input path: a vertex of a stand-group line dragged
// by the sample's line editor and stored with Ctrl+Enter moves both stand
// groups beside the line, marks the project modified, and is in the data
// file once saved (GEOS: the groups still tile the unit); a stand group
// removed from the map is formed again by the sample's area-forming editor
// with one click inside its ring, bordered by just the lines around it;
// a stand group gone from the forest model as well is filed again by the
// sample's forest-unit area dialog, its designation typed there; the line
// between the two pieces of a stand group that the parcel border cuts is
// moved by the loop editor to a loop layer and back; a felling area is
// formed in half a stand group cut by a construction line, filed under the
// group and deleted with the line returned; a parcel part clicked with the
// sample's parcel-part editor and given another parcel number in the parcel
// dialog moves to that parcel, and the parcel it left empty is gone; after
// an exchange file imported from the file dialog a click inside one of its
// parcels opens that parcel; a
// note placed with the sample's note editor is written in the sample's
// note dialog and kept in the saved data; a
// node on the unit's edge where three stand-group lines and two stand
// groups meet, carried by the sample's node editor, takes the three line
// ends along and keeps both groups' label points inside them, and the
// unit exported into a TopoL block and read back has both groups with the
// moved borders and the same neighbours.
//
// With VOREM_EDITED_SAMPLE set, the edited sample folder is copied there
// and the moved vertex written into it ("Posun.zuk"), for the script that
// vorem runs on it; with VOREM_EDITED_SAMPLE_PICTURE set, the map window is
// saved as a picture of that name while the vertex is dragged ("-linie.png"
// added), while the dialog holds the formed area ("-plocha.png"), while
// the forest-unit area dialog is answered ("-skupina.png"), once the
// finder has fitted the window to the filed group ("-hledani.png"), while
// the loop dialog is open ("-slucka.png"), while the felling dialog holds
// the formed half ("-tezba.png") and while the parcel dialog is answered
// ("-parcela.png"), while the node is carried ("-uzel.png") and once it
// is put down ("-uzel-po.png").

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTiling.h"
#include "app/shell/QtHost.h"
#include "app/shell/core/ProjectData.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/cadastre/t_KatastrImport.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_EditorSRFPloch.h"
#include "gis/forest-editing/editors/t_FindDETforTEZ.h"
#include "gis/forest-editing/editors/t_GisNoteEditor.h"
#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/t_Sluckovani.h"
#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/ui/ParcelsUiRegistration.h"
#include "gis/models/parcels/ui/t_KatastrPDialog.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Canvas.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/dialogs/EditingDialogsRegistration.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/topol/t_TopolAreaReaders.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <optional>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

using vorem::sample::test::SampleTiling;
using vorem::sample::test::SampleTilingOf;
using vorem::sample::test::SampleRingPolygon;
using vorem::sample::test::SampleGroupRings;

bool sampleRingHasVertex(TPolyLineAreaElement &ring, double x, double y)
{
    bool has = false;
    ring.WalkConvertedRing([&](const T2DCoordinate *v) {
        has = v->x() == x && v->y() == y;
        return !has;
    });
    return has;
}

class SampleProjectEditing : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleMapModelClasses();
        InitGeometryModule();
        InitAreasModule();
        InitShellMapModule();
        InitEditorsModule();
        InitEditingDialogsModule();
        InitForestEditorsModule();
        InitGisParcelsModule();
        InitCadastreModule();
        vorem::shell::RegisterParcelsUiClasses();
        port::setHost(&host);
        m_palette = GlobalPaletteEntries();
        m_service = ServiceDirectory();
        folder = m_dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(vorem::sample::WriteSampleProject(folder, &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(folder, programFolder(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(folder, &reason)) << reason.toStdString();
        TVOZIRUVEProject project;
        project.SetName(QString::fromLatin1(vorem::sample::kProjectName));
        SaveModelFile(&project, QDir(folder).filePath(QStringLiteral("Vzor.ZPR")));
        // The program's installed tools, as it runs them at its start.
        ASSERT_TRUE(InstallProgramTools(programFolder()));
        window = OpenSampleProject(*mainTool, folder);
        ASSERT_TRUE(window);
        settle();
        auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
        ASSERT_TRUE(data);
        groups = ElementAs<TEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")));
        lines = ElementAs<TEntity>(data->FindElementName(QStringLiteral("SkupinyLinie")));
        ASSERT_TRUE(groups && lines);
        input = std::make_unique<MapInputDriver>(window.get());
    }
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        input.reset();
        SetGlobalPaletteEntries(m_palette);
        SetServiceDirectory(m_service);
        port::setHost(nullptr);
        ControlsTest::TearDown();
    }
    void settle()
    {
        for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
            pump();
    }
    // The sample's tool of that class among the window's tools.
    template <typename T> T *sampleTool(TTechnology *group) const
    {
        for (int i = 0; group && i < group->ToolCount(); ++i) {
            if (auto *found = dynamic_cast<T *>(group->GetTool(i)))
                return found;
            if (T *found = sampleTool<T>(dynamic_cast<TTechnology *>(group->GetTool(i))))
                return found;
        }
        return nullptr;
    }
    // The sample's area-forming editor whose dialog is of that class.
    template <typename D> TPolyLineAreaEditorNoFrame *areaEditorWith(TTechnology *group) const
    {
        for (int i = 0; group && i < group->ToolCount(); ++i) {
            if (auto *found = dynamic_cast<TPolyLineAreaEditorNoFrame *>(group->GetTool(i));
                found && dynamic_cast<D *>(found->Dialog()))
                return found;
            if (auto *found = areaEditorWith<D>(dynamic_cast<TTechnology *>(group->GetTool(i))))
                return found;
        }
        return nullptr;
    }
    // A point inside the ring, found along its box's middle row.
    static bool pointInside(const TPolyLineAreaElement &ring, double &x, double &y)
    {
        x = y = 0;
        for (int i = 1; i < 64 && !ring.XYIsInside(x, y); ++i) {
            x = ring.MinX() + (ring.MaxX() - ring.MinX()) * i / 64;
            y = (ring.MinY() + ring.MaxY()) / 2;
        }
        return ring.XYIsInside(x, y);
    }
    // The view 2 × half metres wide around the point, drawn.
    void zoomTo(double x, double y, double half)
    {
        window->Projection()->SetModelView(TDoubleRect{x - half, y - half, x + half, y + half});
        window->DoIt();
        settle();
    }
    // The tool chosen as the window's tool buttons choose it.
    void choose(TTool *tool)
    {
        window->PostMsg(tm_ToolSelected, window.get(), tool, false);
        settle();
        ASSERT_EQ(window->GetActiveTool(), tool);
    }
    // The line-bordered rings of the stand groups beside each polyline.
    QHash<const TElement *, std::vector<std::pair<TGeometryElement *, TPolyLineAreaElement *>>> beside() const
    {
        QHash<const TElement *, std::vector<std::pair<TGeometryElement *, TPolyLineAreaElement *>>> found;
        for (TElement *e : groups->Children())
            for (TPolyLineAreaElement *ring : SampleGroupRings(ElementAs<TGeometryElement>(e)))
                for (TElement *part : ring->Children())
                    found[part].push_back({ElementAs<TGeometryElement>(e), ring});
        return found;
    }
    // The sample's line editor, the dialogs it runs answered 1 and counted.
    TPolyLineEditorNoFrame *lineEditor()
    {
        TPLUVOForm::SetModalAnswerer([this](TPLUVOForm &) {
            ++dialogs;
            return 1;
        });
        return sampleTool<TPolyLineEditorNoFrame>(window.get());
    }
    // The stand-group line of three vertices between two stand groups whose
    // middle vertex is nearest the point at those fractions of the unit's
    // box, with its map object.
    std::pair<TGeometryElement *, TPolyLineElement *> innerLineNear(double fx, double fy) const
    {
        const auto sides = beside();
        double x0, y0, x1, y1;
        vorem::sample::SampleUnitBox(x0, y0, x1, y1);
        const double x = x0 + (x1 - x0) * fx, y = y0 + (y1 - y0) * fy;
        std::pair<TGeometryElement *, TPolyLineElement *> found{nullptr, nullptr};
        double best = 1e300;
        for (TElement *e : lines->Children()) {
            auto *o = ElementAs<TGeometryElement>(e);
            auto *l = o ? ElementAs<TPolyLineElement>(o->Geometry()) : nullptr;
            if (!l || l->GetCoordsCount() != 3 || sides.value(l).size() != 2)
                continue;
            if (const double d = std::hypot(l->GetX(1) - x, l->GetY(1) - y); d < best) {
                best = d;
                found = {o, l};
            }
        }
        return found;
    }
    void savePicture(const char *suffix)
    {
        const QString picture = qEnvironmentVariable("VOREM_EDITED_SAMPLE_PICTURE");
        if (picture.isEmpty())
            return;
        QWidget *shown = window->GraphicForm()->Image()->window();
        EXPECT_TRUE(shown->grab().save(picture + QLatin1String(suffix)));
    }
    QString dataFile() const { return vorem::sample::DataFileName(folder); }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString folder;
    WeakRef<TGraphicForm> window;
    TEntity *groups = nullptr;
    TEntity *lines = nullptr;
    std::unique_ptr<MapInputDriver> input;
    int dialogs = 0;

private:
    QTemporaryDir m_dir;
    std::vector<PaletteEntry> m_palette;
    QString m_service;
};

TEST_F(SampleProjectEditing, AVertexDraggedOnAStandGroupLineMovesBothGroupsAndIsSaved)
{
    auto *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    // An inner line near the unit's middle with a bent middle vertex.
    auto [object, line] = innerLineNear(0.5, 0.5);
    ASSERT_NE(line, nullptr);
    const auto pair = beside().value(line);
    zoomTo(line->GetX(1), line->GetY(1), 120);
    choose(editor);
    // Each group as "7B1/1": compartment, sub-compartment, stand, group.
    auto designation = [](TElement *group) {
        QString text;
        for (const char *name : {"Oddeleni", "Dilec", "Porost"})
            text += group->GetPropertyStringByName(QString::fromLatin1(name));
        return text + QLatin1Char('/') + group->GetPropertyStringByName(QStringLiteral("Skupina"));
    };
    const QString names = designation(pair[0].first) + QLatin1Char('|') + designation(pair[1].first);
    // Picked on its first segment, its middle vertex dragged 12 and 9
    // pixels, stored with Ctrl+Enter.
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
    ASSERT_EQ(editor->PolyElement(), line) << "the stand-group line itself is edited";
    const double startX = line->GetX(1), startY = line->GetY(1);
    const QPoint from = input->pixelOf(startX, startY), to = from + QPoint(12, 9);
    input->dragWithoutRelease(from, to, 6);
    savePicture("-linie.png");
    input->release(to);
    input->key(vkReturn, ssCtrl);
    settle();
    double x = 0, y = 0;
    input->modelOf(to, x, y);
    ASSERT_GE(lines->IndexOf(object), 0) << "the line stays in its layer";
    EXPECT_EQ(object->Geometry(), line);
    // Where it was dropped, or within the snap distance (5 m) of it.
    EXPECT_LE(std::hypot(line->GetX(1) - x, line->GetY(1) - y), 5.0 + 1e-6);
    EXPECT_GT(std::hypot(line->GetX(1) - startX, line->GetY(1) - startY), 1.0) << "the vertex moved";
    x = line->GetX(1);
    y = line->GetY(1);
    for (const auto &[group, ring] : pair)
        EXPECT_TRUE(sampleRingHasVertex(*ring, x, y)) << group->GetName().toStdString() << " follows the line";
    ASSERT_TRUE(mainTool->Project());
    EXPECT_TRUE(mainTool->Project()->Modified());

    // Saved and read back: the moved vertex is in both groups' rings there,
    // and the groups tile the unit without gaps or overlaps.
    SaveModelFile(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")), dataFile());
    std::unique_ptr<TElement> saved(LoadModelFile(dataFile()));
    auto *root = ElementAs<TEntity>(saved.get());
    ASSERT_TRUE(root);
    auto *savedGroups = ElementAs<TEntity>(root->FindElementName(QStringLiteral("SkupinyPlochy")));
    ASSERT_TRUE(savedGroups);
    int following = 0;
    QStringList followingNames;
    for (TElement *e : savedGroups->Children())
        for (TPolyLineAreaElement *ring : SampleGroupRings(ElementAs<TGeometryElement>(e)))
            if (sampleRingHasVertex(*ring, x, y)) {
                ++following;
                followingNames << designation(e);
            }
    EXPECT_EQ(following, 2);
    EXPECT_EQ(followingNames.join(QLatin1Char('|')), names);
    const SampleTiling tiling = SampleTilingOf(savedGroups);
    EXPECT_EQ(tiling.invalid, 0);
    EXPECT_NEAR(tiling.united, tiling.sum, 0.01) << "the groups overlap";
    EXPECT_LT(tiling.outside, 0.01) << "the groups leave a gap";

    const QString out = qEnvironmentVariable("VOREM_EDITED_SAMPLE");
    if (!out.isEmpty()) {
        TOwnerEntity moved;
        moved.SetName(QStringLiteral("Posun"));
        moved.AddElement(new T2DCoordinate(x, y));
        SaveModelFile(&moved, QDir(folder).filePath(QStringLiteral("Posun.zuk")));
        QDir().mkpath(out);
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = QDir(out).filePath(QDir(folder).relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
        }
        QFile expected(QDir(out).filePath(QStringLiteral("EditorLinii.ocekavano.txt")));
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expected.write((QStringLiteral("Vrchol|%1|%2\n").arg(x, 0, 'g', 17).arg(y, 0, 'g', 17) +
                        QStringLiteral("Plochy|%1\n").arg(names))
                           .toUtf8());
    }
}

TEST_F(SampleProjectEditing, ARemovedStandGroupIsFormedAgainByAClickInsideItsRing)
{
    auto *editor = sampleTool<TPolyLineAreaEditorNoFrame>(window.get());
    ASSERT_NE(editor, nullptr);
    // A stand group of one ring near the unit's middle leaves the map.
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    TGeometryElement *removed = nullptr;
    double best = 1e300;
    for (TElement *e : groups->Children()) {
        auto *g = ElementAs<TGeometryElement>(e);
        if (!g || !ElementAs<TPolyLineAreaElement>(g->Geometry()))
            continue;
        const double d = std::hypot(g->AbsRefX() - (x0 + x1) / 2 - 150, g->AbsRefY() - (y0 + y1) / 2);
        if (d < best) {
            best = d;
            removed = g;
        }
    }
    ASSERT_NE(removed, nullptr);
    auto *ring = ElementAs<TPolyLineAreaElement>(removed->Geometry());
    const QSet<TElement *> border(ring->Children().begin(), ring->Children().end());
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry *before = SampleRingPolygon(h, *ring);
    const double inX = removed->AbsRefX(), inY = removed->AbsRefY();
    ASSERT_TRUE(ring->XYIsInside(inX, inY));
    const WeakRef<TGeometryElement> group(removed);
    groups->RemoveElement(removed);
    std::unique_ptr<TGeometryElement> held(removed);
    removed->SetGeometry(nullptr);

    // The area-forming editor with a dialog that takes the formed area
    // as the group's geometry and stores the group.
    auto *dialog = new AnsweringDialog;
    int formedParts = -1;
    QSet<TElement *> formedBorder;
    double difference = -1;
    dialog->answer = [&](AnsweringDialog &d) {
        auto *formed = ElementAs<TPolyLineAreaElement>(d.Input());
        if (!formed)
            return 2;
        formedParts = formed->GetCount();
        formedBorder = QSet<TElement *>(formed->Children().begin(), formed->Children().end());
        GEOSGeometry *after = SampleRingPolygon(h, *formed);
        GEOSGeometry *diff = GEOSSymDifference_r(h, before, after);
        GEOSArea_r(h, diff, &difference);
        GEOSGeom_destroy_r(h, diff);
        GEOSGeom_destroy_r(h, after);
        savePicture("-plocha.png");
        held->SetGeometry(formed);
        d.SetOutput(held.release());
        return 1;
    };
    editor->SetDialog(dialog);
    zoomTo(inX, inY, 150);
    choose(editor);
    input->click(input->pixelOf(inX, inY));
    EXPECT_EQ(dialog->runs, 1);
    EXPECT_EQ(formedParts, int(border.size()));
    EXPECT_EQ(formedBorder, border) << "the new area is bordered by just the lines around the click";
    EXPECT_GE(difference, 0);
    EXPECT_LT(difference, 0.01) << "GEOS: the formed area is the removed one";
    ASSERT_TRUE(group);
    EXPECT_GE(groups->IndexOf(group.get()), 0) << "the group is back among the stand groups";
    const SampleTiling tiling = SampleTilingOf(groups);
    EXPECT_NEAR(tiling.united, tiling.sum, 0.01);
    EXPECT_LT(tiling.outside, 0.01);
    GEOSGeom_destroy_r(h, before);
    GEOS_finish_r(h);
}

TEST_F(SampleProjectEditing, ToolsChosenByNameOrClassBecomeTheWindowsActiveTool)
{
    // What a script or a menu does with the window's published properties:
    // each of the sample's editors, found in its tool group by its name or
    // by its class, becomes the active tool once the messages are handled.
    auto *lineEditor = sampleTool<TPolyLineEditorNoFrame>(window.get());
    auto *areaEditor = sampleTool<TPolyLineAreaEditorNoFrame>(window.get());
    ASSERT_TRUE(lineEditor && areaEditor);
    ASSERT_NE(lineEditor->GetName(), areaEditor->GetName());
    const struct {
        TTool *tool;
        bool byClass;
    } cases[] = {{lineEditor, false}, {areaEditor, false}, {lineEditor, true}, {areaEditor, true}};
    for (const auto &c : cases) {
        if (c.byClass)
            window->SetActiveToolClassName(c.tool->classInfo().name);
        else
            window->SetActiveToolName(c.tool->GetName());
        settle();
        EXPECT_EQ(window->GetActiveTool(), c.tool) << c.tool->GetName().toStdString() << (c.byClass ? " by class" : "");
        EXPECT_EQ(window->ActiveToolName(), c.tool->GetName());
    }
    // A name no tool has leaves the active tool as it was.
    window->SetActiveToolName(QStringLiteral("ZadnyNastroj"));
    settle();
    EXPECT_EQ(window->GetActiveTool(), areaEditor);
}

TEST_F(SampleProjectEditing, AnEditedLineLeftWithEscAndNoIsAsItWas)
{
    auto *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    // An inner stand-group line of three vertices beside two groups, away
    // from the unit's middle (the line the other test moves).
    auto [object, line] = innerLineNear(0.25, 0.75);
    ASSERT_NE(line, nullptr);
    const auto pair = beside().value(line);
    std::vector<QPointF> before;
    for (int i = 0; i < line->GetCoordsCount(); ++i)
        before.emplace_back(line->GetX(i), line->GetY(i));
    const T2DCoordinate *middle = line->GetCoord(1);
    ASSERT_TRUE(mainTool->Project());
    mainTool->Project()->SetModified(false);

    zoomTo(line->GetX(1), line->GetY(1), 120);
    choose(editor);
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
    ASSERT_EQ(editor->PolyElement(), line);
    const QPoint from = input->pixelOf(line->GetX(1), line->GetY(1)), to = from + QPoint(-14, 10);
    input->drag(from, to, 6);
    ASSERT_GT(std::hypot(line->GetX(1) - before[1].x(), line->GetY(1) - before[1].y()), 1.0)
        << "the drag moved the vertex while editing";
    // Esc asks whether to keep the change; "&Ne" discards it.
    host.clear();
    host.answers.push_back(port::MsgButton::No);
    input->key(vkEscape, 0);
    settle();
    int asked = 0;
    for (const auto &call : host.calls)
        asked += call.kind == QLatin1String("ask") ? 1 : 0;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(dialogs, 0) << "a discarded change is not offered to the dialog";
    EXPECT_EQ(editor->PolyElement(), nullptr) << "the editor let the line go";
    ASSERT_GE(lines->IndexOf(object), 0) << "the line is back in its layer";
    ASSERT_EQ(object->Geometry(), line);
    ASSERT_EQ(line->GetCoordsCount(), int(before.size()));
    for (int i = 0; i < line->GetCoordsCount(); ++i) {
        EXPECT_EQ(line->GetX(i), before[size_t(i)].x()) << i;
        EXPECT_EQ(line->GetY(i), before[size_t(i)].y()) << i;
    }
    // The vertex object itself holds the old place, so both groups beside
    // the line still share it with the line.
    EXPECT_EQ(line->GetCoord(1), middle);
    for (const auto &[group, ring] : pair)
        EXPECT_TRUE(sampleRingHasVertex(*ring, before[1].x(), before[1].y())) << group->GetName().toStdString();
    EXPECT_FALSE(mainTool->Project()->Modified());
    const SampleTiling tiling = SampleTilingOf(groups);
    EXPECT_EQ(tiling.invalid, 0);
    EXPECT_NEAR(tiling.united, tiling.sum, 0.01);
    EXPECT_LT(tiling.outside, 0.01);
}

// Stand group 1 of stand 1A1 gone from the map and from the forest model:
// a click inside its ring with the sample's area-forming editor opens the
// sample's forest-unit area dialog, its designation is typed there, and
// OK puts the group back into the model with the formed area, in the
// stand-group layer, and into the saved data file.
TEST_F(SampleProjectEditing, AStandGroupGoneFromTheForestModelIsFiledAgainThroughTheAreaDialog)
{
    auto *editor = sampleTool<TPolyLineAreaEditorNoFrame>(window.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(dynamic_cast<TLHCPDialog *>(editor->Dialog())) << "the sample's editor files through the area dialog";
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *model = ElementAs<Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC")));
    ASSERT_TRUE(model);
    auto isGroup1A11 = [](TElement *e) {
        auto *g = ElementAs<Tgis_PorostniSkupina>(e);
        return g && g->GetName() == QLatin1String("1") && g->Get_Porost() &&
               g->Get_Porost()->GetName() == QLatin1String("1") && g->Get_Dilec() &&
               g->Get_Dilec()->GetName() == QLatin1String("A") && g->Get_Oddeleni() &&
               g->Get_Oddeleni()->GetName() == QLatin1String("1");
    };
    Tgis_PorostniSkupina *removed = nullptr;
    for (TElement *e : groups->Children())
        if (isGroup1A11(e))
            removed = ElementAs<Tgis_PorostniSkupina>(e);
    ASSERT_TRUE(removed) << "stand group 1A1 1 is among the sample's stand groups";
    auto *ring = ElementAs<TPolyLineAreaElement>(removed->Geometry());
    ASSERT_TRUE(ring) << "a group of one ring";
    const QString lhc = removed->Get_LHC()->GetName(), ls = removed->Get_LS()->GetName();
    Tgis_Porost *stand = removed->Get_Porost();
    const int groupsOfStand = stand->Items()->GetCount();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSGeometry *before = SampleRingPolygon(h, *ring);
    double beforeArea = 0;
    GEOSArea_r(h, before, &beforeArea);
    double inX = 0, inY = 0;
    ASSERT_TRUE(pointInside(*ring, inX, inY));
    groups->RemoveElement(removed);
    stand->Items()->RemoveElement(removed);
    delete removed;
    ASSERT_EQ(stand->Items()->GetCount(), groupsOfStand - 1);

    int runs = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        ++runs;
        auto *form = dynamic_cast<TLHCPDIalog_Form *>(&f);
        if (!form)
            return int(lhcCancel);
        for (const auto &[name, value] :
             std::initializer_list<std::pair<const char *, QString>>{{"ed_LHC", lhc},
                                                                     {"ed_LS", ls},
                                                                     {"ed_Oddeleni", QStringLiteral("1")},
                                                                     {"ed_Dilec", QStringLiteral("A")},
                                                                     {"ed_Porost", QStringLiteral("1")},
                                                                     {"ed_Skupina", QStringLiteral("1")}})
            form->SetText(QString::fromLatin1(name), value);
        savePicture("-skupina.png");
        return int(lhcStore);
    });
    zoomTo(inX, inY, 150);
    choose(editor);
    input->click(input->pixelOf(inX, inY));
    settle();
    EXPECT_EQ(runs, 1);
    Tgis_PorostniSkupina *filed = nullptr;
    for (TElement *e : stand->Items()->Children())
        if (isGroup1A11(e))
            filed = ElementAs<Tgis_PorostniSkupina>(e);
    ASSERT_TRUE(filed) << "the group is in the forest model again";
    EXPECT_GE(groups->IndexOf(filed), 0) << "and among the map's stand groups";
    auto *formed = ElementAs<TPolyLineAreaElement>(filed->Geometry());
    ASSERT_TRUE(formed);
    GEOSGeometry *after = SampleRingPolygon(h, *formed);
    GEOSGeometry *diff = GEOSSymDifference_r(h, before, after);
    double difference = -1;
    GEOSArea_r(h, diff, &difference);
    EXPECT_LT(difference, 0.01) << "GEOS: the filed area is the removed one";
    EXPECT_NEAR(filed->Plocha(), beforeArea / 10000, 1e-4) << "its area in hectares";
    for (GEOSGeometry *g : {before, after, diff})
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    ASSERT_TRUE(mainTool->Project());
    EXPECT_TRUE(mainTool->Project()->Modified());

    // A note placed inside the group with the sample's note editor is
    // named after it.
    auto *noteEditor = sampleTool<TGis_Note_Editor>(window.get());
    ASSERT_NE(noteEditor, nullptr);
    auto *notes = ElementAs<TEntity>(data->FindElementName(QStringLiteral("Poznamky")));
    ASSERT_TRUE(notes);
    ASSERT_EQ(noteEditor->Level(), notes);
    auto *noteDialog = new AnsweringDialog;
    noteDialog->answer = [](AnsweringDialog &d) {
        if (auto *note = ElementAs<Tgis_Note>(d.Input()))
            note->SetText(QStringLiteral("Kontrola obnovy"));
        return 1;
    };
    noteEditor->SetDialog(noteDialog);
    choose(noteEditor);
    input->click(input->pixelOf(inX, inY));
    settle();
    EXPECT_EQ(noteDialog->runs, 1);
    ASSERT_EQ(notes->GetCount(), 1);
    EXPECT_EQ(notes->Get(0)->GetName(), "1A1 1");

    // The finder given 1/A/1/1 fits the window to the group.
    auto *finder = sampleTool<TLHCFinderFrame>(window.get());
    ASSERT_NE(finder, nullptr);
    zoomTo(inX + 2000, inY + 2000, 150);
    finder->SetFinderActive(true);
    TLHCFinder_Form *finderForm = finder->Form();
    ASSERT_TRUE(finderForm);
    for (const auto &[name, value] :
         std::initializer_list<std::pair<const char *, QString>>{{"ed_LHC", lhc},
                                                                 {"ed_LS", ls},
                                                                 {"ed_Oddeleni", QStringLiteral("1")},
                                                                 {"ed_Dilec", QStringLiteral("A")},
                                                                 {"ed_Porost", QStringLiteral("1")},
                                                                 {"ed_Skupina", QStringLiteral("1")}})
        finderForm->SetText(QString::fromLatin1(name), value);
    EXPECT_EQ(finderForm->FindTarget(), filed);
    finderForm->BitBtn1Click();
    settle();
    const TDoubleRect view = window->Projection()->GetModelView();
    // Within a pixel: the view fitted to the group's box touches it,
    // rounded to whole pixels.
    const double pixel = (view.MaxY - view.MinY) / window->GraphicForm()->Image()->height();
    EXPECT_LE(view.MinX, filed->MinX() + pixel);
    EXPECT_GE(view.MaxX, filed->MaxX() - pixel);
    EXPECT_LE(view.MinY, filed->MinY() + pixel);
    EXPECT_GE(view.MaxY, filed->MaxY() - pixel);
    EXPECT_LT(view.MaxX - view.MinX, 4 * (filed->MaxX() - filed->MinX() + filed->MaxY() - filed->MinY()))
        << "the window shows the group, not the whole unit";
    savePicture("-hledani.png");
    finder->SetFinderActive(false);

    // Saved and read back: the group is in the saved model under 1A1, the
    // note in its layer.
    SaveModelFile(data, dataFile());
    std::unique_ptr<TElement> saved(LoadModelFile(dataFile()));
    auto *root = ElementAs<TEntity>(saved.get());
    ASSERT_TRUE(root);
    auto *savedModel = ElementAs<Tgis_ForestModel>(root->FindElementName(QStringLiteral("LHC")));
    ASSERT_TRUE(savedModel);
    savedModel->SetActualLHC(nullptr);
    savedModel->SetLHC_Cislo(lhc.toInt());
    savedModel->SetLS_Cislo(ls.toInt());
    savedModel->SetOddeleni_Cislo(1);
    savedModel->SetDilec_Name(QStringLiteral("A"));
    savedModel->SetPorost_Name(QStringLiteral("1"));
    savedModel->SetSkupina_Name(QStringLiteral("1"));
    ASSERT_TRUE(savedModel->ActualSkupina()) << "the saved model holds 1A1 1";
    EXPECT_TRUE(savedModel->ActualSkupina()->Geometry());
    auto *savedNotes = ElementAs<TEntity>(root->FindElementName(QStringLiteral("Poznamky")));
    ASSERT_TRUE(savedNotes);
    ASSERT_EQ(savedNotes->GetCount(), 1);
    auto *savedNote = ElementAs<Tgis_Note>(savedNotes->Get(0));
    ASSERT_TRUE(savedNote);
    EXPECT_EQ(savedNote->GetName(), "1A1 1");
    EXPECT_EQ(savedNote->Text(), "Kontrola obnovy");
}

TEST_F(SampleProjectEditing, ANoteIsWrittenInTheSamplesOwnNoteDialogAndSaved)
{
    auto *noteEditor = sampleTool<TGis_Note_Editor>(window.get());
    ASSERT_NE(noteEditor, nullptr);
    ASSERT_TRUE(dynamic_cast<TGis_NoteDialog *>(noteEditor->Dialog())) << "the sample's note editor asks in its note dialog";
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *notes = ElementAs<TEntity>(data->FindElementName(QStringLiteral("Poznamky")));
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->GetCount(), 0);
    // A stand group of one ring and a point inside it.
    Tgis_PorostniSkupina *group = nullptr;
    double inX = 0, inY = 0;
    for (TElement *e : groups->Children()) {
        auto *g = ElementAs<Tgis_PorostniSkupina>(e);
        auto *ring = g ? ElementAs<TPolyLineAreaElement>(g->Geometry()) : nullptr;
        if (ring && g->Get_Porost() && pointInside(*ring, inX, inY)) {
            group = g;
            break;
        }
    }
    ASSERT_TRUE(group);
    const QString designation = group->Get_Oddeleni()->GetName() + group->Get_Dilec()->GetName() +
                                group->Get_Porost()->GetName() + QLatin1Char(' ') + group->GetName();

    QString typed;
    QStringList shownTexts, shownNames;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        auto *form = dynamic_cast<TGis_NoteDialog_Form *>(&f);
        if (!form)
            return int(noteCancel);
        shownNames << form->Text(QStringLiteral("l_Nazev"));
        shownTexts << form->Text(QStringLiteral("ed_Text"));
        form->SetText(QStringLiteral("ed_Text"), typed);
        form->SetText(QStringLiteral("ed_Obrazky"), QStringLiteral("obnova.jpg"));
        return int(noteStore);
    });
    zoomTo(inX, inY, 150);
    choose(noteEditor);
    typed = QStringLiteral("Kontrola obnovy");
    input->click(input->pixelOf(inX, inY));
    settle();
    ASSERT_EQ(shownNames.size(), 1);
    EXPECT_EQ(shownNames[0], designation);
    ASSERT_EQ(notes->GetCount(), 1);
    auto *note = ElementAs<Tgis_Note>(notes->Get(0));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->GetName(), designation);
    EXPECT_EQ(note->Text(), "Kontrola obnovy");
    ASSERT_TRUE(mainTool->Project());
    EXPECT_TRUE(mainTool->Project()->Modified());

    // Clicked again, the dialog shows the note; the text changed there is
    // the project's change.
    mainTool->Project()->SetModified(false);
    typed = QStringLiteral("Obnova zajištěna");
    input->move(input->pixelOf(inX, inY));
    input->click(input->pixelOf(inX, inY));
    settle();
    ASSERT_EQ(shownTexts.size(), 2);
    EXPECT_EQ(shownTexts[1], "Kontrola obnovy");
    EXPECT_EQ(notes->GetCount(), 1) << "the note is edited, not placed again";
    EXPECT_EQ(note->Text(), QString::fromUtf8("Obnova zajištěna"));
    EXPECT_TRUE(mainTool->Project()->Modified());

    SaveModelFile(data, dataFile());
    std::unique_ptr<TElement> saved(LoadModelFile(dataFile()));
    auto *root = ElementAs<TEntity>(saved.get());
    ASSERT_TRUE(root);
    auto *savedNotes = ElementAs<TEntity>(root->FindElementName(QStringLiteral("Poznamky")));
    ASSERT_TRUE(savedNotes);
    ASSERT_EQ(savedNotes->GetCount(), 1);
    auto *savedNote = ElementAs<Tgis_Note>(savedNotes->Get(0));
    ASSERT_TRUE(savedNote);
    EXPECT_EQ(savedNote->GetName(), designation);
    EXPECT_EQ(savedNote->Text(), QString::fromUtf8("Obnova zajištěna"));
    ASSERT_TRUE(savedNote->Images());
    ASSERT_EQ(savedNote->Images()->GetCount(), 1);
    EXPECT_EQ(savedNote->Images()->GetString(0), "obnova.jpg");
}

TEST_F(SampleProjectEditing, TheLoopEditorMovesALineInsideOneStandGroupToSluAndBack)
{
    // A line of the stand-group lines with the same stand group on both
    // sides: the parcel border cutting the group in two pieces.
    TGeometryElement *cutting = nullptr;
    TGeometryElement *group = nullptr;
    const auto sides = beside();
    for (TElement *e : lines->Children()) {
        auto *o = ElementAs<TGeometryElement>(e);
        const std::vector<std::pair<TGeometryElement *, TPolyLineAreaElement *>> found =
            o ? sides.value(o->Geometry()) : std::vector<std::pair<TGeometryElement *, TPolyLineAreaElement *>>{};
        if (found.size() == 2 && found[0].first == found[1].first && found[0].second != found[1].second) {
            cutting = o;
            group = found[0].first;
            break;
        }
    }
    ASSERT_TRUE(cutting) << "a stand group in two pieces across the parcel border";
    auto *line = dynamic_cast<TTopolLineElement *>(cutting);
    ASSERT_TRUE(line) << "the stand-group lines are TopoL lines";
    auto *poly = ElementAs<TPolyLineElement>(line->Geometry());
    ASSERT_TRUE(poly && poly->GetCoordsCount() >= 2);
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    // The sample's own (empty) loop layer.
    auto *slu = ElementAs<TRectEntity>(data->FindElementName(QStringLiteral("SLU")));
    ASSERT_TRUE(slu && slu->GetCount() == 0);

    auto *editor = new TSluckovani;
    editor->SetName(QStringLiteral("Slučky"));
    editor->SetDetLevel(QStringLiteral("ObjectModel.DATA.SkupinyLinie"));
    editor->SetSLULevel(QStringLiteral("ObjectModel.DATA.SLU"));
    editor->SetSlucka(1066);
    editor->SetPixelTolerance(4);
    editor->SetDruhyList(QString::number(line->Druh()));
    editor->SetDialog(new TSluckovaniDialog);
    int runs = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
        ++runs;
        savePicture("-slucka.png");
        return int(sluStore);
    });
    // The editor joins the group of the sample's line editor.
    auto *lineTool = sampleTool<TPolyLineEditorNoFrame>(window.get());
    ASSERT_TRUE(lineTool);
    auto *toolGroup = ElementAs<TTechnology>(lineTool->FindOwnerClass(TTechnology::staticClass()));
    ASSERT_TRUE(toolGroup);
    toolGroup->AddTool(editor);
    const double mx = (poly->GetX(0) + poly->GetX(1)) / 2, my = (poly->GetY(0) + poly->GetY(1)) / 2;
    zoomTo(mx, my, 100);
    choose(editor);
    mainTool->Project()->SetModified(false);

    input->move(input->pixelOf(mx, my));
    EXPECT_EQ(editor->CursorIndex(), 1) << "a line that may take a loop";
    input->click(input->pixelOf(mx, my));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(lines->IndexOf(line), -1);
    EXPECT_GE(slu->IndexOf(line), 0) << "the line is in the loop layer";
    EXPECT_EQ(line->Symbol(), 1066);
    EXPECT_EQ(line->DrziSe().Levou.Rukou.Koho, -1);
    EXPECT_TRUE(mainTool->Project()->Modified());
    for (const auto &[g, ring] : sides.value(poly))
        EXPECT_EQ(g, group) << "it still borders the two pieces of " << group->GetName().toStdString();

    // Clicked again it returns to the stand-group lines without its loop.
    input->move(input->pixelOf(mx, my));
    EXPECT_EQ(editor->CursorIndex(), 2);
    input->click(input->pixelOf(mx, my));
    settle();
    EXPECT_EQ(runs, 1) << "no dialog on the way back";
    EXPECT_GE(lines->IndexOf(line), 0);
    EXPECT_EQ(slu->IndexOf(line), -1);
    EXPECT_EQ(line->Symbol(), 0);
}

TEST_F(SampleProjectEditing, AFellingAreaIsFormedInHalfAStandGroupFiledAndDeletedWithItsLineReturned)
{
    // A stand group of one ring near the unit's middle, cut across by a
    // construction line from border to border through a point inside it.
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    TGeometryElement *group = nullptr;
    double best = 1e300;
    for (TElement *e : groups->Children()) {
        auto *g = ElementAs<Tgis_PorostniSkupina>(e);
        auto *ring = g ? ElementAs<TPolyLineAreaElement>(g->Geometry()) : nullptr;
        if (!ring || !ring->XYIsInside(g->AbsRefX(), g->AbsRefY()))
            continue;
        if (const double d = std::hypot(g->AbsRefX() - (x0 + x1) / 2, g->AbsRefY() - (y0 + y1) / 2); d < best) {
            best = d;
            group = g;
        }
    }
    ASSERT_NE(group, nullptr);
    auto *ring = ElementAs<TPolyLineAreaElement>(group->Geometry());
    const double inX = group->AbsRefX(), inY = group->AbsRefY();
    std::unique_ptr<TAreaElement> plain(ring->CreateAreaElementNoHole());
    double left = -1e300, right = 1e300;
    for (int i = 0; i + 1 < plain->GetCoordsCount(); ++i) {
        const double ax = plain->GetX(i), ay = plain->GetY(i), bx = plain->GetX(i + 1), by = plain->GetY(i + 1);
        if ((ay - inY) * (by - inY) >= 0)
            continue;
        const double x = ax + (inY - ay) * (bx - ax) / (by - ay);
        if (x < inX)
            left = std::max(left, x);
        else
            right = std::min(right, x);
    }
    ASSERT_LT(right - left, 1e6) << "the row through the point crosses the ring on both sides";
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    // The sample's own empty layers of the felling areas, their
    // construction lines and the loops.
    auto layerNamed = [&](const char *name) {
        auto *l = ElementAs<TRectEntity>(data->FindElementName(QString::fromLatin1(name)));
        EXPECT_TRUE(l && l->GetCount() == 0) << name;
        return l;
    };
    TRectEntity *construct = layerNamed("Konstrukce");
    TRectEntity *fellings = layerNamed("Tezby");
    layerNamed("SLU");
    auto *cut = new TPolyLineElement;
    cut->AddXY(left, inY);
    cut->AddXY(right, inY);
    cut->RecalculateRect();
    construct->AddAndUpdateRect(cut);
    const WeakRef<TPolyLineElement> cutRef(cut);

    auto *editor = new TEditorSRFPloch;
    editor->SetName(QStringLiteral("Těžby"));
    editor->SetFrameLevelName(QStringLiteral("ObjectModel.DATA.SkupinyPlochy"));
    editor->SetTargetLevelName(QStringLiteral("ObjectModel.DATA.Tezby"));
    editor->SetConstructLevelName(QStringLiteral("ObjectModel.DATA.Konstrukce"));
    editor->SetSluLevelName(QStringLiteral("ObjectModel.DATA.SLU"));
    auto *dialog = new TTezPDialog;
    dialog->SetSRFPictures(true);
    dialog->SetBordToSluAllow(true);
    editor->SetDialog(dialog);
    QStringList captions, skupiny, hatches;
    int answer = tezStore;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        auto &form = dynamic_cast<TTezPDialog_Form &>(f);
        captions << form.Caption();
        skupiny << form.Text(QStringLiteral("l_Skupina"));
        hatches = form.Items(QStringLiteral("ComboSRF"));
        if (answer == tezStore) {
            form.SetText(QStringLiteral("ed_Zpusob"), QStringLiteral("3"));
            form.SetText(QStringLiteral("ed_Nalehavost"), QStringLiteral("2"));
            form.SetText(QStringLiteral("ComboSRF"), QStringLiteral("1002"));
            savePicture("-tezba.png");
        }
        form.SetChecked(QStringLiteral("cb_ReturnLines"), true);
        return answer;
    });
    auto *lineTool = sampleTool<TPolyLineEditorNoFrame>(window.get());
    ASSERT_TRUE(lineTool);
    auto *toolGroup = ElementAs<TTechnology>(lineTool->FindOwnerClass(TTechnology::staticClass()));
    ASSERT_TRUE(toolGroup);
    toolGroup->AddTool(editor);
    zoomTo(inX, inY, 150);
    choose(editor);

    // A click in the northern half forms that half; OK makes one felling
    // area of it.
    const double clickY = inY + std::min(3.0, (ring->MaxY() - inY) / 2);
    ASSERT_TRUE(ring->XYIsInside(inX, clickY));
    input->move(input->pixelOf(inX, clickY));
    input->click(input->pixelOf(inX, clickY));
    settle();
    ASSERT_EQ(captions, QStringList{QStringLiteral("Nová plocha")});
    EXPECT_NE(skupiny.value(0), QStringLiteral("***")) << "the stand group under the click";
    EXPECT_TRUE(hatches.contains(QStringLiteral("1002"))) << "the sample's hatches in the picture list";
    ASSERT_EQ(fellings->GetCount(), 1);
    auto *felling = ElementAs<TTEZPlocha>(fellings->Get(0));
    ASSERT_TRUE(felling);
    EXPECT_EQ(felling->Zpusob(), 3);
    EXPECT_EQ(felling->Nalehavost(), 2);
    EXPECT_EQ(felling->Znacka(), 1002);
    auto *half = ElementAs<TAreaElement>(felling->Geometry());
    ASSERT_TRUE(half);
    std::unique_ptr<TAreaElement> whole(ring->CreateAreaElementNoHole());
    EXPECT_GT(half->GetArea(), 0);
    EXPECT_LT(half->GetArea(), whole->GetArea()) << "only the half under the click";
    EXPECT_TRUE(half->XYIsInside(inX, clickY));
    EXPECT_FALSE(half->XYIsInside(inX, inY - std::min(3.0, (inY - ring->MinY()) / 2)));
    EXPECT_FALSE(cutRef->IsMyOwner(construct)) << "the line now borders the felling area";

    // Filed under the stand group it lies in.
    TFindDETforTEZ filing;
    filing.SetDET(groups);
    filing.SetTEZ(fellings);
    filing.DoIt();
    EXPECT_EQ(felling->_Skupina(), group);

    // Deleted with its border returned: the line is back in the
    // construction layer.
    answer = tezDeleteArea;
    input->move(input->pixelOf(inX, clickY));
    input->click(input->pixelOf(inX, clickY));
    settle();
    EXPECT_EQ(captions.value(1), QStringLiteral("Stará plocha"));
    EXPECT_EQ(fellings->GetCount(), 0);
    ASSERT_TRUE(cutRef);
    EXPECT_TRUE(cutRef->IsMyOwner(construct));
}

// The sample ships its two parcel parts filed in its parcel model: area
// 600001, group 1, parcels 101/1 (south) and 102/1 (north) of one part
// each. A
// click inside the south part with the sample's parcel-part editor opens
// the parcel dialog on that part; number 102 typed there and confirmed
// moves the part to parcel 102, and parcel 101, left without parts, is
// gone from the model.
TEST_F(SampleProjectEditing, APartGivenAnotherNumberInTheParcelDialogMovesAndItsEmptyParcelGoes)
{
    TPolyLineAreaEditorNoFrame *editor = areaEditorWith<TKatastrPDialog>(window.get());
    ASSERT_NE(editor, nullptr) << "the sample's parcel-part editor files through the parcel dialog";
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *layer = ElementAs<TEntity>(data->FindElementName(QString::fromLatin1(vorem::sample::kParcelPartLayer)));
    ASSERT_TRUE(layer);
    auto *model = ElementAs<Tgis_ParcelModel>(data->FindElementClass(Tgis_ParcelModel::staticClass()));
    ASSERT_TRUE(model) << "the sample's parcel model";
    Tgis_Katastr *area = model->GetKatastrCislo(600001);
    ASSERT_TRUE(area);
    Tgis_ParcelaCast *south = nullptr;
    for (TElement *e : layer->Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        ASSERT_TRUE(part && part->Parcela());
        EXPECT_EQ(part->Parcela()->Katastr(), area);
        if (part->PARCIS() == 101)
            south = part;
    }
    ASSERT_TRUE(south);
    WeakRef<Tgis_Parcela> old(south->Parcela());
    // The sample's parcels are numbered 101/1 and 102/1.
    Tgis_Parcela *north = area->GetParcelaCislo(102, 1, -1);
    ASSERT_TRUE(north);
    ASSERT_EQ(north->PartCount(), 1);

    int runs = 0;
    QString shownNumber;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        ++runs;
        auto *form = dynamic_cast<TKatastrPDialog_Form *>(&f);
        if (!form)
            return 0;
        shownNumber = form->ed_Cislo->text();
        form->ed_Cislo->setText(QStringLiteral("102"));
        form->ed_CisloChange();
        const QString picture = qEnvironmentVariable("VOREM_EDITED_SAMPLE_PICTURE");
        if (auto *qt = dynamic_cast<vorem::shell::TQtForm *>(&f); qt && !picture.isEmpty()) {
            EXPECT_TRUE(qt->Window()->grab().save(picture + QStringLiteral("-parcela.png")));
        }
        form->OKButton()->click();
        return 0;
    });
    const double x = (south->MinX() + south->MaxX()) / 2, y = (south->MinY() + south->MaxY()) / 2;
    zoomTo(x, y, std::max(south->MaxX() - south->MinX(), south->MaxY() - south->MinY()));
    choose(editor);
    input->click(input->pixelOf(x, y));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownNumber, QStringLiteral("101")) << "the dialog shows the clicked part's parcel";
    EXPECT_EQ(old.get(), nullptr) << "parcel 101, left without parts, is gone";
    EXPECT_EQ(area->GetParcelaCislo(101, 1, -1), nullptr);
    EXPECT_EQ(south->Parcela(), north) << "the part is in parcel 102";
    EXPECT_EQ(north->PartCount(), 2);
    EXPECT_GE(layer->IndexOf(south), 0) << "and still in the map's parcel layer";
    ASSERT_TRUE(mainTool->Project());
    EXPECT_TRUE(mainTool->Project()->Modified());
}


// A land register exchange file of four parcels of about one hectare, all
// inside the sample's northern parcel part of 48.6 ha, chosen in the file
// dialog of the cadastral import: the parcels are drawn in the sample's
// parts layer, and a click inside one with the sample's parcel-part editor
// opens the parcel dialog on that parcel, not on the large part beneath.
// With VOREM_PARCEL_DIALOG_PICTURE set, the dialog is saved as that
// picture while it is answered.
TEST_F(SampleProjectEditing, AfterAnExchangeFileImportAClickOpensTheImportedParcelUnderIt)
{
    TPolyLineAreaEditorNoFrame *editor = areaEditorWith<TKatastrPDialog>(window.get());
    ASSERT_NE(editor, nullptr);
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *layer = ElementAs<TEntity>(data->FindElementName(QString::fromLatin1(vorem::sample::kParcelPartLayer)));
    ASSERT_TRUE(layer);
    const int before = layer->GetCount();

    const cadastretest::ExchangeFileOptions options = cadastretest::InsideSampleNorthPart();
    const QString file = QDir(folder).filePath(QStringLiteral("obec.vfk"));
    const cadastretest::GeneratedExchangeFile made = cadastretest::WriteExchangeFile(file, options);
    ASSERT_EQ(made.parcels.size(), 4u);
    host.clear();
    host.chosenFiles = {file};
    const int drawings = window->Drawings();
    TKatastrImport import;
    import.SetNoProgress(true);
    import.DoIt();
    settle();
    ASSERT_EQ(import.Error(), 0) << host.messages().join(u'|').toStdString();
    ASSERT_EQ(layer->GetCount(), before + 4) << "the parcels in the sample's parts layer";
    EXPECT_GT(window->Drawings(), drawings) << "and drawn";

    auto *imported = ElementAs<Tgis_ParcelaCast>(layer->Get(before + 1));
    ASSERT_TRUE(imported && imported->Parcela());
    double x = 0, y = 0;
    auto *ring = ElementAs<TAreaElement>(imported->Geometry());
    ASSERT_TRUE(ring);
    for (int i = 1; i < 64 && !ring->XYIsInside(x, y); ++i) {
        x = ring->MinX() + (ring->MaxX() - ring->MinX()) * i / 64;
        y = (ring->MinY() + ring->MaxY()) / 2;
    }
    ASSERT_TRUE(ring->XYIsInside(x, y));

    int runs = 0;
    QString shownNumber, shownArea;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        ++runs;
        auto *form = dynamic_cast<TKatastrPDialog_Form *>(&f);
        if (!form)
            return 0;
        shownNumber = form->ed_Cislo->text();
        shownArea = form->l_PlochaCasti->text();
        const QString picture = qEnvironmentVariable("VOREM_PARCEL_DIALOG_PICTURE");
        if (auto *qt = dynamic_cast<vorem::shell::TQtForm *>(&f); qt && !picture.isEmpty()) {
            EXPECT_TRUE(qt->Window()->grab().save(picture));
        }
        return int(mrCancel); // nothing written
    });
    zoomTo(x, y, 300);
    choose(editor);
    input->click(input->pixelOf(x, y));
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownNumber, QString::number(imported->PARCIS())) << "the imported parcel under the click";
    EXPECT_NE(shownNumber, QStringLiteral("101"));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    EXPECT_NE(shownArea, QString());
}

// A polygon of GEOS from a read-back area's ring; owned by the caller.
GEOSGeometry *sampleReadPolygon(GEOSContextHandle_t h, TAreaElement &ring)
{
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(ring.GetCoordsCount() + 1), 2);
    for (int i = 0; i <= ring.GetCoordsCount(); ++i) {
        const int k = i % ring.GetCoordsCount();
        GEOSCoordSeq_setXY_r(h, seq, unsigned(i), ring.GetX(k), ring.GetY(k));
    }
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// A GEOS context whose geometries go with it, also when a check fails.
struct SampleGeos {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry *> held;
    GEOSGeometry *keep(GEOSGeometry *g)
    {
        held.push_back(g);
        return g;
    }
    ~SampleGeos()
    {
        for (GEOSGeometry *g : held)
            GEOSGeom_destroy_r(h, g);
        GEOS_finish_r(h);
    }
};

TEST_F(SampleProjectEditing, ANodeOnTheUnitsEdgeCarriedMovesItsThreeLinesAndBothGroupsAndExportsSo)
{
    auto *editor = sampleTool<TNodeEditor>(window.get());
    ASSERT_NE(editor, nullptr) << "the sample's node editor";
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    // Every place on the unit's edge where exactly three line ends meet and
    // exactly two stand-group rings have a vertex; the one nearest the
    // middle of its side is carried.
    QHash<QPair<double, double>, std::vector<TPolyLineElement *>> ends;
    for (TElement *e : lines->Children())
        if (auto *o = ElementAs<TGeometryElement>(e))
            if (auto *l = ElementAs<TPolyLineElement>(o->Geometry()); l && l->GetCoordsCount() >= 2)
                for (int i : {0, l->GetCoordsCount() - 1})
                    ends[{l->GetX(i), l->GetY(i)}].push_back(l);
    std::vector<std::pair<TGeometryElement *, TPolyLineAreaElement *>> rings;
    for (TElement *e : groups->Children())
        for (TPolyLineAreaElement *ring : SampleGroupRings(ElementAs<TGeometryElement>(e)))
            rings.push_back({ElementAs<TGeometryElement>(e), ring});
    double nodeX = 0, nodeY = 0, best = 1e300;
    std::vector<TPolyLineElement *> nodeLines;
    std::vector<TPolyLineAreaElement *> nodeRings;
    for (auto it = ends.cbegin(); it != ends.cend(); ++it) {
        const auto [x, y] = it.key();
        const double side = (x == x0 || x == x1)   ? std::abs(y - (y0 + y1) / 2)
                            : (y == y0 || y == y1) ? std::abs(x - (x0 + x1) / 2)
                                                   : -1;
        if (side < 0 || it.value().size() != 3 || side >= best)
            continue;
        std::vector<TPolyLineAreaElement *> at;
        for (const auto &[group, ring] : rings)
            if (sampleRingHasVertex(*ring, x, y))
                at.push_back(ring);
        if (at.size() != 2)
            continue;
        best = side;
        nodeX = x;
        nodeY = y;
        nodeLines = it.value();
        nodeRings = at;
    }
    ASSERT_EQ(nodeLines.size(), 3u) << "no node of three lines and two groups on the unit's edge";
    // Carried 6 m along its side and 10 m into the unit.
    const double inX = nodeX == x0 ? 1 : nodeX == x1 ? -1 : 0, inY = inX != 0 ? 0 : nodeY == y0 ? 1 : -1;
    const double toX = nodeX + inX * 10 + inY * 6, toY = nodeY + inY * 10 + inX * 6;
    zoomTo(nodeX, nodeY, 60);
    choose(editor);
    ASSERT_EQ(editor->Level(), lines);
    const QPoint from = input->pixelOf(nodeX, nodeY), to = input->pixelOf(toX, toY);
    input->move(from);
    input->click(from);
    ASSERT_EQ(editor->SelectedNodes().size(), 1u) << "the node is picked";
    for (int step = 1; step <= 6; ++step)
        input->move(from + (to - from) * step / 6);
    savePicture("-uzel.png");
    input->click(to);
    settle();
    window->DoIt();
    settle();
    savePicture("-uzel-po.png");
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    // The three lines end at one new place, where the mouse let the node go
    // or snapped within 5 m of it.
    double movedX = 0, movedY = 0;
    {
        int atNew = 0;
        double dropX = 0, dropY = 0;
        input->modelOf(to, dropX, dropY);
        for (const TPolyLineElement *l : nodeLines)
            for (int i : {0, l->GetCoordsCount() - 1})
                if (std::hypot(l->GetX(i) - dropX, l->GetY(i) - dropY) <= 5.0 + 1e-6) {
                    ++atNew;
                    movedX = l->GetX(i);
                    movedY = l->GetY(i);
                }
        ASSERT_EQ(atNew, 3) << "each line's end follows the node";
        for (const TPolyLineElement *l : nodeLines) {
            const bool there = (l->GetX(0) == movedX && l->GetY(0) == movedY) ||
                               (l->GetX(l->GetCoordsCount() - 1) == movedX && l->GetY(l->GetCoordsCount() - 1) == movedY);
            EXPECT_TRUE(there) << "the ends meet at one place";
        }
        EXPECT_GT(std::hypot(movedX - nodeX, movedY - nodeY), 5.0) << "the node moved";
    }
    ASSERT_TRUE(mainTool->Project());
    EXPECT_TRUE(mainTool->Project()->Modified());
    SampleGeos geos;
    GEOSContextHandle_t h = geos.h;
    for (TPolyLineAreaElement *ring : nodeRings) {
        EXPECT_TRUE(sampleRingHasVertex(*ring, movedX, movedY)) << "the group's border follows";
        EXPECT_FALSE(sampleRingHasVertex(*ring, nodeX, nodeY));
        EXPECT_TRUE(ring->XYIsInsideNoHoles(ring->AbsRefX(), ring->AbsRefY())) << "the label point is inside";
        EXPECT_EQ(GEOSisValid_r(h, geos.keep(SampleRingPolygon(h, *ring))), 1);
    }

    // The unit exported as the unit export writes it, from the moved lines
    // and groups, into a block of this test's folder.
    TPolyLineCollection exportLines;
    for (TElement *e : lines->Children())
        if (auto *o = ElementAs<TGeometryElement>(e))
            if (auto *l = ElementAs<TPolyLineElement>(o->Geometry())) {
                auto *copy = new TPolyLineElement;
                for (int i = 0; i < l->GetCoordsCount(); ++i)
                    copy->AddXY(l->GetX(i), l->GetY(i));
                copy->RecalculateRect();
                auto *line = new TTopolLineElement;
                line->SetGeometry(copy);
                line->SetDruh(3);
                exportLines.AddAndUpdateRect(line);
            }
    TAreaCollection exportAreas;
    std::vector<GEOSGeometry *> all;
    for (const auto &[group, ring] : rings) {
        all.push_back(geos.keep(SampleRingPolygon(h, *ring)));
        auto *area = new TTopolAreaElement;
        area->SetGeometry(ring->CreateAreaElementNoHole());
        area->SetDruh(12);
        exportAreas.AddAndUpdateRect(area);
    }
    const QString block = QDir(folder).filePath(QStringLiteral("MAPA/UZEL.BLK"));
    ASSERT_TRUE(QDir().mkpath(block));
    {
        TExportLHCLinesAndAreas unitExport;
        unitExport.SetLinesEntity(&exportLines);
        unitExport.SetAreasEntity(&exportAreas);
        unitExport.SetBlockName(block);
        unitExport.SetHolesGroup(99);
        unitExport.SetFreeRegisterIfPossible(true);
        unitExport.DoIt();
    }
    settle();

    // Read back: each read-back area is matched to the moved ring it
    // covers exactly (GEOS: no area in their symmetric difference).
    auto sameShape = [&](GEOSGeometry *a, GEOSGeometry *b) {
        double da = 0, db = 0, dd = 0;
        GEOSArea_r(h, a, &da);
        GEOSArea_r(h, b, &db);
        if (std::abs(da - db) > 0.05)
            return false;
        GEOSArea_r(h, geos.keep(GEOSSymDifference_r(h, a, b)), &dd);
        return dd < 0.01;
    };
    TTopolAreaBoundaryReader areaReader;
    areaReader.CreateBlockWCS(block, nullptr);
    std::map<int, int> ringOfNumber; // read-back area number -> index in rings
    // Record 0 is the file's header.
    for (int number = 1; number < areaReader.GetSize(); ++number) {
        areaReader.SeekTo(number);
        std::unique_ptr<TTopolAreaElement> area(areaReader.ReadArea());
        auto *ring = area ? ElementAs<TAreaElement>(area->Geometry()) : nullptr;
        if (!ring || ring->GetCoordsCount() < 3)
            continue;
        GEOSGeometry *back = geos.keep(sampleReadPolygon(h, *ring));
        for (size_t i = 0; i < all.size(); ++i)
            if (sameShape(back, all[i])) {
                ringOfNumber[number] = int(i);
                break;
            }
    }
    EXPECT_EQ(ringOfNumber.size(), all.size()) << "every group's ring comes back";
    // Neighbours by the read-back lines' sides against neighbours by the
    // moved geometry: the rings whose borders share a stretch.
    TTopolLinReader lineReader;
    lineReader.CreateBlockWCS(block, nullptr);
    std::map<int, std::set<int>> sidesOf;
    for (int number = 1; number < lineReader.GetSize(); ++number) {
        lineReader.SeekTo(number);
        std::unique_ptr<TTopolLineElement> line(lineReader.ReadLin());
        if (!line)
            continue;
        const int left = line->LeftArea(), right = line->RightArea();
        if (left > 0 && right > 0 && left != right) {
            sidesOf[left].insert(right);
            sidesOf[right].insert(left);
        }
    }
    for (TPolyLineAreaElement *nodeRing : nodeRings) {
        const auto at = std::find_if(rings.begin(), rings.end(), [&](const auto &r) { return r.second == nodeRing; });
        const int index = int(at - rings.begin());
        int number = -1;
        for (const auto &[n, i] : ringOfNumber)
            if (i == index)
                number = n;
        ASSERT_GT(number, 0) << at->first->GetName().toStdString() << ": its moved border is read back";
        std::set<int> readNeighbours, movedNeighbours;
        for (int other : sidesOf[number]) {
            const auto found = ringOfNumber.find(other);
            readNeighbours.insert(found == ringOfNumber.end() ? -other : found->second);
        }
        GEOSGeometry *border = geos.keep(GEOSBoundary_r(h, all[size_t(index)]));
        for (size_t i = 0; i < all.size(); ++i) {
            if (int(i) == index)
                continue;
            GEOSGeometry *otherBorder = geos.keep(GEOSBoundary_r(h, all[i]));
            double length = 0;
            GEOSLength_r(h, geos.keep(GEOSIntersection_r(h, border, otherBorder)), &length);
            if (length > 0.01)
                movedNeighbours.insert(int(i));
        }
        EXPECT_FALSE(movedNeighbours.empty());
        EXPECT_EQ(readNeighbours, movedNeighbours) << at->first->GetName().toStdString();
    }
}

// The stand areas the map draws ("Porosty") and the stand groups are
// bordered by the stand-group lines the editors move: a vertex dragged on
// a border and stored moves the fills of both stands beside it, and the
// picture left in the window is the picture a whole redraw makes (no box
// of the edited line left over the labels). Ctrl+S in the map window saves the data file with the previous one as
// its backup; a second Ctrl+S without edits writes nothing; a fresh main
// tool opening the project reads the moved vertex back in both stand
// groups and both stand areas.
TEST_F(SampleProjectEditing, AMovedBorderMovesBothStandFillsAndCtrlSKeepsItForTheNextStart)
{
    auto *stands = ElementAs<TEntity>(
        ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")))
            ->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(stands);
    auto *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    auto [object, line] = innerLineNear(0.5, 0.5);
    ASSERT_NE(line, nullptr);
    // The stand areas whose border walks along the line: its two sides.
    auto standsBeside = [&](TPolyLineElement *border) {
        QStringList names;
        for (TElement *e : stands->Children()) {
            auto *ring = ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(e)->Geometry());
            EXPECT_TRUE(ring) << e->GetName().toStdString() << " is bordered by lines";
            if (ring && ring->IndexOf(border) >= 0)
                names << e->GetName();
        }
        names.sort();
        return names;
    };
    const QStringList neighbours = standsBeside(line);
    ASSERT_EQ(neighbours.size(), 2) << neighbours.join(QLatin1Char(',')).toStdString();

    zoomTo(line->GetX(1), line->GetY(1), 120);
    choose(editor);
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
    ASSERT_EQ(editor->PolyElement(), line);
    const QPoint from = input->pixelOf(line->GetX(1), line->GetY(1));
    input->drag(from, from + QPoint(14, -10), 6);
    input->key(vkReturn, ssCtrl);
    settle();
    const double x = line->GetX(1), y = line->GetY(1);
    for (TElement *e : stands->Children())
        if (neighbours.contains(e->GetName())) {
            auto *ring = ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(e)->Geometry());
            EXPECT_TRUE(sampleRingHasVertex(*ring, x, y)) << e->GetName().toStdString() << " follows the line";
        }
    ASSERT_TRUE(mainTool->Project()->Modified());

    // Where the two stands lie, what the store left drawn is what a whole
    // redraw draws: the old border gone, the fills and labels where the
    // moved border puts them, nothing over them.
    QRect changed;
    for (TElement *e : stands->Children())
        if (neighbours.contains(e->GetName())) {
            auto *ring = ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(e)->Geometry());
            changed |= QRect(input->pixelOf(ring->MinX(), ring->MaxY()), input->pixelOf(ring->MaxX(), ring->MinY()));
        }
    TImageCanvasDevice *device = window->ImageDevice();
    device->Canvas()->Finish();
    // Inside by two pixels: the region's edge is rounded to whole pixels.
    changed = changed.adjusted(2, 2, -2, -2) & device->Bitmap()->rect();
    ASSERT_FALSE(changed.isEmpty());
    const QImage afterStore = device->Bitmap()->copy(changed).convertToFormat(QImage::Format_RGB32);
    window->PostMsg(tm_Review, window.get(), nullptr, false);
    settle();
    device->Canvas()->Finish();
    const QImage redrawn = device->Bitmap()->convertToFormat(QImage::Format_RGB32);
    const QImage whole = redrawn.copy(changed);
    ASSERT_EQ(afterStore.size(), whole.size());
    QStringList differing;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            if (afterStore.pixel(x, y) != whole.pixel(x, y))
                differing << QStringLiteral("%1,%2").arg(x + changed.left()).arg(y + changed.top());
    // A left-over box or border differs in hundreds of pixels; a thick
    // dashed line crossing the region's edge may differ in a pixel where
    // its dash is cut.
    EXPECT_LE(differing.size(), 4) << "the store left something over the map at "
                                   << differing.mid(0, 10).join(QLatin1Char(' ')).toStdString();


    // Ctrl+S in the map window.
    const QByteArray before = fileBytes(dataFile());
    QAction *save = window->GraphicForm()->ExtendedWindow()->findChild<QAction *>(QStringLiteral("a_SaveProject"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    save->trigger();
    settle();
    EXPECT_FALSE(mainTool->Project()->Modified());
    const QByteArray saved = fileBytes(dataFile());
    EXPECT_NE(saved, before);
    EXPECT_EQ(fileBytes(vorem::project::BackupFileName(dataFile())), before) << "the previous data is the backup";
    // Nothing changed since: nothing is written.
    save->trigger();
    settle();
    EXPECT_EQ(fileBytes(dataFile()), saved);
    EXPECT_EQ(fileBytes(vorem::project::BackupFileName(dataFile())), before);

    // Quit and start again: a fresh main tool opens the project.
    input.reset();
    delete World();
    mainTool = new TMainTool;
    mainTool->CreateWorld();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(QDir(folder).filePath(QStringLiteral("Vzor.ZPR"))));
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    int groupsFollowing = 0;
    for (TElement *e : ElementAs<TEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")))->Children())
        for (TPolyLineAreaElement *ring : SampleGroupRings(ElementAs<TGeometryElement>(e)))
            groupsFollowing += sampleRingHasVertex(*ring, x, y) ? 1 : 0;
    EXPECT_EQ(groupsFollowing, 2);
    QStringList standsFollowing;
    for (TElement *e : ElementAs<TEntity>(data->FindElementName(QStringLiteral("Porosty")))->Children())
        if (auto *ring = ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(e)->Geometry());
            ring && sampleRingHasVertex(*ring, x, y))
            standsFollowing << e->GetName();
    standsFollowing.sort();
    EXPECT_EQ(standsFollowing, neighbours);
}

// A vertex dragged, then the right button on it opens "Stará linie",
// answered "Ukončit linii": the line is stored, and the release of that
// right button (queued behind the press the dialog answered) does not
// choose the line under it again and reopen the dialog.
TEST_F(SampleProjectEditing, UkoncitLiniiAfterADragDoesNotReopenStaraLinie)
{
    auto *editor = lineEditor();
    ASSERT_NE(editor, nullptr);
    auto [object, line] = innerLineNear(0.3, 0.6);
    ASSERT_NE(line, nullptr);
    zoomTo(line->GetX(1), line->GetY(1), 120);
    choose(editor);
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4));
    ASSERT_EQ(editor->PolyElement(), line);
    const QPoint from = input->pixelOf(line->GetX(1), line->GetY(1)), to = from + QPoint(10, 8);
    input->drag(from, to, 5);
    dialogs = 0;
    input->press(to, mbRight);
    EXPECT_EQ(dialogs, 1) << "Stará linie opens on the right button";
    input->release(to, mbRight);
    settle();
    EXPECT_EQ(dialogs, 1) << "Stará linie opened again after Ukončit linii";
    EXPECT_EQ(editor->PolyElement(), nullptr) << "the line is stored and no line is edited";
    EXPECT_TRUE(mainTool->Project()->Modified());
    // A whole right click on the line chooses it with its dialog again.
    input->click(input->pixelOf((line->GetX(0) * 3 + line->GetX(1)) / 4, (line->GetY(0) * 3 + line->GetY(1)) / 4),
                 mbRight);
    settle();
    EXPECT_EQ(dialogs, 2);
}

// With edits not saved, closing the map window asks "Uložit změny?":
// Storno keeps the window open and the edits unsaved, Ne closes it without
// writing; quitting then asks the same, and Ano saves before the end.
// Under a virtual X screen (VOREM_SAVE_QUESTION_PICTURE names the file)
// the question is a real message box over the map window, taken as a
// picture and answered "Storno".
TEST_F(SampleProjectEditing, UnsavedEditsAreAskedAboutWhenTheMapWindowClosesOrTheProgramEnds)
{
    const QByteArray before = fileBytes(dataFile());
    mainTool->Project()->SetModified(true);
    QWidget *shown = window->GraphicForm()->ExtendedWindow()->window();
    const QString picture = qEnvironmentVariable("VOREM_SAVE_QUESTION_PICTURE");
    std::optional<vorem::shell::QtHost> real;
    if (!picture.isEmpty()) {
        real.emplace();
        port::setHost(&*real);
        shown->raise();
        shown->activateWindow();
        settle();
        // Taken once the box shows, then answered "Storno".
        QTimer::singleShot(800, [picture] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            EXPECT_EQ(box->text(), QStringLiteral("Uložit změny?"));
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            captions.sort();
            EXPECT_EQ(captions, QStringList({QStringLiteral("Ano"), QStringLiteral("Ne"), QStringLiteral("Storno")}));
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(picture)) << picture.toStdString();
            box->button(QMessageBox::Cancel)->click();
        });
    } else {
        host.answers = {port::MsgButton::Cancel};
    }
    shown->close();
    settle();
    port::setHost(&host);
    ASSERT_TRUE(window) << "Storno keeps the map window";
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(mainTool->Project()->Modified());
    if (picture.isEmpty()) {
        EXPECT_EQ(host.calls.back().text, QStringLiteral("Uložit změny?"));
    }

    host.answers = {port::MsgButton::No};
    shown->close();
    for (int i = 0; i < 5; ++i)
        pump();
    EXPECT_FALSE(window) << "Ne closes the map window";
    EXPECT_TRUE(mainTool->Project()->Modified()) << "the edits stay, unsaved";
    EXPECT_EQ(fileBytes(dataFile()), before);

    // The program's end asks instead of "Opravdu ukončit aplikaci?".
    host.clear();
    host.answers = {port::MsgButton::Cancel};
    EXPECT_FALSE(mainTool->Shutdown(true));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls.back().text, QStringLiteral("Uložit změny?"));
    EXPECT_EQ(fileBytes(dataFile()), before);
    host.answers = {port::MsgButton::Yes};
    EXPECT_TRUE(mainTool->Shutdown(true));
    EXPECT_FALSE(mainTool->Project()->Modified());
    EXPECT_NE(fileBytes(dataFile()), before);
    EXPECT_EQ(fileBytes(vorem::project::BackupFileName(dataFile())), before);
}

// The second project (the sample's files under other layer names, project
// "Druhy"): a border vertex moved on its stand-group lines and the project
// marked changed, as a stored edit leaves them, is written by Ctrl+S of its
// map window into "Druhy.zuk" (the previous file kept as "Druhy.ZU_"), and
// a fresh main tool opening "Druhy.ZPR" reads it in both stand groups and
// both stand areas beside the line.
TEST_F(SampleProjectEditing, OnTheSecondProjectCtrlSSavesAMovedBorderForTheNextStart)
{
    QTemporaryDir second;
    QString reason;
    ASSERT_TRUE(SecondProjectFixture::Write(second.path(), programFolder(), &reason)) << reason.toStdString();
    WeakRef<TGraphicForm> other(SecondProjectFixture::Open(*mainTool, second.path()));
    ASSERT_TRUE(other);
    ASSERT_EQ(mainTool->Project()->GetName(), QStringLiteral("Druhy"));
    auto layerOf = [](TEntity *data, const char *sampleName) {
        return ElementAs<TEntity>(
            data->FindElementName(SecondProjectFixture::SecondLayerName(QString::fromLatin1(sampleName))));
    };
    auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    TEntity *borders = layerOf(data, "SkupinyLinie");
    ASSERT_TRUE(borders);
    // A line of three vertices bordering two stand areas.
    TPolyLineElement *line = nullptr;
    for (TElement *e : borders->Children()) {
        auto *l = ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(e)->Geometry());
        int areas = 0;
        for (int i = 0; l && i < l->GetOwnersCount(); ++i)
            areas += dynamic_cast<TPolyLineAreaElement *>(l->GetOwnerEntity(i)) ? 1 : 0;
        if (l && l->GetCoordsCount() == 3 && areas == 2) {
            line = l;
            break;
        }
    }
    ASSERT_TRUE(line) << "a border of two stand groups (whose rings the stand areas share)";
    const double x = line->GetX(1) + 3.5, y = line->GetY(1) - 2.25;
    line->SetX(1, x);
    line->SetY(1, y);
    mainTool->Project()->SetModified(true);
    const QString dataFile = QDir(second.path()).filePath(QStringLiteral("Druhy.zuk"));
    const QByteArray before = fileBytes(dataFile);
    ASSERT_FALSE(before.isEmpty());
    QAction *save = other->GraphicForm()->ExtendedWindow()->findChild<QAction *>(QStringLiteral("a_SaveProject"));
    ASSERT_TRUE(save);
    save->trigger();
    for (int i = 0; i < 5; ++i)
        pump();
    EXPECT_FALSE(mainTool->Project()->Modified());
    EXPECT_EQ(fileBytes(QDir(second.path()).filePath(QStringLiteral("Druhy.ZU_"))), before);

    input.reset();
    delete World();
    mainTool = new TMainTool;
    mainTool->CreateWorld();
    ASSERT_TRUE(mainTool->LoadProjectFromFile(SecondProjectFixture::ProjectFile(second.path())));
    data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    int groups = 0, stands = 0;
    for (TElement *e : layerOf(data, "SkupinyPlochy")->Children())
        for (TPolyLineAreaElement *ring : SampleGroupRings(ElementAs<TGeometryElement>(e)))
            groups += sampleRingHasVertex(*ring, x, y) ? 1 : 0;
    for (TElement *e : layerOf(data, "Porosty")->Children())
        if (auto *ring = ElementAs<TPolyLineAreaElement>(ElementAs<TGeometryElement>(e)->Geometry()))
            stands += sampleRingHasVertex(*ring, x, y) ? 1 : 0;
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(stands, 2);
}

// The drawing of a moved border: the middle vertex of a stand border near
// the unit's middle put 9 m east and 6 m south, the project saved, and the
// saved map drawn around the unit's middle matches its golden picture:
// both stands' fills and the thin border follow the vertex.
TEST_F(SampleProjectEditing, TheSavedMapAfterABorderMoveMatchesItsGoldenPicture)
{
    auto [object, line] = innerLineNear(0.5, 0.5);
    ASSERT_NE(line, nullptr);
    line->SetX(1, line->GetX(1) + 9);
    line->SetY(1, line->GetY(1) - 6);
    line->RecalculateRect();
    mainTool->Project()->SetModified(true);
    ASSERT_TRUE(mainTool->SaveProject());
    QString reason;
    const QImage drawn =
        vorem::sample::RenderSampleMapOver(folder, 480, 360, 4, {}, &reason).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(drawn.isNull()) << reason.toStdString();
    const QString golden = QStringLiteral(VOREM_EDITORS_TEST_DATA "/sample-border-moved.png");
    if (qEnvironmentVariableIsSet("VOREM_WRITE_GOLDEN"))
        drawn.save(golden);
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    EXPECT_EQ(drawn, expected.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace pluvo::test
