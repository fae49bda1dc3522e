#pragma once

// The code-list facade: every forest element reaches the code lists (codes
// and their texts) through it. One program-wide facade is made when the
// module is initialised at start-up; a forest element uses the facade among
// its owners when it has one (a management unit brings its own), else the
// program-wide one. The code lists themselves come with the forestry layer.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class tciselnik : public TOwnerEntity {
    PLUVO_CLASS(tciselnik, TOwnerEntity)
};

// The module initialisation of the code lists: makes the program-wide
// facade. Runs once.
void InitCodeListsModule();
// The program-wide facade; none before the module was initialised.
tciselnik *ProgramCiselnik();
// The facade for an element: the first among the element and its owners,
// else the program-wide one.
tciselnik *CodeListFacadeFor(TElement *element);

} // namespace pluvo
