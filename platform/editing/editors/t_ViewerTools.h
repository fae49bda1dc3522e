#pragma once

// The two window tools that change what the map window shows without
// touching the model: the zoom viewer (a dragged rectangle becomes the view,
// a click centres the view, F5 and F6 halve and double the scale) and the
// pan tool (the picture is grabbed and moved as a bitmap; on release the
// view's centre follows and the window draws anew). Both can be taken up
// for one gesture while another tool stays selected and then hand the
// window back to it.

#include "platform/forms/t_InterfaceTool.h"

#include <QImage>
#include <QRect>

#include <memory>

namespace pluvo {

class TStandardViewer : public TInterfaceTool {
    PLUVO_CLASS(TStandardViewer, TInterfaceTool)
public:
    // Left, Top: the press; Right, Bottom: the last drag position (pixels).
    const QRect &ShiftRect() const { return m_shiftRect; }

    void RegisterCursors() override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;

private:
    void drawShiftRect();
    void resetPen();
    QRect m_shiftRect;
};

class TShiftImage : public TInterfaceTool {
    PLUVO_CLASS(TShiftImage, TInterfaceTool)
public:
    // The copy of the window's picture while a drag runs, else none.
    const QImage *BitMap() const { return m_bitmap.get(); }

    void RegisterCursors() override;
    // Remembers where the picture was grabbed.
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;

private:
    std::unique_ptr<QImage> m_bitmap;
    int m_dx = 0, m_dy = 0;       // where the drag began
    int m_prevX = 0, m_prevY = 0; // the previous drag position
    bool m_startDrag = false;     // the next drag-over is the drag's first
    bool m_pressed = false;       // the left button went down on the picture
};

} // namespace pluvo
