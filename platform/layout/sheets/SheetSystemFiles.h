#pragma once

// The sheet systems' files an installation puts beside the program: the
// sheet list of the derived state map "MAPLSMO.TXT" and the two cadastral
// sheet grids "KYR/Klady/Gusterberg.zuk" and "KYR/Klady/Stepan.zuk". They
// are computed, not copied from anywhere:
//
// - The state map list holds every 1:50000 sheet over the S-JTSK area of
//   the country (national Y 425000..925000, X 925000..1250000): column
//   and row are the national Y and X divided by 25000 and 20000, the
//   abbreviation is column and row as four digits ("2952"), the name
//   "List " followed by column and row ("List 29-52").
// - Each cadastral grid holds the sheets of its system (Cassini-Soldner on
//   the Bessel ellipsoid, centred on Gusterberg, 48°02'18.47" N
//   14°08'15.00" E, or on St. Stephen's cathedral, 48°12'31.54" N
//   16°22'27.28" E; X east, Y north) whose square meets that S-JTSK area;
//   the corners are the squares' corners projected into S-JTSK. Rows count
//   southwards from 45 miles north of the origin (a `Klad_Code` of 3 for
//   Gusterberg, 4 for St. Stephen), so the whole country has rows 1 and
//   above.

#include <QString>

#include <memory>

namespace pluvo {

class TMaps_SK;

// The text of the state map sheet list.
QByteArray StateMapSheetListText();

// The cadastral grid of Gusterberg (true) or St. Stephen (false), sorted
// and updated.
std::unique_ptr<TMaps_SK> BuildCadastralGrid(bool gusterberg);

// The Bessel latitude and longitude (degrees) of a point of a cadastral
// system (X east, Y north, metres).
void CadastralToBessel(bool gusterberg, double x, double y, double &latitude, double &longitude);

// Writes the three files into the program folder, each beside its place
// first and then renamed over it, so a file is either the old one or the
// new one whole. False with a Czech message when one cannot be written.
bool WriteSheetSystemFiles(const QString &programFolder, QString *error);

} // namespace pluvo
