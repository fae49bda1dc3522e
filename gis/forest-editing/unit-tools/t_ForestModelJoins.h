#pragma once

// Three tools that restructure forest models: hanging the sub-compartments
// of one model into another, building in a model the hierarchy of selected
// stands or stand groups of another (sharing their geometry), and cleaning
// a model after such work (designations normalised, duplicates merged,
// empty units freed, stands and groups put into their area layers). Units
// are shared between models by multiple ownership.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TJoinForestModel : public TTool {
    PLUVO_CLASS(TJoinForestModel, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // The target model is the tool's Input.
    Tgis_ForestModel *ForestModel() const { return ElementAs<Tgis_ForestModel>(Input()); }
    void SetForestModel(Tgis_ForestModel *m) { SetInput(m); }
    Tgis_ForestModel *ForestModel1() const { return m_source; }
    void SetForestModel1(Tgis_ForestModel *m) { m_source = m; }
    bool CHeckLHCNumber() const { return m_checkNumber; }
    void SetCHeckLHCNumber(bool v) { m_checkNumber = v; }

private:
    WeakRef<Tgis_ForestModel> m_source;
    bool m_checkNumber = false;
};

class TDuplicateForestModelForSelect : public TJoinForestModel {
    PLUVO_CLASS(TDuplicateForestModelForSelect, TJoinForestModel)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    TEntity *Select() const { return m_select; }
    void SetSelect(TEntity *e) { m_select = e; }
    TEntity *DETAreas() const { return m_detAreas; }
    void SetDETAreas(TEntity *e) { m_detAreas = e; }
    TEntity *ZAKAreas() const { return m_zakAreas; }
    void SetZAKAreas(TEntity *e) { m_zakAreas = e; }
    bool SelectIsZAK() const { return m_selectIsZak; }
    void SetSelectIsZAK(bool v) { m_selectIsZak = v; }

private:
    // Stops with the message and the error code; false.
    bool refuse(const char *message, int error);
    void duplicateGroup(Tgis_ForestModel &target, Tgis_PorostniSkupina &group);

    WeakRef<TEntity> m_select;
    WeakRef<TEntity> m_detAreas;
    WeakRef<TEntity> m_zakAreas;
    bool m_selectIsZak = false;
};

class TSolveForestModelMishMash : public TTool {
    PLUVO_CLASS(TSolveForestModelMishMash, TTool)
public:
    void DoIt() override;

    Tgis_ForestModel *ForestModel() const { return ElementAs<Tgis_ForestModel>(Input()); }
    void SetForestModel(Tgis_ForestModel *m) { SetInput(m); }
    bool FreeEmptyItems() const { return m_freeEmpty; }
    void SetFreeEmptyItems(bool v) { m_freeEmpty = v; }
    TEntity *ZAKAreas() const { return m_zakAreas; }
    void SetZAKAreas(TEntity *e) { m_zakAreas = e; }
    TEntity *DETAreas() const { return m_detAreas; }
    void SetDETAreas(TEntity *e) { m_detAreas = e; }
    bool SilentMode() const { return m_silent; }
    void SetSilentMode(bool v) { m_silent = v; }
    int EmptyUnits() const { return m_emptyUnits; }

    // A designation as the cleaning makes it: blanks removed, the first
    // character, upper-cased for a sub-compartment ("A" for anything
    // outside A-Z), lower-cased for a stand ("a" outside a-z).
    static QString NormalName(const QString &name, bool upper);

private:
    void clean(Tgis_ForestUnit &unit);

    WeakRef<TEntity> m_zakAreas;
    WeakRef<TEntity> m_detAreas;
    bool m_freeEmpty = false;
    bool m_silent = false;
    int m_emptyUnits = 0;
};

} // namespace pluvo
