// The tool group "Editory" (Nastroje/Editory.qex): each tool chosen by its
// button becomes the map window's active tool on the project's own layers
// (the second project's roles asked once in "Volba vrstev"); the unit
// finder's button opens the finder window; the measuring tools show their
// monitor ("Délka … m", "Plocha … ha").

#include "app/shell/tests/entries/EntryCases.h"

#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "app/shell/tools/t_ViewFrames.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/tools/t_Technology.h"

namespace vorem::shell::entries {
namespace {

// The caption of the map window's measure monitor after three clicks of
// the measuring tool on the map.
QString MeasuredAfterClicks(EntryRun &run)
{
    for (const QPoint at : {QPoint(300, 300), QPoint(420, 300), QPoint(420, 400)})
        run.input->click(at);
    run.pump();
    pluvo::TTechnology *monitors = run.map->Monitors();
    for (int i = 0; monitors && i < monitors->ToolCount(); ++i)
        if (auto *monitor = dynamic_cast<TMeasureMonitorFrame *>(monitors->GetTool(i)))
            return monitor->Caption();
    return QString();
}

} // namespace
} // namespace vorem::shell::entries

VOREM_ENTRY_CASES(Editory)
{
    using namespace vorem::shell::entries;
    return {
        {QStringLiteral("Editory/EditorLinii"), {},
         ActiveOn(QStringLiteral("EditorLinii"), {{QStringLiteral("LevelName"), QStringLiteral("SkupinyLinie")},
                                                 {QStringLiteral("SnapLevels"), QStringLiteral("SkupinyLinie")}})},
        {QStringLiteral("Editory/Plochovani"), {},
         ActiveOn(QStringLiteral("Plochovani"), {{QStringLiteral("LinesLevel"), QStringLiteral("SkupinyLinie")},
                                                {QStringLiteral("OldAreasLevel"), QStringLiteral("SkupinyPlochy")}})},
        {QStringLiteral("Editory/CastiParcel"), {},
         ActiveOn(QStringLiteral("CastiParcel"), {{QStringLiteral("LinesLevel"), QStringLiteral("ParcelyCastiLinie")},
                                                 {QStringLiteral("OldAreasLevel"), QStringLiteral("ParcelyCasti")}})},
        {QStringLiteral("Editory/DeleniLinii"), {},
         ActiveOn(QStringLiteral("DeleniLinii"), {{QStringLiteral("LevelName"), QStringLiteral("SkupinyLinie")}})},
        {QStringLiteral("Editory/EditorUzlu"), {},
         ActiveOn(QStringLiteral("EditorUzlu"), {{QStringLiteral("LevelName"), QStringLiteral("SkupinyLinie")},
                                                {QStringLiteral("SnapLevelName"), QStringLiteral("SkupinyLinie")}})},
        {QStringLiteral("Editory/Poznamky"), {},
         ActiveOn(QStringLiteral("Poznamky"), {{QStringLiteral("LevelName"), QStringLiteral("Poznamky")}})},
        {QStringLiteral("Editory/EditorRastru"), {},
         ActiveOn(QStringLiteral("EditorRastru"), {{QStringLiteral("RasterLayerName"), QStringLiteral("Rastry")}})},
        // The finder's button opens its window.
        {QStringLiteral("Editory/Hledani"), {},
         [](EntryRun &run) { return run.tool && run.tool->GetPropertyBooleanByName(QStringLiteral("Active")); }},
        // Measuring: three clicks, the value in the window's measure
        // monitor.
        {QStringLiteral("Editory/MereniDelky"), {},
         [](EntryRun &run) {
             const QString shown = MeasuredAfterClicks(run);
             return run.active(QStringLiteral("MereniDelky")) && shown.startsWith(QStringLiteral("Délka ")) &&
                    shown.endsWith(QStringLiteral(" m"));
         }},
        {QStringLiteral("Editory/MereniPlochy"), {},
         [](EntryRun &run) {
             const QString shown = MeasuredAfterClicks(run);
             return run.active(QStringLiteral("MereniPlochy")) && shown.startsWith(QStringLiteral("Plocha ")) &&
                    shown.endsWith(QStringLiteral(" ha"));
         }},
    };
}
