#pragma once

// Balancing the areas of a parcel group: its cadastral area (hectares) is
// distributed over the stand groups lying in it, in proportion to their
// map areas and rounded, with the rounding rest spread over the largest
// ones so that the sum is exact. The result goes into each area's fixed
// area and its index. Groups that cannot be balanced are collected under
// the output as the walker collects its findings.

#include "gis/models/cadastre/t_ParcelGroupChecks.h"

#include <vector>

namespace pluvo {

class TAreaElement;

class TVyrovnani_SKP_DET : public TFindSKPInParcelModel {
    PLUVO_CLASS(TVyrovnani_SKP_DET, TFindSKPInParcelModel)
public:
    int aDigit() const { return m_digit; }
    void SetaDigit(int v) { m_digit = v; }
    bool FillVymeraByPlocha() const { return m_fillByPlocha; }
    void SetFillVymeraByPlocha(bool v) { m_fillByPlocha = v; }

    TRectEntity *SKPPart() { return Collection(QStringLiteral("Část SKP")); }
    TRectEntity *SKPZeroArea() { return Collection(QStringLiteral("Plocha 0")); }
    TRectEntity *SKPNoDet() { return Collection(QStringLiteral("CHybí DET")); }

    void ProcessSKP(Tgis_SkupinaParcel *group) override;

    // The shares of `total` (in units of 10^digit hectares) for the map
    // areas: proportional, rounded, the rest spread over the six largest
    // and what is left given to the largest. They sum to the total.
    static std::vector<long long> Distribute(long long total, const std::vector<double> &areas);
    // A part of the group's cadastral area for the covered share S of its
    // map area P, in units: the two shares rounded, a positive rest added
    // to the larger and a negative one taken from it.
    static long long CoveredShare(long long total, double covered, double whole);

private:
    int m_digit = 0;
    bool m_fillByPlocha = false;
};

// The same over the areas of any area layer (Ares) whose reference points
// lie in the group; areas in no group are collected too.
class TVyrovnani_SKP_ARES : public TFindSKPInParcelModel {
    PLUVO_CLASS(TVyrovnani_SKP_ARES, TFindSKPInParcelModel)
public:
    void DoIt() override;
    int aDigit() const { return m_digit; }
    void SetaDigit(int v) { m_digit = v; }
    bool FillVymeraByPlocha() const { return m_fillByPlocha; }
    void SetFillVymeraByPlocha(bool v) { m_fillByPlocha = v; }
    TEntity *Ares() const { return m_ares.get(); }
    void SetAres(TEntity *v) { m_ares = v; }

    TRectEntity *SKPPart() { return Collection(QStringLiteral("Část SKP")); }
    TRectEntity *SKPZeroArea() { return Collection(QStringLiteral("Plocha 0")); }
    TRectEntity *SKPNoARES() { return Collection(QStringLiteral("CHybí AREs")); }
    TRectEntity *SKPPostError() { return Collection(QStringLiteral("Post Error")); }
    TRectEntity *SKPNotSolvedAres() { return Collection(QStringLiteral("Neošetřené plochy")); }

    void ProcessSKP(Tgis_SkupinaParcel *group) override;

private:
    WeakRef<TEntity> m_ares;
    int m_digit = 0;
    bool m_fillByPlocha = false;
    std::vector<const TElement *> m_solved;
};

// The balancing shared by the two tools: the fixed areas of step 5, then,
// when the group has areas, map area and cadastral area, the distribution;
// answers what kept the group from it. The hectares distributed go to
// `distributed` when given.
enum class BalanceOutcome { Balanced, NoVymera, NoAreas, NoMapArea, Partial };
BalanceOutcome BalanceGroup(Tgis_SkupinaParcel *group, const std::vector<TAreaElement *> &areas, int digit,
                            int skpDigit, bool fillByPlocha, bool vymeraFirst, double *distributed);

} // namespace pluvo
