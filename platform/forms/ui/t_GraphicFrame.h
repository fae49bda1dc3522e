#pragma once

// The map view frame: a map view living as a frame inside a script-built
// form or a dialog. The view machinery of the map window (device, universal
// renderer, envelope "Obálka", review and break protocol, zoom, shift and
// thematic changes) without tool groups, menus, monitors or status bar; it
// does not route input to an active tool, and the wheel does not zoom.

#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/ui/MapImage.h"
#include "platform/forms/ui/t_ControlTool.h"

namespace pluvo {

class TUniversalInterpret;
class TInterpretScript;

// The frame's logic: the tool it serves (only a device tool is taken) and
// whether a mouse-up has been seen.
class TPluvoGraphic_Frame : public TPluvo_Frame {
    PLUVO_CLASS(TPluvoGraphic_Frame, TPluvo_Frame)
public:
    // A tool that is no device tool is refused: the frame keeps its tool.
    void SetTool(TTool *tool);
    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool on) { m_isActive = on; }

private:
    bool m_isActive = false;
};

class TPluvoGraphicFrame : public vorem::shell::TPluvoFrame {
    PLUVO_CLASS(TPluvoGraphicFrame, vorem::shell::TPluvoFrame)
public:
    TPluvoGraphicFrame();

    TPluvoGraphic_Frame *GFrame() const { return m_gframe.get(); }
    vorem::shell::MapImage *Image() const { return m_image; }
    TImageCanvasDevice *ImageDevice() const;
    TUniversalInterpret *Universal() const;
    TRectEntity *Envelope() const { return m_view.Envelope(); }

    virtual void CreateDevice();
    virtual void AttachBitmap();
    virtual void CreateInterpret();
    virtual void ConnectInterpret();
    virtual void AfterCreate() {}
    void CreateFrame() override;

    void SetInput(TElement *input) override;
    void DoIt() override;
    void ShowAll();
    // The bitmap follows the image's size; a tool that is not idle is told.
    void FrameResize();

    // Published.
    QString ActiveToolName();
    void SetActiveToolName(const QString &name);
    QString ActiveToolClassName();
    void SetActiveToolClassName(const QString &name);
    void SetNewThematic(TElement *model);
    int PageColor() const;
    void SetPageColor(int color);
    TPageProjection *Projection() const;
    TInterpretScript *InterpretScript() const;
    void SetInterpretScript(TInterpretScript *script);
    void SetBreakReView(bool on);
    void SetElementForReView(TElement *element);
    void SetElementForKillReView(TElement *element);
    void SetElementForProjection(TElement *element) { m_view.ElementForProjection(element); }
    void SetElementForPattern(TElement *element);
    void SetReViewByElement(TElement *element) { m_view.ReViewByElement(element); }
    void SetShiftView(const QString &direction) { m_view.ShiftView(direction); }
    void SetZoom(const QString &text) { m_view.Zoom(text); }
    void SetViewAll(bool on) { m_view.ViewAll(on); }
    double MinScale() const { return m_view.MinScale(); }
    void SetMinScale(double scale) { m_view.SetMinScale(scale); }

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void on_tm_QuitTask(TPluvoMessage *&message, bool &handled) override;
    void on_tm_Done(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled) override;
    void On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Resize(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    virtual void On_tm_RePaint();
    virtual void on_tm_ShowAll();
    virtual void On_tm_ChangeThematic(TPluvoMessage *&message, bool &handled);

    bool Drawing() const;
    int Drawings() const { return m_drawings; }

private:
    void review(TPluvoMessage *&message, bool &handled, bool byElement);
    TTool *technologyActiveTool() const;

    ChildField<TPluvoGraphic_Frame> m_gframe;
    QPointer<vorem::shell::MapImage> m_image;
    MapView m_view{*this};
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int m_drawings = 0;
};

} // namespace pluvo
