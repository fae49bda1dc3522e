/*
 * Sums storeys and species into keyed rows, compartment after compartment, and turns the rows into
 * table records. Each pripocti walks the storeys, builds a key from age, rotation, height or
 * species code, and adds to the row radekTypu gives for it. The age-degree rows hold raw sums
 * during the run; sNormalitou copies them and lets the rotation set work out normal areas, ratios
 * and spruce means on the copy. The spruce height set is completed in place by doplnProcRedPlochy,
 * to be called after the last addition, while VyskaMedianu needs only the added areas.
 */
#include "forest/reports/statistics/e_VekoveStupne.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/statistics/RustNormalnihoLesa.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pluvo {

namespace {

// The reader is looked up on the first call and kept in a static reference, so the walk over the
// storeys does not repeat the lookup by name. The three readers below work the same way.
const CteniHodnoty &vekEtaze()
{
    static const CteniHodnoty &r = cteni(TEtaz::staticClass(), "VEK");
    return r;
}
const CteniHodnoty &plochaEtaze()
{
    static const CteniHodnoty &r = cteni(TEtaz::staticClass(), "ETAZ_PP");
    return r;
}
const CteniHodnoty &vyskaDreviny()
{
    static const CteniHodnoty &r = cteni(TDrevina::staticClass(), "VYSKA");
    return r;
}
const CteniHodnoty &zasobaDreviny()
{
    static const CteniHodnoty &r = cteni(TDrevina::staticClass(), "DR_ZAS_CEL");
    return r;
}

QString bezMezer(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

// Blanks are taken out before the comparison, so a code padded to a fixed width, such as "SM ",
// still counts as spruce.
bool jeSmrk(const TDrevina &dr)
{
    return bezMezer(dr.DR_ZKRVystup()) == QLatin1String("SM");
}

// Field definitions of the species tables: the code, 17 volumes, the total.
QList<bde::FieldDef> poleObjemuDrevin()
{
    QList<bde::FieldDef> pole{{QStringLiteral("Drevina"), bde::FieldType::String, 5}};
    // The columns run from VEK_ST1 to VEK_ST17, and zaznamObjemuDrevin appends its values in this
    // same order; a change here needs the same change there.
    for (int i = 1; i <= ObjemyVekovychStupnu::kStupnu; ++i)
        pole.append({QStringLiteral("VEK_ST%1").arg(i), bde::FieldType::Float});
    pole.append({QStringLiteral("Celkem"), bde::FieldType::Float});
    return pole;
}

bde::Row zaznamObjemuDrevin(const QString &drevina, const ObjemyVekovychStupnu &stupne)
{
    bde::Row row{drevina};
    // The volumes are whole numbers but their columns are Float, hence the casts.
    for (int v : stupne.objem)
        row.append(double(v));
    row.append(double(stupne.soucet()));
    return row;
}

constexpr const char *kJmenaObjemu[ObjemyVekovychStupnu::kStupnu] = {
    "nVEK_ST1",  "nVEK_ST2",  "nVEK_ST3",  "nVEK_ST4",  "nVEK_ST5",  "nVEK_ST6",
    "nVEK_ST7",  "nVEK_ST8",  "nVEK_ST9",  "nVEK_ST10", "nVEK_ST11", "nVEK_ST12",
    "nVEK_ST13", "nVEK_ST14", "nVEK_ST15", "nVEK_ST16", "nVEK_ST17"};

template <typename C, size_t... I> void deklarujObjemy(PropertyTable<C> &t, std::index_sequence<I...>)
{
    (t.add(kJmenaObjemu[I], &C::template objem<int(I)>, &C::template SetObjem<int(I)>), ...);
}

// Spreads the area of one rotation row over the 30 degrees in the shares of
// the normal forest.
void pripoctiNormalniPlochu(TPlochyVEK_STMN &V, const TPlochyObmytObnDoba &r)
{
    std::array<double, TPlochyVEK_STMN::kStupnu> f{};
    double S = 0.0;
    for (int q = 1; q <= TPlochyVEK_STMN::kStupnu; ++q) {
        // The share is taken at the middle of the degree: 5 years for degree 1, 15 for degree 2,
        // 295 for degree 30.
        f[size_t(q - 1)] = ProcentoNormalniPlochy(10 * q - 5, r.nObmyti, r.nObnDoba);
        S += f[size_t(q - 1)];
    }
    // Dividing by the sum S makes the shares add up to 100 percent, so the whole area of the row
    // is spread even when the 30 values do not add up to 100. With S = 80 and a value of 8, the
    // degree receives 10 percent of nPlocha. The areas are added, because every rotation row
    // contributes to the same degrees.
    for (int q = 1; q <= TPlochyVEK_STMN::kStupnu; ++q)
        if (TPlochyVEK_ST *row = V.stupen(q - 1))
            row->NormalniPlocha += (f[size_t(q - 1)] / S * 100.0) * r.nPlocha / 100.0;
}

} // namespace

int ObjemyVekovychStupnu::soucet() const
{
    int s = 0;
    for (int v : objem)
        s += v;
    return s;
}

// ------------------------------------------------------------ rows

PLUVO_DEFINE_CLASS(TPlochyVEK_ST, TOwnerEntity, "LesVypoc")
void TPlochyVEK_ST::declareProperties(PropertyTable<TPlochyVEK_ST> &t)
{
    t.field("nVEK_ST", &Self::nVEK_ST);
    t.field("nPlocha1", &Self::nPlocha1);
    t.field("NormalniPlocha", &Self::NormalniPlocha);
    t.field("PodilKNormalite", &Self::PodilKNormalite);
    t.field("PrumVyska", &Self::PrumVyska);
    t.field("PrumBonita", &Self::PrumBonita);
    t.field("plochaProVysku", &Self::plochaProVysku);
}

PLUVO_DEFINE_CLASS(TPlochyObmytObnDoba, TOwnerEntity, "LesVypoc")
void TPlochyObmytObnDoba::declareProperties(PropertyTable<TPlochyObmytObnDoba> &t)
{
    t.field("nPlocha", &Self::nPlocha);
    t.field("nObmyti", &Self::nObmyti);
    t.field("nObnDoba", &Self::nObnDoba);
    // Computed from the two periods as rotation times 1000 plus regeneration, so 110 and 30 give
    // 110030. Sorting by this one number orders by rotation first, as long as the regeneration
    // period stays below 1000.
    t.readOnly("ObmytObnDoba", &Self::ObmytObnDoba);
}

PLUVO_DEFINE_CLASS(TPlochyVEK_Vyska, TOwnerEntity, "LesVypoc")
void TPlochyVEK_Vyska::declareProperties(PropertyTable<TPlochyVEK_Vyska> &t)
{
    t.field("nVEK", &Self::nVEK);
    t.field("nVyska", &Self::nVyska);
    t.field("nRedPlocha", &Self::nRedPlocha);
    t.field("nProcRedPlochy", &Self::nProcRedPlochy);
    t.field("StRedPlochy", &Self::StRedPlochy);
}

PLUVO_DEFINE_CLASS(TKubikyVEK_STdrev, TOwnerEntity, "LesVypoc")
void TKubikyVEK_STdrev::declareProperties(PropertyTable<TKubikyVEK_STdrev> &t)
{
    deklarujObjemy(t, std::make_index_sequence<ObjemyVekovychStupnu::kStupnu>());
    t.field("nDrevina", &Self::nDrevina);
    t.readOnly("celkem", &Self::celkem);
}

PLUVO_DEFINE_CLASS(TKubikySousi, TOwnerEntity, "LesVypoc")
void TKubikySousi::declareProperties(PropertyTable<TKubikySousi> &t)
{
    t.field("nDrevina", &Self::nDrevina);
    deklarujObjemy(t, std::make_index_sequence<ObjemyVekovychStupnu::kStupnu>());
    t.readOnly("nCelkem", &Self::nCelkem);
}

// ------------------------------------------------------------ age degrees

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyVEK_STMN, TStatistickaMnozina, "LesVypoc")

TPlochyVEK_STMN::TPlochyVEK_STMN()
{
    SetElementClass(&TPlochyVEK_ST::staticClass());
    SetPredponaName(QStringLiteral("VEK_ST"));
    // The 30 rows exist from construction on. sNormalitou depends on this, as it fills a new set
    // by position and copies no further than that set's count.
    TPlochyVEK_STMN::pripravRadky();
}

// Rows are made in ascending order, so that degree a stands at index a - 1. The position is what
// stupen and the normal-forest calculation go by, not nVEK_ST.
void TPlochyVEK_STMN::pripravRadky()
{
    for (int a = 1; a <= kStupnu; ++a)
        radekTypu<TPlochyVEK_ST>(QString::number(a))->nVEK_ST = a;
}

TPlochyVEK_ST *TPlochyVEK_STMN::stupen(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The cast also gives null for an element of another class, so callers test the result rather
    // than the index. Get is not const, which is why constness is removed for the call.
    return dynamic_cast<TPlochyVEK_ST *>(const_cast<TPlochyVEK_STMN *>(this)->Get(index));
}

void TPlochyVEK_STMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        int a = etaz.VekovyStupen();
        // Storeys without a positive age degree are left out of the areas here, though the
        // rotation set still counts them. Its total can therefore be larger than the total of this
        // set.
        if (a <= 0)
            return;
        a = std::min(a, kStupnu);
        auto *row = radekTypu<TPlochyVEK_ST>(QString::number(a));
        row->nVEK_ST = a;
        row->nPlocha1 += plochaEtaze().realne(etaz);
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            // Only spruce feeds the height and site index sums, each weighted by the species'
            // area. Areas 2 and 1 with heights 20 and 26 give a sum of 66 over an area of 3, which
            // later becomes a mean of 22.
            if (!jeSmrk(dr))
                return;
            const double plocha = dr.PLOCHA_DREVINY();
            row->PrumVyska += plocha * double(vyskaDreviny().cele(dr));
            row->PrumBonita += plocha * double(dr.BON_A());
            row->plochaProVysku += plocha;
        });
    });
}

std::unique_ptr<TPlochyVEK_STMN> TPlochyVEK_STMN::sNormalitou(const TPlochyObmytObnDobaMN &obmyti) const
{
    auto copy = std::make_unique<TPlochyVEK_STMN>();
    copy->SetProvadetVypocet(ProvadetVypocet());
    // The normal area and the ratio are not copied, since the completion below sets both anew. The
    // spruce values are still sums at this point, as the completion expects them.
    for (int i = 0; i < GetCount() && i < copy->GetCount(); ++i) {
        const TPlochyVEK_ST *from = stupen(i);
        TPlochyVEK_ST *to = copy->stupen(i);
        if (!from || !to)
            continue;
        to->nVEK_ST = from->nVEK_ST;
        to->nPlocha1 = from->nPlocha1;
        to->PrumVyska = from->PrumVyska;
        to->PrumBonita = from->PrumBonita;
        to->plochaProVysku = from->plochaProVysku;
    }
    obmyti.DoplnNormalituDoPlochyVEK_ST(*copy);
    return copy;
}

PopisTabulky TPlochyVEK_STMN::popisTabulky() const
{
    return {QStringLiteral("PlVek.db"),
            {{QStringLiteral("VEK_ST"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float},
             {QStringLiteral("NORPLOCH"), bde::FieldType::Float},
             {QStringLiteral("PODKNOR"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

// The values follow the column order of popisTabulky. The spruce means are not part of the table
// and are read from the rows themselves.
bde::Row TPlochyVEK_STMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyVEK_ST &>(row);
    return {r.nVEK_ST, r.nPlocha1, r.NormalniPlocha, r.PodilKNormalite};
}

// ------------------------------------------------------------ rotation

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyObmytObnDobaMN, TStatistickaMnozina, "LesVypoc")

TPlochyObmytObnDobaMN::TPlochyObmytObnDobaMN()
{
    SetElementClass(&TPlochyObmytObnDoba::staticClass());
    SetPredponaName(QStringLiteral("ObmytObnD"));
}

// No storey is skipped, whatever its age: each one needs its rotation and regeneration period
// represented in the normal forest.
void TPlochyObmytObnDobaMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &obmyti = cteni(TEtaz::staticClass(), "OBMYTI");
    static const CteniHodnoty &obnDoba = cteni(TEtaz::staticClass(), "OBN_DOBA");
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        const int u = int(obmyti.cele(etaz));
        const int o = int(obnDoba.cele(etaz));
        // The separator keeps different pairs apart: without it, 11 with 130 and 111 with 30 would
        // both give the key "11130".
        auto *row = radekTypu<TPlochyObmytObnDoba>(QString::number(u) + QLatin1Char('_') + QString::number(o));
        row->nObmyti = u;
        row->nObnDoba = o;
        row->nPlocha += plochaEtaze().realne(etaz);
    });
}

// Expects a set that still holds raw sums and may run only once on it: the normal areas are reset,
// but the spruce sums are divided in place and the degrees above 17 are removed. The order is
// fixed as well, because the rows must be merged before ratios and means are formed.
void TPlochyObmytObnDobaMN::DoplnNormalituDoPlochyVEK_ST(TPlochyVEK_STMN &V) const
{
    for (int i = 0; i < TPlochyVEK_STMN::kStupnu; ++i)
        if (TPlochyVEK_ST *row = V.stupen(i))
            row->NormalniPlocha = 0.0;
    // Rotation rows in the order of their key, whatever order the set is
    // in: the sums then come out the same to the last bit every time.
    std::vector<const TPlochyObmytObnDoba *> obmyti;
    for (TElement *e : radky())
        obmyti.push_back(static_cast<const TPlochyObmytObnDoba *>(e));
    std::stable_sort(obmyti.begin(), obmyti.end(),
                     [](auto *a, auto *b) { return a->ObmytObnDoba() < b->ObmytObnDoba(); });
    for (const TPlochyObmytObnDoba *r : obmyti)
        pripoctiNormalniPlochu(V, *r);

    // Degrees 18 and above go into degree 17, with their spruce sums, so
    // that its means stand for all storeys of 161 years and more.
    TPlochyVEK_ST *posledni = V.stupen(TPlochyVEK_STMN::kStupnuTabulky - 1);
    // Rows are taken from the end, 30 first and 18 last, so the indexes of the remaining rows do
    // not move. With fewer than 17 rows posledni is null and nothing is merged.
    while (posledni && V.GetCount() > TPlochyVEK_STMN::kStupnuTabulky) {
        TPlochyVEK_ST *row = V.stupen(V.GetCount() - 1);
        posledni->nPlocha1 += row->nPlocha1;
        posledni->NormalniPlocha += row->NormalniPlocha;
        posledni->PrumVyska += row->PrumVyska;
        posledni->PrumBonita += row->PrumBonita;
        posledni->plochaProVysku += row->plochaProVysku;
        // The row is freed only after its values have been added, and the loop ends because this
        // lowers the count.
        V.FreeElement(row);
    }
    for (int i = 0; i < V.GetCount(); ++i) {
        TPlochyVEK_ST *row = V.stupen(i);
        if (!row)
            continue;
        // A normal area of practically zero gives the ratio 0 instead of a huge number. An area of
        // 12 against a normal area of 10 gives 1.2.
        row->PodilKNormalite = row->NormalniPlocha > 0.0001 ? row->nPlocha1 / row->NormalniPlocha : 0.0;
        // A degree without spruce keeps its zero sums, so a mean of 0 stands for no spruce.
        if (row->plochaProVysku > 0) {
            row->PrumVyska /= row->plochaProVysku;
            row->PrumBonita /= row->plochaProVysku;
        }
    }
}

PopisTabulky TPlochyObmytObnDobaMN::popisTabulky() const
{
    return {QStringLiteral("ObmObnD.db"),
            {{QStringLiteral("OBMYTI"), bde::FieldType::Integer},
             {QStringLiteral("OBN_DOBA"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            0,
            {}};
}

void TPlochyObmytObnDobaMN::predZaznamy()
{
    // The property is found by its name, which must match the one registered in declareProperties.
    setridPodlePropertyLongInt(QStringLiteral("ObmytObnDoba"), true);
}

bde::Row TPlochyObmytObnDobaMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyObmytObnDoba &>(row);
    return {r.nObmyti, r.nObnDoba, r.nPlocha};
}

// ------------------------------------------------------------ spruce heights

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyVEK_VyskaMN, TStatistickaMnozina, "LesVypoc")

TPlochyVEK_VyskaMN::TPlochyVEK_VyskaMN()
{
    SetElementClass(&TPlochyVEK_Vyska::staticClass());
    SetPredponaName(QStringLiteral("PlochyVEK_Vyska"));
}

void TPlochyVEK_VyskaMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        const int vek = int(vekEtaze().cele(etaz));
        // Younger storeys are left out before their species are visited, so they count neither in
        // the shares nor in the median height.
        if (vek <= 19)
            return;
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            const int vyska = int(vyskaDreviny().cele(dr));
            if (!jeSmrk(dr) || vyska < 2)
                return;
            // Both numbers are padded to three digits, so age 85 with height 27 gives "085_027"
            // and the text order of the keys agrees with the numeric order.
            auto *row = radekTypu<TPlochyVEK_Vyska>(forest::PadLeft(QString::number(vek), 3, QLatin1Char('0')) +
                                                    QLatin1Char('_') +
                                                    forest::PadLeft(QString::number(vyska), 3, QLatin1Char('0')));
            row->nVEK = vek;
            row->nVyska = vyska;
            row->nRedPlocha += dr.PLOCHA_DREVINY();
        });
    });
}

// Two passes are needed: the total area must be known before a row's share can be formed. The
// matrix is cleared first, so the method can be repeated after more storeys have been added.
void TPlochyVEK_VyskaMN::doplnProcRedPlochy()
{
    for (auto &radek : m_zastoupBonit)
        radek.fill(0.0);
    const std::vector<TElement *> rows = radky();
    double T = 0.0;
    for (TElement *e : rows)
        T += static_cast<TPlochyVEK_Vyska *>(e)->nRedPlocha;
    bool hlasenaNulovaTrida = false;
    for (TElement *e : rows) {
        auto *r = static_cast<TPlochyVEK_Vyska *>(e);
        const int c = BonitniTridaZVysky(r->nVEK, double(r->nVyska));
        if (c == 0) {
            // The message is written once per call and names only the first such row. Rows without
            // a class stay out of the matrix but still count in the total and receive a share.
            if (!hlasenaNulovaTrida)
                ProtokolRadek(QStringLiteral("Smrk ve věku %1 let s výškou %2 m nemá bonitní třídu; "
                                             "do zastoupení bonit se nepočítá.")
                                  .arg(r->nVEK)
                                  .arg(r->nVyska));
            hlasenaNulovaTrida = true;
        } else {
            // Site index 16 gives column 1, 30 gives column 8 and 44 gives column 15; values
            // outside are held at the nearest end. The age row below rounds halves to the even
            // number: age 30 gives 2.5 and row 2, age 40 gives 3.5 and row 4.
            const int j = std::clamp((c - 14) / 2, 1, kSloupcuMatice);
            // Storeys of 180 years and more stay in the last age degree.
            const int i = std::clamp(int(RoundHalfEvenToInt(double(r->nVEK - 5) / 10.0)), 1, kRadkuMatice);
            m_zastoupBonit[size_t(i)][size_t(j)] += r->nRedPlocha;
        }
        r->nProcRedPlochy = T > 0 ? r->nRedPlocha * 100.0 / T : 0.0;
        static constexpr double kMeze[] = {0.5, 0.4, 0.3, 0.2, 0.1, 0.075, 0.05, 0.025, 0.01, 0.005};
        int trida = 1;
        // The class is the first limit the share exceeds: 0.25 percent passes 0.2 but not 0.3 and
        // gets class 4. A share of 0.005 or less ends in class 11, and testing trida first keeps
        // the index inside the ten limits.
        while (trida <= 10 && !(r->nProcRedPlochy > kMeze[trida - 1]))
            ++trida;
        r->StRedPlochy = trida;
    }
}

int TPlochyVEK_VyskaMN::VyskaMedianu(int HlVek) const
{
    std::array<double, kVyskovychTrid + 1> H{};
    double T = 0.0;
    for (TElement *e : radky()) {
        const auto *r = static_cast<const TPlochyVEK_Vyska *>(e);
        if (std::abs(r->nVEK - HlVek) > 5)
            continue;
        H[size_t(std::clamp(r->nVyska, 0, kVyskovychTrid))] += r->nRedPlocha;
        T += r->nRedPlocha;
    }
    int h = 0;
    double s = 0.0;
    // Areas are added from the lowest height up until half the total is reached. Areas 2, 3 and 1
    // at 20, 22 and 25 m total 6, and the sum passes 3 at 22. As h has already moved on by then,
    // the result is h - 1; with no area the loop does not start and -1 comes out.
    while (s < T / 2 && h <= kVyskovychTrid) {
        s += H[size_t(h)];
        ++h;
    }
    return h - 1;
}

// ------------------------------------------------------------ stock by species

PLUVO_DEFINE_CLASS_NOPROPS(TKubikyVEK_STdrevMN, TStatistickaMnozina, "LesVypoc")

TKubikyVEK_STdrevMN::TKubikyVEK_STdrevMN()
{
    SetElementClass(&TKubikyVEK_STdrev::staticClass());
    SetPredponaName(QStringLiteral("VEK_ST_Dr"));
}

void TKubikyVEK_STdrevMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        const int d = etaz.VekovyStupen();
        if (d <= 0)
            return;
        // Degrees above 17 share the last field, and the array counts from 0: degree 5 goes to
        // index 4, degree 23 to index 16.
        const size_t stupen = size_t(std::min(d, ObjemyVekovychStupnu::kStupnu) - 1);
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            const QString kod = dr.DR_ZKRVystup();
            auto *row = radekTypu<TKubikyVEK_STdrev>(kod);
            row->nDrevina = kod;
            row->stupne.objem[stupen] += int(zasobaDreviny().cele(dr));
        });
    });
}

PopisTabulky TKubikyVEK_STdrevMN::popisTabulky() const
{
    return {QStringLiteral("PlVekDr.db"), poleObjemuDrevin(), 0, {}};
}

bde::Row TKubikyVEK_STdrevMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TKubikyVEK_STdrev &>(row);
    return zaznamObjemuDrevin(r.nDrevina, r.stupne);
}

// ------------------------------------------------------------ dead standing trees

PLUVO_DEFINE_CLASS_NOPROPS(TKubikySousiMN, TStatistickaMnozina, "LesVypoc")

TKubikySousiMN::TKubikySousiMN()
{
    SetElementClass(&TKubikySousi::staticClass());
    SetPredponaName(QStringLiteral("kubSous"));
}

void TKubikySousiMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        const int vek = int(vekEtaze().cele(etaz));
        // The class comes straight from the age, not from VekovyStupen: ages 0 to 9 give class 1,
        // age 10 gives class 2, and 160 or more gives class 17. A storey of age 0 is thus counted
        // here.
        const size_t trida = size_t(std::clamp(vek / 10 + 1, 1, ObjemyVekovychStupnu::kStupnu) - 1);
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            infoPrubehu([&] { return dr.CeleOznaceni(); });
            const QString kod = bezMezer(dr.DR_ZKRVystup());
            // For the code "SOJ" the whole stock of the species counts as dead volume; other
            // species give only their own dead volume. The code is stripped of blanks first, so
            // padded and unpadded forms meet in one row.
            const int objem = kod == QLatin1String("SOJ") ? int(zasobaDreviny().cele(dr)) : dr.OBJ_SOUS();
            // The test comes before the row is requested, so a species without dead volume does
            // not appear in the table with zeros.
            if (objem <= 0)
                return;
            auto *row = radekTypu<TKubikySousi>(kod);
            row->nDrevina = kod;
            row->stupne.objem[trida] += objem;
        });
    });
}

PopisTabulky TKubikySousiMN::popisTabulky() const
{
    return {QStringLiteral("KubSous.db"), poleObjemuDrevin(), 0, {}};
}

// Species stock and dead volumes share one record layout, so both tables have the same columns.
bde::Row TKubikySousiMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TKubikySousi &>(row);
    return zaznamObjemuDrevin(r.nDrevina, r.stupne);
}

} // namespace pluvo
