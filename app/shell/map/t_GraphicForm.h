#pragma once

// The map window: a window built from tool models that shows an element
// tree drawn by the universal renderer into a bitmap, pans, zooms and
// redraws it, and hands mouse and key input to the tool active in it.
// What it shows is never its input itself but the envelope "Obálka"
// around it. View changes post tm_BreakAndReview (36) and then
// tm_ProjectionChanged (56) to the window, never draw at once; a redraw
// asked for while a drawing runs breaks that drawing and runs once after
// it (MapRedraw).

#include "app/shell/controls/t_ExtendedTools.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/ui/MapImage.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QImage>
#include <QPointer>

#include <functional>

class QLabel;

namespace pluvo {

class TUniversalInterpret;
class TInterpretScript;

// The form of the map window: the image in the client area and a status
// bar of three panels.
class TGraphic_Form : public TExtendedPLUVO_Form {
    PLUVO_CLASS(TGraphic_Form, TExtendedPLUVO_Form)
public:
    TGraphic_Form();
    vorem::shell::MapImage *Image() const { return m_image; }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    // Whether a mouse-up has been seen (the active-device flag of events).
    bool IsActive() const { return m_isActive; }
    // The bitmap follows the image's size; a tool that is not idle is told
    // (tm_Resize) unless the person is still dragging the frame.
    void Panel1Resize();

    // The image's mouse events as the window reports them: a press and
    // release arrive as 67 and 68; a move with the left button held asks
    // for a drag of the image, which begins with the next move (72, then
    // 73 per move over the image) and ends at the release (74 and 75); a
    // drag that saw no move over the image ends with a mouse-up (68) at
    // the end position, so a click that started a drag still reaches the
    // tool as a click.
    void ImageMouse(int code, int button, int shift, int x, int y);

    // A new drawing clears the picture it draws into: until it has drawn
    // something the image keeps showing the last picture (as the hand
    // left it, moved or not), never a blank page. ShowDrawnPicture shows
    // the drawing's own picture again, in place unless the hand is moving
    // the map now.
    void HoldShownPicture(const QImage &picture);
    void ShowDrawnPicture(bool inPlace);
    bool ShownPictureHeld() const { return !m_heldPicture.isNull(); }

private:
    void postMouse(int code, int button, int shift, int x, int y);
    QPointer<vorem::shell::MapImage> m_image;
    QImage m_heldPicture;
    QPointer<QLabel> m_panels[3];
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_isActive = false;
    // The drag of the image: asked for, running, moved over the image.
    bool m_lockMouseUp = false;
    bool m_dragging = false;
    bool m_realyDraged = false;
    int m_dragShift = 0;
};

class TGraphicForm : public TExtendedFormTool {
    PLUVO_CLASS(TGraphicForm, TExtendedFormTool)
public:
    TGraphicForm();
    ~TGraphicForm() override;

    // How long the drawing runs between two turns of the windows. A turn
    // costs a millisecond or two (the picture so far shown once): at 50 ms
    // the drawing keeps nearly all of its speed, and the wait for an answer
    // stays far under 200 ms also where a loaded machine stretches the
    // turn and the window's opening before the first one.
    static constexpr quint32 kDrawingTurnMs = 50;

    TGraphic_Form *GraphicForm();
    TImageCanvasDevice *ImageDevice() const;
    TUniversalInterpret *Universal() const;
    TRectEntity *Envelope() const { return m_view.Envelope(); }

    // Construction steps.
    virtual void ReceiveText(const QString &) {}
    virtual void CreateDevice();
    virtual void AttachBitmap();
    virtual void CreateInterpret();
    virtual void ConnectInterpret();
    virtual void AfterCreate() {}

    void SetInput(TElement *input) override;
    // Shows map data: the window takes it as its input and fits the view
    // to the extent of its layers (a layer without a box of its own gets
    // one made from its objects).
    void ShowData(TElement *data);
    void DoIt() override;
    // Fits the projection to the envelope, without redrawing.
    void ShowAll();
    void SetVisible(bool on) override;
    void CreateForm() override;
    void BeginUpdate() override;
    void EndUpdate() override;

    // Published.
    QString ActiveToolName();
    void SetActiveToolName(const QString &name);
    QString ActiveToolClassName();
    void SetActiveToolClassName(const QString &name);
    int PageColor() const;
    void SetPageColor(int color);
    TPageProjection *Projection() const;
    TInterpretScript *InterpretScript() const;
    void SetInterpretScript(TInterpretScript *script);
    void SetNextTool(TTool *) {}
    void SetElementForPattern(TElement *element);
    void SetBreakReView(bool on);
    void SetElementForReView(TElement *element);
    void SetElementForKillReView(TElement *element);
    void SetElementForProjection(TElement *element);
    void SetReViewByElement(TElement *element);
    void SetShiftView(const QString &direction);
    void SetZoom(const QString &text);
    void SetViewAll(bool on);
    void SetFreeForm(bool on);
    double MinScale() const { return m_view.MinScale(); }
    void SetMinScale(double scale) { m_view.SetMinScale(scale); }
    QString Text2();
    void SetText2(const QString &text);
    QString GetText() override;
    void SetText(const QString &text) override;
    QString GetText1() override;
    void SetText1(const QString &text) override;
    int GetCursor() override;
    void SetCursor(int cursor) override;

    // Messages.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void on_tm_QuitTask(TPluvoMessage *&message, bool &handled) override;
    void on_tm_Done(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled) override;
    void On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Resize(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    void On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Cursor(TPluvoCursorEvent *event, bool &handled) override;
    // A drag of the map that no active tool takes moves the view: the
    // picture follows the hand while it moves, and at the release the view
    // moves by the distance dragged (36, then 56).
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    virtual void On_tm_RePaint();
    virtual void on_tm_ShowAll();
    virtual void On_tm_ChangeThematic(TPluvoMessage *&message, bool &handled);
    // The object model's data were replaced or grew (the message's data is
    // the model's data now): a window that showed the data, or data that
    // the window alone holds now (the data replaced, which it frees),
    // shows the data now, fitted to them; any other window (a thematic
    // map, bound again by its maps) draws again.
    virtual void On_tm_ModelChanged(TPluvoMessage *&message, bool &handled);

    // Asked when the window is to close (its close box, tm_QuitTask):
    // false keeps it open. The project's map window asks about unsaved
    // edits this way.
    void SetCloseQuestion(std::function<bool()> question) { m_closeQuestion = std::move(question); }

    // Whether a drawing runs now.
    bool Drawing() const;
    // Breaks a running drawing and draws once more after it.
    void RedrawAfterDrawing();
    // How many drawings the window started (each review that reached the
    // renderer); what the tests and benchmarks count.
    int Drawings() const { return m_drawings; }

private:
    // Gives the window's script a renderer for each class of the objects in
    // the layers the window shows that it does not draw: the layers of the
    // shown map that are switched on (and draw with the script), or the
    // layers of the data shown. The same whether the map was just opened
    // or a layer came in.
    void bindUndrawnClasses();
    // The extents of the entity and of the entities below it, to the depth
    // given, taken again from their children.
    void refreshExtents(TRectEntity *entity, int depth);
    void review(TPluvoMessage *&message, bool &handled, bool byElement);
    void freeTheForm();
    void wheel(TPluvoMouseEvent *event, bool &handled, bool in);
    void selectTool(TTool *tool);
    void showPan(const QPoint &offset);

    MapView m_view{*this};
    int m_updateWidth = 0;
    int m_updateHeight = 0;
    int m_drawings = 0;
    // The hand's drag: where the button went down, whether it pans.
    QPoint m_pressAt;
    bool m_panning = false;
    std::function<bool()> m_closeQuestion;
};

// The first owner of the element, going up, that is a map window.
TGraphicForm *OwningGraphicForm(TElement *element);

} // namespace pluvo
