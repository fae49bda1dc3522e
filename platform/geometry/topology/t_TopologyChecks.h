#pragma once

// Checks over the line network: free line ends and nodes of a given
// degree, the geometries of a layer that hold the lines at given nodes,
// and sharp vertices of lines.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TRectEntity;

// Collects into the Output the nodes of ConnectionsNumber branches (free
// ends for 1; every node with AllNodes). With ByProjection the lines are
// those over the Projection's rectangle (a rect entity standing for the
// view) and only nodes strictly inside it are kept.
class TFindBreakLineConnections : public TTool {
    PLUVO_CLASS(TFindBreakLineConnections, TTool)
public:
    void DoIt() override;

    bool AllNodes() const { return m_allNodes; }
    void SetAllNodes(bool on) { m_allNodes = on; }
    int ConnectionsNumber() const { return m_connections; }
    void SetConnectionsNumber(int n) { m_connections = n; }
    bool ByProjection() const { return m_byProjection; }
    void SetByProjection(bool on) { m_byProjection = on; }
    TRectEntity *Projection() const { return m_projection; }
    void SetProjection(TRectEntity *view) { m_projection = view; }
    // The title of the last run.
    QString Title() const { return m_title; }

private:
    ChildField<TOwnerEntity> m_made;
    WeakRef<TRectEntity> m_projection;
    QString m_title;
    int m_connections = 0;
    bool m_allNodes = false;
    bool m_byProjection = false;
};

// The geometries of LinesEntity that hold the first line of each node of
// the Input, each once, into a new Output.
class TFindLinesInNodesForEntity : public TTool {
    PLUVO_CLASS(TFindLinesInNodesForEntity, TTool)
public:
    void DoIt() override;
    TEntity *LinesEntity() const { return m_linesEntity; }
    void SetLinesEntity(TEntity *entity) { m_linesEntity = entity; }

private:
    ChildField<TOwnerEntity> m_made;
    WeakRef<TEntity> m_linesEntity;
};

// Sharp vertices of the Input's lines: a vertex whose angle folded into
// [0, pi] is at most Angle (3/4 pi when 0) becomes a singularity.
class TFindSingularities : public TTool {
    PLUVO_CLASS(TFindSingularities, TTool)
public:
    void DoIt() override;
    double Angle() const { return m_angle; }
    void SetAngle(double v) { m_angle = v; }
    bool NoBorderPoints() const { return m_noBorderPoints; }
    void SetNoBorderPoints(bool on) { m_noBorderPoints = on; }
    double BorderLength() const { return m_borderLength; }
    void SetBorderLength(double v) { m_borderLength = v; }

private:
    ChildField<TRectEntity> m_made;
    double m_angle = 0.0;
    double m_borderLength = 0.0;
    bool m_noBorderPoints = false;
};

} // namespace pluvo
