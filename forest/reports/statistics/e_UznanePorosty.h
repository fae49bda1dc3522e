#pragma once

// The recognised seed stands: one row per species of a storey that
// qualifies as a source of forest reproductive material, with its
// designation, provenance region, altitudinal zone, stand values and the
// registration number of the recognised unit. The set is filled by its own
// run over the unit's source (not by the statistics run) and has no
// summary table; two selectors narrow it by region and by species, and the
// seed-stand forms are written from what it holds.

#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include <optional>

namespace pluvo {

class TLesniCelek;

class TUznanePorosty : public TOwnerEntity {
    PLUVO_CLASS(TUznanePorosty, TOwnerEntity)
public:
    QString Drevina;
    QString oblastProvenience;
    QString vyskovePasmo;
    int vek = 0;
    int bonita = 0;
    int Zakm = 0;
    int Zast = 0;
    int poradoveCisloPorostu = 0;
    QString NoveOznaceniPorSkupiny;
    int Oddeleni = 0;
    QString Dilec;
    QString Porost;
    QString PorostniSkupina;
    QString StareOznaceniPorSkupiny;
    double PlochaSkupiny = 0.0;
    double PlochaDreviny = 0.0;
    QString FenotypTrida;
    QString EvidCisloUznaneJednotky;
    QString PopisBonVekZakmZast;
    QString PopisZast;
    int PuvodPorostu = 0;
    QString OchranLhuta;
    int NavrhOmezMytTez = 0;
    QString Poznamka;
    int Kraj = 0;
};

class TUznanePorostyMN : public TStatistickaMnozina {
    PLUVO_CLASS(TUznanePorostyMN, TStatistickaMnozina)
public:
    TUznanePorostyMN();

    bool MaTabulku() const override { return false; }

    // Which species are taken: with TiskAB those of phenotype class A or B
    // and those of a selected stand (VYB_STR above 0); without it those of
    // class C only.
    bool TiskAB() const { return m_tiskAB; }
    void SetTiskAB(bool on) { m_tiskAB = on; }
    // The region last chosen (written into the forms' cell "kraj").
    int Kraj() const { return m_kraj; }
    void SetKraj(int kraj) { m_kraj = kraj; }
    // The species codes of the rows in order of first appearance, joined
    // with ",".
    QString ZkrUznanychDrevin() const;
    // While the forms of a run are written its rows stay as they are, and
    // every form asks for the codes: DrzZkratky(true) makes them once and
    // answers them until DrzZkratky(false).
    void DrzZkratky(bool drzet);

    // The rows in set order.
    std::vector<TUznanePorosty *> Radky() const;

    // Keeps only the rows of the region (all for 0); the set's Kraj becomes
    // the region.
    void VyberKraj(int kraj);
    // Keeps only the rows of the species (letter case and blanks aside);
    // an empty code or "*" keeps all.
    void VyberDrevinu(const QString &drevina);

protected:
    void pripocti(TOddeleni &odd) override;

private:
    bool m_tiskAB = false;
    int m_kraj = 0;
    std::optional<QString> m_drzeneZkratky;
};

// The registration number of a recognised unit: "CZ-2-1" for a selected
// stand, else "CZ-2-2", the phenotype class, "-", the species code padded
// to three characters, "....-..-", the altitudinal zone and the region.
QString EvidencniCisloUznaneJednotky(bool vybranyPorost, const QString &fenotyp, const QString &drevina,
                                     const QString &pasmo, const QString &kraj);

// The unit's set of recognised seed stands (made on first use).
TUznanePorostyMN *UznanePorostyCelku(TLesniCelek &celek);

// The separate run over every compartment of the unit's source that feeds
// only the recognised-stand set, with the selection mode `TiskAB`. The set
// adds only while its gate is on; rows of an earlier run stay. False after
// a Czech error shown.
bool provedVypoctyProUznanePorosty(TLesniCelek &celek, bool TiskAB);

// The unit's selectors of the set.
void VyberKrajZUznPor(TLesniCelek &celek, int kraj);
void VyberDrevinuZUznPor(TLesniCelek &celek, const QString &drevina);

// Registers the classes of the recognised stands.
void InitUznanePorosty();

} // namespace pluvo
