// The names of the codes the forest elements store, read from the code
// lists on every read and never kept: each getter names the list, the key
// field, the value it looks up and the field it answers. A lookup never
// raises: a missing list, code or field answers its marker text (beginning
// with "*"), which the getters pass on as the name.

#include "forest/model/levels/CodeListAccess.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/LoginForms.h"
#include "forest/codelists/TypDatLHP.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/PropertyText.h"

namespace pluvo {

namespace {

// Default key and answer fields of nazevKodu. A list keyed or read otherwise needs its own field
// passed, as the species list does with kNazvyCkod.
const QString kNazvyKod = QStringLiteral("Kod");
const QString kNazvyPopis = QStringLiteral("POPIS");
const QString kNazvyCkod = QStringLiteral("CKOD");

// The plain lookup by "Kod" answering "POPIS", or the fields given.
QString nazevKodu(const TObecnyLesniPrvek &element, CodeList list, const QString &code,
                  const QString &field = kNazvyPopis, const QString &key = kNazvyKod)
{
    // LookupForElement wants the key before the code, while callers here give the code first and
    // may leave out the field and the key. All of these are QString, so a swapped pair would still
    // compile and search the wrong field.
    return LookupForElement(element, list, key, code, field);
}

// For codes stored as numbers. The number becomes plain decimal text without padding, and 0 is no
// special case: it is looked up as "0", so an unset code gets whatever the list answers for "0".
QString nazevCisla(const TObecnyLesniPrvek &element, CodeList list, int code)
{
    return nazevKodu(element, list, QString::number(code));
}

QString trimmed(const QString &text)
{
    return forest::TrimText(text);
}

// A field of the species list for a species code; empty for an empty code.
QString speciesField(const TObecnyLesniPrvek &element, const QString &code, const char *field)
{
    // The stored code is padded to three characters, the list's is not.
    const QString c = trimmed(code);
    // Leaving here keeps an empty species from reading as a marker; the getters below that pass
    // FDR_ZKR straight on rely on it.
    if (c.isEmpty())
        return {};
    // The species list is searched by CKOD, not by the default key, and with the trimmed code,
    // because the padded one would not match.
    return nazevKodu(element, CodeList::TB_DrevCis, c, QString::fromLatin1(field), kNazvyCkod);
}

// The German abbreviation, else (the row has none) the German name.
QString germanShortOrName(const TObecnyLesniPrvek &element, const QString &code)
{
    if (trimmed(code).isEmpty())
        return {};
    // A marker is not empty either, so for a species missing from the list the marker of this
    // first lookup is the answer and the German name is not asked for.
    const QString shortName = trimmed(speciesField(element, code, "KOD_NEM"));
    if (!shortName.isEmpty())
        return shortName;
    return speciesField(element, code, "POP_NEMEC");
}

// Treats a missing set and an empty one alike, so that callers fall back to the shared code lists
// in both cases.
bool hasRows(const TLesniMnozina *set)
{
    return set && set->GetCount() > 0;
}

// The enterprise's data form when the plan is linked to its database.
TElement *enterpriseLink(TOwnerEntity *plan)
{
    // Null stands for a plan without the link as well as for no plan at all; callers then go on to
    // the plan's own lists.
    return plan ? GetObjectPropertyByName(plan, QStringLiteral("LOraLCR")) : nullptr;
}

TFOraLCR *enterpriseForm(TElement *link)
{
    // The cast gives null for a null link and for an object of another class, and askEnterprise
    // then answers the framed code.
    auto *holder = dynamic_cast<OraLCRHolder *>(link);
    return holder ? &holder->OraLCR() : nullptr;
}

// The enterprise's answer for a code; the code framed by "-" when the link
// holds no form to ask.
template <typename Ask> QString askEnterprise(TElement *link, const QString &code, Ask ask)
{
    // The form is handed over by reference and only when there is one, so the callbacks need no
    // null test. Without a form, code "12" answers "-12-", which does not begin with "*" and so
    // does not count as a marker.
    if (TFOraLCR *form = enterpriseForm(link))
        return ask(*form);
    return QLatin1Char('-') + code + QLatin1Char('-');
}

} // namespace

// ------------------------------------------------------------ species rows

void TDrevina::declareCodeListNames(PropertyTable<Self> &t)
{
    // The names under which these getters are read as properties. They are read only because the
    // texts are looked up at each read; to change a name, change the code it belongs to.
    t.readOnly("DR_PUVOD_nazev", &Self::DR_PUVOD_nazev);
    t.readOnly("DR_NAZ", &Self::DR_NAZ);
    // A second name for the same getter; both have to go on answering the same text.
    t.readOnly("DR_ZKR_nazev", &Self::DR_NAZ);
    t.readOnly("Nazev_nemecky", &Self::Nazev_nemecky);
    t.readOnly("Zkratka_nebo_Nazev_nemecky", &Self::Zkratka_nebo_Nazev_nemecky);
    t.readOnly("Cislo_SLHP96", &Self::Cislo_SLHP96);
    t.readOnly("Cislo_SLHP186", &Self::Cislo_SLHP186);
    t.readOnly("IMISE_nazev", &Self::IMISE_nazev);
    t.readOnly("GEN_KLAS_nazev", &Self::GEN_KLAS_nazev);
    t.readOnly("DR_TObarva", &Self::DR_TObarva);
    t.readOnly("DR_KOD", &Self::DR_KOD);
}

QString TDrevina::DR_PUVOD_nazev() const
{
    // The blank test comes first so that a row without an origin reads empty and not as a marker.
    // The lookup itself gets the code as stored, untrimmed.
    if (trimmed(FDR_PUVOD).isEmpty())
        return {};
    return nazevKodu(*this, CodeList::TB_puvod, FDR_PUVOD);
}

QString TDrevina::DR_NAZ() const
{
    if (trimmed(FDR_ZKR).isEmpty())
        return {};
    // Without code lists the species code stands in for its name, where the lookup would answer a
    // marker. It is returned as stored, padding included.
    if (!FacadeOfElement(*this))
        return FDR_ZKR;
    return speciesField(*this, FDR_ZKR, "POPIS_CS");
}

QString TDrevina::Nazev_nemecky() const
{
    // Needs no test for an empty code, as speciesField answers that itself.
    return speciesField(*this, FDR_ZKR, "POP_NEMEC");
}

QString TDrevina::Zkratka_nebo_Nazev_nemecky() const
{
    return germanShortOrName(*this, FDR_ZKR);
}

int TDrevina::Cislo_SLHP96() const
{
    if (trimmed(FDR_ZKR).isEmpty())
        return 0;
    const QString text = speciesField(*this, FDR_ZKR, "Cislo_SLHP");
    bool ok = false;
    // The whole text must be a number: " 12 " gives 12, while "12a", an empty field or a marker
    // leaves ok false and goes on to the protocol message and 0.
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        return number;
    // A getter read by name answers every reader (reports, the grid,
    // scripts): a text that is no number is said in the protocol and reads 0.
    ProtokolJednou(QStringLiteral("Dřevina ") + trimmed(FDR_ZKR) + QStringLiteral(": číslo SLHP \"") + text +
                   QStringLiteral("\" není celé číslo."));
    return 0;
}

int TDrevina::Cislo_SLHP186() const
{
    if (trimmed(FDR_ZKR).isEmpty())
        return 0;
    // A marker has digits of its own ("*zz2*"): a missing species is 0.
    const QString text = speciesField(*this, FDR_ZKR, "Cislo_Slhp186");
    // Unlike Cislo_SLHP96, a missing species reads 0 here without a word in the protocol, and the
    // digits are picked by DigitsToInt instead of asking for a clean number.
    return text.startsWith(QLatin1Char('*')) ? 0 : forest::DigitsToInt(text);
}

QString TDrevina::IMISE_nazev() const
{
    // Read by property name, so the zone is what the IMISE getter answers. Trimming has to come
    // before the comparison with "0/1", or a padded zone would miss the exchange below.
    QString zone = trimmed(GetPropertyStringByName(QStringLiteral("IMISE")));
    // The Paradox list keeps the zone "0/1" under "01".
    if (!CodeListsUseSqlite() && zone == QStringLiteral("0/1"))
        zone = QStringLiteral("01");
    return nazevKodu(*this, CodeList::TB_imise98, zone);
}

QString TDrevina::GEN_KLAS_nazev() const
{
    if (trimmed(FDR_ZKR).isEmpty())
        return {};
    // The property GEN_KLAS is bound to a computing getter, GEN_KLASVypoctena, so this names the
    // class that readers see, which can differ from the stored FGEN_KLAS.
    return nazevKodu(*this, CodeList::TB_genKl, trimmed(GetPropertyStringByName(QStringLiteral("GEN_KLAS"))));
}

int TDrevina::DR_TObarva() const
{
    // Answers the colour held for the property DR_TO as a number. The property name must stay
    // among those listed in VlastnostiMNCreate of this class.
    return KodZBarvy(GetBarva(QStringLiteral("DR_TO")));
}

// ------------------------------------------------------------ damage and afforestation rows

void TPoskozeni::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("POSKOZ_D_nazev", &Self::POSKOZ_D_nazev);
    t.readOnly("POSKOZ_Slovne", &Self::POSKOZ_Slovne);
    t.readOnly("POSKOZ_ciselne", &Self::POSKOZ_ciselne);
}

QString TPoskozeni::POSKOZ_D_nazev() const
{
    // Goes by the number, so a row whose code is still 0 is looked up as "0".
    return nazevCisla(*this, CodeList::TB_posk, FPOSKOZ_D);
}

QString TPoskozeni::POSKOZ_Slovne() const
{
    // The looked-up name, a blank, a hyphen and the extent: a name "abc" with FPOSKOZ_R 20 reads
    // "abc -20%". If the lookup fails, the marker takes the place of the name.
    return POSKOZ_D_nazev() + QStringLiteral(" -") + QString::number(FPOSKOZ_R) + QLatin1Char('%');
}

QString TPoskozeni::POSKOZ_ciselne() const
{
    // Made of the two stored numbers alone, so it needs no code list: FPOSKOZ_D 3 with FPOSKOZ_R
    // 20 reads "3-20%".
    return QString::number(FPOSKOZ_D) + QLatin1Char('-') + QString::number(FPOSKOZ_R) + QLatin1Char('%');
}

void TZalesneni::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("ZAL_DR_zkratka_nebo_nazev_nemecky", &Self::ZAL_DR_zkratka_nebo_nazev_nemecky);
}

QString TZalesneni::ZAL_DR_zkratka_nebo_nazev_nemecky() const
{
    // Shares the rule of the species rows, so both kinds of row show the same German text for the
    // same species code.
    return germanShortOrName(*this, FZAL_DR);
}

// ------------------------------------------------------------ areal elements

void TLesniPlosnyPrvek::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("KVAL_P_nazev", &Self::KVAL_P_nazev);
    t.readOnly("PLT_nazev", &Self::PLT_nazev);
    t.readOnly("LT_nazev", &Self::LT_nazev);
    t.readOnly("SLT_nazev", &Self::SLT_nazev);
    t.readOnly("PO_Nazev", &Self::PO_Nazev);
    t.readOnly("CHKO_Nazev", &Self::CHKO_Nazev);
    t.readOnly("CHKO_Z_Nazev", &Self::CHKO_Z_Nazev);
    t.readOnly("NP_Nazev", &Self::NP_Nazev);
    t.readOnly("NP_Z_Nazev1", &Self::NP_Z_Nazev1);
    t.readOnly("NP_Z_Nazev_2020", &Self::NP_Z_Nazev_2020);
    t.readOnly("PP_Nazev", &Self::PP_Nazev);
    t.readOnly("PR_Nazev", &Self::PR_Nazev);
    t.readOnly("SCHU_Nazev", &Self::SCHU_Nazev);
    t.readOnly("LVS_Nazev", &Self::LVS_Nazev);
    t.readOnly("NazevKatastru", &Self::NazevKatastru);
    // The same getter under another name. The classes derived from this one add names of their own
    // for the inherited getters in the same way, each with its own suffix.
    t.readOnly("KU_NAZ", &Self::NazevKatastru);
    t.readOnly("LES_URAD_Nazev", &Self::LES_URAD_Nazev);
    t.readOnly("LES_URAD_NazevBezCisla", &Self::LES_URAD_NazevBezCisla);
    t.readOnly("KRAJ", &Self::KRAJ);
    t.readOnly("KRAJ_nazev", &Self::KRAJ_nazev);
    t.add("NP_ZONA_2020", &Self::NP_ZONA_2020, &Self::SetNP_ZONA_2020);
    // Both names write through one setter. The XML name is marked as not stored because the value
    // is already kept under NP_ZONA_2020.
    t.add("NP_ZONA_2020_XML", &Self::NP_ZONA_2020_XML, &Self::SetNP_ZONA_2020).stored(false);
}

QString TLesniPlosnyPrvek::KVAL_P_nazev() const
{
    return nazevCisla(*this, CodeList::TB_Kval_P, FKVAL_P);
}

QString TLesniPlosnyPrvek::PLT_nazev() const
{
    // Text codes such as this one go to the list exactly as stored; blanks around them are not
    // removed here.
    return nazevKodu(*this, CodeList::TB_PLT, FPLT);
}

QString TLesniPlosnyPrvek::LT_nazev() const
{
    return nazevKodu(*this, CodeList::TB_LT, FLT);
}

QString TLesniPlosnyPrvek::SLT_nazev() const
{
    // The code comes from the method SLT() and not from a field of the same name, so this name
    // follows whatever that method answers.
    return nazevKodu(*this, CodeList::TB_SLT, SLT());
}

QString TLesniPlosnyPrvek::PO_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_PO, FPO_KOD);
}

QString TLesniPlosnyPrvek::CHKO_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_CHKO, FCHKO_KOD);
}

QString TLesniPlosnyPrvek::CHKO_Z_Nazev() const
{
    // CHKO_Z_Nazev and NP_Z_Nazev1 read the same list, TB_ZONA1: a changed text there shows in
    // both.
    return nazevCisla(*this, CodeList::TB_ZONA1, FCHKO_Z_KOD);
}

QString TLesniPlosnyPrvek::NP_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_NP, FNP_KOD);
}

QString TLesniPlosnyPrvek::NP_Z_Nazev1() const
{
    return nazevCisla(*this, CodeList::TB_ZONA1, FNP_Z_KOD1);
}

QString TLesniPlosnyPrvek::NP_Z_Nazev_2020() const
{
    // Asks for the zone by its property name instead of taking FNP_Z_KOD_2020. The class's getter
    // of that name removes blanks and answers "0" for an empty zone, which the raw field does not.
    return nazevKodu(*this, CodeList::TB_ZONA_2020, GetPropertyStringByName(QStringLiteral("NP_Z_KOD_2020")));
}

QString TLesniPlosnyPrvek::PP_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_PP, FPP_KOD);
}

QString TLesniPlosnyPrvek::PR_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_PR, FPR_KOD);
}

QString TLesniPlosnyPrvek::SCHU_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_Schu, FSCHU_KOD);
}

QString TLesniPlosnyPrvek::LVS_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_LVS, FLVS);
}

namespace {

// The name of the index-th code of a multi-value set in its code list.
QString nameOfSetCode(const TLesniPlosnyPrvek &element, TNasobny_LongIntMN *set, int index, CodeList list)
{
    // A missing set, an index outside 0 to GetCount() - 1 and an empty place all end as a null
    // row, so a report may ask past the last code without an error.
    TElement *row = set && index >= 0 && index < set->GetCount() ? set->Get(index) : nullptr;
    // Without a row the code "0" is looked up, so the caller gets the list's answer for "0" and
    // not an empty text.
    const QString code = row ? row->GetPropertyStringByName(QStringLiteral("CISLO_LongInt")) : QStringLiteral("0");
    return nazevKodu(element, list, code);
}

} // namespace

QString TLesniPlosnyPrvek::GetINPP_Nazev(int index)
{
    // This getter and the two after it differ only in the set they read and in the list that
    // belongs to it; the two must be changed together.
    return nameOfSetCode(*this, NPP_KODmn(), index, CodeList::TB_NPP);
}

QString TLesniPlosnyPrvek::GetINPR_Nazev(int index)
{
    return nameOfSetCode(*this, NPR_KODmn(), index, CodeList::TB_NPR);
}

QString TLesniPlosnyPrvek::GetIEVL_Nazev(int index)
{
    return nameOfSetCode(*this, EVL_KODmn(), index, CodeList::TB_EVL);
}

namespace {

// A kind is in order when it is empty or its name is no marker.
bool kindInOrder(const QString &name)
{
    // The first character alone decides, so a real name beginning with "*" in a code list would
    // make its kind read as not in order.
    return name.isEmpty() || !name.startsWith(QLatin1Char('*'));
}

// The name of a land kind; an empty kind has no name (and is in order).
QString nameOfKind(const TObecnyLesniPrvek &element, CodeList list, const QString &kind)
{
    // Trimmed first, so that a kind of blanks only counts as empty. Looked up instead, it could
    // answer a marker and fail kindInOrder.
    const QString k = trimmed(kind);
    return k.isEmpty() ? QString() : nazevKodu(element, list, k);
}

} // namespace

void TBezlesi::declareCodeListNames(PropertyTable<Self> &t)
{
    // Suffixed names for getters inherited from TLesniPlosnyPrvek. They add a name and no
    // behaviour, so a change in the inherited getter reaches them too.
    t.readOnly("KVAL_P_BZL_nazev", &Self::KVAL_P_nazev);
    t.readOnly("BZL_DRUH_nazev", &Self::BZL_DRUH_nazev);
    t.readOnly("BZL_DRUHVPoradku", &Self::BZL_DRUHVPoradku);
    t.readOnly("NazevKatastru_BZL", &Self::NazevKatastru);
    t.readOnly("KU_NAZ_BZL", &Self::NazevKatastru);
    t.readOnly("LES_URAD_BZL_nazev", &Self::LES_URAD_Nazev);
}

QString TBezlesi::BZL_DRUH_nazev() const
{
    // TBezlesi, TJinyPozemek and TOstatni each keep the kind in FVYUZITI but name it from a list
    // of their own. The same code can thus mean different things, and is to be read only together
    // with the class.
    return nameOfKind(*this, CodeList::TB_Cis_Bezl, FVYUZITI);
}

bool TBezlesi::BZL_DRUHVPoradku() const
{
    // Rests on the name lookup, so a list that cannot be opened makes a filled-in kind read as not
    // in order, just as an unknown code does.
    return kindInOrder(BZL_DRUH_nazev());
}

void TJinyPozemek::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("KVAL_P_JP_nazev", &Self::KVAL_P_nazev);
    t.readOnly("JP_DRUH_nazev", &Self::JP_DRUH_nazev);
    t.readOnly("JP_DRUHVPoradku", &Self::JP_DRUHVPoradku);
    t.readOnly("DRUH_POZ_JP_nazev", &Self::DRUH_POZ_JP_nazev);
    t.readOnly("NazevKatastru_JP", &Self::NazevKatastru);
    t.readOnly("KU_NAZ_JP", &Self::NazevKatastru);
    t.readOnly("LES_URAD_JP_nazev", &Self::LES_URAD_Nazev);
    t.readOnly("MAJ_NAZ_JP", &Self::MAJ_NAZ);
}

QString TJinyPozemek::JP_DRUH_nazev() const
{
    return nameOfKind(*this, CodeList::TB_Cis_Jine, FVYUZITI);
}

bool TJinyPozemek::JP_DRUHVPoradku() const
{
    return kindInOrder(JP_DRUH_nazev());
}

QString TJinyPozemek::DRUH_POZ_JP_nazev() const
{
    // Uses the same list, TB_Druh_poz, as DRUH_POZ_nazev of the stand.
    return nazevKodu(*this, CodeList::TB_Druh_poz, FDRUH_POZ);
}

void TOstatni::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("OP_DRUH_nazev", &Self::OP_DRUH_nazev);
    t.readOnly("OP_DRUHVPoradku", &Self::OP_DRUHVPoradku);
    t.readOnly("MAJ_NAZ_OST", &Self::MAJ_NAZ);
}

QString TOstatni::OP_DRUH_nazev() const
{
    return nameOfKind(*this, CodeList::TB_Cis_Ost, FVYUZITI);
}

bool TOstatni::OP_DRUHVPoradku() const
{
    return kindInOrder(OP_DRUH_nazev());
}

void TPorostniSkupina::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("HOSP_ZP_Nazev", &Self::HOSP_ZP_Nazev);
    t.readOnly("TER_TYP_Nazev", &Self::TER_TYP_Nazev);
    t.readOnly("DAN_Nazev", &Self::DAN_Nazev);
    t.readOnly("POT_VLAST_Nazev", &Self::POT_VLAST_Nazev);
    t.readOnly("TypManag_Nazev", &Self::TypManag_Nazev);
}

QString TPorostniSkupina::HOSP_ZP_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_HZ, FHOSP_ZP);
}

QString TPorostniSkupina::TER_TYP_Nazev() const
{
    return nazevKodu(*this, CodeList::TB_TeTy1, FTER_TYP);
}

QString TPorostniSkupina::DAN_Nazev() const
{
    // Trimmed for the lookup, unlike FTER_TYP above, which is passed as stored.
    return nazevKodu(*this, CodeList::TB_Dan, trimmed(FDAN));
}

QString TPorostniSkupina::POT_VLAST_Nazev() const
{
    return nazevCisla(*this, CodeList::TB_Pot_vla, FPOT_VLAST);
}

QString TPorostniSkupina::TypManag_Nazev() const
{
    // Blanks are removed only for this test; the lookup below gets the text as stored, so blanks
    // inside a code still count.
    if (forest::StripBlanks(FTypManag).isEmpty())
        return {};
    return nazevKodu(*this, CodeList::TB_TypManag, FTypManag);
}

// ------------------------------------------------------------ storeys

void TEtaz::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("HOSP_TV_nazev", &Self::HOSP_TV_nazev);
    t.readOnly("M_Z_ZASOBY_nazev", &Self::M_Z_ZASOBY_nazev);
    t.readOnly("PRO_NAL_nazev", &Self::PRO_NAL_nazev);
    t.readOnly("TV_NAL_nazev", &Self::TV_NAL_nazev);
    t.readOnly("TO_NAL_nazev", &Self::TO_NAL_nazev);
    t.readOnly("TVYB_NAL_nazev", &Self::TVYB_NAL_nazev);
    t.readOnly("TO_DUVOD_nazev", &Self::TO_DUVOD_nazev);
    t.readOnly("TO_ZPUSOB_nazev", &Self::TO_ZPUSOB_nazev);
    t.readOnly("ZAL_DRUH_nazev", &Self::ZAL_DRUH_nazev);
    t.readOnly("TO_ZPUSOB_JenomNazev", &Self::TO_ZPUSOB_JenomNazev);
    t.readOnly("ZAL_DRUH_JenomNazev", &Self::ZAL_DRUH_JenomNazev);
    t.readOnly("HS_nazev", &Self::HS_nazev);
    t.readOnly("HS_JdeDoSestavDTO", &Self::HS_JdeDoSestavDTO);
}

QString TEtaz::HOSP_TV_nazev() const
{
    // The text codes of a storey are trimmed before each lookup in this section, so padding in the
    // stored value does not matter. An empty code is still looked up and answers what the list has
    // for it.
    return nazevKodu(*this, CodeList::TB_tvar, trimmed(FHOSP_TV));
}

QString TEtaz::M_Z_ZASOBY_nazev() const
{
    return nazevCisla(*this, CodeList::TB_ZJZ, FM_Z_ZASOBY);
}

QString TEtaz::PRO_NAL_nazev() const
{
    // The four fields ending in _NAL share the list TB_nal, so one changed entry there renames the
    // code in each of them.
    return nazevKodu(*this, CodeList::TB_nal, trimmed(FPRO_NAL));
}

QString TEtaz::TV_NAL_nazev() const
{
    return nazevKodu(*this, CodeList::TB_nal, trimmed(FTV_NAL));
}

QString TEtaz::TO_NAL_nazev() const
{
    return nazevKodu(*this, CodeList::TB_nal, trimmed(FTO_NAL));
}

QString TEtaz::TVYB_NAL_nazev() const
{
    return nazevKodu(*this, CodeList::TB_nal, trimmed(FTVYB_NAL));
}

QString TEtaz::TO_DUVOD_nazev() const
{
    return nazevKodu(*this, CodeList::TB_Duv_tezb, trimmed(FTO_DUVOD));
}

QString TEtaz::TO_ZPUSOB_nazev() const
{
    // The felling method "0" is no method.
    QString method = trimmed(FTO_ZPUSOB);
    // Compared after trimming, so a padded "0" is caught too. The lookup is still made, with an
    // empty code, and the answer is then the list's answer for an empty code.
    if (method == QStringLiteral("0"))
        method.clear();
    return nazevKodu(*this, CodeList::TB_Zp_TEZBY, method);
}

QString TEtaz::ZAL_DRUH_nazev() const
{
    return nazevKodu(*this, CodeList::TB_Druh_Zal, trimmed(FZAL_DRUH));
}

namespace {

// The list texts of these codes read code, "-" and name.
QString nameAfterHyphen(const QString &text)
{
    // "5-abc" becomes "abc". A text without a hyphen is kept whole, so that a name written without
    // its code is not lost.
    return text.contains(QLatin1Char('-')) ? forest::TextAfterFirstChar(text, QLatin1Char('-')) : text;
}

} // namespace

QString TEtaz::TO_ZPUSOB_JenomNazev() const
{
    return nameAfterHyphen(TO_ZPUSOB_nazev());
}

QString TEtaz::ZAL_DRUH_JenomNazev() const
{
    return nameAfterHyphen(ZAL_DRUH_nazev());
}

// ------------------------------------------------------------ stands

void TPorost::declareCodeListNames(PropertyTable<Self> &t)
{
    t.readOnly("DRUH_POZ_nazev", &Self::DRUH_POZ_nazev);
    t.readOnly("LES_OBL_nazev", &Self::LES_OBL_nazev);
    t.readOnly("LES_PODOBL_nazev", &Self::LES_PODOBL_nazev);
    t.readOnly("ORG_UROVEN1_nazev", &Self::ORG_UROVEN1_nazev);
    t.readOnly("ORG_UROVEN2_nazev", &Self::ORG_UROVEN2_nazev);
    t.readOnly("ORG_UROVEN3_nazev", &Self::ORG_UROVEN3_nazev);
    t.readOnly("OLH_nazev", &Self::OLH_nazev);
    t.readOnly("OLH_LIC", &Self::OLH_LIC);
    t.readOnly("OLH_PRAV_TIT", &Self::OLH_PRAV_TIT);
    t.readOnly("OLH_ID", &Self::OLH_ID);
    t.add("OLH_XML", &Self::OLH_XML, &Self::SetOLH_XML).stored(false);
    // LES_OBL is read in its output form, which depends on the plan's data type, while the setter
    // takes the plain region. The XML names below reuse the setters and are not stored a second
    // time.
    t.add("LES_OBL", &Self::LES_OBLVystup, &Self::SetLES_OBL);
    t.add("LES_OBL_XML", &Self::LES_OBL_XMLVystup, &Self::SetLES_OBL).stored(false);
    t.add("LES_PODOBL", &Self::LES_PODOBL, &Self::SetLES_PODOBL);
    t.add("LES_PODOBL_XML", &Self::LES_PODOBL_XMLVystup, &Self::SetLES_PODOBL).stored(false);
    t.field("OLH_98", &Self::FOLH_98);
    t.readOnly("MAJ_NAZ", &Self::MAJ_NAZ);
    // The plain MAJ_NAZ cannot be written; only this import name takes a value, through its own
    // setter.
    t.add("MAJ_NAZ_xml", &Self::MAJ_NAZ, &Self::SetMAJ_NAZ_xml).stored(false);
    t.readOnly("MAJ_DR_NAZ", &Self::MAJ_DR_NAZ);
    t.readOnly("OlH_DleTb_Majetky", &Self::OlH_DleTb_Majetky);
    t.readOnly("SDR_POR_nazev", &Self::SDR_POR_nazev);
    t.readOnly("PAS_OHR_nazev", &Self::PAS_OHR_nazev);
    t.readOnly("ZVL_STATUT_nazev", &Self::ZVL_STATUT_nazev);
    t.readOnly("KategorieVcetnePrekryvu_zTabulkyPorostu", &Self::KategorieVcetnePrekryvu_zTabulkyPorostu);
    t.readOnly("ZvlStVcetnePrekryvu_zTabulkyPorostu", &Self::ZvlStVcetnePrekryvu_zTabulkyPorostu);
    t.readOnly("Texty_Z_KategPor", &Self::Texty_Z_KategPor);
}

QString TPorost::DRUH_POZ_nazev() const
{
    return nazevKodu(*this, CodeList::TB_Druh_poz, FDRUH_POZ);
}

QString TPorost::LES_OBL_nazev() const
{
    // Looks up the stored region, not the output form that the property LES_OBL answers.
    return nazevKodu(*this, CodeList::TB_LeOb98, FLES_OBL);
}

QString TPorost::LES_PODOBL_nazev() const
{
    return nazevKodu(*this, CodeList::TB_Podob, FLES_PODOBL);
}

QString TPorost::OrgUrovenNazev(int level) const
{
    // The sources are asked in a fixed order: the enterprise's form, the plan's own lists, the
    // shared code lists. The level must be 1, 2 or 3, because it indexes the name arrays below
    // without a check.
    const QString value = OrgUrovenNa(level);
    const QString bare = forest::StripBlanks(value);
    // A blank or "0" level means no unit, so it has no name whichever source applies. The lookups
    // afterwards use the value as stored, not the stripped one.
    if (bare.isEmpty() || bare == QStringLiteral("0"))
        return {};
    if (TOwnerEntity *plan = PlanListsOf(*this)) {
        if (TElement *link = enterpriseLink(plan)) {
            // The form is not asked for the third level; this fixed text is answered whatever the
            // value is.
            if (level == 3)
                return QStringLiteral("ORG_UROVEN3 neumím");
            return askEnterprise(link, value, [&](TFOraLCR &form) {
                return form.ORG_UROVEN_nazev(QString::number(level), value);
            });
        }
        TLesniMnozina *first = PlanListOf(plan, "OrgUr1MN");
        TLesniMnozina *second = PlanListOf(plan, "OrgUr2MN");
        // The second and third lists count only beside the first (the third
        // beside the first two).
        const bool listed = level == 1   ? hasRows(first)
                            : level == 2 ? hasRows(first)
                                         : hasRows(first) && hasRows(second);
        if (listed) {
            const char *names[] = {"OrgUr1MN", "OrgUr2MN", "OrgUr3MN"};
            TLesniMnozina *list = PlanListOf(plan, names[level - 1]);
            // Happens when the lists above count but this one is absent: level 2 with rows in
            // OrgUr1MN and no OrgUr2MN answers "*0". A list that is present but has no rows is
            // still asked.
            if (!list)
                return QStringLiteral("*0");
            return list->jakoPodleCiselniku(QStringLiteral("KOD"), value, QStringLiteral("POPIS"));
        }
    }
    // Without code lists the name is left empty here, where the lookup would answer a marker.
    if (!FacadeOfElement(*this))
        return {};
    const CodeList lists[] = {CodeList::TB_OrgUr1, CodeList::TB_OrgUr2, CodeList::TB_OrgUr3};
    return nazevKodu(*this, lists[level - 1], value);
}

QString TPorost::OLH_nazev() const
{
    if (TOwnerEntity *plan = PlanListsOf(*this)) {
        // The enterprise link wins over the plan's own managers, even when it holds no form and
        // can answer only the framed code.
        if (TElement *link = enterpriseLink(plan))
            return askEnterprise(link, FOLH_98, [&](TFOraLCR &form) { return form.OLH_NAZEV(FOLH_98); });
    }
    // PlanListOf accepts a null plan, so no separate test is needed here. The plan's list keeps
    // the name in JMENO, the shared list in POPIS.
    TLesniMnozina *managers = PlanListOf(PlanListsOf(*this), "OLHMN");
    if (hasRows(managers))
        return managers->jakoPodleCiselniku(QStringLiteral("KOD"), FOLH_98, QStringLiteral("JMENO"));
    if (!FacadeOfElement(*this))
        return {};
    return nazevKodu(*this, CodeList::TB_OLH, FOLH_98);
}

namespace {

QString managerField(const TPorost &stand, const QString &code, const char *field)
{
    // Asks the shared list alone, neither the enterprise nor the plan's OLHMN, and answers empty
    // without code lists. With them, an unknown code still gives a marker.
    return LookupIfFacade(stand, CodeList::TB_OLH, kNazvyKod, code, QString::fromLatin1(field));
}

} // namespace

QString TPorost::OLH_LIC() const
{
    return managerField(*this, FOLH_98, "OLH_LIC");
}

QString TPorost::OLH_PRAV_TIT() const
{
    return managerField(*this, FOLH_98, "OLH_PRAV_TIT");
}

QString TPorost::OLH_ID() const
{
    return managerField(*this, FOLH_98, "OLH_ID");
}

QString TPorost::OLH_XML() const
{
    const QString official = managerField(*this, FOLH_98, "OLH");
    // A marker is text for people and must not go out as a code, so a failed lookup falls back to
    // the stored one.
    if (!official.isEmpty() && !official.startsWith(QLatin1Char('*')))
        return official;
    return FOLH_98;
}

void TPorost::SetOLH_XML(const QString &code)
{
    // Stored just as it comes in, without looking it up. This happens before the early return, so
    // an empty code clears the field even though it makes no row.
    FOLH_98 = code;
    // The plan's manager list gets a row of the code (or keeps the one it has).
    TLesniMnozina *managers = PlanListOf(PlanListsOf(*this), "OLHMN");
    if (!managers || trimmed(code).isEmpty())
        return;
    // This makes the row of the code the current one, which the next line then fetches, so the
    // order matters. The code goes into KOD because OLH_nazev searches there. Once the list has a
    // row, OLH_nazev reads it in place of the shared list, unless the plan has an enterprise link.
    managers->SetNovyNeboAktualniPrvek(code);
    if (TElement *row = managers->AktualniPrvek())
        row->SetPropertyStringByName(QStringLiteral("KOD"), code);
}

// ------------------------------------------------------------ reaching the code lists

tciselnik *FacadeOfElement(const TObecnyLesniPrvek &element)
{
    // The getters are const and GetCiselnik is not, hence the cast. Null means that the element
    // reaches no code lists, and callers test for it when they want something other than a marker.
    return const_cast<TObecnyLesniPrvek &>(element).GetCiselnik();
}

TMujTFDQueryTTable *ListOfElement(const TObecnyLesniPrvek &element, CodeList list)
{
    // No facade gives a null table, which LookupForElement passes on to LookupCodeText without a
    // test of its own.
    tciselnik *facade = FacadeOfElement(element);
    return facade ? facade->Table(list) : nullptr;
}

QString LookupForElement(const TObecnyLesniPrvek &element, CodeList list, const QString &key, const QString &code,
                         const QString &field)
{
    try {
        // Both fetching the table and searching it are inside the try, so a list that fails while
        // being opened ends in the handler too.
        return LookupCodeText(ListOfElement(element, list), key, code, field);
    } catch (const std::exception &e) {
        // Getters run for each row of a report or grid, so the message goes through ProtokolJednou
        // and not into the protocol at every read.
        ProtokolJednou(QStringLiteral("Číselník ") + tciselnik::ListName(list) +
                       QStringLiteral(" nelze otevřít: ") + QString::fromUtf8(e.what()));
        // The code is appended so that the reader still sees which value could not be named.
        return QLatin1String(kMissingTableMarker) + code;
    }
}

QString LookupIfFacade(const TObecnyLesniPrvek &element, CodeList list, const QString &key, const QString &code,
                       const QString &field)
{
    // For callers that want an empty text when there are no code lists; an error or a missing code
    // is still answered by a marker.
    return FacadeOfElement(element) ? LookupForElement(element, list, key, code, field) : QString();
}

TOwnerEntity *PlanListsOf(const TObecnyLesniPrvek &element)
{
    // Can be null, for an element with no such plan. PlanListOf and enterpriseLink accept that, so
    // the result may be passed to them unchecked.
    return const_cast<TObecnyLesniPrvek &>(element).GetciselPluvoOwnEnt();
}

TLesniMnozina *PlanListOf(TOwnerEntity *plan, const char *name)
{
    // A property that is missing and one of another class both give null, so callers see a single
    // case: no such list.
    return plan ? dynamic_cast<TLesniMnozina *>(GetObjectPropertyByName(plan, QString::fromLatin1(name)))
                : nullptr;
}

} // namespace pluvo
