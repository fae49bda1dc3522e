// The tool group "Kresba" (Nastroje/Kresba.qex): each drawing editor chosen
// by its button becomes the map window's active tool on the project's own
// layers.

#include "app/shell/tests/entries/EntryCases.h"

// Builds a table in which each row pairs an entry key with a check that runs after the entry's
// button has been triggered. The installed-entries test finds the button by comparing the key
// exactly with group name, slash and tool name, so a renamed, missing or repeated key fails its
// listing test. The empty second field means that nothing is prepared before the click.
VOREM_ENTRY_CASES(Kresba)
{
    using namespace vorem::shell::entries;
    // Property names differ between tools and must be spelled as each tool has them: the SLU layer
    // is SluLevelName for SrafovanePlochy but SLULevel for Slucky and Pulslucky.
    return {
        {QStringLiteral("Kresba/EditorBodu"), {}, ActiveOn(QStringLiteral("EditorBodu"), {{"LevelName", "Body"}})},
        {QStringLiteral("Kresba/EditorTextu"), {}, ActiveOn(QStringLiteral("EditorTextu"), {{"LevelName", "Popisy"}})},
        {QStringLiteral("Kresba/RovnobezneLinie"), {},
         ActiveOn(QStringLiteral("RovnobezneLinie"), {{"LevelName", "Linie"}, {"Level1Name", "Linie"}})},
        {QStringLiteral("Kresba/ZipHranic"), {},
         ActiveOn(QStringLiteral("ZipHranic"), {{"LevelName", "SkupinyLinie"}, {"Level1Name", "ParcelyCastiLinie"}})},
        {QStringLiteral("Kresba/SrafovanePlochy"), {},
         ActiveOn(QStringLiteral("SrafovanePlochy"), {{"FrameLevelName", "SkupinyPlochy"},
                                                     {"TargetLevelName", "Tezby"},
                                                     {"ConstructLevelName", "Konstrukce"},
                                                     {"SluLevelName", "SLU"}})},
        {QStringLiteral("Kresba/Slucky"), {},
         ActiveOn(QStringLiteral("Slucky"), {{"DetLevel", "SkupinyLinie"}, {"SLULevel", "SLU"}})},
        {QStringLiteral("Kresba/Pulslucky"), {},
         ActiveOn(QStringLiteral("Pulslucky"), {{"DetLevel", "SkupinyLinie"}, {"SLULevel", "SLU"}})},
        {QStringLiteral("Kresba/EditorAnotaci"), {},
         ActiveOn(QStringLiteral("EditorAnotaci"), {{"LevelName", "Anotace"}})},
    };
}
