#pragma once

// The stroke-font text record: a text in single-byte characters with the
// code page they are in, its origin point, height, width factor, direction,
// slant, letter spacing, attributes and text mode. The stroke font reads
// it and owns the meaning of the drawing fields; here they are only kept.
// Its bases: a point with the numbers exchange formats attach to map
// symbols, and such a point with a box of its own.

#include "platform/geometry/plane/e_Rectangle.h"

#include <QByteArray>

#include <memory>

namespace pluvo {

// The code page of a record's text.
PLUVO_ENUM(TCodePage, cpIBM, cpLatin2, cpKamenickych, cpWindows)

// Text attribute flags, a set of one byte.
enum TTextAtribFlag : quint8 { ZrusenT = 0, OkT = 1, txtZmena = 2, T30 = 3 };
using TTextAtrib = quint8; // bit mask of TTextAtribFlag

// A point with the numbers of a map symbol.
class TBGIBaseElement : public T2DCoordinate {
    PLUVO_CLASS(TBGIBaseElement, T2DCoordinate)
public:
    qint32 Cislo() const { return m_cislo; }
    void SetCislo(qint32 v) { m_cislo = v; }
    qint16 Druh() const { return m_druh; }
    void SetDruh(qint16 v) { m_druh = v; }
    qint16 Barva() const { return m_barva; }
    void SetBarva(qint16 v) { m_barva = v; }
    qint16 Znacka() const { return m_znacka; }
    void SetZnacka(qint16 v) { m_znacka = v; }
    quint8 Presnost() const { return m_presnost; }
    void SetPresnost(quint8 v) { m_presnost = v; }

private:
    qint32 m_cislo = 0;    // the number of the object
    qint16 m_druh = 0;     // its kind
    qint16 m_barva = 0;    // its colour
    qint16 m_znacka = 0;   // its symbol
    quint8 m_presnost = 0; // its precision class
};

// Such a point with its own box.
class TRectBGIElement : public TBGIBaseElement {
    PLUVO_CLASS(TRectBGIElement, TBGIBaseElement)
public:
    TRectBGIElement();
    ~TRectBGIElement() override;

    // The box, made empty on first read.
    virtual TRectangle *GetRect() const;
    // Frees the present box and takes the given one (nil allowed).
    void SetRect(TRectangle *rect);

    // The box grown by 10 on every side.
    TDoubleRect GetRegion() const override;
    // The box lies inside the region, bounds included.
    bool IsInRegion(double minX, double minY, double maxX, double maxY) const;
    // The box and the region touch or overlap.
    bool IsOverRegion(double minX, double minY, double maxX, double maxY) const;

private:
    // Owned, not a child; made on first read.
    mutable std::unique_ptr<TRectangle> m_rect;
};

class TBGIText : public TRectBGIElement {
    PLUVO_CLASS(TBGIText, TRectBGIElement)
public:
    TBGIText();
    ~TBGIText() override;

    TCodePage CodePage() const { return m_codePage; }
    // Only the four code pages are taken.
    void SetCodePage(TCodePage v);
    // The text's bytes, in CodePage.
    const QByteArray &VetaBytes() const { return m_veta; }
    void SetVetaBytes(const QByteArray &bytes) { m_veta = bytes; }
    // The published text: the bytes one character each, read as the
    // program's ANSI code page (every byte keeps its value through a
    // round trip).
    QString Veta() const;
    void SetVeta(const QString &text);

    // The origin point of the text, made at (0, 0) on first read.
    TCoordinate *VychoziBod() const;
    // Frees the present origin and takes the given one (nil allowed).
    void SetVychoziBod(TCoordinate *point);

    // Fields the stroke font reads and fills; their units and meanings are
    // the font's (the unit of Vyska depends on RezimTextu).
    quint8 Font = 0;
    double Vyska = 0.0;
    double KoefSirky = 0.0;
    double Smer = 0.0;
    double Sklon = 0.0;
    double Rozestupy = 0.0;
    TTextAtrib Atributy = 0;
    quint8 RezimTextu = 0;

private:
    TCodePage m_codePage = TCodePage::cpIBM;
    QByteArray m_veta;
    // Owned, not a child; made on first read.
    mutable std::unique_ptr<TCoordinate> m_vychoziBod;
};

} // namespace pluvo
