#pragma once

// The bench store (Gen98BenchStore.h) in a variant with spread values: the
// same 300 compartments of the same fixture, each storey then given seeded
// ages from 0 to 200, rotations, regeneration periods, afforestation kinds,
// thinnings and species heights, so that statistics see many keys.

#include "Gen98BenchStore.h"

#include "forest/model/levels/e_Drevina.h"

#include <random>

namespace bench {

inline void spreadValues(pluvo::TOddeleni &odd, std::mt19937 &rng)
{
    using namespace pluvo;
    auto pick = [&](int from, int to) { return QString::number(std::uniform_int_distribution<int>(from, to)(rng)); };
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                    etaz->SetPropertyStringByName(QStringLiteral("VEK"), pick(0, 200));
                    etaz->SetPropertyStringByName(QStringLiteral("OBMYTI"), QString::number(10 * (8 + int(rng() % 6))));
                    etaz->SetPropertyStringByName(QStringLiteral("OBN_DOBA"), QString::number(10 * (1 + int(rng() % 5))));
                    etaz->SetPropertyStringByName(QStringLiteral("ZAL_DRUH"), pick(1, 6));
                    etaz->SetPropertyStringByName(QStringLiteral("TV_NAL"), pick(0, 1));
                    for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                        dr->SetPropertyStringByName(QStringLiteral("VYSKA"), pick(0, 45));
                        dr->SetPropertyStringByName(QStringLiteral("DR_ZAS_CEL"), pick(0, 900));
                    }
                }
}

// The bench store with spread values, written on first use.
inline Gen98BenchStore &spreadBenchStore()
{
    static std::mt19937 rng(20261213);
    static Gen98BenchStore store([](pluvo::TOddeleni &odd) { spreadValues(odd, rng); });
    return store;
}

} // namespace bench
