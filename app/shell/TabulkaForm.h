#pragma once

// The table window of the data modules: the caption "Tabulka", a label on
// top and a grid of the table's rows, with an empty row at the end for a
// new one. Closing the window writes what was typed: a changed row is
// posted again, a filled new row appended; a row the table refuses (a
// required value missing, a number that is none) is named and the window
// stays open with it selected, the rows before it written.

#include "platform/port/bde/Table.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

namespace vorem::shell {

class TTabulkaForm : public QDialog {
public:
    // `requiredFields`: the fields a filled row must have a value in.
    TTabulkaForm(const QString &label, bde::Table &table, const QStringList &requiredFields,
                 QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;

    // Writes the typed rows; false when a row was refused (named to the
    // user, selected in the grid).
    bool zapisRadky();

    void done(int result) override;

private:
    struct Radek {
        bde::Bookmark zaznam; // null: not in the table yet
        QStringList hodnoty;  // as read or last written
    };
    QStringList textyRadku(int row) const;
    void pridejPrazdnyRadek();
    bool zapisRadek(int row);

    bde::Table &m_table;
    QStringList m_required;
    std::vector<Radek> m_radky;
};

// The table window answers the data modules from now on.
void InstallTabulkaForm();

} // namespace vorem::shell
