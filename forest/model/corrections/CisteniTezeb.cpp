// Clearing planned fellings and their urgency codes from the storeys a rule
// excludes: thinning volumes by the logging-transport code, regeneration
// fellings, and urgencies with no area or volume behind them.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"

namespace pluvo {

namespace {

// Only the exact text "D" counts; an empty or different code leaves the storey out.
bool odvozD(const TEtaz &etaz)
{
    return etaz.GetPropertyStringByName(QStringLiteral("ODVOZ_TEZ")) == QLatin1String("D");
}

// Whether the stand has a special-status row of exactly that code.
bool maZvlSt(const TPorost &por, const QString &code)
{
    // Blanks around the stored code are ignored, but leading zeros are not: " 55 " matches "55",
    // while "055" does not.
    for (TZvlSt *row : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
        if (row->FZVL_STATUT.trimmed() == code)
            return true;
    return false;
}

// Neither status 55 nor 56 among the stand's rows; whole codes are
// compared, so a status 155 is no 55.
bool bez55a56(const TPorost &por)
{
    return !maZvlSt(por, QStringLiteral("55")) && !maZvlSt(por, QStringLiteral("56"));
}

// An unrounded volume is not seen here, since the property is read as a whole number; the callers
// test it against 0 to learn whether a felling has a volume.
int soucetEtaze(const TEtaz &etaz, const char *property)
{
    return etaz.GetPropertyIntByName(QString::fromLatin1(property));
}

} // namespace

// Stands between the two unnamed namespaces to have external linkage, so it can be called from
// elsewhere. Only the species rows change; the storey keeps its thinning area, urgency and number
// of interventions.
void SmazKubikyVProbirceZurnalem(ZurnalOprav &z, TEtaz &etaz)
{
    for (TDrevina *row : DrevinyEtaze(etaz)) {
        // The total, the percentage and the volume per hectare describe the same thinning, so they
        // are cleared together with their entry marks; one left behind would contradict the
        // others.
        z.objem(*row, "DR_TV", &TDrevina::FDR_TV2, 0);
        z.pole(*row, "N_ProcentoTV", &TDrevina::FN_ProcentoTV, 0);
        z.objem(*row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2, 0);
        for (const char *property : {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"})
            z.barva(*row, QString::fromLatin1(property), clInfoBk);
    }
}

namespace {

void smazKubikyVTezbe(ZurnalOprav &z, TEtaz &etaz)
{
    for (TDrevina *row : DrevinyEtaze(etaz)) {
        z.objem(*row, "DR_TO", &TDrevina::FDR_TO2, 0);
        z.barva(*row, QStringLiteral("DR_TO"), clInfoBk);
    }
}

// Clears the storey's felling data and the species volumes together, but leaves the afforestation
// rows to zrusZalesneni.
void zrusTezbu(ZurnalOprav &z, TEtaz &etaz)
{
    z.pole(etaz, "TO_P", &TEtaz::FTO_P, 0.0);
    z.pole(etaz, "TO_NAL", &TEtaz::FTO_NAL, QString());
    z.pole(etaz, "TO_DUVOD", &TEtaz::FTO_DUVOD, QString());
    z.pole(etaz, "TO_ZPUSOB", &TEtaz::FTO_ZPUSOB, QString());
    for (const char *property : {"TO_P", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB"})
        z.barva(etaz, QString::fromLatin1(property), clInfoBk);
    smazKubikyVTezbe(z, etaz);
}

void zrusZalesneni(ZurnalOprav &z, TEtaz &etaz)
{
    if (TZalesneniMN *live = etaz.ExistujiciZalesneniMN()) {
        // The list is separate from the live set, which shrinks as the rows are moved.
        const std::vector<TZalesneni *> rows = ChildrenOf<TZalesneni>(live);
        for (TZalesneni *row : rows)
            z.doSmazanych(
                etaz, *live, [&etaz]() -> TLesniMnozina * { return etaz.SmazanyZalesneniMN(); }, *row);
    }
    // Done even when there were no rows to move. The kind becomes "-" and not an empty text.
    z.pole(etaz, "ZAL_P", &TEtaz::FZAL_P_QOB, 0.0);
    z.pole(etaz, "ZAL_DRUH", &TEtaz::FZAL_DRUH, QStringLiteral("-"));
    for (const char *property : {"ZAL_P", "ZAL_DRUH"})
        z.barva(etaz, QString::fromLatin1(property), clInfoBk);
}

// The thinning clearings differ only in which storeys they select.
template <bool (*Vyber)(const TPorost &, const TEtaz &)> void smazProbirky(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &por, TPorostniSkupina &, TEtaz &etaz) {
        // The transport code is required by all five thinning operations, so it is tested here and
        // the selecting functions add only their own condition.
        if (odvozD(etaz) && Vyber(por, etaz))
            SmazKubikyVProbirceZurnalem(ctx.zurnal, etaz);
    });
}

bool vsechnyEtaze(const TPorost &, const TEtaz &) { return true; }
// Either status is enough to protect the stand's thinnings.
bool mimoPtObl(const TPorost &por, const TEtaz &) { return bez55a56(por); }
bool mimoZvlSt7a56(const TPorost &por, const TEtaz &)
{
    // Both statuses are needed to protect a stand: one with only 56 is cleared here, though
    // mimoPtObl would spare it.
    return !(maZvlSt(por, QStringLiteral("7")) && maZvlSt(por, QStringLiteral("56")));
}
bool sObnovou(const TPorost &por, const TEtaz &etaz) { return bez55a56(por) && etaz.PROC_HS() > 0; }
// The limit itself is spared: age 40 stays and 41 is cleared.
bool nad40(const TPorost &por, const TEtaz &etaz) { return bez55a56(por) && etaz.FVEK > 40; }

void smazTezbyObnovniKomplet(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) { zrusTezbu(ctx.zurnal, etaz); });
}

void smazKubikyVTezbeObnovni(TOddeleni &odd, KontextOpravy &ctx)
{
    // The storey's area, urgency, reason and method stay; only the volumes and colours of the
    // species rows go.
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) { smazKubikyVTezbe(ctx.zurnal, etaz); });
}

void smazTezbyDedukNad80(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        const QString &duvod = etaz.FTO_DUVOD;
        // Worked out before anything is cleared, because duvod refers to the field that zrusTezbu
        // empties.
        const bool duvodVybran = duvod.isEmpty() || duvod == QLatin1String("0") || duvod == QLatin1String("5") ||
                                 duvod == QLatin1String("6");
        // Age 80 is already included, since only lower ages are turned away.
        if (etaz.FVEK < 80 || !odvozD(etaz) || !duvodVybran)
            return;
        // Has to come before zrusTezbu, which sets TO_P to 0 and would make this test fail. With
        // TO_P 0.30 the afforestation goes too; at 0.005 or less it stays.
        if (etaz.FTO_P > 0.005)
            zrusZalesneni(ctx.zurnal, etaz);
        zrusTezbu(ctx.zurnal, etaz);
    });
}

void smazPrazdneTV(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        // All four conditions must hold, so a storey with two planned interventions or another
        // urgency keeps its data even without an area.
        if (etaz.FTV_NAL == QLatin1String("1") && etaz.FTV_POC == 1 && etaz.FTV_P < 0.001 &&
            soucetEtaze(etaz, "Etaz_TV") == 0) {
            ctx.zurnal.pole(etaz, "TV_NAL", &TEtaz::FTV_NAL, QString());
            ctx.zurnal.pole(etaz, "TV_POC", &TEtaz::FTV_POC, 0);
        }
    });
}

void smazNaleHavostiBezPlochy(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        // The felling and the thinning are judged separately, so one can be cleared while the
        // other stays. An area or a volume alone is enough to keep the codes.
        if (etaz.FTO_P < 0.001 && soucetEtaze(etaz, "Etaz_TO") == 0) {
            ctx.zurnal.pole(etaz, "TO_NAL", &TEtaz::FTO_NAL, QString());
            ctx.zurnal.pole(etaz, "TO_DUVOD", &TEtaz::FTO_DUVOD, QString());
        }
        // The number of interventions is not touched, unlike in smazPrazdneTV.
        if (etaz.FTV_P < 0.001 && soucetEtaze(etaz, "Etaz_TV") == 0)
            ctx.zurnal.pole(etaz, "TV_NAL", &TEtaz::FTV_NAL, QString());
    });
}

void smaz0TO_NALi(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.FTO_NAL == QLatin1String("0"))
            ctx.zurnal.pole(etaz, "TO_NAL", &TEtaz::FTO_NAL, QString());
    });
}

} // namespace

void PridejCisteniTezeb(std::vector<OperaceOddeleni> &t)
{
    // The first five operations are instances of one template; a further selection needs only a
    // new test function and a row here.
    t.push_back({QStringLiteral("SmazKubikyVProbirkachVcetnePtObl"), {}, &smazProbirky<&vsechnyEtaze>});
    t.push_back({QStringLiteral("SmazKubikyVProbirkachMimoPtObl"), {}, &smazProbirky<&mimoPtObl>});
    t.push_back({QStringLiteral("SmazKubikyVProbirkachMimoZvlST7azaroven56"), {}, &smazProbirky<&mimoZvlSt7a56>});
    t.push_back({QStringLiteral("SmazKubProbKdyzProcTO"), {}, &smazProbirky<&sObnovou>});
    t.push_back({QStringLiteral("SmazKubikyVProbirkachNad40"), {}, &smazProbirky<&nad40>});
    t.push_back({QStringLiteral("SmazTezbyObnovniKomplet"), {}, &smazTezbyObnovniKomplet});
    t.push_back({QStringLiteral("SmazKubikyVTezbeObnovni"), {}, &smazKubikyVTezbeObnovni});
    t.push_back({QStringLiteral("SmazTezbyDedukNad80"), {}, &smazTezbyDedukNad80});
    t.push_back({QStringLiteral("SmazPrazdneTV"), {}, &smazPrazdneTV});
    t.push_back({QStringLiteral("SmazTO_NALiTV_NALKdeNeniPlocha"), {}, &smazNaleHavostiBezPlochy});
    t.push_back({QStringLiteral("Smaz0TO_NALi"), {}, &smaz0TO_NALi});
}

} // namespace pluvo
