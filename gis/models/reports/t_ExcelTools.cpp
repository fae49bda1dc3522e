/*
 * Gives scripts a property-based way to read and write cells of a workbook held in memory and
 * shared through the session. The writer starts a new workbook and makes it the session's current
 * one, while the reader joins the current one and falls back to a file only when there is none.
 * Each range property works on the selected sheet and on the rectangle between corners A and B, so
 * the corners are set first. The accessors go through sheet(), which yields null once the
 * connection has failed, and then do nothing or answer an empty value. Errors in a range or in the
 * workbook layer reach the script as EPropertyActionFailed.
 */
#include "gis/models/reports/t_ExcelTools.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/excel/ExcelError.h"
#include "platform/port/ui/Host.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPluvo_ExcelWriter, TTool, "t_ExcelTools")
PLUVO_DEFINE_CLASS(TPluvo_ExcelReader, TPluvo_ExcelWriter, "t_ExcelTools")

void TPluvo_ExcelWriter::declareProperties(PropertyTable<TPluvo_ExcelWriter> &t)
{
    // The order of assignment matters: setting RowA or ColA also resets RowB or ColB, so a script
    // sets the B corner after the A corner.
    t.add("RowA", &Self::RowA, &Self::SetRowA);
    t.add("ColA", &Self::ColA, &Self::SetColA);
    t.add("RowB", &Self::RowB, &Self::SetRowB);
    t.add("ColB", &Self::ColB, &Self::SetColB);
    t.add("WorkSheetName", &Self::WorkSheetName, &Self::SetWorkSheetName).stored(false);
    t.writeOnly("NewWorkSheetName", &Self::SetNewWorkSheetName);
    t.add("RangeValue", &Self::RangeValue, &Self::SetRangeValue).stored(false);
    t.add("RangeFloat", &Self::RangeFloat, &Self::SetRangeFloat).stored(false);
    t.add("RangeNumberFormat", &Self::RangeNumberFormat, &Self::SetRangeNumberFormat).stored(false);
    t.add("RangeFontBold", &Self::RangeFontBold, &Self::SetRangeFontBold).stored(false);
    t.add("RangeFontUnderline", &Self::RangeFontUnderline, &Self::SetRangeFontUnderline).stored(false);
    t.add("RangeFontSize", &Self::RangeFontSize, &Self::SetRangeFontSize).stored(false);
    t.add("RangeHorizontalAlignment", &Self::RangeHorizontalAlignment, &Self::SetRangeHorizontalAlignment)
        .stored(false);
    t.writeOnly("RangeColumnsAutofit", &Self::SetRangeColumnsAutofit);
    t.writeOnly("RangeOrientation", &Self::SetRangeOrientation);
    t.add("ConnectToActualDocument", &Self::ConnectToActualDocument, &Self::SetConnectToActualDocument);
}

void TPluvo_ExcelReader::declareProperties(PropertyTable<TPluvo_ExcelReader> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

namespace {

const QString kExcelToolsNoConnection = QStringLiteral("Nepodařilo se navázat spojení s EXCELem !(1)");

// A failure of the workbook layer as the script sees a failed property.
[[noreturn]] void excelToolsFail(const QString &text)
{
    throw EPropertyActionFailed(text);
}

} // namespace

TPluvo_ExcelWriter::TPluvo_ExcelWriter() : TPluvo_ExcelWriter(false) {}

// The flag has to be set before AfterCreate, which chooses by it between joining a workbook and
// making one.
TPluvo_ExcelWriter::TPluvo_ExcelWriter(bool connectToActual) : m_connectToActual(connectToActual)
{
    AfterCreate();
}

// After a failed connection m_book is empty, and a joined workbook that was only read is merely
// released.
TPluvo_ExcelWriter::~TPluvo_ExcelWriter()
{
    // A workbook this tool made, or changed, is handed to the user now, as
    // the spreadsheet program would leave it open.
    if (m_book && (!m_connectToActual || m_changed))
        HandOverWorkbook(m_book);
}

void TPluvo_ExcelWriter::AfterCreate()
{
    m_inError = false;
    port::host().progressText(QStringLiteral("Inicializace Excelu ..."));
    ProcessPendingMessages();
    if (m_connectToActual) {
        // No current workbook is not yet a failure: a reader may be given
        // a file.
        m_book = CurrentSessionWorkbook();
        // m_inError stays false here even with no workbook, which leaves room for SetFileName;
        // otherwise the first sheet() call reports the failure.
        return;
    }
    auto book = std::make_shared<SessionWorkbook>();
    book->workbook = excel::Workbook::create(QStringLiteral("List1"));
    m_book = book;
    SetCurrentSessionWorkbook(book);
}

// Shows the message once: the flag set here stops sheet() from reporting again, and with the
// workbook dropped the destructor has nothing to hand over.
void TPluvo_ExcelWriter::failConnection(const QString &text)
{
    port::showError(text);
    m_inError = true;
    m_book.reset();
}

// Clears an earlier failure when given a workbook and starts again at its first sheet, since an
// index from another workbook has no meaning here. An empty pointer sets the error state without a
// message.
void TPluvo_ExcelWriter::attach(std::shared_ptr<SessionWorkbook> book)
{
    m_book = std::move(book);
    m_sheetIndex = 0;
    m_inError = !m_book;
}

// The common gate of the range accessors: null means there is nothing to work on, and callers must
// test for it before calling range() or touching m_book.
excel::Sheet *TPluvo_ExcelWriter::sheet() const
{
    // A reader that found no workbook and was given no file tells so at
    // its first use of a range, once.
    if (!m_inError && !m_book)
        const_cast<TPluvo_ExcelWriter *>(this)->failConnection(kExcelToolsNoConnection);
    if (m_inError || !m_book || !m_book->workbook || m_book->workbook->sheetCount() == 0)
        return nullptr;
    // The count is at least 1 here, so the clamp's bounds are in order; the index counts from 0.
    return m_book->workbook->sheetAt(std::clamp(m_sheetIndex, 0, m_book->workbook->sheetCount() - 1));
}

void TPluvo_ExcelWriter::changed()
{
    m_changed = true;
}

// Collapses the range to one row. With rows 5 to 8 set, RowA = 6 gives 6 to 6, not 6 to 8.
void TPluvo_ExcelWriter::SetRowA(int row)
{
    m_rowA = row;
    m_rowB = row;
}

void TPluvo_ExcelWriter::SetColA(const QString &column)
{
    m_colA = column;
    m_colB = column;
}

// Builds the rectangle anew from the corners at each call and throws if a corner is not valid, so
// setters call it before they write any cell.
excel::CellRange TPluvo_ExcelWriter::range() const
{
    excel::CellRange r;
    r.top = m_rowA;
    r.bottom = m_rowB;
    r.left = excel::ColumnFromLetters(m_colA.trimmed());
    r.right = excel::ColumnFromLetters(m_colB.trimmed());
    if (r.left < 1 || r.right < 1 || r.top < 1 || r.bottom < 1 || r.top > excel::kMaxRows ||
        r.bottom > excel::kMaxRows)
        excelToolsFail(QStringLiteral("Oblast %1%2:%3%4 není platná.").arg(m_colA).arg(m_rowA).arg(m_colB).arg(m_rowB));
    // The corners may be given in any order.
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    // Rows and columns are swapped independently, so corners C2 and A5 give A2:C5.
    if (r.right < r.left)
        std::swap(r.left, r.right);
    return r;
}

QString TPluvo_ExcelWriter::WorkSheetName() const
{
    excel::Sheet *s = sheet();
    return s ? s->name() : QString();
}

void TPluvo_ExcelWriter::SetWorkSheetName(const QString &name)
{
    excel::Sheet *s = sheet();
    if (!s)
        return;
    try {
        m_book->workbook->renameSheet(s, name);
    } catch (const excel::ExcelError &e) {
        excelToolsFail(e.message());
    }
    changed();
}

void TPluvo_ExcelWriter::SetNewWorkSheetName(const QString &name)
{
    if (!sheet())
        return;
    excel::Workbook &wb = *m_book->workbook;
    try {
        // Added under a free working name, then named as asked, so that a
        // name taken or not valid fails as renaming does.
        QString working;
        // With the single sheet List1 the search starts at List2; if that name is taken it goes on
        // to List3.
        int n = wb.sheetCount() + 1;
        do {
            working = QStringLiteral("List%1").arg(n++);
        } while (wb.sheet(working));
        excel::Sheet *added = wb.addSheet(working);
        // The new sheet is the last one, so later range calls work on it.
        m_sheetIndex = wb.sheetCount() - 1;
        wb.renameSheet(added, name);
    } catch (const excel::ExcelError &e) {
        excelToolsFail(e.message());
    }
    changed();
}

// Reads only the top left cell of the range; a number is turned into text by FloatToText, anything
// else comes as the cell's own text.
QString TPluvo_ExcelWriter::RangeValue() const
{
    excel::Sheet *s = sheet();
    if (!s)
        return QString();
    const excel::CellRange r = range();
    if (s->kind(r.top, r.left) == excel::CellKind::Number)
        return FloatToText(s->number(r.top, r.left));
    return s->text(r.top, r.left);
}

void TPluvo_ExcelWriter::SetRangeValue(const QString &text)
{
    excel::Sheet *s = sheet();
    if (!s)
        return;
    const excel::CellRange r = range();
    // A quoted text behind "=" keeps a text that looks like a number as
    // text; it is stored as the text itself. Other formulas stay formulas.
    QString value = text;
    bool asString = false;
    // The length test keeps a bare =" from using one quote as both the opening and the closing
    // one. For ="007" the inner part is the 3 characters 007.
    if (value.startsWith(QStringLiteral("=\"")) && value.endsWith(u'"') && value.size() >= 3) {
        const QString inner = value.mid(2, value.size() - 3);
        // A lone quote inside means the text is more than one literal: ="a"&"b" stays a formula,
        // while ="a""b" has only a doubled quote and becomes a"b.
        if (!inner.contains(QRegularExpression(QStringLiteral("(^|[^\"])\"([^\"]|$)")))) {
            value = QString(inner).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            asString = true;
        }
    }
    try {
        for (int row = r.top; row <= r.bottom; ++row)
            for (int column = r.left; column <= r.right; ++column) {
                // The literal case must be tested first: ="=x" has been reduced to =x by now and
                // would otherwise be stored as a formula. The same text goes to each cell, so
                // references in a formula are not shifted.
                if (asString)
                    s->setString(row, column, value);
                else if (value.startsWith(u'='))
                    s->setFormula(row, column, value);
                else
                    s->setValue(row, column, value);
            }
    } catch (const excel::ExcelError &e) {
        excelToolsFail(e.message());
    }
    changed();
}

// Answers 0 for a missing sheet, an empty cell and text that is no number alike, so a caller can't
// tell these from a real 0.
double TPluvo_ExcelWriter::RangeFloat() const
{
    excel::Sheet *s = sheet();
    if (!s)
        return 0;
    try {
        const excel::CellRange r = range();
        switch (s->kind(r.top, r.left)) {
        case excel::CellKind::Number:
        case excel::CellKind::Bool:
            return s->number(r.top, r.left);
        case excel::CellKind::String: {
            bool ok = false;
            const double value = TextToFloat(s->text(r.top, r.left).trimmed(), &ok);
            return ok ? value : 0;
        }
        default:
            return 0;
        }
    } catch (const std::exception &) {
        return 0; // a failed read of a number answers 0
    }
}

void TPluvo_ExcelWriter::SetRangeFloat(double value)
{
    excel::Sheet *s = sheet();
    if (!s)
        return;
    const excel::CellRange r = range();
    for (int row = r.top; row <= r.bottom; ++row)
        for (int column = r.left; column <= r.right; ++column)
            s->setNumber(row, column, value);
    changed();
}

QString TPluvo_ExcelWriter::RangeNumberFormat() const
{
    excel::Sheet *s = sheet();
    if (!s)
        return QString();
    const excel::CellRange r = range();
    return LocalFormatOfCode(s->numberFormat(r.top, r.left));
}

void TPluvo_ExcelWriter::SetRangeNumberFormat(const QString &pattern)
{
    excel::Sheet *s = sheet();
    if (!s)
        return;
    // The pattern arrives in local notation and is stored as a workbook format code; the getter
    // converts the code back with LocalFormatOfCode.
    s->setNumberFormat(range(), WorkbookFormatCode(LocalZeroFormat(pattern)));
    changed();
}

bool TPluvo_ExcelWriter::RangeFontBold() const
{
    excel::Sheet *s = sheet();
    // Without a sheet the right side is not evaluated, so an invalid range doesn't throw then.
    return s && s->fontBold(range().top, range().left);
}

void TPluvo_ExcelWriter::SetRangeFontBold(bool on)
{
    if (excel::Sheet *s = sheet()) {
        s->setFontBold(range(), on);
        changed();
    }
}

bool TPluvo_ExcelWriter::RangeFontUnderline() const
{
    excel::Sheet *s = sheet();
    return s && s->fontUnderline(range().top, range().left);
}

void TPluvo_ExcelWriter::SetRangeFontUnderline(bool on)
{
    if (excel::Sheet *s = sheet()) {
        s->setFontUnderline(range(), on);
        changed();
    }
}

int TPluvo_ExcelWriter::RangeFontSize() const
{
    excel::Sheet *s = sheet();
    // Fractional sizes are rounded to the nearest whole number, halves upward: 10.5 reads as 11.
    return s ? int(std::lround(s->fontSize(range().top, range().left))) : 0;
}

void TPluvo_ExcelWriter::SetRangeFontSize(int size)
{
    if (excel::Sheet *s = sheet()) {
        // 409 points is the largest font size Excel accepts.
        if (size < 1 || size > 409)
            excelToolsFail(QStringLiteral("Velikost písma %1 není platná.").arg(size));
        s->setFontSize(range(), size);
        changed();
    }
}

// Only "CENTER", in any letter case, has an effect; other texts are ignored without an error and
// leave the alignment as it was.
void TPluvo_ExcelWriter::SetRangeHorizontalAlignment(const QString &text)
{
    excel::Sheet *s = sheet();
    if (!s || text.compare(QStringLiteral("CENTER"), Qt::CaseInsensitive) != 0)
        return;
    s->setHorizontalAlignment(range(), QStringLiteral("center"));
    changed();
}

void TPluvo_ExcelWriter::SetRangeColumnsAutofit(bool on)
{
    excel::Sheet *s = sheet();
    if (!s || !on)
        return;
    // Only the columns are used, but the rows must be valid too, or range() throws.
    const excel::CellRange r = range();
    s->autoFitColumns(r.left, r.right);
    changed();
}

// Takes either an angle from -90 to 90 or one of Excel's four orientation constants. The constants
// lie outside the angle range, so the two can't be confused: "45" is 45 degrees, "120" fails.
void TPluvo_ExcelWriter::SetRangeOrientation(const QString &text)
{
    excel::Sheet *s = sheet();
    if (!s)
        return;
    bool ok = false;
    const int value = TextToInt(text.trimmed(), &ok);
    int degrees = value;
    switch (value) {
    case -4128: degrees = 0; break; // horizontal
    case -4171: degrees = 90; break; // upward
    case -4170: degrees = -90; break; // downward
    case -4166: degrees = excel::kVerticalText; break;
    default:
        if (!ok || value < -90 || value > 90)
            excelToolsFail(QStringLiteral("Orientace textu \"%1\" není platná.").arg(text));
    }
    s->setTextOrientation(range(), degrees);
    changed();
}

// --- the reader ------------------------------------------------------------------

TPluvo_ExcelReader::TPluvo_ExcelReader() : TPluvo_ExcelWriter(true) {}

// The name is kept even when no file is opened. After a failed open m_book is still empty, so
// setting another name tries again.
void TPluvo_ExcelReader::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    // The session's workbook comes first; a file serves when there is none.
    if (m_book || fileName.isEmpty())
        return;
    auto book = std::make_shared<SessionWorkbook>();
    try {
        book->path = DiskPath(fileName);
        // The workbook is attached and made the session's only after it has opened, so a failed
        // open doesn't replace the session's workbook.
        book->workbook = excel::Workbook::open(book->path);
    } catch (const excel::ExcelError &e) {
        failConnection(e.message() + u'\n' + kExcelToolsNoConnection);
        return;
    }
    // attach also clears m_inError, so a reader that had failed before becomes usable again.
    attach(book);
    SetCurrentSessionWorkbook(book);
}

} // namespace pluvo
