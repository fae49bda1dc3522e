#pragma once

// What the workbook tests share: a scratch folder, a workbook of the report
// shape, the read-back of a workbook through openpyxl (an independent
// reader) and LibreOffice run without a display.

#include "platform/port/excel/Workbook.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace excel::test {

// A template of the report shape: a heading, the start cell "Zacatek"
// at A3, the end "konec" at A5 with a sum under a merged caption, a page
// break above row 6 and a tall row 5.
inline std::unique_ptr<Workbook> ReportTemplate()
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheet(QStringLiteral("List1"));
    s->setString(1, 1, QStringLiteral("Přehled"));
    s->merge({1, 1, 1, 4});
    s->setString(3, 1, QStringLiteral("Začátek"));
    s->setString(5, 1, QStringLiteral("Celkem"));
    s->setFormula(5, 2, QStringLiteral("SUM(B3:B4)"));
    s->merge({5, 3, 5, 4});
    s->setRowHeight(5, 30);
    s->addPageBreakBefore(6);
    s->setFormula(7, 2, QStringLiteral("B5*2"));
    s->setFormula(7, 3, QStringLiteral("SUM(B4:B6)"));
    wb->defineName(QStringLiteral("Zacatek"), s, {3, 1, 3, 1});
    wb->defineName(QStringLiteral("konec"), s, {5, 1, 5, 1});
    return wb;
}

// The Python interpreter that has the Debian package of openpyxl.
QString PythonForOpenpyxl();

// openpyxl's view of the workbook (see read_workbook.py); an empty object
// with `missing` set when openpyxl is not installed.
QJsonObject ReadBackWithOpenpyxl(const QString &path, QString *missing);

// The cells of a sheet in openpyxl's view of a workbook, by A1 name.
inline QJsonObject SheetCells(const QJsonObject &book, const QString &sheet)
{
    return book.value(QStringLiteral("sheets"))
        .toObject()
        .value(sheet)
        .toObject()
        .value(QStringLiteral("cells"))
        .toObject();
}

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
