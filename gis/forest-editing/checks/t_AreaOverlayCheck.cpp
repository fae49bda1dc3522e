/*
 * Finds overlaps among the areas of one layer, first between the parts of a multi-part area and
 * then between neighbouring areas. DoIt builds a quadtree over the layer, walks the elements once,
 * up or down, and puts the geometry of a finding into a carrier that serves as the check's Input.
 * The text in m_nextErrText and the carrier's name have to be set before AddErrorElement, because
 * that builds the error element's name through GetErrorMsg. The set of reported elements spans the
 * whole walk and keeps an area from being reported twice as the other party.
 */
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_SpatialAnalysis.h"

#include <memory>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCheck_ARE_Overlay, TCheckTool, "t_AreaOverlayCheck")

void TCheck_ARE_Overlay::declareProperties(PropertyTable<TCheck_ARE_Overlay> &t)
{
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
    t.add("Down", &Self::Down, &Self::SetDown);
    // Relations chooses the test between two areas: on, TSpatialAnalysisTool::Relate decides; off,
    // it is enough that one area holds the other's label point. Parts within one area are compared
    // by label point in both cases.
    t.add("Relations", &Self::Relations, &Self::SetRelations);
}

namespace {

// The area holds the other's label point (inside, in no hole).
bool overlayHoldsLabel(const TAreaElement *area, const TGeometry *other)
{
    return area->XYIsInside(other->GetX(), other->GetY());
}

} // namespace

void TCheck_ARE_Overlay::DoIt()
{
    auto *layer = ElementAs<TEntity>(m_areas.get());
    if (!layer) {
        PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral("Input není nastaven nebo není entitou"));
        return;
    }
    if (layer->NoElements())
        return;
    {
        auto *first = ElementAs<TGeometryElement>(layer->Get(0));
        if (!first || !ElementAs<TAreaElement>(first->Geometry())) {
            PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral("Vrstva neobsahuje plochy"));
            return;
        }
    }
    const int last = layer->GetLastIndex();
    StartProgress(QStringLiteral("Kontrola duplicitních ploch"), 0, last);
    SetProgressText(QStringLiteral("příprava ..."));
    ProcessPendingMessages();
    std::unique_ptr<TRectEntityQTree> tree(BuildLayerQTree(layer, QStringLiteral("LEVEL QT")));
    // The elements reported as the other party of an overlap: neither
    // tested nor reported again in this run.
    std::unordered_set<const TElement *> reported;
    TGeometryElement *carrier = MakeCarrier();
    std::unique_ptr<TSpatialAnalysisTool> relation;
    if (m_relations)
        relation = std::make_unique<TSpatialAnalysisTool>();
    int count = 0;
    // The layer's elements as the walk began: a turn of the message loop
    // may free one, which is then looked up before it is used.
    const std::vector<TElement *> elements = layer->Children();
    for (int step = 0; step <= last; ++step) {
        // With Down and last = 4 the steps 0 to 4 give the indexes 4 to 0, so the progress value
        // runs backwards too.
        const int index = m_down ? last - step : step;
        SetProgress(index);
        SetProgressText(QStringLiteral("Duplicity: ") + QString::number(count));
        ProcessPendingMessages();
        layer = ElementAs<TEntity>(m_areas.get());
        // A handler may have replaced the carrier, and the raw pointer held here would then be
        // stale; comparing it with Carrier() ends the walk in that case.
        if (!layer || !carrier || Carrier() != carrier)
            break;
        TElement *element = elements[size_t(index)];
        if (reported.count(element) || layer->IndexOf(element) < 0)
            continue;
        auto *r = ElementAs<TGeometryElement>(element);
        auto *g1 = r ? ElementAs<TAreaElement>(r->Geometry()) : nullptr;
        if (!g1)
            continue;
        // Internal overlap: a later part whose label point an earlier part
        // of the same area holds.
        if (g1->Is<TMultiAreaElement>()) {
            const std::vector<TAreaElement *> parts = AreaPartsOf(g1);
            if (parts.size() > 1) {
                std::unordered_set<const TAreaElement *> inList;
                Carry(nullptr);
                for (size_t a = 0; a + 1 < parts.size(); ++a) {
                    if (inList.count(parts[a]))
                        continue;
                    bool added = false;
                    for (size_t b = a + 1; b < parts.size(); ++b)
                        if (overlayHoldsLabel(parts[a], parts[b])) {
                            // The insertion stands before the || so that it also happens once
                            // added is true. If part 0 holds the labels of parts 1 and 2, both go
                            // into inList, one error is left on part 0, and neither is taken as
                            // the outer part later.
                            added = inList.insert(parts[b]).second || added;
                        }
                    if (!added)
                        continue;
                    Carry(parts[a]);
                    carrier->SetName(r->GetName());
                    m_nextErrText = QStringLiteral("interní překryv!");
                    SetError(GetErrorNumber());
                    AddErrorElement();
                    ++count;
                }
            }
        }
        // External overlap with the other areas near it.
        const QString kind = QStringLiteral("externí překryv!");
        std::unordered_set<const TElement *> seen;
        std::vector<TGeometryElement *> candidates;
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(tree.get(), r->MinX(), r->MinY(), r->MaxX(),
                                                              r->MaxY(), 1.0);
             e; e = walker.GetNextElement())
            if (auto *c = ElementAs<TGeometryElement>(e); c && c != r && seen.insert(c).second)
                candidates.push_back(c);
        for (TGeometryElement *c : candidates) {
            if (reported.count(c))
                continue;
            TGeometry *g2 = c->Geometry();
            if (!g2)
                continue;
            auto *multi2 = ElementAs<TMultiAreaElement>(g2);
            if (multi2) {
                std::vector<TAreaElement *> related;
                bool partial = false;
                for (TAreaElement *part : AreaPartsOf(multi2)) {
                    const bool isRelated =
                        relation ? relation->Relate(g1, part) : overlayHoldsLabel(g1, part);
                    if (isRelated)
                        related.push_back(part);
                    else
                        partial = true;
                }
                // One part that is not related makes the overlap partial: with two of three parts
                // related the text is " částečný externí překryv!", AddErrorElement is called
                // twice and count grows by 2, while reported gains one entry.
                m_nextErrText = (partial ? QStringLiteral(" částečný ") : QStringLiteral(" úplný ")) + kind;
                carrier->SetName(c->GetName());
                // An area without a related part is not put into reported, so it still gets its
                // own turn as the tested area.
                if (related.empty())
                    continue;
                for (TAreaElement *part : related) {
                    Carry(part);
                    SetError(GetErrorNumber());
                    AddErrorElement();
                    ++count;
                }
                reported.insert(c);
                continue;
            }
            bool overlaps = false;
            if (relation) {
                overlaps = relation->Relate(g1, g2);
                m_nextErrText = QStringLiteral(" rel ") + kind;
            } else {
                // The label test works one way only. If a small area at index 0 lies in a large
                // one at index 1 without holding its label, an upward walk finds nothing at step 0
                // and reports the small area at step 1, when the large one is tested.
                overlaps = overlayHoldsLabel(g1, g2);
                m_nextErrText = QStringLiteral(" úplný ") + kind;
            }
            if (!overlaps)
                continue;
            reported.insert(c);
            Carry(g2);
            carrier->SetName(c->GetName());
            SetError(GetErrorNumber());
            AddErrorElement();
            ++count;
        }
    }
    relation.reset();
    SetProgress(0);
    SetMaxProgress(int(reported.size()) - 1);
    SetProgressText(QStringLiteral("Hledání duplicit: ") + QString::number(count));
    ProcessPendingMessages();
}

QString TCheck_ARE_Overlay::GetErrorMsg()
{
    // Input is the carrier here, named after the area concerned. For the name "12" the result is
    // "12 interní překryv!" or, as the external texts start with a blank of their own, "12  úplný
    // externí překryv!".
    TElement *input = Input();
    return (input ? input->GetName() : QString()) + QStringLiteral(" ") + m_nextErrText;
}

} // namespace pluvo
