#pragma once

// TSaveChangedLines: after the joiners, cuts the changed lines of a segment
// list into pieces, announces each piece to the owners of the line it came
// from (message 64), puts the pieces into the line index and frees the cut
// lines; an unchanged new line enters the index as it is.

#include "platform/geometry/joining/t_ProtocolTool.h"

#include <unordered_set>
#include <vector>

namespace pluvo {

class TPolyLineElement;
class TQTreeTopLin;

class TSaveChangedLines : public TProtocolTool {
    PLUVO_CLASS(TSaveChangedLines, TProtocolTool)
public:
    void DoIt() override;

    TQTreeTopLin *QTree() const { return m_qtree.get(); }
    void SetQTree(TQTreeTopLin *tree) { m_qtree = tree; }
    double MinLength() const { return m_minLength; }
    void SetMinLength(double v) { m_minLength = v; }
    // Carried for callers; not consulted.
    bool SetLinesLabelPoint() const { return m_setLinesLabelPoint; }
    void SetSetLinesLabelPoint(bool v) { m_setLinesLabelPoint = v; }
    TElement *NewLines() const { return m_newLines.get(); }
    void SetNewLines(TElement *e) { m_newLines = e; }

    // Lines that are never cut (set by the driver, not published): their
    // runs keep their vertices and stay whole.
    void SetKeptLines(const std::unordered_set<const TElement *> *lines) { m_keptLines = lines; }
    bool IsFixedLine(const TElement *line) const { return m_keptLines && m_keptLines->count(line) != 0; }

    // One piece of a run: its segments (positions in the list) and its
    // vertices in the line.
    struct Piece {
        int firstPosition;
        int lastPosition;
        int firstVertex;
        int lastVertex;
    };
    // The pieces of the run from position first to last.
    static std::vector<Piece> PiecesOfRun(const TLinesAbscEntity &list, int first, int last);

private:
    void save(TLinesAbscEntity &list);
    // Cuts the line of the run (ending at runLast) into its pieces and
    // frees it.
    void cutLine(TLinesAbscEntity &list, const std::vector<Piece> &pieces, int runLast);

    WeakRef<TQTreeTopLin> m_qtree;
    double m_minLength = 0.0;
    bool m_setLinesLabelPoint = false;
    WeakRef<TElement> m_newLines;
    const std::unordered_set<const TElement *> *m_keptLines = nullptr;
};

} // namespace pluvo
