/*
 * Walks the map objects of the Input entity and gathers in Output those whose geometry belongs to
 * two different areas with the same reference element. The search goes upwards twice: from the
 * geometry to the areas that own it, then from each area to its owner in the reference layer.
 * Without both the reference layer and class no area has a reference, and Output stays empty.
 */
#include "platform/geometry/cleaning/t_PseudoBorders.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TFindAreaPseudoBorders, TTool, "t_PseudoBorders")

void TFindAreaPseudoBorders::declareProperties(PropertyTable<TFindAreaPseudoBorders> &t)
{
    t.add("RefAreasLayer", &Self::RefAreasLayer, &Self::SetRefAreasLayer);
    t.add("RefAreaClassName", &Self::RefAreaClassName, &Self::SetRefAreaClassName);
}

QString TFindAreaPseudoBorders::RefAreaClassName() const
{
    return m_refAreaClass ? QString(m_refAreaClass->name) : QString();
}

void TFindAreaPseudoBorders::SetRefAreaClassName(const QString &name)
{
    m_refAreaClass = PluvoClasses() ? PluvoClasses()->GetClass(name) : nullptr;
}

TElement *TFindAreaPseudoBorders::ReferenceOf(TElement *area) const
{
    TElement *layer = m_refAreasLayer;
    if (!m_refAreaClass || !layer)
        return nullptr;
    return area->FindClassWithOwnerInOwners(*m_refAreaClass, layer);
}

void TFindAreaPseudoBorders::DoIt()
{
    // The old list is dropped before Input is checked, so a run without an Input leaves an empty
    // list in Output instead of the earlier findings.
    m_found.replace(*this, nullptr);
    TOwnerEntity *found = m_found.getOrCreate(*this);
    SetOutput(found);
    WeakRef<TEntity> input(InputEntity(*this));
    if (!input)
        return;
    StartProgress(QStringLiteral("Hledání pseudohranic ploch"), 0, input->GetLastIndex());
    // The list of findings is fetched again after every turn of the
    // messages.
    WalkChildren<TGeometryElement>(this, input, 1, [&] { return bool(m_found); }, [&](TGeometryElement &at, int) {
        TGeometryElement *object = &at;
        TOwnerEntity *findings = m_found.get();
        TGeometry *geometry = object->Geometry();
        if (!geometry)
            return;
        TElement *firstArea = nullptr;
        TElement *firstReference = nullptr;
        for (int k = 0; k < geometry->GetOwnersCount(); ++k) {
            auto *area = dynamic_cast<TAreaElement *>(geometry->GetOwnerEntity(k));
            if (!area)
                continue;
            // A hole counts as the area it is cut from, so a line on its ring is judged by the
            // outer area's reference.
            if (area->IsHole()) {
                area = area->HoleOwnerArea();
                if (!area)
                    continue;
            }
            TElement *reference = ReferenceOf(area);
            if (!reference)
                continue;
            if (!firstReference) {
                firstArea = area;
                firstReference = reference;
            } else if (reference == firstReference && area != firstArea) {
                // The same area met twice (a line running along one ring
                // twice) is no border between two areas.
                findings->AddElement(object);
                // One match settles the line; going on, a third area of the same reference would
                // add the object again.
                break;
            }
        }
    });
    EndProgress();
}

} // namespace pluvo
