/*
 * Turns the planned work of forest storeys into report rows. TUkolyMN::pripocti walks the storeys
 * of a compartment, asks the list's own ukolyEtaze for the tasks it finds there and writes a row
 * for each; the derived lists differ in that choice, in the table label and in an optional last
 * field. Afforestation goes its own way and copies the storey's afforestation elements one by one.
 * Values are read through one shared set of readers, made at first use. For the table, predZaznamy
 * has to run before the records, since it zeroes the running ID that zaznam advances.
 */
#include "forest/reports/statistics/e_Ukoly.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/e_Tezby.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

namespace {

// The storey values the task lists read, each looked up once.
struct HodnotyUkolu {
    // The property names are plain text, so a renamed property is not caught by the compiler. A
    // reader has to be given an element of the class it was looked up on, or of one derived from
    // it.
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    const CteniHodnoty &toP = cteni(TEtaz::staticClass(), "TO_P");
    const CteniHodnoty &etazTO = cteni(TEtaz::staticClass(), "Etaz_TO");
    const CteniHodnoty &toNal = cteni(TEtaz::staticClass(), "TO_NAL");
    const CteniHodnoty &tvP = cteni(TEtaz::staticClass(), "TV_P");
    const CteniHodnoty &etazTV = cteni(TEtaz::staticClass(), "Etaz_TV");
    const CteniHodnoty &tvNal = cteni(TEtaz::staticClass(), "TV_NAL");
    const CteniHodnoty &tvPoc = cteni(TEtaz::staticClass(), "TV_POC");
    const CteniHodnoty &proP = cteni(TEtaz::staticClass(), "PRO_P");
    const CteniHodnoty &proNal = cteni(TEtaz::staticClass(), "PRO_NAL");
    const CteniHodnoty &proPoc = cteni(TEtaz::staticClass(), "PRO_POC");
    const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    const CteniHodnoty &zalDruh = cteni(TEtaz::staticClass(), "ZAL_DRUH");
    const CteniHodnoty &pskText = cteni(TPorostniSkupina::staticClass(), "PSK_TEXT");
    const CteniHodnoty &stareOzn = cteni(TPorostniSkupina::staticClass(), "StareOzn");
    const CteniHodnoty &lt = cteni(TLesniPlosnyPrvek::staticClass(), "LT");
    const CteniHodnoty &cilHS = cteni(TLesniPlosnyPrvek::staticClass(), "CIL_HS");
    const CteniHodnoty &lvs = cteni(TLesniPlosnyPrvek::staticClass(), "LVS");
    const CteniHodnoty &org1 = cteni(TPorost::staticClass(), "ORG_UROVEN1");
    const CteniHodnoty &org2 = cteni(TPorost::staticClass(), "ORG_UROVEN2");
    const CteniHodnoty &lesObl = cteni(TPorost::staticClass(), "LES_OBL");
    const CteniHodnoty &lesPodobl = cteni(TPorost::staticClass(), "LES_PODOBL");
    const CteniHodnoty &zalDr = cteni(TZalesneni::staticClass(), "ZAL_DR");
    const CteniHodnoty &zalP = cteni(TZalesneni::staticClass(), "ZAL_P");
    const CteniHodnoty &zalDrP = cteni(TZalesneni::staticClass(), "ZAL_DR_P");
};

const HodnotyUkolu &hodnotyUkolu()
{
    // Made at the first call and not while the program loads, then kept for the rest of the run;
    // the references inside must stay valid as long.
    static const HodnotyUkolu h;
    return h;
}

// The key of a task row: administration and district (trimmed, padded to
// 3 with "-"), then the storey's designation key.
QString klicUkolu(const EtazSVlastniky &e)
{
    // Administration 12 and district 5 give "-12---5-" in front of the storey's key. Tasks of one
    // storey share the whole key.
    const HodnotyUkolu &h = hodnotyUkolu();
    const QLatin1Char pomlcka('-');
    return forest::PadLeft(h.org1.text(e.por).trimmed(), 3, pomlcka) + pomlcka +
           forest::PadLeft(h.org2.text(e.por).trimmed(), 3, pomlcka) + pomlcka + klicEtaze(e);
}

// Either value is enough: a planned volume without an area still counts as a tending felling. An
// area of 0.001 or less is taken as none.
bool maVychovnouTezbu(const EtazSVlastniky &e)
{
    const HodnotyUkolu &h = hodnotyUkolu();
    return h.tvP.realne(e.etaz) > 0.001 || h.etazTV.cele(e.etaz) > 0;
}

UkolEtaze vychovnaTezba(const EtazSVlastniky &e)
{
    const HodnotyUkolu &h = hodnotyUkolu();
    const int pocet = int(h.tvPoc.cele(e.etaz));
    // The area is multiplied by the repetitions, the volume is taken as planned: 1.5 ha done 2
    // times with 40 m³ gives 3.0 ha and 40 m³. A count of 0 gives area 0, and the storey still
    // keeps its row. Kind and note stay empty here.
    return {pocet * h.tvP.realne(e.etaz), int(h.etazTV.cele(e.etaz)), forest::DigitsToInt(h.tvNal.text(e.etaz)),
            pocet, {}, {}};
}

bool maProrezavku(const EtazSVlastniky &e)
{
    return hodnotyUkolu().proP.realne(e.etaz) > 0.001;
}

UkolEtaze prorezavka(const EtazSVlastniky &e)
{
    const HodnotyUkolu &h = hodnotyUkolu();
    const int pocet = int(h.proPoc.cele(e.etaz));
    // The volume is fixed at 0; the area is multiplied as for tending fellings, so 0.8 ha done 2
    // times gives 1.6 ha.
    return {pocet * h.proP.realne(e.etaz), 0, forest::DigitsToInt(h.proNal.text(e.etaz)), pocet, {}, {}};
}

int vekUkolu(const EtazSVlastniky &e)
{
    return int(hodnotyUkolu().vek.cele(e.etaz));
}

} // namespace

PLUVO_DEFINE_CLASS(TUkoly, TSeznEtazi, "LesVypoc")
void TUkoly::declareProperties(PropertyTable<TUkoly> &t)
{
    t.field("NSprava", &Self::NSprava);
    t.field("NRevir", &Self::NRevir);
    t.field("NVEK", &Self::NVEK);
    t.field("NPROC_HS", &Self::NPROC_HS);
    t.field("NZAS_CEL", &Self::NZAS_CEL);
    t.field("NPlochaTezby", &Self::NPlochaTezby);
    t.field("NObjemTezby", &Self::NObjemTezby);
    t.field("NNalehavost", &Self::NNalehavost);
    t.field("NNasobnost", &Self::NNasobnost);
    t.field("NTypZasahu", &Self::NTypZasahu);
    t.field("NText", &Self::NText);
    t.readOnly("NSpravaRevir", &Self::NSpravaRevir);
}

// Zero padding makes a text sort follow the numbers, so compartment 9 comes before 10 as long as
// the numbers fit their widths. Administration 12, district 5, compartment 101, "A", "a" and "10"
// give "0001200050101Aa10".
QString TUkoly::NSpravaRevir() const
{
    const QLatin1Char nula('0');
    return forest::PadLeft(QString::number(NSprava), 5, nula) + forest::PadLeft(QString::number(NRevir), 4, nula) +
           forest::PadLeft(QString::number(NOdd), 4, nula) + NDil + NPor + NEtaz;
}

// Derived from TOwnerEntity and not from TSeznEtazi, so the designation fields NOdd to NEtaz are
// declared here and filled one by one in pripocti.
PLUVO_DEFINE_CLASS(TUkolyZalesneni, TOwnerEntity, "LesVypoc")
void TUkolyZalesneni::declareProperties(PropertyTable<TUkolyZalesneni> &t)
{
    t.field("NOrg_Ur1", &Self::NOrg_Ur1);
    t.field("NOrg_Ur2", &Self::NOrg_Ur2);
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPSK", &Self::NPSK);
    t.field("NEtaz", &Self::NEtaz);
    t.field("NPSK_P", &Self::NPSK_P);
    t.field("NStareOzn", &Self::NStareOzn);
    t.field("NZAL_DRUH", &Self::NZAL_DRUH);
    t.field("NZAL_DR", &Self::NZAL_DR);
    t.field("NZAL_P", &Self::NZAL_P);
    t.field("NZAL_DR_P", &Self::NZAL_DR_P);
    t.field("NHS", &Self::NHS);
    t.field("NLES_OBL", &Self::NLES_OBL);
    t.field("NLES_PODOBL", &Self::NLES_PODOBL);
    t.field("NLT", &Self::NLT);
    t.field("NCIL_HS", &Self::NCIL_HS);
    t.field("NLVS", &Self::NLVS);
    t.field("NMZD", &Self::NMZD);
}

// ------------------------------------------------------------ the task lists of storeys

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyMN, TStatistickaMnozina, "LesVypoc")

TUkolyMN::TUkolyMN()
{
    SetElementClass(&TUkoly::staticClass());
}

void TUkolyMN::pripocti(TOddeleni &odd)
{
    const HodnotyUkolu &h = hodnotyUkolu();
    proKazdouEtazSVlastniky(odd, [&](const EtazSVlastniky &e) {
        const std::vector<UkolEtaze> ukoly = ukolyEtaze(e);
        if (ukoly.empty())
            return;
        const QString klic = klicUkolu(e);
        for (const UkolEtaze &u : ukoly) {
            // A new row for each task even when the key repeats: a storey with a cleaning and a
            // tending felling gets two rows in TUkolyTVMN, which share the storey values and
            // differ in those taken from the task.
            auto *row = novyRadekVzdyTypu<TUkoly>(*this, klic);
            nastavOznaceni(*row, e);
            row->NPSK_P = e.psk.Plocha();
            row->NSprava = forest::DigitsToInt(h.org1.text(e.por));
            row->NRevir = forest::DigitsToInt(h.org2.text(e.por));
            row->NVEK = vekUkolu(e);
            row->NPROC_HS = e.etaz.PROC_HS();
            row->NZAS_CEL = e.etaz.Etaz_ZAS_CELK();
            row->NPlochaTezby = u.plocha;
            row->NObjemTezby = u.objem;
            row->NNalehavost = u.nalehavost;
            row->NNasobnost = u.nasobnost;
            row->NTypZasahu = u.typ;
            row->NText = u.text;
        }
    });
}

PopisTabulky TUkolyMN::popisTabulky() const
{
    // The order here is the order of the values in zaznam, which are matched by place and not by
    // name. A field added or moved in one has to be added or moved in the other.
    QList<bde::FieldDef> pole{{QStringLiteral("SPRAVA"), bde::FieldType::Integer},
                              {QStringLiteral("REVIR"), bde::FieldType::Integer},
                              {QStringLiteral("ODD"), bde::FieldType::Integer},
                              {QStringLiteral("DIL"), bde::FieldType::String, 1},
                              {QStringLiteral("POR"), bde::FieldType::String, 1},
                              {QStringLiteral("PSK"), bde::FieldType::String, 15},
                              {QStringLiteral("ETAZ"), bde::FieldType::String, 4},
                              {QStringLiteral("ID"), bde::FieldType::Integer},
                              {QStringLiteral("VEK"), bde::FieldType::Integer},
                              {QStringLiteral("PSK_P"), bde::FieldType::Float},
                              {QStringLiteral("ZAS_CEL"), bde::FieldType::Integer},
                              {QStringLiteral("PROC_HS"), bde::FieldType::Integer},
                              {QStringLiteral("PLOCHA_TEZ"), bde::FieldType::Float},
                              {QStringLiteral("OBJEM_TEZ"), bde::FieldType::Integer},
                              {QStringLiteral("NALEHAVOST"), bde::FieldType::Integer},
                              {QStringLiteral("NASOBNOST"), bde::FieldType::Integer}};
    // The extra field stands last, behind the 16 common ones. zaznam asks the same dalsiPole
    // before it adds the value, so the two lengths agree.
    if (const std::optional<bde::FieldDef> dalsi = dalsiPole())
        pole << *dalsi;
    return {stitekTabulky(), pole, 8, QStringLiteral("AAA")};
}

bde::Row TUkolyMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TUkoly &>(row);
    // Each call takes the next ID, so a record made twice uses up two numbers.
    bde::Row z{r.NSprava,       r.NRevir,      r.NOdd,        r.NDil,        r.NPor,        r.NPSK,
               r.NEtaz,         m_poradi++,    r.NVEK,        r.NPSK_P,      r.NZAS_CEL,    r.NPROC_HS,
               r.NPlochaTezby, r.NObjemTezby, r.NNalehavost, r.NNasobnost};
    if (dalsiPole())
        z << dalsiHodnota(r);
    return m_orez.orizni(z, popisTabulky().pole);
}

void TUkolyMN::predZaznamy()
{
    m_orez.protokoluj(popisTabulky(), radky(), [this](TElement &r) { return zaznamy(r); });
    // The protocol pass above is given a callback that makes records, and each record made
    // advances m_poradi. Zeroing the counter after that pass gives the first record written the ID
    // 0.
    m_poradi = 0;
}

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyTezbyMN, TUkolyMN, "LesVypoc")

TUkolyTezbyMN::TUkolyTezbyMN()
{
    SetPredponaName(QStringLiteral("UkolyTez"));
}

std::vector<UkolEtaze> TUkolyTezbyMN::ukolyEtaze(const EtazSVlastniky &e) const
{
    const HodnotyUkolu &h = hodnotyUkolu();
    const int objem = int(h.etazTO.cele(e.etaz));
    // A volume takes the storey whatever its age. Without a volume it needs an age above 0 and
    // MusiBytMZD: age 90 with MusiBytMZD and volume 0 still gives a row, age 0 with volume 0 gives
    // none. The felling area alone takes no storey.
    if (!((vekUkolu(e) > 0 && e.etaz.MusiBytMZD()) || objem > 0))
        return {};
    return {{h.toP.realne(e.etaz), objem, forest::DigitsToInt(h.toNal.text(e.etaz)), 1, {}, h.pskText.text(e.psk)}};
}

std::optional<bde::FieldDef> TUkolyTezbyMN::dalsiPole() const
{
    // The dBASE text field's limit: the note keeps 254 characters in both
    // formats.
    return bde::FieldDef{QStringLiteral("TEXT"), bde::FieldType::String, 254};
}

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyTVMN, TUkolyMN, "LesVypoc")

TUkolyTVMN::TUkolyTVMN()
{
    SetPredponaName(QStringLiteral("UkolyTV"));
}

std::vector<UkolEtaze> TUkolyTVMN::ukolyEtaze(const EtazSVlastniky &e) const
{
    std::vector<UkolEtaze> ukoly;
    // The cleaning goes first, so its row precedes the tending felling of the same storey. The two
    // tests are independent, and a storey may give none, one or two tasks.
    if (maProrezavku(e)) {
        ukoly.push_back(prorezavka(e));
        // prorezavka leaves the kind empty, as the list of cleanings alone has no field for it;
        // here it tells the two rows of a storey apart.
        ukoly.back().typ = QStringLiteral("Prořezavka");
    }
    if (maVychovnouTezbu(e)) {
        ukoly.push_back(vychovnaTezba(e));
        ukoly.back().typ = QStringLiteral("Těž.vych.");
    }
    return ukoly;
}

std::optional<bde::FieldDef> TUkolyTVMN::dalsiPole() const
{
    return bde::FieldDef{QStringLiteral("ZASAH"), bde::FieldType::String, 12};
}

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyTVDo40MN, TUkolyMN, "LesVypoc")

TUkolyTVDo40MN::TUkolyTVDo40MN()
{
    SetPredponaName(QStringLiteral("UkolyTVDo40"));
}

std::vector<UkolEtaze> TUkolyTVDo40MN::ukolyEtaze(const EtazSVlastniky &e) const
{
    // An age of exactly 40 belongs here, as does age 0. With the opposite test in TUkolyTVNad40MN
    // each storey with a tending felling falls into one of the two lists, never both, so the two
    // limits have to change together.
    if (maVychovnouTezbu(e) && vekUkolu(e) <= 40)
        return {vychovnaTezba(e)};
    return {};
}

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyTVNad40MN, TUkolyMN, "LesVypoc")

TUkolyTVNad40MN::TUkolyTVNad40MN()
{
    SetPredponaName(QStringLiteral("UkolyTVNad40"));
}

std::vector<UkolEtaze> TUkolyTVNad40MN::ukolyEtaze(const EtazSVlastniky &e) const
{
    if (maVychovnouTezbu(e) && vekUkolu(e) > 40)
        return {vychovnaTezba(e)};
    return {};
}

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyProrezMN, TUkolyMN, "LesVypoc")

TUkolyProrezMN::TUkolyProrezMN()
{
    SetPredponaName(QStringLiteral("UkolyPror"));
}

std::vector<UkolEtaze> TUkolyProrezMN::ukolyEtaze(const EtazSVlastniky &e) const
{
    // The same test as in TUkolyTVMN, so a cleaning stands in both lists.
    if (maProrezavku(e))
        return {prorezavka(e)};
    return {};
}

// ------------------------------------------------------------ afforestation

PLUVO_DEFINE_CLASS_NOPROPS(TUkolyZalesneniMN, TStatistickaMnozina, "LesVypoc")

TUkolyZalesneniMN::TUkolyZalesneniMN()
{
    SetElementClass(&TUkolyZalesneni::staticClass());
    SetPredponaName(QStringLiteral("UkolyZales"));
}

void TUkolyZalesneniMN::pripocti(TOddeleni &odd)
{
    const HodnotyUkolu &h = hodnotyUkolu();
    proKazdouEtazSVlastniky(odd, [&](const EtazSVlastniky &e) {
        TZalesneniMN *zalesneni = e.etaz.ExistujiciZalesneniMN();
        if (!zalesneni)
            return;
        const QString klic = klicUkolu(e);
        for (int i = 0; i < zalesneni->GetCount(); ++i) {
            auto *zal = ElementAs<TZalesneni>(zalesneni->Get(i));
            if (!zal)
                continue;
            // Afforestation elements of one storey share the key and get a row each; nothing is
            // summed. NZAL_DR, NZAL_P and NZAL_DR_P come from the element, the other fields repeat
            // the storey and the levels above it.
            auto *row = novyRadekVzdyTypu<TUkolyZalesneni>(*this, klic);
            row->NOrg_Ur1 = forest::DigitsToInt(h.org1.text(e.por));
            row->NOrg_Ur2 = forest::DigitsToInt(h.org2.text(e.por));
            row->NOdd = e.odd.ODD();
            row->NDil = e.dil.DIL();
            row->NPor = e.por.POR();
            row->NPSK = e.psk.PSK();
            row->NEtaz = e.etaz.ETAZ();
            row->NPSK_P = e.psk.Plocha();
            row->NStareOzn = h.stareOzn.text(e.psk);
            row->NZAL_DRUH = h.zalDruh.text(e.etaz);
            row->NZAL_DR = h.zalDr.text(*zal);
            row->NZAL_P = h.zalP.realne(*zal);
            row->NZAL_DR_P = int(h.zalDrP.cele(*zal));
            row->NHS = h.hs.text(e.etaz);
            row->NLES_OBL = h.lesObl.text(e.por);
            row->NLES_PODOBL = h.lesPodobl.text(e.por);
            row->NLT = h.lt.text(e.psk);
            row->NCIL_HS = QString::number(h.cilHS.cele(e.psk));
            row->NLVS = int(h.lvs.cele(e.psk));
            row->NMZD = e.etaz.MZDi();
        }
    });
}

void InitTezbyAUkoly()
{
    // The felling classes declared in e_Tezby.h are registered here together with the task
    // classes, so a new row or set class of either header has to be added to this list.
    RegisterElementClasses<TVelkeTezby, TDuvodyTezbyVsechny, TDuvodyTezbyPod80let, TDuvodyTezbyVetsi1Ha,
                           TKubikyTezbyDleDrevin, TVelkeTezbyMN, TDuvodyTezbyMN, TDuvodyTezbyVsechnyMN,
                           TDuvodyTezbyPod80letMN, TDuvodyTezbyVetsi1HaMN, TKubikyTezbyDleDrevinMN, TUkoly,
                           TUkolyZalesneni, TUkolyMN, TUkolyTezbyMN, TUkolyTVMN, TUkolyTVDo40MN, TUkolyTVNad40MN,
                           TUkolyProrezMN, TUkolyZalesneniMN>();
}

} // namespace pluvo
