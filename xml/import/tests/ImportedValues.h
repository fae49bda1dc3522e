#pragma once

// What an exchange import makes of a plan's values, applied to a copy of a
// compartment so that a test can compare it with an imported one: the
// species' derived values computed again as after an import, volumes passed
// through the bark switch the import runs under, and damage extents through
// the tens of percent the document carries.

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"

namespace pluvo::xmlimport::testing {

inline void AsAfterExchangeImport(TElement &compartment)
{
    ScopedSwitch<bool> withoutBark(BezKury, true);
    WalkPreOrder(&compartment, [](TElement *e) {
        if (auto *damage = dynamic_cast<TPoskozeni *>(e)) {
            damage->SetPOSKOZ_R_xml(damage->POSKOZ_R_xml());
            return;
        }
        auto *row = dynamic_cast<TDrevina *>(e);
        if (!row)
            return;
        for (const char *p : {"DR_ZAS_HA", "DR_ZAS_CEL", "ZAS_TAB_HA"})
            row->SetPropertyStringByName(QLatin1String(p), row->GetPropertyStringByName(QLatin1String(p)));
        VypocetPoImportu_z_XML(*row);
    });
}

} // namespace pluvo::xmlimport::testing
