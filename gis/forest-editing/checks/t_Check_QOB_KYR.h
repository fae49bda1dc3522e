#pragma once

// TCHeck_QOB_KYR: the plan's description data of a management unit (read
// from QOBDirectory) against its forest map (the forest model and the layer
// of stand-group areas). Every sub-compartment, stand, stand group and
// item of non-stocked or other land of the plan is looked up in the model
// by designation; the areas and the area quality of the groups found are
// compared. The findings form a tree (the Output): units missing on the
// map, map stand groups missing in the plan, property mismatches and the
// findings of an optional user script; Consistency gives the share of
// plan items found, in per cent. A plain tool: it leaves no error
// elements on the map.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QSet>

namespace pluvo {

class TCommandLine;
class TDilec;
class TLesniCelek;
class TOddeleni;
class TPorost;
class TRectEntity;
class Tgis_ForestModel;
class Tgis_PorostniSkupina;

class TCHeck_QOB_KYR : public TTool {
    PLUVO_CLASS(TCHeck_QOB_KYR, TTool)
public:
    TCHeck_QOB_KYR();
    ~TCHeck_QOB_KYR() override;

    void DoIt() override;
    // Opens the unit of QOBDirectory into the world's object model and
    // loads its first compartment; false (after the message) when the
    // folder holds no plan data.
    bool CreateLesniCelek();
    void DestroyLesniCelek();
    // A finding of "Chybí v Grafice".
    void ErrElement(const QString &text);

    // 100 minus the missing share in per cent, rounded halves to even; -1
    // when nothing was examined.
    static int ConsistencyOf(int missing, int total);
    // The designation text of an area rounded to 0.01 ha.
    static QString AreaText(double hectares);

    TEntity *UserE() const { return m_userE; }
    void SetUserE(TEntity *e) { m_userE = e; }
    TElement *ActualUserError() const { return m_actualUserError; }
    void SetActualUserError(TElement *e) { m_actualUserError = e; }
    TLesniCelek *LesniCelek() const;
    TEntity *DETLayer() const { return m_detLayer; }
    void SetDETLayer(TEntity *e) { m_detLayer = e; }
    Tgis_ForestModel *ForestModel() const { return m_model; }
    void SetForestModel(Tgis_ForestModel *m) { m_model = m; }
    bool Protocol() const { return m_protocol; }
    void SetProtocol(bool v) { m_protocol = v; }
    bool UseMaxValue() const { return m_useMaxValue; }
    void SetUseMaxValue(bool v) { m_useMaxValue = v; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int v) { m_maxValue = v; }
    bool _Vymera() const { return m_vymera; }
    void Set_Vymera(bool v) { m_vymera = v; }
    bool _Plocha() const { return m_plocha; }
    void Set_Plocha(bool v) { m_plocha = v; }
    double _Tolerance() const { return m_tolerance; }
    void Set_Tolerance(double v) { m_tolerance = v; }
    bool _KVAL_P() const { return m_kvalP; }
    void Set_KVAL_P(bool v) { m_kvalP = v; }
    bool ActualQOBisPorostniSkupina() const { return m_actualIsGroup; }
    void SetActualQOBisPorostniSkupina(bool v) { m_actualIsGroup = v; }
    TElement *ActualKYRElement() const { return m_actualKyr; }
    void SetActualKYRElement(TElement *e) { m_actualKyr = e; }
    TElement *ActualQOBElement() const { return m_actualQob; }
    void SetActualQOBElement(TElement *e) { m_actualQob = e; }
    QString UserScript() const { return m_userScript; }
    void SetUserScript(const QString &v) { m_userScript = v; }
    QString QOBDirectory() const { return m_qobDirectory; }
    void SetQOBDirectory(const QString &v) { m_qobDirectory = v; }
    bool KyrNoEtaz() const { return m_kyrNoEtaz; }
    void SetKyrNoEtaz(bool v) { m_kyrNoEtaz = v; }
    bool KYRForcePorost() const { return m_kyrForcePorost; }
    void SetKYRForcePorost(bool v) { m_kyrForcePorost = v; }
    int Consistency() const { return m_consistency; }
    void SetConsistency(int v) { m_consistency = v; }
    // A finding of the user script, in UserE.
    void SetNextUserError(const QString &text);

    // The result groups of the last run (none before one).
    TEntity *MissingOnMap() const { return m_missingOnMap; }
    TRectEntity *MissingInPlan() const { return m_missingInPlan; }
    TRectEntity *Mismatches() const { return m_mismatches; }

private:
    void compareOddeleni(TOddeleni &oddeleni);
    void comparePorost(TOddeleni &oddeleni, TDilec &dilec, TPorost &porost, TEntity *groupsUnderDilec);
    // One plan item; the prefix names its kind.
    void compareItem(TElement &item, const QString &prefix, const QString &place, QString designation,
                     TEntity *groupsUnderDilec);
    void mismatch(Tgis_PorostniSkupina &group, const QString &place, TRectEntity *&entry, const QString &line);
    void writeProtocol();
    bool excludedByNumber(const TElement &element) const;

    bool m_scriptReady = false;
    WeakRef<TEntity> m_userE;
    WeakRef<TElement> m_actualUserError;
    WeakRef<TLesniCelek> m_lesniCelek;
    WeakRef<TEntity> m_detLayer;
    WeakRef<Tgis_ForestModel> m_model;
    bool m_protocol = false;
    bool m_useMaxValue = false;
    int m_maxValue = 0;
    bool m_vymera = false;
    bool m_plocha = false;
    double m_tolerance = 0.0;
    bool m_kvalP = false;
    bool m_actualIsGroup = false;
    WeakRef<TElement> m_actualKyr;
    WeakRef<TElement> m_actualQob;
    QString m_userScript;
    ChildField<TCommandLine> m_interpreter;
    QString m_qobDirectory;
    bool m_kyrNoEtaz = false;
    bool m_kyrForcePorost = false;
    int m_consistency = 0;

    // The run's state.
    int m_total = 0;
    int m_missing = 0;
    int m_odd = 0;
    QSet<qint32> m_matched; // reference numbers of the matched map groups
    WeakRef<TEntity> m_missingOnMap;
    WeakRef<TRectEntity> m_missingInPlan;
    WeakRef<TRectEntity> m_mismatches;
};

} // namespace pluvo
