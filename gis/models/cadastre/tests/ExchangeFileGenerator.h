#pragma once

// Writes cadastral exchange files for the tests and benchmarks: a grid of
// parcels over one or more cadastral areas, in Windows-1250. Every parcel
// is a cell of the grid bounded by boundary lines that name both
// neighbouring parcels; inner grid nodes are moved a little, some lines
// carry a middle vertex and one line is an arc through three points. The
// file holds the cadastral areas, parcels (land and building numbering,
// subdivisions, land-register parcels and graphic allotments), points,
// point connections, parcel-number label points of type PC, title deeds,
// shares (one deed with a right of kind 30 before one of kind 92), persons
// (one "BSM" with its two partners), forest-land rows and building
// definition points.

#include <QString>

#include <vector>

namespace pluvo::cadastretest {

// A parcel row kept only in the land register: no boundary lines, no label
// point, so no drawing in the map. A parcel of several parts has a row for
// each part (DIL_PARCELY 1, 2, ...), each with the part's own area.
struct RegisterParcelRow {
    int katuze = 0;
    int number = 0;
    int subdivision = 0;
    bool building = false;
    int zdpaze = 0; // 4: land-register (PK) evidence
    int part = 0;   // DIL_PARCELY, 0 for none
    int vymera = 0; // square metres
};

struct ExchangeFileOptions {
    int columns = 10;
    int rows = 10;
    double cell = 20.0;
    // The grid is cut into this many cadastral areas, column-wise, coded
    // from firstArea up.
    int areas = 2;
    int firstArea = 600001;
    // The first grid line between the first two columns is an arc.
    bool arc = true;
    // Title deeds, shares and persons.
    bool owners = true;
    // National coordinates of the grid's first node (Y east-west, X
    // north-south).
    double originY = 700000.0;
    double originX = 1100000.0;
    // Parcel rows after the grid's; a cadastral area they name that the
    // grid has not is written too ("Nová Ves").
    std::vector<RegisterParcelRow> registerOnly;
};

// Two by two parcels of 100 m (about a hectare each) of one cadastral area,
// lying inside the sample's northern parcel part of 48.6 ha: the sample's
// box runs from x -745000 to -743800 and y -1046000 to -1045100 (national
// Y = -x, X = -y), its northern part from y -1045505.
inline ExchangeFileOptions InsideSampleNorthPart()
{
    ExchangeFileOptions options;
    options.columns = 2;
    options.rows = 2;
    options.cell = 100.0;
    options.areas = 1;
    options.arc = false;
    options.originY = 744400.0;
    options.originX = 1045200.0;
    return options;
}

// What the file holds for one parcel, as the reader should find it.
struct GeneratedParcel {
    QString id;
    int katuze = 0;
    int number = 0;
    int subdivision = 0;
    bool building = false;
    int zdpaze = 0;
    int vymera = 0; // square metres
    QString telId;
    bool forest = false;
    bool nextToArc = false;
};

struct GeneratedExchangeFile {
    std::vector<GeneratedParcel> parcels;
    std::vector<int> areas;
    int deeds = 0;
    int shares = 0;
    int persons = 0;
    int points = 0;
    int lines = 0;
};

// Writes the file; the answer lists what it holds (empty when the file
// could not be written).
GeneratedExchangeFile WriteExchangeFile(const QString &path, const ExchangeFileOptions &options);

} // namespace pluvo::cadastretest
