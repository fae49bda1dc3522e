#pragma once

// Site index and height growth curves. Three curve families, each passing
// through the site index at age 100:
//   - the polynomial-parameter curve per model species, whose asymptote, rate
//     and shape are fifth-degree polynomials of the site index S:
//     H(t) = A (1 - e^(-P2 t))^(1/P3), A scaled so that H(100) = S;
//   - the four-variant curve of spruce, pine, oak and beech;
//   - the general curve, one for all species.
// Besides the heights and their inverses, the conversion between the
// absolute site index and the relative site class.
//
// Coefficients: the bounds of every species, the spruce polynomials and the
// four-variant constants (as published, rounded) are built in. The other
// species' polynomials, and the four-variant constants at full precision,
// come from the tab-separated file "KoefBonit.txt" beside the program (see
// SiteCurveCoefficients::ReadText). A species without polynomials has no
// curve: its heights and site indices read 0.

#include "forest/mensuration/ModelDreviny.h"

#include <QString>
#include <QStringList>

#include <array>

namespace pluvo::forest {

inline constexpr int kSiteCurveSpecies = 13; // sm .. dg

struct SiteCurveRow {
    int lowest = 0, highest = 0; // even site indices
    bool known = false;          // the polynomials are loaded
    // P1 (asymptote), P2 (rate), P3 (shape), each by the coefficients of
    // S^5, S^4, S^3, S^2, S and 1.
    std::array<double, 18> p{};
};

// Parameters of the four-variant curve by model species sm, bo, dbz, bk.
struct FourVariantConstants {
    using Four = std::array<double, 4>;
    Four u1, s1;         // variant 1: shape, asymptote
    Four u2, z2, t2;     // variant 2: shape, asymptote z*x + t
    Four a, b;           // variants 3 and 4: shape a + b*x
    Four c3, d3;         // variant 3: asymptote c + d*x
    Four w4;             // variant 4: rate
};

class SiteCurveCoefficients {
public:
    SiteCurveCoefficients() { Reset(); }
    // Back to the built-in coefficients only.
    void Reset();
    const SiteCurveRow &Row(drevina species) const;
    bool HasCurve(drevina species) const;
    const FourVariantConstants &FourVariant() const { return m_four; }
    void SetRow(drevina species, const std::array<double, 18> &p);

    // Reads coefficient lines; cells separated by tabs, a full stop or a
    // comma as decimal separator, blank lines and lines beginning with "#"
    // skipped:
    //   P <tab> model species code (SM, BO, MD, JD, DB, BK, JS, BR, OL, TP,
    //     HB, AK, DG) <tab> the 18 coefficients of P1, P2, P3
    //   V <tab> parameter (u1, s1, u2, z2, t2, a, b, c3, d3, w4) <tab> the
    //     values for SM, BO, DB, BK
    // A line that is not understood changes nothing; the answer lists one
    // Czech text per such line.
    QStringList ReadText(const QString &text);
    // ReadText of a file; a missing file reads nothing and reports nothing.
    QStringList ReadFile(const QString &path);

    // Whether a computation that would store a height or a site index of
    // the species has its curve. A species the coefficient file supplies is
    // named once as a protocol line when it has none: the whole file once
    // when it was not found, else each species it lacks once. Shrubs and
    // unknown species have no curve by nature and are never named.
    bool CurveForStoredValues(drevina species);

private:
    void report(const QString &line);

    std::array<SiteCurveRow, kSiteCurveSpecies> m_rows;
    FourVariantConstants m_four;
    bool m_fileRead = false;
    bool m_fileReported = false;
    std::array<bool, kSiteCurveSpecies> m_speciesReported{};
};

// The program-wide coefficients the operations below read.
SiteCurveCoefficients &SiteCurves();
// The name of the coefficient file beside the program.
inline constexpr const char *kSiteCurveFileName = "KoefBonit.txt";
// Reads the coefficient file of the program folder into SiteCurves().
QStringList LoadSiteCurvesOfProgram();
// SiteCurves().CurveForStoredValues for the model species of the code.
bool SiteCurveForStoredValues(const QString &speciesCode);

// Even site index whose curve is closest to the height at the age (the
// first wins a tie); 0 for ker, neni, a species without curve and ages
// below 8, leaving bestDifference as it was.
int AbsoluteSiteIndex(const QString &speciesCode, int age, int height, double &bestDifference);
// Height on the polynomial-parameter curve, the site index first clamped to
// the species' bounds; 0 for a species without curve.
double HeightAtAge(drevina species, double siteIndex, double age);
double HeightAtAgeOfCode(const QString &speciesCode, double siteIndex, double age);
// Site index whose curve reaches the height at the age (twelve halvings);
// 0 for a species without curve and for a curve of no height at the age.
double SiteIndexForHeightAtAge(drevina species, double height, double age, double &lastDifference);
// Height on the four-variant curve of sm, bo, dbz or bk; 0 at age 0. Raises
// EPluvoError where the curve has no real value (a site value at or above
// the asymptote) and for other species or variants.
double HeightOfSiteIndexModel(int age, int variant, drevina species, double siteValue);
// The site value whose four-variant curve reaches the height at the age.
double SiteValueForHeight(int age, int variant, drevina species, double height);
double HeightOnGeneralCurve(int age, int siteIndex);
// Even site index 16 to 44 closest on the general curve; 0 when none is
// closer than 500.
int SiteIndexOnGeneralCurve(int age, double height);
// (K - I) / 2 limited to 1..9; 0 for ker and neni.
double RelativeSiteClassOf(drevina species, double absoluteIndex);
// K - 2 C, not limited; 0 for ker and neni.
double AbsoluteIndexOfRelativeClass(drevina species, double relativeClass);

} // namespace pluvo::forest
