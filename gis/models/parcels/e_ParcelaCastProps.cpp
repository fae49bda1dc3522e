/*
 * Holds the values of one parcel part as plain fields, apart from the parcel model, and offers
 * them by name through a property table. Assign fills the fields, either from a live part, by
 * asking each of its getters, or from another object of this class, by walking the table. Names,
 * kind codes and ANO/NE texts are not kept but worked out from the fields on every read, so they
 * follow whatever was assigned last. The number texts come from the rules in ParcelNumberKind, the
 * flag words from Tgis_Parcela.
 */
#include "gis/models/parcels/e_ParcelaCastProps.h"

#include "gis/models/parcels/e_ParcelModel.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(Tgis_ParcelaCast_Props, TProperties, "e_ParcelaCastProps")

void Tgis_ParcelaCast_Props::declareProperties(PropertyTable<Tgis_ParcelaCast_Props> &t)
{
    // These entries decide what a copy between two objects of this class carries over. A new field
    // needs an entry here and also a line of its own in Assign, where a live part is read.
    t.field("aID", &Self::m_aID);
    t.field("Vymera", &Self::m_vymera);
    t.field("KU_KOD", &Self::m_kuKod);
    t.field("KU_KOD_", &Self::m_kuKod2);
    t.field("KU_Nazev", &Self::m_kuNazev);
    t.field("ORP", &Self::m_orp);
    t.field("ORP_Nazev", &Self::m_orpNazev);
    t.field("Kraj", &Self::m_kraj);
    t.field("Kraj_Nazev", &Self::m_krajNazev);
    t.field("KATPAR_KOD", &Self::m_katparKod);
    t.field("SKUPAR_CIS", &Self::m_skuparCis);
    t.field("SKUPAR_Comment", &Self::m_skuparComment);
    t.field("KVAL_P", &Self::m_kvalP);
    t.field("TEL_ID", &Self::m_telId);
    t.field("KATUZE_KOD_PUV", &Self::m_katuzeKodPuv);
    t.field("PARCIS", &Self::m_parcis);
    t.field("PARPOD", &Self::m_parpod);
    t.field("LV", &Self::m_lv);
    t.field("LVC", &Self::m_lvc);
    t.field("PAR_Vymera", &Self::m_parVymera);
    t.field("Kultura", &Self::m_kultura);
    t.field("ParZar", &Self::m_parZar);
    t.field("PUPFL", &Self::m_pupfl);
    t.field("PUPFLc", &Self::m_pupflc);
    t.field("PKCIS", &Self::m_pkcis);
    t.field("PKPOD", &Self::m_pkpod);
    t.field("PK_Dil", &Self::m_pkDil);
    t.field("SuperID", &Self::m_superId);
    t.field("GP", &Self::m_gp);
    t.field("NEP", &Self::m_nep);
    t.field("Zmena", &Self::m_zmena);
    t.field("Poznamka", &Self::m_poznamka);
    t.field("ATR_PUV", &Self::m_atrPuv);
    t.field("Vlastnik", &Self::m_vlastnik);
    t.field("MAJ_DRUH", &Self::m_majDruh);
    t.field("MAJ_KOD", &Self::m_majKod);
    t.field("MAJ_Name", &Self::m_majName);
    t.field("MAJ_Adresa", &Self::m_majAdresa);
    // From here on nothing is stored. These entries have no setter, so Assign passes over them,
    // and their values follow from the copied fields.
    t.readOnly("PARCISAbs", &Self::PARCISAbs);
    t.readOnly("PAR_SKU_KN", &Self::PAR_SKU_KN);
    t.readOnly("PK", &Self::PK);
    t.readOnly("PARCAST", &Self::PARCAST);
    t.readOnly("ParName", &Self::ParName);
    t.readOnly("ParNameAbs", &Self::ParNameAbs);
    t.readOnly("ParNameAbsDTTO", &Self::ParNameAbsDTTO);
    t.readOnly("NameKN", &Self::NameKN);
    t.readOnly("PKName", &Self::PKName);
    t.readOnly("PKNameDtto", &Self::PKNameDtto);
    t.readOnly("PK_Text", &Self::PK_Text);
    t.readOnly("GP_Text", &Self::GP_Text);
    t.readOnly("NEP_TEXT", &Self::NEP_TEXT);
    t.readOnly("ParZar_Text", &Self::ParZar_Text);
    t.readOnly("PUPFL_Text", &Self::PUPFL_Text);
    t.readOnly("PUPFLc_Text", &Self::PUPFLc_Text);
    // Has no getter, and so the copying loop in Assign leaves it out; otherwise copying would
    // trigger another assignment.
    t.writeOnly("AssignBy", &Self::SetAssignBy);
}

// Tries the source as another object of this class first, then as a live part. A source of any
// other class leaves all fields unchanged.
void Tgis_ParcelaCast_Props::Assign(TElement *source)
{
    if (auto *other = ElementAs<Tgis_ParcelaCast_Props>(source)) {
        if (other == this)
            return;
        // Every stored value, one to one, through the one property table.
        for (const PropInfo *p : classInfo().properties())
            if (p->hasGetter() && p->setter)
                p->setter(this, p->getter(other));
        return;
    }
    auto *part = ElementAs<Tgis_ParcelaCast>(source);
    if (!part)
        return;
    // The part is read once, here. Later changes to it, its parcel or its owner do not refresh
    // these fields until Assign is called again.
    m_aID = part->aID();
    m_vymera = part->Vymera();
    m_kuKod = part->KU_KOD();
    m_kuKod2 = part->KU_KOD_();
    m_kuNazev = part->KU_Nazev();
    m_orp = part->ORP();
    m_orpNazev = part->ORP_Nazev();
    m_kraj = part->Kraj();
    m_krajNazev = part->Kraj_Nazev();
    m_katparKod = part->KATPAR_KOD();
    m_skuparCis = part->SKUPAR_CIS();
    m_skuparComment = part->SKUPAR_Comment();
    m_kvalP = part->KVAL_P();
    m_telId = part->TEL_ID();
    m_katuzeKodPuv = part->KATUZE_KOD_PUV();
    m_parcis = part->PARCIS();
    m_parpod = part->PARPOD();
    m_lv = part->LV();
    m_lvc = part->LVC();
    m_parVymera = part->PAR_Vymera();
    m_kultura = part->Kultura();
    m_parZar = part->ParZar();
    m_pupfl = part->PUPFL();
    m_pupflc = part->PUPFLc();
    m_pkcis = part->PKCIS();
    m_pkpod = part->PKPOD();
    m_pkDil = part->PK_Dil();
    m_superId = part->SuperID();
    m_gp = part->GP();
    m_nep = part->NEP();
    m_zmena = part->Zmena();
    m_poznamka = part->Poznamka();
    m_atrPuv = part->ATR_PUV();
    m_vlastnik = part->Vlastnik();
    m_majDruh = part->MAJ_DRUH();
    m_majKod = part->MAJ_KOD();
    m_majName = part->MAJ_Name();
    m_majAdresa = part->MAJ_Adresa();
}

// Unlike the code of a whole parcel, which needs only the sign of the number and a flag, this one
// also depends on NEP, GP and the PK number.
quint8 Tgis_ParcelaCast_Props::PAR_SKU_KN() const
{
    return ParcelNumberKind::OfPart(m_nep, m_gp, m_pkcis, m_parcis);
}

// Uses the number with its sign, while ParNameAbs below drops the sign.
QString Tgis_ParcelaCast_Props::ParName() const
{
    return ParcelNumberKind::Designation(m_parcis, m_parpod);
}

QString Tgis_ParcelaCast_Props::ParNameAbs() const
{
    return ParcelNumberKind::Designation(PARCISAbs(), m_parpod);
}

QString Tgis_ParcelaCast_Props::ParNameAbsDTTO() const
{
    return ParcelNumberKind::DesignationDitto(PARCISAbs(), m_parpod);
}

// Takes the signed number through the same rule as Tgis_Parcela::Designation, so equal numbers
// give the same text for a part and its parcel.
QString Tgis_ParcelaCast_Props::NameKN() const
{
    return ParcelNumberKind::CadastreText(m_parcis, m_parpod);
}

// Built from the PK number and its sub number, independent of the parcel's own number used by
// ParName.
QString Tgis_ParcelaCast_Props::PKName() const
{
    return ParcelNumberKind::Designation(m_pkcis, m_pkpod);
}

QString Tgis_ParcelaCast_Props::PKNameDtto() const
{
    return ParcelNumberKind::DesignationDitto(m_pkcis, m_pkpod);
}

// PK is itself worked out rather than stored, so this text can change when other fields do. The
// flag texts below each read a field directly.
QString Tgis_ParcelaCast_Props::PK_Text() const
{
    return Tgis_Parcela::FlagText(PK());
}

QString Tgis_ParcelaCast_Props::GP_Text() const
{
    return Tgis_Parcela::FlagText(m_gp);
}

QString Tgis_ParcelaCast_Props::NEP_TEXT() const
{
    return Tgis_Parcela::FlagText(m_nep);
}

QString Tgis_ParcelaCast_Props::ParZar_Text() const
{
    return Tgis_Parcela::FlagText(m_parZar);
}

QString Tgis_ParcelaCast_Props::PUPFL_Text() const
{
    return Tgis_Parcela::FlagText(m_pupfl);
}

QString Tgis_ParcelaCast_Props::PUPFLc_Text() const
{
    return Tgis_Parcela::FlagText(m_pupflc);
}

} // namespace pluvo
