/*
 * Builds three small statistics from the plan, one compartment at a time. Each pripocti walks the
 * levels below the compartment, asks radekTypu for the row belonging to a key and adds to the sums
 * held there, so passing the same compartment twice counts it twice. Two of the sets get their
 * starting rows from Inicializace, the afforestation set from pripravRadky. For the export,
 * popisTabulky describes the columns and zaznam turns a row into values, and the two must agree in
 * order and number.
 */
#include "forest/reports/statistics/e_PevneRadky.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

namespace pluvo {

namespace {

// A storey's value read by name, through the reader kept for it.
double realnaHodnotaEtaze(const TEtaz &etaz, const char *name)
{
    // The property is found by a plain string, so the compiler cannot catch a misspelt name.
    return cteni(TEtaz::staticClass(), name).realne(etaz);
}

// Row keys and row texts at once. pripocti spells the same names as literals, so a name changed
// only here would send the areas to a different row from the one Inicializace set up.
const char *const kVychovneZasahy[] = {"PROREZAVKA", "PROBIRKAdo40", "PROBIRKAnad40", "CELKEM"};
// The levels from the top down. As above, pripocti repeats these names as literals and both places
// must change together.
const char *const kUrovne[] = {"ODDELENI", "DILEC", "POROST", "SKUPINA", "ETAZ", "DREVINA"};

// A null set counts as an empty one, so callers can pass the result of an Existujici... method
// directly. The elements are handed on uncast; the callback has to check their class itself.
template <typename Fn> void proKazdyPrvek(TLesniMnozina *set, Fn fn)
{
    if (!set)
        return;
    for (int i = 0; i < set->GetCount(); ++i)
        fn(set->Get(i));
}

} // namespace

PLUVO_DEFINE_CLASS(TPlochyZAl_DRUH, TOwnerEntity, "LesVypoc")
void TPlochyZAl_DRUH::declareProperties(PropertyTable<TPlochyZAl_DRUH> &t)
{
    t.field("nZAl_DRUH", &Self::nZAl_DRUH);
    t.field("nZAl_DRUH_nazev", &Self::nZAl_DRUH_nazev);
    t.field("nPlocha", &Self::nPlocha);
}

PLUVO_DEFINE_CLASS(TPlochyVychZasah, TOwnerEntity, "LesVypoc")
void TPlochyVychZasah::declareProperties(PropertyTable<TPlochyVychZasah> &t)
{
    t.field("nVychZasah", &Self::nVychZasah);
    t.field("nPlocha", &Self::nPlocha);
    t.field("nPlochaNaleh", &Self::nPlochaNaleh);
}

PLUVO_DEFINE_CLASS(TPlochyAPocetJPRL, TOwnerEntity, "LesVypoc")
void TPlochyAPocetJPRL::declareProperties(PropertyTable<TPlochyAPocetJPRL> &t)
{
    t.field("nJPRL", &Self::nJPRL);
    t.field("nPocet", &Self::nPocet);
    t.field("nPlocha", &Self::nPlocha);
}

// ------------------------------------------------------------ afforestation

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyZAl_DRUHMN, TStatistickaMnozina, "LesVypoc")

TPlochyZAl_DRUHMN::TPlochyZAl_DRUHMN()
{
    SetElementClass(&TPlochyZAl_DRUH::staticClass());
    SetPredponaName(QStringLiteral("ZAl_DRUH"));
    // Virtual dispatch in a constructor does not reach an override in a class derived further; the
    // qualified call makes plain which version runs here.
    TPlochyZAl_DRUHMN::pripravRadky();
}

// Puts a row in place for each listed kind, so that a kind without any area is present too. The
// areas are left untouched; pripocti adds to these same rows by using the bare code as the key.
void TPlochyZAl_DRUHMN::pripravRadky()
{
    static const char *const kDruhy[][2] = {
        {"1", "Zalesnění na holině z těžby"},
        {"2", "Opakované zalesnění (vylepšení)"},
        {"3", "Zalesňovací úkol z umístěné těžby v LHP"},
        {"4", "Zalesnění na holině z nesouladu kultur (0z)"},
        {"5", "Zalesnění z podsadeb pod porostem"},
    };
    for (const auto &druh : kDruhy) {
        auto *row = radekTypu<TPlochyZAl_DRUH>(QString::fromLatin1(druh[0]));
        row->nZAl_DRUH = QString::fromLatin1(druh[0]);
        // The names contain accented letters and must be decoded as UTF-8; the codes are plain
        // digits, for which Latin-1 is enough.
        row->nZAl_DRUH_nazev = QString::fromUtf8(druh[1]);
    }
}

void TPlochyZAl_DRUHMN::pripocti(TOddeleni &odd)
{
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        const double plocha = etaz.ZAL_P();
        // The negated comparison also skips a NaN area, which a plain "<= 0.001" would let through
        // into the sum.
        if (!(plocha > 0.001))
            return;
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        const QString druh = etaz.ZAL_DRUH_ETAZ();
        // An area of 1.5 with the code "2" goes to the row prepared under "2". A code outside the
        // prepared ones gets a row of its own, whose nZAl_DRUH_nazev stays empty because only
        // pripravRadky fills it.
        auto *row = radekTypu<TPlochyZAl_DRUH>(druh);
        row->nZAl_DRUH = druh;
        row->nPlocha += plocha;
    });
}

PopisTabulky TPlochyZAl_DRUHMN::popisTabulky() const
{
    return {QStringLiteral("Zal_DR.db"),
            {{QStringLiteral("ZAl_DRUH"), bde::FieldType::String, 3}, {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            1,
            QStringLiteral("AAA")};
}

// Values in the column order of popisTabulky; the kind's name is not exported. The unchecked cast
// relies on the element class set in the constructor.
bde::Row TPlochyZAl_DRUHMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyZAl_DRUH &>(row);
    return {r.nZAl_DRUH, r.nPlocha};
}

// ------------------------------------------------------------ cleanings and thinnings

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyVychZasahMN, TStatistickaMnozina, "LesVypoc")

TPlochyVychZasahMN::TPlochyVychZasahMN()
{
    SetElementClass(&TPlochyVychZasah::staticClass());
    SetPredponaName(QStringLiteral("VychZasah"));
}

// Assigns zeros instead of adding, so it has to run before counting: a call after pripocti would
// discard the sums of these rows. The constructor does not call it.
void TPlochyVychZasahMN::Inicializace()
{
    for (const char *name : kVychovneZasahy) {
        auto *row = radekTypu<TPlochyVychZasah>(QString::fromLatin1(name));
        row->nVychZasah = QString::fromLatin1(name);
        row->nPlocha = 0.0;
        row->nPlochaNaleh = 0.0;
    }
}

void TPlochyVychZasahMN::pripocti(TOddeleni &odd)
{
    // An urgent area goes into both sums, so nPlochaNaleh is a part of nPlocha and not an addition
    // to it. An urgent 2.0 and a non-urgent 3.0 give 5.0 and 2.0.
    auto pricti = [this](const char *name, double plocha, bool nalehava) {
        auto *row = radekTypu<TPlochyVychZasah>(QString::fromLatin1(name));
        row->nVychZasah = QString::fromLatin1(name);
        row->nPlocha += plocha;
        if (nalehava)
            row->nPlochaNaleh += plocha;
    };
    proKazdouEtaz(odd, [&](TEtaz &etaz) {
        infoPrubehu([&] { return etaz.CeleOznaceni(); });
        const double prorezavka = realnaHodnotaEtaze(etaz, "PRO_P");
        if (prorezavka > 0) {
            // Only the exact text "1" means urgent; a blank or another value leaves the area in
            // the total sum alone.
            const bool nal = cteni(TEtaz::staticClass(), "PRO_NAL").text(etaz) == QLatin1String("1");
            pricti("PROREZAVKA", prorezavka, nal);
            // CELKEM adds up measures, not ground: a storey with 1.0 of cleaning and 2.0 of
            // thinning contributes 3.0 to it, even where both fall on the same place.
            pricti("CELKEM", prorezavka, nal);
        }
        const double probirka = realnaHodnotaEtaze(etaz, "TV_P");
        if (probirka > 0) {
            const bool nal = cteni(TEtaz::staticClass(), "TV_NAL").text(etaz) == QLatin1String("1");
            // Age 40 itself still belongs to the younger group; 41 is the first age in the older
            // one.
            pricti(cteni(TEtaz::staticClass(), "VEK").cele(etaz) <= 40 ? "PROBIRKAdo40" : "PROBIRKAnad40", probirka, nal);
            pricti("CELKEM", probirka, nal);
        }
    });
}

PopisTabulky TPlochyVychZasahMN::popisTabulky() const
{
    return {QStringLiteral("VychZas.db"),
            {{QStringLiteral("VZasah"), bde::FieldType::String, 30},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float},
             {QStringLiteral("PLOCHANal"), bde::FieldType::Float}},
            0,
            {}};
}

bde::Row TPlochyVychZasahMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyVychZasah &>(row);
    return {r.nVychZasah, r.nPlocha, r.nPlochaNaleh};
}

// ------------------------------------------------------------ spatial units

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyAPocetJPRLMN, TStatistickaMnozina, "LesVypoc")

TPlochyAPocetJPRLMN::TPlochyAPocetJPRLMN()
{
    SetElementClass(&TPlochyAPocetJPRL::staticClass());
    SetPredponaName(QStringLiteral("PocetJPRL"));
}

// Resets the counts and areas to 0, so it too belongs before the first pripocti.
void TPlochyAPocetJPRLMN::Inicializace()
{
    for (const char *name : kUrovne) {
        auto *row = radekTypu<TPlochyAPocetJPRL>(QString::fromLatin1(name));
        row->nJPRL = QString::fromLatin1(name);
        row->nPocet = 0;
        row->nPlocha = 0.0;
    }
}

// Descends level by level because the units are counted at each level, also those with nothing
// below them, such as a stand without groups. An element of an unexpected class is skipped
// together with everything under it.
void TPlochyAPocetJPRLMN::pripocti(TOddeleni &odd)
{
    auto pricti = [this](const char *name, int pocet, double plocha) {
        auto *row = radekTypu<TPlochyAPocetJPRL>(QString::fromLatin1(name));
        row->nJPRL = QString::fromLatin1(name);
        row->nPocet += pocet;
        row->nPlocha += plocha;
    };
    pricti("ODDELENI", 1, odd.PlochaPUPFL());
    proKazdyPrvek(odd.ExistujiciDilecMN(), [&](TElement *d) {
        auto *dil = ElementAs<TDilec>(d);
        if (!dil)
            return;
        pricti("DILEC", 1, dil->PlochaPUPFL());
        proKazdyPrvek(dil->ExistujiciPorostMN(), [&](TElement *p) {
            auto *por = ElementAs<TPorost>(p);
            if (!por)
                return;
            pricti("POROST", 1, por->PlochaPUPFL());
            proKazdyPrvek(por->ExistujiciPorostniSkupinaMN(), [&](TElement *s) {
                auto *psk = ElementAs<TPorostniSkupina>(s);
                if (!psk)
                    return;
                pricti("SKUPINA", 1, psk->Plocha());
                proKazdyPrvek(psk->ExistujiciEtazMN(), [&](TElement *e) {
                    auto *etaz = ElementAs<TEtaz>(e);
                    if (!etaz)
                        return;
                    pricti("ETAZ", 1, realnaHodnotaEtaze(*etaz, "ETAZ_PP"));
                    int druhu = 0;
                    proKazdouDrevinu(*etaz, [&](TDrevina &) { ++druhu; });
                    // A storey without species still counts as one species row, one with three
                    // species as three. The area passed is 0.0, so the DREVINA row carries a
                    // number only.
                    pricti("DREVINA", druhu == 0 ? 1 : druhu, 0.0);
                });
            });
        });
    });
}

PopisTabulky TPlochyAPocetJPRLMN::popisTabulky() const
{
    return {QStringLiteral("PocJPRL.db"),
            {{QStringLiteral("JPRL"), bde::FieldType::String, 25},
             {QStringLiteral("POCET"), bde::FieldType::Integer},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            0,
            {}};
}

bde::Row TPlochyAPocetJPRLMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyAPocetJPRL &>(row);
    // Unlike the other two sets, this one reports each row by name while it is being turned into a
    // record.
    info(QStringLiteral("Vkládám ") + row.GetName());
    return {r.nJPRL, r.nPocet, r.nPlocha};
}

} // namespace pluvo
