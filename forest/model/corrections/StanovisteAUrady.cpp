// Site classification of the areal elements derived from the forest type
// (terrain type and group, vegetation zone, ecological series, forest type
// of non-stand rows), the fiscal class, the forest region, the third
// organisational level, the owner code, the forest office and cadastral
// codes through the code lists and the caller's conversion tables, and the
// target management sets of the storeys' stand groups.

#include "forest/model/corrections/KrokyPorostu.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <memory>

namespace pluvo {

using forest::DigitsToInt;
using forest::StripBlanks;

namespace {

// The second character of the forest type decides: "5J1" gives "31", "3G1" gives "21" and "3K1"
// gives "11". A type shorter than two characters clears TER_TYP.
void doplnTerTypDleLt(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        QString type = psk.FTER_TYP;
        if (psk.FLT.size() < 2) {
            type.clear();
        } else {
            const QChar c = psk.FLT.at(1);
            // E, N and anything outside the capitals A to Z return before the write, so the
            // terrain type already there stays.
            if (c < QLatin1Char('A') || c > QLatin1Char('Z') || c == QLatin1Char('E') || c == QLatin1Char('N'))
                return;
            if (QStringLiteral("AJXYZ").contains(c))
                type = QStringLiteral("31");
            else if (QStringLiteral("GLRTUV").contains(c))
                type = QStringLiteral("21");
            else
                type = QStringLiteral("11");
        }
        ctx.zurnal.pole(psk, "TER_TYP", &TPorostniSkupina::FTER_TYP, type);
    });
}

// Works from the stored TER_TYP, so when that is to come from the forest type, DoplnTer_typDleLT
// has to run first. Groups without a terrain type keep their terrain group.
void doplnTskZTerTyp(TOddeleni &odd, KontextOpravy &ctx)
{
    const bool variant = ctx.argumenty.logicka(0);
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        if (psk.FTER_TYP.isEmpty())
            return;
        // Set by the call below when the type gives no group to write; the old group then stays
        // instead of being replaced.
        bool keep = false;
        const QString group = TerenniSkupinaDleTypu(DigitsToInt(psk.FTER_TYP), variant, keep);
        if (!keep)
            ctx.zurnal.pole(psk, "Terenni_skupina", &TPorostniSkupina::FTerenni_skupina, group);
    });
}

// The colour entry of a site value by the kind of the element: the stand
// group's own name, the name with "_BZL" or "_JP" for the other rows.
QString jmenoBarvy(const TLesniPlosnyPrvek &e, const char *value)
{
    // For "LVS" the result is "LVS_BZL" on a TBezlesi, "LVS_JP" on a TJinyPozemek and plain "LVS"
    // on any other element.
    const QString name = QString::fromLatin1(value);
    if (dynamic_cast<const TBezlesi *>(&e))
        return name + QStringLiteral("_BZL");
    if (dynamic_cast<const TJinyPozemek *>(&e))
        return name + QStringLiteral("_JP");
    return name;
}

// True means the element is to be left alone. With menitModre set the colour is not even looked up
// and nothing is skipped.
bool preskocModre(const TLesniPlosnyPrvek &e, const char *value, bool menitModre)
{
    return !menitModre && JeModraBarva(e.GetBarva(jmenoBarvy(e, value)));
}

// The non-stocked and other-land rows of the stand.
std::vector<TLesniPlosnyPrvek *> bezlesiAJinePozemky(const TPorost &por)
{
    // Stand groups and other areal rows are switched off here, while projdiPlosnePrvky below takes
    // all four kinds.
    return PlosnePrvkyPorostu(por, {false, true, true, false});
}

// The series of a non-stand row, else the prevailing one of its stand and
// of the compartment.
QString radaRadku(const TLesniPlosnyPrvek &e, const TPorost &por, const TOddeleni &odd)
{
    // The result may still be empty when neither the stand nor the compartment has a series;
    // doplnLvsPrvku tests for that.
    QString series = SLTCteni(e);
    if (series.isEmpty())
        series = Prevladajici_SLT(por);
    if (series.isEmpty())
        series = Prevladajici_SLT(odd);
    return series;
}

// Zone 0 means none. Each source is asked only while the zone is still 0, so an existing zone is
// never replaced: first the element's own type or series, then the stand, then the compartment.
void doplnLvsPrvku(ZurnalOprav &z, TLesniPlosnyPrvek &e, const QString &series, const TPorost &por,
                   const TOddeleni &odd)
{
    int zone = e.FLVS;
    // The series counts only for an element without a forest type; its first character is the
    // zone, so "5K" gives 5.
    if (e.FLT.isEmpty()) {
        if (!series.isEmpty() && zone == 0)
            zone = DigitsToInt(series.left(1));
    } else if (zone == 0) {
        // "3K1" gives 3. A type starting with "0" gives 0 and so falls through to the prevailing
        // zones below.
        zone = DigitsToInt(e.FLT.left(1));
    }
    if (zone == 0)
        zone = Prevladajici_LVS(por);
    if (zone == 0)
        zone = Prevladajici_LVS(odd);
    z.pole(e, "LVS", &TLesniPlosnyPrvek::FLVS, zone);
}

void doplnLvs(TOddeleni &odd, KontextOpravy &ctx)
{
    const bool menitModre = ctx.argumenty.logicka(0);
    // All stand groups are finished before the first non-stand row, so the prevailing values asked
    // for in the second walk are taken after the groups got their zones. A group offers only its
    // own series, without the fallback of radaRadku.
    ProjdiSkupiny(odd, [&](TPorost &por, TPorostniSkupina &psk) {
        if (!preskocModre(psk, "LVS", menitModre))
            doplnLvsPrvku(ctx.zurnal, psk, SLTCteni(psk), por, odd);
    });
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TLesniPlosnyPrvek *e : bezlesiAJinePozemky(por))
            if (!preskocModre(*e, "LVS", menitModre))
                doplnLvsPrvku(ctx.zurnal, *e, radaRadku(*e, por, odd), por, odd);
    });
}

// Blank text and "NE" in any case both count as not filled in, so " ne " may be overwritten.
bool volnaHodnota(const QString &text)
{
    const QString bare = StripBlanks(text);
    return bare.isEmpty() || bare.toUpper() == QLatin1String("NE");
}

void zapisSlt(ZurnalOprav &z, TLesniPlosnyPrvek &e, const QString &series)
{
    z.pole(e, "SLT", &TLesniPlosnyPrvek::FSLT, series);
}

// Three sources are tried in turn: the element's forest type, the stand, the compartment. The
// field is tested again before each one, so the first usable value ends the search.
void doplnSltDoBzlJp(TOddeleni &odd, KontextOpravy &ctx)
{
    const bool menitModre = ctx.argumenty.logicka(0);
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TLesniPlosnyPrvek *e : bezlesiAJinePozemky(por)) {
            if (preskocModre(*e, "SLT", menitModre))
                continue;
            // "3K1" yields "3K". A type beginning with "NE" writes "NE", which still counts as
            // free, and the stand is asked next.
            if (volnaHodnota(e->FSLT) && e->FLT.size() >= 2)
                zapisSlt(ctx.zurnal, *e, e->FLT.left(2));
            if (volnaHodnota(e->FSLT))
                zapisSlt(ctx.zurnal, *e, Prevladajici_SLT(por));
            if (volnaHodnota(e->FSLT))
                zapisSlt(ctx.zurnal, *e, Prevladajici_SLT(odd));
        }
    });
}

// Unlike doplnSltDoBzlJp, this overwrites every row, whatever its present series or colour. The
// series is settled in a local first, so each row is written once.
void doplnSltDoBzlJpVsechno(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TLesniPlosnyPrvek *e : bezlesiAJinePozemky(por)) {
            // A type shorter than two characters holds no series and leaves the choice to the
            // stand and then the compartment.
            QString series = e->FLT.size() >= 2 ? e->FLT.left(2) : QString();
            if (series.isEmpty())
                series = Prevladajici_SLT(por);
            if (series.isEmpty())
                series = Prevladajici_SLT(odd);
            zapisSlt(ctx.zurnal, *e, series);
        }
    });
}

void zapisLt(ZurnalOprav &z, TLesniPlosnyPrvek &e, const QString &type)
{
    const QString old = e.FLT;
    // Compared in the form NormalniLT gives, so a type that differs from the stored one only in
    // its notation makes no journal entry.
    if (NormalniLT(type) == old)
        return;
    TLesniPlosnyPrvek *p = &e;
    // The change goes through SetLT, the undo puts the old text straight into the field. Both
    // lambdas hold copies, since the arguments of this call end with it.
    z.setterem(
        e, "LT", [p, type] { p->SetLT(type); }, [p, old] { p->FLT = old; });
}

void doplnLtDoBzlJp(TOddeleni &odd, KontextOpravy &ctx)
{
    const bool menitModre = ctx.argumenty.logicka(0);
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TLesniPlosnyPrvek *e : bezlesiAJinePozemky(por)) {
            // The colour is checked once per row, before any write; the second attempt below
            // depends only on whether the type is still free.
            if (preskocModre(*e, "LT", menitModre) || !volnaHodnota(e->FLT))
                continue;
            zapisLt(ctx.zurnal, *e, Prevladajici_LT(por));
            // Reads the field again after the stand's type was written; if the stand had none or
            // "NE", the compartment decides.
            if (volnaHodnota(e->FLT))
                zapisLt(ctx.zurnal, *e, Prevladajici_LT(odd));
        }
    });
}

void doplnDanDleKat(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &por, TPorostniSkupina &psk) {
        const QString belt = por.PAS_OHR();
        // Only category "10" outside belts A and B gives "N". Category "10" in belt "A" gives "A",
        // and so does any other category. Both values belong to the stand, so all its groups get
        // the same DAN, replacing what they had.
        const bool exempt = StripBlanks(por.HlavniKATEGORIE()) == QLatin1String("10") && belt != QLatin1String("A") &&
                            belt != QLatin1String("B");
        ctx.zurnal.pole(psk, "DAN", &TPorostniSkupina::FDAN, exempt ? QStringLiteral("N") : QStringLiteral("A"));
    });
}

// All bounds are inclusive: 633 belongs to the region and 634 does not. The first test has no
// lower bound, so 0 passes as well.
bool oblast10(int n)
{
    return n <= 275 || n == 430 || n == 431 || (n >= 520 && n <= 523) || (n >= 539 && n <= 543) ||
           (n >= 600 && n <= 633) || n == 705 || (n >= 707 && n <= 728) || (n >= 815 && n <= 839);
}

void opravLesniOblastDleOddeleni(TOddeleni &odd, KontextOpravy &ctx)
{
    // A compartment outside the list keeps its region; nothing is reset there.
    if (!oblast10(odd.ODD()))
        return;
    ProjdiPorosty(odd, [&](TPorost &por) {
        const QString old = por.FLES_OBL;
        TPorost *p = &por;
        QString normal = QStringLiteral("10");
        // NormalizeRegionCode changes its argument in place. The stored code is compared with that
        // normal form, so a stand already in the region gets no journal entry.
        forest::NormalizeRegionCode(normal);
        if (old == normal)
            return;
        ctx.zurnal.setterem(
            por, "LES_OBL", [p] { p->SetLES_OBL(QStringLiteral("10")); }, [p, old] { p->FLES_OBL = old; });
    });
}

// Keeps only the last digit of the third level: 127 becomes 7.
void upravOrgUroven3(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        const int digit = DigitsToInt(por.ORG_UROVEN3()) % 10;
        const std::vector<TOrg_Uroven *> rows = ChildrenOf<TOrg_Uroven>(por.ExistujiciOrg_UrovenMn());
        // The third level is the row at index 2, so at least three rows are needed to write it
        // directly.
        if (rows.size() >= 3) {
            ctx.zurnal.pole(*rows[2], "ORG_UROVEN", &TOrg_Uroven::FORG_UROVEN, digit);
            return;
        }
        // Without a third level the rows up to it are made.
        TPorost *p = &por;
        // The setter may add rows, which a journal entry for one field could not take back, so the
        // change is recorded for the whole set. Org_UrovenMn() is used here instead of the
        // Existujici variant because the set is dereferenced and has to exist.
        ZmenaMnoziny(ctx.zurnal, por, *por.Org_UrovenMn(),
                     [p, digit] { p->SetORG_UROVEN3(QString::number(digit)); });
        ctx.zurnal.zprava(QStringLiteral("%1: ORG_UROVEN3 → %2").arg(OznaceniVProtokolu(por)).arg(digit));
    });
}

void majitelNa9Mist(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        // A longer code is cut from the right, "1234567890" to "123456789"; a shorter one is not
        // padded.
        if (por.FMAJ_KOD.size() > 9)
            ctx.zurnal.pole(por, "MAJ_KOD", &TPorost::FMAJ_KOD, por.FMAJ_KOD.left(9));
    });
}

// visit(element) for every stand group, non-stocked, other-land and other
// areal row of the compartment.
template <typename Visit> void projdiPlosnePrvky(TOddeleni &odd, Visit &&visit)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(por))
            visit(*e);
    });
}

void zapisLesUrad(ZurnalOprav &z, TLesniPlosnyPrvek &e, int code)
{
    z.pole(e, "LES_URAD", &TLesniPlosnyPrvek::FLES_URAD, code);
}

void doplnOrpDleKu6(TOddeleni &odd, KontextOpravy &ctx)
{
    projdiPlosnePrvky(odd, [&](TLesniPlosnyPrvek &e) {
        tciselnik *lists = CodeListFacadeFor(&e);
        // An element without a code-list facade is treated like an area without an office: both
        // give 0, and the old office stays with a message.
        const int orp = lists ? lists->VypORP(e.FKU_KOD1) : 0;
        // 0: the code lists know no office for the area; the old one stays.
        if (orp == 0) {
            ctx.zurnal.zprava(QStringLiteral("%1: ORP katastrálního území %2 v číselnících není, LES_URAD zůstává")
                                  .arg(OznaceniVProtokolu(e))
                                  .arg(e.FKU_KOD1));
            return;
        }
        zapisLesUrad(ctx.zurnal, e, orp);
    });
}

// The caller's table of the argument as the code lists' lookups read it.
std::unique_ptr<TMujTFDQueryTTable> tabulkaArgumentu(const KontextOpravy &ctx, int i)
{
    ctx.argumenty.tabulka(i); // raises when it is not open
    // The argument's text serves as the table name. The caller owns the returned table and has to
    // keep it alive for the whole walk, because the lookups get only the bare pointer.
    return std::unique_ptr<TMujTFDQueryTTable>(
        TMujTFDQueryTTable::CreateParadoxTable(QString(), ctx.argumenty.text(i).trimmed()));
}

void zmen9KuDle3q2002(TOddeleni &odd, KontextOpravy &ctx)
{
    // Opened once before the walk and shared by every lookup.
    const std::unique_ptr<TMujTFDQueryTTable> table = tabulkaArgumentu(ctx, 0);
    projdiPlosnePrvky(odd, [&](TLesniPlosnyPrvek &e) {
        const int code = KatuzByNewNumber(e.FKU_KOD1, table.get());
        // A code the table lacks stays: -1 would lose the only trace of it.
        if (code == -1) {
            ctx.zurnal.zprava(QStringLiteral("%1: katastrální území %2 v tabulce není, zůstává")
                                  .arg(OznaceniVProtokolu(e))
                                  .arg(e.FKU_KOD1));
            return;
        }
        ctx.zurnal.pole(e, "KU_KOD", &TLesniPlosnyPrvek::FKU_KOD1, code);
    });
}

// The indexes 0, 2 and 3 follow the parameter order given at registration. Each element gets its
// office from the conversion, and its cadastral code is replaced only when it is a long one.
void opravKu9Na6aDoplnOrp(TOddeleni &odd, KontextOpravy &ctx)
{
    const std::unique_ptr<TMujTFDQueryTTable> conversion = tabulkaArgumentu(ctx, 0);
    const std::unique_ptr<TMujTFDQueryTTable> municipalities = tabulkaArgumentu(ctx, 2);
    bool allFound = true;
    projdiPlosnePrvky(odd, [&](TLesniPlosnyPrvek &e) {
        const CadastreConversion c = CadastreByKatuz(e.FKU_KOD1, conversion.get(), municipalities.get());
        if (!c.found) {
            // An element not found keeps both values, and the walk goes on; only the final result
            // tells the caller that something was missing.
            allFound = false;
            return;
        }
        zapisLesUrad(ctx.zurnal, e, c.orp);
        // Codes up to and including 1000000 stay as they are, though their office has been written
        // just above.
        if (e.FKU_KOD1 > 1000000)
            ctx.zurnal.pole(e, "KU_KOD", &TLesniPlosnyPrvek::FKU_KOD1, c.identcis);
    });
    // Set after the walk, so it covers the whole compartment; with no elements at all it is true.
    ctx.argumenty.vystup(3, allFound);
}

void upravHsDleVorOve(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const QString set = etaz.HSdleVOROveNas();
        // Without the plan's management-set tables there is no set to take.
        if (set.isEmpty()) {
            ctx.zurnal.zprava(QStringLiteral("%1: hospodářský soubor nelze určit, zůstává %2")
                                  .arg(OznaceniVProtokolu(etaz), etaz.FHS));
            return;
        }
        // Has to come before the write below, because the message quotes the old set from the
        // field. An unchanged set gives no message.
        if (etaz.FHS != set)
            ctx.zurnal.zprava(OznaceniVProtokolu(etaz) + QStringLiteral(" ") + etaz.FHS + QStringLiteral("  ") + set);
        ctx.zurnal.pole(etaz, "HS", &TEtaz::FHS, set);
    });
}

// The member function is a template argument, so one body serves both registered ways of deriving
// the target set.
template <int (TEtaz::*Cil)() const> void cilHsZHs(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        // The value comes from the storey but is stored on its group. In a group with several
        // storeys each write replaces the one before, and the last storey in set order decides.
        ctx.zurnal.pole(static_cast<TLesniPlosnyPrvek &>(psk), "CIL_HS", &TLesniPlosnyPrvek::FCIL_HS, (etaz.*Cil)());
    });
}

// These operations take a whole stand and do not receive the journal, so each call is handed to
// OchranaPorostuOperaci together with the journal.
template <void (*Operace)(TPorost &)> void hodnotyPorostu(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) { OchranaPorostuOperaci(ctx.zurnal, por, Operace); });
}

// Shared by the three operations that can spare blue values; as their only parameter it is read as
// logicka(0).
const ParametrOperace kMenitModre{QStringLiteral("menitModre"), TypParametru::Logicka};

} // namespace

// A parameter's place in its list is the index the function uses, so inserting or reordering one
// means changing the function as well. The template instances at the end give each variant its own
// function pointer.
void PridejStanovisteAUrady(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("DoplnTer_typDleLT"), {}, &doplnTerTypDleLt});
    t.push_back({QStringLiteral("DoplnTskZTerTyp"),
                 {{QStringLiteral("VerzeProZURUzezud"), TypParametru::Logicka}},
                 &doplnTskZTerTyp});
    t.push_back({QStringLiteral("DoplnLVS"), {kMenitModre}, &doplnLvs});
    t.push_back({QStringLiteral("DoplnSLTDoBZLJP"), {kMenitModre}, &doplnSltDoBzlJp});
    t.push_back({QStringLiteral("DoplnSLTDoBZLJPvsechno"), {}, &doplnSltDoBzlJpVsechno});
    t.push_back({QStringLiteral("DoplnLTDoBZLJP"), {kMenitModre}, &doplnLtDoBzlJp});
    t.push_back({QStringLiteral("DoplnDanDleKat"), {}, &doplnDanDleKat});
    t.push_back({QStringLiteral("opravLesniOblastDleOddeleni"), {}, &opravLesniOblastDleOddeleni});
    t.push_back({QStringLiteral("UpravORG_UROVEN3NaJednoMisto"), {}, &upravOrgUroven3});
    t.push_back({QStringLiteral("MajitelNa9Mist"), {}, &majitelNa9Mist});
    t.push_back({QStringLiteral("DoplnORPdleKU6"), {}, &doplnOrpDleKu6});
    t.push_back({QStringLiteral("zmen9KUdle3q2002"),
                 {{QStringLiteral("tb2001ku3q852"), TypParametru::Tabulka}},
                 &zmen9KuDle3q2002});
    // The last parameter is an output: opravKu9Na6aDoplnOrp writes it through vystup(3), so it has
    // to stay fourth.
    t.push_back({QStringLiteral("OpravKU9Na6aDoplnORP"),
                 {{QStringLiteral("Tb9_6Win"), TypParametru::Tabulka},
                  {QStringLiteral("tbKU"), TypParametru::Tabulka},
                  {QStringLiteral("tbObce"), TypParametru::Tabulka},
                  {QStringLiteral("OddVPoradku"), TypParametru::LogickaVystup}},
                 &opravKu9Na6aDoplnOrp});
    t.push_back({QStringLiteral("UpravHSdleVOROve"), {}, &upravHsDleVorOve});
    t.push_back({QStringLiteral("DoplnCIL_HSzHS"), {}, &cilHsZHs<&TEtaz::CIL_HSzHS>});
    t.push_back({QStringLiteral("VypCIL_HSzHS_TVL"), {}, &cilHsZHs<&TEtaz::CIL_HSzHS_TVL>});
    t.push_back({QStringLiteral("DoplnPLTzLT"), {}, &hodnotyPorostu<&DoplnPLTzLT>});
    t.push_back({QStringLiteral("DoplnPLTzLTAbyVyhovelKople"), {}, &hodnotyPorostu<&DoplnPLTzLTAbyVyhovelMursaki>});
    t.push_back({QStringLiteral("DoplnCIL_HSzLT"), {}, &hodnotyPorostu<&DoplnCIL_HSzLT>});
}

} // namespace pluvo
