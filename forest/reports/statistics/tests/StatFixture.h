#pragma once

// Compartments of a few storeys built in memory for the statistic sets'
// case tables, and the classes registered once per test program.

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/e_LesniTypy.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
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
    // Damage rows: the index of the species and the row's values.
    std::vector<std::pair<int, Hodnoty>> poskozeni = {};
};

struct SkupinaPopis {
    Hodnoty hodnoty;
    std::vector<EtazPopis> etaze = {};
};

// A stand with its groups and land rows; designations are numbered.
struct PorostPopis {
    Hodnoty hodnoty;
    std::vector<SkupinaPopis> skupiny = {};
    std::vector<Hodnoty> bezlesi = {};
    std::vector<Hodnoty> jinePozemky = {};
    std::vector<Hodnoty> ostatni = {};
};

inline void pridejEtaze(TPorostniSkupina *psk, const std::vector<EtazPopis> &etaze)
{
    using gen98::testing::addTo;
    int n = 0;
    for (const EtazPopis &e : etaze) {
        const QString name = QString::number(++n);
        auto *etaz = static_cast<TEtaz *>(addTo(psk->EtazMN(), name));
        nastav(etaz, {{"ETAZ", name}});
        nastav(etaz, e.hodnoty);
        int s = 0;
        std::vector<TDrevina *> dreviny;
        for (const Hodnoty &d : e.dreviny) {
            auto *dr = static_cast<TDrevina *>(addTo(etaz->DrevinaMN(), QString::number(++s)));
            nastav(dr, d);
            dreviny.push_back(dr);
        }
        for (const Hodnoty &z : e.zalesneni)
            nastav(addTo(etaz->ZalesneniMN(), QString::number(++s)), z);
        int p = 0;
        for (const auto &[index, hodnoty] : e.poskozeni)
            nastav(addTo(dreviny.at(size_t(index))->PoskozeniMN(), QString::number(++p)), hodnoty);
    }
}

// Compartment `odd` with one sub-compartment "A" holding the stands.
inline std::unique_ptr<TOddeleni> oddeleniSPorosty(int odd, const std::vector<PorostPopis> &porosty)
{
    using gen98::testing::addTo;
    auto o = std::make_unique<TOddeleni>();
    nastav(o.get(), {{"ODD", QString::number(odd)}});
    auto *dil = static_cast<TDilec *>(addTo(o->DilecMN(), QStringLiteral("A")));
    nastav(dil, {{"DIL", "A"}});
    int n = 0;
    for (const PorostPopis &p : porosty) {
        const QString cislo = QString::number(++n);
        auto *por = static_cast<TPorost *>(addTo(dil->PorostMN(), cislo));
        nastav(por, {{"POR", cislo}});
        nastav(por, p.hodnoty);
        int g = 0;
        for (const SkupinaPopis &s : p.skupiny) {
            const QString psk = QString::number(++g);
            auto *skupina = static_cast<TPorostniSkupina *>(addTo(por->PorostniSkupinaMN(), psk));
            nastav(skupina, {{"PSK", psk}});
            nastav(skupina, s.hodnoty);
            pridejEtaze(skupina, s.etaze);
        }
        int k = 0;
        for (const Hodnoty &h : p.bezlesi)
            nastav(addTo(por->BezlesiMN(), QString::number(++k)), h);
        for (const Hodnoty &h : p.jinePozemky)
            nastav(addTo(por->JinyPozemekMN(), QString::number(++k)), h);
        for (const Hodnoty &h : p.ostatni)
            nastav(addTo(por->OstatniMN(), QString::number(++k)), h);
    }
    return o;
}

// Compartment `odd` with one sub-compartment, stand and stand group holding
// the storeys.
inline std::unique_ptr<TOddeleni> oddeleniSEtazemi(int odd, const std::vector<EtazPopis> &etaze)
{
    return oddeleniSPorosty(odd, {{{}, {{{}, etaze}}}});
}

// A stand group of a forest type and area with further values, and one
// storey of the management set `hs` over the whole area (none: no storey).
inline SkupinaPopis skupinaLesnihoTypu(const char *lt, double plocha, Hodnoty dalsi = {}, const char *hs = "45")
{
    Hodnoty h{{"LT", lt}, {"PSK_P", QString::number(plocha)}};
    h.insert(h.end(), dalsi.begin(), dalsi.end());
    if (!hs)
        return {h, {}};
    return {h, {{{{"HS", hs}, {"ETAZ_PP", QString::number(plocha)}}}}};
}

// Adds a compartment to a set with its gate on, as the run does (the
// second way of counting with `cilovyHS`).
template <typename S> void pripoctiOddeleniDoSady(S &set, TOddeleni &odd, bool cilovyHS = false)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    if (cilovyHS)
        set.PripoctiOddeleniCIL_HS();
    else
        set.PripoctiOddeleni();
    set.SetinputOddeleni(nullptr);
}

// Writes `pocet` compartments of the store fixture into a created store,
// their stand groups given target management sets 1 and 45, forest types
// 5S1 and 9Q2, zones 0 to 3 and their stands regions 17 and 21 in turn; false when one cannot be written.
inline bool zapisOddeleniStanovist(const gen98::testing::StoreFolder &store, int pocet = 2)
{
    auto m = store.open();
    for (int i = 1; i <= pocet; ++i) {
        auto odd = gen98::testing::makeCompartment(i);
        int k = 0, porostu = 0;
        TPorost *posledni = nullptr;
        ProKazdouSkupinuOddeleni(*odd, [&](TPorost &por, TPorostniSkupina &psk) {
            if (&por != posledni)
                nastav(&por, {{"LES_OBL", ++porostu % 2 ? "17" : "21"}});
            posledni = &por;
            nastav(&psk, {{"CIL_HS", k % 2 ? "45" : "1"}, {"LT", k % 3 ? "5S1" : "9Q2"}, {"LVS", QString::number(k % 4)}});
            ++k;
        });
        if (!UlozOddeleni_DB98(*odd, *m, BezBarvy1))
            return false;
    }
    return true;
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
