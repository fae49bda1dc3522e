/*
 * Reports areas that are missing from a layer, by testing label points against quadtrees. DoIt
 * builds the trees and the carrier first. In main mode it then closes the lines into new areas and
 * sends each through ProcessArea; in comparison mode it walks each of the two layers against the
 * other's tree through ProcessCompare. A failing area is put on the carrier before the error is
 * recorded, and GetErrorMsg words the failure from that carrier and m_prefix. Messages are
 * processed during the run, so layers and lists are fetched or checked again between steps.
 */
#include "gis/forest-editing/checks/t_AreaExistsCheck.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCHeckAreaExists, TCheckTool, "t_AreaExistsCheck")

void TCHeckAreaExists::declareProperties(PropertyTable<TCHeckAreaExists> &t)
{
    // The three layers are weak references to elements held elsewhere and are kept out of storage,
    // so they have to be set before a run.
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("RefAreas", &Self::RefAreas, &Self::SetRefAreas).stored(false);
    t.add("MaxArea", &Self::MaxArea, &Self::SetMaxArea);
    t.add("RefCompareOnly", &Self::RefCompareOnly, &Self::SetRefCompareOnly);
}

TGeometryElement *TCHeckAreaExists::GE()
{
    if (!Carrier())
        MakeCarrier(QStringLiteral("G_E"));
    return Carrier();
}

// One finder is made on first use and kept for later searches; findAt sets its input and point
// anew each time.
TFindRectEntityInQTreeByXY *TCHeckAreaExists::QTFinder()
{
    return m_finder.getOrCreate(*this);
}

// Without a tree the answer is null, the same as when nothing lies at the point. Size plays no
// part here, unlike in coveredAt.
TElement *TCHeckAreaExists::findAt(TRectEntityQTree *tree, const TAreaElement *area)
{
    if (!tree)
        return nullptr;
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    finder->SetInput(tree);
    finder->SetX(area->GetX());
    finder->SetY(area->GetY());
    finder->SetTolerance(0);
    finder->DoIt();
    return finder->Output();
}

bool TCHeckAreaExists::coveredAt(TRectEntityQTree *tree, const TAreaElement *area)
{
    if (!tree)
        return false;
    // The area closed by the lines has its own area in the layer when one
    // holding its label point is of its size: an area found there that is
    // larger or smaller lies over other closed areas as well (a line ending
    // off its node, a line drawn across an area), and the rest of it has
    // none. Outer rings are compared, so that an enclave kept apart from
    // its surrounding area counts the same either way.
    const double x = area->GetX(), y = area->GetY();
    const double size = area->WholeArea();
    // The allowed difference grows with the area but never falls below 0.01: a size of 500 gives
    // 0.01, a size of 50000 gives 0.05.
    const double tolerance = std::max(0.01, size * 1e-6);
    TQTreeWalker walker;
    // Several elements may lie over the point, so the walk goes on past those of another size. The
    // tree is asked for a rectangle shrunk to the point, and IsHitByXY then tests the element
    // itself.
    for (TElement *e = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0); e; e = walker.GetNextElement()) {
        auto *entity = ElementAs<TRectEntity>(e);
        if (!entity || !entity->IsHitByXY(x, y, 0))
            continue;
        // For an object of several parts, the part at the point is compared; the size of the whole
        // object would not match a single closed area.
        TGeometry *geometry = nullptr;
        if (auto *object = ElementAs<TGeometryElement>(entity))
            geometry = object->GetSimpleGeometryByXY(x, y, 0);
        else if (auto *own = ElementAs<TGeometry>(entity))
            geometry = own->GetSimpleGeometryByXY(x, y, 0);
        if (auto *part = ElementAs<TAreaElement>(geometry); part && std::abs(part->WholeArea() - size) <= tolerance)
            return true;
    }
    return false;
}

void TCHeckAreaExists::PrepareQTree()
{
    if (m_areas)
        SetLevelQT(BuildLayerQTree(m_areas.get(), QStringLiteral("LEVEL QT")));
    // For a missing or empty reference layer no tree is built here; without one, ProcessArea does
    // not filter by the reference.
    if (auto *ref = ElementAs<TEntity>(m_refAreas.get()); ref && !ref->NoElements())
        SetRefQT(BuildLayerQTree(ref, QStringLiteral("Ref QT")));
}

void TCHeckAreaExists::MakeNewAreas()
{
    // Lines a former area building left marked as read are read again.
    TOznacLinie unmark;
    unmark.SetInput(m_lines.get());
    unmark.DoIt();
    TAreasFromClearLines builder;
    builder.SetNoProgress(true);
    builder.SetInput(m_lines.get());
    builder.DoIt();
    auto *made = ElementAs<TAreaString>(builder.Output());
    // The builder is a local object, so its result has to be added to this check before the
    // function ends.
    if (made)
        AddElement(made); // kept when the builder goes
    SetNewAreas(made);
    // Building marks the lines as read; clearing the marks again leaves them ready for the next
    // building.
    unmark.DoIt();
}

void TCHeckAreaExists::DoIt()
{
    auto *lines = ElementAs<TEntity>(m_lines.get());
    // Main mode cannot work without lines and stops here. The missing layers below are only noted
    // in the protocol, and the run goes on.
    if (!m_refCompareOnly && (!lines || lines->NoElements())) {
        ShowCheckMessage(GetName() + QStringLiteral(": vrstva Lines není definována nebo je prázdná!"));
        return;
    }
    // With a size limit the area layer may be left out: the closed areas are then sorted by the
    // limit and the reference alone.
    if (!m_areas && m_maxArea == 0)
        PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral(": Areas není definováno!"));
    if (m_refCompareOnly && !m_refAreas)
        PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral(":Ref.Areas není definováno!"));
    StartProgress(GetName(), 0, 0);
    SetProgressText(QStringLiteral("Pracovní struktura ploch"));
    ProcessPendingMessages();
    PrepareQTree();
    GE();
    if (!m_refCompareOnly) {
        SetProgressText(QStringLiteral("Pracovní přeplochování..."));
        ProcessPendingMessages();
        MakeNewAreas();
        TAreaString *made = m_newAreas.get();
        if (!made)
            return;
        SetMaxProgress(made->GetLastIndex());
        SetProgressText(QStringLiteral("Hledání chybějících ploch ..."));
        ProcessPendingMessages();
        // The loop walks its own list of pointers, since processing messages may change the layer
        // or free it.
        const std::vector<TElement *> areas = made->Children();
        for (int i = 0; i < int(areas.size()); ++i) {
            // The pointer is looked up in the living list before it is used; if the list or the
            // area has gone, the search ends.
            if (!m_newAreas || m_newAreas->IndexOf(areas[size_t(i)]) < 0)
                break;
            if (auto *area = ElementAs<TAreaElement>(areas[size_t(i)])) {
                Carry(area);
                ProcessArea(area);
            }
            StepProgress(i);
        }
        return;
    }
    // Comparison mode; a direction whose layer is missing has nothing to
    // walk and is left out.
    if (m_areas) {
        const QString name = m_refAreas ? m_refAreas->GetName() : QString();
        SetProgressText(QStringLiteral("Hledání chybějících ploch ...") + name);
        // The prefix names the other layer, the one in which the area is missing, and appears in
        // the failure text.
        m_prefix = name;
        ProcessCompare(true);
    }
    if (m_refAreas) {
        const QString name = m_areas ? m_areas->GetName() : QString();
        SetProgressText(QStringLiteral("Hledání chybějících ploch ...") + name);
        m_prefix = name;
        ProcessCompare(false);
    }
}

void TCHeckAreaExists::ProcessArea(TAreaElement *area)
{
    m_prefix.clear();
    TElement *found = nullptr;
    if (TRectEntityQTree *level = m_levelQT.get()) {
        // With an area layer, a closed area that has its counterpart there is in order. One
        // without is reported only if the reference, when there is one, also has something at its
        // label point.
        if (coveredAt(level, area))
            return;
        if (m_refQT && !findAt(m_refQT.get(), area))
            return;
    } else if (m_refQT) {
        // Without an area layer the reference does not decide whether to report; what is found
        // only chooses the wording and the geometry below.
        found = findAt(m_refQT.get(), area);
    }
    if (m_maxArea > 0) {
        // The limit is compared with the absolute value, so the sign of the area does not matter.
        // With MaxArea 50, an area of 60 is dropped and one of 40 is reported.
        if (std::abs(area->GetArea()) > m_maxArea)
            return;
        // The error then lies on the reference's own part instead of the newly closed area. With
        // an area layer present, found stays null and the prefix is "Hole ".
        if (auto *reference = ElementAs<TGeometryElement>(found)) {
            if (TGeometry *part = reference->GetSimpleGeometryByXY(area->GetX(), area->GetY(), 0))
                Carry(part);
            m_prefix = QStringLiteral("Exists");
        } else {
            m_prefix = QStringLiteral("Hole ");
        }
    }
    SetError(GetErrorNumber());
    AddErrorElement();
    // The progress text shows the number of errors so far, or 0 while no error collection exists.
    SetProgressText(QString::number(ErrorsIfAny() ? ErrorsIfAny()->GetCount() : 0));
    ProcessPendingMessages();
}

// With true, the area layer is walked and the reference tree searched; with false it is the other
// way round.
void TCHeckAreaExists::ProcessCompare(bool fromReference)
{
    TEntity *walked = ElementAs<TEntity>(fromReference ? m_areas.get() : m_refAreas.get());
    TRectEntityQTree *tree = fromReference ? m_refQT.get() : m_levelQT.get();
    if (!walked)
        return;
    SetProgress(0);
    SetMaxProgress(walked->GetLastIndex());
    ProcessPendingMessages();
    for (int i = 0;; ++i) {
        // The layer and its count are read again in each round, because messages processed for the
        // previous area may have released or shortened it.
        walked = ElementAs<TEntity>(fromReference ? m_areas.get() : m_refAreas.get());
        if (!walked || i >= walked->GetCount())
            break;
        auto *object = ElementAs<TGeometryElement>(walked->Get(i));
        auto *area = object ? ElementAs<TAreaElement>(object->Geometry()) : nullptr;
        // Each part of a multi-area is tested at its own label point, so a single missing part is
        // reported by itself.
        if (area)
            for (TAreaElement *part : AreaPartsOf(area))
                ProcessCompareArea(part, tree);
        StepProgress(i);
    }
}

void TCHeckAreaExists::ProcessCompareArea(TAreaElement *area, TRectEntityQTree *tree)
{
    // If the other layer has no tree, nothing can be found in it and every area within the size
    // limit is reported.
    if (tree && findAt(tree, area))
        return;
    if (m_maxArea > 0 && std::abs(area->GetArea()) > m_maxArea)
        return;
    Carry(area);
    SetError(GetErrorNumber());
    AddErrorElement();
    SetProgressText(m_prefix + QStringLiteral(" ") +
                    QString::number(ErrorsIfAny() ? ErrorsIfAny()->GetCount() : 0));
    ProcessPendingMessages();
}

QString TCHeckAreaExists::GetErrorMsg()
{
    TGeometryElement *carrier = Carrier();
    TGeometry *geometry = carrier ? carrier->Geometry() : nullptr;
    if (!geometry)
        return QStringLiteral("Missing Are");
    // The prefix "Hole " and an area text of 12.5 give "Hole  Are: 12.5", with two spaces; in main
    // mode without a limit the prefix is empty.
    return m_prefix + QStringLiteral(" Are: ") + geometry->GetPropertyStringByName(QStringLiteral("Area"));
}

} // namespace pluvo
