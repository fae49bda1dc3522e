#pragma once

// The data-entry window: the species rows of the current storey of the
// open unit in the data-entry grid (forest/views/StringGridMuj.h), with the
// unit's cursor rules. The table view paints each cell as the grid
// describes it (colour, error box, lines of text in the desktop's fonts)
// and hands every key to the grid; the status line says why a value was
// refused or could not be stored. "Uložit" (Ctrl+S) stores what was typed
// through the unit's save of the compartment; closing the window with
// values not stored asks "Uložit změny?" (Ano, Ne, Storno). Over a plan
// open for reading only the grid takes no typing and the status line says
// why; nothing is asked at closing.
//
// The flat view window lists every column of the unit's flat view on a
// stand (name, kind, value), the values as the open unit holds them.
//
// The script tools open them on a stand of a plan:
//
//   TOknoZadaniDrevin('vzor/LHP', '1A1')
//   TOknoPlochehoPohledu('vzor/LHP', '1A1')
//
// When the object model holds an open unit ("TLesniCelek"), the window
// shows it; otherwise the plan of the folder is opened into it (without a
// folder the sample plan beside the program, else the folder the person
// chooses). Without a stand the person is asked for its designation. When
// the object model holds no cursor rules, the rule file named (else
// "PohybKurzoru.zuk" beside the program, else the sample's) is read into
// it.

#include "forest/views/StringGridMuj.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace pluvo {
class TLesniCelek;
}

namespace vorem::shell {

class DataEntryWindow;

// The desktop's fonts for the forms' font names: "Arial CE" the general
// font, "Small Fonts" the same family (the sizes are the forms').
QFont DesktopFont(const QString &formFont, int pointSize, bool bold);
// The colour of a colour number of the forms (system colours included).
QColor ColourOf(pluvo::TColor colour);

// Paints a cell of the grid as the grid describes it.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    GridCellDelegate(pluvo::TStringGridMuj &grid, QObject *parent) : QStyledItemDelegate(parent), m_grid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Paints cell (col, row) of the grid into the rectangle.
    void paintCell(QPainter *painter, const QRect &r, int col, int row) const;
    bool active = false;

private:
    pluvo::TStringGridMuj &m_grid;
};

// The grid's title row above the table's rows: painted as the grid paints
// its row 0, it keeps its place while the rows scroll and follows the
// columns when they scroll sideways.
class GridTitleRow final : public QHeaderView {
public:
    GridTitleRow(pluvo::TStringGridMuj &grid, const GridCellDelegate &cells, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    pluvo::TStringGridMuj &m_grid;
    const GridCellDelegate &m_cells;
};

// The table view over a grid: its keys go to the grid's road. The table's
// rows are the grid's rows below its title row (table row r is grid row
// r + 1); the title row is the table's header.
class GridView final : public QTableView {
public:
    GridView(pluvo::TStringGridMuj &grid, QWidget *parent);
    // The rows, columns, sizes and texts of the grid shown again.
    void refresh();
    pluvo::TStringGridMuj &grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void followGrid();

    pluvo::TStringGridMuj &m_grid;
    GridCellDelegate *m_delegate;
    class GridModel *m_model;
    GridTitleRow *m_titleRow;
};

class DataEntryWindow final : public QWidget {
public:
    // The grid over the species rows of the unit's current storey.
    DataEntryWindow(pluvo::TLesniCelek &unit, QWidget *parent = nullptr);
    ~DataEntryWindow() override;

    pluvo::TStringGridMuj &grid() const { return *m_grid; }
    GridView *view() const { return m_view; }
    QString statusText() const;
    void refresh();
    // The compartment's number and the stand's designation ("1A1").
    int compartment() const { return m_compartment; }
    QString stand() const { return m_stand; }
    QPushButton *saveButton() const { return m_saveButton; }

    // Whether the grid shows values the store does not have yet: a cell
    // typed into, or a row the rules changed, added or removed since the
    // window opened or last stored.
    bool hasUnsavedEdits() const;
    // Writes what was typed into the rows and stores the compartment
    // through the unit's save (only what changed is written); false, with
    // the reason in the status line, when it could not be stored.
    bool save();

protected:
    // With values not stored: "Uložit změny?" — Ano stores them (a failed
    // save keeps the window open), Ne drops them (the compartment is read
    // again from the store), Storno keeps the window open.
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList shownValues() const;
    // The grid's status text, else the read-only note.
    void showGridStatus();
    // Drops what the grid holds and the store does not: the compartment is
    // read again.
    void dropUnsavedEdits();

    class Form;
    // The window's own: a project opened meanwhile replaces the object
    // model and the unit, never the grid the table view paints.
    std::unique_ptr<pluvo::TStringGridMuj> m_grid;
    pluvo::WeakRef<pluvo::TLesniCelek> m_unit;
    std::unique_ptr<Form> m_form;
    GridView *m_view;
    QLabel *m_title;
    QLabel *m_status;
    QPushButton *m_saveButton;
    int m_compartment = 0;
    QString m_stand;
    QStringList m_stored; // what the grid showed when the store last had it
    // Why nothing can be typed, over a plan open for reading only; empty
    // over a writable one.
    QString m_readOnlyNote;
};

// Every readable column of the unit's flat view on one stand: name, kind
// and value, the values as the unit holds them (typed values not yet
// stored included). "Obnovit" (F5) reads them again; the edit above the
// table narrows the rows to the columns whose name contains its text.
class FlatViewWindow final : public QWidget {
public:
    FlatViewWindow(pluvo::TLesniCelek &unit, const QString &stand, QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }
    QLineEdit *filter() const { return m_filter; }
    QString stand() const { return m_stand; }
    // The value of a column as shown; empty for a column not listed.
    QString value(const QString &column) const;
    void refresh();

private:
    void applyFilter();

    pluvo::WeakRef<pluvo::TLesniCelek> m_unit;
    QString m_stand;
    QLineEdit *m_filter;
    QTableWidget *m_table;
};

// Asks the person for a stand's designation (`stand` holds the proposal);
// false when the person cancelled. The desktop asks in a small dialog;
// tests answer through SetStandQuestion.
bool AskStand(QString &stand);
void SetStandQuestion(std::function<bool(QString &stand)> question);

// Opens the plan of a folder into the object model (unless a unit is open
// there), puts it on the stand (asked for when empty), reads the cursor
// rules when the object model has none, and shows the window. A data-entry
// window already open is closed first (with its question). None when the
// person cancelled; raises EPluvoError with the reason in Czech.
DataEntryWindow *OpenSpeciesEntryWindow(const QString &folder, const QString &stand, const QString &rulesFile);
// The same for the flat view window.
FlatViewWindow *OpenFlatViewWindow(const QString &folder, const QString &stand);

// Registers the script tools.
void InitDataEntryModule();

} // namespace vorem::shell

namespace pluvo {

class TOknoZadaniDrevin : public TTool {
    PLUVO_CLASS(TOknoZadaniDrevin, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString Porost() const { return m_porost; }
    void SetPorost(const QString &designation) { m_porost = designation; }
    QString Pravidla() const { return m_pravidla; }
    void SetPravidla(const QString &file) { m_pravidla = file; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    QString m_porost;
    QString m_pravidla;
};

class TOknoPlochehoPohledu : public TTool {
    PLUVO_CLASS(TOknoPlochehoPohledu, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    QString Porost() const { return m_porost; }
    void SetPorost(const QString &designation) { m_porost = designation; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    QString m_porost;
};

} // namespace pluvo
