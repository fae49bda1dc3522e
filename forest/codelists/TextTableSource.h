#pragma once

// Text tables as the engine's text driver reads them: a file of a folder
// whose lines are records, read whole into a read-only table. How a file is
// laid out is said by its section in "schema.ini" of the same folder, the
// section named after the file:
//
//   [KODY.TXT]
//   Format=CSVDelimited | TabDelimited | Delimited(;) | FixedLength
//   ColNameHeader=True | False
//   DecimalSymbol=,
//   CharacterSet=OEM | ANSI | 852 | 1250 | 65001
//   DateTimeFormat=dd.mm.yyyy hh:nn:ss
//   Col1=KOD Text Width 4
//   Col2=CENA Double
//
// Without a section the file is comma-delimited with the column names in
// its first line. Delimited fields may be quoted with '"' (a doubled quote
// inside is one quote; a quoted field may hold delimiters and line ends).
// Columns without a ColN line are named by the header ("F1", "F2", ... when
// there is none) and typed by their values: whole numbers, numbers, else
// text as wide as the longest value. An empty field is blank; a value that
// does not read as its column's type is blank too. Date and time columns
// read the section's DateTimeFormat first, then "d.M.yyyy", "yyyy-MM-dd"
// and "M/d/yyyy", each with an optional time "H:mm[:ss]", and ISO 8601.
// The file is decoded in the section's CharacterSet (OEM is the DOS code
// page 852, ANSI Windows-1250); without one as UTF-8 when it is valid
// UTF-8, else as Windows-1250.

#include "platform/port/bde/Table.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace pluvo {

struct TextTableLayout {
    enum class Kind { Delimited, Fixed };
    Kind kind = Kind::Delimited;
    QChar delimiter = QLatin1Char(',');
    bool header = true;
    QChar decimalSymbol = QLatin1Char('.');
    // The code page of the file's bytes; 0 decodes UTF-8 when valid, else
    // Windows-1250; 65001 is UTF-8.
    int codePage = 0;
    // The section's DateTimeFormat ("dd.mm.yyyy hh:nn:ss"); empty without one.
    QString dateFormat;
    // Declared columns (ColN); a String column's size is its width.
    QList<bde::FieldDef> columns;
    // Fixed length: the width of each declared column, in characters.
    QList<int> widths;
};

// A text table that cannot be read; the text is the user's message.
class TextTableError : public std::runtime_error {
public:
    explicit TextTableError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The layout of a file from the text of a "schema.ini" (the section named
// as the file, letter case ignored); the default layout without one.
// Throws TextTableError for a fixed-length layout without widths.
TextTableLayout ReadTextTableLayout(const QString &schemaIni, const QString &fileName);

// The records of the file's bytes as a read-only table named `name`.
std::unique_ptr<bde::Table> ParseTextTable(const QByteArray &bytes, const TextTableLayout &layout,
                                           const QString &name);

// The text table `name` of the folder (a name without extension is looked
// for as ".txt" and ".csv" too, "#" stands for "."), laid out by the
// folder's "schema.ini". Throws TextTableError when it cannot be read.
std::unique_ptr<bde::Table> OpenTextTable(const QString &folder, const QString &name);

} // namespace pluvo
