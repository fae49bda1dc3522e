#pragma once

// The map objects of a TopoL block, as far as the geometry tools use them:
// an object number, its kind, colour and symbol codes, a selection flag
// and the precision class. A line object's geometry is a polyline that the
// objects of several layers may share; a point object's is a point, an
// area object's an area. The
// block reader and writer build on these classes.

#include "platform/geometry/joining/e_RegisteredGeometryElement.h"

namespace pluvo {

class TTopoLElement : public TRegisteredGeometryElement {
    PLUVO_CLASS(TTopoLElement, TRegisteredGeometryElement)
public:
    // The object number, also the number the object is registered under.
    int GetSpaceID() const override { return m_cislo; }
    int Cislo() const { return m_cislo; }
    void SetCislo(int value) { m_cislo = value; }
    qint16 Druh() const { return m_druh; }
    void SetDruh(qint16 value) { m_druh = value; }
    qint16 Barva() const { return m_barva; }
    void SetBarva(qint16 value) { m_barva = value; }
    qint16 Znacka() const { return m_znacka; }
    void SetZnacka(qint16 value) { m_znacka = value; }
    bool Vyber() const { return m_vyber; }
    void SetVyber(bool value) { m_vyber = value; }
    quint8 Presnost() const { return m_presnost; }
    void SetPresnost(quint8 value) { m_presnost = value; }
    // Above 0 when a line carries a point symbol.
    qint16 Symbol() const { return m_symbol; }
    void SetSymbol(qint16 value) { m_symbol = value; }

private:
    int m_cislo = 0;
    qint16 m_druh = 0;
    qint16 m_barva = 0;
    qint16 m_znacka = 0;
    bool m_vyber = false;
    quint8 m_presnost = 0;
    qint16 m_symbol = 0;
};

class TTopolPointElement : public TTopoLElement {
    PLUVO_CLASS(TTopolPointElement, TTopoLElement)
};

class TTopolLineElement : public TTopoLElement {
    PLUVO_CLASS(TTopolLineElement, TTopoLElement)
};

// An area object; its geometry is an area.
class TTopolAreaElement : public TTopoLElement {
    PLUVO_CLASS(TTopolAreaElement, TTopoLElement)
};

} // namespace pluvo
