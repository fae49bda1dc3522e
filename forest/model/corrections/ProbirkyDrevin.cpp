// Tending fellings of a compartment: the tending and cleaning of the
// storeys of one management set cancelled, and every species' tending
// values recomputed from the one its entry mode says was given.

#include "forest/model/corrections/ProchazeniOddeleni.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <algorithm>

namespace pluvo {

namespace {

// The storey's areas, counts and urgencies of one felling kind, with their
// colours back to the default.
void zrusDruhTezby(ZurnalOprav &z, TEtaz &etaz, double TEtaz::*area, QString TEtaz::*urgency, int TEtaz::*count,
                   const char *prefix)
{
    const QByteArray p(prefix);
    const QByteArray areaName = p + "_P", urgencyName = p + "_NAL", countName = p + "_POC";
    z.pole(etaz, areaName.constData(), area, 0.0);
    z.pole(etaz, urgencyName.constData(), urgency, QString());
    z.pole(etaz, countName.constData(), count, 0);
    for (const QByteArray &name : {areaName, countName, urgencyName})
        z.barva(etaz, QString::fromLatin1(name), clInfoBk);
}

// The current element of each set the walk passes, made the visited one;
// the elements current before come back when the run fails. Which element
// is current is no stored value, so it goes past the journal.
class AktualniPrvkyCesty {
public:
    void nastav(TLesniMnozina *set, TElement *element)
    {
        const auto known = std::find_if(m_pred.begin(), m_pred.end(), [set](const auto &p) { return p.first == set; });
        if (known == m_pred.end())
            m_pred.emplace_back(set, set->AktualniPrvek());
        set->SetAktualniPrvek(element);
    }
    void vrat()
    {
        for (auto it = m_pred.rbegin(); it != m_pred.rend(); ++it)
            it->first->SetAktualniPrvek(it->second);
    }

private:
    std::vector<std::pair<TLesniMnozina *, TElement *>> m_pred;
};

// Every visited sub-compartment, stand, stand group and storey becomes the
// current one of its set; the storeys of management set "451p" lose their
// tending and cleaning.
void opravProbirkyProKastelo(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    AktualniPrvkyCesty current;
    try {
        TDilecMN *dilce = odd.ExistujiciDilecMN();
        for (TDilec *dil : ChildrenOf<TDilec>(dilce)) {
            current.nastav(dilce, dil);
            TPorostMN *porosty = dil->ExistujiciPorostMN();
            for (TPorost *por : ChildrenOf<TPorost>(porosty)) {
                current.nastav(porosty, por);
                TPorostniSkupinaMN *skupiny = por->ExistujiciPorostniSkupinaMN();
                for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(skupiny)) {
                    current.nastav(skupiny, psk);
                    for (TEtaz *etaz : EtazeSkupiny(*psk)) {
                        current.nastav(psk->ExistujiciEtazMN(), etaz);
                        if (etaz->FHS != QLatin1String("451p"))
                            continue;
                        zrusDruhTezby(z, *etaz, &TEtaz::FTV_P, &TEtaz::FTV_NAL, &TEtaz::FTV_POC, "TV");
                        SmazKubikyVProbirceZurnalem(z, *etaz);
                        zrusDruhTezby(z, *etaz, &TEtaz::FPRO_P, &TEtaz::FPRO_NAL, &TEtaz::FPRO_POC, "PRO");
                    }
                }
            }
        }
    } catch (...) {
        current.vrat();
        throw;
    }
}

// The tending values a species gets from its entry mode, computed on the
// row and written back through the journal value by value, so that only a
// changed value marks the row and each change is reported.
void opravTVDreviny(TOddeleni &odd, KontextOpravy &ctx)
{
    ZurnalOprav &z = ctx.zurnal;
    ProjdiDreviny(odd, [&](TEtaz &, TDrevina &row) {
        const int tv = row.FDR_TV2, perHectare = row.FN_ObjemHaTV2, percent = row.FN_ProcentoTV;
        const QString mode = row.FZpZadTV;
        const bool edited = row.BylEditovan();
        vypoctiTVDleZpZadTV(row);
        const int newTv = row.FDR_TV2, newPerHectare = row.FN_ObjemHaTV2, newPercent = row.FN_ProcentoTV;
        const QString newMode = row.FZpZadTV;
        row.FDR_TV2 = tv;
        row.FN_ObjemHaTV2 = perHectare;
        row.FN_ProcentoTV = percent;
        row.FZpZadTV = mode;
        row.SetBylEditovan(edited);
        z.pole(row, "ZpZadTV", &TDrevina::FZpZadTV, newMode);
        z.pole(row, "N_ProcentoTV", &TDrevina::FN_ProcentoTV, newPercent);
        z.pole(row, "N_ObjemHaTV", &TDrevina::FN_ObjemHaTV2, newPerHectare);
        z.pole(row, "DR_TV", &TDrevina::FDR_TV2, newTv);
    });
}

} // namespace

void PridejProbirkyDrevin(std::vector<OperaceOddeleni> &t)
{
    t.push_back({QStringLiteral("OpravProbirkyProKastelo"), {}, &opravProbirkyProKastelo});
    t.push_back({QStringLiteral("OpravTVDreviny"), {}, &opravTVDreviny});
}

} // namespace pluvo
