#pragma once

// Script tools that fill and read a worksheet range by range.
// TPluvo_ExcelWriter makes a new workbook of one sheet, saved when the tool
// is freed (see ReportWorkbooks.h); TPluvo_ExcelReader attaches to the
// session's current workbook, else to the file named by FileName. A script
// sets the corners of a range (ColA, RowA, then ColB, RowB) and reads or
// writes the range's published properties. DoIt does nothing.

#include "gis/models/reports/ReportWorkbooks.h"
#include "platform/core/tools/t_Tool.h"

#include <memory>

namespace pluvo {

class TPluvo_ExcelWriter : public TTool {
    PLUVO_CLASS(TPluvo_ExcelWriter, TTool)
public:
    TPluvo_ExcelWriter();
    ~TPluvo_ExcelWriter() override;
    void DoIt() override {}

    int RowA() const { return m_rowA; }
    void SetRowA(int row);
    QString ColA() const { return m_colA; }
    void SetColA(const QString &column);
    int RowB() const { return m_rowB; }
    void SetRowB(int row) { m_rowB = row; }
    QString ColB() const { return m_colB; }
    void SetColB(const QString &column) { m_colB = column; }

    QString WorkSheetName() const;
    void SetWorkSheetName(const QString &name);
    void SetNewWorkSheetName(const QString &name);

    QString RangeValue() const;
    void SetRangeValue(const QString &text);
    double RangeFloat() const;
    void SetRangeFloat(double value);
    // Written as a pattern ("0.00"): the format is zero formatted with it
    // under the program's decimal separator; read in that local form.
    QString RangeNumberFormat() const;
    void SetRangeNumberFormat(const QString &pattern);
    bool RangeFontBold() const;
    void SetRangeFontBold(bool on);
    bool RangeFontUnderline() const;
    void SetRangeFontUnderline(bool on);
    int RangeFontSize() const;
    void SetRangeFontSize(int size);
    // Reads empty; "CENTER" in any letter case centres, other texts are
    // ignored.
    QString RangeHorizontalAlignment() const { return QString(); }
    void SetRangeHorizontalAlignment(const QString &text);
    void SetRangeColumnsAutofit(bool on);
    // Degrees (-90 .. 90) or the spreadsheet's orientation constants
    // (-4128 horizontal, -4171 upward, -4170 downward, -4166 vertical).
    void SetRangeOrientation(const QString &text);
    bool ConnectToActualDocument() const { return m_connectToActual; }
    void SetConnectToActualDocument(bool on) { m_connectToActual = on; }

    // In error after a failed connection: writes do nothing, reads answer
    // empty, false or 0.
    bool InError() const { return m_inError; }

protected:
    // For the reader: attach to the current workbook instead of making one.
    explicit TPluvo_ExcelWriter(bool connectToActual);
    // Connects as the flag ConnectToActualDocument says (run once, by the
    // constructor).
    void AfterCreate();
    // The worksheet of the tool; none in error.
    excel::Sheet *sheet() const;
    // Attaches to a workbook (the reader's FileName); false when it cannot.
    void attach(std::shared_ptr<SessionWorkbook> book);
    void failConnection(const QString &text);
    std::shared_ptr<SessionWorkbook> m_book;

private:
    // The rectangle ColA RowA .. ColB RowB; an error for the script when an
    // address is not a cell.
    excel::CellRange range() const;
    void changed();

    int m_rowA = 0;
    int m_rowB = 0;
    QString m_colA;
    QString m_colB;
    bool m_connectToActual = false;
    bool m_inError = false;
    bool m_changed = false;
    int m_sheetIndex = 0;
};

class TPluvo_ExcelReader : public TPluvo_ExcelWriter {
    PLUVO_CLASS(TPluvo_ExcelReader, TPluvo_ExcelWriter)
public:
    TPluvo_ExcelReader();

    // A workbook file, read when the session has no current workbook.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName);

private:
    QString m_fileName;
};

} // namespace pluvo
