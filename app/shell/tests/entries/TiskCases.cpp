// The tool group "Tisk" (Nastroje/Tisk.qex): the page layout opens in a
// viewer over the project's data, a map sheet chosen by name opens in a
// viewer as a layout of the project's data, the view is exported as a GeoTIFF, the
// rasters of a folder join the project's raster layer, the georeferencing
// tool opens its window on that layer.

#include "app/shell/tests/entries/EntryCases.h"

#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_MapPrintTools.h"
#include "app/shell/map/t_MapSheetTool.h"
#include "app/shell/map/t_Viewer.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/layout/sheets/SheetSystemFiles.h"
#include "platform/layout/views/e_View.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace vorem::shell::entries;

// The layout dialog confirmed as it is offered, once it shows (tried every
// 50 ms for five seconds).
void tiskConfirmWhenShown(int tries)
{
    QTimer::singleShot(50, [tries] {
        if (auto *dialog = dynamic_cast<pluvo::TMapLayoutDialog *>(QApplication::activeModalWidget())) {
            dialog->findChild<QDialogButtonBox *>()->buttons().first()->click();
            return;
        }
        if (tries > 0)
            tiskConfirmWhenShown(tries - 1);
    });
}

void tiskConfirmLayoutDialog(EntryRun &)
{
    tiskConfirmWhenShown(100);
}

bool tiskLayoutShown(EntryRun &run)
{
    auto *tool = dynamic_cast<pluvo::TMapPageLayoutTool *>(run.tool);
    pluvo::TFormToolManager *viewer = tool ? tool->Viewer() : nullptr;
    auto *envelope = viewer ? dynamic_cast<pluvo::TEntity *>(viewer->Envelope()) : nullptr;
    auto *layout = envelope && envelope->GetCount() > 0 ? dynamic_cast<pluvo::TDesktop *>(envelope->Get(0)) : nullptr;
    auto *view = layout ? dynamic_cast<pluvo::TView *>(layout->FindElementName(QStringLiteral("MAIN"))) : nullptr;
    EXPECT_TRUE(view) << "a layout with the map's view in the viewer";
    // The view shows the project's data, whatever its layers are called.
    return view && view->Model() == pluvo::MapWindowData(run.map) && viewer->Visible();
}

QString tiskExportFile(const EntryRun &run)
{
    return QDir(run.folder).filePath(QStringLiteral("Pohled.tif"));
}

QString tiskRasterFolder(const EntryRun &run)
{
    return QDir(run.folder).filePath(QStringLiteral("rastry"));
}

pluvo::TEntity *tiskRasterLayer(const EntryRun &run)
{
    return pluvo::LevelOfCommandLine(QStringLiteral("ObjectModel.DATA.") + run.layer(QStringLiteral("Rastry")), nullptr);
}

} // namespace

VOREM_ENTRY_CASES(Tisk)
{
    return {
        {QStringLiteral("Tisk/RozvrzeniStranky"), tiskConfirmLayoutDialog, tiskLayoutShown},
        {QStringLiteral("Tisk/MapovyList"),
         [](EntryRun &run) {
             // The sheet list as the installation computes it.
             QFile list(QDir(run.programFolder).filePath(QStringLiteral("MAPLSMO.TXT")));
             EXPECT_TRUE(list.open(QIODevice::WriteOnly) && list.write(pluvo::StateMapSheetListText()) > 0);
         },
         [](EntryRun &run) {
             auto *tool = dynamic_cast<pluvo::TMapSheetTool *>(run.tool);
             if (!ActiveOn(QStringLiteral("MapovyList"))(run) || !tool || !tool->Form() || !tool->Form()->isVisible())
                 return false;
             // The 1:10 000 sheet over the middle of the data, by name.
             tool->Form()->cb_Sheet->setEditText(QStringLiteral("2952 6-2"));
             tool->Form()->b_Open->click();
             run.pump();
             pluvo::TFormToolManager *viewer = tool->Viewer();
             auto *envelope = viewer ? dynamic_cast<pluvo::TEntity *>(viewer->Envelope()) : nullptr;
             auto *layout =
                 envelope && envelope->GetCount() > 0 ? dynamic_cast<pluvo::TDesktop *>(envelope->Get(0)) : nullptr;
             auto *view = layout ? dynamic_cast<pluvo::TView *>(layout->FindElementName(QStringLiteral("MAIN"))) : nullptr;
             EXPECT_TRUE(view) << "the sheet's layout in a viewer";
             return view && view->Model() == pluvo::MapWindowData(run.map) && viewer->Visible();
         }},
        {QStringLiteral("Tisk/ExportObrazku"),
         [](EntryRun &run) {
             QFile::remove(tiskExportFile(run));
             run.host->chosenFiles.push_back(tiskExportFile(run));
         },
         [](EntryRun &run) { return QFileInfo(tiskExportFile(run)).size() > 0; }},
        {QStringLiteral("Tisk/RastryZeSlozky"),
         [](EntryRun &run) {
             // A folder with one placed raster: the view as a GeoTIFF.
             QDir().mkpath(tiskRasterFolder(run));
             QString message;
             EXPECT_TRUE(pluvo::TMapPictureExportTool::ExportView(
                 run.map, QDir(tiskRasterFolder(run)).filePath(QStringLiteral("mapa.tif")), message))
                 << message.toStdString();
             run.host->chosenFiles.push_back(tiskRasterFolder(run));
         },
         [](EntryRun &run) {
             pluvo::TEntity *layer = tiskRasterLayer(run);
             EXPECT_TRUE(layer) << "the project's raster layer";
             return layer && layer->GetElement(QDir(tiskRasterFolder(run)).filePath(QStringLiteral("mapa.tif")));
         }},
        {QStringLiteral("Tisk/Georeferencovani"), {},
         [](EntryRun &run) {
             auto *tool = dynamic_cast<pluvo::TRasterTransformer *>(run.tool);
             if (!ActiveOn(QStringLiteral("Georeferencovani"), {{"RasterLayerName", "Rastry"}})(run) || !tool ||
                 !tool->Form() || !tool->Form()->Window() || !tool->Form()->Window()->isVisible())
                 return false;
             // The map window resized while the tool is active (moved aside
             // for its window) draws its map again: the tool leaves the
             // window's resize to the window.
             const int drawings = run.map->Drawings();
             run.map->PostMsg(pluvo::tm_Resize, run.map, nullptr, false);
             run.pump();
             EXPECT_GT(run.map->Drawings(), drawings) << "the map window did not draw again";
             return run.map->Drawings() > drawings;
         }},
    };
}
