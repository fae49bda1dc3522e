#pragma once

// The segments one pass of line joining works on: TLinesAbscEntity holds
// them in runs, one run per line in vertex order, the line under
// processing (the new line) first and the nearby segments of lines already
// processed (old lines) after it. TPointsLine collects the old vertices to
// be inserted into one new segment, in the order of their feet along it.

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/joining/e_TopLinAbscissa.h"

#include <unordered_set>

namespace pluvo {

class TLinesAbscEntity : public TEntity {
    PLUVO_CLASS(TLinesAbscEntity, TEntity)
public:
    // The segment at the position; none out of range. The list holds
    // segments only (anything else offered to it is refused).
    TTopLinAbscissa *GetAbsc(int position) const
    {
        const std::vector<TElement *> &c = Children();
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

    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void Put(int index, TElement *item) override;

private:
    bool sameLine(int a, int b) const;
    void shiftFollowing(int position, int by);

    // The lines with segments in the list, for ContainLine.
    std::unordered_set<const TElement *> m_lines;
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
