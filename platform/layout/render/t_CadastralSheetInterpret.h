#pragma once

// The renderer of the cadastral sheet grids: the current sheet of a grid
// filled red (unless NoSelect), every sheet in view outlined, with the lines
// of its 20 sections when ShowSections is on.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TInterpretMap_SK : public TRectInterpret {
    PLUVO_CLASS(TInterpretMap_SK, TRectInterpret)
public:
    // Exactly grids and sheets, not classes derived from them.
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return true; }
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    bool CanUniGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;

    bool ShowSections = false;
    int Color = 0;
    int SectionsColor = 0x808080;
    bool NoSelect = false;
};

} // namespace pluvo
