/*
 * Reads tab-separated volume tables into memory. Load first lets ReadHeightRows create one
 * TDrevinaULT per line of the table list, and then each table fills its own diameter grid through
 * NaplnTab from the file named in its constructor. Both readers share the cell helpers, but they
 * treat empty cells differently: a grid row keeps a marker for each one, while a height row leaves
 * them out. UltTables holds the one shared set.
 */
#include "forest/mensuration/UltVolumeTables.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"

#include <QDir>

#include <limits>

namespace pluvo::forest {

namespace {

// Empty cells are kept, so a cell's index still tells its column. Even an empty line yields one
// cell, which is why callers may read cells[0] unchecked.
QStringList cellsOf(const QString &line)
{
    QStringList cells = line.split(QLatin1Char('\t'));
    for (QString &c : cells)
        c = c.trimmed();
    return cells;
}

int intOr(const QString &cell, int fallback)
{
    bool ok = false;
    const int n = cell.toInt(&ok);
    return ok ? n : fallback;
}

// Column heights: the cells of line 1 after the first.
std::vector<int> columnHeights(const QString &line, int notInteger)
{
    const QStringList cells = cellsOf(line);
    std::vector<int> heights;
    for (qsizetype i = 1; i < cells.size(); ++i)
        heights.push_back(intOr(cells[i], notInteger));
    return heights;
}

double heightOf(const std::vector<int> &heights, std::size_t column)
{
    return column < heights.size() ? heights[column] : -1;
}

// The step from a filled column to the next one; 0 for the last column.
double stepAfter(const std::vector<int> &heights, std::size_t column)
{
    // The conversion to double comes before the subtraction, so extreme heights in a file cannot
    // overflow int.
    return column + 1 < heights.size() ? double(heights[column + 1]) - heights[column] : 0;
}

// On failure the lines passed in stay as they were and a message is added, so the caller must use
// them only after true.
bool readLines(const QString &path, QStringList &lines, QStringList &problems)
{
    DecodedText decoded;
    if (!ReadTextFile(ResolveCaseInsensitive(path), decoded)) {
        problems << QStringLiteral("Soubor objemových tabulek %1 nelze přečíst.").arg(path);
        return false;
    }
    lines = SplitTextLines(decoded.text);
    return true;
}

} // namespace

// A code outside the list below covers all ages, 0 to the largest int. Both ends of a class are
// inclusive: JD_41 ends at 80 and JD_81 starts at 81.
TDrevinaULT::TDrevinaULT(const QString &code)
    : drevina(code),
      fname(QStringLiteral("HT_") + code + QStringLiteral(".txt")),
      tmax(std::numeric_limits<int>::max())
{
    struct AgeClass {
        const char *code;
        int tmin, tmax;
    };
    static const AgeClass classes[] = {
        {"JD_41", 0, 80}, {"JD_81", 81, 120}, {"JD_121", 121, std::numeric_limits<int>::max()},
        {"BO_41", 0, 80}, {"BO_81", 81, std::numeric_limits<int>::max()},
    };
    for (const AgeClass &c : classes)
        if (code == QLatin1String(c.code)) {
            tmin = c.tmin;
            tmax = c.tmax;
        }
}

void TDrevinaULT::NaplnTab(const QStringList &fileLines)
{
    QStringList lines;
    for (const QString &l : fileLines)
        if (!l.trimmed().isEmpty())
            lines << l;
    // The reset comes before the early returns, so a repeated call with empty input leaves no
    // values of the earlier grid.
    ClearTl();
    dmin = dmax = ddif = dr_hmin = dr_hmax = dr_hdif = 0;
    if (lines.isEmpty())
        return;
    const std::vector<int> heights = columnHeights(lines[0], -1);
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringList cells = cellsOf(lines[n]);
        TTloustka row;
        row.d = intOr(cells[0], 0);
        bool filled = false;
        for (qsizetype i = 1; i < cells.size(); ++i) {
            const std::size_t column = std::size_t(i - 1);
            // With heights 8, 10, 12, 14 and the cells empty, 52, 61, empty, v becomes -1, 0.52,
            // 0.61, -2, with ihmin 1, ihmax 2, hmin 10, hmax 12 and hdif 2. An empty cell between
            // two filled ones also gets -2.
            if (cells[i].isEmpty()) {
                row.v.push_back(filled ? -2 : -1);
                continue;
            }
            // Text that is not an integer is stored as 0 and still counts as a filled cell.
            row.v.push_back(intOr(cells[i], 0) / 100.0);
            if (!filled) {
                filled = true;
                row.hmin = heightOf(heights, column);
                row.hdif = stepAfter(heights, column);
                row.ihmin = int(column);
            }
            row.hmax = heightOf(heights, column);
            row.ihmax = int(column);
        }
        Tloustky.push_back(std::move(row));
    }
    if (Tloustky.empty())
        return;
    // The limits come from the first and last rows in file order, without sorting, and the step
    // from the first two rows only.
    dmin = Tloustky.front().d;
    dmax = Tloustky.back().d;
    ddif = Tloustky.size() > 1 ? Tloustky[1].d - Tloustky[0].d : 0;
    dr_hmin = Tloustky.front().hmin;
    dr_hdif = Tloustky.front().hdif;
    dr_hmax = Tloustky.back().hmax;
}

// This destroys the tables, so pointers taken from Tables are invalid afterwards.
void UltVolumeTables::Clear()
{
    ULT_Dreviny.clear();
    Tables.clear();
}

void UltVolumeTables::ReadHeightRows(const QStringList &fileLines)
{
    Tables.clear();
    // Blank lines name no table.
    QStringList lines;
    // A blank line is kept while nothing has been collected, so the first line of the file remains
    // the heading even when it is blank.
    for (const QString &l : fileLines)
        if (!l.trimmed().isEmpty() || lines.isEmpty())
            lines << l;
    if (lines.isEmpty())
        return;
    for (qsizetype n = 1; n < lines.size(); ++n)
        Tables.push_back(std::make_unique<TDrevinaULT>(cellsOf(lines[n])[0]));
    const std::vector<int> heights = columnHeights(lines[0], 0);
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringList cells = cellsOf(lines[n]);
        TDrevinaULT *table = nullptr;
        // The loop above made a table for every code, so a match is always found. Lines with the
        // same code all add to the first such table, and the later ones keep an empty height row.
        for (const auto &t : Tables)
            if (t->drevina == cells[0]) {
                table = t.get();
                break;
            }
        TTloustka &row = table->VytV;
        for (qsizetype i = 1; i < cells.size(); ++i) {
            // Skipping empty cells makes v dense, so its index is not the column: with heights 8,
            // 10, 12 and the cells empty, 52, 61, v is 0.52, 0.61, hmin is 10 and ihmax is 1.
            if (cells[i].isEmpty())
                continue;
            const std::size_t column = std::size_t(i - 1);
            if (row.v.empty()) {
                row.hmin = heightOf(heights, column);
                row.hdif = stepAfter(heights, column);
                row.ihmin = 0;
            }
            row.v.push_back(intOr(cells[i], 0) / 100.0);
            row.hmax = heightOf(heights, column);
            row.ihmax = int(row.v.size()) - 1;
        }
    }
}

QStringList UltVolumeTables::Load(const QString &folder)
{
    Clear();
    QStringList problems;
    const QDir dir(folder);
    QStringList lines;
    if (readLines(dir.filePath(QStringLiteral("ULT_Dreviny.txt")), lines, problems))
        ULT_Dreviny = lines;
    // Without this list no table is known, so loading ends here; a missing grid file only leaves
    // its own table without diameter rows.
    if (!readLines(dir.filePath(QStringLiteral("HT_VV.txt")), lines, problems))
        return problems;
    ReadHeightRows(lines);
    for (const auto &table : Tables)
        if (readLines(dir.filePath(table->fname), lines, problems))
            table->NaplnTab(lines);
    return problems;
}

UltVolumeTables &UltTables()
{
    static UltVolumeTables tables;
    return tables;
}

QStringList LoadUltTablesOfProgram()
{
    return UltTables().Load(ResolveCaseInsensitive(QDir(ProgramFolder()).filePath(QStringLiteral("ObjULT"))));
}

} // namespace pluvo::forest
