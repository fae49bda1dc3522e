/*
 * Finds points and texts of one layer that lie within a tolerance of an earlier one and frees
 * those whose listed properties agree. The quadtree yields candidates around each element, the
 * exact distance decides, and DuplicateSearch files each near one as freeable or unsolved. Filed
 * elements stay in the layer until the walk is over and are then freed together.
 */
#include "platform/geometry/cleaning/t_DuplicatePoints.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/cleaning/DuplicateSearch.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/core/tools/PositionalParameters.h"

#include <QSet>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFreeDuplicateGeometryPoints, TTool, "t_DuplicatePoints")

void TFreeDuplicateGeometryPoints::declareProperties(PropertyTable<TFreeDuplicateGeometryPoints> &t)
{
    t.add("Params", &Self::Params, &Self::SetParams);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("WithoutPrompt", &Self::WithoutPrompt, &Self::SetWithoutPrompt);
}

QString TFreeDuplicateGeometryPoints::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Params", "Tolerance", "WithOutPrompt"});
}

namespace {

// The geometry must not be null; CheckedInput and the loops in DoIt test for that before calling.
bool isPointOrText(const TGeometry *geometry)
{
    return geometry->Is<TPointElement>() || geometry->Is<TTextElement>();
}

} // namespace

void TFreeDuplicateGeometryPoints::DoIt()
{
    m_solved = 0;
    m_unsolved = 0;
    DuplicateSearch search(*this, m_tree, m_toFree, m_unsolvedList);
    TEntity *input = search.CheckedInput(m_withoutPrompt, QStringLiteral("Vrstva neobsahuje body nebo texty"),
                                         &isPointOrText);
    if (!input)
        return;
    WeakRef<TEntity> layer(input);
    // The first element's kind chooses the wording of the progress title and nothing else; the
    // loop takes both points and texts. CheckedInput has already proved that the first child
    // exists and has geometry.
    const bool texts = GeometryOf(input->Children().front())->Is<TTextElement>();
    StartProgress(QStringLiteral("Odstranění duplicitních ") +
                      (texts ? QStringLiteral("textů") : QStringLiteral("bodů")),
                  0, input->GetLastIndex());
    SetProgressText(QStringLiteral("příprava ..."));
    search.Prepare(input, m_params);
    // The replacement is stored in the property itself, so Tolerance answers 1 after such a run
    // and later runs keep it.
    if (m_tolerance == 0.0)
        m_tolerance = 1.0;

    const int count = input->GetCount();
    // The layer and the tree are checked again at every step, because the handlers run at the end
    // of the body may free them.
    for (int i = 0; i < count && layer && search.Tree(); ++i) {
        if (i >= layer->GetCount())
            break;
        TElement *element = layer->Children()[size_t(i)];
        TGeometry *geometry = GeometryOf(element);
        SetProgress(i);
        SetProgressText(QStringLiteral("nejde: ") + QString::number(m_unsolved) + QStringLiteral("/ jde: ") +
                        QString::number(m_solved));
        // A filed point does not file others. With tolerance 1 and points at X = 0, 0.8 and 1.6 on
        // one Y, the first files the second, the second is then skipped, and the third stays
        // although it is 0.8 from the second.
        if (!geometry || !isPointOrText(geometry) || search.Listed(element))
            continue;
        const TDoubleCoord at = ReferencePoint(*geometry);
        std::vector<TElement *> candidates;
        QSet<const TElement *> seen;
        TQTreeWalker walker;
        // The rectangle is the reference point alone, with the tolerance given separately. The
        // result is just a preselection, as the distance is measured below.
        for (TElement *c = walker.GetFirstElementForRectangle(search.Tree(), at.X, at.Y, at.X, at.Y,
                                                              std::abs(m_tolerance));
             c; c = walker.GetNextElement())
            if (c != element && !seen.contains(c)) {
                seen.insert(c);
                candidates.push_back(c);
            }
        for (TElement *candidate : candidates) {
            TGeometry *other = GeometryOf(candidate);
            if (!other || !isPointOrText(other) || search.Listed(candidate))
                continue;
            const TDoubleCoord p = ReferencePoint(*other);
            // The limit itself does not count as near. With tolerance 1, a point offset by (0.3,
            // 0.4) is 0.5 away and is classified, while one offset by (1, 0) is left alone.
            if (std::hypot(p.X - at.X, p.Y - at.Y) >= m_tolerance)
                continue;
            // Each near candidate falls into exactly one of the two counts, and being filed now,
            // it cannot be counted again for a later element.
            if (search.Classify(element, candidate))
                ++m_solved;
            else
                ++m_unsolved;
        }
        ProcessPendingMessages();
    }

    SetProgressText(QStringLiteral("Rušení duplicit: ") + QString::number(m_solved));
    // Freeing waits until here because the loop goes by index, and removing elements on the way
    // would shift the ones still to be visited.
    search.FreeDuplicates();
    search.Finish();
    EndProgress();
    const QString name = layer ? layer->GetName() : QString();
    ShowUnlessQuiet(m_withoutPrompt, name + QStringLiteral(" Bylo odstraněno ") + QString::number(m_solved) +
                                         QStringLiteral(" duplicit - ") + QString::number(m_unsolved) +
                                         QStringLiteral(" nelze řešit automaticky."));
}

} // namespace pluvo
