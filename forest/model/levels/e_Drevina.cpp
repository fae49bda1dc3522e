/*
 * Implements the species rows of a storey together with their damage rows and the storey's
 * afforestation rows. Each class binds property names to fields or accessors in declareProperties,
 * and reads and writes by name run through that table. Setting a code normalises it where it is a
 * species, stores it and renames the element after it. The species code then steers the bark
 * conversion and the site class, so it should be set before a relative class is written. BezKury
 * and the conifer test are shared by the whole program, not kept per plan.
 */
#include "forest/model/levels/e_Drevina.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/ModelDreviny.h"
#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/elements/StoredValues.h"

#include <typeinfo>

namespace pluvo {

// While true, stocks are entered without bark. SetDR_ZKR reads it at the moment a species is set,
// so switching it later does not convert rows already filled.
bool BezKury = false;

namespace {

constexpr const char *kDrevinaUnit = "e_Drevina";
// Must not be null, since barkFactor calls it without a test; NastavTestJehlicnanu keeps to that.
ConiferTest g_coniferTest = &forest::IsConiferSpecies;

// The share of a volume that remains without bark. ObjemBezKury multiplies by it and ObjemSKurou
// divides, so both directions have to use this one function.
double barkFactor(const QString &speciesCode)
{
    return g_coniferTest(speciesCode) ? 0.90909 : 0.86956;
}

// Whether the code reads as its normal form already (upper case, no blank
// inside, padded with blanks to three characters): the codes a store
// wrote are, and they need no new copy. ASCII only; anything else goes
// through the normalisation.
bool isNormalSpeciesCode(const QString &code)
{
    // The first loop counts the characters before the first blank, and the second demands that
    // only blanks follow. With "AB " letters is 2 and n is 3, so it is normal; "AB" is too short,
    // "AB  " too long, and "A B" fails in the second loop.
    const qsizetype n = code.size();
    qsizetype letters = 0;
    while (letters < n) {
        const char16_t c = code.at(letters).unicode();
        if (c == u' ')
            break;
        // Only lower-case letters and non-ASCII characters are refused; digits and signs pass as
        // they are.
        if (c >= 0x80 || (c >= u'a' && c <= u'z'))
            return false;
        ++letters;
    }
    for (qsizetype i = letters; i < n; ++i)
        if (code.at(i) != QLatin1Char(' '))
            return false;
    // Without blanks a code of three or more characters stays; blanks
    // after a shorter code are its padding to three.
    return letters == n ? n >= 3 : n == 3;
}

} // namespace

void NastavTestJehlicnanu(ConiferTest test)
{
    // Null brings back the built-in test. The change affects later conversions only, and volumes
    // already stored keep the factor they were computed with.
    g_coniferTest = test ? test : &forest::IsConiferSpecies;
}

int ObjemBezKury(int volume, const QString &speciesCode)
{
    // A volume of 100 gives 91 for a conifer (90.909) and 87 for other species (86.956).
    return int(RoundHalfEvenToInt(volume * barkFactor(speciesCode)));
}

int ObjemSKurou(int volume, const QString &speciesCode)
{
    // Both directions round to whole numbers, so going there and back can shift a value: 5 of a
    // conifer becomes 5 without bark (4.545) and then 6 with it (5.50006). Do not convert the same
    // stock repeatedly.
    return int(RoundHalfEvenToInt(volume / barkFactor(speciesCode)));
}

// ------------------------------------------------------------ TDrevina

PLUVO_DEFINE_CLASS(TDrevina, TLesniPrvek, kDrevinaUnit)

void TDrevina::declareProperties(PropertyTable<TDrevina> &t)
{
    declareAggregates(t);
    declareCodeListNames(t);
    declareStocks(t);
    declareIncrements(t);
    declareCarePlan(t);
    // Written and read through different forms: the getter trims the code and may answer a
    // collective one, so a read need not return what was set.
    t.add("DR_ZKR", &Self::DR_ZKRVystup, &Self::SetDR_ZKR);
    t.field("ZAST", &Self::FZAST);
    t.field("TLOUSTKA", &Self::FTLOUSTKA);
    t.field("VYSKA", &Self::FVYSKA);
    t.add("BON_A", &Self::BON_A, &Self::SetBON_A);
    t.add("BON_A_XML", &Self::BON_A_XML, &Self::SetBON_A_XML).stored(false);
    t.add("ZAS_TAB_HA", &Self::Objem<&Self::FZAS_TAB_HA2>, &Self::SetObjem<&Self::FZAS_TAB_HA2>);
    t.add("DR_ZAS_HA", &Self::Objem<&Self::FDR_ZAS_HA2>, &Self::SetObjem<&Self::FDR_ZAS_HA2>);
    t.add("DR_ZAS_CEL", &Self::Objem<&Self::FDR_ZAS_CEL2>, &Self::SetObjem<&Self::FDR_ZAS_CEL2>);
    t.field("POCET_KMENU", &Self::FPOCET_KMENU);
    t.field("VYCETNI_ZAKLADNA", &Self::FVYCETNI_ZAKLADNA);
    // Readers get the computed class, while the next line registers the field itself under the
    // same name as the stored value.
    t.add("GEN_KLAS", &Self::GEN_KLASVypoctena, &Self::SetGEN_KLAS);
    RegisterStoredField<TDrevina>("TDrevina", "GEN_KLAS", &TDrevina::FGEN_KLAS);
    t.field("VYB_STR", &Self::FVYB_STR);
    t.field("DR_PUVOD", &Self::FDR_PUVOD);
    t.add("IMISE", &Self::IMISE, &Self::SetIMISE);
    t.field("PROC_SOUS", &Self::FPROC_SOUS);
    t.field("DR_KVAL", &Self::FDR_KVAL);
    // Read from the tables of relative classes: no stored value of its own.
    t.add("BON_R", &Self::BON_R, &Self::SetBON_R).stored(false);
    t.add("BON_R_XML", &Self::BON_R_XML, &Self::SetBON_R_XML).stored(false);
    t.add("BON_RVyhl", &Self::BON_RVyhl, &Self::SetBON_RVyhl).stored(false);
    t.readOnly("HMOT_XML", &Self::HMOT_XML);
    t.field("Vi", &Self::FVi);
    t.field("METODA_ZJISTENI_PRIRUSTU", &Self::FMETODA_ZJISTENI_PRIRUSTU);
    // The area under its plain name goes through accessors and is not stored; the field itself is
    // stored as FFPLOCHA_DREVINY. DR_CBP and ffDR_CBP are paired in the same way.
    t.add("PLOCHA_DREVINY", &Self::PLOCHA_DREVINYProp, &Self::SetPLOCHA_DREVINY).stored(false);
    t.add("PLOCHA_DREVINY_XML", &Self::PLOCHA_DREVINY_XML, &Self::SetPLOCHA_DREVINY_XML).stored(false);
    t.field("FFPLOCHA_DREVINY", &Self::FPLOCHA_DREVINY);
    t.field("POC_JEHL", &Self::FPOC_JEHL);
    t.field("ZPZADZAS", &Self::FZPZADZAS);
    t.field("DR_STAV_ZPRAC", &Self::FDR_STAV_ZPRAC);
    t.field("N_ProcentoTV", &Self::FN_ProcentoTV);
    t.add("N_ObjemHaTV", &Self::Objem<&Self::FN_ObjemHaTV2>, &Self::SetObjem<&Self::FN_ObjemHaTV2>);
    t.add("DR_TV", &Self::Objem<&Self::FDR_TV2>, &Self::SetObjem<&Self::FDR_TV2>);
    t.field("ZpZadTV", &Self::FZpZadTV);
    t.field("TV_STAV_ZPRAC", &Self::FTV_STAV_ZPRAC);
    t.add("DR_TO", &Self::Objem<&Self::FDR_TO2>, &Self::SetObjem<&Self::FDR_TO2>);
    t.field("ZpZadTO", &Self::FZpZadTO);
    t.field("TO_STAV_ZPRAC", &Self::FTO_STAV_ZPRAC);
    t.field("DR_TVYB", &Self::FDR_TVYB);
    t.add("DR_CBP", &Self::DR_CBP, &Self::SetDR_CBP).stored(false);
    t.field("ffDR_CBP", &Self::FDR_CBP);
    t.field("Volny", &Self::FVolny);
    t.field("ZDR_REP", &Self::FZDR_REP);
    t.field("HK", &Self::FHK);
    t.field("JedinaProTO_P", &Self::FJedinaProTO_P);
    t.field("JedinaProTV_P", &Self::FJedinaProTV_P);
    t.add("TVyb", &Self::Objem<&Self::FTVyb>, &Self::SetObjem<&Self::FTVyb>);
    t.add("TL8_16", &Self::Objem<&Self::FTL8_16>, &Self::SetObjem<&Self::FTL8_16>);
    t.add("TL16_24", &Self::Objem<&Self::FTL16_24>, &Self::SetObjem<&Self::FTL16_24>);
    t.add("TL24_36", &Self::Objem<&Self::FTL24_36>, &Self::SetObjem<&Self::FTL24_36>);
    t.add("TL36_52", &Self::Objem<&Self::FTL36_52>, &Self::SetObjem<&Self::FTL36_52>);
    t.add("TL52_72", &Self::Objem<&Self::FTL52_72>, &Self::SetObjem<&Self::FTL52_72>);
    t.add("TL72_plus", &Self::Objem<&Self::FTL72_plus>, &Self::SetObjem<&Self::FTL72_plus>);
    t.field("GEN_PUVOD", &Self::FGEN_PUVOD);
    t.field("GEN_PUVOD_OBLAST", &Self::FGEN_PUVOD_OBLAST);
    t.readOnly("GEN_PUVOD_OBLAST_ZKR", &Self::GEN_PUVOD_OBLAST_ZKR);
    t.readOnly("GEN_PUVOD_NAZEV", &Self::GEN_PUVOD_NAZEV);
    t.readOnly("Poskozeni_Slovne_Prelamane", &Self::Poskozeni_Slovne_Prelamane);
    t.readOnly("Poskozeni_Ciselne_Prelamane", &Self::Poskozeni_Ciselne_Prelamane);
    t.readOnly("Poskozeni_Ciselne_sMezerou", &Self::Poskozeni_Ciselne_sMezerou);
    t.field("RS_KLON", &Self::FRS_KLON);
    t.field("Id_TV", &Self::FId_TV);
    t.field("Id_TO", &Self::FId_TO);
    // second names
    t.add("DR_ZAS_TAB", &Self::Objem<&Self::FZAS_TAB_HA2>, &Self::SetObjem<&Self::FZAS_TAB_HA2>);
    // A second name bound to the same field as POC_JEHL, so writing either one changes both.
    t.field("ROCNIKY_JEHLIC", &Self::FPOC_JEHL);
    t.readOnly("PoskozeniMN", &Self::PoskozeniMNProp);
    t.readOnly("SmazanyPoskozeniMN", &Self::SmazanyPoskozeniMNProp);
    t.readOnly("Poskozeni", &Self::PoskozeniProp);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    // write forms of the stocks; they read the plain values
    t.add("DR_ZAS_TABed", &Self::Objem<&Self::FZAS_TAB_HA2>, &Self::SetDR_ZAS_TABed).stored(false);
    t.add("DR_ZAS_HAed", &Self::Objem<&Self::FDR_ZAS_HA2>, &Self::SetDR_ZAS_HAed).stored(false);
    t.add("DR_ZAS_CELed", &Self::Objem<&Self::FDR_ZAS_CEL2>, &Self::SetDR_ZAS_CELed).stored(false);
    t.add("POCET_KMENUed", &Self::POCET_KMENU, &Self::SetPOCET_KMENUed).stored(false);
    t.add("VYCETNI_ZAKLADNAed", &Self::VYCETNI_ZAKLADNA, &Self::SetVYCETNI_ZAKLADNAed).stored(false);
    t.add("DR_ZAS_HA_QOB", &Self::Objem<&Self::FDR_ZAS_HA2>, &Self::SetDR_ZAS_HA_QOB).stored(false);
    t.add("DR_ZAS_CEL_QOB", &Self::Objem<&Self::FDR_ZAS_CEL2>, &Self::SetDR_ZAS_CEL_QOB).stored(false);
    t.add("POCET_KMENU_QOB", &Self::POCET_KMENU, &Self::SetPOCET_KMENU_QOB).stored(false);
    t.add("VYCETNI_ZAKLADNA_QOB", &Self::VYCETNI_ZAKLADNA, &Self::SetVYCETNI_ZAKLADNA_QOB).stored(false);
    t.readOnly("PrumerTloustTV", &Self::PrumerTloustTV);
    t.readOnly("PrumerTloustTVzeSpoctenehoProcentaTV", &Self::PrumerTloustTVzeSpoctenehoProcentaTV);
    t.readOnly("SpocteneN_ProcentoTV", &Self::SpocteneN_ProcentoTV);
    t.add("ZpZadTVT", &Self::ZpZadTVT, &Self::SetZpZadTVT).stored(false);
}

void TDrevina::SetDR_ZKR(const QString &code)
{
    const QString value = isNormalSpeciesCode(code) ? code : forest::NormalizedSpeciesCode(code);
    // Stocks typed without bark before the species was known were turned
    // over bark by the factor of no species; they are re-based on the new
    // species.
    if (BezKury && forest::TrimText(FDR_ZKR).isEmpty() && FDR_ZAS_CEL2 > 0) {
        // The code that the old factor belonged to. Converting back must use that same code, or
        // the typed volume would not come out again.
        const QString none = forest::NormalizedSpeciesCode(QString());
        // If no species counts as non-conifer and the new one is a conifer, 115 goes back to 100
        // without bark and on to 110 with it. All five stocks are converted together so that they
        // stay in proportion; when FDR_ZAS_CEL2 is 0, none of them is.
        for (int *stock : {&FDR_ZAS_CEL2, &FZAS_TAB_HA2, &FDR_ZAS_HA2, &FDR_TV2, &FDR_TO2})
            *stock = ObjemSKurou(ObjemBezKury(*stock, none), value);
    }
    // Stored only now because the test above must still see the old code; assigned earlier, the
    // conversion would not run for a first species.
    FDR_ZKR = value;
    NameByDesignation(this, value);
}

QString TDrevina::DR_ZKRVystup() const
{
    const QString code = forest::TrimText(FDR_ZKR);
    // When FPROC_SOUS is exactly 100, the row shows a collective code, SOJ for conifers and SOL
    // for others. The real species stays in FDR_ZKR, and the built-in conifer test decides here,
    // not the replaceable one.
    if (FPROC_SOUS != 100)
        return code;
    return forest::IsConiferSpecies(code) ? QStringLiteral("SOJ") : QStringLiteral("SOL");
}

void TDrevina::SetBON_A(int index)
{
    // One entry takes two scales: 1 to 9 is a relative class and is converted by the row's
    // species, while anything else, 0 included, is stored as the absolute index. So 5 is converted
    // and 24 is kept as 24.
    if (index >= 1 && index <= 9)
        SetBON_RVyhl(index);
    else
        FBON_A = index;
}

namespace {

// The model species of a code short enough to be a species code; neni for
// a longer text, which names no species.
forest::drevina decreeSpecies(const QString &code)
{
    // The length is taken after trimming, so the padding to three characters does not count: four
    // characters are still tried as a code, five are not.
    const QString trimmed = forest::TrimText(code);
    return trimmed.size() < 5 ? forest::ModelSpeciesOfCode(trimmed) : forest::drevina::neni;
}

} // namespace

int TDrevina::BON_RVyhl() const
{
    const forest::drevina species = decreeSpecies(FDR_ZKR);
    // Only an index from 10 to 50, both included, is converted. Outside that range, and for shrubs
    // and unknown species, the answer is 0.
    if (species == forest::drevina::ker || species == forest::drevina::neni || FBON_A > 50 || FBON_A < 10)
        return 0;
    return int(RoundHalfEvenToInt(forest::RelativeSiteClassOf(species, FBON_A)));
}

void TDrevina::SetBON_RVyhl(int relativeClass)
{
    // A class outside 0 to 9 clears the index instead of keeping the old one.
    if (relativeClass < 0 || relativeClass > 9) {
        FBON_A = 0;
        return;
    }
    // A species without decree curve (shrubs, unknown codes) answers 0.
    FBON_A = int(RoundHalfEvenToInt(forest::AbsoluteIndexOfRelativeClass(decreeSpecies(FDR_ZKR), relativeClass)));
}

int TDrevina::BON_R() const
{
    // A row that is in no storey yet is looked up with 0 in place of FVEK.
    const TEtaz *storey = OwnerEtaz();
    return forest::RelativeSiteClassFromTable(forest::TrimText(FDR_ZKR), storey ? storey->FVEK : 0, FBON_A);
}

TZpZadTV TDrevina::ZpZadTVT() const
{
    // Anything but "2" and "3" reads as TVDleProc, so an empty or unknown text has a defined mode.
    const QString text = FZpZadTV.trimmed();
    if (text == QStringLiteral("2"))
        return TVDleHA;
    if (text == QStringLiteral("3"))
        return TVDleCEL;
    return TVDleProc;
}

void TDrevina::SetZpZadTVT(TZpZadTV mode)
{
    // A storey's recomputation writes the mode of every row: the code that
    // is already there stays without a new text.
    // The three codes share static texts, so that no row allocates its own.
    static const QString codes[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // Counts on the enumerators being 0, 1 and 2 in the order TVDleProc, TVDleHA, TVDleCEL, which
    // gives the texts "1", "2" and "3" that ZpZadTVT reads back. Reordering the enum would change
    // the meaning of stored rows.
    const QChar code(u'1' + int(mode));
    // Read without detaching: the text may be one of the shared codes.
    if (FZpZadTV.size() == 1 && FZpZadTV.at(0) == code)
        return;
    const int i = int(mode);
    // The range test guards the array; a mode outside it gets a text of its own.
    FZpZadTV = i >= 0 && i < 3 ? codes[i] : QString(code);
}

TEtaz *TDrevina::OwnerEtaz() const
{
    // The usual place of a row, asked for every stock read: its only owner is
    // a storey's species set, whose only owner is that storey. The classes
    // are compared by their dynamic type as they are (one load of the type
    // record, no call), without walking their ancestors; any other place,
    // a class derived from them too, is searched for.
    if (m_owners.count() == 1) {
        const TElement *set = m_owners.at(0);
        // The null test has to stand first, as typeid of a null pointer's target throws. The exact
        // type match is what makes the static_cast below valid, and a set without a sole storey
        // answers null and falls through to the search.
        if (set && typeid(*set) == typeid(TDrevinaMN)) {
            if (TEtaz *storey = static_cast<const TDrevinaMN *>(set)->SoleOwnerEtaz())
                return storey;
        }
    }
    return OwnerTypu<TEtaz>();
}

QString TDrevina::CeleOznaceni() const
{
    const TEtaz *storey = OwnerEtaz();
    // Shows the stored code, padding included, and not the collective one. Without a storey the
    // text begins with " Drev: ".
    return (storey ? storey->CeleOznaceni() : QString()) + QStringLiteral(" Drev: ") + FDR_ZKR;
}

TPoskozeniMN *TDrevina::PoskozeniMN()
{
    return childSet(FPoskozeniMN);
}

TPoskozeniMN *TDrevina::ExistujiciPoskozeniMN() const
{
    // For const readers: it looks at the set that is there, while PoskozeniMN() goes through the
    // non-const childSet.
    return existingSet(FPoskozeniMN);
}

TPoskozeniMN *TDrevina::SmazanyPoskozeniMN()
{
    return childSet(FSmazanyPoskozeniMN, "SmazanyPoskozeniMN");
}

TPoskozeni *TDrevina::Poskozeni()
{
    return PoskozeniMN()->Poskozeni();
}

TPoskozeni *TDrevina::GetIPoskozeni(int index)
{
    return ChildAt<TPoskozeni>(PoskozeniMN(), index);
}

void TDrevina::PresunDoSmazPoskozeni(TPoskozeni *child)
{
    // The set of deleted rows is passed as a function, so it is asked for only if moveToDeleted
    // really needs it.
    moveToDeleted(
        ExistujiciPoskozeniMN(), [this] { return SmazanyPoskozeniMN(); }, child);
}

bool TDrevina::GetMaSmazany() const
{
    // Looks at the member directly, because SmazanyPoskozeniMN() is not const and this question
    // must not change the row.
    return TLesniPrvek::GetMaSmazany() || holdsElements(FSmazanyPoskozeniMN, "SmazanyPoskozeniMN");
}

void TDrevina::VlastnostiMNCreate()
{
    // The properties that can carry a colour of their own. Each name must match one declared in
    // declareProperties, as values and colours are matched by these texts.
    createColourList(PropertyNames({"DR_ZKR",
                                    "ZAST",
                                    "TLOUSTKA",
                                    "VYSKA",
                                    "BON_A",
                                    "ZAS_TAB_HA",
                                    "DR_ZAS_HA",
                                    "DR_ZAS_CEL",
                                    "POCET_KMENU",
                                    "VYCETNI_ZAKLADNA",
                                    "GEN_KLAS",
                                    "DR_PUVOD",
                                    "IMISE",
                                    "PROC_SOUS",
                                    "DR_KVAL",
                                    "VYB_STR",
                                    "N_ProcentoTV",
                                    "N_ObjemHaTV",
                                    "DR_TV",
                                    "DR_TO",
                                    "Poskozeni_Ciselne_Prelamane",
                                    "GEN_PUVOD",
                                    "GEN_PUVOD_OBLAST",
                                    "RS_KLON"}));
}

// ------------------------------------------------------------ TPoskozeni

PLUVO_DEFINE_CLASS(TPoskozeni, TLesniPrvek, kDrevinaUnit)

void TPoskozeni::declareProperties(PropertyTable<TPoskozeni> &t)
{
    declareAggregates(t);
    declareCodeListNames(t);
    // Goes through a setter because a new code also renames the row; POSKOZ_R has no such effect
    // and is bound to its field.
    t.add("POSKOZ_D", &Self::POSKOZ_D, &Self::SetPOSKOZ_D);
    t.field("POSKOZ_R", &Self::FPOSKOZ_R);
    t.add("POSKOZ_D_xml", &Self::POSKOZ_D_xml, &Self::SetPOSKOZ_D_xml).stored(false);
    t.add("POSKOZ_R_xml", &Self::POSKOZ_R_xml, &Self::SetPOSKOZ_R_xml).stored(false);
    t.field("POSKOZ_ST", &Self::FPOSKOZ_ST);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
}

void TPoskozeni::SetPOSKOZ_D(int code)
{
    // The code is the row's designation, so whoever writes FPOSKOZ_D directly leaves the row under
    // its old name.
    FPOSKOZ_D = code;
    NameByDesignation(this, QString::number(code));
}

TDrevina *TPoskozeni::OwnerDrevina() const
{
    return OwnerTypu<TDrevina>();
}

QString TPoskozeni::CeleOznaceni() const
{
    const TDrevina *species = OwnerDrevina();
    // Builds on the species row's own text, which in turn starts with the storey's: code "ABC"
    // with damage 3 ends in " Drev: ABC Posk: 3". Without a species row only the last part
    // remains.
    return (species ? species->CeleOznaceni() : QString()) + QStringLiteral(" Posk: ") +
           QString::number(FPOSKOZ_D);
}

void TPoskozeni::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"POSKOZ_D", "POSKOZ_R"}));
}

// ------------------------------------------------------------ TZalesneni

PLUVO_DEFINE_CLASS(TZalesneni, TLesniPrvek, kDrevinaUnit)

void TZalesneni::declareProperties(PropertyTable<TZalesneni> &t)
{
    declareAggregates(t);
    declareCodeListNames(t);
    // The same field is also bound to ZAL_P_DREV below, and ZAL_P_st is its text form, which is
    // not stored again.
    t.field("ZAL_P", &Self::FZAL_P);
    t.add("ZAL_DR", &Self::ZAL_DRVystup, &Self::SetZAL_DR);
    t.field("ZAL_DR_P", &Self::FZAL_DR_P);
    t.field("ZpZadZal", &Self::FZpZadZal);
    // second names
    t.field("ZAL_P_DREV", &Self::FZAL_P);
    t.add("ZAL_P_st", &Self::ZAL_P_st, &Self::SetZAL_P_st).stored(false);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
}

void TZalesneni::SetZAL_DR(const QString &code)
{
    // The stored form is padded, and the name is taken from it and not from the text passed in, so
    // equal species get equal names however they were typed.
    FZAL_DR = forest::NormalizedSpeciesCode(code);
    NameByDesignation(this, FZAL_DR);
}

QString TZalesneni::ZAL_DRVystup() const
{
    // Readers get the code without its padding, while CeleOznaceni below uses the stored form.
    return forest::TrimText(FZAL_DR);
}

TEtaz *TZalesneni::OwnerEtaz() const
{
    // Always searches the owners; the short cut of TDrevina for its usual place is not repeated
    // here.
    return OwnerTypu<TEtaz>();
}

QString TZalesneni::CeleOznaceni() const
{
    const TEtaz *storey = OwnerEtaz();
    return (storey ? storey->CeleOznaceni() : QString()) + QStringLiteral(" Zales: ") + FZAL_DR;
}

void TZalesneni::VlastnostiMNCreate()
{
    // The area is listed under its text form ZAL_P_st, so a colour has to be set and asked for by
    // that name, not by ZAL_P.
    createColourList(PropertyNames({"ZAL_DR", "ZAL_DR_P", "ZAL_P_st"}));
}

} // namespace pluvo
