#pragma once

// Lists a plan reviewer checks one by one: species rows with their mean
// stem volume, storeys by the method their stock was determined with,
// clear-cut storeys without species, and storeys older than 20 years of
// low stocking that must state a share of soil-improving species. One row
// per listed storey or species row; rows are never merged.

#include "forest/reports/statistics/SeznamyEtaziPomoc.h"

namespace pluvo {

class TSeznDrevinHmotn : public TOwnerEntity {
    PLUVO_CLASS(TSeznDrevinHmotn, TOwnerEntity)
public:
    int NOdd = 0;
    QString NDil;
    QString NPor;
    QString NPSK;
    QString NEtaz;
    QString NDR_ZKR;
    int NZAST = 0;
    double NHmotnatost = 0.0;
};

class TZpusobZjZasob : public TSeznEtazi {
    PLUVO_CLASS(TZpusobZjZasob, TSeznEtazi)
public:
    int NM_Z_ZASOBY = 0;
    // The method padded with "0" to 2, the compartment to 4, then the
    // designation texts.
    QString M_Z_ZASOBYOddDilPorPSK() const;
};

class THoliny_vxyz : public TSeznEtazi {
    PLUVO_CLASS(THoliny_vxyz, TSeznEtazi)
};

class TMytEtZakm6 : public TSeznEtazi {
    PLUVO_CLASS(TMytEtZakm6, TSeznEtazi)
public:
    QString NHS;
    int NZAKM = 0;
    int NZas_Celk = 0;
    double NPlochaTezby = 0.0;
    int NObjemTezby = 0;
    // The management set padded with "0" to 4, the compartment to 4, then
    // the designation texts.
    QString HSODDDILPOR() const;
};

// Species rows whose mean stem volume is above 0.05 m3.
class TSeznDrevinHmotnMN : public TStatistickaMnozina {
    PLUVO_CLASS(TSeznDrevinHmotnMN, TStatistickaMnozina)
public:
    TSeznDrevinHmotnMN();
    // Whether a mean stem volume is listed.
    static bool jeVSeznamu(double hmotnatost) { return hmotnatost > 0.05; }

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    bde::Row zaznam(TElement &row) const override;

private:
    mutable int m_pozice = 0;
};

// Storeys whose stock was determined by a method other than 0 and 4.
class TZpusobZjZasobMN : public TStatistickaMnozina {
    PLUVO_CLASS(TZpusobZjZasobMN, TStatistickaMnozina)
public:
    TZpusobZjZasobMN();
    static bool jeVSeznamu(int zpusob) { return zpusob != 0 && zpusob != 4; }

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;

private:
    mutable JedinecneKlice m_klice;
};

// Clear-cut storeys: no species rows, age 0 and an index letter "v", "x",
// "y" or "z" (small letters only) in the designation.
class THoliny_vxyzMN : public TStatistickaMnozina {
    PLUVO_CLASS(THoliny_vxyzMN, TStatistickaMnozina)
public:
    THoliny_vxyzMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;

private:
    mutable JedinecneKlice m_klice;
};

// Storeys older than 20 years of stocking at most 6 that must carry a
// share of soil-improving species.
class TMytEtZakm6MN : public TStatistickaMnozina {
    PLUVO_CLASS(TMytEtZakm6MN, TStatistickaMnozina)
public:
    TMytEtZakm6MN();
    static bool jeVSeznamu(int zakm, int vek, bool musiBytMZD) { return zakm <= 6 && musiBytMZD && vek > 20; }

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;

private:
    mutable JedinecneKlice m_klice;
};

// Registers the classes of the storey lists, the thinning lists and the
// storey sets by age degree.
void InitSeznamyEtazi();

} // namespace pluvo
