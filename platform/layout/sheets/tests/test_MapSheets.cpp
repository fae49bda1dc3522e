// The derived state map sheet system: 1:50000 sheets from the sheet list
// file on the national grid, the finer series made on demand, names by
// sheet and by point, neighbours, the look-ups, copies with details and
// the old stream record.

#include "platform/core/elements/OldStream.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/text/TextFile.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Column 22, row 40 of the national grid: national Y 550000 to 575000 and
// X 800000 to 820000, internal X -575000 to -550000, Y -820000 to -800000.
constexpr double kEast = -550000;
constexpr double kNorth = -800000;

// Each test starts with a system holding one 1:50000 sheet, sample, at column 22 and row 40. Tests
// add finer sheets or neighbours to it, then compare pointers, so a look-up must return the very
// object that was made and not an equal one.
class MapSheetsTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterLayoutSheetClasses();
        smo.reset(new TSMO);
        // The system keeps the sheet it returns; sample is only a borrowed pointer and is dead
        // once smo is reset.
        sample = smo->Add_SMO_50_ByName(22, 40, QStringLiteral("ABCD"), QStringLiteral("Sample"));
    }
    void TearDown() override
    {
        // Left to the unique_ptr, the sheets would be destroyed only after the base TearDown had
        // run. The reset puts their end first.
        smo.reset();
        ObjectModelTest::TearDown();
    }
    // n25 starts with a marker text because the look-up by point leaves that argument alone when
    // no sheet is hit, while the other four are set to a single blank.
    struct Names {
        QString n50, n25 = QStringLiteral("untouched"), n10, n5, n2;
    };
    // A fresh Names for each call, so the marker in n25 is never left over from an earlier point.
    Names namesAt(double x, double y) const
    {
        Names n;
        smo->GetSMONamesByCoord(x, y, n.n50, n.n25, n.n10, n.n5, n.n2);
        return n;
    }
    // The bytes go out as given, with no text mode, so line ends and single-byte Czech letters
    // reach the reader unchanged. The file is closed when f goes out of scope, before the caller
    // opens the path. A second call in the same test replaces the list.
    QString writeList(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("MAPLSMO.TXT"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    // Counts direct children of exactly class c. Comparing the ClassInfo addresses keeps
    // descendants of c out of the count.
    static int countOf(TEntity *e, const ClassInfo &c)
    {
        int n = 0;
        for (TElement *child : e->Children())
            if (child->classInfo().inheritsFrom(&c) && &child->classInfo() == &c)
                ++n;
        return n;
    }
    // Adds up the sheets over the matrix's columns; a node without a matrix counts as 0. The cast
    // is unchecked, so it relies on each child of a matrix being a TSpaces.
    static int sheetsInMatrix(TSpaceTree *node)
    {
        int n = 0;
        if (TSpaceMatrix *m = node->ExistingMatrix())
            for (TElement *column : m->Children())
                n += static_cast<TSpaces *>(column)->GetCount();
        return n;
    }

    QTemporaryDir dir;
    std::unique_ptr<TSMO> smo;
    TSMO_50 *sample = nullptr;
};

TEST_F(MapSheetsTest, ListLineColumnAndRowPlaceTheSheetOnTheNationalGrid)
{
    // Column 22 spans 22 * 25000 = 550000 to 575000, and the sign turns round for internal X, so
    // the higher national value becomes the minimum. Row 40 gives -820000 to -800000 in the same
    // way with a height of 20000.
    EXPECT_EQ(sample->MinX(), -575000);
    EXPECT_EQ(sample->MaxX(), kEast);
    EXPECT_EQ(sample->MinY(), -820000);
    EXPECT_EQ(sample->MaxY(), kNorth);
    EXPECT_EQ(sample->Scale(), 50000);
    // Page sizes are in metres: 25000 / 50000 = 0.5 and 20000 / 50000 = 0.4.
    EXPECT_DOUBLE_EQ(sample->PageWidth(), 0.5);
    EXPECT_DOUBLE_EQ(sample->PageHeight(), 0.4);
    EXPECT_EQ(smo->GetSMO_50(kEast - 10, kNorth - 10), sample);
    EXPECT_EQ(sample->SMO(), smo.get());
    // The two trailing blanks are the separator that stands before a finer sheet's number, present
    // here although no number follows.
    EXPECT_EQ(sample->FullName(), QStringLiteral("Sample  "));
}

TEST_F(MapSheetsTest, SeriesSizesNumbersAndNamesOfTheFinerSheets)
{
    // 25 sheets are 5 by 5, each 5000 by 4000, which fills the 25000 by 20000 of the parent.
    sample->Make10Detail();
    EXPECT_EQ(sheetsInMatrix(sample), 25);
    for (int col = 0; col < 10; col += 2)
        for (int row = 0; row < 10; row += 2) {
            // A 1:10000 sheet covers two columns and two rows of the 1:5000 numbering and carries
            // the even pair. Asking with the odd pair checks the rounding down: 3, 5 must give
            // sheet 2-4.
            TSMO_10 *ten = sample->Get_SMO_10_ByCR(col + 1, row + 1);
            ASSERT_NE(ten, nullptr);
            EXPECT_EQ(ten->Col(), col);
            EXPECT_EQ(ten->Row(), row);
            EXPECT_EQ(ten->MaxX() - ten->MinX(), 5000);
            EXPECT_EQ(ten->MaxY() - ten->MinY(), 4000);
            // Columns count westwards from the east edge, so column 4 has its east edge at kEast -
            // 10000.
            EXPECT_EQ(ten->MaxX(), kEast - 2500 * col);
            EXPECT_EQ(ten->GetName(), QStringLiteral("ABCD %1-%2").arg(col).arg(row));
        }

    TSMO_10 *ten = sample->Get_SMO_10_ByCR(4, 6);
    ten->MakeDetail();
    // The four 1:5000 sheets inside 4-6: a higher column lies 2500 further west, a higher row 2000
    // further south.
    struct Five {
        int col, row;
        double maxX, maxY;
    } fives[] = {{4, 6, ten->MaxX(), ten->MaxY()},
                 {5, 6, ten->MaxX() - 2500, ten->MaxY()},
                 {4, 7, ten->MaxX(), ten->MaxY() - 2000},
                 {5, 7, ten->MaxX() - 2500, ten->MaxY() - 2000}};
    for (const Five &f : fives) {
        TSMO_5 *five = ten->Get_SMO_5_ByCR(f.col, f.row);
        ASSERT_NE(five, nullptr) << f.col << "-" << f.row;
        EXPECT_EQ(five->MaxX(), f.maxX);
        EXPECT_EQ(five->MaxY(), f.maxY);
        EXPECT_EQ(five->MaxX() - five->MinX(), 2500);
        EXPECT_EQ(five->GetName(), QStringLiteral("ABCD %1-%2").arg(f.col).arg(f.row));
        EXPECT_EQ(five->FullName(), QStringLiteral("Sample  %1-%2").arg(f.col).arg(f.row));
    }

    TSMO_5 *five = ten->Get_SMO_5_ByCR(5, 7);
    five->MakeDetail();
    // Numbers run as one reads: 1 north-west, 2 north-east, 3 south-west, 4 south-east. Each sheet
    // is 1250 by 1000.
    struct Two {
        int number;
        double maxX, maxY;
    } twos[] = {{1, five->MaxX() - 1250, five->MaxY()},
                {2, five->MaxX(), five->MaxY()},
                {3, five->MaxX() - 1250, five->MaxY() - 1000},
                {4, five->MaxX(), five->MaxY() - 1000}};
    EXPECT_EQ(sheetsInMatrix(five), 4);
    for (const Two &t : twos) {
        // Turns the number into a column and row, where column 0 is the eastern half and row 0 the
        // northern. Number 3 is odd and above 2, so it is asked for as 1, 1; number 2 as 0, 0.
        TSMO_2 *two = five->Get_SMO_2_ByCR(t.number % 2 == 1 ? 1 : 0, t.number <= 2 ? 0 : 1);
        ASSERT_NE(two, nullptr) << t.number;
        EXPECT_EQ(two->Number(), t.number);
        EXPECT_EQ(two->MaxX(), t.maxX) << t.number;
        EXPECT_EQ(two->MaxY(), t.maxY) << t.number;
        EXPECT_EQ(two->GetName(), QStringLiteral("ABCD 5-7 / %1").arg(t.number));
        EXPECT_EQ(two->ColRowText(), QStringLiteral("5-7 / %1").arg(t.number));
        EXPECT_EQ(two->FullName(), QStringLiteral("Sample  5-7 / %1").arg(t.number));
    }
}

TEST_F(MapSheetsTest, QuartersAreMadeOnceAndFoundByPosition)
{
    sample->Make25Detail();
    sample->Make25Detail();
    EXPECT_EQ(countOf(sample, TSMO_25::staticClass()), 4) << "made again, no second quarter";
    // The arguments are 1:5000 column and row, not quarter indexes: 0, 0 is the north-east corner
    // and so quarter 2.
    TSMO_25 *q2 = sample->Get_SMO_25_ByCR(0, 0);
    ASSERT_NE(q2, nullptr);
    EXPECT_EQ(q2->Number(), 2);
    EXPECT_EQ(q2->MaxX(), kEast);
    EXPECT_EQ(q2->MinX(), kEast - 12500);
    EXPECT_EQ(q2->MinY(), kNorth - 10000);
    // Column 1, row 1 lies in the same quarter as 0, 0, so Add returns the sheet already there
    // instead of making another.
    EXPECT_EQ(sample->Add_SMO_25_ByCR(1, 1), q2);
    EXPECT_EQ(q2->GetName(), QStringLiteral("ABCD25-2"));
    EXPECT_EQ(q2->FullName(), QStringLiteral("Sample  25-2"));
    EXPECT_EQ(smo->GetSMO_25(kEast - 10, kNorth - 10), q2);
    EXPECT_EQ(smo->GetSMO_25FullName(kEast - 10, kNorth - 10), q2->FullName());
    // Columns 0 to 4 are the eastern half and rows 0 to 4 the northern one. The cases sit at the
    // limits: 0, 4 is still quarter 2, while 5, 5 is already quarter 3.
    const int expected[][3] = {{9, 0, 1}, {0, 4, 2}, {5, 5, 3}, {4, 9, 4}};
    for (auto [col, row, q] : expected)
        EXPECT_EQ(TSMO_50::QuarterOf(col, row), q) << col << "-" << row;

    // The quarter's 1:5000 sheets join it as further children.
    sample->Add_SMO_5_ByCR(0, 0);
    sample->Add_SMO_5_ByCR(4, 4);
    sample->Add_SMO_5_ByCR(5, 0); // in quarter 1
    // Only sheets that exist are taken in: 0-0 and 4-4 join, 5-0 lies in quarter 1, and the others
    // of the quarter are not made. The second call must not list them again.
    q2->Make5Detail();
    q2->Make5Detail();
    EXPECT_EQ(countOf(q2, TSMO_5::staticClass()), 2);
    // The quarter is the second owner beside the one the sheet had when it was added, and the
    // repeated call adds no third.
    EXPECT_EQ(sample->Get_SMO_5_ByCR(4, 4)->GetOwnersCount(), 2);
}

TEST_F(MapSheetsTest, NamesByPoint)
{
    struct Case {
        const char *what;
        // Distances are positive and are subtracted from kEast and kNorth, since both internal
        // axes fall towards the west and south.
        double west, south; // from the sheet's north-east corner
        // n25 is the bare quarter number and n2 only the ending after the 1:5000 name, as
        // GetSMONamesByCoord returns them.
        const char *n25, *n10, *n5, *n2;
    } cases[] = {
        {"100 m in", 100, 100, "2", "ABCD 0-0", "ABCD 0-0", " / 2"},
        {"3000 west, 2500 south", 3000, 2500, "2", "ABCD 0-0", "ABCD 1-1", " / 2"},
        {"a 1:2000 west half", 1300, 100, "2", "ABCD 0-0", "ABCD 0-0", " / 1"},
        {"a 1:2000 south-west", 1300, 1100, "2", "ABCD 0-0", "ABCD 0-0", " / 3"},
        {"a 1:2000 south-east", 100, 1100, "2", "ABCD 0-0", "ABCD 0-0", " / 4"},
        {"2499.6 m from the east edge", 2499.6, 100, "2", "ABCD 0-0", "ABCD 1-0", " / 2"},
        {"2499.4 m from the east edge", 2499.4, 100, "2", "ABCD 0-0", "ABCD 0-0", " / 1"},
        {"south-west quarter", 20000, 15000, "3", "ABCD 8-6", "ABCD 8-7", " / 4"},
        {"half a metre from the west edge: column 9", 24999.7, 100, "1", "ABCD 8-0", "ABCD 9-0", " / 1"},
        {"on the south edge: row 9", 100, 20000, "4", "ABCD 0-8", "ABCD 0-9", " / 4"},
    };
    // For 3000 west and 2500 south, 3000 / 2500 gives column 1 and 2500 / 2000 row 1, hence 1-1,
    // whose 1:10000 sheet is 0-0. The remaining 500 by 500 lies in the north-east part, number 2.
    // The cases at 2499.4 and 2499.6 show distances being rounded to whole metres first; a result
    // of 10 is held at 9.
    for (const Case &c : cases) {
        const Names n = namesAt(kEast - c.west, kNorth - c.south);
        EXPECT_EQ(n.n50, QStringLiteral("Sample")) << c.what;
        EXPECT_EQ(n.n25, QString::fromUtf8(c.n25)) << c.what;
        EXPECT_EQ(n.n10, QString::fromUtf8(c.n10)) << c.what;
        EXPECT_EQ(n.n5, QString::fromUtf8(c.n5)) << c.what;
        EXPECT_EQ(n.n2, QString::fromUtf8(c.n2)) << c.what;
        const double x = kEast - c.west, y = kNorth - c.south;
        EXPECT_EQ(smo->GetSMO_5Name(x, y), n.n5) << c.what;
        EXPECT_EQ(smo->GetSMO_10Name(x, y), n.n10) << c.what;
        // The single look-ups return whole names, so the quarter number gets its prefix here and
        // the 1:2000 ending is joined to the 1:5000 name below.
        EXPECT_EQ(smo->GetSMO_25Name(x, y), QStringLiteral("ABCD25-") + n.n25) << c.what;
        EXPECT_EQ(smo->GetSMO_2Name(x, y), n.n5 + n.n2) << c.what;
    }
    // Full names by point have four blanks before the number, whereas FullName of a sheet object
    // has two. No finer sheet has been made in this test, so these names come from the point
    // alone.
    EXPECT_EQ(smo->GetSMO_10FullName(kEast - 1, kNorth - 1), QStringLiteral("Sample    0-0"));
    EXPECT_EQ(smo->GetSMO_5FullName(kEast - 3000, kNorth - 2500), QStringLiteral("Sample    1-1"));
    EXPECT_EQ(smo->GetSMO_2FullName(kEast - 3000, kNorth - 2500), QStringLiteral("Sample    1-1 / 2"));
    EXPECT_EQ(smo->GetSMO_50FullName(kEast - 1, kNorth - 1), QStringLiteral("Sample  "));
}

TEST_F(MapSheetsTest, APointOnACommonEdgeBelongsToTheSheetWhoseEastOrNorthEdgeItIs)
{
    TSMO_50 *west = smo->Add_SMO_50_ByName(23, 40, QStringLiteral("WEST"), QStringLiteral("Západ"));
    TSMO_50 *south = smo->Add_SMO_50_ByName(22, 41, QStringLiteral("JIH"), QStringLiteral("Jih"));
    // The edge is the west side of sample and the east side of its neighbour. It must go to the
    // neighbour, where it is the start of column 0.
    const double edgeX = sample->MinX();
    EXPECT_EQ(west->MaxX(), edgeX);
    EXPECT_EQ(smo->GetSMO_50(edgeX, kNorth - 100), west);
    EXPECT_EQ(namesAt(edgeX, kNorth - 100).n5, QStringLiteral("WEST 0-0"));
    EXPECT_EQ(smo->GetSMO_50(kEast - 100, sample->MinY()), south);
    EXPECT_EQ(namesAt(kEast - 100, sample->MinY()).n5, QStringLiteral("JIH 0-0"));
    // Beside the sheets: nothing, and the names say so.
    const Names none = namesAt(kEast + 100, kNorth - 100);
    EXPECT_EQ(none.n50, QStringLiteral(" "));
    EXPECT_EQ(none.n25, QStringLiteral("untouched"));
    EXPECT_EQ(none.n10, QStringLiteral(" "));
    EXPECT_EQ(none.n5, QStringLiteral(" "));
    EXPECT_EQ(none.n2, QStringLiteral(" "));
    // Outside the sheets the answers differ by method: the 1:50000 full name gives a word for
    // "none", the finer full name and the plain name are empty.
    EXPECT_EQ(smo->GetSMO_50FullName(kEast + 100, kNorth - 100), QStringLiteral("Není"));
    EXPECT_EQ(smo->GetSMO_5FullName(kEast + 100, kNorth - 100), QString());
    EXPECT_EQ(smo->GetSMO_50Name(kEast + 100, kNorth - 100), QString());
}

TEST_F(MapSheetsTest, NeighboursAreFoundWhenMadeAndNamedAlways)
{
    TSMO_50 *north = smo->Add_SMO_50_ByName(22, 39, QStringLiteral("SEV"), QStringLiteral("Sever"));
    TSMO_5 *five = sample->Add_SMO_5_ByCR(3, 0);
    // The neighbour above has not been made, so there is no object to return, yet its name can
    // still be worked out.
    EXPECT_EQ(five->TopMapSpace(), nullptr);
    // Above row 0 comes row 9 of the next 1:50000 sheet north, in the same column.
    EXPECT_EQ(five->TopMSName(), QStringLiteral("SEV 3-9"));
    EXPECT_EQ(five->TopMSFullName(), QStringLiteral("Sever    3-9"));
    EXPECT_EQ(five->BottomMSName(), QStringLiteral("ABCD 3-1"));
    // Left is west, and columns grow westwards, so the left neighbour of column 3 is column 4.
    EXPECT_EQ(five->LeftMSName(), QStringLiteral("ABCD 4-0"));
    EXPECT_EQ(five->RightMSName(), QStringLiteral("ABCD 2-0"));
    // Once the sheet exists, both sides find each other without any further linking call.
    TSMO_5 *made = north->Add_SMO_5_ByCR(3, 9);
    EXPECT_EQ(five->TopMapSpace(), made);
    EXPECT_EQ(made->BottomMapSpace(), five);
    EXPECT_EQ(sample->TopMapSpace(), north);
    EXPECT_EQ(sample->TopMSName(), QStringLiteral("Sever"));
    EXPECT_EQ(sample->BottomMapSpace(), nullptr);
    EXPECT_EQ(sample->BottomMSFullName(), QStringLiteral("Není"));

    five->MakeDetail();
    TSMO_2 *two = five->Get_SMO_2_ByCR(0, 0);
    EXPECT_EQ(two->TopMapSpace(), nullptr) << "1:2000 sheets are not found by point";
    // North of number 2 lies the south-east part of the sheet above, number 4. To its left is
    // number 1 of the same 1:5000 sheet.
    EXPECT_EQ(two->TopMSName(), QStringLiteral("SEV 3-9 / 4"));
    EXPECT_EQ(two->LeftMSName(), QStringLiteral("ABCD 3-0 / 1"));

    // A sheet that belongs to no system must still answer: null for the neighbour and empty names.
    std::unique_ptr<TMapSpace> plain(new TMapSpace);
    EXPECT_EQ(plain->TopMapSpace(), nullptr);
    EXPECT_EQ(plain->TopMSName(), QString());
    EXPECT_EQ(plain->FullName(), QString());
}

TEST_F(MapSheetsTest, LookUpsByNameAbbreviationAndLevel)
{
    smo->Add_SMO_50_ByName(23, 40, QStringLiteral("WEST"), QStringLiteral("Západ"));
    // Names are compared without regard to case, unlike the abbreviations below.
    EXPECT_EQ(smo->Get_SMO_50_ByName(QStringLiteral("sAMPLE")), sample);
    EXPECT_EQ(smo->Get_SMO_50_ByAbbrev(QStringLiteral("ABCD")), sample);
    EXPECT_EQ(smo->Get_SMO_50_ByAbbrev(QStringLiteral("abcd")), nullptr) << "case counts";
    EXPECT_EQ(smo->GetSMO_10(kEast - 10, kNorth - 10), nullptr) << "never made by a look-up";
    // Adding a 1:5000 sheet also makes the 1:10000 sheet above it, here 2-4. The look-up before
    // found none at the north-east corner, and the one below finds the new parent at the centre of
    // 3-5.
    TSMO_5 *five = smo->Add_SMO_5_ByAbbrev(3, 5, QStringLiteral("ABCD"));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(smo->Add_SMO_5_ByAbbrev(3, 5, QStringLiteral("NONE")), nullptr);
    const double x = five->CenterX(), y = five->CenterY();
    EXPECT_EQ(smo->GetSMO_5(x, y), five);
    EXPECT_EQ(smo->GetSMO_10(x, y), sample->Get_SMO_10_ByCR(3, 5));
    EXPECT_EQ(smo->GetSMO_10(x, y)->GetName(), QStringLiteral("ABCD 2-4"));
}

TEST_F(MapSheetsTest, DetailsLimitedToAnAreaKeepOnlyTheSheetsItTouches)
{
    smo->Add_SMO_50_ByName(23, 40, QStringLiteral("WEST"), QStringLiteral("Západ"));
    std::unique_ptr<TRectEntity> area(new TRectEntity);
    // Inside the sample's 1:10000 sheet 2-0, touching 1:5000 sheets 2-0
    // and 3-0 (through their common edge).
    area->GetRect()->SetMinX(kEast - 7500);
    // Measured westwards from kEast, the area runs from 5100 to 7500. Column 2 covers 5000 to 7500
    // and column 3 starts at 7500, so a shared edge is enough to count as touched, while column 1
    // stays 100 away.
    area->GetRect()->SetMaxX(kEast - 5100);
    area->GetRect()->SetMinY(kNorth - 1000);
    area->GetRect()->SetMaxY(kNorth - 500);
    // One call makes both levels, the 1:10000 sheet and then only those 1:5000 sheets inside it
    // that the area touches.
    smo->SetCreate5DetailByEntity(area.get());
    EXPECT_EQ(sheetsInMatrix(sample), 1);
    TSMO_10 *ten = sample->Get_SMO_10_ByCR(2, 0);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(sheetsInMatrix(ten), 2);
    EXPECT_NE(ten->Get_SMO_5_ByCR(2, 0), nullptr);
    EXPECT_NE(ten->Get_SMO_5_ByCR(3, 0), nullptr);
    EXPECT_EQ(sheetsInMatrix(smo->Get_SMO_50_ByAbbrev(QStringLiteral("WEST"))), 0) << "not touched";

    // A null area is accepted. A system without any 1:50000 sheet has nothing to divide and must
    // not gain a matrix from the call.
    smo->SetCreate10DetailByEntity(nullptr);
    std::unique_ptr<TSMO> empty(new TSMO);
    empty->SetCreate10DetailByEntity(area.get());
    EXPECT_FALSE(empty->HasMatrix());
}

TEST_F(MapSheetsTest, ListFileReadsFieldsWhereTheFirstSheetLinePutsThem)
{
    std::unique_ptr<TSMO> read(new TSMO);
    // The heading and the blank lines are passed over, each Czech letter is one byte, and the last
    // line has no line end. All three sheet lines must still be read.
    const QString path = writeList(QByteArray("SL RA ZKR  NAZEV\r\n"
                                              "  22 40 ABCD Sample\r\n"
                                              "\r\n"
                                              "  23 40 AB   Kr\xe1tk\xfd\r\n"
                                              "   \t\r\n"
                                              "  22 41 JIH  Jih"));
    QString error;
    ASSERT_TRUE(read->Create_SMO_50_ByScript(path, &error)) << error.toStdString();
    ASSERT_EQ(sheetsInMatrix(read.get()), 3);
    TSMO_50 *s = read->Get_SMO_50_ByAbbrev(QStringLiteral("ABCD"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetName(), QStringLiteral("Sample"));
    EXPECT_EQ(s->MaxX(), kEast);
    // The field is four characters wide, from ABCD in the first sheet line, so AB is stored with
    // two blanks and has to be looked up with them. Names of finer sheets carry the blanks on.
    TSMO_50 *short4 = read->Get_SMO_50_ByAbbrev(QStringLiteral("AB  "));
    ASSERT_NE(short4, nullptr) << "the abbreviation keeps its blanks";
    EXPECT_EQ(short4->GetName(), QStringLiteral("Krátký"));
    EXPECT_EQ(short4->Add_SMO_25_ByNo(1)->GetName(), QStringLiteral("AB  25-1"));
}

TEST_F(MapSheetsTest, ABadListLineStopsTheReadingWithItsNumberAndKeepsTheSheetsBefore)
{
    std::unique_ptr<TSMO> read(new TSMO);
    const QString path = writeList(QByteArray("heading\n22 40 ABCD Sample\nxx 40 BAD  Bad\n22 41 JIH  Jih\n"));
    QString error;
    EXPECT_FALSE(read->Create_SMO_50_ByScript(path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("řádek 3"))) << error.toStdString();
    EXPECT_EQ(sheetsInMatrix(read.get()), 1);

    // SetSMO50ByScript reports through the host instead of an error argument, so a scripted host
    // collects the message.
    port::ScriptedHost host;
    port::setHost(&host);
    std::unique_ptr<TSMO> missing(new TSMO);
    missing->SetSMO50ByScript(dir.filePath(QStringLiteral("NENI.TXT")));
    missing->SetAutoCreate50(false);
    // The host is a local object, so the global pointer is cleared before the assertions, where a
    // failed ASSERT would leave the function.
    port::setHost(nullptr);
    ASSERT_EQ(host.messages().size(), 1) << "the missing file is said, AutoCreate50 false does nothing";
    EXPECT_TRUE(host.messages().first().contains(QStringLiteral("NENI.TXT")));
    EXPECT_FALSE(missing->HasMatrix());
}

TEST_F(MapSheetsTest, CopiesWithDetailsAndTheirNames)
{
    // The caller owns the copy. Its name is a single blank, while the abbreviation and the
    // position are kept.
    std::unique_ptr<TMapSpace> copy10(sample->SelfCopyWithDetail10());
    EXPECT_EQ(copy10->GetName(), QStringLiteral(" "));
    EXPECT_EQ(copy10->Zkratka(), QStringLiteral("ABCD"));
    EXPECT_EQ(sheetsInMatrix(copy10.get()), 25);
    EXPECT_EQ(sheetsInMatrix(sample), 0) << "the sheet copied stays as it was";
    EXPECT_EQ(copy10->MaxX(), kEast);

    TSMO_5 *five = sample->Add_SMO_5_ByCR(7, 3);
    std::unique_ptr<TMapSpace> copy5(five->SelfCopyWithDetail());
    EXPECT_EQ(copy5->GetName(), QStringLiteral(" "));
    // The static cast is right only because copying a TSMO_5 gives a TSMO_5 again, seen through
    // the base class.
    EXPECT_EQ(static_cast<TSMO_5 *>(copy5.get())->Col(), 7);
    EXPECT_EQ(sheetsInMatrix(copy5.get()), 4);
    EXPECT_EQ(sheetsInMatrix(five), 0);
}

TEST_F(MapSheetsTest, AModelFileBringsTheSystemBackWithItsFinerSheets)
{
    // The selection marks this one sheet, so the test can tell that its state came back and not
    // merely a sheet in the same place.
    sample->Add_SMO_5_ByCR(3, 5)->SetSelected(true);
    sample->Make25Detail();
    const QString file = dir.filePath(QStringLiteral("smo.zuk"));
    SaveModelFile(smo.get(), file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    // loaded keeps the ownership; back is the same object seen as TSMO, or null if the file held
    // another class.
    auto *back = ElementAs<TSMO>(loaded.get());
    ASSERT_NE(back, nullptr);
    TSMO_50 *s = back->GetSMO_50(kEast - 10, kNorth - 10);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Zkratka(), QStringLiteral("ABCD"));
    EXPECT_EQ(s->GetCount(), 5) << "four quarters and the matrix, each once";
    TSMO_5 *five = s->Get_SMO_5_ByCR(3, 5);
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(five->Selected());
    // The full name takes its first part from the 1:50000 sheet, so it also shows that the links
    // upwards were restored.
    EXPECT_EQ(five->FullName(), QStringLiteral("Sample  3-5"));
    EXPECT_EQ(back->GetSMO_5(five->CenterX(), five->CenterY()), five);
    EXPECT_EQ(back->GetSMO_25(kEast - 10, kNorth - 10)->Number(), 2);
}

TEST_F(MapSheetsTest, OldStreamRecordCarriesColAndRowTwiceFromTheFiveThousandOn)
{
    TSMO_10 *ten = sample->Add_SMO_10_ByCR(4, 6);
    ten->SetSelected(true);
    ten->SetID(1);
    // The record refers to the matrix by number, and 0 is the place the new matrix takes in the
    // index list below.
    ten->Matrix()->SetID(0);
    TValueWriter writer;
    ten->Save(writer);
    std::unique_ptr<TSMO_2> two(new TSMO_2);
    two->SetCol(1);
    two->SetRow(1);
    TValueWriter twoWriter;
    two->Save(twoWriter);
    // The 1:2000 record is 8 bytes shorter: Col and Row are there once.
    std::unique_ptr<TSMO_2> bare2(new TSMO_2);
    std::unique_ptr<TSMO_5> bare5(new TSMO_5);
    TValueWriter w2, w5;
    bare2->Save(w2);
    bare5->Save(w5);
    // A record starts with its class name, so the name's length is taken off both sides before the
    // sizes are compared.
    EXPECT_EQ(w5.Data().size() - QByteArray("TSMO_5").size(), w2.Data().size() - QByteArray("TSMO_2").size() + 8);

    std::unique_ptr<TQuickEntity> index(new TQuickEntity);
    auto *matrix = new TSpaceMatrix;
    TValueReader reader(writer.Data());
    // The class name is read here by the caller, and Load continues right behind it. AtEnd then
    // proves that Load consumed the record exactly.
    EXPECT_EQ(reader.ReadString(), QStringLiteral("TSMO_10"));
    std::unique_ptr<TSMO_10> back(new TSMO_10);
    index->AddElement(matrix);
    back->Load(reader, index.get());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(back->GetName(), QStringLiteral("ABCD 4-6"));
    EXPECT_EQ(back->Zkratka(), QStringLiteral("ABCD"));
    EXPECT_EQ(back->Col(), 4);
    EXPECT_EQ(back->Row(), 6);
    EXPECT_TRUE(back->Selected());
    EXPECT_EQ(back->MaxX(), ten->MaxX());
    EXPECT_EQ(back->ExistingMatrix(), matrix);
    EXPECT_EQ(back->IndexOf(matrix), 0) << "listed once";
    EXPECT_EQ(back->GetCount(), 1);
    // The matrix is listed both in index and in back. The index list is emptied first, before the
    // two objects are destroyed.
    index->Clear();
}

} // namespace
} // namespace pluvo::test
