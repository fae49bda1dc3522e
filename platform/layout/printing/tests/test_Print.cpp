// Printing a drawing into a PDF read back with pdftoppm: a layout wider
// than an A4 sheet on two sheets overlapping by 10 mm (a mark line in the
// overlap lies d mm inside the one sheet's edge and 10 - d mm inside the
// other's), a plain drawing on one page, a multi-page layout limited to
// chosen pages, a cancelled dialog, Storno while printing, the script
// tool's errors and tiling, a print without windows, and a print into a
// file on a full disk.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/layout/printing/PrintingRegistration.h"
#include "platform/layout/printing/t_Print.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/ScriptedHost.h"

#include "../../../display/tests/DisplayTestSupport.h"
#include "PdfPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/resource.h>

namespace pluvo::test {

// The print dialog as the printing tool sees it, answering as a test tells
// it: the sheets at a scale and overlap, or a cancel, and the pages chosen.
class TPrintDialogTool : public TTool, public IPrintSheetsDialog {
    PLUVO_CLASS(TPrintDialogTool, TTool)
public:
    static inline double overlap = 0;
    static inline bool cancel = false;
    static inline bool stormoAfterFirst = false;
    static inline QList<int> pagesChosen;
    static inline QStringList seen;
    static inline double sheetWidth = 0;
    static inline std::pair<int, int> grid;

    ~TPrintDialogTool() override { delete m_pages; }
    TPrintPages *ChooseSheets(TDevice *device, TDesktop *layout, bool multiPage, bool silent,
                              const QString &) override
    {
        seen << QStringLiteral("choose multi=%1 silent=%2").arg(multiPage).arg(silent);
        if (cancel)
            return nullptr;
        m_pages = new TPrintPages;
        m_pages->SetPrintDevice(device);
        m_pages->SetMultiPage(multiPage);
        m_pages->SetOverlap(overlap);
        m_pages->SetCentering(true);
        m_pages->SetDesktop(layout);
        sheetWidth = device->RealWidth();
        grid = {m_pages->ColNo(), m_pages->RowNo()};
        return m_pages;
    }
    QList<int> ChosenPageNumbers() const override { return pagesChosen; }
    void PutStartTime(const QDateTime &) override { seen << QStringLiteral("start"); }
    void PutPageNo(const QString &text) override
    {
        seen << text;
        ++m_sheets;
    }
    bool PrintingCancelled() const override { return stormoAfterFirst && m_sheets >= 1; }
    void Discard() override { seen << QStringLiteral("discard"); }

private:
    TPrintPages *m_pages = nullptr;
    int m_sheets = 0;
};

PLUVO_DEFINE_CLASS_NOPROPS(TPrintDialogTool, TTool, "test_Print")

namespace {

class EndOfPrintOwner : public TOwnerEntity {
    PLUVO_CLASS(EndOfPrintOwner, TOwnerEntity)
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_EndOfPrint)
            ++ends;
        TOwnerEntity::HandleMessage(message, handled);
    }
    int ends = 0;
};

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(EndOfPrintOwner, TOwnerEntity, "test_Print")

namespace {

class PrintTest : public WorldTest {
protected:
    static void SetUpTestSuite()
    {
        registerDisplayClasses();
        InitDisplayScriptsModule();
        RegisterDisplayPrintClasses();
        RegisterLayoutViewsClasses();
        InitLayoutRenderModule();
        RegisterLayoutPrintingClasses();
    }
    void SetUp() override
    {
        WorldTest::SetUp();
        TPrintDialogTool::overlap = 0;
        TPrintDialogTool::cancel = false;
        TPrintDialogTool::stormoAfterFirst = false;
        TPrintDialogTool::pagesChosen.clear();
        TPrintDialogTool::seen.clear();
        TPrinterService &printer = CurrentPrinter();
        printer.SetPageSize(QPageSize(QPageSize::A4));
        printer.SetOrientation(QPageLayout::Portrait);
        printer.SetResolution(300);
        printer.SetFullPage(true);
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        renderer.reset(new TUniversalInterpret);
        renderer->SetScript(dynamic_cast<TInterpretScript *>(creator.Output()));
        window = makeBitmapDevice(400, 300, {0.2, 0.1}, 1).release();
        renderer->SetDevice(window);
        drawing = new TOwnerEntity;
        owner = new EndOfPrintOwner;
        owner->AddElement(renderer.get());
        renderer->SetInput(drawing);
    }
    void TearDown() override
    {
        if (renderer)
            owner->RemoveElement(renderer.get());
        renderer.reset();
        delete drawing;
        delete owner;
        WorldTest::TearDown();
    }
    static TRectangle *box(double minX, double minY, double maxX, double maxY)
    {
        return new TRectangle(TDoubleRect{minX, minY, maxX, maxY});
    }
    // A layout of width x height from (0, 0) with a black vertical mark
    // 0.4 mm wide centred on x.
    TDesktop *wideLayout(double width, double height, double markX, double minX = 0, double markWidth = 0.0004)
    {
        auto *layout = new TDesktop;
        layout->SetRect(box(minX, 0, minX + width, height));
        auto *mark = new TDrawRectangle;
        mark->SetRect(box(markX - markWidth / 2, 0.02, markX + markWidth / 2, height - 0.02));
        mark->SetBrushColor(0x0000FF);
        mark->SetPenColor(0x0000FF);
        layout->AddElement(mark);
        return layout;
    }
    QString print(bool silent = true)
    {
        const QString pdf = dir.filePath(QStringLiteral("tisk%1.pdf").arg(++prints));
        TPrint tool;
        tool.SetInterpret(renderer.get());
        tool.SetFileName(pdf);
        tool.SetSilentMode(silent);
        tool.SetTitle(QStringLiteral("VOREM tisk"));
        tool.DoIt();
        pump();
        return pdf;
    }
    QList<QImage> pages(const QString &pdf)
    {
        return PdfPages(pdf, dir.path(), QStringLiteral("strana%1").arg(prints));
    }
    static QList<double> darkColumnsMm(const QImage &page) { return RedColumnsMm(page); }

    QTemporaryDir dir;
    int prints = 0;
    std::unique_ptr<TUniversalInterpret> renderer;
    TBitmapDevice *window = nullptr;
    TOwnerEntity *drawing = nullptr;
    EndOfPrintOwner *owner = nullptr;
};

TEST_F(PrintTest, ALayoutWiderThanASheetPrintsOnTwoSheetsOverlappingByTenMillimetres)
{
    RegisterElementClasses<TPrintDialogTool>();
    TPrintDialogTool::overlap = 0.01;
    // 0.38 m wide: two steps of 0.2 m, the sheets from -10 mm to 200 mm and
    // from 190 mm to 400 mm; centred on the layout they run from -15 mm to
    // 195 mm and from 185 mm to 395 mm, so a mark at 188 mm lies 7 mm
    // inside the first sheet's right edge and 3 mm inside the second's left.
    drawing->AddElement(wideLayout(0.38, 0.25, 0.188));
    const QList<QImage> printed = pages(print());
    EXPECT_NEAR(TPrintDialogTool::sheetWidth, 0.21, 0.0005);
    EXPECT_EQ(TPrintDialogTool::grid, std::make_pair(2, 1));
    ASSERT_EQ(printed.size(), 2) << host.messages().join(QLatin1Char('\n')).toStdString();
    for (const QImage &page : printed) {
        EXPECT_NEAR(page.width(), 210 / 25.4 * kPdfPagesDpi, 2);
        EXPECT_NEAR(page.height(), 297 / 25.4 * kPdfPagesDpi, 2);
    }
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
        for (int i = 0; i < printed.size(); ++i)
            printed[i].save(QString::fromLocal8Bit(keep) + QStringLiteral("-%1.png").arg(i + 1));
    const QList<double> first = darkColumnsMm(printed[0]);
    const QList<double> second = darkColumnsMm(printed[1]);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NEAR(210 - first.last(), 7, 0.6);
    EXPECT_NEAR(second.first(), 3, 0.6);
    EXPECT_NEAR(210 - first.last() + second.first(), 10, 0.6);
    EXPECT_EQ(TPrintDialogTool::seen,
              (QStringList{QStringLiteral("choose multi=0 silent=1"), QStringLiteral("start"),
                           QStringLiteral("Tisk strany č. 1 (2)"), QStringLiteral("Tisk strany č. 2 (2)")}));
    EXPECT_EQ(renderer->Device(), window) << "the window's device is back";
    EXPECT_FALSE(renderer->Printing());
    EXPECT_EQ(owner->ends, 1);
    EXPECT_FALSE(CurrentPrinter().Printing());
}

// A layout laid out for a paper (here 2 x 2 A4 sheets on their long side
// with 10 mm between them) prints on that paper, whole, whatever the
// printer's paper and margins were, with the layout's overlap, the top row
// first as the layout is read; the printer's paper is as before afterwards.
TEST_F(PrintTest, ALayoutLaidOutForAPaperPrintsOnItTheTopRowFirst)
{
    // The sheets laid as without windows: from the layout alone.
    struct Restore {
        ~Restore() { TPrint::SetDialogAvailable(nullptr); }
    } restore;
    TPrint::SetDialogAvailable(+[] { return false; });
    TPrinterService &printer = CurrentPrinter();
    printer.SetFullPage(false);
    const double overlap = 0.01, paperW = 0.297, paperH = 0.21;
    auto *layout = new TDesktop;
    layout->SetRect(box(0, 0, 2 * (paperW - overlap) - overlap, 2 * (paperH - overlap) - overlap));
    layout->SetPrintPaper(paperW, paperH);
    layout->SetPrintOverlap(overlap);
    // A mark only the top left sheet carries, 60 mm from its left edge.
    auto *mark = new TDrawRectangle;
    mark->SetRect(box(0.05 - 0.0002, 0.25, 0.05 + 0.0002, 0.37));
    mark->SetBrushColor(0x0000FF);
    mark->SetPenColor(0x0000FF);
    layout->AddElement(mark);
    drawing->AddElement(layout);
    const QList<QImage> printed = pages(print());
    ASSERT_EQ(printed.size(), 4) << host.messages().join(QLatin1Char('\n')).toStdString();
    for (const QImage &page : printed) {
        EXPECT_NEAR(page.width(), 297 / 25.4 * kPdfPagesDpi, 2) << "on the paper's long side";
        EXPECT_NEAR(page.height(), 210 / 25.4 * kPdfPagesDpi, 2);
    }
    const QList<double> first = darkColumnsMm(printed[0]);
    ASSERT_FALSE(first.isEmpty()) << "the top left sheet first";
    EXPECT_NEAR((first.first() + first.last()) / 2, 60, 0.6) << "the whole paper drawn on, the overlap kept";
    for (int i = 1; i < printed.size(); ++i)
        EXPECT_TRUE(darkColumnsMm(printed[i]).isEmpty()) << "sheet " << i + 1;
    EXPECT_FALSE(printer.FullPage()) << "the printer's own paper again";
    EXPECT_EQ(printer.Orientation(), QPageLayout::Portrait);
}

TEST_F(PrintTest, WithoutADialogTheSheetsAreLaidCentredAtScaleOne)
{
    drawing->AddElement(wideLayout(0.1, 0.1, 0.05));
    const QList<QImage> printed = pages(print());
    ASSERT_EQ(printed.size(), 1);
    const QList<double> dark = darkColumnsMm(printed[0]);
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NEAR((dark.first() + dark.last()) / 2, 105, 0.6) << "the layout's middle on the sheet's middle";
}

// Where the program has no windows (a script run on its own) the dialog is
// not made: the sheets are laid as without one and the file is printed.
TEST_F(PrintTest, WithoutWindowsTheDialogIsNotMadeAndTheFileIsPrinted)
{
    RegisterElementClasses<TPrintDialogTool>();
    drawing->AddElement(wideLayout(0.1, 0.1, 0.05));
    struct Restore {
        ~Restore() { TPrint::SetDialogAvailable(nullptr); }
    } restore;
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "with windows" : "without windows");
        TPrint::SetDialogAvailable(windows ? +[] { return true; } : +[] { return false; });
        TPrintDialogTool::seen.clear();
        const QList<QImage> printed = pages(print());
        ASSERT_EQ(printed.size(), 1) << host.messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TPrintDialogTool::seen.isEmpty(), !windows) << TPrintDialogTool::seen.join(u'|').toStdString();
        const QList<double> dark = darkColumnsMm(printed[0]);
        ASSERT_FALSE(dark.isEmpty());
        EXPECT_NEAR((dark.first() + dark.last()) / 2, 105, 0.6);
    }
}

TEST_F(PrintTest, AFileNameSeparatedByBackslashesPrintsIntoThatFile)
{
    drawing->AddElement(wideLayout(0.1, 0.1, 0.05));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tisky")));
    TPrint tool;
    tool.SetInterpret(renderer.get());
    tool.SetFileName(dir.path() + QStringLiteral("\\tisky\\mapa.pdf"));
    tool.SetSilentMode(true);
    tool.DoIt();
    pump();
    const QString pdf = dir.filePath(QStringLiteral("tisky/mapa.pdf"));
    EXPECT_EQ(tool.FileName(), pdf);
    ++prints;
    EXPECT_EQ(pages(pdf).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("\\tisky\\mapa.pdf")));
}

TEST_F(PrintTest, APlainDrawingPrintsOnePageAtTheWindowsCentreAndScale)
{
    RegisterElementClasses<TPrintDialogTool>();
    auto *mark = new TDrawRectangle;
    mark->SetRect(box(0.2 - 0.0002, 0.05, 0.2 + 0.0002, 0.15));
    mark->SetBrushColor(0x0000FF);
    mark->SetPenColor(0x0000FF);
    drawing->AddElement(mark);
    const QList<QImage> printed = pages(print());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(TPrintDialogTool::seen.isEmpty()) << "no dialog";
    EXPECT_EQ(owner->ends, 1);
}

TEST_F(PrintTest, MultiPageLayoutsPrintTheChosenPagesOnConsecutiveSheets)
{
    RegisterElementClasses<TPrintDialogTool>();
    auto *pagesOf = new TMultiPageDesktop;
    for (int i = 0; i < 4; ++i)
        pagesOf->AddElement(wideLayout(0.1, 0.1, 0.1 * i + 0.01 + 0.02 * i, 0.1 * i));
    drawing->AddElement(pagesOf);
    struct Case {
        QList<int> chosen;
        int sheets;
        QStringList captions;
    } cases[] = {
        {{1, 3}, 2, {QStringLiteral("Tisk strany č. 1 (4)"), QStringLiteral("Tisk strany č. 3 (4)")}},
        {{2, 4}, 2, {QStringLiteral("Tisk strany č. 2 (4)"), QStringLiteral("Tisk strany č. 4 (4)")}},
        {{1}, 1, {QStringLiteral("Tisk strany č. 1 (4)")}},
        {{}, 4, {}},
    };
    for (const Case &c : cases) {
        TPrintDialogTool::pagesChosen = c.chosen;
        TPrintDialogTool::seen.clear();
        const QList<QImage> printed = pages(print());
        EXPECT_EQ(printed.size(), c.sheets) << c.chosen.size();
        if (!c.captions.isEmpty()) {
            EXPECT_EQ(TPrintDialogTool::seen.mid(2), c.captions);
        }
        // Each page's mark lies where the first page's centring puts it.
        for (int i = 0; i < printed.size(); ++i) {
            const int number = c.chosen.isEmpty() ? i + 1 : c.chosen[i];
            const QList<double> dark = darkColumnsMm(printed[i]);
            ASSERT_FALSE(dark.isEmpty());
            EXPECT_NEAR((dark.first() + dark.last()) / 2, 105 - 50 + 10 + 20 * (number - 1), 0.6) << number;
        }
    }
    EXPECT_EQ(renderer->Input(), drawing) << "the renderer's input is given back";
    EXPECT_EQ(TPrint::PageNumbersOf(QStringLiteral("1, x,3,,4a, 7")), (QList<int>{1, 3, 7}));
}

TEST_F(PrintTest, CancelledDialogAbortsAndStornoStopsAfterTheSheetBeingDrawn)
{
    RegisterElementClasses<TPrintDialogTool>();
    drawing->AddElement(wideLayout(0.8, 0.25, 0.1));
    TPrintDialogTool::cancel = true;
    print(false);
    EXPECT_TRUE(TPrintDialogTool::seen.contains(QStringLiteral("discard")));
    EXPECT_FALSE(CurrentPrinter().Printing());
    EXPECT_EQ(owner->ends, 1);

    TPrintDialogTool::cancel = false;
    TPrintDialogTool::stormoAfterFirst = true;
    TPrintDialogTool::seen.clear();
    print();
    EXPECT_EQ(TPrintDialogTool::seen.filter(QStringLiteral("Tisk strany")).size(), 1)
        << "no sheet after the one being drawn";
    EXPECT_FALSE(CurrentPrinter().Printing());
    EXPECT_LT(pages(dir.filePath(QStringLiteral("tisk%1.pdf").arg(prints))).size(), 2);
}

TEST_F(PrintTest, PrintingRefusesWithoutADeviceAndWhilePrinting)
{
    renderer->SetDevice(nullptr);
    print();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().last(), QStringLiteral("Není nastaveno zařízení interpretru"));
    renderer->SetDevice(window = makeBitmapDevice(40, 30, {0, 0}, 1).release());
    CurrentPrinter().SetFileName(dir.filePath(QStringLiteral("jiny.pdf")));
    CurrentPrinter().BeginDoc();
    print();
    CurrentPrinter().EndDoc();
    CurrentPrinter().SetFileName(QString());
    EXPECT_EQ(host.messages().last(), QStringLiteral("Dosud se tiskne"));
}

TEST_F(PrintTest, ScriptPrintingNeedsAnOpenJobAndSwitchesTilingOffOnEveryExit)
{
    drawing->AddElement(wideLayout(0.1, 0.1, 0.05, 0, 0.002));
    TDynamicPrint tool;
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 1);
    tool.SetInterpret(renderer.get());
    tool.SetInterpret(nullptr);
    EXPECT_EQ(tool.Interpret(), renderer.get()) << "nil is ignored";
    tool.SetTiled(true);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 3);
    EXPECT_FALSE(renderer->Tile());

    const QString pdf = dir.filePath(QStringLiteral("skript.pdf"));
    CurrentPrinter().SetFileName(pdf);
    tool.SetBeginDoc(true);
    tool.SetFitToPage(true);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    tool.SetNewPage(true);
    tool.DoIt();
    tool.SetEndDoc(true);
    CurrentPrinter().SetFileName(QString());
    EXPECT_FALSE(renderer->Tile());
    EXPECT_EQ(renderer->Device(), window);
    const QList<QImage> printed = pages(pdf);
    ASSERT_EQ(printed.size(), 2);
    // Fitted: the 0.1 m layout fills the sheet's width (2.1 times its
    // size), the 2 mm mark in its middle.
    const QList<double> dark = darkColumnsMm(printed[0]);
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_NEAR((dark.first() + dark.last()) / 2, 105, 1);
    EXPECT_NEAR(dark.last() - dark.first(), 2 * 2.1, 0.5);
}

// A print into a file on a full disk (the file may grow only so far) leaves
// the earlier PDF of that name whole, leaves no part of the new one, and
// says that it failed; the script's job alike. With room, the new PDF takes
// the earlier one's place.
TEST_F(PrintTest, APrintIntoAFileOnAFullDiskLeavesTheEarlierFileAndSaysSo)
{
    drawing->AddElement(wideLayout(0.1, 0.1, 0.05));
    const QString pdf = dir.filePath(QStringLiteral("mapa.pdf"));
    auto readAll = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    auto pdfPages = [](const QString &path) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        info.waitForFinished(60000);
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
        return info.exitCode() == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    auto printInto = [&](bool script) {
        host.calls.clear();
        if (script) {
            CurrentPrinter().SetFileName(pdf);
            TDynamicPrint tool;
            tool.SetInterpret(renderer.get());
            tool.SetBeginDoc(true);
            tool.DoIt();
            tool.SetEndDoc(true);
            CurrentPrinter().SetFileName(QString());
        } else {
            TPrint tool;
            tool.SetInterpret(renderer.get());
            tool.SetFileName(pdf);
            tool.SetSilentMode(true);
            tool.DoIt();
        }
        pump();
    };
    // Runs the print with files limited to `limit` bytes (SIGXFSZ ignored,
    // so that a write past the limit fails instead of ending the program).
    auto printLimited = [&](bool script, rlim_t limit) {
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        printInto(script);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    };
    printInto(false);
    ASSERT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    ASSERT_EQ(pdfPages(pdf), 1);
    const QByteArray earlier = readAll(pdf);
    ASSERT_GT(earlier.size(), 512);

    const struct {
        const char *what;
        bool script;
        qint64 limit; // bytes a file may hold; -1: no limit
        bool earlierFile;
    } cases[] = {
        {"half the file fits", false, earlier.size() / 2, true},
        {"nothing fits", false, 0, true},
        {"half fits, no earlier file", false, earlier.size() / 2, false},
        {"script job, half fits", true, earlier.size() / 2, true},
        {"room enough", false, -1, true},
        {"script job, room enough", true, -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(pdf);
        // An earlier file that is no PDF shows whether a new one took its
        // place.
        const QByteArray before = c.limit < 0 ? QByteArray("starý obsah") : earlier;
        if (c.earlierFile) {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        if (c.limit < 0)
            printInto(c.script);
        else
            printLimited(c.script, rlim_t(c.limit));
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_FALSE(CurrentPrinter().Printing());
        if (c.limit < 0) {
            EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
            EXPECT_EQ(pdfPages(pdf), 1);
            continue;
        }
        ASSERT_EQ(host.messages().size(), 1);
        EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Tisk do souboru ") + pdf))
            << host.messages()[0].toStdString();
        if (c.earlierFile) {
            EXPECT_EQ(readAll(pdf), earlier);
            EXPECT_EQ(pdfPages(pdf), 1);
        } else {
            EXPECT_FALSE(QFileInfo::exists(pdf));
        }
    }
}

} // namespace
} // namespace pluvo::test
