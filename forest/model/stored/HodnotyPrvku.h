#pragma once

// Value rules of the areal elements and the stand: the multi-value code sets
// and their text forms, the header and code values whose write does more
// than store, the special statuses of a stand by position, the nature
// protection codes with their one-line text, and the prevailing site and
// forest types of a stand or a compartment.

#include <QString>

namespace pluvo {

class TEtaz;
class TLHC;
class TLesniMnozina;
class TLesniPlosnyPrvek;
class TNasobny_LongIntMN;
class TNasobny_VlastnikMN;
class TOddeleni;
class TPorost;
class TPorostniSkupina;
class TZvlStMN;

// ---- multi-value code sets
// The values joined with the separator ("$" or "/"); empty without a set.
QString NasobneHodnoty(const TLesniMnozina *set, const QString &separator);
// Replaces the codes from a text; blanks removed first, no change when the
// text equals the current form.
void NastavNasobnaCisla(TNasobny_LongIntMN &set, const QString &text, const QString &separator);
// Replaces the owners from a text, always rebuilding.
void NastavVlastniky(TNasobny_VlastnikMN &set, const QString &text, const QString &separator);
// Adds the value of the text's digits when missing; "VymazVse" clears.
void PridejCislo_LongInt(TNasobny_LongIntMN &set, const QString &text);
void PridejCislo_TEL(TNasobny_VlastnikMN &set, const QString &text);
// The exchange form: "0" for an empty text.
QString NulaKdyzPrazdne(const QString &text);
// Removes the zero codes of the EVL, NPP and NPR sets the element holds.
void SmazNulyVNasOchrPrirVPrvku(TLesniPlosnyPrvek &element);
// The same for every areal element of the stand; a failure is reported
// once, naming the element it stopped at, and what was cleaned stays so.
void SmazNulyVNasOchrPrir(TPorost &stand);

// ---- header and code values
// The cadastre-code mode of the plan settings ("dleDat", "KU6mist",
// "KU9mist"); empty until a store read the settings, which then counts as
// the default "dleDat".
extern QString Katastr6mist9Mist;
void SetLHO(TLHC &header, const QString &text);
void SetORP(TLesniPlosnyPrvek &element, int code);
void SetLES_URADDleRezimu(TLesniPlosnyPrvek &element, int code);
// The forest type in its normal form: no blanks, the second character
// upper-cased, the fourth lower-cased.
QString NormalniLT(const QString &text);
// The ecological series: the stored one, else derived from the forest type.
QString SLTCteni(const TLesniPlosnyPrvek &element);
QString STAN_RADA(const TLesniPlosnyPrvek &element);
QString CHS(const TLesniPlosnyPrvek &element);
void SetCHS(TLesniPlosnyPrvek &element, const QString &text);
QString VLASTNIK(const TPorost &stand);
// Shows a message and stores nothing unless the text has six characters.
void SetVLASTNIK(TPorost &stand, const QString &text);
// Merging writes: the smallest non-zero urgency, the largest method.
void SetTO_NAL_P0135(TEtaz &storey, const QString &text);
void SetTO_ZPUSOB_P0135(TEtaz &storey, const QString &text);
TPorostniSkupina *PorostniSkupinaJmenem(const TPorost &stand, const QString &name);
// The storey of the group by its designation, blanks ignored; the last of
// several; none when no storey matches.
TEtaz *EtazJmenem(const TPorostniSkupina &group, const QString &name);
// The storey's index in its group's set; -1 outside a group.
int IEtaze(const TEtaz &storey);
// The last storey with a designation longer than one character, else the
// first storey; none for a group without storeys.
TEtaz *DvoumistnaEtaz(const TPorostniSkupina &group);

// ---- terrain
// The terrain group of a terrain type by the ordinary table or, with
// `variant`, by the table of the units kept for the ZURU variant; `keep`
// when that table leaves the group as it is (the answer is empty then).
QString TerenniSkupinaDleTypu(int type, bool variant, bool &keep);

// ---- special statuses of a stand
QString ZvlStatutNaPozici(const TPorost &stand, int position);
// Writes the status at position 0, 1 or 2; missing earlier rows are filled
// with "0". An empty code adds no row.
void SetZvlStatutNaPozici(TPorost &stand, int position, const QString &code);
void ZVL_ST_Pridej(TPorost &stand, const QString &code);
QString ZVL_STATUTLom(const TPorost &stand);
QString ZVL_STATUTMezery(const TPorost &stand);
QString ZVL_STATUT_XML(const TPorost &stand);
void SetZVL_STATUT_XML(TPorost &stand, const QString &text);
void SetridInduktDopredu(TZvlStMN &set);
// Whether some row holds the code (by the set's value search).
bool ObsahujeZvlSt(const TZvlStMN &set, const QString &code);
// Deletes, from the last row, every status whose code was not typed.
void SmazBileZvlStatuty(TZvlStMN &set);
// Removes the cancelled nature-protection statuses (also 99 when asked).
void SmazZruseneStatutyOchPrir(TPorost &stand, bool alsoUnsure);

// ---- nature protection
QString NP_Z_KOD_2020Cteni(const TLesniPlosnyPrvek &element);
QString OCHR_PRIR(const TLesniPlosnyPrvek &element);
void SetOCHR_PRIR(TLesniPlosnyPrvek &element, const QString &text);
QString OCHR_PRIR_sumava(const TLesniPlosnyPrvek &element);
QString CHKO_KOD_Z_KOD(const TLesniPlosnyPrvek &element);
QString NP_KOD_Z_KOD(const TLesniPlosnyPrvek &element);
void VynulujOchrPrirDleKategPor(TLesniPlosnyPrvek &element);
bool KodVybraneOchrPrirOdpovida(const TLesniPlosnyPrvek &element, const QString &kind, const QString &code);
bool KodVybraneZonyOdpovida1(const TLesniPlosnyPrvek &element, const QString &kind, const QString &zone);
bool KodVybraneZonyOdpovida2020(const TLesniPlosnyPrvek &element, const QString &kind, const QString &zone);

// ---- prevailing types by area
QString Prevladajici_SLT(const TPorost &stand);
QString Prevladajici_LT(const TPorost &stand);
int Prevladajici_LVS(const TPorost &stand);
QString Prevladajici_SLT(const TOddeleni &compartment);
QString Prevladajici_LT(const TOddeleni &compartment);
int Prevladajici_LVS(const TOddeleni &compartment);
// The element's own value, else the stand's prevailing one, else the
// compartment's.
QString SLT_XML(const TLesniPlosnyPrvek &element);
QString LT_XML(const TLesniPlosnyPrvek &element);
int LVS_XML(const TLesniPlosnyPrvek &element);

} // namespace pluvo
