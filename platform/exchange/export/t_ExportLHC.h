#pragma once

// The export of a forest unit's map into TopoL blocks: one tool per block
// and layer, set by the calling script. The tools prepare the geometry as a
// block needs it (copies of the lines, lines joined where exactly two meet,
// vertices thinned, the nodes of the line network) and hand it to the line,
// area and point exports; texts go with an "INFO.TXT" that names the
// coordinate system and the code page.
//
// The control folder's ".CRT" and ".TDS" files and the scripts that run
// these tools belong to the installation.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TPolyElement;
class TPolyLineCollection;
class TReadLinesIntoQTree;
class TTopolLineElement;

// Removes the vertices of the line that lie within the tolerance of the
// straight line through the vertices kept around them, walking from the
// last vertex to the first; the first and last vertices stay. Answers the
// number of vertices removed.
int ThinLineVertices(TPolyElement &line, double tolerance);

class TExportLHCBasic : public TTool {
    PLUVO_CLASS(TExportLHCBasic, TTool)
public:
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    QString ControlDIR() const { return m_controlDir; }
    void SetControlDIR(const QString &v);
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    bool DBFromSource() const { return m_dbFromSource; }
    void SetDBFromSource(bool v) { m_dbFromSource = v; }
    bool AllInOriginal() const { return m_allInOriginal; }
    void SetAllInOriginal(bool v) { m_allInOriginal = v; }
    bool FreeRegisterIfPossible() const { return m_freeRegister; }
    void SetFreeRegisterIfPossible(bool v) { m_freeRegister = v; }

    // Frees the object model's register when asked to.
    void ReleaseRegister();

protected:
    // A block to write into: neither empty nor "0".
    bool hasBlock() const { return !m_blockName.isEmpty() && m_blockName != QLatin1String("0"); }

private:
    QString m_blockName;
    QString m_controlDir;
    QString m_comment;
    bool m_dbFromSource = false;
    bool m_allInOriginal = false;
    bool m_freeRegister = false;
};

class TExportLHCLines : public TExportLHCBasic {
    PLUVO_CLASS(TExportLHCLines, TExportLHCBasic)
public:
    TExportLHCLines();
    ~TExportLHCLines() override;

    TEntity *LinesEntity() const { return m_linesEntity.get(); }
    void SetLinesEntity(TEntity *v) { m_linesEntity = v; }
    bool CreateTopology() const { return m_createTopology; }
    void SetCreateTopology(bool v) { m_createTopology = v; }
    bool CreateLinesCopy() const { return m_createLinesCopy; }
    void SetCreateLinesCopy(bool v) { m_createLinesCopy = v; }
    bool ChangeLinesCopy() const { return m_changeLinesCopy; }
    void SetChangeLinesCopy(bool v) { m_changeLinesCopy = v; }
    int LineCopyGroup() const { return m_lineCopyGroup; }
    void SetLineCopyGroup(int v) { m_lineCopyGroup = v; }
    int LineCopyColor() const { return m_lineCopyColor; }
    void SetLineCopyColor(int v) { m_lineCopyColor = v; }
    int LineCopySymbol() const { return m_lineCopySymbol; }
    void SetLineCopySymbol(int v) { m_lineCopySymbol = v; }
    bool JoinLines() const { return m_joinLines; }
    void SetJoinLines(bool v) { m_joinLines = v; }
    bool Join_IgnorePresnost() const { return m_joinIgnorePresnost; }
    void SetJoin_IgnorePresnost(bool v) { m_joinIgnorePresnost = v; }
    bool Join_SameDirection() const { return m_joinSameDirection; }
    void SetJoin_SameDirection(bool v) { m_joinSameDirection = v; }
    bool GeneralizeLines() const { return m_generalizeLines; }
    void SetGeneralizeLines(bool v) { m_generalizeLines = v; }
    double GenerTolerance() const { return m_generTolerance; }
    void SetGenerTolerance(double v) { m_generTolerance = v; }

    void DoIt() override;
    void DoCreateLinesCopy();
    void DoJoinLines();
    void DoGeneralizeLines();
    virtual void PrepareLines();

protected:
    // Copy, join and thin as the switches say.
    void prepareLineGeometry();

private:
    WeakRef<TEntity> m_linesEntity;
    ChildField<TPolyLineCollection> m_linesCopy;
    ChildField<TReadLinesIntoQTree> m_lineTree;
    bool m_createTopology = false;
    bool m_createLinesCopy = false;
    bool m_changeLinesCopy = false;
    int m_lineCopyGroup = 0;
    int m_lineCopyColor = 0;
    int m_lineCopySymbol = 0;
    bool m_joinLines = false;
    bool m_joinIgnorePresnost = false;
    bool m_joinSameDirection = false;
    bool m_generalizeLines = false;
    double m_generTolerance = 0.0;
};

// Lines and the areas rebuilt from them: every part of the map the lines
// enclose becomes an area with the values of the source area it lies in,
// or a non-area where no source area lies.
class TExportLHCLinesAndAreas : public TExportLHCLines {
    PLUVO_CLASS(TExportLHCLinesAndAreas, TExportLHCLines)
public:
    TExportLHCLinesAndAreas();
    ~TExportLHCLinesAndAreas() override;

    TEntity *AreasEntity() const { return m_areasEntity.get(); }
    void SetAreasEntity(TEntity *v) { m_areasEntity = v; }
    bool FindLinesInAreas() const { return m_findLinesInAreas; }
    void SetFindLinesInAreas(bool v) { m_findLinesInAreas = v; }
    int MaxLineLevel() const { return m_maxLineLevel; }
    void SetMaxLineLevel(int v) { m_maxLineLevel = v; }
    int LineGroup() const { return m_lineGroup; }
    void SetLineGroup(int v) { m_lineGroup = v; }
    int LineColor() const { return m_lineColor; }
    void SetLineColor(int v) { m_lineColor = v; }
    int LineSymbol() const { return m_lineSymbol; }
    void SetLineSymbol(int v) { m_lineSymbol = v; }
    int AreaGroup() const { return m_areaGroup; }
    void SetAreaGroup(int v) { m_areaGroup = v; }
    bool ChangeAreaColorAndSymbol() const { return m_changeAreaColorAndSymbol; }
    void SetChangeAreaColorAndSymbol(bool v) { m_changeAreaColorAndSymbol = v; }
    int AreaColor() const { return m_areaColor; }
    void SetAreaColor(int v) { m_areaColor = v; }
    int AreaSymbol() const { return m_areaSymbol; }
    void SetAreaSymbol(int v) { m_areaSymbol = v; }
    QString AreaColorPropertyName() const { return m_areaColorProperty; }
    void SetAreaColorPropertyName(const QString &v) { m_areaColorProperty = v; }
    QString AreaSymbolPropertyName() const { return m_areaSymbolProperty; }
    void SetAreaSymbolPropertyName(const QString &v) { m_areaSymbolProperty = v; }
    int HolesGroup() const { return m_holesGroup; }
    void SetHolesGroup(int v) { m_holesGroup = v; }
    int HolesColor() const { return m_holesColor; }
    void SetHolesColor(int v) { m_holesColor = v; }
    int HolesSymbol() const { return m_holesSymbol; }
    void SetHolesSymbol(int v) { m_holesSymbol = v; }
    bool AreaInHa() const { return m_areaInHa; }
    void SetAreaInHa(bool v) { m_areaInHa = v; }
    int RoundArea() const { return m_roundArea; }
    void SetRoundArea(int v) { m_roundArea = v; }
    QString AreaElementClassName() const { return m_areaElementClassName; }
    void SetAreaElementClassName(const QString &v);
    TEntity *NewAreasString() const;
    TEntity *ExportAreas() const;
    TEntity *ExportLines() const;

    void DoIt() override;
    void CreateExportLines();
    void CreateNewAreas();
    void CreateExportAreas();
    void DoExport();

private:
    WeakRef<TEntity> m_areasEntity;
    ChildField<TTool> m_lineExtractor;
    ChildField<TTool> m_areaBuilder;
    ChildField<TEntity> m_exportAreas;
    ChildField<TEntity> m_exportLines;
    ChildField<TEntity> m_sourceTree;
    WeakRef<TEntity> m_newAreas;
    bool m_findLinesInAreas = false;
    int m_maxLineLevel = 0;
    int m_lineGroup = 0;
    int m_lineColor = 0;
    int m_lineSymbol = 0;
    int m_areaGroup = 0;
    bool m_changeAreaColorAndSymbol = false;
    int m_areaColor = 0;
    int m_areaSymbol = 0;
    QString m_areaColorProperty;
    QString m_areaSymbolProperty;
    int m_holesGroup = 0;
    int m_holesColor = 0;
    int m_holesSymbol = 0;
    bool m_areaInHa = false;
    int m_roundArea = 0;
    QString m_areaElementClassName;
};

class TExportLHCPoints : public TExportLHCBasic {
    PLUVO_CLASS(TExportLHCPoints, TExportLHCBasic)
public:
    TEntity *PointsEntity() const { return m_pointsEntity.get(); }
    void SetPointsEntity(TEntity *v) { m_pointsEntity = v; }
    void DoIt() override;

private:
    WeakRef<TEntity> m_pointsEntity;
};

// The texts of the Input, then "INFO.TXT".
class TExportLHCTexts : public TExportLHCBasic {
    PLUVO_CLASS(TExportLHCTexts, TExportLHCBasic)
public:
    QString CodePageStr() const { return m_codePageStr; }
    void SetCodePageStr(const QString &v) { m_codePageStr = v; }
    void DoIt() override;

private:
    QString m_codePageStr;
};

} // namespace pluvo
