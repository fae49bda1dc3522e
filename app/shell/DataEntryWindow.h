#pragma once

// The data-entry window: the species rows of the current storey of the
// open unit in the data-entry grid (forest/views/StringGridMuj.h), with the
// unit's cursor rules. The table view paints each cell as the grid
// describes it (colour, error box, lines of text in the desktop's fonts)
// and hands every key to the grid; the status line says why a value was
// refused or could not be stored.
//
// The script tool opens it on a stand of a plan:
//
//   TOknoZadaniDrevin('vzor/LHP', '1A1')
//
// When the object model holds no open unit ("TLesniCelek"), the plan of
// the folder is opened into it; when it holds no cursor rules, the rule
// file named (else "PohybKurzoru.zuk" beside the program, else the
// sample's) is read into it.

#include "forest/views/StringGridMuj.h"
#include "platform/core/tools/t_Tool.h"

#include <QFont>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class QLabel;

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
    bool active = false;

private:
    pluvo::TStringGridMuj &m_grid;
};

// The table view over a grid: its keys go to the grid's road.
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

private:
    class Form;
    pluvo::TStringGridMuj *m_grid; // owned by the object model while the window lives
    std::unique_ptr<Form> m_form;
    GridView *m_view;
    QLabel *m_title;
    QLabel *m_status;
};

// Opens the plan of a folder into the object model (unless a unit is open
// there), puts it on the stand, reads the cursor rules when the object
// model has none, and shows the window. Raises EPluvoError with the reason
// in Czech.
DataEntryWindow *OpenSpeciesEntryWindow(const QString &folder, const QString &stand, const QString &rulesFile);

// Registers the script tool.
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

} // namespace pluvo
