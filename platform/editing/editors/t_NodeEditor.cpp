/*
 * Edits vertices and line ends that several lines share, and fits a stretch of one line to a
 * stretch of another. TNodeEditor reads its levels into a network and then refers to nodes and
 * lines by their numbers in it: pointer moves record a hit, a click turns it into a selection or
 * an edit, and a move runs from PrepareTrainingNode through gesSetup to StoreNode. TLineBorderZip
 * searches quadtrees of two networks and gathers four picks, one per step, before a fifth click
 * runs ZipIt. Both draw in XOR mode, so state shown on the screen may change only after an erasing
 * XORDraw. Numbers and picks lose their meaning when the network or the trees are freed.
 */
#include "platform/editing/editors/t_NodeEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/port/ui/Host.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pluvo {

PLUVO_DEFINE_CLASS(TNodeEditor, TGraphicEditor, "t_NodeEditor")

void TNodeEditor::declareProperties(PropertyTable<TNodeEditor> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("Level1Name", &Self::Level1Name, &Self::SetLevel1Name);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("SnapTool", &Self::SnapTool, &Self::SetSnapTool);
    t.add("SnapLevelName", &Self::SnapLevelName, &Self::SetSnapLevelName);
    t.add("AuxProjectsName", &Self::AuxProjectsName, &Self::SetAuxProjectsName);
    t.add("AllowEditTool", &Self::AllowEditTool, &Self::SetAllowEditTool);
    t.add("VarningText", &Self::VarningText, &Self::SetVarningText);
}

namespace {

// Cursor indices, in registration order.
enum : int {
    // The order is fixed twice over: RegisterCursors must name the cursors in the same order, and
    // CHangeSelectCursor computes with the values. Adding 3 to neCurNodeOld (2) gives
    // neCurNodeSelected (5), adding 6 gives neCurNodeOldMove (8), and the point cursors 1, 4 and 7
    // follow the same pattern.
    neCurNoSelect = 0,
    neCurPointOld,
    neCurNodeOld,
    neCurLineSelect,
    neCurPointSelected,
    neCurNodeSelected,
    neCurLineSelected,
    neCurPointOldMove,
    neCurNodeOldMove,
    neCurSnapPoint,
    neCurSnapBody,
    neCurPointNew,
    neCurPointDelete,
    neCurRefused
};

// The box of a node: its position plus and minus one model unit.
void nePlaceNode(TNode *node)
{
    // A node is a point, so it is given a box that a quadtree search can meet: a node at (100, 50)
    // spans 99 to 101 and 49 to 51.
    const double x = node->NodeX(), y = node->NodeY();
    node->SetByDoubleRect(TDoubleRect{x - 1, y - 1, x + 1, y + 1});
    node->SetAbsRefX(x);
    node->SetAbsRefY(y);
}

// Lets go of the children of a list that only referred to them.
void neLetGo(TEntity &list)
{
    // Removing from the end leaves the positions of the remaining children unchanged.
    while (list.GetCount() > 0)
        list.RemoveElementIndex(list.GetCount() - 1);
}

// The inner vertex of the line nearest to (x, y) within t: the best
// distance starts at 2t, a strictly nearer vertex wins, and the scan ends
// after the first run of vertices within reach. -1 when none.
int neInnerVertexHit(const TPolyLineElement *line, double x, double y, double t)
{
    const int n = line ? line->GetCoordsCount() : 0;
    int hit = -1;
    double best = 2 * t;
    // The first and last vertices are left out because they are handled as nodes; a line of two
    // vertices therefore never gives a hit.
    for (int i = 1; i <= n - 2; ++i) {
        const double dx = std::abs(line->GetX(i) - x), dy = std::abs(line->GetY(i) - y);
        const double d = std::hypot(dx, dy);
        // With t = 2 and successive vertices at distances 1.5, 1 and 5, the hit moves to the
        // second vertex and the third ends the scan. A vertex at exactly t is accepted but does
        // not end the scan, because best < t is then false.
        if (dx <= t && dy <= t && d <= t) {
            if (d < best) {
                best = d;
                hit = i;
            }
        } else if (best < t) {
            break;
        }
    }
    return hit;
}

// The nodes where the lines of `work` end, held by `nodes`, indexed in a
// node quadtree, and the lines in a line quadtree; nothing is built when
// the lines have no ends. The work list lets go of the lines.
bool neBuildNetwork(TEntity &owner, TRectEntity &work, ChildField<TOwnerEntity> &nodesField,
                    ChildField<TRectEntityQTree> &nodeQT, const char *nodeName, ChildField<TRectEntityQTree> &lineQT,
                    const char *lineName)
{
    // The finder sets the work list's box over its lines first.
    auto *nodes = new TOwnerEntity;
    nodes->SetName(QStringLiteral("Nodes"));
    nodesField.replace(owner, nodes);
    {
        TFindBreakLineConnections finder;
        finder.SetNoProgress(true);
        finder.SetAllNodes(true);
        finder.SetInput(&work);
        finder.SetOutput(nodes);
        finder.DoIt();
        // The output is detached before the finder is destroyed, so the node list is left to
        // nodesField.
        finder.SetOutput(nullptr);
    }
    if (nodes->GetCount() == 0) {
        // The field forgets the list before it is freed, otherwise it would keep a pointer to a
        // deleted object.
        nodesField.forget();
        owner.FreeElement(nodes);
        neLetGo(work);
        return false;
    }
    for (TElement *e : nodes->Children())
        if (auto *node = dynamic_cast<TNode *>(e))
            nePlaceNode(node);
    FillQTree(owner, nodeQT, nodes, QString::fromLatin1(nodeName));
    FillQTree(owner, lineQT, &work, QString::fromLatin1(lineName));
    // The work list is emptied on both ways out, which lets TLineBorderZip::PrepareQTree fill the
    // same list again for the second network.
    neLetGo(work);
    return true;
}

// Adds the polylines below the entity (entering every entity that is no
// polyline); answers true: a polyline may be met more than once.
bool nePolylinesBelow(TEntity *top, std::vector<TPolyLineElement *> &lines)
{
    // An explicit stack takes the place of recursion, so deeply nested layers do not use up the
    // call stack.
    std::vector<TEntity *> stack{top};
    while (!stack.empty()) {
        TEntity *at = stack.back();
        stack.pop_back();
        const auto &children = at->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto *line = ElementAs<TPolyLineElement>(*it))
                lines.push_back(line);
            else if (auto *entity = ElementAs<TEntity>(*it))
                stack.push_back(entity);
    }
    return true;
}

// Keeps the first of each line met more than once, in the list's order.
void neKeepFirstOfEach(std::vector<TPolyLineElement *> &lines)
{
    std::vector<std::pair<const TPolyLineElement *, size_t>> byAddress(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        byAddress[i] = {lines[i], i};
    // Sorting by address and then by position brings repeats together with the earliest first. For
    // the list A, B, A the pairs (A,0), (A,2) and (B,1) result; only positions 0 and 1 are kept,
    // which gives A, B.
    std::sort(byAddress.begin(), byAddress.end());
    std::vector<char> keep(lines.size(), 0);
    for (size_t i = 0; i < byAddress.size(); ++i)
        keep[byAddress[i].second] = i == 0 || byAddress[i - 1].first != byAddress[i].first;
    size_t kept = 0;
    // The kept lines are moved forward within the same vector; kept never runs ahead of i, so
    // nothing is overwritten before it is read.
    for (size_t i = 0; i < lines.size(); ++i)
        if (keep[i])
            lines[kept++] = lines[i];
    lines.resize(kept);
}

// The entity the projects' list holds among the owners of `element`,
// searched upwards; none without projects.
TEntity *neProjectOf(TElement *element, TEntity *projects)
{
    if (!projects)
        return nullptr;
    // Searches breadth first, so the nearest matching owner is found first. The seen set keeps an
    // element that is reached through several owners from being expanded again, and ends the
    // search if ownership forms a cycle.
    std::vector<TElement *> queue{element};
    QSet<const TElement *> seen;
    for (size_t i = 0; i < queue.size(); ++i) {
        TElement *at = queue[i];
        if (!at || seen.contains(at))
            continue;
        seen.insert(at);
        if (at->IsMyOwner(projects))
            if (auto *project = dynamic_cast<TEntity *>(at))
                return project;
        for (int k = 0; k < at->GetOwnersCount(); ++k)
            queue.push_back(at->GetOwnerEntity(k));
    }
    return nullptr;
}

// Draws a filled square of half-size h around (x, y).
void neSquare(TDevice *device, double x, double y, double h)
{
    device->Rectangle(x - h, y - h, x + h, y + h);
}

} // namespace

// ------------------------------------------------------------- accessors

TRectEntity *TNodeEditor::R()
{
    return m_r.getOrCreate(*this, QStringLiteral("R"));
}

TPolyLineElement *TNodeEditor::SelL() const
{
    // The number is checked against the network at each call, so -1 or a number out of range gives
    // null and callers need to test only the pointer.
    return m_selL >= 0 && m_selL < m_net.lineCount() ? m_net.line(m_selL) : nullptr;
}

TPolyLineElement *TNodeEditor::LineOf(TElement *element)
{
    if (!element)
        return nullptr;
    // Read for every line of a layer on activation: the class descriptions
    // answer without a run-time type look-up.
    if (auto *line = ElementAs<TPolyLineElement>(element))
        return line;
    if (auto *g = ElementAs<TGeometryElement>(element))
        return ElementAs<TPolyLineElement>(static_cast<TElement *>(g->Geometry()));
    return nullptr;
}

void TNodeEditor::RegisterCursors()
{
    // The position of a name in this list is its cursor index, so the list must match the enum of
    // cursor indices above entry by entry.
    for (const char *name : {"NOSELECT", "POINTOLD", "NODEOLD", "LINESELECT", "POINTSELECTED", "NODESELECTED",
                             "LINESELECTED", "POINTOLDMOVE", "NODEOLDMOVE", "SNAP_LPOINT", "SNAP_LBODY", "POINTNEW",
                             "POINTDELETE", "SELECTVAR"})
        NewCursorname(QString::fromLatin1(name));
}

// ------------------------------------------------------------- quadtrees

bool TNodeEditor::collectLines(TEntity *layer, std::vector<TPolyLineElement *> &lines)
{
    if (!layer)
        return false;
    // The first child decides how the layer is read. If it is a line, the children are taken
    // directly and nested entities are searched as well; otherwise the extractor does the search.
    // The result tells the caller whether a line may have been listed twice, which the extractor
    // already rules out.
    TElement *first = layer->GetCount() > 0 ? layer->Get(0) : nullptr;
    if (LineOf(first)) {
        bool below = false;
        for (TElement *e : layer->Children()) {
            if (TPolyLineElement *line = LineOf(e))
                lines.push_back(line);
            else if (auto *entity = ElementAs<TEntity>(e))
                below |= nePolylinesBelow(entity, lines);
        }
        return below;
    }
    // Areas, nested layers or an empty layer: the polylines below it, each
    // once.
    TRectEntity work;
    TLineExtractor extractor;
    extractor.SetNoProgress(true);
    extractor.SetNoDuplicates(true);
    extractor.SetInput(layer);
    extractor.SetOutput(&work);
    extractor.DoIt();
    extractor.SetOutput(nullptr);
    for (TElement *e : work.Children())
        if (TPolyLineElement *line = LineOf(e))
            lines.push_back(line);
    // The lines belong to the layer, so the local list lets go of them before it is destroyed.
    neLetGo(work);
    return false;
}

void TNodeEditor::freeNetwork()
{
    // The selection, the chunks and the hit all hold numbers of the network. Kept beyond it, they
    // would point at other lines once a new network is built.
    ClearSelect();
    m_chunks.clear();
    m_selN = m_selL = m_selP = -1;
    m_selStatus = ness_None;
    m_net.clear();
}

void TNodeEditor::PrepareQTree()
{
    // Freeing first means that every early return below leaves an empty network, which the hit
    // test treats as nothing found.
    freeNetwork();
    if (!m_auxProjectsName.isEmpty()) {
        m_auxProjects = FindLevel(m_auxProjectsName);
        // A project list that is named but not found stops the preparation, while an empty name is
        // allowed and just means that no project is reported with a change.
        if (!m_auxProjects)
            return;
    }
    m_level = FindLevel(m_levelName);
    if (!m_level)
        return;
    std::vector<TPolyLineElement *> lines;
    bool mayRepeat = collectLines(m_level.get(), lines);
    m_level1 = m_level1Name.isEmpty() ? nullptr : FindLevel(m_level1Name);
    // A line may lie in both levels, so reading a second level asks for the removal of repeats as
    // soon as any line was found. The operator |= evaluates its right side in any case, so the
    // second level is read whatever the first one returned.
    if (m_level1)
        mayRepeat |= collectLines(m_level1.get(), lines) || !lines.empty();
    if (mayRepeat)
        neKeepFirstOfEach(lines);

    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
    m_net.build(lines);
    EndProgress();
    if (m_net.empty())
        return;
    PrepareSnapQTree();
}

void TNodeEditor::PrepareSnapQTree()
{
    TPointLineSnapTool *snap = SnapTool();
    if (m_snapLevelName.isEmpty() || !snap)
        return;
    StartProgress(QStringLiteral("Příprava chňapáků..."), 0, 1);
    // RunMessages can dispatch events that end the editor, hence the check after each call before
    // members are used again.
    const WeakRef<TNodeEditor> self(this);
    auto *work = new TOwnerEntity;
    AddElement(work);
    if (TEntity *level = FindLevel(m_snapLevelName)) {
        SetProgressText(QStringLiteral("Hledání linií v ") + level->GetName());
        RunMessages();
        if (!self)
            return;
        TLineExtractor extractor;
        extractor.SetNoProgress(true);
        extractor.SetInput(level);
        extractor.SetOutput(work);
        extractor.DoIt();
        extractor.SetOutput(nullptr);
    }
    // A snap tree is built only when the level gave any lines.
    if (work->GetCount() > 0) {
        SetProgressText(QStringLiteral("chňapáci lezou na strom"));
        RunMessages();
        if (!self)
            return;
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("SNAP QT"));
        m_snapQT.replace(*this, tree);
        TAddEntityToQTree add;
        add.SetNoProgress(true);
        add.SetInput(work);
        add.SetOutput(tree);
        add.DoIt();
        snap->SetFrameQT(tree);
    }
    FreeElement(work);
    EndProgress();
}

// ------------------------------------------------------------- selection

bool TNodeEditor::CheckLine(TPolyLineElement *line)
{
    // Without a checking tool each line may be edited; with one, its result for the line decides.
    TBooleanTool *check = m_allowEditTool.get();
    if (!check)
        return true;
    check->SetInput(line);
    check->DoIt();
    return check->Result();
}

bool TNodeEditor::CheckNode(int node)
{
    if (node < 0 || node >= m_net.nodeCount())
        return false;
    // Moving a node moves the end of each line that meets there, so a single refused line is
    // enough to refuse the node.
    for (const TNodeNetwork::LineEnd &end : m_net.endsOf(node))
        if (TPolyLineElement *line = m_net.line(int(end.line)); line && !CheckLine(line))
            return false;
    return true;
}

TNodeEditor::LinePoints *TNodeEditor::pointsOf(int line)
{
    for (LinePoints &entry : m_selPoints)
        if (entry.line == line)
            return &entry;
    return nullptr;
}

const TNodeEditor::LinePoints *TNodeEditor::pointsOf(const TPolyLineElement *line) const
{
    for (const LinePoints &entry : m_selPoints)
        if (line && m_net.line(entry.line) == line)
            return &entry;
    return nullptr;
}

void TNodeEditor::SelectNode(int node)
{
    if (node < 0 || node >= m_net.nodeCount())
        return;
    // A node is selected together with the end vertices of its lines: index 0 where a line begins
    // at the node, its last index where it ends, such as 4 for a line of five vertices.
    // PrepareTrainingNode and StoreNode can then move lines from m_selPoints alone.
    if (!IsSelectedNode(node))
        m_selNodes.push_back(node);
    for (const TNodeNetwork::LineEnd &end : m_net.endsOf(node))
        if (TPolyLineElement *line = m_net.line(int(end.line)))
            selectLinePoint(int(end.line), end.begin ? 0 : line->GetCoordsCount() - 1);
    m_isSelect = true;
}

void TNodeEditor::SelectLinePoint(TPolyLineElement *line, int index)
{
    // A line that is not in the network is ignored.
    if (const int number = m_net.indexOf(line); number >= 0)
        selectLinePoint(number, index);
}

void TNodeEditor::selectLinePoint(int line, int index)
{
    LinePoints *entry = pointsOf(line);
    if (!entry) {
        m_selPoints.push_back(LinePoints{line, {}});
        // The entry is fetched after push_back because the vector may have moved its elements;
        // pointers taken from pointsOf earlier are no longer valid then.
        entry = &m_selPoints.back();
    }
    // Keeps the indices ascending and unique: adding 3 to {2, 5} gives {2, 3, 5}, adding 5 changes
    // nothing. IsSelectedLinePoint relies on the order for its binary search, and
    // PrepareTrainingNode relies on it to find gaps.
    auto at = std::lower_bound(entry->indices.begin(), entry->indices.end(), index);
    if (at == entry->indices.end() || *at != index)
        entry->indices.insert(at, index);
    m_isSelect = true;
}

bool TNodeEditor::IsSelectedNode(int node) const
{
    return std::find(m_selNodes.begin(), m_selNodes.end(), node) != m_selNodes.end();
}

bool TNodeEditor::IsSelectedLine(const TPolyLineElement *line) const
{
    return line && pointsOf(line);
}

bool TNodeEditor::IsSelectedLinePoint(const TPolyLineElement *line, int index) const
{
    const LinePoints *entry = line ? pointsOf(line) : nullptr;
    return entry && std::binary_search(entry->indices.begin(), entry->indices.end(), index);
}

void TNodeEditor::ClearSelect()
{
    m_isSelect = false;
    m_selNodes.clear();
    m_selPoints.clear();
}

std::vector<int> TNodeEditor::SelectedPointsOf(const TPolyLineElement *line) const
{
    const LinePoints *entry = pointsOf(line);
    return entry ? entry->indices : std::vector<int>{};
}

// -------------------------------------------------------------- hit test

void TNodeEditor::CHangeSelectCursor()
{
    // The old hit is dropped first, so when a refused line or node ends the test early the status
    // is ness_None and a click there does nothing.
    m_selN = m_selL = m_selP = -1;
    m_selSel = false;
    m_selStatus = ness_None;
    const double t = PixelsToModel(m_pixelTolerance);
    int c = neCurNoSelect;
    // Nodes are tested before lines, so where lines meet the common node is taken and not a vertex
    // of one of them.
    const int node = m_net.empty() ? -1 : m_net.nodeAt(m_x, m_y, t);
    if (node < 0) {
        const int lineNumber = m_net.empty() ? -1 : m_net.lineAt(m_x, m_y, t);
        TPolyLineElement *line = lineNumber >= 0 ? m_net.line(lineNumber) : nullptr;
        if (line && !CheckLine(line)) {
            SetCursorIndex(neCurRefused);
            return;
        }
        const int n = line ? line->GetCoordsCount() : 0;
        // The assignment inside the condition leaves m_selP at -1 when no inner vertex is near,
        // and the line is recorded only together with a vertex.
        if (n > 2 && (m_selP = neInnerVertexHit(line, m_x, m_y, t)) >= 0)
            m_selL = lineNumber;
        if (m_selP >= 0) {
            m_selStatus = ness_Point;
            m_selSel = IsSelectedLinePoint(line, m_selP);
        }
        if (m_selCtrl) {
            if (m_selP < 0 && n > 1) {
                for (int i = 0; i + 1 < n; ++i) {
                    const double ax = line->GetX(i), ay = line->GetY(i);
                    const double vx = line->GetX(i + 1) - ax, vy = line->GetY(i + 1) - ay;
                    const double len2 = vx * vx + vy * vy;
                    // A segment of zero length has no direction, and dividing by len2 would fail.
                    if (len2 <= 0)
                        continue;
                    const double u = ((m_x - ax) * vx + (m_y - ay) * vy) / len2;
                    if (u < 0 || u > 1)
                        continue;
                    const double fx = ax + u * vx, fy = ay + u * vy;
                    // For a segment from (0,0) to (10,0), a pointer at (4,1) and t = 2, u is 40 /
                    // 100 = 0.4, the foot is (4,0) and the distance 1 is within reach. The first
                    // segment within reach is taken, even if a later one is nearer.
                    if (std::hypot(m_x - fx, m_y - fy) < t) {
                        m_selStatus = ness_Insert;
                        m_selL = lineNumber;
                        // The new vertex takes the index after the segment's start, so InsertXY
                        // puts it between i and i + 1.
                        m_selP = i + 1;
                        m_xIns = fx;
                        m_yIns = fy;
                        break;
                    }
                }
            } else if (m_selP >= 0 && m_selSel) {
                // A selected vertex is never deleted.
                m_selL = -1;
                m_selP = -1;
                m_selSel = false;
                m_selStatus = ness_None;
            }
        }
    } else if (!m_selCtrl) {
        // With Ctrl held this branch is not entered, so a node can be neither deleted nor split
        // from here.
        if (!CheckNode(node)) {
            SetCursorIndex(neCurRefused);
            return;
        }
        m_selN = node;
        m_selStatus = ness_Node;
        m_selSel = IsSelectedNode(node);
    }
    if (m_selCtrl) {
        c = m_selStatus == ness_Point ? neCurPointDelete : m_selStatus == ness_Insert ? neCurPointNew : 0;
    } else {
        c = m_selStatus == ness_Node ? neCurNodeOld : m_selStatus == ness_Point ? neCurPointOld : 0;
        // The cursor announces what the click in On_tm_MouseUp will do. Without Shift, adding 6
        // shows that a move can start, which needs an empty selection or a hit that belongs to it;
        // otherwise the cursor is 0 because the click is ignored. With Shift, adding 3 marks a hit
        // that is already selected.
        if (c > 0) {
            if (!m_selShift)
                c = (!m_isSelect || m_selSel) ? c + 6 : 0;
            else if (m_selSel)
                c += 3;
        }
    }
    // Kept so that CHangeSetupCursor can return to this cursor whenever a move is not snapped.
    m_setupCI = c;
    SetCursorIndex(c);
}

// ------------------------------------------------------------------ move

void TNodeEditor::PrepareTrainingNode()
{
    // Cuts each selected line into the stretches that change during the move: runs of moving
    // vertices with one fixed neighbour at each side, where there is one. For a line of ten
    // vertices with 2, 3 and 7 selected, the chunks are 1-2-3-4 and 6-7-8, with 1, 4, 6 and 8
    // fixed. The points are copies, so the line itself stays untouched until StoreNode.
    R()->ResetAndUpdate();
    m_chunks.clear();
    for (const LinePoints &entry : m_selPoints) {
        TPolyLineElement *line = m_net.line(entry.line);
        if (!line || entry.indices.empty())
            continue;
        const int n = line->GetCoordsCount() - 1;
        auto point = [line](int i, bool moving) { return ChunkPoint{line->GetX(i), line->GetY(i), moving}; };
        Chunk chunk;
        const size_t k = entry.indices.size() - 1;
        for (size_t j = 0; j <= k; ++j) {
            const int c = entry.indices[j];
            if (c > n)
                break;
            if (j == 0 && c > 0)
                chunk.push_back(point(c - 1, false));
            // A gap ends the running chunk with the fixed vertex after the previous index and
            // opens the next with the one before c. With 2 and 4 selected both are vertex 3, which
            // then closes one chunk and starts the other.
            if (j > 0 && entry.indices[j - 1] + 1 < c) {
                chunk.push_back(point(entry.indices[j - 1] + 1, false));
                m_chunks.push_back(std::move(chunk));
                chunk = Chunk{point(c - 1, false)};
            }
            chunk.push_back(point(c, true));
            if (j == k && c < n)
                chunk.push_back(point(c + 1, false));
        }
        m_chunks.push_back(std::move(chunk));
    }
    TRectEntity *r = R();
    for (const Chunk &chunk : m_chunks)
        for (const ChunkPoint &p : chunk)
            r->GetRect()->UpdateByXY(p.x, p.y);
}

void TNodeEditor::CHangeSetupCursor()
{
    TPointLineSnapTool *snap = SnapTool();
    // The snap tool is asked only when snapping to lines is on and at least one of its two kinds,
    // vertex or body, is allowed.
    if (snap && snap->SnapToLine() && (snap->SnapToLinePoint() || snap->SnapToLineBody())) {
        snap->SetX(m_x);
        snap->SetY(m_y);
        snap->SetSnapDistance(PixelsToModel(m_pixelTolerance));
        snap->DoIt();
        if (snap->Snapped()) {
            // The snapped place replaces the pointer position, so the offset computed below brings
            // the grabbed point exactly onto the target.
            m_x = snap->SnapX();
            m_y = snap->SnapY();
            SetCursorIndex(snap->SnapStatus() == ssVertex ? neCurSnapPoint : neCurSnapBody);
        } else {
            SetCursorIndex(m_setupCI);
        }
    }
    // Erases the chunks at the old offset before m_dx and m_dy change, then draws them at the new
    // one. With the grabbed point at (100, 50) and the pointer at (103, 48) the offset is 3 and
    // -2.
    XORDraw();
    m_dx = m_x - m_rX;
    m_dy = m_y - m_rY;
    XORDraw();
}

void TNodeEditor::postChange(TElement *extent)
{
    PostToMainTool(tm_ModelChanged, neProjectOf(m_level.get(), m_auxProjects.get()));
    PostMsgToOwners(tm_ReviewByElement, extent, false);
}

void TNodeEditor::StoreNode()
{
    // Lines at a node may share one vertex object: each moves once.
    QSet<T2DCoordinate *> moved;
    std::vector<TPolyLineElement *> lines;
    std::vector<int> numbers;
    for (const LinePoints &entry : m_selPoints) {
        TPolyLineElement *line = m_net.line(entry.line);
        if (!line)
            continue;
        // The box takes in the lines at their old place here and at their new place after the
        // move, so the extent posted at the end covers both.
        R()->GetRect()->UpdateByRectangle(line->GetRect());
        for (int i : entry.indices)
            if (T2DCoordinate *c = line->GetCoord(i); c && !moved.contains(c)) {
                moved.insert(c);
                line->SetX(i, c->x() + m_dx);
                line->SetY(i, c->y() + m_dy);
            }
        lines.push_back(line);
        numbers.push_back(entry.line);
    }
    // The network keeps its own places for the nodes, so they are shifted by the same offset as
    // the vertices; otherwise the next hit test would find the nodes where they used to be.
    for (int node : m_selNodes) {
        const TDoubleCoord p = m_net.place(node);
        m_net.moveNode(node, p.X + m_dx, p.Y + m_dy);
    }
    m_selNodes.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        TPolyLineElement *line = lines[i];
        line->RecalculateRect();
        line->CalculateLabelProps();
        R()->GetRect()->UpdateByRectangle(line->GetRect());
        // Found again at the new box.
        m_net.lineChanged(numbers[i]);
    }
    // The areas are updated only after all the moved lines have their new geometry and boxes, and
    // the owners are told last.
    UpdateAreasOfLines(lines);
    postChange(R());
}

void TNodeEditor::editVertex()
{
    TPolyLineElement *line = SelL();
    if (!line || m_selP < 0)
        return;
    R()->ResetAndUpdate();
    R()->GetRect()->UpdateByRectangle(line->GetRect());
    const int at = m_selP;
    // The indices selected on this line are adjusted after the edit. With {2, 5} selected,
    // deleting vertex 3 gives {2, 4} and inserting at 3 gives {2, 6}; inserting at 5 also gives
    // {2, 6}, since the old vertex 5 moves up. The deleted vertex is not itself selected, because
    // the hit test rules that out.
    if (m_selStatus == ness_Point) {
        line->FreeElementIndex(at);
    } else {
        line->InsertXY(at, m_xIns, m_yIns);
    }
    // Later selected vertices of the line keep pointing at the same vertex.
    if (LinePoints *entry = pointsOf(m_selL))
        for (int &i : entry->indices)
            if (i > at || (i == at && m_selStatus == ness_Insert))
                i += m_selStatus == ness_Insert ? 1 : -1;
    line->RecalculateRect();
    line->CalculateLabelProps();
    R()->GetRect()->UpdateByRectangle(line->GetRect());
    m_net.lineChanged(m_selL);
    UpdateAreasOfLines({line});
    postChange(R());
}

// ------------------------------------------------------------- drawing

void TNodeEditor::XORDraw()
{
    TDevice *device = Device();
    if (!device)
        return;
    // The status decides what is drawn: squares on the selection while selecting, the shifted
    // chunks during a move. A change of status must therefore lie between the erasing and the
    // drawing call.
    if (EditorStatus() == gesSelect) {
        if (!m_isSelect)
            return;
        BeginXor(1, Qt::SolidLine, QBrush(EditorColor(Color())));
        const double big = PixelsToModel(7), small = PixelsToModel(5);
        for (int node : m_selNodes)
            neSquare(device, m_net.place(node).X, m_net.place(node).Y, big);
        for (const LinePoints &entry : m_selPoints) {
            TPolyLineElement *line = m_net.line(entry.line);
            const int last = line ? line->GetCoordsCount() - 1 : -1;
            // The end vertices get no small square, because they are shown by the larger square of
            // their node.
            for (int i : entry.indices)
                if (line && i > 0 && i < last)
                    neSquare(device, line->GetX(i), line->GetY(i), small);
        }
        EndXor();
    } else if (EditorStatus() == gesSetup) {
        BeginXor(1, Qt::SolidLine, QBrush(EditorColor(Color())));
        for (const Chunk &chunk : m_chunks)
            for (size_t i = 0; i < chunk.size(); ++i) {
                const ChunkPoint &p = chunk[i];
                // Only the moving points follow the offset; the fixed neighbours hold the ends of
                // the stretch in place.
                const double x = p.x + (p.moving ? m_dx : 0), y = p.y + (p.moving ? m_dy : 0);
                if (i == 0)
                    device->MoveTo(x, y);
                else
                    device->LineTo(x, y);
            }
        EndXor();
    }
}

void TNodeEditor::drawShiftRect()
{
    TDevice *device = Device();
    DrawXorFrame(device, m_shR, QColor(255, 0, 0), 1);
    if (device)
        device->SetXorMode(false);
}

// ---------------------------------------------------------------- input

void TNodeEditor::takePointer(TPluvoMouseEvent *event)
{
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    m_selShift = (event->Shift() & ssShift) != 0;
    m_selCtrl = (event->Shift() & ssCtrl) != 0;
}

void TNodeEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    takePointer(event);
    if (!Active())
        return;
    if (EditorStatus() == gesSelect)
        CHangeSelectCursor();
    else if (EditorStatus() == gesSetup)
        CHangeSetupCursor();
}

void TNodeEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // Cleared at each press so that a flag left over from an earlier drag cannot swallow the
    // release of this click.
    m_dragEnded = false;
    if (EditorStatus() != gesSelect)
        return;
    // The press also sets the first corner of a selection frame, which On_tm_StartDrag needs if
    // the press turns into a drag.
    m_shR = QRect(QPoint(event->X(), event->Y()), QPoint(event->X(), event->Y()));
    // The click acts on what lies under the press, with the keys held at
    // it: a press where the pointer already was (no move since a node was
    // put down there) finds the node there now.
    takePointer(event);
    if (Active())
        CHangeSelectCursor();
}

void TNodeEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    const WeakRef<TNodeEditor> self(this);
    if (EditorStatus() == gesSetup) {
        handled = true;
        // The chunks are erased while the status and the offset are still those they were drawn
        // with. Only the left button stores; any other ends the move with the lines unchanged,
        // since until now just the copies were shifted.
        XORDraw();
        if (event->Button() == mbLeft)
            StoreNode();
        ClearSelect();
        m_chunks.clear();
        SetEditorStatus(gesSelect);
        SetCursorIndex(neCurNoSelect);
        return;
    }
    // The release that ends a rectangle selection is no click.
    if (EditorStatus() != gesSelect || m_dragging || std::exchange(m_dragEnded, false))
        return;
    if (event->Button() == mbRight) {
        // A right click clears the selection only over an empty place; over a hit it changes
        // nothing.
        if (m_selStatus == ness_None) {
            XORDraw();
            ClearSelect();
        }
        return;
    }
    if (m_selStatus == ness_None)
        return;
    handled = true;
    if (m_selCtrl) {
        // The selection squares are erased first because the edit may renumber the selected
        // vertices. They are drawn again after the pending messages have run and the editor is
        // known to exist still.
        XORDraw();
        if (m_selStatus == ness_Point || m_selStatus == ness_Insert)
            editVertex();
        RunMessages();
        if (!self)
            return;
        XORDraw();
        // The recorded hit refers to the line before the edit, so it is worked out anew without
        // waiting for a mouse move.
        CHangeSelectCursor();
        return;
    }
    auto selectHit = [this] {
        XORDraw();
        if (m_selStatus == ness_Node)
            SelectNode(m_selN);
        else if (m_selStatus == ness_Point && m_selL >= 0)
            selectLinePoint(m_selL, m_selP);
        XORDraw();
    };
    if (m_selShift) {
        // A Shift click only extends the selection: a hit that is already part of it stays
        // selected.
        if (!m_selSel)
            selectHit();
        return;
    }
    // With a selection present, a plain click starts a move only from one of its own points.
    // Without one, the hit is selected and grabbed in the same click.
    if (m_isSelect) {
        if (!m_selSel)
            return;
    } else {
        selectHit();
    }
    if (m_selStatus == ness_Node && m_selN >= 0) {
        // The place of the grabbed node or vertex is the reference from which CHangeSetupCursor
        // measures the offset.
        m_rX = m_net.place(m_selN).X;
        m_rY = m_net.place(m_selN).Y;
    } else if (TPolyLineElement *line = SelL()) {
        m_rX = line->GetX(m_selP);
        m_rY = line->GetY(m_selP);
    }
    m_dx = m_dy = 0;
    // Erases the squares while the status is still gesSelect. The chunks and the new status are
    // set before the next call, which then draws the stretches at offset zero.
    XORDraw();
    PrepareTrainingNode();
    SetEditorStatus(gesSetup);
    XORDraw();
}

void TNodeEditor::On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled)
{
    (void)event;
    if (EditorStatus() != gesSelect)
        return;
    handled = true;
    m_dragging = true;
    // The first frame must be drawn from the same rectangle that On_tm_DragOver erases, so the
    // rectangle is set before drawing.
    m_shR.setRight(m_shR.left() + 2);
    m_shR.setBottom(m_shR.top() + 2);
    drawShiftRect();
}

void TNodeEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    if (!m_dragging)
        return;
    handled = true;
    drawShiftRect();
    m_shR.setRight(event->X());
    m_shR.setBottom(event->Y());
    drawShiftRect();
}

void TNodeEditor::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    (void)event;
    if (!m_dragging)
        return;
    handled = true;
    m_dragging = false;
    // The release may arrive before or after the end of the drag: before it m_dragging holds the
    // click back in On_tm_MouseUp, after it this flag does.
    m_dragEnded = true;
    drawShiftRect();
    // Takes the old selection off the screen before it grows; the call after selectInRectangle
    // draws the extended one.
    XORDraw();
    selectInRectangle();
    XORDraw();
}

void TNodeEditor::selectInRectangle()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!ModelPointOf(m_shR.left(), m_shR.top(), x1, y1) || !ModelPointOf(m_shR.right(), m_shR.bottom(), x2, y2))
        return;
    // The frame can be pulled in any direction, and the model's axes need not run like the
    // screen's, so the corners are put in order here.
    const TDoubleRect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    bool warned = false;
    auto warn = [&] {
        // However many nodes and lines are refused in one drag, the message appears once; what
        // passes the check is selected all the same.
        if (!warned)
            port::showMessage(m_varningText);
        warned = true;
    };
    // The checks may show a message box: the network is looked at anew
    // after each, since the box's message loop may have let it go.
    const WeakRef<TNodeEditor> self(this);
    // A node counts as inside when its box, its place one unit either way,
    // overlaps the rectangle.
    const TDoubleRect nodeReach{box.MinX - 1, box.MinY - 1, box.MaxX + 1, box.MaxY + 1};
    for (int node : m_net.nodesIn(nodeReach)) {
        if (!self || node >= m_net.nodeCount())
            return;
        if (!CheckNode(node))
            warn();
        else
            SelectNode(node);
    }
    for (int number : m_net.linesIn(box)) {
        if (!self || number >= m_net.lineCount())
            return;
        TPolyLineElement *line = m_net.line(number);
        if (!line)
            continue;
        if (!CheckLine(line)) {
            warn();
            continue;
        }
        const int n = line->GetCoordsCount();
        for (int i = 1; i <= n - 2; ++i) {
            // linesIn tells only which lines may be concerned, so each inner vertex is tested by
            // itself, with the edges of the box included. The end vertices are left to the nodes
            // selected above.
            const double x = line->GetX(i), y = line->GetY(i);
            if (x >= box.MinX && x <= box.MaxX && y >= box.MinY && y <= box.MaxY)
                selectLinePoint(number, i);
        }
    }
}

void TNodeEditor::On_tm_Keydown(TPluvoKeyEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare)
        return;
    if (event->Key() == vkEscape) {
        handled = true;
        // The drawing is erased under the current status, so Escape works both for a selection and
        // for a running move. Nothing has to be undone, because a move changes the lines only in
        // StoreNode.
        XORDraw();
        ClearSelect();
        m_chunks.clear();
        SetEditorStatus(gesSelect);
        SetCursorIndex(neCurNoSelect);
        return;
    }
    TPointLineSnapTool *snap = SnapTool();
    // The snap modes can be switched only during a move, and the change takes effect with the next
    // pointer move.
    if (EditorStatus() != gesSetup || !snap)
        return;
    if (event->Key() == 16) {
        handled = true;
        snap->SetSnapToLineBody(!snap->SnapToLineBody());
    } else if (event->Key() == 32) {
        handled = true;
        snap->SetSnapToLine(!snap->SnapToLine());
    }
}

void TNodeEditor::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    (void)message;
    (void)handled;
    XORDraw();
}

// ----------------------------------------------------------- activation

void TNodeEditor::On_Activate()
{
    // A colour of 0 counts as not set; drawing with it in XOR mode would leave the pixels as they
    // are.
    if (Color() == 0)
        SetColor(EditorRGB(192, 192, 192));
    ActivateSelecting([this] { PrepareQTree(); });
    ClearSelect();
}

void TNodeEditor::On_DeActivate()
{
    TInterfaceTool::On_DeActivate();
    // Erasing reads the places of nodes and lines from the network, so it has to come before
    // freeNetwork.
    XORDraw();
    freeNetwork();
}

// ------------------------------------------------------- TLineBorderZip

PLUVO_DEFINE_CLASS(TLineBorderZip, TGraphicEditor, "t_NodeEditor")

void TLineBorderZip::declareProperties(PropertyTable<TLineBorderZip> &t)
{
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("AuxProjectsName", &Self::AuxProjectsName, &Self::SetAuxProjectsName);
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("LevelpName", &Self::LevelpName, &Self::SetLevelpName);
    t.add("Level1Name", &Self::Level1Name, &Self::SetLevel1Name);
    t.add("Level1pName", &Self::Level1pName, &Self::SetLevel1pName);
    t.add("OnlyLevel", &Self::OnlyLevel, &Self::SetOnlyLevel);
}

namespace {

// Each step has its own point and node cursor, the base value plus the step less one: a node at
// step 3 is 5 + 2 = 7. The names in RegisterCursors must keep this order.
enum : int {
    lzCurNoSelect = 0,
    lzCurPoint1 = 1,
    lzCurNode1 = 5,
    lzCurPointRefused = 9,
    lzCurNodeRefused = 10,
    lzCurOk = 11
};

// The vertex index of the node on the line: 0 at the line's beginning, the
// last index at its end, -1 when the node has no branch of the line.
int lzIndexAtNode(const TNode *node, const TPolyLineElement *line)
{
    const TNodeBranch *branch = node && line ? node->GetBranchOfLineSimp(line) : nullptr;
    if (!branch)
        return -1;
    return branch->LineBegin() ? 0 : line->GetCoordsCount() - 1;
}

} // namespace

TRectEntity *TLineBorderZip::R()
{
    return m_r.getOrCreate(*this, QStringLiteral("R"));
}

void TLineBorderZip::RegisterCursors()
{
    for (const char *name : {"NOSELECT", "POINTOLD1", "POINTOLD2", "POINTOLD3", "POINTOLD4", "NODEOLD1", "NODEOLD2",
                             "NODEOLD3", "NODEOLD4", "POINTNOSELECT", "NODENOSELECT", "OK"})
        NewCursorname(QString::fromLatin1(name));
}

void TLineBorderZip::freeQuadtrees()
{
    // The trees refer to the nodes and are freed before the node lists; each field forgets its
    // object before that object goes.
    for (ChildField<TRectEntityQTree> *field : {&m_nodeQT, &m_lineQT, &m_node1QT, &m_line1QT})
        if (TRectEntityQTree *tree = field->get()) {
            field->forget();
            FreeElement(tree);
        }
    for (ChildField<TOwnerEntity> *field : {&m_nodes, &m_nodes1})
        if (TOwnerEntity *nodes = field->get()) {
            field->forget();
            FreeElement(nodes);
        }
}

void TLineBorderZip::PrepareQTree()
{
    freeQuadtrees();
    if (!m_auxProjectsName.isEmpty()) {
        m_auxProjects = FindLevel(m_auxProjectsName);
        if (!m_auxProjects)
            return;
    }
    // Puts the children of a level and of its optional companion into one list, so both form a
    // single network. A missing companion is passed over, a missing level makes the result false.
    auto collect = [this](const QString &name, const QString &companion, TRectEntity &work) {
        TEntity *level = FindLevel(name);
        if (!level)
            return false;
        for (TEntity *layer : {level, companion.isEmpty() ? nullptr : FindLevel(companion)})
            if (layer)
                for (TElement *e : layer->Children())
                    if (e)
                        work.AddElement(e);
        return true;
    };
    TRectEntity work;
    if (!collect(m_levelName, m_levelpName, work))
        return;
    StartProgress(QStringLiteral("Příprava vrstev 1..."), 0, 1);
    const bool first = neBuildNetwork(*this, work, m_nodes, m_nodeQT, "Node QT", m_lineQT, "Line QT");
    EndProgress();
    // Without a first network the second is not built.
    if (!first)
        return;
    if (!collect(m_level1Name, m_level1pName, work))
        return;
    StartProgress(QStringLiteral("Příprava vrstev 2..."), 0, 1);
    neBuildNetwork(*this, work, m_nodes1, m_node1QT, "Node1 QT", m_line1QT, "Line1 QT");
    EndProgress();
}

void TLineBorderZip::ClearSelect()
{
    m_n11 = m_n21 = m_n12 = m_n22 = nullptr;
    m_l1 = m_l2 = nullptr;
    m_p11 = m_p21 = m_p12 = m_p22 = -1;
}

bool TLineBorderZip::searchNode(TRectEntityQTree *tree)
{
    // When nothing is found the hit fields keep their values, so the searches can be tried one
    // after the other.
    auto *node = dynamic_cast<TNode *>(FindInQTree(tree, m_x, m_y, PixelsToModel(m_pixelTolerance)));
    if (!node)
        return false;
    m_selN = node;
    m_selEStatus = ness_Node;
    return true;
}

bool TLineBorderZip::searchVertex(TRectEntityQTree *tree)
{
    const double t = PixelsToModel(m_pixelTolerance);
    TPolyLineElement *line = TNodeEditor::LineOf(FindInQTree(tree, m_x, m_y, t));
    // When no line is found the null pointer gives -1 here, so no separate test is needed.
    const int hit = neInnerVertexHit(line, m_x, m_y, t);
    if (hit < 0)
        return false;
    m_selL = line;
    m_selP = hit;
    m_selEStatus = ness_Point;
    return true;
}

int TLineBorderZip::secondPick(TRectEntityQTree *nodeTree, TRectEntityQTree *lineTree, TNode *firstNode,
                               TPolyLineElement *firstLine, int firstIndex, int nodeCursor, int pointCursor)
{
    // The second pick on a border must lie on the same line as the first. A pick that does not is
    // cleared again and gives a refusing cursor, so a click on it has no effect.
    if (searchNode(nodeTree)) {
        TNode *node = m_selN.get();
        if (firstNode) {
            // The shortest line joining the two nodes.
            TPolyLineElement *best = nullptr;
            for (int i = 0; i < node->BranchCount(); ++i) {
                TNodeBranch *branch = node->Branch(i);
                TNode *other = nullptr;
                TNodeBranch *otherBranch = nullptr;
                if (branch)
                    branch->GiveLineSecondNodeBranch(other, otherBranch);
                // Several lines may join the two nodes directly; the shortest is taken. With
                // lengths of 40 and 25 it is the one of 25.
                if (other == firstNode && branch->Line() &&
                    (!best || branch->Line()->GetLength() < best->GetLength()))
                    best = branch->Line();
            }
            if (best) {
                // The line becomes known only now, as the first pick was just a node;
                // On_tm_MouseUp takes it from here.
                m_selL = best;
                return nodeCursor;
            }
        } else if (firstLine && node->GetBranchOfLineSimp(firstLine)) {
            return nodeCursor;
        }
        m_selN = nullptr;
        m_selEStatus = ness_None;
        return lzCurNodeRefused;
    }
    if (searchVertex(lineTree)) {
        TPolyLineElement *line = m_selL.get();
        // After a vertex, the second pick must be another vertex of the same line; after a node,
        // it must be a vertex of a line that ends at that node.
        const bool onLine = firstNode ? firstNode->GetBranchOfLineSimp(line) != nullptr
                                      : line == firstLine && m_selP != firstIndex;
        if (onLine)
            return pointCursor;
        m_selL = nullptr;
        m_selP = -1;
        m_selEStatus = ness_None;
        return lzCurPointRefused;
    }
    return lzCurNoSelect;
}

void TLineBorderZip::CHangeSelectCursor()
{
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    if (finder->Busy())
        return;
    m_selEStatus = ness_None;
    m_selN = nullptr;
    m_selL = nullptr;
    m_selP = -1;
    int c = lzCurNoSelect;
    // The first pick decides which network is the first border. Later steps use only these four
    // fields, so the user may start from either network unless OnlyLevel is set.
    auto firstBorder = [this](bool firstPair) {
        m_selNQT = firstPair ? m_nodeQT.get() : m_node1QT.get();
        m_selLQT = firstPair ? m_lineQT.get() : m_line1QT.get();
        m_selNQT1 = firstPair ? m_node1QT.get() : m_nodeQT.get();
        m_selLQT1 = firstPair ? m_line1QT.get() : m_lineQT.get();
    };
    switch (m_step) {
    case 1:
        // Nodes of both networks are tried before vertices of either, so a node within reach wins
        // even over a vertex of the first network.
        if (searchNode(m_nodeQT.get())) {
            c = lzCurNode1;
            firstBorder(true);
        } else if (!m_onlyLevel && searchNode(m_node1QT.get())) {
            c = lzCurNode1;
            firstBorder(false);
        } else if (searchVertex(m_lineQT.get())) {
            c = lzCurPoint1;
            firstBorder(true);
        } else if (!m_onlyLevel && searchVertex(m_line1QT.get())) {
            c = lzCurPoint1;
            firstBorder(false);
        }
        break;
    case 2:
        // The second border is still open at this step, so any node or inner vertex of the other
        // network will do.
        if (searchNode(m_selNQT1.get()))
            c = lzCurNode1 + 1;
        else if (searchVertex(m_selLQT1.get()))
            c = lzCurPoint1 + 1;
        break;
    case 3:
        c = secondPick(m_selNQT.get(), m_selLQT.get(), m_n11.get(), m_l1.get(), m_p11, lzCurNode1 + 2,
                       lzCurPoint1 + 2);
        break;
    case 4:
        c = secondPick(m_selNQT1.get(), m_selLQT1.get(), m_n21.get(), m_l2.get(), m_p21, lzCurNode1 + 3,
                       lzCurPoint1 + 3);
        break;
    default:
        // All four picks are made; the next left click starts the work wherever it falls.
        c = lzCurOk;
        break;
    }
    SetCursorIndex(c);
}

void TLineBorderZip::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    if (Active() && EditorStatus() == gesSelect)
        CHangeSelectCursor();
}

void TLineBorderZip::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // The click picks what lies under the press: after a pick the hit is
    // cleared, and a second click in place (no move between) finds the
    // node or vertex there again.
    if (event->Button() == mbLeft)
        On_tm_MouseMove(event, handled);
}

void TLineBorderZip::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSelect)
        return;
    if (event->Button() == mbRight) {
        handled = true;
        XORDraw();
        ClearSelect();
        m_selEStatus = ness_None;
        m_step = 1;
        return;
    }
    // At step 5 no hit is needed, because the click only confirms.
    if (m_selEStatus == ness_None && m_step != 5)
        return;
    handled = true;
    const WeakRef<TLineBorderZip> self(this);
    // Takes the marks off the screen before the picks change. XORDraw also runs pending messages,
    // which is why the weak reference is checked right after it.
    XORDraw();
    if (!self)
        return;
    const bool node = m_selEStatus == ness_Node;
    switch (m_step) {
    case 1:
        m_n11 = node ? m_selN.get() : nullptr;
        if (!node) {
            m_l1 = m_selL.get();
            m_p11 = m_selP;
        }
        m_step = 2;
        break;
    case 2:
        m_n21 = node ? m_selN.get() : nullptr;
        if (!node) {
            m_l2 = m_selL.get();
            m_p21 = m_selP;
        }
        m_step = 3;
        break;
    case 3:
        m_n12 = node ? m_selN.get() : nullptr;
        // When both picks are nodes, the line comes from the search in secondPick. When the first
        // pick was a vertex and this one is a node, m_l1 is already known and the hit holds no
        // line, so it must not be overwritten.
        if (!node || m_n11)
            m_l1 = m_selL.get();
        if (!node)
            m_p12 = m_selP;
        m_step = 4;
        break;
    case 4:
        m_n22 = node ? m_selN.get() : nullptr;
        if (!node || m_n21)
            m_l2 = m_selL.get();
        if (!node)
            m_p22 = m_selP;
        m_step = 5;
        break;
    default:
        ZipIt();
        break;
    }
    if (!self)
        return;
    m_selEStatus = ness_None;
    XORDraw();
}

void TLineBorderZip::ZipIt()
{
    // The message boxes below run a message loop that may end the editor, so its members are reset
    // only if it still exists.
    const WeakRef<TLineBorderZip> self(this);
    auto finish = [this] {
        ClearSelect();
        m_step = 1;
        m_selEStatus = ness_None;
    };
    TPolyLineElement *l1 = m_l1.get(), *l2 = m_l2.get();
    if (!l1 || !l2) {
        port::showMessage(QStringLiteral("Select Error: Line"));
        if (self)
            finish();
        return;
    }
    // A node pick is turned into a vertex index of the line, 0 or the last one. If the node is not
    // an end of that line the result is -1, which the test below refuses.
    if (m_n11)
        m_p11 = lzIndexAtNode(m_n11.get(), l1);
    if (m_n12)
        m_p12 = lzIndexAtNode(m_n12.get(), l1);
    if (m_n21)
        m_p21 = lzIndexAtNode(m_n21.get(), l2);
    if (m_n22)
        m_p22 = lzIndexAtNode(m_n22.get(), l2);
    // Both picks of the second border on one vertex leave no stretch to
    // copy (a closed line picked twice at its node): refused as well.
    if (m_p11 < 0 || m_p12 < 0 || m_p21 < 0 || m_p22 < 0 || m_p21 == m_p22 || m_p11 == m_p12) {
        port::showMessage(QStringLiteral("Select Error: Point"));
        if (self)
            finish();
        return;
    }
    R()->ResetAndUpdate();
    R()->GetRect()->UpdateByRectangle(l1->GetRect());
    // The two target places are copied because they are needed again for the nodes after the
    // vertices of l1 have been changed.
    const QPointF a(l2->GetX(m_p21), l2->GetY(m_p21)), b(l2->GetX(m_p22), l2->GetY(m_p22));
    l1->SetX(m_p11, a.x());
    l1->SetY(m_p11, a.y());
    l1->SetX(m_p12, b.x());
    l1->SetY(m_p12, b.y());
    int p11 = m_p11, p12 = m_p12, p21 = m_p21, p22 = m_p22;
    // Both pairs are swapped together, so the first index on l1 becomes the smaller one while each
    // pick keeps its partner on l2.
    if (p12 < p11) {
        std::swap(p11, p12);
        std::swap(p21, p22);
    }
    // Deletes from the back, so the indices still to be visited stay valid. Afterwards the two
    // fitted vertices are neighbours at p11 and p11 + 1.
    for (int i = p12 - 1; i > p11; --i)
        l1->FreeElementIndex(i);
    // Each insertion goes to the same index and pushes the earlier ones back, so l2 is walked from
    // its second pick to its first. With p11 = 1, p21 = 2 and p22 = 5, vertex 4 goes in at index 2
    // and then vertex 3 before it, which gives 2, 3, 4, 5 in order. Neighbouring picks leave
    // nothing to insert.
    const int step = p21 < p22 ? -1 : 1;
    for (int i = p22 + step; i != p21; i += step)
        l1->InsertXY(p11 + 1, l2->GetX(i), l2->GetY(i));
    std::vector<TPolyLineElement *> changed{l1};
    auto moveNode = [&](TNode *node, const QPointF &to) {
        if (!node)
            return;
        node->SetNodeX(to.x());
        node->SetNodeY(to.y());
        nePlaceNode(node);
        // The other lines that end at the node follow it, so they stay joined to l1. The ends of
        // l1 itself have already been set.
        for (int i = 0; i < node->BranchCount(); ++i) {
            TNodeBranch *branch = node->Branch(i);
            TPolyLineElement *line = branch ? branch->Line() : nullptr;
            if (!line || line == l1)
                continue;
            R()->GetRect()->UpdateByRectangle(line->GetRect());
            const int end = branch->LineBegin() ? 0 : line->GetCoordsCount() - 1;
            line->SetX(end, to.x());
            line->SetY(end, to.y());
            changed.push_back(line);
        }
    };
    moveNode(m_n11.get(), a);
    moveNode(m_n12.get(), b);
    // The boxes are recalculated before the areas are updated; the reported extent then holds the
    // lines at both their old and their new places.
    for (TPolyLineElement *line : changed) {
        line->RecalculateRect();
        line->CalculateLabelProps();
        R()->GetRect()->UpdateByRectangle(line->GetRect());
    }
    UpdateAreasOfLines(changed);
    PostToMainTool(tm_ModelChanged, neProjectOf(l1, m_auxProjects.get()));
    PostMsgToOwners(tm_ReviewByElement, R(), false);
    // The picks are cleared last because the steps above still read the nodes and lines from them.
    finish();
}

void TLineBorderZip::drawLabel(int numeral, double x, double y)
{
    TDevice *device = Device();
    TPageProjection *projection = PageProjection();
    if (!device || !projection)
        return;
    // Strokes are laid out in device pixels, so the label keeps its size at any scale of the page.
    const QPoint at = projection->GetPagePoint(x, y);
    const int px = at.x(), py = at.y();
    QPen pen(EditorColor(Color()));
    pen.setWidth(3);
    device->SetPen(pen);
    auto stroke = [device](int x1, int y1, int x2, int y2) {
        device->MoveToDevice(x1, y1);
        device->LineToDevice(x2, y2);
    };
    // Draws the step as a Roman numeral from 1 to 4, the range these tables cover. For 3 the
    // strokes stand at -5, 0 and 5 pixels from the centre; for 4 a single stroke at -5 is followed
    // by a V from 0 over 3 to 6.
    static const std::vector<int> strokes[4] = {{0}, {-3, 3}, {-5, 0, 5}, {-5}};
    for (int dx : strokes[numeral - 1])
        stroke(px + dx, py - 10, px + dx, py + 10);
    if (numeral == 4) {
        stroke(px, py - 10, px + 3, py + 13);
        stroke(px + 3, py + 13, px + 6, py - 10);
    }
    static const int serifLeft[4] = {5, 8, 10, 10}, serifRight[4] = {5, 8, 10, 11};
    pen.setWidth(0);
    device->SetPen(pen);
    for (int sy : {py - 12, py + 12})
        stroke(px - serifLeft[numeral - 1], sy, px + serifRight[numeral - 1], sy);
}

void TLineBorderZip::XORDraw()
{
    TDevice *device = Device();
    if (!device || EditorStatus() != gesSelect)
        return;
    // The place of a pick: its node, or its vertex of the border line.
    auto place = [](TNode *node, TPolyLineElement *line, int index, QPointF &at) {
        // The node comes first because the index of a node pick is worked out only in ZipIt; until
        // then it is -1.
        if (node) {
            at = QPointF(node->NodeX(), node->NodeY());
            return true;
        }
        if (line && index >= 0 && index < line->GetCoordsCount()) {
            at = QPointF(line->GetX(index), line->GetY(index));
            return true;
        }
        return false;
    };
    QPointF p[4];
    // The places are in the order of the steps, so entries 0 and 1, and entries 2 and 3, are the
    // pairs that ZipIt will bring together.
    const bool has[4] = {place(m_n11.get(), m_l1.get(), m_p11, p[0]), place(m_n21.get(), m_l2.get(), m_p21, p[1]),
                         place(m_n12.get(), m_l1.get(), m_p12, p[2]), place(m_n22.get(), m_l2.get(), m_p22, p[3])};
    const bool isNode[4] = {bool(m_n11), bool(m_n21), bool(m_n12), bool(m_n22)};
    BeginXor(1, Qt::SolidLine, QBrush(EditorColor(Color())));
    for (int i = 0; i < 4; ++i)
        if (has[i])
            neSquare(device, p[i].x(), p[i].y(), PixelsToModel(isNode[i] ? 7 : 5));
    const double d = PixelsToModel(25);
    for (int pair = 0; pair < 2; ++pair) {
        const int first = 2 * pair, second = first + 1;
        if (has[first] && has[second]) {
            BeginXor(1, Qt::DotLine);
            device->MoveTo(p[first].x(), p[first].y());
            device->LineTo(p[second].x(), p[second].y());
            const QPointF v = p[first] - p[second];
            const double len = std::hypot(v.x(), v.y());
            // Two picks at the same place give no direction, so a diagonal stands in for it and
            // the division by zero is avoided.
            const QPointF unit = len > 0 ? v / len : QPointF(1, 1) / std::sqrt(2.0);
            // The labels stand 25 pixels beyond the two ends of the dotted line. For picks at
            // (0,0) and (10,0) the unit vector is (-1,0), which puts them at -d and 10 + d.
            const QPointF l1 = p[first] + unit * d, l2 = p[second] - unit * d;
            drawLabel(first + 1, l1.x(), l1.y());
            drawLabel(second + 1, l2.x(), l2.y());
        } else if (has[first]) {
            // With only the first pick of a pair there is no line to follow, so the label goes
            // diagonally beside it.
            drawLabel(first + 1, p[first].x() + d, p[first].y() + d);
        }
    }
    EndXor();
    // Pending messages may end the editor here, so a caller that goes on using members has to
    // check for that first.
    RunMessages();
}

void TLineBorderZip::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    (void)message;
    (void)handled;
    XORDraw();
}

void TLineBorderZip::On_Activate()
{
    // While the trees are being built this status keeps the mouse handlers and XORDraw from using
    // them half filled.
    SetEditorStatus(gesPrepare);
    SetHighActivity(true);
    // Activating an editor that is already active keeps its trees, its picks and its step.
    if (!Active()) {
        PrepareQTree();
        ClearSelect();
        m_step = 1;
    }
    SetEditorStatus(gesSelect);
    // A busy flag still set would make CHangeSelectCursor return at once and no pick could be
    // found.
    QTFinder()->SetBusy(false);
    if (Color() == 0)
        SetColor(EditorRGB(192, 192, 192));
    TGraphicEditor::On_Activate();
    SetHighActivity(false);
}

void TLineBorderZip::On_DeActivate()
{
    TInterfaceTool::On_DeActivate();
    // The marks take their places from the picked nodes, so they are erased before the node lists
    // are freed.
    XORDraw();
    freeQuadtrees();
}

} // namespace pluvo
