/*
 * Finds compartments and stand groups in the world's object model and adds up the areas of the
 * overlays that belong to a map element. The look-up object walks the model once, at construction,
 * and keeps its compartments by case-folded name; later queries start from that index and descend
 * through nested named collections. The tallies work the other way, starting at an element and
 * going up through its owners to the overlays, whose areas are summed per key in hectares. The
 * dominant-value functions and the parcel note are built on those tallies. Missing levels give
 * empty results, and the group search also adds text to a message.
 */
#include "gis/models/forest/lookup/ForestModelLookup.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace pluvo {

namespace {

const QString kData = QStringLiteral("DATA");
const QString kLhc = QStringLiteral("LHC");
// The name of an overlay's owner decides which tallies see it: the parcel tallies ask for
// OverlayPAR, the tallies by a named property for OVERLAY.
const QString kOverlay = QStringLiteral("OVERLAY");
const QString kOverlayPar = QStringLiteral("OverlayPAR");

// A dynamic_cast of a null pointer yields null, so a null parent, a parent that is not an entity,
// a missing name and a child that is not an entity all end in nullptr. Callers can therefore chain
// levels with one test each.
TEntity *childEntity(const TElement *parent, const QString &name)
{
    auto *entity = dynamic_cast<const TEntity *>(parent);
    return entity ? dynamic_cast<TEntity *>(entity->FindElementName(name)) : nullptr;
}

// The forest model of the world's object model; without it the message
// names the element that is missing.
TEntity *forestModelOfWorld(QString &message)
{
    // Each step down tests the one before it, so a missing world, a missing object model and a
    // missing DATA element share one message. On success the message is left as the caller passed
    // it.
    TWorld *world = World();
    TEntity *objects = world ? world->ObjectModel() : nullptr;
    TEntity *data = objects ? dynamic_cast<TEntity *>(objects->FindElementName(kData)) : nullptr;
    if (!data) {
        message = QStringLiteral(" Element DATA v objectmodelu nenalezen");
        return nullptr;
    }
    TEntity *lhc = childEntity(data, kLhc);
    if (!lhc)
        message = QStringLiteral(" Element LHC v objectmodelu nenalezen");
    return lhc;
}

// Every compartment collection ("Oddeleni") of every district ("LS") of
// every forest unit, in order.
template <typename Visit> void forEachCompartmentCollection(TEntity *forestModel, Visit &&visit)
{
    // A null model visits nothing, which lets a look-up be built without a model and simply hold
    // an empty index.
    if (!forestModel)
        return;
    for (TElement *unit : forestModel->Children())
        if (TEntity *districts = childEntity(unit, QStringLiteral("LS")))
            for (TElement *district : districts->Children())
                if (TEntity *compartments = childEntity(district, QStringLiteral("Oddeleni")))
                    visit(*compartments);
}

// The children of the named collection of each element, the first child
// of each that is named so (letter case aside).
std::vector<TElement *> namedInCollections(const std::vector<TElement *> &elements, const QString &collection,
                                           const QString &name)
{
    // Each element adds at most one hit, so the result is never longer than the input. Elements
    // without the collection or the name drop out, and the order of the rest is kept.
    std::vector<TElement *> found;
    for (TElement *element : elements)
        if (TEntity *items = childEntity(element, collection))
            if (TElement *hit = items->FindElementName(name))
                found.push_back(hit);
    return found;
}

// A null QChar must become an empty string, since QString(QChar()) would be a string of length one
// holding a NUL character.
QString designation(QChar c)
{
    return c.isNull() ? QString() : QString(c);
}

// ------------------------------------------------------------ tallies

// Every full overlay of the collection that covers the element, in the
// order of the element's owners.
template <typename Visit>
void forEachOverlay(const TElement *element, const QString &collection, Visit &&visit)
{
    if (!element)
        return;
    // An overlay is found through the element's owners, which also include other entities; the
    // cast drops those, and a null owner with them. The visitor must not change the ownership of
    // the element, because the loop goes by index over the live list.
    for (int i = 0; i < element->GetOwnersCount(); ++i) {
        auto *overlay = dynamic_cast<const TOverlayGeometryElement *>(element->GetOwnerEntity(i));
        if (overlay && overlay->IsFull() && overlay->FindOwnerName(collection))
            visit(*overlay);
    }
}

// Entries stand in the order their keys first appeared, and dominantOf relies on that order for
// ties. Keys 3, 7, 3 with 0.5, 1.0 and 0.25 ha give two entries: 3 with 0.75 and 7 with 1.0. Keys
// are compared with their letter case.
void addToTally(TPoleOvrl &tally, const QString &key, double hectares)
{
    auto it = std::find_if(tally.A.begin(), tally.A.end(),
                           [&](const TPoleOvrlPolozka &e) { return e.NAZEV == key; });
    if (it == tally.A.end()) {
        tally.A.push_back({key, 0.0});
        // The push_back may move the vector's storage, so the iterator from the search is no
        // longer valid and is taken anew.
        it = tally.A.end() - 1;
    }
    it->Plocha += hectares;
}

double hectares(const TOverlayGeometryElement &overlay)
{
    // Converts square metres to hectares: 25000 becomes 2.5.
    return overlay.Area() / 10000.0;
}

const Tgis_Parcela *parcelOf(const TElement *part)
{
    return part ? dynamic_cast<const Tgis_Parcela *>(part->FindOwnerClass(Tgis_Parcela::staticClass()))
                : nullptr;
}

// Text that is not a whole number, the empty text included, reads as 0, because QString::toInt
// returns 0 on failure. A caller cannot tell that from a stored 0.
int intProperty(const TElement *element, const char *name)
{
    return element->GetPropertyStringByName(QString::fromLatin1(name)).trimmed().toInt();
}

// A tally of the parcel overlays by a key of the covered parcel part;
// overlays whose part answers no key (no parcel) add nothing.
template <typename Key> void tallyParcelOverlays(const TElement *element, TPoleOvrl &tally, Key &&key)
{
    ClearOverlayTally(tally);
    forEachOverlay(element, kOverlayPar, [&](const TOverlayGeometryElement &overlay) {
        if (const std::optional<QString> k = key(*overlay.A2()))
            addToTally(tally, *k, hectares(overlay));
    });
}

// The map element's area in hectares.
double mapArea(const TElement *element)
{
    if (auto *unit = dynamic_cast<const Tgis_ForestUnit *>(element))
        return unit->Plocha();
    return element ? TextToFloat(element->GetPropertyStringByName(QStringLiteral("Plocha"))) : 0.0;
}

// Picks the entry with the largest summed area and gives its share of the element's own area, not
// of the tally's total. With entries of 1.5 and 0.4 ha on an element of 2.0 ha the first wins with
// a share of 0.75. An empty tally gives an empty value.
void dominantOf(const TElement *element, const TPoleOvrl &tally, QString &value, double &share,
                QStringList *memo)
{
    const TPoleOvrlPolozka *best = nullptr;
    // Starting below zero lets an entry of area 0 still be chosen when nothing larger exists.
    double largest = -1;
    for (const TPoleOvrlPolozka &entry : tally.A) {
        if (memo)
            memo->append(entry.NAZEV + QStringLiteral("  ") + FormatFloatWidth(0, 2, entry.Plocha));
        // The strict comparison keeps the earlier of two equal areas, so a tie goes to the key met
        // first.
        if (entry.Plocha > largest) {
            largest = entry.Plocha;
            best = &entry;
        }
    }
    value = best ? best->NAZEV : QString();
    // An area up to 0.000001 ha, which is 0.01 square metres, gives share 0 instead of a division
    // by nearly nothing; the value found above is still returned.
    const double area = mapArea(element);
    // An empty tally leaves -1 over the area: a negative share that no
    // threshold of a caller accepts.
    share = area <= 0.000001 ? 0.0 : largest / area;
}

} // namespace

// ------------------------------------------------------------ look-ups

bool CheckForestDataInObjectModel(QString &message)
{
    QString found;
    TEntity *forestModel = forestModelOfWorld(found);
    if (!forestModel) {
        message = found;
        return false;
    }
    // One compartment collection is enough, even an empty one, as its children are not looked at.
    // If the model exists but has no such collection the result is false and the message stays
    // untouched.
    bool any = false;
    forEachCompartmentCollection(forestModel, [&](TEntity &) { any = true; });
    return any;
}

ForestModelLookup::ForestModelLookup()
{
    // The message is kept in the object, because FindSkupina starts its own message from it; a
    // missing model thus shows up in every later search.
    index(forestModelOfWorld(m_message));
}

ForestModelLookup::ForestModelLookup(TEntity *forestModel)
{
    if (!forestModel)
        m_message = QStringLiteral(" Element LHC v objectmodelu nenalezen");
    index(forestModel);
}

void ForestModelLookup::index(TEntity *forestModel)
{
    forEachCompartmentCollection(forestModel, [&](TEntity &compartments) {
        // A name look-up answers the first compartment of that number in a
        // district; a later one of the same number stays unseen.
        QSet<QString> inDistrict;
        for (TElement *compartment : compartments.Children()) {
            if (!compartment)
                continue;
            // The same folding is applied in Oddeleni, and both must stay alike or compartments
            // would no longer be found.
            const QString key = compartment->GetName().toCaseFolded();
            if (inDistrict.contains(key))
                continue;
            inDistrict.insert(key);
            // The set of seen names starts afresh for each district, so a number used in three
            // districts collects three references under one key.
            m_oddeleni[key].push_back(WeakRef<TElement>(compartment));
        }
    });
}

// Returns at most one compartment per district, in the order of the model. References that no
// longer yield an element are skipped, so the list can be empty although the key is in the index.
std::vector<TElement *> ForestModelLookup::Oddeleni(const QString &cislo) const
{
    std::vector<TElement *> found;
    const auto it = m_oddeleni.constFind(cislo.toCaseFolded());
    if (it == m_oddeleni.cend())
        return found;
    for (const WeakRef<TElement> &ref : *it)
        if (TElement *compartment = ref.get())
            found.push_back(compartment);
    return found;
}

// Narrows the candidates level by level across all districts at once: compartment,
// sub-compartment, stand, group. A compartment number shared by two districts is no obstacle as
// long as the lower levels leave one group. The first level without a hit ends the search with
// nullptr and its own text.
Tgis_PorostniSkupina *ForestModelLookup::FindSkupina(const QString &cisloOddeleni, QString &message,
                                                     const QString &skupina, const QString &porost,
                                                     const QString &dilec) const
{
    // The look-up's own message comes first and the failing level is appended to it: without the
    // LHC element the caller reads that this element was not found, followed by "oddeleni neni".
    message = m_message;
    const std::vector<TElement *> compartments = Oddeleni(cisloOddeleni);
    if (compartments.empty()) {
        message += QStringLiteral("  oddeleni neni");
        return nullptr;
    }
    const std::vector<TElement *> subCompartments =
        namedInCollections(compartments, QStringLiteral("dilce"), dilec);
    if (subCompartments.empty()) {
        message += QStringLiteral("  dilec neni");
        return nullptr;
    }
    const std::vector<TElement *> stands =
        namedInCollections(subCompartments, QStringLiteral("porosty"), porost);
    if (stands.empty()) {
        message += QStringLiteral("  porost neni");
        return nullptr;
    }
    // Group names are compared after StripBlanks on both sides, yet with their letter case, unlike
    // the levels above.
    const QString wanted = forest::StripBlanks(skupina);
    std::vector<Tgis_PorostniSkupina *> groups;
    for (TElement *stand : stands) {
        TEntity *items = childEntity(stand, QStringLiteral("skupiny"));
        if (!items)
            continue;
        // Within one stand the last group of the wanted name wins, whereas the upper levels take
        // the first. As a stand gives at most one group, repeated names inside it do not count as
        // ambiguous below.
        Tgis_PorostniSkupina *last = nullptr;
        for (TElement *child : items->Children())
            if (auto *group = ElementAs<Tgis_PorostniSkupina>(child))
                if (forest::StripBlanks(group->GetName()) == wanted)
                    last = group;
        if (last)
            groups.push_back(last);
    }
    if (groups.empty()) {
        message += QStringLiteral("  Skupina neni");
        return nullptr;
    }
    // Groups left over from several stands cannot be told apart by the arguments given, so none is
    // returned rather than an arbitrary one.
    if (groups.size() > 1) {
        message += QStringLiteral("  Skupina se vyskytuje ve více les. správách.");
        return nullptr;
    }
    return groups.front();
}

// The result is never null: an unknown number gives an empty list, and the message speaks only of
// a missing model. Each call indexes the whole model again, so for many queries one
// ForestModelLookup kept by the caller is cheaper.
std::unique_ptr<TOwnerEntity> FindOddeleniInForestModel(const QString &, const QString &,
                                                        const QString &cisloOddeleni, QString &message)
{
    message.clear();
    auto list = std::make_unique<TOwnerEntity>();
    const ForestModelLookup lookup;
    message = lookup.message();
    for (TElement *compartment : lookup.Oddeleni(cisloOddeleni))
        list->AddElement(compartment);
    return list;
}

Tgis_PorostniSkupina *FindSkupinaInForestModel(const QString &, const QString &, const QString &cisloOddeleni,
                                               QString &message, const QString &skupina,
                                               const QString &porost, const QString &dilec)
{
    // The temporary look-up ends with this statement; the group returned is an element of the
    // model, not of the look-up, so the pointer does not depend on it.
    return ForestModelLookup().FindSkupina(cisloOddeleni, message, skupina, porost, dilec);
}

// Looks at direct children only. A multi-area of 3 parts beside one single area gives 4. A null
// element or one that is no entity gives 0.
int CountAreaParts(const TElement *skupina)
{
    auto *entity = dynamic_cast<const TEntity *>(skupina);
    if (!entity)
        return 0;
    int parts = 0;
    for (TElement *child : entity->Children()) {
        // A multi-area counts its parts; any single area (a border walk
        // or a vertex ring) is one part.
        if (auto *multi = ElementAs<TMultiAreaElement>(child))
            parts += multi->GetCount();
        else if (ElementAs<TAreaElement>(child))
            parts += 1;
    }
    return parts;
}

int CountTezAreas(const TElement *skupina)
{
    TEntity *felling = childEntity(skupina, QStringLiteral("TEZ"));
    if (!felling)
        return 0;
    return int(std::count_if(felling->Children().begin(), felling->Children().end(),
                             [](TElement *e) { return ElementAs<TTEZPlocha>(e) != nullptr; }));
}

// Walks sub-compartments, stands and groups of the map compartment and hands each group's
// designations to the plan compartment. A null mapOddeleni returns at once, which also makes its
// use in the memo line valid.
void CompleteBzlJpOstFromForestModel(TOddeleni &oddeleni, TElement *mapOddeleni, const QString &,
                                     QStringList *memo)
{
    TEntity *subCompartments = childEntity(mapOddeleni, QStringLiteral("dilce"));
    if (!subCompartments)
        return;
    // The plan rows made on the way do not touch the map: its lists can be
    // walked while the plan grows.
    for (TElement *d : subCompartments->Children()) {
        TEntity *stands = childEntity(d, QStringLiteral("Porosty"));
        if (!stands)
            continue;
        auto *dilec = ElementAs<Tgis_Dilec>(d);
        for (TElement *s : stands->Children()) {
            TEntity *groups = childEntity(s, QStringLiteral("skupiny"));
            if (!groups)
                continue;
            auto *porost = ElementAs<Tgis_Porost>(s);
            for (TElement *g : groups->Children()) {
                auto *group = ElementAs<Tgis_PorostniSkupina>(g);
                if (!group)
                    continue;
                // A sub-compartment or stand of another type does not stop the work: its
                // designation is passed as an empty string. Only a child that is not a
                // Tgis_PorostniSkupina is skipped.
                oddeleni.DoplnBezlJinOSTKdyzNeni(designation(dilec ? dilec->Dilec() : QChar()),
                                                 designation(porost ? porost->Porost() : QChar()),
                                                 group->Skupina());
                if (memo)
                    memo->append(mapOddeleni->GetName() + d->GetName() + s->GetName() + QLatin1Char(' ') +
                                 g->GetName() + QLatin1Char(' ') +
                                 g->GetPropertyStringByName(QStringLiteral("Name")));
            }
        }
    }
}

// ------------------------------------------------------------ tallies

void ClearOverlayTally(TPoleOvrl &tally)
{
    tally.A.clear();
}

void TallyParcelOverlaysByKultura(const TElement *element, TPoleOvrl &tally)
{
    tallyParcelOverlays(element, tally, [](const TElement &part) -> std::optional<QString> {
        const Tgis_Parcela *parcel = parcelOf(&part);
        if (!parcel)
            return std::nullopt;
        // Going through a number gives one spelling per value, so " 3" and "3" share an entry;
        // text that is no number is tallied under "0".
        return QString::number(intProperty(parcel, "Kultura"));
    });
}

void TallyParcelOverlaysByOlh(const TElement *element, TPoleOvrl &tally)
{
    tallyParcelOverlays(element, tally, [](const TElement &part) -> std::optional<QString> {
        // A key is returned for every part, with no test for a parcel, so overlays without one are
        // tallied here too, unlike in the tally by Kultura.
        return part.GetPropertyStringByName(QStringLiteral("OLH_ID"));
    });
}

void TallyParcelOverlaysByOlhAndTitle(const TElement *element, TPoleOvrl &tally)
{
    tallyParcelOverlays(element, tally, [](const TElement &part) -> std::optional<QString> {
        return part.GetPropertyStringByName(QStringLiteral("OLH_ID")) +
               part.GetPropertyStringByName(QStringLiteral("OLH_PR_TIT"));
    });
}

// Starts from an empty tally, so the result describes this element alone.
void TallyOverlaysByA2Property(const TElement *element, const QString &property, TPoleOvrl &tally,
                               QStringList *)
{
    ClearOverlayTally(tally);
    forEachOverlay(element, kOverlay, [&](const TOverlayGeometryElement &overlay) {
        addToTally(tally, overlay.A2()->GetPropertyStringByName(property), hectares(overlay));
    });
}

// Does not clear the tally, so areas of several elements can be summed by calling it for each; the
// caller clears it before the first. The property is read from the overlay itself, not from its A2
// as above.
void AccumulateOverlaysByProperty(const TElement *element, const QString &property, TPoleOvrl &tally,
                                  QStringList *)
{
    forEachOverlay(element, kOverlay, [&](const TOverlayGeometryElement &overlay) {
        addToTally(tally, overlay.GetPropertyStringByName(property), hectares(overlay));
    });
}

void SumOverlayParcelAreas(const TElement *skupina, TPoleOvrlParCisParPodl &tally)
{
    tally.A.clear();
    forEachOverlay(skupina, kOverlayPar, [&](const TOverlayGeometryElement &overlay) {
        const TElement *part = overlay.A2();
        const Tgis_Parcela *parcel = parcelOf(part);
        if (!parcel)
            return;
        TPoleOvrlParCisParPodlPolozka row;
        row.ParCis = ParcelNumberKind::CadastreText(parcel->PARCIS(), 0);
        row.ParPodl = QString::number(parcel->PARPOD());
        row.Cislo = parcel->PARCIS();
        row.Podlomeni = parcel->PARPOD();
        row.LV = QString::number(parcel->LV());
        row.Kultura = intProperty(parcel, "Kultura");
        row.Par_SKU_KN = intProperty(part, "PAR_SKU_KN");
        // Land-register (PK) numbers belong to the numbering kinds 5 and 7.
        const bool pk = row.Par_SKU_KN == 5 || row.Par_SKU_KN == 7;
        if (pk) {
            row.PkParCis = QString::number(intProperty(part, "PKCIS"));
            row.PkParPodl = QString::number(intProperty(part, "PKPOD"));
        }
        // The PK numbers take part in the match only for kinds 5 and 7. Since the kinds must be
        // equal first, testing the new row's kind covers both sides. Kultura is not part of the
        // match, so a merged row keeps that of its first overlay.
        auto it = std::find_if(tally.A.begin(), tally.A.end(), [&](const TPoleOvrlParCisParPodlPolozka &e) {
            return e.ParCis == row.ParCis && e.ParPodl == row.ParPodl && e.Par_SKU_KN == row.Par_SKU_KN &&
                   e.LV == row.LV && (!pk || (e.PkParCis == row.PkParCis && e.PkParPodl == row.PkParPodl));
        });
        if (it == tally.A.end()) {
            tally.A.push_back(row);
            it = tally.A.end() - 1;
        }
        it->Plocha += hectares(overlay);
    });
    // Rows of one parcel (other title deeds or land-register numbers) keep
    // the order they came in.
    std::stable_sort(tally.A.begin(), tally.A.end(),
                     [](const TPoleOvrlParCisParPodlPolozka &a, const TPoleOvrlParCisParPodlPolozka &b) {
                         // Compares the numbers kept in Cislo and Podlomeni, not the texts,
                         // because as text "10" would come before "9".
                         return ParcelNumberKind::ListedBefore(a.Cislo, a.Podlomeni, b.Cislo, b.Podlomeni);
                     });
}

// Areas 0, 2, -1 and 5 come out as 5, 2, 0, -1.
void SortOverlayTallyByArea(TPoleOvrl &tally)
{
    // Positive areas largest first; the others after them, in their order.
    // A stable sort keeps the earlier of equal areas first.
    std::stable_sort(tally.A.begin(), tally.A.end(),
                     [](const TPoleOvrlPolozka &a, const TPoleOvrlPolozka &b) {
                         const bool aPositive = a.Plocha > 0;
                         const bool bPositive = b.Plocha > 0;
                         if (aPositive != bPositive)
                             return aPositive;
                         // Two areas that are not positive compare as equal in both directions,
                         // which the sort needs for a consistent order and which keeps them as
                         // they came.
                         return aPositive && a.Plocha > b.Plocha;
                     });
}

void SortedTallyByA2Property(const TElement *element, const QString &property, TPoleOvrl &tally,
                             QStringList *memo)
{
    TallyOverlaysByA2Property(element, property, tally, memo);
    SortOverlayTallyByArea(tally);
}

void DominantA2PropertyValue(const TElement *skupina, const QString &property, QString &value,
                             QStringList *memo, double &share)
{
    TPoleOvrl tally;
    // No sorting is needed before dominantOf, which scans the whole tally; the unsorted order also
    // makes ties go to the overlay key met first.
    TallyOverlaysByA2Property(skupina, property, tally, memo);
    dominantOf(skupina, tally, value, share, memo);
}

void DominantParcelKultura(const TElement *element, QString &value, double &share, QStringList *memo)
{
    TPoleOvrl tally;
    TallyParcelOverlaysByKultura(element, tally);
    dominantOf(element, tally, value, share, memo);
}

void DominantOlh(const TElement *element, QString &value, double &share, QStringList *memo)
{
    TPoleOvrl tally;
    TallyParcelOverlaysByOlh(element, tally);
    dominantOf(element, tally, value, share, memo);
}

void DominantOlhAndTitle(const TElement *element, QString &value, double &share, QStringList *memo)
{
    TPoleOvrl tally;
    TallyParcelOverlaysByOlhAndTitle(element, tally);
    dominantOf(element, tally, value, share, memo);
}

// An empty note with parcels 12 and 14/2 becomes " Parcely:12,14/2,". A second call finds both
// pieces after the heading and adds nothing. Without parcels the note does not change.
void AppendParcelListToNote(const TElement *skupina, QStringList *memo, QString &note)
{
    TPoleOvrlParCisParPodl parcels;
    SumOverlayParcelAreas(skupina, parcels);
    const QString heading = QStringLiteral(" Parcely:");
    if (!parcels.A.empty() && !note.contains(heading))
        note += heading;
    // The pieces the note lists already, each whole: parcel 12 is listed
    // although the note holds 112 or st. 12.
    QSet<QString> listed;
    if (const qsizetype at = note.indexOf(heading); at >= 0)
        for (const QString &item : note.mid(at + heading.size()).split(QLatin1Char(',')))
            listed.insert(item);
    const auto append = [&](const QString &item) {
        if (listed.contains(item))
            return;
        listed.insert(item);
        note += item + QLatin1Char(',');
    };
    // Sub-number "0" means the parcel has none, so 12 with "0" is written 12, and 12 with "3" is
    // written 12/3.
    const auto numbered = [](const QString &number, const QString &sub) {
        return sub == QLatin1String("0") ? number : number + QLatin1Char('/') + sub;
    };
    for (const TPoleOvrlParCisParPodlPolozka &row : parcels.A) {
        const QString piece = numbered(row.ParCis, row.ParPodl);
        // The memo receives each row's parcel, also when the note already lists it.
        if (memo)
            memo->append(piece + QLatin1Char(','));
        append(piece);
        // The same kinds for which SumOverlayParcelAreas fills the PK numbers; the prefix keeps
        // such a number distinct from an equal parcel number in the set of listed pieces.
        if (row.Par_SKU_KN == 5 || row.Par_SKU_KN == 7)
            append(QStringLiteral("PK:") + numbered(row.PkParCis, row.PkParPodl));
    }
}

} // namespace pluvo
