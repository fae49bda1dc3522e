#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"

namespace pluvo {

void InitLayoutRastersUiModule() { RegisterElementClasses<TRasterTransformer, TRasterTransformer_Form>(); }

} // namespace pluvo
