#pragma once

// Parcel groups made from the parcel parts of an imported parcel map, and
// the small tests they need. A group gathers the parts of one cadastral
// area that share a key (the reference area they lie in and chosen
// properties); its geometry is built from the parcel lines that separate
// groups, and a group whose parts form separate areas is split.
//
// THraniceSKPTestTool answers whether a polyline separates parcel groups;
// TPolyLineISFromPARTool whether it belongs to the parcel line layer;
// TFindParcelyNoParZar marks small isolated regions of parts as not part of
// the forest. TCreateSKPfromPAR regroups every part; TCreateSKPGeometry
// keeps the groups and rebuilds their geometry.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreaElement;
class TGeometryElement;
class TPolyLineElement;
class Tgis_ParcelModel;
class Tgis_ParcelaCast;
class Tgis_SkupinaParcel;

// Input: a polyline. Result false when it is a group border: it has a
// parcel part on one side only, or parts of different groups or cadastral
// areas on its two sides.
class THraniceSKPTestTool : public TBooleanTool {
    PLUVO_CLASS(THraniceSKPTestTool, TBooleanTool)
public:
    void DoIt() override;
    bool UseParZar() const { return m_useParZar; }
    void SetUseParZar(bool v) { m_useParZar = v; }

    // The parcel parts whose areas the polyline borders (a hole counts for
    // its outer area), at most two; with useParZar parts with ParZar false
    // are left out.
    static int PartsBeside(const TElement *line, bool useParZar, Tgis_ParcelaCast *parts[2]);
    static bool IsGroupBorder(const TElement *line, bool useParZar);

private:
    bool m_useParZar = false;
};

// Input: a polyline. Result false when it belongs to a line element of
// the layer named "LIN_PAR".
class TPolyLineISFromPARTool : public TBooleanTool {
    PLUVO_CLASS(TPolyLineISFromPARTool, TBooleanTool)
public:
    void DoIt() override;
};

// Input: the parcel parts. Small regions of parts (their map and cadastral
// areas below MinArea) bounded by group borders get ParZar false and are
// collected in "PARZAR-", the output.
class TFindParcelyNoParZar : public TTool {
    PLUVO_CLASS(TFindParcelyNoParZar, TTool)
public:
    void DoIt() override;
    bool Test() const { return m_test; }
    void SetTest(bool v) { m_test = v; }
    double MinArea() const { return m_minArea; }
    void SetMinArea(double v) { m_minArea = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TEntity *Parcely() const { return dynamic_cast<TEntity *>(Input()); }
    // The findings, made on first use; one given replaces (and frees) the
    // one before and is named "PARZAR-".
    TEntity *OE();
    void SetOE(TEntity *collection);
    // True for a part without geometry and for one whose every border
    // polyline is a group border.
    bool IsIslandArea(Tgis_ParcelaCast *part) const;

private:
    ChildField<TEntity> m_oe;
    bool m_test = false;
    double m_minArea = 0;
    QString m_comment;
};

// Areas of `Areas` bounded by at least one line of `Lines` whose accuracy
// (Presnost) is the one sought; collected in "ATR_PUV " + Presnost.
class TFindAreasWithLinePresnost : public TTool {
    PLUVO_CLASS(TFindAreasWithLinePresnost, TTool)
public:
    void DoIt() override;
    TEntity *Areas() const { return m_areas.get(); }
    void SetAreas(TEntity *v) { m_areas = v; }
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *v) { m_lines = v; }
    int Presnost() const { return m_presnost; }
    void SetPresnost(int v) { m_presnost = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

private:
    WeakRef<TEntity> m_areas;
    WeakRef<TEntity> m_lines;
    ChildField<TEntity> m_found;
    int m_presnost = 0;
    QString m_comment;
};

// Elements of the input whose geometry is a multi-area of several areas;
// collected in "Multi-Areas ".
class TFindMultiAreas : public TTool {
    PLUVO_CLASS(TFindMultiAreas, TTool)
public:
    void DoIt() override;
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

private:
    ChildField<TEntity> m_found;
    QString m_comment;
};

// Frees the parcels of one colour, then the lines that bound no area.
class TTestTool : public TTool {
    PLUVO_CLASS(TTestTool, TTool)
public:
    void DoIt() override;
    TEntity *AreasEntity() const { return m_areas.get(); }
    void SetAreasEntity(TEntity *v) { m_areas = v; }
    TEntity *LinesEntity() const { return m_lines.get(); }
    void SetLinesEntity(TEntity *v) { m_lines = v; }
    int AreaColor() const { return m_areaColor; }
    void SetAreaColor(int v) { m_areaColor = v; }

private:
    WeakRef<TEntity> m_areas;
    WeakRef<TEntity> m_lines;
    int m_areaColor = 0;
};

// The shared parameters and steps of the two group tools.
class TParcelGroupToolBase : public TTool {
    PLUVO_CLASS(TParcelGroupToolBase, TTool)
public:
    TEntity *LIN_PAR() const { return m_linPar.get(); }
    void SetLIN_PAR(TEntity *v) { m_linPar = v; }
    TEntity *ARE_SKP() const { return m_areSkp.get(); }
    void SetARE_SKP(TEntity *v) { m_areSkp = v; }
    TEntity *LIN_SKP() const { return m_linSkp.get(); }
    void SetLIN_SKP(TEntity *v) { m_linSkp = v; }
    TElement *ParcelModel() const { return Output(); }
    void SetParcelModel(TElement *v) { SetOutput(v); }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int SKPColor() const { return m_skpColor; }
    void SetSKPColor(int v) { m_skpColor = v; }

protected:
    Tgis_ParcelModel *model() const;
    // Error 1 and one message naming the last parameter missing of the
    // first (named firstName), ARE_SKP, LIN_SKP and the model.
    bool checkParameters(bool first, const QString &firstName);
    // The message begins with Comment and a line break.
    void tell(const QString &text) const;
    // The group-border lines of LIN_PAR copied into LIN_SKP, and the areas
    // they enclose (owned by the tool until the next run).
    std::vector<TAreaElement *> buildGroupAreas(bool useParZar);
    // The part of ARE_PAR under a point, through a tree of the parts.
    Tgis_ParcelaCast *partAt(TEntity *parts, double x, double y);
    void emptyLayer(TEntity *layer) const;
    static void addToLayer(TEntity *layer, TElement *element);

    WeakRef<TEntity> m_linPar;
    WeakRef<TEntity> m_areSkp;
    WeakRef<TEntity> m_linSkp;
    QString m_comment;
    int m_skpColor = 0;
    ChildField<TTool> m_areaBuilder;
    ChildField<TRectEntityQTree> m_partsTree;
    WeakRef<TEntity> m_treeOf;
};

class TCreateSKPfromPAR : public TParcelGroupToolBase {
    PLUVO_CLASS(TCreateSKPfromPAR, TParcelGroupToolBase)
public:
    void DoIt() override;

    TEntity *ARE_PAR() const { return m_arePar.get(); }
    void SetARE_PAR(TEntity *v) { m_arePar = v; }
    TEntity *FrameAreas() const { return m_frameAreas.get(); }
    void SetFrameAreas(TEntity *v) { m_frameAreas = v; }
    bool SimpleKatparMode() const { return m_simple; }
    void SetSimpleKatparMode(bool v) { m_simple = v; }
    bool ResetParZar() const { return m_resetParZar; }
    void SetResetParZar(bool v) { m_resetParZar = v; }
    bool SolveParZar() const { return m_solveParZar; }
    void SetSolveParZar(bool v) { m_solveParZar = v; }
    bool ParzarByKATPAR_KOD13() const { return m_parzar13; }
    void SetParzarByKATPAR_KOD13(bool v) { m_parzar13 = v; }
    bool UseKATPAR_KOD() const { return m_useKatparKod; }
    void SetUseKATPAR_KOD(bool v) { m_useKatparKod = v; }
    bool UseSuperID() const { return m_useSuperId; }
    void SetUseSuperID(bool v) { m_useSuperId = v; }
    bool UsePUPFL() const { return m_usePupfl; }
    void SetUsePUPFL(bool v) { m_usePupfl = v; }
    bool UsePUPFLc() const { return m_usePupflc; }
    void SetUsePUPFLc(bool v) { m_usePupflc = v; }
    QString ByPropertyList() const { return m_byPropertyList; }
    void SetByPropertyList(const QString &v) { m_byPropertyList = v; }
    QString NumberByProperty() const { return m_numberByProperty; }
    void SetNumberByProperty(const QString &v) { m_numberByProperty = v; }
    TRectEntityQTree *QT() const { return m_qt.get(); }

    void PrepareQTree();
    void DoResetParZar();
    bool CheckParcelyHierarchy();
    bool ResetSkupinyParcel();
    void FindParcelyNoParZar();
    void CreateSKPGeometry();
    // The group key of a part (before the group is found by it).
    QString KeyOf(Tgis_ParcelaCast *part);

private:
    WeakRef<TEntity> m_arePar;
    WeakRef<TEntity> m_frameAreas;
    ChildField<TRectEntityQTree> m_qt;
    bool m_simple = false;
    bool m_resetParZar = false;
    bool m_solveParZar = false;
    bool m_parzar13 = false;
    bool m_useKatparKod = false;
    bool m_useSuperId = false;
    bool m_usePupfl = false;
    bool m_usePupflc = false;
    QString m_byPropertyList;
    QString m_numberByProperty;
};

class TCreateSKPGeometry : public TParcelGroupToolBase {
    PLUVO_CLASS(TCreateSKPGeometry, TParcelGroupToolBase)
public:
    void DoIt() override;
    bool FreeEmptySKP() const { return m_freeEmpty; }
    void SetFreeEmptySKP(bool v) { m_freeEmpty = v; }
    bool UseParZar() const { return m_useParZar; }
    void SetUseParZar(bool v) { m_useParZar = v; }
    void ResetAll();

private:
    bool m_freeEmpty = false;
    bool m_useParZar = false;
};

} // namespace pluvo
