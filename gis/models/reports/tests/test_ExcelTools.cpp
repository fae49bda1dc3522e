// The workbook script tools driven by scripts: ranges addressed by their
// corners, values, numbers, formats, fonts, alignment, orientation and
// fitted columns written, the workbook saved beside the project when the
// writer is freed and read again by a reader tool; openpyxl reads the file.

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/t_ExcelTools.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/script/testing/ScriptFixture.h"
#include "platform/script/tools/MainToolServices.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

namespace pluvo::test {
namespace {

// Tools run by scripts, or called directly, write workbooks into a scratch folder, and the saved
// files are read back to check what reached them. The tests lean on state the whole process
// shares: the current folder, the program launcher, the decimal separator and the workbooks the
// session remembers. The fixture sets the folder, launcher and session up before each test and
// puts all four back afterwards, so one test cannot steer the next. The number-format test at the
// end runs without the fixture and restores the separator itself.
class ExcelToolsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        InitGisReportsModule();
        // A reader attaches to the workbook last made in the session, so one left by an earlier
        // test would be read in place of the file a test names.
        ForgetSessionWorkbooks();
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path()); // no project: workbooks go to the current folder
        // Stands in for starting a program: the command is recorded and reported as started. The
        // lambda holds this fixture's pointer, so it must not outlive the test.
        SetProgramLauncher([this](const QString &program, const QStringList &arguments) {
            launched << program + u' ' + arguments.join(u' ');
            return true;
        });
    }
    void TearDown() override
    {
        // Drops the lambda that points into this fixture before the fixture is destroyed.
        SetProgramLauncher({});
        // Reset here rather than in the test that changes it, so that a failed ASSERT leaving that
        // test early cannot carry the comma into later tests.
        SetProgramDecimalSeparator(u'.');
        // Leaves the scratch folder before m_dir is destroyed, which deletes it.
        QDir::setCurrent(m_previous);
        ForgetSessionWorkbooks();
        ScriptTest::TearDown();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One entry per launch, the program and its arguments joined by spaces, in the order of the
    // launches.
    QStringList launched;
    QTemporaryDir m_dir;
    QString m_previous;
};

// A missing key gives an empty object, not an error. A wrong sheet name therefore fails the checks
// for content, but would let a check that a cell is absent pass.
QJsonObject ToolsSheet(const QJsonObject &json, const QString &name)
{
    return json.value(QStringLiteral("sheets")).toObject().value(name).toObject();
}

TEST_F(ExcelToolsTest, WriterFillsRangesAndIsSavedWhenFreed)
{
    // Must come before the script: the texts '12,5' and '7,25' are numbers only under a decimal
    // comma.
    SetProgramDecimalSeparator(u',');
    // The address carries over between statements, and setting a first corner draws the range back
    // to one cell. For the heading, ColA is still 'A' from the row above, RowA becomes 1 and ColB
    // then widens the range to A1:E1. Reordering these lines changes which cells are written.
    run(QStringLiteral(
        "w:TEntity = CREATE(TPluvo_ExcelWriter, w)\n"
        // ColB set before ColA is lost: ColA sets both.
        "w.ColB = 'D'\n"
        "w.ColA = 'B'\n"
        "w.RowA = '3'\n"
        "w.RangeValue = 'Smrk'\n"
        "w.ColA = 'C'\n"
        "w.RowA = '4'\n"
        "w.RangeFloat = '12,5'\n"
        "w.RangeNumberFormat = '0.00'\n"
        "fmt:STRING = w.RangeNumberFormat\n"
        "w.RowA = '5'\n"
        "w.RangeValue = '7,25'\n"
        "w.RowA = '6'\n"
        "w.RangeValue = '=SUM(C4:C5)'\n"
        "w.ColA = 'A'\n"
        "w.RowA = '7'\n"
        "w.RangeValue = '=\"0012\"'\n"
        "w.RowA = '1'\n"
        "w.ColB = 'E'\n"
        "w.RangeValue = 'Hlava'\n"
        "w.RangeFontBold = 'TRUE'\n"
        "w.RangeHorizontalAlignment = 'center'\n"
        "w.ColA = 'A'\n"
        "w.RowA = '2'\n"
        "w.RangeValue = 'Ne'\n"
        "w.RangeHorizontalAlignment = 'střed'\n"
        "w.ColA = 'E'\n"
        "w.RowA = '2'\n"
        "w.RangeValue = 'PCHS'\n"
        "w.RangeOrientation = '90'\n"
        "w.RangeFontSize = '14'\n"
        "w.RangeFontUnderline = 'TRUE'\n"
        "velikost:STRING = w.RangeFontSize\n"
        "w.ColA = 'B'\n"
        "w.RowA = '1'\n"
        "w.ColB = 'C'\n"
        "w.RowB = '9'\n"
        "w.RangeColumnsAutofit = 'TRUE'\n"
        "w.WorkSheetName = 'Soupis'\n"
        "w.NewWorkSheetName = 'Druhý'\n"
        "w.ColA = 'A'\n"
        "w.RowA = '1'\n"
        "w.RangeValue = 'na druhém listu'\n"
        "list:STRING = w.WorkSheetName\n"
        "w.FREE()"));
    pump();
    EXPECT_TRUE(errors.empty());
    // Written as '0.00', the format reads back as zero shown in that format under the comma.
    EXPECT_EQ(value(QStringLiteral("fmt")), QStringLiteral("0,00"));
    EXPECT_EQ(value(QStringLiteral("velikost")), QStringLiteral("14"));
    EXPECT_EQ(value(QStringLiteral("list")), QStringLiteral("Druhý"));
    // The file is named after the first sheet, renamed to Soupis, although the writer was on the
    // second sheet when it was freed.
    const QString saved = path(QStringLiteral("Soupis.xlsx"));
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(launched.isEmpty()); // no display in the tests: nothing is opened

    VOREM_READ_BACK(json, saved);
    const QJsonObject sheet = ToolsSheet(json, QStringLiteral("Soupis"));
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    EXPECT_EQ(cells.value(QStringLiteral("B3")).toString(), QStringLiteral("Smrk"));
    // The column D given before ColA would have spread the text over B3:D3; both extra cells must
    // stay empty.
    EXPECT_FALSE(cells.contains(QStringLiteral("C3")));
    EXPECT_FALSE(cells.contains(QStringLiteral("D3")));
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("C4")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("C5")).toDouble(), 7.25); // a number text under a decimal comma
    EXPECT_EQ(cells.value(QStringLiteral("C6")).toString(), QStringLiteral("=SUM(C4:C5)"));
    EXPECT_EQ(cells.value(QStringLiteral("A7")).toString(), QStringLiteral("0012")); // a text, not a formula
    for (const char *c : {"A1", "B1", "C1", "D1", "E1"})
        EXPECT_EQ(cells.value(QString::fromLatin1(c)).toString(), QStringLiteral("Hlava")) << c;
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    EXPECT_EQ(formats.value(QStringLiteral("C4")).toObject().value(QStringLiteral("numFmt")).toString(),
              QStringLiteral("0.00")); // the file keeps the format code, shown with the reader's separator
    EXPECT_TRUE(formats.value(QStringLiteral("D1")).toObject().value(QStringLiteral("bold")).toBool());
    EXPECT_EQ(formats.value(QStringLiteral("C1")).toObject().value(QStringLiteral("horizontal")).toString(),
              QStringLiteral("center"));
    EXPECT_FALSE(formats.contains(QStringLiteral("A2"))); // a word other than center changes nothing
    const QJsonObject e2 = formats.value(QStringLiteral("E2")).toObject();
    EXPECT_EQ(e2.value(QStringLiteral("rotation")).toInt(), 90);
    EXPECT_DOUBLE_EQ(e2.value(QStringLiteral("size")).toDouble(), 14);
    EXPECT_TRUE(e2.value(QStringLiteral("underline")).toBool());
    // The fitted range was B1:C9, so B and C get a width and D, just outside it, does not.
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    EXPECT_TRUE(widths.contains(QStringLiteral("B")));
    EXPECT_TRUE(widths.contains(QStringLiteral("C")));
    EXPECT_FALSE(widths.contains(QStringLiteral("D")));
    EXPECT_EQ(ToolsSheet(json, QStringLiteral("Druhý")).value(QStringLiteral("cells")).toObject().value(QStringLiteral("A1")).toString(),
              QStringLiteral("na druhém listu"));
    // The flag has the program that opens the file calculate formulas such as the one in C6.
    EXPECT_TRUE(json.value(QStringLiteral("fullCalcOnLoad")).toBool());

    // The reader attaches to the workbook last made in the session.
    run(QStringLiteral("r:TEntity = CREATE(TPluvo_ExcelReader, r)\n"
                       "r.ColA = 'B'\n"
                       "r.RowA = '3'\n"
                       "v:STRING = r.RangeValue\n"
                       "r.ColA = 'C'\n"
                       "r.RowA = '4'\n"
                       "x:STRING = r.RangeFloat\n"
                       "r.ColA = 'B'\n"
                       "r.RowA = '3'\n"
                       "y:STRING = r.RangeFloat\n"
                       "b:STRING = r.RangeFontBold\n"
                       "r.ColA = 'D'\n"
                       "r.RowA = '1'\n"
                       "b1:STRING = r.RangeFontBold\n"
                       "r.FREE()"));
    EXPECT_TRUE(errors.empty());
    // The text stands in B3 of the first sheet, so the reader starts there, though the writer
    // ended on the second sheet, where only A1 was filled.
    EXPECT_EQ(value(QStringLiteral("v")), QStringLiteral("Smrk"));
    EXPECT_EQ(value(QStringLiteral("x")), QStringLiteral("12,5"));
    EXPECT_EQ(value(QStringLiteral("y")), QStringLiteral("0")); // a text that is no number reads 0
    EXPECT_EQ(value(QStringLiteral("b")), QStringLiteral("False"));
    // D1 is bold through the range A1:E1, not by a setting of its own. Booleans are written as
    // 'TRUE' but read back as 'True' or 'False'.
    EXPECT_EQ(value(QStringLiteral("b1")), QStringLiteral("True"));
}

TEST_F(ExcelToolsTest, ReaderTakesItsFileWhenTheSessionMadeNoWorkbook)
{
    {
        // Made directly and not by a writer tool, so the session has nothing to attach to. The
        // call takes row, then column, both from 1: (3, 2) is B3. The block frees the workbook
        // before the script opens the file.
        auto wb = excel::Workbook::create(QStringLiteral("Data"));
        wb->sheetAt(0)->setString(3, 2, QStringLiteral("z souboru"));
        wb->saveAs(path(QStringLiteral("vstup.xlsx")));
    }
    // Nothing to attach to and no file: told once, then empty reads.
    run(QStringLiteral("r:TEntity = CREATE(TPluvo_ExcelReader, r)\n"
                       "r.ColA = 'B'\n"
                       "r.RowA = '3'\n"
                       "r.RangeValue\n"
                       "r.RangeValue\n"
                       "r.FileName = '") +
        path(QStringLiteral("vstup.xlsx")) +
        QStringLiteral("'\n"
                       "b:STRING = r.RangeValue\n"
                       "r.RangeValue = 'změněno'\n"
                       "r.FREE()"));
    EXPECT_TRUE(errors.empty());
    // The script reads twice without a workbook, yet one message is expected. The failure is told
    // to the person and raises no script error.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nepodařilo se navázat spojení s EXCELem !(1)")});
    // ColA and RowA were set before FileName and still hold, and the earlier failure does not keep
    // the reader from opening the file.
    EXPECT_EQ(value(QStringLiteral("b")), QStringLiteral("z souboru"));
    // The changed file is saved where it was read.
    auto again = excel::Workbook::open(path(QStringLiteral("vstup.xlsx")));
    EXPECT_EQ(again->sheetAt(0)->text(3, 2), QStringLiteral("změněno"));
    // The sheet is called Data; saving by sheet name, as a writer does, would have left this
    // second file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Data.xlsx"))));
}

TEST_F(ExcelToolsTest, BadAddressesAndNamesReachTheScript)
{
    TPluvo_ExcelWriter writer;
    // The setter takes a malformed column without complaint; the address is judged only when the
    // range is used.
    writer.SetColA(QStringLiteral("1B"));
    writer.SetRowA(3);
    EXPECT_THROW(writer.SetRangeValue(QStringLiteral("x")), std::exception);
    writer.SetColA(QStringLiteral("B"));
    // Rows count from 1, so 0 addresses no cell. Writing there throws, while reading a number
    // there does not.
    writer.SetRowA(0);
    EXPECT_THROW(writer.SetRangeFloat(1), std::exception);
    EXPECT_DOUBLE_EQ(writer.RangeFloat(), 0); // a failed read of a number answers 0
    writer.SetRowA(2);
    EXPECT_THROW(writer.SetWorkSheetName(QStringLiteral("a/b")), std::exception);
    EXPECT_THROW(writer.SetRangeOrientation(QStringLiteral("šikmo")), std::exception);
    writer.SetRangeOrientation(QStringLiteral("-4170")); // downward
    // The calls refused above leave the tool usable: this writes B2, which the reader fetches
    // below.
    writer.SetRangeValue(QStringLiteral("x"));
    // The refused name 'a/b' left the sheet's first name in place.
    EXPECT_EQ(writer.WorkSheetName(), QStringLiteral("List1"));
    writer.SetRangeHorizontalAlignment(QStringLiteral("Center"));
    EXPECT_EQ(writer.RangeHorizontalAlignment(), QString()); // never read back
    // While in error the range is neither read nor written.
    TPluvo_ExcelReader reader; // the session's workbook is the writer's
    // The writer is still alive here, so the two tools share a workbook that has not yet been
    // saved by freeing it.
    EXPECT_FALSE(reader.InError());
    reader.SetColA(QStringLiteral("B"));
    reader.SetRowA(2);
    EXPECT_EQ(reader.RangeValue(), QStringLiteral("x"));
}

TEST_F(ExcelToolsTest, SavedWorkbookOpensWithTheDesktopsProgramOnADisplay)
{
    // Both variables belong to the whole process, so their values are kept to be put back once the
    // scripts have run.
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("DISPLAY", ":99");
    qunsetenv("QT_QPA_PLATFORM");
    run(QStringLiteral("w:TEntity = CREATE(TPluvo_ExcelWriter, w)\n"
                       "w.NewWorkSheetName = 'Soupis'\n"
                       "w.FREE()"));
    // A second writer's workbook of the same name replaces the first: the
    // scripted host answers "Ano" to the question.
    run(QStringLiteral("w:TEntity = CREATE(TPluvo_ExcelWriter, w)\n"
                       "w.ColA = 'A'\n"
                       "w.RowA = '1'\n"
                       "w.RangeValue = 'druhý'\n"
                       "w.FREE()"));
    qputenv("DISPLAY", display);
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed again.
    if (display.isNull())
        qunsetenv("DISPLAY");
    if (!platform.isNull())
        qputenv("QT_QPA_PLATFORM", platform);
    EXPECT_TRUE(errors.empty());
    // Built from the current folder as the system reports it, which can be spelt differently from
    // m_dir's path when the temporary folder is reached through a link.
    const QString saved = QDir(QDir::currentPath()).filePath(QStringLiteral("List1.xlsx"));
    EXPECT_EQ(launched, QStringList({QStringLiteral("xdg-open ") + saved, QStringLiteral("xdg-open ") + saved}));
    auto wb = excel::Workbook::open(saved);
    EXPECT_EQ(wb->sheetAt(0)->text(1, 1), QStringLiteral("druhý"));
    // The first workbook had two sheets, List1 and Soupis; one sheet shows that the file was
    // replaced whole, not added to.
    EXPECT_EQ(wb->sheetCount(), 1);
}

// Writers run one after another, each naming its sheet: an earlier run's
// workbook of that name is replaced only after "Ano", "Ne" takes a fresh
// name; characters a file name cannot hold are replaced. openpyxl reads
// every file back with the text of the run that wrote it.
TEST_F(ExcelToolsTest, ASecondRunKeepsTheFirstRunsWorkbookUnlessTheAnswerIsYes)
{
    // The order matters, as each run meets the files of those before it: List1 is made, then kept
    // beside "List1 (2)", then overwritten. In the last name each of the five characters <, >, |,
    // and the two quotes becomes its own underscore.
    const struct {
        const char *sheet;
        std::optional<port::MsgButton> answer; // none: no question
        const char *file;
    } runs[] = {
        {"List1", std::nullopt, "List1.xlsx"},
        {"List1", port::MsgButton::No, "List1 (2).xlsx"},
        {"List1", port::MsgButton::Yes, "List1.xlsx"},
        {"Žďár", std::nullopt, "Žďár.xlsx"},
        {"Žďár", port::MsgButton::No, "Žďár (2).xlsx"},
        {"Větev<1>|\"A\"", std::nullopt, "Větev_1___A_.xlsx"},
    };
    // A later run overwrites the entry of its file: List1.xlsx goes from "běh 1" to "běh 3", so
    // six runs leave five entries.
    QHash<QString, QString> kept; // file -> the text of the run it holds
    int n = 0;
    for (const auto &r : runs) {
        SCOPED_TRACE(r.file);
        const QString text = QStringLiteral("běh %1").arg(++n);
        host.calls.clear();
        // Queued before the script runs, because the question comes up while the writer is being
        // freed inside it.
        if (r.answer)
            host.answers.push_back(*r.answer);
        run(QStringLiteral("w:TEntity = CREATE(TPluvo_ExcelWriter, w)\n"
                           "w.WorkSheetName = '%1'\n"
                           "w.ColA = 'A'\n"
                           "w.RowA = '1'\n"
                           "w.RangeValue = '%2'\n"
                           "w.FREE()")
                .arg(QString::fromUtf8(r.sheet), text));
        pump();
        EXPECT_TRUE(errors.empty());
        int asked = 0;
        for (const port::ScriptedHost::Call &c : host.calls)
            asked += c.kind == QLatin1String("ask") && c.text.endsWith(QStringLiteral(" již existuje. Přepsat?"));
        // Checks both ways: a name already used must ask exactly once, and a new name must not
        // ask.
        EXPECT_EQ(asked, r.answer ? 1 : 0);
        const QString file = QString::fromUtf8(r.file);
        EXPECT_TRUE(QFile::exists(path(file)));
        kept[file] = text;
    }
    // Catches a stray file that the loop below, which visits just the expected names, would miss.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), kept.size());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        VOREM_READ_BACK(json, path(it.key()));
        const QJsonObject sheets = json.value(QStringLiteral("sheets")).toObject();
        // An ASSERT, since taking the first sheet of an empty object below would be invalid.
        ASSERT_EQ(sheets.size(), 1);
        const QJsonObject cells = sheets.begin()->toObject().value(QStringLiteral("cells")).toObject();
        EXPECT_EQ(cells.value(QStringLiteral("A1")).toString(), it.value());
    }
}

TEST(ReportNumberFormats, ZeroFormattedWithPatternsUnderBothSeparators)
{
    struct Case {
        const char *pattern;
        char16_t separator;
        const char *local;
        const char *code;
    };
    // The local text is zero written with the pattern, and the code is made from that text, so
    // what zero does not show is lost: "#,##0.000" gives "0,000" and then "0.000" without
    // grouping, and "#.##", having no required digit, gives an empty text.
    const Case cases[] = {
        {"0.00", u'.', "0.00", "0.00"},
        {"0.00", u',', "0,00", "0.00"},
        {"0.0%", u',', "0,0%", "0.0%"},
        {"0.0000", u',', "0,0000", "0.0000"},
        {"#,##0.000", u',', "0,000", "0.000"},
        {"#.##", u',', "", ""},
        {"0", u',', "0", "0"},
    };
    for (const Case &c : cases) {
        // Set before both conversions, as the first writes the separator and the second turns it
        // back into a point.
        SetProgramDecimalSeparator(QChar(c.separator));
        const QString local = LocalZeroFormat(QString::fromUtf8(c.pattern));
        EXPECT_EQ(local, QString::fromUtf8(c.local)) << c.pattern;
        EXPECT_EQ(WorkbookFormatCode(local), QString::fromUtf8(c.code)) << c.pattern;
    }
    SetProgramDecimalSeparator(u'.');
}

} // namespace
} // namespace pluvo::test
