#pragma once

// Real-looking stand layers for the overlay's tests and benchmark: stands
// grown around random seeds on a grid of jittered cells (so that no border
// is straight and the borders of two layers cross anywhere), islands of one
// cell inside a stand, clearings left out of every stand, and border lines
// that stop short of or run past a junction by less than the snapping
// distance. Each layer is given as areas (one map object per stand) and as
// border lines (each stretch between two junctions once), the way a stand
// map stores them.

#include "platform/geometry/plane/e_Coordinate.h"

#include <vector>

namespace pluvo {
class TGeometryElementCollection;
class TPolyLineCollection;
} // namespace pluvo

namespace pluvo::test {

struct StandGrid {
    int columns = 20;
    int rows = 20;
    double cell = 10.0;
    double originX = 0.0;
    double originY = 0.0;
    // How far a grid vertex moves, as a share of the cell.
    double jitter = 0.25;
    unsigned seed = 1;
    // Seeds of the stands grown over the cells; some become clearings.
    int seeds = 40;
    double clearingShare = 0.1;
    // Single cells inside a stand made a stand of their own, and made a
    // clearing (a hole in the stand).
    int islands = 4;
    int lakes = 2;
    // Every how many junctions one line ends off the junction, by this
    // much (past it and short of it by turns); 0: none.
    int slipEvery = 0;
    double slip = 0.004;
};

// A grid of the given size and place grown from `seeds` stands; the other
// fields keep their defaults.
inline StandGrid MakeStandGrid(int columns, int rows, double cell, double x, double y, unsigned seed,
                               int seeds)
{
    StandGrid g;
    g.columns = columns;
    g.rows = rows;
    g.cell = cell;
    g.originX = x;
    g.originY = y;
    g.seed = seed;
    g.seeds = seeds;
    return g;
}

struct StandLayer {
    StandGrid grid;
    // The stand of every cell (row by row from the bottom), -1 for none.
    std::vector<int> label;
    // The jittered grid vertices, (columns + 1) per row.
    std::vector<TDoubleCoord> vertex;
    int stands = 0;

    TDoubleCoord at(int column, int row) const { return vertex[size_t(row * (grid.columns + 1) + column)]; }
    int labelAt(int column, int row) const
    {
        if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows)
            return -1;
        return label[size_t(row * grid.columns + column)];
    }
    // The four corners of a cell, anticlockwise from the lower left.
    std::vector<TDoubleCoord> cellRing(int column, int row) const;
    // The cells of every stand.
    std::vector<std::vector<int>> cellsByStand() const;
};

StandLayer MakeStandLayer(const StandGrid &grid);

// One map object per stand, its geometry a multi-area of the stand's cells.
// Owned by the caller.
TGeometryElementCollection *BuildStandAreas(const StandLayer &layer);
// The border lines: every stretch of stand border between two junctions
// (or a closed ring round an island) once, with the slips of the grid.
// Owned by the caller.
TPolyLineCollection *BuildStandLines(const StandLayer &layer);

} // namespace pluvo::test
