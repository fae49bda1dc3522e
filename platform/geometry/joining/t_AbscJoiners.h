#pragma once

// The joiners that work on whole segments: old vertices inserted into new
// segments, segments against segments (coincidences, touches and
// crossings), and the division of long segments.

#include "platform/geometry/joining/t_PointJoiners.h"

namespace pluvo {

// Inserts the old vertices lying near a new segment into it, in their
// order along the segment; each insertion cuts the new line there.
class TNewAbscOldPointJoiner : public TSnapJoiner {
    PLUVO_CLASS(TNewAbscOldPointJoiner, TSnapJoiner)
public:
    void DoIt() override;
};

// Marks coinciding new segments as dropped and the places where lines
// touch or cross as cuts, dividing both segments at a crossing.
class TAbscAbscJoiner : public TProtocolTool {
    PLUVO_CLASS(TAbscAbscJoiner, TProtocolTool)
public:
    void DoIt() override;
    bool SelfTest() const { return m_selfTest; }
    void SetSelfTest(bool v) { m_selfTest = v; }

private:
    // Compares the new segment at i with the candidate at k; answers the
    // position the candidate scan goes on after, or -1 when the new
    // segment found its coinciding segment.
    int compare(TLinesAbscEntity &list, int i, int k);
    bool m_selfTest = false;
};

// Divides every segment longer than MaxOutputAbscLength into equal parts.
class TDivideAbscs : public TProtocolTool {
    PLUVO_CLASS(TDivideAbscs, TProtocolTool)
public:
    void DoIt() override;
    double MaxOutputAbscLength() const { return m_maxLength; }
    void SetMaxOutputAbscLength(double v) { m_maxLength = v; }
    double RoundKoef() const { return m_roundKoef; }
    void SetRoundKoef(double v) { m_roundKoef = v; }
    bool DivideLines() const { return m_divideLines; }
    void SetDivideLines(bool v) { m_divideLines = v; }

private:
    double m_maxLength = 0.0;
    double m_roundKoef = 0.0;
    bool m_divideLines = false;
};

} // namespace pluvo
