#pragma once

// The map editors' base class, as far as the cleaning tools need it: the
// editor that selects elements to free registers as one of its subclasses.
// The editors' own behaviour belongs to the interactive editing library.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TGraphicEditor : public TTool {
    PLUVO_CLASS(TGraphicEditor, TTool)
};

} // namespace pluvo
