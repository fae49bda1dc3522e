#pragma once

// The ULT volume tables: volume grids by species (or species and age class),
// diameter row and height column, read once at start-up from tab-separated
// text files in the folder "ObjULT" beside the program:
//   "ULT_Dreviny.txt"  kept as a list of lines;
//   "HT_VV.txt"        line 1: a cell, then the column heights; every further
//                      line: a table code, then its volumes by height (value
//                      times 100, or empty);
//   "HT_<code>.txt"    the grid of one table: line 1 as above, then per line
//                      the diameter and the volumes times 100 (or empty).
// Nothing reads a volume out of the tables yet; they are loaded and kept.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pluvo::forest {

// One diameter row of a grid, or the height row of a table.
struct TTloustka {
    double d = 0;
    int ihmin = 0, ihmax = 0;   // index of the first and the last filled value
    double hmin = 0, hmax = 0;  // height of the first and the last filled column
    double hdif = 0;            // next column's height minus the first filled one's
    std::vector<double> v;      // cell / 100; in a grid -1 before and -2 after the first filled cell
};

class TDrevinaULT {
public:
    explicit TDrevinaULT(const QString &code);
    // The grid from the lines of its file.
    void NaplnTab(const QStringList &lines);
    void ClearTl() { Tloustky.clear(); }

    QString drevina;
    int drIndex = 0;
    QString fname;
    int tmin = 0, tmax = 0;
    double dmin = 0, dmax = 0, ddif = 0;
    double dr_hmin = 0, dr_hmax = 0, dr_hdif = 0;
    std::vector<TTloustka> Tloustky;
    TTloustka VytV;
};

class UltVolumeTables {
public:
    // Loads the folder: the lines of "ULT_Dreviny.txt", the tables of
    // "HT_VV.txt" with their height rows, then each table's grid file.
    // Tables loaded before are released first. A missing or unreadable file
    // is listed (Czech) in the answer and loading goes on with what there is.
    QStringList Load(const QString &folder);
    // The tables of the lines of "HT_VV.txt", with their height rows.
    void ReadHeightRows(const QStringList &fileLines);
    void Clear();

    QStringList ULT_Dreviny;
    std::vector<std::unique_ptr<TDrevinaULT>> Tables;
};

// The program-wide tables and their loading from "ObjULT" beside the program.
UltVolumeTables &UltTables();
QStringList LoadUltTablesOfProgram();

} // namespace pluvo::forest
