#pragma once

// The map editor that selects elements to free, on the map editors' base.

#include "platform/editing/editors/t_GraphicEditor.h"

namespace pluvo {

// The map editor that selects elements to free; nothing of its own yet.
class TSelectElementKiller : public TGraphicEditor {
    PLUVO_CLASS(TSelectElementKiller, TGraphicEditor)
};

} // namespace pluvo
