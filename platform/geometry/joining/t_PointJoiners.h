#pragma once

// The joiners that move vertices of the new line: the zero-length segment
// cleaner, the joiner of new vertices onto old vertices and the joiner of
// new vertices onto old segments. Each takes a segment list
// (TLinesAbscEntity) as Input and edits it and its lines in place.

#include "platform/geometry/joining/t_ProtocolTool.h"

namespace pluvo {

class TTopLinAbscissa;

// Deletes the new line's segments shorter than SnapDistance (or of zero
// length when it is 0); the segment's first vertex leaves the line.
class TDeleteZeroAbscInFirstLine : public TProtocolTool {
    PLUVO_CLASS(TDeleteZeroAbscInFirstLine, TProtocolTool)
public:
    void DoIt() override;
    double SnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double v) { m_snapDistance = v; }

private:
    double m_snapDistance = 0.0;
};

// Common settings of the joiners that snap within a distance.
class TSnapJoiner : public TProtocolTool {
    PLUVO_CLASS(TSnapJoiner, TProtocolTool)
public:
    double SnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double v) { m_snapDistance = v; }
    bool SelfTest() const { return m_selfTest; }
    void SetSelfTest(bool v) { m_selfTest = v; }

protected:
    double m_snapDistance = 0.0;
    bool m_selfTest = false;
};

// Moves the new line's vertices onto the nearest old vertex within
// SnapDistance and fixes them.
class TPoinPointJoiner : public TSnapJoiner {
    PLUVO_CLASS(TPoinPointJoiner, TSnapJoiner)
public:
    void DoIt() override;
    bool OnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool v) { m_onlyEnds = v; }

private:
    // The nearest target vertex among the candidates from..to-1, and
    // (from split on) among those from split..to-1 apart.
    struct Nearest {
        double distance = 1e30;
        double x = 0.0;
        double y = 0.0;
    };
    void nearest(TLinesAbscEntity &list, const TTopLinAbscissa &p, bool begin, int from, int split, int to,
                 Nearest &before, Nearest &after) const;
    // Moves the vertex to the target found, if any; answers whether it
    // moved.
    bool join(TLinesAbscEntity &list, TTopLinAbscissa &p, int position, bool begin, const Nearest &target,
              bool fix) const;
    void joinVertex(TLinesAbscEntity &list, TTopLinAbscissa &p, int position, bool begin, int from, int to,
                    bool fix);
    bool m_onlyEnds = false;
};

// Moves the new line's vertices onto old segments within SnapDistance
// (the first segment that accepts wins) and, with DivideOldLine, gives the
// old line a vertex there.
class TNewPointOldAbscJoiner : public TSnapJoiner {
    PLUVO_CLASS(TNewPointOldAbscJoiner, TSnapJoiner)
public:
    void DoIt() override;
    bool DivideOldLine() const { return m_divideOldLine; }
    void SetDivideOldLine(bool v) { m_divideOldLine = v; }
    bool OnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool v) { m_onlyEnds = v; }

private:
    bool m_divideOldLine = false;
    bool m_onlyEnds = false;
};

// The first position of a new segment's candidates: after the new line's
// run, or right after the segment itself when the line is tested against
// itself as well.
int FirstCandidate(const TLinesAbscEntity &list, int position, bool selfTest);
// The segment at the position belongs to the new line's run.
bool InNewRun(const TLinesAbscEntity &list, int position);

} // namespace pluvo
