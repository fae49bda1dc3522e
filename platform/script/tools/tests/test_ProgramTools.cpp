// Programs, help files, downloads and the printer through the tool library.

#include "platform/script/testing/LoopbackServer.h"
#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/script/tools/MainToolServices.h"
#include "platform/script/tools/UrlDownload.h"
#include "platform/script/tools/t_ProgramTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// Runs the tools that reach outside the program, with the outside replaced: a recording launcher
// in every test, and a download hook or a printer source where a test sets one. Other downloads go
// to a local server or to addresses that must fail. Tests compare what was launched, which files
// exist and what the tool returned, then call pump() before reading the protocol for the error
// lines. The replacements are set through free functions and outlast a test, so TearDown clears
// them.
class ProgramToolsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The launcher captures the fixture, so it must not stay installed after the fixture is
        // gone. A program whose name contains neni plays the one that cannot be started.
        SetProgramLauncher([this](const QString &program, const QStringList &arguments) {
            // The bar after the program is written even without arguments, so TRunProcess('mapa')
            // is recorded as "mapa|".
            launched << program + QLatin1Char('|') + arguments.join(QLatin1Char('|'));
            return !program.contains(QStringLiteral("neni"));
        });
    }
    void TearDown() override
    {
        SetProgramLauncher({});
        SetDownloadHook({});
        SetPrinterPageSource({});
        ScriptTest::TearDown();
    }
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<chybí>");
    }

    QStringList launched;
    QTemporaryDir dir;
};

TEST_F(ProgramToolsTest, ProgramsAndDocumentsAreStartedDetached)
{
    line(QStringLiteral("TRunProcess('mapa', '/data/lhc x.zpr')"));
    line(QStringLiteral("TRunProcess('mapa')"));
    line(QStringLiteral("TRunProcess('', '/data/zprava.pdf')"));
    line(QStringLiteral("TRunProcess()"));
    line(QStringLiteral("THTMLHelp('/data/napoveda.chm')"));
    // The path with a space arrives as one argument; a split would show an extra bar. With an
    // empty program the document goes to xdg-open, as help files do, and the call with no
    // parameters at all launches nothing.
    EXPECT_EQ(launched, (QStringList{"mapa|/data/lhc x.zpr", "mapa|", "xdg-open|/data/zprava.pdf",
                                     "xdg-open|/data/napoveda.chm"}));
    // A program that cannot be started is named in the protocol.
    line(QStringLiteral("TRunProcess('neni')"));
    pump();
    EXPECT_EQ(mainTool->Protocol(), QStringList{QStringLiteral("Program neni nelze spustit")});
}

TEST_F(ProgramToolsTest, DownloadsFromALoopbackServer)
{
    LoopbackServer server;
    // The body mixes non-ASCII bytes with 100000 more, so a changed encoding or a cut transfer
    // would fail the comparison.
    const QByteArray body = QByteArray("dlaždice ") + QByteArray(100000, 'x');
    server.serve(QStringLiteral("/dlazdice.png"), body);
    const QString target = dir.filePath(QStringLiteral("dlazdice.png"));
    const QString call = QStringLiteral("TWGet('%1', '%2')");
    EXPECT_EQ(value(call.arg(server.url(QStringLiteral("/dlazdice.png")), target)), QStringLiteral("1"));
    EXPECT_EQ(read(target), body);

    // A failure leaves the file that was there and says why.
    EXPECT_EQ(value(call.arg(server.url(QStringLiteral("/chybi.png")), target)), QStringLiteral("0"));
    EXPECT_EQ(read(target), body);
    EXPECT_EQ(value(call.arg(QStringLiteral("gopher://127.0.0.1/x"), target)), QStringLiteral("0"));
    EXPECT_EQ(value(call.arg(server.url(QStringLiteral("/dlazdice.png")),
                             dir.filePath(QStringLiteral("neni/a.png")))),
              QStringLiteral("0"));
    pump();
    const QStringList protocol = mainTool->Protocol();
    // The successful download adds no line; the three failures add one each, in the order of the
    // calls.
    ASSERT_EQ(protocol.size(), 3);
    EXPECT_TRUE(protocol[0].endsWith(QStringLiteral("server odpověděl chybou 404")))
        << protocol[0].toStdString();
    EXPECT_TRUE(protocol[1].endsWith(QStringLiteral("adresa není platná"))) << protocol[1].toStdString();
    EXPECT_TRUE(protocol[2].contains(QStringLiteral("nelze vytvořit"))) << protocol[2].toStdString();
    // The failed attempts must leave nothing behind, not even a partial file under another name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dlazdice.png")});
}

TEST_F(ProgramToolsTest, DownloadThatStallsOrFindsNobodyEndsWithAnError)
{
    QString error;
    const QString target = dir.filePath(QStringLiteral("x.bin"));
    DownloadOptions quick;
    // Shortens the wait, as the server never completes this answer.
    quick.stallTimeoutSeconds = 1;
    {
        LoopbackServer server;
        // The download function is called directly here, because the script tool has no parameter
        // for the timeout.
        EXPECT_FALSE(DownloadUrlWithCurl(server.url(QStringLiteral("/stall")), target, error, quick));
        EXPECT_TRUE(error.contains(QStringLiteral("vypršel čas"))) << error.toStdString();
    }
    // A stalled transfer must not leave a target file that could pass for a finished one.
    EXPECT_FALSE(QFile::exists(target));
    // A port nobody listens on.
    EXPECT_FALSE(DownloadUrlWithCurl(QStringLiteral("http://127.0.0.1:1/x"), target, error));
    EXPECT_TRUE(error.contains(QStringLiteral("server není dostupný"))) << error.toStdString();
    EXPECT_FALSE(DownloadUrlWithCurl(QString(), target, error));
    EXPECT_TRUE(error.contains(QStringLiteral("prázdná")));
}

TEST_F(ProgramToolsTest, TheHostsDownloadHookGoesFirst)
{
    QStringList asked;
    // The hook's answer is final: its return value becomes the tool's result, and the made-up host
    // mapy is never contacted.
    SetDownloadHook([&](const QString &url, const QString &file, QString &error) {
        asked << url + QLatin1Char('>') + file;
        error = QStringLiteral("hostitel odmítl");
        return url.endsWith(QLatin1Char('1'));
    });
    EXPECT_EQ(value(QStringLiteral("TWGet('http://mapy/1', '/tmp/a')")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("TWGet('http://mapy/2', '/tmp/b')")), QStringLiteral("0"));
    EXPECT_EQ(asked, (QStringList{"http://mapy/1>/tmp/a", "http://mapy/2>/tmp/b"}));
    pump();
    // The hook sets an error text on both calls, but only the refused one reaches the protocol.
    EXPECT_EQ(mainTool->Protocol(), QStringList{QStringLiteral("hostitel odmítl")});
}

TEST_F(ProgramToolsTest, PrinterPageGoesIntoACoordinate)
{
    QString spool;
    SetPrinterPageSource([&](const QString &file) {
        spool = file;
        return std::optional<QSizeF>(QSizeF(200.5, 287));
    });
    TPrinterInfo info;
    info.DoIt();
    // With no output given, the tool creates a coordinate, and the caller has to delete it.
    auto *made = dynamic_cast<T2DCoordinate *>(info.Output());
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->GetX(), 200.5);
    EXPECT_DOUBLE_EQ(made->GetY(), 287);
    // The job would go into a temporary file, not into the program's folder.
    EXPECT_TRUE(spool.startsWith(QDir::tempPath())) << spool.toStdString();
    EXPECT_FALSE(spool.startsWith(ProgramFolder()));
    EXPECT_FALSE(QFile::exists(spool));
    delete made;

    T2DCoordinate given;
    // A coordinate given as output is filled in place and not replaced by a new one.
    info.SetOutput(&given);
    info.DoIt();
    EXPECT_EQ(info.Output(), &given);
    EXPECT_DOUBLE_EQ(given.GetY(), 287);
    // Another kind of element is left alone.
    TStringEntity other;
    info.SetOutput(&other);
    info.DoIt();
    EXPECT_EQ(info.Output(), &other);

    // No printer: the coordinate keeps its values, the protocol says why.
    SetPrinterPageSource({});
    // Differs from the earlier width of 200.5, so an unwanted overwrite would be noticed.
    given.SetX(1);
    info.SetOutput(&given);
    info.DoIt();
    EXPECT_DOUBLE_EQ(given.GetX(), 1);
    pump();
    // This is the only line, so the earlier runs, including the one with the other kind of
    // element, reported nothing.
    EXPECT_EQ(mainTool->Protocol(), QStringList{QStringLiteral("Tiskárna není k dispozici")});
}

} // namespace
} // namespace pluvo::test
