#include "platform/geometry/areas/t_AreasFromLines.h"

#include "platform/core/elements/ElementHandles.h"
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

// One step of the right-hand walk, as TNodeBranch::GetNextNodeBranchRight
// takes it, in one pass over the far node's branches: the branch of the
// line's other end is found there and the one after it in direction order
// answered. When the far node does not hold that end the branch's own step
// decides (it asks the line's holders).
TNodeBranch *areasNextBranchRight(const TNodeBranch *branch)
{
    static const ClassInfo *const branchClass = &TNodeBranch::staticClass();
    if (!branch->Line())
        return nullptr;
    const qint32 ref = branch->LineRef();
    if (const TNode *node = branch->Node(); node && ref) {
        const auto &children = node->Children();
        const bool farBegin = !branch->LineBegin();
        int found = -1, n = 0;
        for (const size_t size = children.size(); size_t(n) < size; ++n) {
            const TElement *child = children[size_t(n)];
            if (!child || &child->classInfo() != branchClass)
                break;
            if (found < 0) {
                const auto *b = static_cast<const TNodeBranch *>(child);
                if (b->LineBegin() == farBegin && b->LineRef() == ref)
                    found = n;
            }
        }
        if (found >= 0 && children[size_t(found)] != branch)
            return static_cast<TNodeBranch *>(children[size_t((found + 1) % n)]);
    }
    return branch->GetNextNodeBranchRight();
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
    SetOutput(AreaFrom(ElementAs<TNodeBranch>(Input())));
}

TPolyLineAreaElement *TCreateAreaForBranch::AreaFrom(TNodeBranch *start)
{
    if (!start || !start->Line() || !start->Node() || start->RightArea() || start->NotRegularArea())
        return nullptr;
    const RememberedRef<TNodeBranch> held(start);
    int count = 0;
    const bool closed = markFace(start, count);
    // The walk gave the messages their turns: the branch is fetched again.
    start = held.get();
    TPolyLineAreaElement *area = nullptr;
    if (closed && start && count < kAcceptedSteps && std::abs(m_areaValue) > kMinFaceArea)
        area = buildFace(start);
    m_face.clear();
    return area;
}

bool TCreateAreaForBranch::markFace(TNodeBranch *start, int &count)
{
    m_areaValue = 0.0;
    count = 0;
    m_face.clear();
    start->SetNotRegularArea(true);
    // The first branch is held by reference: every step gives the messages
    // a turn. The branches passed are listed for the build as long as no
    // numbered element is freed meanwhile (each got its number when the
    // turn held it); when one is, the build walks the face again.
    const RememberedRef<TNodeBranch> first(start);
    m_faceReadAt = ElementHandles::releaseCount();
    try {
        TNodeBranch *current = areasNextBranchRight(start);
        if (!current)
            return false;
        m_face.push_back(start);
        m_areaValue = subAreaOf(start);
        count = 1;
        while (current != first.get() && count < kMaxSteps) {
            if (current->NotRegularArea())
                return false;
            current->SetNotRegularArea(true);
            m_face.push_back(current);
            m_areaValue += subAreaOf(current);
            current = areasNextBranchRight(current);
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

void TCreateAreaForBranch::walkFaceAgain(TNodeBranch *start)
{
    // No turn of the messages here: the addresses stay good to the build.
    m_face.clear();
    m_face.push_back(start);
    m_areaValue = subAreaOf(start);
    for (TNodeBranch *current = areasNextBranchRight(start);
         current && current != start && int(m_face.size()) < kMaxSteps;
         current = areasNextBranchRight(current)) {
        m_face.push_back(current);
        m_areaValue += subAreaOf(current);
    }
}

TPolyLineAreaElement *TCreateAreaForBranch::buildFace(TNodeBranch *start)
{
    if (ElementHandles::releaseCount() != m_faceReadAt || m_face.empty() || m_face.front() != start)
        walkFaceAgain(start);
    if (m_face.empty() || std::abs(m_areaValue) <= kMinFaceArea)
        return nullptr;
    const bool hole = m_areaValue < 0;
    // The face is built in one go from the listed branches: no message
    // turn comes between, so the area needs no reference.
    auto *area = new TPolyLineAreaElement;
    try {
        if (hole)
            area->SetIsHole(true);
        area->ReserveBorderLines(int(m_face.size()));
        // Every branch of the face gets the area: its number is looked up once.
        const WeakRef<TElement> areaRef(area);
        for (size_t i = 0; i < m_face.size(); ++i) {
            TNodeBranch *branch = m_face[i];
            branch->SetNotRegularArea(false);
            if (i > 0 || !hole)
                branch->SetRightAreaRef(areaRef);
            // The area is new and held by nothing: no line can be it or
            // hold it.
            TPolyLineElement *line = branch->Line();
            const KnownNotOwnerScope vouch(line, area);
            AddRectChild(*area, line);
        }
        // The last flag first: the flags' storage grows once.
        for (size_t i = m_face.size(); i-- > 0;)
            area->SetOrigin(int(i), m_face[i]->LineBegin());
        if (m_areaValue > 0)
            PlaceAreaLabelPoint(area);
        area->SetFixedArea(std::abs(m_areaValue));
        return area;
    } catch (...) {
        // The branches' references read as none once the area is gone.
        delete area;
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
                // The branches lead the node's children: the first place
                // that holds none ends them.
                TNodeBranch *branch = node ? node->Branch(b) : nullptr;
                if (!branch || !walker || !m_store.get())
                    return;
                if (!branch->Line() || branch->RightArea() || branch->NotRegularArea())
                    continue;
                auto *area = AfterMessageTurn(nullptr, 0, walker->AreaFrom(branch));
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
