#pragma once

// Every compartment of the bench store (bench/Gen98BenchStore.h) loaded
// through a forest management unit, one at a time, as the program walks a
// plan; the loading time is added to `loading`.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/e_LesniCelek.h"

#include "Gen98BenchStore.h"

#include <chrono>
#include <functional>
#include <memory>

namespace bench {

inline void forEveryCompartment(const std::function<void(pluvo::TLesniCelek &, pluvo::TOddeleni &)> &visit,
                                double &loading)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    Gen98BenchStore &s = benchStore();
    auto unit = std::make_unique<pluvo::TLesniCelek>();
    unit->SetProgramovyAdresar(s.folder.program());
    unit->NajdiTypDatLHP(false, s.folder.source(), true, false, false, true);
    auto start = Clock::now();
    unit->nactiPrvniOddeleni();
    loading += since(start);
    for (;;) {
        pluvo::TOddeleni *odd = unit->AktualniOddeleni();
        if (!odd)
            break;
        visit(*unit, *odd);
        if (unit->KonecOddeleni())
            break;
        start = Clock::now();
        unit->nactiOddeleni();
        loading += since(start);
    }
}

} // namespace bench
