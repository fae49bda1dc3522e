#pragma once

// The segments one pass of line joining works on: TLinesAbscEntity holds
// them in runs, one run per line in vertex order, the line under
// processing (the new line) first and the nearby segments of lines already
// processed (old lines) after it. TPointsLine collects the old vertices to
// be inserted into one new segment, in the order of their feet along it.

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/joining/SegmentIndexBlocks.h"
#include "platform/geometry/joining/e_TopLinAbscissa.h"

#include <memory>
#include <unordered_set>

namespace pluvo {

class AbscGrid;

class TLinesAbscEntity : public TEntity {
    PLUVO_CLASS(TLinesAbscEntity, TEntity)
public:
    TLinesAbscEntity();
    ~TLinesAbscEntity() override;

    // The segment at the position; none out of range. The list holds
    // segments only (anything else offered to it is refused).
    TTopLinAbscissa *GetAbsc(int position) const
    {
        const auto &c = Children();
        return position >= 0 && position < int(c.size()) ? static_cast<TTopLinAbscissa *>(c[size_t(position)])
                                                         : nullptr;
    }
    TPolyLineElement *GetLine(int position) const;
    int GetIndex(int position) const;
    // The position of the last segment of the run holding the position.
    int GetLastAbscIndexForSameLine(int position) const;
    bool ContainLine(const TPolyLineElement *line) const;
    // Some segment IsNew or IsDeleted.
    bool IsChanged() const;
    // Inserts the segment (appends past the end) and moves the Index of the
    // following segments of its line one up.
    void InsertAbsc(int position, TTopLinAbscissa *absc);
    // Frees the segment's first vertex from its line, moves the Index of
    // the following segments of that line one down and frees the segment.
    void DeleteAbsc(int position);
    // EntityEnd: the last segment of the list or of its run; Physicaly: the
    // last segment of its line; Logicaly: the next segment of the same line
    // starts a new piece (IsNewEnd) or is dropped (IsDeleted).
    void GiveEndProps(int position, bool &entityEnd, bool &logicaly, bool &physicaly) const;

    // The number of segments of the new line's run (the run at position 0).
    int FirstRunLength() const;
    // Reads every segment's line anew after the message loop ran.
    void RefreshLines();
    // The same, when a numbered element has been freed since the lines
    // were last read (the only way a line can have gone).
    void RefreshLinesIfFreed();
    // After a line was freed whose segments are first..last, the count of
    // releases taken just before: when the lines were read since the
    // last release and the line was the one element released, only those
    // segments read their line anew; otherwise all do.
    void RefreshLinesAfterFree(int first, int last, quint64 releasedBefore);

    // The grid over the segments (AbscGrid.h), made on first use while the
    // list has at least AbscGrid::MinSegments segments; none otherwise. It
    // follows insertions; any removal drops it, and a new one is made on
    // the next use (GridGeneration tells a scan that its grid is gone).
    AbscGrid *Grid();
    quint64 GridGeneration() const { return m_gridGeneration; }
    // The position of the segment in the list; -1 when it is not in it.
    int PositionOf(const TTopLinAbscissa *absc) const;
    // The segments whose kept position was counted anew, and the changes
    // gone over to bring kept positions up to date, so far on this thread
    // (tests bound the work of long lines with it).
    static quint64 PositionsCounted();
    // A vertex of the segment at the position moved: it and its
    // neighbours are filed anew in the grid.
    void VertexMoved(int position);

    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void Put(int index, TElement *item) override;
    void RemoveElement(TElement *element) override;
    void RemoveElementIndex(int index) override;
    void FreeElement(TElement *element) override;
    void FreeElementIndex(int index) override;
    void FreeAll() override;

private:
    bool sameLine(int a, int b) const;
    // Moves the Index of the segments after the position in its line's
    // run: through the run's blocks when the run is long, else one by one.
    void shiftFollowing(int position, int by);
    void shiftEach(int position, int by);
    // The run holding the position is long and kept in blocks (made now
    // when it is long and none are kept yet).
    bool inBlocks(int position);
    // The list changed; a removal drops the grid.
    void changed(bool removal);
    // A segment entered at the position (moving the later ones one up),
    // or the one at the position left (moving them one down): noted for
    // PositionOf.
    void noteEntered(int position, TElement *element);
    void noteLeft(int position);
    // Counts anew every position from the first change on.
    void countPositions() const;
    // The list changed in a way that the held changes cannot tell.
    void positionsUnknown();
    // A change of the list that the blocks of runs cannot follow.
    void dropBlocks();

    std::unique_ptr<AbscGrid> m_grid;
    quint64 m_gridGeneration = 0;
    // The changes of the list since the positions were last counted, in
    // order: a segment's kept position, stamped with the count of changes
    // when it was right, is brought up to date by the changes after its
    // stamp. The list counts all positions anew when the changes grow
    // many or cannot be told.
    struct Change {
        int position;
        int by;
    };
    mutable std::vector<Change> m_changes;
    // The count of changes before the first one held.
    mutable quint64 m_changesBefore = 0;
    mutable bool m_positionsLost = true;
    // The segments before this position hold their right places: no
    // change since the positions were counted stood before it.
    mutable int m_recountFrom = 0;
    // Long runs whose Index is kept in blocks.
    SegmentIndexBlocks m_blocks;
    // Inside InsertAbsc or DeleteAbsc: the list changes as the blocks know.
    bool m_blocksFollow = false;
    // ElementHandles::releaseCount when the lines were last read.
    quint64 m_linesReadAt = 0;

    // Notes a segment of a line that has a run elsewhere already.
    void noteRun(int index, const TTopLinAbscissa *absc);

    // The lines with segments in the list, for ContainLine.
    std::unordered_set<const TElement *> m_lines;
    // Some line has segments in more than one run (the joiners never make
    // such a list; a hand-made one may be).
    bool m_scattered = false;
    // The length of the new line's run, counted again after a change of
    // the list (-1): every joiner asks for it at every segment.
    mutable int m_firstRun = -1;
};

// An old vertex to be inserted into a new segment: the vertex, its foot on
// the segment, the distance of the foot from the segment's first vertex
// and the old line.
class TAbscPoint : public TElement {
    PLUVO_CLASS(TAbscPoint, TElement)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double FootX() const { return m_footX; }
    void SetFootX(double v) { m_footX = v; }
    double FootY() const { return m_footY; }
    void SetFootY(double v) { m_footY = v; }
    double Distance() const { return m_distance; }
    void SetDistance(double v) { m_distance = v; }
    TPolyLineElement *Line() const { return m_line.get(); }
    void SetLine(TPolyLineElement *line) { m_line = line; }

private:
    double m_x = 0.0;
    double m_y = 0.0;
    double m_footX = 0.0;
    double m_footY = 0.0;
    double m_distance = 0.0;
    WeakRef<TPolyLineElement> m_line;
};

class TPointsLine : public TEntity {
    PLUVO_CLASS(TPointsLine, TEntity)
public:
    // The start point the distances are measured from.
    double StartX() const { return m_startX; }
    void SetStartX(double v) { m_startX = v; }
    double StartY() const { return m_startY; }
    void SetStartY(double v) { m_startY = v; }
    // Adds the point before the first one whose distance is greater (ties
    // after), the distance measured from the start point to the foot.
    TAbscPoint *AddPoint(double x, double y, double footX, double footY, TPolyLineElement *line);
    TAbscPoint *GetPoint(int index) const;

private:
    double m_startX = 0.0;
    double m_startY = 0.0;
};

} // namespace pluvo
