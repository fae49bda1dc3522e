#pragma once

// Volume and stand tables: the volume of a species' mean tree, the table
// values of one species (tree volume, gross tree volume, stock and net stock
// per hectare at full stocking), the basal areas that follow from them, the
// stock of the four main species by the newer equations, the regeneration
// percent of a storey, the oak stock table and the percent table by species
// group, class and decade. Volumes in cubic metres, stocks per hectare,
// basal areas in square metres per hectare; d in centimetres, h in metres.

#include "forest/mensuration/ModelDreviny.h"

#include <QString>

#include <array>

namespace pluvo::forest {

// Volume of the mean tree by the equation of the model species of the code
// (species table B); a negative value, and a tree without height or
// diameter, gives 0.
double MeanTreeVolume(const QString &speciesCode, double h, double d);

struct StandTableValues {
    double treeVolume = 0;      // V
    double grossTreeVolume = 0; // G
    double stock = 0;           // S, per hectare at full stocking
    double netStock = 0;        // N = S * V / G
};
// The four table values of one species (species table A).
StandTableValues ComputeStandTableValues(const QString &speciesCode, double h, double d);
// The same for a model species already looked up.
StandTableValues ComputeStandTableValuesOf(drevina species, double h, double d);
// Basal area per hectare at full stocking: trees per hectare S / G times the
// basal area of the mean tree; 0 when the tree volume is 1e-4 or less.
double TableBasalArea(const QString &speciesCode, double h, double d);
// The same for the new-method stock: VolumeOfMainSpecies for sm, bo, dbz and
// bk, the net stock for the others; trees per hectare are that stock divided
// by the tree volume V (so the other species agree with TableBasalArea).
double TableBasalAreaNew(const QString &speciesCode, double h, double d);
// The two basal areas from table values already computed for the species
// at the diameter d (and height h for the new method).
double TableBasalAreaOf(const StandTableValues &values, double d);
double TableBasalAreaNewOf(drevina species, const StandTableValues &values, double h, double d);
// c * h^p * d^q for sm, bo, dbz, bk; 0 for the other model species.
double VolumeOfMainSpecies(drevina species, double d, double h);
// Percent of the regeneration table by the row (age - rotation + 49) div 10
// (limited to 0..7) and the regeneration period in decades (1..6, else 0).
int RegenerationPercent(int age, int rotation, int regenerationPeriod);
// Oak stock per hectare interpolated in the table by age and height.
int OakStockByAgeAndHeight(int age, int height);
// The table value by group 1-5, class 7-10 and decade 1-9 (above 9 counts
// as 9); 0 for a class below 7 and for arguments outside the table.
int PercentByGroupClassDecade(int group, int speciesClass, int decade);

// The printed tables, for their transcription checks.
using RegenerationTable = std::array<std::array<int, 6>, 8>;
using OakStockTable = std::array<std::array<int, 8>, 9>;
using PercentTable = std::array<std::array<int, 9>, 20>;
struct MainSpeciesCoefficients {
    drevina species;
    double c, p, q;
};
struct StockPolynomial {
    double a5, a4, a3, a2, a1, a0;
    double cap;      // height above which the stock grows linearly (0: no cap)
    double perMetre; // stock added per metre above the cap
};
const RegenerationTable &RegenerationPercentTable();
const OakStockTable &OakStockTableValues();
const PercentTable &PercentByGroupClassDecadeTable();
const std::array<MainSpeciesCoefficients, 4> &MainSpeciesTable();
// Indexed by model species sm to dg (13 rows).
const std::array<StockPolynomial, 13> &StockPolynomials();

} // namespace pluvo::forest
