/*
 * Collects the line objects of one layer whose geometry serves as a border in another layer. DoIt
 * checks both layers, obtains the result entity and walks the line objects, and Borders decides on
 * each geometry from its owners alone, with no coordinates compared. Lines and areas must
 * therefore share the same geometry elements: a line merely drawn over a border is not found.
 */
#include "platform/geometry/layertools/t_SelectAreasBorders.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/layertools/SelectionSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSelectAreasBorders, TTool, "t_SelectAreasBorders")

void TSelectAreasBorders::declareProperties(PropertyTable<TSelectAreasBorders> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("Areas", &Self::Areas, &Self::SetAreas);
    t.add("Outer", &Self::Outer, &Self::SetOuter);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("ResultLines", &Self::ResultLines);
}

bool TSelectAreasBorders::Borders(const TGeometry *line, const TEntity *areas) const
{
    std::vector<const TAreaElement *> found;
    const int owners = line->GetOwnersCount();
    for (int i = 0; i < owners; ++i) {
        auto *area = dynamic_cast<TAreaElement *>(line->GetOwnerEntity(i));
        if (area && area->IsHole())
            area = area->HoleOwnerArea();
        if (!area || !area->FindFirstClassWithOwnerInOwners(TGeometryElement::staticClass(), areas))
            continue;
        // Without Outer one matching area settles the question, so the remaining owners are not
        // looked at.
        if (!m_outer)
            return true;
        // Areas are counted by identity. A line held by area A and by a hole of A gives one entry
        // and passes, while one between A and B gives two and fails.
        if (std::find(found.begin(), found.end(), area) == found.end())
            found.push_back(area);
    }
    // Without Outer a match has already returned above, so reaching this point means that no area
    // was found.
    return m_outer && found.size() == 1;
}

void TSelectAreasBorders::DoIt()
{
    TEntity *lines = m_lines;
    TEntity *areas = m_areas;
    if (!lines || lines->NoElements()) {
        port::showMessage(m_comment + QStringLiteral(": Vrstva linií není nastavena nebo je prázdná!"));
        return;
    }
    if (!areas || areas->NoElements()) {
        port::showMessage(m_comment + QStringLiteral(": Vrstva ploch není nastavena nebo je prázdná!"));
        return;
    }
    TEntity *result = SelectionResult(*this, m_made);
    if (!result)
        return;
    // Line objects of the exchange blocks; the class comes with the
    // exchange library and is looked up by name.
    const ClassInfo *lineObject =
        PluvoClasses() ? PluvoClasses()->GetClass(QStringLiteral("TTopolLineElement")) : nullptr;
    if (!lineObject)
        return;
    StartProgress(m_comment, 0, lines->GetLastIndex());
    const WeakRef<TEntity> heldLines = lines;
    const WeakRef<TEntity> heldAreas = areas;
    // Weak references let the walk's condition notice that the areas or the result have gone and
    // end the walk.
    const WeakRef<TEntity> heldResult = result;
    int count = 0;
    WalkChildren<TGeometryElement>(this, lines, 50, [&] { return heldAreas && heldResult; },
                                   [&](TGeometryElement &object, int) {
        TGeometry *line = object.InheritsFrom(*lineObject) ? object.Geometry() : nullptr;
        if (!line || !Borders(line, heldAreas))
            return;
        // The object goes into the result, not its geometry, which Borders needed only for its
        // owners.
        heldResult->AddElement(&object);
        ++count;
        SetProgressText(QString::number(count) + QStringLiteral("/") + QString::number(heldLines->GetCount()));
    });
    EndProgress();
}

} // namespace pluvo
