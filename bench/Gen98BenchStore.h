#pragma once

// The generation-98 plan store of the store benchmarks: 300 compartments
// and 150,000 species rows, built level by level by the test fixture's
// compartment maker and written by the store's own writer, once per
// benchmark program.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

inline constexpr int kCompartments = 300;
inline constexpr int kGroups = 5;   // per stand; two stands per compartment
inline constexpr int kSpecies = 25; // per storey; two storeys per group
// 300 x 2 x 5 x 2 x 25 = 150,000 species rows.
inline constexpr int kSpeciesRows = kCompartments * 2 * kGroups * 2 * kSpecies;

struct Gen98BenchStore {
    port::ScriptedHost host;
    pluvo::gen98::testing::StoreFolder folder;
    double writeSeconds = 0;
    // `change` (when given) alters each compartment the fixture made before
    // it is written: a variant of the store with other values.
    explicit Gen98BenchStore(const std::function<void(pluvo::TOddeleni &)> &change = {})
    {
        folder.create();
        auto m = folder.open();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 1; i <= kCompartments; ++i) {
            auto odd = pluvo::gen98::testing::makeCompartment(i, kSpecies, kGroups);
            if (change)
                change(*odd);
            if (!pluvo::UlozOddeleni_DB98(*odd, *m, pluvo::BezBarvy1)) {
                std::fprintf(stderr, "%s\n", qPrintable(host.messages().join(QLatin1Char('\n'))));
                std::abort();
            }
        }
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// The one store of the program, written on first use.
inline Gen98BenchStore &benchStore()
{
    static Gen98BenchStore store;
    return store;
}

// The species rows of a compartment read into the model.
inline int speciesOf(pluvo::TOddeleni &odd)
{
    using namespace pluvo;
    int species = 0;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN()))
                    species += etaz->DrevinaMN()->GetCount();
    return species;
}

} // namespace bench
