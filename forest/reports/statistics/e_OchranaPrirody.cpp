/*
 * Adds up the areas of stand groups, treeless areas, other plots and other land by
 * nature-protection designation, in one set over the whole unit and in another split by
 * organisational levels and compartment. Each areal element is turned into a list of designations;
 * for each of them a row is found through a hash of identity keys or made, and the element's area
 * is added. The second set also records which elements fell into a row, and once a compartment is
 * complete it condenses them into a short coverage text. Rows are sorted before they are written,
 * and single kinds can be picked out into sorted sets of their own.
 */
#include "forest/reports/statistics/e_OchranaPrirody.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <charconv>
#include <iterator>
#include <optional>

namespace pluvo {

namespace {

// Identity keys of the rows: the parts joined by a character no code or
// level text holds, so that no two identities share a key.
constexpr QChar kOddelovacKlice(0x1f);

// Joins kind, code and zone into an identity key. The text in `dale` follows the zone directly, so
// it has to begin with its own separator, as klicUrovni does. The 13 reserved characters are two
// separators and the 11 characters of the longest int, "-2147483648".
QString klicOznaceni(const QString &druh, int kod, const QString &zona, const QString &dale = QString())
{
    QString klic;
    klic.reserve(druh.size() + zona.size() + dale.size() + 13);
    klic.append(druh);
    klic.append(kOddelovacKlice);
    char cislice[16];
    // The buffer holds any int, so the error result needs no test. No closing zero is written,
    // hence the length is taken from the end pointer.
    const auto [konec, chyba] = std::to_chars(std::begin(cislice), std::end(cislice), kod);
    (void)chyba;
    klic.append(QLatin1String(cislice, konec - cislice));
    klic.append(kOddelovacKlice);
    klic.append(zona);
    klic.append(dale);
    return klic;
}

// `text` appended to `out`, padded on the left with "-" to `width` (a
// longer text is appended whole). The sort keys are made for every row
// at every sort: built in one string, without a string per piece.
void doplnZleva(QString &out, qsizetype delka, int width)
{
    if (delka < width)
        out.resize(out.size() + (width - delka), QLatin1Char('-'));
}

void pripojZarovnane(QString &out, QStringView text, int width)
{
    doplnZleva(out, text.size(), width);
    out.append(text);
}

void pripojZarovnane(QString &out, int cislo, int width)
{
    char cislice[16];
    const auto [konec, chyba] = std::to_chars(std::begin(cislice), std::end(cislice), cislo);
    (void)chyba;
    doplnZleva(out, konec - cislice, width);
    out.append(QLatin1String(cislice, konec - cislice));
}

// Builds the sort key: kind "NP", code 12 and zone "A" give "---NP--------12A". The fixed widths
// let codes of different length sort by value, as "-" comes before the digits. `dalsich` only
// reserves room for what the caller will append.
QString klicRazeniOchrany(const QString &druh, int kod, const QString &zona, qsizetype dalsich = 0)
{
    QString klic;
    klic.reserve(15 + zona.size() + dalsich);
    pripojZarovnane(klic, druh, 5);
    pripojZarovnane(klic, kod, 10);
    klic.append(zona);
    return klic;
}

// The kind of areal element by its class; none for a class that holds no
// area of its own in these sets (a parcel part).
std::optional<DruhPlochy> druhPlochyOchrany(const TLesniPlosnyPrvek &e)
{
    if (ElementAs<const TPorostniSkupina>(&e))
        return DruhPlochy::Skupina;
    if (ElementAs<const TBezlesi>(&e))
        return DruhPlochy::Bezlesi;
    if (ElementAs<const TJinyPozemek>(&e))
        return DruhPlochy::JinyPozemek;
    if (ElementAs<const TOstatni>(&e))
        return DruhPlochy::Ostatni;
    return std::nullopt;
}

// The element's area added to the area of its kind of a row of either set.
template <typename R> void pripoctiPlochuOchrany(R &row, DruhPlochy druh, double plocha)
{
    // The row type is a template parameter because both kinds of row carry the same four area
    // fields; an element adds to exactly one of them.
    switch (druh) {
    case DruhPlochy::Skupina:
        row.porPuda += plocha;
        break;
    case DruhPlochy::Bezlesi:
        row.Bzl_Pl += plocha;
        break;
    case DruhPlochy::JinyPozemek:
        row.Jine_Pl += plocha;
        break;
    case DruhPlochy::Ostatni:
        row.Ost_PL += plocha;
        break;
    }
}

// The designation of an element in a protocol line.
QString oznaceniPrvkuOchrany(const TLesniPlosnyPrvek *e)
{
    if (!e)
        return QString();
    if (auto *psk = ElementAs<const TPorostniSkupina>(e))
        return psk->CeleOznaceni();
    if (auto *bzl = ElementAs<const TBezlesi>(e))
        return bzl->CeleOznaceni();
    if (auto *jp = ElementAs<const TJinyPozemek>(e))
        return jp->CeleOznaceni();
    if (auto *ost = ElementAs<const TOstatni>(e))
        return ost->CeleOznaceni();
    // An element of some other class has no designation of this kind, so its plain name is given;
    // a null element gives an empty text.
    return e->GetName();
}

// A failure while a row was found or made: one protocol line with the
// step reached, the designation and the element; the element adds nothing.
void hlasChybuRadkuOchrany(int krok, const QString &druh, int kod, const TLesniPlosnyPrvek *prvek,
                           const QString &duvod)
{
    // A failure at step 11 for kind "PP" and code 12 begins "najdiNeboVytvorPrvekOchr chyba č.:11
    // (PP 12", followed by the element, if there is one, and the reason.
    QString radek = QStringLiteral("najdiNeboVytvorPrvekOchr chyba č.:") + QString::number(krok) +
                    QStringLiteral(" (") + druh + QLatin1Char(' ') + QString::number(kod);
    if (prvek)
        radek += QStringLiteral(", prvek ") + oznaceniPrvkuOchrany(prvek);
    radek += QStringLiteral("): ") + duvod + QStringLiteral(" Plocha prvku se nezapočítává.");
    ProtokolRadek(radek);
}

// The row of an identity key among those the hash holds, or a new row
// appended to the set, named by the designation's sort key and given its
// values by `vypln` (the designation's name is asked of `jmeno` only then). A failure (the set does not take the row, no memory)
// is one protocol line naming the step reached and the element; the row is
// not added and the answer is none.
template <typename R, typename Jmeno, typename Vypln>
R *najdiNeboVytvorRadekOchrany(TLesniMnozina &set, QHash<QString, WeakRef<R>> &radky, const QString &klic,
                               const OznaceniOchrany &oznaceni, Jmeno &&jmeno, const TLesniPlosnyPrvek *prvek,
                               Vypln &&vypln)
{
    // The number tells the protocol how far the work got: 2 and 5 while looking the row up, 10
    // while making it, 11 while putting it into the set, 12 while filling it and 20 while entering
    // it in the hash. Each value is set before its step starts, so an exception reports the step
    // that threw.
    int krok = 1;
    try {
        krok = 2;
        if (auto it = radky.constFind(klic); it != radky.constEnd()) {
            krok = 5;
            // A row freed by another road since it was made is made anew.
            R *row = it.value().get();
            // The owner is tested as well as the reference: a row that still lives but no longer
            // has this set as its first owner must not receive areas meant for this set.
            if (row && row->GetOwnersCount() > 0 && row->GetOwnerEntity(0) == &set)
                return row;
        }
        krok = 10;
        auto row = std::make_unique<R>();
        // The name holds kind, code and zone but no levels or compartment, so in the set by
        // compartments several rows can bear the same name. A row is identified by its key in the
        // hash, not by its name.
        row->SetName(set.PredponaName() + QLatin1Char(' ') +
                     klicRazeniOchrany(oznaceni.druh, oznaceni.kod, oznaceni.zona));
        krok = 11;
        // The class is tested before the row is added, so that a refusal becomes an exception with
        // a readable reason, which the handler below writes to the protocol.
        if (!set.JeTypemProMnozinu(row.get()))
            throw EPluvoError(QStringLiteral("množina \"") + set.GetName() +
                              QStringLiteral("\" nepřijímá řádky třídy ") + row->ClassName() +
                              QLatin1Char('.'));
        // The unique_ptr gives the row up only after AddElement has returned; if that call throws,
        // the row is still freed here.
        set.AddElement(row.get());
        R *novy = row.release();
        krok = 12;
        novy->OchrJmeno = jmeno();
        novy->OchrPrir = oznaceni.druh;
        novy->SpecOchr = oznaceni.kod;
        novy->Zona = oznaceni.zona;
        vypln(*novy);
        krok = 20;
        // Inserting under a key already present replaces its value, so a row made anew takes the
        // place of the stale reference.
        radky.insert(klic, novy);
        return novy;
    } catch (const std::exception &e) {
        hlasChybuRadkuOchrany(krok, oznaceni.druh, oznaceni.kod, prvek, ExceptionText(e));
        return nullptr;
    }
}

// The rows of a set of one kind (compared upper-cased without blanks) into
// a new set of the same class, sorted ascending by `klic`.
template <typename S, typename R> std::unique_ptr<S> vyberRadkuOchrany(const std::vector<TElement *> &radky,
                                                                       const QString &druh, const char *klic)
{
    // The selection holds the same row objects as the source set, not copies: a change to a row
    // shows in both. `klic` must be the name of a declared property of the row class, as the sort
    // reads it by name.
    auto vyber = std::make_unique<S>();
    const QString hledany = forest::StripBlanks(druh).toUpper();
    for (TElement *e : radky)
        if (forest::StripBlanks(static_cast<R *>(e)->OchrPrir).toUpper() == hledany)
            vyber->AddElement(e);
    vyber->setridPodlePropertyString(QString::fromLatin1(klic), true);
    return vyber;
}

// The national-park zone: the 2020 letter, else the letter of the older
// zone number 1 to 4, else "0".
QString zonaNarodnihoParku(const TLesniPlosnyPrvek &e)
{
    const QString zona = e.NP_Z_KOD_2020();
    // The older number counts only when the 2020 zone is empty or "0". Number 2 then gives 'A' +
    // 1, that is "B", and 4 gives "D"; a number outside 1 to 4 leaves the zone at "0".
    if ((zona.isEmpty() || zona == QLatin1String("0")) && e.FNP_Z_KOD1 >= 1 && e.FNP_Z_KOD1 <= 4)
        return QString(QChar(u'A' + (e.FNP_Z_KOD1 - 1)));
    return zona.isEmpty() ? QStringLiteral("0") : zona;
}

// Where the name of a designation comes from: the index-th entry of a code
// set, the index-th special status of the stand, or the element's single
// code of the kind.
enum class ZdrojJmena { EVL, NPP, NPR, ZvlSt, PO, CHKO, NP, PP, PR, SCHU };

// A designation whose name is read only when a row is made for it: most
// designations of an element land in a row that already has its name.
struct OznaceniBezJmena {
    OznaceniOchrany oznaceni;
    ZdrojJmena zdroj;
    // Used by the sources that are read by index, the three code sets and the special statuses;
    // the single codes leave it at 0.
    int poradi = 0;
};

// A code set's entries in set order.
void oznaceniZeSadyKodu(std::vector<OznaceniBezJmena> &out, const QString &druh, ZdrojJmena zdroj,
                        TNasobny_LongIntMN *sada, const QString &nula)
{
    if (!sada)
        return;
    // The position in the set is stored, not the count of entries accepted, because jmenoOznaceni
    // later hands it back to functions that read the set by index.
    for (int i = 0; i < sada->GetCount(); ++i)
        if (auto *kod = ElementAs<TNasobny_LongInt>(sada->Get(i)))
            out.push_back({{druh, kod->CISLO_LongInt(), QString(), nula}, zdroj, i});
}

// The designations of an element in their fixed order, without names.
std::vector<OznaceniBezJmena> oznaceniPrvkuBezJmen(TLesniPlosnyPrvek &e)
{
    static const QString evl = QStringLiteral("EVL"), npp = QStringLiteral("NPP"), npr = QStringLiteral("NPR"),
                         zvlSt = QStringLiteral("ZvlSt"), po = QStringLiteral("PO"), chko = QStringLiteral("CHKO"),
                         np = QStringLiteral("NP"), pp = QStringLiteral("PP"), pr = QStringLiteral("PR"),
                         schu = QStringLiteral("SCHU"), nula = QStringLiteral("0");
    // An element can have several designations at once. With two different EVL codes and a CHKO
    // code in zone 3 the list has three entries: the two EVL codes in set order, both with zone
    // "0", then the CHKO code with zone "3".
    std::vector<OznaceniBezJmena> out;
    oznaceniZeSadyKodu(out, evl, ZdrojJmena::EVL, e.ExistujiciEVL_KODmn(), nula);
    oznaceniZeSadyKodu(out, npp, ZdrojJmena::NPP, e.ExistujiciNPP_KODmn(), nula);
    oznaceniZeSadyKodu(out, npr, ZdrojJmena::NPR, e.ExistujiciNPR_KODmn(), nula);
    // The special statuses are the stand's: they hold for every areal
    // element of it.
    if (TPorost *por = e.OwnerPorost())
        if (TZvlStMN *statuty = por->ExistujiciZvlStMn())
            for (int i = 0; i < statuty->GetCount(); ++i)
                if (auto *st = ElementAs<TZvlSt>(statuty->Get(i)))
                    out.push_back({{zvlSt, forest::DigitsToInt(st->ZVL_STATUT()), QString(), nula},
                                   ZdrojJmena::ZvlSt, i});
    // From here on each kind has a single code in the element, and a code of 0 or less means that
    // the element has no such designation. Only CHKO and NP carry a zone of their own; the others
    // get "0" to fill that part of the key.
    if (e.FPO_KOD > 0)
        out.push_back({{po, e.FPO_KOD, QString(), nula}, ZdrojJmena::PO});
    if (e.FCHKO_KOD > 0)
        out.push_back({{chko, e.FCHKO_KOD, QString(), QString::number(e.FCHKO_Z_KOD)}, ZdrojJmena::CHKO});
    if (e.FNP_KOD > 0)
        out.push_back({{np, e.FNP_KOD, QString(), zonaNarodnihoParku(e)}, ZdrojJmena::NP});
    if (e.FPP_KOD > 0)
        out.push_back({{pp, e.FPP_KOD, QString(), nula}, ZdrojJmena::PP});
    if (e.FPR_KOD > 0)
        out.push_back({{pr, e.FPR_KOD, QString(), nula}, ZdrojJmena::PR});
    if (e.FSCHU_KOD > 0)
        out.push_back({{schu, e.FSCHU_KOD, QString(), nula}, ZdrojJmena::SCHU});
    return out;
}

// A new row of the stand-group set given its levels, compartment and level
// names.
void vyplnUrovne(TSkupinyOchrPrir &row, const QString &u1, const QString &u2, const QString &u3, int odd,
                 const QString &n1, const QString &n2, const QString &n3)
{
    row.OrgUR1Och = u1;
    row.OrgUR2Och = u2;
    row.OrgUR3Och = u3;
    row.OddOch = odd;
    row.OrgUR1OchNazev = n1;
    row.OrgUR2OchNazev = n2;
    row.OrgUR3OchNazev = n3;
}

// The name of a designation of the element from the code lists.
QString jmenoOznaceni(TLesniPlosnyPrvek &e, const OznaceniBezJmena &o)
{
    switch (o.zdroj) {
    case ZdrojJmena::EVL:
        return e.GetIEVL_Nazev(o.poradi);
    case ZdrojJmena::NPP:
        return e.GetINPP_Nazev(o.poradi);
    case ZdrojJmena::NPR:
        return e.GetINPR_Nazev(o.poradi);
    case ZdrojJmena::ZvlSt:
        // Nothing is tested for null here: a designation with this source arises only from an
        // existing stand, an existing status set and an entry of the right class at this index.
        // The name must therefore be read from the same element, before its status set changes.
        return static_cast<TZvlSt *>(e.OwnerPorost()->ExistujiciZvlStMn()->Get(o.poradi))->ZVL_STATUT_nazevZkr();
    case ZdrojJmena::PO:
        return e.PO_Nazev();
    case ZdrojJmena::CHKO:
        return e.CHKO_Nazev();
    case ZdrojJmena::NP:
        return e.NP_Nazev();
    case ZdrojJmena::PP:
        return e.PP_Nazev();
    case ZdrojJmena::PR:
        return e.PR_Nazev();
    case ZdrojJmena::SCHU:
        return e.SCHU_Nazev();
    }
    return QString();
}

} // namespace

std::vector<OznaceniOchrany> OznaceniOchranyPrvku(TLesniPlosnyPrvek &e)
{
    std::vector<OznaceniOchrany> out;
    for (OznaceniBezJmena &o : oznaceniPrvkuBezJmen(e)) {
        // The name has to be read before the move on the next line empties the designation. Unlike
        // the two result sets, which read a name only for a new row, this list reads the name of
        // each designation.
        o.oznaceni.jmeno = jmenoOznaceni(e, o);
        out.push_back(std::move(o.oznaceni));
    }
    return out;
}

// The same ten kinds that oznaceniPrvkuBezJmen produces, in another order. A kind added there has
// to be entered here as well, and needs its ZdrojJmena value and its case in jmenoOznaceni.
const QStringList &DruhyOchranyVSestavach()
{
    static const QStringList druhy = {QStringLiteral("CHKO"), QStringLiteral("NP"),   QStringLiteral("ZvlSt"),
                                      QStringLiteral("NPR"),  QStringLiteral("PR"),   QStringLiteral("PP"),
                                      QStringLiteral("NPP"),  QStringLiteral("SCHU"), QStringLiteral("PO"),
                                      QStringLiteral("EVL")};
    return druhy;
}

// ------------------------------------------------------------ rows

PLUVO_DEFINE_CLASS(TPlochyOchrPrir, TOwnerEntity, "LesVypoc")
void TPlochyOchrPrir::declareProperties(PropertyTable<TPlochyOchrPrir> &t)
{
    t.field("OchrPrir", &Self::OchrPrir);
    t.field("SpecOchr", &Self::SpecOchr);
    t.field("OchrJmeno", &Self::OchrJmeno);
    t.field("Zona", &Self::Zona);
    t.field("porPuda", &Self::porPuda);
    t.field("Bzl_Pl", &Self::Bzl_Pl);
    t.field("Jine_Pl", &Self::Jine_Pl);
    t.field("Ost_PL", &Self::Ost_PL);
    // The sort calls in this set name this property as text, so renaming it means changing those
    // texts too; the compiler does not check them.
    t.readOnly("OchrPrir_SpecOchr_Zona", &Self::OchrPrir_SpecOchr_Zona);
}

QString TPlochyOchrPrir::OchrPrir_SpecOchr_Zona() const
{
    return klicRazeniOchrany(OchrPrir, SpecOchr, Zona);
}

PLUVO_DEFINE_CLASS(TDilPorPSK, TOwnerEntity, "LesVypoc")
void TDilPorPSK::declareProperties(PropertyTable<TDilPorPSK> &t)
{
    t.field("Dil", &Self::Dil);
    t.field("Por", &Self::Por);
    t.field("Psk", &Self::Psk);
    t.readOnly("DilPor", &Self::DilPor);
}

PLUVO_DEFINE_CLASS_NOPROPS(TDilPorPskMN, TLesniMnozina, "LesVypoc")

TDilPorPskMN::TDilPorPskMN()
{
    SetElementClass(&TDilPorPSK::staticClass());
    SetPredponaName(QStringLiteral("DilPorPSK"));
}

PLUVO_DEFINE_CLASS(TSkupinyOchrPrir, TOwnerEntity, "LesVypoc")
void TSkupinyOchrPrir::declareProperties(PropertyTable<TSkupinyOchrPrir> &t)
{
    t.field("OchrPrir", &Self::OchrPrir);
    t.field("SpecOchr", &Self::SpecOchr);
    t.field("OchrJmeno", &Self::OchrJmeno);
    t.field("Zona", &Self::Zona);
    t.field("OrgUR1Och", &Self::OrgUR1Och);
    t.field("OrgUR2Och", &Self::OrgUR2Och);
    t.field("OrgUR3Och", &Self::OrgUR3Och);
    t.field("OrgUR1OchNazev", &Self::OrgUR1OchNazev);
    t.field("OrgUR2OchNazev", &Self::OrgUR2OchNazev);
    t.field("OrgUR3OchNazev", &Self::OrgUR3OchNazev);
    t.readOnly("OrgUROchNazvy", &Self::OrgUROchNazvy);
    t.field("OddOch", &Self::OddOch);
    t.field("ZkrDilPorPSK", &Self::ZkrDilPorPSK);
    t.field("porPuda", &Self::porPuda);
    t.field("Bzl_Pl", &Self::Bzl_Pl);
    t.field("Jine_Pl", &Self::Jine_Pl);
    t.field("Ost_PL", &Self::Ost_PL);
    t.readOnly("OchrPrir_SpecOchr_Zona_Orgur_ODD", &Self::OchrPrir_SpecOchr_Zona_Orgur_ODD);
    t.field("DilPorPskMN", &Self::m_dilPorPskMN);
}

TSkupinyOchrPrir::TSkupinyOchrPrir()
{
    // The set of covered elements is made with the row, so pripoctiPrvek can add an entry as soon
    // as it has a new row.
    m_dilPorPskMN.getOrCreate(*this, QStringLiteral("DilPorPskMN"));
}

QString TSkupinyOchrPrir::OrgUROchNazvy() const
{
    QStringList nazvy;
    // Names that are empty or begin with "*" are left out together with their comma: "Sever", an
    // empty text and "Revír 3" give "Sever,Revír 3".
    for (const QString *nazev : {&OrgUR1OchNazev, &OrgUR2OchNazev, &OrgUR3OchNazev})
        if (!nazev->isEmpty() && !nazev->startsWith(QLatin1Char('*')))
            nazvy << *nazev;
    return nazvy.join(QLatin1Char(','));
}

QString TSkupinyOchrPrir::OchrPrir_SpecOchr_Zona_Orgur_ODD() const
{
    // The 19 characters are three levels padded to 5 and the compartment padded to 4. For "NP",
    // 12, zone "A", levels 1, 2, 3 and compartment 45 the key is
    // "---NP--------12A----1----2----3--45".
    QString klic = klicRazeniOchrany(OchrPrir, SpecOchr, Zona, 19);
    pripojZarovnane(klic, OrgUR1Och, 5);
    pripojZarovnane(klic, OrgUR2Och, 5);
    pripojZarovnane(klic, OrgUR3Och, 5);
    pripojZarovnane(klic, OddOch, 4);
    return klic;
}

// ------------------------------------------------------------ areas by designation

PLUVO_DEFINE_CLASS(TPlochyOchrPrirMN, TStatistickaMnozina, "LesVypoc")
void TPlochyOchrPrirMN::declareProperties(PropertyTable<TPlochyOchrPrirMN> &t)
{
    t.add("plochaLHC", &Self::plochaLHC, &Self::SetplochaLHC).stored(false);
}

TPlochyOchrPrirMN::TPlochyOchrPrirMN()
{
    SetElementClass(&TPlochyOchrPrir::staticClass());
    SetPredponaName(QStringLiteral("PlOchrPrir"));
}

void TPlochyOchrPrirMN::pripravRadky()
{
    // The unit's area and the index of rows start again together, so that no area or row reference
    // of an earlier count is carried over.
    m_plochaLHC = 0.0;
    m_radkyDleOznaceni.clear();
}

void TPlochyOchrPrirMN::pripocti(TOddeleni &odd)
{
    // Every areal element is in the unit's area, with or without a
    // designation.
    m_plochaLHC += odd.PlochaPUPFL() + odd.PlochaOSTATNI();
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        proKazdyPlosnyPrvek(por, true,
                            [&](TLesniPlosnyPrvek &e, DruhPlochy) { PripoctiLesniPlosnyPrvek(e); });
    });
}

void TPlochyOchrPrirMN::PripoctiLesniPlosnyPrvek(TLesniPlosnyPrvek &VPrv)
{
    // The kind comes from the element itself and not from the walk, because this method also takes
    // an element on its own.
    const std::optional<DruhPlochy> druh = druhPlochyOchrany(VPrv);
    if (!druh)
        return;
    const std::vector<OznaceniBezJmena> oznaceni = oznaceniPrvkuBezJmen(VPrv);
    if (oznaceni.empty())
        return;
    // The full area goes to every designation of the element: 2.5 under both a CHKO and an EVL
    // code adds 2.5 to each of the two rows. The rows therefore overlap and their sum can exceed
    // plochaLHC.
    const double plocha = VPrv.Plocha();
    for (const OznaceniBezJmena &o : oznaceni) {
        const OznaceniOchrany &z = o.oznaceni;
        // The name is passed as a function, which runs only when a row has to be made. When no row
        // can be had, this designation is skipped and the element's other designations are still
        // counted.
        if (TPlochyOchrPrir *row = najdiNeboVytvorRadekOchrany(
                *this, m_radkyDleOznaceni, klicOznaceni(z.druh, z.kod, z.zona), z,
                [&] { return jmenoOznaceni(VPrv, o); }, &VPrv, [](TPlochyOchrPrir &) {}))
            pripoctiPlochuOchrany(*row, *druh, plocha);
    }
}

TPlochyOchrPrir *TPlochyOchrPrirMN::najdiNeboVytvorPrvekOchr(const QString &VOchrPrir, int VSpecOchr,
                                                             const QString &VOchrJmeno, const QString &VZona,
                                                             const TLesniPlosnyPrvek *prvek)
{
    const OznaceniOchrany oznaceni{VOchrPrir, VSpecOchr, VOchrJmeno, VZona};
    // The key is built as in PripoctiLesniPlosnyPrvek, so both ways meet in the same rows.
    // VOchrJmeno is not part of it: a row already there keeps the name it was made with.
    return najdiNeboVytvorRadekOchrany(*this, m_radkyDleOznaceni, klicOznaceni(VOchrPrir, VSpecOchr, VZona),
                                       oznaceni, [&] { return VOchrJmeno; }, prvek, [](TPlochyOchrPrir &) {});
}

std::unique_ptr<TPlochyOchrPrirMN> TPlochyOchrPrirMN::vyberPodleOchrPrir(const QString &VOchrPrir)
{
    return vyberRadkuOchrany<TPlochyOchrPrirMN, TPlochyOchrPrir>(radky(), VOchrPrir,
                                                                 "OchrPrir_SpecOchr_Zona");
}

// This sorts the set itself, in the opposite direction to vyberPodleOchrPrir, so row positions
// noted before the table is written do not hold afterwards.
void TPlochyOchrPrirMN::predZaznamy()
{
    // The rows go into the table in descending key order.
    setridPodlePropertyString(QStringLiteral("OchrPrir_SpecOchr_Zona"), false);
}

PopisTabulky TPlochyOchrPrirMN::popisTabulky() const
{
    return {QStringLiteral("PlOchrPrir.db"),
            {{QStringLiteral("OchrPrir"), bde::FieldType::String, 6},
             {QStringLiteral("SpecOchr"), bde::FieldType::Integer},
             {QStringLiteral("OchrJmeno"), bde::FieldType::String, 255},
             {QStringLiteral("Zona"), bde::FieldType::String, 4},
             {QStringLiteral("porPuda"), bde::FieldType::Float},
             {QStringLiteral("Bzl_Pl"), bde::FieldType::Float},
             {QStringLiteral("Jine_Pl"), bde::FieldType::Float},
             {QStringLiteral("Ost_PL"), bde::FieldType::Float}},
            0,
            {}};
}

bde::Row TPlochyOchrPrirMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TPlochyOchrPrir &>(row);
    // The values must stand in the order of the fields in popisTabulky, as they carry no names.
    return {r.OchrPrir, r.SpecOchr, r.OchrJmeno, r.Zona, r.porPuda, r.Bzl_Pl, r.Jine_Pl, r.Ost_PL};
}

// ------------------------------------------------------------ by compartment and levels

PLUVO_DEFINE_CLASS_NOPROPS(TSkupinyOchrPrirMN, TStatistickaMnozina, "LesVypoc")

TSkupinyOchrPrirMN::TSkupinyOchrPrirMN()
{
    SetElementClass(&TSkupinyOchrPrir::staticClass());
    SetPredponaName(QStringLiteral("SkOchrPrir"));
}

void TSkupinyOchrPrirMN::pripravRadky()
{
    m_prvniRadekOdd = 0;
    m_radkyOddeleni.clear();
}

TSkupinyOchrPrir *TSkupinyOchrPrirMN::radekSkupiny(int i)
{
    // A position out of range or a row of another class gives null, which lets the comparisons of
    // neighbouring rows ask for the row before the first one.
    return i >= 0 && i < GetCount() ? dynamic_cast<TSkupinyOchrPrir *>(Get(i)) : nullptr;
}

// What the rows need to know of a stand, read once and shared by its elements. The level names are
// left until a new row asks for them, since most of the work only needs the key.
struct TSkupinyOchrPrirMN::UdajePorostu {
    TPorost *por = nullptr;
    QString u1, u2, u3;
    int cisloOdd = 0;
    QString dil, porOzn;
    // The levels and the compartment as they end a row's identity key.
    QString klicUrovni;
    // The level names, read when the first row of the stand is made.
    bool nazvyPrecteny = false;
    QString n1, n2, n3;

    explicit UdajePorostu(TPorost *p) : por(p)
    {
        // The compartment is reached through the owners; where a link is missing, the texts beyond
        // it stay empty and the compartment number is 0.
        TDilec *d = por ? por->OwnerDilec() : nullptr;
        TOddeleni *odd = d ? d->OwnerOddeleni() : nullptr;
        if (por) {
            u1 = por->ORG_UROVEN1();
            u2 = por->ORG_UROVEN2();
            u3 = por->ORG_UROVEN3();
            porOzn = por->POR();
        }
        if (d)
            dil = d->DIL();
        cisloOdd = odd ? odd->ODD() : 0;
        // The leading separator closes the zone that stands before it in the key. The order and
        // separators must match the key put together in najdiNeboVytvorPrvekOchr, otherwise the
        // two would make separate rows for one identity.
        klicUrovni = kOddelovacKlice + u1 + kOddelovacKlice + u2 + kOddelovacKlice + u3 + kOddelovacKlice +
                     QString::number(cisloOdd);
    }
    void prectiNazvy()
    {
        if (nazvyPrecteny || !por)
            return;
        // The flag is set before the names are read and does not depend on them, so empty names
        // are not asked for again.
        nazvyPrecteny = true;
        n1 = por->ORG_UROVEN1_nazev();
        n2 = por->ORG_UROVEN2_nazev();
        n3 = por->ORG_UROVEN3_nazev();
    }
};

void TSkupinyOchrPrirMN::pripocti(TOddeleni &odd)
{
    // A row belongs to one compartment: the rows of this one are found
    // among those made from here on.
    m_prvniRadekOdd = GetCount();
    m_radkyOddeleni.clear();
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        std::optional<UdajePorostu> udaje;
        proKazdyPlosnyPrvek(por, true, [&](TLesniPlosnyPrvek &e, DruhPlochy) {
            // An element held by another stand as well answers that one.
            TPorost *vlastnik = e.OwnerPorost();
            if (!udaje || udaje->por != vlastnik)
                udaje.emplace(vlastnik);
            pripoctiPrvek(e, *udaje);
        });
    });
    // The coverage texts come last because each compares the complete list of a row's entries with
    // the number of elements in the compartment.
    SestavZkratkyPokryti(odd, m_prvniRadekOdd);
}

void TSkupinyOchrPrirMN::PripoctiLesniPlosnyPrvek(TLesniPlosnyPrvek &VPrv)
{
    // Adds a single element outside the walk over a compartment. The areas and coverage entries
    // are recorded, but the coverage texts are not made here.
    UdajePorostu udaje(VPrv.OwnerPorost());
    pripoctiPrvek(VPrv, udaje);
}

void TSkupinyOchrPrirMN::pripoctiPrvek(TLesniPlosnyPrvek &VPrv, UdajePorostu &udaje)
{
    const std::optional<DruhPlochy> druh = druhPlochyOchrany(VPrv);
    if (!druh)
        return;
    const std::vector<OznaceniBezJmena> oznaceni = oznaceniPrvkuBezJmen(VPrv);
    if (oznaceni.empty())
        return;
    QString psk;
    // The casts rely on the kind having been derived from the element's class just above. A stand
    // group is recorded by its text, the other kinds by their number turned into text.
    switch (*druh) {
    case DruhPlochy::Skupina:
        psk = static_cast<TPorostniSkupina &>(VPrv).PSK();
        break;
    case DruhPlochy::Bezlesi:
        psk = QString::number(static_cast<TBezlesi &>(VPrv).BZL());
        break;
    case DruhPlochy::JinyPozemek:
        psk = QString::number(static_cast<TJinyPozemek &>(VPrv).JP());
        break;
    case DruhPlochy::Ostatni:
        psk = QString::number(static_cast<TOstatni &>(VPrv).OST());
        break;
    }
    const double plocha = VPrv.Plocha();
    for (const OznaceniBezJmena &o : oznaceni) {
        const OznaceniOchrany &z = o.oznaceni;
        TSkupinyOchrPrir *row = najdiNeboVytvorRadekOchrany(
            *this, m_radkyOddeleni, klicOznaceni(z.druh, z.kod, z.zona, udaje.klicUrovni), z,
            [&] { return jmenoOznaceni(VPrv, o); }, &VPrv, [&](TSkupinyOchrPrir &r) {
                // Reached only when a row is made; after the first new row of a stand the names
                // are already at hand and this call does nothing.
                udaje.prectiNazvy();
                vyplnUrovne(r, udaje.u1, udaje.u2, udaje.u3, udaje.cisloOdd, udaje.n1, udaje.n2, udaje.n3);
            });
        if (!row)
            continue;
        pripoctiPlochuOchrany(*row, *druh, plocha);
        // One entry is added per element and designation, whatever its area. The coverage text
        // compares the number of entries with the number of elements, so leaving one out, say for
        // a zero area, would make a fully covered stand look partly covered.
        auto *pokryti = new TDilPorPSK;
        pokryti->Dil = udaje.dil;
        pokryti->Por = udaje.porOzn;
        pokryti->Psk = psk;
        row->DilPorPskMN()->AddElement(pokryti);
    }
}

TSkupinyOchrPrir *TSkupinyOchrPrirMN::najdiNeboVytvorPrvekOchr(
    const QString &VOchrPrir, int VSpecOchr, const QString &VOchrJmeno, const QString &VZona,
    const QString &VOrgUR1Och, const QString &VOrgUR2Och, const QString &VOrgUR3Och, int VOddOch,
    const QString &VOrgUR1OchNazev, const QString &VOrgUR2OchNazev, const QString &VOrgUR3OchNazev,
    const TLesniPlosnyPrvek *prvek)
{
    // Only the rows in m_radkyOddeleni can be found, and pripocti empties it at the start of each
    // compartment. Asking for a row of an earlier compartment therefore makes a new one.
    const QString klic = klicOznaceni(VOchrPrir, VSpecOchr, VZona) + kOddelovacKlice + VOrgUR1Och +
                         kOddelovacKlice + VOrgUR2Och + kOddelovacKlice + VOrgUR3Och + kOddelovacKlice +
                         QString::number(VOddOch);
    const OznaceniOchrany oznaceni{VOchrPrir, VSpecOchr, VOchrJmeno, VZona};
    return najdiNeboVytvorRadekOchrany(*this, m_radkyOddeleni, klic, oznaceni, [&] { return VOchrJmeno; }, prvek,
                                       [&](TSkupinyOchrPrir &row) {
                                           vyplnUrovne(row, VOrgUR1Och, VOrgUR2Och, VOrgUR3Och, VOddOch,
                                                       VOrgUR1OchNazev, VOrgUR2OchNazev, VOrgUR3OchNazev);
                                       });
}

namespace {

// What a coverage text counts against: the compartment's sub-compartments
// and stands in set order with the number of areal elements under each,
// their texts also in the compared form (upper-cased, trimmed).
struct PorostPokryti {
    QString klic; // DIL + POR
    QString srovnani;
    int prvku = 0;
};
struct DilecPokryti {
    QString dil;
    QString srovnani;
    // The sum over the stands below, so a row with this many entries under the sub-compartment
    // covers all of it.
    int prvku = 0;
    std::vector<PorostPokryti> porosty;
};

QString srovnavaciTvarPokryti(const QString &text)
{
    return text.trimmed().toUpper();
}

QString textPokrytiRadku(TSkupinyOchrPrir &row, const std::vector<DilecPokryti> &dilce, int prvkuOddeleni,
                         int cisloOdd)
{
    // Take compartment 45 with stand A1 of 2 elements, A2 of 3 and B1 of 1. A row with both
    // elements of A1 and groups 1 and 2 of A2 gives "A1,A2(1,2)": A has 4 of 5, so its stands are
    // listed singly. With B1 as well the text ends in ",B", and with all 6 elements it is "Celé
    // odd.45".
    TDilPorPskMN *zaznamy = row.DilPorPskMN();
    const int n = zaznamy ? zaznamy->GetCount() : 0;
    if (n == prvkuOddeleni)
        return QStringLiteral("Celé odd.") + QString::number(cisloOdd);
    // The row's entries counted by sub-compartment and by stand, and their
    // group texts by the exact stand key, in set order.
    QHash<QString, int> naDilec, naPorost;
    QHash<QString, QString> skupinyPorostu;
    for (int i = 0; i < n; ++i) {
        auto *z = static_cast<TDilPorPSK *>(zaznamy->Get(i));
        const QString dilPor = z->DilPor();
        ++naDilec[srovnavaciTvarPokryti(z->Dil)];
        ++naPorost[srovnavaciTvarPokryti(dilPor)];
        skupinyPorostu[dilPor] += forest::StripBlanks(z->Psk) + QLatin1Char(',');
    }
    QString text;
    for (const DilecPokryti &d : dilce) {
        if (naDilec.value(d.srovnani) == d.prvku) {
            // A wholly covered sub-compartment is named once and its stands are skipped; naming
            // them too would repeat the same cover.
            text += d.dil + QLatin1Char(',');
            continue;
        }
        for (const PorostPokryti &p : d.porosty) {
            const int pokryto = naPorost.value(p.srovnani);
            if (pokryto == p.prvku) {
                text += p.klic + QLatin1Char(',');
            } else if (pokryto > 0) {
                text += p.klic + QLatin1Char('(') + skupinyPorostu.value(p.klic);
                // The list of groups ends in a comma, as "A2(1,2,", which is taken off before the
                // bracket is closed.
                text.chop(1);
                text += QStringLiteral("),");
            }
        }
    }
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

} // namespace

void TSkupinyOchrPrirMN::SestavZkratkyPokryti(TOddeleni &odd, int odRadku)
{
    // When the compartment added no row, its sub-compartments and stands need not be counted at
    // all.
    if (odRadku >= GetCount())
        return;
    // Every sub-compartment and stand, those without any areal element
    // too: they count as wholly covered.
    std::vector<DilecPokryti> dilce;
    int prvkuOddeleni = 0;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        DilecPokryti d{dil->DIL(), srovnavaciTvarPokryti(dil->DIL()), 0, {}};
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            // This count has to cover the same elements for which pripoctiPrvek can make entries;
            // if the two differed, the comparisons for whole cover would no longer match.
            const int prvku = por->pocetSkupBzlJpOst();
            const QString klic = dil->DIL() + por->POR();
            d.porosty.push_back({klic, srovnavaciTvarPokryti(klic), prvku});
            d.prvku += prvku;
        }
        prvkuOddeleni += d.prvku;
        dilce.push_back(std::move(d));
    }
    // New rows are appended, so those of this compartment run from odRadku to the end. The set
    // must not be sorted between adding the elements and this loop.
    for (int i = odRadku; i < GetCount(); ++i)
        if (TSkupinyOchrPrir *row = radekSkupiny(i))
            row->ZkrDilPorPSK = textPokrytiRadku(*row, dilce, prvkuOddeleni, odd.ODD());
}

std::unique_ptr<TSkupinyOchrPrirMN> TSkupinyOchrPrirMN::vyberPodleOchrPrir(const QString &VOchrPrir)
{
    // The ascending key brings rows of the same code, zone and levels next to each other, which
    // the ZmenaOchrLokality family needs, as it compares a row only with the one before it.
    return vyberRadkuOchrany<TSkupinyOchrPrirMN, TSkupinyOchrPrir>(radky(), VOchrPrir,
                                                                   "OchrPrir_SpecOchr_Zona_Orgur_ODD");
}

bool TSkupinyOchrPrirMN::ZmenaOchrLokality(int iv)
{
    TSkupinyOchrPrir *tento = iv > 0 ? radekSkupiny(iv) : nullptr;
    TSkupinyOchrPrir *predchozi = tento ? radekSkupiny(iv - 1) : nullptr;
    // The first row and a position without a row count as a change, so a group also opens at the
    // start. Only the codes are compared; within a selection made by vyberPodleOchrPrir the rows
    // are of one kind anyway.
    return !tento || !predchozi || tento->SpecOchr != predchozi->SpecOchr;
}

bool TSkupinyOchrPrirMN::ZmenaOchrLokalityCiZony(int iv)
{
    if (ZmenaOchrLokality(iv))
        return true;
    // Both rows exist here: ZmenaOchrLokality has already answered true whenever either is
    // missing.
    return radekSkupiny(iv)->Zona != radekSkupiny(iv - 1)->Zona;
}

bool TSkupinyOchrPrirMN::ZmenaOrgUr(int iv)
{
    // The three tests are nested, so a change of locality is also one of zone and of levels. Two
    // rows of code 12 and zone "A" with first levels "1" and "2" differ only in this last test.
    if (ZmenaOchrLokalityCiZony(iv))
        return true;
    const TSkupinyOchrPrir *tento = radekSkupiny(iv);
    const TSkupinyOchrPrir *predchozi = radekSkupiny(iv - 1);
    return tento->OrgUR1Och != predchozi->OrgUR1Och || tento->OrgUR2Och != predchozi->OrgUR2Och ||
           tento->OrgUR3Och != predchozi->OrgUR3Och;
}

void TSkupinyOchrPrirMN::predZaznamy()
{
    // Sorting is left until the table is written, when the coverage texts are done. A compartment
    // added later still works, because pripocti takes the row count anew and appends behind the
    // sorted rows.
    setridPodlePropertyString(QStringLiteral("OchrPrir_SpecOchr_Zona_Orgur_ODD"), false);
}

PopisTabulky TSkupinyOchrPrirMN::popisTabulky() const
{
    const auto text = [](const char *jmeno, int sirka) {
        return bde::FieldDef{QString::fromLatin1(jmeno), bde::FieldType::String, sirka};
    };
    const auto cislo = [](const char *jmeno, bde::FieldType typ) {
        return bde::FieldDef{QString::fromLatin1(jmeno), typ};
    };
    // The fields must stay in the order of the values in zaznam: the three levels come first, then
    // their three names, then the compartment and its coverage text.
    return {QStringLiteral("SkOchrPrir.db"),
            {text("OchrPrir", 6), cislo("SpecOchr", bde::FieldType::Integer), text("OchrJmeno", 255),
             text("Zona", 4), text("OrgUr1", 4), text("OrgUr2", 4), text("OrgUr3", 4), text("OrU1Naz", 50),
             text("OrU2Naz", 50), text("OrU3Naz", 50), cislo("ODD", bde::FieldType::Integer),
             text("DilPorPsk", 255), cislo("porPuda", bde::FieldType::Float),
             cislo("Bzl_Pl", bde::FieldType::Float), cislo("Jine_Pl", bde::FieldType::Float),
             cislo("Ost_PL", bde::FieldType::Float)},
            0,
            {}};
}

bde::Row TSkupinyOchrPrirMN::zaznam(TElement &row) const
{
    const auto &r = static_cast<const TSkupinyOchrPrir &>(row);
    return {r.OchrPrir,  r.SpecOchr,       r.OchrJmeno,      r.Zona,           r.OrgUR1Och, r.OrgUR2Och,
            r.OrgUR3Och, r.OrgUR1OchNazev, r.OrgUR2OchNazev, r.OrgUR3OchNazev, r.OddOch,    r.ZkrDilPorPSK,
            r.porPuda,   r.Bzl_Pl,         r.Jine_Pl,        r.Ost_PL};
}

void InitOchranaPrirodyStatistics()
{
    RegisterElementClasses<TPlochyOchrPrir, TPlochyOchrPrirMN, TDilPorPSK, TDilPorPskMN, TSkupinyOchrPrir,
                           TSkupinyOchrPrirMN>();
}

} // namespace pluvo
