#pragma once

// Three small statistic sets with fixed, named rows: afforestation areas by
// kind, the areas of planned cleanings and thinnings, and the number and
// area of the spatial units of the plan.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

namespace pluvo {

class TPlochyZAl_DRUH : public TOwnerEntity {
    PLUVO_CLASS(TPlochyZAl_DRUH, TOwnerEntity)
public:
    QString nZAl_DRUH;
    QString nZAl_DRUH_nazev;
    double nPlocha = 0.0;
};

class TPlochyVychZasah : public TOwnerEntity {
    PLUVO_CLASS(TPlochyVychZasah, TOwnerEntity)
public:
    QString nVychZasah;
    double nPlocha = 0.0;
    double nPlochaNaleh = 0.0;
};

class TPlochyAPocetJPRL : public TOwnerEntity {
    PLUVO_CLASS(TPlochyAPocetJPRL, TOwnerEntity)
public:
    QString nJPRL;
    int nPocet = 0;
    double nPlocha = 0.0;
};

// Afforestation areas by kind; the five kinds of the plan come first, in
// their order, also with no area.
class TPlochyZAl_DRUHMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyZAl_DRUHMN, TStatistickaMnozina)
public:
    TPlochyZAl_DRUHMN();

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Areas of planned cleanings and thinnings, all and urgent.
class TPlochyVychZasahMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyVychZasahMN, TStatistickaMnozina)
public:
    TPlochyVychZasahMN();
    // The four rows in their order, every area 0.
    void Inicializace();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Number and area of compartments, sub-compartments, stands, stand groups,
// storeys and species rows.
class TPlochyAPocetJPRLMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyAPocetJPRLMN, TStatistickaMnozina)
public:
    TPlochyAPocetJPRLMN();
    // The six rows in their order, every count and area 0.
    void Inicializace();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

} // namespace pluvo
