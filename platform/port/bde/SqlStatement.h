#pragma once

// The statement shapes of the local SQL that the stores send, parsed into a
// plain description. Anything else is refused with a Czech message naming
// the place where the statement stopped making sense.
//
//   SELECT [DISTINCT] * | col, ... FROM name | 'path'
//          [WHERE condition] [ORDER BY col [ASC|DESC], ...]
//   UPDATE name | 'path' SET col = operand, ... [WHERE condition]
//   ALTER TABLE name | 'path' ADD [COLUMN] col type | DROP [COLUMN] col, ...
//   CREATE TABLE name | 'path' (col type [NOT NULL], ..., [PRIMARY KEY (col, ...)])
//
// A condition combines comparisons (=, <>, !=, <, <=, >, >=, IS [NOT] NULL)
// of columns, literals and bound parameters (":name") with AND, OR, NOT
// and parentheses. Types: CHAR(n)/VARCHAR(n), SMALLINT, INTEGER/INT,
// FLOAT/NUMERIC/DECIMAL/DOUBLE, MONEY, DATE, TIME, TIMESTAMP, BOOLEAN,
// MEMO, BLOB.

#include "platform/port/bde/TableBackend.h"

#include <memory>
#include <variant>
#include <vector>

namespace bde::sql {

struct Operand {
    enum class Kind { Column, Literal, Parameter } kind = Kind::Literal;
    QString name;   // column or parameter name
    QVariant value; // literal
};

struct Condition {
    enum class Kind { Compare, IsNull, IsNotNull, And, Or, Not } kind = Kind::Compare;
    QString op; // "=", "<>", "<", "<=", ">", ">="
    Operand left, right;
    std::vector<std::unique_ptr<Condition>> children;
};

struct OrderItem {
    QString column;
    bool descending = false;
};

struct Select {
    bool distinct = false;
    QStringList columns; // empty: every column
    QString table;
    std::unique_ptr<Condition> where;
    std::vector<OrderItem> orderBy;
};

struct Assignment {
    QString column;
    Operand value;
};

struct Update {
    QString table;
    std::vector<Assignment> assignments;
    std::unique_ptr<Condition> where;
};

struct AlterClause {
    bool add = true;
    FieldDef field; // for DROP only the name
};

struct Alter {
    QString table;
    std::vector<AlterClause> clauses;
};

struct Create {
    QString table;
    TableSchema schema;
};

using Statement = std::variant<Select, Update, Alter, Create>;

// Throws BdeError(SqlError) for anything but the shapes above.
Statement parse(const QString &text);

} // namespace bde::sql
