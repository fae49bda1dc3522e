#pragma once

// Lists of single storeys of young stands: every storey of the first age
// degree (alone and species by species), and the storeys of stand groups
// with more than one storey by age degree one to four and all together.
// The age degree is (VEK + 9) div 10, so a storey of age 0 is in none of
// the degree lists. Rows are never merged: two storeys of one designation
// are two rows.
//
// The species composition of the first age degree (the areas of the listed
// species and their shares adding up to 100 %) belongs to the workbook of
// the species list; it is computed from the list's rows.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <vector>

namespace pluvo {

class TViceEtazStup1 : public TSeznEtazi {
    PLUVO_CLASS(TViceEtazStup1, TSeznEtazi)
};

class TEtazStup1Drev : public TSeznEtazi {
    PLUVO_CLASS(TEtazStup1Drev, TSeznEtazi)
public:
    // True on the first species row of its storey, which carries the
    // storey's designation and areas in the workbook.
    bool tisknoutVse = false;
    int StZakm = 0;
    QString StDrev;
    int StZast = 0;
    int StVyska = 0;
};

// The common base of the six storey lists; one table writer for all. Each
// list is told by the age degree it takes and whether it takes only
// storeys of stand groups with more than one storey.
class TViceEtazStupMN : public TStatistickaMnozina {
    PLUVO_CLASS(TViceEtazStupMN, TStatistickaMnozina)
public:
    TViceEtazStupMN();
    // Every age degree; the base itself takes no storey.
    static constexpr int kKazdyStupen = 0;
    static constexpr int kZadnyStupen = -1;

protected:
    TViceEtazStupMN(int stupen, bool jenViceEtazi);
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    bde::Row zaznam(TElement &row) const override;

private:
    int m_stupen = kZadnyStupen;
    bool m_jenViceEtazi = true;
    mutable int m_pozice = 0;
};

// Every storey of age degree 1; its rows keep the age.
class TEtazStup1MN : public TViceEtazStupMN {
    PLUVO_CLASS(TEtazStup1MN, TViceEtazStupMN)
public:
    TEtazStup1MN() : TViceEtazStupMN(1, false) {}
};

// Storeys of stand groups with more than one storey, of age degree one to
// four and of any degree; their rows keep the group's old designation.
class TViceEtazStup1aMN : public TViceEtazStupMN {
    PLUVO_CLASS(TViceEtazStup1aMN, TViceEtazStupMN)
public:
    TViceEtazStup1aMN() : TViceEtazStupMN(1, true) {}
};
class TViceEtazStup2aMN : public TViceEtazStupMN {
    PLUVO_CLASS(TViceEtazStup2aMN, TViceEtazStupMN)
public:
    TViceEtazStup2aMN() : TViceEtazStupMN(2, true) {}
};
class TViceEtazStup3aMN : public TViceEtazStupMN {
    PLUVO_CLASS(TViceEtazStup3aMN, TViceEtazStupMN)
public:
    TViceEtazStup3aMN() : TViceEtazStupMN(3, true) {}
};
class TViceEtazStup4aMN : public TViceEtazStupMN {
    PLUVO_CLASS(TViceEtazStup4aMN, TViceEtazStupMN)
public:
    TViceEtazStup4aMN() : TViceEtazStupMN(4, true) {}
};
class TViceEtazStupVseMN : public TViceEtazStupMN {
    PLUVO_CLASS(TViceEtazStupVseMN, TViceEtazStupMN)
public:
    TViceEtazStupVseMN() : TViceEtazStupMN(kKazdyStupen, true) {}
};

// Storeys of age degree 1 species by species: one row per species row, in
// the storey's order; a storey without species gives none.
class TEtazStup1DrevMN : public TStatistickaMnozina {
    PLUVO_CLASS(TEtazStup1DrevMN, TStatistickaMnozina)
public:
    TEtazStup1DrevMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    bde::Row zaznam(TElement &row) const override;

private:
    mutable int m_pozice = 0;
};

// One species of the composition: its code, area (ha) and share (%).
struct TDrevinaPlZast {
    QString dDR_ZKR;
    double plocha = 0.0;
    double zastoup = 0.0;
    // How many rows of the list added to it.
    int pocetRadku = 0;
};

// The species composition of the first age degree: the 84 preset species
// codes first, in their order, then every further code of the list as it
// comes (as many as there are).
class DrevinyPlZast {
public:
    // The preset codes, three characters each with trailing blanks.
    static const QStringList &PredvoleneKody();

    // The preset codes, every area and share 0.
    void NulujDrevinyPlZast();
    // Adds a species row's reduced area (share x storey area / 100) to
    // every entry of its code, blanks disregarded; a code of no entry gets
    // an entry of its own.
    void PripoctiDoDrevinyPlZast(const TEtazStup1Drev &row);
    // The composition of a list: areas added row by row, then the shares
    // in hundredths of a percent, the largest share (the first of equal
    // ones) taking the rounding remainder so the shares add up to 100.
    // Over a zero sum of areas there are no shares: `maPodily` is false
    // and the protocol says so.
    void SpocitejDrevinyPlZast(const std::vector<TEtazStup1Drev *> &rows);

    const std::vector<TDrevinaPlZast> &polozky() const { return m_polozky; }
    // Whether the last composition computed its shares.
    bool maPodily() const { return m_maPodily; }
    // The entries a workbook lists: with an area above 1e-7 ha; without
    // shares, every entry a row added to.
    std::vector<const TDrevinaPlZast *> uvedene() const;

private:
    std::vector<TDrevinaPlZast> m_polozky;
    bool m_maPodily = true;
};

// The one composition of the program run, as its workbook left it.
DrevinyPlZast &DrevinyPlZastJednotky();

} // namespace pluvo
