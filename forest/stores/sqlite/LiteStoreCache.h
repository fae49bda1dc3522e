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
    void clear() { inserts.clear(); }
};

} // namespace pluvo
