#pragma once

// Builds the cadastral parcel model from imported parcel layers. Each area
// read becomes geometry of a cadastral area, of a parcel group or of a new
// part of a parcel, by its group number; its attributes, named by the
// parameters, give the area code, the group, the parcel number and its
// kind, the former area, the owner and the forest manager. Lines are
// copied into the lines layer on the way, optionally as topology lines.
// Reading the layers and the transfer lists are the base's.

#include "gis/models/forest/build/t_CreateModelFromLayer.h"
#include "gis/models/parcels/e_ParcelModel.h"

namespace pluvo {

class TGeometryElement;
class TopolObjectValues;

class TCreateParcelModel : public TCreateModelFromLayer {
    PLUVO_CLASS(TCreateParcelModel, TCreateModelFromLayer)
public:
    // The model filled: the tool's Output.
    Tgis_ParcelModel *ParcelModel() const;
    void SetParcelModel(Tgis_ParcelModel *model);
    // Anything that is not an owners (forest-manager) list is dropped at
    // the start of a run.
    TElement *Majitele() const { return m_majitele.get(); }
    void SetMajitele(TElement *v) { m_majitele = v; }
    TElement *OLHs() const { return m_olhs.get(); }
    void SetOLHs(TElement *v) { m_olhs = v; }

    int KatastrGroup() const { return m_katastrGroup; }
    void SetKatastrGroup(int v) { m_katastrGroup = v; }
    int SkupinaParcelGroup() const { return m_skupinaGroup; }
    void SetSkupinaParcelGroup(int v) { m_skupinaGroup = v; }
    int ParcelaGroup() const { return m_parcelaGroup; }
    void SetParcelaGroup(int v) { m_parcelaGroup = v; }
    int KatastrID() const { return m_katastrID; }
    void SetKatastrID(int v) { m_katastrID = v; }
    QString KatastrPropertyName() const { return m_katastrName; }
    void SetKatastrPropertyName(const QString &v) { m_katastrName = v; }
    QString KatastrPropertyName1() const { return m_katastrName1; }
    void SetKatastrPropertyName1(const QString &v) { m_katastrName1 = v; }
    QString KatastrNazevPropertyName() const { return m_katastrNazevName; }
    void SetKatastrNazevPropertyName(const QString &v) { m_katastrNazevName = v; }
    QString SkupinaParcelPropertyName() const { return m_skupinaName; }
    void SetSkupinaParcelPropertyName(const QString &v) { m_skupinaName = v; }
    bool SKPByComment() const { return m_skpByComment; }
    void SetSKPByComment(bool v) { m_skpByComment = v; }
    QString ParcisPropertyName() const { return m_parcisName; }
    void SetParcisPropertyName(const QString &v) { m_parcisName = v; }
    QString ParpodPropertyName() const { return m_parpodName; }
    void SetParpodPropertyName(const QString &v) { m_parpodName = v; }
    bool ParcisPodInOne() const { return m_parcisPodInOne; }
    void SetParcisPodInOne(bool v) { m_parcisPodInOne = v; }
    QString KATUZE_KOD_PUVPropertyName() const { return m_formerName; }
    void SetKATUZE_KOD_PUVPropertyName(const QString &v) { m_formerName = v; }
    QString PARSKUKNPropertyName() const { return m_kindName; }
    void SetPARSKUKNPropertyName(const QString &v) { m_kindName = v; }
    bool PARSKUKNasText() const { return m_kindAsText; }
    // Switched on, empty texts of the two marks become "PK" and "GP".
    void SetPARSKUKNasText(bool v);
    QString PKText() const { return m_pkText; }
    void SetPKText(const QString &v) { m_pkText = v; }
    QString GPText() const { return m_gpText; }
    void SetGPText(const QString &v) { m_gpText = v; }
    QString VlastnikPropertyName() const { return m_ownerName; }
    void SetVlastnikPropertyName(const QString &v) { m_ownerName = v; }
    QString OLHPropertyName() const { return m_olhName; }
    void SetOLHPropertyName(const QString &v) { m_olhName = v; }
    QString OLH_PR_TITPropertyName() const { return m_olhTitName; }
    void SetOLH_PR_TITPropertyName(const QString &v) { m_olhTitName = v; }
    int StavebniParcelaValue() const { return m_stavebniValue; }
    void SetStavebniParcelaValue(int v) { m_stavebniValue = v; }
    bool ChangeLinesToTopol() const { return m_linesToTopol; }
    void SetChangeLinesToTopol(bool v) { m_linesToTopol = v; }
    bool FindLinesInAreas() const { return m_findLinesInAreas; }
    void SetFindLinesInAreas(bool v) { m_findLinesInAreas = v; }
    int LineGroup() const { return m_lineGroup; }
    void SetLineGroup(int v) { m_lineGroup = v; }
    int LineColor() const { return m_lineColor; }
    void SetLineColor(int v) { m_lineColor = v; }
    int LineSymbol() const { return m_lineSymbol; }
    void SetLineSymbol(int v) { m_lineSymbol = v; }
    bool DontSumVym() const { return m_dontSumVym; }
    void SetDontSumVym(bool v) { m_dontSumVym = v; }

    void CreateModel() override;

    // The parcel number and subdivision of a one-text designation: the
    // subdivision is the run of digits after the first "/", a first
    // character that is no digit marks a building parcel ("*57" is -57).
    static std::pair<int, int> SplitParcelNumber(const QString &text);

private:
    void copyParcelLines(TEntity *lines);
    // The cadastral area code of an area; reads the second name instead
    // for the run when the first area of the run gives no code by the
    // first.
    int katastrCode(TopolObjectValues &area, QString &codeName, bool &firstRead) const;
    Tgis_ParcelaCast *buildPart(Tgis_ParcelModel &model, TopolObjectValues &area, Tgis_Majitele *owners,
                                TGis_OLHs *managers);
    void transferAttributes(TopolObjectValues &area, TElement *target) const;

    WeakRef<TElement> m_majitele;
    WeakRef<TElement> m_olhs;
    int m_katastrGroup = 0;
    int m_skupinaGroup = 0;
    int m_parcelaGroup = 0;
    int m_katastrID = 0;
    QString m_katastrName, m_katastrName1, m_katastrNazevName, m_skupinaName;
    bool m_skpByComment = false;
    QString m_parcisName, m_parpodName;
    bool m_parcisPodInOne = false;
    QString m_formerName, m_kindName;
    bool m_kindAsText = false;
    QString m_pkText, m_gpText;
    QString m_ownerName, m_olhName, m_olhTitName;
    int m_stavebniValue = 0;
    bool m_linesToTopol = false;
    bool m_findLinesInAreas = false;
    int m_lineGroup = 0;
    int m_lineColor = 0;
    int m_lineSymbol = 0;
    bool m_dontSumVym = false;
};

} // namespace pluvo
