#pragma once

// The one error of the SQL layer: a Czech message that names the database
// or data set and says what went wrong.

#include <QString>

#include <stdexcept>

namespace sql {

class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString &message) : std::runtime_error(message.toStdString()), message_(message)
    {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace sql
