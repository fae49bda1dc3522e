/*
 * Checks the splitting of file names as plain text and the conversion between dates and day
 * numbers. The name cases run from one table through four functions, and the date cases go both
 * ways, including numbers that give no date.
 */
#include "platform/script/files/FilePathText.h"

#include <gtest/gtest.h>

using namespace pluvo;

TEST(FilePathText, PartsOfNamesWithEitherSeparator)
{
    struct Case {
        const char *name, *path, *file, *ext, *changed;
    };
    // changed: the name with its extension replaced by ".bak"
    const Case cases[] = {
        {"C:\\Data\\lhc.v1\\Porost.DB", "C:\\Data\\lhc.v1\\", "Porost.DB", ".DB",
         "C:\\Data\\lhc.v1\\Porost.bak"},
        {"/home/les/lhc.v1/ps", "/home/les/lhc.v1/", "ps", "", "/home/les/lhc.v1/ps.bak"},
        {"data/a.b/c.txt", "data/a.b/", "c.txt", ".txt", "data/a.b/c.bak"},
        {"C:soubor.qex", "C:", "soubor.qex", ".qex", "C:soubor.bak"},
        {"holy", "", "holy", "", "holy.bak"},
        {"slozka\\", "slozka\\", "", "", "slozka\\.bak"},
        {".skryty", "", ".skryty", ".skryty", ".bak"},
    };
    // In every row path and file joined give the name back. Only a dot after the last separator
    // starts an extension, so "lhc.v1/ps" has none and ".bak" is appended, while ".skryty" is all
    // extension and is replaced whole.
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ExtractFilePath(name), QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(ExtractFileName(name), QString::fromUtf8(c.file)) << c.name;
        EXPECT_EQ(ExtractFileExt(name), QString::fromUtf8(c.ext)) << c.name;
        EXPECT_EQ(ChangeFileExt(name, QStringLiteral(".bak")), QString::fromUtf8(c.changed)) << c.name;
    }
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("C:\\q\\ETAZ.DB")), QStringLiteral("ETAZ"));
}

TEST(FilePathText, DateTimeNumbersCountDaysFromTheLastDayOf1899)
{
    EXPECT_DOUBLE_EQ(DateTimeToNumber(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2, and 18:00 adds 0.75.
    EXPECT_DOUBLE_EQ(DateTimeToNumber(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    // Before the epoch the days count back and the time still adds.
    EXPECT_DOUBLE_EQ(DateTimeToNumber(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    for (double n : {0.0, 2.75, -1.25, 45292.5, 45657.999988425923}) {
        const QDateTime t = NumberToDateTime(n);
        ASSERT_TRUE(t.isValid()) << n;
        // The tolerance is just under a millisecond (0.864 ms), the finest step QDateTime keeps;
        // 45657.999988425923 is one second before midnight.
        EXPECT_NEAR(DateTimeToNumber(t), n, 1e-8) << n;
    }
    EXPECT_EQ(NumberToDateTime(45292.0), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    // Not-a-number and values far out of range must give an invalid date.
    EXPECT_FALSE(NumberToDateTime(std::nan("")).isValid());
    EXPECT_FALSE(NumberToDateTime(1e300).isValid());
}
