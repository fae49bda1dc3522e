#include "platform/layout/sheets/e_MapSheetClasses.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSMO_2, TRectEntity, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_5, TSMO_2, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_10, TSMO_5, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_25, TSMO_5, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_50, TSMO_10, "e_MapSheetClasses")

void RegisterLayoutSheetClasses()
{
    RegisterElementClasses<TSMO_2, TSMO_5, TSMO_10, TSMO_25, TSMO_50>();
}

} // namespace pluvo
