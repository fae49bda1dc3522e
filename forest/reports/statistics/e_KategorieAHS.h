#pragma once

// The stands and storeys of a management unit by forest category, by
// management set and by organisational unit: one row per stand and
// category (with the stand's land kinds), one numbered row per stand and
// protection designation, one row per storey with its management set and
// the stand's categories or districts; and the areas of each compartment
// by organisational levels, the increments by main category and
// management set.
//
// The list sets add a new row for every stand, designation or storey (row
// names only label them); the two sum sets find the row of a key and add
// to it, so a key is one row over the whole run.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <optional>

namespace pluvo {

class TPorostyPoKategoriich : public TOwnerEntity {
    PLUVO_CLASS(TPorostyPoKategoriich, TOwnerEntity)
public:
    QString NKategorie;
    int NOdd = 0;
    QString NDil;
    QString NPor;
    double NPlocha = 0.0;
    double NPrekryv = 0.0;
};

class TPorostyPoKategoriichBzlJP : public TOwnerEntity {
    PLUVO_CLASS(TPorostyPoKategoriichBzlJP, TOwnerEntity)
public:
    QString NKategorie;
    int NOdd = 0;
    QString NDil;
    QString NPor;
    double NPlochaPorostni = 0.0;
    double NPlochaBZL = 0.0;
    double NPlochaJP = 0.0;
    double NPlochaPUPFL = 0.0;
    double NPrekryvPorostni = 0.0;
    double NPrekryvBZL = 0.0;
    double NPrekryvJP = 0.0;
    double NPrekryvPUPFL = 0.0;
};

class TKategPor : public TOwnerEntity {
    PLUVO_CLASS(TKategPor, TOwnerEntity)
public:
    int NOdd = 0;
    int NId = 0;
    QString NDil;
    QString NPor;
    QString NPskBzlJp;
    QString NKategorie;
    int NZvlSt = 0;
    int NSpecOchr = 0;
    QString NZona;
    QString NOchrPrir;
    QString NOchrJmeno;
};

class TEtazeDleKtgHS : public TSeznEtazi {
    PLUVO_CLASS(TEtazeDleKtgHS, TSeznEtazi)
public:
    QString NHS;
    QString NKtg;
    // Sorts by category, management set and the storey's designation.
    QString NhsNktg() const;
};

class TEtazeDleReviruHS : public TSeznEtazi {
    PLUVO_CLASS(TEtazeDleReviruHS, TSeznEtazi)
public:
    QString NHS;
    QString NRevir;
    QString NSprava;
    // Sorts by administration, district, management set and the storey's
    // designation.
    QString NhsNRevir() const;
};

// One row per stand and category; the stand's area counts under its first
// category, as overlap under the others. A stand without categories is
// one row of category "0" without area.
class TPorostyPoKategoriichMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPorostyPoKategoriichMN, TStatistickaMnozina)
public:
    TPorostyPoKategoriichMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// The same rows with the stand's areas by kind of land.
class TPorostyPoKategoriichBzlJpMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPorostyPoKategoriichBzlJpMN, TStatistickaMnozina)
public:
    TPorostyPoKategoriichBzlJpMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// One row per designation of a stand, numbered from 1 within the stand:
// its categories other than "10", its special statuses, then the
// protected areas of its first areal element.
class TKategPorMN : public TStatistickaMnozina {
    PLUVO_CLASS(TKategPorMN, TStatistickaMnozina)
public:
    TKategPorMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// One row per storey with its management set and the stand's categories.
// Two tables with a gate each: the storeys ("EtKtgHS", ProvadetVypocetEt)
// and the areas summed by category and management set ("KtgHS",
// ProvadetVypocetSum); ProvadetVypocet turns both.
class TEtazeDleKtgHSMN : public TStatistickaMnozina {
    PLUVO_CLASS(TEtazeDleKtgHSMN, TStatistickaMnozina)
public:
    TEtazeDleKtgHSMN();

    bool ProvadetVypocetEt() const { return m_et; }
    void SetProvadetVypocetEt(bool on);
    bool ProvadetVypocetSum() const { return m_sum; }
    void SetProvadetVypocetSum(bool on);
    void SetProvadetVypocet(bool on) override;

    bool DoTabulkyJenHS(const QString &path) override;

    // The set sorted by NhsNktg, in place; the order stays for later
    // writers.
    void setridPodleKtgHS();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;
    void predZaznamy() override;
    bool tabulkaZapnuta() const override { return m_soucty ? m_sum : m_et; }

private:
    bool m_et = false;
    bool m_sum = false;
    // Writing the totals table: the rows that end a group and the group's
    // area.
    bool m_soucty = false;
    QHash<const TElement *, double> m_souctySkupin;
};

// One row per storey with its management set and the stand's
// administration and district.
class TEtazeDleReviruHSMN : public TStatistickaMnozina {
    PLUVO_CLASS(TEtazeDleReviruHSMN, TStatistickaMnozina)
public:
    TEtazeDleReviruHSMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// ------------------------------------------------------------ sums

class TOddeleniPoOrgUrovnich : public TOwnerEntity {
    PLUVO_CLASS(TOddeleniPoOrgUrovnich, TOwnerEntity)
public:
    int NOdd = 0;
    int NORG_UROVEN1 = 0;
    int NORG_UROVEN2 = 0;
    double NPorostniPuda = 0.0;
    double NPlBezlesi = 0.0;
    double NLesniPuda = 0.0;
    double NPlJinePoz = 0.0;
    double NPlPUPFL = 0.0;
    double NPlOstatni = 0.0;
    double NPlCelk = 0.0;
    // Sorts by administration, district and compartment.
    QString ORG1ORG2ODD() const;
};

class TPrirustyPoHS_ZvlSt_Ktg : public TOwnerEntity {
    PLUVO_CLASS(TPrirustyPoHS_ZvlSt_Ktg, TOwnerEntity)
public:
    // Below this reduced area the mean age is none.
    static constexpr double kNejmensiPlocha = 0.002;
    QString NHS;
    QString NZvlSt;
    QString NKtg;
    double NCPP = 0.0;
    double NPMP = 0.0;
    double NCBP = 0.0;
    double NPrPlo = 0.0;
    double NSumVek = 0.0;
    // The mean storey age weighted by reduced area; 0 below the least area.
    double NPrumVek() const;
    bool maPrumVek() const { return NPrPlo >= kNejmensiPlocha; }
    // Sorts by category, special status and management set.
    QString KtgZvlStHs() const;
};

// The land areas of each compartment by the organisational levels 1 and 2
// of its stands. A level that is no whole number counts as 0, named in the
// protocol; rows are keyed by the numbers, so "055" and "55" are one row.
class TOddeleniPoOrgUrovnichMN : public TStatistickaMnozina {
    PLUVO_CLASS(TOddeleniPoOrgUrovnichMN, TStatistickaMnozina)
public:
    TOddeleniPoOrgUrovnichMN();
    // The level's number: the text without blanks as a whole number, 0 for
    // an empty text; none for a text that is no whole number.
    static std::optional<int> cisloUrovne(const QString &text);

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// The increments of the species rows by the stand's main category and the
// storey's management set, with the reduced area and the area-weighted age.
class TPrirustyPoHS_ZvlSt_KtgMN : public TStatistickaMnozina {
    PLUVO_CLASS(TPrirustyPoHS_ZvlSt_KtgMN, TStatistickaMnozina)
public:
    TPrirustyPoHS_ZvlSt_KtgMN();

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    bde::Row zaznam(TElement &row) const override;
};

// Registers the classes of these sets.
void InitKategorieAOrgUrovne();

} // namespace pluvo
