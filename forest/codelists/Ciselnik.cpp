#include "forest/codelists/Ciselnik.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

namespace {
// Lives for the whole run, like the registry and the world.
tciselnik *g_programCiselnik = nullptr;
} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(tciselnik, TOwnerEntity, "ciselnik")

void InitCodeListsModule()
{
    // Made here, not by name.
    LeaveUnregistered<tciselnik>();
    if (!g_programCiselnik)
        g_programCiselnik = new tciselnik;
}

tciselnik *ProgramCiselnik()
{
    return g_programCiselnik;
}

tciselnik *CodeListFacadeFor(TElement *element)
{
    if (element)
        if (auto *own = dynamic_cast<tciselnik *>(element->FindClassInOwners(tciselnik::staticClass())))
            return own;
    return g_programCiselnik;
}

} // namespace pluvo
