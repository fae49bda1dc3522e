/*
 * Gives the editors' base class its class information, with no published properties.
 */
#include "platform/geometry/cleaning/t_GraphicEditor.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TGraphicEditor, TTool, "t_GraphicEditor")

} // namespace pluvo
