/*
 * Computes the texts, labels and line counts that printed reports read from the forest hierarchy.
 * A protection code becomes a line by way of nazevKodu, which survives an unreadable code list,
 * and the line functions add the label, zone and line marker. Stand and stand group divide the
 * protection between them: jednotnostOchrany compares the kinds over the stand's areal elements,
 * then the stand prints those that agree and the group those that differ. The line counts go by
 * the same division, so a kind added to the texts has to be added to the counts too. The rest is
 * number phrases, short codes and joined damage texts.
 */
#include "forest/model/derived/TiskoveHodnoty.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/ModelDreviny.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <algorithm>
#include <array>
#include <exception>

namespace pluvo {

namespace {

// ------------------------------------------------------------ helpers

// The codes of a multi-value set in set order; none without the set.
QList<int> kodySadyTisk(const TNasobny_LongIntMN *set)
{
    // The cast only satisfies the signature of ChildrenOf; the rows are read and not changed.
    QList<int> codes;
    for (TNasobny_LongInt *row : ChildrenOf<TNasobny_LongInt>(const_cast<TNasobny_LongIntMN *>(set)))
        codes.append(row->CISLO_LongInt());
    return codes;
}

// A code list that cannot be read (a database without the table) answers
// like a missing list, with one protocol line: a getter never stops the
// report or the script that reads it.
template <typename Lookup> QString nazevBezVyjimky(const QString &code, Lookup lookup)
{
    // The whole look-up runs inside the try, so callers have to do the reading of the table within
    // the lambda they pass. Only exceptions derived from std::exception are turned into text.
    try {
        return lookup();
    } catch (const std::exception &e) {
        ProtokolJednou(QStringLiteral("Číselník nelze číst: ") + QString::fromUtf8(e.what()));
        // The code follows the marker, so the printed text still shows which value had no name.
        return QLatin1String(kMissingTableMarker) + code;
    }
}

QString nazevKodu(const TLesniPlosnyPrvek &element, const char *kind, int code)
{
    // The same text serves as the look-up key and as the fallback shown when the list cannot be
    // read.
    const QString text = QString::number(code);
    return nazevBezVyjimky(text, [&] { return NazevOchrPrir(element, kind, text); });
}

// The names of a set's codes, joined by the print line marker.
QString nazvySadyDUN(const TLesniPlosnyPrvek &element, const char *kind, const TNasobny_LongIntMN *set)
{
    // The marker stands only between names, with none after the last one; radkySady, in contrast,
    // ends each line with it.
    QStringList names;
    for (int code : kodySadyTisk(set))
        names.append(nazevKodu(element, kind, code));
    return names.join(kKonecRadkuTisku);
}

QString nazevNeboPrazdnyDUN(const TLesniPlosnyPrvek &element, const char *kind, int code)
{
    // Code 0 means that nothing is set. It has to be caught here, or it would be looked up like a
    // real code.
    return code == 0 ? QString() : nazevKodu(element, kind, code);
}

QString cisloNeboPrazdneDUN(int code)
{
    // Prints an unset number as an empty field instead of "0".
    return code == 0 ? QString() : QString::number(code);
}

// The labels of the protection kinds in the names texts.
const QString kLabelEVL = QStringLiteral("Evropsky významná lokalita: ");
const QString kLabelPO = QStringLiteral("Ptačí oblast: ");
const QString kLabelCHKO = QStringLiteral("Chráněná krajinná oblast: ");
const QString kLabelNP = QStringLiteral("Národní park: ");
const QString kLabelNPP = QStringLiteral("Národní přírodní památka: ");
const QString kLabelNPR = QStringLiteral("Národní přírodní rezervace: ");
const QString kLabelPP = QStringLiteral("Přírodní památka: ");
const QString kLabelPR = QStringLiteral("Přírodní rezervace: ");
const QString kLabelSCHU = QStringLiteral("Smluvně chráněné území: ");
// After an older zone number and after a 2020 zone letter.
const QString kZonaStara = QStringLiteral(".zóna ");
const QString kZona2020 = QStringLiteral(" zóna ");
const QString kDvaMezery = QStringLiteral("  ");

// One printed line of a protection: label, the code's name, the marker.
QString radekOchrany(const TLesniPlosnyPrvek &element, const QString &label, const char *kind, int code)
{
    return label + nazevKodu(element, kind, code) + kKonecRadkuTisku;
}

// One line per code of a multi-value set.
QString radkySady(const TLesniPlosnyPrvek &element, const QString &label, const char *kind,
                  const TNasobny_LongIntMN *set)
{
    // An empty or absent set adds nothing, so callers can append the result without testing the
    // set first.
    QString out;
    for (int code : kodySadyTisk(set))
        out += radekOchrany(element, label, kind, code);
    return out;
}

// The protected landscape area with its zone; without the zone line
// marker when `sZonou` is off (the zone is then left out).
QString radekCHKO(const TLesniPlosnyPrvek &element, bool sZonou)
{
    QString out = kLabelCHKO + nazevKodu(element, "CHKO", element.FCHKO_KOD) + kDvaMezery;
    // The zone completes the line begun above: zone 2 gives the name, two blanks, "2.zóna " and
    // the marker.
    if (sZonou)
        out += QString::number(element.FCHKO_Z_KOD) + kZonaStara + kKonecRadkuTisku;
    return out;
}

QString radekNP2020(const TLesniPlosnyPrvek &element)
{
    // The park and its zone are printed without a test here; both callers first make sure that the
    // zone does not read "0".
    return kLabelNP + nazevKodu(element, "NP", element.FNP_KOD) + kDvaMezery + NP_Z_KOD_2020Cteni(element) +
           kZona2020 + kKonecRadkuTisku;
}

int pocetKodu(const TNasobny_LongIntMN *set)
{
    return int(kodySadyTisk(set).size());
}

// The uniformity of one value over a stand's areal elements, with the
// common text.
struct Jednotnost {
    // Starts as uniform, so a stand with nothing to compare counts as agreeing. That is why a
    // caller that prints common values also has to ask nastavena.
    bool stejne = true;
    QString hodnota;
    // A common value that counts as set.
    bool nastavena(bool seznam) const
    {
        // This text means that no element was read, so there is no common value even though the
        // flag says uniform.
        if (hodnota == QStringLiteral("prvni hodnPole"))
            return false;
        // An unset multi-value set reads as empty text, an unset single code as "0". The wrong
        // `seznam` would make an unset value count as set.
        return seznam ? !hodnota.isEmpty() : hodnota != QStringLiteral("0");
    }
};

Jednotnost jednotnostVPorostu(const TPorost *stand, const char *property, bool groupsOnly)
{
    Jednotnost j;
    if (stand)
        j.stejne = vPoliVsudeStejnaHodnota(*stand, QString::fromLatin1(property), groupsOnly, j.hodnota);
    else
        j.hodnota = QStringLiteral("prvni hodnPole");
    return j;
}

// The 2020 zone is compared as read (a zone of the older zoning shows as
// its letter, none as "0"), not as the text stored.
Jednotnost jednotnostZony2020(const TPorost *stand, bool groupsOnly)
{
    Jednotnost j;
    j.hodnota = QStringLiteral("prvni hodnPole");
    if (!stand)
        return j;
    // The first kind stays on and the other three are dropped with `groupsOnly`, so that this test
    // covers the same elements as the property tests beside it.
    const DruhyPlosnychPrvku druhy{true, !groupsOnly, !groupsOnly, !groupsOnly};
    bool first = true;
    for (const TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(*stand, druhy)) {
        const QString zone = NP_Z_KOD_2020Cteni(*e);
        // The first zone becomes the common value and later ones only clear the flag: "A", "A",
        // "B" leave the value "A" and the flag off. The value is therefore meaningful only while
        // the flag is on.
        if (first)
            j.hodnota = zone;
        else if (zone != j.hodnota)
            j.stejne = false;
        first = false;
    }
    return j;
}

// The uniformity tests every protection column needs, run once.
struct JednotnostOchrany {
    // The order matters: jednotnostOchrany fills these members by position, and as they share one
    // type, a swapped pair would compile and print the wrong protection.
    Jednotnost chkoZ, chko, np1, np2020, pp, pr, schu, npp, npr, evl, po;
};

JednotnostOchrany jednotnostOchrany(const TPorost *stand, bool groupsOnly)
{
    // Eleven tests run over the stand on each call, so callers take the result once and read its
    // members. The multi-value kinds are compared through their joined text properties.
    return {jednotnostVPorostu(stand, "CHKO_Z_KOD", groupsOnly),
            jednotnostVPorostu(stand, "CHKO_KOD", groupsOnly),
            jednotnostVPorostu(stand, "NP_Z_KOD1", groupsOnly),
            jednotnostZony2020(stand, groupsOnly),
            jednotnostVPorostu(stand, "PP_KOD", groupsOnly),
            jednotnostVPorostu(stand, "PR_KOD", groupsOnly),
            jednotnostVPorostu(stand, "SCHU_KOD", groupsOnly),
            jednotnostVPorostu(stand, "NPP_KODLom", groupsOnly),
            jednotnostVPorostu(stand, "NPR_KODLom", groupsOnly),
            jednotnostVPorostu(stand, "EVL_KODLom", groupsOnly),
            jednotnostVPorostu(stand, "PO_KOD", groupsOnly)};
}

// The three small protected areas with a single code, in print order.
struct MaleUzemi {
    // Ties the stored code of a kind to its uniformity test by member pointers, so that stand and
    // group can walk the same table, each with its own condition.
    const QString *label;
    const char *kind;
    int TLesniPlosnyPrvek::*code;
    Jednotnost JednotnostOchrany::*test;
};
// The order of the entries is the order of the printed lines. A further single-code kind needs an
// entry here and also a member and a test in JednotnostOchrany.
const std::array<MaleUzemi, 3> kMalaUzemi = {{{&kLabelPP, "PP", &TLesniPlosnyPrvek::FPP_KOD, &JednotnostOchrany::pp},
                                              {&kLabelPR, "PR", &TLesniPlosnyPrvek::FPR_KOD, &JednotnostOchrany::pr},
                                              {&kLabelSCHU, "SCHU", &TLesniPlosnyPrvek::FSCHU_KOD,
                                               &JednotnostOchrany::schu}}};

// Print lines of one column set: the largest of the three.
int nejvetsiSloupec(int chkoNp, int male, int natura)
{
    // The three texts are printed side by side, so the tallest decides the height: 2, 3 and 1
    // lines need 3.
    return std::max({chkoNp, male, natura});
}

int pocetSkupinPorostu(const TPorost &stand)
{
    return int(PlosnePrvkyPorostu(stand).size());
}

} // namespace

// ------------------------------------------------------------ number phrases

QString PocetCastiSlovne(int parts)
{
    // A single part is not worth a phrase and gives empty text; the other form prints "1 část."
    // for it.
    return parts <= 1 ? QString() : PocetCastiSlovneDleDobrevana(parts);
}

QString PocetCastiSlovneDleDobrevana(int parts)
{
    if (parts <= 0)
        return {};
    if (parts == 1)
        return QStringLiteral("1 část.");
    // Czech uses one plural for 2 to 4 and another from 5 up: 3 gives "3 části.", 5 gives "5
    // částí.".
    return QString::number(parts) + (parts <= 4 ? QStringLiteral(" části.") : QStringLiteral(" částí."));
}

QString PocetCastiTezbySlovne(int areas)
{
    if (areas <= 0)
        return {};
    if (areas == 1)
        return QStringLiteral("1 těžební plocha.");
    // The same plural boundary applies to both the adjective and the noun: "4 těžební plochy.", "5
    // těžebních ploch.".
    return QString::number(areas) +
           (areas <= 4 ? QStringLiteral(" těžební plochy.") : QStringLiteral(" těžebních ploch."));
}

// ------------------------------------------------------------ stand-type letter

QString PorostZeSLT(const QString &slt)
{
    // The series letters of each vegetation zone and the stand type each
    // gives.
    struct Zona {
        // `series` and `types` are parallel: the letter at a position in one gives the result at
        // the same position in the other. Both have to keep the same length, or the index below
        // would run past the end of `types`.
        QChar zone;
        const char *series;
        const char *types;
    };
    // Zones 1 to 4 have no entry and end as "*".
    static const Zona zones[] = {
        {QLatin1Char('0'), "RZ", "CA"},
        {QLatin1Char('5'), "JKLMNSUVY", "AGDGGGJGA"},
        {QLatin1Char('6'), "ABDFGHIJKLMNOPQRSVYZ", "JJJJKHFAFDFFKKKOHKAA"},
        {QLatin1Char('7'), "BFGKMNOPQRSTVYZ", "MMOLLLNNNOMONAA"},
        {QLatin1Char('8'), "GKMNOPQRSTVYZ", "OEEENNNBEONEE"},
        {QLatin1Char('9'), "R", "C"},
    };
    // Two characters are needed, the zone and the series letter; this test makes both at() calls
    // below valid.
    if (slt.size() < 2)
        return QStringLiteral("*");
    for (const Zona &z : zones) {
        if (z.zone != slt.at(0))
            continue;
        // For "5K1" the zone is 5 and K is at position 1 of its series, which gives "G". The
        // search respects case, and a letter not found leads to the "*" at the end.
        const int at = QString::fromLatin1(z.series).indexOf(slt.at(1));
        if (at >= 0)
            return QString(QLatin1Char(z.types[at]));
    }
    return QStringLiteral("*");
}

// ------------------------------------------------------------ counts

int TPorost::pocetSkupBzlJpOst() const
{
    return pocetSkupinPorostu(*this);
}

int TDilec::pocetSkupBzlJpOst() const
{
    // Sums the counts of the stands below, as the compartment sums those of its parts, so a change
    // to the stand's count carries through both upper levels.
    int n = 0;
    for (TPorost *stand : ChildrenOf<TPorost>(ExistujiciPorostMN()))
        n += stand->pocetSkupBzlJpOst();
    return n;
}

int TOddeleni::pocetSkupBzlJpOst() const
{
    int n = 0;
    for (TDilec *part : ChildrenOf<TDilec>(ExistujiciDilecMN()))
        n += part->pocetSkupBzlJpOst();
    return n;
}

// ------------------------------------------------------------ stand groups

int TPorostniSkupina::PocetRadkuProPlanPece() const
{
    int lines = 0;
    for (TEtaz *storey : ChildrenOf<TEtaz>(ExistujiciEtazMN())) {
        const int rows = int(ChildrenOf<TDrevina>(storey->ExistujiciDrevinaMN()).size());
        // A storey with species takes their rows and one more line; one without species still
        // takes 2. Storeys with 3 and 0 rows need 4 + 2 = 6 lines.
        lines += rows > 0 ? rows + 1 : 2;
    }
    return lines;
}

QString TPorostniSkupina::PocetCastiSlovne() const
{
    // The namespace has to be written out: inside the class the bare name finds this member, which
    // takes no argument, and hides the free function.
    return pluvo::PocetCastiSlovne(FPocetCasti);
}

QString TPorostniSkupina::PocetCastiSlovneDleDobrevana() const
{
    return pluvo::PocetCastiSlovneDleDobrevana(FPocetCasti);
}

QString TPorostniSkupina::PocetCastiTezbySlovne() const
{
    return pluvo::PocetCastiTezbySlovne(FPocetCastiTezby);
}

QString TPorostniSkupina::TYP_POR() const
{
    // Blanks are removed first, so a leading blank cannot become the letter. For "12a" this gives
    // "1" and STP gives "12"; a shorter text comes back whole.
    return forest::StripBlanks(FPSK).left(1);
}

QString TPorostniSkupina::STP() const
{
    return forest::StripBlanks(FPSK).left(2);
}

QString TPorostniSkupina::TVL() const
{
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FPOR : QString();
}

QString TPorostniSkupina::PorostZeSLT() const
{
    return pluvo::PorostZeSLT(FSLT);
}

// ------------------------------------------------------------ storeys

QString TEtaz::ETAZzkrPopis() const
{
    // An example of the result is "V45Z8  SM 70%D22H20 BK 30%D18H17". Two blanks precede the first
    // species, as the head ends with one and each row begins with one.
    QString out = QStringLiteral("V") + QString::number(FVEK) + QStringLiteral("Z") + QString::number(FZAKM) +
                  QLatin1Char(' ');
    for (TDrevina *row : ChildrenOf<TDrevina>(ExistujiciDrevinaMN()))
        out += QLatin1Char(' ') + row->FDR_ZKR + QLatin1Char(' ') + QString::number(row->FZAST) +
               QStringLiteral("%D") + QString::number(row->FTLOUSTKA) + QLatin1Char('H') +
               QString::number(row->FVYSKA);
    return out;
}

QString TEtaz::TAG_NPS() const
{
    const TPorostniSkupina *group = OwnerPorostniSkupina();
    // Each step up tests the one before, so a storey detached at some level still gets a tag.
    // Missing numbers become 0 and missing texts empty: unit 123, compartment 12, part A, stand b,
    // group 4 and storey 4 give "123_12Ab4_4", a storey on its own "0_0_4".
    const TPorost *stand = group ? group->OwnerPorost() : nullptr;
    const TDilec *part = stand ? stand->OwnerDilec() : nullptr;
    const TOddeleni *compartment = part ? part->OwnerOddeleni() : nullptr;
    const TLHC *unit = compartment ? compartment->OwnerLHC() : nullptr;
    return QString::number(unit ? unit->FLHC_KOD : 0) + QLatin1Char('_') +
           QString::number(compartment ? compartment->FODD : 0) + (part ? part->FDIL : QString()) +
           (stand ? stand->FPOR : QString()) + (group ? forest::StripBlanks(group->FPSK) : QString()) +
           QLatin1Char('_') + forest::StripBlanks(FETAZ);
}

int TEtaz::HSi() const
{
    // The text is reduced to digits before it is converted, so an empty code counts as 0.
    return forest::DigitsToInt(forest::TrimmedDigitsOrZero(FHS));
}

int TEtaz::CIL_HSzHS() const
{
    return forest::CodeTensNumber(FHS);
}

int TEtaz::CIL_HSzHS_TVL() const
{
    // Integer division drops the last digit: 457 gives 45.
    return HSi() / 10;
}

// ------------------------------------------------------------ species rows

QString TDrevina::GEN_PUVOD_NAZEV() const
{
    tciselnik *facade = CodeListFacadeFor(const_cast<TDrevina *>(this));
    const QString code = QString::number(FGEN_PUVOD);
    // The table is fetched inside the lambda so that a failure to open it is caught as well.
    // Without a facade a null table goes to the look-up.
    return nazevBezVyjimky(code, [&] {
        return LookupCodeText(facade ? facade->Table(CodeList::TB_Gen_PUV) : nullptr, QStringLiteral("Kod"), code,
                              QStringLiteral("POPIS"));
    });
}

forest::drevina drevTaxTab(const TDrevina &row)
{
    return forest::ModelSpeciesOfCode(row.FDR_ZKR);
}

QString TDrevina::GEN_PUVOD_OBLAST_ZKR() const
{
    // Four or more characters are cut to three, so "1234" gives "123"; shorter texts are returned
    // as stored.
    return FGEN_PUVOD_OBLAST.size() < 4 ? FGEN_PUVOD_OBLAST : FGEN_PUVOD_OBLAST.left(3);
}

// ------------------------------------------------------------ stand codes

QString TPorost::Revir_usek() const
{
    // The underscore is written even when one of the levels is empty, so the two halves keep their
    // places.
    return ORG_UROVEN2() + QLatin1Char('_') + ORG_UROVEN3();
}

QString TLesniPlosnyNeporostniPrvek::MAJ_KOD() const
{
    // The element has no owner code of its own here and answers with its stand's; without a stand
    // it gives "0", and MAJ_DRUH likewise gives 0.
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FMAJ_KOD : QStringLiteral("0");
}

int TLesniPlosnyNeporostniPrvek::MAJ_DRUH() const
{
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FMAJ_DRUH : 0;
}

// ------------------------------------------------------------ forms for Dunovar

QString TLesniPlosnyPrvek::PO_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "PO", FPO_KOD);
}

QString TLesniPlosnyPrvek::CHKO_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "CHKO", FCHKO_KOD);
}

QString TLesniPlosnyPrvek::CHKO_Z_KOD_DUN() const
{
    return cisloNeboPrazdneDUN(FCHKO_Z_KOD);
}

QString TLesniPlosnyPrvek::NP_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "NP", FNP_KOD);
}

QString TLesniPlosnyPrvek::NP_Z_KOD1_DUN() const
{
    return cisloNeboPrazdneDUN(FNP_Z_KOD1);
}

QString TLesniPlosnyPrvek::NP_Z_KOD2020_DUN() const
{
    // Unlike the other zone forms, this one is not blanked: an element without a zone shows the
    // "0" that the reading gives.
    return NP_Z_KOD_2020Cteni(*this);
}

QString TLesniPlosnyPrvek::PP_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "PP", FPP_KOD);
}

QString TLesniPlosnyPrvek::PR_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "PR", FPR_KOD);
}

QString TLesniPlosnyPrvek::SCHU_Nazev_DUN() const
{
    return nazevNeboPrazdnyDUN(*this, "SCHU", FSCHU_KOD);
}

QString TLesniPlosnyPrvek::EVL_NazevMN_DUN() const
{
    return nazvySadyDUN(*this, "EVL", ExistujiciEVL_KODmn());
}

QString TLesniPlosnyPrvek::NPP_NazevMN_DUN() const
{
    return nazvySadyDUN(*this, "NPP", ExistujiciNPP_KODmn());
}

QString TLesniPlosnyPrvek::NPR_NazevMN_DUN() const
{
    return nazvySadyDUN(*this, "NPR", ExistujiciNPR_KODmn());
}

// ------------------------------------------------------------ protection for print

QString TLesniPlosnyPrvek::OCHR_PRIR_Nazvy() const
{
    // Kinds are appended in a fixed print order, sets through radkySady and single codes only when
    // they are not 0.
    QString out = radkySady(*this, kLabelEVL, "EVL", ExistujiciEVL_KODmn());
    if (FPO_KOD != 0)
        out += radekOchrany(*this, kLabelPO, "PO", FPO_KOD);
    if (FCHKO_KOD != 0)
        out += radekCHKO(*this, true);
    if (FNP_KOD != 0) {
        // The park's line is left open here. With an older zone that zone ends the line and the
        // 2020 zone gets the next one; without it the 2020 zone follows the name on the same line.
        out += kLabelNP + nazevKodu(*this, "NP", FNP_KOD) + kDvaMezery;
        if (FNP_Z_KOD1 != 0)
            out += QString::number(FNP_Z_KOD1) + kZonaStara + kKonecRadkuTisku;
        out += NP_Z_KOD_2020Cteni(*this) + kZona2020 + kKonecRadkuTisku;
    }
    out += radkySady(*this, kLabelNPP, "NPP", ExistujiciNPP_KODmn());
    out += radkySady(*this, kLabelNPR, "NPR", ExistujiciNPR_KODmn());
    for (const MaleUzemi &m : kMalaUzemi)
        if (this->*m.code != 0)
            out += radekOchrany(*this, *m.label, m.kind, this->*m.code);
    return out;
}

int TLesniPlosnyPrvek::OCHR_PRIR_pocet_RadkuProTisk() const
{
    // The 2020 zone takes a line of its own only where it is printed, after
    // a national park.
    int lines = pocetKodu(ExistujiciEVL_KODmn()) + pocetKodu(ExistujiciNPP_KODmn()) +
                pocetKodu(ExistujiciNPR_KODmn()) + (FNP_KOD != 0 ? 1 : 0);
    for (int code : {FPO_KOD, FCHKO_KOD, FCHKO_Z_KOD, FNP_KOD, FNP_Z_KOD1, FPP_KOD, FPR_KOD, FSCHU_KOD})
        lines += code != 0 ? 1 : 0;
    return lines;
}

// A stand prints what all its areal elements share, from its first one.

QString TPorost::OchrCHKO_NP_Nazvy(bool groupsOnly) const
{
    // The cast is needed because PrvniLesniPrvek is not const. A stand without areal elements has
    // nothing to take values from and gives empty text.
    const TLesniPlosnyPrvek *f = const_cast<TPorost *>(this)->PrvniLesniPrvek();
    if (!f)
        return {};
    const JednotnostOchrany j = jednotnostOchrany(this, groupsOnly);
    QString out;
    // Area and zone are printed together or not at all. If the area is common but the zones are 1
    // and 2, the stand stays silent and its groups print both parts.
    if (j.chkoZ.stejne && j.chko.stejne) {
        // A common zone implies the fuller line, so it is tried first; with the zone unset but the
        // area set, the line is printed without a zone.
        if (j.chkoZ.nastavena(false))
            out += radekCHKO(*f, true);
        else if (j.chko.nastavena(false))
            out += radekCHKO(*f, false);
    }
    if (j.np2020.stejne && j.np2020.nastavena(false))
        out += radekNP2020(*f);
    return out;
}

QString TPorost::OchrMChU_Nazvy(bool groupsOnly) const
{
    const TLesniPlosnyPrvek *f = const_cast<TPorost *>(this)->PrvniLesniPrvek();
    if (!f)
        return {};
    const JednotnostOchrany j = jednotnostOchrany(this, groupsOnly);
    QString out;
    for (const MaleUzemi &m : kMalaUzemi) {
        // The result is picked through the table's member pointer, while the printed code comes
        // from the first element, which stands for all when they agree.
        const Jednotnost &u = j.*m.test;
        if (u.stejne && u.nastavena(false))
            out += radekOchrany(*f, *m.label, m.kind, f->*m.code);
    }
    // `true` asks for the test of a multi-value text, where empty and not "0" means unset.
    if (j.npp.stejne && j.npp.nastavena(true))
        out += radkySady(*f, kLabelNPP, "NPP", f->ExistujiciNPP_KODmn());
    if (j.npr.stejne && j.npr.nastavena(true))
        out += radkySady(*f, kLabelNPR, "NPR", f->ExistujiciNPR_KODmn());
    return out;
}

QString TPorost::OchrNatura_Nazvy(bool groupsOnly) const
{
    const TLesniPlosnyPrvek *f = const_cast<TPorost *>(this)->PrvniLesniPrvek();
    if (!f)
        return {};
    const JednotnostOchrany j = jednotnostOchrany(this, groupsOnly);
    QString out;
    // The site set is tested as a list and the bird area as a single code, hence the different
    // arguments.
    if (j.evl.stejne && j.evl.nastavena(true))
        out += radkySady(*f, kLabelEVL, "EVL", f->ExistujiciEVL_KODmn());
    if (j.po.stejne && j.po.nastavena(false))
        out += radekOchrany(*f, kLabelPO, "PO", f->FPO_KOD);
    return out;
}

int TPorost::OCHR_PRIR_pocet_RadkuProTisk(bool groupsOnly) const
{
    const TLesniPlosnyPrvek *f = const_cast<TPorost *>(this)->PrvniLesniPrvek();
    if (!f)
        return 0;
    const JednotnostOchrany j = jednotnostOchrany(this, groupsOnly);
    int chkoNp = 0;
    // Area and zone share one printed line, so they add one together, whichever of them is set.
    if (j.chkoZ.stejne && j.chko.stejne && (f->FCHKO_Z_KOD != 0 || j.chko.nastavena(false)))
        ++chkoNp;
    if (j.np1.stejne && f->FNP_Z_KOD1 != 0)
        ++chkoNp;
    if (j.np2020.stejne && NP_Z_KOD_2020Cteni(*f) != QStringLiteral("0"))
        ++chkoNp;
    int male = 0;
    for (const MaleUzemi &m : kMalaUzemi)
        if ((j.*m.test).stejne && f->*m.code != 0)
            ++male;
    // No test for a set value is needed, because an empty set adds 0.
    if (j.npp.stejne)
        male += pocetKodu(f->ExistujiciNPP_KODmn());
    if (j.npr.stejne)
        male += pocetKodu(f->ExistujiciNPR_KODmn());
    int natura = j.evl.stejne ? pocetKodu(f->ExistujiciEVL_KODmn()) : 0;
    if (j.po.stejne && j.po.nastavena(false))
        ++natura;
    // The three sums belong to the three texts above, in the order landscape and park, small
    // areas, Natura.
    return nejvetsiSloupec(chkoNp, male, natura);
}

// A stand group prints what differs within its stand, from its own values.

QString TPorostniSkupina::OchrCHKO_NP_Nazvy(bool groupsOnly) const
{
    // A group without a stand gets results that are uniform but unset, so it prints nothing
    // through the tests below.
    const JednotnostOchrany j = jednotnostOchrany(OwnerPorost(), groupsOnly);
    QString out;
    // The exact opposite of the stand's condition, so that the area is printed either by the stand
    // or by its groups, not by both. The two conditions have to be changed together.
    if (!j.chkoZ.stejne || !j.chko.stejne) {
        if (FCHKO_Z_KOD != 0)
            out += radekCHKO(*this, true);
        else if (FCHKO_KOD != 0)
            out += radekCHKO(*this, false);
    }
    // The group's own zone is tested, since other elements of the stand may have one where this
    // group has none.
    if (!j.np2020.stejne && NP_Z_KOD_2020Cteni(*this) != QStringLiteral("0"))
        out += radekNP2020(*this);
    return out;
}

QString TPorostniSkupina::OchrMChU_Nazvy(bool groupsOnly) const
{
    const JednotnostOchrany j = jednotnostOchrany(OwnerPorost(), groupsOnly);
    QString out;
    for (const MaleUzemi &m : kMalaUzemi)
        if (!(j.*m.test).stejne && this->*m.code != 0)
            out += radekOchrany(*this, *m.label, m.kind, this->*m.code);
    // An empty own set prints no line, so the difference alone decides.
    if (!j.npp.stejne)
        out += radkySady(*this, kLabelNPP, "NPP", ExistujiciNPP_KODmn());
    if (!j.npr.stejne)
        out += radkySady(*this, kLabelNPR, "NPR", ExistujiciNPR_KODmn());
    return out;
}

QString TPorostniSkupina::OchrNatura_Nazvy(bool groupsOnly) const
{
    const JednotnostOchrany j = jednotnostOchrany(OwnerPorost(), groupsOnly);
    QString out;
    // The groups whose sites differ print their whole set, including the sites they share with
    // other groups.
    if (!j.evl.stejne)
        out += radkySady(*this, kLabelEVL, "EVL", ExistujiciEVL_KODmn());
    if (!j.po.stejne && FPO_KOD != 0)
        out += radekOchrany(*this, kLabelPO, "PO", FPO_KOD);
    return out;
}

int TPorostniSkupina::OCHR_PRIR_pocet_RadkuProTisk(bool groupsOnly) const
{
    const JednotnostOchrany j = jednotnostOchrany(OwnerPorost(), groupsOnly);
    int chkoNp = 0;
    // The same split as in the text: the line counts only when the stand does not print it and the
    // group has an area or a zone.
    if ((!j.chkoZ.stejne || !j.chko.stejne) && (FCHKO_Z_KOD != 0 || FCHKO_KOD != 0))
        ++chkoNp;
    if (!j.np1.stejne && FNP_Z_KOD1 != 0)
        ++chkoNp;
    if (!j.np2020.stejne && NP_Z_KOD_2020Cteni(*this) != QStringLiteral("0"))
        ++chkoNp;
    int male = 0;
    for (const MaleUzemi &m : kMalaUzemi)
        if (!(j.*m.test).stejne && this->*m.code != 0)
            ++male;
    if (!j.npp.stejne)
        male += pocetKodu(ExistujiciNPP_KODmn());
    if (!j.npr.stejne)
        male += pocetKodu(ExistujiciNPR_KODmn());
    // Sites that are uniform are printed by the stand and add nothing here.
    int natura = j.evl.stejne ? 0 : pocetKodu(ExistujiciEVL_KODmn());
    if (!j.po.stejne && FPO_KOD != 0)
        ++natura;
    return nejvetsiSloupec(chkoNp, male, natura);
}

} // namespace pluvo

namespace pluvo {

namespace {

// The non-empty texts of the species row's damage rows, in set order,
// joined by the separator.
QString poskozeniZaSebou(const TDrevina &row, const QString &property, const QString &separator)
{
    QStringList texts;
    for (TPoskozeni *damage : ChildrenOf<TPoskozeni>(row.ExistujiciPoskozeniMN())) {
        // Rows that do not know the property are skipped before it is read by name.
        if (!damage->HasPropertyByName(property))
            continue;
        const QString text = damage->GetPropertyStringByName(property);
        // Empty texts are left out so that no doubled separators appear: "12", "" and "30" joined
        // by a blank give "12 30".
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(separator);
}

} // namespace

QString TDrevina::Poskozeni_Slovne_Prelamane() const
{
    // The marker stands between the damages only, so the last line is left open for the caller.
    return poskozeniZaSebou(*this, QStringLiteral("POSKOZ_Slovne"), kKonecRadkuTisku);
}

QString TDrevina::Poskozeni_Ciselne_Prelamane() const
{
    return poskozeniZaSebou(*this, QStringLiteral("POSKOZ_ciselne"), kKonecRadkuTisku);
}

QString TDrevina::Poskozeni_Ciselne_sMezerou() const
{
    // The same texts as in the form with line breaks, kept on one line by a blank as the
    // separator.
    return poskozeniZaSebou(*this, QStringLiteral("POSKOZ_ciselne"), QStringLiteral(" "));
}

} // namespace pluvo
