/*
 * Finds what lies under a model point by walking from cadastral areas through their groups, or
 * directly through parcels, down to single parts. DoIt clears the parcel and part, then search
 * tries the group kept as output from the last point before it walks the model. TestForXY judges
 * one group and findPartIn one list of parcels or parts; both leave the part they hit in the
 * members, where it is read after DoIt. Without a model, DoIt returns and earlier results stay.
 */
#include "gis/models/parcels/t_ParcelModelSelector.h"

#include "platform/core/world/e_World.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TParcelModelSelector, TFrameSelector, "t_ParcelModelSelector")

void TParcelModelSelector::declareProperties(PropertyTable<TParcelModelSelector> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("SelectByParcely", &Self::SelectByParcely, &Self::SetSelectByParcely);
    t.add("ActualKatastr", &Self::ActualKatastr, &Self::SetActualKatastr);
    t.add("ActualSkupinaParcel", &Self::ActualSkupinaParcel, &Self::SetActualSkupinaParcel).stored(false);
    t.add("ActualParcela", &Self::ActualParcela, &Self::SetActualParcela).stored(false);
    t.add("ActualParCast", &Self::ActualParCast, &Self::SetActualParCast).stored(false);
}

TElement *FindModelInProjectData(const ClassInfo &c)
{
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    auto *data = objects ? dynamic_cast<TEntity *>(objects->FindElementName(QStringLiteral("Data"))) : nullptr;
    return data ? data->FindElementClass(c) : nullptr;
}

namespace {

std::function<QString(const QString &)> &projectLayerRoles()
{
    static std::function<QString(const QString &)> roles;
    return roles;
}

} // namespace

void SetProjectLayerRoles(std::function<QString(const QString &role)> pathOfRole)
{
    projectLayerRoles() = std::move(pathOfRole);
}

TEntity *ProjectLayerOfRole(const QString &role)
{
    const QString path = projectLayerRoles() ? projectLayerRoles()(role) : QString();
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    auto *projectData = objects ? dynamic_cast<TEntity *>(objects->FindElementName(QStringLiteral("Data"))) : nullptr;
    // The path ends with the layer's name under the data.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // "ObjectModel.DATA.Lesy" gives "Lesy". A path without a dot is taken whole, and one that ends
    // in a dot gives an empty name and so no layer.
    const QString name = dot < 0 ? path : path.mid(dot + 1);
    return projectData && !name.isEmpty() ? ElementAs<TEntity>(projectData->FindElementName(name)) : nullptr;
}

TParcelModelSelector::TParcelModelSelector()
{
    FindInput();
}

void TParcelModelSelector::FindInput()
{
    m_model = ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
}

bool TParcelModelSelector::findPartIn(TRectEntity *collection, bool parcels, bool setParcel)
{
    if (!collection || !collection->PointIsInside(X(), Y()))
        return false;
    auto hit = [&](TElement *e) -> Tgis_ParcelaCast * {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        return part && part->IsHitByXY(X(), Y(), 0) ? part : nullptr;
    };
    for (TElement *e : collection->Children()) {
        if (parcels) {
            auto *parcel = ElementAs<Tgis_Parcela>(e);
            if (!parcel)
                continue;
            for (TElement *child : parcel->Children())
                if (Tgis_ParcelaCast *part = hit(child)) {
                    m_parCast = part;
                    if (setParcel)
                        m_parcela = parcel;
                    return true;
                }
        } else if (Tgis_ParcelaCast *part = hit(e)) {
            m_parCast = part;
            // Here the list holds the parts themselves, so the parcel is asked of the part;
            // setParcel has no say in this branch.
            m_parcela = part->Parcela();
            return true;
        }
    }
    return false;
}

bool TParcelModelSelector::TestForXY(Tgis_SkupinaParcel *group)
{
    if (!group)
        return false;
    ++m_groupTests;
    // A group with an outline of its own is judged by that outline, and parcel and part are not
    // looked for. SelectByParcely, or a group without geometry, sends the test down to the parts
    // instead.
    if (!m_selectByParcely && !group->NoGeometry()) {
        if (!group->PointIsInside(X(), Y()))
            return false;
        return group->IsHitByXY(X(), Y(), 0);
    }
    if (findPartIn(group->Parcely(), true, true))
        return true;
    return findPartIn(group->ParCasti(), false, true);
}

void TParcelModelSelector::DoIt()
{
    if (!m_model)
        return;
    // Cleared before the search because a hit on a group's outline names neither, and the last
    // point's parcel and part would otherwise remain.
    m_parcela = nullptr;
    m_parCast = nullptr;
    if (Busy())
        return;
    SetBusy(true);
    search();
    SetBusy(false);
}

void TParcelModelSelector::search()
{
    // On a hit the output and the area stay as the earlier search left them. On a miss both are
    // cleared and the walk starts from the first area.
    if (Tgis_SkupinaParcel *cached = ActualSkupinaParcel(); cached && TestForXY(cached))
        return;
    m_katastr = nullptr;
    SetOutput(nullptr);
    Tgis_ParcelModel *model = m_model;
    for (TElement *child : model->Children()) {
        auto *area = ElementAs<Tgis_Katastr>(child);
        if (!area || !area->PointIsInside(X(), Y()))
            continue;
        // An area hit by its own outline is kept even when no group or parcel is found in it, and
        // the walk goes on, so a later area can still replace it.
        if (!area->NoGeometry() && area->IsHitByXY(X(), Y(), 0))
            m_katastr = area;
        if (!area->NoSkupinaParcel()) {
            for (TElement *g : area->SkupinyParcel()->Children()) {
                auto *group = ElementAs<Tgis_SkupinaParcel>(g);
                if (group && TestForXY(group)) {
                    SetOutput(group);
                    m_katastr = area;
                    return;
                }
            }
        } else if (!area->NoParcela()) {
            // Without groups the part is found through the area's parcels;
            // its parcel is named as well, as the group test names it.
            if (findPartIn(area->Parcely(), true, true)) {
                m_katastr = area;
                return;
            }
        }
    }
}

} // namespace pluvo
