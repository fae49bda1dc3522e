#include "platform/geometry/coords/NationalConversions.h"

#include "platform/core/text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pluvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = kPi / (180.0 * 3600.0);

// WGS84.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsBA = 0.9966471893352525;
constexpr double kWgsE2 = 1.0 - kWgsBA * kWgsBA;

// Bessel, as the datum shift and Křovák's projection take it.
constexpr double kBesselA = 6377397.15508;
constexpr double kBesselBA = 0.9966572268184174;
constexpr double kBesselAB = 1.0033539847919968;
constexpr double kBesselE = 0.081696831215303;
constexpr double kBesselE2 = 1.0 - kBesselBA * kBesselBA;

// The seven-parameter shift from WGS84 to the S-JTSK datum: translations
// in metres, rotations in radians, scale.
constexpr double kShiftX = -570.69;
constexpr double kShiftY = -85.69;
constexpr double kShiftZ = -462.84;
constexpr double kRotX = 4.99821 * kArcSecond;
constexpr double kRotY = 1.58676 * kArcSecond;
constexpr double kRotZ = 5.2611 * kArcSecond;
constexpr double kScale = 0.999996457;

// Křovák's projection with the published S-JTSK constants.
constexpr double kKrovakK = 1.00685001861538;
constexpr double kKrovakAlpha = 1.000597498371542;
constexpr double kTiltCos = 0.863499969506341; // the oblique pole
constexpr double kTiltSin = 0.504348889819882;
constexpr double kMeridianCos = 0.907424504992097; // the meridian of the pole
constexpr double kMeridianSin = 0.420215144586493;
constexpr double kConeN = 0.97992470462083;
constexpr double kRho0 = 12310230.12797036;

// Bessel, as the Gauss-Krüger routines take it, and the grid.
constexpr double kGkA = 6377397.155;
constexpr double kGkN = 0.0016741848011149888;
constexpr double kGkE2 = 0.006674372231802145;
constexpr double kGkLambda0 = 0.2850704444924071; // 16°20' east
constexpr double kGkFalseNorthing = -5000000.0 + 65.506;
constexpr double kGkFalseEasting = 85.203;

// The accepted area of the S-JTSK conversion, degrees.
constexpr double kSouth = 40.0, kNorth = 60.0, kWest = 5.0, kEast = 25.0;

// Where the forward conversion of an inverse answer must land.
constexpr double kInverseResidual = 1e-3;
// How far (degrees) an inverse answer may lie outside the accepted area:
// the last digits of the computation, a few micrometres on the ground.
constexpr double kAreaSlack = 1e-10;
// Iterations of the way back stop once a step changes an angle (or its
// sine) by less than this: far below a micrometre on the ground.
constexpr double kSettled = 1e-14;

struct Geocentric {
    double X, Y, Z;
};

bool finite(double a, double b, double c = 0.0)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

Geocentric geodeticToGeocentric(double phi, double lambda, double h, double a, double e2)
{
    const double s = std::sin(phi);
    const double n = a / std::sqrt(1.0 - e2 * s * s);
    return {(n + h) * std::cos(phi) * std::cos(lambda), (n + h) * std::cos(phi) * std::sin(lambda),
            ((1.0 - e2) * n + h) * s};
}

// The shift as a matrix: X' = d + M X.
constexpr std::array<double, 9> kShift = {kScale,         kScale *kRotZ,  -kScale *kRotY,
                                          -kScale *kRotZ, kScale,         kScale *kRotX,
                                          kScale *kRotY,  -kScale *kRotX, kScale};

// Its inverse, for the way back.
std::array<double, 9> invertShift()
{
    const auto &m = kShift;
    const double c0 = m[4] * m[8] - m[5] * m[7];
    const double c1 = m[5] * m[6] - m[3] * m[8];
    const double c2 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c0 + m[1] * c1 + m[2] * c2;
    return {c0 / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
            c1 / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
            c2 / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
}

// WGS84 to Bessel, angles in radians: geocentric, shifted, then geodetic by
// the one-step formula.
bool wgs84ToBessel(double phi, double lambda, double h, double &phiB, double &lambdaB, double &hB)
{
    const Geocentric w = geodeticToGeocentric(phi, lambda, h, kWgsA, kWgsE2);
    const double x = kShiftX + kShift[0] * w.X + kShift[1] * w.Y + kShift[2] * w.Z;
    const double y = kShiftY + kShift[3] * w.X + kShift[4] * w.Y + kShift[5] * w.Z;
    const double z = kShiftZ + kShift[6] * w.X + kShift[7] * w.Y + kShift[8] * w.Z;
    const double p = std::sqrt(x * x + y * y);
    const double theta = std::atan(z * kBesselAB / p);
    const double st = std::sin(theta), ct = std::cos(theta);
    const double t =
        (z + kBesselE2 * kBesselAB * kBesselA * st * st * st) / (p - kBesselE2 * kBesselA * ct * ct * ct);
    phiB = std::atan(t);
    hB = std::sqrt(1.0 + t * t) * (p - kBesselA / std::sqrt(1.0 + (1.0 - kBesselE2) * t * t));
    lambdaB = 2.0 * std::atan(y / (p + x));
    return finite(phiB, lambdaB, hB);
}

// Bessel to WGS84, the shift undone exactly; the WGS84 latitude by
// iteration.
void besselToWgs84(double phiB, double lambdaB, double hB, double &phi, double &lambda)
{
    static const std::array<double, 9> inverse = invertShift();
    const Geocentric b = geodeticToGeocentric(phiB, lambdaB, hB, kBesselA, kBesselE2);
    const double dx = b.X - kShiftX, dy = b.Y - kShiftY, dz = b.Z - kShiftZ;
    const double x = inverse[0] * dx + inverse[1] * dy + inverse[2] * dz;
    const double y = inverse[3] * dx + inverse[4] * dy + inverse[5] * dz;
    const double z = inverse[6] * dx + inverse[7] * dy + inverse[8] * dz;
    const double p = std::sqrt(x * x + y * y);
    lambda = std::atan2(y, x);
    phi = std::atan2(z, p * (1.0 - kWgsE2));
    for (int i = 0; i < 10; ++i) {
        const double s = std::sin(phi);
        const double n = kWgsA / std::sqrt(1.0 - kWgsE2 * s * s);
        const double h = p / std::cos(phi) - n;
        const double next = std::atan2(z, p * (1.0 - kWgsE2 * n / (n + h)));
        const bool settled = std::abs(next - phi) < kSettled;
        phi = next;
        if (settled)
            break;
    }
}

// Křovák's projection, Bessel angles in radians.
bool besselToJtsk(double phiB, double lambdaB, TJTSKPoint &point)
{
    const double s = std::sin(phiB);
    double t = std::pow((1.0 - kBesselE * s) / (1.0 + kBesselE * s), kBesselE) * (1.0 + s) * (1.0 + s) /
               (1.0 - s * s);
    t = kKrovakK * std::pow(t, kKrovakAlpha);
    const double sinU = (t - 1.0) / (t + 1.0);
    const double cosU = std::sqrt(1.0 - sinU * sinU);
    const double v = kKrovakAlpha * lambdaB;
    const double cosDV = kMeridianCos * std::cos(v) + kMeridianSin * std::sin(v);
    const double sinDV = kMeridianSin * std::cos(v) - kMeridianCos * std::sin(v);
    const double sinS = kTiltCos * sinU + kTiltSin * cosU * cosDV;
    const double cosS = std::sqrt(1.0 - sinS * sinS);
    const double sinD = sinDV * cosU / cosS;
    const double cosD = std::sqrt(1.0 - sinD * sinD);
    const double eps = kConeN * std::atan(sinD / cosD);
    const double rho = kRho0 * std::pow((1.0 + sinS) / cosS, -kConeN);
    const double y = rho * std::sin(eps), x = rho * std::cos(eps);
    if (!finite(x, y))
        return false;
    point = {y, x};
    return true;
}

// Křovák's projection undone: the Bessel position of an S-JTSK point.
bool jtskToBessel(const TJTSKPoint &point, double &phiB, double &lambdaB)
{
    const double rho = std::sqrt(point.X * point.X + point.Y * point.Y);
    const double d = std::atan2(point.Y, point.X) / kConeN;
    const double sn = 2.0 * std::atan(std::pow(kRho0 / rho, 1.0 / kConeN)) - kPi / 2.0;
    const double sinS = std::sin(sn), cosS = std::cos(sn);
    const double sinU = kTiltCos * sinS - kTiltSin * cosS * std::cos(d);
    const double dv = std::atan2(cosS * std::sin(d), kTiltSin * sinS + kTiltCos * cosS * std::cos(d));
    const double v = std::atan2(kMeridianSin * std::cos(dv) - kMeridianCos * std::sin(dv),
                                kMeridianCos * std::cos(dv) + kMeridianSin * std::sin(dv));
    lambdaB = v / kKrovakAlpha;
    // The conformal latitude back to the geodetic one, by iteration (the
    // eccentricity term shrinks the error by e² a step).
    const double q = std::pow((1.0 + sinU) / (1.0 - sinU) / kKrovakK, 1.0 / kKrovakAlpha);
    double s = (q - 1.0) / (q + 1.0);
    for (int i = 0; i < 10; ++i) {
        const double g = q * std::pow((1.0 + kBesselE * s) / (1.0 - kBesselE * s), kBesselE);
        const double next = (g - 1.0) / (g + 1.0);
        const bool settled = std::abs(next - s) < kSettled;
        s = next;
        if (settled)
            break;
    }
    phiB = std::asin(s);
    return finite(phiB, lambdaB);
}

bool inAcceptedArea(double latitude, double longitude, double slack = 0.0)
{
    return latitude >= kSouth - slack && latitude <= kNorth + slack && longitude >= kWest - slack &&
           longitude <= kEast + slack;
}

// ---------------------------------------------------------- Gauss-Krüger

struct KruegerSeries {
    double A;
    double alpha[4];
    double beta[4];
};

const KruegerSeries &krueger()
{
    static const KruegerSeries k = [] {
        const double n = kGkN, n2 = n * n, n3 = n2 * n, n4 = n3 * n;
        KruegerSeries s;
        s.A = kGkA / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
        s.alpha[0] = n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0 + 41.0 * n4 / 180.0;
        s.alpha[1] = 13.0 * n2 / 48.0 - 3.0 * n3 / 5.0 + 557.0 * n4 / 1440.0;
        s.alpha[2] = 61.0 * n3 / 240.0 - 103.0 * n4 / 140.0;
        s.alpha[3] = 49561.0 * n4 / 161280.0;
        s.beta[0] = n / 2.0 - 2.0 * n2 / 3.0 + 37.0 * n3 / 96.0 - n4 / 360.0;
        s.beta[1] = n2 / 48.0 + n3 / 15.0 - 437.0 * n4 / 1440.0;
        s.beta[2] = 17.0 * n3 / 480.0 - 37.0 * n4 / 840.0;
        s.beta[3] = 4397.0 * n4 / 161280.0;
        return s;
    }();
    return k;
}

} // namespace

bool ConvertWGS84ToBessel(double latitude, double longitude, double height, double &besselLatitude,
                          double &besselLongitude, double &besselHeight)
{
    double phiB, lambdaB, hB;
    if (!wgs84ToBessel(latitude * kDegree, longitude * kDegree, height, phiB, lambdaB, hB))
        return false;
    besselLatitude = phiB / kDegree;
    besselLongitude = lambdaB / kDegree;
    besselHeight = hB;
    return true;
}

bool ConvertBesselToJTSK(double besselLatitude, double besselLongitude, TJTSKPoint &point)
{
    return besselToJtsk(besselLatitude * kDegree, besselLongitude * kDegree, point);
}

bool ConvertWGS84ToJTSK(double latitude, double longitude, TJTSKPoint &point)
{
    if (!inAcceptedArea(latitude, longitude)) {
        point = {};
        return false;
    }
    double phiB, lambdaB, hB;
    return wgs84ToBessel(latitude * kDegree, longitude * kDegree, 0.0, phiB, lambdaB, hB) &&
           besselToJtsk(phiB, lambdaB, point);
}

bool ConvertJTSKToWGS84(const TJTSKPoint &point, double &latitude, double &longitude)
{
    latitude = longitude = 0.0;
    if (point.Y == 0.0 && point.X == 0.0)
        return false;
    double phiB, lambdaB;
    if (!jtskToBessel(point, phiB, lambdaB))
        return false;
    // The forward conversion takes a WGS84 position on the ellipsoid, whose
    // Bessel height is not 0: the way back runs once with height 0 and once
    // more with the Bessel height the first answer has.
    double phi, lambda;
    besselToWgs84(phiB, lambdaB, 0.0, phi, lambda);
    double phi0, lambda0, hB;
    if (!wgs84ToBessel(phi, lambda, 0.0, phi0, lambda0, hB))
        return false;
    besselToWgs84(phiB, lambdaB, hB, phi, lambda);
    // Only a position of the accepted area that converts back to the point
    // is an answer. (A position on the area's edge may come back a last
    // digit outside it.)
    const double lat = phi / kDegree, lon = lambda / kDegree;
    TJTSKPoint back;
    if (!finite(lat, lon) || !inAcceptedArea(lat, lon, kAreaSlack) ||
        !wgs84ToBessel(phi, lambda, 0.0, phi0, lambda0, hB) || !besselToJtsk(phi0, lambda0, back) ||
        std::hypot(back.Y - point.Y, back.X - point.X) > kInverseResidual)
        return false;
    // Put on the edge, so that the answer converts there again.
    latitude = std::clamp(lat, kSouth, kNorth);
    longitude = std::clamp(lon, kWest, kEast);
    return true;
}

void ConvertWGS84ToGK(double latitude, double longitude, double &x, double &y)
{
    const KruegerSeries &k = krueger();
    const double phi = latitude * kDegree;
    const double e2 = kGkE2, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    const double s2 = std::sin(phi) * std::sin(phi);
    const double chi =
        phi - std::sin(phi) * std::cos(phi) *
                  (e2 + (5.0 * e4 - e6) / 6.0 * s2 + (104.0 * e6 - 45.0 * e8) / 120.0 * s2 * s2 +
                   1237.0 * e8 / 1260.0 * s2 * s2 * s2);
    const double dl = longitude * kDegree - kGkLambda0;
    const double xi = std::atan(std::tan(chi) / std::cos(dl));
    const double eta = std::atanh(std::cos(chi) * std::sin(dl));
    double north = xi, east = eta;
    for (int j = 1; j <= 4; ++j) {
        north += k.alpha[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        east += k.alpha[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    y = k.A * north + kGkFalseNorthing;
    x = k.A * east + kGkFalseEasting;
}

void ConvertGKToWGS84(double x, double y, double &latitude, double &longitude)
{
    const KruegerSeries &k = krueger();
    // The grid's offsets come off before the series, so that a position
    // converted there and back is where it was.
    const double xi = (y - kGkFalseNorthing) / k.A;
    const double eta = (x - kGkFalseEasting) / k.A;
    double xi1 = xi, eta1 = eta;
    for (int j = 1; j <= 4; ++j) {
        xi1 -= k.beta[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        eta1 -= k.beta[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    const double chi = std::asin(std::sin(xi1) / std::cosh(eta1));
    longitude = (kGkLambda0 + std::atan(std::sinh(eta1) / std::cos(xi1))) / kDegree;
    const double e2 = kGkE2, e4 = e2 * e2, e6 = e4 * e2, e8 = e6 * e2;
    const double s2 = std::sin(chi) * std::sin(chi);
    latitude =
        (chi + std::sin(chi) * std::cos(chi) *
                   ((e2 + e4 + e6 + e8) - (7.0 * e4 + 17.0 * e6 + 30.0 * e8) / 6.0 * s2 +
                    (224.0 * e6 + 889.0 * e8) / 120.0 * s2 * s2 - 4279.0 * e8 / 1260.0 * s2 * s2 * s2)) /
        kDegree;
}

double GetJTSKDistance(const TJTSKPoint &a, const TJTSKPoint &b)
{
    const double d = std::hypot(a.Y - b.Y, a.X - b.X);
    return d < 1e-4 ? 0.0 : d;
}

namespace {

// A number in fixed notation with the program's decimal separator.
QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    const QChar separator = ProgramDecimalSeparator();
    if (separator != u'.')
        text.replace(u'.', separator);
    return text;
}

} // namespace

void FormatDegrees(int mode, double angle, QString &text)
{
    // The angle is rounded once to a whole number of the smallest unit
    // shown (a thousandth of a minute, a tenth of a second) and split with
    // whole numbers: split in floating point, 1.4° would come out as
    // 1° 23' 0.0'' (its minutes 23.999...). Division and remainder cut
    // towards zero, so a negative angle gives negative parts.
    static const QChar kDegreeSign(0x00B0);
    if (mode == 0) {
        const qint64 thousandths = RoundHalfEven(angle * 60.0 * 1000.0);
        const qint64 degrees = thousandths / 60000;
        const double minutes = double(thousandths % 60000) / 1000.0;
        text =
            QString::number(degrees) + kDegreeSign + QLatin1Char(' ') + fixed(minutes, 3) + QLatin1Char('\'');
    } else if (mode == 1) {
        const qint64 tenths = RoundHalfEven(angle * 60.0 * 600.0);
        const qint64 degrees = tenths / 36000;
        const qint64 minutes = tenths % 36000 / 600;
        const double seconds = double(tenths % 600) / 10.0;
        text = QString::number(degrees) + kDegreeSign + QLatin1Char(' ') + QString::number(minutes) +
               QStringLiteral("' ") + fixed(seconds, 1) + QStringLiteral("''");
    }
}

} // namespace pluvo
