#pragma once

// The repair of a line end that comes close to another line of its layer
// without meeting it (the check of lines close without a join): the end
// moves onto the other line, so that the two lines meet in a node. An end
// near another line's free end joins that end; an end near the body of a
// line lands on its nearest point there, the other line divided at that
// point (the areas it borders keep their shape, walking both pieces). A
// line whose end is a node of other lines, a line that borders areas
// (which would change with its end) and anything but a line end stay as
// they are, with the reason.

#include <QString>

namespace pluvo {

class TEntity;
class TPolyLineElement;

struct LineEndJoin {
    // Empty when the end was joined; else why it was not, for the person.
    QString why;
    // Where the end went.
    double x = 0, y = 0;
    // The line the end meets (after the join: the piece of it from the
    // end's place on, when it was divided there).
    TPolyLineElement *other = nullptr;
    // Its vertex at that place; inside a segment, the index the vertex put
    // there gets.
    int vertex = -1;
    bool insideSegment = false;
};

// The place of another line of the layer nearest the end within the
// tolerance, without changing anything: `why` says when there is none.
LineEndJoin NearestJoin(TEntity &lines, const TPolyLineElement &line, int end, double tolerance);

// Joins the end (vertex 0 or the last) of the line, a line of the layer,
// onto the place NearestJoin finds.
LineEndJoin JoinLineEnd(TEntity &lines, TPolyLineElement &line, int end, double tolerance);

} // namespace pluvo
