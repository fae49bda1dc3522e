// Management-set values of the storeys: the regeneration start made odd,
// and the MZD value cleared where none is required or filled from the
// management set where one is required and missing.

#include "forest/model/corrections/ProchazeniOddeleni.h"

namespace pluvo {

namespace {

void upravPocObnovyNa1(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.FPOC_OBNOVY != 0 && etaz.FPOC_OBNOVY % 10 == 0)
            ctx.zurnal.pole(etaz, "POC_OBNOVY", &TEtaz::FPOC_OBNOVY, etaz.FPOC_OBNOVY + 1);
    });
}

void zapisMzd(ZurnalOprav &z, TEtaz &etaz, const QString &text)
{
    const int old = etaz.FMZD;
    const QString before = etaz.MZDs();
    if (before == text)
        return;
    TEtaz *e = &etaz;
    z.setterem(
        etaz, "MZDs", [e, text] { e->SetMZDs(text); }, [e, old] { e->FMZD = old; });
}

void smazMzd(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (!etaz.MusiBytMZD())
            zapisMzd(ctx.zurnal, etaz, QString());
    });
}

void doplnMzdKdeNeni(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        if (etaz.MusiBytMZD() && etaz.MZDs().isEmpty())
            ctx.zurnal.pole(etaz, "MZD", &TEtaz::FMZD, etaz.MZDDleHS());
    });
}

} // namespace

void PridejHospodarskeSoubory(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("UpravPOC_OBNOVYna1"), {}, &upravPocObnovyNa1});
    t.push_back({QStringLiteral("SmazMZD"), {}, &smazMzd});
    t.push_back({QStringLiteral("DoplnMZDKdeNeni"), {}, &doplnMzdKdeNeni});
}

} // namespace pluvo
