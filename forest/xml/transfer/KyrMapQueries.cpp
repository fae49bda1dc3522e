/*
 * Answers questions about the stand groups of the forest map. Searches go down from the model
 * through named collections (LS, Oddeleni, dilce, porosty, skupiny) and carry on with several
 * candidates where a number occurs more than once. Questions about a prevailing value share one
 * path: tally() sums the group's overlays by a key, then dominant() picks the largest sum or
 * sortedValues() orders them. Nothing is cached, so each call reads the map as it stands. Without
 * a model the searches find nothing.
 */
#include "forest/xml/transfer/KyrMapQueries.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/xml/transfer/FillCompartmentFromKyr.h"
#include "forest/xml/transfer/MapCodeTables.h"
#include "forest/xml/transfer/StandGroupNotes.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <algorithm>
#include <functional>

namespace pluvo {

namespace {

// tally() counts an overlay only if it has an owner of the name given here, so these two names
// decide which set of overlays a query weighs.
const QString kOverlay = QStringLiteral("OVERLAY");
const QString kParcelOverlay = QStringLiteral("OverlayPAR");

using KlicPrekryvu = std::function<QString(const TOverlayGeometryElement &)>;

// The group's full overlays of one collection summed by key, in order of
// first appearance, areas in hectares.
std::vector<HodnotaPrekryvu> tally(const Tgis_PorostniSkupina &group, const QString &collection,
                                   const KlicPrekryvu &key)
{
    std::vector<HodnotaPrekryvu> entries;
    for (int i = 0; i < group.GetOwnersCount(); ++i) {
        const auto *overlay = ElementAs<const TOverlayGeometryElement>(group.GetOwnerEntity(i));
        // A group's owners can be of other classes, and overlays that are not full or belong to
        // another collection must not add to the sums.
        if (!overlay || !overlay->IsFull() || !overlay->FindOwnerName(collection))
            continue;
        // An empty key is a key like any other: overlays without a value gather in an entry of
        // their own, which can prevail.
        const QString k = key(*overlay);
        auto it = std::find_if(entries.begin(), entries.end(), [&](const HodnotaPrekryvu &e) { return e.value == k; });
        if (it == entries.end())
            it = entries.insert(entries.end(), HodnotaPrekryvu{k, 0.0});
        // 25000 square metres add 2.5 ha. The iterator is valid here even after an insertion,
        // because it was taken from the result of insert().
        it->area += overlay->Area() / 10000.0;
    }
    return entries;
}

// The first entry of the largest area (an area of 0 still wins over none),
// after a memo line per entry.
const HodnotaPrekryvu *dominant(const std::vector<HodnotaPrekryvu> &entries, const KyrFillOutput &out)
{
    const HodnotaPrekryvu *best = nullptr;
    double largest = -1.0;
    for (const HodnotaPrekryvu &e : entries) {
        out.line(e.value + QStringLiteral("  ") + FormatFixed(e.area, 10, 2));
        // The strict comparison keeps the earlier entry on a tie: with A 1.5 and B 1.5 the answer
        // is A.
        if (e.area > largest) {
            largest = e.area;
            best = &e;
        }
    }
    // Points into the caller's vector, so the vector must outlive the use of the result; null only
    // when there are no entries.
    return best;
}

// Reads the property from the overlay's A2() element, which must not be null.
QString a2Text(const TOverlayGeometryElement &overlay, const QString &property)
{
    return overlay.A2()->GetPropertyStringByName(property);
}

// The units of a collection of a map unit, in order.
template <typename T> std::vector<T *> unitsIn(const TEntity *unit, const QString &collection)
{
    std::vector<T *> units;
    TEntity *items = KolekceMapy(unit, collection);
    // A unit without the collection gives an empty list, and children of another class are left
    // out, so positions in the result need not match those in the collection.
    for (int i = 0; items && i < items->GetCount(); ++i)
        if (auto *u = ElementAs<T>(items->Get(i)))
            units.push_back(u);
    return units;
}

// The same number can occur under several LS units, so the result holds each match in map order.
// The compartment is looked up by its number as plain decimal text, 7 as "7".
std::vector<Tgis_Oddeleni *> compartmentsNumbered(Tgis_ForestModel *model, int number)
{
    std::vector<Tgis_Oddeleni *> found;
    if (!model)
        return found;
    for (int u = 0; u < model->GetCount(); ++u)
        for (auto *district : unitsIn<TEntity>(ElementAs<TEntity>(model->Get(u)), QStringLiteral("LS")))
            if (auto *compartment = ElementAs<Tgis_Oddeleni>(
                    KolekceMapy(district, QStringLiteral("Oddeleni")) ?
                        KolekceMapy(district, QStringLiteral("Oddeleni"))->FindElementName(QString::number(number)) :
                        nullptr))
                found.push_back(compartment);
    return found;
}

// Null when the unit, the collection or the name is not there, so callers need only one test.
TEntity *namedIn(const TEntity *unit, const QString &collection, const QString &name)
{
    TEntity *items = KolekceMapy(unit, collection);
    return items ? ElementAs<TEntity>(items->FindElementName(name)) : nullptr;
}

} // namespace

// Without a given model the project's own map is used. That can be null too, and the searches then
// end in compartmentsNumbered() with no result.
KyrMapQueries::KyrMapQueries(Tgis_ForestModel *model) : m_model(model ? model : MapaLesaProjektu()) {}

// Narrows the candidates level by level and gives up at the first level where none is left, so the
// message names that level. Two compartments 12, of which only one has the wanted dilec, still
// lead to a single group. Text is appended to the message, which stays as it was on success.
Tgis_PorostniSkupina *KyrMapQueries::findGroup(int, int odd, const QString &dil, const QString &por,
                                               const QString &designation, QString &message) const
{
    const std::vector<Tgis_Oddeleni *> compartments = compartmentsNumbered(m_model, odd);
    if (compartments.empty()) {
        message += QStringLiteral("  oddeleni neni");
        return nullptr;
    }
    std::vector<TEntity *> subs;
    for (Tgis_Oddeleni *c : compartments)
        if (TEntity *sub = namedIn(c, QStringLiteral("dilce"), dil))
            subs.push_back(sub);
    if (subs.empty()) {
        message += QStringLiteral("  dilec neni");
        return nullptr;
    }
    std::vector<TEntity *> stands;
    for (TEntity *sub : subs)
        if (TEntity *stand = namedIn(sub, QStringLiteral("porosty"), por))
            stands.push_back(stand);
    if (stands.empty()) {
        message += QStringLiteral("  porost neni");
        return nullptr;
    }
    const QString wanted = forest::StripBlanks(designation);
    std::vector<Tgis_PorostniSkupina *> groups;
    for (TEntity *stand : stands) {
        // Within one stand the last group of a matching name wins, so a stand adds at most one
        // group. More than one in the list therefore means that different stands matched.
        Tgis_PorostniSkupina *last = nullptr;
        for (auto *group : unitsIn<Tgis_PorostniSkupina>(stand, QStringLiteral("skupiny")))
            if (forest::StripBlanks(group->GetName()) == wanted)
                last = group;
        if (last)
            groups.push_back(last);
    }
    if (groups.empty()) {
        message += QStringLiteral("  Skupina neni");
        return nullptr;
    }
    // With several stands matching there is no ground for choosing one, so the caller gets null
    // and a message.
    if (groups.size() > 1) {
        message += QStringLiteral("  Skupina se vyskytuje ve více les. správách.");
        return nullptr;
    }
    return groups.front();
}

// Returns an empty text both when the group has no counted overlay and when the prevailing value
// is itself empty.
QString KyrMapQueries::dominantValue(Tgis_PorostniSkupina &group, const QString &property,
                                     const KyrFillOutput &out) const
{
    const auto entries =
        tally(group, kOverlay, [&](const TOverlayGeometryElement &o) { return a2Text(o, property); });
    const HodnotaPrekryvu *best = dominant(entries, out);
    return best ? best->value : QString();
}

std::vector<HodnotaPrekryvu> KyrMapQueries::sortedValues(Tgis_PorostniSkupina &group, const QString &property,
                                                         const KyrFillOutput &) const
{
    auto entries = tally(group, kOverlay, [&](const TOverlayGeometryElement &o) { return a2Text(o, property); });
    // Positive areas come first in falling order, the rest after them in order of first
    // appearance: 0, 2.5, 4, 0 becomes 4, 2.5, 0, 0. Two entries without a positive area must
    // compare as equal, and the stable sort then keeps their order.
    std::stable_sort(entries.begin(), entries.end(), [](const HodnotaPrekryvu &a, const HodnotaPrekryvu &b) {
        const bool aPositive = a.area > 0;
        const bool bPositive = b.area > 0;
        if (aPositive != bPositive)
            return aPositive;
        return aPositive && a.area > b.area;
    });
    return entries;
}

QString KyrMapQueries::dominantCulture(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const
{
    const auto entries = tally(group, kParcelOverlay, [](const TOverlayGeometryElement &o) {
        // The parcel is sought among the owners of the A2() element. Overlays without one are
        // summed under "0" and compete with the real cultures: 3 ha without a parcel beat 2 ha of
        // any culture.
        const auto *parcel = ElementAs<const Tgis_Parcela>(o.A2()->FindOwnerClass(Tgis_Parcela::staticClass()));
        return parcel ? parcel->GetPropertyStringByName(QStringLiteral("Kultura")) : QStringLiteral("0");
    });
    const HodnotaPrekryvu *best = dominant(entries, out);
    return best ? best->value : QString();
}

QString KyrMapQueries::dominantManager(Tgis_PorostniSkupina &group, const KyrFillOutput &out) const
{
    const auto entries = tally(group, kParcelOverlay,
                               [](const TOverlayGeometryElement &o) { return a2Text(o, QStringLiteral("OLH_ID")); });
    const HodnotaPrekryvu *best = dominant(entries, out);
    return best ? best->value : QString();
}

// Weighs the combinations of both texts, so its manager can differ from that of dominantManager().
// With A+X 2 ha, A+Y 2 ha and B+X 3 ha, this gives B and X, while the manager alone would be A.
std::pair<QString, QString> KyrMapQueries::dominantManagerAndTitle(Tgis_PorostniSkupina &group,
                                                                   const KyrFillOutput &out) const
{
    const auto joined = [](const TOverlayGeometryElement &o) {
        return a2Text(o, QStringLiteral("OLH_ID")) + a2Text(o, QStringLiteral("OLH_PR_TIT"));
    };
    const auto entries = tally(group, kParcelOverlay, joined);
    const HodnotaPrekryvu *best = dominant(entries, out);
    if (!best)
        return {};
    // The prevailing key is the two texts joined; an overlay that gives it
    // tells where the id ends.
    for (int i = 0; i < group.GetOwnersCount(); ++i) {
        const auto *overlay = ElementAs<const TOverlayGeometryElement>(group.GetOwnerEntity(i));
        // These conditions must stay the same as in tally(); otherwise the texts could come from
        // an overlay that was never counted.
        if (overlay && overlay->IsFull() && overlay->FindOwnerName(kParcelOverlay) && joined(*overlay) == best->value)
            return {a2Text(*overlay, QStringLiteral("OLH_ID")), a2Text(*overlay, QStringLiteral("OLH_PR_TIT"))};
    }
    return {};
}

QString KyrMapQueries::noteWithParcels(Tgis_PorostniSkupina &, const QString &note, const KyrFillOutput &) const
{
    return note;
}

// A multi area adds the number of its parts and a polyline area adds one, so a multi area of three
// beside a single one gives 4. Only direct children are looked at.
int KyrMapQueries::areaPartCount(const Tgis_PorostniSkupina &group) const
{
    int parts = 0;
    for (TElement *child : group.Children()) {
        if (const auto *multi = ElementAs<const TMultiAreaElement>(child))
            parts += multi->GetCount();
        else if (ElementAs<const TPolyLineAreaElement>(child))
            ++parts;
    }
    return parts;
}

// A group without the TEZ collection has a count of 0; children of other classes in it are not
// counted.
int KyrMapQueries::fellingAreaCount(const Tgis_PorostniSkupina &group) const
{
    const TEntity *felling = KolekceMapy(&group, QStringLiteral("TEZ"));
    if (!felling)
        return 0;
    int count = 0;
    for (TElement *child : felling->Children())
        if (ElementAs<const TTEZPlocha>(child))
            ++count;
    return count;
}

// Hands each map group under this compartment number to DoplnBezlJinOSTKdyzNeni() and writes a
// memo line for it. If the number occurs under several LS units, the groups of all of them go into
// the one compartment.
void KyrMapQueries::completeRowsOf(TOddeleni &compartment, const KyrFillOutput &out) const
{
    for (Tgis_Oddeleni *mapCompartment : compartmentsNumbered(m_model, compartment.ODD()))
        for (auto *sub : unitsIn<Tgis_Dilec>(mapCompartment, QStringLiteral("dilce")))
            for (auto *stand : unitsIn<Tgis_Porost>(sub, QStringLiteral("Porosty")))
                for (auto *group : unitsIn<Tgis_PorostniSkupina>(stand, QStringLiteral("skupiny"))) {
                    compartment.DoplnBezlJinOSTKdyzNeni(QString(sub->Dilec()), QString(stand->Porost()),
                                                        group->Skupina());
                    out.line(mapCompartment->GetName() + sub->GetName() + stand->GetName() + QLatin1Char(' ') +
                             group->GetName() + QLatin1Char(' ') +
                             group->GetPropertyStringByName(QStringLiteral("Name")));
                }
}

} // namespace pluvo
