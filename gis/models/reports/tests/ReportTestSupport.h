#pragma once

// The world the report tests run in: the overlay's classes and the
// reports registered, the current folder a scratch folder (the report
// folder when no project is open), and the session's workbooks forgotten
// before and after each test.

#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "platform/geometry/overlay/tests/OverlayTestSupport.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {

class ReportWorldTest : public OverlayWorldTest {
protected:
    void SetUp() override
    {
        OverlayWorldTest::SetUp();
        InitGisReportsModule();
        ForgetSessionWorkbooks();
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        ForgetSessionWorkbooks();
        OverlayWorldTest::TearDown();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The workbook rendered to PDF by LibreOffice to look at, when asked:
    // VOREM_KEEP_PDF names the copy.
    void KeepRenderingWhenAsked(const QString &workbook) const
    {
        if (const QByteArray keep = qgetenv("VOREM_KEEP_PDF"); !keep.isEmpty()) {
            QString why;
            const QString pdf = excel::test::ConvertWithLibreOffice(workbook, QStringLiteral("pdf"),
                                                                    path(QStringLiteral("pdf")), &why);
            if (!pdf.isEmpty())
                QFile::copy(pdf, QString::fromLocal8Bit(keep));
        }
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace pluvo::test
