// Files and folders through the tool library.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/script/tools/UrlDownload.h"
#include "platform/script/files/FolderEntries.h"
#include "platform/script/tools/t_FileTools.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace pluvo::test {
namespace {

// Each test gets its own fixture object and with it an empty scratch folder, so file names can be
// repeated from test to test.
class FileToolsTest : public ScriptTest {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // A failed ASSERT in here ends only this helper and not the calling test, which runs on with
    // the failure recorded.
    void write(const QString &name, const QByteArray &data) const
    {
        // Missing folders are made first, so a name such as "lhc/PHS/phs.ini" can be written at
        // once. An existing file is emptied before the data goes in.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A file that cannot be opened gives a marker text, which keeps a missing file apart from an
    // empty one.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<chybí>");
    }
    // Runs a tool line with the folder in place of "@".
    QString call(QString text) { return value(text.replace(QLatin1Char('@'), dir.path())); }

    // The folder is removed with its content when the fixture is destroyed.
    QTemporaryDir dir;
};

// The content covers all byte values, zero included, and differs from run to run, so a copy that
// treats data as text or stops at a zero byte shows up.
QByteArray bytes(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(QRandomGenerator::global()->bounded(256));
    return b;
}

TEST_F(FileToolsTest, CopyGoesToTheLastByte)
{
    // The sizes cover an empty file and both sides of 1024 and 65536, where a copy in blocks could
    // lose or repeat a byte. From the second round on the target already exists and is replaced.
    for (int size : {0, 1, 1023, 1024, 1025, 65536, 65537, 300000}) {
        const QByteArray data = bytes(size);
        write(QStringLiteral("zdroj.bin"), data);
        // TCopyFile answers an empty text on success and a code on failure.
        EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.bin', '@/cil.bin')")), QString()) << size;
        EXPECT_EQ(read(QStringLiteral("cil.bin")), data) << size;
    }
}

TEST_F(FileToolsTest, CopyFailuresAreCodedAndKeepTheTarget)
{
    write(QStringLiteral("cil.txt"), "puvodni");
    // Code 1 stands for a missing source. The existing target must keep its content, which is
    // checked after the other failures.
    EXPECT_EQ(call(QStringLiteral("TCopyFile('@/chybi.txt', '@/cil.txt')")), QStringLiteral("1"));
    write(QStringLiteral("zdroj.txt"), "novy");
    // Code 3 stands for a target that cannot be written, here because its folder does not exist.
    EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.txt', '@/neni/cil.txt')")), QStringLiteral("3"));
    // A folder where the file should go: nothing is written, nothing left.
    QDir().mkpath(path(QStringLiteral("slozka")));
    EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.txt', '@/slozka')")), QStringLiteral("3"));
    EXPECT_EQ(read(QStringLiteral("cil.txt")), QByteArray("puvodni"));
    // The list holds just the two files the test wrote, so no temporary file remains after the
    // failed copies.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"cil.txt", "zdroj.txt"}));
    pump();
    // Three copies failed but two protocol lines are expected, so a failure may be told by its
    // code alone. The lines arrive only once pump() has delivered the messages.
    EXPECT_EQ(mainTool->Protocol().size(), 2);
}

TEST_F(FileToolsTest, LargeCopyReportsProgress)
{
    write(QStringLiteral("velky.bin"), bytes(200000));
    // The tool is driven directly because the test needs its ProgressSize and InProgress, and the
    // same object serves both runs.
    TCopyFile copy;
    copy.SetFileName(path(QStringLiteral("velky.bin")));
    copy.SetFileName1(path(QStringLiteral("kopie.bin")));
    copy.SetProgressSize(100000);
    int progressMessages = 0;
    // The handler refers to a local counter, so it has to be taken off before the test returns.
    mainTool->SetProgressHandler([&](TPluvoMessage *m) {
        // Only a start message is cast to TProgressMessage; the other kinds are just counted.
        if (m->Message() == tm_StartProgress) {
            auto *p = static_cast<TProgressMessage *>(m);
            EXPECT_EQ(p->ProcessName(), QStringLiteral("Copy ") + path(QStringLiteral("velky.bin")));
            EXPECT_EQ(p->MaxProgress(), 200000);
        }
        ++progressMessages;
    });
    copy.DoIt();
    // The messages are delivered here, so the count is meaningful only after this call.
    pump();
    EXPECT_GT(progressMessages, 3);
    EXPECT_FALSE(copy.InProgress());
    // Below the size nothing is reported.
    progressMessages = 0;
    // The file has 200000 bytes: above the first limit of 100000, below this one of 300000.
    copy.SetProgressSize(300000);
    copy.DoIt();
    pump();
    EXPECT_EQ(progressMessages, 0);
    // Removing the handler ends its use of progressMessages, which dies with this test.
    mainTool->SetProgressHandler({});
}

TEST_F(FileToolsTest, DeleteRenameAndTests)
{
    write(QStringLiteral("a.txt"), "a");
    write(QStringLiteral("b.txt"), "b");
    EXPECT_EQ(call(QStringLiteral("TFileExists('@/a.txt')")), QStringLiteral("true"));
    // The two tests exclude each other: a folder is not a file for TFileExists, and a file is not
    // a folder for TDirectoryExists.
    EXPECT_EQ(call(QStringLiteral("TFileExists('@')")), QStringLiteral("false"));
    EXPECT_EQ(call(QStringLiteral("TDirectoryExists('@')")), QStringLiteral("true"));
    EXPECT_EQ(call(QStringLiteral("TDirectoryExists('@/a.txt')")), QStringLiteral("false"));

    // A rename onto an existing file fails and keeps both.
    EXPECT_EQ(call(QStringLiteral("TRenameFile('@/a.txt', '@/b.txt')")), QStringLiteral("2"));
    // Both contents are read back, since a rename that replaced its target would lose the text
    // "b".
    EXPECT_EQ(read(QStringLiteral("a.txt")), QByteArray("a"));
    EXPECT_EQ(read(QStringLiteral("b.txt")), QByteArray("b"));
    EXPECT_EQ(call(QStringLiteral("TRenameFile('@/chybi.txt', '@/c.txt')")), QStringLiteral("1"));
    EXPECT_EQ(call(QStringLiteral("TRenameFile('@/a.txt', '@/c.txt')")), QString());
    EXPECT_EQ(read(QStringLiteral("c.txt")), QByteArray("a"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a.txt"))));
    // Names are found without regard to letter case.
    EXPECT_EQ(call(QStringLiteral("TDeleteFile('@/C.TXT')")), QString());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.txt"))));
    // Deleting a file that does not exist counts as success and answers an empty text.
    EXPECT_EQ(call(QStringLiteral("TDeleteFile('@/chybi.txt')")), QString());
    pump();
    // Only the rename onto an existing file leaves a protocol line; the rename of a missing file
    // answers 1 without one.
    ASSERT_EQ(mainTool->Protocol().size(), 1);
    EXPECT_TRUE(mainTool->Protocol().first().contains(QStringLiteral("už existuje")));
}

TEST_F(FileToolsTest, NamePartsAndPaths)
{
    // This folder is the base for the path tools when a script gives no second argument.
    SetProgramFolder(QStringLiteral("/opt/vorem/"));
    // Both kinds of separator are understood and kept as written. The base matches in any letter
    // case and with or without its last separator, so '/DATA/kyr/x.qex' under '/data' gives
    // "kyr/x.qex". A path outside the base, or one already absolute, comes back unchanged.
    const char *cases[][2] = {
        {"TExtractFilePath('C:\\Data\\lhc\\ps.DB')", "C:\\Data\\lhc\\"},
        {"TExtractFileName('C:\\Data\\lhc\\ps.DB')", "ps.DB"},
        {"TExtractFilePath('/data/lhc/ps.DB')", "/data/lhc/"},
        {"TGetAbsoluteFilePath('KYR\\Model.qex', '/data/')", "/data/KYR\\Model.qex"},
        {"TGetAbsoluteFilePath('KYR/Model.qex')", "/opt/vorem/KYR/Model.qex"},
        {"TGetAbsoluteFilePath('/jinde/x.qex', '/data/')", "/jinde/x.qex"},
        {"TGetRelativeFilePath('KYR\\Model.qex', '/data')", "KYR\\Model.qex"},
        {"TGetRelativeFilePath('/DATA/kyr/x.qex', '/data')", "kyr/x.qex"},
        {"TGetRelativeFilePath('C:\\Data\\kyr\\x.qex', 'c:\\data\\')", "kyr\\x.qex"},
        {"TGetRelativeFilePath('/opt/vorem/KYR/a.qex')", "KYR/a.qex"},
        {"TGetRelativeFilePath('/jinde/a.qex', '/data')", "/jinde/a.qex"},
    };
    for (const auto &[line_, expected] : cases)
        EXPECT_EQ(value(QString::fromLatin1(line_)), QString::fromLatin1(expected)) << line_;
    // The program folder is held outside the fixture, so it is cleared before it can reach other
    // tests.
    SetProgramFolder(QString());

    // Here "0" means that the folder exists afterwards, so a second call for the same path
    // succeeds as well.
    EXPECT_EQ(call(QStringLiteral("TForceDirectories('@/a/b/c')")), QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("a/b/c"))).isDir());
    EXPECT_EQ(call(QStringLiteral("TForceDirectories('@/a/b/c')")), QStringLiteral("0"));
    EXPECT_EQ(call(QStringLiteral("TForceDirectories('')")), QStringLiteral("1"));
    write(QStringLiteral("soubor"), "x");
    // A plain file stands where a folder is needed, so the path cannot be made; an empty path
    // gives the same code.
    EXPECT_EQ(call(QStringLiteral("TForceDirectories('@/soubor/pod')")), QStringLiteral("1"));
}

TEST_F(FileToolsTest, CopyDirectoryCopiesTheTreeIntoTheTarget)
{
    write(QStringLiteral("lhc/ps.DB"), bytes(3000));
    write(QStringLiteral("lhc/PHS/phs.ini"), "[DATABASE]\n");
    write(QStringLiteral("lhc/PHS/hluboko/prazdny.txt"), "");
    // An empty folder has no file that would bring it along, so the copy has to create it for its
    // own sake.
    QDir().mkpath(path(QStringLiteral("lhc/prazdna")));
    QDir().mkpath(path(QStringLiteral("zaloha")));
    // The target folder must exist beforehand: it is not created, and code 2 is answered. A
    // missing source gives 1.
    EXPECT_EQ(call(QStringLiteral("TCopyDirectory('@/lhc', '@/chybi')")), QStringLiteral("2"));
    EXPECT_EQ(call(QStringLiteral("TCopyDirectory('@/chybi', '@/zaloha')")), QStringLiteral("1"));
    // A source given with a trailing separator is still copied under its name.
    EXPECT_EQ(call(QStringLiteral("TCopyDirectory('@/lhc\\', '@/zaloha')")), QStringLiteral("0"));
    // The tree arrives under the source's own name, as zaloha/lhc, and not spread directly into
    // zaloha.
    for (const char *name : {"ps.DB", "PHS/phs.ini", "PHS/hluboko/prazdny.txt"})
        EXPECT_EQ(read(QStringLiteral("zaloha/lhc/") + QString::fromLatin1(name)),
                  read(QStringLiteral("lhc/") + QString::fromLatin1(name)))
            << name;
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("zaloha/lhc/prazdna"))).isDir());
}

// A folder tree deeper than the walks' guard is not copied whole: the copy
// says so (code 3 and a protocol line) instead of answering "0"; a script
// reading such a folder, and its CheckSum, gets an error.
TEST_F(FileToolsTest, AFolderBelowTheDepthGuardIsAFailure)
{
    QString deep = QStringLiteral("hluboka");
    // The loop runs from 0 to kMaxFolderDepth + 1 inclusive and so adds kMaxFolderDepth + 2
    // levels, enough to pass the guard.
    for (int i = 0; i <= kMaxFolderDepth + 1; ++i)
        deep += QStringLiteral("/d");
    write(deep + QStringLiteral("/posledni.txt"), "x");
    // This second file lies at the top of the tree, within reach of the copy.
    write(QStringLiteral("hluboka/prvni.txt"), "y");
    QDir().mkpath(path(QStringLiteral("zaloha")));
    EXPECT_EQ(call(QStringLiteral("TCopyDirectory('@/hluboka', '@/zaloha')")), QStringLiteral("3"));
    // Code 3 does not mean that nothing was copied: what was reached before the guard stays in the
    // target.
    EXPECT_EQ(read(QStringLiteral("zaloha/hluboka/prvni.txt")), QByteArray("y"));
    pump();
    ASSERT_EQ(mainTool->Protocol().size(), 1);
    EXPECT_TRUE(mainTool->Protocol().first().contains(QStringLiteral("hlouběji než 256 úrovní")))
        << mainTool->Protocol().first().toStdString();

    // The checksum reports the folder at which it gave up through this text, and an empty text
    // means the whole tree was read.
    QString tooDeep;
    DirectoryCheckSum(path(QStringLiteral("hluboka")), &tooDeep);
    EXPECT_TRUE(tooDeep.endsWith(QStringLiteral("/d")));
    write(QStringLiteral("melka/a.txt"), "z");
    // The same variable still holds the path from the deep tree, so the call has to empty it when
    // the tree is shallow.
    DirectoryCheckSum(path(QStringLiteral("melka")), &tooDeep);
    EXPECT_TRUE(tooDeep.isEmpty());

    errors.clear();
    run(QStringLiteral("s:TDirectoryElement = CREATE(TDirectoryElement, s)\n"
                       "s.FileName = '%1'\n"
                       "n:STRING = 'nedosaženo'")
            .arg(path(QStringLiteral("hluboka"))));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 2);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_TRUE(errors[0].text.contains(QStringLiteral("hlouběji než 256 úrovní")));
}

// Copies and downloads go through a temporary file renamed over the target:
// a target that is not a plain file (a FIFO, a device) or has further hard
// links is refused and left as it is.
TEST_F(FileToolsTest, ATargetThatIsNoPlainFileIsRefused)
{
    write(QStringLiteral("zdroj.txt"), "novy");
    write(QStringLiteral("puvodni.txt"), "puvodni");
    const QString fifo = path(QStringLiteral("fronta"));
    // A FIFO has a name in the folder but no content to replace; a rename over it would turn it
    // into a plain file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = path(QStringLiteral("odkaz.txt"));
    // This link is symbolic while the next one is hard, so puvodni.txt then has two hard names and
    // one symbolic one.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("puvodni.txt")), path(QStringLiteral("symbolicky.txt"))));
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("puvodni.txt"))).constData(),
                     QFile::encodeName(link).constData()),
              0);
    struct Case {
        const char *target;
        const char *reason;
    };
    // The symbolic link is refused for the hard links of the file it leads to, which shows that
    // the check follows it to that file.
    const Case refused[] = {
        {"@/fronta", "cíl není obyčejný soubor"},
        {"/dev/null", "cíl není obyčejný soubor"},
        {"@/odkaz.txt", "cíl má další pevné odkazy"},
        {"@/symbolicky.txt", "cíl má další pevné odkazy"},
    };
    for (const Case &c : refused) {
        // The protocol is emptied for each case, so that exactly one line, with this target's
        // reason, can be expected.
        mainTool->ClearProtocol();
        EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.txt', '%1')").arg(QString::fromUtf8(c.target))),
                  QStringLiteral("3"))
            << c.target;
        pump();
        ASSERT_EQ(mainTool->Protocol().size(), 1) << c.target;
        EXPECT_TRUE(mainTool->Protocol().first().endsWith(QString::fromUtf8(c.reason))) << c.target;
        QString error;
        // The error must name the target and not a failed connection, so the download has to look
        // at the target first.
        EXPECT_FALSE(DownloadUrlWithCurl(QStringLiteral("http://127.0.0.1:9/x"),
                                         QString::fromUtf8(c.target).replace(QLatin1Char('@'), dir.path()),
                                         error))
            << c.target;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
    // The FIFO must still be there as a FIFO, not replaced by a file of the same name.
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_EQ(read(QStringLiteral("puvodni.txt")), QByteArray("puvodni"));
    // Seven bytes are the length of "puvodni"; the refused source "novy" has four.
    EXPECT_EQ(QFileInfo(link).size(), 7);
    // A plain file with one name is replaced as before.
    EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.txt', '@/novy.txt')")), QString());
    // The first call creates the file and the second replaces it, so the check for further links
    // does not stop an ordinary overwrite.
    EXPECT_EQ(call(QStringLiteral("TCopyFile('@/zdroj.txt', '@/novy.txt')")), QString());
    EXPECT_EQ(read(QStringLiteral("novy.txt")), QByteArray("novy"));
}

} // namespace
} // namespace pluvo::test
