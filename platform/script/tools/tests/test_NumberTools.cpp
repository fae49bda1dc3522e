// Rounding, angles, distances, comparisons and dates of the tool library.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/script/tools/DateTimeFormat.h"
#include "platform/script/files/FilePathText.h"
#include "platform/script/tools/t_NumberTools.h"

#include <QLocale>

#include <cmath>
#include <numbers>

namespace pluvo::test {
namespace {

using NumberToolsTest = ScriptTest;

// The first parameter is the exponent of the power of ten to round to: -2 rounds to hundredths, 0
// to whole numbers, 2 to hundreds. Negative values mirror positive ones, so -2.5 becomes -3.
TEST(RoundToPowerOfTen, HalvesAndAHairBelowGoAwayFromZero)
{
    struct Case {
        int digit;
        double x, expected;
    };
    // The bias scales with the power of ten. 2499.9999999 in thousands is 2.4999999999, which is
    // 1e-10 below the half, and goes up to 3000. 14.999999 in tens is 1.4999999, which is 1e-7
    // below the half, and goes down to 10. A change to the bias has to stay between these two
    // cases.
    const Case cases[] = {
        {-2, 2.675, 2.68}, // 2.675 is a hair below as a double
        {0, -2.5, -3},
        {0, 2.5, 3},
        {1, 14.999999, 10},
        {0, 2.4999999999, 3}, // within the bias: to the farther multiple
        {0, 2.4999, 2},
        {-1, 0.05, 0.1},
        {-1, -0.04, 0},
        {2, 149.9, 100},
        {2, 150, 200},
        {0, 0, 0},
        {3, 2499.9999999, 3000},
        // The digit is a signed 8-bit number: 254 is -2.
        {254, 2.675, 2.68},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(RoundToPowerOfTen(c.digit, c.x), c.expected) << c.digit << " " << c.x;
    // A rounded value is the double nearest its decimal, so its shortest
    // text has no stray digits.
    for (const double x : {1.63, 1.6300000000000001, 0.29, 0.1 + 0.2, 1234.5649, -0.07})
        EXPECT_EQ(QString::number(RoundToPowerOfTen(-2, x), 'g', QLocale::FloatingPointShortest),
                  QString::number(std::round(x * 100) / 100, 'g', QLocale::FloatingPointShortest))
            << x;
    // Nothing to round beyond 64-bit counts; NaN stays NaN.
    EXPECT_EQ(RoundToPowerOfTen(-2, 1e300), 1e300);
    // NaN compares unequal even to itself, so an equality check could never pass here.
    EXPECT_TRUE(std::isnan(RoundToPowerOfTen(0, std::nan(""))));
}

TEST_F(NumberToolsTest, RoundToTakesAndGivesBackAFloatElement)
{
    // Without a float element as input the first parameter is the value and the second the digit.
    // A decimal comma is accepted, while the result is written with a point.
    EXPECT_EQ(value(QStringLiteral("TRoundTo('2,675', '-2')")), QStringLiteral("2.68"));
    auto *f = new TFloatElement;
    f->SetName(QStringLiteral("F"));
    f->SetValue(1234.5);
    data->AddElement(f);
    // With a float element the one parameter is the digit.
    EXPECT_EQ(value(QStringLiteral("DATA.F.TRoundTo('2')")), QStringLiteral("1200"));
    // The result is also stored in the element: 1234.5 rounded to hundreds leaves 1200 in it.
    EXPECT_DOUBLE_EQ(f->Value(), 1200);
}

TEST_F(NumberToolsTest, AnglesDistancesAndComparisons)
{
    const double pi = std::numbers::pi;
    struct Case {
        const char *line;
        double expected;
    };
    // TAngle22PI adds or removes whole turns: -π/2 becomes 3π/2, and 5π loses two turns and
    // becomes π. The ends differ, since 2π stays 2π while -2π becomes 0. T_Angle gives the
    // direction from the first point to the second, so (0,0) to (0,5) is π/2. The distance case
    // has legs 3 and 4, hence 5.
    const Case cases[] = {
        {"TAngle22PI('-1.5707963267948966')", 3 * pi / 2}, {"TAngle22PI('6.283185307179586')", 2 * pi},
        {"TAngle22PI('15.707963267948966')", pi}, // 5π
        {"TAngle22PI('-6.283185307179586')", 0},           {"TDistance('1', '2', '4', '6')", 5},
        {"T_Angle('0', '0', '0', '5')", pi / 2},           {"T_Angle('0', '0', '-1', '0')", pi},
    };
    // The results travel as text and are parsed back, so they are compared within a tolerance. The
    // second call of value() runs only when a check fails, to show the raw text.
    for (const Case &c : cases)
        EXPECT_NEAR(TextToFloat(value(QString::fromLatin1(c.line))), c.expected, 1e-12)
            << c.line << " " << value(QString::fromLatin1(c.line)).toStdString();

    // The result is the sign of first minus second, or 0 when the two count as equal. 1 and 1.05
    // differ by 0.05, which lies within an epsilon of 0.1 but not within 0.01. Dates are numbers
    // of days, so a difference of 1e-10 is about 0.009 milliseconds and counts as none.
    const char *comparisons[][2] = {
        {"TCompareValue('1', '2')", "-1"},
        {"TCompareValue('2', '1')", "1"},
        {"TCompareValue('1', '1.05', '0.1')", "0"},
        {"TCompareValue('1', '1.05', '0.01')", "-1"},
        {"TCompareDateTime('45292.5', '45292.5')", "0"},
        // Times within the same millisecond are equal.
        {"TCompareDateTime('45292.5', '45292.5000000001')", "0"},
        {"TCompareDateTime('45292.5', '45292.6')", "-1"},
        {"TCompareDateTime('45293', '45292.6')", "1"},
    };
    for (const auto &[line, expected] : comparisons)
        EXPECT_EQ(value(QString::fromLatin1(line)), QString::fromLatin1(expected)) << line;
}

TEST_F(NumberToolsTest, NowAsNumberOrInAFormat)
{
    // Taken before the script runs, as the reference for the number the tool returns.
    const double before = DateTimeToNumber(QDateTime::currentDateTime());
    bool ok = false;
    const double now = TextToFloat(value(QStringLiteral("TNow('i')")), &ok);
    ASSERT_TRUE(ok);
    // One twenty-fourth of a day is an hour, so the check proves the scale and the origin of the
    // number, not its precision.
    EXPECT_NEAR(now, before, 1.0 / 24);
    EXPECT_EQ(value(QStringLiteral("TNow()")),
              FormatDateTimePattern(QStringLiteral("d.m.yyyy"), QDateTime::currentDateTime()));
}

TEST(DateTimeFormat, PatternsOfScripts)
{
    // Day, month, minute and second have one digit each, so padded and plain patterns give
    // different texts. The afternoon hour separates the 24-hour clock from the 12-hour one, and 45
    // milliseconds must come out as 045.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    // The same letter m is the month in d.m.yyyy and the minute in hh:mm:ss. Even quoted text
    // between does not break the link to the hour, so h"h"m gives 14h7. A slash stands for the
    // date separator and comes out as a point, and quoted text is copied without its quotes.
    const char *cases[][2] = {
        {"d.m.yyyy", "5.3.2024"},
        {"dd.mm.yy", "05.03.24"},
        // "m" right after an hour is minutes, separators between or not.
        {"hh:mm:ss", "14:07:09"},
        {"h\"h\"m", "14h7"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"yyyy/mm/dd", "2024.03.05"},
        {"dddd d. mmmm", "úterý 5. březen"},
        {"'den' d", "den 5"},
        {"h:nn am/pm", "2:07 odp."},
        {"c", "5.3.2024 14:07:09"},
        {"t", "14:07"},
    };
    // Both texts are decoded as UTF-8, because the expected Czech day and month names hold
    // accented letters.
    for (const auto &[pattern, expected] : cases)
        EXPECT_EQ(FormatDateTimePattern(QString::fromUtf8(pattern), t), QString::fromUtf8(expected))
            << pattern;
}

TEST_F(NumberToolsTest, PositionalParametersFollowTheTables)
{
    struct Case {
        const char *tool;
        QStringList names;
        // Null means that the tool takes no further parameters, and such positions must give an
        // empty name.
        const char *every; // the name every further position takes
    };
    // Scripts pass parameters by position and the tool maps each position to a property, so
    // reordering the names of a tool changes what existing script lines mean. TCompareValue, for
    // example, maps positions 0 and 1 to V1 and V2, and 2 and later to Epsilon. A tool with an
    // empty list and a name, such as TCat, uses that name from position 0.
    const std::vector<Case> cases = {
        {"TFindOrCreateElement", {"NameOfClass", "ElementName"}, nullptr},
        {"TFindClassInOwnersWithOwner", {"NameOfClass", "anOwner", "aFirst"}, nullptr},
        {"TIsMyOwner", {}, "anEntity"},
        {"TGetPropertyStringByName", {}, "PropertyName"},
        {"TSetPropertyStringByName", {"PropertyName"}, "PropertyValue"},
        {"TCreateElementCopy", {}, nullptr},
        {"TMoveElement", {"anElement", "Where", "aNumber"}, nullptr},
        {"TInc", {"IncValue"}, nullptr},
        {"TSumProperty", {"PropertyToSum", "Digit"}, nullptr},
        {"TAverageProperty", {"PropertyToAverage", "Digit", "PropertyToWeight"}, nullptr},
        {"TSumVectors", {"PropertyToAngle", "PropertyToValue", "Digit"}, nullptr},
        {"TCat", {}, "NextString"},
        {"TUpperCase", {}, "Text"},
        {"TStringCopy", {"aString", "aStart", "aCount"}, nullptr},
        {"TStringToDelimiter", {"aString", "aDelimiter", "aStart"}, nullptr},
        {"TStringReplace", {"aString", "OldPattern", "NewPattern"}, nullptr},
        {"TStringTranslate", {"aString", "TranslateTable"}, nullptr},
        {"TStringToInteger", {}, "aString"},
        {"TConvertCodePage", {"Text", "CP1", "CP2"}, nullptr},
        {"THashString", {"aString"}, "HashType"},
        {"TRoundTo", {"aValue", "aDigit"}, nullptr},
        {"TAngle22PI", {}, "aValue"},
        {"TDistance", {"X1", "Y1", "X2", "Y2"}, nullptr},
        {"T_Angle", {"X1", "Y1", "X2", "Y2"}, nullptr},
        {"TCompareValue", {"V1", "V2"}, "Epsilon"},
        {"TCompareDateTime", {"T1"}, "T2"},
        {"TNow", {}, "Format"},
        {"TPaletteColorToRGB", {"aColor", "ZidEvira"}, nullptr},
        {"TDeleteFile", {}, "FileName"},
        {"TCopyFile", {"FileName", "FileName1", "ProgressSize"}, nullptr},
        {"TRenameFile", {"FileName", "FileName1", "ProgressSize"}, nullptr},
        {"TFileExists", {}, "FileName"},
        {"TDirectoryExists", {}, "FileName"},
        {"TExtractFilePath", {}, "FileName"},
        {"TExtractFileName", {}, "FileName"},
        {"TGetAbsoluteFilePath", {"Path", "RootPath"}, nullptr},
        {"TGetRelativeFilePath", {"Path", "RootPath"}, nullptr},
        {"TForceDirectories", {}, "Directory"},
        {"TCopyDirectory", {"Directory", "Directory1"}, nullptr},
        {"TRunProcess", {"FileName", "Params"}, nullptr},
        {"THTMLHelp", {}, "FileName"},
        {"TWGet", {"URL"}, "FileName"},
        {"TQobToSQLite", {"QobDirectory", "FileName"}, nullptr},
        {"TCreateTable", {"TableName"}, "NextFieldDef"},
        {"TDBTableDefinitionFromFile", {}, "FileName"},
        {"TPrinterInfo", {}, "Output"},
        {"TGetSimpleGeometryByXY", {"X", "Y", "Tolerance"}, nullptr},
        {"TGetAreaElement", {}, nullptr},
        {"TLineAngleAtXY", {"X", "Y", "Tolerance"}, nullptr},
        {"TLineSwapDirection", {}, nullptr},
        {"TWGS84toJTSK", {"Latitude", "Longitude", "Coord"}, nullptr},
        {"TJTSKtoWGS84", {"X", "Y", "Coord"}, nullptr},
        {"TWGS84toGK", {"Latitude", "Longitude", "Coord"}, nullptr},
        {"TGKtoWGS84", {"X", "Y", "Coord"}, nullptr},
        {"TScriptTool", {}, "Script"},
        {"TForEachDoScript", {"ActualDirectory", "FileName"}, "NextAutoVar"},
        {"TShowMessage", {}, "Text"},
        {"TSelectFileDialog", {}, nullptr},
        {"TFree_", {}, nullptr},
        {"TQEX_", {}, "FileName"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TElement> element(CreateElementByClassName(QString::fromLatin1(c.tool)));
        auto *tool = dynamic_cast<TTool *>(element.get());
        // A class name that creates no tool ends the whole test here, since the checks below use
        // the pointer.
        ASSERT_NE(tool, nullptr) << c.tool;
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(tool->NumberToPropertyName(i), c.names[i]) << c.tool << " " << i;
        const QString further = c.every ? QString::fromLatin1(c.every) : QString();
        // Three positions past the fixed names are tried, so for TDistance these are 4, 5 and 6,
        // which must all be empty.
        for (int i = int(c.names.size()); i < int(c.names.size()) + 3; ++i)
            EXPECT_EQ(tool->NumberToPropertyName(i), further) << c.tool << " " << i;
        // Every name a position fills is a published property.
        for (int i = 0; i <= int(c.names.size()); ++i) {
            // The loop runs one position past the fixed names to include the repeating one. An
            // empty name fills nothing and is passed over.
            if (const QString name = tool->NumberToPropertyName(i); !name.isEmpty()) {
                // The names are plain strings, so a property renamed in its class without its
                // table entry would show up only here.
                EXPECT_NE(tool->classInfo().property(name), nullptr) << c.tool << " " << name.toStdString();
            }
        }
    }
}

} // namespace
} // namespace pluvo::test
