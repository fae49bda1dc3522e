#pragma once

// The renderer of the temporary texts the drawing imports make: the text
// written line by line in its own font, rotated, with its last line's
// base line through the reference point; a red cross at the reference
// point and a green frame along the rectangle mark it for checking. A text
// whose font would come out below 2 points at the drawn scale shows only
// as a 5-pixel stroke from its reference point.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TTMPTextInterpret : public TInterpret {
    PLUVO_CLASS(TTMPTextInterpret, TInterpret)
public:
    // Elements of the class TtmpText itself; derived classes are not its.
    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override { return IsItsClass(element); }
    // Also computes and keeps TextSize the first time a text is drawn.
    void Process(TElement *element) override;

    // The screen resolution the text sizes are reckoned at: the program
    // draws its windows and pictures at 96 pixels per inch.
    static constexpr double kScreenPixelsPerInch = 96.0;
};

} // namespace pluvo
