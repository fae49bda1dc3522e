#pragma once

// What a module keeps prepared for its readers and writers: one INSERT per
// level and set of written columns, and the compartment reader's
// statements with the rows of the last compartment read, kept so that the
// next compartment reuses their memory.

#include "forest/stores/sqlite/Ovr98VCL.h"

#include <QHash>

#include <array>
#include <memory>
#include <optional>

namespace pluvo {

// One level of the compartment reader: the statement that fetches the
// level's rows under a compartment, the columns it answers and the rows of
// the last fetch, grouped by their parent row.
struct LiteLevelRows {
    std::optional<sql::PreparedStatement> statement;
    int lead = 0;           // cells before the table's own: rowid, then the sort columns
    lite::ColumnIndex cols; // the table's own columns
    lite::RowBuffer rows;
    std::vector<qint64> parent; // per row: the parent ID it is found under
    std::vector<int> order;     // the rows by parent, then in the level's order
    // The level's read plans (the second for the categories' own
    // context), with the context each was made for.
    std::array<lite::ReadPlan, 2> plans;
    std::array<std::optional<lite::MapContext>, 2> planContexts;
    // The cells a fetch takes from the statement (the others stay NULL):
    // the leading ones, the columns the reader looks at and those of the
    // plans, for the context they were worked out for.
    std::vector<char> wanted;
    std::optional<lite::MapContext> wantedFor;
};

struct TFOVR98VCL::Cache {
    struct Insert {
        std::vector<lite::WriteColumn> columns;
        std::optional<sql::PreparedStatement> statement;
    };
    QHash<QPair<const void *, int>, std::shared_ptr<Insert>> inserts;
    // The compartment reader's levels, from the compartments down.
    std::array<LiteLevelRows, 13> levels;
    // The read transaction around one compartment's statements.
    std::optional<sql::PreparedStatement> savepoint, release;
    void clear()
    {
        inserts.clear();
        savepoint.reset();
        release.reset();
        for (LiteLevelRows &l : levels) {
            l.statement.reset();
            l.planContexts = {};
            l.wantedFor.reset();
        }
    }
};

} // namespace pluvo
