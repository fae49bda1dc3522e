#pragma once

// TJoinLHCLines: closes the small gaps and overshoots between the boundary
// lines of forest units before areas are built from them. Master line ends
// snap onto other master lines (and, optionally, the sharp vertices of the
// master lines onto their neighbours); slave line ends snap onto the
// master lines, never the other way. Every moved vertex is recorded at its
// old position in one of three result polylines.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TPolyLineElement;
class TPointLineSnapTool;

class TJoinLHCLines : public TTool {
    PLUVO_CLASS(TJoinLHCLines, TTool)
public:
    void DoIt() override;

    TEntity *MasterLines() const { return m_master; }
    void SetMasterLines(TEntity *e) { m_master = e; }
    TEntity *SlaveLines() const { return m_slave; }
    void SetSlaveLines(TEntity *e) { m_slave = e; }
    double MasterSnapDistance() const { return m_masterDistance; }
    void SetMasterSnapDistance(double v) { m_masterDistance = v; }
    double SlaveSnapDistance() const { return m_slaveDistance; }
    void SetSlaveSnapDistance(double v) { m_slaveDistance = v; }
    bool SnapInAngle() const { return m_snapInAngle; }
    void SetSnapInAngle(bool v) { m_snapInAngle = v; }
    double AngleTolerance() const { return m_angleTolerance; }
    void SetAngleTolerance(double v) { m_angleTolerance = v; }
    bool Singularities() const { return m_singularities; }
    void SetSingularities(bool v) { m_singularities = v; }
    bool NoBorderPoints() const { return m_noBorderPoints; }
    void SetNoBorderPoints(bool v) { m_noBorderPoints = v; }
    double BorderLength() const { return m_borderLength; }
    void SetBorderLength(double v) { m_borderLength = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    bool JoinMasterLines() const { return m_joinMasterLines; }
    void SetJoinMasterLines(bool v) { m_joinMasterLines = v; }
    TPolyLineElement *LResult() const { return m_lResult.get(); }
    TPolyLineElement *LSing() const { return m_lSing.get(); }
    TPolyLineElement *LSlave() const { return m_lSlave.get(); }
    TEntity *Sings() const { return m_sings.get(); }

private:
    // Snaps one end of a line; true when the vertex moved.
    bool snapEnd(TPointLineSnapTool &snap, TPolyLineElement &line, bool start, bool master, TPolyLineElement *record);

    WeakRef<TEntity> m_master;
    WeakRef<TEntity> m_slave;
    double m_masterDistance = 0.0;
    double m_slaveDistance = 0.0;
    bool m_snapInAngle = false;
    double m_angleTolerance = 0.0;
    bool m_singularities = false;
    bool m_noBorderPoints = false;
    double m_borderLength = 0.0;
    QString m_comment;
    bool m_joinMasterLines = false;
    ChildField<TPolyLineElement> m_lResult;
    ChildField<TPolyLineElement> m_lSing;
    ChildField<TPolyLineElement> m_lSlave;
    ChildField<TEntity> m_sings;
};

} // namespace pluvo
