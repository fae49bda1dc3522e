// The tool group "Popisy" (Nastroje/Popisy.qex): each text, symbol and
// annotation tool opens its parameter dialog on the project's layers.

#include "app/shell/tests/entries/ToolDialogCases.h"

VOREM_ENTRY_CASES(Popisy)
{
    using namespace vorem::shell::entries;
    const QString texts = QStringLiteral("Popisy");
    const QString points = QStringLiteral("Body");
    const QString annotations = QStringLiteral("Anotace");
    const QString areas = QStringLiteral("SkupinyPlochy");
    return {
        ToolDialogCase(QStringLiteral("Popisy/ObdelnikyTextu"), {{QStringLiteral("Input"), texts}}),
        ToolDialogCase(QStringLiteral("Popisy/RozdeleniTextu"), {{QStringLiteral("Input"), texts}}),
        ToolDialogCase(QStringLiteral("Popisy/TextyNaLinie"), {{QStringLiteral("Input"), texts}}),
        ToolDialogCase(QStringLiteral("Popisy/TextyNaPlochy"), {{QStringLiteral("Input"), texts}}),
        ToolDialogCase(QStringLiteral("Popisy/ZnackyNaLinie"), {{QStringLiteral("Input"), points}}),
        ToolDialogCase(QStringLiteral("Popisy/ZnackyNaPlochy"), {{QStringLiteral("Input"), points}}),
        ToolDialogCase(QStringLiteral("Popisy/TvorbaPopisu"), {{QStringLiteral("Input"), areas}}),
        ToolDialogCase(QStringLiteral("Popisy/PopisyZTextu"),
                       {{QStringLiteral("Input"), areas}, {QStringLiteral("Texts"), texts}}),
        ToolDialogCase(QStringLiteral("Popisy/PopisyNaTexty"), {{QStringLiteral("Input"), annotations}}),
        // The sample's annotation layer is no annotation collection yet: not
        // offered.
        ToolDialogCase(QStringLiteral("Popisy/ViditelnostTextu")),
    };
}
