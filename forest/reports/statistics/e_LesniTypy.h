#pragma once

// Areas of a management unit by site classification: by management-set
// class (or target management set) and forest type, by forest type within
// the fixed list of forest types with their ecological series, and by
// trophic series.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

namespace pluvo {

class TPorostniSkupina;

class TPlochyLesnichTypu : public TOwnerEntity {
    PLUVO_CLASS(TPlochyLesnichTypu, TOwnerEntity)
public:
    QString nLT;
    QString nCHS;
    double nPlocha = 0.0;
    // The forest-type group: the first two characters of the type.
    QString nSLT() const { return nLT.left(2); }
    // The sort key of the workbook: the class padded with "-" to 3, then
    // the type.
    QString CHS_LT() const;
};

// Stand-group areas by a management-set class and forest type. The run
// keeps two of them: one by the class of the first storey's management set
// (PripoctiOddeleni), one by the stand group's target management set
// (PripoctiOddeleniCIL_HS).
class TPlochyLesnichTypuMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyLesnichTypuMN, TStatistickaMnozina)
public:
    TPlochyLesnichTypuMN();
    void PripoctiOddeleniCIL_HS() override;
    // The rows ordered by CHS_LT, as the workbook lists them; the set keeps
    // its own order.
    std::vector<TPlochyLesnichTypu *> RadkyDleCHS_LT() const;

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;

private:
    void pripoctiDleTridy(TOddeleni &odd, bool cilovyHS);
};

class TPlochyLesnichTypuDobrevan : public TOwnerEntity {
    PLUVO_CLASS(TPlochyLesnichTypuDobrevan, TOwnerEntity)
public:
    QString nLT;
    QString nNazevLT;
    QString nEkologickaRada;
    double nPlocha = 0.0;
    // Whether the code lists were asked for the name (once per row).
    bool nazevHledan = false;
};

// Stand-group areas by forest type over the fixed list of forest types and
// forest-type groups (every entry a row from the start, in list order); a
// stand group whose type and group are both missing from the list adds a
// row of its group with the series its letter belongs to.
class TPlochyLesnichTypuDobrevanMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyLesnichTypuDobrevanMN, TStatistickaMnozina)
public:
    TPlochyLesnichTypuDobrevanMN();
    // The area added since the set was made or emptied.
    double SumaPlochy() const { return m_sumaPlochy; }
    void SetSumaPlochy(double area) { m_sumaPlochy = area; }
    // The area of the rows of one ecological series.
    double PlochaEkolRady(const QString &rada) const;

protected:
    void pripravRadky() override;
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;

private:
    double m_sumaPlochy = 0.0;
};

class TPlochyTrofickychRad : public TOwnerEntity {
    PLUVO_CLASS(TPlochyTrofickychRad, TOwnerEntity)
public:
    QString nTrofickaRada;
    double nPlocha = 0.0;
};

// Stand-group areas by trophic series, the series chosen by the second
// character of the forest type.
class TPlochyTrofickychRadMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPlochyTrofickychRadMN, TStatistickaMnozina)
public:
    TPlochyTrofickychRadMN();
    // Makes the eight series rows in the table's order (rows there already
    // are kept); without it the rows come in the order of first use.
    void inicializace();
    // The key and text of the series of a forest type; false for a type
    // shorter than two characters or a letter of no series.
    static bool TrofickaRada(const QString &lt, QString &klic, QString &text);

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Every stand group of a compartment with its stand, in set order.
void ProKazdouSkupinuOddeleni(TOddeleni &odd, const std::function<void(TPorost &, TPorostniSkupina &)> &visit);

} // namespace pluvo
