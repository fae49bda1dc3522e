#pragma once

// The texts of the map window's coordinate and scale monitors: the model
// coordinates of the cursor (as kept, or as the national values under
// swapped labels), or its WGS84 latitude and longitude in degrees and
// minutes or in degrees, minutes and seconds; the scale and the reference
// scale of the window's projection.

#include <QString>

namespace vorem::monitors {

// A number with at most two decimals and no trailing zeros, with the
// locale's decimal separator ("0.##").
QString FormatNumber(double value);

// An angle in degrees: "49° 12.345'" (minutes with three decimals, the
// angle rounded to thousandths of a minute) or, with seconds,
// "49° 12' 20.7''" (rounded to tenths of a second).
QString FormatAngle(double degrees, bool withSeconds);

// What the coordinate monitor shows.
struct CoordinateTexts {
    QString label1, label2; // "X:"/"Y:", swapped "Y:"/"X:", or "N:"/"E:"
    QString x, y;
    bool operator==(const CoordinateTexts &) const = default;
};

// The labels for the two switches.
CoordinateTexts CoordinateLabels(bool wgs84, bool mod2);
// The texts of a cursor at the model point (rX, rY). With WGS84 the
// national S-JTSK point (-rX, -rY) is converted and shown as latitude and
// longitude; otherwise the model values, negated with mod2.
CoordinateTexts CoordinateMonitorTexts(double rX, double rY, bool wgs84, bool mod2);

// The scale: below 100 with up to two decimals, else a whole number; the
// reference scale always whole.
QString ScaleText(double scale);
QString VirtualScaleText(double virtualScale);

// The scale monitor's list of scales.
const QStringList &ScaleChoices();

} // namespace vorem::monitors
