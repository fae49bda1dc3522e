/*
 * Sums damaged area and timber volume by species, split by age class for bark peeling and by
 * pollution class within a zone for pollution. A row keeps the two amounts in parallel arrays
 * indexed by class, and the name tables below publish each array place as a property of its own.
 * The pripocti methods turn a storey's age or a species' pollution text into that index. The
 * exports differ: peeling writes one record per filled class through zaznamy, pollution one wide
 * record per row through zaznam.
 */
#include "forest/reports/statistics/e_Poskozeni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

#include <algorithm>
#include <utility>

namespace pluvo {

namespace {

// Index k belongs to age class k + 1, so "nPlocha1" stands at index 0. Order matters, and a
// missing entry would leave a null name at the end without a compile error.
constexpr const char *kPlochyLoupani[TPlochyDR_Loupani::kTrid] = {
    "nPlocha1",  "nPlocha2",  "nPlocha3",  "nPlocha4",  "nPlocha5",  "nPlocha6",  "nPlocha7",  "nPlocha8",  "nPlocha9",
    "nPlocha10", "nPlocha11", "nPlocha12", "nPlocha13", "nPlocha14", "nPlocha15", "nPlocha16", "nPlocha17"};
constexpr const char *kZasobyLoupani[TPlochyDR_Loupani::kTrid] = {
    "nZasoba1",  "nZasoba2",  "nZasoba3",  "nZasoba4",  "nZasoba5",  "nZasoba6",  "nZasoba7",  "nZasoba8",  "nZasoba9",
    "nZasoba10", "nZasoba11", "nZasoba12", "nZasoba13", "nZasoba14", "nZasoba15", "nZasoba16", "nZasoba17"};

// This table and the two after it are read with the same index: "3a" is at 4, as are "nPlocha3a"
// and "nZasoba3a". tridaImise returns this index, so a class inserted here has to be inserted in
// the others at the same place.
constexpr const char *kTridyImisi[kTridImisi] = {"0", "0/1", "1", "2", "3a", "3b", "4a", "4b"};
constexpr const char *kPlochyImisi[kTridImisi] = {"nPlocha0",  "nPlocha01", "nPlocha1",  "nPlocha2",
                                                   "nPlocha3a", "nPlocha3b", "nPlocha4a", "nPlocha4b"};
constexpr const char *kZasobyImisi[kTridImisi] = {"nZasoba0",  "nZasoba01", "nZasoba1",  "nZasoba2",
                                                   "nZasoba3a", "nZasoba3b", "nZasoba4a", "nZasoba4b"};

// Each class's area followed by its volume, in class order.
template <typename C, size_t... I>
void deklarujTridy(PropertyTable<C> &t, const char *const *plochy, const char *const *zasoby, std::index_sequence<I...>)
{
    ((t.add(plochy[I], &C::template Plocha<int(I)>, &C::template SetPlocha<int(I)>),
      t.add(zasoby[I], &C::template Zasoba<int(I)>, &C::template SetZasoba<int(I)>)),
     ...);
}

// Shared by both sets. The lookup happens on the first call and not during static initialization,
// whose order between source files C++ does not fix.
const CteniHodnoty &redukovanaPlocha()
{
    static const CteniHodnoty &r = cteni(TDrevina::staticClass(), "RedukovanaPlochaDrDleZasoby");
    return r;
}
const CteniHodnoty &zasobaDrevinyPoskozeni()
{
    static const CteniHodnoty &r = cteni(TDrevina::staticClass(), "DR_ZAS_CEL");
    return r;
}

} // namespace

PLUVO_DEFINE_CLASS(TPlochyDR_Loupani, TOwnerEntity, "LesVypoc")
void TPlochyDR_Loupani::declareProperties(PropertyTable<TPlochyDR_Loupani> &t)
{
    t.field("nDR_ZKR", &Self::nDR_ZKR);
    deklarujTridy(t, kPlochyLoupani, kZasobyLoupani, std::make_index_sequence<kTrid>());
}

PLUVO_DEFINE_CLASS(TPlochyDR_IMISE, TOwnerEntity, "LesVypoc")
void TPlochyDR_IMISE::declareProperties(PropertyTable<TPlochyDR_IMISE> &t)
{
    t.field("nDR_ZKR", &Self::nDR_ZKR);
    t.field("nPAS_OHR", &Self::nPAS_OHR);
    // Publishes an area and a volume property for each class index through the accessors templated
    // on that index. PlochaZaPasmo is declared separately because it does not depend on the class.
    deklarujTridy(t, kPlochyImisi, kZasobyImisi, std::make_index_sequence<kTridImisi>());
    t.field("PlochaZaPasmo", &Self::PlochaZaPasmo);
}

// Turns a class text into its array index, ignoring spaces and letter case: "3 A" gives 4. An
// empty text means class 0, while an unknown one such as "5" gives -1, which callers must rule out
// before indexing.
int TPlochyDR_IMISE::tridaImise(const QString &imise)
{
    QString text = imise;
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return 0;
    for (int i = 0; i < kTridImisi; ++i)
        if (text.compare(QLatin1String(kTridyImisi[i]), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The reverse of tridaImise. The index is not checked and must lie between 0 and kTridImisi - 1,
// so the -1 for an unknown text must not be passed on.
QString TPlochyDR_IMISE::textTridy(int index)
{
    return QString::fromLatin1(kTridyImisi[index]);
}

// ------------------------------------------------------------ bark peeling

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyDR_LoupaniMN, TStatistickaMnozina, "LesVypoc")

TPlochyDR_LoupaniMN::TPlochyDR_LoupaniMN()
{
    SetElementClass(&TPlochyDR_Loupani::staticClass());
    SetPredponaName(QStringLiteral("loup"));
}

// Each peeling entry of a species adds its percentage of the species' area and volume, so several
// entries for one species add up. The age class belongs to the storey and is worked out once for
// all its species.
void TPlochyDR_LoupaniMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        // Storeys beyond the last age class are counted in the last one, which also keeps the
        // array index in range.
        const int trida = std::min(etaz.VekovyStupen(), int(TPlochyDR_Loupani::kTrid));
        bool hlaseno = false;
        proKazdouDrevinu(etaz, [&](TDrevina &dr) {
            proKazdePoskozeni(dr, [&](int druh, int rozsah) {
                if (druh != kPoskozeniLoupanim)
                    return;
                // A storey of age 0 has no age class: its peeling is named,
                // once per storey, and counted nowhere.
                if (trida <= 0) {
                    if (!hlaseno)
                        ProtokolRadek(QStringLiteral("Etáž ") + etaz.CeleOznaceni() +
                                      QStringLiteral(" nemá věk; její loupání se do tabulky Loupani nepočítá."));
                    hlaseno = true;
                    return;
                }
                const QString kod = dr.DR_ZKRVystup();
                auto *row = radekTypu<TPlochyDR_Loupani>(forest::PadRight(kod, 3, QLatin1Char(' ')));
                row->nDR_ZKR = kod;
                // Class 1 lies at index 0. The test for trida <= 0 above has to come first, as the
                // conversion to size_t would turn -1 into a huge index.
                const size_t k = size_t(trida - 1);
                // rozsah is a percentage: a reduced area of 2.0 with 30 adds 0.6.
                row->plocha[k] += redukovanaPlocha().realne(dr) * double(rozsah) / 100.0;
                // The product is formed in 64 bits before the division. Each contribution is
                // rounded to a whole number by itself, so the sum can differ slightly from a total
                // rounded once; 45 at 10 percent is 4.5 and adds 4, the even neighbour.
                row->zasoba[k] += int(
                    RoundHalfEvenToInt(double(zasobaDrevinyPoskozeni().cele(dr) * qint64(rozsah)) / 100.0));
            });
        });
    });
}

PopisTabulky TPlochyDR_LoupaniMN::popisTabulky() const
{
    return {QStringLiteral("Loupani.db"),
            {{QStringLiteral("DR_ZKR"), bde::FieldType::String, 3},
             {QStringLiteral("VEK_ST"), bde::FieldType::Integer},
             {QStringLiteral("ZASOBA"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            2,
            QStringLiteral("AAA")};
}

// Unfolds one species row into a record per age class, skipping classes with neither volume nor an
// area above 0.001. A row with volume only at index 2 gives a single record with VEK_ST 3; an
// empty row gives none.
std::vector<bde::Row> TPlochyDR_LoupaniMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TPlochyDR_Loupani &>(row);
    std::vector<bde::Row> out;
    for (int k = 0; k < TPlochyDR_Loupani::kTrid; ++k)
        if (r.zasoba[size_t(k)] > 0 || r.plocha[size_t(k)] > 0.001)
            out.push_back({r.nDR_ZKR, k + 1, r.zasoba[size_t(k)], r.plocha[size_t(k)]});
    return out;
}

// ------------------------------------------------------------ pollution classes

TPlochyDR_ImiseMN::TPlochyDR_ImiseMN()
{
    SetElementClass(&TPlochyDR_IMISE::staticClass());
    SetPredponaName(QStringLiteral("DR_Imise"));
}

PLUVO_DEFINE_CLASS(TPlochyDR_ImiseMN, TStatistickaMnozina, "LesVypoc")
void TPlochyDR_ImiseMN::declareProperties(PropertyTable<TPlochyDR_ImiseMN> &t)
{
    t.field("NascitPlochaZaPasmo", &Self::NascitPlochaZaPasmo).stored(false);
    t.readOnly("SumPlochaZaPasmo", &Self::SumPlochaZaPasmo);
}

// Covers the rows of all zones and is added up anew on each call.
double TPlochyDR_ImiseMN::SumPlochaZaPasmo() const
{
    double s = 0.0;
    for (TElement *e : radky())
        s += static_cast<const TPlochyDR_IMISE *>(e)->PlochaZaPasmo;
    return s;
}

// Blanks around the zone and letter case are ignored on both sides. The pointers refer to the
// set's own rows, not to copies, so they are usable only while those rows exist; an unknown zone
// gives an empty vector.
std::vector<TPlochyDR_IMISE *> TPlochyDR_ImiseMN::RadkyPasma(const QString &pasmo) const
{
    const QString hledane = pasmo.trimmed().toUpper();
    std::vector<TPlochyDR_IMISE *> out;
    for (TElement *e : radky()) {
        auto *r = static_cast<TPlochyDR_IMISE *>(e);
        if (r->nPAS_OHR.trimmed().toUpper() == hledane)
            out.push_back(r);
    }
    return out;
}

// Keeps two separate measures per zone and species: PlochaZaPasmo, the species' share of the
// storey area whatever its damage, and the reduced area and volume in the pollution class.
void TPlochyDR_ImiseMN::pripocti(TOddeleni &odd)
{
    static const CteniHodnoty &plochaEtaze = cteni(TEtaz::staticClass(), "ETAZ_PP");
    static const CteniHodnoty &zastoupeni = cteni(TDrevina::staticClass(), "ZAST");
    static const CteniHodnoty &imise = cteni(TDrevina::staticClass(), "IMISE");
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        const QString pasmo = por.PAS_OHR();
        // The zone is padded to two places and the species to three, so zone "A" with "SM" gives
        // the key "A-SM-".
        const QString z = forest::PadRight(pasmo, 2, QLatin1Char('-'));
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &, TEtaz &etaz) {
            const double etazPP = plochaEtaze.realne(etaz);
            TDrevinaMN *dreviny = etaz.ExistujiciDrevinaMN();
            // A storey without species puts its whole area under the stand-alone mark "-+-", so
            // the zone's area stays complete. The return below ends the work on this storey only.
            if (!dreviny || dreviny->GetCount() == 0) {
                auto *row = radekTypu<TPlochyDR_IMISE>(z + QStringLiteral("-+-"));
                row->nDR_ZKR = QStringLiteral("-+-");
                row->nPAS_OHR = pasmo;
                row->PlochaZaPasmo += etazPP;
                return;
            }
            proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                const QString kod = dr.DR_ZKRVystup();
                auto *row = radekTypu<TPlochyDR_IMISE>(z + forest::PadRight(kod, 3, QLatin1Char('-')));
                row->nDR_ZKR = kod;
                row->nPAS_OHR = pasmo;
                // A share of 60 percent in a storey of 2.5 adds 1.5. This comes before the class
                // is tested, so a species with an unknown class text still counts in its zone and
                // is missing only from the class columns.
                row->PlochaZaPasmo += double(zastoupeni.cele(dr)) * etazPP / 100.0;
                const int trida = TPlochyDR_IMISE::tridaImise(imise.text(dr));
                if (trida < 0)
                    return;
                row->plocha[size_t(trida)] += redukovanaPlocha().realne(dr);
                row->zasoba[size_t(trida)] += int(zasobaDrevinyPoskozeni().cele(dr));
            });
        });
    });
}

PopisTabulky TPlochyDR_ImiseMN::popisTabulky() const
{
    PopisTabulky p{QStringLiteral("imiseDr.db"),
                   {{QStringLiteral("PAS_OHR"), bde::FieldType::String, 2},
                    {QStringLiteral("DR_ZKR"), bde::FieldType::String, 3}},
                   2,
                   QStringLiteral("AAA")};
    // Begins at 1: class 0 is collected in the row but gets no column. The slash is dropped from
    // the name, so "0/1" yields ZASOBA01 and PLOCHA01.
    for (int i = 1; i < kTridImisi; ++i) {
        QString trida = TPlochyDR_IMISE::textTridy(i);
        trida.remove(QLatin1Char('/'));
        p.pole.append({QStringLiteral("ZASOBA") + trida, bde::FieldType::Integer});
        p.pole.append({QStringLiteral("PLOCHA") + trida, bde::FieldType::Float});
    }
    return p;
}

// The loop must keep the bounds and the volume-before-area order of popisTabulky. A row with
// amounts only in class 0 is still exported, with zeros in the class columns.
bde::Row TPlochyDR_ImiseMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyDR_IMISE &>(row);
    bde::Row out{r.nPAS_OHR, r.nDR_ZKR};
    for (int i = 1; i < kTridImisi; ++i) {
        out.append(r.zasoba[size_t(i)]);
        out.append(r.plocha[size_t(i)]);
    }
    return out;
}

} // namespace pluvo
