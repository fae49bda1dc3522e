/*
 * Generates random stand layers on a jittered grid and turns them into the area and line layers an
 * overlay takes as input. MakeStandLayer places the vertices, labels each cell with a stand or -1
 * for none, adds islands and lakes and renumbers the labels. BuildStandAreas and BuildStandLines
 * then read the same vertices and labels, so areas and borders agree except where line ends are
 * slipped on purpose.
 */
#include "StandLayers.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <cmath>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace pluvo::test {

// Gives the four corners in order round the cell without repeating the first.
std::vector<TDoubleCoord> StandLayer::cellRing(int column, int row) const
{
    return {at(column, row), at(column + 1, row), at(column + 1, row + 1), at(column, row + 1)};
}

std::vector<std::vector<int>> StandLayer::cellsByStand() const
{
    // Relies on labels running from 0 to stands - 1, which the renumbering in MakeStandLayer
    // ensures.
    std::vector<std::vector<int>> cells(static_cast<size_t>(stands));
    for (size_t i = 0; i < label.size(); ++i)
        if (label[i] >= 0)
            cells[size_t(label[i])].push_back(int(i));
    return cells;
}

namespace {

// Stands grown around the seeds: every cell goes to its nearest seed.
void growStands(StandLayer &layer, std::mt19937 &random)
{
    const StandGrid &g = layer.grid;
    std::uniform_real_distribution<double> col(0, g.columns), row(0, g.rows), share(0, 1);
    struct Seed {
        double x, y;
        bool clearing;
    };
    std::vector<Seed> seeds;
    // Braced initialisation evaluates from left to right, so the draws come in a fixed order;
    // changing that order changes the layer a given seed produces.
    for (int i = 0; i < g.seeds; ++i)
        seeds.push_back({col(random), row(random), share(random) < g.clearingShare});
    layer.label.assign(size_t(g.columns * g.rows), -1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            size_t best = 0;
            double bestD = 1e300;
            for (size_t s = 0; s < seeds.size(); ++s) {
                // Distances are in cell units, from the cell's centre. On a tie the earlier seed
                // wins. At least one seed is needed, as seeds[best] is read for each cell.
                const double d = std::hypot(seeds[s].x - (c + 0.5), seeds[s].y - (r + 0.5));
                if (d < bestD) {
                    bestD = d;
                    best = s;
                }
            }
            layer.label[size_t(r * g.columns + c)] = seeds[best].clearing ? -1 : int(best);
        }
}

// Single cells whose eight neighbours are all of one stand become islands
// (a stand of their own) or lakes (no stand).
void placeIslands(StandLayer &layer, std::mt19937 &random, int count, bool lake)
{
    const StandGrid &g = layer.grid;
    // The inner max keeps the range valid on tiny grids: 10 columns allow 1 to 8, 2 columns just
    // 1.
    std::uniform_int_distribution<int> col(1, std::max(1, g.columns - 2)), row(1, std::max(1, g.rows - 2));
    // The bound ends the search when there is no room, so fewer cells than asked may be placed. It
    // shrinks as count falls: 4000 tries while three are missing, 2000 while one is.
    for (int tries = 0; count > 0 && tries < 1000 * (count + 1); ++tries) {
        const int c = col(random);
        const int r = row(random);
        const int around = layer.labelAt(c, r);
        bool enclosed = around >= 0;
        // The block tested is five by five cells, so at least two cells lie between any two placed
        // ones.
        for (int dr = -2; enclosed && dr <= 2; ++dr)
            for (int dc = -2; enclosed && dc <= 2; ++dc)
                enclosed = layer.labelAt(c + dc, r + dr) == around;
        if (!enclosed)
            continue;
        // Island labels lie above the seed labels and differ because count falls: 5 seeds, 100
        // cells and a count of 3 give 108, 107, 106.
        layer.label[size_t(r * g.columns + c)] = lake ? -1 : g.seeds + int(layer.label.size()) + count;
        --count;
    }
}

} // namespace

StandLayer MakeStandLayer(const StandGrid &grid)
{
    StandLayer layer;
    layer.grid = grid;
    std::mt19937 random(grid.seed);
    std::uniform_real_distribution<double> move(-grid.jitter * grid.cell, grid.jitter * grid.cell);
    // Vertices are stored row by row, columns + 1 to a row, which BuildStandLines relies on. Each
    // is moved once and shared by its cells, so jitter opens no gaps.
    for (int r = 0; r <= grid.rows; ++r)
        for (int c = 0; c <= grid.columns; ++c)
            layer.vertex.push_back(
                {grid.originX + c * grid.cell + move(random), grid.originY + r * grid.cell + move(random)});
    growStands(layer, random);
    placeIslands(layer, random, grid.islands, false);
    placeIslands(layer, random, grid.lakes, true);
    // Stands numbered 0, 1, 2 ... in the order their first cell comes.
    std::unordered_map<int, int> renumber;
    // A seed may have won no cell and island labels are large, so the numbers have gaps. Labels 7,
    // 7, -1, 3, 7 become 0, 0, -1, 1, 0.
    for (int &l : layer.label)
        if (l >= 0) {
            auto [it, added] = renumber.emplace(l, int(renumber.size()));
            l = it->second;
        }
    layer.stands = int(renumber.size());
    return layer;
}

TGeometryElementCollection *BuildStandAreas(const StandLayer &layer)
{
    auto *areas = new TAreaCollection;
    areas->SetName(QStringLiteral("ARE"));
    const std::vector<std::vector<int>> cells = layer.cellsByStand();
    for (size_t s = 0; s < cells.size(); ++s) {
        // A stand keeps one part per cell; the parts are not merged, so inner cell edges remain in
        // the areas but not in the lines.
        auto *multi = new TMultiAreaElement;
        for (int cell : cells[s]) {
            auto *part = new TAreaElement;
            for (const TDoubleCoord &p : layer.cellRing(cell % layer.grid.columns, cell / layer.grid.columns))
                part->AddXY(p.X, p.Y);
            part->RecalculateRect();
            multi->AddAndUpdateRect(part);
        }
        auto *object = new TGeometryElement;
        object->SetName(QString::number(s));
        object->SetGeometry(multi);
        areas->AddAndUpdateRect(object);
    }
    return areas;
}

TPolyLineCollection *BuildStandLines(const StandLayer &layer)
{
    const int columns = layer.grid.columns;
    const int stride = columns + 1;
    const int vertices = int(layer.vertex.size());
    // The border edges between grid vertices: where the stands on the two
    // sides differ and at least one side is a stand.
    std::vector<std::vector<int>> next(static_cast<size_t>(vertices));
    const auto edge = [&](int a, int b, int left, int right) {
        if (left != right && (left >= 0 || right >= 0)) {
            next[size_t(a)].push_back(b);
            next[size_t(b)].push_back(a);
        }
    };
    for (int r = 0; r <= layer.grid.rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            const int v = r * stride + c;
            // The edge to the right separates rows r - 1 and r, the edge to the next row columns c
            // - 1 and c. At the rim labelAt is asked for cells just outside the grid.
            if (c < columns)
                edge(v, v + 1, layer.labelAt(c, r - 1), layer.labelAt(c, r));
            if (r < layer.grid.rows)
                edge(v, v + stride, layer.labelAt(c - 1, r), layer.labelAt(c, r));
        }

    // Stretches from junction to junction, then the rings left over.
    std::unordered_set<qint64> walked;
    // The smaller vertex comes first, so both directions give one key: with 121 vertices, 5 to 16
    // and 16 to 5 are both 621.
    const auto key = [&](int a, int b) { return qint64(std::min(a, b)) * vertices + std::max(a, b); };
    std::vector<std::vector<int>> stretches;
    const auto walk = [&](int from, int to) {
        std::vector<int> stretch{from};
        int prev = from;
        int cur = to;
        walked.insert(key(from, to));
        // Goes on through vertices with exactly two border edges and stops at a junction or back
        // at the start.
        while (next[size_t(cur)].size() == 2 && cur != from) {
            stretch.push_back(cur);
            const int after = next[size_t(cur)][0] == prev ? next[size_t(cur)][1] : next[size_t(cur)][0];
            walked.insert(key(cur, after));
            prev = cur;
            cur = after;
        }
        stretch.push_back(cur);
        stretches.push_back(std::move(stretch));
    };
    // Marking the last edge of a stretch as well keeps it from being walked again from its other
    // end.
    for (int v = 0; v < vertices; ++v)
        if (next[size_t(v)].size() != 2)
            for (int w : next[size_t(v)])
                if (!walked.count(key(v, w)))
                    walk(v, w);
    // What remains are closed rings without a junction, such as the border of an island; their
    // first and last vertex are the same.
    for (int v = 0; v < vertices; ++v)
        for (int w : next[size_t(v)])
            if (!walked.count(key(v, w)))
                walk(v, w);

    // Coordinates are copied per line, so slipping one end leaves the shared vertex and the other
    // lines in place.
    std::vector<std::vector<TDoubleCoord>> points;
    for (const std::vector<int> &stretch : stretches) {
        std::vector<TDoubleCoord> line;
        for (int v : stretch)
            line.push_back(layer.vertex[size_t(v)]);
        points.push_back(std::move(line));
    }
    // Some lines end a little past or short of their junction.
    if (layer.grid.slipEvery > 0) {
        int junctions = 0;
        std::unordered_set<int> slipped;
        for (size_t i = 0; i < stretches.size(); ++i) {
            const int end = stretches[i].back();
            // The counter rises only for ends that pass the first two tests, so their order
            // matters. With slipEvery 3, every third such end is slipped, and no junction more
            // than once.
            if (next[size_t(end)].size() < 3 || slipped.count(end) || ++junctions % layer.grid.slipEvery)
                continue;
            slipped.insert(end);
            std::vector<TDoubleCoord> &line = points[i];
            const TDoubleCoord a = line[line.size() - 2];
            TDoubleCoord &b = line.back();
            const double length = std::hypot(b.X - a.X, b.Y - a.Y);
            // Slips alternate, the first past the junction and the second short of it. A last
            // segment of length 2 and a slip of 0.1 give a factor of 0.05, which moves the end by
            // 0.1 along the segment.
            const double by = (slipped.size() % 2 ? 1 : -1) * layer.grid.slip / length;
            b = {b.X + (b.X - a.X) * by, b.Y + (b.Y - a.Y) * by};
        }
    }

    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("LIN"));
    for (const std::vector<TDoubleCoord> &line : points) {
        auto *geometry = new TPolyLineElement;
        for (const TDoubleCoord &p : line)
            geometry->AddXY(p.X, p.Y);
        geometry->RecalculateRect();
        auto *object = new TGeometryElement;
        object->SetGeometry(geometry);
        lines->AddAndUpdateRect(object);
    }
    return lines;
}

} // namespace pluvo::test
