#pragma once

// The templates of the summary workbooks that come with the program: each
// one made here from the cells and rows its report block relies on (the
// sheet "List1", the template rows that the block copies and deletes, the
// heading rows above them) and written as <folder>/<name>.xltx.

#include "platform/port/excel/Workbook.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pluvo {

// The templates of the reports that read the plan data themselves
// (SablonyPrimychSestav.cpp): their names, and the template of a name
// (nullptr for another).
QStringList NazvySablonPrimychSestav();
std::unique_ptr<excel::Workbook> SablonaPrimeSestavy(const QString &nazev);

// The names of the templates made here, without the extension.
QStringList NazvySablonSestav();
// The template of that name (nullptr for a name not made here).
std::unique_ptr<excel::Workbook> SablonaSestavy(const QString &nazev);
// Writes every template into the folder (created when missing). A file
// whose content would not change is left as it is. Answers the files
// written; an ExcelError names a file that could not be written.
QStringList ZapisSablonySestav(const QString &slozka);

} // namespace pluvo
