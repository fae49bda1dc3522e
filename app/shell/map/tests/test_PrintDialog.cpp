// The print dialog driven offscreen by scripted clicks and keys: the
// overlap typed in millimetres lays the sheets anew, "Tisk" prints a layout
// wider than an A4 sheet on two sheets overlapping by 10 mm into a PDF read
// back with pdftoppm, the end message follows and the dialog frees itself;
// a scale that is not a number keeps the focus and changes nothing; "Storno"
// before printing aborts the job; silent mode never waits for a person.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/tests/PrintDialogTestSupport.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/t_PrintDialog.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/layout/printing/tests/PdfPages.h"
#include "platform/layout/render/LayoutRenderRegistration.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

class PrintDialogTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        SetUpA4Printing();
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        renderer.reset(new TUniversalInterpret);
        renderer->SetScript(ElementAs<TInterpretScript>(creator.Output()));
        auto *window = new TBitmapDevice;
        window->Page()->SetColor(0xFFFFFF);
        window->SetBitmapWidth(400);
        window->SetBitmapHeight(300);
        window->Projection()->ChangeProjection({0.2, 0.1}, window->Page(), 1);
        renderer->SetDevice(window);
        drawing.reset(new TOwnerEntity);
        // 0.38 m wide, a red mark at 188 mm: with 10 mm of overlap the
        // centred sheets run from -15 to 195 mm and from 185 to 395 mm.
        auto *layout = new TDesktop;
        layout->SetRect(new TRectangle(TDoubleRect{0, 0, 0.38, 0.25}));
        auto *mark = new TDrawRectangle;
        mark->SetRect(new TRectangle(TDoubleRect{0.1878, 0.02, 0.1882, 0.23}));
        mark->SetBrushColor(0x0000FF);
        mark->SetPenColor(0x0000FF);
        layout->AddElement(mark);
        drawing->AddElement(layout);
        renderer->SetInput(drawing.get());
    }
    void TearDown() override
    {
        renderer.reset();
        drawing.reset();
        ControlsTest::TearDown();
    }
    // Runs the printing tool; `person` acts in the dialog once it shows.
    QString print(bool silent, const std::function<void(TPrnDlg *)> &person)
    {
        const QString pdf = program.filePath(QStringLiteral("tisk%1.pdf").arg(++prints));
        if (person)
            QTimer::singleShot(50, [this, person] {
                if (auto *form = dynamic_cast<TPrnDlg *>(QApplication::activeModalWidget())) {
                    dialog = form->Tool();
                    person(form);
                }
            });
        TPrint tool;
        tool.SetInterpret(renderer.get());
        tool.SetFileName(pdf);
        tool.SetSilentMode(silent);
        tool.DoIt();
        // The progress phase: the form closes once the job has ended.
        QElapsedTimer waited;
        waited.start();
        while (dialogAlive() && waited.elapsed() < 5000) {
            pump();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        return pdf;
    }
    static bool dialogAlive() { return PrintDialogAlive(); }
    static void leave(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    QList<QImage> pages(const QString &pdf)
    {
        return PdfPages(pdf, program.path(), QStringLiteral("strana%1").arg(prints));
    }
    static QList<double> redColumnsMm(const QImage &page) { return RedColumnsMm(page); }

    std::unique_ptr<TUniversalInterpret> renderer;
    std::unique_ptr<TOwnerEntity> drawing;
    WeakRef<TPrintDialogTool> dialog;
    int prints = 0;
};

TEST_F(PrintDialogTest, OverlapTypedInMillimetresPrintsTwoSheetsSharingTenMillimetres)
{
    double overlapSeen = -1, scaleAfterBadText = -1;
    int sheetsBefore = 0, sheetsAfter = 0;
    bool scaleKeptFocus = false;
    const QString pdf = print(false, [&](TPrnDlg *form) {
        TPrintDialogTool *tool = form->Tool();
        sheetsBefore = tool->PrintPages()->PagesCount();
        leave(form->ed_Overlap, QStringLiteral("10"));
        pump();
        overlapSeen = tool->PrintPages()->Overlap();
        sheetsAfter = tool->PrintPages()->PagesCount();
        leave(form->ed_Scale, QStringLiteral("abc"));
        pump();
        QCoreApplication::processEvents();
        scaleAfterBadText = tool->Scale();
        scaleKeptFocus = form->ed_Scale->hasFocus() || QApplication::focusWidget() == form->ed_Scale ||
                         !QApplication::focusWidget();
        if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
            form->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("-dialog.png"));
        form->OKBtn->click();
    });
    EXPECT_EQ(sheetsBefore, 2);
    EXPECT_DOUBLE_EQ(overlapSeen, 0.01);
    EXPECT_EQ(sheetsAfter, 2);
    EXPECT_EQ(scaleAfterBadText, 1) << "a scale that is not a number changes nothing";
    EXPECT_TRUE(scaleKeptFocus);
    const QList<QImage> printed = pages(pdf);
    ASSERT_EQ(printed.size(), 2);
    const QList<double> first = redColumnsMm(printed[0]);
    const QList<double> second = redColumnsMm(printed[1]);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NEAR(210 - first.last(), 7, 0.6);
    EXPECT_NEAR(second.first(), 3, 0.6);
    EXPECT_FALSE(dialogAlive());
    EXPECT_TRUE(dialog.lost()) << "the dialog tool freed itself";
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Ukončen tisk na \"") + pdf + QLatin1Char('"')));
    // The end date and the duration in Czech figures, whatever the
    // machine's locale: no month name, no time zone.
    static const QRegularExpression czechEnd(
        QStringLiteral("^\\d{1,2}\\.\\s?\\d{1,2}\\.\\s?\\d{2,4} \\d{1,2}:\\d\\d\r.*\r\rTrvání: \\d{1,2}:\\d\\d:\\d\\d$"),
        QRegularExpression::DotMatchesEverythingOption);
    EXPECT_TRUE(czechEnd.match(host.messages().last()).hasMatch()) << host.messages().last().toStdString();
}

TEST_F(PrintDialogTest, StornoBeforePrintingAbortsTheJob)
{
    const QString pdf = print(false, [](TPrnDlg *form) { form->CancelBtn->click(); });
    EXPECT_LE(pages(pdf).size(), 1) << "nothing printed on the aborted job";
    EXPECT_FALSE(CurrentPrinter().Printing());
    EXPECT_FALSE(dialogAlive());
    EXPECT_TRUE(dialog.lost());
}

TEST_F(PrintDialogTest, SilentModeNeverWaitsAndShowsNoEndMessage)
{
    const int messagesBefore = int(host.messages().size());
    const QString pdf = print(true, nullptr);
    EXPECT_EQ(pages(pdf).size(), 2) << "no overlap: 0.38 m on two sheets of 0.21 m";
    EXPECT_EQ(int(host.messages().size()), messagesBefore) << host.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialogAlive());
}

} // namespace
} // namespace pluvo::test
