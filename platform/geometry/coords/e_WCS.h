#pragma once

// Coordinate systems. All geometry lives in one internal system in metres;
// importers and exporters convert at every file boundary through a
// coordinate-system object of the world's library. S-JTSK (ID 1) is kept
// negated inside (x = -Y, y = -X, z = -height), which makes the internal
// axes point east and north; the Gauss-Krüger grid (ID 2) is kept as it
// is. TWCSWorld is the world the program runs in: it adds the library and
// the colour palette.

#include "platform/core/elements/ChildField.h"
#include "platform/core/world/e_World.h"

namespace pluvo {

class TColorPalette;
class TCoordinate;

// A coordinate system. Its values are public, none published; the
// conversions are the systems' own, and calling them on this base (or on
// TGeographic_WCS) is the abstract-method error.
class TWCS : public TElement {
    PLUVO_CLASS(TWCS, TElement)
public:
    // The system's number. (It hides the element ID of walks and model
    // files, which stays reachable as TElement::GetID.)
    virtual quint8 GetID() const { return m_wcsId; }
    virtual void SetID(quint8 id) { m_wcsId = id; }
    virtual QString GetCoord1Name() const { return m_names[0]; }
    virtual QString GetCoord2Name() const { return m_names[1]; }
    virtual QString GetCoord3Name() const { return m_names[2]; }
    virtual void SetCoord1Name(const QString &name) { m_names[0] = name; }
    virtual void SetCoord2Name(const QString &name) { m_names[1] = name; }
    virtual void SetCoord3Name(const QString &name) { m_names[2] = name; }
    // System values to internal ones, and back.
    virtual void GiveICS(double crd1, double crd2, double crd3, double &x, double &y, double &z);
    virtual void GiveWCSFromICS(double x, double y, double z, double &crd1, double &crd2, double &crd3);
    // A coordinate element converted in place; answers the element.
    virtual TCoordinate *RecalculateToICS(TCoordinate *coordinate);
    virtual TCoordinate *RecalculateFromICS(TCoordinate *coordinate);

private:
    quint8 m_wcsId = 0;
    QString m_names[3];
};

// A system with geographic positions behind it.
class TGeographic_WCS : public TWCS {
    PLUVO_CLASS(TGeographic_WCS, TWCS)
public:
    // System values to a WGS84 position (latitude, longitude, height), and
    // back.
    virtual void GiveWGS84(double crd1, double crd2, double crd3, double &latitude, double &longitude,
                           double &height);
    virtual void GiveWCSFromWGS84(double latitude, double longitude, double height, double &crd1,
                                  double &crd2, double &crd3);
};

// S-JTSK: coordinates "Y", "X", "Vyska", negated inside.
class TJTSK : public TGeographic_WCS {
    PLUVO_CLASS(TJTSK, TGeographic_WCS)
public:
    quint8 GetID() const override { return 1; }
    QString GetCoord1Name() const override;
    QString GetCoord2Name() const override;
    QString GetCoord3Name() const override;
    void GiveICS(double crd1, double crd2, double crd3, double &x, double &y, double &z) override;
    void GiveWCSFromICS(double x, double y, double z, double &crd1, double &crd2, double &crd3) override;
    TCoordinate *RecalculateToICS(TCoordinate *coordinate) override;
    TCoordinate *RecalculateFromICS(TCoordinate *coordinate) override;
    // The outputs stay as they were.
    void GiveWGS84(double, double, double, double &, double &, double &) override {}
    void GiveWCSFromWGS84(double, double, double, double &, double &, double &) override {}
};

// The Gauss-Krüger grid: coordinates "X", "Y", "Z", kept as they are.
class TGauss_Kruger : public TGeographic_WCS {
    PLUVO_CLASS(TGauss_Kruger, TGeographic_WCS)
public:
    quint8 GetID() const override { return 2; }
    QString GetCoord1Name() const override;
    QString GetCoord2Name() const override;
    QString GetCoord3Name() const override;
    void GiveICS(double crd1, double crd2, double crd3, double &x, double &y, double &z) override;
    void GiveWCSFromICS(double x, double y, double z, double &crd1, double &crd2, double &crd3) override;
    TCoordinate *RecalculateToICS(TCoordinate *coordinate) override { return coordinate; }
    TCoordinate *RecalculateFromICS(TCoordinate *coordinate) override { return coordinate; }
    void GiveWGS84(double, double, double, double &, double &, double &) override {}
    void GiveWCSFromWGS84(double, double, double, double &, double &, double &) override {}
};

// The coordinate systems in use; its children are coordinate-system
// objects.
class TWCSLibrary : public TOwnerEntity {
    PLUVO_CLASS(TWCSLibrary, TOwnerEntity)
public:
    // The first system with that ID; when there is none, a new S-JTSK (1)
    // or Gauss-Krüger (2) system is added. Any other ID answers none and
    // adds nothing.
    TWCS *GetWCSID(int id);
};

class TWCSWorld : public TWorld {
    PLUVO_CLASS(TWCSWorld, TWorld)
public:
    // Refills the program's palette with its default colours and holds it
    // as the first child, then builds the world.
    TWCSWorld();

    TColorPalette *ColorPalette() const;
    // Holds the palette as a child in place of the one held before (the
    // program's palette is only let go, never freed).
    void SetColorPalette(TColorPalette *palette);
    // The library, made as a child on first use.
    TWCSLibrary *WCSLibrary() const;
    // Frees the present library as a child and takes the given one (added
    // as a child unless it is one already).
    void SetWCSLibrary(TWCSLibrary *library);
    TWCS *GetIDWCS(int id) { return WCSLibrary()->GetWCSID(id); }

private:
    // Children of the world; read only while they still are, or the first of its class.
    ChildField<TColorPalette> m_palette;
    ChildField<TWCSLibrary> m_library;
};

} // namespace pluvo
