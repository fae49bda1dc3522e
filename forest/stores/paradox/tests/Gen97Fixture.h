#pragma once

// A generation-97 store in a temporary folder, written row by row through
// the table engine from the columns the data module declares: a header row,
// compartments with every level below them, and single rows a test adds to
// make a case.

#include "forest/stores/paradox/Gen97Schema.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <utility>

namespace pluvo {

class TOvr;

namespace gen97::testing {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

class Store97 {
public:
    // The program folder with its code lists and an empty store with the
    // header row of unit 654321 (ID 1); `omissions` writes old tables.
    explicit Store97(const Omissions &omissions = {});
    bool valid() const { return m_dir.isValid(); }
    QString source() const { return m_source; }
    QString program() const { return m_program; }
    QString root() const { return m_dir.path(); }

    // Appends a row to a table of the data folder; answers the row's ID
    // (a new one when `values` has none and the table has the column).
    double add(const QString &file, Values values);
    // A compartment with two sub-compartments (A, B), a stand each, and
    // below the first stand a category, a non-stocked row, a stand group
    // with a note, a storey with proposals, two species with damage and an
    // afforestation row; a row of other land and of other areas under the
    // compartment. Answers the compartment's ID.
    double addCompartment(int odd);
    // IDs of the first storey of the last compartment written, and of its
    // first stand and stand group, for tests that add rows below them.
    double lastStorey() const { return m_lastStorey; }
    double lastStand() const { return m_lastStand; }

    std::unique_ptr<TOvr> open() const;

private:
    QTemporaryDir m_dir;
    QString m_source, m_program;
    double m_nextId = 100;
    double m_lastStorey = 0, m_lastStand = 0;
};

} // namespace gen97::testing
} // namespace pluvo
