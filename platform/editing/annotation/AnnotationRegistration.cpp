#include "platform/editing/annotation/AnnotationRegistration.h"

#include "platform/editing/annotation/t_TextConversion.h"

namespace pluvo {

void InitAnnotationModule()
{
    RegisterAnnotationConversionClasses();
}

} // namespace pluvo
