/*
 * Builds lists of stands, storeys, compartments and increments, sorted out by category,
 * protection, district or organisational level, and lays each out as a table. Each set's
 * `pripocti` takes one compartment, walks its stands (some sets also its storeys and species) and
 * fills the rows. One group of sets makes a new row for each thing found; the organisational and
 * increment sets look a row up by name and add to it, so their row names must hold everything that
 * tells two rows apart. For writing, `popisTabulky` gives the fields and `zaznam` or `zaznamy` the
 * values, matched by position alone, so the two must change together. The casts from `TElement`
 * rely on the element class chosen in each set's constructor.
 */
#include "forest/reports/statistics/e_KategorieAHS.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

namespace {

// Row names are padded with "-". Blanks pad the text parts of the storey lists' sort keys and
// separate the parts of some row names.
const QChar kPomlckaKlice = QLatin1Char('-');
const QChar kMezeraKlice = QLatin1Char(' ');

// The storey values the storey lists read, looked up once.
struct CteniEtazi {
    // References, so the readers behind them must live as long as the program uses this struct.
    const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    const CteniHodnoty &etazPP = cteni(TEtaz::staticClass(), "ETAZ_PP");
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
};

const CteniEtazi &cteniEtazi()
{
    // A local static does the lookups on the first call and not at program start; later calls
    // reuse the same readers.
    static const CteniEtazi c;
    return c;
}

// The category codes of a stand in set order.
std::vector<QString> kategoriePorostu(const TPorost &por)
{
    std::vector<QString> out;
    for (const TKategorie1 *k : ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn()))
        out.push_back(k->FKATEGORIE);
    return out;
}

// The name of a stand's row: category, compartment, sub-compartment and
// stand, each padded with "-".
QString jmenoKategorie(const QString &kategorie, int odd, const QString &dil, const QString &por)
{
    // Category "10", compartment 12, sub-compartment "A" and stand "b" give "10-" + "--12" + "A-"
    // + "b-", that is "10---12A-b-".
    return forest::PadRight(kategorie, 3, kPomlckaKlice) + forest::PadLeft(QString::number(odd), 4, kPomlckaKlice) +
           forest::PadRight(dil, 2, kPomlckaKlice) + forest::PadRight(por, 2, kPomlckaKlice);
}

// A new row per stand and category, or one row "BezKateg" of category "0"
// for a stand without categories; `plochy(row, prvni, por)` gives a
// category's row the stand's areas, as area under the first category and
// as overlap under the others.
template <typename R, typename Plochy>
void radkyKategoriiPorostu(TStatistickaMnozina &set, TOddeleni &odd, Plochy &&plochy)
{
    // The number is read once, before the walk, and serves both the row names and the rows' own
    // field.
    const int cislo = odd.ODD();
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        auto novy = [&](const QString &jmeno, const QString &kod) -> R & {
            // The row just made is the set's current element, so it must be fetched before another
            // one is made. The cast to `R` holds only when the set's constructor named `R` as its
            // element class.
            set.SetNovyPrvekVzdy(jmeno);
            auto &row = *static_cast<R *>(set.AktualniPrvek());
            row.NKategorie = kod;
            row.NOdd = cislo;
            row.NDil = dil.DIL();
            row.NPor = por.POR();
            return row;
        };
        const std::vector<QString> kategorie = kategoriePorostu(por);
        // The row of a stand without categories is not passed to `plochy`, so it keeps the areas a
        // new row starts with.
        if (kategorie.empty())
            novy(QStringLiteral("BezKateg"), QStringLiteral("0"));
        // Only index 0 counts as area. A stand of 2.40 ha in two categories gives a first row with
        // area 2.40 and a second with overlap 2.40, so adding up the area field over all
        // categories counts the stand once.
        for (size_t k = 0; k < kategorie.size(); ++k)
            plochy(novy(jmenoKategorie(kategorie[k], cislo, dil.DIL(), por.POR()), kategorie[k]), k == 0, por);
    });
}

// The storey's row name and the fields every storey list shares.
TSeznEtazi &novaEtaz(TStatistickaMnozina &set, int odd, const QString &dil, const QString &por,
                     TPorostniSkupina &psk, TEtaz &etaz)
{
    const QString skupina = psk.PSK();
    const QString oznaceni = etaz.ETAZ();
    // Compartment 12, sub-compartment "A", stand "b", group "3" and storey "1" give "-12Ab31". The
    // parts after the number are joined as they are, without padding.
    set.SetNovyPrvekVzdy(forest::PadLeft(QString::number(odd), 3, kPomlckaKlice) + dil + por + skupina + oznaceni);
    auto &row = *static_cast<TSeznEtazi *>(set.AktualniPrvek());
    row.NOdd = odd;
    row.NDil = dil;
    row.NPor = por;
    row.NPSK = skupina;
    row.NEtaz = oznaceni;
    row.NEtaz_PP1 = cteniEtazi().etazPP.realne(etaz);
    // This is the area of the whole stand group and is repeated on each of its storeys, so adding
    // it up over rows would count a group of two storeys twice. The storey's own area is
    // `NEtaz_PP1`.
    row.NPSK_P = psk.Plocha();
    return row;
}


bde::FieldDef textovePole(const char *name, int size)
{
    return {QString::fromLatin1(name), bde::FieldType::String, size};
}
bde::FieldDef celePole(const char *name)
{
    return {QString::fromLatin1(name), bde::FieldType::Integer};
}
bde::FieldDef realnePole(const char *name)
{
    return {QString::fromLatin1(name), bde::FieldType::Float};
}

// The fields that follow the key of a storey list's table.
QList<bde::FieldDef> poleEtazi(const char *prvni)
{
    // Eight fields in the order of the values in `zaznamEtaze`. Only the name of the first differs
    // between the lists: the category list calls it KTG, the district list REVIR.
    return {textovePole(prvni, 16),  textovePole("HS", 6),   celePole("ODD"),     textovePole("DIL", 1),
            textovePole("POR", 1),   textovePole("PSK", 15), textovePole("ETAZ", 4), realnePole("ETAZ_PP")};
}

bde::Row zaznamEtaze(const QString &prvni, const QString &hs, const TSeznEtazi &r)
{
    // The caller supplies the first two values because they live in the derived rows; the rest
    // comes from the shared storey row. The group area `NPSK_P` is not written.
    return {prvni, hs, r.NOdd, r.NDil, r.NPor, r.NPSK, r.NEtaz, r.NEtaz_PP1};
}

} // namespace

// ------------------------------------------------------------ rows

PLUVO_DEFINE_CLASS(TPorostyPoKategoriich, TOwnerEntity, "LesVypoc")
void TPorostyPoKategoriich::declareProperties(PropertyTable<TPorostyPoKategoriich> &t)
{
    t.field("NKategorie", &Self::NKategorie);
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPlocha", &Self::NPlocha);
    t.field("NPrekryv", &Self::NPrekryv);
}

PLUVO_DEFINE_CLASS(TPorostyPoKategoriichBzlJP, TOwnerEntity, "LesVypoc")
void TPorostyPoKategoriichBzlJP::declareProperties(PropertyTable<TPorostyPoKategoriichBzlJP> &t)
{
    t.field("NKategorie", &Self::NKategorie);
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPlochaPorostni", &Self::NPlochaPorostni);
    t.field("NPlochaBZL", &Self::NPlochaBZL);
    t.field("NPlochaJP", &Self::NPlochaJP);
    t.field("NPlochaPUPFL", &Self::NPlochaPUPFL);
    t.field("NPrekryvPorostni", &Self::NPrekryvPorostni);
    t.field("NPrekryvBZL", &Self::NPrekryvBZL);
    t.field("NPrekryvJP", &Self::NPrekryvJP);
    t.field("NPrekryvPUPFL", &Self::NPrekryvPUPFL);
}

PLUVO_DEFINE_CLASS(TKategPor, TOwnerEntity, "LesVypoc")
void TKategPor::declareProperties(PropertyTable<TKategPor> &t)
{
    t.field("NOdd", &Self::NOdd);
    t.field("NId", &Self::NId);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPskBzlJp", &Self::NPskBzlJp);
    t.field("NKategorie", &Self::NKategorie);
    t.field("NZvlSt", &Self::NZvlSt);
    t.field("NSpecOchr", &Self::NSpecOchr);
    t.field("NZona", &Self::NZona);
    t.field("NOchrPrir", &Self::NOchrPrir);
    t.field("NOchrJmeno", &Self::NOchrJmeno);
}

PLUVO_DEFINE_CLASS(TEtazeDleKtgHS, TSeznEtazi, "LesVypoc")
void TEtazeDleKtgHS::declareProperties(PropertyTable<TEtazeDleKtgHS> &t)
{
    t.field("NHS", &Self::NHS);
    t.field("NKtg", &Self::NKtg);
    // Read-only because it is put together from the other fields on each call. `setridPodleKtgHS`
    // finds it by this very text, so a rename has to be made in both places.
    t.readOnly("NhsNktg", &Self::NhsNktg);
}

QString TEtazeDleKtgHS::NhsNktg() const
{
    // Sorts by category, then management set, then position in the forest. Category "10", set
    // "451" and compartment 12 begin "10 " + "     451" + "0012". The fixed widths make text order
    // follow the parts: compartment 2 as "0002" comes before 12 as "0012", which unpadded text
    // would reverse.
    return forest::PadRight(NKtg, 3, kMezeraKlice) + forest::PadLeft(NHS, 8, kMezeraKlice) +
           forest::PadLeft(QString::number(NOdd), 4, QLatin1Char('0')) + NDil + NPor + NPSK + NEtaz;
}

PLUVO_DEFINE_CLASS(TEtazeDleReviruHS, TSeznEtazi, "LesVypoc")
void TEtazeDleReviruHS::declareProperties(PropertyTable<TEtazeDleReviruHS> &t)
{
    t.field("NHS", &Self::NHS);
    t.field("NRevir", &Self::NRevir);
    t.field("NSprava", &Self::NSprava);
    t.readOnly("NhsNRevir", &Self::NhsNRevir);
}

QString TEtazeDleReviruHS::NhsNRevir() const
{
    // Sorts by administration, district and management set, then by position. Padding on the left
    // puts district "9" before "10", since a blank sorts before a digit.
    return forest::PadLeft(NSprava, 3, kMezeraKlice) + forest::PadLeft(NRevir, 3, kMezeraKlice) + forest::PadLeft(NHS, 8, kMezeraKlice) +
           forest::PadLeft(QString::number(NOdd), 4, QLatin1Char('0')) + NDil + NPor + NPSK + NEtaz;
}

// ------------------------------------------------------------ stands by category

PLUVO_DEFINE_CLASS_NOPROPS(TPorostyPoKategoriichMN, TStatistickaMnozina, "LesVypoc")

TPorostyPoKategoriichMN::TPorostyPoKategoriichMN()
{
    // Must name the same class that `pripocti` passes as the template argument and `zaznam` casts
    // to.
    SetElementClass(&TPorostyPoKategoriich::staticClass());
    SetPredponaName(QStringLiteral("PorPoKtg"));
}

void TPorostyPoKategoriichMN::pripocti(TOddeleni &odd)
{
    // The conditional picks the field to assign, so each row gets either its area or its overlap
    // and the other field keeps its initial value.
    radkyKategoriiPorostu<TPorostyPoKategoriich>(*this, odd, [](TPorostyPoKategoriich &row, bool prvni, TPorost &por) {
        (prvni ? row.NPlocha : row.NPrekryv) = por.PlochaPUPFL();
    });
}

PopisTabulky TPorostyPoKategoriichMN::popisTabulky() const
{
    return {QStringLiteral("PorPoKtg"),
            {textovePole("KATEG", 4), celePole("ODD"), textovePole("DIL", 1), textovePole("POR", 1),
             realnePole("PLOCHA"), realnePole("PREKRYV")},
            4,
            QStringLiteral("AAA")};
}

// Below this overlap a category's row carries the stand's area.
constexpr double kBezPrekryvu = 0.005;

bde::Row TPorostyPoKategoriichMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPorostyPoKategoriich &>(row);
    // An empty `QVariant` leaves the area field blank, which is different from writing 0. For a
    // stand of 2.40 ha the first category's record has area 2.40 and overlap 0, the second a blank
    // area and overlap 2.40.
    return {r.NKategorie, r.NOdd, r.NDil, r.NPor, r.NPrekryv < kBezPrekryvu ? QVariant(r.NPlocha) : QVariant(),
            r.NPrekryv};
}

PLUVO_DEFINE_CLASS_NOPROPS(TPorostyPoKategoriichBzlJpMN, TStatistickaMnozina, "LesVypoc")

TPorostyPoKategoriichBzlJpMN::TPorostyPoKategoriichBzlJpMN()
{
    SetElementClass(&TPorostyPoKategoriichBzlJP::staticClass());
    SetPredponaName(QStringLiteral("PorPoKtgBzlJp"));
}

void TPorostyPoKategoriichBzlJpMN::pripocti(TOddeleni &odd)
{
    // All four areas follow the same flag, so a row is wholly an area row or wholly an overlap
    // row.
    radkyKategoriiPorostu<TPorostyPoKategoriichBzlJP>(
        *this, odd, [](TPorostyPoKategoriichBzlJP &row, bool prvni, TPorost &por) {
            (prvni ? row.NPlochaPUPFL : row.NPrekryvPUPFL) = por.PlochaPUPFL();
            (prvni ? row.NPlochaPorostni : row.NPrekryvPorostni) = por.PorostniPuda();
            (prvni ? row.NPlochaBZL : row.NPrekryvBZL) = por.PlochaBEZLESI();
            (prvni ? row.NPlochaJP : row.NPrekryvJP) = por.PlochaJinychPozemku();
        });
}

PopisTabulky TPorostyPoKategoriichBzlJpMN::popisTabulky() const
{
    // PUPFL comes first among the areas here, although the property table lists `NPlochaPorostni`
    // first. `zaznam` follows this order, not that of the properties.
    return {QStringLiteral("PorKtgBzJ"),
            {textovePole("KATEG", 4), celePole("ODD"), textovePole("DIL", 1), textovePole("POR", 1),
             realnePole("PLOCHPUPFL"), realnePole("PLOCHPor"), realnePole("PLOCHBzl"), realnePole("PLOCHJp"),
             realnePole("PREKRPUPFL"), realnePole("PREKRPor"), realnePole("PREKRBzl"), realnePole("PREKRJp")},
            4,
            QStringLiteral("AAA")};
}

bde::Row TPorostyPoKategoriichBzlJpMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPorostyPoKategoriichBzlJP &>(row);
    // The PUPFL overlap alone decides for all four area fields. A row with a PUPFL overlap of 2.40
    // and no overlap of non-stocked land still leaves its non-stocked area blank.
    const bool plochy = r.NPrekryvPUPFL < kBezPrekryvu;
    auto plocha = [&](double v) { return plochy ? QVariant(v) : QVariant(); };
    return {r.NKategorie,        r.NOdd,       r.NDil,       r.NPor,
            plocha(r.NPlochaPUPFL), plocha(r.NPlochaPorostni), plocha(r.NPlochaBZL), plocha(r.NPlochaJP),
            r.NPrekryvPUPFL,     r.NPrekryvPorostni, r.NPrekryvBZL, r.NPrekryvJP};
}

// ------------------------------------------------------------ designations

PLUVO_DEFINE_CLASS_NOPROPS(TKategPorMN, TStatistickaMnozina, "LesVypoc")

TKategPorMN::TKategPorMN()
{
    SetElementClass(&TKategPor::staticClass());
    SetPredponaName(QStringLiteral("KategPor"));
}

namespace {

// The stand's first areal element that carries protection: its first
// stand group, else its first non-stocked land, else its first other land.
TLesniPlosnyPrvek *prvniPlosnyPrvek(const TPorost &por)
{
    // The first element found decides alone. When the stand has a stand group, its other land is
    // not asked, even if the group carries no protection code.
    if (auto *psk = ChildAt<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN(), 0))
        return psk;
    if (auto *bzl = ChildAt<TBezlesi>(por.ExistujiciBezlesiMN(), 0))
        return bzl;
    // May be null, for a stand with none of the three kinds; `pripocti` ends that stand's work
    // there.
    return ChildAt<TJinyPozemek>(por.ExistujiciJinyPozemekMN(), 0);
}

} // namespace

void TKategPorMN::pripocti(TOddeleni &odd)
{
    const int cislo = odd.ODD();
    proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        const QString zaklad = forest::PadLeft(QString::number(cislo), 4, kPomlckaKlice) + forest::PadRight(dil.DIL(), 2, kPomlckaKlice) +
                               forest::PadRight(por.POR(), 2, kPomlckaKlice);
        // Numbers the rows of one stand from 1 and runs on through categories, statutes and
        // protection. With categories "10" and "31a", one statute and one NPP code, the rows are 1
        // for "31a", 2 for the statute and 3 for NPP. The number tells apart the rows of a stand,
        // which share all three parts of its designation.
        int n = 0;
        auto novy = [&](const QString &pripona) {
            SetNovyPrvekVzdy(zaklad + pripona);
            auto &row = *static_cast<TKategPor *>(AktualniPrvek());
            row.NOdd = cislo;
            row.NDil = dil.DIL();
            row.NPor = por.POR();
            row.NId = ++n;
            // Returned as a pointer so that the caller can set the one field its kind of row needs
            // in the same statement.
            return &row;
        };
        // Category "10" gets no row and uses up no number. A stand with only that category can
        // still have statute and protection rows.
        for (const QString &kod : kategoriePorostu(por))
            if (kod != QLatin1String("10"))
                novy(QStringLiteral(" Ktg ") + forest::PadRight(kod, 3, kPomlckaKlice))->NKategorie = kod;
        // The row name keeps the statute as text, while the field takes its number.
        for (const TZvlSt *zvl : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
            novy(QStringLiteral(" Zvl ") + forest::PadRight(zvl->ZVL_STATUT(), 3, kPomlckaKlice))->NZvlSt =
                forest::DigitsToInt(zvl->ZVL_STATUT());
        TLesniPlosnyPrvek *plosny = prvniPlosnyPrvek(por);
        // Leaves the work for this stand only. The category and statute rows made above stay in
        // the set.
        if (!plosny)
            return;
        // `sirka` is the width to which the code is padded in the row name: code 123 of kind NPP
        // with width 6 ends the name in " NPP 123---". Width 0 asks for no padding. The row is
        // returned so that the CHKO case can add its zone.
        auto ochrana = [&](const QString &druh, int kod, const QString &jmeno, int sirka) {
            auto *row = novy(QLatin1Char(' ') + druh + QLatin1Char(' ') +
                             forest::PadRight(QString::number(kod), sirka, kPomlckaKlice));
            row->NSpecOchr = kod;
            row->NOchrPrir = druh;
            row->NOchrJmeno = jmeno;
            return row;
        };
        // Pairs each set of codes with the member function that gives its names, so that one loop
        // serves the three kinds of which an element can have several. A null set means there are
        // no codes of that kind.
        const struct {
            const char *druh;
            TNasobny_LongIntMN *kody;
            QString (TLesniPlosnyPrvek::*nazev)(int);
        } sady[] = {{"NPP", plosny->ExistujiciNPP_KODmn(), &TLesniPlosnyPrvek::GetINPP_Nazev},
                    {"EVL", plosny->ExistujiciEVL_KODmn(), &TLesniPlosnyPrvek::GetIEVL_Nazev},
                    {"NPR", plosny->ExistujiciNPR_KODmn(), &TLesniPlosnyPrvek::GetINPR_Nazev}};
        for (const auto &s : sady) {
            if (!s.kody)
                continue;
            // The name is asked for by position and not by code, so `i` has to be the index in
            // this same set. Counting only the children that pass the type test would shift the
            // names against the codes.
            for (int i = 0; i < s.kody->GetCount(); ++i)
                if (auto *kod = ChildAt<TNasobny_LongInt>(s.kody, i))
                    ochrana(QString::fromLatin1(s.druh), kod->CISLO_LongInt(), (plosny->*s.nazev)(i), 6);
        }
        // These four kinds have at most one code on the element; zero or less means there is none.
        if (plosny->FPR_KOD > 0)
            ochrana(QStringLiteral("PR"), plosny->FPR_KOD, plosny->PR_Nazev(), 6);
        if (plosny->FPO_KOD > 0)
            ochrana(QStringLiteral("PO"), plosny->FPO_KOD, plosny->PO_Nazev(), 0);
        if (plosny->FSCHU_KOD > 0)
            ochrana(QStringLiteral("SCHU"), plosny->FSCHU_KOD, plosny->SCHU_Nazev(), 0);
        // Only this kind carries a zone. It is written as text, so a zone code of 0 appears as "0"
        // and not as a blank.
        if (plosny->FCHKO_KOD > 0)
            ochrana(QStringLiteral("CHKO"), plosny->FCHKO_KOD, plosny->CHKO_Nazev(), 0)->NZona =
                QString::number(plosny->FCHKO_Z_KOD);
    });
}

PopisTabulky TKategPorMN::popisTabulky() const
{
    // The field Org_Ur2 takes `NZvlSt`, as the order of the values in `zaznam` shows.
    return {QStringLiteral("KategPor"),
            {celePole("ODD"), textovePole("DIL", 1), textovePole("POR", 1), celePole("ID"),
             textovePole("PskBzlJp", 25), textovePole("KATEGORIE", 5), celePole("Org_Ur2"), celePole("SpecOchr"),
             textovePole("ZONA", 4), textovePole("OchrPrir", 10), textovePole("OchrJmeno", 250)},
            4,
            QStringLiteral("AAA")};
}

bde::Row TKategPorMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TKategPor &>(row);
    return {r.NOdd,   r.NDil,      r.NPor,  r.NId,      r.NPskBzlJp, r.NKategorie,
            r.NZvlSt, r.NSpecOchr, r.NZona, r.NOchrPrir, r.NOchrJmeno};
}

// ------------------------------------------------------------ storeys by category

PLUVO_DEFINE_CLASS(TEtazeDleKtgHSMN, TStatistickaMnozina, "LesVypoc")
void TEtazeDleKtgHSMN::declareProperties(PropertyTable<TEtazeDleKtgHSMN> &t)
{
    // Both switches go through their setters, which also keep the base set's own switch up to
    // date.
    t.add("ProvadetVypocetEt", &Self::ProvadetVypocetEt, &Self::SetProvadetVypocetEt).stored(false);
    t.add("ProvadetVypocetSum", &Self::ProvadetVypocetSum, &Self::SetProvadetVypocetSum).stored(false);
}

TEtazeDleKtgHSMN::TEtazeDleKtgHSMN()
{
    SetElementClass(&TEtazeDleKtgHS::staticClass());
    SetPredponaName(QStringLiteral("EtKtgHS"));
}

void TEtazeDleKtgHSMN::SetProvadetVypocetEt(bool on)
{
    m_et = on;
    // The base set must compute when either part is wanted, because the sums are made from the
    // same storey rows: switching the storeys off while the sums stay on leaves it on. The call
    // names the base class on purpose; the method of this class would overwrite both flags with
    // the combined value.
    TStatistickaMnozina::SetProvadetVypocet(m_et || m_sum);
}

void TEtazeDleKtgHSMN::SetProvadetVypocetSum(bool on)
{
    m_sum = on;
    TStatistickaMnozina::SetProvadetVypocet(m_et || m_sum);
}

void TEtazeDleKtgHSMN::SetProvadetVypocet(bool on)
{
    // The general switch sets both parts, so an earlier separate choice is lost. Without the base
    // class name the next call would call itself without end.
    m_et = m_sum = on;
    TStatistickaMnozina::SetProvadetVypocet(on);
}

void TEtazeDleKtgHSMN::pripocti(TOddeleni &odd)
{
    const int cislo = odd.ODD();
    proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        TKategorie1MN *kategorie = por.ExistujiciKategorie1Mn();
        // One category text is made for the whole stand and given to each of its storeys. A storey
        // so has one row however many categories the stand has, and its area enters the sums once.
        // A stand without a category set gets an empty text.
        const QString ktg = kategorie ? kategorie->KategorieVcetnePrekryvu() : QString();
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            auto &row = static_cast<TEtazeDleKtgHS &>(novaEtaz(*this, cislo, dil.DIL(), por.POR(), psk, etaz));
            row.NKtg = ktg;
            row.NHS = cteniEtazi().hs.text(etaz);
        });
    });
}

void TEtazeDleKtgHSMN::setridPodleKtgHS()
{
    setridPodlePropertyString(QStringLiteral("NhsNktg"), true);
}

PopisTabulky TEtazeDleKtgHSMN::popisTabulky() const
{
    // `m_soucty` chooses between two tables: the sums by category and management set, or one
    // record per storey. `predZaznamy` and `zaznamy` read the same flag, so it must not change
    // while a table is being written.
    if (m_soucty)
        return {QStringLiteral("KtgHS"),
                {textovePole("KTG", 16), textovePole("HS", 6), realnePole("PLOCHA")},
                2,
                QStringLiteral("AAA")};
    return {QStringLiteral("EtKtgHS"), poleEtazi("KTG"), 7, QStringLiteral("AAA")};
}

void TEtazeDleKtgHSMN::predZaznamy()
{
    // The sums are keyed by row address, so those of an earlier write must go before the rows can
    // have changed. From here until the last record is written no row may be deleted or replaced.
    m_souctySkupin.clear();
    if (!m_soucty)
        return;
    // The storeys sorted by category and management set; each group's
    // area goes to the record of its last row.
    setridPodleKtgHS();
    // Taken after the sort: the loop below finds the end of a group by comparing each row with the
    // next one.
    const std::vector<TElement *> rows = radky();
    // The key fields hold 16 and 6 characters: groups that differ only
    // beyond them are one record, else the second would break the key.
    const PopisTabulky popis = popisTabulky();
    // The widths are read from the table's own description, so a change of field size there
    // carries over to the grouping. `m_soucty` is true at this point, so the description is that
    // of the sums.
    const int ktgZnaku = popis.pole[0].size;
    const int hsZnaku = popis.pole[1].size;
    QHash<QString, const TElement *> prvniSKlicem;
    double suma = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto *r = static_cast<const TEtazeDleKtgHS *>(rows[i]);
        // For rows (10, 451, 1.5), (10, 451, 0.5) and (10, 511, 2.0) the sum grows to 2.0 and is
        // stored at the second row, starts again from 0, and 2.0 is stored at the third. The first
        // row gets no entry and so no record.
        suma += r->NEtaz_PP1;
        const auto *dalsi = i + 1 < rows.size() ? static_cast<const TEtazeDleKtgHS *>(rows[i + 1]) : nullptr;
        // Compares the full texts, not the shortened ones; groups that are equal only after
        // shortening are joined below.
        if (dalsi && dalsi->NHS == r->NHS && dalsi->NKtg == r->NKtg)
            continue;
        // The zero character keeps the two parts apart: without it "1" + "23" and "12" + "3" would
        // make one key.
        const QString klic = r->NKtg.left(ktgZnaku) + QChar(0) + r->NHS.left(hsZnaku);
        // `value` gives a null pointer for a key not yet met. When the key is known, the area is
        // added to the record of the group that came first, so two categories of 20 characters
        // that differ only in the 18th share one record. The same branch joins a group that the
        // sort did not keep in one run.
        if (const TElement *prvni = prvniSKlicem.value(klic))
            m_souctySkupin[prvni] += suma;
        else {
            prvniSKlicem.insert(klic, r);
            m_souctySkupin.insert(r, suma);
        }
        // Without this the next group would start with the area of the one before.
        suma = 0.0;
    }
}

std::vector<bde::Row> TEtazeDleKtgHSMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TEtazeDleKtgHS &>(row);
    if (!m_soucty)
        return {zaznamEtaze(r.NKtg, r.NHS, r)};
    // Only the rows chosen in `predZaznamy` have an entry. The others give an empty list, which
    // means no record, and that is why this set overrides `zaznamy` and not `zaznam`.
    auto it = m_souctySkupin.constFind(&row);
    if (it == m_souctySkupin.constEnd())
        return {};
    return {{r.NKtg, r.NHS, it.value()}};
}

bool TEtazeDleKtgHSMN::DoTabulkyJenHS(const QString &path)
{
    m_soucty = true;
    // The destructor puts the set back to its storey table on every way out, an exception
    // included, and drops the sums, whose keys are addresses of rows. It runs after the result of
    // `DoTabulky` has been obtained, so the flag holds for the whole write.
    struct Zpet {
        TEtazeDleKtgHSMN *set;
        ~Zpet()
        {
            set->m_soucty = false;
            set->m_souctySkupin.clear();
        }
    } zpet{this};
    return DoTabulky(path);
}

// ------------------------------------------------------------ storeys by district

PLUVO_DEFINE_CLASS_NOPROPS(TEtazeDleReviruHSMN, TStatistickaMnozina, "LesVypoc")

TEtazeDleReviruHSMN::TEtazeDleReviruHSMN()
{
    SetElementClass(&TEtazeDleReviruHS::staticClass());
    SetPredponaName(QStringLiteral("EtRevirHS"));
}

void TEtazeDleReviruHSMN::pripocti(TOddeleni &odd)
{
    const int cislo = odd.ODD();
    proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        // Both levels belong to the stand, so they are read once and copied to each of its
        // storeys.
        const QString sprava = por.ORG_UROVEN1();
        const QString revir = por.ORG_UROVEN2();
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            auto &row = static_cast<TEtazeDleReviruHS &>(novaEtaz(*this, cislo, dil.DIL(), por.POR(), psk, etaz));
            row.NSprava = sprava;
            row.NRevir = revir;
            row.NHS = cteniEtazi().hs.text(etaz);
        });
    });
}

PopisTabulky TEtazeDleReviruHSMN::popisTabulky() const
{
    return {QStringLiteral("EtRevirHS"), poleEtazi("REVIR"), 7, QStringLiteral("AAA")};
}

bde::Row TEtazeDleReviruHSMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TEtazeDleReviruHS &>(row);
    // The single field REVIR takes administration and district together: "1" and "12" become "1
    // 12". Districts of the same number under different administrations so remain apart.
    return zaznamEtaze(r.NSprava + QLatin1Char(' ') + r.NRevir, r.NHS, r);
}

// ------------------------------------------------------------ compartments by organisational level

PLUVO_DEFINE_CLASS(TOddeleniPoOrgUrovnich, TOwnerEntity, "LesVypoc")
void TOddeleniPoOrgUrovnich::declareProperties(PropertyTable<TOddeleniPoOrgUrovnich> &t)
{
    t.field("NOdd", &Self::NOdd);
    t.field("NORG_UROVEN1", &Self::NORG_UROVEN1);
    t.field("NORG_UROVEN2", &Self::NORG_UROVEN2);
    t.field("NPorostniPuda", &Self::NPorostniPuda);
    t.field("NPlBezlesi", &Self::NPlBezlesi);
    t.field("NLesniPuda", &Self::NLesniPuda);
    t.field("NPlJinePoz", &Self::NPlJinePoz);
    t.field("NPlPUPFL", &Self::NPlPUPFL);
    t.field("NPlOstatni", &Self::NPlOstatni);
    t.field("NPlCelk", &Self::NPlCelk);
    t.readOnly("ORG1ORG2ODD", &Self::ORG1ORG2ODD);
}

QString TOddeleniPoOrgUrovnich::ORG1ORG2ODD() const
{
    const QChar nula = QLatin1Char('0');
    // Levels 5 and 12 with compartment 7 give "000500120007". Zero padding makes the text order
    // equal to the order of the numbers, for values from 0 to 9999.
    return forest::PadLeft(QString::number(NORG_UROVEN1), 4, nula) + forest::PadLeft(QString::number(NORG_UROVEN2), 4, nula) +
           forest::PadLeft(QString::number(NOdd), 4, nula);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOddeleniPoOrgUrovnichMN, TStatistickaMnozina, "LesVypoc")

TOddeleniPoOrgUrovnichMN::TOddeleniPoOrgUrovnichMN()
{
    SetElementClass(&TOddeleniPoOrgUrovnich::staticClass());
    SetPredponaName(QStringLiteral("OddOrgUr"));
}

std::optional<int> TOddeleniPoOrgUrovnichMN::cisloUrovne(const QString &text)
{
    // An empty result means the text is not a whole number, which is different from level 0. Blank
    // text gives 0, " 55 " and "055" both give 55, while "12a" and a number too large for `int`
    // give no value.
    const QString bezMezer = forest::StripBlanks(text);
    if (bezMezer.isEmpty())
        return 0;
    bool ok = false;
    const int n = bezMezer.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

namespace {

// A stand's organisational level (from 1) as the store gave it: the text
// its row was read or made with, the number the model keeps, or none for
// a stand without that level. The model keeps only the text's digits, so
// a lettered level is seen here, by its text.
struct UrovenPorostu {
    QString text;
    int cislo = 0;
};

UrovenPorostu urovenPorostu(const TPorost &por, int uroven)
{
    TOrg_UrovenMN *set = por.ExistujiciOrg_UrovenMn();
    // Levels count from 1 but the set's children from 0. A missing set or row gives an empty text
    // and 0, which `cisloUrovne` accepts, so a stand without the level is counted under 0 with no
    // line in the protocol.
    auto *row = set ? ChildAt<TOrg_Uroven>(set, uroven - 1) : nullptr;
    if (!row)
        return {};
    QString text = row->GetName();
    const QString predpona = set->PredponaName() + QLatin1Char(' ');
    // The prefix is cut only where the name has it; a name without it is taken whole as the
    // level's text.
    if (text.startsWith(predpona))
        text = text.mid(predpona.size());
    return {text, row->FORG_UROVEN};
}

} // namespace

void TOddeleniPoOrgUrovnichMN::pripocti(TOddeleni &odd)
{
    const int cislo = odd.ODD();
    proKazdyPorost(odd, [&](TDilec &dil, TPorost &por) {
        int urovne[2] = {0, 0};
        const UrovenPorostu dane[2] = {urovenPorostu(por, 1), urovenPorostu(por, 2)};
        const QString texty[2] = {dane[0].text, dane[1].text};
        for (int u = 0; u < 2; ++u) {
            // Tests whether there is a value and not whether it differs from zero, so a level of 0
            // passes. The text only decides if the level is valid; the number itself comes from
            // the model. For a text such as "12a" the level stays 0 and the protocol names the
            // stand, whose areas are still added.
            if (cisloUrovne(texty[u]))
                urovne[u] = dane[u].cislo;
            else
                ProtokolRadek(QStringLiteral("Porost ") + QString::number(cislo) + dil.DIL() + por.POR() +
                              QStringLiteral(": organizační úroveň ") +
                              QString::number(u + 1) + QStringLiteral(" \"") + texty[u] +
                              QStringLiteral("\" není celé číslo, v plochách oddělení podle organizačních úrovní "
                                             "se počítá jako 0."));
        }
        // The row of the levels as numbers: texts that read as one number
        // ("055", "55") are one row, as the table keys them.
        auto &row = *radekTypu<TOddeleniPoOrgUrovnich>(forest::PadLeft(QString::number(urovne[0]), 3, kPomlckaKlice) + kMezeraKlice +
                                                      forest::PadLeft(QString::number(urovne[1]), 2, kPomlckaKlice) + kMezeraKlice +
                                                      forest::PadLeft(QString::number(cislo), 4, kPomlckaKlice));
        // These three values are also the parts of the row name, so each further stand that lands
        // in this row writes the same values again. A compartment whose stands lie in two
        // districts has two rows.
        row.NOdd = cislo;
        row.NORG_UROVEN1 = urovne[0];
        row.NORG_UROVEN2 = urovne[1];
        const double pupfl = por.PlochaPUPFL();
        const double ostatni = por.PlochaOSTATNI();
        // Areas are added and not assigned, since several stands share a row: stands of 2.0 and
        // 3.5 ha in one compartment and district give 5.5.
        row.NPorostniPuda += por.PorostniPuda();
        row.NPlBezlesi += por.PlochaBEZLESI();
        row.NLesniPuda += por.PlochaLesnichPozemku();
        row.NPlJinePoz += por.PlochaJinychPozemku();
        row.NPlPUPFL += pupfl;
        row.NPlOstatni += ostatni;
        // The total takes PUPFL and the remaining land only. The other columns are summed on their
        // own and do not enter it: 2.0 of PUPFL and 0.3 of remaining land make 2.3.
        row.NPlCelk += pupfl + ostatni;
    });
}

PopisTabulky TOddeleniPoOrgUrovnichMN::popisTabulky() const
{
    return {QStringLiteral("OddOrgUr"),
            {celePole("ORG_UR1"), celePole("ORG_UR2"), celePole("ODD"), realnePole("PORPUDA"), realnePole("PLBZL"),
             realnePole("LESPUDA"), realnePole("PLJINE"), realnePole("PLPUPFL"), realnePole("PLOST"),
             realnePole("PLCElK")},
            3,
            QStringLiteral("AAA")};
}

bde::Row TOddeleniPoOrgUrovnichMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TOddeleniPoOrgUrovnich &>(row);
    return {r.NORG_UROVEN1, r.NORG_UROVEN2, r.NOdd,      r.NPorostniPuda, r.NPlBezlesi,
            r.NLesniPuda,   r.NPlJinePoz,   r.NPlPUPFL,  r.NPlOstatni,    r.NPlCelk};
}

// ------------------------------------------------------------ increments

PLUVO_DEFINE_CLASS(TPrirustyPoHS_ZvlSt_Ktg, TOwnerEntity, "LesVypoc")
void TPrirustyPoHS_ZvlSt_Ktg::declareProperties(PropertyTable<TPrirustyPoHS_ZvlSt_Ktg> &t)
{
    t.field("NHS", &Self::NHS);
    t.field("NZvlSt", &Self::NZvlSt);
    t.field("NKtg", &Self::NKtg);
    t.field("NCPP", &Self::NCPP);
    t.field("NPMP", &Self::NPMP);
    t.field("NCBP", &Self::NCBP);
    t.field("NPrPlo", &Self::NPrPlo);
    t.field("NSumVek", &Self::NSumVek);
    t.readOnly("NPrumVek", &Self::NPrumVek);
    t.readOnly("KtgZvlStHs", &Self::KtgZvlStHs);
}

double TPrirustyPoHS_ZvlSt_Ktg::NPrumVek() const
{
    // The mean age is weighted by reduced area: 2 ha aged 30 and 1 ha aged 60 give (60 + 60) / 3 =
    // 40. The 0.0 only stands for a missing mean, so a caller that must tell it from a real age of
    // 0 asks `maPrumVek` first, as `zaznam` does.
    return maPrumVek() ? NSumVek / NPrPlo : 0.0;
}

QString TPrirustyPoHS_ZvlSt_Ktg::KtgZvlStHs() const
{
    const QChar nula = QLatin1Char('0');
    // Category "10" and set "451" give "000000000000010", fifteen zeros for the empty statute, and
    // "00000451".
    return forest::PadLeft(NKtg, 15, nula) + forest::PadLeft(NZvlSt, 15, nula) + forest::PadLeft(NHS, 8, nula);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPrirustyPoHS_ZvlSt_KtgMN, TStatistickaMnozina, "LesVypoc")

TPrirustyPoHS_ZvlSt_KtgMN::TPrirustyPoHS_ZvlSt_KtgMN()
{
    SetElementClass(&TPrirustyPoHS_ZvlSt_Ktg::staticClass());
    SetPredponaName(QStringLiteral("Prirusty"));
}

void TPrirustyPoHS_ZvlSt_KtgMN::pripocti(TOddeleni &odd)
{
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        // One category text per stand, so the increments of a storey go to a single row, whereas
        // the stand lists above make a row for each category.
        const QString ktg = por.HlavniKATEGORIE();
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &, TEtaz &etaz) {
            TDrevinaMN *dreviny = etaz.ExistujiciDrevinaMN();
            // Skipped before the row is looked up, so that a category and management set found
            // only on storeys without species makes no empty row. The return ends this storey
            // alone.
            if (!dreviny || dreviny->GetCount() == 0)
                return;
            const QString hs = cteniEtazi().hs.text(etaz);
            const double vek = double(cteniEtazi().vek.cele(etaz));
            // A blank between the parts: a category longer than three
            // characters cannot run into the management set.
            auto &row = *radekTypu<TPrirustyPoHS_ZvlSt_Ktg>(forest::PadRight(ktg, 3, kPomlckaKlice) + kMezeraKlice +
                                                            forest::PadLeft(hs, 8, kPomlckaKlice));
            row.NHS = hs;
            // The statute is left empty and is no part of the row name: stands of different
            // statutes are added up together.
            row.NZvlSt.clear();
            row.NKtg = ktg;
            proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                row.NCBP += dr.BeznyPrirSkut();
                row.NPMP += dr.PMPSkut();
                row.NCPP += dr.CPPSkut();
                const double redukovana = dr.RedukovanaPlocha();
                // The same reduced area has to go into both sums, the weight here and area times
                // age below, or the mean age in `NPrumVek` would be wrong.
                row.NPrPlo += redukovana;
                row.NSumVek += redukovana * vek;
            });
        });
    });
}

PopisTabulky TPrirustyPoHS_ZvlSt_KtgMN::popisTabulky() const
{
    return {QStringLiteral("Prirusty"),
            {textovePole("KATEGORIE", 4), textovePole("ZVL_STAT", 3), textovePole("HS", 6), realnePole("CPP"),
             realnePole("PMP"), realnePole("CBP"), realnePole("PrPlo"), realnePole("SumVek"), realnePole("PrumVek"),
             textovePole("Bez_Kury", 3)},
            3,
            QStringLiteral("Zuti")};
}

bde::Row TPrirustyPoHS_ZvlSt_KtgMN::zaznam(TElement &row) const
{
    // The last value comes from a switch and not from the row, so it says the same in each record
    // as long as the switch stays put.
    const auto &r = static_cast<const TPrirustyPoHS_ZvlSt_Ktg &>(row);
    // A mean over no reduced area is none: the field stays empty.
    return {r.NKtg,  r.NZvlSt,  r.NHS,    r.NCPP, r.NPMP, r.NCBP, r.NPrPlo, r.NSumVek,
            r.maPrumVek() ? QVariant(r.NPrumVek()) : QVariant(),
            BezKury ? QStringLiteral("ANO") : QStringLiteral("NE")};
}

// ------------------------------------------------------------ registration

void InitKategorieAOrgUrovne()
{
    // Each row class and each set class defined above is listed here; a new list needs both of its
    // classes added.
    RegisterElementClasses<TPorostyPoKategoriich, TPorostyPoKategoriichBzlJP, TKategPor, TEtazeDleKtgHS,
                           TEtazeDleReviruHS, TPorostyPoKategoriichMN, TPorostyPoKategoriichBzlJpMN, TKategPorMN,
                           TEtazeDleKtgHSMN, TEtazeDleReviruHSMN, TOddeleniPoOrgUrovnich, TPrirustyPoHS_ZvlSt_Ktg,
                           TOddeleniPoOrgUrovnichMN, TPrirustyPoHS_ZvlSt_KtgMN>();
}

} // namespace pluvo
