#pragma once

// What the map-spaces tool draws and shows over a map window, apart from
// its window: the lines of the state map grid in a view (with the overlap
// lines on either side of each grid line), the name of the cadastral sheet
// under the cursor, the section number typed into the search, and loading
// a cadastral grid file with a message that names the file.

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pluvo {

class TMaps_SK;

// The cell of the state map grid for a series: 10000, 25000 and 50000 give
// their sheets, any other value the 1:5000 sheet (2500 x 2000 m).
struct TSmoCell {
    double W = 0, H = 0;
};
TSmoCell SmoGridCell(int scale);

struct TSmoGridLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    bool Overlap = false; // an overlap line, drawn in the overlap colour
};

// The lines of the grid across the view (internal coordinates), the overlap
// lines first when `overlay` is set (dH to either side of vertical lines,
// dV of horizontal ones), then the grid lines. A line just outside the view
// still gets the companion that falls into it.
std::vector<TSmoGridLine> SmoGridLines(double minX, double minY, double maxX, double maxY, int scale, bool overlay,
                                       double dH, double dV);

// The text naming the sheet of a cadastral grid under an internal point:
// "Error" without a grid, "Mimo klad" outside it, the sheet's name with the
// section when the grid shows sections.
QString CadastralNameAt(TMaps_SK *grid, double x, double y);

// The section typed into the search: a whole number 1..20, none otherwise
// (the search then leaves the view as it is).
std::optional<int> SectionOfText(const QString &text);

// Loads a cadastral grid file. A file that is missing, unreadable or holds
// no grid gives none and a Czech message naming the file in `message`.
std::unique_ptr<TMaps_SK> LoadCadastralGrid(const QString &file, QString *message);

} // namespace pluvo
