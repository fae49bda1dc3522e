#pragma once

// Tools that own windows on the desktop: the form the desktop shows for a
// form tool (TQtForm), the frame tool (TPluvoFrame), the control tool that
// wraps one control (TControlTool) and the control group, a form tool whose
// form only holds other tools. Scripts make them by class name, set their
// place, size, caption, colours, font and anchors as properties and add
// control and frame tools to form tools to place them on the form.
//
// A widget belongs to its parent widget (Qt frees it with the parent), so
// the tools refer to their widgets through QPointer: a control freed with
// its form reads as none, never as a dangling address.

#include "platform/forms/t_FormTool.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace vorem::shell {

// The form the desktop shows for a form tool: a top-level window (a
// QDialog, so that any form can be shown modally) whose window properties
// the form reads and writes. Controls and frames are placed on its client
// area.
class TQtForm : public pluvo::TPLUVOForm {
    PLUVO_CLASS(TQtForm, pluvo::TPLUVOForm)
public:
    TQtForm();
    // Frees the window and, with it, every control placed on it.
    ~TQtForm() override;

    QWidget *Window() const { return m_window; }
    // Where controls and frames are placed; the window itself unless a
    // subclass gives it more (a button panel, a menu).
    virtual QWidget *ClientArea() const;

    bool Visible() const override;
    void SetVisible(bool on) override;
    void PlaceClearOf(const QRect &shown, const QPoint &near) override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;
    int Left() const override;
    void SetLeft(int v) override;
    int Top() const override;
    void SetTop(int v) override;
    int Width() const override;
    void SetWidth(int v) override;
    int Height() const override;
    void SetHeight(int v) override;
    bool StayOnTop() const override;
    void SetStayOnTop(bool on) override;
    int Color() const override;
    void SetColor(int rgb) override;
    void SetAlphaBlend(bool on) override;
    void SetAlphaBlendValue(int v) override;
    void SetModalResult(int result) override;
    // Shows the window modally until a modal result is set (closing the
    // window gives 2, cancel). Without a person to answer (the offscreen
    // platform and no modal answerer) the window is not shown: the console
    // is told and 1 answers.
    int ShowModal() override;
    void PlaceTool(pluvo::TTool *tool) override;

    // While the window is inside one of its own events or its modal run,
    // freeing the form only hides the window and frees it once the event
    // loop has left it.
    void EnterWindowEvent() { ++m_busy; }
    void LeaveWindowEvent() { --m_busy; }

protected:
    // For subclasses that build their own window.
    explicit TQtForm(QWidget *window);
    void adoptWindow(QWidget *window);

private:
    void applyOpacity();

    QPointer<QWidget> m_window;
    QPointer<QObject> m_formEvents;
    QPointer<QObject> m_windowEvents;
    int m_busy = 0;
};

// Whether widgets can be made (the application is a QApplication).
bool DesktopWidgetsAvailable();

// Installs TQtForm as the form of form tools that make none of their own,
// when the application shows widgets (a QApplication exists).
void InstallDesktopForms();

// Font parts of a control: the font, its colour (RGB) and the character
// set number scripts give (kept for them; texts are Unicode on the
// desktop, 1 is the default set).
struct ControlFont {
    QFont font;
    int color = 0;
    int charset = 1;
};

// A tool that wraps one control. The control is made on first use by the
// virtual CreateControl (each control class makes its widget there); it is
// freed by its parent widget, or by the tool when DestroyControl is set or
// when nothing else holds it.
class TControlTool : public pluvo::TTechnology {
    PLUVO_CLASS(TControlTool, pluvo::TTechnology)
public:
    TControlTool() = default;
    ~TControlTool() override;

    // The wrapped control, made on first use; none without a desktop.
    QWidget *Control();
    QWidget *ControlIfAny() const { return m_control; }
    // Wraps the widget (a control tool made in code); the class name tells
    // the mapping table which control it is (empty: the widget's own).
    void SetControl(QWidget *control, const QString &controlClass = QString());
    bool DestroyControl() const { return m_destroyControl; }
    void SetDestroyControl(bool on) { m_destroyControl = on; }

    // Owner and parent: on the desktop the parent widget is both, it frees
    // the control. Only a widget is taken as either.
    QObject *Owner() const;
    void SetOwner(QObject *owner);
    QWidget *Parent() const;
    virtual void SetParent(QWidget *parent);

    // Places a control or frame tool inside this tool's control (panels
    // and scroll boxes nest them). Answers the tool added, none when
    // nothing was.
    pluvo::TTool *AddTool(pluvo::TTool *tool) override;

    // "@Name" reads or writes the wrapped control's own property Name; any
    // other name is a property of the tool.
    bool HasPropertyByName(const QString &name) const override;
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

    // Overridable parts, in the order subclasses meet them.
    // The font of the control; false in the base (no font).
    virtual bool GetFont(ControlFont &font) const;
    virtual void SetFont(const ControlFont &font) { (void)font; }
    virtual bool GetAutoSize() const { return false; }
    virtual void SetAutoSize(bool on) { (void)on; }
    virtual QString GetCaption() const { return QString(); }
    virtual void SetCaption(const QString &caption) { (void)caption; }
    virtual int GetLeft() const;
    virtual int GetTop() const;
    virtual void SetAlign(int align);
    virtual int GetColor() const { return 0; }
    virtual void SetColor(int rgb) { (void)rgb; }
    // Makes the control; nothing in the base.
    virtual void CreateControl() {}

    // Published properties.
    bool Visible() const;
    void SetVisible(bool on);
    bool Enabled() const;
    void SetEnabled(bool on);
    int Align() const;
    void SetLeft(int v);
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);
    int Height() const;
    void SetHeight(int v);
    QString Font_Name() const;
    void SetFont_Name(const QString &name);
    int Font_Size() const;
    void SetFont_Size(int points);
    int Font_Height() const;
    void SetFont_Height(int pixels);
    int Font_Style() const;
    void SetFont_Style(int style);
    int Font_Color() const;
    void SetFont_Color(int rgb);
    int Font_Charset() const;
    void SetFont_Charset(int charset);
    bool AnchorLeft() const { return anchor(akLeftBit); }
    void SetAnchorLeft(bool on) { setAnchor(akLeftBit, on); }
    bool AnchorTop() const { return anchor(akTopBit); }
    void SetAnchorTop(bool on) { setAnchor(akTopBit, on); }
    bool AnchorRight() const { return anchor(akRightBit); }
    void SetAnchorRight(bool on) { setAnchor(akRightBit, on); }
    bool AnchorBottom() const { return anchor(akBottomBit); }
    void SetAnchorBottom(bool on) { setAnchor(akBottomBit, on); }

    // Font styles as a set: bold 1, italic 2, underline 4, strike-out 8.
    enum : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

protected:
    // The font parts of the wrapped control (its font and text colour),
    // for subclasses whose GetFont and SetFont answer their control's font.
    bool ControlFontOf(ControlFont &font) const;
    void SetControlFontOf(const ControlFont &font);

    // Event scripts of the controls: the file is posted as tm_Run with this
    // tool as its sender (the main tool runs it after the event returns,
    // with the tool as ScriptSender). An empty name runs nothing.
    void RunEventScript(const QString &file) { pluvo::PostScriptRun(this, file, false); }
    // Connects a signal of the control to the script that `scriptOf` names
    // at the time of the event (an event script property of the tool). A
    // control that outlives its tool runs nothing.
    template <typename Source, typename Signal, typename ScriptOf>
    void ConnectEventScript(Source *source, Signal signal, ScriptOf scriptOf)
    {
        pluvo::WeakRef<TControlTool> self(this);
        QObject::connect(source, signal, source, [self, scriptOf] {
            if (TControlTool *tool = self.get())
                tool->RunEventScript(scriptOf(*tool));
        });
    }

private:
    enum : int { akLeftBit = 1, akTopBit = 2, akRightBit = 4, akBottomBit = 8 };
    bool anchor(int bit) const;
    void setAnchor(int bit, bool on);
    template <typename F> void editFont(F change);
    QWidget *controlForReading() const { return const_cast<TControlTool *>(this)->Control(); }

    // Published forms of the virtual accessors.
    QString CaptionProp() const { return GetCaption(); }
    void SetCaptionProp(const QString &c) { SetCaption(c); }
    bool AutoSizeProp() const { return GetAutoSize(); }
    void SetAutoSizeProp(bool on) { SetAutoSize(on); }
    int ColorProp() const { return GetColor(); }
    void SetColorProp(int rgb) { SetColor(rgb); }
    int LeftProp() const { return GetLeft(); }
    int TopProp() const { return GetTop(); }
    void SetAlignProp(int align) { SetAlign(align); }

    QPointer<QWidget> m_control;
    int m_fontCharset = 1;
    bool m_controlCreated = false;
    bool m_destroyControl = false;
};

// A frame placed on a form: an interface tool owning its frame widget. The
// frame belongs to the widget it is placed on; tools added to a frame tool
// are only added (subclasses place them).
class TPluvoFrame : public pluvo::TInterfaceTool {
    PLUVO_CLASS(TPluvoFrame, pluvo::TInterfaceTool)
public:
    TPluvoFrame() = default;
    ~TPluvoFrame() override;

    // The frame, made on first use by CreateFrame; none without a desktop.
    QFrame *Frame();
    QFrame *FrameIfAny() const { return m_frame; }
    // Makes a plain empty frame without parent; subclasses make their own.
    virtual void CreateFrame();
    void SetFrame(QFrame *frame);

    QObject *Owner() const;
    void SetOwner(QObject *owner);
    QWidget *Parent() const;
    void SetParent(QWidget *parent);

    int Align() const;
    void SetAlign(int align);
    int Left() const;
    void SetLeft(int v);
    int Top() const;
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);
    int Height() const;
    void SetHeight(int v);
    bool Visible() const;
    void SetVisible(bool on);

private:
    QFrame *frameForReading() const { return const_cast<TPluvoFrame *>(this)->Frame(); }

    QPointer<QFrame> m_frame;
    bool m_frameCreated = false;
};

// The form of a control group: a dockable bar filling the form, a main
// menu with "Okna" and "Konec", and the action "Konec" (hint "Ukončení ")
// that posts tm_QuitTask to the form's tool.
class TControlGroupForm : public TQtForm {
    PLUVO_CLASS(TControlGroupForm, TQtForm)
public:
    TControlGroupForm();
    QWidget *ClientArea() const override { return m_bar; }
    QAction *QuitAction() const { return m_quit; }
    QMenuBar *MainMenu() const { return m_menu; }

private:
    QPointer<QWidget> m_bar;
    QPointer<QMenuBar> m_menu;
    QPointer<QAction> m_quit;
};

// A form tool whose form only holds other tools. It passes every message
// on to its tools (skipping the one that sent it) until one handles it;
// code 2 ends it as a quit request.
class TControlGroup : public pluvo::TFormTool {
    PLUVO_CLASS(TControlGroup, pluvo::TFormTool)
public:
    void CreateForm() override;
    TControlGroupForm *Form() const;
    void HandleMessage(pluvo::TPluvoMessage *&message, bool &handled) override;
    // Posts tm_Show or tm_Hide to each of its tools; its own form stays.
    void SetVisible(bool on) override;
};

// Places the widget on the parent (both the owner and the parent on the
// desktop), keeping its place and showing it when it was not hidden
// on purpose.
void PlaceWidget(QWidget *widget, QWidget *parent);

} // namespace vorem::shell
