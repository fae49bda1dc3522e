/*
 * Checks how the volume tables are read from tab-separated text, first from lines in memory, then
 * from a folder of files. The species list names the tables, one shared file gives each table its
 * height row, and a grid file per table gives the rows by diameter. The tests fix how empty cells
 * are kept or dropped, which bounds follow from the filled cells, and that a missing file is
 * reported while the others still load. The last test also loads through the program folder, which
 * is shared state and is put back at the end.
 */
#include "forest/mensuration/UltVolumeTables.h"
#include "platform/core/text/ProgramPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

using namespace pluvo;
using namespace pluvo::forest;

namespace {

// A failed ASSERT leaves only this helper, not the calling test, which then goes on without the
// file. The content reaches the disk when f is destroyed on return, so the file can be read
// straight after the call.
void writeFile(const QDir &dir, const QString &name, const QByteArray &content)
{
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Gives the braced list a type, since a bare one cannot be an argument of EXPECT_EQ.
std::vector<double> values(std::initializer_list<double> v)
{
    return v;
}

} // namespace

TEST(UltVolumeTables, GridRowKeepsItsGapsAndBounds)
{
    TDrevinaULT table(QStringLiteral("SM"));
    // Cells are hundredths: 1234 becomes 12.34. An empty cell before the first filled one is
    // stored as -1, a later one as -2, so row 24 reads -1, 12.34, -2, 15. Its filled cells run
    // from index 1 to 3, which the header turns into heights 12 to 16.
    table.NaplnTab({QStringLiteral("d\t10\t12\t14\t16"), QStringLiteral("   "),
                    QStringLiteral("24\t\t1234\t\t1500"), QStringLiteral("28\t900\t1000\t1100\t"),
                    QStringLiteral("32\tx\t12.5")});
    ASSERT_EQ(table.Tloustky.size(), 3u);
    const TTloustka &r = table.Tloustky[0];
    EXPECT_EQ(r.d, 24);
    EXPECT_EQ(r.v, values({-1, 12.34, -2, 15}));
    EXPECT_EQ(r.ihmin, 1);
    EXPECT_EQ(r.ihmax, 3);
    EXPECT_EQ(r.hmin, 12);
    EXPECT_EQ(r.hmax, 16);
    EXPECT_EQ(r.hdif, 2);
    EXPECT_EQ(table.Tloustky[1].v, values({9, 10, 11, -2}));
    EXPECT_EQ(table.Tloustky[1].hmin, 10);
    EXPECT_EQ(table.Tloustky[1].hmax, 14);
    // Cells that are no integers are filled cells of value 0.
    EXPECT_EQ(table.Tloustky[2].v, values({0, 0}));
    EXPECT_EQ(table.dmin, 24);
    EXPECT_EQ(table.dmax, 32);
    EXPECT_EQ(table.ddif, 4);
    // These bounds are not the extremes over all rows: row 28 starts at height 10, yet dr_hmin is
    // the 12 of the first row, and dr_hmax is the 12 of the last row although row 24 reaches 16.
    EXPECT_EQ(table.dr_hmin, 12);
    EXPECT_EQ(table.dr_hdif, 2);
    EXPECT_EQ(table.dr_hmax, 12);
}

TEST(UltVolumeTables, AgeClassesOfTheTableCodes)
{
    struct Case {
        const char *code;
        int tmin, tmax;
    };
    const int any = std::numeric_limits<int>::max();
    // The classes of one species join without gap or overlap: JD_41 covers 0 to 80, JD_81 goes on
    // from 81, JD_121 from 121. The code is matched by letter case, so "jd_81" gets the full
    // range.
    const Case cases[] = {{"SM", 0, any},      {"JD_41", 0, 80},   {"JD_81", 81, 120}, {"JD_121", 121, any},
                          {"BO_41", 0, 80},    {"BO_81", 81, any}, {"jd_81", 0, any}};
    for (const Case &c : cases) {
        const TDrevinaULT t(QString::fromLatin1(c.code));
        EXPECT_EQ(t.tmin, c.tmin) << c.code;
        EXPECT_EQ(t.tmax, c.tmax) << c.code;
        EXPECT_EQ(t.fname, QStringLiteral("HT_") + QString::fromLatin1(c.code) + QStringLiteral(".txt"));
    }
}

TEST(UltVolumeTables, FolderLoadsTablesHeightRowsAndGrids)
{
    QTemporaryDir temp;
    const QDir dir(temp.path());
    writeFile(dir, QStringLiteral("ULT_Dreviny.txt"), "SM\tsmrk\r\nJD_81\tjedle 81-120\r\n");
    writeFile(dir, QStringLiteral("HT_VV.txt"), "h\t10\t12\t14\r\nSM\t\t250\t300\r\nJD_81\t100\t\t\r\n");
    writeFile(dir, QStringLiteral("HT_SM.txt"), "d\t10\t12\t14\r\n8\t10\t20\t\r\n\r\n12\t\t30\t40\r\n");
    UltVolumeTables tables;
    const QStringList problems = tables.Load(dir.path());
    // The second table's grid file is missing: named, the rest loaded.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("HT_JD_81.txt"))) << problems[0].toStdString();
    EXPECT_EQ(tables.ULT_Dreviny.size(), 2);
    ASSERT_EQ(tables.Tables.size(), 2u);
    const TDrevinaULT &sm = *tables.Tables[0];
    EXPECT_EQ(sm.drevina, QStringLiteral("SM"));
    // Unlike a grid row, the height row drops its empty cells at the ends, so index 0 stands for
    // height 12 here and not for the 10 of the header.
    EXPECT_EQ(sm.VytV.v, values({2.5, 3}));
    EXPECT_EQ(sm.VytV.ihmin, 0);
    EXPECT_EQ(sm.VytV.ihmax, 1);
    EXPECT_EQ(sm.VytV.hmin, 12);
    EXPECT_EQ(sm.VytV.hmax, 14);
    EXPECT_EQ(sm.VytV.hdif, 2);
    ASSERT_EQ(sm.Tloustky.size(), 2u);
    EXPECT_EQ(sm.Tloustky[1].v, values({-1, 0.3, 0.4}));
    EXPECT_EQ(sm.dmin, 8);
    EXPECT_EQ(sm.ddif, 4);
    EXPECT_EQ(sm.dr_hmax, 14);
    const TDrevinaULT &jd = *tables.Tables[1];
    EXPECT_EQ(jd.VytV.v, values({1}));
    // The step comes from the header, so it is known even for a row with a single value.
    EXPECT_EQ(jd.VytV.hdif, 2);
    EXPECT_TRUE(jd.Tloustky.empty());

    // Loading again releases what was there; a folder without files loads
    // nothing and says which files it missed.
    QTemporaryDir empty;
    EXPECT_EQ(tables.Load(empty.path()).size(), 2);
    EXPECT_TRUE(tables.Tables.empty());
    EXPECT_TRUE(tables.ULT_Dreviny.isEmpty());

    // The program's folder "ObjULT", found whatever its letter case.
    ASSERT_TRUE(dir.mkdir(QStringLiteral("objult")));
    for (const char *name : {"ULT_Dreviny.txt", "HT_VV.txt", "HT_SM.txt"})
        QFile::copy(dir.filePath(QString::fromLatin1(name)), dir.filePath(QStringLiteral("objult/") + QLatin1String(name)));
    // The program folder outlives this test, so it is saved here and restored below. Only EXPECT
    // checks stand in between, so a failing one cannot skip the clean-up.
    const QString before = ProgramFolder();
    SetProgramFolder(dir.path());
    EXPECT_EQ(LoadUltTablesOfProgram().size(), 1);
    EXPECT_EQ(UltTables().Tables.size(), 2u);
    UltTables().Clear();
    SetProgramFolder(before);
}
