#pragma once

// Areas of a management unit by target management set (of the stand group,
// and derived from each storey's management set), the target species
// composition of each target set completed from the plan folder's table
// "cilHSDrev.db", and areas by altitudinal zone and by natural forest
// region.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <optional>

namespace pluvo {

class TPlochyCilHS : public TOwnerEntity {
    PLUVO_CLASS(TPlochyCilHS, TOwnerEntity)
public:
    QString nCilHS;
    QString nNazevCilHS;
    double nPlocha = 0.0;
};

// Target management sets with every listed set as a row from the start.
class TPlochyCilHSpMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyCilHSpMN, TStatistickaMnozina)
public:
    TPlochyCilHSpMN();

protected:
    void pripravRadky() override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
    // Adds an area to the row of a target management set.
    void pripoctiCilHS(int cilHS, double plocha);
};

// Stand-group areas by the stand group's target management set.
class TPlochyCilHSzLTMN : public TPlochyCilHSpMN {
    PLUVO_CLASS(TPlochyCilHSzLTMN, TPlochyCilHSpMN)
public:
    TPlochyCilHSzLTMN() = default;

protected:
    void pripocti(TOddeleni &odd) override;
};

// Storey real areas by the target management set derived from the
// storey's management set.
class TPlochyCilHSzHSMN : public TPlochyCilHSpMN {
    PLUVO_CLASS(TPlochyCilHSzHSMN, TPlochyCilHSpMN)
public:
    TPlochyCilHSzHSMN() = default;

protected:
    void pripocti(TOddeleni &odd) override;
};

// One species of a target composition: its share and the area it gives.
struct DrevinaCilovehoHS {
    QString kod;
    double procento = 0.0; // NaN: no share (a total of no area)
    double plocha = 0.0;
};

class TPlochyCilHSDrev : public TPlochyCilHS {
    PLUVO_CLASS(TPlochyCilHSDrev, TPlochyCilHS)
public:
    // The species entries in use.
    int MaxDrev() const { return int(dreviny.size()); }
    std::vector<DrevinaCilovehoHS> dreviny;
    // The target set whose name the row was given (the code lists are
    // searched once per row); none before the first.
    std::optional<int> nazevProCil;
};

// Stand-group areas by target management set, completed after the run with
// the target species of each set.
class TPlochyCilHSDrevMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyCilHSDrevMN, TStatistickaMnozina)
public:
    TPlochyCilHSDrevMN();
    // The name of the total row's code.
    static QString kodCelkem() { return QStringLiteral("Celkem"); }
    // Gives every row its target species from <slozka>/cilHSDrev.db (made
    // with the default composition when missing, unless `jenCist`: then the
    // default composition is used and nothing is written) and appends the
    // total row "Celkem". Entries and a total row of an earlier call are
    // replaced, so a second call gives the same rows. A table that cannot
    // be read leaves the rows without species and answers a Czech error
    // naming it; the table is then left as it is.
    std::optional<QString> dopocitejDreviny(const QString &slozka, bool jenCist = false);
    // The records cilHSDrev.db is made with: target set, species, share.
    struct ZaznamSkladby {
        QString cilHS;
        QString drevina;
        double procento;
    };
    static const std::vector<ZaznamSkladby> &VychoziSkladby();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;
};

class TPlochyLvs : public TOwnerEntity {
    PLUVO_CLASS(TPlochyLvs, TOwnerEntity)
public:
    QString nLvs;
    double nPlocha = 0.0;
};

// Stand-group areas by altitudinal zone.
class TPlochyLvsMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyLvsMN, TStatistickaMnozina)
public:
    TPlochyLvsMN();
    // The rows in text order of the zone ("10" before "2").
    std::vector<TPlochyLvs *> RadkyDleLvs() const;

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

class TPlochyPLO : public TOwnerEntity {
    PLUVO_CLASS(TPlochyPLO, TOwnerEntity)
public:
    QString nPLO;
    QString nPLO_nazev;
    double nPlocha = 0.0;
};

// Stand-group areas by the stand's natural forest region.
class TPlochyPLOMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyPLOMN, TStatistickaMnozina)
public:
    TPlochyPLOMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Registers the classes of the site-classification sets (forest types,
// trophic series, target management sets, zones and regions).
void InitStatistikyStanovist();

} // namespace pluvo
