#pragma once

// Real-looking stand layers for the area tests and benchmarks: a field of
// stands on a jittered grid whose shared borders are separate lines with
// wiggles, islands inside some stands, and slivers (a second, nearly equal
// line beside a border). Every line is given twice: as drawn, and with its
// ends moved by less than the distance at which line ends share a node.

#include <cmath>
#include <random>
#include <vector>

namespace pluvo::test {

struct LayerPoint {
    double x;
    double y;
};
using LayerLine = std::vector<LayerPoint>;

struct StandLayer {
    std::vector<LayerLine> exact;
    std::vector<LayerLine> moved;
    // The faces the layer has: stands, islands and slivers.
    int faces = 0;
};

inline StandLayer MakeStandLayer(int columns, int rows, int islands, int slivers, unsigned seed,
                                 double endShift = 3e-5)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double cell = 100;
    std::vector<LayerPoint> corner(size_t((columns + 1) * (rows + 1)));
    auto at = [&](int i, int j) -> LayerPoint & { return corner[size_t(j * (columns + 1) + i)]; };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const bool edge = i == 0 || j == 0 || i == columns || j == rows;
            at(i, j) = {i * cell + (edge ? 0 : 20 * unit(random)), j * cell + (edge ? 0 : 20 * unit(random))};
        }
    StandLayer layer;
    auto border = [&](LayerPoint a, LayerPoint b, double offset) {
        LayerLine line{a};
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        const double nx = -dy / length, ny = dx / length;
        for (double t : {0.25, 0.5, 0.75}) {
            const double w = offset != 0 ? offset : 3 * unit(random);
            line.push_back({a.x + t * dx + w * nx, a.y + t * dy + w * ny});
        }
        line.push_back(b);
        return line;
    };
    std::vector<std::pair<LayerPoint, LayerPoint>> edges;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            if (i < columns)
                edges.push_back({at(i, j), at(i + 1, j)});
            if (j < rows)
                edges.push_back({at(i, j), at(i, j + 1)});
        }
    for (const auto &[a, b] : edges)
        layer.exact.push_back(border(a, b, 0));
    layer.faces = columns * rows;
    // Slivers: a copy of a border moved aside by 0.05, sharing its ends,
    // makes a thin face beside it.
    std::vector<bool> used(edges.size(), false);
    std::uniform_int_distribution<size_t> pickEdge(0, edges.size() - 1);
    for (int s = 0; s < slivers && s < int(edges.size()); ++s) {
        size_t k = pickEdge(random);
        while (used[k])
            k = (k + 1) % edges.size();
        used[k] = true;
        const LayerLine &base = layer.exact[k];
        LayerLine sliver{base.front()};
        for (size_t v = 1; v + 1 < base.size(); ++v)
            sliver.push_back({base[v].x + 0.05, base[v].y + 0.05});
        sliver.push_back(base.back());
        layer.exact.push_back(sliver);
        layer.faces += 1;
    }
    // Islands: small octagons about the middle of a stand.
    std::uniform_int_distribution<int> pickCell(0, columns * rows - 1);
    std::vector<bool> taken(size_t(columns * rows), false);
    for (int n = 0; n < islands && n < columns * rows; ++n) {
        int c = pickCell(random);
        while (taken[size_t(c)])
            c = (c + 1) % (columns * rows);
        taken[size_t(c)] = true;
        const int i = c % columns, j = c / columns;
        const double cx = (at(i, j).x + at(i + 1, j).x + at(i, j + 1).x + at(i + 1, j + 1).x) / 4;
        const double cy = (at(i, j).y + at(i + 1, j).y + at(i, j + 1).y + at(i + 1, j + 1).y) / 4;
        const double radius = 8 + 6 * unit(random);
        LayerLine ring;
        for (int k = 0; k <= 8; ++k) {
            const double angle = -k * 3.141592653589793 / 4;
            ring.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
        }
        ring.back() = ring.front();
        layer.exact.push_back(ring);
        layer.faces += 1;
    }
    layer.moved = layer.exact;
    for (LayerLine &line : layer.moved) {
        if (line.front().x == line.back().x && line.front().y == line.back().y)
            continue;
        for (LayerPoint *end : {&line.front(), &line.back()}) {
            end->x += endShift * unit(random);
            end->y += endShift * unit(random);
        }
    }
    return layer;
}

} // namespace pluvo::test
