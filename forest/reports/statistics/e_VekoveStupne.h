#pragma once

// The age structure of a management unit: storey areas by ten-year age
// degree with the normal forest beside them, areas by rotation and
// regeneration period, spruce areas by age and height, growing stock by
// species and age degree, and dead standing trees by species and age class.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <array>
#include <memory>

namespace pluvo {

// ---- rows

class TPlochyVEK_ST : public TOwnerEntity {
    PLUVO_CLASS(TPlochyVEK_ST, TOwnerEntity)
public:
    int nVEK_ST = 0;
    double nPlocha1 = 0.0;
    double NormalniPlocha = 0.0;
    double PodilKNormalite = 0.0;
    // First the area-weighted sums of the spruce heights and site indexes,
    // after completion their means.
    double PrumVyska = 0.0;
    double PrumBonita = 0.0;
    double plochaProVysku = 0.0;
};

class TPlochyObmytObnDoba : public TOwnerEntity {
    PLUVO_CLASS(TPlochyObmytObnDoba, TOwnerEntity)
public:
    double nPlocha = 0.0;
    int nObmyti = 0;
    int nObnDoba = 0;
    int ObmytObnDoba() const { return nObmyti * 1000 + nObnDoba; }
};

class TPlochyVEK_Vyska : public TOwnerEntity {
    PLUVO_CLASS(TPlochyVEK_Vyska, TOwnerEntity)
public:
    int nVEK = 0;
    int nVyska = 0;
    double nRedPlocha = 0.0;
    double nProcRedPlochy = 0.0;
    int StRedPlochy = 0;
};

// Volumes of the age degrees (or classes) 1 to 17 of one species; the
// 17th holds everything older.
struct ObjemyVekovychStupnu {
    static constexpr int kStupnu = 17;
    std::array<int, kStupnu> objem{};
    int soucet() const;
};

class TKubikyVEK_STdrev : public TOwnerEntity {
    PLUVO_CLASS(TKubikyVEK_STdrev, TOwnerEntity)
public:
    ObjemyVekovychStupnu stupne;
    QString nDrevina;
    int celkem() const { return stupne.soucet(); }
    template <int I> int objem() const { return stupne.objem[I]; }
    template <int I> void SetObjem(int v) { stupne.objem[I] = v; }
};

class TKubikySousi : public TOwnerEntity {
    PLUVO_CLASS(TKubikySousi, TOwnerEntity)
public:
    QString nDrevina;
    ObjemyVekovychStupnu stupne;
    int nCelkem() const { return stupne.soucet(); }
    template <int I> int objem() const { return stupne.objem[I]; }
    template <int I> void SetObjem(int v) { stupne.objem[I] = v; }
};

// ---- sets

class TPlochyObmytObnDobaMN;

// Storey areas by age degree 1..30 (older storeys in 30), with the spruce
// sums behind the mean height and site index of each degree.
class TPlochyVEK_STMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyVEK_STMN, TStatistickaMnozina)
public:
    static constexpr int kStupnu = 30;
    static constexpr int kStupnuTabulky = 17;
    TPlochyVEK_STMN();
    TPlochyVEK_ST *stupen(int index) const; // 0-based row, none beyond the set

    // A copy with the same gate and rows, completed by the normal forest of
    // the rotation set: the unit's own set keeps its sums, so a second
    // writing of the tables gives the same files.
    std::unique_ptr<TPlochyVEK_STMN> sNormalitou(const TPlochyObmytObnDobaMN &obmyti) const;

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Storey areas by rotation and regeneration period.
class TPlochyObmytObnDobaMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyObmytObnDobaMN, TStatistickaMnozina)
public:
    TPlochyObmytObnDobaMN();
    // Completes an age-class area set: the normal-forest area of every
    // degree from the rotation rows, the ratio of area to normal area, the
    // spruce means, and degrees 18 and above merged into degree 17 (their
    // spruce sums with them).
    void DoplnNormalituDoPlochyVEK_ST(TPlochyVEK_STMN &V) const;

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    void predZaznamy() override;
};

// Spruce areas of storeys aged 20 and more by age and height, with the
// matrix of age degree by site index and the share classes.
class TPlochyVEK_VyskaMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyVEK_VyskaMN, TStatistickaMnozina)
public:
    static constexpr int kRadkuMatice = 17;
    static constexpr int kSloupcuMatice = 15;
    static constexpr int kVyskovychTrid = 50;
    TPlochyVEK_VyskaMN();
    bool MaTabulku() const override { return false; }

    // Area by age degree (1..17, older in 17) and site index 16..44
    // (column 1..15); index 0 unused.
    double zastoupBonit(int radek, int sloupec) const { return m_zastoupBonit[size_t(radek)][size_t(sloupec)]; }
    // Rebuilds the matrix, the shares and the share classes from the rows.
    void doplnProcRedPlochy();
    // The height class in which half the spruce area within 5 years of the
    // age is reached; -1 when no row is that near. Heights above 50 m count
    // in class 50.
    int VyskaMedianu(int HlVek) const;

protected:
    void pripocti(TOddeleni &odd) override;

private:
    std::array<std::array<double, kSloupcuMatice + 1>, kRadkuMatice + 1> m_zastoupBonit{};
};

// Growing stock by species and age degree.
class TKubikyVEK_STdrevMN : public TStatistickaMnozina {
    PLUVO_CLASS(TKubikyVEK_STdrevMN, TStatistickaMnozina)
public:
    TKubikyVEK_STdrevMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Volumes of dead standing trees by species and age class.
class TKubikySousiMN : public TStatistickaMnozina {
    PLUVO_CLASS(TKubikySousiMN, TStatistickaMnozina)
public:
    TKubikySousiMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

} // namespace pluvo
