#pragma once

// Compartments of a few storeys built in memory for the statistic sets'
// case tables, and the classes registered once per test program.

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include <memory>
#include <utility>
#include <vector>

namespace pluvo::stattest {

using Hodnoty = std::vector<std::pair<const char *, QString>>;

inline void nastav(TElement *e, const Hodnoty &values)
{
    for (const auto &[name, value] : values)
        e->SetPropertyStringByName(QString::fromLatin1(name), value);
}

struct EtazPopis {
    Hodnoty hodnoty;
    std::vector<Hodnoty> dreviny = {};
    std::vector<Hodnoty> zalesneni = {}; // afforestation rows
};

// Compartment `odd` with one sub-compartment, stand and stand group holding
// the storeys.
inline std::unique_ptr<TOddeleni> oddeleniSEtazemi(int odd, const std::vector<EtazPopis> &etaze)
{
    using gen98::testing::addTo;
    auto o = std::make_unique<TOddeleni>();
    nastav(o.get(), {{"ODD", QString::number(odd)}});
    auto *dil = static_cast<TDilec *>(addTo(o->DilecMN(), QStringLiteral("A")));
    nastav(dil, {{"DIL", "A"}});
    auto *por = static_cast<TPorost *>(addTo(dil->PorostMN(), QStringLiteral("1")));
    nastav(por, {{"POR", "1"}});
    auto *psk = static_cast<TPorostniSkupina *>(addTo(por->PorostniSkupinaMN(), QStringLiteral("1")));
    nastav(psk, {{"PSK", "1"}});
    int n = 0;
    for (const EtazPopis &e : etaze) {
        const QString name = QString::number(++n);
        auto *etaz = static_cast<TEtaz *>(addTo(psk->EtazMN(), name));
        nastav(etaz, {{"ETAZ", name}});
        nastav(etaz, e.hodnoty);
        int s = 0;
        for (const Hodnoty &d : e.dreviny) {
            auto *dr = static_cast<TDrevina *>(addTo(etaz->DrevinaMN(), QString::number(++s)));
            nastav(dr, d);
        }
        for (const Hodnoty &z : e.zalesneni)
            nastav(addTo(etaz->ZalesneniMN(), QString::number(++s)), z);
    }
    return o;
}

inline void registruj()
{
    static const bool once = [] {
        InitStatisticsModule();
        return true;
    }();
    (void)once;
}

} // namespace pluvo::stattest
