/*
 * Computes the lines of a map sheet grid across a rectangular view and answers questions about a
 * cadastral grid: the name of the sheet at a point, the section number in a typed text, and the
 * grid held in a file. The functions keep no state between calls. The grid from LoadCadastralGrid
 * belongs to the caller, while CadastralNameAt merely reads the grid it is given.
 */
#include "platform/layout/sheets/e_MapSpacesOverlay.h"

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/layout/sheets/e_CadastralSheets.h"

#include <QDir>

#include <cmath>

namespace pluvo {

TSmoCell SmoGridCell(int scale)
{
    switch (scale) {
    case 10000: return {5000, 4000};
    case 25000: return {12500, 10000};
    case 50000: return {25000, 20000};
    default: return {2500, 2000};
    }
}

std::vector<TSmoGridLine> SmoGridLines(double minX, double minY, double maxX, double maxY, int scale, bool overlay,
                                       double dH, double dV)
{
    std::vector<TSmoGridLine> lines;
    // Written as a negated test so that a NaN bound gives no lines, just as an inverted view does.
    if (!(minX <= maxX && minY <= maxY))
        return lines;
    const TSmoCell cell = SmoGridCell(scale);
    // trunc rounds towards zero: with a 2500 cell, minX 6000 starts at 5000 and minX -6000 at
    // -5000. Either way no grid line inside the view is skipped.
    const double x0 = std::trunc(minX / cell.W) * cell.W;
    const double y0 = std::trunc(minY / cell.H) * cell.H;
    if (overlay) {
        // Starts one cell earlier when that line's companion reaches the view. With minX -4900,
        // cell 2500 and dH 200, x0 is -2500, but the line at -5000 has a companion at -4800.
        double x = x0 - cell.W + dH > minX ? x0 - cell.W : x0;
        // The bound is on x - dH, so a grid line just beyond maxX still yields its left companion.
        for (; x - dH <= maxX; x += cell.W) {
            if (x - dH >= minX)
                lines.push_back({x - dH, minY, x - dH, maxY, true});
            if (x + dH <= maxX)
                lines.push_back({x + dH, minY, x + dH, maxY, true});
        }
        double y = y0 - cell.H + dV > minY ? y0 - cell.H : y0;
        for (; y - dV <= maxY; y += cell.H) {
            if (y - dV >= minY)
                lines.push_back({minX, y - dV, maxX, y - dV, true});
            if (y + dV <= maxY)
                lines.push_back({minX, y + dV, maxX, y + dV, true});
        }
    }
    for (double x = x0; x <= maxX; x += cell.W)
        lines.push_back({x, minY, x, maxY, false});
    for (double y = y0; y <= maxY; y += cell.H)
        lines.push_back({minX, y, maxX, y, false});
    return lines;
}

QString CadastralNameAt(TMaps_SK *grid, double x, double y)
{
    if (!grid)
        return QStringLiteral("Error");
    TMap_SK *sheet = grid->GetMapByXY(x, y);
    if (!sheet)
        return QStringLiteral("Mimo klad");
    return grid->Sections() ? sheet->FullName() : sheet->GetName();
}

std::optional<int> SectionOfText(const QString &text)
{
    bool ok = false;
    const int section = text.trimmed().toInt(&ok);
    // " 7 " gives 7; an empty text, "7a", 0 and 21 give none.
    if (!ok || section < 1 || section > 20)
        return std::nullopt;
    return section;
}

std::unique_ptr<TMaps_SK> LoadCadastralGrid(const QString &file, QString *message)
{
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    if (auto *grid = dynamic_cast<TMaps_SK *>(loaded.get())) {
        // Ownership moves after the cast has succeeded; an element of another class stays in
        // `loaded` and is freed on return.
        loaded.release();
        return std::unique_ptr<TMaps_SK>(grid);
    }
    if (message)
        *message = QStringLiteral("Klad mapových listů nelze načíst ze souboru \"%1\".")
                       .arg(QDir::toNativeSeparators(file));
    return nullptr;
}

} // namespace pluvo
