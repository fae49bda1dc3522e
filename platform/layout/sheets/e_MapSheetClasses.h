#pragma once

// Map spaces and the sheets of the derived state map series. A map space is
// a rectangle of the map that a printed sheet covers; the sheet system
// (TSMO) holds the 1:50000 sheets read from a sheet list file, and each
// 1:50000 sheet is divided on demand into 1:25000, 1:10000, 1:5000 and
// 1:2000 sheets. A coarser sheet class descends from the finer one it is
// divided into (1:10000 and 1:25000 from 1:5000, 1:50000 from 1:10000), so
// a renderer asking for a class meets its coarser sheets too.
//
// Coordinates are internal (X east, Y north, the national ones negated);
// sheet columns and rows count from a sheet's east and north edges.

#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/layout/sheets/e_BaseMapSheets.h"
#include "platform/layout/sheets/e_SpaceTree.h"
#include "platform/core/elements/ChildField.h"

namespace pluvo {

class TSMO;

// The series of the state map, coarsest first.
enum class SmoSeries { None = -1, S50 = 0, S25 = 1, S10 = 2, S5 = 3, S2 = 4 };

class TMapSpace : public TSpaceTree {
    PLUVO_CLASS(TMapSpace, TSpaceTree)
public:
    QString Jmeno() const { return GetName(); }
    void SetJmeno(const QString &name) { SetName(name); }
    QString Zkratka() const { return m_abbrev; }
    // Kept to its first 4 characters.
    void SetZkratka(const QString &abbrev) { m_abbrev = abbrev.left(4); }
    QString Abbrev() const { return Zkratka(); }
    void SetAbbrev(const QString &abbrev) { SetZkratka(abbrev); }
    int Cislo() const { return m_number; }
    void SetCislo(int number) { m_number = number; }
    int Number() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool on) { m_selected = on; }

    // The scale denominator of the series, fixed per class (0 here).
    virtual double Scale() const { return 0; }
    virtual void SetScale(double) {}
    // The size on paper in metres; 0 without a scale.
    virtual double PageWidth() const;
    virtual double PageHeight() const;

    // The sheet's names (empty for a plain space).
    virtual QString FullName();
    virtual QString ColRowText();
    // The neighbours that exist in the system, and the names of the
    // neighbours whether they exist or not.
    virtual TMapSpace *TopMapSpace() { return neighbour(0, 1); }
    virtual TMapSpace *BottomMapSpace() { return neighbour(0, -1); }
    virtual TMapSpace *LeftMapSpace() { return neighbour(-1, 0); }
    virtual TMapSpace *RightMapSpace() { return neighbour(1, 0); }
    virtual QString TopMSName() { return neighbourName(0, 1, false); }
    virtual QString BottomMSName() { return neighbourName(0, -1, false); }
    virtual QString LeftMSName() { return neighbourName(-1, 0, false); }
    virtual QString RightMSName() { return neighbourName(1, 0, false); }
    virtual QString TopMSFullName() { return neighbourName(0, 1, true); }
    virtual QString BottomMSFullName() { return neighbourName(0, -1, true); }
    virtual QString LeftMSFullName() { return neighbourName(-1, 0, true); }
    virtual QString RightMSFullName() { return neighbourName(1, 0, true); }
    // The sheet system the space belongs to: itself or the nearest owner.
    virtual TSMO *SMO();
    // A copy of the space with its finer sheets made; the caller owns it.
    virtual TMapSpace *SelfCopyWithDetail();
    virtual void MakeDetail() {}
    // The series whose neighbours and names the space answers.
    virtual SmoSeries Series() const { return SmoSeries::None; }

    // Old stream format: the space tree's record, then the number, the
    // abbreviation, the mark and the scale.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

protected:
    // A new element of the same class with the name, abbreviation and
    // number, and the box and index of this one.
    TMapSpace *plainCopy() const;

private:
    TMapSpace *neighbour(int dx, int dy);
    QString neighbourName(int dx, int dy, bool full);

    QString m_abbrev;
    int m_number = 0;
    bool m_selected = false;
};

// A map space drawn by the user, with a scale of its own.
class TUserMapSpace : public TMapSpace {
    PLUVO_CLASS(TUserMapSpace, TMapSpace)
public:
    double Scale() const override { return m_scale; }
    void SetScale(double scale) override { m_scale = scale; }

private:
    double m_scale = 0;
};

// A sheet of the base-map series.
// A map space of the base map: its scale and orientation are those of its
// own base-map sheet calculator, the child "ZM".
class TZMSpace : public TMapSpace {
    PLUVO_CLASS(TZMSpace, TMapSpace)
public:
    // Found or made on first use.
    TMapsZM *ZM();
    // Copies the scale, the selected sheets (through their setters, coarse
    // to fine) and the pen of another calculator; nil does nothing.
    void SetZM(TMapsZM *other);
    double Scale() const override;
    // Rounded to a whole denominator.
    void SetScale(double scale) override;
    double Angle() const;
    void SetAngle(double) {}
    double RAngle() const { return -Angle(); }

private:
    ChildField<TMapsZM> m_zm;
};

// 1:2000 sheet: a quarter of a 1:5000 sheet, numbered 1 north-west,
// 2 north-east, 3 south-west, 4 south-east.
class TSMO_2 : public TMapSpace {
    PLUVO_CLASS(TSMO_2, TMapSpace)
public:
    int Col() const { return m_col; }
    void SetCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void SetRow(int row) { m_row = row; }
    double Scale() const override { return 2000; }
    QString ColRowText() override;
    TMapSpace *SelfCopyWithDetail() override;
    SmoSeries Series() const override { return SmoSeries::S2; }
    // Old stream format: the map space's record, then Col and Row as one
    // raw block of two 32-bit integers.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

protected:
    void loadColRow(TValueReader &reader);
    void saveColRow(TValueWriter &writer) const;

private:
    int m_col = 0;
    int m_row = 0;
};

// 1:5000 sheet; Col and Row count its place within the 1:50000 sheet
// (0 to 9 westwards from its east edge, southwards from its north edge).
class TSMO_5 : public TSMO_2 {
    PLUVO_CLASS(TSMO_5, TSMO_2)
public:
    double Scale() const override { return 5000; }
    QString ColRowText() override;
    TMapSpace *SelfCopyWithDetail() override;
    SmoSeries Series() const override { return SmoSeries::S5; }
    void MakeDetail() override;
    // The 1:2000 sheet at the local column and row (0 or 1): the existing
    // one or a new one.
    TSMO_2 *Add_SMO_2_ByCR(int col, int row);
    TSMO_2 *Get_SMO_2_ByCR(int col, int row);
    virtual TSMO_2 *Create_SMO_2() { return new TSMO_2; }
    // The record carries Col and Row a second time.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;
};

// 1:10000 sheet: 2 x 2 sheets of 1:5000; Col and Row are the even 1:5000
// indices of its north-east 1:5000 sheet.
class TSMO_10 : public TSMO_5 {
    PLUVO_CLASS(TSMO_10, TSMO_5)
public:
    double Scale() const override { return 10000; }
    SmoSeries Series() const override { return SmoSeries::S10; }
    void MakeDetail() override;
    TSMO_5 *Add_SMO_5_ByCR(int col, int row);
    TSMO_5 *Get_SMO_5_ByCR(int col, int row);
    virtual TSMO_5 *Create_SMO_5() { return new TSMO_5; }
};

// 1:25000 sheet: a quarter of a 1:50000 sheet, a direct child of it.
class TSMO_25 : public TSMO_5 {
    PLUVO_CLASS(TSMO_25, TSMO_5)
public:
    double Scale() const override { return 25000; }
    QString ColRowText() override;
    TMapSpace *SelfCopyWithDetail() override;
    SmoSeries Series() const override { return SmoSeries::S25; }
    // Lists the existing 1:5000 sheets of its area as further children
    // (they stay in their 1:10000 sheets too).
    virtual void Make5Detail();
};

// 1:50000 sheet.
class TSMO_50 : public TSMO_10 {
    PLUVO_CLASS(TSMO_50, TSMO_10)
public:
    double Scale() const override { return 50000; }
    QString ColRowText() override { return QString(); }
    TMapSpace *SelfCopyWithDetail() override;
    SmoSeries Series() const override { return SmoSeries::S50; }
    void MakeDetail() override;

    // By 1:5000 column and row (0 to 9).
    TSMO_10 *Get_SMO_10_ByCR(int col, int row);
    TSMO_10 *Add_SMO_10_ByCR(int col, int row);
    TSMO_5 *Get_SMO_5_ByCR(int col, int row);
    TSMO_5 *Add_SMO_5_ByCR(int col, int row);
    TSMO_25 *Get_SMO_25_ByCR(int col, int row);
    TSMO_25 *Add_SMO_25_ByCR(int col, int row);
    // The quarter of that number (1 to 4): the existing one or a new one.
    TSMO_25 *Add_SMO_25_ByNo(int number);
    TSMO_25 *Get_SMO_25_ByNo(int number);
    void Add_SMO_10(TSMO_10 *sheet);
    void Add_SMO_25(TSMO_25 *sheet);
    virtual TSMO_10 *Create_SMO_10() { return new TSMO_10; }
    virtual TSMO_25 *Create_SMO_25() { return new TSMO_25; }
    virtual void Make10Detail();
    virtual void Make25Detail();
    virtual TMapSpace *SelfCopyWithDetail10();
    virtual TMapSpace *SelfCopyWithDetail25();

    // The quarter number of a 1:5000 position.
    static int QuarterOf(int col, int row);
};

// The sheet system of the derived state map: the root, whose matrix holds
// the 1:50000 sheets.
class TSMO : public TSMO_50 {
    PLUVO_CLASS(TSMO, TSMO_50)
public:
    TSMO();

    TWCS *WCS() const { return m_wcs; }
    void SetWCS(TWCS *wcs) { m_wcs = wcs; }
    TSMO *SMO() override { return this; }
    // A system is its own envelope.
    TElement *CreateEnvelope() override { return this; }

    virtual TSMO_50 *Create_SMO_50() { return new TSMO_50; }
    // A 1:50000 sheet at the list file's column and row (25 km x 20 km cells
    // of the national grid).
    virtual TSMO_50 *Add_SMO_50_ByName(int col, int row, const QString &abbrev, const QString &name);
    virtual void Add_SMO_50(TSMO_50 *sheet);
    void Add_SMO_25_ToMatrix(TSpaceTree *sheet) { AddSpace(sheet); }
    TSMO_5 *Add_SMO_5_ByAbbrev(int col, int row, const QString &abbrev);

    // Reads a sheet list file. False, with a Czech message naming the file
    // and the line, when the file cannot be read or a line is bad; the
    // sheets of the lines before stay.
    bool Create_SMO_50_ByScript(const QString &path, QString *error = nullptr);
    // The same, the message shown.
    void SetSMO50ByScript(const QString &path);
    // True reads "MAPLSMO.TXT" of the program's folder.
    void SetAutoCreate50(bool on);
    // The 1:10000 (or 1:5000) sheets over the area of a rect entity.
    void SetCreate10DetailByEntity(TElement *entity) { createDetailByEntity(entity, false); }
    void SetCreate5DetailByEntity(TElement *entity) { createDetailByEntity(entity, true); }

    // Sheets at a point; none where a sheet of that series was not made.
    TSMO_50 *GetSMO_50(double x, double y) const;
    TSMO_25 *GetSMO_25(double x, double y) const;
    TSMO_10 *GetSMO_10(double x, double y);
    TSMO_5 *GetSMO_5(double x, double y);
    TSMO_2 *GetSMO_2(double, double) { return nullptr; }
    TUserMapSpace *GetUserMapSpace(double x, double y);
    TMapSpace *GetSheetBySeries(SmoSeries series, double x, double y);

    // Names at a point, composed whether the finer sheets exist or not;
    // empty where no 1:50000 sheet lies.
    QString GetSMO_50Name(double x, double y) const;
    QString GetSMO_25Name(double x, double y) const;
    QString GetSMO_10Name(double x, double y) const;
    QString GetSMO_5Name(double x, double y) const;
    QString GetSMO_2Name(double x, double y) const;
    QString GetSMO_50FullName(double x, double y) const;
    QString GetSMO_25FullName(double x, double y) const;
    QString GetSMO_10FullName(double x, double y) const;
    QString GetSMO_5FullName(double x, double y) const;
    QString GetSMO_2FullName(double x, double y) const;
    QString GetNameBySeries(SmoSeries series, double x, double y, bool full) const;
    // All names at once: the 1:50000 name, the quarter number alone, the
    // 1:10000 and 1:5000 names and " / " with the 1:2000 number. Without a
    // sheet at the point all but the 1:25000 one read " ".
    void GetSMONamesByCoord(double x, double y, QString &name50, QString &name25, QString &name10,
                            QString &name5, QString &name2) const;

    TSMO_50 *Get_SMO_50_ByName(const QString &name) const;
    TSMO_50 *Get_SMO_50_ByAbbrev(const QString &abbrev) const;
    TSMO_50 *Get_SMO_25_ByAbbrev(const QString &abbrev) const { return Get_SMO_50_ByAbbrev(abbrev); }

private:
    void createDetailByEntity(TElement *entity, bool fiveToo);
    template <typename F> TSMO_50 *findSheet(F match) const;

    WeakRef<TWCS> m_wcs;
};

void RegisterLayoutSheetClasses();

} // namespace pluvo
