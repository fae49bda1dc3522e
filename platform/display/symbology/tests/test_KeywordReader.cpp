// The keyword-file reader: classification of lines, section names with
// nested brackets, long values, the typed getters and the two boolean
// readers.

#include "platform/display/symbology/KeywordReader.h"

#include "StrokeFontMaker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct Line {
    bool parameter, info, last;
    QString name, value;
};

// Returns the lines in file order, up to and including the one flagged last. A file the reader
// does not accept gives an empty list, so callers check the size before indexing. The folder is
// declared before the reader and so is removed after the reader is gone.
std::vector<Line> readAll(const QByteArray &content)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.txt"));
    EXPECT_TRUE(writeFile(path, content));
    bool ok = false;
    TCteniParametru reader(path, ok);
    std::vector<Line> lines;
    bool last = !ok;
    while (!last) {
        Line l;
        reader.DejRadek(l.parameter, l.info, l.last, l.name, l.value);
        last = l.last;
        lines.push_back(l);
    }
    return lines;
}

} // namespace

TEST(KeywordReader, LinesAreClassified)
{
    // The text ends without a line break, yet its last line is handed out like the others and
    // carries the last flag itself, which makes eight lines and no empty ninth.
    const std::vector<Line> lines = readAll("  vzdalenost = 1.5\n"
                                            "[srafa]\n"
                                            "; poznamka = 3\n"
                                            "\n"
                                            "[A[1]]\n"
                                            "END\n"
                                            "[ b [x] y ]\n"
                                            "posledni=ano");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[0].parameter);
    EXPECT_EQ(lines[0].name, QStringLiteral("VZDALENOST"));
    EXPECT_EQ(lines[0].value, QStringLiteral("1.5"));
    EXPECT_TRUE(lines[1].info);
    EXPECT_EQ(lines[1].value, QStringLiteral("SRAFA"));
    EXPECT_FALSE(lines[2].parameter || lines[2].info); // comment
    EXPECT_FALSE(lines[3].parameter || lines[3].info); // empty
    EXPECT_TRUE(lines[4].info);
    // Only the outer pair of brackets is taken off; inner ones belong to the name.
    EXPECT_EQ(lines[4].value, QStringLiteral("A[1]"));
    EXPECT_TRUE(lines[5].parameter); // a line without "=" is a keyword
    EXPECT_EQ(lines[5].name, QStringLiteral("END"));
    EXPECT_TRUE(lines[5].value.isEmpty());
    EXPECT_EQ(lines[6].value, QStringLiteral("B [X] Y"));
    EXPECT_TRUE(lines[7].last);
    EXPECT_FALSE(lines[6].last);
}

TEST(KeywordReader, LongValuesAreCutAndMissingFilesReadNothing)
{
    const std::vector<Line> lines = readAll("x=" + QByteArray(300, 'a'));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value.size(), 250);
    // Starting from true shows that the constructor itself clears the flag.
    bool ok = true;
    TCteniParametru missing(QStringLiteral("/nikde/neni.txt"), ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(missing.SouborOK);
    TCteniParametru unnamed(QString(), ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(unnamed.BylaChybaParametru());
    EXPECT_TRUE(readAll("").empty()); // an empty file is not read
}

// Each row puts one text through all the getters. The two boolean readers follow different rules:
// "Yes" is true for DejBooleanParametr and false for DejBoolParametr, while "-12 mm" is the other
// way round.
TEST(KeywordReader, TypedGetters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k.txt"));
    // The content does not matter, but the file must not be empty or the reader would not open it.
    ASSERT_TRUE(writeFile(path, "a"));
    bool ok = false;
    TCteniParametru r(path, ok);
    struct Case {
        const char *value;
        qint32 integer;
        double real;
        bool numberError, boolean, bool2;
    } cases[] = {
        {"1.5", 1, 1.5, false, true, true},
        {"  -12 mm", -12, -12, false, false, true}, // the "1" of the number
        {"ano", 0, 0, true, true, true},
        {"Yes", 0, 0, true, true, false}, // none of 0 1 A F N T in "Yes"
        {"ne", 0, 0, true, false, false},
        {"", 0, 0, true, false, false},
        {"J", 0, 0, true, true, false},
    };
    for (const Case &c : cases) {
        // Setting Hodnota directly stands in for reading a line with DejRadek.
        r.Hodnota = QString::fromUtf8(c.value);
        EXPECT_EQ(r.DejLongIntParametr(), c.integer) << c.value;
        // Asked right after the integer getter, before the others run, so the answer belongs to
        // that conversion. Trailing text is no error: "1.5" gives 1 and "-12 mm" gives -12, while
        // a text without a leading number gives 0 and an error.
        EXPECT_EQ(r.BylaChybaParametru(), c.numberError) << c.value;
        EXPECT_DOUBLE_EQ(r.DejRealParametr(), c.real) << c.value;
        EXPECT_EQ(r.DejBooleanParametr(), c.boolean) << c.value;
        EXPECT_EQ(r.DejBoolParametr(), c.bool2) << c.value;
        EXPECT_EQ(r.DejIntParametr(), c.integer) << c.value;
    }
}
