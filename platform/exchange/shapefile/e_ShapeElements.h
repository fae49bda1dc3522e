#pragma once

// The elements of shapefiles: a shape element carries the geometry of one
// record and reaches its row of the attribute table (row n belongs to
// record n) through the shapefile's register; the register flavour files
// elements by record number under the shapefile's path; TShapeDBFTable is
// the attribute table an object register keeps open on its last file and
// row.

#include "platform/exchange/TopolAttributes.h"
#include "platform/exchange/dbase/e_DatasetElement.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/shapes/OwnedElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <bit>

namespace pluvo {

class TShapeDBFTable : public TDatasetElement {
    PLUVO_CLASS(TShapeDBFTable, TDatasetElement)
public:
    TShapeDBFTable();

    // The row (from 1) the table stands on; -1 when it cannot be told.
    int ActualRecNo() const { return m_actualRecNo; }
    void SetActualRecNo(int v) { m_actualRecNo = v; }

    // The open table has a field of that name; letter case is ignored.
    bool FieldExists(const QString &name);
    // The field's text in the current row; empty when there is no such
    // field or it cannot be read.
    QString GetFieldAsString(const QString &name);
    // Sets the field in the current row; failures are swallowed.
    void SetFieldAsString(const QString &name, const QString &value);
    // The text, and the text trimmed of blanks and NULs as an integer.
    // An unknown field raises the data set's error.
    void FieldAsStringAndInteger(const QString &name, QString &strResult, int &intResult, bool &intOk);
    QString IntegerFieldAsFormatedString(const QString &name, const QString &format);

    // Opens the file of that name (switching files when another is open);
    // false when it does not exist.
    bool SetForName(const QString &name);
    // The same, positioned on the row.
    bool SetForNameRecNo(const QString &name, int recNo);
    // Moves to the row (from 1); false for 0, a negative number or a row
    // beyond the table's.
    bool GoToRecord(int recNo);
    // Closes the table and lets go of its file, so that the next
    // SetForName opens the file found at the name then.
    void Forget();

private:
    // The field's index by name, letter case ignored; -1 when none.
    int fieldIndexOf(const QString &name);
    // Closes and takes the file name, read-only; true when it then opened.
    bool switchTo(const QString &name);

    int m_actualRecNo = -1;
};

class TSHPFileElement : public TRegisteredGeometryElement {
    PLUVO_CLASS(TSHPFileElement, TRegisteredGeometryElement)
public:
    int ShapeType() const { return m_shapeType; }
    void SetShapeType(int v) { m_shapeType = v; }
    int RecNo() const { return m_recNo; }
    void SetRecNo(int v) { m_recNo = v; }
    qint16 Barva() const { return m_barva; }
    void SetBarva(qint16 v) { m_barva = v; }
    qint16 Znacka() const { return m_znacka; }
    void SetZnacka(qint16 v) { m_znacka = v; }

    // The register files the element under its record number.
    int GetSpaceID() const override { return m_recNo; }

    // The main file's path with ".DBF"; empty when not registered.
    virtual QString GetDBFName() const;
    QString DBFName() const { return GetDBFName(); }
    // The object register's table; none when not registered.
    virtual TShapeDBFTable *GetDBFTable() const;
    TElement *DBFTable() const { return GetDBFTable(); }

    bool HasDBFItem(const QString &name) const override;
    QString GetDBFFieldAsString(const QString &name) const override;
    void SetDBFFieldAsString(const QString &name, const QString &value) override;
    bool SetDBFRecord() const override;
    // A field of the row named like a property every element carries first
    // (a shapefile's NAME or ID column), then the element's own property,
    // then any field of the row.
    QString GetPropertyStringByName(const QString &name) const override;
    // A published property is set; any other name only positions the
    // table (the attribute table is read-only).
    void SetPropertyStringByName(const QString &name, const QString &value) override;

protected:
    // A polygon record keeping its ring (TSHPAreaElement) keeps it without
    // its closing vertex, the first one over again.
    bool RingClosingLeftOut() const { return m_ringClosingLeftOut; }
    void SetRingClosingLeftOut(bool v) { m_ringClosingLeftOut = v; }

private:
    // First of the members: it takes the room the processing mark leaves
    // before the numbers, so that the record is no larger for it.
    bool m_ringClosingLeftOut = false;
    int m_shapeType = 0;
    int m_recNo = 0;
    qint16 m_barva = 0;
    qint16 m_znacka = 0;
};

// The class tells the kind of record the element was read from.
//
// A polygon record of one ring may keep that ring's coordinates itself
// (HoldRing, the import's way) and its box in its own, with no geometry
// element: the area (a TAreaElement keeping the same coordinates as values)
// is made from them, and the block handed over to it, when anything asks
// for the record's children by any road (Geometry, the list, a script, a
// copy, a save). Until then the box, the reference point, the region and
// hit tests are answered from the coordinates in place, as the area would
// answer them. An area made within a KeptChildrenScope (a save) goes back
// into the record at its end when nothing but the record holds, names or
// changed it beyond its coordinates.
//
// A ring closed in the file (its last point bitwise its first, four points
// at least) is kept without its closing vertex, a vertex less of room for
// every record; every reader of the kept ring (its count, vertices, walk,
// hit tests, the area made from it) has the closing vertex all the same.
class TSHPAreaElement : public TSHPFileElement {
    PLUVO_CLASS(TSHPAreaElement, TSHPFileElement)
public:
    TSHPAreaElement() = default;

    // Takes the coordinates (x, y pairs) of the record's one ring, with its
    // box; only a record without children, and it then has none until asked.
    // With closingLeftOut the block holds the ring without its closing
    // vertex, which is the first one (see LeavesOutClosing).
    void HoldRing(HeldCoords &&ring, const TDoubleRect &box, bool closingLeftOut = false);
    bool HoldsRing() const { return flags() & FlagHeldChildren; }
    // Whether a ring of count points from (x0, y0) to (xn, yn) is kept
    // without its closing vertex: four points at least and the last one
    // bitwise the first (-0.0 against 0.0, or a NaN of other bits, keeps the
    // ring whole, so that it reads back exactly as the file has it).
    static bool LeavesOutClosing(int count, double x0, double y0, double xn, double yn)
    {
        return count >= 4 && std::bit_cast<quint64>(x0) == std::bit_cast<quint64>(xn) &&
               std::bit_cast<quint64>(y0) == std::bit_cast<quint64>(yn);
    }
    // The kept ring's vertex count as its area has it, the closing vertex
    // included; 0 once the area is made.
    int HeldRingCount() const
    {
        return HoldsRing() ? KeptCoords().count() + (RingClosingLeftOut() ? 1 : 0) : 0;
    }
    // Whether the kept ring's block leaves out its closing vertex (the
    // first one again), as LeavesOutClosing tells for the file's ring.
    bool HeldRingClosingLeftOut() const { return HoldsRing() && RingClosingLeftOut(); }
    // The values of the kept ring's vertex at the index (0 to HeldRingCount
    // - 1); only while the record keeps its ring.
    double HeldRingX(int index) const { return heldRingVertex(index)[0]; }
    double HeldRingY(int index) const { return heldRingVertex(index)[1]; }
    // Calls visit(x, y) for every vertex of the kept ring in order, the
    // closing one included, until it answers false; nothing once the area
    // is made.
    template <typename Visit> void WalkHeldRing(Visit &&visit) const
    {
        if (!HoldsRing())
            return;
        const double *xy = KeptCoords().xy();
        const int n = KeptCoords().count();
        for (int i = 0; i < n; ++i)
            if (!visit(xy[2 * i], xy[2 * i + 1]))
                return;
        if (RingClosingLeftOut() && n > 0)
            (void)visit(xy[0], xy[1]);
    }

    const ClassInfo *HeldGeometryClass() const override;
    TRectangle *GetRect() const override;
    T2DCoordinate *GetRefCoordinate() const override;
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) const override;
    bool IsHitByXY(double x, double y, double tolerance) const override;
    bool StoresOwnBox() const override;
    void Update() override;
    // A class the area is not of is not looked for among children not made.
    TElement *FindElementClass(const ClassInfo &c) const override;
    void KeepChildrenAsValues() override;

protected:
    void MakeHeldChildren() override;
    void DropHeldChildren() override;
    int HeldChildCount() const override { return 1; }
    // A record of this class keeping its ring, and nothing else that its
    // free would let go of or tell, gives back its block and its memory.
    bool FreeAsPlainChild(TEntity *owner) override;

private:
    // The x, y pair of the vertex at the index; the one past the block is
    // the first again when the closing vertex is left out.
    const double *heldRingVertex(int index) const
    {
        const double *xy = KeptCoords().xy();
        return index == KeptCoords().count() && RingClosingLeftOut() ? xy : xy + 2 * qsizetype(index);
    }
};
class TSHPLineElement : public TSHPFileElement {
    PLUVO_CLASS(TSHPLineElement, TSHPFileElement)
};
class TSHPPointElement : public TSHPFileElement {
    PLUVO_CLASS(TSHPPointElement, TSHPFileElement)
};

// One record an export writes: properties it lacks are read from the
// layer element it stands for.
class TSHPExportElement : public TSHPFileElement {
    PLUVO_CLASS(TSHPExportElement, TSHPFileElement)
public:
    TElement *ExportProperties() const { return m_exportProperties.get(); }
    void SetExportProperties(TElement *element) { m_exportProperties = element; }
    QString GetPropertyStringByName(const QString &name) const override;

private:
    // The layer element, not owned.
    WeakRef<TElement> m_exportProperties;
};

// A slot named by the record number of the element it holds.
class TShapeObjectOwner : public TObjectOwner {
    PLUVO_CLASS(TShapeObjectOwner, TObjectOwner)
public:
    QString GetName() const override;
};

// The elements of one kind of a shapefile with the register's own
// attribute table, made read-only on first use.
//
// TopoL elements made from shape elements (the option SHP_AsTopol) share
// the slot of their shape element and read the same row through the
// register's TopoL face: whatever table path they ask for, the shapefile's
// own table answers, read-only.
class TShapeObjectRegister : public TObjectRegister, public TopolAttributeTableOwner, private TopolAttributeTable {
    PLUVO_CLASS(TShapeObjectRegister, TObjectRegister)
public:
    TShapeObjectRegister();
    ~TShapeObjectRegister() override;
    TObjectOwner *CreateObjectOwner() override;
    TElement *GetDBF() override;
    TShapeDBFTable *Table();
    // Lets go of the table's file (the file may have been written anew).
    void ForgetTable();
    // The attribute table beside the shapefile, ".DBF" or ".dbf".
    QString TablePath() const;
    TopolAttributeTable *AttributeTable() override { return this; }

private:
    TElement *TableElement() override { return Table(); }
    bool SetForName(const QString &) override;
    bool SetForNameCislo(const QString &, int cislo) override;
    bool FieldExists(QString &name) override { return Table()->FieldExists(name); }
    QString GetFieldAsString(const QString &name) override { return Table()->GetFieldAsString(name); }
    bool WriteRecordField(const QString &, int, const QString &, const QString &) override { return false; }
    // Barva and Znacka of a shape are given by the import for drawing: a
    // shapefile's BARVA and ZNACKA columns are its own.
    bool RowsOutrankDisplayValues() const override { return true; }

    OwnedElement<TShapeDBFTable> m_dbf;
};

class TShapeBlockRegister : public TBlockRegister {
    PLUVO_CLASS(TShapeBlockRegister, TBlockRegister)
public:
    TObjectRegister *GetObjectRegister(char letter) override;
    // Each object register lets go of its table's file.
    void ForgetTables();
};

// Whether a file with the shapefile's base name and this extension (any
// letter case, without the dot) belongs to the shapefile: its main file,
// index and table, the table's code page and memo files, and the spatial and
// attribute indexes other programs keep beside it. The projection (".prj")
// is not among them: it says where the coordinates lie, which a new export
// of the same map does not change.
bool IsShapefileCompanion(const QString &extension);
// The files beside the shapefile at `shpPath` that belong to it (its main
// file among them when it exists), whatever the letter case of their names.
QStringList ShapefileCompanions(const QString &shpPath);

} // namespace pluvo
