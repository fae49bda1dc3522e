#pragma once

// Areas of a management unit by the body responsible for them: by forest
// manager (the stand's manager code), and by forest office (the areal
// element's office code) split by species and region with genetic classes
// A and B, by parcel category, and by kind of land.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <optional>

namespace pluvo {

class TLesniPlosnyPrvek;

class TPlochyOLH : public TOwnerEntity {
    PLUVO_CLASS(TPlochyOLH, TOwnerEntity)
public:
    QString Kod;
    QString POPIS;
    QString OLH_LIC;
    QString OLH;
    QString OLH_ID;
    QString OLH_PRAV_TIT;
    double PorostniPuda = 0.0;
    double PlochaPUPFL = 0.0;
};

class TPlochyORP_FenKlas : public TOwnerEntity {
    PLUVO_CLASS(TPlochyORP_FenKlas, TOwnerEntity)
public:
    int nORP = 0;
    QString nORP_Nazev;
    QString nLES_OBL;
    QString nLES_OBL_Nazev;
    QString nDR_ZKR;
    double nPlochaA = 0.0;
    double nPlochaB = 0.0;
    // Sorts by office, then by region: the office padded with "0" to 8,
    // the region padded with "0" to 4.
    QString ORP_LES_OBL() const;
};

class TPlochyORP_KatParKod : public TOwnerEntity {
    PLUVO_CLASS(TPlochyORP_KatParKod, TOwnerEntity)
public:
    int nORP = 0;
    QString nORP_Nazev;
    double nPlocha11 = 0.0;
    double nPlocha12 = 0.0;
    double nPlocha13 = 0.0;
    double nPlocha14 = 0.0;
    double nPlochaJC = 0.0;
};

class TPlochyORP_SK_BzlJpOst : public TOwnerEntity {
    PLUVO_CLASS(TPlochyORP_SK_BzlJpOst, TOwnerEntity)
public:
    int nORP = 0;
    QString nORP_Nazev;
    double nPlochaSkup = 0.0;
    double nPlochaBzl = 0.0;
    double nPlochaJP = 0.0;
    double nPlochaOst = 0.0;
};

// Stand areas by forest manager.
class TPlochyOLHMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyOLHMN, TStatistickaMnozina)
public:
    TPlochyOLHMN();
    // The area of land designated for forest over the whole set.
    double SumaPlochaPUPFL() const;
    // A row's share of that sum (0..1); none when the sum is 0, where a
    // share has no meaning.
    std::optional<double> PodilPlochyPUPFL(const TPlochyOLH &row) const;

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Species areas of genetic classes A and B by office, species and region.
class TPlochyORP_FenKlasMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyORP_FenKlasMN, TStatistickaMnozina)
public:
    TPlochyORP_FenKlasMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Areas by office and parcel category (11 to 14, the rest together);
// stand groups, non-stocked land and other land count, other areas not.
class TPlochyORP_KatParKodMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyORP_KatParKodMN, TStatistickaMnozina)
public:
    TPlochyORP_KatParKodMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Areas by office and kind of land.
class TPlochyORP_SK_BzlJpOstMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyORP_SK_BzlJpOstMN, TStatistickaMnozina)
public:
    TPlochyORP_SK_BzlJpOstMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

} // namespace pluvo
