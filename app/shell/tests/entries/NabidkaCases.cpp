// The menu "LHP" of the installed start script (NABIDKA): each item opens
// its window or does its run on the plan beside the program.

#include "app/shell/tests/entries/EntryCases.h"

#include "app/shell/DataEntryWindow.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/thematic/t_ThematicEditors.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/thematic/e_ThematicMaps.h"

#include <QDir>
#include <QFile>

namespace vorem::shell::entries {
namespace {

// The project's maps, made when the project has none, so that the
// thematic maps window has maps to show.
void projectMaps(EntryRun &)
{
    pluvo::TObjectModel *model = pluvo::World()->ObjectModel();
    if (model->FindElementName(QStringLiteral("MAPS")))
        return;
    auto *maps = new pluvo::TThematicMaps;
    maps->SetName(QStringLiteral("MAPS"));
    maps->SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
    maps->SetNewMap(QStringLiteral("Porostní mapa"));
    maps->SetMapName(QStringLiteral("Porostní mapa"));
    maps->LastMap()->SetNewLayer(QStringLiteral("Layers"));
    model->AddElement(maps);
}

QString exportFile(const EntryRun &run)
{
    return QDir(run.folder).filePath(QStringLiteral("plan.xml"));
}

} // namespace
} // namespace vorem::shell::entries

VOREM_ENTRY_CASES(Nabidka)
{
    using namespace vorem::shell::entries;
    return {
        {QStringLiteral("LHP/Plochý &pohled porostu…"), {},
         [](EntryRun &run) {
             return run.shown<vorem::shell::FlatViewWindow>(QStringLiteral("Plochý pohled – porost 1A1")) != nullptr;
         }},
        {QStringLiteral("LHP/&Zadání dřevin porostu…"), {},
         [](EntryRun &run) {
             return run.shown<vorem::shell::DataEntryWindow>(QStringLiteral("Zadání dřevin – porost 1A1")) != nullptr;
         }},
        {QStringLiteral("LHP/&Výpočty LHP"), {},
         [](EntryRun &run) { return run.messageShown(QStringLiteral("Výpočty LHP: zapsáno souborů ")); }},
        {QStringLiteral("LHP/&Sestavy LHP"), {},
         [](EntryRun &run) { return run.messageShown(QStringLiteral("Výpočty a sestavy LHP: zapsáno souborů ")); }},
        {QStringLiteral("LHP/&Export LHP do XML…"), [](EntryRun &run) { run.host->chosenFiles = {exportFile(run)}; },
         [](EntryRun &run) {
             return run.messageShown(QStringLiteral("Export LHP do XML: zapsáno souborů 1 ")) &&
                    QFile::exists(exportFile(run));
         }},
        {QStringLiteral("LHP/Lesní mapa do &GeoPackage…"),
         [](EntryRun &run) { run.host->chosenFiles = {QDir(run.folder).filePath(QStringLiteral("LesniMapa.gpkg"))}; },
         [](EntryRun &run) {
             return run.messageShown(QStringLiteral("Lesní mapa do GeoPackage: zapsán soubor ")) &&
                    QFile::exists(QDir(run.folder).filePath(QStringLiteral("LesniMapa.gpkg")));
         }},
        {QStringLiteral("LHP/Tematické &mapy"), projectMaps,
         [](EntryRun &run) {
             for (int i = 0; i < run.mainTool->ToolCount(); ++i)
                 if (auto *editor = dynamic_cast<pluvo::TThematicMaps_Editor *>(run.mainTool->GetTool(i)))
                     return editor->Visible();
             return false;
         }},
        // Without a server the login form is left: the list stays shut.
        {QStringLiteral("LHP/Seznam &LHC (centrální databáze)…"), {},
         [](EntryRun &run) {
             bool login = false;
             for (const auto &call : run.host->calls)
                 login = login || call.kind == QLatin1String("login");
             return login && run.messageShown(QStringLiteral("Databáze LHC nebude otevřena."));
         }},
    };
}
