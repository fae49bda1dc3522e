#pragma once

// A unit opened on a generation-98 store of the store tests' fixture: the
// kind detected with the store's program folder as the unit's.

#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/e_LesniCelek.h"

#include <memory>

namespace pluvo::gen98::testing {

inline std::unique_ptr<TLesniCelek> openUnitOn(const StoreFolder &store)
{
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(store.program());
    unit->NajdiTypDatLHP(false, store.source(), true, false, false, true);
    return unit;
}

} // namespace pluvo::gen98::testing
