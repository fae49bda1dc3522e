#pragma once

// Script tools over map geometry and coordinates: the simple geometry at a
// point, a plain copy of a line-bordered area, the direction of a line at a
// point, reversing a line, the national and Gauss-Krüger conversions of
// WGS84 positions, and the colour of a palette code.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TCoordinate;

// Output: the geometry of the map object Input at (X, Y) within Tolerance.
class TGetSimpleGeometryByXY : public TTool {
    PLUVO_CLASS(TGetSimpleGeometryByXY, TTool)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    double m_x = 0, m_y = 0, m_tolerance = 0;
};

// Output: a plain area copy of the line-bordered area Input.
class TGetAreaElement : public TTool {
    PLUVO_CLASS(TGetAreaElement, TTool)
public:
    void DoIt() override;
};

// The direction (plus π/2) of the first segment of the line Input that
// passes (X, Y) within Tolerance; "0" when none does.
class TLineAngleAtXY : public TResultTool {
    PLUVO_CLASS(TLineAngleAtXY, TResultTool)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    double m_x = 0, m_y = 0, m_tolerance = 0;
};

// Reverses the line Input, and its orientation in the areas it borders:
// "1", or "0" for another element.
class TLineSwapDirection : public TResultTool {
    PLUVO_CLASS(TLineSwapDirection, TResultTool)
public:
    void DoIt() override;
};

// WGS84 Latitude and Longitude (degrees; an input coordinate's X and Y) to
// S-JTSK, stored negated as the map keeps it, into the coordinate Coord
// (Input when that is a coordinate, else made when missing); Output =
// Coord. A position outside the conversion's area leaves Coord as it was.
class TWGS84toJTSK : public TTool {
    PLUVO_CLASS(TWGS84toJTSK, TTool)
public:
    double Latitude() const { return m_latitude; }
    void SetLatitude(double v) { m_latitude = v; }
    double Longitude() const { return m_longitude; }
    void SetLongitude(double v) { m_longitude = v; }
    TCoordinate *Coord() const;
    void SetCoord(TCoordinate *c);
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    virtual bool convert(double latitude, double longitude, double &x, double &y) const;

    double m_latitude = 0, m_longitude = 0;
    WeakRef<TCoordinate> m_coord;
};

// Internal S-JTSK X and Y (negated national values) to WGS84 latitude and
// longitude in Coord's X and Y.
class TJTSKtoWGS84 : public TTool {
    PLUVO_CLASS(TJTSKtoWGS84, TTool)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    TCoordinate *Coord() const;
    void SetCoord(TCoordinate *c);
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    virtual bool convert(double x, double y, double &latitude, double &longitude) const;

    double m_x = 0, m_y = 0;
    WeakRef<TCoordinate> m_coord;
};

// As TWGS84toJTSK with the Gauss-Krüger grid, without negation.
class TWGS84toGK : public TWGS84toJTSK {
    PLUVO_CLASS(TWGS84toGK, TWGS84toJTSK)
protected:
    bool convert(double latitude, double longitude, double &x, double &y) const override;
};

// As TJTSKtoWGS84 from the Gauss-Krüger grid, without negation.
class TGKtoWGS84 : public TJTSKtoWGS84 {
    PLUVO_CLASS(TGKtoWGS84, TJTSKtoWGS84)
protected:
    bool convert(double x, double y, double &latitude, double &longitude) const override;
};

// The colour of a colour code as a decimal integer: its 15-bit form with
// ZidEvira, else its RGB colour (0x00BBGGRR).
class TPaletteColorToRGB : public TResultTool {
    PLUVO_CLASS(TPaletteColorToRGB, TResultTool)
public:
    int aColor() const { return m_color; }
    void SetaColor(int v) { m_color = v; }
    bool ZidEvira() const { return m_zidEvira; }
    void SetZidEvira(bool on) { m_zidEvira = on; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    int m_color = 0;
    bool m_zidEvira = false;
};

} // namespace pluvo
