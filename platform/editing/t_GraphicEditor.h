#pragma once

// The map editors' base class and the editor that selects elements to
// free. The editors' interactive behaviour (the mouse, the drawn feedback)
// extends these classes as it comes; the cleaning tools do not need them.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TGraphicEditor : public TTool {
    PLUVO_CLASS(TGraphicEditor, TTool)
};

// The map editor that selects elements to free; nothing of its own yet.
class TSelectElementKiller : public TGraphicEditor {
    PLUVO_CLASS(TSelectElementKiller, TGraphicEditor)
};

} // namespace pluvo
