/*
 * Adds up the areas of stand groups by site classification, in three kinds of result set that
 * share one walk over a compartment's stands and groups. For each group a set derives a key from
 * the forest type, the first set also from a management-set class, finds or makes the row of that
 * key and adds the group's area, so rows grow from compartment to compartment. The second set
 * begins with the rows of a fixed list and keeps a running total besides; the third maps the
 * type's second character to a series. The table methods then turn the rows into records cut to
 * the field widths.
 */
#include "forest/reports/statistics/e_LesniTypy.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/LesniTypyACiloveHS.h"
#include "forest/model/levels/CodeListAccess.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

#include <algorithm>

namespace pluvo {

void ProKazdouSkupinuOddeleni(TOddeleni &odd, const std::function<void(TPorost &, TPorostniSkupina &)> &visit)
{
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        TLesniMnozina *skupiny = por.ExistujiciPorostniSkupinaMN();
        // This return leaves only the visit of the present stand, so a stand without a set of
        // groups is passed over and the walk goes on with the next one.
        if (!skupiny)
            return;
        for (int i = 0; i < skupiny->GetCount(); ++i)
            if (auto *psk = ElementAs<TPorostniSkupina>(skupiny->Get(i)))
                visit(por, *psk);
    });
}

namespace {

// The first storey of a stand group; none when it has no storeys.
TEtaz *prvniEtazSkupiny(TPorostniSkupina &psk)
{
    TLesniMnozina *etaze = psk.ExistujiciEtazMN();
    if (!etaze)
        return nullptr;
    for (int i = 0; i < etaze->GetCount(); ++i)
        if (auto *etaz = ElementAs<TEtaz>(etaze->Get(i)))
            return etaz;
    return nullptr;
}

// The second-to-last character of a text; the whole text when shorter.
QString predposledniZnak(const QString &text)
{
    // The management set "451" gives "5" and "45" gives "4"; a single character is its own class
    // and an empty text stays empty.
    return text.size() < 2 ? text : text.mid(text.size() - 2, 1);
}

// The name of a forest type (two characters: a forest-type group) from
// the plan's code lists; empty when the lists do not know it.
QString nazevLesnihoTypu(const TPorostniSkupina &psk, const QString &kod)
{
    const CodeList seznam = kod.size() == 2 ? CodeList::TB_SLT : CodeList::TB_LT;
    const QString nazev = LookupIfFacade(psk, seznam, QStringLiteral("Kod"), kod, QStringLiteral("POPIS"));
    // An answer that begins with "*" counts as no name, so that it does not get into the name
    // column of the table.
    return nazev.startsWith(QLatin1Char('*')) ? QString() : nazev;
}

struct TrofickaRadaPopis {
    const char *klic;
    const char16_t *text;
    const char *pismena;
};

// No letter stands in two rows, so the first match in TrofickaRada is the sole one, and the order
// here matters only for the order in which inicializace makes the rows. Of the letters A to Z only
// E belongs to no series.
constexpr TrofickaRadaPopis kTrofickeRady[] = {
    {"Extremni", u"Extrémní řada  (X,Z,Y)", "XZY"},
    {"Kysela", u"Kyselá řada  (M,K,N,I)", "MKNI"},
    {"Zivna", u"Živná řada  (S,F,C,B,W,H)", "SFCBWH"},
    {"ObohHumus", u"Řada obohacená humusem /javorová/(D,A,J)", "DAJ"},
    {"ObohVodou", u"Řada obohacená vodou /jasanová/(L,U,V)", "LUV"},
    {"Oglejena", u"Oglejená řada  (O,P,Q)", "OPQ"},
    {"Podmacena", u"Podmáčená řada  (T,G)", "TG"},
    {"Raselina", u"Rašelinná řada  (R)", "R"},
};

} // namespace

// ------------------------------------------------------------ class and type

PLUVO_DEFINE_CLASS(TPlochyLesnichTypu, TOwnerEntity, "LesVypoc")
void TPlochyLesnichTypu::declareProperties(PropertyTable<TPlochyLesnichTypu> &t)
{
    t.field("nLT", &Self::nLT);
    t.field("nCHS", &Self::nCHS);
    t.field("nPlocha", &Self::nPlocha);
    t.readOnly("nSLT", &Self::nSLT);
    t.readOnly("CHS_LT", &Self::CHS_LT);
}

QString TPlochyLesnichTypu::CHS_LT() const
{
    // Class "5" with type "3K1" gives "--53K1". As "-" sorts before the digits, class "5" ("--5")
    // comes before class "45" ("-45"), which unpadded texts would reverse.
    return forest::PadLeft(nCHS, 3, QLatin1Char('-')) + nLT;
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyLesnichTypuMN, TStatistickaMnozina, "LesVypoc")

TPlochyLesnichTypuMN::TPlochyLesnichTypuMN()
{
    SetElementClass(&TPlochyLesnichTypu::staticClass());
    SetPredponaName(QStringLiteral("CHS_LT"));
}

void TPlochyLesnichTypuMN::pripocti(TOddeleni &odd)
{
    pripoctiDleTridy(odd, false);
}

void TPlochyLesnichTypuMN::PripoctiOddeleniCIL_HS()
{
    // This way in is not handed a compartment as pripocti is: it checks the gate itself and asks
    // for the input compartment, and adds nothing when either is missing.
    if (!ProvadetVypocet())
        return;
    if (TOddeleni *odd = inputOddeleni())
        pripoctiDleTridy(*odd, true);
}

// Both ways of classing use the same row keys, so one set must be fed in one way only. Otherwise
// the class "5" of a storey's management set and a target set 5 would add to the same row.
void TPlochyLesnichTypuMN::pripoctiDleTridy(TOddeleni &odd, bool cilovyHS)
{
    // The two property readers are looked up at the first call and kept for all later ones.
    static const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    static const CteniHodnoty &cilHS = cteni(TPorostniSkupina::staticClass(), "CIL_HS");
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        // The storey is looked for before the class is chosen, so a group without storeys is left
        // out of the count by target management set too.
        TEtaz *prvni = prvniEtazSkupiny(psk);
        if (!prvni) {
            // A stand group without storeys has no management set to class
            // it by: named and left out, the run goes on.
            ProtokolRadek(psk.CeleOznaceni() + QStringLiteral("neobsahuje žádnou etáž"));
            return;
        }
        // With a first storey of management set "451" the class is "5"; with cilovyHS set and a
        // target set of 45 it is "45".
        const QString trida = cilovyHS ? QString::number(cilHS.cele(psk)) : predposledniZnak(hs.text(*prvni).trimmed());
        const QString lt = psk.LT().trimmed();
        // The padding to 8 keeps the border between class and type: plainly joined, class "5" with
        // type "3K1" and class "53" with type "K1" would share the key "53K1".
        auto *row = radekTypu<TPlochyLesnichTypu>(forest::PadLeft(trida, 8, QLatin1Char('-')) + lt);
        row->nLT = lt;
        row->nCHS = trida;
        row->nPlocha += psk.Plocha();
    });
}

std::vector<TPlochyLesnichTypu *> TPlochyLesnichTypuMN::RadkyDleCHS_LT() const
{
    std::vector<TPlochyLesnichTypu *> out;
    for (TElement *e : radky())
        out.push_back(static_cast<TPlochyLesnichTypu *>(e));
    // The vector holds pointers to the set's own rows, so a change made through it changes the
    // set. Rows with equal keys keep the order they have in the set.
    std::stable_sort(out.begin(), out.end(),
                     [](const TPlochyLesnichTypu *a, const TPlochyLesnichTypu *b) { return a->CHS_LT() < b->CHS_LT(); });
    return out;
}

PopisTabulky TPlochyLesnichTypuMN::popisTabulky() const
{
    return {QStringLiteral("CHS_LT"),
            {{QStringLiteral("CHS"), bde::FieldType::String, 10},
             {QStringLiteral("LT"), bde::FieldType::String, 10},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            2,
            QStringLiteral("AAA")};
}

bde::Row TPlochyLesnichTypuMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyLesnichTypu &>(row);
    return {r.nCHS.left(10), r.nLT.left(10), r.nPlocha};
}

// ------------------------------------------------------------ forest types

PLUVO_DEFINE_CLASS(TPlochyLesnichTypuDobrevan, TOwnerEntity, "LesVypoc")
void TPlochyLesnichTypuDobrevan::declareProperties(PropertyTable<TPlochyLesnichTypuDobrevan> &t)
{
    t.field("nLT", &Self::nLT);
    t.field("nNazevLT", &Self::nNazevLT);
    t.field("nEkologickaRada", &Self::nEkologickaRada);
    t.field("nPlocha", &Self::nPlocha);
}

PLUVO_DEFINE_CLASS(TPlochyLesnichTypuDobrevanMN, TStatistickaMnozina, "LesVypoc")
void TPlochyLesnichTypuDobrevanMN::declareProperties(PropertyTable<TPlochyLesnichTypuDobrevanMN> &t)
{
    t.add("SumaPlochy", &Self::SumaPlochy, &Self::SetSumaPlochy).stored(false);
}

TPlochyLesnichTypuDobrevanMN::TPlochyLesnichTypuDobrevanMN()
{
    SetElementClass(&TPlochyLesnichTypuDobrevan::staticClass());
    SetPredponaName(QStringLiteral("LT"));
    // A virtual call in a constructor reaches this class's own version, so the listed rows are
    // there before the first compartment is added.
    pripravRadky();
}

void TPlochyLesnichTypuDobrevanMN::pripravRadky()
{
    // The total goes back to zero together with the rows, otherwise SumaPlochy would still hold
    // the areas of an earlier count.
    m_sumaPlochy = 0.0;
    for (const forest::LesniTypRady &t : forest::TabulkaLesnichTypu()) {
        auto *row = radekTypu<TPlochyLesnichTypuDobrevan>(t.kod);
        row->nLT = t.kod;
        row->nEkologickaRada = t.rada;
    }
}

double TPlochyLesnichTypuDobrevanMN::PlochaEkolRady(const QString &rada) const
{
    // The series is compared exactly, and a series without rows gives 0. Rows too small to be
    // written to the table are counted here all the same.
    double s = 0.0;
    for (TElement *e : radky()) {
        const auto *row = static_cast<const TPlochyLesnichTypuDobrevan *>(e);
        if (row->nEkologickaRada == rada)
            s += row->nPlocha;
    }
    return s;
}

void TPlochyLesnichTypuDobrevanMN::pripocti(TOddeleni &odd)
{
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        const QString lt = psk.LT().trimmed();
        // The row is sought in three steps: the full type, then its group, then a new row for the
        // group. A type "3K9" missing from the list adds to "3K" if that row exists, else "3K" is
        // made now and found by later groups.
        auto *row = static_cast<TPlochyLesnichTypuDobrevan *>(existujiciRadek(lt));
        if (!row) {
            // The group as stored when it has two characters, else the
            // first two of the type.
            QString slt = forest::StripBlanks(psk.SLT());
            if (slt.size() < 2)
                slt = lt.left(2);
            row = static_cast<TPlochyLesnichTypuDobrevan *>(existujiciRadek(slt));
            if (!row) {
                row = radekTypu<TPlochyLesnichTypuDobrevan>(slt);
                row->nLT = slt;
                row->nEkologickaRada = forest::EkolRadaDleKodu(slt);
            }
        }
        // The lists are reached through the plan's elements: a row is
        // named when it first gets an area.
        if (!row->nazevHledan) {
            row->nNazevLT = nazevLesnihoTypu(psk, row->nLT);
            row->nazevHledan = true;
        }
        row->nPlocha += psk.Plocha();
        // Row and total grow by the same amount, so SumaPlochy stays the sum of the row areas
        // unless it is set from outside.
        m_sumaPlochy += psk.Plocha();
    });
}

PopisTabulky TPlochyLesnichTypuDobrevanMN::popisTabulky() const
{
    return {QStringLiteral("LT_LT"),
            {{QStringLiteral("LT"), bde::FieldType::String, 5},
             {QStringLiteral("NazevLT"), bde::FieldType::String, 60},
             {QStringLiteral("EkolRada"), bde::FieldType::String, 20},
             {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            0,
            {}};
}

std::vector<bde::Row> TPlochyLesnichTypuDobrevanMN::zaznamy(TElement &row) const
{
    const auto &r = static_cast<const TPlochyLesnichTypuDobrevan &>(row);
    // Only the types that received an area.
    if (r.nPlocha <= 0.0001)
        return {};
    return {{r.nLT.left(5), r.nNazevLT.left(60), r.nEkologickaRada.left(20), r.nPlocha}};
}

// ------------------------------------------------------------ trophic series

PLUVO_DEFINE_CLASS(TPlochyTrofickychRad, TOwnerEntity, "LesVypoc")
void TPlochyTrofickychRad::declareProperties(PropertyTable<TPlochyTrofickychRad> &t)
{
    t.field("nTrofickaRada", &Self::nTrofickaRada);
    t.field("nPlocha", &Self::nPlocha);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPlochyTrofickychRadMN, TStatistickaMnozina, "LesVypoc")

TPlochyTrofickychRadMN::TPlochyTrofickychRadMN()
{
    SetElementClass(&TPlochyTrofickychRad::staticClass());
    SetPredponaName(QStringLiteral("Trof"));
}

void TPlochyTrofickychRadMN::inicializace()
{
    // Each row gets its text at once, so a series that receives no area still has its label in the
    // table.
    for (const TrofickaRadaPopis &r : kTrofickeRady)
        radekTypu<TPlochyTrofickychRad>(QString::fromLatin1(r.klic))->nTrofickaRada = QString::fromUtf16(r.text);
}

bool TPlochyTrofickychRadMN::TrofickaRada(const QString &lt, QString &klic, QString &text)
{
    // On a false answer klic and text are left as the caller passed them.
    if (lt.size() < 2)
        return false;
    // For "3K1" the letter is "K", which gives the key "Kysela"; "3k1" gives the same.
    const QChar pismeno = lt.at(1).toUpper();
    for (const TrofickaRadaPopis &r : kTrofickeRady)
        if (QString::fromLatin1(r.pismena).contains(pismeno)) {
            klic = QString::fromLatin1(r.klic);
            text = QString::fromUtf16(r.text);
            return true;
        }
    return false;
}

void TPlochyTrofickychRadMN::pripocti(TOddeleni &odd)
{
    ProKazdouSkupinuOddeleni(odd, [&](TPorost &, TPorostniSkupina &psk) {
        infoPrubehu([&] { return psk.CeleOznaceni(); });
        const QString lt = psk.LT().trimmed();
        // A type too short to have a letter is passed over without a protocol line, whereas a
        // letter of no series, as in "3E1", is named in the protocol. In both cases the series add
        // up to less than the area of all groups.
        if (lt.size() < 2)
            return;
        QString klic, text;
        if (!TrofickaRada(lt, klic, text)) {
            // Counting it under any series would falsify that series.
            ProtokolRadek(QStringLiteral("Lesní typ \"") + lt + QStringLiteral("\" skupiny ") + psk.CeleOznaceni() +
                          QStringLiteral(" nepatří do žádné trofické řady; jeho plocha se do řad nepočítá."));
            return;
        }
        // The key is the one inicializace uses, so rows made there beforehand are the ones that
        // receive the areas.
        auto *row = radekTypu<TPlochyTrofickychRad>(klic);
        row->nTrofickaRada = text;
        row->nPlocha += psk.Plocha();
    });
}

PopisTabulky TPlochyTrofickychRadMN::popisTabulky() const
{
    return {QStringLiteral("TROF"),
            {{QStringLiteral("TROF_RAD"), bde::FieldType::String, 45}, {QStringLiteral("PLOCHA"), bde::FieldType::Float}},
            0,
            {}};
}

bde::Row TPlochyTrofickychRadMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyTrofickychRad &>(row);
    return {r.nTrofickaRada.left(45), r.nPlocha};
}

} // namespace pluvo
