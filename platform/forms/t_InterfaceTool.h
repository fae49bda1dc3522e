#pragma once

// The interface tool: the base of every tool that takes window input (map
// editors, view tools, form tools, frames, monitors). Window code posts
// input events (e_InputEvents.h) to its window tool; HandleMessage
// dispatches them by code to the virtual handlers below, which do nothing
// here. The tool also keeps its named cursors, its active flag, the
// renderer that draws its input on its device, and the pairing of a
// temporary ("flash") tool with the tool it interrupts.

#include "platform/core/elements/WeakRef.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/display/t_Interpret.h"
#include "platform/forms/e_InputEvents.h"

namespace pluvo {

class TIntegerListElement;

class TInterfaceTool : public TDeviceTool {
    PLUVO_CLASS(TInterfaceTool, TDeviceTool)
public:
    TInterfaceTool() = default;
    // A flash pairing is undone first, so the partner keeps no reference.
    ~TInterfaceTool() override;

    // Posting input. The event names this tool as its sender; window forms
    // name their window tool as the receiver.
    void PostMouseEvent(TPluvoMessage *event, TElement *receiver) override;
    void PostKeyEvent(TPluvoMessage *event, TElement *receiver) override;
    void PostMouseEvent(int code, TElement *receiver, int button, int shift, int x, int y, bool activeDevice);
    void PostKeyEvent(int code, TElement *receiver, int key, int shift);
    virtual void PostExternalDeviceEvent(int code, TElement *receiver, int button, double x, double y);

    // Active: the st_BUSY member of the status, so an active tool is Busy.
    bool Active() const { return Busy(); }
    void SetActive(bool on) { SetBusy(on); }
    // The published "Active": the status above, unless a tool gives the
    // name a meaning of its own (a frame whose window it opens, say).
    virtual bool ActiveProperty() const { return Active(); }
    virtual void SetActiveProperty(bool on) { SetActive(on); }

    // The renderer that draws the input on the device; a child of the tool.
    TInterpret *Interpret() const { return m_interpret.get(); }
    virtual void SetInterpret(TInterpret *renderer);
    void SetInput(TElement *input) override;

    // Cursors: a child TIntegerListElement "CURSORS" of TIntegerElement
    // entries, each named after its cursor and valued with the screen
    // cursor. RegisterCursors runs once, before the list is first used
    // (not from the constructor, so that subclasses' overrides are reached).
    virtual void RegisterCursors() {}
    virtual int GetCursor();
    virtual void SetCursor(int cursor) { (void)cursor; }
    int CursorIndex() const { return m_cursorIndex; }
    void SetCursorIndex(int index);
    // Appends a named cursor: its identifier is its place in the system
    // register's cursor list plus 1, or 0 (the arrow) when unknown there.
    void NewCursorname(const QString &name);
    TIntegerListElement *Curs();
    bool NoCursors();
    void SetNoCursors(bool on);
    void SetReRegisterCursors(bool on);
    // The screen cursor a cursor name stands for (0 when unknown).
    static int ScreenCursorOf(const QString &name);

    bool CanBeFlash() const { return m_canBeFlash; }
    void SetCanBeFlash(bool on) { m_canBeFlash = on; }
    bool AllowFlash() const { return m_allowFlash; }
    void SetAllowFlash(bool on) { m_allowFlash = on; }
    // On a flash tool the interrupted tool; on the interrupted tool the
    // flash tool. Referred to, never owned.
    TInterfaceTool *FlashTool() const { return m_flashTool; }
    void SetFlashTool(TInterfaceTool *tool) { m_flashTool = tool; }
    bool ShareInput() const { return m_shareInput; }
    void SetShareInput(bool on) { m_shareInput = on; }

    // Posts tm_ToolSelected with this tool as data to each of its owners; a
    // control's click may be bound to it.
    void Select(TElement *sender = nullptr);

    // Activation by the window.
    virtual void On_Activate();
    virtual void On_DeActivate() { SetActive(false); }
    virtual bool IsPossibleToDeactivate() { return true; }
    bool IsPossibleToQuit() override;
    virtual void StartFlashTool() {}
    virtual void EndFlashTool() {}
    virtual void BeforeFlashReview() {}

    // Dispatch: the tool's own codes 0 to 3 first, then by code to the
    // handlers below. A message of an input code that is not of its event
    // class is left unhandled.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

    virtual void On_tm_Cursor(TPluvoCursorEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) { (void)event, (void)handled; }
    virtual void On_tm_ExternalDeviceMove(TPluvoExternalDeviceEvent *event, bool &handled)
    {
        (void)event, (void)handled;
    }
    virtual void On_tm_ExternalDeviceDown(TPluvoExternalDeviceEvent *event, bool &handled)
    {
        (void)event, (void)handled;
    }
    virtual void On_tm_Review(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_Resize(TPluvoMessage *&message, bool &handled) { (void)message, (void)handled; }
    virtual void On_tm_BreakInterpret(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled);

private:
    void ensureCursorsRegistered();
    void postCursorToOwners(int cursor);
    // Published forms of the write-only and method properties.
    void SetNextCursorName(const QString &name) { NewCursorname(name); }
    int CursorProp() { return GetCursor(); }
    bool NoCursorsProp() const { return const_cast<TInterfaceTool *>(this)->NoCursors(); }
    TIntegerListElement *CursProp() const { return const_cast<TInterfaceTool *>(this)->Curs(); }
    void SetSelect(TElement *sender) { Select(sender); }

    ChildField<TInterpret> m_interpret;
    ChildField<TIntegerListElement> m_cursors;
    WeakRef<TInterfaceTool> m_flashTool;
    int m_cursorIndex = -1;
    bool m_cursorsRegistered = false;
    bool m_canBeFlash = false;
    bool m_allowFlash = false;
    bool m_shareInput = false;
};

// Routes a message a window received to its tools, the way every window
// does before its own handling: each monitor in order, then the active
// tool unless the code is 34 (review) or 78 (cursor). A failure in a
// monitor or in the active tool is swallowed and ends the routing. The
// handled flag tells the window whether the last tool asked took it.
void RouteToMonitorsAndActiveTool(TEntity *monitors, TTool *activeTool, TPluvoMessage *&message,
                                  bool &handled);

// Finds the frame element under a model point for frame-aware editors;
// the models of the GIS fill FindInput and DoIt, the base finds nothing.
class TFrameSelector : public TTool {
    PLUVO_CLASS(TFrameSelector, TTool)
public:
    double X() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double Y() const { return m_y; }
    void SetY(double y) { m_y = y; }
    // Locates the model the selector searches; nothing in the base.
    virtual void FindInput() {}
    void DoIt() override {}
    // The frame entity found, or none (an output that is no entity).
    TEntity *Frame() const;

private:
    double m_x = 0;
    double m_y = 0;
};

// An interface tool that consults a frame selector.
class TFrameTool : public TInterfaceTool {
    PLUVO_CLASS(TFrameTool, TInterfaceTool)
public:
    TFrameSelector *FrameSelector() const { return m_frameSelector; }
    void SetFrameSelector(TFrameSelector *selector) { m_frameSelector = selector; }
    QString FrameName() const { return m_frameName; }
    void SetFrameName(const QString &name) { m_frameName = name; }

private:
    WeakRef<TFrameSelector> m_frameSelector;
    QString m_frameName;
};

} // namespace pluvo
