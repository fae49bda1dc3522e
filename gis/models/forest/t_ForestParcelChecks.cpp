/*
 * Ties stands or stand groups to the parcel group found under them and collects the units with
 * findings. DoIt walks the layer, asks a TParcelModelSelector for the parcel group at the point of
 * an area part, writes the link and fills two lists below a new output entity. The derived check
 * reuses this DoIt and swaps the layer, the checked class and the texts through virtual methods.
 * The two counters feed the progress text, the closing message and Error.
 */
#include "gis/models/forest/t_ForestParcelChecks.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCheckForestParcelDetailConnection, TTool, "t_ForestParcelChecks")
PLUVO_DEFINE_CLASS(TCHeckForestParcelZAKConnection, TCheckForestParcelDetailConnection, "t_ForestParcelChecks")

void TCheckForestParcelDetailConnection::declareProperties(PropertyTable<TCheckForestParcelDetailConnection> &t)
{
    t.add("DetLayer", &Self::DetLayer, &Self::SetDetLayer);
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
}

void TCHeckForestParcelZAKConnection::declareProperties(PropertyTable<TCHeckForestParcelZAKConnection> &t)
{
    // This is the layer the stand check walks, since CheckedLayer() is overridden; DetLayer plays
    // no part in it.
    t.add("ZAKLayer", &Self::ZAKLayer, &Self::SetZAKLayer);
}

const ClassInfo &TCheckForestParcelDetailConnection::CheckedClass() const
{
    // linkUnitToGroup has to know the class returned here: units of another class would be checked
    // and counted, but get no link.
    return Tgis_PorostniSkupina::staticClass();
}

const ClassInfo &TCHeckForestParcelZAKConnection::CheckedClass() const
{
    return Tgis_Porost::staticClass();
}

const TCheckForestParcelDetailConnection::Texts &TCheckForestParcelDetailConnection::CheckTexts() const
{
    // Filled by position, so the order must follow the fields of Texts. progressTail starts with a
    // blank because it is joined straight to a number: 2 missing and 1 on several read "2 SKP
    // chybí a 1 Skupin ve více SKP".
    static const Texts texts{"Není nastavena vrstva ploch DETailu",
                             "Chyby propojení DETailu na parcely",
                             "Pod částí skupiny chybí parcela",
                             "Skupina ve více SKP",
                             " Skupin ve více SKP",
                             "por.sk ve více SKP"};
    return texts;
}

const TCheckForestParcelDetailConnection::Texts &TCHeckForestParcelZAKConnection::CheckTexts() const
{
    static const Texts texts{"Není nastavena vrstva ploch ZAKu",
                             "Chyby propojení ZAKu na parcely",
                             "Pod částí porostu chybí parcela",
                             "Porost ve více SKP",
                             " Porostů ve více SKP",
                             "por. ve více SKP"};
    return texts;
}

namespace {

// Writes the parcel link of a stand or stand group.
void linkUnitToGroup(Tgis_ForestUnit *unit, Tgis_SkupinaParcel *group)
{
    if (auto *standGroup = ElementAs<Tgis_PorostniSkupina>(unit))
        standGroup->SetSkupinaParcel(group);
    else if (auto *stand = ElementAs<Tgis_Porost>(unit))
        stand->SetSkupinaParcel(group);
}

TOwnerEntity *namedList(TEntity &owner, const char *name)
{
    auto *list = new TOwnerEntity;
    list->SetName(QString::fromUtf8(name));
    owner.AddElement(list);
    return list;
}

} // namespace

void TCheckForestParcelDetailConnection::DoIt()
{
    // Reset before the early returns, so that they leave 0 and not the count of the previous run.
    SetError(0);
    const Texts &texts = CheckTexts();
    TEntity *layer = CheckedLayer();
    if (!layer) {
        port::showMessage(QString::fromUtf8(texts.noLayer));
        return;
    }
    auto selector = std::make_unique<TParcelModelSelector>();
    // A model set by the caller wins; without one the selector's own model is taken and kept as
    // ParcelModel.
    if (Tgis_ParcelModel *given = ParcelModel())
        selector->SetParcelModel(given);
    else
        SetParcelModel(selector->ParcelModel());
    Tgis_ParcelModel *model = ParcelModel();
    if (!model) {
        port::showMessage(QStringLiteral("Nelze najít Model parcel"));
        return;
    }
    model->SetUpdateAll(true);

    const int layerCount = layer->GetCount();
    StartProgress(QStringLiteral("Kontrola propojení Lesa a parcel"), 0, layerCount - 1);
    int missing = 0, several = 0;
    auto *output = namedList(*this, texts.output);
    SetOutput(output);
    const WeakRef<TEntity> missingList = namedList(*output, texts.missing);
    const WeakRef<TEntity> severalList = namedList(*output, texts.several);
    // The walk gets the state of this reference and of the two lists as its condition for going
    // on, so it does not continue with a selector or list that has been freed.
    const WeakRef<TParcelModelSelector> heldSelector = selector.get();
    // One point stands for the whole part: a part reaching over two parcel groups gets the one at
    // its X, Y, and the other is not looked for.
    auto groupAt = [&](const TRectEntity *part) {
        heldSelector->SetX(part->GetX());
        heldSelector->SetY(part->GetY());
        heldSelector->DoIt();
        return heldSelector->ActualSkupinaParcel();
    };
    auto list = [&](const WeakRef<TEntity> &into, TElement *unit, int &counter) {
        ++counter;
        if (TEntity *target = into.get())
            target->AddElement(unit);
        SetProgressText(QString::number(missing) + QStringLiteral(" SKP chybí a ") + QString::number(several) +
                        QString::fromUtf8(texts.progressTail));
    };
    const ClassInfo &checked = CheckedClass();
    WalkChildren<Tgis_ForestUnit>(
        this, layer, 1, [&] { return bool(heldSelector) && bool(missingList) && bool(severalList); },
        [&](Tgis_ForestUnit &unit, int) {
            TGeometry *geometry = unit.Geometry();
            // Classes derived from the checked one count too; a unit without geometry is passed
            // over and is no finding.
            if (!unit.InheritsFrom(checked) || !geometry)
                return;
            if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
                Tgis_SkupinaParcel *first = nullptr;
                // Loops over a copy, so a change to the multi-area's list of children during the
                // look-ups cannot upset the iteration.
                for (TElement *p : std::vector<TElement *>(multi->Children())) {
                    auto *part = ElementAs<TRectEntity>(p);
                    if (!part)
                        continue;
                    Tgis_SkupinaParcel *group = groupAt(part);
                    if (!group) {
                        list(missingList, &unit, missing);
                        continue;
                    }
                    // With parts on G, none, G, H, none, the first links the unit to G, the second
                    // adds one to missing, the fourth adds one to several and ends the loop. The
                    // fifth is not looked at, and Error grows by 2.
                    if (!first) {
                        first = group;
                        linkUnitToGroup(&unit, group);
                    } else if (group != first) {
                        list(severalList, &unit, several);
                        break;
                    }
                }
            } else {
                Tgis_SkupinaParcel *group = groupAt(geometry);
                // Written even when null, which clears the link of an earlier run.
                linkUnitToGroup(&unit, group);
                if (!group)
                    list(missingList, &unit, missing);
            }
        });
    EndProgress();
    SetError(missing + several);
    if (!m_silentMode)
        port::showMessage(QStringLiteral("Hotovo, ") + QString::number(layerCount) +
                          QStringLiteral(" ploch aktualizováno, ") + QString::number(missing) +
                          QStringLiteral(" skupin parcel nenalezeno, ") + QString::number(several) +
                          QString::fromUtf8(texts.messageTail));
}

} // namespace pluvo
