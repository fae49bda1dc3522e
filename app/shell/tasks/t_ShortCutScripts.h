#pragma once

// Keyboard shortcuts bound to script files, the task model items and a
// plain group of elements. A TPluvoShortCutScripts placed where it sees a
// window's key events runs the script of the first binding whose shortcut
// matches the pressed keys (the script runs when the main tool takes the
// posted tm_Run); the key still goes on to the window.

#include "platform/core/tools/e_InheritanceModel.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/forms/t_InterfaceTool.h"

namespace pluvo {

namespace shortcut {
// Modifier bits of a numeric shortcut beside the 16-bit virtual key code.
inline constexpr int kShift = 0x2000;
inline constexpr int kCtrl = 0x4000;
inline constexpr int kAlt = 0x8000;
// "Ctrl+Shift+F5" and the like; 0 for a text that names no key.
int FromText(const QString &text);
// The text of a numeric shortcut; empty for 0 or an unknown key.
QString ToText(int shortCut);
// The shortcut of a key event's key and shift state.
int FromKey(int key, int shift);
} // namespace shortcut

class TPluvoShortCutScript : public TTool {
    PLUVO_CLASS(TPluvoShortCutScript, TTool)
public:
    QString ShortCut() const { return m_shortCut; }
    void SetShortCut(const QString &text);
    QString RealShortCut() const { return shortcut::ToText(m_numeric); }
    QString Script() const { return m_script; }
    void SetScript(const QString &file) { m_script = file; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment) { m_comment = comment; }
    int Key() const { return m_numeric & 0x1fff; }
    int Shift() const;
    int ShortCut_() const { return m_numeric; }

    // "shortcut | comment"; a text without "|" is the comment alone.
    QString GetName() const override;
    void SetName(const QString &text) override;
    // Posts the script as tm_Run to the main tool.
    void DoIt() override;

private:
    QString m_shortCut;
    int m_numeric = 0;
    QString m_script;
    QString m_comment;
};

class TPluvoShortCutScripts : public TInterfaceTool {
    PLUVO_CLASS(TPluvoShortCutScripts, TInterfaceTool)
public:
    void SetNewShortCutScriptName(const QString &text);
    TPluvoShortCutScript *ActualShortCutScript() const { return m_actual.get(); }
    void SetActualShortCutScript(TPluvoShortCutScript *binding) { m_actual = binding; }
    QString ActualShortCut() const;
    void SetActualShortCut(const QString &text);
    QString ActualScript() const;
    void SetActualScript(const QString &file);
    QString ActualComment() const;
    void SetActualComment(const QString &comment);

    TPluvoShortCutScript *FindByShortCut(int shortCut) const;
    // Runs the binding of the keys; the key stays unhandled.
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;

private:
    WeakRef<TPluvoShortCutScript> m_actual;
};

// A task model item: its text list "TASKS", made on first use.
class TTaskModel : public TInheritanceModel {
    PLUVO_CLASS(TTaskModel, TInheritanceModel)
public:
    TStringListElement *Tasks();
};

class TTaskModelEntity : public TInheritanceModelEntity {
    PLUVO_CLASS(TTaskModelEntity, TInheritanceModelEntity)
public:
    const ClassInfo *GetItemClass() const override { return &TTaskModel::staticClass(); }
    TTaskModel *ActualTaskModel() const { return dynamic_cast<TTaskModel *>(ActualItem()); }
};

// A named group: a message is offered to each member but its sender, in
// order, until one handles it.
class TGroup : public TOwnerEntity {
    PLUVO_CLASS(TGroup, TOwnerEntity)
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
};

} // namespace pluvo
