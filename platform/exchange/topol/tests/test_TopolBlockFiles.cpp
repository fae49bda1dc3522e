// The files of a block folder: record files read whole, the strings file in
// step with the text records, the settings of INFO.TXT, a new block's
// header files and blocks written from a text description.

#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace pluvo;
using namespace pluvo::topol;

namespace {

// A file that can't be opened comes back as empty bytes, the same as an empty file, so only a
// comparison with non-empty bytes also proves that the file exists.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves this helper alone: the failure is recorded, but the calling test runs on.
// WriteOnly truncates an existing file and keeps it the same file on disk, which the in-place
// rewrite below depends on; the destructor closes it, so the bytes are out before the next read.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TopolRecordFile, CountIgnoresATrailingPartialRecord)
{
    const RecordFile empty(QByteArray(), TLin::kSize);
    EXPECT_EQ(empty.Count(), 0);
    const RecordFile headerOnly(QByteArray(TLin::kSize, '\0'), TLin::kSize);
    EXPECT_EQ(headerOnly.Count(), 1);
    // One byte short of three records: two whole ones count, and the remaining kSize - 1 bytes are
    // reported as trailing.
    const RecordFile cut(QByteArray(3 * TBod::kSize - 1, '\0'), TBod::kSize);
    EXPECT_EQ(cut.Count(), 2);
    EXPECT_EQ(cut.TrailingBytes(), TBod::kSize - 1);

    QTemporaryDir dir;
    // A missing file gives no value at all, unlike the empty file above, which is a valid
    // RecordFile with no records.
    EXPECT_FALSE(RecordFile::Load(dir.filePath(QStringLiteral("TN.LIN")), TLin::kSize).has_value());
}

TEST(TopolRecordFile, BlockFilesAreFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("tn.lin")), QByteArray(TLin::kSize * 2, '\0'));
    // The folder as a stored path gives it, with backslashes.
    const QString folder = QString(dir.path()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Two things must work here: the backslashes have to be turned back into separators, and the
    // lower-case file on disk has to be found under the name in kFileLin.
    const auto file = RecordFile::Load(BlockFilePath(folder, kFileLin), TLin::kSize);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Count(), 2);
}

// A file kept by a reader of the block is answered again only while the
// file at its path is the one read; every change of it is read anew.
TEST(TopolLoadedFiles, AKeptFileIsAnsweredUntilTheFileChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TN.LIN"));
    // Each version of the file is filled with its own letter, so the first byte of a loaded record
    // tells which version answered.
    const QByteArray read(2 * TLin::kSize, 'a');
    struct Change {
        const char *what;
        std::function<void()> make;
        int count;  // records of the next load
        char first; // its first byte
    };
    // The order matters, as each change starts from the file the one before it left: two records
    // of 'b', then three of 'c', then three of 'd'. The kept bytes are still 'a' when the file
    // grows.
    const std::vector<Change> changes = {
        // The same bytes rewritten in place, its time put back: the same
        // version to any look, the kept bytes answer.
        {"rewritten, time put back",
         [&] {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
             writeFile(path, QByteArray(2 * TLin::kSize, 'b'));
             // utimensat takes the access time first, then the modification time, both to the
             // nanosecond. Size, file and modification time then match the kept version, so 'a' is
             // expected although the disk holds 'b'. The system still moves the inode's change
             // time, so a check that included it would fail this case.
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         2, 'a'},
        {"grown", [&] { writeFile(path, QByteArray(3 * TLin::kSize, 'c')); }, 3, 'c'},
        // Another file of the same size put in its place (a save by rename).
        {"replaced",
         [&] {
             const QString other = dir.filePath(QStringLiteral("other"));
             // The size equals that of the grown file, so size alone can't reveal this change; the
             // rename brings in a different inode.
             writeFile(other, QByteArray(3 * TLin::kSize, 'd'));
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
         },
         3, 'd'},
    };
    writeFile(path, read);
    writeFile(dir.filePath(QStringLiteral("tn.are")), QByteArray(TLin::kSize, 'x'));
    // kFileCrd is listed although no such file is written, so that a failed load of a listed name
    // can be tested as well.
    LoadedFiles files{kFileLin, kFileCrd, kFileAre};
    LoadedFiles linesOnly{kFileLin};
    {
        // Loads name no cache: they go through the LoadedFiles whose Use is alive, so the lifetime
        // of this object decides what is kept.
        LoadedFiles::Use use(files);
        const auto first = RecordFile::Load(path, TLin::kSize);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->Count(), 2);
        // A missing file is none and is not kept.
        EXPECT_FALSE(RecordFile::Load(dir.filePath(QStringLiteral("TN.CRD")), TBod::kSize).has_value());
        // Names are compared without regard to case.
        EXPECT_TRUE(RecordFile::Load(dir.filePath(QStringLiteral("tn.are")), TLin::kSize).has_value());
        // A file of another name than those kept is read and let go.
        LoadedFiles::Use inner(linesOnly);
        // The inner Use takes over from the outer one until the block ends. Its list holds only
        // the line file, so this load succeeds but adds nothing to linesOnly.
        EXPECT_TRUE(RecordFile::Load(dir.filePath(QStringLiteral("tn.are")), TLin::kSize).has_value());
    }
    // The two are the line file and the area file; the failed coordinate load left no entry. The
    // count is taken after the Use has ended, so kept files outlive it.
    EXPECT_EQ(files.Count(), 2);
    EXPECT_EQ(linesOnly.Count(), 0);
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        LoadedFiles::Use use(files);
        const auto again = RecordFile::Load(path, TLin::kSize);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->Count(), change.count);
        EXPECT_EQ(again->Record(0)[0], change.first);
    }
    // Still two after three rounds: a changed file takes the place of its old entry and doesn't
    // add another.
    EXPECT_EQ(files.Count(), 2);
    // Outside a Use the file on disk is read, and nothing is kept.
    files.Clear();
    writeFile(path, QByteArray(TLin::kSize, 'e'));
    const auto plain = RecordFile::Load(path, TLin::kSize);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->Record(0)[0], 'e');
    EXPECT_EQ(files.Count(), 0);
}

TEST(TopolTextLines, LinesStayInStepAndKeepTheirBytes)
{
    // Three CRLF endings and a last line without one make four strings. The blank second line must
    // keep its place, or every later string would move to the wrong record number.
    const QStringList lines = SplitTextLines(QByteArray("hlavicka\r\n\r\nLes \x81\x9a\r\nposledni"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("hlavicka"));
    EXPECT_EQ(lines[1], QString()); // an empty line is a record's string too
    EXPECT_EQ(lines[3], QStringLiteral("posledni"));
    // Every byte comes back unchanged, the undefined 0x81 of Windows-1250
    // included.
    EXPECT_EQ(TextLineBytes(lines[2]), QByteArray("Les \x81\x9a\r\n"));
    // A bare LF ends a line too, and an ending at the very end of the file opens no further empty
    // string.
    EXPECT_EQ(SplitTextLines(QByteArray("a\nb\n")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(SplitTextLines(QByteArray()).isEmpty());
}

TEST(TopolBlockInfo, SettingsByKey)
{
    // A row that leaves out one of the two keys expects its default, kWcsJtsk or cpIBM, so the
    // rows also show that one setting doesn't disturb the other.
    struct Case {
        const char *what;
        const char *content;
        int system;
        TCodePage codePage;
    } const cases[] = {
        {"empty file", "", kWcsJtsk, cpIBM},
        {"867", "CODEPAGE=867\r\n", kWcsJtsk, cpKamenickych},
        {"1", "CODEPAGE=1\r\n", kWcsJtsk, cpKamenickych},
        {"2", "CODEPAGE=2\r\n", kWcsJtsk, cpLatin2},
        {"852", "codepage=852\r\n", kWcsJtsk, cpLatin2},
        {"1250", "CodePage=1250\r\n", kWcsJtsk, cpWindows},
        {"not an integer", "CODEPAGE=abc\r\n", kWcsJtsk, cpIBM},
        {"other number", "CODEPAGE=437\r\n", kWcsJtsk, cpIBM},
        {"gauss-kruger with blanks", "SOURADNYSYSTEM=  gauss-kruger \r\n", kWcsGaussKruger, cpIBM},
        {"JTSK", "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=1250\r\n", kWcsJtsk, cpWindows},
        {"first line of a key counts", "SOURADNYSYSTEM=JTSK\nSOURADNYSYSTEM=GAUSS-KRUGER\nCODEPAGE=2\nCODEPAGE=1250\n",
         kWcsJtsk, cpLatin2},
        {"lines without equals sign are skipped", "[blok]\nGAUSS-KRUGER\nSOURADNYSYSTEM=GAUSS-KRUGER\n",
         kWcsGaussKruger, cpIBM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This constructor stops at the first NUL, so the content with NUL characters can't be a
        // row of the table and is checked separately below with QByteArrayLiteral, which keeps
        // them.
        const TBlockInfo info = ParseBlockInfo(QByteArray(c.content));
        EXPECT_EQ(info.CoordinateSystem, c.system);
        EXPECT_EQ(info.CodePage, c.codePage);
    }
    // NUL characters around the value are trimmed like blanks.
    EXPECT_EQ(ParseBlockInfo(QByteArrayLiteral("SOURADNYSYSTEM=\0GAUSS-KRUGER\0\0\r\n")).CoordinateSystem,
              kWcsGaussKruger);
}

TEST(TopolBlockInfo, RectangleIsReadNegatedInOrder)
{
    // For values a b c d the corners are MinX = -c, MinY = -d, MaxX = -a, MaxY = -b, so 10 20 30
    // 40 gives -30, -40, -10, -20. The corners aren't sorted: with d missing, MinY is 0 and lies
    // above MaxY = -20.
    struct Case {
        const char *value;
        bool has;
        double minX, minY, maxX, maxY;
    } const cases[] = {
        {"10 20 30 40", true, -30, -40, -10, -20},
        {"10 20 30", true, -30, 0, -10, -20},
        {"10;20|30 , 40", true, -30, -40, -10, -20},
        {"-10.5 +20 3e2 .5", true, -300, -0.5, 10.5, -20},
        {"10 20 - 40", true, 0, 0, -10, -20}, // "-" alone is no number: it and all after are 0
        {"0 20 0 40", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"abc", false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const TBlockInfo info = ParseBlockInfo(QByteArray("OPSANYOBDELNIKBLOKU=") + c.value + "\r\n");
        // In "0 20 0 40" both x values are zero: that counts as no rectangle, and the y values 20
        // and 40 are dropped too.
        EXPECT_EQ(info.HasRectangle, c.has);
        EXPECT_EQ(info.MinX, c.minX);
        EXPECT_EQ(info.MinY, c.minY);
        EXPECT_EQ(info.MaxX, c.maxX);
        EXPECT_EQ(info.MaxY, c.maxY);
    }
}

TEST(TopolBlockInfo, MissingFileGivesTheDefaults)
{
    QTemporaryDir dir;
    TBlockInfo info = ReadBlockInfo(dir.path());
    EXPECT_EQ(info.CoordinateSystem, kWcsJtsk);
    EXPECT_FALSE(info.HasRectangle);
    EXPECT_EQ(info.CodePage, cpIBM);

    writeFile(dir.filePath(QStringLiteral("info.txt")), "SOURADNYSYSTEM=GAUSS-KRUGER\r\nCODEPAGE=852\r\n");
    // The folder is accepted with a trailing slash as well as without, and INFO.TXT is found under
    // its lower-case name.
    info = ReadBlockInfo(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(info.CoordinateSystem, kWcsGaussKruger);
    EXPECT_EQ(info.CodePage, cpLatin2);
}

TEST(TopolNewBlock, SixFilesWithTheirHeaderRecords)
{
    QTemporaryDir dir;
    // Neither a nor b exists yet, so creating the block must make the parent folders too.
    const QString folder = dir.filePath(QStringLiteral("a/b/NOVY.BLK"));
    QString error;
    ASSERT_TRUE(CreateNewBlock(folder, &error)) << error.toStdString();

    EXPECT_EQ(readAll(folder + QStringLiteral("/TN.CRD")), QByteArray(12, '\0'));
    const QByteArray lin = readAll(folder + QStringLiteral("/TN.LIN"));
    ASSERT_EQ(lin.size(), TLin::kSize);
    // The byte set in the header record sits at a different offset in each kind of file: 7 for
    // lines and points, 6 for areas, 11 for texts. For lines, DecodeLin reads that record as
    // deleted, so record 0 is never taken for a real line.
    EXPECT_EQ(lin[7], char(1));
    EXPECT_TRUE(DecodeLin(lin.constData()).Deleted());
    const QByteArray are = readAll(folder + QStringLiteral("/TN.ARE"));
    ASSERT_EQ(are.size(), TPlocha::kSize);
    EXPECT_EQ(are[6], char(4));
    const QByteArray pnt = readAll(folder + QStringLiteral("/TN.PNT"));
    ASSERT_EQ(pnt.size(), TBod::kSize);
    EXPECT_EQ(pnt[7], char(1));
    const QByteArray tbx = readAll(folder + QStringLiteral("/TN.TBX"));
    ASSERT_EQ(tbx.size(), TNapis::kSize);
    EXPECT_EQ(tbx[11], char(1));
    // The header line stands for record 0 of TN.TBX, so the string of text n is line n counted
    // from zero.
    EXPECT_EQ(readAll(folder + QStringLiteral("/TN.TTX")),
              QByteArray("Pluvo-export pro Topol (2002) ... soubor textu pro blok ") + folder.toLatin1() + "\r\n");
}

TEST(TopolNewBlock, AFolderThatCannotBeMadeIsACzechError)
{
    QTemporaryDir dir;
    // A plain file stands where the parent folder would have to be, so creation fails whatever
    // rights the user running the test has.
    writeFile(dir.filePath(QStringLiteral("soubor")), "x");
    QString error;
    EXPECT_FALSE(CreateNewBlock(dir.filePath(QStringLiteral("soubor/BLOK.BLK")), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nelze vytvořit složku bloku"))) << error.toStdString();
}

TEST(TopolBlockBuilder, DescriptionGivesRecordsAtTheirNumbers)
{
    test::TopolBlockBuilder builder;
    QString error;
    ASSERT_TRUE(builder.Parse(QStringLiteral(
        "# a square of two lines, one area, a point and a text\n"
        "info SOURADNYSYSTEM=GAUSS-KRUGER\n"
        "lin 1 0,0 0,10 10,10 left=1 ln+=3 pr-=3 druh=5\n"
        "lin 3 10,10 10,0 0,0 left=1 attr=0\n"
        "are 1 5,5 prvni=1 vymera=100\n"
        "pnt 2 600000,1100000 znacka=1004\n"
        "txt 1 3,4 Hájovna U Buku | height=2.5\n"),
        &error)) << error.toStdString();

    const RecordFile lin(builder.FileBytes(kFileLin), TLin::kSize);
    // The highest line number is 3, and with the header record 0 that makes four records; the
    // unused number 2 is filled with a deleted one.
    ASSERT_EQ(lin.Count(), 4);
    EXPECT_TRUE(DecodeLin(lin.Record(0)).Deleted());
    EXPECT_TRUE(DecodeLin(lin.Record(2)).Deleted()); // the gap
    const TLin first = DecodeLin(lin.Record(1));
    EXPECT_EQ(first.Cislo, 1);
    EXPECT_EQ(first.Druh, 5);
    EXPECT_EQ(first.PrvniSour, 1);
    EXPECT_EQ(first.PosledniSour, 3);
    // The length is summed from the points: 10 from 0,0 to 0,10 and 10 more to 10,10.
    EXPECT_EQ(first.Delka, 20);
    // ln+=3 fills Levou.Nohou and pr-=3 fills Pravou.Rukou; the number goes to Koho and the sign
    // to Zaruku, plus being true. A link that isn't described holds -1.
    EXPECT_EQ(first.DrziSe.Levou.Nohou.Koho, 3);
    EXPECT_TRUE(first.DrziSe.Levou.Nohou.Zaruku);
    EXPECT_EQ(first.DrziSe.Pravou.Rukou.Koho, 3);
    EXPECT_FALSE(first.DrziSe.Pravou.Rukou.Zaruku);
    EXPECT_EQ(first.DrziSe.Levou.Rukou.Koho, -1);
    const TLin third = DecodeLin(lin.Record(3));
    EXPECT_EQ(third.PrvniSour, 4);
    EXPECT_EQ(third.PosledniSour, 6);

    const RecordFile crd(builder.FileBytes(kFileCrd), TSour::kSize);
    ASSERT_EQ(crd.Count(), 7);
    EXPECT_EQ(DecodeSour(crd.Record(2)).X, 10);

    const RecordFile pnt(builder.FileBytes(kFilePnt), TBod::kSize);
    ASSERT_EQ(pnt.Count(), 3);
    EXPECT_EQ(DecodeBod(pnt.Record(2)).Znacka, 1004);
    EXPECT_TRUE(DecodeBod(pnt.Record(1)).Deleted());

    const QStringList strings = SplitTextLines(builder.FileBytes(kFileTtx));
    const RecordFile tbx(builder.FileBytes(kFileTbx), TNapis::kSize);
    ASSERT_EQ(strings.size(), tbx.Count());
    // The string runs from after the coordinates to the bar, without the blanks around it; the
    // options such as height follow the bar.
    EXPECT_EQ(strings[1], QStringLiteral("Hájovna U Buku"));
    EXPECT_EQ(DecodeNapis(tbx.Record(1)).Height, 2.5);

    EXPECT_EQ(ParseBlockInfo(builder.FileBytes(kFileInfo)).CoordinateSystem, kWcsGaussKruger);

    QTemporaryDir dir;
    ASSERT_TRUE(builder.Write(dir.path()));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("TN.LIN"))), builder.FileBytes(kFileLin));

    // A fresh builder keeps the records above out of this parse. The pair 0,0 is accepted, so the
    // message must name the second pair, with lines counted from 1.
    EXPECT_FALSE(test::TopolBlockBuilder().Parse(QStringLiteral("lin 1 0,0 x,1"), &error));
    EXPECT_EQ(error, QStringLiteral("řádek 1: souřadnice x,1"));
}
