/*
 * Computes single-tree volumes, stand stock and basal area per hectare from species, height and
 * diameter, and looks up whole-number percentages and oak stock in fixed tables. The stand path
 * runs from ComputeStandTableValuesOf through treeVolumesOf and stockOf, then scales the stock by
 * the ratio of net to gross tree volume; the basal-area functions divide a stock by a tree volume
 * to get a tree count. MeanTreeVolume uses its own set of equations and does not pass through that
 * path. All shared data is constant, so no call depends on an earlier one, and inputs outside a
 * function's range generally yield 0 instead of an error.
 */
#include "forest/mensuration/StandTables.h"

#include "forest/codelists/ForestNumbers.h"

#include <cmath>
#include <numbers>

namespace pluvo::forest {

namespace {

using D = drevina;

// Rows are ten-year steps of age minus rotation, columns are regeneration periods of 10 to 60
// years. Row 0 holds stands 40 or more years before rotation, row 4 those from 9 years before it
// up to the rotation itself, and row 7 those 21 or more years past it.
constexpr RegenerationTable kRegeneration{{
    {0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 2, 8},
    {0, 0, 4, 12, 18, 18},
    {12, 25, 30, 29, 25, 22},
    {86, 67, 50, 40, 33, 29},
    {100, 100, 88, 67, 50, 40},
    {100, 100, 100, 100, 88, 67},
    {100, 100, 100, 100, 100, 100},
}};

// Rows by height 8 to 24 m in steps of 2, columns by age 20 to 90 years.
constexpr OakStockTable kOakStock{{
    {30, 42, 53, 60, 60, 60, 60, 60},
    {52, 63, 75, 80, 85, 86, 86, 86},
    {88, 91, 94, 98, 103, 105, 106, 106},
    {121, 122, 122, 122, 123, 124, 124, 124},
    {170, 165, 156, 152, 151, 151, 150, 150},
    {200, 196, 193, 187, 182, 180, 178, 178},
    {226, 226, 225, 223, 220, 216, 212, 212},
    {261, 261, 261, 261, 261, 259, 251, 251},
    {261, 261, 261, 261, 261, 259, 251, 251},
}};

// Rows by group 1-5 and class 7-10, columns by decade 1-9.
constexpr PercentTable kPercent{{
    {0, 1, 2, 2, 2, 2, 2, 2, 2},
    {0, 2, 3, 3, 2, 2, 2, 2, 2},
    {0, 7, 4, 3, 3, 3, 3, 2, 2},
    {0, 14, 12, 11, 9, 8, 7, 6, 6},
    {10, 4, 4, 4, 3, 2, 2, 2, 2},
    {29, 4, 4, 4, 4, 3, 3, 3, 2},
    {38, 16, 7, 5, 4, 4, 3, 3, 3},
    {47, 24, 17, 12, 10, 8, 7, 6, 6},
    {4, 4, 5, 5, 4, 3, 3, 3, 2},
    {6, 4, 6, 6, 5, 4, 3, 3, 3},
    {14, 7, 7, 6, 6, 5, 4, 3, 3},
    {19, 15, 14, 12, 11, 10, 9, 8, 8},
    {0, 2, 1, 2, 2, 2, 1, 1, 1},
    {0, 10, 4, 2, 2, 2, 2, 1, 1},
    {0, 16, 13, 10, 6, 4, 2, 1, 1},
    {0, 21, 21, 18, 16, 13, 11, 10, 9},
    {0, 3, 3, 3, 3, 2, 2, 2, 2},
    {0, 8, 3, 4, 3, 3, 2, 2, 2},
    {0, 17, 9, 3, 3, 3, 2, 2, 2},
    {0, 26, 17, 12, 10, 8, 7, 6, 6},
}};

// Found by the species member, so the order of these rows does not matter, unlike in kStock.
constexpr std::array<MainSpeciesCoefficients, 4> kMainSpecies{{
    {D::sm, 5.17464693438672, 1.24365090273776, 0.208504276623029},
    {D::bo, 4.19697279248371, 1.12443992970618, 0.312403500848222},
    {D::dbz, 2.42066724394305, 1.12038398857206, 0.467253237464997},
    {D::bk, 6.11513726868364, 1.01320159560722, 0.335589662502662},
}};

// Indexed directly by the numeric value of the species, so the rows must stay in the order of the
// enumeration. The first six numbers run from the fifth-degree coefficient down to the constant;
// the last two are the height cap in metres and the stock added per metre above it, with a cap of
// 0 meaning no cap.
constexpr std::array<StockPolynomial, 13> kStock{{
    {-3.337858e-06, 0.0002611765, -0.007342272, 0.4725315, 11.43678, -9.9649, 45, 38},     // sm
    {-6.23041e-06, 0.0006255685, -0.02900866, 0.9274968, 5.29123, -3.323526, 40, 23},      // bo
    {-8.223272e-06, 0.000770277, -0.03002448, 0.8720092, 7.304262, -5.010821, 0, 0},       // md
    {-7.245857e-06, 0.001006349, -0.05159644, 1.436948, 6.483743, -4.664736, 0, 0},        // jd
    {4.280925e-06, -0.0007935021, 0.04154725, -0.5505593, 14.23112, -13.42907, 40, 23},    // dbz
    {-1.764446e-05, 0.001914963, -0.07104336, 1.314453, 3.622401, 0.6558711, 40, 32},      // bk
    {-9.034502e-06, 0.0008566892, -0.03115062, 0.6900244, 4.16648, -4.790424, 0, 0},       // js
    {-7.095541e-07, 0.0002476178, -0.01391729, 0.5784896, 3.660323, -1.603128, 0, 0},      // br
    {3.148896e-05, -0.002171724, 0.03740009, 0.3607632, 1.149221, 0.1822508, 0, 0},        // ol
    {-7.142145e-06, 0.0003077536, 0.004553574, 0.2697607, 1.128143, 0.7945997, 0, 0},      // tp
    {-1.669336e-05, 0.001945142, -0.06856329, 1.239956, 1.17912, -1.810632, 0, 0},         // hb
    {-9.559409e-06, 0.0005978408, -0.009466462, 0.3806145, 3.173368, 4.506102, 0, 0},      // ak
    {-6.289606e-07, -5.065974e-05, 0.004575053, 0.1702549, 13.8955, 0.4598147, 0, 0},      // dg
}};

// The exponent comes first: pw(1.73649, d) is d to the power 1.73649. Both arguments are doubles,
// so swapping them compiles without a warning and changes the result.
double pw(double exponent, double base)
{
    return PowerOf(exponent, base);
}

// A base whose powers are taken many times: for a base above 1 the
// logarithm is taken once, and each power is exp(e * ln b) as PowerOf
// computes it (to the bit); other bases and the exact products go through
// PowerOf.
class Base {
public:
    // For a base of 1 or less the stored logarithm is only a placeholder 0, so logarithm() may be
    // used only after aboveOne() has returned true.
    explicit Base(double b)
        : m_b(b), m_ln(b > 1 ? std::log(b) : 0)
    {}
    double operator()(double e) const
    {
        // Exponents 2 to 5 are left to PowerOf, which forms them as products; taking them through
        // exp here would change the last bits.
        if (m_b > 1 && e != 2 && e != 3 && e != 4 && e != 5)
            return std::exp(e * m_ln);
        return PowerOf(e, m_b);
    }
    // Log10 of the base, as Log10 computes it.
    double log10() const { return m_b > 1 ? m_ln / std::log(10.0) : Log10(m_b); }
    // The natural logarithm.
    double ln() const { return m_b > 1 ? m_ln : std::log(m_b); }
    bool aboveOne() const { return m_b > 1; }
    double logarithm() const { return m_ln; }

private:
    double m_b, m_ln;
};

// x^ex * y^ey; for two bases above 1 as one exponential of the summed
// logarithms (the same value up to the last bits of the two powers).
double twoPowers(const Base &x, double ex, const Base &y, double ey)
{
    // The combined form needs both stored logarithms to be real ones. In the mean-tree equations
    // the base d + 1 exceeds 1 for every positive d, so only a height of 1 m or less takes the
    // separate powers.
    if (x.aboveOne() && y.aboveOne())
        return std::exp(ex * x.logarithm() + ey * y.logarithm());
    return x(ex) * y(ey);
}

// Basal area of the mean tree times its height over 40000 (the cylinder the
// form factors below scale), with π as given.
double cylinder(double h, double d, double pi)
{
    // With h in metres and d in centimetres the result is in cubic metres: h = 20 and d = 30 give
    // 20 * 900 * 3.14159 / 40000, about 1.414.
    return h * d * d * pi / 40000.0;
}

// ---------------------------------------------------------------- mean tree

// A - B with A = a*D^b*h^c and B = e*D^f*h^g.
double differenceForm(const Base &D, const Base &h, double a, double b, double c, double e, double f, double g)
{
    return a * twoPowers(D, b, h, c) - e * twoPowers(D, f, h, g);
}

// Requires h and d above 0, which MeanTreeVolume checks first, because several equations divide by
// them. The result may be negative for small trees; the caller turns that into 0.
double meanTreeVolumeOf(D m, double h, double d)
{
    const double D1 = d + 1;
    constexpr double pi = std::numbers::pi;
    switch (m) {
    case D::sm:
        return differenceForm(Base(D1), Base(h), 3.1989e-5, 1.8465, 1.1474, 0.00829054252, -1.02037409, 0.896100664);
    case D::jd:
        return differenceForm(Base(D1), Base(h), 3.4922e-5, 1.8665, 1.122, 0.0267458917, -1.30154794, 0.739959292);
    case D::dg:
        // The difference has the same form and, up to the last digits of one exponent, the same
        // constants as the net volume of this species in treeVolumesOf; only the factor 0.8467 is
        // added.
        return 0.8467 *
               differenceForm(Base(D1), Base(h), 4.48581e-5, 1.8401, 1.10613, 0.0299553985, -1.30154794, 0.739959292);
    case D::bo: {
        const Base Db(D1);
        // The exponent of the diameter itself falls as the diameter grows. For d = 30 it is
        // 2.115334 - 0.012722 * log10(31), about 2.0964.
        return differenceForm(Db, Base(h), 2.2575e-5, 2.115334 - 0.012722 * Db.log10(), 0.979596, 0.064263613848,
                              -2.12448503, 1.37259082);
    }
    case D::md: {
        const Base hb(h);
        return (3.0907e-5 * pw(1.73649, d) + 8.524e-6) * hb(1.244054) -
               0.01234247 * twoPowers(hb, 1.209406, Base(D1), -1.590811);
    }
    case D::dbz: {
        // A form factor that multiplies the cylinder volume. Its terms in 1/h and 1/d grow steeply
        // for thin or low trees, so it can leave the usual range of a form factor there.
        const double F = 2.1553367 / h + 0.452724601 + 9.10487721 / (h * h) - 12.0542387 / d +
                         0.180590883 * h / d - 0.00401143165 * h * h / d - 6.82529655 / (d * d) +
                         9.43795573 * h / (d * d) - 0.0244460966 * h * h / (d * d) + 33.6921784 / (d * d * d) -
                         9.09993782 * h / (d * d * d) - 2.15772652 * h * h / (d * d * d);
        return cylinder(h, d, pi) * F;
    }
    case D::bk: {
        const double F = 0.542013151 - 3.11830069 / d + 44.3274566 / (d * d) - 235.972716 / (d * d * d) -
                         0.00107177084 * h - 1.86003884e-5 * h * d + 8.80627782e-7 * h * d * d -
                         5.99567437e-9 * h * d * d * d;
        return cylinder(h, d, pi) * F;
    }
    case D::ak: {
        const double F = 0.90059752481353 - 9.11461319023597 / h + 22.785416455305 / (h * h) +
                         60.2518940238899 / d - 4.8850163290717 * h / d + 0.0876827379294966 * h * h / d -
                         1128.84760349393 / (d * d) + 97.3463021858105 * h / (d * d) -
                         1.88221931193961 * h * h / (d * d) + 5975.44628277277 / (d * d * d) -
                         555.292126717648 * h / (d * d * d) + 11.0987842199602 * h * h / (d * d * d);
        // The leading factor rises with the diameter towards 0.818 as the exponential dies away;
        // at d = 20 it is about 0.78.
        return 0.818032686833711 * pw(0.181285086338607, 1 - std::exp(-0.0718083194663755 * d)) *
               cylinder(h, d, pi) * F;
    }
    case D::js: {
        const double dm = d - 1, hm = h - 2;
        // At h = 2 every term but the constant vanishes, leaving -0.0002, which MeanTreeVolume
        // returns as 0.
        return 3.54843329e-5 * dm * dm * hm - 0.0002 + 8.64984059e-8 * dm * dm * hm * hm -
               6.67500906e-8 * dm * dm * dm * hm;
    }
    case D::br: {
        // T raises h - 4.5 to a fractional power, which has no real value for a negative base; the
        // limit of 4.51 keeps the base positive.
        if (h < 4.51)
            return 0;
        const double T = (31152.28 * std::exp(-23.18602 * pw(-0.1425706, d + 5.5)) - 0.00115) * pw(1.08471, h - 4.5);
        if (T <= 0)
            return 0; // the correction term has no value for a non-positive T
        return T * (1 - 0.1725996107 * std::exp(0.00505467839 * pw(-2.057607473, T + 0.1)));
    }
    case D::hb: {
        if (h < 3.1)
            return 0;
        // T grows linearly with the height above 3 m. The correction below raises T to a negative
        // power, so a T of 0 or less has to leave first.
        const double T = (1948936330 * std::exp(-34.4449165392521 * pw(-0.09480205, d + 6)) - 0.0025) * (h - 3);
        if (T <= 0)
            return 0;
        return T * (1 - 0.0643257636 * pw(-0.0863612668, T));
    }
    case D::ol: {
        const Base Db(D1), hb(h);
        const double G = 2.98786491e-5 * twoPowers(Db, 2.25569529 - 0.064301769 * Db.log10(), hb,
                                                   0.771934004 + 0.063258505 * hb.log10());
        // G - 0.011 is raised to a fractional power below, so smaller values of G must return
        // before it. The bracket after that power takes off a percentage which shrinks slowly as
        // the tree grows.
        if (G <= 0.011)
            return 0;
        return 1.00849912 * pw(0.992841601, G - 0.011) * (100 - 11.613 / twoPowers(Db, 0.0324, hb, 0.0696)) / 100;
    }
    case D::tp: {
        const Base Db(D1), hb(h);
        const double G = 2.3284e-5 * twoPowers(Db, 1.8703 - 0.0068 * Db.log10(), hb, 1.1769 + 0.0346 * hb.log10());
        if (G <= 0.01)
            return 0;
        // The second bracket is a percentage deduction that falls with height: for h = 20 and d =
        // 30 it removes about 18.6 percent.
        return 1.066333 * pw(1.027266, G - 0.01) * (100 - 67.628 * twoPowers(Db, 0.0024, hb, -0.4331)) / 100;
    }
    case D::ker:
    case D::neni:
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- stand table

struct TreeVolumes {
    // G becomes grossTreeVolume and V becomes treeVolume in the stand table. V may be negative
    // here; it is limited only after the net stock has been derived from it.
    double G = 0, V = 0;
};

// The locust equations, shared by hornbeam with its diameter scaled.
TreeVolumes locustVolumes(double h, double d)
{
    return {(0.691360261 * std::exp(-39.2743790040767 * pw(-0.62254676, d + 12)) - 0.0002) * pw(1.229, h),
            (1948936330 * std::exp(-34.4449165392521 * pw(-0.09480205, d + 6)) - 0.0025) * (h - 3)};
}

TreeVolumes treeVolumesOf(D m, double h, double d)
{
    const double D1 = d + 1;
    // This function, the mean-tree equations and basalAreaOfTrees each carry π to a different
    // number of digits. Merging them into one constant would shift the results in the last places.
    constexpr double pi = 3.1415926;
    switch (m) {
    case D::sm: {
        const Base Db(D1), hb(h);
        const double G = 4.01384e-5 * twoPowers(Db, 1.821816, hb, 1.132062);
        return {G, G - 0.00928540767 * twoPowers(Db, -1.02037409, hb, 0.896100664)};
    }
    case D::jd:
    case D::dg: {
        const Base Db(D1), hb(h);
        const double G = 4.48581e-5 * twoPowers(Db, 1.8401, hb, 1.10613);
        return {G, G - 0.0299553985 * twoPowers(Db, -1.30154794, hb, 0.739959)};
    }
    case D::bo: {
        const Base Db(D1), hb(h);
        const double G = 3.034274e-5 * twoPowers(Db, 2.0752378 - 0.0124923 * Db.log10(), hb, 0.9610277);
        return {G, G - 0.071975247126 * twoPowers(Db, -2.12448503, hb, 1.37259082)};
    }
    case D::md: {
        const Base hb(h);
        const double G = (5.219852e-5 * pw(1.734207, d) + 0.000297247) * hb(1.159614);
        return {G, G - 0.01667506 * twoPowers(hb, 1.083725, Base(D1), -1.440381)};
    }
    case D::dbz: {
        const double c = cylinder(h, d, pi);
        // Gross and net volume share the cylinder but have separate form factors, so here V is not
        // G minus a correction as it is for the conifers.
        const double G = c * (0.462072828 + 0.431461468 / d + 0.74623908 / (d * d) - 0.906163094 / (d * d * d) +
                              0.000995857017 * h - 6.72924823e-6 * d * h - 9.81844892e-7 * d * d * h +
                              7.7539933e-9 * d * d * d * h);
        const double V = c * (0.446734203 + 5.98292446 / h - 2.08602528 / (h * h) - 14.9126481 / d +
                              0.0869829035 * h / d + 0.00105976318 * h * h / d - 26.8673666 / (d * d) +
                              16.7799101 * h / (d * d) - 0.221473958 * h * h / (d * d) + 223.051911 / (d * d * d) -
                              53.892038 * h / (d * d * d) - 1.01188892 * h * h / (d * d * d));
        return {G, V};
    }
    case D::bk: {
        const double c = cylinder(h, d, pi);
        const double G = c * (0.676631311 - 0.0142524815 * d + 0.000291806808 * d * d - 2.11296852e-6 * d * d * d -
                              0.00312671449 * h + 0.000266625592 * d * h - 5.91398197e-6 * d * d * h +
                              4.18813634e-8 * d * d * d * h);
        const double V = c * (0.564707688 - 2.32565273 / d + 39.259493 / (d * d) - 233.762065 / (d * d * d) -
                              0.00141540405 * h - 1.82856747e-6 * d * h + 6.20653033e-7 * d * d * h -
                              4.76942633e-9 * d * d * d * h);
        return {G, V};
    }
    case D::js: {
        const double dp = d + 0.8, dm = d - 1, hm = h - 2;
        double G = 3.09165768e-5 * dp * dp * h + 2.3670006e-7 * dp * dp * h * h - 1.70369517e-7 * dp * dp * dp * h;
        // Keeps G above 0, since the callers divide the stock by it and treat a G of 0 as no
        // result.
        if (G <= 0)
            G = 1e-5;
        return {G, 4.54715242e-5 * dm * dm * hm - 0.0002 - 3.93837738e-8 * dm * dm * hm * hm -
                       7.78230466e-8 * dm * dm * dm * hm};
    }
    case D::br: {
        const double G = (64.34456 * std::exp(-20.41107 * pw(-0.2318491, d + 8)) - 0.00023) * pw(1.315372, h);
        // Below 4.5 m the tree-volume term has no real value; such a tree has none.
        const double V = h < 4.5 ? 0
                                 : (31152.38 * std::exp(-23.18602 * pw(-0.1425706, d + 5.5)) - 0.00115) *
                                       pw(1.08471, h - 4.5);
        return {G, V};
    }
    case D::ol: {
        const Base Db(D1), hb(h);
        const double G = 2.9878649e-5 * twoPowers(Db, 2.25569529 - 0.064301769 * Db.ln(), hb,
                                                  0.771934004 + 0.063258505 * hb.ln());
        // Below the threshold the fractional power would have a negative base, so the tree gets no
        // net volume. Its net stock and both table basal areas then come out as 0 too.
        return {G, G >= 0.011 ? 1.00849912 * pw(0.9928, G - 0.011) : 0.0};
    }
    case D::tp: {
        const Base Db(D1), hb(h);
        const double G = 2.3284e-5 * twoPowers(Db, 1.8703 - 0.0068 * Db.ln(), hb, 1.1769 + 0.0346 * hb.ln());
        return {G, G >= 0.01 ? 1.066333 * pw(1.027266, G - 0.01) : 0.0};
    }
    case D::ak:
        return locustVolumes(h, d);
    case D::hb:
        // Hornbeam enters the locust equations with a third more diameter: d = 18 is computed as
        // 24.
        return locustVolumes(h, 4 * d / 3);
    case D::ker:
    case D::neni:
        return {};
    }
    return {};
}

// The species must have passed hasStandTable, because ker and neni have no row in kStock.
double stockOf(D m, double h)
{
    const StockPolynomial &p = kStock[std::size_t(m)];
    double above = 0;
    if (p.cap > 0 && h > p.cap) {
        // The polynomial is held at the cap and the stock grows linearly beyond it. Spruce at 47 m
        // gets the polynomial at 45 m plus (47 - 45) * 38 = 76. The excess has to be taken before
        // h is overwritten.
        above = (h - p.cap) * p.perMetre;
        h = p.cap;
    }
    return p.a5 * pw(5, h) + p.a4 * pw(4, h) + p.a3 * pw(3, h) + p.a2 * pw(2, h) + p.a1 * h + p.a0 + above;
}

bool hasStandTable(D m)
{
    return m != D::ker && m != D::neni;
}

double basalAreaOfTrees(double d, double treesPerHectare)
{
    // d * d * π / 40000 is the cross-section in square metres of a stem d centimetres thick. With
    // d = 20 and 1000 trees per hectare the result is 400 / 40000 * 1000 * 3.14159 = 31.4159.
    return d * d / 40000.0 * treesPerHectare * 3.14159;
}

} // namespace

const RegenerationTable &RegenerationPercentTable()
{
    return kRegeneration;
}
const OakStockTable &OakStockTableValues()
{
    return kOakStock;
}
const PercentTable &PercentByGroupClassDecadeTable()
{
    return kPercent;
}
const std::array<MainSpeciesCoefficients, 4> &MainSpeciesTable()
{
    return kMainSpecies;
}
const std::array<StockPolynomial, 13> &StockPolynomials()
{
    return kStock;
}

double MeanTreeVolume(const QString &speciesCode, double h, double d)
{
    // Written as negated comparisons so that a NaN height or diameter also returns 0.
    if (!(h > 0) || !(d > 0))
        return 0;
    const double v = meanTreeVolumeOf(ModelSpeciesOfCodeText(speciesCode), h, d);
    return v < 0 ? 0 : v;
}

StandTableValues ComputeStandTableValuesOf(drevina species, double h, double d)
{
    StandTableValues out;
    // Low stands are accepted only when thick enough: h = 5 with d = 12 is computed, h = 5 with d
    // = 8 returns the default values. A NaN fails both pairs and returns them as well.
    if (!((d >= 6 && h >= 6) || (d >= 10 && h >= 4)) || !hasStandTable(species))
        return out;
    // Birch has no net volume below 4.5 m, so low but thick stands are computed as a tree of 5 m
    // and 10 cm. The replacement also reaches stockOf, which then reads the stock at 5 m.
    if (species == D::br && std::nearbyint(h) <= 4 && std::nearbyint(d) >= 12) {
        h = 5;
        d = 10;
    }
    const TreeVolumes t = treeVolumesOf(species, h, d);
    out.grossTreeVolume = t.G;
    out.treeVolume = t.V < 0 ? 0 : t.V;
    out.stock = stockOf(species, h);
    // Net stock is the gross stock times the net share of one tree: a stock of 400 with G = 0.5
    // and V = 0.45 gives 360. The unlimited V is used, so a negative one yields a negative n,
    // which is set to 0 below.
    double n = t.G > 0 ? out.stock * t.V / t.G : 0;
    if (species == D::sm && n < 5)
        n = 0;
    out.netStock = n < 0 ? 0 : n;
    return out;
}

StandTableValues ComputeStandTableValues(const QString &speciesCode, double h, double d)
{
    return ComputeStandTableValuesOf(ModelSpeciesOfCode(speciesCode), h, d);
}

double TableBasalAreaOf(const StandTableValues &t, double d)
{
    if (t.treeVolume <= 1e-4 || !(t.grossTreeVolume > 0))
        return 0;
    // Gross stock divided by the gross volume of one tree is the number of trees per hectare.
    return basalAreaOfTrees(d, t.stock / t.grossTreeVolume);
}

double TableBasalAreaNewOf(drevina species, const StandTableValues &t, double h, double d)
{
    if (t.treeVolume <= 1e-4)
        return 0;
    const bool main = species == D::sm || species == D::bo || species == D::dbz || species == D::bk;
    // VolumeOfMainSpecies takes the diameter before the height, the reverse of the functions
    // around it. For the other species netStock / treeVolume reduces to stock / grossTreeVolume,
    // so with a positive stock the result equals TableBasalAreaOf up to rounding.
    const double stock = main ? VolumeOfMainSpecies(species, d, h) : t.netStock;
    return basalAreaOfTrees(d, stock / t.treeVolume);
}

double TableBasalArea(const QString &speciesCode, double h, double d)
{
    return TableBasalAreaOf(ComputeStandTableValues(speciesCode, h, d), d);
}

double TableBasalAreaNew(const QString &speciesCode, double h, double d)
{
    // The species is resolved once here because TableBasalAreaNewOf needs it as well, to pick the
    // source of the stock.
    const drevina m = ModelSpeciesOfCode(speciesCode);
    return TableBasalAreaNewOf(m, ComputeStandTableValuesOf(m, h, d), h, d);
}

double VolumeOfMainSpecies(drevina species, double d, double h)
{
    for (const MainSpeciesCoefficients &c : kMainSpecies)
        if (c.species == species)
            return c.c * twoPowers(Base(h), c.p, Base(d), c.q);
    return 0;
}

int RegenerationPercent(int age, int rotation, int regenerationPeriod)
{
    // Halves go to the even number in the default rounding mode, so a period of 25 years counts as
    // 20 and one of 35 as 40. A period of 5 rounds to 0 and returns 0.
    const int k = int(std::nearbyint(regenerationPeriod / 10.0));
    if (k < 1 || k > 6)
        return 0;
    // The 64-bit subtraction cannot overflow for extreme ages. Age 100 with rotation 110 and
    // period 30 gives (-10 + 49) / 10 = 3 and column 2, hence 30 percent.
    const qint64 r = std::clamp<qint64>((qint64(age) - rotation + 49) / 10, 0, 7);
    return kRegeneration[std::size_t(r)][std::size_t(k - 1)];
}

namespace {

int roundInt(double x)
{
    return int(std::nearbyint(x));
}

// Heights 8 to 22 m: interpolation by age within a row, then halfway to the
// next row for an odd height.
int oakStockUpTo22(int age, int height)
{
    // Needs an age of 20 to 80. At 80 the column is 6 and x is 0, so the column for 90 years is
    // read as a neighbour but adds nothing.
    const int c = (age - 20) / 10, x = age % 10;
    const int r = (height - 8) / 2, odd = height % 2;
    auto along = [&](int row) {
        const auto &t = kOakStock[std::size_t(row)];
        return t[std::size_t(c)] + roundInt((t[std::size_t(c + 1)] - t[std::size_t(c)]) / 10.0 * x);
    };
    // At 22 m the next row is the last one of the table, which must exist for this read although
    // its share is 0. Age 45 and height 13 give 94 + 2 = 96 at 12 m and 122 at 14 m, so 96 + 13 =
    // 109.
    const int s1 = along(r), s2 = along(r + 1);
    return s1 + roundInt((s2 - s1) / 2.0 * odd);
}

} // namespace

int OakStockByAgeAndHeight(int age, int height)
{
    age = std::clamp(age, 20, 80);
    if (height < 8)
        return 0;
    if (height <= 22)
        return oakStockUpTo22(age, height);
    const int t20 = oakStockUpTo22(age, 20), t22 = oakStockUpTo22(age, 22);
    // Above 22 m the rise from 20 to 22 m is continued without an upper limit, and the table row
    // for 24 m is not used. Age 50 and height 25 give 261 + (261 - 223) / 2 * 3 = 318.
    return t22 + roundInt((t22 - t20) / 2.0 * (height - 22));
}

int PercentByGroupClassDecade(int group, int speciesClass, int decade)
{
    // Decades after the ninth read the last column, while a group, class or decade below its range
    // returns 0.
    if (decade > 9)
        decade = 9;
    if (group < 1 || group > 5 || speciesClass < 7 || speciesClass > 10 || decade < 1)
        return 0;
    // Each group takes four consecutive rows, one per class. Group 2, class 9 and decade 1 read
    // row 4 + 2 = 6, column 0, which is 38.
    return kPercent[std::size_t((group - 1) * 4 + speciesClass - 7)][std::size_t(decade - 1)];
}

} // namespace pluvo::forest
