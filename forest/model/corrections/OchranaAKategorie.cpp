// The required share of reinforcing and soil-improving species (MZD) of the
// storeys, the categories and special statuses of the stands from the stand
// attribute tables, the two regional rules (national-park zones from the
// special statuses, the care-plan note in protected landscape areas) and the
// stand-level nature-protection walks run for every stand.

#include "forest/model/corrections/KrokyPorostu.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <array>

namespace pluvo {


namespace {

// The colour is looked up under "MZDs", while the value itself is written under "MZD"; the two
// keys are not interchangeable.
bool mzdJeModre(const TEtaz &etaz)
{
    return JeModraBarva(etaz.GetBarva(QStringLiteral("MZDs")));
}

// The MZD operations below all write through here, so each new value goes through the journal and
// is taken back if the run fails.
void zapisMzdPole(ZurnalOprav &z, TEtaz &etaz, int value)
{
    z.pole(etaz, "MZD", &TEtaz::FMZD, value);
}

// Overwrites the stored value of every storey that must have an MZD, blue ones included; the
// variant below differs just in leaving the blue ones alone. Storeys without that duty keep what
// they have.
void doplnMzdDleHs(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.MusiBytMZD())
            zapisMzdPole(ctx.zurnal, etaz, etaz.MZDDleHS());
    });
}

void doplnMzdDleHsNeModre(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.MusiBytMZD() && !mzdJeModre(etaz))
            zapisMzdPole(ctx.zurnal, etaz, etaz.MZDDleHS());
    });
}

void doplnMzdVOchrAtypech(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        // The second character of the type text decides, and the comparison is case-sensitive:
        // "3R1" has R at index 1 and gets 15, "3K5" is left alone. The length test comes first, so
        // that at(1) is never read from a shorter text.
        const QString lt = psk.FLT;
        if (!etaz.MusiBytMZD() || psk.FPO_KOD <= 0 || lt.size() < 3)
            return;
        if (QStringLiteral("RQGT").contains(lt.at(1)))
            zapisMzdPole(ctx.zurnal, etaz, 15);
    });
}

// One row of a planting mix. The shares of the three rows are percentages and add up to 100 in
// both mixes used below, 90 + 5 + 5 and 80 + 10 + 10.
struct NovyZalesnovaciRadek {
    const char *kod;
    int podil;
};

// The afforestation rows of the storey replaced by the given mix, the old
// rows to the deleted set, the area kept.
void nahradZalesneni(ZurnalOprav &z, TEtaz &etaz, const std::array<NovyZalesnovaciRadek, 3> &mix)
{
    // The set is dereferenced without a test, so the caller must have made sure that it exists, as
    // doplnMzdSpecialne does with `hasRows`.
    TZalesneniMN *rows = etaz.ExistujiciZalesneniMN();
    // Read while the old rows are still in the set; the new rows are given this same total once
    // they are in place.
    const double area = etaz.ZAL_P();
    VsechnyDoSmazanych(z, etaz, *rows, [&etaz]() -> TLesniMnozina * { return etaz.SmazanyZalesneniMN(); });
    ZmenaMnoziny(z, etaz, *rows, [rows, mix] {
        for (const NovyZalesnovaciRadek &r : mix) {
            auto *row = new TZalesneni;
            row->SetPuvodni_oznaceni(kNovyPrvek);
            rows->AddElement(row);
            row->SetZAL_DR(QString::fromLatin1(r.kod));
            row->FZAL_DR_P = r.podil;
        }
    });
    // Taken after the new rows were added, so it holds their values before the area is set. The
    // undo writes through these row pointers and therefore has to run before the undo of the step
    // above, which frees the rows.
    std::vector<std::pair<TZalesneni *, double>> before;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
        before.emplace_back(row, row->FZAL_P);
    TEtaz *e = &etaz;
    z.setterem(
        etaz, "ZAL_P", [e, area] { e->SetZAL_P(area); },
        [before] {
            for (const auto &[row, value] : before)
                row->FZAL_P = value;
        });
    z.zprava(QStringLiteral("%1: zalesnění %2").arg(OznaceniVProtokolu(etaz), RadkyMnoziny(rows, "ZAL_DR")));
}

void doplnMzdSpecialne(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (!etaz.MusiBytMZD() || mzdJeModre(etaz))
            return;
        // The last two digits choose the case: 413 gives 13, so the storey gets an MZD of 10, and
        // its planting rows are replaced if their area is above 0.15. An area of exactly 0.15
        // keeps its rows. Endings not listed below change nothing.
        const int target = etaz.CIL_HSzHS() % 100;
        const TZalesneniMN *rows = etaz.ExistujiciZalesneniMN();
        const bool hasRows = rows && rows->GetCount() > 0;
        if (target == 12 || target == 13) {
            zapisMzdPole(ctx.zurnal, etaz, 10);
            if (hasRows && etaz.ZAL_P() > 0.15)
                nahradZalesneni(ctx.zurnal, etaz, {{{"BO", 90}, {"DB", 5}, {"BR", 5}}});
        } else if (target == 26 || target == 27) {
            zapisMzdPole(ctx.zurnal, etaz, 20);
            if (hasRows && etaz.ZAL_P() > 0.095)
                nahradZalesneni(ctx.zurnal, etaz, {{{"BO", 80}, {"DB", 10}, {"BR", 10}}});
        } else if (target == 40 || target == 41) {
            // This case writes the MZD alone and leaves the planting rows as they are.
            zapisMzdPole(ctx.zurnal, etaz, 30);
        }
    });
}

// ---- categories and special statuses from the attribute tables

QString kategorieZTabulek(const TPorost &por)
{
    // One global switch chooses the source for categories here and for statuses below, so every
    // operation that fills them reads from the same kind of table within a run.
    return DoplnovatKtgZvlOchrZeSamostTabulek ? KTGDlePor(por, CelOddZahrn)
                                              : por.KategorieVcetnePrekryvu_zTabulkyPorostu();
}

QString statutyZTabulek(const TPorost &por)
{
    return DoplnovatKtgZvlOchrZeSamostTabulek ? ZVLDlePor(por, CelOddZahrn)
                                              : por.ZvlStVcetnePrekryvu_zTabulkyPorostu();
}

void doplnKateg(TOddeleni &odd, KontextOpravy &ctx)
{
    // A stand for which the tables give no category loses the rows it has, because an empty text
    // is a valid new content for NahradKategorie.
    ProjdiPorosty(odd, [&](TPorost &por) { NahradKategorie(ctx.zurnal, por, kategorieZTabulek(por)); });
}

void doplnZvlSt(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) { NahradZvlStatuty(ctx.zurnal, por, statutyZTabulek(por)); });
}

void doplnZvlStBezSmazaniModrych(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        const QString text = statutyZTabulek(por);
        TZvlStMN *set = por.ExistujiciZvlStMn();
        // Rows without the blue mark are moved out even when the tables list them again, in which
        // case they are made anew. Unlike NahradZvlStatuty, this has no shortcut for an unchanged
        // list.
        const std::vector<TZvlSt *> rows = ChildrenOf<TZvlSt>(set);
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (!JeModraBarva((*it)->GetBarva(QStringLiteral("ZVL_STATUT"))))
                ctx.zurnal.doSmazanych(
                    por, *set, [&por]() -> TLesniMnozina * { return por.SmazanyZvlStMn(); }, **it);
        // Tested before ZvlStMn is called, so that no set is asked for when there is nothing to
        // add. Blue rows already listing a status are matched by text and not doubled.
        if (!BezRadku(text))
            PridejChybejiciRadky(ctx.zurnal, por, *por.ZvlStMn(), "ZVL_STATUT", text, true);
    });
}

void doplnZvlStBezSmazaniVsech(TOddeleni &odd, KontextOpravy &ctx)
{
    // Purely additive: no row is moved out, so a status that the tables no longer list stays with
    // the stand.
    ProjdiPorosty(odd, [&](TPorost &por) {
        const QString text = statutyZTabulek(por);
        if (!BezRadku(text))
            PridejChybejiciRadky(ctx.zurnal, por, *por.ZvlStMn(), "ZVL_STATUT", text, true);
    });
}

// ---- regional rules

void doplnOchranuProSumavu(TOddeleni &odd, KontextOpravy &ctx)
{
    struct Zona {
        const char *statut;
        int zona;
        const char *pismeno;
    };
    // Status "1" is a hit like the others: it writes zone 0 and an empty letter, and NP_KOD is
    // still set to 42.
    static constexpr Zona zony[] = {{"1", 0, ""}, {"2", 1, "A"}, {"3", 2, "B"}, {"4", 3, "C"}};
    ProjdiPorosty(odd, [&](TPorost &por) {
        const TZvlStMN *statuses = por.ExistujiciZvlStMn();
        const Zona *hit = nullptr;
        // There is no break, so the last match wins: a stand with both "2" and "4" ends with zone
        // 3 and letter "C". The order of the table is therefore part of the rule.
        for (const Zona &z : zony)
            if (statuses && statuses->ObsahujeZvlSt(QString::fromLatin1(z.statut)))
                hit = &z;
        // A stand without any of the statuses keeps its values.
        if (!hit)
            return;
        for (TLesniPlosnyPrvek *e : PlosnePrvkyPorostu(por, {true, true, true, false})) {
            ctx.zurnal.pole(*e, "NP_KOD", &TLesniPlosnyPrvek::FNP_KOD, 42);
            ctx.zurnal.pole(*e, "NP_Z_KOD1", &TLesniPlosnyPrvek::FNP_Z_KOD1, hit->zona);
            ctx.zurnal.pole(*e, "NP_Z_KOD_2020", &TLesniPlosnyPrvek::FNP_Z_KOD_2020, QString::fromLatin1(hit->pismeno));
        }
    });
}

void doplnTxtPlanPeceDoChko(TOddeleni &odd, KontextOpravy &ctx)
{
    static const QString note = QStringLiteral("Hospodařit dle schváleného plánu péče.");
    ProjdiPorosty(odd, [&](TPorost &por) {
        bool inArea = false;
        // Only the first element of each of the three sets is looked at, and one with a positive
        // zone code is enough for the whole stand.
        for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
                 por.ExistujiciPorostniSkupinaMN(), por.ExistujiciBezlesiMN(), por.ExistujiciJinyPozemekMN()})
            if (auto *first = ChildAt<TLesniPlosnyPrvek>(set, 0); first && first->FCHKO_Z_KOD > 0)
                inArea = true;
        // The search for the note makes the operation repeatable: a second run finds the sentence
        // and adds nothing.
        if (!inArea || por.FPOR_TEXT.contains(note))
            return;
        TPorost *p = &por;
        // The whole earlier text is kept, so the undo does not depend on how PRIDPOZN joins the
        // note to it.
        const QString old = por.FPOR_TEXT;
        ctx.zurnal.setterem(
            por, "POR_TEXT", [p] { p->PRIDPOZN(note); }, [p, old] { p->FPOR_TEXT = old; });
    });
}

// ---- the stand-level walks, run for every stand

template <void (*Operace)(TPorost &)> void kazdyPorost(TOddeleni &odd, KontextOpravy &ctx)
{
    // The operation is a template argument, which gives each instance the same signature as the
    // handwritten operations and lets it stand in the table as a plain function.
    ProjdiPorosty(odd, [&](TPorost &por) { OchranaPorostuOperaci(ctx.zurnal, por, Operace); });
}

// Writes into the attribute tables only: the compartment is not changed.
void doplnDoTabulek(TOddeleni &odd, KontextOpravy &)
{
    ProjdiPorosty(odd, [&](TPorost &por) { doplnDoTabulekKtg_ZvlSt_OchrPrir(por); });
}

// Joined into one function so that the three fills run in this order within a single step and are
// compared once, before the first and after the last.
void doplnOchrPrirTextPorostu(TPorost &por)
{
    DoplnOchrPrirText(por);
    DoplnZVLDlePorText(por);
    DoplnKTGDlePorText(por);
}

} // namespace

// The empty braces declare no parameters, so these operations are refused if any text is given
// with them. The names are what callers look up, without regard to case.
void PridejOchranuAKategorie(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("DoplnMZDDleHS"), {}, &doplnMzdDleHs});
    t.push_back({QStringLiteral("DoplnMZDDleHSkde999aNeniModre"), {}, &doplnMzdDleHsNeModre});
    t.push_back({QStringLiteral("DoplnMZDvOchrAtypech"), {}, &doplnMzdVOchrAtypech});
    t.push_back({QStringLiteral("DoplnMZDSpecialne"), {}, &doplnMzdSpecialne});
    t.push_back({QStringLiteral("DoplnKateg"), {}, &doplnKateg});
    t.push_back({QStringLiteral("DoplnZvlST"), {}, &doplnZvlSt});
    t.push_back({QStringLiteral("DoplnZvlSTBezSmazaniModrych"), {}, &doplnZvlStBezSmazaniModrych});
    t.push_back({QStringLiteral("DoplnZvlSTBezSmazaniVsech"), {}, &doplnZvlStBezSmazaniVsech});
    t.push_back({QStringLiteral("DoplnOchranuProSumavu"), {}, &doplnOchranuProSumavu});
    t.push_back({QStringLiteral("DoplnTxtPlanPeceDoCHKO"), {}, &doplnTxtPlanPeceDoChko});
    t.push_back({QStringLiteral("doplnDoTabulekKtg_ZvlSt_OchrPrir"), {}, &doplnDoTabulek});
    t.push_back({QStringLiteral("DoplnPoznamkuDleKategPor"), {}, &kazdyPorost<&DoplnPoznamkuDleKategPor>});
    t.push_back({QStringLiteral("DoplnOchrPrirJenBzlJineOst"), {}, &kazdyPorost<&DoplnOchrPrirJenBzlJineOst>});
    t.push_back({QStringLiteral("DoplnOchrPrir"), {}, &kazdyPorost<&DoplnOchrPrir>});
    t.push_back({QStringLiteral("DoplnOchrPrirText"), {}, &kazdyPorost<&doplnOchrPrirTextPorostu>});
    t.push_back({QStringLiteral("SmazNulyVNasOchrPrir"), {}, &kazdyPorost<&SmazNulyVNasOchrPrir>});
    t.push_back({QStringLiteral("VynulujOchrprir"), {}, &kazdyPorost<&VynulujOchrprir>});
}

} // namespace pluvo
