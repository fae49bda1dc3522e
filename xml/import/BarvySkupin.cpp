/*
 * Turns the ages and stockings of a stand group's storeys into a colour and a symbol number. The
 * number of storeys picks the branch; each works out the age class and symbol, the colour then
 * follows from the class, and the 2013 variant replaces the symbol last.
 */
#include "xml/import/BarvySkupin.h"

#include <algorithm>
#include <utility>

namespace pluvo {

namespace {

// The density grade of a stocking: full, thinned, broken.
int stupenHustoty(int zakmeneni)
{
    return zakmeneni >= 7 ? 10 : zakmeneni >= 4 ? 6 : 3;
}

int vekZnacky(int vek)
{
    // Dividing the result by 20 rounds the age up to steps of twenty years: 1 to 20 give 1, 21
    // gives 2, and from 141 on it stays 8.
    return std::min(vek + 19, 179);
}

} // namespace

int BarvaVekoveTridy(int vekovaTrida)
{
    static const int barvy[] = {15, 14, 14, 11, 11, 9, 9, 10, 10, 6, 6, 7, 7, 5, 5};
    // Classes outside the table, so ages above 140, get colour 2.
    return vekovaTrida >= 0 && vekovaTrida < int(std::size(barvy)) ? barvy[vekovaTrida] : 2;
}

VzhledSkupiny VzhledPodleEtazi(const std::vector<VekZakmeneni> &etaze, bool format2013)
{
    VzhledSkupiny v;
    if (etaze.empty()) {
        v.barva = 15;
        v.znacka = 1;
        v.maZnacku = true;
    } else if (etaze.size() == 1) {
        const int a = etaze.front().vek;
        const int z = etaze.front().zakmeneni;
        v.vekSt = (a + 9) / 10;
        if (a > 0) {
            v.maZnacku = true;
            v.znacka = z >= 7 ? 1 : vekZnacky(a) / 20 + (z >= 4 ? 10000 : 20000);
        }
    } else {
        // The oldest and the second oldest storey; ties keep the earlier.
        int a1 = 0, g1 = 0, a2 = 0, g2 = 0;
        for (const VekZakmeneni &e : etaze) {
            if (e.vek <= 0)
                continue;
            if (e.vek > a1) {
                a2 = a1;
                g2 = g1;
                a1 = e.vek;
                g1 = stupenHustoty(e.zakmeneni);
            } else if (e.vek > a2) {
                a2 = e.vek;
                g2 = stupenHustoty(e.zakmeneni);
            }
        }
        v.vekSt = (a1 + 9) / 10;
        if (a1 > 0) {
            // The denser storey leads even when it is the younger, so the cases below only need g1
            // >= g2.
            if (g2 > g1) {
                std::swap(a1, a2);
                std::swap(g1, g2);
            }
            a1 = vekZnacky(a1);
            a2 = vekZnacky(a2);
            int zaklad = 0;
            if (g1 == g2) {
                if (a2 < a1)
                    std::swap(a1, a2);
                zaklad = g1 == 6 ? 10000 : 26000;
            } else if (g1 == 10 && g2 == 3)
                zaklad = 20000;
            else if (g1 == 10 && g2 == 6)
                zaklad = 10000;
            else if (g1 == 6 && g2 == 3)
                zaklad = 25000;
            v.maZnacku = true;
            // Ages 85 and 30 with stockings 8 and 5 have grades 10 and 6, so the base is 10000;
            // 104 / 20 gives 5 and 49 / 20 gives 2, which makes 10052.
            v.znacka = (a1 / 20) * 10 + zaklad + a2 / 20;
        }
    }
    if (!etaze.empty() || v.vekSt != 0)
        v.barva = BarvaVekoveTridy(v.vekSt);
    if (format2013) {
        v.znacka = 1;
        v.maZnacku = true;
    }
    return v;
}

} // namespace pluvo
