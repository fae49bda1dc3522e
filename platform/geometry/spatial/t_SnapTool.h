#pragma once

// Snapping: TPointLineSnapTool moves a point onto the nearest vertex or,
// when no vertex is near enough, onto the nearest segment of the lines that
// one or two quadtrees hold near it; in angle mode only along a given
// direction. Editors run it while the user draws or moves vertices, batch
// tools to snap line nodes onto other lines. Distances are in model units.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/QTreeWalker.h"

#include <memory>
#include <vector>

namespace pluvo {

class TPolyLineElement;

// What a snap found.
enum TSnapStatus : int { ssNone = 0, ssVertex = 1, ssSegment = 2 };

class TSnapTool : public TTool {
    PLUVO_CLASS(TSnapTool, TTool)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    // The largest distance at which a snap is accepted.
    double SnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double v) { m_snapDistance = v; }
    bool Snapped() const { return m_snapped; }
    void SetSnapped(bool v) { m_snapped = v; }
    double SnapX() const { return m_snapX; }
    void SetSnapX(double v) { m_snapX = v; }
    double SnapY() const { return m_snapY; }
    void SetSnapY(double v) { m_snapY = v; }
    int SnapStatus() const { return m_snapStatus; }
    void SetSnapStatus(int v) { m_snapStatus = v; }
    // The best distance accepted so far in the current run.
    double LastDistance() const { return m_lastDistance; }

protected:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_snapDistance = 0.0;
    bool m_snapped = false;
    double m_snapX = 0.0;
    double m_snapY = 0.0;
    int m_snapStatus = ssNone;
    double m_lastDistance = 0.0;
};

class TPointLineSnapTool : public TSnapTool {
    PLUVO_CLASS(TPointLineSnapTool, TSnapTool)
public:
    TPointLineSnapTool();
    ~TPointLineSnapTool() override;

    // One snap of (X, Y): vertices first, then segments.
    void DoIt() override;

    // The steps of DoIt, callable on their own.
    // Collects the lines the quadtrees hold within SnapDistance of the
    // point (a line met in several leaves comes each time).
    void FindLinesInFrame();
    // The aim point of angle mode, 1.5 SnapDistance along Angle.
    void PrepareSnapInAngle();
    void TrySnapToLinePoint();
    void TrySnapToLineBody();

    // Published values.
    TRectEntityQTree *FrameQT() const { return m_frameQT; }
    void SetFrameQT(TRectEntityQTree *tree) { m_frameQT = tree; }
    TRectEntityQTree *SnapQT() const { return m_snapQT; }
    void SetSnapQT(TRectEntityQTree *tree) { m_snapQT = tree; }
    // A line never snapped to.
    TElement *TabuElement() const { return m_tabu; }
    void SetTabuElement(TElement *e) { m_tabu = e; }
    // The candidate lines of the last run (only listed, never owned),
    // those of them that still exist.
    TQuickEntity *SnapLines();
    TQuickEntity *SnapLinesProp() const { return const_cast<TPointLineSnapTool *>(this)->SnapLines(); }
    bool SnapToLine() const { return m_snapToLine; }
    void SetSnapToLine(bool v) { m_snapToLine = v; }
    bool SnapToLinePoint() const { return m_snapToLinePoint; }
    void SetSnapToLinePoint(bool v) { m_snapToLinePoint = v; }
    bool SnapToLineBody() const { return m_snapToLineBody; }
    void SetSnapToLineBody(bool v) { m_snapToLineBody = v; }
    // Kept for callers; the tool does not consult it.
    bool SnapToPoint() const { return m_snapToPoint; }
    void SetSnapToPoint(bool v) { m_snapToPoint = v; }
    bool SnapInAngle() const { return m_snapInAngle; }
    void SetSnapInAngle(bool v) { m_snapInAngle = v; }
    // Radians, counter-clockwise from +X.
    double Angle() const { return m_angle; }
    void SetAngle(double v) { m_angle = v; }
    double AngleTolerance() const { return m_angleTolerance; }
    void SetAngleTolerance(double v) { m_angleTolerance = v; }
    double Xa() const { return m_xa; }
    void SetXa(double v) { m_xa = v; }
    double Ya() const { return m_ya; }
    void SetYa(double v) { m_ya = v; }
    // The vertex snapped to, or the first vertex of the segment; -1 none.
    int SnapIndex() const { return m_snapIndex; }
    void SetSnapIndex(int v) { m_snapIndex = v; }
    // Vertices: never the first or the last of a line, and no line of
    // fewer than three vertices.
    bool NotEnds() const { return m_notEnds; }
    void SetNotEnds(bool v) { m_notEnds = v; }
    // The vertex snapped to is the first or last of its line.
    bool WasEnd() const { return m_wasEnd; }
    void SetWasEnd(bool v) { m_wasEnd = v; }
    // The walker of the searches, made on first use.
    TQTreeWalker *QTWalker();
    // The best angular deviation accepted so far in angle mode.
    double LastAngle() const { return m_lastAngle; }

private:
    void collectFrom(TRectEntityQTree *tree);
    // The candidates to try, in order, without the tabu line.
    template <typename Visit> void forEachCandidate(Visit &&visit);
    void accept(TPolyLineElement *line, double x, double y, int index);

    WeakRef<TRectEntityQTree> m_frameQT;
    WeakRef<TRectEntityQTree> m_snapQT;
    WeakRef<TElement> m_tabu;
    // The candidates of the last run; read through SnapLines.
    std::vector<WeakRef<TPolyLineElement>> m_candidates;
    ChildField<TQuickEntity> m_snapLines;
    std::unique_ptr<TQTreeWalker> m_walker;
    bool m_snapToLine = false;
    bool m_snapToLinePoint = false;
    bool m_snapToLineBody = false;
    bool m_snapToPoint = false;
    bool m_snapInAngle = false;
    double m_angle = 0.0;
    double m_angleTolerance = 0.0;
    double m_xa = 0.0;
    double m_ya = 0.0;
    int m_snapIndex = -1;
    bool m_notEnds = false;
    bool m_wasEnd = false;
    double m_lastAngle = 0.0;
};

} // namespace pluvo
