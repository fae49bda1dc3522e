/*
 * Reworks the tree of a parcel model in place: cadastral areas hold parcels and parcel groups,
 * parcels hold parts, and a part is also linked to a group and an owner. One tool converts a
 * stored model by one version per run, two copy units from elsewhere into a target model, and the
 * others free, renumber or colour units. Their loops walk typed snapshots of the child lists,
 * because units are added, moved or deleted on the way. Layers of areas stand beside the tree, so
 * the tools that make or check parts also bring the layer into line. A completed run flags the
 * model and posts tm_ModelChanged once.
 */
#include "gis/models/parcels/build/t_ParcelModelMaintenance.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/port/ui/Host.h"

#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TUpgradeParcelModel, TTool, "t_ParcelModelMaintenance")
PLUVO_DEFINE_CLASS(TJoinParcelModel, TTool, "t_ParcelModelMaintenance")
PLUVO_DEFINE_CLASS(TDuplicateParcelModelForSelect, TJoinParcelModel, "t_ParcelModelMaintenance")
PLUVO_DEFINE_CLASS(TSolveParcelModelMishMash, TTool, "t_ParcelModelMaintenance")
PLUVO_DEFINE_CLASS(TRenumberSkupinyParcel, TTool, "t_ParcelModelMaintenance")
PLUVO_DEFINE_CLASS(TSetPSKColorByKatastr, TTool, "t_ParcelModelMaintenance")

namespace {

// The cadastral areas, parcels of an area's list and groups as typed
// lists, taken before a walk that may free some of them.
std::vector<Tgis_Katastr *> mntAreasOf(const Tgis_ParcelModel &model)
{
    std::vector<Tgis_Katastr *> out;
    for (TElement *e : model.Children())
        if (auto *k = ElementAs<Tgis_Katastr>(e))
            out.push_back(k);
    return out;
}

// Children of another type are left out, and a null collection gives an empty list, so callers
// pass Parcely() or SkupinyParcel() on without testing it. The pointers stay valid only while the
// items live: after a delete the list has to be taken again.
template <typename T> std::vector<T *> mntItemsOf(const TEntity *collection)
{
    std::vector<T *> out;
    if (collection)
        for (TElement *e : collection->Children())
            if (auto *item = ElementAs<T>(e))
                out.push_back(item);
    return out;
}

// A copy of a dynamic property list; none for any other list.
TProperties *mntListCopy(const TPropertyGeometryElement &from)
{
    auto *values = ElementAs<TDynamicProperties>(from.Properties());
    return values ? values->MakeSelfCopy() : nullptr;
}

// Called once at the end of a run, after the loops, so that receivers of the message do not meet a
// half-changed tree.
void mntModelChanged(TTool &tool, Tgis_ParcelModel &model)
{
    model.SetUpdateAll(true);
    tool.PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

} // namespace

// ---------------------------------------------------------------- upgrade

void TUpgradeParcelModel::declareProperties(PropertyTable<TUpgradeParcelModel> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("Areas", &Self::Areas, &Self::SetAreas);
    t.add("OLHs", &Self::OLHs, &Self::SetOLHs);
}

// One run makes one step: a model of version 1 leaves as version 2 and needs a second run, with
// OLHs set, to reach 3. A model already at 3 or above is left untouched, without a message.
void TUpgradeParcelModel::DoIt()
{
    Tgis_ParcelModel *model = m_model.get();
    TEntity *areas = m_areas.get();
    if (!model || !areas) {
        port::showMessage(QStringLiteral("Upgrade parcely: Hrubá chyba - není nastaven Parcel model nebo vrstva ploch !!!!"));
        return;
    }
    if (model->Version() >= 3)
        return;
    if (model->Version() == 2) {
        // Progress is open from here on, so each way out of this branch has to call EndProgress,
        // the one for the missing managers list included.
        StartProgress(QStringLiteral("Upgrade parcel verze 3.0 - LHO"), 0, areas->GetCount());
        if (!m_olhs.get()) {
            EndProgress();
            port::showMessage(QStringLiteral("Upgrade parcely: Hrubá chyba - není nastavena entita OLHs !!!!"));
            return;
        }
        upgradeManagers(*model, *areas, *m_olhs.get());
        EndProgress();
        mntModelChanged(*this, *model);
        return;
    }
    // A first area that is already a part shows that the layer has the newer layout. Only the
    // version number is corrected then; running upgradeToParts would find no parcels in such a
    // layer and empty it.
    if (areas->GetCount() > 0 && ElementAs<Tgis_ParcelaCast>(areas->Get(0))) {
        model->SetVersion(2);
        return;
    }
    StartProgress(QStringLiteral("Upgrade parcel verze 2.0"), 0, areas->GetCount());
    upgradeToParts(*model, *areas);
    EndProgress();
    mntModelChanged(*this, *model);
}

// Turns the OLH_ID and OLH_PR_TIT values in each part's dynamic list into a manager record linked
// to the part. Parts without a dynamic list or without OLH_ID are passed over, and keep an
// OLH_PR_TIT that stands alone.
void TUpgradeParcelModel::upgradeManagers(Tgis_ParcelModel &model, TEntity &areas, TGis_OLHs &managers)
{
    model.SetVersion(3);
    const std::vector<TElement *> all = areas.Children();
    for (std::size_t i = 0; i < all.size(); ++i) {
        SetProgress(int(i));
        auto *part = ElementAs<Tgis_ParcelaCast>(all[i]);
        auto *values = part ? ElementAs<TDynamicProperties>(part->Properties()) : nullptr;
        auto *id = values ? ElementAs<TTypeElement>(values->FindElementName(QStringLiteral("OLH_ID"))) : nullptr;
        if (!id)
            continue;
        auto *title = ElementAs<TTypeElement>(values->FindElementName(QStringLiteral("OLH_PR_TIT")));
        const QString text = values->GetPropertyStringByName(QStringLiteral("OLH_ID"));
        // An empty OLH_ID makes no record and no link, yet both values are still removed from the
        // list below.
        if (!text.isEmpty()) {
            TGis_OLH *manager = managers.CreateOLH_ID(text);
            if (title)
                manager->SetOLH_PR_TIT(values->GetPropertyStringByName(QStringLiteral("OLH_PR_TIT")));
            part->SetOLH(manager);
        }
        // Freed only now because both texts are read from the list by name above; after this the
        // part's link is the one place that holds the manager.
        values->FreeElement(id);
        if (title)
            values->FreeElement(title);
    }
}

// Works in two phases: first the parcels known only through their groups are entered in the parcel
// list of their cadastral area, then the geometry of each parcel in the layer moves to new parts.
// The layer is refilled with those parts at the end, and the version is raised last.
void TUpgradeParcelModel::upgradeToParts(Tgis_ParcelModel &model, TEntity &areas)
{
    // The IndexOf test keeps a parcel that the area already lists from being entered twice.
    for (Tgis_Katastr *k : mntAreasOf(model)) {
        SetProgressText(QStringLiteral("fáze 1/2. Katastr: ") + k->Nazev());
        for (Tgis_SkupinaParcel *g : mntItemsOf<Tgis_SkupinaParcel>(k->SkupinyParcel()))
            for (Tgis_Parcela *p : mntItemsOf<Tgis_Parcela>(g->Parcely()))
                if (!k->Parcely() || k->Parcely()->IndexOf(p) < 0)
                    k->SetNextParcela(p);
    }
    SetProgressText(QStringLiteral("fáze 2/2"));
    std::vector<Tgis_ParcelaCast *> made;
    const std::vector<TElement *> all = areas.Children();
    // Walks the layer from its end while progress still counts upwards: with 10 elements, i = 9
    // reports 0 and i = 0 reports 9.
    for (std::size_t i = all.size(); i-- > 0;) {
        SetProgress(int(all.size() - 1 - i));
        auto *parcel = ElementAs<Tgis_Parcela>(all[i]);
        if (!parcel)
            continue;
        TGeometry *geometry = parcel->Geometry();
        if (!geometry) {
            // Kept with its official area and title deed: only its parts
            // are missing, which a later import or the dialog can give it.
            TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr,
                                          QStringLiteral("Upgrade parcel verze 2.0: parcela ") + parcel->Designation() +
                                              QStringLiteral(" v katastru ") + QString::number(parcel->KU_KOD()) +
                                              QStringLiteral(" nemá geometrii, zůstává bez částí"))
                ->Post();
            continue;
        }
        // A parcel outside any cadastral area is put under the area numbered 0 before it gets
        // parts, so the new parts hang in the model's tree as well.
        if (!parcel->GetKatastr())
            model.CreateKatastrCislo(0)->SetNextParcela(parcel);
        // Each area of a multi-area becomes a part of its own. Any other geometry, or a multi-area
        // in which no area element is found, goes whole into a single part. The pieces are
        // collected first, so the walk over the children is over before SetGeometry hands them on.
        std::vector<TGeometry *> pieces;
        if (geometry->InheritsFrom(TMultiAreaElement::staticClass()))
            for (TElement *e : geometry->Children())
                if (auto *piece = ElementAs<TAreaElement>(e))
                    pieces.push_back(piece);
        if (pieces.empty())
            pieces.push_back(geometry);
        std::vector<Tgis_ParcelaCast *> parts;
        for (TGeometry *piece : pieces) {
            Tgis_ParcelaCast *part = parcel->CreateParCast();
            part->SetGeometry(piece);
            part->SetParZar(parcel->ParZar());
            part->SetKATPAR_KOD(parcel->KATPAR_KOD());
            part->SetBarva(parcel->Barva());
            part->SetZnacka(parcel->Znacka());
            // Each part needs its own copy, since a parcel with three pieces gives three parts
            // that are edited separately.
            if (TProperties *copy = mntListCopy(*parcel))
                part->SetProperties(copy);
            parts.push_back(part);
            made.push_back(part);
        }
        // Has to follow the loop: each turn copies the parcel's property list again, and the
        // pieces come from the parcel's geometry.
        parcel->SetGeometry(nullptr);
        parcel->SetProperties(nullptr);
        // The official area belongs to the whole parcel, so it passes to a part only when that
        // part is the whole parcel. With two or more parts it stays with the parcel alone.
        if (parts.size() == 1)
            parts.front()->SetVymera(parcel->Vymera());
        parcel->Update();
    }
    // Empties the layer through a copy of its list, as RemoveElement changes the list being
    // walked. Parcels without geometry leave the layer too, but remain in the model. The parts
    // follow in the order they were made, so those of the last parcel come first.
    for (TElement *e : std::vector<TElement *>(areas.Children()))
        areas.RemoveElement(e);
    for (Tgis_ParcelaCast *part : made)
        areas.AddElement(part);
    if (auto *rect = ElementAs<TRectEntity>(&areas))
        rect->ResetAndUpdate();
    model.SetVersion(2);
}

// ---------------------------------------------------------------- join and duplicate

void TJoinParcelModel::declareProperties(PropertyTable<TJoinParcelModel> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("ParcelModel1", &Self::ParcelModel1, &Self::SetParcelModel1);
    t.add("Majitele", &Self::Majitele, &Self::SetMajitele);
    t.add("ForestOnly", &Self::ForestOnly, &Self::SetForestOnly);
    t.add("SKPOnly", &Self::SKPOnly, &Self::SetSKPOnly);
}

QString TJoinParcelModel::NumberToPropertyName(int number)
{
    static const char *names[] = {"ParcelModel1", "ForestOnly", "SKPOnly"};
    return number >= 0 && number < 3 ? QLatin1String(names[number]) : TTool::NumberToPropertyName(number);
}

Tgis_Majitel *TJoinParcelModel::ownerCopy(Tgis_Majitel *owner) const
{
    Tgis_Majitele *owners = m_majitele.get();
    return owners && owner ? owners->CreateMajitelByMajitel(owner) : nullptr;
}

// Walks the source by cadastral area, parcel and part, and finds or makes the matching unit in the
// target by number, for parts by position. The source is only read.
void TJoinParcelModel::DoIt()
{
    Tgis_ParcelModel *target = ParcelModel();
    Tgis_ParcelModel *source = m_model1.get();
    if (!target || !source) {
        port::showMessage(QStringLiteral("Chybí jeden z modelů Parcel pro spojení!"));
        return;
    }
    // The owners list comes from the target's own DATA owner on each run and replaces one set
    // through Majitele. Without it the list is null and the owner step below is skipped.
    TElement *data = target->FindOwnerName(QStringLiteral("DATA"));
    auto *dataEntity = ElementAs<TEntity>(data);
    m_majitele = dataEntity ? dataEntity->FindChild<Tgis_Majitele>() : nullptr;
    for (Tgis_Katastr *k1 : mntAreasOf(*source)) {
        Tgis_Katastr *k = target->CreateKatastrCislo(k1->Cislo());
        // Source values that say nothing, a number of 0 or less and an empty name, do not
        // overwrite what the target area has.
        if (k1->Cislo_() > 0 && k1->Cislo_() != k->Cislo_())
            k->SetCislo_(k1->Cislo_());
        if (k1->Nazev() != k->Nazev() && !k1->Nazev().isEmpty())
            k->SetNazev(k1->Nazev());
        for (Tgis_Parcela *p1 : mntItemsOf<Tgis_Parcela>(k1->Parcely())) {
            Tgis_Parcela *p = k->CreateParcelaCislo(p1->PARCIS(), p1->PARPOD(), p1->KATUZE_KOD_PUV(), nullptr);
            for (Tgis_ParcelaCast *c1 : mntItemsOf<Tgis_ParcelaCast>(p1)) {
                Tgis_SkupinaParcel *g1 = c1->SkupinaParcel();
                // With ForestOnly, a part passes only if it has a group and that group is
                // connected to the forest.
                if (m_forestOnly && (!g1 || !g1->ForestConnected()))
                    continue;
                p->SetVymera(p1->Vymera());
                p->SetLV(p1->LV());
                p->SetKultura(p1->Kultura());
                p->SetPUPFL(p1->PUPFL());
                Tgis_SkupinaParcel *g = nullptr;
                if (g1) {
                    // With SKPOnly the number changes sign, so group 5 of the source becomes -5 in
                    // the target and does not merge with the target's own group 5. Number 0 stays
                    // 0.
                    g = k->CreateSkupinaParcelCislo(m_skpOnly ? -g1->Cislo() : g1->Cislo());
                    g->SetVymera(g1->Vymera());
                    g->SetKVAL_P(g1->KVAL_P());
                    g->SetKATPAR_KOD(g1->KATPAR_KOD());
                }
                // A part found at the same point is updated and keeps its geometry; only a newly
                // made part takes the geometry of the source.
                Tgis_ParcelaCast *c = p->GetParCastByXY(c1->GetX(), c1->GetY());
                if (!c) {
                    c = p->CreateParCast();
                    c->SetGeometry(c1->Geometry());
                }
                // An owner who holds the part through the whole cadastral area is set on the area,
                // not on the part. Only a different owner is recorded on the part itself.
                if (m_majitele.get()) {
                    Tgis_Majitel *whole = c1->KUMajitel();
                    if (whole && c1->GetMajitel() == whole)
                        k->SetMajitel(ownerCopy(whole));
                    else if (Tgis_Majitel *own = c1->GetMajitel())
                        c->SetMajitel(ownerCopy(own));
                }
                c->SetaID(c1->aID());
                c->SetKATPAR_KOD(c1->KATPAR_KOD());
                c->SetVymera(c1->Vymera());
                c->SetLVC(c1->LVC());
                c->SetParZar(c1->ParZar());
                c->SetPUPFLc(c1->PUPFLc());
                c->SetPKCIS(c1->PKCIS());
                c->SetPKPOD(c1->PKPOD());
                c->SetSuperID(c1->SuperID());
                c->SetBarva(c1->Barva());
                c->SetZnacka(c1->Znacka());
                c->SetPK_Dil(c1->PK_Dil());
                c->SetGP(c1->GP());
                c->SetPoznamka(c1->Poznamka());
                c->SetKulturaC(c1->KulturaC());
                c->SetNEP(c1->NEP());
                c->SetZmena(c1->Zmena());
                if (TProperties *copy = mntListCopy(*c1))
                    c->SetProperties(copy);
                c->SetSkupinaParcel(g);
            }
        }
    }
    mntModelChanged(*this, *target);
}

void TDuplicateParcelModelForSelect::declareProperties(PropertyTable<TDuplicateParcelModelForSelect> &t)
{
    t.add("Select", &Self::Select, &Self::SetSelect);
    t.add("PARAreas", &Self::PARAreas, &Self::SetPARAreas);
}

// Numbers 0 to 3 have their own meaning here, so other numbers go straight to TTool and not to the
// join, whose 0 to 2 name other properties.
QString TDuplicateParcelModelForSelect::NumberToPropertyName(int number)
{
    static const char *names[] = {"Select", "Majitele", "PARAreas", "ForestOnly"};
    return number >= 0 && number < 4 ? QLatin1String(names[number]) : TTool::NumberToPropertyName(number);
}

// Unlike the join, existing units of the target keep their values: area, parcel and group are
// filled only when created here. Parts are not matched by position, so each selected part yields a
// new one. The owners list is the one set through Majitele; it is not looked up.
void TDuplicateParcelModelForSelect::DoIt()
{
    Tgis_ParcelModel *target = ParcelModel();
    if (!target) {
        port::showMessage(QStringLiteral("Chybí Model Parcel!"));
        return;
    }
    TEntity *select = m_select.get();
    if (!select || select->GetCount() == 0)
        return;
    TEntity *layer = m_parAreas.get();
    for (Tgis_ParcelaCast *c1 : mntItemsOf<Tgis_ParcelaCast>(select)) {
        Tgis_Parcela *p1 = c1->Parcela();
        if (!p1)
            continue;
        Tgis_Katastr *k1 = p1->GetKatastr();
        Tgis_Katastr *k = target->GetKatastrCislo(c1->KU_KOD());
        const bool createdArea = !k;
        if (!k)
            k = target->CreateKatastrCislo(c1->KU_KOD());
        // The selected part already lies in the target. The loop stops, but the layer refresh and
        // the change message still follow, because earlier parts may have been copied.
        if (k == k1) {
            port::showMessage(QStringLiteral("Pokoušíte se duplikovat model parcel do sebe sama!"));
            break;
        }
        if (createdArea && k1) {
            k->SetCislo_(k1->Cislo_());
            k->SetNazev(k1->Nazev());
            k->SetMajitel(ownerCopy(k1->GetMajitel()));
        }
        Tgis_SkupinaParcel *g1 = c1->SkupinaParcel();
        Tgis_Parcela *p = k->GetParcelaCislo(p1->PARCIS(), p1->PARPOD(), p1->KATUZE_KOD_PUV());
        if (!p) {
            p = k->CreateParcelaCislo(p1->PARCIS(), p1->PARPOD(), p1->KATUZE_KOD_PUV(), nullptr);
            p->SetLV(p1->LV());
            p->SetKultura(p1->Kultura());
            p->SetPUPFL(p1->PUPFL());
            p->SetPK(p1->PK());
            p->SetVymera(p1->Vymera());
        }
        // CreateParCast of the model is given no parcel, so the area and the parcel have to be
        // made the actual ones first.
        target->SetActualKatastr(k);
        target->SetActualParcela(p);
        Tgis_ParcelaCast *c = target->CreateParCast();
        c->SetLVC(c1->LVC());
        c->SetParZar(c1->ParZar());
        c->SetPUPFLc(c1->PUPFLc());
        c->SetPKCIS(c1->PKCIS());
        c->SetPKPOD(c1->PKPOD());
        c->SetPK_Dil(c1->PK_Dil());
        c->SetSuperID(c1->SuperID());
        c->SetPK(p1->PK());
        c->SetVymera(c1->Vymera());
        c->SetKATPAR_KOD(c1->KATPAR_KOD());
        c->SetBarva(c1->Barva());
        c->SetZnacka(c1->Znacka());
        c->SetGeometry(c1->Geometry());
        if (TProperties *copy = mntListCopy(*c1))
            c->SetProperties(copy);
        if (layer)
            layer->AddElement(c);
        // An owner that comes from the cadastral area is not repeated on the part.
        if (Tgis_Majitel *own = c1->GetMajitel(); own && own != c1->KUMajitel())
            c->SetMajitel(ownerCopy(own));
        Tgis_SkupinaParcel *g = nullptr;
        if (g1) {
            g = k->GetSkupinaParcelCislo(g1->Cislo());
            if (!g) {
                g = k->CreateSkupinaParcelCislo(g1->Cislo());
                g->SetComment(g1->Comment());
                g->SetVymera(g1->Vymera());
                g->SetKATPAR_KOD(g1->KATPAR_KOD());
                g->SetKVAL_P(g1->KVAL_P());
                g->SetBarva(g1->Barva());
                g->SetZnacka(g1->Znacka());
            }
        }
        c->SetSkupinaParcel(g);
    }
    if (auto *rect = ElementAs<TRectEntity>(layer))
        rect->ResetAndUpdate();
    mntModelChanged(*this, *target);
}

// ---------------------------------------------------------------- empty units

void TSolveParcelModelMishMash::declareProperties(PropertyTable<TSolveParcelModelMishMash> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("PARAreas", &Self::PARAreas, &Self::SetPARAreas);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
    t.add("FreeEmptyItems", &Self::FreeEmptyItems, &Self::SetFreeEmptyItems);
    t.add("FreeEmptyMajitel", &Self::FreeEmptyMajitel, &Self::SetFreeEmptyMajitel);
    t.readOnly("EmptyUnits", &Self::EmptyUnits);
}

// Works from the bottom up, since a unit may become empty only when those below it are gone:
// parts, then their parcel, then the groups, then the area. For example, a parcel with two parts
// without geometry, one of them the last holding of its owner, counts 4: two parts, one owner, one
// parcel.
void TSolveParcelModelMishMash::DoIt()
{
    m_emptyUnits = 0;
    Tgis_ParcelModel *model = ParcelModel();
    if (!model) {
        port::showMessage(QStringLiteral("Model Parcel chybí nebo není modelem Parcel!"));
        return;
    }
    TEntity *layer = m_parAreas.get();
    std::vector<Tgis_Katastr *> areas = mntAreasOf(*model);
    for (auto k = areas.rbegin(); k != areas.rend(); ++k) {
        std::vector<Tgis_Parcela *> parcels = mntItemsOf<Tgis_Parcela>((*k)->Parcely());
        for (auto p = parcels.rbegin(); p != parcels.rend(); ++p) {
            int kept = 0;
            std::vector<Tgis_ParcelaCast *> parts = mntItemsOf<Tgis_ParcelaCast>(*p);
            for (auto c = parts.rbegin(); c != parts.rend(); ++c) {
                Tgis_ParcelaCast *part = *c;
                if (part->Geometry()) {
                    // A part with geometry that the layer lacks is added to it, so the run also
                    // completes the layer.
                    if (layer && layer->IndexOf(part) < 0)
                        layer->AddElement(part);
                    ++kept;
                    continue;
                }
                // The owner has to be read before the part is deleted, and its count tested
                // afterwards, when the part no longer holds a place there. Where the cadastral
                // area has an owner, no record is considered for freeing.
                Tgis_Majitel *owner = part->KUMajitel() ? nullptr : part->GetMajitel();
                delete part;
                ++m_emptyUnits;
                if (owner && owner->GetCount() == 0) {
                    delete owner;
                    ++m_emptyUnits;
                }
            }
            // Also true of a parcel that had no parts to begin with, such as one upgradeToParts
            // left without geometry.
            if (kept == 0) {
                delete *p;
                ++m_emptyUnits;
            }
        }
        // Groups come after the parcels because NoParcela and NoParcast depend on what the loop
        // above has freed.
        std::vector<Tgis_SkupinaParcel *> groups = mntItemsOf<Tgis_SkupinaParcel>((*k)->SkupinyParcel());
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            if ((*g)->NoParcela() && (*g)->NoParcast()) {
                delete *g;
                ++m_emptyUnits;
            }
        // An area with geometry of its own stays even when nothing is left in it.
        if ((*k)->NoParcela() && (*k)->NoSkupinaParcel() && !(*k)->Geometry()) {
            delete *k;
            ++m_emptyUnits;
        }
    }
    mntModelChanged(*this, *model);
    if (!m_silent)
        port::showMessage(QStringLiteral("V modelu Parcel bylo odstraněno ") + QString::number(m_emptyUnits) +
                          QStringLiteral(" prázdných jednotek"));
}

// ---------------------------------------------------------------- numbers and colours of groups

void TRenumberSkupinyParcel::declareProperties(PropertyTable<TRenumberSkupinyParcel> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
}

// Numbers follow the order of the collection, not the old numbers: groups 7, 0, 3 become 1, 0, 2,
// and the zero group then moves to the front. Negative numbers, as the join gives with SKPOnly,
// are replaced by positive ones too.
void TRenumberSkupinyParcel::DoIt()
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return;
    for (Tgis_Katastr *k : mntAreasOf(*model)) {
        Tgis_SkupinyParcel *collection = k->SkupinyParcel();
        std::vector<Tgis_SkupinaParcel *> groups = mntItemsOf<Tgis_SkupinaParcel>(collection);
        if (groups.empty())
            continue;
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            if ((*g)->NoParcela() && (*g)->NoParcast() && !(*g)->Geometry())
                delete *g;
        int next = 1;
        Tgis_SkupinaParcel *zero = nullptr;
        // The list is taken anew, since the earlier one may hold pointers to groups just deleted.
        for (Tgis_SkupinaParcel *g : mntItemsOf<Tgis_SkupinaParcel>(collection)) {
            if (g->Cislo() == 0)
                zero = g;
            else
                g->SetCislo(next++);
        }
        // An index of 0 means the group is already first, and nothing is moved.
        if (zero && collection->IndexOf(zero) > 0) {
            collection->RemoveElement(zero);
            collection->InsertElement(0, zero);
        }
    }
    mntModelChanged(*this, *model);
}

void TSetPSKColorByKatastr::declareProperties(PropertyTable<TSetPSKColorByKatastr> &t)
{
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
}

void TSetPSKColorByKatastr::DoIt()
{
    Tgis_ParcelModel *model = m_model.get();
    if (!model)
        return;
    // Starting from 0 gives the first area colour 1; the thirteenth gets 14 and the fourteenth 1
    // again. The colour also advances for an area without groups, so it depends on the area's
    // place in the model.
    int colour = 0;
    for (Tgis_Katastr *k : mntAreasOf(*model)) {
        // 1 to 12, then 14 (13 is left out), then from 1 again.
        colour = colour == 12 ? 14 : colour == 14 ? 1 : colour + 1;
        for (Tgis_SkupinaParcel *g : mntItemsOf<Tgis_SkupinaParcel>(k->SkupinyParcel()))
            g->SetBarva(colour);
    }
    mntModelChanged(*this, *model);
}

} // namespace pluvo
