// Stand-group texts completed by the group's regime, stratum and locality
// kind, and one blank row in every empty child set of the stands, storeys
// and species, so that a data-entry grid shows a row to type into.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

namespace pluvo {

namespace {

void doplnStrVrsMngRezimLokalitu(TOddeleni &odd, KontextOpravy &ctx)
{
    ProjdiSkupiny(odd, [&](TPorost &, TPorostniSkupina &psk) {
        QString added;
        if (!psk.FMNG_REZIM.isEmpty())
            added += QStringLiteral("mng.r. ") + psk.FMNG_REZIM + QLatin1Char(',');
        if (!psk.FSTR_VRS.isEmpty())
            added += QStringLiteral("Str.vrs. ") + psk.FSTR_VRS + QLatin1Char(',');
        if (!psk.FKodLokDruh.isEmpty()) {
            added += QStringLiteral(" Lokalita ") + psk.FKodLokDruh + QLatin1Char(',');
            ctx.zurnal.zprava(psk.CeleOznaceni());
        }
        ctx.zurnal.pole(psk, "PSK_TEXT", &TPorostniSkupina::FPSK_TEXT, psk.FPSK_TEXT + added);
    });
}

// A blank row (empty designation, made current) in the set when it is
// empty; `fill` gives the new row its first values. Undone by taking the
// row out again.
void prazdnyRadek(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set,
                  const std::function<void(TElement &)> &fill = {})
{
    if (set.GetCount() > 0)
        return;
    TLesniMnozina *s = &set;
    z.krok(
        owner,
        [s, fill] {
            s->SetNovyPrvek(QString());
            if (fill && s->AktualniPrvek())
                fill(*s->AktualniPrvek());
        },
        [s] {
            for (TElement *row : ChildrenOf<TElement>(s)) {
                s->RemoveElement(row);
                delete row;
            }
        });
    z.zprava(QStringLiteral("%1: přidán prázdný řádek %2").arg(OznaceniVProtokolu(owner), s->PredponaName()));
}

void doplnRadkyDoHolin(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiPorosty(odd, [&](TPorost &por) {
        prazdnyRadek(z, por, *por.BezlesiMN());
        prazdnyRadek(z, por, *por.JinyPozemekMN(), [](TElement &row) {
            if (auto *jp = dynamic_cast<TJinyPozemek *>(&row))
                jp->FVYUZITI = QStringLiteral("DJ");
        });
        prazdnyRadek(z, por, *por.OstatniMN());
        for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN()))
            for (TEtaz *etaz : EtazeSkupiny(*psk)) {
                prazdnyRadek(z, *etaz, *etaz->DrevinaMN());
                prazdnyRadek(z, *etaz, *etaz->ZalesneniMN());
                for (TDrevina *row : DrevinyEtaze(*etaz))
                    prazdnyRadek(z, *row, *row->PoskozeniMN());
            }
    });
}

} // namespace

void PridejPrazdneRadky(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("DoplnSTR_VRSaMNG_REZIMaKODLOKDRUH"), {}, &doplnStrVrsMngRezimLokalitu});
    t.push_back({QStringLiteral("DoplnDrevineRadkyDoHolin"), {}, &doplnRadkyDoHolin});
}

} // namespace pluvo
