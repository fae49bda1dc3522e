/*
 * Sets up joining tests, building segment lists and lines as input and reducing a joined layer to
 * sorted vertex lists or end counts that a test can compare by value.
 */
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include "platform/geometry/joining/JoiningRegistration.h"

#include <algorithm>

namespace pluvo::test {

void registerJoiningClasses()
{
    registerGeometryClasses();
    InitJoiningModule();
}

std::unique_ptr<TLinesAbscEntity> makeList(TPolyLineElement *newLine,
                                           std::initializer_list<TPolyLineElement *> old)
{
    auto list = std::make_unique<TLinesAbscEntity>();
    const auto addLine = [&](TPolyLineElement *line) {
        // A line of three vertices gives segments 0 and 1; one with fewer than two gives none.
        for (int i = 0; i + 1 < line->GetCoordsCount(); ++i)
            list->AddElement(new TTopLinAbscissa(line, i));
    };
    addLine(newLine);
    for (TPolyLineElement *line : old)
        addLine(line);
    return list;
}

TPolyLineElement *lineOf(const std::vector<TDoubleCoord> &points)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

std::vector<TPolyLineElement *> linesOf(const TEntity &entity)
{
    std::vector<TPolyLineElement *> lines;
    // Children of other types are skipped, and the pointers stay valid only while those lines
    // live.
    for (TElement *e : entity.Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e))
            lines.push_back(line);
    return lines;
}

std::vector<std::vector<TDoubleCoord>> sortedPieces(const TEntity &entity)
{
    std::vector<std::vector<TDoubleCoord>> pieces;
    for (const TPolyLineElement *line : linesOf(entity))
        pieces.push_back(pointsOf(*line));
    // Compares vertex by vertex, X before Y, so {4,0},{4,5} precedes {4,0},{10,0}. Direction is
    // kept: a reversed piece compares as different.
    std::sort(pieces.begin(), pieces.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](auto p, auto q) {
            return std::make_pair(p.X, p.Y) < std::make_pair(q.X, q.Y);
        });
    });
    return pieces;
}

std::map<std::pair<double, double>, int> endDegrees(const std::vector<TPolyLineElement *> &lines)
{
    // Keys are exact coordinates, so ends that differ even by rounding count as separate points.
    std::map<std::pair<double, double>, int> degrees;
    for (const TPolyLineElement *line : lines) {
        const int n = line->GetCoordsCount();
        if (n < 2)
            continue;
        // A closed line adds two to its one end point.
        ++degrees[{line->GetX(0), line->GetY(0)}];
        ++degrees[{line->GetX(n - 1), line->GetY(n - 1)}];
    }
    return degrees;
}

} // namespace pluvo::test
