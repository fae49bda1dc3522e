#pragma once

// Tools that keep a parcel model in shape between imports and plan work:
// the upgrade of a model stored by an older layout, joining a second model
// into one, duplicating selected parts into a model, removing empty units,
// renumbering parcel groups and colouring them by cadastral area.

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Brings a model to the present layout: version 1 (parcels carry the
// geometry) to 2 (parts carry it), version 2 (forest managers as values of
// the parts' lists) to 3 (manager records linked to the parts).
class TUpgradeParcelModel : public TTool {
    PLUVO_CLASS(TUpgradeParcelModel, TTool)
public:
    Tgis_ParcelModel *ParcelModel() const { return m_model.get(); }
    void SetParcelModel(Tgis_ParcelModel *v) { m_model = v; }
    TEntity *Areas() const { return m_areas.get(); }
    void SetAreas(TEntity *v) { m_areas = v; }
    TGis_OLHs *OLHs() const { return m_olhs.get(); }
    void SetOLHs(TGis_OLHs *v) { m_olhs = v; }

    void DoIt() override;

private:
    void upgradeToParts(Tgis_ParcelModel &model, TEntity &areas);
    void upgradeManagers(Tgis_ParcelModel &model, TEntity &areas, TGis_OLHs &managers);

    WeakRef<Tgis_ParcelModel> m_model;
    WeakRef<TEntity> m_areas;
    WeakRef<TGis_OLHs> m_olhs;
};

// Copies a second parcel model into the target (the tool's input).
class TJoinParcelModel : public TTool {
    PLUVO_CLASS(TJoinParcelModel, TTool)
public:
    Tgis_ParcelModel *ParcelModel() const { return ElementAs<Tgis_ParcelModel>(Input()); }
    void SetParcelModel(Tgis_ParcelModel *v) { SetInput(v); }
    Tgis_ParcelModel *ParcelModel1() const { return m_model1.get(); }
    void SetParcelModel1(Tgis_ParcelModel *v) { m_model1 = v; }
    Tgis_Majitele *Majitele() const { return m_majitele.get(); }
    void SetMajitele(Tgis_Majitele *v) { m_majitele = v; }
    bool ForestOnly() const { return m_forestOnly; }
    void SetForestOnly(bool v) { m_forestOnly = v; }
    bool SKPOnly() const { return m_skpOnly; }
    void SetSKPOnly(bool v) { m_skpOnly = v; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

protected:
    // The record of the owners list standing for `owner`: itself, the one
    // of the same number, or a copy added; none without a list or owner.
    Tgis_Majitel *ownerCopy(Tgis_Majitel *owner) const;

private:
    WeakRef<Tgis_ParcelModel> m_model1;
    WeakRef<Tgis_Majitele> m_majitele;
    bool m_forestOnly = false;
    bool m_skpOnly = false;
};

// Copies the selected parcel parts into the target model.
class TDuplicateParcelModelForSelect : public TJoinParcelModel {
    PLUVO_CLASS(TDuplicateParcelModelForSelect, TJoinParcelModel)
public:
    TEntity *Select() const { return m_select.get(); }
    void SetSelect(TEntity *v) { m_select = v; }
    TEntity *PARAreas() const { return m_parAreas.get(); }
    void SetPARAreas(TEntity *v) { m_parAreas = v; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    WeakRef<TEntity> m_select;
    WeakRef<TEntity> m_parAreas;
};

// Frees parts without geometry (and an owner record they leave empty),
// parcels, groups and cadastral areas left empty; counts what it freed.
class TSolveParcelModelMishMash : public TTool {
    PLUVO_CLASS(TSolveParcelModelMishMash, TTool)
public:
    Tgis_ParcelModel *ParcelModel() const { return ElementAs<Tgis_ParcelModel>(Input()); }
    void SetParcelModel(Tgis_ParcelModel *v) { SetInput(v); }
    TEntity *PARAreas() const { return m_parAreas.get(); }
    void SetPARAreas(TEntity *v) { m_parAreas = v; }
    bool SilentMode() const { return m_silent; }
    void SetSilentMode(bool v) { m_silent = v; }
    bool FreeEmptyItems() const { return m_freeEmptyItems; }
    void SetFreeEmptyItems(bool v)
    {
        m_freeEmptyItems = v;
        m_freeEmptyMajitel = v;
    }
    bool FreeEmptyMajitel() const { return m_freeEmptyMajitel; }
    void SetFreeEmptyMajitel(bool v) { m_freeEmptyMajitel = v; }
    int EmptyUnits() const { return m_emptyUnits; }

    void DoIt() override;

private:
    WeakRef<TEntity> m_parAreas;
    int m_emptyUnits = 0;
    bool m_silent = false;
    bool m_freeEmptyItems = false;
    bool m_freeEmptyMajitel = false;
};

// Frees empty parcel groups and numbers the others 1, 2, 3 ... by their
// order; a group numbered 0 keeps 0, the last of them comes first.
class TRenumberSkupinyParcel : public TTool {
    PLUVO_CLASS(TRenumberSkupinyParcel, TTool)
public:
    Tgis_ParcelModel *ParcelModel() const { return m_model.get(); }
    void SetParcelModel(Tgis_ParcelModel *v) { m_model = v; }
    void DoIt() override;

private:
    WeakRef<Tgis_ParcelModel> m_model;
};

// The parcel groups of each cadastral area get the area's colour: 1 to 12,
// then 14, then from 1 again.
class TSetPSKColorByKatastr : public TTool {
    PLUVO_CLASS(TSetPSKColorByKatastr, TTool)
public:
    Tgis_ParcelModel *ParcelModel() const { return m_model.get(); }
    void SetParcelModel(Tgis_ParcelModel *v) { m_model = v; }
    void DoIt() override;

private:
    WeakRef<Tgis_ParcelModel> m_model;
};

} // namespace pluvo
