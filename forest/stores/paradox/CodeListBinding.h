#pragma once

// Binding a generation-98 store to the Paradox code-list store: the store's
// own plan-level tables (PHS folder) and the code lists its data module
// opened from the program's code-list folder serve the store's slots, so
// that every reader of the code lists sees the tables of the open source.

#include "forest/codelists/CiselnikTB.h"

#include <QString>

#include <vector>

namespace pluvo {

class TOvr98;

// One slot bound by a store: from the plan-level folder, or a code list of
// the module (by its component name); PLT_LT.DB has no component and is
// taken from the code-list folder by its file.
struct CodeListBindingDef {
    TbSlot slot;
    bool planLevel;     // a table of the PHS folder
    QString component;  // the module's component; empty: `file` of the code-list folder
    QString file;       // the file of a plan-level table or of a list without a component
};

// The 55 slots a store binds, in binding order.
const std::vector<CodeListBindingDef> &Gen98CodeListBindings();

// Hands the module's tables to the slots. Each slot gets a table handle over
// the file of the module's component (the file the module chose, as for the
// version-dependent lists); the module owns the handles, so the slots empty
// themselves when the module goes, and the store neither opens nor frees
// them. A handle is opened when the module's table is open. An error shows
// "chyba v PriradCiselnik_DB98"; the slots bound before it stay bound.
void PriradCiselnik_DB98(tciselnik_TB &store, TOvr98 &ovr);

} // namespace pluvo
