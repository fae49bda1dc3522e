/*
 * Computes three data files and puts them into the program folder. WriteSheetSystemFiles drives
 * the work: it makes the folder, writes the text list of map sheets, then builds and saves the two
 * cadastral grids. BuildCadastralGrid walks the mile squares around one origin, takes their
 * corners through Bessel latitude and longitude into S-JTSK and keeps the squares that meet the
 * area. The sheets hold internal coordinates, where X is minus the national Y and Y is minus the
 * national X.
 */
#include "platform/layout/sheets/SheetSystemFiles.h"

#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/coords/NationalConversions.h"
#include "platform/layout/sheets/e_CadastralSheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <numbers>

namespace pluvo {

namespace {

// The S-JTSK area the files cover (positive national values).
constexpr double kAreaMinY = 425000, kAreaMaxY = 925000;
constexpr double kAreaMinX = 925000, kAreaMaxX = 1250000;

// The Bessel ellipsoid.
constexpr double kBesselA = 6377397.155;
constexpr double kBesselF = 1 / 299.1528128;

// Joins degrees, minutes and seconds into decimal degrees: 48, 2, 18.47 gives 48 + 0.03333 +
// 0.00513 = 48.03846.
constexpr double degrees(int d, int m, double s)
{
    return d + m / 60.0 + s / 3600.0;
}

struct CadastralOrigin {
    double latitude;
    double longitude;
    int kladCode;
};

// The code kept beside each origin goes to TMap_SK::BaseRow, which answers 45 for both 3 and 4, so
// the two systems number their rows alike.
CadastralOrigin originOf(bool gusterberg)
{
    if (gusterberg)
        return {degrees(48, 2, 18.47), degrees(14, 8, 15.00), 3};
    return {degrees(48, 12, 31.54), degrees(16, 22, 27.28), 4};
}

// The length in metres of the meridian from the equator to latitude phi (radians), as a series in
// the squared eccentricity e2 cut off after its third power.
double meridianArc(double phi, double e2)
{
    const double e4 = e2 * e2, e6 = e4 * e2;
    return kBesselA * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
                       (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
                       (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) - (35 * e6 / 3072) * std::sin(6 * phi));
}

bool insideArea(const TJTSKPoint &p)
{
    return p.Y >= kAreaMinY && p.Y <= kAreaMaxY && p.X >= kAreaMinX && p.X <= kAreaMaxX;
}

// A cadastral point in internal coordinates (the negated S-JTSK values).
bool cadastralToInternal(bool gusterberg, double x, double y, double &ix, double &iy, TJTSKPoint *national = nullptr)
{
    double lat = 0, lon = 0;
    CadastralToBessel(gusterberg, x, y, lat, lon);
    TJTSKPoint p;
    // On false, ix and iy are left unset, so a caller must test the result before it reads them.
    if (!ConvertBesselToJTSK(lat, lon, p))
        return false;
    // The axes swap as well as change sign: national Y 600000, X 1100000 becomes the internal
    // point (-600000, -1100000).
    ix = -p.Y;
    iy = -p.X;
    if (national)
        *national = p;
    return true;
}

// Writes bytes beside the file and renames them over it.
bool writeWhole(const QString &file, const QByteArray &bytes, QString *error)
{
    // The old file stays in place until commit succeeds. A failed open or a short write skips the
    // commit, and the temporary file goes away with the object.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("Soubor ") + QDir::toNativeSeparators(file) + QStringLiteral(" nelze zapsat");
        return false;
    }
    return true;
}

} // namespace

// Works in two stages: it finds the latitude phi1 where the perpendicular from the point meets the
// origin's meridian, then corrects for the distance x from that meridian. For x = 0 the angle d is
// 0, so the result is phi1 and the longitude of the origin.
void CadastralToBessel(bool gusterberg, double x, double y, double &latitude, double &longitude)
{
    // The inverse of the Cassini-Soldner projection on the ellipsoid.
    const CadastralOrigin origin = originOf(gusterberg);
    const double rad = std::numbers::pi / 180;
    const double e2 = 2 * kBesselF - kBesselF * kBesselF;
    const double e4 = e2 * e2, e6 = e4 * e2;
    // y runs along the meridian from the origin, so adding it to the origin's own arc gives the
    // arc from the equator to the foot of the perpendicular.
    const double m1 = meridianArc(origin.latitude * rad, e2) + y;
    const double mu = m1 / (kBesselA * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256));
    const double root = std::sqrt(1 - e2);
    const double e1 = (1 - root) / (1 + root);
    // Turns the rectifying latitude mu, which is proportional to the arc length, back into a
    // geodetic latitude by a series in e1.
    const double phi1 = mu + (3 * e1 / 2 - 27 * std::pow(e1, 3) / 32) * std::sin(2 * mu) +
                        (21 * e1 * e1 / 16 - 55 * std::pow(e1, 4) / 32) * std::sin(4 * mu) +
                        (151 * std::pow(e1, 3) / 96) * std::sin(6 * mu) + (1097 * std::pow(e1, 4) / 512) * std::sin(8 * mu);
    const double s = std::sin(phi1), t = std::tan(phi1);
    const double w = 1 - e2 * s * s;
    // nu is the radius of curvature across the meridian and rho the one along it, so d below is
    // the offset x as an angle in radians.
    const double nu = kBesselA / std::sqrt(w);
    const double rho = kBesselA * (1 - e2) / (w * std::sqrt(w));
    const double t1 = t * t;
    const double d = x / nu;
    const double phi = phi1 - (nu * t / rho) * (d * d / 2 - (1 + 3 * t1) * std::pow(d, 4) / 24);
    const double lambda = (d - t1 * std::pow(d, 3) / 3 + (1 + 3 * t1) * t1 * std::pow(d, 5) / 15) / std::cos(phi1);
    latitude = phi / rad;
    longitude = origin.longitude + lambda / rad;
}

QByteArray StateMapSheetListText()
{
    QByteArray text("SL RA ZKR  NAZEV\r\n");
    // Truncation takes in the partly covered rows: 925000 / 20000 = 46.25 starts at row 46 and
    // 1250000 / 20000 = 62.5 ends at row 62, while columns run from 17 to 37. The first sheet line
    // reads "  17 46 1746 List 17-46".
    const int firstCol = int(kAreaMinY / 25000), lastCol = int(kAreaMaxY / 25000);
    const int firstRow = int(kAreaMinX / 20000), lastRow = int(kAreaMaxX / 20000);
    for (int col = firstCol; col <= lastCol; ++col)
        for (int row = firstRow; row <= lastRow; ++row)
            text += QStringLiteral("  %1 %2 %3%4 List %3-%4\r\n")
                        .arg(col, 2, 10, QLatin1Char('0'))
                        .arg(row, 2, 10, QLatin1Char('0'))
                        .arg(col, 2, 10, QLatin1Char('0'))
                        .arg(row, 2, 10, QLatin1Char('0'))
                        .toLatin1();
    return text;
}

std::unique_ptr<TMaps_SK> BuildCadastralGrid(bool gusterberg)
{
    auto grid = std::make_unique<TMaps_SK>();
    grid->SetName(gusterberg ? QStringLiteral("Gusterberg") : QStringLiteral("Stepan"));
    const int kladCode = originOf(gusterberg).kladCode;
    // Must precede the loop, because SetNextMap copies the grid's code to each sheet it takes.
    grid->SetKlad_Code(kladCode);
    const int base = TMap_SK::BaseRow(kladCode);
    const double mile = kCadastralMile;
    // The northern quadrants, east (1) and west (2); 40 miles either way
    // reach well past the area.
    for (int quadrant : {1, 2})
        for (int column = 1; column <= 40; ++column)
            for (int row = 1; row <= base; ++row) {
                // Columns count away from the origin on both sides: column 2 spans 1 to 2 miles in
                // quadrant 1 and -2 to -1 miles in quadrant 2.
                const double minX = quadrant == 1 ? (column - 1) * mile : -column * mile;
                const double maxX = minX + mile;
                // The base row, 45 here, rests on the origin, and row 1 spans 44 to 45 miles north
                // of it.
                const double minY = (base - row) * mile;
                const double maxY = minY + mile;
                // North-west, north-east, south-east, south-west.
                const double cx[4] = {minX, maxX, maxX, minX};
                const double cy[4] = {maxY, maxY, minY, minY};
                double ix[4], iy[4];
                bool inside = false, ok = true;
                for (int i = 0; i < 4; ++i) {
                    TJTSKPoint p;
                    // After one failed corner the later ix and iy stay unset; the test of ok below
                    // drops the square before they are read.
                    ok = ok && cadastralToInternal(gusterberg, cx[i], cy[i], ix[i], iy[i], &p);
                    inside = inside || (ok && insideArea(p));
                }
                TJTSKPoint centre;
                double mx = 0, my = 0;
                if (ok && cadastralToInternal(gusterberg, (minX + maxX) / 2, (minY + maxY) / 2, mx, my, &centre))
                    inside = inside || insideArea(centre);
                if (!ok || !inside)
                    continue;
                auto *sheet = new TMap_SK;
                sheet->SetQuadrant(quadrant);
                sheet->SetColumn(column);
                sheet->SetRow(row);
                // Corner 1 the northernmost, 2 the easternmost, 3 the
                // southernmost, 4 the westernmost: the square is turned
                // in the national grid, so each is one vertex.
                int n = 0, e = 0, s = 0, w = 0;
                for (int i = 1; i < 4; ++i) {
                    // Internal Y grows northwards and internal X eastwards, hence the largest and
                    // smallest values. On a tie the lower index stays.
                    n = iy[i] > iy[n] ? i : n;
                    e = ix[i] > ix[e] ? i : e;
                    s = iy[i] < iy[s] ? i : s;
                    w = ix[i] < ix[w] ? i : w;
                }
                sheet->X1 = ix[n], sheet->Y1 = iy[n];
                sheet->X2 = ix[e], sheet->Y2 = iy[e];
                sheet->X3 = ix[s], sheet->Y3 = iy[s];
                sheet->X4 = ix[w], sheet->Y4 = iy[w];
                sheet->Update();
                grid->SetNextMap(sheet);
            }
    // GetMapByQXRS finds sheets by their position, so the groups and rows have to stand in number
    // order.
    grid->SortGrid();
    grid->UpdateAllSheets();
    return grid;
}

// Stops at the first failure and leaves the files already written in place. The error pointer may
// be null.
bool WriteSheetSystemFiles(const QString &programFolder, QString *error)
{
    const QDir folder(programFolder);
    if (!folder.mkpath(QStringLiteral("KYR/Klady"))) {
        if (error)
            *error = QStringLiteral("Složku ") + QDir::toNativeSeparators(folder.filePath(QStringLiteral("KYR/Klady"))) +
                     QStringLiteral(" nelze vytvořit");
        return false;
    }
    if (!writeWhole(folder.filePath(QStringLiteral("MAPLSMO.TXT")), StateMapSheetListText(), error))
        return false;
    for (bool gusterberg : {true, false}) {
        const QString file =
            folder.filePath(gusterberg ? QStringLiteral("KYR/Klady/Gusterberg.zuk") : QStringLiteral("KYR/Klady/Stepan.zuk"));
        std::unique_ptr<TMaps_SK> grid = BuildCadastralGrid(gusterberg);
        // An exception from building the file is turned into the same false and message that
        // writeWhole gives.
        try {
            SaveModelFile(grid.get(), file);
        } catch (...) {
            if (error)
                *error = QStringLiteral("Soubor ") + QDir::toNativeSeparators(file) + QStringLiteral(" nelze zapsat");
            return false;
        }
    }
    return true;
}

} // namespace pluvo
