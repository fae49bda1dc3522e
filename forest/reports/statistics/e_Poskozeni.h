#pragma once

// Damage recorded on the species of a management unit: bark peeling by
// species and age class (damaged area and volume), and species areas and
// stocks by pollution-damage class within each threat zone.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <array>

namespace pluvo {

// Bark peeling of one species: the damaged area (ha) and volume (m³) of the
// age classes 1 to 17 (class k: ages 10k - 9 to 10k; class 17 also every
// older storey).
class TPlochyDR_Loupani : public TOwnerEntity {
    PLUVO_CLASS(TPlochyDR_Loupani, TOwnerEntity)
public:
    static constexpr int kTrid = 17;
    QString nDR_ZKR;
    std::array<double, kTrid> plocha{};
    std::array<int, kTrid> zasoba{};

    template <int I> double Plocha() const { return plocha[I]; }
    template <int I> void SetPlocha(double v) { plocha[I] = v; }
    template <int I> int Zasoba() const { return zasoba[I]; }
    template <int I> void SetZasoba(int v) { zasoba[I] = v; }
};

// The pollution-damage classes in their order; class 0 first.
inline constexpr int kTridImisi = 8;

// Areas and stocks of one species (or of the storeys without species,
// "-+-") in one threat zone by damage class.
class TPlochyDR_IMISE : public TOwnerEntity {
    PLUVO_CLASS(TPlochyDR_IMISE, TOwnerEntity)
public:
    QString nDR_ZKR;
    QString nPAS_OHR;
    // Class i of kTridyImisi: area (ha) and stock (m³).
    std::array<double, kTridImisi> plocha{};
    std::array<int, kTridImisi> zasoba{};
    // The zone's area: the species' shares of their storeys, and whole
    // storeys without species.
    double PlochaZaPasmo = 0.0;

    template <int I> double Plocha() const { return plocha[I]; }
    template <int I> void SetPlocha(double v) { plocha[I] = v; }
    template <int I> int Zasoba() const { return zasoba[I]; }
    template <int I> void SetZasoba(int v) { zasoba[I] = v; }
    // The index of a damage-class text (blanks removed, letter case aside;
    // empty counts as "0"); -1 for a text outside the classes.
    static int tridaImise(const QString &imise);
    // The class texts by index ("0", "0/1", "1", "2", "3a", "3b", "4a", "4b").
    static QString textTridy(int index);
};

class TPlochyDR_LoupaniMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyDR_LoupaniMN, TStatistickaMnozina)
public:
    // Bark peeling in the plan's damage codes.
    static constexpr int kPoskozeniLoupanim = 26;
    TPlochyDR_LoupaniMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;
};

class TPlochyDR_ImiseMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyDR_ImiseMN, TStatistickaMnozina)
public:
    TPlochyDR_ImiseMN();
    double NascitPlochaZaPasmo = 0.0;
    // The zone area over every row of the set.
    double SumPlochaZaPasmo() const;
    // The rows of a threat zone in set order: those whose zone, upper-cased
    // and trimmed, equals `pasmo` (upper-cased and trimmed too).
    std::vector<TPlochyDR_IMISE *> RadkyPasma(const QString &pasmo) const;

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

} // namespace pluvo
