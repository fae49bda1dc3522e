#pragma once

// The workbooks the inventories and the workbook script tools make in a
// session. A spreadsheet program would keep them open for the user; here a
// finished workbook is saved as .xlsx beside the project, named after its
// first sheet, its path goes to the protocol, and it is opened with the
// desktop's program when there is a display. The last one made stays the
// session's current workbook, which a reader tool attaches to.

#include "platform/port/excel/Workbook.h"

#include <QString>

#include <memory>

namespace pluvo {

// A workbook of the session with the path it was last saved to (empty
// before the first save).
struct SessionWorkbook {
    std::unique_ptr<excel::Workbook> workbook;
    QString path;
    // The file name of the first save, without ".xlsx" (several reports
    // fill a sheet of one name); empty: the first sheet's name.
    QString fileName;
};

// The open project's data folder; empty without a project.
QString ProjectDataFolder();
// The folder the workbooks are saved in: the open project's data folder,
// else the current folder.
QString ReportFolder();

// Saves the workbook (a new file replaces the old one only when it is
// complete) to its path, or, when it has none yet, to "<file name>.xlsx"
// (else "<first sheet>.xlsx") in the project's data folder (an existing
// file of that name is replaced only after the person agrees, else the
// workbook takes a fresh name). Without a project a person at the desktop
// is asked for the file (cancelled: nothing is saved); a run without one
// saves in the current folder. Reports the path as a protocol line, opens
// the file with the desktop's program when there is a display and makes it
// the session's current workbook. False after a failure, which is shown, or
// when the person cancelled.
bool HandOverWorkbook(const std::shared_ptr<SessionWorkbook> &book);

// The workbook a reader attaches to: the current one while its maker is
// still working on it, else the last one saved (opened anew); none when the
// session made none.
std::shared_ptr<SessionWorkbook> CurrentSessionWorkbook();
// Makes the workbook the session's current one (its maker is working on it).
void SetCurrentSessionWorkbook(const std::shared_ptr<SessionWorkbook> &book);
// Forgets the session's workbooks (tests).
void ForgetSessionWorkbooks();

// The text that formatting the number zero with the pattern ("0.00",
// "0.0%", "#,##0.000") gives with the program's decimal separator, as a
// spreadsheet's local number format reads: "0,00" under a decimal comma.
QString LocalZeroFormat(const QString &pattern);
// A local number format as the workbook's format code: the program's
// decimal separator becomes the point ("0,0%" -> "0.0%").
QString WorkbookFormatCode(const QString &localFormat);
// The workbook's format code as the local format ("0.00" -> "0,00").
QString LocalFormatOfCode(const QString &code);

} // namespace pluvo
