#include "forest/reports/statistics/RustNormalnihoLesa.h"

#include "forest/model/sets/ForestText.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// Coefficients of the height curve shared by every site index.
constexpr double kAsymptota = 142.606860434086;
constexpr double kRust = 1.17560680218945;
constexpr double kTvar = 0.21322695218141008;

// A power as the curve's formula takes it: the small whole exponents by
// multiplication, a base of 0 giving 0.
double mocninaKrivky(double base, double exponent)
{
    if (base == 0.0)
        return 0.0;
    if (exponent == 2.0)
        return base * base;
    if (exponent == 3.0)
        return base * base * base;
    if (exponent == 4.0)
        return base * base * base * base;
    return std::pow(base, exponent);
}

// Felling percentages of a normal forest: rows by decades from the
// rotation's start (0..7), columns by the regeneration period in decades
// (1..6).
constexpr int kTezbaNormalnihoLesa[8][6] = {
    {0, 0, 0, 0, 0, 0},          {0, 0, 0, 0, 2, 8},         {0, 0, 4, 12, 18, 18},
    {12, 25, 30, 29, 25, 22},    {86, 67, 50, 40, 33, 29},   {100, 100, 88, 67, 50, 40},
    {100, 100, 100, 100, 88, 67}, {100, 100, 100, 100, 100, 100},
};

} // namespace

double VyskaDleBonity(int t, int SI)
{
    if (t <= 0)
        return 0.0;
    const double exponent = std::exp((kRust / kTvar) * (mocninaKrivky(double(t), -kTvar) -
                                                         mocninaKrivky(100.0, -kTvar)));
    return kAsymptota * mocninaKrivky(double(SI) / kAsymptota, exponent);
}

int BonitniTridaZVysky(int vek, double vyska)
{
    int nejblizsi = 0;
    double vzdalenost = 0.0;
    for (int si = 16; si <= 44; si += 2) {
        const double d = std::fabs(VyskaDleBonity(vek, si) - vyska);
        if (nejblizsi == 0 || d < vzdalenost) {
            vzdalenost = d;
            nejblizsi = si;
        }
    }
    return vzdalenost <= 500.0 ? nejblizsi : 0;
}

double ProcentoNormalniPlochy(int vek, int obmyti, int obnovniDoba)
{
    const qint64 dekady = RoundHalfEvenToInt(double(obnovniDoba) / 10.0);
    double podil = 100.0;
    for (int s = 1; s <= vek - 10; s += 10) {
        double procento = 0.0;
        if (dekady >= 1 && dekady <= 6) {
            const int d = std::clamp((s - obmyti + 49) / 10, 0, 7);
            procento = kTezbaNormalnihoLesa[d][dekady - 1];
        }
        podil *= 1.0 - procento / 100.0;
    }
    return podil;
}

} // namespace pluvo
