/*
 * Joins the vertices of lines and points into a network of edges. DoIt checks the inputs and runs
 * the steps in order: vertices and the fixed edges along the lines are made, both are filed in
 * quadtrees, ProcessNetwork lets TinNetwork choose further edges, and the vertex list is let go.
 * ProcessVertexes and ProcessEdges make the choice on elements instead: the first fills two
 * candidate lists, the second moves what passes the crossing test into RealEdges. The steps share
 * their lists and trees as properties, which message handlers may replace during a run, so the
 * long loops check them after a message turn.
 */
#include "platform/geometry/terrain/t_Create_TIN.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/terrain/e_Edge3DElement.h"
#include "platform/geometry/terrain/TinNetwork.h"
#include "platform/geometry/terrain/e_Point3DElement.h"
#include "platform/geometry/terrain/t_SortEdges3D.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreate_TIN, TTool, "t_Create_TIN")

void TCreate_TIN::declareProperties(PropertyTable<TCreate_TIN> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("Points", &Self::Points, &Self::SetPoints);
    t.add("Z_LIN", &Self::Z_LIN, &Self::SetZ_LIN);
    t.add("Z_PNT", &Self::Z_PNT, &Self::SetZ_PNT);
    t.add("MinZ", &Self::MinZ, &Self::SetMinZ);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("EdgeTolerance", &Self::EdgeTolerance, &Self::SetEdgeTolerance);
    t.add("UseRectFilter", &Self::UseRectFilter, &Self::SetUseRectFilter);
    t.add("FilterMinX", &Self::FilterMinX, &Self::SetFilterMinX);
    t.add("FilterMinY", &Self::FilterMinY, &Self::SetFilterMinY);
    t.add("FilterMaxX", &Self::FilterMaxX, &Self::SetFilterMaxX);
    t.add("FilterMaxY", &Self::FilterMaxY, &Self::SetFilterMaxY);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("NVertexes", &Self::NVertexes, &Self::SetNVertexes);
    t.add("NEdges", &Self::NEdges, &Self::SetNEdges);
    t.add("NSOEdges", &Self::NSOEdges, &Self::SetNSOEdges);
    t.add("NRealEdges", &Self::NRealEdges, &Self::SetNRealEdges);
    t.add("VertexesTime", &Self::VertexesTime, &Self::SetVertexesTime);
    t.readOnly("Vertexes", &Self::Vertexes);
    t.readOnly("Edges", &Self::Edges);
    t.readOnly("SameOriginEdges", &Self::SameOriginEdges);
    t.readOnly("RealEdges", &Self::RealEdges);
    t.readOnly("VertexesQTree", &Self::VertexesQTree);
    t.readOnly("RealEdgesQTree", &Self::RealEdgesQTree);
}

namespace {
// The message loop and the progress run once per this many items: a
// network of many thousands of vertices and edges stays responsive without
// posting a message per item.
constexpr int kPumpStep = 64;

// The working entities are rect entities with their names.
TRectEntity *namedEntity(const char *name)
{
    auto *e = new TRectEntity;
    e->SetName(QString::fromUtf8(name));
    return e;
}

TRectEntityQTree *namedTree(const char *name)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(QString::fromUtf8(name));
    return tree;
}

// The crossing test's sampling step; below 1 the default of 100 metres.
double effectiveEdgeTolerance(double v)
{
    return v < 1.0 ? 100.0 : v;
}

} // namespace

// Error is 1 without lines, 2 when Z_LIN names no height property, and 3 when there are points but
// Z_PNT is empty; points themselves are optional. The checks come before CreateEntities, so a
// refused run leaves the lists of an earlier one in place.
void TCreate_TIN::DoIt()
{
    SetError(0);
    TEntity *lines = m_lines;
    TEntity *points = m_points;
    if (!lines || lines->NoElements()) {
        SetError(1);
        return;
    }
    if (m_zLin.isEmpty()) {
        SetError(2);
        return;
    }
    if (points && !points->NoElements() && m_zPnt.isEmpty()) {
        SetError(3);
        return;
    }
    if (m_comment.isEmpty())
        m_comment = GetName();
    StartProgress(m_comment, 0, 100);
    // The order matters: the vertices go into the new lists, the trees are filled from those
    // lists, and ProcessNetwork needs both. The vertices are let go last because accepted edges
    // refer to them by their place in the list.
    CreateEntities();
    CreateVertexes();
    CreateQTree();
    ProcessNetwork();
    FreeVertexes();
    EndProgress();
}

void TCreate_TIN::CreateEntities()
{
    SetSameOriginEdges(namedEntity("SameOriginEdges"));
    SetEdges(namedEntity("Edges"));
    SetRealEdges(namedEntity("RealEdges"));
    SetVertexes(namedEntity("VERTEXES"));
}

bool TCreate_TIN::passesFilter(double x, double y) const
{
    return !m_useRectFilter ||
           (x >= m_filter.MinX && x <= m_filter.MaxX && y >= m_filter.MinY && y <= m_filter.MaxY);
}

TPoint3DElement *TCreate_TIN::addVertex(double x, double y, double z, TElement *origin, bool lineEnd)
{
    auto *v = new TPoint3DElement(x, y, z);
    v->SetOrigin(origin);
    v->SetLineEnd(lineEnd);
    if (TRectEntity *vertexes = Vertexes())
        vertexes->AddAndUpdateRect(v);
    return v;
}

void TCreate_TIN::addRealEdge(TPoint3DElement *p1, TPoint3DElement *p2)
{
    if (TRectEntity *real = RealEdges())
        real->AddAndUpdateRect(new TEdge3DElement(p1, p2));
}

void TCreate_TIN::CreateVertexes()
{
    // A MinZ of exactly 0 becomes 1, so vertices lower than 1 are left out; another value, such as
    // 0.5 or -10, is used as it is.
    if (m_minZ == 0.0)
        m_minZ = 1.0;
    if (!Vertexes())
        CreateEntities();
    if (TEntity *lines = m_lines)
        readLineVertexes(lines);
    TEntity *points = m_points;
    if (points && !points->NoElements())
        readPointVertexes(points);
    m_nVertexes = Vertexes() ? Vertexes()->GetCount() : 0;
}

void TCreate_TIN::walkLayer(TEntity *layer, const QString &text,
                            const std::function<void(TGeometryElement *, TGeometry *)> &visit)
{
    SetProgressText(text);
    SetMaxProgress(layer->GetCount());
    // The layer is read anew after every turn of the message loop: a
    // handler may have freed it or changed it.
    WalkChildren<TGeometryElement>(this, layer, kPumpStep, [&] { return Vertexes() != nullptr; },
                                   [&](TGeometryElement &element, int) {
                                       if (TGeometry *geometry = element.Geometry())
                                           visit(&element, geometry);
                                   });
}

void TCreate_TIN::readLineVertexes(TEntity *lines)
{
    walkLayer(lines, QStringLiteral("* Vertexes LIN"),
              [this](TGeometryElement *element, TGeometry *geometry) {
                  auto *line = dynamic_cast<TPolyLineElement *>(geometry);
                  if (!line)
                      return;
                  const double z = ParseFloatAnySeparator(element->GetPropertyStringByName(m_zLin));
                  if (z < m_minZ)
                      return;
                  const int n = line->GetCoordsCount();
                  TPoint3DElement *first = nullptr;
                  TPoint3DElement *previous = nullptr;
                  double firstX = 0.0, firstY = 0.0;
                  for (int k = 0; k < n; ++k) {
                      const T2DCoordinate *c = line->GetCoord(k);
                      if (!c)
                          continue;
                      const double x = c->x(), y = c->y();
                      if (k == 0) {
                          firstX = x;
                          firstY = y;
                      }
                      // A point outside the filter breaks the chain: of A, B, C, D with C outside,
                      // A-B becomes an edge, and D starts a new chain instead of being joined to B
                      // across the gap.
                      if (!passesFilter(x, y)) {
                          previous = nullptr;
                          continue;
                      }
                      // The ring A, B, C, A adds three vertices and the edges A-B, B-C and C-A.
                      // The last point reuses the vertex made at k = 0, which already carries the
                      // line-end mark.
                      TPoint3DElement *v = nullptr;
                      if (k == n - 1 && k > 0 && first && IsSamePoint(x, y, firstX, firstY))
                          v = first; // a closed contour ends at its first vertex
                      else
                          v = addVertex(x, y, z, element, k == 0 || k == n - 1);
                      if (k == 0)
                          first = v;
                      // A two-point line whose points coincide reaches this with previous and v
                      // both the first vertex; the test keeps an edge from joining a vertex to
                      // itself.
                      if (previous && previous != v)
                          addRealEdge(previous, v);
                      previous = v;
                  }
              });
}

// A point has its own height, makes no fixed edge and is never a line end, so its equal-height
// pairs are always same-origin candidates.
void TCreate_TIN::readPointVertexes(TEntity *points)
{
    walkLayer(points, QStringLiteral("* Vertexes PNT"), [this](TGeometryElement *element, TGeometry *point) {
        if (!point->Is<TPointElement>())
            return;
        const double z = ParseFloatAnySeparator(element->GetPropertyStringByName(m_zPnt));
        const double x = point->MinX(), y = point->MinY();
        if (z >= m_minZ && passesFilter(x, y))
            addVertex(x, y, z, element, false);
    });
}

// Builds both trees anew from the lists as they stand. The crossing test looks in the edge tree,
// not in the list, so an edge accepted later has to be added to both, as ProcessNetwork and
// processEdgeList do with Extend.
void TCreate_TIN::CreateQTree()
{
    SetProgress(0);
    SetProgressText(QStringLiteral("* Vertexes QTree"));
    SetVertexesQTree(namedTree("VertexesQTree"));
    if (TRectEntity *vertexes = Vertexes())
        for (TElement *v : vertexes->Children())
            VertexesQTree()->SetNextRectEntity(static_cast<TRectEntity *>(v));
    SetProgressText(QStringLiteral("* Edges QTree"));
    SetRealEdgesQTree(namedTree("RealEdgesQTree"));
    if (TRectEntity *real = RealEdges())
        for (TElement *e : real->Children())
            RealEdgesQTree()->SetNextRectEntity(static_cast<TRectEntity *>(e));
}

// Looks through p2's owners instead of an edge list: an edge holds its ends as children, so fixed
// and candidate edges alike are found there. In ProcessVertexes this keeps a pair made at p1's
// turn from being made again at p2's.
bool TCreate_TIN::joined(const TPoint3DElement *p1, const TPoint3DElement *p2)
{
    const int owners = p2->GetOwnersCount();
    for (int i = 0; i < owners; ++i)
        if (const auto *edge = dynamic_cast<const TEdge3DElement *>(p2->GetOwnerEntity(i)))
            if (edge->HasEnd(p1))
                return true;
    return false;
}

// The replacements are written into the properties, so they stay visible after the run. They are
// defaults, not lower limits: a Tolerance of 5 becomes 1000, not 10.
void TCreate_TIN::beginVertexProcessing()
{
    SetProgressText(QStringLiteral("Vertex processing "));
    if (m_tolerance < 10.0)
        m_tolerance = 1000.0;
    if (m_edgeTolerance < 1.0)
        m_edgeTolerance = 100.0;
}

// Copies the network into plain arrays, runs the choice and turns the accepted pairs back into
// elements. Place i in the arrays is child i of the vertex list, so that list must keep its order
// until the last edge is made.
void TCreate_TIN::ProcessNetwork()
{
    QElapsedTimer ticks;
    ticks.start();
    beginVertexProcessing();
    TRectEntity *vertexes = Vertexes();
    TRectEntityQTree *tree = VertexesQTree();
    if (!vertexes || !tree || !Edges() || !SameOriginEdges() || !RealEdges() || !RealEdgesQTree())
        return;
    // The network is chosen over plain copies of the vertices and fixed
    // edges; elements are made only for the accepted edges.
    const auto &list = vertexes->Children();
    std::unordered_map<const TElement *, int> place;
    place.reserve(list.size());
    std::vector<TinVertex> points;
    points.reserve(list.size());
    for (TElement *e : list) {
        auto *v = dynamic_cast<TPoint3DElement *>(e);
        // Skipping a child that is no vertex would shift all later places against the list, so the
        // whole step ends instead.
        if (!v)
            return;
        place.emplace(v, int(points.size()));
        points.push_back({v->PX(), v->PY(), v->Z(), v->IsLineEnd()});
    }
    std::vector<TinEdge> fixed;
    for (TElement *e : RealEdges()->Children()) {
        auto *edge = dynamic_cast<TEdge3DElement *>(e);
        // An edge with a missing end, or one that is not in the vertex list, finds no place and is
        // left out of the fixed edges.
        const auto a = edge ? place.find(edge->End(0)) : place.end();
        const auto b = edge ? place.find(edge->End(1)) : place.end();
        if (a != place.end() && b != place.end())
            fixed.push_back({a->second, b->second, edge->SO()});
    }
    // Candidates of equal length made by one vertex follow the vertex
    // tree's answer: every vertex's place in a walk of the whole tree.
    std::vector<int> order(points.size(), int(points.size()));
    {
        TQTreeWalker walker;
        int next = 0;
        for (TElement *e = walker.GetFirstElementForRectangle(tree, vertexes->MinX(), vertexes->MinY(),
                                                              vertexes->MaxX(), vertexes->MaxY(), 1.0);
             e; e = walker.GetNextElement()) {
            const auto it = place.find(e);
            // Only a vertex's first answer gives it a number; the start value points.size() marks
            // those not yet answered. Three vertices answered as 2, 0, 2, 1 give the order {1, 2,
            // 0}.
            if (it != place.end() && order[size_t(it->second)] == int(points.size()))
                order[size_t(it->second)] = next++;
        }
    }
    // Taken now because points is moved into the network below and its size could not be relied on
    // afterwards.
    const size_t count = points.size();
    const WeakRef<TEntity> heldVertexes(vertexes);
    // The held reference is tested first, since a handler may have freed the vertex list. The size
    // check keeps the places in the accepted edges within the list.
    auto unchanged = [&] {
        return heldVertexes && Vertexes() == heldVertexes.get() && heldVertexes->Children().size() == count &&
               Edges() && SameOriginEdges() && RealEdges() && RealEdgesQTree();
    };
    TinNetwork network(std::move(points), std::move(fixed), std::move(order), m_tolerance, m_edgeTolerance);
    int turns = 0;
    // A false answer from the callback ends the step before any accepted pair has become an
    // element.
    if (!network.Run([&] { return !MessageTurn(this, turns++) || unchanged(); }))
        return;
    // Milliseconds up to the end of the choice; making the elements below is not included.
    m_vertexesTime = quint32(ticks.elapsed());
    // These two count the candidates weighed, not the edges kept; NRealEdges counts the fixed and
    // accepted edges together.
    m_nEdges = network.OrdinaryCandidates();
    m_nSOEdges = network.SameOriginCandidates();

    SetProgressText(QStringLiteral("Edges processing"));
    const std::vector<TinEdge> &accepted = network.Accepted();
    SetMaxProgress(int(accepted.size()));
    for (size_t i = 0; i < accepted.size(); ++i) {
        if (MessageTurn(this, int(i), kPumpStep) && !unchanged())
            return;
        const auto &ends = heldVertexes->Children();
        auto *edge = new TEdge3DElement(static_cast<TPoint3DElement *>(ends[size_t(accepted[i].from)]),
                                        static_cast<TPoint3DElement *>(ends[size_t(accepted[i].to)]));
        edge->SetSO(accepted[i].sameOrigin);
        // An edge is a box: it extends the layer's box as AddAndUpdateRect
        // would, without asking its class.
        RealEdges()->GetRect()->UpdateByRectangle(edge->GetRect());
        RealEdges()->AddElement(edge);
        RealEdgesQTree()->Extend(edge);
    }
    m_nRealEdges = RealEdges()->GetCount();
}

// Makes the candidates as elements: each vertex in list order looks through its window, and a pair
// that is not joined and crosses nothing in the edge tree becomes an edge. Candidates may still
// cross each other, which is why processEdgeList tests them again as the tree fills.
void TCreate_TIN::ProcessVertexes()
{
    QElapsedTimer ticks;
    ticks.start();
    beginVertexProcessing();
    TRectEntity *vertexes = Vertexes();
    TRectEntityQTree *tree = VertexesQTree();
    if (!vertexes || !tree || !Edges() || !SameOriginEdges())
        return;
    SetMaxProgress(vertexes->GetCount());
    std::vector<TPoint3DElement *> near;
    TQTreeWalker walker;
    // The vertex list does not change in this step: edges are filed in
    // the edge lists, and the vertices only gain owners.
    // The list and the tree are held by reference across the messages'
    // turns: a handler may free or replace them.
    const WeakRef<TEntity> heldVertexes(vertexes);
    const WeakRef<TRectEntityQTree> heldTree(tree);
    const size_t count = vertexes->Children().size();
    for (size_t i = 0; i < count; ++i) {
        if (MessageTurn(this, int(i), kPumpStep) &&
            (!heldVertexes || Vertexes() != heldVertexes.get() || !heldTree || VertexesQTree() != heldTree.get() ||
             !Edges() || !SameOriginEdges()))
            return;
        const auto &list = heldVertexes->Children();
        if (i >= list.size())
            return;
        auto *p1 = dynamic_cast<TPoint3DElement *>(list[i]);
        if (!p1)
            continue;
        // The walker answers a vertex once per leaf that holds it.
        near.clear();
        // The query is the point p1 widened by Tolerance, a square and not a circle: at 1000, a
        // vertex 900 away in both X and Y is inside although its distance is about 1273.
        for (TElement *e = walker.GetFirstElementForRectangle(heldTree.get(), p1->PX(), p1->PY(), p1->PX(),
                                                              p1->PY(), m_tolerance);
             e; e = walker.GetNextElement()) {
            auto *p2 = dynamic_cast<TPoint3DElement *>(e);
            if (p2 && p2 != p1 && std::find(near.begin(), near.end(), p2) == near.end())
                near.push_back(p2);
        }
        for (TPoint3DElement *p2 : near) {
            if (joined(p1, p2) || !TestEdges(p1, p2, nullptr))
                continue;
            auto *edge = new TEdge3DElement(p1, p2);
            // Equal heights are ordinary only between two near line ends. With an EdgeTolerance of
            // 100, line ends of the same height 150 apart go to Edges, while 250 apart, or with
            // one of them inside its line, they go to SameOriginEdges.
            if (p1->Z() != p2->Z() ||
                (p1->IsLineEnd() && p2->IsLineEnd() && edge->Length() < 2.0 * m_edgeTolerance)) {
                Edges()->AddElement(edge);
            } else {
                edge->SetSO(true);
                SameOriginEdges()->AddElement(edge);
            }
        }
    }
    m_vertexesTime = quint32(ticks.elapsed());
    m_nEdges = Edges()->GetCount();
    m_nSOEdges = SameOriginEdges()->GetCount();
}

// RealEdges and its tree stay as the result. ProcessVertexes and ProcessNetwork choose nothing
// after this until the vertices and their tree are made again.
void TCreate_TIN::FreeVertexes()
{
    SetProgressText(QStringLiteral("Vertexes free"));
    // Vertices still held by an edge live on in their edges.
    SetVertexesQTree(nullptr);
    SetVertexes(nullptr);
}

// Ordinary candidates go first, so a same-origin edge cannot displace one it crosses, even when it
// is shorter: the accepted ordinary edges are already in the tree when it is tested.
void TCreate_TIN::ProcessEdges()
{
    processEdgeList(Edges(), QStringLiteral("Edges"));
    processEdgeList(SameOriginEdges(), QStringLiteral("S.O.Edges"));
    m_nRealEdges = RealEdges() ? RealEdges()->GetCount() : 0;
}

// Uses the list up: an edge is either moved to RealEdges or freed, unless a message turn ends the
// loop early. An accepted edge enters the tree at once and blocks later ones: of two crossing
// candidates 30 and 40 long, the 30 is tested first and, if accepted, rules out the 40.
void TCreate_TIN::processEdgeList(TRectEntity *list, const QString &label)
{
    if (!list)
        return;
    if (!RealEdges())
        SetRealEdges(namedEntity("RealEdges"));
    if (!RealEdgesQTree())
        SetRealEdgesQTree(namedTree("RealEdgesQTree"));
    SetProgressText(label + QStringLiteral(" Sorting"));
    {
        TSortEdges3D sort;
        sort.SetDown(true);
        sort.SetInput(list);
        sort.DoIt();
    }
    SetProgressText(label + QStringLiteral(" processing"));
    SetMaxProgress(list->GetCount());
    WeakRef<TRectEntity> held = list;
    // Shortest first: the list runs from the longest to the shortest.
    for (int i = list->GetLastIndex(), done = 0; i >= 0; --i, ++done) {
        if (MessageTurn(this, done, kPumpStep) &&
            (!held || !RealEdges() || !RealEdgesQTree() || i >= held->GetCount()))
            return;
        list = held.get();
        auto *edge = dynamic_cast<TEdge3DElement *>(list->Children()[size_t(i)]);
        if (edge && TestEdges(nullptr, nullptr, edge)) {
            // The edge is removed, not freed, because the next two calls still use it.
            list->RemoveElementIndex(i);
            RealEdges()->AddAndUpdateRect(edge);
            RealEdgesQTree()->Extend(edge);
        } else {
            list->FreeElementIndex(i);
        }
    }
}

// Answers true when the segment crosses no edge in the tree. It runs between p1 and p2, or between
// the ends of e1 when either of them is null; without a tree there is nothing to cross.
bool TCreate_TIN::TestEdges(TPoint3DElement *p1, TPoint3DElement *p2, TEdge3DElement *e1)
{
    if (!p1 || !p2) {
        if (!e1 || e1->GetCount() < 2)
            return false;
        p1 = e1->End(0);
        p2 = e1->End(1);
        if (!p1 || !p2)
            return false;
    }
    TRectEntityQTree *tree = RealEdgesQTree();
    if (!tree)
        return true;
    const double dx = p2->PX() - p1->PX();
    const double dy = p2->PY() - p1->PY();
    const double h = std::max(std::fabs(dx), std::fabs(dy));
    // The segment is searched in n pieces, each by a square around its midpoint. For dx = 250, dy
    // = 40 and a step of 100, h is 250, n is 3 and reach is about 84.3, while half a piece spans
    // only 41.7, so the squares overlap and leave no gap. The added 1 also keeps n from being 0
    // when both vertices share a position.
    const int n = int(std::trunc(h / effectiveEdgeTolerance(m_edgeTolerance))) + 1;
    const double sx = dx / n, sy = dy / n;
    const double reach = h / n + 1.0;
    TQTreeWalker walker;
    for (int k = 0; k < n; ++k) {
        const double x = p1->PX() + sx * (k + 0.5);
        const double y = p1->PY() + sy * (k + 0.5);
        // An edge reaching into several squares may be tested more than once, which costs time but
        // does not change the answer.
        for (TElement *e = walker.GetFirstElementForRectangle(tree, x, y, x, y, reach); e;
             e = walker.GetNextElement()) {
            auto *edge = dynamic_cast<TEdge3DElement *>(e);
            if (edge && !TestEdge(p1, p2, edge))
                return false;
        }
    }
    return true;
}

// True means the edge does not stand in the way. Edges sharing a vertex with the segment pass
// before the intersection test, which would otherwise judge them by the point they have in common;
// an edge lacking an end counts as blocking.
bool TCreate_TIN::TestEdge(TPoint3DElement *p1, TPoint3DElement *p2, TEdge3DElement *e1)
{
    if (!e1)
        return true;
    if (e1->HasEnd(p1) || e1->HasEnd(p2))
        return true;
    if (e1->GetCount() < 2)
        return false;
    const TPoint3DElement *a = e1->End(0);
    const TPoint3DElement *b = e1->End(1);
    if (!a || !b || !p1 || !p2)
        return false;
    return !SegmentsIntersect(p1->PX(), p1->PY(), p2->PX(), p2->PY(), a->PX(), a->PY(), b->PX(), b->PY());
}

} // namespace pluvo
