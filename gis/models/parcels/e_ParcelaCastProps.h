#pragma once

// A flat copy of a parcel part's values: the part's own, its parcel's,
// its group's, its cadastral area's and its owner's, taken once by Assign.
// Carried as the property list of an element outside the parcel model (a
// definition point of a parcel, say), it answers the same names as a part.

#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {

class Tgis_ParcelaCast_Props : public TProperties {
    PLUVO_CLASS(Tgis_ParcelaCast_Props, TProperties)
public:
    // From a part: its values as it reads them, the defaults of a part
    // without parcel, group, area or owner included. From another snapshot:
    // every stored value. From anything else: nothing.
    void Assign(TElement *source);
    void SetAssignBy(TElement *source) { Assign(source); }

    int PARCIS() const { return m_parcis; }
    int PARCISAbs() const { return m_parcis < 0 ? -m_parcis : m_parcis; }
    quint8 PAR_SKU_KN() const;
    bool PK() const { return m_pkcis > 0; }
    int PARCAST() const { return 1; }
    QString ParName() const;
    QString ParNameAbs() const;
    QString ParNameAbsDTTO() const;
    // The parcel as the cadastre writes it ("st. 45"), as a part's.
    QString NameKN() const;
    QString PKName() const;
    QString PKNameDtto() const;
    QString PK_Text() const;
    QString GP_Text() const;
    QString NEP_TEXT() const;
    QString ParZar_Text() const;
    QString PUPFL_Text() const;
    QString PUPFLc_Text() const;

private:
    QString m_aID;
    double m_vymera = 0;
    int m_kuKod = 0;
    int m_kuKod2 = 0;
    QString m_kuNazev;
    int m_orp = 0;
    QString m_orpNazev;
    QString m_kraj;
    QString m_krajNazev;
    int m_katparKod = 0;
    int m_skuparCis = 0;
    QString m_skuparComment;
    quint8 m_kvalP = 0;
    QString m_telId;
    int m_katuzeKodPuv = 0;
    int m_parcis = 0;
    int m_parpod = 0;
    int m_lv = 0;
    int m_lvc = 0;
    double m_parVymera = 0;
    int m_kultura = 0;
    bool m_parZar = false;
    bool m_pupfl = false;
    bool m_pupflc = false;
    int m_pkcis = 0;
    int m_pkpod = 0;
    int m_pkDil = 0;
    int m_superId = 0;
    bool m_gp = false;
    bool m_nep = false;
    QString m_zmena;
    QString m_poznamka;
    int m_atrPuv = 0;
    QString m_vlastnik;
    int m_majDruh = 0;
    QString m_majKod;
    QString m_majName;
    QString m_majAdresa;
};

} // namespace pluvo
