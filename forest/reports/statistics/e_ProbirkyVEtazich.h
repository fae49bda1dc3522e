#pragma once

// The storeys in which the plan prescribes a cleaning or a thinning: one
// row per storey with the prescribed area. One class, six lists told apart
// by their kind: cleanings, thinnings up to 40 years and thinnings of older
// storeys, each for every prescription and for those of urgency 1 only.

#include "forest/reports/statistics/SeznamyEtaziPomoc.h"
#include "forest/unit/LesniCelekStatSlots.h"

namespace pluvo {

class TProbirkyVEtazich : public TSeznEtazi {
    PLUVO_CLASS(TProbirkyVEtazich, TSeznEtazi)
public:
    // The prescribed area of the intervention (ha).
    double NPlochaProb = 0.0;
};

class TProbirkyVEtazichMN : public TStatistickaMnozina {
    PLUVO_CLASS(TProbirkyVEtazichMN, TStatistickaMnozina)
public:
    TProbirkyVEtazichMN();

    TTypProbirkyVEtazich TypProbirkyVEtazich = PlanovaneProrezavky;

    // The prescribed area the list takes from the storey; false when the
    // list does not take the storey. An area above 0.005 ha or a number of
    // interventions above 0 makes a prescription; the urgent lists take an
    // urgency that reads "1" without its blanks.
    static bool bereEtaz(TTypProbirkyVEtazich typ, const TEtaz &etaz, double &plocha);
    // The table (and workbook) of the kind: Pror, ProrNal, Do40, Do40Nal,
    // Nad40 or Nad40Nal.
    static QString nazevTabulky(TTypProbirkyVEtazich typ);

protected:
    void pripocti(TOddeleni &odd) override;
    PopisTabulky popisTabulky() const override;
    void predZaznamy() override;
    std::vector<bde::Row> zaznamy(TElement &row) const override;

private:
    mutable JedinecneKlice m_klice;
};

} // namespace pluvo
