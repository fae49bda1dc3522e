/*
 * Publishes the declared class name of an element variable as a readable and writable property.
 */
#include "platform/script/line/e_ElementVar.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TElementVar, TPointerElement, "t_CommandLine")

void TElementVar::declareProperties(PropertyTable<TElementVar> &t)
{
    t.add("ElementClass", &Self::ElementClass, &Self::SetElementClass);
}

} // namespace pluvo
