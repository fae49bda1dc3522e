/*
 * Models the species rows of a storey, the damages below them and the storey's afforestation rows,
 * with their named properties, owners, child sets and labels. Setting a species or damage code
 * also renames the element, so code and name stay in step when the setter is used. Labels are
 * built by climbing the owners: a damage asks its species row, which asks its storey. Volumes are
 * turned between over and under bark with a factor chosen by a conifer test that must be installed
 * first; until then they pass unchanged. The first species given to a row may also re-base its
 * stocks, depending on the global BezKury.
 */
#include "forest/model/e_Drevina.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/ForestText.h"
#include "forest/model/HierarchyHelpers.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_PorostniSkupina.h"

namespace pluvo {

// A switch shared by all species rows: while it is on, SetDR_ZKR re-bases the stocks of a row that
// had no species yet.
bool BezKury = false;

namespace {

constexpr const char *kUnit = "e_Drevina";
// Null until NastavTestJehlicnanu installs a test. barkFactor calls it unchecked, so its callers
// test it first.
ConiferTest g_coniferTest = nullptr;

// The share of an over-bark volume left without bark. Dividing by it adds about 10 percent for
// conifers (1 / 0.90909 is about 1.1) and about 15 percent for other species (1 / 0.86956 is about
// 1.15).
double barkFactor(const QString &speciesCode)
{
    return g_coniferTest(speciesCode) ? 0.90909 : 0.86956;
}

} // namespace

// Passing null switches the bark conversion off again for both functions below.
void NastavTestJehlicnanu(ConiferTest test)
{
    g_coniferTest = test;
}

// Takes a volume over bark and gives it under bark: 100 becomes 90.909, so 91, for a conifer, and
// 86.956, so 87, otherwise.
int ObjemBezKury(int volume, const QString &speciesCode)
{
    if (!g_coniferTest)
        return volume;
    return int(RoundHalfEvenToInt(volume * barkFactor(speciesCode)));
}

// The way back, from under to over bark: 91 for a conifer gives 100.1, so 100. Rounding to whole
// numbers means small volumes need not return to their start: 5 becomes 4.5, so 5, without bark,
// and that 5 becomes 5.5, so 6, with it.
int ObjemSKurou(int volume, const QString &speciesCode)
{
    if (!g_coniferTest)
        return volume;
    return int(RoundHalfEvenToInt(volume / barkFactor(speciesCode)));
}

// ------------------------------------------------------------ TDrevina

PLUVO_DEFINE_CLASS(TDrevina, TLesniPrvek, kUnit)

void TDrevina::declareProperties(PropertyTable<TDrevina> &table)
{
    using C = TDrevina;
    // Names added with a getter and setter run the setter's logic, so writing DR_ZKR by name also
    // renames the row; names added as fields write the member directly. Several names share one
    // field, such as POC_JEHL and ROCNIKY_JEHLIC, so a write through one shows in the other.
    ForestProperties<C>(table)
        .add("DR_ZKR", &C::DR_ZKR, &C::SetDR_ZKR)
        .field("ZAST", &C::FZAST)
        .field("TLOUSTKA", &C::FTLOUSTKA)
        .field("VYSKA", &C::FVYSKA)
        .field("BON_A", &C::FBON_A)
        .add("ZAS_TAB_HA", &C::ZAS_TAB_HA, &C::SetZAS_TAB_HA)
        .add("DR_ZAS_HA", &C::DR_ZAS_HA, &C::SetDR_ZAS_HA)
        .add("DR_ZAS_CEL", &C::DR_ZAS_CEL, &C::SetDR_ZAS_CEL)
        .field("POCET_KMENU", &C::FPOCET_KMENU)
        .field("VYCETNI_ZAKLADNA", &C::FVYCETNI_ZAKLADNA)
        .field("GEN_KLAS", &C::FGEN_KLAS)
        .field("VYB_STR", &C::FVYB_STR)
        .field("DR_PUVOD", &C::FDR_PUVOD)
        .field("IMISE", &C::FIMISE)
        .field("PROC_SOUS", &C::FPROC_SOUS)
        .field("DR_KVAL", &C::FDR_KVAL)
        .field("BON_R", &C::FBON_R)
        .field("Vi", &C::FVi)
        .field("METODA_ZJISTENI_PRIRUSTU", &C::FMETODA_ZJISTENI_PRIRUSTU)
        .field("PLOCHA_DREVINY", &C::FPLOCHA_DREVINY)
        .field("FFPLOCHA_DREVINY", &C::FPLOCHA_DREVINY)
        .field("POC_JEHL", &C::FPOC_JEHL)
        .field("ZPZADZAS", &C::FZPZADZAS)
        .field("DR_STAV_ZPRAC", &C::FDR_STAV_ZPRAC)
        .field("N_ProcentoTV", &C::FN_ProcentoTV)
        .field("N_ObjemHaTV", &C::FN_ObjemHaTV2)
        .field("DR_TV", &C::FDR_TV2)
        .field("ZpZadTV", &C::FZpZadTV)
        .field("TV_STAV_ZPRAC", &C::FTV_STAV_ZPRAC)
        .field("DR_TO", &C::FDR_TO2)
        .field("ZpZadTO", &C::FZpZadTO)
        .field("TO_STAV_ZPRAC", &C::FTO_STAV_ZPRAC)
        .field("DR_TVYB", &C::FDR_TVYB)
        .field("DR_CBP", &C::FDR_CBP)
        .field("ffDR_CBP", &C::FDR_CBP)
        .field("Volny", &C::FVolny)
        .field("ZDR_REP", &C::FZDR_REP)
        .field("HK", &C::FHK)
        .field("JedinaProTO_P", &C::FJedinaProTO_P)
        .field("JedinaProTV_P", &C::FJedinaProTV_P)
        .field("TVyb", &C::FTVyb)
        .field("TL8_16", &C::FTL8_16)
        .field("TL16_24", &C::FTL16_24)
        .field("TL24_36", &C::FTL24_36)
        .field("TL36_52", &C::FTL36_52)
        .field("TL52_72", &C::FTL52_72)
        .field("TL72_plus", &C::FTL72_plus)
        .field("GEN_PUVOD", &C::FGEN_PUVOD)
        .field("GEN_PUVOD_OBLAST", &C::FGEN_PUVOD_OBLAST)
        .field("RS_KLON", &C::FRS_KLON)
        .field("Id_TV", &C::FId_TV)
        .field("Id_TO", &C::FId_TO)
        // second names
        .add("DR_ZAS_TAB", &C::ZAS_TAB_HA, &C::SetZAS_TAB_HA)
        .field("ROCNIKY_JEHLIC", &C::FPOC_JEHL)
        .readOnly("PoskozeniMN", &C::PoskozeniMNProp)
        .readOnly("SmazanyPoskozeniMN", &C::SmazanyPoskozeniMNProp)
        .readOnly("Poskozeni", &C::PoskozeniProp)
        .readOnly("CeleOznaceni", &C::CeleOznaceni);
}

// Stores the code in normal form. Re-basing happens at the first species only: changing one
// species for another leaves the stocks as they are, and so does a total stock FDR_ZAS_CEL2 of
// zero, even if the other four are filled.
void TDrevina::SetDR_ZKR(const QString &code)
{
    const QString value = NormalizeSpeciesCode(code);
    // Stocks typed without bark before the species was known were turned
    // over bark by the factor of no species; they are re-based on the new
    // species.
    if (BezKury && TrimText(FDR_ZKR).isEmpty() && FDR_ZAS_CEL2 > 0) {
        const QString none = NormalizeSpeciesCode(QString());
        // The bark is taken off with the factor of no species and put on with that of the new one.
        // If no species counts as not conifer, 100 typed without bark was stored as 115; for a
        // conifer that goes back to 100 and becomes 110.
        for (int *stock : {&FDR_ZAS_CEL2, &FZAS_TAB_HA2, &FDR_ZAS_HA2, &FDR_TV2, &FDR_TO2})
            *stock = ObjemSKurou(ObjemBezKury(*stock, none), value);
    }
    // Stored after the re-basing, which must still see the old, blank code.
    FDR_ZKR = value;
    NameByDesignation(this, value);
}

TEtaz *TDrevina::OwnerEtaz() const
{
    return OwnerTypu<TEtaz>();
}

// A row outside a storey still gets a label, just without the leading part: " Drev: " and its
// code.
QString TDrevina::CeleOznaceni() const
{
    const TEtaz *storey = OwnerEtaz();
    return (storey ? storey->CeleOznaceni() : QString()) + QStringLiteral(" Drev: ") + FDR_ZKR;
}

TPoskozeniMN *TDrevina::PoskozeniMN()
{
    return childSet(FPoskozeniMN);
}

// Returns null while the row has no damage set, so a look at the tree does not create one;
// PoskozeniMN makes it instead.
TPoskozeniMN *TDrevina::ExistujiciPoskozeniMN() const
{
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

// The set of deleted damages is handed over as a function, so this call does not create it up
// front.
void TDrevina::PresunDoSmazPoskozeni(TPoskozeni *child)
{
    moveToDeleted(
        ExistujiciPoskozeniMN(), [this] { return SmazanyPoskozeniMN(); }, child);
}

// Looks at the member itself rather than calling SmazanyPoskozeniMN, so that asking does not
// create the set.
bool TDrevina::GetMaSmazany() const
{
    return TLesniPrvek::GetMaSmazany() || holdsElements(FSmazanyPoskozeniMN, "SmazanyPoskozeniMN");
}

void TDrevina::VlastnostiMNCreate()
{
    // These names are plain texts which the compiler does not tie to declareProperties; a property
    // renamed there must be renamed here too.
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

PLUVO_DEFINE_CLASS(TPoskozeni, TLesniPrvek, kUnit)

void TPoskozeni::declareProperties(PropertyTable<TPoskozeni> &table)
{
    using C = TPoskozeni;
    ForestProperties<C>(table)
        .add("POSKOZ_D", &C::POSKOZ_D, &C::SetPOSKOZ_D)
        .field("POSKOZ_R", &C::FPOSKOZ_R)
        .field("POSKOZ_ST", &C::FPOSKOZ_ST)
        .readOnly("CeleOznaceni", &C::CeleOznaceni);
}

// The code is a number, so the element's name is its decimal text: 12 gives "12".
void TPoskozeni::SetPOSKOZ_D(int code)
{
    FPOSKOZ_D = code;
    NameByDesignation(this, QString::number(code));
}

TDrevina *TPoskozeni::OwnerDrevina() const
{
    return OwnerTypu<TDrevina>();
}

// Adds its part to the label of the species row, ending for example in " Drev: SM Posk: 12" if SM
// is the stored code.
QString TPoskozeni::CeleOznaceni() const
{
    const TDrevina *species = OwnerDrevina();
    return (species ? species->CeleOznaceni() : QString()) + QStringLiteral(" Posk: ") +
           QString::number(FPOSKOZ_D);
}

void TPoskozeni::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"POSKOZ_D", "POSKOZ_R"}));
}

// ------------------------------------------------------------ TZalesneni

PLUVO_DEFINE_CLASS(TZalesneni, TLesniPrvek, kUnit)

void TZalesneni::declareProperties(PropertyTable<TZalesneni> &table)
{
    using C = TZalesneni;
    // ZAL_P and ZAL_P_DREV are the same field under two names.
    ForestProperties<C>(table)
        .field("ZAL_P", &C::FZAL_P)
        .add("ZAL_DR", &C::ZAL_DR, &C::SetZAL_DR)
        .field("ZAL_DR_P", &C::FZAL_DR_P)
        .field("ZpZadZal", &C::FZpZadZal)
        // second names
        .field("ZAL_P_DREV", &C::FZAL_P)
        .readOnly("CeleOznaceni", &C::CeleOznaceni);
}

// Normalises and renames like the species row, but has no stocks to re-base.
void TZalesneni::SetZAL_DR(const QString &code)
{
    FZAL_DR = NormalizeSpeciesCode(code);
    NameByDesignation(this, FZAL_DR);
}

TEtaz *TZalesneni::OwnerEtaz() const
{
    return OwnerTypu<TEtaz>();
}

QString TZalesneni::CeleOznaceni() const
{
    const TEtaz *storey = OwnerEtaz();
    return (storey ? storey->CeleOznaceni() : QString()) + QStringLiteral(" Zales: ") + FZAL_DR;
}

void TZalesneni::VlastnostiMNCreate()
{
    createColourList(PropertyNames({"ZAL_DR", "ZAL_DR_P", "ZAL_P_st"}));
}

} // namespace pluvo
