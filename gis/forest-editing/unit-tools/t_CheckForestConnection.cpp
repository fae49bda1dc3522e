/*
 * Hangs the stand groups of a layer under the stands found at their position in the forest model
 * and collects those it cannot place cleanly. DoIt settles the layer and model, creates the output
 * entity with its two lists, then walks the groups and asks one shared selector for the stand at
 * each position. Stands found go to attach, which uses them directly or only as a guide to the
 * right Dilec. The layer, model, lists and selector are held by weak references, so their
 * disappearance can be noticed.
 */
#include "gis/forest-editing/unit-tools/t_CheckForestConnection.h"

#include "gis/models/forest/t_ForestModelSelector.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCheckForestConnection, TTool, "t_CheckForestConnection")

void TCheckForestConnection::declareProperties(PropertyTable<TCheckForestConnection> &t)
{
    t.add("DetLayer", &Self::DetLayer, &Self::SetDetLayer);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("FixPorost", &Self::FixPorost, &Self::SetFixPorost);
}

// Without FixPorost the group simply goes under the stand found. With it, that stand only supplies
// the Dilec, and the group goes under the stand CreatePorostName returns for the designation; if
// the model, Dilec or result is missing, the group stays where it was.
void TCheckForestConnection::attach(Tgis_PorostniSkupina &group, Tgis_Porost &stand, const QString &designation)
{
    if (!m_fixPorost) {
        group.Set_Porost(&stand);
        return;
    }
    // The group keeps its own stand's designation, in the sub-compartment
    // its area lies in.
    Tgis_ForestModel *model = m_model.get();
    Tgis_Dilec *dilec = stand.Get_Dilec();
    if (!model || !dilec)
        return;
    // CreatePorostName receives only the designation, so the Dilec must be made the actual one
    // first.
    model->SetActualDilec(dilec);
    if (Tgis_Porost *own = model->CreatePorostName(designation))
        group.Set_Porost(own);
}

void TCheckForestConnection::DoIt()
{
    TEntity *layer = m_detLayer.get();
    if (!layer) {
        port::showMessage(QStringLiteral("Není nastavena vrstva ploch DETailu"));
        return;
    }
    auto selector = std::make_unique<TForestModelSelector>();
    selector->SetFrameClassName(QStringLiteral("Tgis_Porost"));
    if (m_model)
        selector->SetForestModel(m_model.get());
    else
        selector->FindInput();
    // Whether the model was set beforehand or found by FindInput, it is read back here, so attach
    // and later runs use the same one.
    m_model = selector->ForestModel();
    if (!m_model) {
        port::showMessage(QStringLiteral("Nelze najít Model LHC"));
        return;
    }
    m_model->SetUpdateAll(true);
    const int count = layer->GetCount();
    StartProgress(QStringLiteral("Kontrola propojení Lesa(DET) a Lesa(ZAK)"), 0, count - 1);
    int missing = 0, several = 0;
    auto *output = new TOwnerEntity;
    output->SetName(QStringLiteral("Chyby propojení DETailu na ZAK"));
    AddElement(output);
    SetOutput(output);
    auto list = [output](const char *name) {
        auto *l = new TOwnerEntity;
        l->SetName(QString::fromUtf8(name));
        output->AddElement(l);
        return WeakRef<TEntity>(l);
    };
    const WeakRef<TEntity> missingList = list("Pod částí skupiny chybí porost");
    const WeakRef<TEntity> severalList = list("Skupina ve více porostech");
    const WeakRef<TForestModelSelector> held = selector.get();
    // The counter is a reference to missing or several, so raising it first makes the progress
    // text include this group. The count rises even if the list has gone.
    auto record = [&](const WeakRef<TEntity> &into, Tgis_PorostniSkupina &group, int &counter) {
        ++counter;
        if (TEntity *target = into.get())
            target->AddElement(&group);
        SetProgressText(QString::number(missing) + QStringLiteral(" Porostů chybí a ") + QString::number(several) +
                        QStringLiteral(" Skupin ve více porostech"));
    };
    // Only the X/Y point of the geometry is tested, not its whole extent.
    auto standAt = [&](const TRectEntity &part) {
        held->SetX(part.GetX());
        held->SetY(part.GetY());
        held->DoIt();
        return ElementAs<Tgis_Porost>(held->ActualFrame());
    };
    WalkChildren<Tgis_PorostniSkupina>(
        this, layer, 1, [&] { return bool(held) && bool(m_model); },
        [&](Tgis_PorostniSkupina &group, int) {
            TGeometry *geometry = group.Geometry();
            if (!geometry)
                return;
            const Tgis_Porost *own = group.Get_Porost();
            const QString ownName = own ? own->GetName() : QString();
            // Taken before attach can change the group's stand. A stand named "B12" gives "B"; no
            // stand or an empty name gives one space.
            const QString designation = ownName.isEmpty() ? QStringLiteral(" ") : ownName.left(1);
            if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
                Tgis_Porost *first = nullptr;
                // The first part with a stand decides where the group goes; later parts are only
                // compared with it. Parts lying in A, in none and in B attach the group to A, add
                // one to missing and one to several, then end the loop. Each part without a stand
                // counts separately, so missing can exceed the number of groups.
                for (TElement *p : std::vector<TElement *>(multi->Children())) {
                    auto *part = ElementAs<TRectEntity>(p);
                    if (!part)
                        continue;
                    Tgis_Porost *stand = standAt(*part);
                    if (!stand) {
                        record(missingList, group, missing);
                    } else if (!first) {
                        first = stand;
                        attach(group, *stand, designation);
                    } else if (stand != first) {
                        record(severalList, group, several);
                        break;
                    }
                }
            } else if (Tgis_Porost *stand = standAt(*geometry)) {
                attach(group, *stand, designation);
            } else {
                record(missingList, group, missing);
            }
        });
    selector.reset();
    port::showMessage(QStringLiteral("Hotovo, ") + QString::number(count) + QStringLiteral(" ploch aktualizováno, ") +
                      QString::number(missing) + QStringLiteral(" porostů nenalezeno, ") + QString::number(several) +
                      QStringLiteral("por.sk ve více porostech"));
}

} // namespace pluvo
