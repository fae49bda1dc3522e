// The tool group "Editory" (Nastroje/Editory.qex): each tool chosen by its
// button becomes the map window's active tool on the project's own layers
// (the second project's roles asked once in "Volba vrstev"); the unit
// finder's button opens the finder window; the measuring tools show their
// monitor.

#include "app/shell/tests/entries/EntryCases.h"

#include "platform/core/tools/t_Tool.h"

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
        {QStringLiteral("Editory/MereniDelky"), {},
         [](EntryRun &run) { return run.active(QStringLiteral("MereniDelky")); }},
        {QStringLiteral("Editory/MereniPlochy"), {},
         [](EntryRun &run) { return run.active(QStringLiteral("MereniPlochy")); }},
    };
}
