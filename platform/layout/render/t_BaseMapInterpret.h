#pragma once

// The renderer of the base-map sheet grid: the 1:200000 sheets in view and,
// as far as the calculator's Scale asks and the display scale allows, their
// 1:100000, 1:50000, 1:25000 sheets or 1:10000 cells, outlined with the
// calculator's pen. Nothing is drawn above a display scale of 1:8000000.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TInterpretZM : public TRectInterpret {
    PLUVO_CLASS(TInterpretZM, TRectInterpret)
public:
    // Base-map calculators and classes derived from them.
    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *) override { return true; }
    // Only an element of exactly the calculator's class is drawn before
    // its children.
    bool QProcessBefore(TElement *element) override;
    bool CanUniGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;
};

} // namespace pluvo
