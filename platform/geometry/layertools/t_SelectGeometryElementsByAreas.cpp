/*
 * Filters map objects by areas in two stages: a quadtree narrows the filtering areas down to those
 * near an object's bounding rectangle, then Selects makes the exact test. DoIt fills the tree anew
 * on each run that gets as far as filtering, before the walk over the input begins. The tree and
 * the result are children that may vanish while messages are handled, so the walk checks both as
 * it goes.
 */
#include "platform/geometry/layertools/t_SelectGeometryElementsByAreas.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/layertools/SelectionSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SpatialAnalysis.h"
#include "platform/port/ui/Host.h"

#include <QSet>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSelectGeometryElementsByAreas, TTool, "t_SelectGeometryElementsByAreas")

void TSelectGeometryElementsByAreas::declareProperties(PropertyTable<TSelectGeometryElementsByAreas> &t)
{
    t.add("Areas", &Self::Areas, &Self::SetAreas);
    t.add("StrictlyInside", &Self::StrictlyInside, &Self::SetStrictlyInside);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.readOnly("ResultElements", &Self::ResultElements);
}

QString TSelectGeometryElementsByAreas::NumberToPropertyName(int number)
{
    switch (number) {
    case 0:
        return QStringLiteral("Areas");
    case 1:
        return QStringLiteral("Output");
    case 2:
        return QStringLiteral("StrictlyInside");
    default:
        return QString();
    }
}

namespace {
// The area geometry of an element of the filtering layer.
const TAreaElement *areaOf(const TElement *element)
{
    // The tree is filled from the areas layer, whose elements are map objects, so the area has to
    // be taken from the object's geometry. Anything else gives null and is passed over by the
    // caller.
    if (const auto *object = dynamic_cast<const TGeometryElement *>(element))
        return dynamic_cast<const TAreaElement *>(object->Geometry());
    return nullptr;
}
} // namespace

bool TSelectGeometryElementsByAreas::Selects(const TAreaElement *area, const TGeometry *geometry,
                                             TSpatialAnalysisTool &relations) const
{
    if (const auto *other = dynamic_cast<const TAreaElement *>(geometry)) {
        // The filtering area is the first argument here but the second in the line test below.
        if (!m_strictlyInside)
            return relations.Relate_Area_Area(area, other);
        // A multi-area is judged by its parts, and one is enough: with three parts of which only
        // the second has its reference point inside, the whole is selected.
        if (other->Is<TMultiAreaElement>()) {
            const auto &parts = other->Children();
            return std::any_of(parts.begin(), parts.end(), [area](const TElement *e) {
                const auto *part = dynamic_cast<const TRectEntity *>(e);
                return part && area->XYIsInside(part->GetX(), part->GetY());
            });
        }
        return area->XYIsInside(other->GetX(), other->GetY());
    }
    if (const auto *line = dynamic_cast<const TPolyLineElement *>(geometry)) {
        if (!m_strictlyInside)
            return relations.Relate_Line_Area(line, area);
        // Only the reference point counts, so a line that leaves the area is still selected when
        // that point lies inside.
        return area->XYIsInside(line->GetX(), line->GetY());
    }
    if (geometry->Is<TPointElement>() || geometry->Is<TTextElement>())
        return area->XYIsInside(geometry->GetX(), geometry->GetY());
    // Geometry of other kinds is never selected.
    return false;
}

void TSelectGeometryElementsByAreas::DoIt()
{
    TEntity *input = SelectionInput(*this, m_comment);
    if (!input)
        return;
    TEntity *areas = m_areas;
    if (!areas) {
        port::showMessage(m_comment + QStringLiteral("Chybí Plochy pro filtrování!"));
        return;
    }
    // An empty layer ends the run quietly, before a result is requested or the old tree is
    // replaced.
    if (input->NoElements() || areas->NoElements())
        return;
    if (m_comment.isEmpty())
        m_comment =
            QStringLiteral("Filtrování ") + input->GetName() + QStringLiteral(" podle ") + areas->GetName();
    TEntity *result = SelectionResult(*this, m_made);
    if (!result)
        return;
    StartProgress(m_comment, 0, input->GetCount());
    SetProgressText(QStringLiteral("Příprava..."));
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("Filter QT"));
    // The tool's field takes the tree before it is filled; from here on the walk reaches it
    // through FilterQT, not through the local pointer.
    m_filterTree.replace(*this, tree);
    {
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(areas);
        fill.SetOutput(tree);
        fill.DoIt();
    }
    SetProgressText(QStringLiteral("Filtrování..."));
    TSpatialAnalysisTool relations;
    TQTreeWalker walker;
    QSet<const TElement *> selected;
    std::vector<TElement *> found;
    WeakRef<TEntity> heldResult = result;
    WalkChildren<TGeometryElement>(this, input, 50, [&] { return heldResult && FilterQT(); },
                                   [&](TGeometryElement &object, int) {
        TGeometryElement *element = &object;
        TGeometry *geometry = element->Geometry();
        // An object listed more than once in the input is skipped after its first selection; one
        // that was rejected is simply tested again.
        if (!geometry || selected.contains(element))
            return;
        // The walker answers an area once per leaf that holds it.
        found.clear();
        // The candidates are gathered in full before the first test. A match on the rectangle
        // proves nothing yet: an object in the notch of an L-shaped area meets the area's
        // rectangle without touching the area.
        for (TElement *e = walker.GetFirstElementForRectangle(FilterQT(), geometry->MinX(), geometry->MinY(),
                                                              geometry->MaxX(), geometry->MaxY(), 0.0);
             e; e = walker.GetNextElement())
            if (std::find(found.begin(), found.end(), e) == found.end())
                found.push_back(e);
        for (TElement *candidate : found) {
            const TAreaElement *area = areaOf(candidate);
            // The first area that selects the object ends the search, so an object lying in two
            // overlapping areas is added once.
            if (area && Selects(area, geometry, relations)) {
                selected.insert(element);
                heldResult->AddElement(element);
                break;
            }
        }
    });
    // The result may have gone during the walk, so it is checked again before its selection box is
    // updated.
    if (heldResult)
        UpdateSelectionBox(heldResult);
    EndProgress();
}

} // namespace pluvo
