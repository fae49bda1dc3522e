#include "platform/geometry/areas/t_AreasFromLines.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/areas/t_SubAreas.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologySteps.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// Faces enclosing this much or less are no faces (a doubled line).
constexpr double kMinFaceArea = 0.001;
// Walks longer than this are broken off; shorter than kAcceptedSteps
// make areas.
constexpr int kMaxSteps = 10000;
constexpr int kAcceptedSteps = 5000;

double subAreaOf(const TNodeBranch *branch)
{
    const TPolyLineElement *line = branch->Line();
    return line ? line->GetSubAreaValue(branch->LineBegin()) : 0.0;
}

} // namespace

void PlaceAreaLabelPoint(TAreaElement *area)
{
    if (!area || !area->IsValid())
        return;
    // The middle of the widest stretch of the area along the line through
    // the middle of its box; the box's centre when there is none.
    const double y = area->MinY() + (area->MaxY() - area->MinY()) / 2;
    double x = area->MinX() + (area->MaxX() - area->MinX()) / 2;
    WidestInsideStretch(*area, y, x);
    area->SetAbsRefX(x);
    area->SetAbsRefY(y);
}

// ------------------------------------------------ TCreateAreasFromLinesTool

PLUVO_DEFINE_CLASS_NOPROPS(TCreateAreasFromLinesTool, TSeqTechnology, "t_AreasFromLines")

TCreateAreasFromLinesTool::TCreateAreasFromLinesTool()
{
    AddTool(new TClearLines);
    AddTool(new TAreasFromClearLines);
}

// ----------------------------------------------------- TAreasFromClearLines

PLUVO_DEFINE_CLASS(TAreasFromClearLines, TTool, "t_AreasFromLines")

void TAreasFromClearLines::declareProperties(PropertyTable<TAreasFromClearLines> &t)
{
    t.add("QTree", &Self::QTree, &Self::SetQTree);
}

void TAreasFromClearLines::DoIt()
{
    auto *input = ElementAs<TRectEntity>(Input());
    if (!input)
        return;
    if (input->GetCount() > 100)
        StartProgress(QStringLiteral("Tvorba ploch"), 0, 7);
    auto step = [this](const QString &text, TTool &tool, TElement *in, int value) {
        if (!text.isEmpty())
            SetProgressText(text);
        tool.SetInput(in);
        tool.DoIt();
        if (value > 0)
            SetProgress(value);
    };
    {
        TReadLinesIntoQTree reader;
        reader.SetName(QStringLiteral("Načítání linií do QTREE"));
        // The lines get no lists of the tree as owners: the node building
        // reads the ends by reference.
        reader.SetEndsByReference(true);
        step(reader.GetName(), reader, input, 1);
        SetQTree(reader.Tree());
    }
    TSpaceLineBegEndCell *tree = QTree();
    if (!tree)
        return;
    TPutNodesIntoQTree put;
    step(QStringLiteral("Vytváření uzlů v QTREE"), put, tree, 2);
    TNodesConector connect;
    connect.SetMaxCoordsCount(200);
    step(QStringLiteral("Zapojování uzlů v QTree"), connect, tree, 3);
    TRemoveSingleLinesInQTree dangling;
    step(QString(), dangling, tree, 0);
    TDeleteDirectRelationsToLinesInQTree release;
    step(QStringLiteral("Rušení QTree vazeb na linie"), release, tree, 4);
    TCreateAreasForQTree faces;
    step(QStringLiteral("Tvorba ploch v QTree"), faces, tree, 5);
    TSubAreasLinear holes;
    step(QStringLiteral("Tvorba Enkláv v QTree"), holes, faces.Store(), 6);
    auto *result = ElementAs<TAreaString>(holes.Output());
    if (!result)
        return;
    m_result.exchange(*this, result);
    SetProgressText(QStringLiteral("Tvorba popisových bodů ploch"));
    // The walk placed every area's label point already; an area that has
    // since received holes gets it placed again, clear of them.
    for (TElement *e : result->Children())
        if (auto *area = ElementAs<TAreaElement>(e);
            area && !area->Is<TMultiAreaElement>() && area->Holes())
            PlaceAreaLabelPoint(area);
    result->ResetAndUpdate();
    SetOutput(result);
    SetProgress(7);
    SetProgressText(QStringLiteral("OK."));
    // The area quadtree goes with `faces`: holes that found no area go
    // with it.
}

// ----------------------------------------------------- TCreateAreaForBranch

PLUVO_DEFINE_CLASS(TCreateAreaForBranch, TTool, "t_AreasFromLines")

void TCreateAreaForBranch::declareProperties(PropertyTable<TCreateAreaForBranch> &t)
{
    t.readOnly("AreaValue", &Self::AreaValue);
}

void TCreateAreaForBranch::DoIt()
{
    SetOutput(nullptr);
    auto *start = ElementAs<TNodeBranch>(Input());
    if (!start || !start->Line() || !start->Node() || start->RightArea() || start->NotRegularArea())
        return;
    int count = 0;
    if (!markFace(start, count) || count >= kAcceptedSteps || std::abs(m_areaValue) <= kMinFaceArea)
        return;
    // The walk gave the messages their turns: the branch is fetched again.
    start = ElementAs<TNodeBranch>(Input());
    if (!start)
        return;
    SetOutput(buildFace(start));
}

bool TCreateAreaForBranch::markFace(TNodeBranch *start, int &count)
{
    m_areaValue = 0.0;
    count = 0;
    start->SetNotRegularArea(true);
    // The first branch is held by reference: every step gives the messages
    // a turn.
    const RememberedRef<TNodeBranch> first(start);
    try {
        TNodeBranch *current = start->GetNextNodeBranchRight();
        if (!current)
            return false;
        m_areaValue = subAreaOf(start);
        count = 1;
        while (current != first.get() && count < kMaxSteps) {
            if (current->NotRegularArea())
                return false;
            current->SetNotRegularArea(true);
            m_areaValue += subAreaOf(current);
            current = current->GetNextNodeBranchRight();
            if (!current)
                return false;
            ++count;
            current = AfterMessageTurn<TNodeBranch>(nullptr, count, current);
            if (!current || !first)
                return false;
        }
    } catch (...) {
        return false;
    }
    return count < kMaxSteps;
}

TPolyLineAreaElement *TCreateAreaForBranch::buildFace(TNodeBranch *start)
{
    const bool hole = m_areaValue < 0;
    start->SetNotRegularArea(false);
    m_areaValue = subAreaOf(start);
    TNodeBranch *current = start->GetNextNodeBranchRight();
    if (!current)
        return nullptr;
    auto *area = new TPolyLineAreaElement;
    // The first branch and the new area are held by reference: every step
    // gives the messages a turn.
    const RememberedRef<TNodeBranch> first(start);
    const RememberedRef<TPolyLineAreaElement> made(area);
    try {
        AddRectChild(*area, start->Line());
        area->SetOrigin(0, start->LineBegin());
        if (hole)
            area->SetIsHole(true);
        else
            start->SetRightArea(area);
        int count = 1;
        while (current != first.get() && count < kMaxSteps) {
            current->SetNotRegularArea(false);
            current->SetRightArea(area);
            AddRectChild(*area, current->Line());
            area->SetOrigin(count, current->LineBegin());
            m_areaValue += subAreaOf(current);
            current = current->GetNextNodeBranchRight();
            if (!current)
                break;
            ++count;
            current = AfterMessageTurn<TNodeBranch>(nullptr, count, current);
            area = made.get();
            if (!area)
                return nullptr;
            if (!current || !first)
                break;
        }
        if (std::abs(m_areaValue) <= kMinFaceArea) {
            // The branches' references read as none once the area is gone.
            delete area;
            return nullptr;
        }
        if (m_areaValue > 0)
            PlaceAreaLabelPoint(area);
        else
            area->SetIsHole(true);
        area->SetFixedArea(std::abs(m_areaValue));
        return area;
    } catch (...) {
        delete made.get();
        return nullptr;
    }
}

// ----------------------------------------------------- TCreateAreasForQTree

PLUVO_DEFINE_CLASS_NOPROPS(TCreateAreasForQTree, TProchazecListuQTreeGauge, "t_AreasFromLines")

void TCreateAreasForQTree::DoIt()
{
    if (!ElementAs<TOwnerEntity>(Input()))
        return;
    m_store.exchange(*this, new TRectEntityQTree);
    m_areas = 0;
    TProchazecListuQTreeGauge::DoIt();
    SetOutput(m_store.get());
}

void TCreateAreasForQTree::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    TOwnerEntity *nodes = LeafNodes(leaf);
    if (!m_store.get() || !nodes)
        return;
    m_walker.getOrCreate(*this);
    try {
        // Nodes, the walker, the store and each new area are fetched again
        // after every turn of the messages.
        WalkByRefs<TNode>(nullptr, ChildRefs(*nodes), 1, [] { return true; }, [&](TNode &first, int) {
            const RememberedRef<TNode> heldNode(&first);
            for (int b = 0;; ++b) {
                TNode *node = heldNode.get();
                TCreateAreaForBranch *walker = m_walker.get();
                if (!node || !walker || !m_store.get() || b >= node->BranchCount())
                    return;
                TNodeBranch *branch = node->Branch(b);
                if (!branch->Line() || branch->RightArea() || branch->NotRegularArea())
                    continue;
                walker->SetInput(branch);
                walker->DoIt();
                auto *area = AfterMessageTurn(nullptr, 0, ElementAs<TPolyLineAreaElement>(walker->Output()));
                TRectEntityQTree *store = m_store.get();
                if (!area || !store)
                    continue;
                ++m_areas;
                store->SetNextRectEntity(area);
                if (area->NoOwners())
                    delete area;
            }
        });
    } catch (...) {
        port::showError(QStringLiteral("Chyba v CreateAreaForQtree"));
    }
}

} // namespace pluvo
