#pragma once

// The sheet grids of the two historical cadastral coordinate systems. A
// sheet is a square of 4000 fathoms (a mile) of its system, named by
// quadrant, column and row (ZS-XII-5) and divided into 20 sections, four
// to a row and five rows, numbered row by row from the top-left corner.
// A sheet keeps its four corners in internal coordinates; its bounds in the
// cadastral system (X east, Y north from the system's origin, in metres)
// follow from its numbers.
//
// A grid holds quadrant groups, in them column groups, in those the sheets
// of the column; after Sort each level runs in ascending number, and the
// search by numbers relies on that.

#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TGeometry;

// One fathom in metres, and a mile (the side of a sheet).
inline constexpr double kCadastralFathom = 1.896484;
inline constexpr double kCadastralMile = 4000 * kCadastralFathom;

class TMap_SK : public TRectEntity {
    PLUVO_CLASS(TMap_SK, TRectEntity)
public:
    // The name is quadrant, Roman column and row joined by "-"; setting it
    // parses such a text (a section may follow as a fourth word).
    QString GetName() const override;
    void SetName(const QString &name) override;
    // Inside the quadrilateral of the corners or on its edge; the tolerance
    // is not used.
    bool IsHit(const TCoordinate *c, double tolerance) const override;
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // The box from the corners.
    void Update() override;

    // A new unowned sheet for section 1..20 with the section's corners;
    // nil for any other number.
    TMap_SK *CreateSection(int section) const;
    // Sets Section to the section that holds the internal point, 0 when
    // none does.
    void SectionByXY(double x, double y);
    // Whether the cadastral point lies within the sheet's cadastral bounds
    // (bounds included).
    bool XY_SK_IsInside(double x, double y) const;
    // The section of a cadastral point within the sheet's bounds, 0 outside.
    int SectionByXY_SK(double x, double y) const;

    int Quadrant() const { return m_quadrant; }
    void SetQuadrant(int v) { m_quadrant = v; }
    QString Quadrant_Text() const;
    int Column() const { return m_column; }
    void SetColumn(int v) { m_column = v; }
    QString Column_Text() const;
    int Row() const { return m_row; }
    void SetRow(int v) { m_row = v; }
    int Section() const { return m_section; }
    void SetSection(int v) { m_section = v; }
    int Klad_Code() const { return m_kladCode; }
    void SetKlad_Code(int v) { m_kladCode = v; }
    double MinX_SK() const;
    double MaxX_SK() const;
    double MinY_SK() const;
    double MaxY_SK() const;
    // The name, with "-" and the section when there is one.
    QString FullName() const;
    void SetFullName(const QString &name) { SetName(name); }
    // Takes the corners from a polygon's vertices.
    void SetByGeometry(TGeometry *geometry);

    // Corners 1 top-left (northernmost), 2 top-right (easternmost), 3
    // bottom-right (southernmost), 4 bottom-left (westernmost).
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0, X4 = 0, Y4 = 0;

    // The row that the system's base row and a mile count from.
    static int BaseRow(int kladCode);
    static QString QuadrantText(int quadrant);
    // 1..4 for "VS", "ZS", "ZJ", "VJ" (any letter case), 0 otherwise.
    static int QuadrantOfText(const QString &text);

private:
    bool containsXY(double x, double y) const;
    int m_quadrant = 0;
    int m_column = 0;
    int m_row = 0;
    int m_section = 0;
    int m_kladCode = 0;
};

class TMaps_SK : public TRectEntity {
    PLUVO_CLASS(TMaps_SK, TRectEntity)
public:
    // The sheet named "ZS-XII-5" or "ZS-XII-5-7"; nil when there is none.
    TMap_SK *GetMapByName(const QString &name);
    // The sheet of quadrant, column and row with its Section set to the
    // section; nil when the grid holds no sheet of exactly those numbers.
    TMap_SK *GetMapByQXRS(int quadrant, int column, int row, int section);
    // The sheet holding an internal point.
    TMap_SK *GetMapByXY(double x, double y);
    // The sheet holding a point of the cadastral system.
    TMap_SK *GetMapByXY_SK(double x, double y);
    // The numbers of the sheet a cadastral point falls in; always true.
    bool GetQCRSByXY_SK(double x, double y, int &quadrant, int &column, int &row, int &section) const;

    // Adds a sheet under its quadrant and column groups.
    void SetNextMap(TMap_SK *sheet);
    // Groups by Index, sheets by Row.
    void SortGrid();
    void UpdateAllSheets();
    void ResetAllSections();

    int Klad_Code() const { return m_kladCode; }
    void SetKlad_Code(int v) { m_kladCode = v; }
    TMap_SK *ActualMap() const { return m_actual.get(); }
    void SetActualMap(TMap_SK *sheet) { m_actual = sheet; }
    bool Sections() const { return m_sections; }
    void SetSections(bool v) { m_sections = v; }
    double FindX = 0, FindY = 0;

private:
    void setSort(bool v);
    void setUpdateAll(bool);
    void setResetSections(bool v);
    void setFindMapName(const QString &name);
    void setFindMapXY(bool v);
    void setFindMapXY_SK(bool v);

    int m_kladCode = 0;
    bool m_sections = false;
    WeakRef<TMap_SK> m_actual;
};

void RegisterCadastralSheetClasses();

} // namespace pluvo
