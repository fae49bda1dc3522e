#pragma once

// The one error of the workbook layer: a Czech message that names the
// workbook file and says what is wrong with it.

#include <QString>

#include <stdexcept>

namespace excel {

class ExcelError : public std::runtime_error {
public:
    explicit ExcelError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

} // namespace excel
