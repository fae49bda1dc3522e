/*
 * Repairs three kinds of fault in line geometry: a line so short that its two ends should become
 * one point, vertices lying closer together than a tolerance, and a line without length. The
 * short-line repair has the longest path: it gathers the lines around its input, builds a node
 * network from them, marks which end node may move, then pulls that node's lines onto the other
 * node and deletes what has collapsed. Its steps share the collections and node references held by
 * the tool, so they must run in the order DoIt gives. The other two repairs change or delete the
 * input line directly, after checks that can refuse the job. Lines are geometry shared by map
 * objects, so a map object is deleted once it has no geometry left.
 */
#include "gis/forest-editing/checks/t_SolveErrors.h"

#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"
#include "platform/geometry/topology/t_TopologySteps.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSolveErrors, TTool, "t_SolveErrors")

namespace {

// A collection that was not created yet counts as holding nothing.
bool solveHolds(TEntity *collection, const TElement *element)
{
    return collection && collection->IndexOf(element) >= 0;
}

// The map objects holding the geometry (error elements are not map objects).
std::vector<WeakRef<TGeometryElement>> solveMapObjectsOf(const TElement *geometry)
{
    // Weak references let the caller delete the geometry first and then skip objects that no
    // longer exist.
    std::vector<WeakRef<TGeometryElement>> objects;
    for (int i = 0; i < geometry->GetOwnersCount(); ++i)
        if (auto *object = ElementAs<TGeometryElement>(geometry->GetOwnerEntity(i));
            object && !object->Is<TErrorGeometryElement>())
            objects.emplace_back(object);
    return objects;
}

} // namespace

// ----------------------------------------------------------- TSolveShortLine

PLUVO_DEFINE_CLASS(TSolveShortLine, TSolveErrors, "t_SolveErrors")

void TSolveShortLine::declareProperties(PropertyTable<TSolveShortLine> &t)
{
    // The layers and the test tool are references to elements outside this tool, hence not stored;
    // the four switches below keep the default.
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("BaseLines", &Self::BaseLines, &Self::SetBaseLines).stored(false);
    t.add("LineTestTool", &Self::LineTestTool, &Self::SetLineTestTool).stored(false);
    t.add("TestAll", &Self::TestAll, &Self::SetTestAll);
    t.add("BaseAdmin", &Self::BaseAdmin, &Self::SetBaseAdmin);
    t.add("Swap", &Self::Swap, &Self::SetSwap);
    t.add("Test", &Self::Test, &Self::SetTest);
    // The results of a run are read-only. Reading one of the collections creates it if it does not
    // exist yet.
    t.readOnly("Line", &Self::Line);
    t.readOnly("Node1", &Self::Node1);
    t.readOnly("Node2", &Self::Node2);
    t.readOnly("Branch1", &Self::Branch1);
    t.readOnly("Branch2", &Self::Branch2);
    t.readOnly("BaseLin", &Self::BaseLin);
    t.readOnly("TestLin", &Self::TestLin);
    t.readOnly("Lin", &Self::Lin);
    t.readOnly("GeomLines", &Self::GeomLines);
    t.readOnly("Nodes", &Self::Nodes);
}

TPolyLineElement *TSolveShortLine::Line() const
{
    return ElementAs<TPolyLineElement>(Input());
}

// The collection is created on first use and kept afterwards; DoIt empties it instead of replacing
// it. The four getters below work the same way.
TPolyLineCollection *TSolveShortLine::BaseLin()
{
    return m_baseLin.getOrCreate(*this, QStringLiteral("BaseLin"));
}

TPolyLineCollection *TSolveShortLine::TestLin()
{
    return m_testLin.getOrCreate(*this, QStringLiteral("TestLin"));
}

TPolyLineCollection *TSolveShortLine::Lin()
{
    return m_lin.getOrCreate(*this, QStringLiteral("Lin"));
}

TPolyLineCollection *TSolveShortLine::GeomLines()
{
    return m_geomLines.getOrCreate(*this, QStringLiteral("GeomLines"));
}

TGeometryElementCollection *TSolveShortLine::Nodes()
{
    return m_nodes.getOrCreate(*this, QStringLiteral("Nodes"));
}

// Without a test tool every line passes. Otherwise the line becomes the tool's input, so the
// tool's previous input and result are overwritten by each call.
bool TSolveShortLine::passesLineTest(TPolyLineElement *line)
{
    TBooleanTool *test = m_lineTestTool.get();
    if (!test)
        return true;
    test->SetInput(line);
    test->DoIt();
    return test->Result();
}

void TSolveShortLine::DoIt()
{
    TPolyLineElement *line = Line();
    if (!line)
        return;
    // A refused swap in an earlier run must not keep this run from finishing.
    m_previewRun = false;
    for (TRectEntity *collection : std::initializer_list<TRectEntity *>{BaseLin(), TestLin(), Lin(), GeomLines(),
                                                                       Nodes()}) {
        collection->FreeAll();
        collection->ResetAndUpdate();
    }
    // The node and branch references go back to null because MakeNodes fills them only while they
    // are empty; a leftover node would block the new one.
    m_node1 = nullptr;
    m_node2 = nullptr;
    m_branch1 = nullptr;
    m_branch2 = nullptr;
    FindLines();
    MakeNodes();
    // With Test set, the run stops after the nodes are marked and no line is changed, so the
    // proposed move can be looked at first.
    if (!m_test && !m_previewRun)
        Finish();
}

// Sorts the lines around the short line into three groups that decide later which node may move:
// base lines that pass the test, other lines, and lines that fail it. Base lines are read first,
// so a line found in both layers keeps its base group. The short line itself is collected too when
// its map object is in one of the layers, since its box meets itself.
void TSolveShortLine::FindLines()
{
    TPolyLineElement *shortLine = Line();
    // The search box is the line's own box grown by 1 on each side. A line spanning X 10 to 12 and
    // Y 20 to 21 gives 9 to 13 and 19 to 22; a neighbour whose MinX is exactly 13 still counts as
    // near in X.
    const TDoubleRect near{shortLine->MinX() - 1, shortLine->MinY() - 1, shortLine->MaxX() + 1,
                           shortLine->MaxY() + 1};
    auto isNear = [&near](const TPolyLineElement *line) {
        return line->MinX() <= near.MaxX && near.MinX <= line->MaxX() && line->MinY() <= near.MaxY &&
               near.MinY <= line->MaxY();
    };
    // GeomLines gathers the map objects, not their geometry; Finish later goes through it to
    // delete objects left empty.
    auto addObject = [this](TGeometryElement *object) {
        if (GeomLines()->IndexOf(object) < 0)
            GeomLines()->AddAndUpdateRect(object);
    };
    if (TEntity *base = m_baseLines.get())
        for (TElement *e : std::vector<TElement *>(base->Children())) {
            auto *object = ElementAs<TGeometryElement>(e);
            auto *line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
            if (!line || !isNear(line))
                continue;
            // Base lines are tested whatever TestAll says.
            TPolyLineCollection *into = passesLineTest(line) ? BaseLin() : TestLin();
            if (into->IndexOf(line) < 0)
                into->AddAndUpdateRect(line);
            addObject(object);
        }
    if (TEntity *lines = m_lines.get())
        for (TElement *e : std::vector<TElement *>(lines->Children())) {
            auto *object = ElementAs<TGeometryElement>(e);
            TGeometry *geometry = object ? object->Geometry() : nullptr;
            if (!geometry)
                continue;
            // The geometry was already sorted as a base line, so it is not added to a second
            // group; just the object is recorded.
            if (solveHolds(BaseLin(), geometry) || solveHolds(TestLin(), geometry)) {
                addObject(object); // another map object sharing the line
                continue;
            }
            auto *line = ElementAs<TPolyLineElement>(geometry);
            if (!line || !isNear(line))
                continue;
            // Without TestAll the test tool is not run here and the line goes straight to Lin.
            TPolyLineCollection *into = !m_testAll || passesLineTest(line) ? Lin() : TestLin();
            if (into->IndexOf(line) < 0)
                into->AddAndUpdateRect(line);
            addObject(object);
        }
}

// The node's name serves as its mark: "1" may move, "0" touches a base line, "3" touches a line
// from TestLin. The walk starts after the own branch and takes as many steps as the node has
// branches, so the own branch comes last. A "3" ends the walk and overrides an earlier "0"; the
// returned number of base branches then covers just those met so far.
int TSolveShortLine::markNode(TNode *node, TNodeBranch *own)
{
    node->SetName(QStringLiteral("1"));
    int baseBranches = 0;
    TNodeBranch *branch = own;
    const int count = node->BranchCount();
    for (int k = 0; k < count && branch; ++k) {
        branch = node->GetNextBranchRight(branch);
        if (!branch)
            break;
        TPolyLineElement *line = branch->Line();
        if (solveHolds(m_testLin.get(), line)) {
            node->SetName(QStringLiteral("3"));
            break;
        }
        if (solveHolds(m_baseLin.get(), line)) {
            node->SetName(QStringLiteral("0"));
            ++baseBranches;
        }
    }
    return baseBranches;
}

// Measures the angle at the node between the first two base branches, counting the own branch if
// its line is a base line. Fewer than two give 0; MakeNodes asks for it when both nodes have two.
double TSolveShortLine::baseLineAngle(TNode *node, TNodeBranch *own)
{
    std::vector<TNodeBranch *> found;
    TNodeBranch *branch = own;
    const int count = node->BranchCount();
    for (int k = 0; k < count && branch && found.size() < 2; ++k) {
        if (solveHolds(m_baseLin.get(), branch->Line()))
            found.push_back(branch);
        branch = node->GetNextBranchRight(branch);
    }
    if (found.size() < 2)
        return 0.0;
    return ComputeVertexAngle({found[0]->X2(), found[0]->Y2()}, {node->NodeX(), node->NodeY()},
                              {found[1]->X2(), found[1]->Y2()});
}

// Measures the angle between the short line and its right-hand neighbour at the node. With no
// other branch there is nothing to measure and the result is 0.
double TSolveShortLine::otherLineAngle(TNode *node, TNodeBranch *own)
{
    TNodeBranch *other = node->GetNextBranchRight(own);
    if (!other || other == own)
        return 0.0;
    return ComputeVertexAngle({own->X2(), own->Y2()}, {node->NodeX(), node->NodeY()}, {other->X2(), other->Y2()});
}

// Builds the network, finds the short line's end nodes and leaves the decision in their names: the
// node marked "2" is the one Finish will move. When no node gets "2", Finish reports that the case
// cannot be solved automatically.
void TSolveShortLine::MakeNodes()
{
    TPolyLineElement *shortLine = Line();
    // The collected lines together, for the node network.
    TPolyLineCollection all;
    for (TPolyLineCollection *collection : {TestLin(), BaseLin(), Lin()})
        for (TElement *e : collection->Children())
            all.AddAndUpdateRect(e);
    TOznacLinie unmark;
    unmark.SetInput(&all);
    unmark.DoIt();
    {
        // The four tools depend on each other's work in the tree: lines are read in, nodes are
        // added, the nodes are connected, and the tree's direct ties to the lines are released.
        TReadLinesIntoQTree reader;
        reader.SetName(QStringLiteral("Načítání linií do QTREE"));
        reader.SetNoProgress(true);
        reader.SetInput(&all);
        reader.DoIt();
        TSpaceLineBegEndCell *tree = reader.Tree();
        if (tree) {
            TPutNodesIntoQTree put;
            put.SetName(QStringLiteral("Vytváření uzlů v QTREE"));
            put.SetNoProgress(true);
            put.SetInput(tree);
            put.DoIt();
            TNodesConector connect;
            connect.SetName(QStringLiteral("Zapojování uzlů v QTree"));
            connect.SetNoProgress(true);
            // Nodes where just two branches meet have to survive, because the choice below also
            // compares end nodes with a BranchCount of 2.
            connect.SetDeletePseudoNodes(false);
            connect.SetJoinDifferentLines(false);
            connect.SetMaxCoordsCount(200);
            connect.SetInput(tree);
            connect.DoIt();
            TDeleteDirectRelationsToLinesInQTree release;
            release.SetName(QStringLiteral("Rušení QTree vazeb na linie"));
            release.SetNoProgress(true);
            release.SetInput(tree);
            release.DoIt();
            // The end nodes of the short line: its owners of class TNode.
            for (int i = 0; i < shortLine->GetOwnersCount(); ++i)
                if (auto *node = ElementAs<TNode>(shortLine->GetOwnerEntity(i))) {
                    // The two lookups differ in the flag for the line's end. One node can answer
                    // both, as with a closed line, and the check for equal nodes below then ends
                    // the step.
                    if (!m_node1)
                        if (TNodeBranch *b = node->GetBranchOfLine(shortLine, true)) {
                            m_node1 = node;
                            m_branch1 = b;
                        }
                    if (!m_node2)
                        if (TNodeBranch *b = node->GetBranchOfLine(shortLine, false)) {
                            m_node2 = node;
                            m_branch2 = b;
                        }
                }
            // The nodes outlive the tree in the Nodes collection.
            for (TNode *node : {m_node1.get(), m_node2.get()})
                if (node && Nodes()->IndexOf(node) < 0)
                    Nodes()->AddAndUpdateRect(node);
        }
    }
    unmark.DoIt();
    TNode *n1 = m_node1.get();
    TNode *n2 = m_node2.get();
    if (!n1 || !n2 || n1 == n2)
        return;
    const int i = markNode(n1, m_branch1.get());
    const int j = markNode(n2, m_branch2.get());
    auto mark = [](TNode *node) { return node->GetName(); };
    const QString zero = QStringLiteral("0"), one = QStringLiteral("1"), two = QStringLiteral("2"),
                  three = QStringLiteral("3");
    // Both ends touch a line that failed the test, so neither may move.
    if (mark(n1) == three && mark(n2) == three) {
        m_swap = false;
        return;
    }
    // BaseAdmin permits moving base lines: "0" becomes "1", while "3" stays locked.
    if (m_baseAdmin)
        for (TNode *node : {n1, n2})
            if (mark(node) == zero)
                node->SetName(one);
    if (mark(n1) == zero && mark(n2) == zero) {
        m_swap = false;
        return;
    }
    // A single node marked "1" is taken as it is. If both are, n1 moves unless one of the
    // comparisons below favours n2, so a tie leaves n1.
    TNode *chosen = nullptr;
    if (mark(n1) == one)
        chosen = n1;
    if (mark(n2) == one) {
        if (!chosen) {
            chosen = n2;
        } else if (i > 0 || j > 0) {
            // Base counts above 0 on nodes marked "1" come from BaseAdmin. The node with fewer
            // base branches moves: i = 2 and j = 1 picks n2, i = 1 and j = 2 keeps n1. With 2 on
            // both sides, the one with the smaller base angle moves.
            if (j < i)
                chosen = n2;
            else if (i == 2 && j == 2 &&
                     baseLineAngle(n1, m_branch1.get()) < baseLineAngle(n2, m_branch2.get()))
                chosen = n2;
        } else if (n2->BranchCount() < n1->BranchCount()) {
            // With no base lines involved, the node with fewer branches moves, so fewer lines
            // change shape.
            chosen = n2;
        } else if (n1->BranchCount() == 2 && n2->BranchCount() == 2 &&
                   otherLineAngle(n1, m_branch1.get()) < otherLineAngle(n2, m_branch2.get())) {
            chosen = n2;
        }
    }
    // Reached when one node is "0" and the other "3": neither may move.
    if (!chosen) {
        m_swap = false;
        return;
    }
    chosen->SetName(two);
    if (!m_swap)
        return;
    // Swap exchanges the roles if the other node may move as well: marks "2" and "1" become "1"
    // and "2". Swap stays set, so the next run makes the same exchange.
    TNode *other = chosen == n1 ? n2 : n1;
    if (mark(other) == one) {
        other->SetName(two);
        chosen->SetName(one);
        return;
    }
    port::showMessage(QStringLiteral("Nelze změnit pohyblivý uzel!"));
    // Clearing Swap makes the next run take the regular choice.
    m_swap = false;
    // This run only previews the choice; a later run may move again.
    m_previewRun = true;
}

// Moves the lines of the node marked "2" onto the other node. It relies on the marks and branches
// left by MakeNodes. For a node at (10,5) and a kept node at (10,8), a neighbour ending at (10,5)
// now ends at (10,8), and a two-point short line runs from (10,8) to (10,8) and is deleted for its
// zero length.
void TSolveShortLine::Finish()
{
    TNode *n1 = m_node1.get();
    TNode *n2 = m_node2.get();
    const QString two = QStringLiteral("2");
    TNode *removed = n1 && n1->GetName() == two ? n1 : n2 && n2->GetName() == two ? n2 : nullptr;
    if (!removed || !n1 || !n2 || n1 == n2) {
        port::showMessage(QStringLiteral("Nelze řešit automaticky!"));
        return;
    }
    TNode *kept = removed == n1 ? n2 : n1;
    TNodeBranch *ownAtRemoved = removed == n1 ? m_branch1.get() : m_branch2.get();
    // The reference is weak because lines are deleted before this branch is used again.
    WeakRef<TNodeBranch> ownAtKept(removed == n1 ? m_branch2.get() : m_branch1.get());
    const double kx = kept->NodeX();
    const double ky = kept->NodeY();
    // The branches are gathered before a coordinate changes. The own branch comes first, so the
    // short line's end moves too, and the limit of BranchCount stops the walk after one round.
    std::vector<TNodeBranch *> branches;
    for (TNodeBranch *b = ownAtRemoved; b && int(branches.size()) < removed->BranchCount();
         b = removed->GetNextBranchRight(b))
        branches.push_back(b);
    for (TNodeBranch *b : branches) {
        TPolyLineElement *line = b->Line();
        if (!line || line->GetCoordsCount() == 0)
            continue;
        // A branch stands for one end of its line, so just that end point moves: index 0 at the
        // beginning, the last index otherwise.
        const int end = b->LineBegin() ? 0 : line->GetCoordsCount() - 1;
        line->SetX(end, kx);
        line->SetY(end, ky);
        line->RecalculateRect();
        line->CalculateLabelProps();
    }
    // Lines left without length go, each once.
    std::unordered_set<const TElement *> freed;
    std::vector<WeakRef<TPolyLineElement>> empty;
    // TestLin is left out: a node touching one of its lines is marked "3" and cannot be the moved
    // node.
    for (TPolyLineCollection *collection : {Lin(), BaseLin()})
        for (TElement *e : collection->Children())
            if (auto *line = ElementAs<TPolyLineElement>(e); line && line->GetLength() == 0 &&
                                                             freed.insert(line).second)
                empty.emplace_back(line);
    for (WeakRef<TPolyLineElement> &line : empty)
        if (TPolyLineElement *l = line.get())
            delete l;
    {
        TClearLines clean;
        clean.SetNoProgress(true);
        clean.SetInput(GeomLines());
        clean.DoIt();
    }
    // The short line's branch is released from the kept node if it still exists.
    if (TNodeBranch *b = ownAtKept.get())
        kept->FreeBranch(b);
    // The moved node leaves the tool's collection first; it is deleted when nothing else owns it.
    Nodes()->RemoveElement(removed);
    if (removed->NoOwners())
        delete removed;
    // Map objects whose lines went go with them.
    TPolyLineCollection *objects = GeomLines();
    // Going from the last index down keeps the indexes still to visit valid when a deleted object
    // leaves the collection.
    for (int k = objects->GetLastIndex(); k >= 0; --k)
        if (auto *object = ElementAs<TGeometryElement>(objects->Get(k)); object && object->NoGeometry())
            delete object;
}

// ------------------------------------------ TSolveCriticalLinePointDistances

PLUVO_DEFINE_CLASS(TSolveCriticalLinePointDistances, TSolveErrors, "t_SolveErrors")

void TSolveCriticalLinePointDistances::declareProperties(PropertyTable<TSolveCriticalLinePointDistances> &t)
{
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("RefLines", &Self::RefLines, &Self::SetRefLines).stored(false);
    t.add("KillErrorElements", &Self::KillErrorElements, &Self::SetKillErrorElements);
    t.add("ShowMessages", &Self::ShowMessages, &Self::SetShowMessages);
}

// Thins out vertices that lie within Tolerance of their neighbour while keeping both end points in
// place. A tolerance that is not above 0 does nothing.
void TSolveCriticalLinePointDistances::DoIt()
{
    auto *line = ElementAs<TPolyLineElement>(Input());
    if (!line || !(m_tolerance > 0))
        return;
    // A line of two points has no inner vertex that could be dropped.
    if (line->GetCoordsCount() <= 2) {
        if (m_showMessages)
            port::showMessage(QStringLiteral("Nelze opravit ... Krátká linie !"));
        return;
    }
    // A line that also belongs to the reference layer must keep its shape, since changing the
    // shared geometry would change that layer too.
    if (TEntity *ref = m_refLines.get())
        for (int i = 0; i < line->GetOwnersCount(); ++i)
            if (auto *object = ElementAs<TTopolLineElement>(line->GetOwnerEntity(i));
                object && object->IsMyOwner(ref)) {
                if (m_showMessages)
                    port::showMessage(QStringLiteral("Nelze opravit ... je součástí ref.vrstvy: ") +
                                      ref->GetName());
                return;
            }
    // The differences in X and Y are compared first, which spares the square root for distant
    // points. A distance equal to the tolerance counts as near.
    auto near = [this, line](int a, int b) {
        const double dx = std::abs(line->GetX(a) - line->GetX(b));
        const double dy = std::abs(line->GetY(a) - line->GetY(b));
        return dx <= m_tolerance && dy <= m_tolerance && std::sqrt(dx * dx + dy * dy) <= m_tolerance;
    };
    // Each inner vertex is compared with the next surviving one. With tolerance 1 and X values 0,
    // 0.5, 5, 5.6, 10 on a level line, 5 is dropped for being near 5.6. Walking backwards keeps
    // the lower indexes valid after a removal.
    for (int i = line->GetCoordsCount() - 2; i >= 1; --i)
        if (near(i, i + 1))
            line->FreeElementIndex(i);
    // The loop never compares the first point, so this pair is checked separately: in the same
    // example 0.5 goes and 0, 5.6, 10 remain. The count check protects the end point when just two
    // points are left.
    if (line->GetCoordsCount() > 2 && near(0, 1))
        line->FreeElementIndex(1);
    // The box and label values derive from the coordinates and must follow them.
    line->RecalculateRect();
    line->CalculateLabelProps();
    if (m_killErrorElements)
        for (TErrorGeometryElement *error : ErrorElementsOn(line))
            delete error;
}

// ------------------------------------------------------------ TSolveZeroLine

PLUVO_DEFINE_CLASS(TSolveZeroLine, TSolveErrors, "t_SolveErrors")

void TSolveZeroLine::declareProperties(PropertyTable<TSolveZeroLine> &t)
{
    t.add("ShowMessages", &Self::ShowMessages, &Self::SetShowMessages);
    t.add("KillErrorElements", &Self::KillErrorElements, &Self::SetKillErrorElements);
}

// Deletes a line without length, given either directly or through the error element that reports
// it, along with the map objects this leaves empty.
void TSolveZeroLine::DoIt()
{
    auto *error = ElementAs<TErrorGeometryElement>(Input());
    auto *line = error ? ElementAs<TPolyLineElement>(error->Geometry()) : ElementAs<TPolyLineElement>(Input());
    if (!line)
        return;
    // The refusal needs both more than one point and a length other than 0, so a line with one
    // point or none can be deleted too.
    if (line->GetCoordsCount() > 1 && line->GetLength() != 0) {
        if (m_showMessages)
            port::showMessage(QStringLiteral("Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!"));
        return;
    }
    // The owners have to be read before the line is deleted, as they are reached through it.
    const std::vector<WeakRef<TGeometryElement>> objects = solveMapObjectsOf(line);
    delete line;
    // A map object left without geometry goes as well, as the short-line
    // repair frees its own.
    for (const WeakRef<TGeometryElement> &object : objects)
        if (TGeometryElement *o = object.get(); o && o->NoGeometry())
            delete o;
    // The error element was excluded from the map objects above, so it is handled here under its
    // own switch.
    if (m_killErrorElements && error)
        delete error;
}

} // namespace pluvo
