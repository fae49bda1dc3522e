// Subset filters of a compartment: they cut a loaded compartment down to
// the elements of one office, cadastral area, owner, district, category,
// management set and so on, for a count, a print or a report. A filter
// never moves anything into the deleted sets: a dropped element leaves the
// loaded hierarchy, and the runner never saves a filtered compartment.

#include "forest/model/corrections/Protrideni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/bde/Table.h"

#include <cmath>

namespace pluvo {

using forest::DigitsToInt;
using forest::StripBlanks;
using forest::TrimmedDigits;

namespace {

// Selections typed as "a1" and stored as "A1" compare equal only if both sides pass through here.
// Filters that normalise the selection alone turn it into a number next.
QString normalni(const QString &text)
{
    return StripBlanks(text.toUpper());
}

QString hodnota(const TElement &e, const char *property)
{
    return e.GetPropertyStringByName(QString::fromLatin1(property));
}

// The integer of a normalised selection, refused in Czech before anything
// is dropped.
int celeCislo(const QString &text, const char *parameter)
{
    bool ok = false;
    // toInt also refuses an empty text and a number beyond the int range, so callers let an empty
    // selection out through vseVybrano first. "007" gives 7, "7a" throws.
    const int value = text.toInt(&ok);
    if (!ok)
        throw EPluvoError(
            QStringLiteral("\"%1\" není celé číslo (parametr %2)").arg(text, QString::fromLatin1(parameter)));
    return value;
}

// "*" selects everything for each caller. With emptyToo false, an empty selection is a value like
// any other and keeps the elements whose own value is empty.
bool vseVybrano(const QString &selection, bool emptyToo)
{
    return selection == QLatin1String("*") || (emptyToo && selection.isEmpty());
}

// ---- areal filters

void smazJineLesUrady(TOddeleni &odd, KontextOpravy &ctx)
{
    // Arguments are read by position, in the order of the parameter list given in PridejFiltry, so
    // the two must change together. The predicate returns true for an element that stays.
    const int wanted = int(ctx.argumenty.cele(0));
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return e.LES_URAD() == wanted; });
}

void smazJineKuKody(TOddeleni &odd, KontextOpravy &ctx)
{
    const int wanted = int(ctx.argumenty.cele(0));
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return e.FKU_KOD1 == wanted; });
}

void smazDleCisloTel(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = StripBlanks(ctx.argumenty.text(0));
    // An empty selection does not end the filter here: it goes on to keep the elements with a
    // blank CISLO_TEL_Lom.
    if (vseVybrano(wanted, false))
        return;
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return StripBlanks(hodnota(e, "CISLO_TEL_Lom")) == wanted; });
}

void smazDleKraje(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = StripBlanks(ctx.argumenty.text(0));
    if (vseVybrano(wanted, true))
        return;
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return hodnota(e, "KRAJ") == wanted; });
}

void smazJineKatParKod(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString text = normalni(ctx.argumenty.text(0));
    if (vseVybrano(text, true))
        return;
    // Converted before the walk starts, so the predicate compares plain integers and a selection
    // with leading zeros still matches.
    const int wanted = celeCislo(text, "sKAT_PAR_KOD");
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) { return e.FPOT_VLAST == wanted; });
}

// The limit stands in for zero: 0.000005 is dropped, 0.5 stays. The test must keep its direction,
// because an undefined (NaN) area fails ">=" but would pass a negated "<".
void smazNulovouVymeru(TOddeleni &odd, KontextOpravy &ctx)
{
    // An undefined area is no area: dropped with the zero ones.
    protridPlosne(odd, ctx, [](const TLesniPlosnyPrvek &e) { return e.FVymera >= 0.00001; });
}

// The table is read once into a map from cadastral code to district, so the walk over the elements
// does not touch the table again. There is no "select all" here: a "*" is compared as a district
// name.
void smazJineKuRevir(TOddeleni &odd, KontextOpravy &ctx)
{
    bde::Table &table = ctx.argumenty.tabulka(0);
    const QString district = ctx.argumenty.text(1);
    QHash<QString, QString> districts;
    // Starting from first() makes the result independent of where the cursor stood. If a code
    // occurs twice, the later row replaces the earlier one.
    for (table.first(); !table.eof(); table.next())
        districts.insert(StripBlanks(table.value(QStringLiteral("KOD_KU")).toString()),
                         table.value(QStringLiteral("REVIR")).toString());
    protridPlosne(odd, ctx, [&](const TLesniPlosnyPrvek &e) {
        // The element's number is turned into text without leading zeros, the form the table's
        // codes must have to match. A code the table lacks drops the element.
        const auto it = districts.constFind(QString::number(e.FKU_KOD1));
        return it != districts.constEnd() && *it == district;
    });
}

// ---- stand filters

void smazDleMajKod(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = TrimmedDigits(ctx.argumenty.text(0));
    // A selection that trims to nothing keeps every stand.
    if (wanted.isEmpty())
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) { return StripBlanks(p.FMAJ_KOD) == wanted; });
}

void smazDleMajDruh(TOddeleni &odd, KontextOpravy &ctx)
{
    const int wanted = DigitsToInt(ctx.argumenty.text(0));
    // Zero means that no kind was selected, so stands with FMAJ_DRUH 0 cannot be picked out by
    // this filter.
    if (wanted == 0)
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) { return p.FMAJ_DRUH == wanted; });
}

// Both sides are normalised: a district written in lower case selects the
// same stands as in upper case.
void smazJineRevirUsek(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    if (vseVybrano(wanted, false))
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) { return normalni(hodnota(p, "Revir_usek")) == wanted; });
}

void smazJineOlh(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    // Just "*" ends the filter early; an empty selection keeps the stands whose OLH_XML is empty.
    if (vseVybrano(wanted, false))
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) { return normalni(hodnota(p, "OLH_XML")) == wanted; });
}

void smazJineKategorie(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    if (vseVybrano(wanted, false))
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) {
        const TElement *set = p.ExistujiciKategorie1Mn();
        // A stand without a category set counts as having an empty category: it is dropped for a
        // named category and kept for an empty selection.
        return normalni(set ? hodnota(*set, "KategorieVcetnePrekryvu") : QString()) == wanted;
    });
}

void smazJineZvlStatut(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    if (vseVybrano(wanted, false))
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) {
        const TElement *set = p.ExistujiciZvlStMn();
        // The set's value is compared as a whole, so a stand stays only if the entire text equals
        // the selection. To match a single status row, use smazJineZvlStatutBezPrekryvu.
        return normalni(set ? hodnota(*set, "ZvlStVcetnePrekryvu") : QString()) == wanted;
    });
}

void smazJineZvlStatutBezPrekryvu(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    if (vseVybrano(wanted, false))
        return;
    protridPorosty(odd, ctx, [&](const TPorost &p) {
        // One matching row is enough, whatever other statuses the stand has. A stand with no rows
        // falls through to false, so an empty selection does not keep it, unlike in
        // smazJineZvlStatut.
        for (const TZvlSt *row : ChildrenOf<TZvlSt>(p.ExistujiciZvlStMn()))
            if (normalni(row->FZVL_STATUT) == wanted)
                return true;
        return false;
    });
}

void smazJineOrgUrovne(TOddeleni &odd, KontextOpravy &ctx)
{
    // Each pass works on the stands the previous one left, so a stand must match all the levels
    // that are not "*". With "*", "12", "*" only ORG_UROVEN2 is tested. The texts are compared
    // exactly, blanks and case included.
    for (int level = 0; level < 3; ++level) {
        const QString wanted = ctx.argumenty.text(level);
        if (wanted == QLatin1String("*"))
            continue;
        // Level 0 reads ORG_UROVEN1. The array has to outlive the pass below, since the predicate
        // uses its raw character pointer.
        const QByteArray property = "ORG_UROVEN" + QByteArray::number(level + 1);
        protridPorosty(odd, ctx, [&](const TPorost &p) { return hodnota(p, property.constData()) == wanted; });
    }
}

void smazPrazdnePorostyADilce(TOddeleni &odd, KontextOpravy &ctx)
{
    // Set before the walk, so the mark stands even when nothing turns out to be empty.
    ctx.filtrovano = true;
    TDilecMN *dilce = odd.ExistujiciDilecMN();
    for (TDilec *dil : ChildrenOf<TDilec>(dilce)) {
        protrid<TPorost>(ctx.zurnal, *dil, dil->ExistujiciPorostMN(),
                         [](const TPorost &p) { return p.GetPropertyIntByName(QStringLiteral("PocetSkupinBezlaJPaOst")) != 0; });
        // Checked after the stands were cut, so a sub-compartment that this very pass emptied goes
        // too. One that never had a stand set counts as empty.
        if (!dil->ExistujiciPorostMN() || dil->ExistujiciPorostMN()->GetCount() == 0)
            ctx.zurnal.uvolni(odd, *dilce, *dil);
    }
}

// ---- stand-group filters

void smazJineUzivatel(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString text = normalni(ctx.argumenty.text(0));
    if (vseVybrano(text, true))
        return;
    // An empty selection has already returned, so what arrives here must be a number; anything
    // else throws before a group is dropped.
    const int wanted = celeCislo(text, "sUzivatel");
    protridSkupiny(odd, ctx, false, [&](const TPorostniSkupina &g) { return g.FUzivatel == wanted; });
}

// Only the two exact words select something. Any other text, "*" and empty included, leaves
// `wanted` empty and every group stays.
void smazVybIndDedukt(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString selection = ctx.argumenty.text(0);
    QString wanted;
    if (selection == QStringLiteral("induktivní"))
        wanted = QStringLiteral("I");
    else if (selection == QStringLiteral("deduktivní"))
        wanted = QStringLiteral("D");
    protridSkupiny(odd, ctx, true, [&](const TPorostniSkupina &g) {
        const std::vector<TEtaz *> etaze = EtazeSkupiny(g);
        // The first storey speaks for the whole group, and a group without storeys is kept. The
        // emptiness test must come before front(), which is undefined on an empty vector.
        return wanted.isEmpty() || etaze.empty() || hodnota(*etaze.front(), "ODVOZ_TEZ") == wanted;
    });
}

void smazPodleDruhehoZnaku(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = StripBlanks(ctx.argumenty.text(0));
    if (vseVybrano(wanted, true))
        return;
    protridSkupiny(odd, ctx, true, [&](const TPorostniSkupina &g) {
        const QString psk = StripBlanks(g.PSK());
        // For "1a" the second character is "a", and case counts. A shorter designation gets a word
        // that no one-character selection can equal, so its group is dropped.
        return (psk.size() < 2 ? QStringLiteral("blbost") : psk.mid(1, 1)) == wanted;
    });
}

void smazPodleCilHs(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString digits = TrimmedDigits(ctx.argumenty.text(0));
    // Tested on the text, before the conversion, so a missing selection is not mistaken for a
    // number.
    if (digits.isEmpty())
        return;
    const int wanted = DigitsToInt(digits);
    protridSkupiny(odd, ctx, true, [&](const TPorostniSkupina &g) { return g.FCIL_HS == wanted; });
}

void smazPodleHs(TOddeleni &odd, KontextOpravy &ctx)
{
    const QString wanted = normalni(ctx.argumenty.text(0));
    if (vseVybrano(wanted, true))
        return;
    // The predicate itself changes the group: it first drops the storeys of other sets, then keeps
    // the group if a storey is left. A group that had no storeys to begin with is dropped as well.
    protridSkupiny(odd, ctx, true, [&](TPorostniSkupina &g) {
        protrid<TEtaz>(ctx.zurnal, g, g.ExistujiciEtazMN(), [&](const TEtaz &e) { return normalni(e.FHS) == wanted; });
        return !EtazeSkupiny(g).empty();
    });
}

// Cuts from the bottom up: species rows, then storeys left without rows, then groups left without
// storeys. With condition 3, a group of one mixed and one purely broadleaved storey keeps the
// mixed storey with its conifers alone.
void jenJehlicnanyNeboListnace(TOddeleni &odd, KontextOpravy &ctx)
{
    const qint64 condition = ctx.argumenty.cele(0);
    protridSkupiny(odd, ctx, true, [&](TPorostniSkupina &g) {
        for (TEtaz *etaz : EtazeSkupiny(g)) {
            protrid<TDrevina>(ctx.zurnal, *etaz, etaz->ExistujiciDrevinaMN(), [&](const TDrevina &row) {
                // 3 keeps conifers and 4 the rest. Any other number keeps all rows, yet storeys
                // and groups that were already empty are still dropped below.
                return condition == 3 ? row.Jehlicnaty() : condition == 4 ? !row.Jehlicnaty() : true;
            });
        }
        protrid<TEtaz>(ctx.zurnal, g, g.ExistujiciEtazMN(), [](const TEtaz &e) { return !DrevinyEtaze(e).empty(); });
        return !EtazeSkupiny(g).empty();
    });
}

// The declared type has to agree with the accessor the filter calls: text() here, cele() for the
// helper below.
ParametrOperace text(const char *name)
{
    return {QString::fromLatin1(name), TypParametru::Text};
}

ParametrOperace cele(const char *name)
{
    return {QString::fromLatin1(name), TypParametru::Cele};
}

} // namespace

void PridejFiltry(std::vector<OperaceOddeleni> &t)
{
    // The closing true marks the operation as a filter. Entries must go through this helper to get
    // the mark.
    auto filtr = [&t](const char *name, std::vector<ParametrOperace> parameters, FunkceOperace f) {
        t.push_back({QString::fromLatin1(name), std::move(parameters), f, true});
    };
    filtr("smazJineLES_URADy", {cele("VLES_URAD")}, &smazJineLesUrady);
    filtr("smazJineKU_KODy", {cele("VKU_KOD")}, &smazJineKuKody);
    // A second name for the same function, so a change to smazJineKuKody affects both operations.
    filtr("smazJineKatastry", {cele("VKU_KOD")}, &smazJineKuKody);
    filtr("smazDleCislo_TEL", {text("VybCislo_TEL")}, &smazDleCisloTel);
    filtr("smazDleKraje", {text("VKraj")}, &smazDleKraje);
    filtr("smazJineKAT_PAR_KOD", {text("sKAT_PAR_KOD")}, &smazJineKatParKod);
    filtr("SmazPskBzlJpOstSNulovouVymerou", {}, &smazNulovouVymeru);
    // The table must stay first and the district second, since the function reads them as
    // arguments 0 and 1.
    filtr("smazJineKURevir", {{QStringLiteral("TbKURevir"), TypParametru::Tabulka}, text("KURevir")}, &smazJineKuRevir);
    filtr("smazDleMAJ_KOD", {text("VybMAJ_KOD")}, &smazDleMajKod);
    filtr("smazDleMaj_Druh", {text("VybMaj_Druh")}, &smazDleMajDruh);
    filtr("smazJineRevir_usek", {text("sRevir_usek")}, &smazJineRevirUsek);
    filtr("smazJineOLH", {text("sOLH")}, &smazJineOlh);
    filtr("smazJineKategorie", {text("sKATEGORIE")}, &smazJineKategorie);
    filtr("smazJineZVL_STATUT", {text("sZVL_STATUT")}, &smazJineZvlStatut);
    filtr("smazJineZVL_STATUTbezPrekryvu", {text("sZVL_STATUT")}, &smazJineZvlStatutBezPrekryvu);
    // The position gives the level: the first text is compared with ORG_UROVEN1, the third with
    // ORG_UROVEN3.
    filtr("SmazJineORG_UROVne", {text("VORG_UROVEN1"), text("VORG_UROVEN2"), text("VORG_UROVEN3")},
          &smazJineOrgUrovne);
    filtr("smazPrazdnePorostyaDilce", {}, &smazPrazdnePorostyADilce);
    filtr("smazJineUzivatel", {text("sUzivatel")}, &smazJineUzivatel);
    filtr("smazvybIndDedukt", {text("VvybIndDedukt")}, &smazVybIndDedukt);
    filtr("SmazPodleDruhehoZnakuVPsk", {text("druhyZnak")}, &smazPodleDruhehoZnaku);
    filtr("SmazPodleCil_HS", {text("VybCil_HSs")}, &smazPodleCilHs);
    filtr("SmazPodleHS", {text("VybHSs")}, &smazPodleHs);
    filtr("VyberJenJehicnanyNeboJenListnace", {cele("CisloPodminky")}, &jenJehlicnanyNeboListnace);
}

} // namespace pluvo
