/*
 * Walks a layer of parcel parts and reports the parcels whose parts do not all belong to one
 * parcel group. DoIt makes each layer element the Input in turn, and ProcessPar goes from that
 * part to its parcel and on to the parcel's other parts. The list of solved parcels keeps a parcel
 * with several parts in the layer from being reported once for each of them. GetErrorMsg reads the
 * Input, so the part concerned must be the Input when its error is added.
 */
#include "gis/forest-editing/checks/t_ParcelDuplicationCheck.h"

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/MessagePump.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TCHeckPARDuplication, TCheckTool, "t_ParcelDuplicationCheck")

void TCHeckPARDuplication::declareProperties(PropertyTable<TCHeckPARDuplication> &t)
{
    t.add("ARE_PAR", &Self::ARE_PAR, &Self::SetARE_PAR).stored(false);
}

Tgis_ParcelaCast *TCHeckPARDuplication::ParC() const
{
    return ElementAs<Tgis_ParcelaCast>(Input());
}

TOwnerEntity *TCHeckPARDuplication::SolvedParc()
{
    return m_solvedParc.getOrCreate(*this, QStringLiteral("SolvedParc"));
}

void TCHeckPARDuplication::DoIt()
{
    auto *layer = ElementAs<TEntity>(m_arePar.get());
    if (!layer)
        return;
    StartProgress(GetName(), 0, layer->GetLastIndex());
    for (int i = 0;; ++i) {
        layer = ElementAs<TEntity>(m_arePar.get());
        if (!layer || i >= layer->GetCount())
            break;
        SetInput(layer->Get(i));
        ProcessPar();
        StepProgress(i);
    }
}

void TCHeckPARDuplication::ProcessPar()
{
    Tgis_ParcelaCast *part = ParC();
    TGeometry *geometry = part ? part->Geometry() : nullptr;
    // A part turned away here does not put its parcel on the solved list, so a later part of the
    // same parcel can still have it examined.
    if (!geometry || !ErrorElementsOn(geometry).empty())
        return;
    Tgis_Parcela *parcel = part->Parcela();
    if (!parcel || SolvedParc()->IndexOf(parcel) >= 0)
        return;
    // Listed, not owned: the parcel stays where the model keeps it.
    SolvedParc()->AddElement(parcel);
    const Tgis_SkupinaParcel *group = part->SkupinaParcel();
    std::vector<Tgis_ParcelaCast *> parts;
    bool split = false;
    for (TElement *child : parcel->Children())
        if (auto *p = ElementAs<Tgis_ParcelaCast>(child)) {
            parts.push_back(p);
            // Groups are compared by pointer, and no group differs from any group: parts in A, A
            // and B, or in A, A and none, make the parcel split.
            split = split || p->SkupinaParcel() != group;
        }
    if (!split)
        return;
    for (Tgis_ParcelaCast *p : parts) {
        SetInput(p);
        SetError(GetErrorNumber());
        AddErrorElement();
    }
    SetInput(part);
}

QString TCHeckPARDuplication::GetErrorMsg()
{
    Tgis_ParcelaCast *part = ParC();
    if (!part)
        return QStringLiteral("?");
    // The part as the cadastre writes its parcel ("st. 45.2" rather than
    // "-45.2").
    return part->NameKN() + QStringLiteral(" (") + part->GetPropertyStringByName(QStringLiteral("SKUPAR_CIS")) +
           QStringLiteral(",") + part->GetPropertyStringByName(QStringLiteral("KU_KOD")) + QStringLiteral(")");
}

} // namespace pluvo
