/*
 * Picks out, from the children of the input entity, the rect entities that lie over a region and
 * adds them to the result entity. DoIt settles the region first, from RectElement or from the four
 * numbers, and only then asks for the result, so a run without a usable region returns before
 * touching it.
 */
#include "platform/geometry/layertools/t_SelectGeometryElementsByRect.h"

#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/layertools/SelectionSupport.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSelectGeometryElementsByRect, TTool, "t_SelectGeometryElementsByRect")

void TSelectGeometryElementsByRect::declareProperties(PropertyTable<TSelectGeometryElementsByRect> &t)
{
    t.add("RectElement", &Self::RectElement, &Self::SetRectElement);
    t.add("MinX", &Self::MinX, &Self::SetMinX);
    t.add("MinY", &Self::MinY, &Self::SetMinY);
    t.add("MaxX", &Self::MaxX, &Self::SetMaxX);
    t.add("MaxY", &Self::MaxY, &Self::SetMaxY);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("ResultElements", &Self::ResultElements);
}

QString TSelectGeometryElementsByRect::NumberToPropertyName(int number)
{
    switch (number) {
    case 0:
        return QStringLiteral("RectElement");
    case 1:
        return RectElement() ? QStringLiteral("Output") : QStringLiteral("MinX");
    case 2:
        return QStringLiteral("MinY");
    case 3:
        return QStringLiteral("MaxX");
    case 4:
        return QStringLiteral("MaxY");
    case 5:
        return QStringLiteral("Output");
    default:
        return QString();
    }
}

void TSelectGeometryElementsByRect::DoIt()
{
    TEntity *input = SelectionInput(*this, m_comment);
    if (!input || input->NoElements())
        return;
    if (TElement *element = RectElement()) {
        auto *box = dynamic_cast<TRectEntity *>(element);
        if (!box)
            return;
        // The box is copied into the tool's own bounds, so MinX to MaxY show the region last used
        // and still hold it for a later run after RectElement has been unset.
        m_minX = box->MinX();
        m_minY = box->MinY();
        m_maxX = box->MaxX();
        m_maxY = box->MaxY();
    }
    if (m_minX == 0 && m_minY == 0 && m_maxX == 0 && m_maxY == 0)
        return;
    TEntity *result = SelectionResult(*this, m_made);
    if (!result)
        return;
    // The loop walks a copy of the child list, so it does not depend on that list staying
    // unchanged while entities are added to the result.
    for (TElement *e : std::vector<TElement *>(input->Children()))
        if (auto *entity = dynamic_cast<TRectEntity *>(e))
            if (entity->IsOverRegion(m_minX, m_minY, m_maxX, m_maxY))
                result->AddElement(entity);
    UpdateSelectionBox(result);
}

} // namespace pluvo
