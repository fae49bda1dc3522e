#pragma once

// TGeneralizeLines: thins out the vertices of the lines of a layer. Walking
// from the end of a line, each kept vertex is the farthest one from which
// the straight line to the next kept vertex still passes within Tolerance
// of every vertex dropped between them; the first and last vertices always
// stay. Lines of fewer than 3 vertices are left as they are.

#include "platform/core/tools/t_Tool.h"

#include <vector>

namespace pluvo {

class TPolyElement;

class TGeneralizeLines : public TTool {
    PLUVO_CLASS(TGeneralizeLines, TTool)
public:
    // Input: an entity of map objects with a line geometry and of bare
    // lines. A Tolerance of 0 or less becomes 0.001 at the start of a run.
    void DoIt() override;
    // 0 is Tolerance, every later number Comment.
    QString NumberToPropertyName(int number) override;

    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

    // Which vertices of the points stay (true) for the tolerance.
    static std::vector<bool> KeptVertices(const std::vector<double> &xs, const std::vector<double> &ys,
                                          double tolerance);
    // Drops the vertices of the line the tolerance allows; answers how many
    // went.
    static int GeneralizeLine(TPolyElement *line, double tolerance);

private:
    double m_tolerance = 0.0;
    QString m_comment;
};

} // namespace pluvo
