#include "platform/geometry/areas/t_ClearLines.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/areas/LineJoining.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TClearLines, TTool, "t_ClearLines")

void TClearLines::declareProperties(PropertyTable<TClearLines> &t)
{
    t.add("SnapDistance", &Self::SnapDistance, &Self::SetSnapDistance);
    t.add("SelfTest", &Self::SelfTest, &Self::SetSelfTest);
    t.add("FixedLines", &Self::FixedLines, &Self::SetFixedLines);
    t.add("OnlyEnds", &Self::OnlyEnds, &Self::SetOnlyEnds);
}

void TClearLines::DoIt()
{
    auto *input = ElementAs<TRectEntity>(Input());
    if (!input)
        return;
    const QString name = QStringLiteral("Extrakce Geom. linií");
    // The collections hold the lines beside their layers (a piece cut off a
    // line joins both); the lines stay with their layers when the
    // collections go.
    std::unique_ptr<TRectEntity> fixed;
    std::unique_ptr<TRectEntity> lines;
    try {
        TEntity *fixedSource = FixedLines();
        if (fixedSource && !fixedSource->NoElements()) {
            fixed = std::make_unique<TPolyLineString>();
            THledacLinii finder;
            finder.SetName(name + QStringLiteral(" FIX"));
            finder.SetInput(fixedSource);
            finder.SetOutput(fixed.get());
            finder.DoIt();
        }
        lines = std::make_unique<TPolyLineString>();
        THledacLinii finder;
        finder.SetName(name);
        finder.SetInput(input);
        finder.SetOutput(lines.get());
        finder.DoIt();
    } catch (...) {
        port::showError(QStringLiteral("Chyba při hledání linií"));
        return;
    }
    LineJoiningSettings settings;
    settings.snapDistance = m_snapDistance > 0 ? m_snapDistance : 0.01;
    settings.selfTest = m_selfTest;
    settings.onlyEnds = m_onlyEnds;
    if (!JoinLinesInPlace(lines.get(), fixed.get(), settings)) {
        port::showError(QStringLiteral("Chyba při spojování linií"));
        return;
    }
    // The pieces cut off the lines reach their layers through the message
    // loop: they are delivered before the lines are handed on.
    ProcessPendingMessages();
    SetOutput(input);
}

} // namespace pluvo
