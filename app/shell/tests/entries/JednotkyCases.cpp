// The tool group "Jednotky" (Nastroje/Jednotky.qex): each unit tool opens
// its parameter dialog on the project's layers.

#include "app/shell/tests/entries/ToolDialogCases.h"

// Builds a table of dialog cases, one per tool, and returns it by value. Each case takes the
// tool's path and, where given, pairs of a parameter name and the layer name that goes with it;
// DuplikaceModelu, VyrovnaniVymer and DeleniLHC pass the path alone. Parameter names are spelled
// per tool, so DetLayer in PropojeniDET and DETLayer in Vrstva1VT are distinct strings.
VOREM_ENTRY_CASES(Jednotky)
{
    using namespace vorem::shell::entries;
    // Held once because four cases pair a parameter with this line layer, from LIN_DET to
    // MasterLines.
    const QString lines = QStringLiteral("SkupinyLinie");
    // Likewise shared by four cases, under Input, DetLayer, DETAreas and DETLayer.
    const QString areas = QStringLiteral("SkupinyPlochy");
    return {
        ToolDialogCase(QStringLiteral("Jednotky/GeometrieJednotek"),
                       {{QStringLiteral("LIN_DET"), lines}, {QStringLiteral("ForestModel"), QStringLiteral("LHC")}}),
        ToolDialogCase(QStringLiteral("Jednotky/VyberHranic"), {{QStringLiteral("Input"), lines}}),
        ToolDialogCase(QStringLiteral("Jednotky/VyberSkupin"), {{QStringLiteral("Input"), areas}}),
        ToolDialogCase(QStringLiteral("Jednotky/PropojeniDET"), {{QStringLiteral("DetLayer"), areas}}),
        ToolDialogCase(QStringLiteral("Jednotky/SpojeniModelu"), {{QStringLiteral("ForestModel"), QStringLiteral("LHC")}}),
        ToolDialogCase(QStringLiteral("Jednotky/DuplikaceModelu")),
        ToolDialogCase(QStringLiteral("Jednotky/CisteniModelu"), {{QStringLiteral("DETAreas"), areas}}),
        ToolDialogCase(QStringLiteral("Jednotky/VyrovnaniVymer")),
        ToolDialogCase(QStringLiteral("Jednotky/HraniceHRK"), {{QStringLiteral("Lines_Source"), lines}}),
        ToolDialogCase(QStringLiteral("Jednotky/Vrstva1VT"), {{QStringLiteral("DETLayer"), areas}}),
        ToolDialogCase(QStringLiteral("Jednotky/DeleniLHC")),
        ToolDialogCase(QStringLiteral("Jednotky/SpojeniLinii"), {{QStringLiteral("MasterLines"), lines}}),
    };
}
