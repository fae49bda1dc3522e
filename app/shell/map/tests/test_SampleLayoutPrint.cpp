// The sample's page layout, wider than one A4 sheet, shown in a map window
// by the sample's own script and printed through the window's "Tiskni" and
// the print dialog onto A4 with "Přesah v mm:" 10 into a PDF: two pages,
// and the layout's mark line, 188 mm from its left edge, lies 7 mm inside
// page 1's right edge and 3 mm inside page 2's left edge — the same 10 mm
// of the layout end the one page and begin the other.

#include "app/sample/SampleLayout.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/tests/PrintDialogTestSupport.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/printing/tests/PdfPages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace pluvo::test {
namespace {

class SampleLayoutPrintTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        SetUpA4Printing();
        SetMessagePump([] {
            if (World())
                World()->ProcessMessages();
        });
    }
    // The window's "Tiskni" action among the program's windows.
    static QAction *printAction()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QAction *a : w->findChildren<QAction *>())
                if (a->text() == QStringLiteral("&Tiskni"))
                    return a;
        return nullptr;
    }
};

TEST_F(SampleLayoutPrintTest, TheSampleLayoutPrintsOnTwoA4SheetsSharingTenMillimetres)
{
    const QString sample = programFolder() + QStringLiteral("vzor");
    ASSERT_TRUE(QDir().mkpath(sample));
    QString reason;
    ASSERT_TRUE(vorem::sample::WriteSampleLayout(sample, &reason)) << reason.toStdString();
    mainTool->SetExecuteScript(QDir(sample).filePath(QString::fromLatin1(vorem::sample::kLayoutScriptName)));
    pump();
    QAction *tiskni = printAction();
    ASSERT_TRUE(tiskni) << "the script showed no map window";

    int sheetsAfter = 0;
    double overlapSeen = -1;
    QTimer::singleShot(50, [&] {
        auto *form = dynamic_cast<TPrnDlg *>(QApplication::activeModalWidget());
        if (!form)
            return;
        form->ed_Overlap->setText(QStringLiteral("10"));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(form->ed_Overlap, &out);
        pump();
        overlapSeen = form->Tool()->PrintPages()->Overlap();
        sheetsAfter = form->Tool()->PrintPages()->PagesCount();
        if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
            form->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("-dialog.png"));
        form->OKBtn->click();
    });
    tiskni->trigger();
    pump();
    QElapsedTimer waited;
    waited.start();
    while (PrintDialogAlive() && waited.elapsed() < 10000) {
        pump();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_DOUBLE_EQ(overlapSeen, 0.01);
    EXPECT_EQ(sheetsAfter, 2);
    const QString pdf = QDir(sample).filePath(QString::fromLatin1(vorem::sample::kLayoutPdfName));
    const QList<QImage> printed = PdfPages(pdf, program.path(), QStringLiteral("rozvrzeni"));
    ASSERT_EQ(printed.size(), 2) << QDir(sample).entryList().join(QLatin1Char(' ')).toStdString() << " | "
                                 << host.messages().join(QLatin1Char('|')).toStdString();
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
        for (int i = 0; i < printed.size(); ++i)
            printed[i].save(QString::fromLocal8Bit(keep) + QStringLiteral("-strana%1.png").arg(i + 1));
    // A4 portrait at pdftoppm's resolution.
    EXPECT_NEAR(printed[0].width() * 25.4 / kPdfPagesDpi, 210, 1);
    EXPECT_NEAR(printed[0].height() * 25.4 / kPdfPagesDpi, 297, 1);
    const QList<double> first = RedColumnsMm(printed[0]);
    const QList<double> second = RedColumnsMm(printed[1]);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The sheets are 210 mm laid every 200 mm, centred on the layout's
    // 380 mm: from -15 to 195 mm and from 185 to 395 mm. The mark at 188 mm
    // lies d = 7 mm inside the first's right edge and 10 - d inside the
    // second's left edge.
    const double d = 210 - first.last();
    EXPECT_NEAR(d, 7, 0.6);
    EXPECT_NEAR(second.first(), 10 - d, 0.6);
}

} // namespace
} // namespace pluvo::test
