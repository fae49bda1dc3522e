#pragma once

// The one error of the workbook layer: a Czech message that names the
// workbook file and says what is wrong with it.

#include <QString>

#include <stdexcept>

namespace excel {

class ExcelError : public std::runtime_error {
public:
    // `systemError`: the system's error number when the system refused a
    // file operation (a full disk, a read-only folder), else 0.
    explicit ExcelError(const QString &message, int systemError = 0)
        : std::runtime_error(message.toStdString()), message_(message), systemError_(systemError)
    {
    }
    const QString &message() const { return message_; }
    int systemError() const { return systemError_; }

private:
    QString message_;
    int systemError_ = 0;
};

} // namespace excel
