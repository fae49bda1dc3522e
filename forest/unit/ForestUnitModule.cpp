#include "forest/unit/ForestUnitModule.h"

#include "forest/unit/e_LesniCelek.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestUnitModule()
{
    RegisterElementClasses<TLesniCelek>();
}

} // namespace pluvo
