#pragma once

// The map objects of a TopoL block: an object number, its kind, colour and
// symbol codes, a selection flag and the precision class, as the block's
// record carries them. A line object's geometry is a polyline that the
// objects of several layers may share; a point object's is a point, a text
// object's a text, an area object's an area. The block readers and
// writers build on these classes.
//
// Once registered in the register of its block, an object reaches its
// attribute record: the file of its type and kind in the block folder
// (DBFName), the record of the number it was registered under.

#include "platform/core/elements/WeakRef.h"
#include "platform/exchange/TopolConnections.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/shapes/OwnedElement.h"
#include "platform/geometry/shapes/e_BGIText.h"

#include <optional>

namespace pluvo {

class TCoordinate;

// The field of a registered object's attribute record that answers before
// the object's own property of that name; none when the property answers.
// The properties every element carries (its name, ID, size, owner and
// child counts, class name, angle ...) say nothing of the map object, and
// other programs' tables often have columns of those names (NAME, ID,
// SIZE, ANGLE), so the row's field comes first, unless the element was
// given its own name or ID. The values of the format's own classes (Cislo,
// Druh, RecNo ...), the box and coordinates, and element references stay
// the element's, except the colour and symbol numbers (Barva, Znacka) of
// objects whose attribute table says the program chose them for drawing
// (a shapefile's): a row's BARVA and ZNACKA answer for those.
std::optional<QString> AttributeFieldBeforeProperty(const TRegisteredGeometryElement &element,
                                                    const QString &name);

// The attribute file of objects of a type letter and kind in a block
// folder: "D:\B1" + "P" + kind 12 gives "D:\B1\P0012.DBF".
QString TopolDBFFileName(const QString &blockFolder, QChar typeLetter, int druh);

class TTopoLElement : public TRegisteredGeometryElement {
    PLUVO_CLASS(TTopoLElement, TRegisteredGeometryElement)
public:
    // The object number, also the number the object is registered under.
    int GetSpaceID() const override { return m_cislo; }
    // The group of a TopoL object is its kind.
    int GetGroup() const override { return m_druh; }
    void SetGroup(int value) override { m_druh = qint16(value); }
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
    // Above 999 when a line carries a point symbol.
    qint16 Symbol() const { return m_symbol; }
    void SetSymbol(qint16 value) { m_symbol = value; }

    // The type letter of the geometry: B point, T text, L polyline, P area,
    // X anything else; a blank without geometry.
    QChar PhysicalObjectType() const;
    // The type letter of the object: its geometry's here, fixed in the
    // point, text, line and area classes.
    virtual QChar GetObjectType() const { return PhysicalObjectType(); }
    QChar ObjectType() const { return GetObjectType(); }
    // The attribute file; empty unless registered in a named block. Pieces
    // of a divided object take the kind of the object's first element.
    virtual QString GetDBFName() const;
    QString DBFName() const { return GetDBFName(); }
    // The attribute table of the object register; none when the element is
    // not registered in a TopoL register.
    virtual TElement *GetDBFTable() const;
    TElement *DBFTable() const { return GetDBFTable(); }
    // The attribute hooks over the register's table: the record is the one
    // of OrigNo in the file DBFName, for reads and writes alike.
    bool HasDBFItem(const QString &name) const override;
    QString GetDBFFieldAsString(const QString &name) const override;
    void SetDBFFieldAsString(const QString &name, const QString &value) override;
    bool SetDBFRecord() const override;
    // A field of the attribute record named like a property every element
    // carries first (AttributeFieldBeforeProperty), then the element's own
    // or attached property, then any field of the record.
    QString GetPropertyStringByName(const QString &name) const override;
    // An own or attached property first; else a field of the attribute
    // record, written into that record alone (a failed write leaves it as
    // it was).
    void SetPropertyStringByName(const QString &name, const QString &value) override;

    // The element whose properties an export writes: this one here.
    virtual TTopoLElement *GetSourceTopolElement() const { return const_cast<TTopoLElement *>(this); }
    TTopoLElement *SourceTopolElement() const { return GetSourceTopolElement(); }

    // The processing mark of the TopoL level, a flag of its own beside the
    // registered element's: tools of the TopoL level mark objects without
    // touching the mark the joining tools keep. Published as IsDone.
    bool IsDone() const { return m_isDone; }
    void SetIsDone(bool value) { m_isDone = value; }
    bool GetPublishedIsDone() const override { return m_isDone; }
    void SetPublishedIsDone(bool value) override { m_isDone = value; }

    // The stored values of a map object of the format into a copy: the
    // object's own, the published done mark and the record's codes.
    void CopyStoredTopolTo(TTopoLElement &to) const;

private:
    // In this order the fields fill the bytes after the registered
    // element's last one without a gap and leave one byte at the end, which
    // the line class's first field takes (a line object is 16 bytes
    // smaller so).
    bool m_vyber : 1 = false;
    bool m_isDone : 1 = false;
    qint16 m_druh = 0;
    int m_cislo = 0;
    qint16 m_barva = 0;
    qint16 m_znacka = 0;
    qint16 m_symbol = 0;
    quint8 m_presnost = 0;
};

class TTopolPointElement : public TTopoLElement {
    PLUVO_CLASS(TTopolPointElement, TTopoLElement)
public:
    QChar GetObjectType() const override { return QLatin1Char('B'); }
};

// An element an export writes in place of another: properties this one
// lacks are read from ExportProperties.
template <typename Base> class ExportPropertiesOf : public Base {
public:
    TElement *ExportProperties() const { return m_exportProperties.get(); }
    void SetExportProperties(TElement *element) { m_exportProperties = element; }
    TTopoLElement *GetSourceTopolElement() const override
    {
        auto *source = ElementAs<TTopoLElement>(m_exportProperties.get());
        return source ? source : Base::GetSourceTopolElement();
    }
    QString GetPropertyStringByName(const QString &name) const override
    {
        const QString own = Base::GetPropertyStringByName(name);
        TElement *other = m_exportProperties.get();
        return own.isEmpty() && other ? other->GetPropertyStringByName(name) : own;
    }

private:
    // Another element, not owned.
    WeakRef<TElement> m_exportProperties;
};

class TTopolExportPointElement : public ExportPropertiesOf<TTopolPointElement> {
    PLUVO_CLASS(TTopolExportPointElement, TTopolPointElement)
};

class TTopolTextElement : public TTopoLElement {
    PLUVO_CLASS(TTopolTextElement, TTopoLElement)
public:
    TTopolTextElement() = default;
    // Frees the start point.
    ~TTopolTextElement() override;

    QChar GetObjectType() const override { return QLatin1Char('T'); }
    TCodePage CodePage() const { return m_codePage; }
    void SetCodePage(TCodePage value) { m_codePage = value; }
    // Made as a 2D coordinate on first read; setting frees the one before.
    TCoordinate *StartPoint() const;
    void SetStartPoint(TCoordinate *point);
    quint8 TopolFont() const { return m_topolFont; }
    void SetTopolFont(quint8 value) { m_topolFont = value; }
    double Height() const { return m_height; }
    void SetHeight(double value) { m_height = value; }
    double WidthCoef() const { return m_widthCoef; }
    void SetWidthCoef(double value) { m_widthCoef = value; }
    double Direction() const { return m_direction; }
    void SetDirection(double value) { m_direction = value; }
    double Slope() const { return m_slope; }
    void SetSlope(double value) { m_slope = value; }
    double Distance() const { return m_distance; }
    void SetDistance(double value) { m_distance = value; }
    TTextAtrib TextAtrib() const { return m_textAtrib; }
    void SetTextAtrib(TTextAtrib value) { m_textAtrib = value; }
    quint8 TextMode() const { return m_textMode; }
    void SetTextMode(quint8 value) { m_textMode = value; }
    // The text of the text geometry; empty, and not written, without one.
    QString Text() const;
    void SetText(const QString &text);

private:
    TCodePage m_codePage = cpIBM;
    mutable OwnedElement<TCoordinate> m_startPoint;
    quint8 m_topolFont = 0;
    double m_height = 0;
    double m_widthCoef = 0;
    double m_direction = 0;
    double m_slope = 0;
    double m_distance = 0;
    TTextAtrib m_textAtrib = 0;
    quint8 m_textMode = 0;
};

class TTopolLineElement : public TTopoLElement {
    PLUVO_CLASS(TTopolLineElement, TTopoLElement)
public:
    QChar GetObjectType() const override { return QLatin1Char('L'); }
    // The areas on the left and on the right, seen from the first vertex.
    int LeftArea() const { return m_leftArea; }
    void SetLeftArea(int value) { m_leftArea = value; }
    int RightArea() const { return m_rightArea; }
    void SetRightArea(int value) { m_rightArea = value; }
    int GetRightAreaNoForBegin(bool begin) const { return begin ? m_leftArea : m_rightArea; }
    // The neighbour lines at both ends, as the line record holds them.
    topol::TDrziSe DrziSe() const;
    void SetDrziSe(const topol::TDrziSe &value);
    // The geometry's length; 0 without one.
    double Delka() const;

private:
    // The four connections as numbers and their four Zaruku flags as bits
    // (bit i for connection i: left start, left end, right start, right
    // end): 17 bytes instead of the 32 of the record with its padding. The
    // flags come first, into the byte the object's fields leave.
    quint8 m_drziZaruku = 0;
    int m_leftArea = 0;
    int m_rightArea = 0;
    qint32 m_drziKoho[4] = {0, 0, 0, 0};
};

// An area object; its geometry is an area.
class TTopolAreaElement : public TTopoLElement {
    PLUVO_CLASS(TTopolAreaElement, TTopoLElement)
public:
    QChar GetObjectType() const override { return QLatin1Char('P'); }
    // A boundary line where the boundary walk starts.
    int LineNo() const { return m_lineNo; }
    void SetLineNo(int value) { m_lineNo = value; }
    // The area this one is an enclave of; 0 for none.
    int PaterNo() const { return m_paterNo; }
    void SetPaterNo(int value) { m_paterNo = value; }
    bool HasChildren() const { return m_hasChildren; }
    void SetHasChildren(bool value) { m_hasChildren = value; }
    // The area of the geometry in hectares; 0 without an area geometry.
    double Hektars() const;
    // The fixed area of the area geometry; 0, and not written, without one.
    double FixedArea() const;
    void SetFixedArea(double value);
    quint8 FixedAreaIndex() const;
    void SetFixedAreaIndex(quint8 value);

private:
    // First, into the byte the object's fields leave.
    bool m_hasChildren = false;
    int m_lineNo = 0;
    int m_paterNo = 0;
};

class TTopolExportAreaElement : public ExportPropertiesOf<TTopolAreaElement> {
    PLUVO_CLASS(TTopolExportAreaElement, TTopolAreaElement)
};

} // namespace pluvo
