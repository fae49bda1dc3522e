// The readers of exchange-standard files: rows and values as the format
// defines them, the end of the data, a row read again from its remembered
// start, and the code-list files.

#include "forest/unit/sources/PrenasecZeStandardu.h"
#include "forest/unit/tests/FstFixture.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace fst::testing;

// Writes small exchange-standard files into a temporary folder and reads them with the reader for
// data files and the reader for code lists, comparing rows, counts and messages. The header is
// read when a reader is constructed; NactiRadek then fetches one row at a time into the holder
// returned by NosicHlavicka. Konec has to be asked after each fetch and before the values are
// used, and once a data reader is at its end its compartment number is 32000. The scripted host
// collects the messages, so a test can also require that there are none.
class FstReaderTest : public ::testing::Test {
protected:
    // Returns the full path for a reader. A test that has two readers at once gives the second
    // file another name.
    QString put(const QByteArray &bytes, const char *name = "PP.FST")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    // Copies the current row in column order. The copy is needed because the next NactiRadek
    // writes into the same holder.
    static QStringList values(TPrenasecZeStandarduData &r)
    {
        QStringList out;
        for (int i = 0; i < r.NosicHlavicka()->GetCount(); ++i)
            out << r.NosicHlavicka()->GetString(i);
        return out;
    }

    // Every row the calling order of a data reader delivers.
    static QList<QStringList> allRows(TPrenasecZeStandarduData &r)
    {
        QList<QStringList> rows;
        r.NactiRadek();
        // The limit of 100 rows turns a reader that never reaches its end into a failed comparison
        // instead of an endless loop.
        while (!r.Konec() && rows.size() < 100) {
            rows << values(r);
            r.NactiRadek();
        }
        return rows;
    }

    QTemporaryDir dir;
    port::ScriptedHost host;
};

TEST_F(FstReaderTest, RowsAreSplitAsTheFormatSays)
{
    const QByteArray long2000(2000, 'x');
    struct Case {
        const char *name;
        QByteArray file;
        QList<QStringList> rows;
    };
    // The number after the rows is the count stated in the header: 2 over three rows delivers two,
    // 5 over two rows ends with the file. In the case of the value cut after 2000 characters the
    // cut falls just before a separator, so the third value starts at that separator and is empty,
    // and the 3 is not reached.
    const std::vector<Case> cases = {
        {"plain rows", dataFile({"ODD", "DIL", "POR"}, {"1;a;1", "2;b;3"}), {{"1", "a", "1"}, {"2", "b", "3"}}},
        {"adjacent separators are an empty value", dataFile({"ODD", "DIL", "POR"}, {";;7", "1;;"}),
         {{"", "", "7"}, {"1", "", ""}}},
        // A short row runs on into the next line (its line end dropped); the
        // last column then ends at the separator.
        {"short row runs on", dataFile({"A", "B", "C"}, {"1;2", "3;4;5"}, 1), {{"1", "23", "4"}}},
        {"value cut after 2000 characters",
         dataFile({"A", "B", "C"}, {"1;" + long2000 + ";3"}), {{"1", QString(2000, u'x'), ""}}},
        {"2001st character starts the next value", dataFile({"A", "B"}, {long2000 + "yz"}),
         {{QString(2000, u'x'), "yz"}}},
        {"lone LF inside a value dropped", dataFile({"A", "B"}, {"a\nb;c"}), {{"ab", "c"}}},
        {"other separator", dataFile({"A", "B"}, {"1|2;3"}, -1, '|'), {{"1", "2;3"}}},
        {"more rows than counted", dataFile({"A"}, {"1", "2", "3"}, 2), {{"1"}, {"2"}}},
        {"fewer rows than counted end with the file", dataFile({"A"}, {"1", "2"}, 5), {{"1"}, {"2"}}},
        {"no rows", dataFile({"A"}, {}), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPrenasecZeStandarduData r(put(c.file));
        EXPECT_EQ(allRows(r), c.rows);
        EXPECT_TRUE(r.Konec());
        // The number at the end is 32000 also for files without an ODD column, whose rows are
        // otherwise numbered 0.
        EXPECT_EQ(r.CisloOddeleni(), 32000);
    }
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(FstReaderTest, HeaderGivesSeparatorsColumnsAndTheirSlots)
{
    // Names are upper-cased; a name given twice is found at its first place;
    // the count lines take their digits only.
    const QByteArray file = "|junk\r\n+more\r\nN=4 \r\nodd\r\nLHC_KOD\r\nOdd\r\nVLASTNI\r\nrows: 1\r\n5|123|9|x\r\n";
    TPrenasecZeStandarduData r(put(file));
    EXPECT_EQ(r.FOddelovacPropert, QStringLiteral("|"));
    EXPECT_EQ(r.FOddelovacMeziNasobnymiHodnotami, QStringLiteral("+"));
    // Digits are picked out of the surrounding text: "N=4 " gives 4 and "rows: 1" gives 1.
    EXPECT_EQ(r.FPocetHodnotHlavicky, 4);
    EXPECT_EQ(r.FPocetDatovychRadku, 1);
    EXPECT_EQ(r.NosicHlavicka()->GetNameAtIndex(2), QStringLiteral("ODD"));
    // ODD stands at 0 and again at 2; the slot points to the first, so the row's number below is 5
    // and not 9.
    EXPECT_EQ(r.PoziceSlotu(kStdODD), 0);
    EXPECT_EQ(r.PoziceSlotu(kStdLHC_KOD), 1);
    EXPECT_EQ(r.PoziceSlotu(kStdPOR), -1);
    // Slot 118 belongs to the last of the 119 known names, which this header does not contain, so
    // it has no position.
    EXPECT_EQ(r.PoziceSlotu(118), -1);
    EXPECT_EQ(r.PoziceSlotu(200), -1) << "slots past the known names are not assigned";
    EXPECT_EQ(ZnameSloupceStandardu().size(), 119);
    EXPECT_EQ(SlotSloupceStandardu(QStringLiteral("DR_ZAS_TAB")), 118);
    r.NactiRadek();
    EXPECT_EQ(r.CisloOddeleni(), 5);
    EXPECT_EQ(r.GetStringPodleHodnotyVListu(kStdLHC_KOD), QStringLiteral("123"));
    // A column missing from the file reads as an empty string, so a caller need not ask for its
    // position first.
    EXPECT_EQ(r.GetStringPodleHodnotyVListu(kStdPOR), QString());
}

TEST_F(FstReaderTest, CompartmentNumberOfEachRow)
{
    struct Case {
        const char *name;
        QList<QByteArray> columns;
        QList<QByteArray> rows;
        bool onlyToOdd;
        std::vector<int> numbers; // one per row, then the end
    };
    // Leading blanks are skipped and a value that is not a number counts as 0. Reading only to ODD
    // must still find the start of the next row: from "a;1;x" the reader goes on with b and not
    // with x.
    const std::vector<Case> cases = {
        {"numbers", {"ODD", "DIL"}, {"  7;a", "12;b", "x;c"}, false, {7, 12, 0, 32000}},
        {"without ODD every row is 0", {"DIL", "POR"}, {"1;1", "2;2"}, false, {0, 0, 32000}},
        {"without ODD whole rows even when reading only to ODD", {"DIL", "POR"}, {"1;1", "2;2"}, true, {0, 0, 32000}},
        {"only to ODD", {"DIL", "ODD", "POR"}, {"a;1;x", "b;1;y", "c;3;z"}, true, {1, 1, 3, 32000}},
        {"ODD last, only to ODD", {"DIL", "ODD"}, {"a;1", "b;2"}, true, {1, 2, 32000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TPrenasecZeStandarduData r(put(dataFile(c.columns, c.rows)));
        r.FcistJenPoODD = c.onlyToOdd;
        std::vector<int> numbers;
        // One call more than there are rows, because the last expected number is the one at the
        // end.
        for (qsizetype i = 0; i <= c.rows.size(); ++i) {
            r.NactiRadek();
            numbers.push_back(r.CisloOddeleni());
        }
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(FstReaderTest, ReadingOnlyToOddLeavesTheLaterColumnsOfAnEarlierRow)
{
    TPrenasecZeStandarduData r(put(dataFile({"DIL", "ODD", "POR"}, {"a;1;x", "b;2;y"})));
    r.NactiRadek();
    // The first row was read whole and left x in POR. The second is read only as far as its 2, so
    // DIL and ODD are new and POR still holds the x of the row before.
    r.FcistJenPoODD = true;
    r.NactiRadek();
    EXPECT_EQ(values(r), QStringList({"b", "2", "x"}));
    r.FcistJenPoODD = false;
    // The unread y of the second row must not be taken for a row of its own.
    r.NactiRadek();
    EXPECT_TRUE(r.Konec());
}

TEST_F(FstReaderTest, RowReadAgainFromItsRememberedStartAcrossBlocks)
{
    // Rows of 101 bytes, so that rows straddle the 8000-byte blocks.
    QList<QByteArray> rows;
    // Four digits, a separator, 94 letters and the line end make the 101 bytes. The letter depends
    // on the row number, so a row put together from the wrong block is noticed: rows 1 and 27 have
    // b, row 26 has a.
    for (int i = 1; i <= 300; ++i)
        rows << QByteArray::number(i).rightJustified(4, '0') + ";" + QByteArray(94, char('a' + i % 26));
    TPrenasecZeStandarduData r(put(dataFile({"ODD", "TEXT"}, rows)));
    std::vector<qint64> starts;
    r.NactiRadek();
    while (!r.Konec()) {
        // Taken after the row was fetched: FSeekRadku is the start of the row now in the holder,
        // not of the next one.
        starts.push_back(r.FSeekRadku);
        r.NactiRadek();
    }
    ASSERT_EQ(starts.size(), 300u);
    // 300 rows of 101 bytes are 30,300 bytes, more than three blocks.
    EXPECT_GT(r.VelikostSouboru(), 3 * StandardniSoubor::kBlok);
    // The order jumps forwards and at the end back from 300 to 2, so the reader must also return
    // to a block it has already left.
    for (int row : {1, 79, 80, 81, 158, 300, 2}) {
        SCOPED_TRACE(row);
        r.PrejdiNaRadek(starts[size_t(row - 1)]);
        // The row counter starts again at 1 after a jump, whichever row was the target.
        EXPECT_EQ(r.FCisloNactenehoRadku, 1);
        EXPECT_EQ(r.CisloOddeleni(), row);
        EXPECT_EQ(values(r).at(1), QString(94, QChar(u'a' + row % 26)));
        // After a jump, reading goes on with the row that follows the target; after row 300 that
        // is the end.
        r.NactiRadek();
        EXPECT_EQ(r.CisloOddeleni(), row == 300 ? 32000 : row + 1);
    }
    // Sent to the end of the file, the reader is at its end.
    r.PrejdiNaRadek(-1);
    EXPECT_TRUE(r.Konec());
    EXPECT_EQ(r.CisloOddeleni(), 32000);
}

TEST_F(FstReaderTest, RowCountAloneDecidesWhenAsked)
{
    TPrenasecZeStandarduData r(put(dataFile({"ODD"}, {"1", "2", "3"}, 2)));
    // Set before the first row is fetched. Three rows under a count of 2 give two.
    r.FkonecJenDleRadku = true;
    EXPECT_EQ(allRows(r), (QList<QStringList>{{"1"}, {"2"}}));
    // A count larger than the rows present ends at the end of the file
    // instead of reading blank rows.
    TPrenasecZeStandarduData s(put(dataFile({"ODD"}, {"1"}, 9), "BZL.FST"));
    s.FkonecJenDleRadku = true;
    EXPECT_EQ(allRows(s), (QList<QStringList>{{"1"}}));
}

TEST_F(FstReaderTest, UnreadableFilesGiveAnEmptyReader)
{
    struct Case {
        const char *name;
        const char *file; // nullptr: missing
        QByteArray bytes;
        int columns, rows;
    };
    // A row count of -1 means that no header could be read at all, while a header that breaks off
    // before the count gives 0. In the last case "x" holds no digit, so there are no columns and
    // the next line, 3, is taken as the row count.
    const std::vector<Case> cases = {
        {"missing", nullptr, {}, 0, -1},
        {"empty", "E.FST", {}, 0, -1},
        {"header cut in the names", "C.FST", ";\r\n+\r\n5\r\nODD\r\nDIL\r\n", 2, 0},
        {"no row count", "R.FST", ";\r\n+\r\n1\r\nODD\r\n", 1, 0},
        {"no column", "N.FST", ";\r\n+\r\nx\r\n3\r\n1\r\n2\r\n", 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.file ? put(c.bytes, c.file) : dir.filePath(QStringLiteral("NONE.FST"));
        TPrenasecZeStandarduData r(path);
        EXPECT_EQ(r.FPocetHodnotHlavicky, c.columns);
        EXPECT_EQ(r.FPocetDatovychRadku, c.rows);
        // Without a header the reader is at its end even before the first NactiRadek.
        if (c.rows < 0) {
            EXPECT_TRUE(r.Konec()) << "at once";
        }
        r.NactiRadek();
        EXPECT_TRUE(r.Konec());
        EXPECT_EQ(r.GetStringPodleHodnotyVListu(kStdODD), QString());
        EXPECT_EQ(r.CisloOddeleni(), 32000);
    }
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(FstReaderTest, Cp852TextsReachTheImporterAsItExpectsThem)
{
    // "Ústí nad Labem" and "Žďár" in code page 852.
    const QByteArray usti = "\xE9st\xA1 nad Labem";
    // A hex escape runs on as long as hex digits follow, so the letter after it matters: here r
    // ends the escape, whereas a letter from a to f would become part of it.
    const QByteArray zdar = "\xA6\xD4\xA0r";
    // The reader hands the texts on still in their code page; the comparison holds only after
    // ConvertFromCp852.
    TPrenasecZeStandarduData r(put(dataFile({"LHC_KOD", "LHC_NAZ"}, {"1;" + usti, "2;" + zdar})));
    r.NactiRadek();
    EXPECT_EQ(forest::ConvertFromCp852(r.GetStringPodleHodnotyVListu(kStdLHC_NAZ)), QStringLiteral("Ústí nad Labem"));
    r.NactiRadek();
    EXPECT_EQ(forest::ConvertFromCp852(r.GetStringPodleHodnotyVListu(kStdLHC_NAZ)), QStringLiteral("Žďár"));
}

TEST_F(FstReaderTest, CodeListRowsAndTheirLengthCheck)
{
    TPrenasecZeStandarduCiselnik r(put(codeListFile("Hospodářské soubory", {"kod", "nazev", "pozn"},
                                                    {"1;a;x", "2;b", "c;d;e", "4;f;g"}),
                                       "Cis_051.FST"));
    EXPECT_EQ(r.FPocetHodnotHlavicky, 3);
    EXPECT_EQ(r.FPocetDatovychRadku, 4);
    EXPECT_EQ(r.NosicHlavicka()->GetNameAtIndex(1), QStringLiteral("NAZEV"));
    QList<QStringList> rows;
    // The row is copied only if the fetch did not reach the end, the same order of calls as for
    // data files.
    for (;;) {
        r.NactiRadek();
        if (r.Konec())
            break;
        QStringList row;
        for (int i = 0; i < 3; ++i)
            row << r.NosicHlavicka()->GetString(i);
        rows << row;
    }
    // The short row takes its third value from the next line and the reading
    // goes on from there.
    EXPECT_EQ(rows, (QList<QStringList>{{"1", "a", "x"}, {"2", "b", "c"}, {"d", "e", "4"}, {"f", "g", ""}}));
    // Each message names the value that was taken from the following line to fill a short row: c
    // for the row of 2, and 4 for the row of d. The last row, cut short by the end of the file,
    // gives no message.
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Chybná délka řádku \"c\""),
                                            QStringLiteral("Chybná délka řádku \"4\"")}));
}

TEST_F(FstReaderTest, CodeListCountsMustBeNumbers)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int columns, rows;
        bool fails;
    };
    // The code-list reader is stricter than the data reader: "2x" is refused here, while a data
    // file's "N=4 " is read as 4. For the failing cases the expected counts are not compared.
    const std::vector<Case> cases = {
        {"missing", {}, 0, -1, false},
        {"column count not a number", "C\r\n2x\r\nA\r\nB\r\n;\r\n0\r\n", 0, -1, true},
        {"row count not a number", "C\r\n1\r\nA\r\n;\r\nmnoho\r\n", 1, -1, true},
        {"no rows", "C\r\n1\r\nA\r\n;\r\n0\r\n", 1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            c.bytes.isEmpty() ? dir.filePath(QStringLiteral("NONE.FST")) : put(c.bytes, "Cis_052.FST");
        if (c.fails) {
            // The error comes from the constructor, so no reader exists afterwards to be asked for
            // its counts.
            EXPECT_THROW(TPrenasecZeStandarduCiselnik{path}, EPluvoError);
            continue;
        }
        TPrenasecZeStandarduCiselnik r(path);
        EXPECT_EQ(r.FPocetHodnotHlavicky, c.columns);
        EXPECT_EQ(r.FPocetDatovychRadku, c.rows);
        r.NactiRadek();
        EXPECT_TRUE(r.Konec());
    }
}

TEST_F(FstReaderTest, CodeListCountBeyondTheFileEndsAtItsEnd)
{
    // Two rows under a count of 2,000,000,000: the reader stops at the end of
    // the file and says the file is short, instead of walking blank rows.
    QByteArray bytes = codeListFile("Dřeviny", {"kod", "nazev"}, {"1;smrk", "2;buk"});
    // The pattern includes the start of the first row, so only the row count is replaced and not
    // the column count, which is also 2.
    bytes.replace("\r\n2\r\n1;", "\r\n2000000000\r\n1;");
    const QString path = put(bytes, "Cis_053.FST");
    TPrenasecZeStandarduCiselnik r(path);
    // The stated count is cut down to no more than the number of bytes in the file.
    EXPECT_LE(r.FPocetDatovychRadku, bytes.size());
    QStringList codes;
    for (int n = 0; n < 100; ++n) {
        r.NactiRadek();
        if (r.Konec())
            break;
        codes << r.NosicHlavicka()->GetString(0);
    }
    EXPECT_TRUE(r.Konec());
    EXPECT_EQ(codes, QStringList({"1", "2"}));
    // The message gives both the count stated in the file and the number of rows really found.
    EXPECT_EQ(host.messages(), QStringList({"Soubor \"" + path +
                                            "\" uvádí 2000000000 řádků číselníku, obsahuje jich jen 2."}));
}

} // namespace
} // namespace pluvo
