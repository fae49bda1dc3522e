#pragma once

// Controls that scripts build dialogs from. Each tool wraps one standard
// control, made in CreateControl, publishes the control's useful settings,
// and turns the control's events into script runs: the file named by an
// event-script property (OnClickScript, OnChangeScript, OnClickCheckScript)
// is posted as tm_Run with the control tool as sender, and the main tool
// runs it once the event has returned. List controls are filled from their
// input: the children of an entity become the items, each item carrying
// its element (by reference number), so scripts read back selected and
// ticked elements rather than texts.

#include "platform/forms/ui/t_ControlTool.h"

#include "platform/core/elements/ChildField.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTableWidget;

namespace pluvo {

using vorem::shell::TControlTool;

// Every control's font parts are its control's font and text colour.
#define VOREM_CONTROL_FONT                                                                                   \
    bool GetFont(vorem::shell::ControlFont &font) const override                                             \
    {                                                                                                        \
        return ControlFontOf(font);                                                                          \
    }                                                                                                        \
    void SetFont(const vorem::shell::ControlFont &font) override                                             \
    {                                                                                                        \
        SetControlFontOf(font);                                                                              \
    }

class TPluvo_Button : public TControlTool {
    PLUVO_CLASS(TPluvo_Button, TControlTool)
public:
    QPushButton *Button() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &s) { m_onClickScript = s; }
    // What a click does: the modal result to the form, then the script.
    void Click();

private:
    int m_modalResult = 0;
    QString m_onClickScript;
};

class TPluvo_Label : public TControlTool {
    PLUVO_CLASS(TPluvo_Label, TControlTool)
public:
    QLabel *Label_() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    bool GetAutoSize() const override { return m_autoSize; }
    void SetAutoSize(bool on) override;

private:
    bool m_autoSize = true;
};

class TPluvo_Panel : public TControlTool {
    PLUVO_CLASS(TPluvo_Panel, TControlTool)
public:
    QWidget *Panel() const { return ControlIfAny(); }
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    int GetColor() const override;
    void SetColor(int rgb) override;
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &s) { m_onClickScript = s; }

private:
    QString m_onClickScript;
};

class TPluvo_ScrollBox : public TControlTool {
    PLUVO_CLASS(TPluvo_ScrollBox, TControlTool)
public:
    QScrollArea *ScrollBox() const;
    void CreateControl() override;
    // Controls and frames added to the scroll box go on the area it
    // scrolls, which grows to hold them.
    TTool *AddTool(TTool *tool) override;
    VOREM_CONTROL_FONT
    int GetColor() const override;
    void SetColor(int rgb) override;
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool on);
    bool Horiz() const;
    void SetHoriz(bool on);
    bool Vert() const;
    void SetVert(bool on);

private:
    bool m_autoScroll = true;
};

class TPluvo_Splitter : public TControlTool {
    PLUVO_CLASS(TPluvo_Splitter, TControlTool)
public:
    QWidget *Splitter() const { return ControlIfAny(); }
    void CreateControl() override;
    VOREM_CONTROL_FONT
};

// The list controls share filling from the input and reading back the
// elements of their items.
class TPluvoListControl : public TControlTool {
    PLUVO_CLASS(TPluvoListControl, TControlTool)
public:
    // Stores the input and fills the items from its children.
    void SetInput(TElement *input) override;
    virtual int ItemCount() const = 0;
    // The element of an item; none when it is gone.
    virtual TElement *ItemElement(int index) const = 0;
    TElement *SelectedElement() const;
    virtual void SetSelectedElement(TElement *element);
    // "ListBox_Select": the elements of the selected items, in item order.
    TEntity *SelectedElements();

protected:
    virtual void clearItems() = 0;
    virtual void addItem(const QString &text, TElement *element) = 0;
    virtual void afterFill() {}
    virtual int selectedIndex() const = 0;
    virtual void selectIndex(int index) = 0;
    virtual bool isSelected(int index) const { return index == selectedIndex(); }
    // Empties the child entity (its members are only detached) and fills
    // it with the elements of the items the test picks.
    TEntity *collect(ChildField<TOwnerEntity> &field, const QString &name,
                     bool (TPluvoListControl::*pick)(int) const);
    int indexOfElement(const TElement *element) const;

    ChildField<TOwnerEntity> m_selected;
};

class TPluvo_ComboBox : public TPluvoListControl {
    PLUVO_CLASS(TPluvo_ComboBox, TPluvoListControl)
public:
    QComboBox *ComboBox() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    int ItemCount() const override;
    TElement *ItemElement(int index) const override;
    QString Text() const;
    void SetText(const QString &text);
    int DropDownCount() const;
    void SetDropDownCount(int n);
    QString OnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const QString &s) { m_onChangeScript = s; }

protected:
    void clearItems() override;
    void addItem(const QString &text, TElement *element) override;
    void afterFill() override;
    int selectedIndex() const override;
    void selectIndex(int index) override;

private:
    QString m_onChangeScript;
};

class TPluvo_ListBox : public TPluvoListControl {
    PLUVO_CLASS(TPluvo_ListBox, TPluvoListControl)
public:
    QListWidget *ListBox() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    int ItemCount() const override;
    TElement *ItemElement(int index) const override;
    int GetColor() const override;
    void SetColor(int rgb) override;
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool on);
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &s) { m_onClickScript = s; }

protected:
    void clearItems() override;
    void addItem(const QString &text, TElement *element) override;
    void afterFill() override;
    int selectedIndex() const override;
    void selectIndex(int index) override;
    bool isSelected(int index) const override;
    void applySelectionMode();

    bool m_multiSelect = false;
    bool m_extendedSelect = true;
    QString m_onClickScript;
};

class TPluvo_CheckListBox : public TPluvo_ListBox {
    PLUVO_CLASS(TPluvo_CheckListBox, TPluvo_ListBox)
public:
    QListWidget *ChListBox() const { return ListBox(); }
    void CreateControl() override;
    VOREM_CONTROL_FONT
    bool IsChecked(int index) const;
    void SetItemChecked(int index, bool on);
    // "ListBox_Check": the elements of the ticked items, in item order.
    TEntity *CheckedElements();
    // Ticks exactly the items whose element's name is a child of the
    // entity; nothing changes without an input or for an empty entity.
    void SetCheckedElements(TEntity *names);
    QString CheckedString();
    void SetCheckedString(const QString &names);
    bool SelectedIsChecked() const;
    void SetSelectedIsChecked(bool on);
    void SetCheckAll(bool on);
    bool CheckByProperty() const { return m_checkByProperty; }
    void SetCheckByProperty(bool on) { m_checkByProperty = on; }
    QString CheckPropertyName() const { return m_checkPropertyName; }
    void SetCheckPropertyName(const QString &name) { m_checkPropertyName = name; }
    bool CHeckByPropertyReverse() const { return m_checkReverse; }
    void SetCHeckByPropertyReverse(bool on) { m_checkReverse = on; }
    QString OnClickCheckScript() const { return m_onClickCheckScript; }
    void SetOnClickCheckScript(const QString &s) { m_onClickCheckScript = s; }

protected:
    void addItem(const QString &text, TElement *element) override;
    void afterFill() override;

private:
    bool checkedAt(int index) const { return IsChecked(index); }

    ChildField<TOwnerEntity> m_checked;
    bool m_checkByProperty = false;
    bool m_checkReverse = false;
    QString m_checkPropertyName;
    QString m_onClickCheckScript;
    // True while the tool itself ticks items, so that only a person's
    // ticks run the script.
    bool m_filling = false;
};

class TPluvo_Edit : public TControlTool {
    PLUVO_CLASS(TPluvo_Edit, TControlTool)
public:
    QLineEdit *Edit() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString Text() const;
    void SetText(const QString &text);
    QString OnChangeScript() const { return m_onChangeScript; }
    void SetOnChangeScript(const QString &s) { m_onChangeScript = s; }

private:
    QString m_onChangeScript;
};

// Left or right of the check box's caption.
enum TPluvoAlignment : int { taLeftJustify = 0, taRightJustify = 1 };

class TPluvo_CheckBox : public TControlTool {
    PLUVO_CLASS(TPluvo_CheckBox, TControlTool)
public:
    QCheckBox *CheckBox() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    bool Checked() const;
    void SetChecked(bool on);
    int Allignment() const;
    void SetAllignment(int alignment);
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &s) { m_onClickScript = s; }

private:
    QString m_onClickScript;
};

class TPluvo_RadioButton : public TControlTool {
    PLUVO_CLASS(TPluvo_RadioButton, TControlTool)
public:
    QRadioButton *RadioButton() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    bool Checked() const;
    void SetChecked(bool on);
    int Allignment() const;
    void SetAllignment(int alignment);
};

class TPluvo_RadioGroup : public TControlTool {
    PLUVO_CLASS(TPluvo_RadioGroup, TControlTool)
public:
    QGroupBox *RadioGroup() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QString GetCaption() const override;
    void SetCaption(const QString &caption) override;
    int Columns() const { return m_columns; }
    void SetColumns(int n);
    int ItemIndex() const;
    void SetItemIndex(int index);
    void SetNextItem(const QString &text);
    int ItemCount() const;
    QString OnClickScript() const { return m_onClickScript; }
    void SetOnClickScript(const QString &s) { m_onClickScript = s; }

private:
    void layoutItems();
    QButtonGroup *buttons() const;

    int m_columns = 1;
    QString m_onClickScript;
};

class TPluvo_StringGrid : public TControlTool {
    PLUVO_CLASS(TPluvo_StringGrid, TControlTool)
public:
    QTableWidget *StringGrid() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    int ACol() const { return m_col; }
    void SetACol(int col) { m_col = col; }
    int ARow() const { return m_row; }
    void SetARow(int row) { m_row = row; }
    QString AValue() const;
    void SetAValue(const QString &text);
    // The grid's size; scripts reach it through the control's own
    // properties ("@...").
    int ColCount() const;
    void SetColCount(int n);
    int RowCount() const;
    void SetRowCount(int n);

private:
    int m_col = 0;
    int m_row = 0;
};

// Scroll bars of a memo.
enum TPluvoScrollStyle : int { scNone = 0, scHorizontal = 1, scVertical = 2, scBoth = 3 };

class TPluvo_Memo : public TControlTool {
    PLUVO_CLASS(TPluvo_Memo, TControlTool)
public:
    QPlainTextEdit *Memo() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    void SetNextText(const QString &line);
    void SetClearIt(const QString &) { SetLines({}); }
    void SetLoadFromFile(const QString &fileName);
    void SetSaveToFile(const QString &fileName);
    QString LastText() const;
    void SetLastText(const QString &line);
    int Scrollbars() const { return m_scrollBars; }
    void SetScrollbars(int style);
    bool WordWrap() const;
    void SetWordWrap(bool on);

private:
    int m_scrollBars = scNone;
};

class TPluvo_Gauge : public TControlTool {
    PLUVO_CLASS(TPluvo_Gauge, TControlTool)
public:
    QProgressBar *Gauge() const;
    void CreateControl() override;
    VOREM_CONTROL_FONT
    int MinValue() const;
    void SetMinValue(int v);
    int MaxValue() const;
    void SetMaxValue(int v);
    int Progress() const;
    void SetProgress(int v);
    int ForeColor() const { return m_foreColor; }
    void SetForeColor(int rgb);
    int BackColor() const { return m_backColor; }
    void SetBackColor(int rgb);

private:
    void applyColors();
    int m_foreColor = 0;
    int m_backColor = 0xFFFFFF;
};

} // namespace pluvo
