#pragma once

// TLineExtractor: walks an element tree from its Input and collects its
// polylines into its Output: lines met on the way, the border lines of
// areas built from lines, and the lines of the holes of areas. Without
// CopyLines the Output holds the lines themselves (shared with their
// layers); with it, copies with new vertices of their own. The tools that
// rebuild or check area layers start from it.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Recursor.h"

namespace pluvo {

class TPolyLineElement;

class TLineExtractor : public TRecursor {
    PLUVO_CLASS(TLineExtractor, TRecursor)
public:
    // Without an Output a new owner entity becomes the Output; an Output
    // that is no entity gets the protocol line "ERROR: LineExtractor
    // expected TEntity at output!" and nothing else happens.
    void DoIt() override;

    // An Output the tool made is the tool's own (a child); one the caller
    // set is held as well while it is the Output.
    void SetOutput(TElement *output) override;
    TElement *Output() const override { return m_output.get(); }

    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    void GoInside(TElement *element) override;

    // Published values.
    bool CopyLines() const { return m_copyLines; }
    void SetCopyLines(bool v) { m_copyLines = v; }
    bool NoDuplicates() const { return m_noDuplicates; }
    void SetNoDuplicates(bool v) { m_noDuplicates = v; }
    // Above 0: the walk goes no deeper than this level, except inside holes.
    int MaxLevel() const { return m_maxLevel; }
    void SetMaxLevel(int v) { m_maxLevel = v; }
    // The Output, when it is an entity.
    TEntity *Lines() const;
    // The working collection of a run; none outside a run.
    TOwnerEntity *FirstLines() const { return m_firstLines.get(); }
    // While the holes of an area are walked.
    bool InHole() const { return m_inHole; }

private:
    // The descent every entity other than a line gets, within MaxLevel.
    bool descends(const TElement *element) const;
    // A copy of the line: same class and stored values, vertices of its own.
    TPolyLineElement *copyOf(const TPolyLineElement *line) const;

    ChildField<TElement> m_output;
    ChildField<TOwnerEntity> m_firstLines;
    bool m_copyLines = false;
    bool m_noDuplicates = false;
    int m_maxLevel = 0;
    bool m_inHole = false;
};

} // namespace pluvo
