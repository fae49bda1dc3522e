#pragma once

// Conversions between WGS84 geographic positions and the two national
// grids: S-JTSK (Křovák's conformal conic projection on the Bessel
// ellipsoid, reached from WGS84 through a seven-parameter datum shift) and
// a Gauss-Krüger grid (transverse Mercator on the Bessel ellipsoid, central
// meridian 16°20' east, without a datum shift). Angles are degrees.
//
// S-JTSK points here are the positive national values (Y westwards, X
// southwards); the map keeps them negated (internal x = -Y, y = -X), so
// callers negate at the boundary.

#include <QString>

namespace pluvo {

// An S-JTSK point: Y, then X, in metres.
struct TJTSKPoint {
    double Y = 0.0;
    double X = 0.0;
};

// The accepted area of the S-JTSK conversion: 40..60 north, 5..25 east.
// Outside it the answer is false and the point (0, 0); a failing step of
// the computation answers false and leaves the point as it was.
bool ConvertWGS84ToJTSK(double latitude, double longitude, TJTSKPoint &point);

// The position whose S-JTSK point is the given one. False with (0, 0) for
// the point (0, 0) and for a point that no position of the accepted area
// converts to (the forward conversion of the answer must come back to the
// point within a millimetre). Far north of the country, where the
// projection's formulas fold two positions onto one point, the answer is
// the one nearer the country.
bool ConvertJTSKToWGS84(const TJTSKPoint &point, double &latitude, double &longitude);

// A WGS84 position and ellipsoidal height on the Bessel ellipsoid of the
// S-JTSK datum; false when the computation fails.
bool ConvertWGS84ToBessel(double latitude, double longitude, double height, double &besselLatitude,
                          double &besselLongitude, double &besselHeight);

// Křovák's projection of a Bessel position; false when the computation
// fails.
bool ConvertBesselToJTSK(double besselLatitude, double besselLongitude, TJTSKPoint &point);

// Gauss-Krüger X (easting) and Y (northing) of a position, and back.
void ConvertWGS84ToGK(double latitude, double longitude, double &x, double &y);
void ConvertGKToWGS84(double x, double y, double &latitude, double &longitude);

// The distance of two S-JTSK points; 0 when below 1e-4 m.
double GetJTSKDistance(const TJTSKPoint &a, const TJTSKPoint &b);

// An angle as a degree text. Mode 0: degrees and minutes with three
// decimals ("14° 30.000'"), the angle first rounded to a thousandth of a
// minute; mode 1: degrees, minutes and seconds with one decimal
// ("14° 30' 0.0''"), rounded to a tenth of a second. Halves round to even,
// negative angles give negative parts, and the decimal separator is the
// program's. Any other mode leaves the text as it was.
void FormatDegrees(int mode, double angle, QString &text);

} // namespace pluvo
