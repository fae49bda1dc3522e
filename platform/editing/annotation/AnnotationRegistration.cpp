#include "platform/editing/annotation/AnnotationRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/annotation/t_PorostTextVisibility.h"
#include "platform/editing/annotation/t_TextConversion.h"

namespace pluvo {

void InitAnnotationModule()
{
    RegisterAnnotationConversionClasses();
    RegisterElementClass<TSetPorostTextVisibility>();
}

} // namespace pluvo
