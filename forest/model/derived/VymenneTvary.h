#pragma once

// The exchange-file forms of the element values: two-decimal texts with a
// full stop, empty texts for missing codes, the unit code through the
// installation's mapping tables and the felling quotas corrected while an
// export runs.

#include "forest/model/sets/ScopedSwitch.h"

#include <QString>

namespace pluvo {

// While on, the unit header's felling quotas for the exchange file leave
// out the index parts (ETAT_TO_XML less LHC_IND - LHC_IND_TV, ETAT_TV_XML
// less LHC_IND_TV). Off at start; an export turns it on for its own run
// (OpravaEtatuBehemExportu).
extern bool OpravaEtatuProXML;

class OpravaEtatuBehemExportu {
public:
    OpravaEtatuBehemExportu() : m_switch(OpravaEtatuProXML, true) {}

private:
    ScopedSwitch<bool> m_switch;
};

// The mapping tables of the unit codes, in the folder "ciselnik" beside the
// program: unit codes of the state administration to those of the state
// enterprise and back.
inline const QString kTabulkaLHC_LCR = QStringLiteral("LHC_LCR.DB");
inline const QString kTabulkaLHC_SSL_LCR = QStringLiteral("LHC_SSL_LCR.DB");

// The two-decimal form of the exchange file: a full stop, no grouping.
QString DvaDesetinnaMista(double value);
// The same of the value rounded to hundredths first (halves to even).
QString DvaDesetinnaMistaZaokrouhlene(double value);
// An empty text for 0, else the decimal integer.
QString PrazdneNeboCislo(int value);

} // namespace pluvo
