#pragma once

// Flat lists of the plan's descriptive values: one row per storey, and one
// row per species of each storey (one storey row where a storey has no
// species). Rows hold the values of one storey or species; they are not
// sums.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

namespace pluvo {

class TPorost;
class TPorostniSkupina;

class TVybLHPZurnak : public TOwnerEntity {
    PLUVO_CLASS(TVybLHPZurnak, TOwnerEntity)
public:
    int nOddeleni = 0;
    QString nDilec;
    QString nPorost;
    QString nPsk;
    QString nEtaz;
    double nPSK_P = 0.0;
    double nEtaz_PP = 0.0;
    double nEtaz_PS = 0.0;
    QString nKateg;
    QString nZvl_St;
    QString nLT;
    int nKU_KOD = 0;
    QString nKU_NAZ;
    QString nHS;
    int nVek = 0;
    int nZakm = 0;
    int nZAS_HA = 0;
    int nZAS_CEL = 0;
    QString nPRO_NAL;
    int nPRO_POC = 0;
    double nPRO_P = 0.0;
    QString nTV_NAL;
    int nTV_POC = 0;
    int nTV_ZAS = 0;
    double nTV_P = 0.0;
    int nTEZ_PROC = 0;
    int nOBMYTI = 0;
    int nOBN_DOBA = 0;
    int nTO_ZAS = 0;
    double nTO_P = 0.0;
    QString nMZD;
    QString nZAL_DRUH;
    double nZAL_P = 0.0;
};

class TVybLHPZurnakDreviny : public TVybLHPZurnak {
    PLUVO_CLASS(TVybLHPZurnakDreviny, TVybLHPZurnak)
public:
    QString nDR_ZKR;
    int nZAST = 0;
    int nTLOUSTKA = 0;
    int nVYSKA = 0;
    int nCIL_HS = 0;
    QString nLES_OBL;
    QString nORG_UROVEN;
    int nORP = 0;
    QString nGen_KLAS;
    int nBON_A = 0;
    int nSkody = 0;
};

// One row per storey.
class TVybLHPZurnakMN : public TStatistickaMnozina {
    PLUVO_CLASS(TVybLHPZurnakMN, TStatistickaMnozina)
public:
    TVybLHPZurnakMN();

    // Every field of a storey row from its storey, stand group, stand,
    // sub-compartment and compartment.
    static void nastavEtaz(TVybLHPZurnak &row, TOddeleni &odd, TDilec &dil, TPorost &por, TPorostniSkupina &psk,
                           TEtaz &etaz);

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// One row per species of each storey; no summary table.
class TVybLHPZurnakDrevinyMN : public TStatistickaMnozina {
    PLUVO_CLASS(TVybLHPZurnakDrevinyMN, TStatistickaMnozina)
public:
    // The two damage kinds whose extents `nSkody` sums (26: bark peeling).
    static constexpr int kSkodyDruh7 = 7;
    static constexpr int kSkodyLoupani = 26;
    TVybLHPZurnakDrevinyMN();
    bool MaTabulku() const override { return false; }
    // Names the number of rows in the protocol, as the list's workbook
    // announces it: "VybLHPZurnakDrevinyMN.count=" and the number.
    void ProtokolujPocet() const;

protected:
    void pripocti(TOddeleni &odd) override;
};

} // namespace pluvo
