/*
 * Builds the outlines of connected groups of areas by working on their border lines alone. DoIt
 * extracts the lines of the Input into a temporary string, FreeInnerLines thins that string with
 * TestLine as the judge, and an area builder closes what is left into new areas. The reference
 * class has to be resolved before DoIt runs; without it, or with an empty Input, the Output stays
 * null.
 */
#include "platform/geometry/layertools/t_IslandAreas.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateIslandAreas, TTool, "t_IslandAreas")

void TCreateIslandAreas::declareProperties(PropertyTable<TCreateIslandAreas> &t)
{
    t.add("RefAreaClassName", &Self::RefAreaClassName, &Self::SetRefAreaClassName);
    t.add("ClearHoles", &Self::ClearHoles, &Self::SetClearHoles);
}

void TCreateIslandAreas::SetRefAreaClassName(const QString &name)
{
    m_refAreaClassName = name;
    // The class is looked up once, when the name is set, so a class registered later is found only
    // after the name is set again.
    m_refAreaClass = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

bool TCreateIslandAreas::TestLine(TPolyLineElement *aLine) const
{
    if (!aLine || !m_refAreaClass)
        return true;
    const TElement *remembered = nullptr;
    int found = 0;
    for (int i = 0; i < aLine->GetOwnersCount() && found < 2; ++i) {
        auto *area = dynamic_cast<TPolyLineAreaElement *>(aLine->GetOwnerEntity(i));
        if (!area)
            continue;
        // A hole stands for the area it is cut out of.
        TAreaElement *standing = area;
        if (area->IsHole())
            if (TAreaElement *owner = area->HoleOwnerArea())
                standing = owner;
        // One remembered area is enough to catch repeats, because the loop ends at the second
        // distinct one. A line held by area A and by a hole in A counts once and stays; a line
        // held by A and B brings found to 2 and is dropped.
        if (standing == remembered || !standing->FindClassInOwners(*m_refAreaClass))
            continue;
        if (!remembered)
            remembered = standing;
        ++found;
    }
    return found != 1;
}

void TCreateIslandAreas::FreeInnerLines(TEntity *Lines)
{
    if (!Lines)
        return;
    // The lines are held by reference across the messages' turns.
    const WeakRef<TEntity> held(Lines);
    const int last = Lines->GetLastIndex();
    // Walking from the end keeps the indexes still to come valid, since freeing an element shifts
    // only those behind it.
    for (int i = last; i >= 0; --i) {
        MessageTurn(this, last - i, 50);
        TEntity *lines = held.get();
        if (!lines)
            return;
        // Messages handled in the turn above may have shortened the list below this index.
        if (i >= lines->GetCount())
            continue;
        auto *line = dynamic_cast<TPolyLineElement *>(lines->Get(i));
        if (line && TestLine(line))
            lines->FreeElement(line);
    }
}

void TCreateIslandAreas::DoIt()
{
    SetOutput(nullptr);
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input || input->NoElements() || !m_refAreaClass)
        return;
    // The extracted lines, a child of the tool for the run.
    ChildField<TPolyLineString> lines;
    lines.replace(*this, new TPolyLineString);
    lines->SetName(QStringLiteral("Lines"));
    StartProgress(QStringLiteral("Tvorba ostrovů"), 0, 1);
    SetProgressText(QStringLiteral("Extrakce linií"));
    {
        std::unique_ptr<TLineExtractor> extractor(new TLineExtractor);
        extractor->SetNoDuplicates(true);
        extractor->SetInput(input);
        extractor->SetOutput(lines.get());
        extractor->DoIt();
    }
    SetProgressText(QStringLiteral("Eliminace vnitřních linií"));
    SetMaxProgress(lines->GetLastIndex());
    FreeInnerLines(lines.get());

    SetProgressText(QStringLiteral("Plochy..."));
    lines->ResetAndUpdate();
    std::unique_ptr<TAreasFromClearLines> maker(new TAreasFromClearLines);
    maker->SetInput(lines.get());
    maker->DoIt();
    // The areas are taken over from the maker before it goes.
    auto *areas = dynamic_cast<TAreaString *>(maker->Output());
    // Without an area string the Output stays null, and the cleanup below still runs.
    if (areas) {
        maker->RemoveElement(areas);
        m_islands.replace(*this, areas);
        int number = 0;
        for (TElement *area : areas->Children())
            area->SetName(QString::number(++number));
        SetOutput(areas);
    }
    // The maker has the line string as its Input, so it goes before the lines do.
    maker.reset();
    if (TPolyLineString *left = lines.get()) {
        lines.forget();
        FreeElement(left);
    }
    EndProgress();
}

} // namespace pluvo
