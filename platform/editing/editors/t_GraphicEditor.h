#pragma once

// The map editors' base. The map window activates an editor and posts the
// window's mouse and key events to it. An editor with a select tool hands
// those events to the select tool until it posts the chosen element
// (tm_ElementSelected, 7); the editor then takes the element out of every
// container that holds it, owns it while it edits it, draws it itself in
// XOR mode, and on store gives it to its store tool and starts the next
// cycle by activating itself again.
//
// Also here: two small window tools that are no editors, one reporting the
// mouse to a script or an event handler, one letting the user drag a
// rectangle.

#include "platform/core/elements/ChildField.h"
#include "platform/forms/t_InterfaceTool.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <QColor>
#include <QRect>

#include <vector>

namespace pluvo {

class TBGIFont;
class TBGIText;
class TDevice;
class TFindRectEntityInQTreeByXY;
class TPageProjection;
class TPolyLineElement;
class TRectEntityQTree;

// The state of an editing cycle.
enum TGraphicEditorStatus : quint8 { gesPrepare = 0, gesSelect, gesEdit, gesAdd, gesSetup };

// The program-wide editing tolerance in page pixels: vertices are hit
// within twice it, segments within it.
inline constexpr int EditPixelTolerance = 3;

// The word "$USR" in a level path stands for.
inline constexpr auto kUserLevelWord = "USR";

// The entity a line of the line-mode command language answers the
// reference number of, run with `input` as its Input; none for a line that
// answers no number or a number of no entity.
TEntity *LevelOfCommandLine(const QString &line, TEntity *input = nullptr);

// A colour code of the editors (0x00BBGGRR) as a colour.
QColor EditorColor(int code);
inline constexpr int EditorRGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Draws the rectangle's frame in page pixels with an XOR pen and no brush;
// the device stays in XOR mode.
void DrawXorFrame(TDevice *device, const QRect &r, const QColor &color, int width);

// A new quadtree named `name` of the elements of `input`, held in `field`
// as a child of `owner` in place of the one held before.
TRectEntityQTree *FillQTree(TEntity &owner, ChildField<TRectEntityQTree> &field, TEntity *input, const QString &name);
// The quadtree "LEVEL QT" of a layer's elements, held by the tool, built
// under the progress "Příprava vrstev..."; nothing without a layer.
void FillLevelQTree(TTool &tool, ChildField<TRectEntityQTree> &field, TEntity *level);
// The stroke font an editor draws texts with: made on first use as the
// owner's child "BGIF" measuring into `record`, and always on `device`.
TBGIFont *EditorStrokeFont(TEntity &owner, ChildField<TBGIFont> &font, TBGIText *record, TDevice *device);
// A flash tool's gesture is done: when the tool can be a flash tool and has
// the interrupted tool, the window messages run and tm_ToolSelected (4)
// with that tool goes to the tool's owners, which hand the window back.
void ReturnToFlashTool(TInterfaceTool &tool);
// The areas whose borders the lines are get their boxes and label points
// anew: an editor that stores moved lines calls it, so that no area keeps
// the box or label point of its old border.
void UpdateAreasOfLines(const std::vector<TPolyLineElement *> &lines);
// Puts the element into the layer, a rect entity's box growing by it.
void AddToLayer(TEntity &layer, TElement *element);

// Holds `child` in `field` as a child of `owner` in place of the one held
// before, which is freed (only detached when something else still owns
// it); a child the owner lists already is not added again.
template <typename T> void HoldEditedChild(TEntity &owner, ChildField<T> &field, T *child)
{
    if (child == field.get())
        return;
    if (T *old = field.get()) {
        field.forget();
        owner.FreeElement(old);
    }
    if (!child)
        return;
    if (owner.IndexOf(child) < 0)
        owner.AddElement(child);
    field.hold(owner, child);
}

class TGraphicEditor : public TFrameTool {
    PLUVO_CLASS(TGraphicEditor, TFrameTool)
public:
    TGraphicEditor();

    bool CanCreateNewObject() const { return m_canCreateNewObject; }
    void SetCanCreateNewObject(bool on) { m_canCreateNewObject = on; }
    // The sub-tool that picks the element to edit.
    TInterfaceTool *SelectTool() const { return m_selectTool.get(); }
    void SetSelectTool(TInterfaceTool *tool) { ExchangeFieldTool(m_selectTool, tool); }
    // What puts a stored element back into the model.
    TTool *StoreTool() const { return m_storeTool.get(); }
    void SetStoreTool(TTool *tool) { ExchangeFieldTool(m_storeTool, tool); }
    // The property dialog of the edited element.
    TPluvoDialog *Dialog() const { return m_dialog.get(); }
    void SetDialog(TPluvoDialog *tool) { ExchangeFieldTool(m_dialog, tool); }
    int Color() const { return m_color; }
    void SetColor(int color) { m_color = color; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    QString ConfirmText() const { return m_confirmText; }
    void SetConfirmText(const QString &text) { m_confirmText = text; }
    TGraphicEditorStatus EditorStatus() const { return m_status; }
    void SetEditorStatus(TGraphicEditorStatus status) { m_status = status; }
    // The element edited is a new one: the editor has no Input.
    bool NewObject() const { return Input() == nullptr; }
    // A point-in-quadtree finder, made on first use and kept as a child.
    TFindRectEntityInQTreeByXY *QTFinder();
    // The element the finder answers at (x, y) within the tolerance in the
    // quadtree; none when the quadtree was not built (the finder would
    // keep its last answer).
    TElement *FindInQTree(TRectEntityQTree *tree, double x, double y, double tolerance);

    // The element being edited, held as the editor's child: setting another
    // frees the one held before (only detached when something else still
    // owns it).
    TElement *Output() const override { return m_output.get(); }
    void SetOutput(TElement *output) override;

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Cursor(TPluvoCursorEvent *event, bool &handled) override;
    void On_Activate() override;
    bool IsPossibleToDeactivate() override;
    void StartFlashTool() override {}
    void EndFlashTool() override;
    void BeforeFlashReview() override;

    // Draws what the editor holds; a second call with the state unchanged
    // removes the drawing.
    virtual void XORDraw() {}
    virtual void StartEditing() {}
    virtual void CreateNewObject() {}
    // A copy of Input (same class, stored properties copied).
    virtual TElement *CreateObjectCopy();
    virtual void On_tm_ElementSelected(TPluvoMessage *&message, bool &handled);
    virtual void ExecuteDialog() {}

    // A level path of the line-mode command language: the entity whose
    // reference number the line answers, or none. "$USR" in any case
    // stands for the user level's word.
    TEntity *FindLevel(const QString &level);
    TEntity *FindLevelInEntity(TEntity *entity, const QString &level);
    // Takes the element out of every container that owns it, from the last
    // owner to the first.
    static void RemoveElementOwners(TElement *element);

protected:
    // The model length of that many page pixels at the device's scale (0
    // without a device).
    double PixelsToModel(double pixels) const;
    TPageProjection *PageProjection() const;
    // The model point of a page pixel.
    bool ModelPointOf(int x, int y, double &mx, double &my) const;
    void PostToMainTool(int code, TElement *data = nullptr, bool killData = false);
    // Lets the window messages run that many times.
    static void RunMessages(int times = 1);
    // The activation of an editor that picks through quadtrees of its own:
    // prepared (the quadtrees built by `prepare` unless the editor is
    // active already), then selecting, the finder free, the base's
    // activation, all under high activity.
    void ActivateSelecting(const std::function<void()> &prepare);
    // Starts the drawing of XOR feedback: the pen in the editor's colour.
    void BeginXor(int width, Qt::PenStyle style = Qt::SolidLine, const QBrush &brush = QBrush());
    void EndXor();

private:
    bool m_canCreateNewObject = false;
    ChildField<TInterfaceTool> m_selectTool;
    ChildField<TTool> m_storeTool;
    ChildField<TPluvoDialog> m_dialog;
    ChildField<TElement> m_output;
    ChildField<TFindRectEntityInQTreeByXY> m_qtFinder;
    int m_color = 0;
    bool m_modified = false;
    QString m_confirmText;
    TGraphicEditorStatus m_status = gesPrepare;
};

// The event handler type of the mouse reporter: model X and Y, the page
// pixel of the event and its button.
using TOn_CoordsClick = std::function<void(double x, double y, const QPoint &mouse, int button)>;
// The rectangle reporter's handler: the model rectangle (ordered) and the
// page rectangle as dragged.
using TOn_RectChange = std::function<void(const TDoubleRect &realRect, const QRect &rect)>;

// Reports the mouse to scripts (posted as tm_Run, 113) and handlers.
class TSimpleGraphicEditor : public TInterfaceTool {
    PLUVO_CLASS(TSimpleGraphicEditor, TInterfaceTool)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    QString OnMouseUpScript() const { return m_upScript; }
    void SetOnMouseUpScript(const QString &file) { m_upScript = file; }
    QString OnMouseDownScript() const { return m_downScript; }
    void SetOnMouseDownScript(const QString &file) { m_downScript = file; }
    int MB() const { return m_mb; }
    void SetMB(int button) { m_mb = button; }
    TOn_CoordsClick On_MouseUp, On_MouseDown, On_MouseMove;

    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void ProcessMouseEvent(const TPluvoMouseEvent *event);

private:
    void report(TPluvoMouseEvent *event, const QString &script, const TOn_CoordsClick &handler);
    double m_y = 0, m_x = 0;
    QString m_upScript, m_downScript;
    int m_mb = 0;
};

// Lets the user drag a rectangle (green, XOR) and reports it.
class TSimpleRectEditor : public TInterfaceTool {
    PLUVO_CLASS(TSimpleRectEditor, TInterfaceTool)
public:
    TOn_RectChange On_RectChange;
    QRect ShiftRect() const { return m_shiftRect; }

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;

private:
    void drawShiftRect();
    // Corners as dragged: left/top where the drag began.
    QRect m_shiftRect;
};

} // namespace pluvo
