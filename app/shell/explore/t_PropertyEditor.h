#pragma once

// The property editor: every published property of an object on three
// pages (the element base class's properties, the others, the event
// properties), each a two-column grid of name and value. A value typed
// into a cell and confirmed with Enter or a double click is written back
// through the object's published property, and the pages are filled anew;
// an object-valued property opens a second editor on its object.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace pluvo {

class TObjectPropertyEditor;

class TFProp : public QWidget {
public:
    explicit TFProp(TObjectPropertyEditor *tool);

    enum Page { ElementPage = 0, PropertiesPage = 1, MethodsPage = 2 };
    QTableWidget *Grid(int page) const { return m_grids[page]; }
    QTabWidget *Pages() const { return m_pages; }
    QLabel *Label() const { return m_label; }
    QPushButton *Button(const QString &caption) const;

    // The selected row of the active page, and its name and value cells.
    int SelRow() const { return m_selRow; }
    void SetSelRow(int row) { m_selRow = row; }
    QString PropName() const;
    QString PropString() const;
    // What Enter or a double click in a value cell does: the editor is
    // told the cell (column, row).
    void ConfirmCell(int column, int row);
    // The value column fills the grid's width beside the name column.
    void FitValueColumns();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *activeGrid() const;

    TObjectPropertyEditor *m_tool;
    QLabel *m_label = nullptr;
    QTabWidget *m_pages = nullptr;
    QTableWidget *m_grids[3] = {};
    int m_selRow = 0;
};

class TObjectPropertyEditor : public TTool {
    PLUVO_CLASS(TObjectPropertyEditor, TTool)
public:
    ~TObjectPropertyEditor() override;

    TFProp *Form();
    TFProp *FormIfAny() const { return m_form.get(); }
    bool JustFilled() const { return m_justFilled; }

    virtual int GetLeft();
    virtual int GetTop();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual void SetLeft(int v);
    virtual void SetTop(int v);
    virtual void SetWidth(int v);
    virtual void SetHeight(int v);
    virtual QString GetCaption();
    virtual void SetCaption(const QString &caption);

    // Shows the input's properties; nothing for no input.
    void DoIt() override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    void on_tm_EndTask(TPluvoMessage *&message, bool &handled) override;

    // The page's caption: the nearest base class the input is.
    static QString BaseClassCaption(const TElement *element);
    // Fills the three pages (appending the first time, in place after).
    void FillGrids();
    // Writes the value of the active page's selected row.
    void ApplyEdit(int row);
    // The form was closed: the editor goes with it.
    void FormClosed();

private:
    struct FormDeleter {
        void operator()(TFProp *form) const;
    };
    std::unique_ptr<TFProp, FormDeleter> m_form;
    WeakRef<TElement> m_object;
    bool m_justFilled = false;
    bool m_closing = false;
};

} // namespace pluvo
