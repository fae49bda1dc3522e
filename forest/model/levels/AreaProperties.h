#pragma once

// The area names each kind of areal element publishes: its area (rounded
// to 0.01 ha on reading) and the exchange texts of the area, the original
// area and the measured area, which are derived and never stored.

#include "forest/model/levels/e_LesniPrvek.h"
#include "platform/core/elements/Reflection.h"

namespace pluvo {

template <typename C>
void DeclareAreaProperties(PropertyTable<C> &t, const char *area, const char *areaXml, const char *area0Xml,
                           const char *measuredXml)
{
    t.add(area, &TLesniPlosnyPrvek::Plocha, &TLesniPlosnyPrvek::SetPlocha);
    t.add(areaXml, &TLesniPlosnyPrvek::Plocha_XML, &TLesniPlosnyPrvek::SetPlocha_XML).stored(false);
    t.add(area0Xml, &TLesniPlosnyPrvek::Plocha0_XML, &TLesniPlosnyPrvek::SetPlocha0_XML).stored(false);
    t.add(measuredXml, &TLesniPlosnyPrvek::Vymera_XML, &TLesniPlosnyPrvek::SetVymera_XML).stored(false);
}

// The values every non-stand row publishes under its own suffix: the area
// texts of width 6 and the cadastral, office and parcel-number codes.
template <typename C>
void DeclareRowTextProperties(PropertyTable<C> &t, const char *areaText, const char *measuredText,
                              const char *cadastre, const char *office, const char *parcels)
{
    t.add(areaText, &TLesniPlosnyPrvek::Plocha_st, &TLesniPlosnyPrvek::SetPlocha_st).stored(false);
    t.add(measuredText, &TLesniPlosnyPrvek::Vymera_st, &TLesniPlosnyPrvek::SetVymera_st).stored(false);
    t.field(cadastre, &TLesniPlosnyPrvek::FKU_KOD1).stored(false);
    t.add(office, &TLesniPlosnyPrvek::LES_URAD, &TLesniPlosnyPrvek::SetLES_URADDleRezimu).stored(false);
    t.add(parcels, &TLesniPlosnyPrvek::CISLO_TEL_Lom, &TLesniPlosnyPrvek::SetCISLO_TEL_Lom).stored(false);
}

} // namespace pluvo
