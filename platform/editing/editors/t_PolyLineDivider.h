#pragma once

// The line divider: the user picks a line of the layer, the nearest inner
// vertex follows the mouse, and a click splits the line there: its start
// up to that vertex becomes a new line, which the line's owners put into
// the model, and the line keeps the rest. A right click lets it be.

#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"

namespace pluvo {

class TPolyLineDivider : public TPolyLineEditorNoFrame {
    PLUVO_CLASS(TPolyLineDivider, TPolyLineEditorNoFrame)
public:
    int ActualPointIndex() const { return m_actualPointIndex; }

    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;
    void XORDraw() override;
    void StoreObject() override;

private:
    // The inner vertex nearest to the event's place becomes the one the
    // line is divided at.
    void followPointer(TPluvoMouseEvent *event);

    int m_actualPointIndex = 1;
    bool m_ignoreMouseMove = false;
};

} // namespace pluvo
