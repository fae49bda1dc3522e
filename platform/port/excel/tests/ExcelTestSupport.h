#pragma once

// What the workbook tests share: a scratch folder, the read-back of a
// workbook through openpyxl (an independent reader) and LibreOffice run
// without a display.

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace excel::test {

// The Python interpreter that has the Debian package of openpyxl.
QString PythonForOpenpyxl();

// openpyxl's view of the workbook (see read_workbook.py); an empty object
// with `missing` set when openpyxl is not installed.
QJsonObject ReadBackWithOpenpyxl(const QString &path, QString *missing);

// Converts the workbook with LibreOffice into `format` ("xlsx", "pdf") in
// `outFolder`; the converted file's path, empty when LibreOffice is missing
// or fails (then `why` says so).
QString ConvertWithLibreOffice(const QString &path, const QString &format, const QString &outFolder, QString *why);

class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// Reads back with openpyxl or skips the test when it is not installed.
#define VOREM_READ_BACK(json, file)                                                                      \
    QJsonObject json;                                                                                    \
    {                                                                                                    \
        QString missing_;                                                                                \
        json = ::excel::test::ReadBackWithOpenpyxl(file, &missing_);                                     \
        if (!missing_.isEmpty())                                                                         \
            GTEST_SKIP() << "python3-openpyxl is not installed: " << missing_.toStdString();             \
    }

} // namespace excel::test
