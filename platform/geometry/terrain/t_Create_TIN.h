#pragma once

// TCreate_TIN: the edge network of a triangulated terrain model from
// contour lines and spot heights. Every vertex of the lines and every point
// becomes a 3D vertex with the height read from a named property of its
// source element; the line segments are fixed edges; candidate edges
// between vertices within Tolerance of each other are then accepted
// shortest first as long as they cross no accepted edge (a greedy
// triangulation). The result is RealEdges, each edge holding its two
// vertices.
//
// The steps ProcessVertexes and ProcessEdges make every candidate as an
// element: candidates come from a quadtree of the vertices, and the
// crossing test samples the candidate every EdgeTolerance metres against a
// quadtree of the accepted edges, which grows as edges are accepted. DoIt
// runs ProcessNetwork instead, which accepts the same edges in the same
// order through TinNetwork without making the candidates that could not be
// accepted; NEdges and NSOEdges then count the candidates it weighed.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <functional>

namespace pluvo {

class TPoint3DElement;
class TEdge3DElement;
class TGeometry;
class TGeometryElement;

class TCreate_TIN : public TTool {
    PLUVO_CLASS(TCreate_TIN, TTool)
public:
    // Error 1: Lines missing or empty; 2: Z_LIN empty; 3: Points has
    // elements but Z_PNT is empty; otherwise 0 and the steps run in order.
    void DoIt() override;

    // The steps, in run order.
    void CreateEntities();
    void CreateVertexes();
    void CreateQTree();
    // ProcessVertexes and ProcessEdges in one (DoIt runs it between
    // CreateQTree and FreeVertexes): the accepted edges go to RealEdges and
    // its tree directly, and Edges and SameOriginEdges stay empty.
    void ProcessNetwork();
    void ProcessVertexes();
    void FreeVertexes();
    void ProcessEdges();
    // Whether the segment P1-P2 crosses no accepted edge; a missing vertex
    // is taken from the edge's ends (an edge with fewer than two fails).
    bool TestEdges(TPoint3DElement *p1, TPoint3DElement *p2, TEdge3DElement *e1);
    // Whether the segment P1-P2 may stand beside the edge: they share a
    // vertex, or they do not intersect.
    bool TestEdge(TPoint3DElement *p1, TPoint3DElement *p2, TEdge3DElement *e1);

    // Parameters.
    TEntity *Lines() const { return m_lines; }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *Points() const { return m_points; }
    void SetPoints(TEntity *v) { m_points = v; }
    QString Z_LIN() const { return m_zLin; }
    void SetZ_LIN(const QString &v) { m_zLin = v; }
    QString Z_PNT() const { return m_zPnt; }
    void SetZ_PNT(const QString &v) { m_zPnt = v; }
    double MinZ() const { return m_minZ; }
    void SetMinZ(double v) { m_minZ = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    double EdgeTolerance() const { return m_edgeTolerance; }
    void SetEdgeTolerance(double v) { m_edgeTolerance = v; }
    bool UseRectFilter() const { return m_useRectFilter; }
    void SetUseRectFilter(bool v) { m_useRectFilter = v; }
    double FilterMinX() const { return m_filter.MinX; }
    void SetFilterMinX(double v) { m_filter.MinX = v; }
    double FilterMinY() const { return m_filter.MinY; }
    void SetFilterMinY(double v) { m_filter.MinY = v; }
    double FilterMaxX() const { return m_filter.MaxX; }
    void SetFilterMaxX(double v) { m_filter.MaxX = v; }
    double FilterMaxY() const { return m_filter.MaxY; }
    void SetFilterMaxY(double v) { m_filter.MaxY = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

    // Counts after a run.
    int NVertexes() const { return m_nVertexes; }
    void SetNVertexes(int v) { m_nVertexes = v; }
    int NEdges() const { return m_nEdges; }
    void SetNEdges(int v) { m_nEdges = v; }
    int NSOEdges() const { return m_nSOEdges; }
    void SetNSOEdges(int v) { m_nSOEdges = v; }
    int NRealEdges() const { return m_nRealEdges; }
    void SetNRealEdges(int v) { m_nRealEdges = v; }
    quint32 VertexesTime() const { return m_vertexesTime; }
    void SetVertexesTime(quint32 v) { m_vertexesTime = v; }

    // The working entities, children of the tool; setting one frees the
    // one it replaces.
    TRectEntity *Vertexes() const { return m_vertexes.get(); }
    void SetVertexes(TRectEntity *v) { m_vertexes.replace(*this, v); }
    TRectEntity *Edges() const { return m_edges.get(); }
    void SetEdges(TRectEntity *v) { m_edges.replace(*this, v); }
    TRectEntity *SameOriginEdges() const { return m_sameOriginEdges.get(); }
    void SetSameOriginEdges(TRectEntity *v) { m_sameOriginEdges.replace(*this, v); }
    TRectEntity *RealEdges() const { return m_realEdges.get(); }
    void SetRealEdges(TRectEntity *v) { m_realEdges.replace(*this, v); }
    TRectEntityQTree *VertexesQTree() const { return m_vertexesQTree.get(); }
    void SetVertexesQTree(TRectEntityQTree *v) { m_vertexesQTree.replace(*this, v); }
    TRectEntityQTree *RealEdgesQTree() const { return m_realEdgesQTree.get(); }
    void SetRealEdgesQTree(TRectEntityQTree *v) { m_realEdgesQTree.replace(*this, v); }

private:
    // The progress text, Tolerance 1000 when below 10 and EdgeTolerance
    // 100 when below 1.
    void beginVertexProcessing();
    // The filter rectangle holds the point (closed bounds), or no filter.
    bool passesFilter(double x, double y) const;
    // A new vertex filed in Vertexes.
    TPoint3DElement *addVertex(double x, double y, double z, TElement *origin, bool lineEnd);
    // A fixed edge of a line segment, filed in RealEdges.
    void addRealEdge(TPoint3DElement *p1, TPoint3DElement *p2);
    // Whether an edge already joins the two vertices.
    static bool joined(const TPoint3DElement *p1, const TPoint3DElement *p2);
    // Accepts the edges of one working entity shortest first.
    void processEdgeList(TRectEntity *list, const QString &label);
    // Calls visit for every map object of the layer that has a geometry,
    // with progress and the message loop between them.
    void walkLayer(TEntity *layer, const QString &text,
                   const std::function<void(TGeometryElement *, TGeometry *)> &visit);
    void readLineVertexes(TEntity *lines);
    void readPointVertexes(TEntity *points);

    WeakRef<TEntity> m_lines;
    WeakRef<TEntity> m_points;
    QString m_zLin;
    QString m_zPnt;
    double m_minZ = 0.0;
    double m_tolerance = 0.0;
    double m_edgeTolerance = 0.0;
    bool m_useRectFilter = false;
    TDoubleRect m_filter;
    QString m_comment;
    int m_nVertexes = 0;
    int m_nEdges = 0;
    int m_nSOEdges = 0;
    int m_nRealEdges = 0;
    quint32 m_vertexesTime = 0;

    ChildField<TRectEntity> m_vertexes;
    ChildField<TRectEntity> m_edges;
    ChildField<TRectEntity> m_sameOriginEdges;
    ChildField<TRectEntity> m_realEdges;
    ChildField<TRectEntityQTree> m_vertexesQTree;
    ChildField<TRectEntityQTree> m_realEdgesQTree;
};

} // namespace pluvo
