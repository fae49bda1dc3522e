#pragma once

// The line joining the cleaning step runs: nodes and snaps the collected
// lines in place (pieces cut off a line join the line's layers).

namespace pluvo {

class TRectEntity;

struct LineJoiningSettings {
    double snapDistance = 0.01;
    bool selfTest = true;
    bool onlyEnds = false;
};

// Joins the lines (fixed lines, when given, do not move); false when the
// joining failed.
bool JoinLinesInPlace(TRectEntity *lines, TRectEntity *fixedLines, const LineJoiningSettings &settings);

} // namespace pluvo
