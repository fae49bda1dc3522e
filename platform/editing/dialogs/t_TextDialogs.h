#pragma once

// The dialog of the TopoL text editor: the wording of a text and its style
// (a text style of the stroke font, chosen by its code), with the buttons
// for an existing text: turn it, delete it, copy it.
//
// Results: 1 OK, 3 "Otočit", 4 "-" (never enabled), 5 "Vytvořit kopii",
// 6 "Zrušit text", 2 "&Storno".

#include "platform/core/elements/WeakRef.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/forms/t_PluvoDialog.h"

#include <vector>

namespace pluvo {

enum : int { tdOK = 1, tdStorno = 2, tdAnchor = 3, tdJoinNext = 4, tdCopy = 5, tdRemove = 6 };

// The form model: the edit, the style list (its entries and its edit
// field) and which buttons are enabled. A window shows and writes it.
class TSimpleTextDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TSimpleTextDialog_Form, TPLUVOForm)
public:
    struct StyleEntry {
        int code = 0;
        QString caption; // the code, a space and the style's name
    };

    QString EditText() const { return m_editText; }
    void SetEditText(const QString &text) { m_editText = text; }
    const std::vector<StyleEntry> &StyleEntries() const { return m_entries; }
    void SetStyleEntries(std::vector<StyleEntry> entries);
    // The chosen entry; -1 while none is (a typed text).
    int StyleIndex() const { return m_styleIndex; }
    // Choosing an entry also puts its caption into the list's edit field.
    void ChooseStyle(int index);
    QString StyleText() const { return m_styleText; }
    // A typed text: no entry is chosen.
    void TypeStyleText(const QString &text);
    bool AnchorEnabled() const { return !m_new; }
    bool RemoveEnabled() const { return !m_new; }
    bool CopyEnabled() const { return !m_new; }
    bool JoinNextEnabled() const { return false; }
    void SetNew(bool on) { m_new = on; }
    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}

private:
    QString m_editText;
    std::vector<StyleEntry> m_entries;
    int m_styleIndex = -1;
    QString m_styleText;
    bool m_new = false;
};

class TSimpleTextDialog : public TPluvoDialog {
    PLUVO_CLASS(TSimpleTextDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TSimpleTextDialog_Form *TextForm();

    // The edit's text.
    QString Text();
    void SetText(const QString &text);
    // The styles listed; referenced, not owned. Setting refills the list
    // and chooses Styl again when it is above 0.
    TTextStyles *Styly() const { return m_styly.get(); }
    void SetStyly(TTextStyles *styles);
    // The chosen style's code: the entry chosen in the list; a typed text
    // changes nothing.
    int Styl();
    // Chooses the entry of that code, or puts the code into the list's
    // edit field when no style has it.
    void SetStyl(int code);
    bool New() const { return m_new; }
    // A new text has no "Otočit", "Zrušit text" and "Vytvořit kopii".
    void SetNew(bool on);

private:
    void fillStyles();
    WeakRef<TTextStyles> m_styly;
    int m_styl = 0;
    bool m_new = false;
};

} // namespace pluvo
