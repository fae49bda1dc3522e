#pragma once

// The table window of the data modules: a label over a grid of a table's
// rows, shown modally for the user to fill a code list the module has just
// made (the organisation levels of a plan). The desktop installs the
// window; without one the label is shown as a message and the table stays
// as it is.

#include <QString>
#include <QStringList>

#include <functional>

namespace bde {
class Table;
struct TableSchema;
}

namespace pluvo {

// The window is given the fields the table's declaration requires: the
// table file itself does not keep which fields are required.
using TabulkaFormWindow =
    std::function<void(const QString &label, bde::Table &table, const QStringList &requiredFields)>;

// Installs the window (an empty function takes it away again).
void SetTabulkaForm(TabulkaFormWindow window);
// Shows the open table, made from its declaration, with the label over it
// and waits until it closes.
void ZobrazTabulkuKVyplneni(const QString &label, bde::Table &table, const bde::TableSchema &declared);

} // namespace pluvo
