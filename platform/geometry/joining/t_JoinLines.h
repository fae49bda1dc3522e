#pragma once

// TJoinLines: turns a loose set of digitised lines into a noded line
// network. The lines are taken from the last to the first; each is
// compared with the lines already done (snapped onto their vertices and
// segments, cut where they touch, cross or coincide) and the changed lines
// are cut and saved. The lines are edited in place; every new piece is
// announced to the owners of its line with message 64. Output is the index
// of all lines kept (the caller frees it).

#include "platform/core/tools/t_Tool.h"

#include <unordered_set>

namespace pluvo {

class TEntity;
class TLinComparator;
class TPolyLineElement;
class TQTreeTopLin;
class TRectEntity;
class TSaveChangedLines;

class TJoinLines : public TTool {
    PLUVO_CLASS(TJoinLines, TTool)
public:
    void DoIt() override;

    double SnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double v) { m_snapDistance = v; }
    double MinLength() const { return m_minLength; }
    void SetMinLength(double v) { m_minLength = v; }
    double MaxOutputAbscLength() const { return m_maxOutputAbscLength; }
    void SetMaxOutputAbscLength(double v) { m_maxOutputAbscLength = v; }
    double RoundKoef() const { return m_roundKoef; }
    void SetRoundKoef(double v) { m_roundKoef = v; }
    bool OnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool v) { m_onlyEnds = v; }
    bool SelfTest() const { return m_selfTest; }
    void SetSelfTest(bool v) { m_selfTest = v; }
    // Passed on to the saving as SetLinesLabelPoint; not consulted.
    bool PrepocitavatPopBodyLinii() const { return m_prepocitavatPopBodyLinii; }
    void SetPrepocitavatPopBodyLinii(bool v) { m_prepocitavatPopBodyLinii = v; }
    bool CompareOnlyDifferentSource() const { return m_onlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool v) { m_onlyDifferentSource = v; }
    bool DivideOutputLines() const { return m_divideOutputLines; }
    void SetDivideOutputLines(bool v) { m_divideOutputLines = v; }
    bool UseProtocol() const { return m_useProtocol; }
    void SetUseProtocol(bool v) { m_useProtocol = v; }
    QString Protocol() const { return m_protocol; }
    // Stores the name and creates the file empty (errors are ignored).
    void SetProtocol(const QString &fileName);
    // Carried for callers; not consulted.
    int ProtocoledLine() const { return m_protocoledLine; }
    void SetProtocoledLine(int v) { m_protocoledLine = v; }
    // Lines that are old from the start: never moved or cut.
    TEntity *FixedLines() const { return m_fixedLines.get(); }
    void SetFixedLines(TEntity *e) { m_fixedLines = e; }

private:
    void run(TRectEntity &input);
    // Compares one line and saves what changed, with the run's comparator
    // and saver (set up once for all lines).
    void processLine(TPolyLineElement &line, TLinComparator &comparator, TSaveChangedLines &save);

    // The fixed lines of the current run.
    std::unordered_set<const TElement *> m_fixed;

    double m_snapDistance = 0.0;
    double m_minLength = 0.0;
    double m_maxOutputAbscLength = 0.0;
    double m_roundKoef = 0.0;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
    bool m_prepocitavatPopBodyLinii = false;
    bool m_onlyDifferentSource = false;
    bool m_divideOutputLines = false;
    bool m_useProtocol = false;
    QString m_protocol;
    int m_protocoledLine = 0;
    WeakRef<TEntity> m_fixedLines;
};

// Clears the done mark of every polyline below the element.
void ClearLineDoneMarks(TElement *element);

} // namespace pluvo
