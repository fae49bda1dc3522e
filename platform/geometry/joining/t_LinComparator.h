#pragma once

// The comparison of one new line with the lines already processed: the
// segment list is built from the new line and the nearby segments of old
// lines, and the joiners run on it in their fixed order.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/joining/t_ProtocolTool.h"

namespace pluvo {

class TAbscAbscJoiner;
class TDeleteZeroAbscInFirstLine;
class TLinesAbscEntity;
class TNewAbscOldPointJoiner;
class TNewPointOldAbscJoiner;
class TPoinPointJoiner;
class TPolyLineElement;
class TQTreeTopLin;
class TQTreeTopLinAbsc;

// Input a polyline; Output a new segment list of its segments, in order
// (the caller frees it).
class TCreateLinesAbscEntity : public TTool {
    PLUVO_CLASS(TCreateLinesAbscEntity, TTool)
public:
    void DoIt() override;
};

// Input a segment list; Output a new segment index placed on the list's
// box with all its segments (the caller frees it).
class TCreateLinQTreeAbsc : public TTool {
    PLUVO_CLASS(TCreateLinQTreeAbsc, TTool)
public:
    void DoIt() override;
};

// Input the index of old lines: appends to LinesAbsc, in runs per line,
// the segments of old lines that lie within Tolerance of a segment of
// QTreeAbsc.
class TAddLinesIntoLinesAbscEntity : public TTool {
    PLUVO_CLASS(TAddLinesIntoLinesAbscEntity, TTool)
public:
    void DoIt() override;
    TLinesAbscEntity *LinesAbsc() const { return m_linesAbsc.get(); }
    void SetLinesAbsc(TLinesAbscEntity *list) { m_linesAbsc = list; }
    TQTreeTopLinAbsc *QTreeAbsc() const { return m_qtreeAbsc.get(); }
    void SetQTreeAbsc(TQTreeTopLinAbsc *tree) { m_qtreeAbsc = tree; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool CompareOnlyDifferentSource() const { return m_onlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool v) { m_onlyDifferentSource = v; }
    TElement *RefContainer() const { return m_refContainer.get(); }
    void SetRefContainer(TElement *e) { m_refContainer = e; }

private:
    WeakRef<TLinesAbscEntity> m_linesAbsc;
    WeakRef<TQTreeTopLinAbsc> m_qtreeAbsc;
    double m_tolerance = 0.0;
    bool m_onlyDifferentSource = false;
    WeakRef<TElement> m_refContainer;
};

// Input the new line; Output the segment list after the joiners (owned by
// the comparator until the next run or TakeList).
class TLinComparator : public TProtocolTool {
    PLUVO_CLASS(TLinComparator, TProtocolTool)
public:
    TLinComparator();
    ~TLinComparator() override;
    void DoIt() override;

    TQTreeTopLin *QTree() const { return m_qtree.get(); }
    void SetQTree(TQTreeTopLin *tree) { m_qtree = tree; }
    double SnapDistance() const { return m_snapDistance; }
    void SetSnapDistance(double v) { m_snapDistance = v; }
    bool OnlyEnds() const { return m_onlyEnds; }
    void SetOnlyEnds(bool v) { m_onlyEnds = v; }
    bool SelfTest() const { return m_selfTest; }
    void SetSelfTest(bool v) { m_selfTest = v; }
    bool CompareOnlyDifferentSource() const { return m_onlyDifferentSource; }
    void SetCompareOnlyDifferentSource(bool v) { m_onlyDifferentSource = v; }
    TElement *RefContainer() const { return m_refContainer.get(); }
    void SetRefContainer(TElement *e) { m_refContainer = e; }

    // The list of the last run, none when it failed.
    TLinesAbscEntity *List() const { return m_list.get(); }
    // Frees the segments of that list (a comparator used for many lines,
    // line by line); the emptied list serves the next line.
    void FreeList();

private:
    void compare(TPolyLineElement *line);
    // Runs the joiner on the list with the comparator's settings. The
    // joiners are made on the first line and serve every later one: a
    // comparator runs them for each line of a layer.
    template <typename Joiner, typename Setup> void runJoiner(ChildField<Joiner> &field, Setup &&setup);

    WeakRef<TQTreeTopLin> m_qtree;
    double m_snapDistance = 0.0;
    bool m_onlyEnds = false;
    bool m_selfTest = false;
    bool m_onlyDifferentSource = false;
    WeakRef<TElement> m_refContainer;
    ChildField<TLinesAbscEntity> m_list;
    ChildField<TDeleteZeroAbscInFirstLine> m_deleteZero;
    ChildField<TPoinPointJoiner> m_pointPoint;
    ChildField<TNewPointOldAbscJoiner> m_pointSegment;
    ChildField<TNewAbscOldPointJoiner> m_segmentPoint;
    ChildField<TAbscAbscJoiner> m_segmentSegment;
};

} // namespace pluvo
