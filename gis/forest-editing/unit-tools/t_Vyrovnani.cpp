/*
 * Gives the area parts of stand groups fixed areas that together make up the official area of
 * their stand. DoIt first walks the model down to the stands and notes a reference to each, then
 * resolves them one by one and hands each to one of two reconcile methods, chosen by ByGeometry.
 * Both compare official hectares with drawn square metres, put what is out of tolerance into OE,
 * preset the group parts and leave the proportional split to share. Results are written straight
 * into the parts, so earlier fixed areas are overwritten.
 */
#include "gis/forest-editing/unit-tools/t_Vyrovnani.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/script/tools/t_NumberTools.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TVyrovnani_ZAK_DET, TTool, "t_Vyrovnani")

void TVyrovnani_ZAK_DET::declareProperties(PropertyTable<TVyrovnani_ZAK_DET> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("aDigit", &Self::aDigit, &Self::SetaDigit);
    t.add("FillVymeraByPlocha", &Self::FillVymeraByPlocha, &Self::SetFillVymeraByPlocha);
    t.add("ByGeometry", &Self::ByGeometry, &Self::SetByGeometry);
}

namespace {

// The magnitude is taken so that a part with a negative GetArea still adds to the sums and gets a
// positive share.
double vyrovnaniDrawn(const TAreaElement *part)
{
    return std::abs(part->GetArea());
}

// The area parts of the stand's groups that have geometry, in order.
std::vector<TAreaElement *> vyrovnaniGroupParts(Tgis_Porost &stand)
{
    std::vector<TAreaElement *> parts;
    if (TEntity *items = stand.Items())
        for (TElement *e : items->Children())
            if (auto *group = ElementAs<Tgis_PorostniSkupina>(e))
                for (TAreaElement *part : AreaPartsOf(group->Geometry()))
                    parts.push_back(part);
    return parts;
}

// Counts children of any class, whereas vyrovnaniGroupParts filters by class and geometry. A stand
// can therefore pass here and still yield no parts, which share catches with its test for an empty
// list.
bool vyrovnaniHasGroups(Tgis_Porost &stand)
{
    TEntity *items = stand.Items();
    return items && items->GetCount() > 0;
}

// The largest parts by drawn area, at most six, the largest first; a part
// enters after the listed ones of equal area.
class SixLargest {
public:
    void enter(TAreaElement *part)
    {
        const double area = vyrovnaniDrawn(part);
        size_t at = 0;
        // The list is kept in descending order, so the first smaller area marks the place: with 9,
        // 7, 7 listed, a new 7 goes in at index 3.
        while (at < m_parts.size() && vyrovnaniDrawn(m_parts[at]) >= area)
            ++at;
        if (at >= kSize)
            return;
        // The list may hold seven for a moment; the smallest then drops off the end.
        m_parts.insert(m_parts.begin() + long(at), part);
        if (m_parts.size() > kSize)
            m_parts.pop_back();
    }
    const std::vector<TAreaElement *> &parts() const { return m_parts; }

private:
    static constexpr size_t kSize = 6;
    std::vector<TAreaElement *> m_parts;
};

} // namespace

TRectEntity *TVyrovnani_ZAK_DET::OE()
{
    // The output is set only when the child is first obtained, so later calls keep adding to the
    // same collection.
    if (!m_oe) {
        m_oe.getOrCreate(*this, QStringLiteral("OE"));
        SetOutput(m_oe.get());
    }
    return m_oe.get();
}

bool TVyrovnani_ZAK_DET::OutOfTolerance(double officialHectares, double drawnSquareMetres)
{
    // Hectares become square metres here. For 1 ha, w is 10000 and the tolerance 2.5 * 100 + 50 =
    // 300 m², so 10300 m² still passes and 10301 does not. An official area of 0 has no tolerance,
    // so any drawn area is out.
    const double w = officialHectares * 10000.0;
    return std::abs(drawnSquareMetres - w) > 2.5 * std::sqrt(std::abs(w)) + 0.005 * w;
}

// Works in two rounds, rounded shares first and then the remainder. With v = 1.00 ha, three parts
// of 3333 m² and rounding to hundredths, each gets 0.33 and 0.01 remains; its thirds round to 0,
// so the whole 0.01 goes to the first part and the result is 0.34, 0.33, 0.33.
void TVyrovnani_ZAK_DET::share(const std::vector<TAreaElement *> &parts, double v, double t)
{
    // t is a divisor below, and a non-empty list ensures that largest has a front.
    if (parts.empty() || t == 0.0)
        return;
    const int d = digit();
    SixLargest largest;
    double f = 0.0;
    for (TAreaElement *part : parts) {
        // v is in hectares and drawn and t are both in square metres, so the result is in
        // hectares.
        const double fixed = RoundToPowerOfTen(d, vyrovnaniDrawn(part) * v / t);
        part->SetFixedArea(fixed);
        largest.enter(part);
        f += fixed;
    }
    // Rounding the difference removes floating-point noise from the summing, which would otherwise
    // count as a remainder. It is negative when the shares were rounded up too far.
    const double r = RoundToPowerOfTen(d, v - f);
    if (r == 0.0)
        return;
    double listedDrawn = 0.0;
    for (TAreaElement *part : largest.parts())
        listedDrawn += vyrovnaniDrawn(part);
    if (listedDrawn == 0.0)
        return;
    double rest = r;
    for (TAreaElement *part : largest.parts()) {
        const double s = RoundToPowerOfTen(d, vyrovnaniDrawn(part) * r / listedDrawn);
        part->SetFixedArea(part->FixedArea() + s);
        rest -= s;
    }
    // What the rounding of the corrections left over, of either sign, goes to the largest part.
    if (rest != 0.0) {
        TAreaElement *first = largest.parts().front();
        first->SetFixedArea(first->FixedArea() + rest);
    }
}

// Treats the stand as a whole: the official areas of its geometry parts are summed and split over
// all group parts, whichever stand part they lie in. Only the index depends on the position.
void TVyrovnani_ZAK_DET::ReconcileStand(Tgis_Porost &stand)
{
    if (!vyrovnaniHasGroups(stand)) {
        OE()->AddAndUpdateRect(&stand);
        return;
    }
    const std::vector<TAreaElement *> standParts = AreaPartsOf(stand.Geometry());
    const std::vector<TAreaElement *> groupParts = vyrovnaniGroupParts(stand);
    double v = 0.0;
    for (TAreaElement *part : standParts)
        v += part->FixedArea();
    // The drawn area in square metres: the stand's own geometry, or
    // without one its groups' areas.
    double a = 0.0;
    for (TAreaElement *part : standParts.empty() ? groupParts : standParts)
        a += vyrovnaniDrawn(part);
    // This only reports the stand; the split below still takes place.
    if (OutOfTolerance(v, a))
        OE()->AddAndUpdateRect(&stand);
    const int d = digit();
    double t = 0.0;
    for (TAreaElement *part : groupParts) {
        const double drawn = vyrovnaniDrawn(part);
        // This value lasts only if share is not reached or returns early, as when the stand has no
        // official area. With the option on and rounding to hundredths, 12345 m² gives 1.23.
        part->SetFixedArea(m_fillVymeraByPlocha ? RoundToPowerOfTen(d, drawn / 10000.0) : 0.0);
        // Index 1 stands for a part whose point hits no stand part; otherwise the first stand part
        // hit decides.
        quint8 index = 1;
        for (TAreaElement *standPart : standParts)
            if (standPart->IsHitByXY(part->GetX(), part->GetY(), 0.0)) {
                index = standPart->FixedAreaIndex();
                break;
            }
        part->SetFixedAreaIndex(index);
        t += drawn;
    }
    if (v == 0.0)
        return;
    share(groupParts, v, t);
}

// Runs the split once for each part of the stand's geometry, over the group parts whose point lies
// in it. Group parts that hit no stand part keep the fixed area and index they had, and
// FillVymeraByPlocha plays no role here.
void TVyrovnani_ZAK_DET::ReconcileStandByGeometry(Tgis_Porost &stand)
{
    if (!vyrovnaniHasGroups(stand)) {
        OE()->AddAndUpdateRect(&stand);
        return;
    }
    const std::vector<TAreaElement *> groupParts = vyrovnaniGroupParts(stand);
    for (TAreaElement *z : AreaPartsOf(stand.Geometry())) {
        const double v = z->FixedArea();
        const quint8 k = z->FixedAreaIndex();
        if (OutOfTolerance(v, vyrovnaniDrawn(z)))
            OE()->AddAndUpdateRect(z);
        std::vector<TAreaElement *> listed;
        double t = 0.0;
        for (TAreaElement *part : groupParts)
            if (z->IsHitByXY(part->GetX(), part->GetY(), 0.0)) {
                listed.push_back(part);
                // Cleared before the test of v, so parts under a stand part without an official
                // area end at 0.
                part->SetFixedArea(0.0);
                part->SetFixedAreaIndex(k);
                t += vyrovnaniDrawn(part);
            }
        if (v == 0.0)
            continue;
        share(listed, v, t);
    }
}

void TVyrovnani_ZAK_DET::DoIt()
{
    auto *model = ElementAs<Tgis_ForestModel>(Input());
    if (!model)
        return;
    StartProgress(m_comment, 0, 0);
    // The stands to reconcile, gathered first and fetched again by number
    // after each turn of the messages.
    struct Stand {
        qint32 ref;
        int compartment;
        int lastCompartment;
        QString text;
    };
    std::vector<Stand> stands;
    // Answers null for a wrong class as well as for a unit without items, so each level below
    // needs just one test.
    auto itemsOf = [](TElement *unit) -> TEntity * {
        auto *withItems = ElementAs<Tgis_ItemsForestUnit>(unit);
        return withItems && !withItems->NoItems() ? withItems->Items() : nullptr;
    };
    for (TElement *l : model->Children()) {
        TEntity *districts = ElementAs<Tgis_LHC>(l) ? itemsOf(l) : nullptr;
        if (!districts)
            continue;
        for (TElement *s : districts->Children()) {
            TEntity *compartments = ElementAs<Tgis_LS>(s) ? itemsOf(s) : nullptr;
            if (!compartments)
                continue;
            // Walked by index because j is also stored as the progress position.
            for (int j = 0; j < compartments->GetCount(); ++j) {
                TElement *o = compartments->Get(j);
                TEntity *dilce = ElementAs<Tgis_Oddeleni>(o) ? itemsOf(o) : nullptr;
                if (!dilce)
                    continue;
                for (TElement *dl : dilce->Children()) {
                    TEntity *porosty = ElementAs<Tgis_Dilec>(dl) ? itemsOf(dl) : nullptr;
                    if (!porosty)
                        continue;
                    // A child that is no stand is passed over.
                    for (TElement *p : porosty->Children())
                        if (ElementAs<Tgis_Porost>(p))
                            stands.push_back({ElementHandles::refOf(p), j, compartments->GetLastIndex(),
                                              QStringLiteral("vyrovnání:") + l->GetName() + QLatin1Char('-') +
                                                  o->GetName() + QLatin1Char('-') + dl->GetName() + QLatin1Char('-') +
                                                  p->GetName()});
                }
            }
        }
    }
    for (const Stand &s : stands) {
        SetMaxProgress(s.lastCompartment);
        SetProgress(s.compartment);
        SetProgressText(s.text);
        MessageTurn(nullptr, 0);
        // Must come after MessageTurn: the turn may run other code that removes the stand, so a
        // pointer fetched earlier could dangle. A reference that no longer resolves is skipped.
        auto *stand = ElementAs<Tgis_Porost>(ElementHandles::elementOf(s.ref));
        if (!stand)
            continue;
        if (m_byGeometry)
            ReconcileStandByGeometry(*stand);
        else
            ReconcileStand(*stand);
    }
}

} // namespace pluvo
