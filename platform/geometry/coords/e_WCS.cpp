/*
 * Converts coordinates between a system's own values and the internal ones, and gives the world
 * its palette and its set of systems. A caller asks the world for a system by number; the world
 * passes this to its library, which finds or makes the object, and the caller then converts
 * through the virtual methods. The two base classes throw from their conversions, so a concrete
 * system must override those it supports. The palette is shared by the whole program, while each
 * world has its own library.
 */
#include "platform/geometry/coords/e_WCS.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/coords/e_ColorPalette.h"

namespace pluvo {

namespace {

// Failing at run time, not through pure virtual methods, keeps the base classes constructible.
[[noreturn]] void abstractError()
{
    throw EPluvoError(QStringLiteral("Abstract Error"));
}

} // namespace

// --------------------------------------------------------------------- TWCS

PLUVO_DEFINE_CLASS_NOPROPS(TWCS, TElement, "e_WCS")

void TWCS::GiveICS(double, double, double, double &, double &, double &)
{
    abstractError();
}

void TWCS::GiveWCSFromICS(double, double, double, double &, double &, double &)
{
    abstractError();
}

TCoordinate *TWCS::RecalculateToICS(TCoordinate *)
{
    abstractError();
}

TCoordinate *TWCS::RecalculateFromICS(TCoordinate *)
{
    abstractError();
}

PLUVO_DEFINE_CLASS_NOPROPS(TGeographic_WCS, TWCS, "e_WCS")

void TGeographic_WCS::GiveWGS84(double, double, double, double &, double &, double &)
{
    abstractError();
}

void TGeographic_WCS::GiveWCSFromWGS84(double, double, double, double &, double &, double &)
{
    abstractError();
}

// -------------------------------------------------------------------- TJTSK

PLUVO_DEFINE_CLASS_NOPROPS(TJTSK, TGeographic_WCS, "e_WCS")

QString TJTSK::GetCoord1Name() const
{
    return QStringLiteral("Y");
}

QString TJTSK::GetCoord2Name() const
{
    return QStringLiteral("X");
}

QString TJTSK::GetCoord3Name() const
{
    return QStringLiteral("Vyska");
}

// Only the signs change and the order stays: (600000, 1100000, 300) gives (-600000, -1100000,
// -300).
void TJTSK::GiveICS(double crd1, double crd2, double crd3, double &x, double &y, double &z)
{
    x = -crd1;
    y = -crd2;
    z = -crd3;
}

void TJTSK::GiveWCSFromICS(double x, double y, double z, double &crd1, double &crd2, double &crd3)
{
    crd1 = -x;
    crd2 = -y;
    crd3 = -z;
}

// Changes the caller's object, so a second call undoes the first. Null comes back as null.
TCoordinate *TJTSK::RecalculateToICS(TCoordinate *coordinate)
{
    if (coordinate) {
        coordinate->SetX(-coordinate->GetX());
        coordinate->SetY(-coordinate->GetY());
        coordinate->SetZ(-coordinate->GetZ());
    }
    return coordinate;
}

TCoordinate *TJTSK::RecalculateFromICS(TCoordinate *coordinate)
{
    // Negating is its own inverse.
    return RecalculateToICS(coordinate);
}

// ------------------------------------------------------------ TGauss_Kruger

PLUVO_DEFINE_CLASS_NOPROPS(TGauss_Kruger, TGeographic_WCS, "e_WCS")

QString TGauss_Kruger::GetCoord1Name() const
{
    return QStringLiteral("X");
}

QString TGauss_Kruger::GetCoord2Name() const
{
    return QStringLiteral("Y");
}

QString TGauss_Kruger::GetCoord3Name() const
{
    return QStringLiteral("Z");
}

void TGauss_Kruger::GiveICS(double crd1, double crd2, double crd3, double &x, double &y, double &z)
{
    x = crd1;
    y = crd2;
    z = crd3;
}

void TGauss_Kruger::GiveWCSFromICS(double x, double y, double z, double &crd1, double &crd2, double &crd3)
{
    crd1 = x;
    crd2 = y;
    crd3 = z;
}

// -------------------------------------------------------------- TWCSLibrary

PLUVO_DEFINE_CLASS_NOPROPS(TWCSLibrary, TOwnerEntity, "e_WCS")

TWCS *TWCSLibrary::GetWCSID(int id)
{
    // The virtual number is compared as an int, so 257 does not match system 1. Children of other
    // classes are skipped.
    for (TElement *child : Children())
        if (auto *wcs = dynamic_cast<TWCS *>(child); wcs && wcs->GetID() == id)
            return wcs;
    TWCS *made = nullptr;
    if (id == 1)
        made = new TJTSK;
    else if (id == 2)
        made = new TGauss_Kruger;
    // Once added, the object is found by the loop on the next call, so repeated requests share it.
    if (made)
        AddElement(made);
    return made;
}

// ---------------------------------------------------------------- TWCSWorld

PLUVO_DEFINE_CLASS(TWCSWorld, TWorld, "e_WCS")

void TWCSWorld::declareProperties(PropertyTable<TWCSWorld> &t)
{
    t.add("ColorPalette", &TWCSWorld::ColorPalette, &TWCSWorld::SetColorPalette);
}

// Each new world resets the shared colours, also for worlds that already exist.
TWCSWorld::TWCSWorld()
{
    // The palette comes before the world's own containers.
    ResetProgramPalette();
    // The base constructor has already run, so index 0 puts the palette ahead of any children it
    // made.
    InsertElement(0, ProgramPalette());
    m_palette.hold(*this, ProgramPalette());
}

TColorPalette *TWCSWorld::ColorPalette() const
{
    return const_cast<ChildField<TColorPalette> &>(m_palette).getOrFind(*this);
}

void TWCSWorld::SetColorPalette(TColorPalette *palette)
{
    m_palette.replace(*this, palette);
}

// Although const, the first call can add a child and so raise the world's count.
TWCSLibrary *TWCSWorld::WCSLibrary() const
{
    auto *self = const_cast<TWCSWorld *>(this);
    return self->m_library.getOrCreate(*self);
}

// Later lookups by number search the new library, so fetch systems again after this call.
void TWCSWorld::SetWCSLibrary(TWCSLibrary *library)
{
    m_library.exchange(*this, library);
}

} // namespace pluvo
