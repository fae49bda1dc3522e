#pragma once

// Cleaning of the boundary lines before areas are built from them: the
// lines are collected and noded and snapped in place by line joining.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TRectEntity;

class TClearLines : public TTool {
    PLUVO_CLASS(TClearLines, TTool)
public:
    // The lines of the Input (a rect entity) are cleaned in place; the
    // Output is the Input.
    void DoIt() override;

    double SnapDistance() const { return m_snapDistance; }
    // A value of 0 or less is stored as 0.01.
    void SetSnapDistance(double v) { m_snapDistance = v > 0 ? v : 0.01; }
    bool SelfTest() const { return m_selfTest; }
    void SetSelfTest(bool on) { m_selfTest = on; }
    // Lines that must not move.
    TEntity *FixedLines() const { return m_fixedLines; }
    void SetFixedLines(TEntity *lines) { m_fixedLines = lines; }
    bool OnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool on) { m_onlyEnds = on; }

private:
    WeakRef<TEntity> m_fixedLines;
    double m_snapDistance = 0.01;
    bool m_selfTest = true;
    bool m_onlyEnds = false;
};

} // namespace pluvo
