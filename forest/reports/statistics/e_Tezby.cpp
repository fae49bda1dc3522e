/*
 * Collects the renewal fellings of a plan into statistic sets and describes the summary tables
 * they are written to. One set lists large fellings, three list storeys with a felling reason, and
 * one sums felled volumes and mean diameters by species and age step. Each pripocti walks the
 * storeys of one compartment and fills rows; when a table is written, predZaznamy runs first and
 * zaznam then turns each row into a record. The three reason sets share one base for their rows
 * and records and differ in which storeys bereEtaz takes and in their row class. In each set the
 * values of zaznam must stand in the order of the fields of popisTabulky.
 */
#include "forest/reports/statistics/e_Tezby.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

#include <cmath>

namespace pluvo {

namespace {

// The storey's renewal felling: its area (ha) and volume (m³).
double plochaObnovniTezby(const TEtaz &etaz)
{
    // The static reference is bound on the first call, so the search by property name is done once
    // and not again for each storey. This works because cteni keeps its readers.
    static const CteniHodnoty &toP = cteni(TEtaz::staticClass(), "TO_P");
    return toP.realne(etaz);
}

int objemObnovniTezby(const TEtaz &etaz)
{
    static const CteniHodnoty &etazTO = cteni(TEtaz::staticClass(), "Etaz_TO");
    return int(etazTO.cele(etaz));
}

int vekEtaze(const TEtaz &etaz)
{
    static const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    return int(vek.cele(etaz));
}

// The five leading designation fields shared by the felling tables. The records put NOdd, NDil,
// NPor, NPSK and NEtaz in this same order, so a change here must be made in the zaznam methods
// too. Callers copy the list before they add fields, which leaves the shared one untouched.
const QList<bde::FieldDef> &poleOznaceniTezeb()
{
    static const QList<bde::FieldDef> pole = {{QStringLiteral("ODD"), bde::FieldType::Integer},
                                              {QStringLiteral("DIL"), bde::FieldType::String, 1},
                                              {QStringLiteral("POR"), bde::FieldType::String, 1},
                                              {QStringLiteral("PSK"), bde::FieldType::String, 15},
                                              {QStringLiteral("ETAZ"), bde::FieldType::String, 4}};
    return pole;
}

} // namespace

// One storey with a large felling. The felled area is kept twice: as the storey gives it, and as
// worked out from the felling percentage and the stand group's area, so the table shows both side
// by side.
PLUVO_DEFINE_CLASS(TVelkeTezby, TSeznEtazi, "LesVypoc")
void TVelkeTezby::declareProperties(PropertyTable<TVelkeTezby> &t)
{
    // The strings are the names under which the values are published and read, so they stay fixed
    // even if a member is renamed.
    t.field("NVEK", &Self::NVEK);
    t.field("NPlochaTezby", &Self::NPlochaTezby);
    t.field("NObjemTezby", &Self::NObjemTezby);
    t.field("NProcentoTezby", &Self::NProcentoTezby);
    t.field("NPlochaDleProcenta", &Self::NPlochaDleProcenta);
}

PLUVO_DEFINE_CLASS(TDuvodyTezbyVsechny, TSeznEtazi, "LesVypoc")
void TDuvodyTezbyVsechny::declareProperties(PropertyTable<TDuvodyTezbyVsechny> &t)
{
    t.field("NVEK", &Self::NVEK);
    t.field("NHS", &Self::NHS);
    t.field("NPlochaTezby", &Self::NPlochaTezby);
    t.field("NObjemTezby", &Self::NObjemTezby);
    t.field("NDUVOD", &Self::NDUVOD);
    t.field("NDuvTxt", &Self::NDuvTxt);
    t.field("NKraj", &Self::NKraj);
}

// This row class and the next derive from TDuvodyTezbyVsechny, which lets TDuvodyTezbyMN fill and
// read the rows of its three sets through that one type.
PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyPod80let, TDuvodyTezbyVsechny, "LesVypoc")
PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyVetsi1Ha, TDuvodyTezbyVsechny, "LesVypoc")

PLUVO_DEFINE_CLASS(TKubikyTezbyDleDrevin, TOwnerEntity, "LesVypoc")
void TKubikyTezbyDleDrevin::declareProperties(PropertyTable<TKubikyTezbyDleDrevin> &t)
{
    // Volumes and mean diameters come in pairs, one from the recorded fellings and one from the
    // computed ones; each mean is weighted by its own volume.
    t.field("Drev", &Self::Drev);
    t.field("Vek_st", &Self::Vek_st);
    t.field("Objem_TezSkut", &Self::Objem_TezSkut);
    t.field("ObjemTezDleProc", &Self::ObjemTezDleProc);
    t.field("PrumTloustka", &Self::PrumTloustka);
    t.field("PrumTloustkaSpoc", &Self::PrumTloustkaSpoc);
}

// ------------------------------------------------------------ large fellings

PLUVO_DEFINE_CLASS_NOPROPS(TVelkeTezbyMN, TStatistickaMnozina, "LesVypoc")

TVelkeTezbyMN::TVelkeTezbyMN()
{
    SetElementClass(&TVelkeTezby::staticClass());
    SetPredponaName(QStringLiteral("VEL_TEZB"));
}

void TVelkeTezbyMN::pripocti(TOddeleni &odd)
{
    proKazdouEtazSVlastniky(odd, [&](const EtazSVlastniky &e) {
        const double plocha = e.psk.Plocha();
        // A stand group without area has no share to measure the felling
        // by: its storeys are named and left out.
        if (!(plocha >= 0.004)) {
            ProtokolRadek(QStringLiteral("Pozor plocha PSK rovna nule.   ") + e.etaz.CeleOznaceni());
            return;
        }
        // Either measure alone is enough: a percentage of at least 50, or a felled area of at
        // least half the stand group. With a group of 5.0 ha, 40 percent and 2.6 ha felled, the
        // percentage fails but 2.6 / 5.0 is 52 percent, so the storey goes on to the size test.
        const int procento = e.etaz.PROC_HS();
        const double plochaTezby = plochaObnovniTezby(e.etaz);
        if (procento < 50 && plochaTezby / plocha * 100.0 < 50.0)
            return;
        // The limit lies just under 4 ha so that a group of 4.0 ha still counts when floating
        // point leaves it slightly short.
        if (plocha <= 3.999)
            return;
        auto *row = novyRadekVzdyTypu<TVelkeTezby>(*this, klicEtaze(e));
        nastavOznaceni(*row, e);
        row->NPSK_P = plocha;
        row->NVEK = vekEtaze(e.etaz);
        row->NPlochaTezby = plochaTezby;
        row->NObjemTezby = objemObnovniTezby(e.etaz);
        row->NProcentoTezby = procento;
        // Dividing by 100.0 keeps the fraction that whole-number division would drop: 40 percent
        // of 5.0 ha gives 2.0 ha.
        row->NPlochaDleProcenta = procento / 100.0 * plocha;
    });
}

PopisTabulky TVelkeTezbyMN::popisTabulky() const
{
    QList<bde::FieldDef> pole = poleOznaceniTezeb();
    // ID closes the six key fields. The records always carry 0.0 there, so it is the five
    // designation fields that tell storeys apart.
    pole << bde::FieldDef{QStringLiteral("ID"), bde::FieldType::Float}
         << bde::FieldDef{QStringLiteral("VEK"), bde::FieldType::Integer}
         << bde::FieldDef{QStringLiteral("PROC_TEZ"), bde::FieldType::Integer}
         << bde::FieldDef{QStringLiteral("PL_PROC"), bde::FieldType::Float}
         << bde::FieldDef{QStringLiteral("PL_TEZBY"), bde::FieldType::Float}
         << bde::FieldDef{QStringLiteral("OBJ_TEZBY"), bde::FieldType::Integer};
    return {QStringLiteral("VEL_TEZB.db"), pole, 6, QStringLiteral("AAA")};
}

bde::Row TVelkeTezbyMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TVelkeTezby &>(row);
    bde::Row z{r.NOdd, r.NDil, r.NPor, r.NPSK, r.NEtaz, 0.0, r.NVEK, r.NProcentoTezby, r.NPlochaDleProcenta,
               r.NPlochaTezby, r.NObjemTezby};
    // The texts are fitted to the same field list the table is made from, so a changed field width
    // takes effect here as well.
    return m_orez.orizni(z, popisTabulky().pole);
}

void TVelkeTezbyMN::predZaznamy()
{
    // Runs before the first record and over the same rows and the same zaznamy that the writing
    // uses, so what is reported matches what is written.
    m_orez.protokoluj(popisTabulky(), radky(), [this](TElement &r) { return zaznamy(r); });
}

// ------------------------------------------------------------ felling reasons

PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyMN, TStatistickaMnozina, "LesVypoc")

void TDuvodyTezbyMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    static const CteniHodnoty &duvod = cteni(TEtaz::staticClass(), "TO_DUVOD");
    static const CteniHodnoty &kraj = cteni(TLesniPlosnyPrvek::staticClass(), "KRAJ");
    // The base does the walk and fills the row; the choice of storeys is left to bereEtaz. A
    // storey it refuses makes no row at all.
    proKazdouEtazSVlastniky(odd, [&](const EtazSVlastniky &e) {
        if (!bereEtaz(e))
            return;
        auto *row = novyRadekVzdyTypu<TDuvodyTezbyVsechny>(*this, klicEtaze(e));
        nastavOznaceni(*row, e);
        row->NVEK = vekEtaze(e.etaz);
        row->NHS = hs.text(e.etaz);
        row->NPlochaTezby = plochaObnovniTezby(e.etaz);
        row->NObjemTezby = objemObnovniTezby(e.etaz);
        row->NDUVOD = duvod.text(e.etaz);
        // The reason text and the region are taken from the stand group, while the other values
        // come from the storey itself.
        row->NDuvTxt = e.psk.DTO_Text();
        row->NKraj = kraj.text(e.psk);
    });
}

PopisTabulky TDuvodyTezbyMN::popisTabulky() const
{
    QList<bde::FieldDef> pole{{QStringLiteral("KRAJ"), bde::FieldType::String, 15}};
    pole << poleOznaceniTezeb();
    // The ID field exists only for some of the sets; zaznam asks idTabulky in the same way, and
    // the two must agree or every later value moves by one field.
    if (idTabulky() != IdTabulky::Zadne)
        pole << bde::FieldDef{QStringLiteral("ID"), bde::FieldType::Float};
    // A dBASE text field holds at most 254 characters: the reason text
    // keeps that width in both formats, so the tables agree.
    pole << bde::FieldDef{QStringLiteral("VEK"), bde::FieldType::Integer}
         << bde::FieldDef{QStringLiteral("HS"), bde::FieldType::String, 6}
         << bde::FieldDef{QStringLiteral("PL_TEZBY"), bde::FieldType::Float}
         << bde::FieldDef{QStringLiteral("OBJ_TEZBY"), bde::FieldType::Integer}
         << bde::FieldDef{QStringLiteral("DUVOD"), bde::FieldType::String, 2}
         << bde::FieldDef{QStringLiteral("DUVTXT"), bde::FieldType::String, 254};
    // The key is KRAJ and the five designation fields, six in all, or seven when ID follows them.
    return {stitekTabulky(), pole, idTabulky() == IdTabulky::Zadne ? 6 : 7, QStringLiteral("AAA")};
}

bde::Row TDuvodyTezbyMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TDuvodyTezbyVsechny &>(row);
    bde::Row z{r.NKraj, r.NOdd, r.NDil, r.NPor, r.NPSK, r.NEtaz};
    if (idTabulky() == IdTabulky::Poradi)
        z << double(m_poradi);
    else if (idTabulky() == IdTabulky::Nula)
        z << 0.0;
    // Advances for each record made, whichever kind of ID the set has, so with Poradi the first
    // record gets 0, the second 1 and so on.
    ++m_poradi;
    z << r.NVEK << r.NHS << r.NPlochaTezby << r.NObjemTezby << r.NDUVOD << r.NDuvTxt;
    return m_orez.orizni(z, popisTabulky().pole);
}

void TDuvodyTezbyMN::predZaznamy()
{
    m_orez.protokoluj(popisTabulky(), radky(), [this](TElement &r) { return zaznamy(r); });
    // The reset has to follow the protocol step: the callback given to it makes records through
    // zaznam, which moves m_poradi on. Reset earlier, the numbers in the table might not start at
    // 0.
    m_poradi = 0;
}

PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyVsechnyMN, TDuvodyTezbyMN, "LesVypoc")

TDuvodyTezbyVsechnyMN::TDuvodyTezbyVsechnyMN()
{
    SetElementClass(&TDuvodyTezbyVsechny::staticClass());
    SetPredponaName(QStringLiteral("DUV_TEZBvse"));
}

// Sets no limit of its own on age, area or volume; both questions are left to the storey.
bool TDuvodyTezbyVsechnyMN::bereEtaz(const EtazSVlastniky &e) const
{
    return e.etaz.MusiBytDTO() && e.etaz.HS_JdeDoSestavDTO();
}

PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyPod80letMN, TDuvodyTezbyMN, "LesVypoc")

TDuvodyTezbyPod80letMN::TDuvodyTezbyPod80letMN()
{
    SetElementClass(&TDuvodyTezbyPod80let::staticClass());
    SetPredponaName(QStringLiteral("DUV_TEZBpod80"));
}

// Age 79 is taken and 80 is not. Either a volume or an area above 0.001 ha counts as a felling, so
// a storey with only one of them filled in is still listed.
bool TDuvodyTezbyPod80letMN::bereEtaz(const EtazSVlastniky &e) const
{
    return vekEtaze(e.etaz) < 80 &&
           (objemObnovniTezby(e.etaz) > 0 || plochaObnovniTezby(e.etaz) > 0.001) && e.etaz.HS_JdeDoSestavDTO();
}

PLUVO_DEFINE_CLASS_NOPROPS(TDuvodyTezbyVetsi1HaMN, TDuvodyTezbyMN, "LesVypoc")

TDuvodyTezbyVetsi1HaMN::TDuvodyTezbyVetsi1HaMN()
{
    SetElementClass(&TDuvodyTezbyVetsi1Ha::staticClass());
    SetPredponaName(QStringLiteral("DUV_TEZB1ha"));
}

// The margin above 1 ha keeps out a felling of exactly 1.0 ha that floating point has made
// slightly larger.
bool TDuvodyTezbyVetsi1HaMN::bereEtaz(const EtazSVlastniky &e) const
{
    return plochaObnovniTezby(e.etaz) > 1.001 && e.etaz.HS_JdeDoSestavDTO();
}

// ------------------------------------------------------------ felling volumes by species

PLUVO_DEFINE_CLASS_NOPROPS(TKubikyTezbyDleDrevinMN, TStatistickaMnozina, "LesVypoc")

TKubikyTezbyDleDrevinMN::TKubikyTezbyDleDrevinMN()
{
    SetElementClass(&TKubikyTezbyDleDrevin::staticClass());
    SetPredponaName(QStringLiteral("KubTezDrev"));
}

// Empties the index of pairs so that, after the rows are freed, the next species of a pair starts
// a new row.
void TKubikyTezbyDleDrevinMN::pripravRadky()
{
    m_dvojice.clear();
}

// Adds one species row to the sum of its species code and age step. The first call for a pair
// makes the row, later ones move the volumes and the weighted means on. For example, volumes 10 at
// diameter 20 and 30 at 28 give (200 + 840) / 40 = 26; a further 10 at 36 gives (40 * 26 + 360) /
// 50 = 28.
void TKubikyTezbyDleDrevinMN::pridejDrevinu(const QString &kod, int vekSt, int drTV, int drTO, int spocTV,
                                            int spocTO, int tloustka, int tloustkaTV, int tloustkaTVSpoc)
{
    // The products of volume and diameter are whole numbers; the sums and
    // the division are floating point.
    // A volume that sums to zero (a negative volume beside a positive one)
    // has no mean: the old one stays.
    const auto vazene = [](double vahaPred, double prumerPred, qint64 tv, qint64 prumTV, qint64 to, qint64 prumTO) {
        const double vaha = vahaPred + double(tv + to);
        if (vaha == 0.0)
            return prumerPred;
        return (vahaPred * prumerPred + double(tv * prumTV) + double(to * prumTO)) / vaha;
    };
    const bool skutecna = drTO > 0 || drTV > 0;
    const bool spoctena = spocTO > 0 || spocTV > 0;
    // The separator keeps pairs apart that would otherwise run together: code "A1" with step 2 and
    // code "A" with step 12 would both read "A12".
    const QString klic = kod + QChar(0x1f) + QString::number(vekSt);
    TKubikyTezbyDleDrevin *row = m_dvojice.value(klic).get();
    // A remembered row is used only while it still belongs to this set; otherwise a new one is
    // made and takes its place in the index.
    if (!row || row->GetOwnerEntity(0) != this) {
        row = novyRadekVzdyTypu<TKubikyTezbyDleDrevin>(*this, kod + QLatin1Char(' ') + QString::number(vekSt));
        row->Drev = kod;
        row->Vek_st = vekSt;
        row->Objem_TezSkut = drTV + drTO;
        row->ObjemTezDleProc = spocTV + spocTO;
        if (skutecna)
            row->PrumTloustka = vazene(0, 0, drTV, tloustkaTV, drTO, tloustka);
        if (spoctena)
            row->PrumTloustkaSpoc = vazene(0, 0, spocTV, tloustkaTVSpoc, spocTO, tloustka);
        m_dvojice.insert(klic, row);
        return;
    }
    // The volume summed so far is the weight of the old mean, so it is taken before this species
    // row is added. Updating Objem_TezSkut first would count the new volume twice.
    const int w = row->Objem_TezSkut;
    if (skutecna) {
        const double m = vazene(w, row->PrumTloustka, drTV, tloustkaTV, drTO, tloustka);
        // A mean outside the diameters a tree can have points at a wrong
        // diameter or volume of the species row: named, kept, the run goes
        // on.
        if (!(m >= -1.0 && m <= 100.0))
            ProtokolRadek(row->Drev + QStringLiteral("   ") + QString::number(row->Vek_st) + QStringLiteral(" DR_TV=") +
                          QString::number(drTV) + QStringLiteral(" DR_TO=") + QString::number(drTO) +
                          QStringLiteral(" TLOUSTKA=") + QString::number(tloustka));
        row->PrumTloustka = m;
    }
    row->Objem_TezSkut = w + drTV + drTO;
    if (spoctena) {
        const int v = row->ObjemTezDleProc;
        // The felling under TV has a computed diameter of its own here, while the one under TO
        // uses the same diameter as the recorded volumes.
        row->PrumTloustkaSpoc = vazene(v, row->PrumTloustkaSpoc, spocTV, tloustkaTVSpoc, spocTO, tloustka);
        row->ObjemTezDleProc = v + spocTV + spocTO;
    }
}

void TKubikyTezbyDleDrevinMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &drTV = cteni(TDrevina::staticClass(), "DR_TV");
    static const CteniHodnoty &drTO = cteni(TDrevina::staticClass(), "DR_TO");
    static const CteniHodnoty &tloustka = cteni(TDrevina::staticClass(), "TLOUSTKA");
    static const CteniHodnoty &kod = cteni(TDrevina::staticClass(), "DR_ZKR");
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        // -1 means not asked yet: the age step is fetched at the first species with a felling and
        // reused for the rest of the storey, and a storey without fellings does not ask for it.
        int vekSt = -1;
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            const int tv = int(drTV.cele(dr));
            const int to = int(drTO.cele(dr));
            const int spocTV = dr.SpocteneDR_TV();
            const int spocTO = dr.SpocteneDR_TO();
            // One positive volume of the four is enough, so a species with only a computed felling
            // still gets a row, with its recorded volume at zero or below.
            if (!(to > 0 || tv > 0 || spocTV > 0 || spocTO > 0))
                return;
            if (vekSt < 0)
                vekSt = etaz.VekovyStupen();
            pridejDrevinu(kod.text(dr), vekSt, tv, to, spocTV, spocTO, int(tloustka.cele(dr)), dr.PrumerTloustTV(),
                          dr.PrumerTloustTVzeSpoctenehoProcentaTV());
        });
    });
}

PopisTabulky TKubikyTezbyDleDrevinMN::popisTabulky() const
{
    // The two key fields are the same pair by which pridejDrevinu gathers its rows. The volumes
    // are whole numbers in the row but Float in the table, hence the conversions in zaznam.
    return {QStringLiteral("KubTezDr.db"),
            {{QStringLiteral("DREV"), bde::FieldType::String, 4},
             {QStringLiteral("VEK_ST"), bde::FieldType::Integer},
             {QStringLiteral("TezSkut"), bde::FieldType::Float},
             {QStringLiteral("TezProc"), bde::FieldType::Float},
             {QStringLiteral("PrumTlou"), bde::FieldType::Float},
             {QStringLiteral("PrumTlVyp"), bde::FieldType::Float}},
            2,
            QStringLiteral("ccc")};
}

bde::Row TKubikyTezbyDleDrevinMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TKubikyTezbyDleDrevin &>(row);
    // The means are rounded only here; the row keeps them unrounded, since rounding after each
    // added species would let the error grow.
    bde::Row z{r.Drev,
               r.Vek_st,
               double(r.Objem_TezSkut),
               double(r.ObjemTezDleProc),
               double(RoundHalfEvenToInt(r.PrumTloustka)),
               double(RoundHalfEvenToInt(r.PrumTloustkaSpoc))};
    return m_orez.orizni(z, popisTabulky().pole);
}

void TKubikyTezbyDleDrevinMN::predZaznamy()
{
    m_orez.protokoluj(popisTabulky(), radky(), [this](TElement &r) { return zaznamy(r); });
}

} // namespace pluvo
