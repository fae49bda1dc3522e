#pragma once

// Parcel map imports. A drawing, a map text file or the land register's
// exchange file becomes cadastral areas, parcels and parcel parts of a
// parcel model: the parts with their area geometry go into the area layer
// ARE_PAR, the boundary lines into the line layer LIN_PAR. The three
// importers share one pipeline (check the parameters, open the file, read
// it, build the areas from the lines and the parcels from the number texts
// lying in them); each reads its own format.
//
// TCreateParcelModelFromDGN reads DGN drawings whose levels hold parcel
// lines, cadastral boundaries and parcel-number texts.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/layout/rasters/e_Transformation.h"
#include "platform/layout/sheets/e_CadastralSheets.h"

namespace pluvo {

class TAreaElement;
class TEntity;
class TtmpText;
class Tgis_ParcelModel;

class TCreateParcelModelFromDGN : public TTool {
    PLUVO_CLASS(TCreateParcelModelFromDGN, TTool)
public:
    // Runs the pipeline: parameters, file, reading, model. Error is 1
    // after the first step that failed (it showed one message).
    void DoIt() override;

    // The model filled: the tool's Output.
    TElement *ParcelModel() const { return Output(); }
    void SetParcelModel(TElement *model) { SetOutput(model); }
    TEntity *ARE_PAR() const { return m_arePar.get(); }
    void SetARE_PAR(TEntity *v) { m_arePar = v; }
    TEntity *LIN_PAR() const { return m_linPar.get(); }
    void SetLIN_PAR(TEntity *v) { m_linPar = v; }
    TEntity *LIN_PARSLU() const { return m_linParSlu.get(); }
    void SetLIN_PARSLU(TEntity *v) { m_linParSlu = v; }
    QString ParcelyLevels() const { return m_parcelyLevels; }
    void SetParcelyLevels(const QString &v) { m_parcelyLevels = v; }
    QString KatastrLevels() const { return m_katastrLevels; }
    void SetKatastrLevels(const QString &v) { m_katastrLevels = v; }
    QString TextParcelyLevel() const { return m_textParcelyLevel; }
    void SetTextParcelyLevel(const QString &v) { m_textParcelyLevel = v; }
    QString TextStavebniLevel() const { return m_textStavebniLevel; }
    void SetTextStavebniLevel(const QString &v) { m_textStavebniLevel = v; }
    QString TextKatastrLevel() const { return m_textKatastrLevel; }
    void SetTextKatastrLevel(const QString &v) { m_textKatastrLevel = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    bool WithOutDialog() const { return m_withOutDialog; }
    void SetWithOutDialog(bool v) { m_withOutDialog = v; }
    int Lin_ParcelaGroup() const { return m_linParcela[0]; }
    void SetLin_ParcelaGroup(int v) { m_linParcela[0] = v; }
    int Lin_ParcelaColor() const { return m_linParcela[1]; }
    void SetLin_ParcelaColor(int v) { m_linParcela[1] = v; }
    int Lin_ParcelaSymbol() const { return m_linParcela[2]; }
    void SetLin_ParcelaSymbol(int v) { m_linParcela[2] = v; }
    int Lin_KatastrGroup() const { return m_linKatastr[0]; }
    void SetLin_KatastrGroup(int v) { m_linKatastr[0] = v; }
    int Lin_KatastrColor() const { return m_linKatastr[1]; }
    void SetLin_KatastrColor(int v) { m_linKatastr[1] = v; }
    int Lin_KatastrSymbol() const { return m_linKatastr[2]; }
    void SetLin_KatastrSymbol(int v) { m_linKatastr[2] = v; }
    int Lin_BudovaGroup() const { return m_linBudova[0]; }
    void SetLin_BudovaGroup(int v) { m_linBudova[0] = v; }
    int Lin_BudovaColor() const { return m_linBudova[1]; }
    void SetLin_BudovaColor(int v) { m_linBudova[1] = v; }
    int Lin_BudovaSymbol() const { return m_linBudova[2]; }
    void SetLin_BudovaSymbol(int v) { m_linBudova[2] = v; }
    int Lin_DPMGroup() const { return m_linDPM[0]; }
    void SetLin_DPMGroup(int v) { m_linDPM[0] = v; }
    int Lin_DPMColor() const { return m_linDPM[1]; }
    void SetLin_DPMColor(int v) { m_linDPM[1] = v; }
    int Lin_DPMSymbol() const { return m_linDPM[2]; }
    void SetLin_DPMSymbol(int v) { m_linDPM[2] = v; }
    int Are_ParcelaColor() const { return m_areParcelaColor; }
    void SetAre_ParcelaColor(int v) { m_areParcelaColor = v; }
    int KU_KOD() const { return m_kuKod; }
    void SetKU_KOD(int v) { m_kuKod = v; }
    int CoordinateSystem() const { return m_coordinateSystem; }
    void SetCoordinateSystem(int v) { m_coordinateSystem = v; }
    bool TrafoRequired() const { return m_trafoRequired; }
    void SetTrafoRequired(bool v) { m_trafoRequired = v; }
    bool TrafoFinished() const { return m_trafoFinished; }
    void SetTrafoFinished(bool v) { m_trafoFinished = v; }
    QString UserDialog() const { return m_userDialog; }
    void SetUserDialog(const QString &v) { m_userDialog = v; }
    bool Test() const { return m_test; }
    void SetTest(bool v) { m_test = v; }
    int TXErr() const { return m_txErr; }
    void SetTXErr(int v) { m_txErr = v; }
    // The sheet grids of the two old cadastral systems (not owned).
    TMaps_SK *Gusterberg() const { return m_gusterberg.get(); }
    void SetGusterberg(TMaps_SK *v) { m_gusterberg = v; }
    TMaps_SK *Stepan() const { return m_stepan.get(); }
    void SetStepan(TMaps_SK *v) { m_stepan = v; }
    // The identical points of the sheet in use and the transformation
    // fitted to them, made on first use and owned by the tool.
    TTransformationTable *TrafoTable();
    TTransformation_Kolinearni2D *Trafo();

    // The level tree read from the drawing ("Level 0" ...), the areas built
    // from the parcel lines, the texts that carry parcel numbers; all
    // owned by the tool.
    TEntity *DGN() const { return m_dgn.get(); }
    TEntity *Areas() const { return m_areas.get(); }
    TEntity *Texts() const { return m_texts.get(); }
    // The child of DGN named "Level " and the number; none when missing.
    TEntity *GetLevel(int number) const;

    // The pipeline's steps, in the order DoIt runs them.
    virtual void CHeckProperties();
    virtual void OpenFile();
    virtual void ReadData();
    virtual void CreateModel();
    virtual void Finish() {}
    virtual void PrepareLayers();
    virtual void BuildAreas();
    virtual void BuildParcels();
    // A text with its parcel number lies in the area: the parcel (found or
    // made in the actual cadastral area) gets a new part with the area.
    virtual void AssignParcel(TtmpText *text, int parcis, TAreaElement *area, int parpod);

protected:
    Tgis_ParcelModel *model() const;
    // Shows the message, sets Error to 1.
    void fail(const QString &message);
    // A new owned Texts entity of the name, replacing the one before.
    TEntity *newTexts(const QString &name);
    // Runs the UserDialog script through the main tool and lets the
    // messages it posts run.
    void runUserDialog();
    // Moves lines and texts from the cadastral system into internal
    // coordinates when the source asks for it and a sheet grid is known:
    // each point by the collinear transformation of its sheet's corners.
    // All or nothing: when a point lies on no sheet (or cannot be mapped)
    // nothing moves, a message names the point and Error is 1.
    void Transform();
    // The rectangle of a layer from its elements, when it is a rect entity.
    static void resetLayer(TEntity *layer);
    // "Level" numbers of a comma list.
    static QList<int> levelNumbers(const QString &list);
    // Moves a level's lines into LIN_PAR with the style; the largest MaxY
    // seen goes into maxY.
    void takeLevelLines(const QString &levels, const int style[3], double &maxY);

    ChildField<TEntity> m_dgn;
    ChildField<TEntity> m_areas;
    ChildField<TEntity> m_texts;
    ChildField<TTool> m_areaBuilder;
    ChildField<TTransformation_Kolinearni2D> m_trafo;
    WeakRef<TMaps_SK> m_gusterberg;
    WeakRef<TMaps_SK> m_stepan;
    WeakRef<TEntity> m_arePar;
    WeakRef<TEntity> m_linPar;
    WeakRef<TEntity> m_linParSlu;
    QString m_parcelyLevels, m_katastrLevels, m_textParcelyLevel, m_textStavebniLevel, m_textKatastrLevel;
    QString m_fileName;
    bool m_withOutDialog = false;
    int m_linParcela[3] = {0, 0, 0};
    int m_linKatastr[3] = {0, 0, 0};
    int m_linBudova[3] = {0, 0, 0};
    int m_linDPM[3] = {0, 0, 0};
    int m_areParcelaColor = 0;
    int m_kuKod = 0;
    int m_coordinateSystem = 0;
    bool m_trafoRequired = false;
    bool m_trafoFinished = false;
    QString m_userDialog;
    bool m_test = false;
    int m_txErr = 0;
};

} // namespace pluvo
