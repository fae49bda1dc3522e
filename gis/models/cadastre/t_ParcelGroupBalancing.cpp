/*
 * Divides a parcel group's cadastral area, in hectares, among the map areas found for it, in whole
 * multiples of a rounding unit. Both tools handle one group at a time in ProcessSKP: balBegin
 * settles the digits first, then the areas are gathered, from the group's own stand groups or from
 * a chosen layer by reference point. BalanceGroup writes the fixed areas and returns an outcome,
 * which ProcessSKP turns into collected findings. The layer tool also remembers the matched areas
 * across the groups, so that DoIt can report the unmatched ones after the walk.
 */
#include "gis/models/cadastre/t_ParcelGroupBalancing.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ForestParcelConnection.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TVyrovnani_SKP_DET, TFindSKPInParcelModel, "t_ParcelGroupBalancing")
PLUVO_DEFINE_CLASS(TVyrovnani_SKP_ARES, TFindSKPInParcelModel, "t_ParcelGroupBalancing")

void TVyrovnani_SKP_ARES::declareProperties(PropertyTable<TVyrovnani_SKP_ARES> &t)
{
    t.add("aDigit", &Self::aDigit, &Self::SetaDigit);
    t.add("FillVymeraByPlocha", &Self::FillVymeraByPlocha, &Self::SetFillVymeraByPlocha);
    t.add("Ares", &Self::Ares, &Self::SetAres);
    // The findings are read only because each getter fetches its collection by name through
    // Collection; there is no field to set.
    t.readOnly("SKPPart", &Self::SKPPart);
    t.readOnly("SKPZeroArea", &Self::SKPZeroArea);
    t.readOnly("SKPNoARES", &Self::SKPNoARES);
    t.readOnly("SKPPostError", &Self::SKPPostError);
    t.readOnly("SKPNotSolvedAres", &Self::SKPNotSolvedAres);
}

void TVyrovnani_SKP_DET::declareProperties(PropertyTable<TVyrovnani_SKP_DET> &t)
{
    t.add("aDigit", &Self::aDigit, &Self::SetaDigit);
    t.add("FillVymeraByPlocha", &Self::FillVymeraByPlocha, &Self::SetFillVymeraByPlocha);
    t.readOnly("SKPPart", &Self::SKPPart);
    t.readOnly("SKPZeroArea", &Self::SKPZeroArea);
    t.readOnly("SKPNoDet", &Self::SKPNoDet);
}

// Works in whole units so that the sum can be exact. For a total of 10 over areas 1, 1, 1 each
// share rounds to 3 and the rest is 1; a third of it rounds to 0 for each area, so the first area
// gets the whole rest and the result is 4, 3, 3.
std::vector<long long> TVyrovnani_SKP_DET::Distribute(long long total, const std::vector<double> &areas)
{
    std::vector<long long> shares(areas.size(), 0);
    const double sum = std::accumulate(areas.begin(), areas.end(), 0.0);
    // Without a positive sum there is nothing to divide by, and the shares stay zero instead of
    // adding up to the total.
    if (areas.empty() || !(sum > 0))
        return shares;
    long long given = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        shares[i] = std::llround(areas[i] * double(total) / sum);
        given += shares[i];
    }
    // Negative when the shares were rounded up too often: a total of 5 over two equal areas gives
    // 3 and 3, so the rest is -1.
    long long rest = total - given;
    if (rest == 0)
        return shares;
    // The six largest areas, largest first, take the rest in proportion.
    std::vector<std::size_t> order(areas.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps equal areas in input order, so the same input gives the same shares.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return areas[a] > areas[b]; });
    order.resize(std::min<std::size_t>(order.size(), 6));
    double largest = 0;
    for (std::size_t i : order)
        largest += areas[i];
    // The proportions are taken from the rest as it was at the start, because the loop below keeps
    // reducing it.
    const long long whole = rest;
    for (std::size_t i : order) {
        if (!(largest > 0))
            break;
        const long long d = std::llround(areas[i] * double(whole) / largest);
        shares[i] += d;
        rest -= d;
    }
    // Rounding the corrections can leave a remainder of its own; giving it to the largest area
    // makes the sum exact.
    shares[order.front()] += rest;
    return shares;
}

// Rounds the covered and uncovered shares separately, then corrects one of them. With a total of 5
// and half the area covered both round to 3 and the rest is -1; on a tie the uncovered share takes
// it, so 3 is returned. The whole must not be zero.
long long TVyrovnani_SKP_DET::CoveredShare(long long total, double covered, double whole)
{
    long long v1 = std::llround(covered * double(total) / whole);
    long long v2 = std::llround(double(total) * (whole - covered) / whole);
    const long long rest = total - (v1 + v2);
    // A rest either way goes to (or comes from) the larger share.
    if (rest != 0) {
        if (v1 > v2)
            v1 += rest;
        else
            v2 += rest;
    }
    return v1;
}

namespace {

// The area geometries of the stand groups in the group: through its stands
// and its stand groups, each once, each only when it is the group's own.
std::vector<TAreaElement *> balStandAreas(Tgis_SkupinaParcel *group)
{
    std::vector<Tgis_PorostniSkupina *> standGroups;
    std::unordered_set<const TElement *> seen;
    const auto take = [&](TElement *e) {
        auto *sg = ElementAs<Tgis_PorostniSkupina>(e);
        // The insert stands last so that a stand group is marked as seen only once it has passed
        // the other tests; one reached by both routes is then taken once.
        if (sg && sg->Geometry() && sg->SkupinaParcel() == group && seen.insert(sg).second)
            standGroups.push_back(sg);
    };
    // A stand holds its stand groups in its collection of them.
    if (TEntity *stands = group->Porosty())
        for (TElement *s : stands->Children())
            if (auto *stand = ElementAs<TEntity>(s))
                for (TElement *c : stand->Children())
                    if (auto *held = ElementAs<Tgis_PorostniSkupinaCollection>(c))
                        for (TElement *g : held->Children())
                            take(g);
    if (TEntity *held = group->Skupiny())
        for (TElement *e : held->Children())
            take(e);
    std::vector<TAreaElement *> areas;
    for (Tgis_PorostniSkupina *sg : standGroups)
        for (TAreaElement *area : AreaPartsOf(sg->Geometry()))
            areas.push_back(area);
    return areas;
}

} // namespace

BalanceOutcome BalanceGroup(Tgis_SkupinaParcel *group, const std::vector<TAreaElement *> &areas, int digit,
                            int skpDigit, bool fillByPlocha, bool vymeraFirst, double *distributed)
{
    std::vector<double> mapAreas;
    double s = 0;
    for (TAreaElement *area : areas) {
        const double a = std::abs(area->GetArea());
        mapAreas.push_back(a);
        s += a;
        // Map areas are in square metres and fixed areas in hectares, hence the 10000. This is
        // written before any check, so a group that cannot be balanced leaves its areas with this
        // value, or with 0, and with the index set.
        area->SetFixedArea(fillByPlocha ? RoundToDigit(a / 10000, digit) : 0.0);
        area->SetFixedAreaIndex(group->KVAL_P());
    }
    double v = group->Vymera();
    const double p = group->Plocha();
    // The stand-group balancing asks for the cadastral area first, the
    // area-layer one for the areas and the map area first.
    if (vymeraFirst && v == 0)
        return BalanceOutcome::NoVymera;
    if (areas.empty())
        return BalanceOutcome::NoAreas;
    // A group without map area, or whose areas have none, cannot be
    // divided by them.
    if (p == 0 || s == 0)
        return BalanceOutcome::NoMapArea;
    if (v == 0)
        return BalanceOutcome::NoVymera;
    BalanceOutcome outcome = BalanceOutcome::Balanced;
    // A difference of up to 10 square metres counts as full cover. Beyond it only the covered part
    // is distributed: 2 ha over a map area of 20000 with 15000 covered, at skpDigit -4, is 20000
    // units, of which 15000 remain, so v becomes 1.5 ha.
    if (std::abs(p - s) > 10) {
        const double unit = std::pow(10.0, skpDigit);
        v = double(TVyrovnani_SKP_DET::CoveredShare(std::llround(v / unit), s, p)) * unit;
        outcome = BalanceOutcome::Partial;
    }
    const double unit = std::pow(10.0, digit);
    const std::vector<long long> shares = TVyrovnani_SKP_DET::Distribute(std::llround(v / unit), mapAreas);
    for (std::size_t i = 0; i < areas.size(); ++i)
        areas[i]->SetFixedArea(double(shares[i]) * unit);
    // Reports the rounded amount that was really divided, not v itself, so that a caller can
    // compare it with the sum of the fixed areas. The early returns above leave it untouched.
    if (distributed)
        *distributed = double(std::llround(v / unit)) * unit;
    return outcome;
}

namespace {

// The digits' defaults, the group's cadastral area rounded (this changes
// the model) and the progress text of a balanced group.
void balBegin(TFindSKPInParcelModel &tool, Tgis_SkupinaParcel *group, int &digit)
{
    // Zero means not set. The digit is a reference to the tool's own member, so the default stays
    // there for the following groups and shows in the aDigit property.
    if (digit == 0)
        digit = -2;
    if (tool.aSKPDigit() == 0)
        tool.SetaSKPDigit(-4);
    if (group->Vymera() > 0)
        group->SetVymera(RoundToDigit(group->Vymera(), tool.aSKPDigit()));
    tool.SetProgressText(tool.PText() + QStringLiteral(" vyrovnání SKP ") + group->GetName());
}

} // namespace

void TVyrovnani_SKP_DET::ProcessSKP(Tgis_SkupinaParcel *group)
{
    TFindSKPInParcelModel::ProcessSKP(group);
    balBegin(*this, group, m_digit);
    // A missing cadastral area is checked first here and is not collected, so such a group gives
    // no finding even when it has no stand groups either.
    switch (BalanceGroup(group, balStandAreas(group), m_digit, m_skpDigit, m_fillByPlocha, true, nullptr)) {
    case BalanceOutcome::NoAreas:
        Collect(SKPNoDet(), group);
        break;
    case BalanceOutcome::NoMapArea:
        Collect(SKPZeroArea(), group);
        break;
    case BalanceOutcome::Partial:
        Collect(SKPPart(), group);
        break;
    case BalanceOutcome::Balanced:
    case BalanceOutcome::NoVymera:
        break;
    }
}

void TVyrovnani_SKP_ARES::DoIt()
{
    if (!m_ares) {
        m_ares = SKPNoARES();
        return;
    }
    // ProcessSKP appends to this list for each group, so it must start empty, or areas matched in
    // an earlier run would count as solved.
    m_solved.clear();
    TFindSKPInParcelModel::DoIt();
    // Areas of the layer that no group took.
    std::unordered_set<const TElement *> solved(m_solved.begin(), m_solved.end());
    for (TElement *e : m_ares->Children())
        if (auto *element = ElementAs<TGeometryElement>(e))
            for (TAreaElement *area : AreaPartsOf(element->Geometry()))
                if (!solved.count(area))
                    Collect(SKPNotSolvedAres(), area);
    // The list holds plain pointers that own nothing; clearing it keeps them from outliving the
    // layer's elements.
    m_solved.clear();
}

void TVyrovnani_SKP_ARES::ProcessSKP(Tgis_SkupinaParcel *group)
{
    TFindSKPInParcelModel::ProcessSKP(group);
    balBegin(*this, group, m_digit);
    // The areas of the layer whose reference points lie in the group.
    std::vector<TAreaElement *> areas;
    // A group whose geometry is not a single area element matches nothing and ends as NoAreas.
    auto *shape = ElementAs<TAreaElement>(group->Geometry());
    if (shape)
        for (TElement *e : m_ares->Children()) {
            auto *element = ElementAs<TGeometryElement>(e);
            TGeometry *geometry = element ? element->Geometry() : nullptr;
            // Comparing the bounding rectangles first spares the hit test for distant elements;
            // rectangles that only touch still go on to it.
            if (!geometry || geometry->MinX() > shape->MaxX() || geometry->MaxX() < shape->MinX() ||
                geometry->MinY() > shape->MaxY() || geometry->MaxY() < shape->MinY())
                continue;
            for (TAreaElement *area : AreaPartsOf(geometry))
                if (shape->IsHitByXY(area->GetX(), area->GetY(), 0)) {
                    areas.push_back(area);
                    // An area counts as solved once its point lies in a group, even if that group
                    // then cannot be balanced.
                    m_solved.push_back(area);
                }
        }
    // Groups without a positive number are left out of the two findings for missing areas and
    // missing map area, but a partial cover is collected for them too.
    const bool numbered = group->Cislo() > 0;
    double distributed = 0;
    switch (BalanceGroup(group, areas, m_digit, m_skpDigit, m_fillByPlocha, false, &distributed)) {
    case BalanceOutcome::NoAreas:
        if (numbered)
            Collect(SKPNoARES(), group);
        return;
    case BalanceOutcome::NoMapArea:
        if (numbered)
            Collect(SKPZeroArea(), group);
        return;
    case BalanceOutcome::NoVymera:
        // Nothing was distributed, so the sum check below would compare the fixed areas with 0 and
        // has to be skipped.
        return;
    case BalanceOutcome::Partial:
        Collect(SKPPart(), group);
        break;
    case BalanceOutcome::Balanced:
        break;
    }
    // The fixed areas must add up to what was distributed.
    double sum = 0;
    for (TAreaElement *area : areas)
        sum += area->FixedArea();
    // Multiples of 0.01 are not exact in binary, so the sum may be off by a tiny amount; rounding
    // to the digit removes that and leaves only real differences.
    const double error = RoundToDigit(std::abs(distributed - sum), m_digit);
    if (error != 0) {
        auto *entry = new TRectEntity;
        // The entry is named by the difference in hectares and holds the group together with its
        // areas.
        entry->SetName(QString::number(error));
        entry->AddAndUpdateRect(group);
        auto *all = new TMultiAreaElement;
        for (TAreaElement *area : areas)
            all->AddAndUpdateRect(area);
        entry->AddAndUpdateRect(all);
        Collect(SKPPostError(), entry);
    }
}

} // namespace pluvo
