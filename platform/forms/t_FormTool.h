#pragma once

// The tool-window side of the shell without any window: a form tool owns a
// form, a form knows its tool, and a map window can be told to show an
// element. The shell's windows derive from these and draw what they hold.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/forms/t_InterfaceTool.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <QPoint>
#include <QRect>

#include <functional>

namespace pluvo {

class TPLUVOForm;

// The base form of every tool window: it knows the tool it serves and
// whether it is shown. The window that shows it hands over the window
// system's notices: files dropped on it, the start and end of moving or
// resizing it, and requests to close it.
//
// Its window properties (caption, place, size, colours, translucency) are
// kept by the form itself while no window shows it; a form the desktop
// shows (app/shell/tools) overrides them to read and write its window.
class TPLUVOForm : public TOwnerEntity {
    PLUVO_CLASS(TPLUVOForm, TOwnerEntity)
public:
    TTool *Tool() const { return m_tool; }
    void SetTool(TTool *tool) { m_tool = tool; }
    virtual bool Visible() const { return m_visible; }
    virtual void SetVisible(bool on) { m_visible = on; }

    virtual QString Caption() const { return m_caption; }
    virtual void SetCaption(const QString &caption) { m_caption = caption; }
    virtual int Left() const { return m_left; }
    virtual void SetLeft(int v) { m_left = v; }
    virtual int Top() const { return m_top; }
    virtual void SetTop(int v) { m_top = v; }
    virtual int Width() const { return m_width; }
    virtual void SetWidth(int v) { m_width = v; }
    virtual int Height() const { return m_height; }
    virtual void SetHeight(int v) { m_height = v; }
    virtual bool AutoSize() const { return m_autoSize; }
    virtual void SetAutoSize(bool on) { m_autoSize = on; }
    // Stays above the other windows of the program (an explicit popup).
    virtual bool StayOnTop() const { return m_stayOnTop; }
    virtual void SetStayOnTop(bool on) { m_stayOnTop = on; }
    // Colours are RGB values (red in the lowest byte).
    virtual int Color() const { return m_color; }
    virtual void SetColor(int rgb) { m_color = rgb; }
    virtual bool AlphaBlend() const { return m_alphaBlend; }
    virtual void SetAlphaBlend(bool on) { m_alphaBlend = on; }
    virtual int AlphaBlendValue() const { return m_alphaBlendValue; }
    virtual void SetAlphaBlendValue(int v) { m_alphaBlendValue = v; }
    virtual bool TransparentColor() const { return m_transparentColor; }
    virtual void SetTransparentColor(bool on) { m_transparentColor = on; }
    virtual int TransparentColorValue() const { return m_transparentColorValue; }
    virtual void SetTransparentColorValue(int rgb) { m_transparentColorValue = rgb; }

    // Modal use: ShowModal shows the form until a modal result is set and
    // answers it. A form without a window answers the modal answerer's
    // result (tests, runs without a desktop), else 1 as if confirmed.
    int ModalResult() const { return m_modalResult; }
    virtual void SetModalResult(int result) { m_modalResult = result; }
    virtual int ShowModal();
    // Answers modal forms in place of a person (tests); none: unset.
    using ModalAnswerer = std::function<int(TPLUVOForm &form)>;
    static void SetModalAnswerer(ModalAnswerer answerer);
    static const ModalAnswerer &modalAnswerer();

    // Asks the next showing of the window to place it beside what it shows
    // (a rectangle of the screen, near the point clicked) once its size is
    // known; a form without a window keeps its place.
    virtual void PlaceClearOf(const QRect &shown, const QPoint &near) { (void)shown, (void)near; }

    // Places a tool's window part (a control or a frame) on the form; a
    // form without a window has nothing to place it on.
    virtual void PlaceTool(TTool *tool) { (void)tool; }

    // Whether a close request may close the window; tools that handle
    // closing themselves set it to false.
    bool IsPossibleToClose() const { return m_possibleToClose; }
    void SetIsPossibleToClose(bool on) { m_possibleToClose = on; }
    // Whether files dropped from the desktop are taken.
    bool AcceptDropFiles() const { return m_acceptDropFiles; }
    virtual void SetAcceptDropFiles(bool on) { m_acceptDropFiles = on; }
    // True while the person moves or resizes the window.
    bool SizeMove() const { return m_sizeMove; }
    std::function<void()> OnStartSizeMove;
    std::function<void()> OnEndSizeMove;
    void StartSizeMove();
    void EndSizeMove();
    // Files dropped on the window: one text message tm_DropFile per file
    // with its full name to the tool, then one with an empty text that
    // ends the drop. Nothing without a tool or while drops are refused.
    virtual void DropFiles(const QStringList &fullNames);

    // Window events the form's tool binds (TFormTool): the window calls
    // the Notify functions, which ask the bound handlers.
    std::function<void(bool &canClose)> OnCloseQuery;
    std::function<void(int &newWidth, int &newHeight, bool &resize)> OnCanResize;
    std::function<void(int &minWidth, int &minHeight, int &maxWidth, int &maxHeight)> OnConstrainedResize;
    std::function<void()> OnResize;
    std::function<void()> OnShow;
    bool NotifyCloseQuery();
    bool NotifyCanResize(int &newWidth, int &newHeight);
    void NotifyConstrainedResize(int &minWidth, int &minHeight, int &maxWidth, int &maxHeight);
    void NotifyResize();
    void NotifyShow();

private:
    // The form serves the tool; the tool owns the form.
    WeakRef<TTool> m_tool;
    QString m_caption;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_color = 0;
    int m_alphaBlendValue = 255;
    int m_transparentColorValue = 0;
    int m_modalResult = 0;
    bool m_visible = false;
    bool m_autoSize = false;
    bool m_stayOnTop = false;
    bool m_alphaBlend = false;
    bool m_transparentColor = false;
    bool m_possibleToClose = true;
    bool m_acceptDropFiles = false;
    bool m_sizeMove = false;
};

// The base frame of frame tools: dropped files go to its tool one message
// per file, and each file's name is shown.
class TPluvo_Frame : public TOwnerEntity {
    PLUVO_CLASS(TPluvo_Frame, TOwnerEntity)
public:
    TTool *Tool() const { return m_tool; }
    void SetTool(TTool *tool) { m_tool = tool; }
    bool AcceptDropFiles() const { return m_acceptDropFiles; }
    void SetAcceptDropFiles(bool on) { m_acceptDropFiles = on; }
    void DropFiles(const QStringList &fullNames);

private:
    WeakRef<TTool> m_tool;
    bool m_acceptDropFiles = false;
};

// A version as two numbers; VersionString is "major.minor".
class TVersionInfoElement : public TOwnerElement {
    PLUVO_CLASS(TVersionInfoElement, TOwnerElement)
public:
    int MajorVersion() const { return m_major; }
    void SetMajorVersion(int v) { m_major = v; }
    int MinorVersion() const { return m_minor; }
    void SetMinorVersion(int v) { m_minor = v; }
    QString VersionString() const { return QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor); }

private:
    int m_major = 0;
    int m_minor = 0;
};

// The folder-selection tool: the host's folder chooser (or the main tool's
// hook, when a host program set one) with Directory in and out.
class TSelectDirDialog : public TTool {
    PLUVO_CLASS(TSelectDirDialog, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    int Left() const { return m_left; }
    void SetLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void SetTop(int v) { m_top = v; }
    bool Result() const { return m_result; }
    void SetResult(bool on) { m_result = on; }
    void DoIt() override;

    // A host program's replacement of the chooser: caption, root and the
    // folder (which it may change); true when a folder was chosen.
    using SelectDirectoryHook = std::function<bool(const QString &caption, const QString &root, QString &folder)>;
    static void SetSelectDirectoryHook(SelectDirectoryHook hook);

private:
    QString m_directory;
    QString m_caption;
    int m_left = 0;
    int m_top = 0;
    bool m_result = false;
};

// An interface tool that owns a form. Scripts and tool models build
// windows out of form tools: they set the form's caption, place, size and
// colours as properties, add control and frame tools to place them on the
// form, and bind the form's events to script files that the main tool runs
// (tm_Run). The form is made on first use by the virtual CreateForm, so a
// subclass's form class is reached; it is freed with the tool.
class TFormTool : public TInterfaceTool {
    PLUVO_CLASS(TFormTool, TInterfaceTool)
public:
    TFormTool() = default;
    ~TFormTool() override;

    // Makes the form: the desktop's form when one is installed
    // (SetDefaultFormFactory), else a plain TPLUVOForm; its events are
    // bound to the tool's virtual handlers (BindFormEvents).
    virtual void CreateForm();
    // The form, none before first use.
    TPLUVOForm *Form() const { return m_form.get(); }
    // The form, made on first use.
    TPLUVOForm *GetForm();
    // Takes the form as the tool's child (the old one is freed) and makes
    // the tool the form's tool.
    void SetForm(TPLUVOForm *form);
    // Binds the form's close-query, can-resize, constrained-resize, resize
    // and show events to the virtual handlers below.
    void BindFormEvents(TPLUVOForm *form);

    // Adds the tool to the tool list; a control or frame tool is then
    // placed on the form. Answers the tool added, none when nothing was.
    TTool *AddTool(TTool *tool) override;
    // Shows or hides the form.
    virtual void SetVisible(bool on);
    bool Visible() const { return m_form.get() && m_form->Visible(); }

    // A form tool has no cursors of its own.
    int GetCursor() override { return 0; }
    void SetCursor(int) override {}

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    virtual void on_tm_DropFile(TPluvoTextMessage *message) { (void)message; }
    virtual void on_tm_Show(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_Hide(TPluvoMessage *&message, bool &handled);

    // Form events; subclasses override these, not the binding.
    virtual void OnFormCanResize(int &newWidth, int &newHeight, bool &resize);
    virtual void OnFormConstrainedResize(int &minWidth, int &minHeight, int &maxWidth, int &maxHeight);
    virtual void OnFormResize();
    virtual void OnFormCloseQuery(bool &canClose);
    virtual void OnFormShow();

    // Published window properties: without a form, reads give 0, false or
    // empty and writes do nothing.
    bool ManualSetting() const { return m_manualSetting; }
    void SetManualSetting(bool on) { m_manualSetting = on; }
    QString Caption() const;
    void SetCaption(const QString &caption);
    int Left() const;
    void SetLeft(int v);
    int Top() const;
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);
    int Height() const;
    void SetHeight(int v);
    bool Autosize() const;
    void SetAutosize(bool on);
    bool AcceptDropFiles() const;
    void SetAcceptDropFiles(bool on);
    bool StayOnTop() const;
    void SetStayOnTop(bool on);
    int Color() const;
    void SetColor(int rgb);
    bool AlphaBlend() const;
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const;
    void SetAlphaBlendValue(int v);
    bool TransparentColor() const;
    void SetTransparentColor(bool on);
    int TransparentColorValue() const;
    void SetTransparentColorValue(int rgb);
    void SetModalResult(int result);

    // Script files run on the form's events. Setting OnCreateScript to a
    // new, non-empty value runs it at once.
    QString OnCreateScript() const { return m_onCreateScript; }
    void SetOnCreateScript(const QString &file);
    QString OnCloseScript() const { return m_onCloseScript; }
    void SetOnCloseScript(const QString &file) { m_onCloseScript = file; }
    QString OnShowScript() const { return m_onShowScript; }
    void SetOnShowScript(const QString &file) { m_onShowScript = file; }
    QString OnResizeScript() const { return m_onResizeScript; }
    void SetOnResizeScript(const QString &file) { m_onResizeScript = file; }
    QString OnConstrainedResizeScript() const { return m_onConstrainedResizeScript; }
    void SetOnConstrainedResizeScript(const QString &file) { m_onConstrainedResizeScript = file; }

    // The desktop's form for tools that make none of their own (none:
    // a plain TPLUVOForm).
    using FormFactory = std::function<TPLUVOForm *(TFormTool &tool)>;
    static void SetDefaultFormFactory(FormFactory factory);
    static const FormFactory &defaultFormFactory();

private:
    bool VisibleProp() const { return Visible(); }
    void SetVisibleProp(bool on) { SetVisible(on); }

    ChildField<TPLUVOForm> m_form;
    bool m_creatingForm = false;
    bool m_manualSetting = false;
    QString m_onCreateScript;
    QString m_onCloseScript;
    QString m_onShowScript;
    QString m_onResizeScript;
    QString m_onConstrainedResizeScript;
};

// Script hooks: the script file is posted as tm_Run (113) with the sender
// as the script's sender and no receiver, so the main tool runs it after
// the event returns; with `pump` the message loop runs once, so the script
// runs before the caller goes on. An empty name posts nothing.
void PostScriptRun(TElement *sender, const QString &scriptFile, bool pump);

// What a list of found elements fits its boxes into: a target that can be
// told to show an element. The window draws; the logic only says what to
// fit into it. (The map window itself is TGraphicForm of the desktop.)
class TMapViewTarget : public TOwnerEntity {
    PLUVO_CLASS(TMapViewTarget, TOwnerEntity)
public:
    // Fits the window's view to the element's box (grown by nothing here).
    void SetElementForProjection(TElement *element);
    // Fits the window's view to a box; the window redraws.
    virtual void ProjectRectangle(const TDoubleRect &box) { m_projected = box; }
    // The box last fitted.
    const TDoubleRect &ProjectedRectangle() const { return m_projected; }

private:
    TDoubleRect m_projected;
};

} // namespace pluvo
