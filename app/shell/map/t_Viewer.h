#pragma once

// The viewer: the older, self-contained twin of the map window. A fixed
// form "Zobrazovač" with its menus, a coordinate and scale read-out and
// printing; a bitmap device, a universal renderer and a list of tools of
// its own kind, whose default tool zooms by a dragged rectangle and
// centres by a click. Scripts use it to show any element and save or print
// what it draws.

#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/ui/MapImage.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace pluvo {

class TFormToolManager;
class TUniversalInterpret;

// The file of a script the installation may supply: a name beginning with
// "$SCRIPT" is taken from the folder of the installation's scripts (the
// main tool's ScriptDirectory, else the program's folder); other names are
// answered unchanged.
QString InstalledScript(const QString &name);
class TInterpretScript;

// The base of the viewer's tools: a device tool with a renderer of its own
// (optional) and the viewer it works in.
class TInteractiveTool : public TDeviceTool {
    PLUVO_CLASS(TInteractiveTool, TDeviceTool)
public:
    TInterpret *Interpret() const { return m_interpret.get(); }
    virtual void SetInterpret(TInterpret *renderer);
    void SetInput(TElement *input) override;
    TFormToolManager *Manager() const { return m_manager; }
    void SetManager(TFormToolManager *manager) { m_manager = manager; }
    virtual int GetCursor() { return 0; }

    void PostMouseEvent(TPluvoMessage *event, TElement *receiver) override;
    void PostKeyEvent(TPluvoMessage *event, TElement *receiver) override;
    // Posts tm_ToolSelected (4) with the tool to each of its owners.
    void Select(TElement *sender = nullptr);

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    virtual void On_tm_Keydown(TPluvoKeyEvent *, bool &) {}
    virtual void On_tm_MouseDown(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_MouseUp(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_MouseMove(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_MouseWheelUp(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_MouseWheelDown(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_StartDrag(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_DragOver(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_DragDrop(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_DragEnd(TPluvoMouseEvent *, bool &) {}
    virtual void On_tm_Review(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_Resize(TPluvoMessage *&, bool &) {}
    virtual void On_tm_BreakInterpret(TPluvoMessage *&message, bool &handled);
    virtual void On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled);
    virtual void On_Activate() {}
    virtual void On_DeActivate() {}

private:
    void SetSelect(TElement *sender) { Select(sender); }
    ChildField<TInterpret> m_interpret;
    WeakRef<TFormToolManager> m_manager;
};

// The default tool of the viewer: a rectangle dragged towards the lower
// right zooms to it, a click centres the view on the point.
class TViewer : public TInteractiveTool {
    PLUVO_CLASS(TViewer, TInteractiveTool)
public:
    TViewer();
    int GetCursor() override { return 16; }
    const QRect &ShiftRect() const { return m_shiftRect; }
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;

private:
    void drawBand();
    QRect m_shiftRect;
};

// The form of the viewer.
class TStandardImageForm : public vorem::shell::TQtForm {
    PLUVO_CLASS(TStandardImageForm, vorem::shell::TQtForm)
public:
    TStandardImageForm();
    vorem::shell::MapImage *Image() const { return m_image; }
    QMenuBar *MainMenu() const { return m_menu; }
    QMenu *ToolsMenu() const { return m_toolsMenu; }
    QAction *TileItem() const { return m_tile; }
    QString CoordinateText(int index) const;
    void SetCoordinateTexts(const QString &x, const QString &y);
    QString ScaleText() const;
    void SetScaleText(const QString &text);
    bool IsActive() const { return m_isActive; }
    void SetIsActive(bool on) { m_isActive = on; }
    void ImageResize();

private:
    void post(int code);
    void postBreakThen(int code);
    QPointer<vorem::shell::MapImage> m_image;
    QPointer<QMenuBar> m_menu;
    QPointer<QMenu> m_toolsMenu;
    QPointer<QAction> m_tile;
    QPointer<QLabel> m_x;
    QPointer<QLabel> m_y;
    QPointer<QLabel> m_m;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_isActive = true;
};

// The dialog that asks for a scale: "Nastavení měřítka".
class Tf_SetScale : public vorem::shell::TQtForm {
    PLUVO_CLASS(Tf_SetScale, vorem::shell::TQtForm)
public:
    Tf_SetScale();
    QString Text() const;
    void SetText(const QString &text);
    QComboBox *Combo() const { return m_combo; }

private:
    QPointer<QComboBox> m_combo;
};

class TFormToolManager : public TInteractiveTool {
    PLUVO_CLASS(TFormToolManager, TInteractiveTool)
public:
    TFormToolManager();
    ~TFormToolManager() override;

    TStandardImageForm *Form() const { return m_form.get(); }
    TImageCanvasDevice *ImageDevice() const;
    TUniversalInterpret *Universal() const;
    TRectEntity *Envelope() const { return m_view.Envelope(); }

    virtual void ShowScaleText(const QString &text);
    virtual void CreateForm();
    virtual void CreateDevice();
    virtual void AttachBitmap();
    virtual void CreateInterpret();
    virtual void ConnectInterpret();
    virtual void CreateNextTool();

    void SetInput(TElement *input) override;
    void DoIt() override;
    void Show();
    void ShowAll();
    void FreeTools();
    TTool *AddTool(TTool *tool) override;
    void RemoveTool(TTool *tool) override;
    void FreeTool(TTool *tool) override;

    // Published.
    void SetSimpleMenu(bool on);
    void SetNextTool(TInteractiveTool *tool);
    QString ActiveToolName();
    void SetActiveToolName(const QString &name);
    QString ActiveToolClassName();
    void SetActiveToolClassName(const QString &name);
    int PageColor() const;
    void SetPageColor(int color);
    TPageProjection *Projection() const;
    TInterpretScript *InterpretScript() const;
    void SetInterpretScript(TInterpretScript *script);
    int Left() const;
    void SetLeft(int v);
    int Top() const;
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);
    int Height() const;
    void SetHeight(int v);
    QString Caption() const;
    void SetCaption(const QString &caption);
    void SetBreakReView(bool on);
    void SetElementForReView(TElement *element);
    void SetElementForKillReView(TElement *element);
    void SetFreeForm(bool on);
    void SetLoadFromFile(const QString &file);
    void SetSaveToFile(const QString &file);
    bool QuickView() const { return m_quickView; }
    void SetQuickView(bool on);
    QString PrintToFileName() const { return m_printToFileName; }
    void SetPrintToFileName(const QString &name) { m_printToFileName = name; }
    bool CloseAfterPrinting() const { return m_closeAfterPrinting; }
    void SetCloseAfterPrinting(bool on) { m_closeAfterPrinting = on; }
    void SetPrintIt(bool on);
    bool SilentMode() const { return m_silentMode; }
    void SetSilentMode(bool on) { m_silentMode = on; }
    bool Tile() const;
    void SetTile(bool on);
    QString OnPrinterChangedScript() const { return m_onPrinterChangedScript; }
    void SetOnPrinterChangedScript(const QString &name) { m_onPrinterChangedScript = name; }
    void SetPrinterChanged(bool on);
    int FormCursor() const;
    void SetFormCursor(int cursor);
    bool Visible() const;
    void SetVisible(bool on);

    // The title of a print job: a blank and the file name part of
    // PrintToFileName, else a blank and the caption.
    QString PrintTitle() const;
    // The scale as the read-out shows it: three decimals below 10, else
    // the rounded integer.
    static QString ScaleText(double scale);
    // How many drawings the viewer started and how many print jobs ran.
    int Drawings() const { return m_drawings; }
    int Prints() const { return m_prints; }

    // Messages.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void on_tm_QuitTask(TPluvoMessage *&message, bool &handled) override;
    void on_tm_Done(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Resize(TPluvoMessage *&message, bool &handled) override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled) override;
    virtual void on_tm_ToolSelected(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_Print();
    virtual void On_tm_RePaint();
    virtual void On_tm_NewScale(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_ShowAll();
    virtual void On_tm_EndOfPrint(TPluvoMessage *&message, bool &handled);
    // "Soubor › Otevřít": a saved page layout chosen in the file dialog is
    // shown in the window; "Uložit pod názvem": the layout the window
    // shows is saved into the file chosen. Anything else is one message.
    virtual void on_tm_Open();
    virtual void on_tm_SaveAs();

private:
    // After a drawing that ran to its end: the scale read-out, and the
    // print of a batch print.
    void drawingEnded();
    void markTool(TTool *tool);
    void freeTheForm();
    void quit(TPluvoMessage *&message, bool &handled);
    void wheel(TPluvoMouseEvent *event, bool &handled, bool in);

    ChildField<TStandardImageForm> m_form;
    MapView m_view{*this};
    int m_nextToolIndex = -1;
    int m_drawings = 0;
    int m_prints = 0;
    bool m_closeAfterPrinting = false;
    bool m_quickView = false;
    bool m_silentMode = false;
    bool m_printed = false;
    bool m_quitting = false;
    QString m_printToFileName;
    QString m_onPrinterChangedScript;
};

} // namespace pluvo
