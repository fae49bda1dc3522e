#pragma once

// The import of one row of an exchange-standard data file into the unit's
// hierarchy. Each row goes through twice: the designation pass finds or
// creates the compartment, sub-compartment, stand, stand group, storey,
// species, non-stocked land and other land the row names (and takes the
// unit header's items); the value pass copies the row's values into the
// elements made current.

#include "forest/codelists/TypDatLHP.h"

#include <QString>

namespace pluvo {

class TLHC;
class TPrenasecZeStandarduData;

class ImportStandardPP_FST {
public:
    // Separator of several values inside one value (the reader's).
    QString Oddelovac = QStringLiteral("+");
    // "PP.FST", "BZL.FST", "JP.FST" or "LHC.FST" ("PSK.FST" counts as PP).
    QString JmenoTextFile;
    // Written into the header's PUVOD_DAT together with LHC_KOD.
    QString PUVOD_DAT_PP;
    // True: the designation pass; false: the value pass.
    bool Nastavuj = true;
    // The compartment column never makes a compartment (the loading made it).
    bool NevytvaretNoveOddeleni = false;

    // Imports the current row of the reader into the header and the chain of
    // current elements below it. `kind` is the unit's source kind. A value
    // that must be an integer and is not raises EPluvoError.
    void DoIt(TPrenasecZeStandarduData &reader, TLHC &lhc, TTypDatLHP kind) const;

private:
    void nastav(const QString &column, const QString &value, TLHC &lhc) const;
    void hodnota(const QString &column, const QString &value, TLHC &lhc, TTypDatLHP kind) const;
};

// Asks for the folder of exchange-standard files, starting at the one
// remembered under IS_HUL of joq.ini in the program folder (the chosen one
// is remembered there); "NicSeNevybralo" when the question was cancelled.
QString VyberAdresarStandardu(const QString &programFolder);

} // namespace pluvo
