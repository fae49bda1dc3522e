/*
 * Ties TSelectElementKiller to its parent TGraphicEditor and publishes no properties.
 */
#include "platform/editing/t_GraphicEditor.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSelectElementKiller, TGraphicEditor, "t_ElementKillers")

} // namespace pluvo
