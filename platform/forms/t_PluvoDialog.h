#pragma once

// The dialog tool without its window: a dialog is a form tool whose DoIt
// shows its form modally and keeps the modal result in Result. Scripts and
// editors make dialogs by class name, set their properties, call DoIt and
// read Result. The window a dialog shows is made by the form factory its
// class (or its nearest ancestor) has installed; the desktop installs the
// standard dialog window, the libraries of windowed dialogs their own.
// Without a factory the form is a plain TPLUVOForm, whose modal run the
// modal answerer answers (tests, runs without a desktop).

#include "platform/forms/t_FormTool.h"

#include <functional>

namespace pluvo {

// Modal results of the dialogs' buttons.
enum : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrNo = 3 };

// What a dialog asks of a window with the standard buttons ("&OK" and
// "&Storno" on a bottom panel): their captions and whether the panel
// shows. A form without them (no window) keeps nothing.
class TDialogFormButtons {
public:
    virtual QString OKText() const = 0;
    virtual void SetOKText(const QString &text) = 0;
    virtual QString StornoText() const = 0;
    virtual void SetStornoText(const QString &text) = 0;
    virtual void SetButtonPanelVisible(bool on) = 0;

protected:
    ~TDialogFormButtons() = default;
};

class TPluvoDialog : public TFormTool {
    PLUVO_CLASS(TPluvoDialog, TFormTool)
public:
    // Result 0; 1 without showing when DontShowForm; else the modal result
    // of the form. Then AfterDoItScript runs (posted, with one turn of the
    // message loop). A dialog freed during its modal run returns at once.
    void DoIt() override;
    // The form of the nearest class with a factory; a plain form when none
    // has one or the factory makes none. A factory's form may not be
    // closed by the window system (the buttons end the run) and its show
    // event calls OnFormShow.
    void CreateForm() override;
    // Posts StatusScript (no turn of the loop): editors call it whenever
    // their state changes.
    void SendStatus();

    int Result() const { return m_result; }
    void SetResult(int r) { m_result = r; }
    bool DontShowForm() const { return m_dontShowForm; }
    void SetDontShowForm(bool on) { m_dontShowForm = on; }
    bool NewObject() const { return m_newObject; }
    void SetNewObject(bool on) { m_newObject = on; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    // The standard buttons' captions: empty, and not kept, while the form
    // has no such buttons.
    QString OKText() const;
    void SetOKText(const QString &text);
    QString StornoText() const;
    void SetStornoText(const QString &text);
    QString StatusScript() const { return m_statusScript; }
    void SetStatusScript(const QString &file) { m_statusScript = file; }
    bool HideStandardButtons() const { return m_hideStandardButtons; }
    void SetHideStandardButtons(bool on);
    QString AfterDoItScript() const { return m_afterDoItScript; }
    void SetAfterDoItScript(const QString &file) { m_afterDoItScript = file; }

    // The form's standard buttons, none when it has none.
    TDialogFormButtons *FormButtons();

    // Installs the window of a dialog class and its subclasses that make
    // none of their own (none: removes it). The factory may answer none
    // (no desktop to show windows on).
    using DialogFormFactory = std::function<TPLUVOForm *(TPluvoDialog &dialog)>;
    static void SetDialogFormFactory(const ClassInfo &dialogClass, DialogFormFactory factory);
    template <class Dialog>
    static void SetDialogFormFactory(DialogFormFactory factory)
    {
        SetDialogFormFactory(Dialog::staticClass(), std::move(factory));
    }

protected:
    // The form of the nearest class with a factory, walking from the
    // dialog's class up to `upTo` (none: to the base); none when no such
    // class has one or its factory makes none.
    TPLUVOForm *FormFromFactory(const ClassInfo *upTo = nullptr);
    // Takes a form made for the dialog: its own window closes it through
    // the buttons only, and its show event calls OnFormShow.
    void AdoptDialogForm(TPLUVOForm *form);

private:
    int m_result = 0;
    bool m_dontShowForm = false;
    bool m_newObject = false;
    bool m_modified = false;
    bool m_hideStandardButtons = false;
    QString m_statusScript;
    QString m_afterDoItScript;
};

} // namespace pluvo
