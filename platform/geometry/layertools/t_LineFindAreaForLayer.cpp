/*
 * Looks up the area beside a line by walking the line's owners, and stops at the first one that a
 * map object of the layer holds. If none qualifies, the Output stays null.
 */
#include "platform/geometry/layertools/t_LineFindAreaForLayer.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TLineFindAreaForLayer, TTool, "t_LineFindAreaForLayer")

void TLineFindAreaForLayer::declareProperties(PropertyTable<TLineFindAreaForLayer> &t)
{
    t.add("Layer", &Self::Layer, &Self::SetLayer);
}

QString TLineFindAreaForLayer::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("Layer") : QString();
}

void TLineFindAreaForLayer::DoIt()
{
    SetOutput(nullptr);
    auto *line = dynamic_cast<TPolyLineElement *>(Input());
    TEntity *layer = m_layer;
    if (!line || !layer)
        return;
    const int owners = line->GetOwnersCount();
    for (int i = 0; i < owners; ++i) {
        auto *area = dynamic_cast<TAreaElement *>(line->GetOwnerEntity(i));
        // The hole is swapped for its area before the layer test, so the layer must hold the outer
        // area; a hole without one is skipped.
        if (area && area->IsHole())
            area = area->HoleOwnerArea();
        if (area && area->FindFirstClassWithOwnerInOwners(TGeometryElement::staticClass(), layer)) {
            SetOutput(area);
            return;
        }
    }
}

} // namespace pluvo
