#pragma once

// The statements a module keeps prepared for its writers: one INSERT per
// level and set of written columns.

#include "forest/stores/sqlite/Ovr98VCL.h"

#include <QHash>

#include <memory>
#include <optional>

namespace pluvo {

struct TFOVR98VCL::Cache {
    struct Insert {
        std::vector<lite::WriteColumn> columns;
        std::optional<sql::PreparedStatement> statement;
    };
    QHash<QPair<const void *, int>, std::shared_ptr<Insert>> inserts;
    // The statements that read one level's rows under a compartment.
    QHash<int, std::shared_ptr<sql::PreparedStatement>> levelRows;
    void clear()
    {
        inserts.clear();
        levelRows.clear();
    }
};

} // namespace pluvo
