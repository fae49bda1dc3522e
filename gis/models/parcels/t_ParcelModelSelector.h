#pragma once

// TParcelModelSelector: the cadastral area, parcel group, parcel and part
// under a model point. The parcel group found is the tool's output and the
// first thing tested at the next point, so a run of points on one group
// costs one group test each. Every element found is held as a reference
// that reads none once the element is freed.

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/forms/t_InterfaceTool.h"

#include <functional>

namespace pluvo {

// The first child of the class under the object model's element named
// "Data" (any letter case); none without a world, the element or a child.
TElement *FindModelInProjectData(const ClassInfo &c);

// The layer of the project's data that plays a role of the map window's
// installed tools ("CastiParcel", "LinieSkupin", ...) as the program's role
// choices answer it; none when the role is not chosen, its layer is not in
// the data or the program answers no roles (scripts, tests).
TEntity *ProjectLayerOfRole(const QString &role);
// How the program answers a role: the chosen layer's path from the world
// ("ObjectModel.DATA.<layer>"), empty when none is chosen.
void SetProjectLayerRoles(std::function<QString(const QString &role)> pathOfRole);

class TParcelModelSelector : public TFrameSelector {
    PLUVO_CLASS(TParcelModelSelector, TFrameSelector)
public:
    TParcelModelSelector();

    void FindInput() override;
    void DoIt() override;
    // Whether the point lies on the group; sets the parcel and part found
    // on the way.
    bool TestForXY(Tgis_SkupinaParcel *group);

    Tgis_ParcelModel *ParcelModel() const { return m_model; }
    void SetParcelModel(Tgis_ParcelModel *m) { m_model = m; }
    bool SelectByParcely() const { return m_selectByParcely; }
    void SetSelectByParcely(bool v) { m_selectByParcely = v; }
    Tgis_Katastr *ActualKatastr() const { return m_katastr; }
    void SetActualKatastr(Tgis_Katastr *k) { m_katastr = k; }
    Tgis_SkupinaParcel *ActualSkupinaParcel() const { return ElementAs<Tgis_SkupinaParcel>(Output()); }
    void SetActualSkupinaParcel(Tgis_SkupinaParcel *g) { SetOutput(g); }
    Tgis_Parcela *ActualParcela() const { return m_parcela; }
    void SetActualParcela(Tgis_Parcela *p) { m_parcela = p; }
    Tgis_ParcelaCast *ActualParCast() const { return m_parCast; }
    void SetActualParCast(Tgis_ParcelaCast *p) { m_parCast = p; }

    // Group hit tests made since the selector was made (the cache's proof).
    int GroupTests() const { return m_groupTests; }

private:
    void search();
    // The first part of the parcels' children hit at the point.
    bool findPartIn(TRectEntity *parts, bool partsAreParcels, bool setParcel);

    WeakRef<Tgis_ParcelModel> m_model;
    WeakRef<Tgis_Katastr> m_katastr;
    WeakRef<Tgis_Parcela> m_parcela;
    WeakRef<Tgis_ParcelaCast> m_parCast;
    bool m_selectByParcely = false;
    int m_groupTests = 0;
};

} // namespace pluvo
