// Sheets and parts made piece by piece while worker threads deflate what
// came before: a large sheet saved is the sheet made whole, parts arrive
// whole and in order, large parts deflated a piece at a time read back as
// written, and a part failing half-way or a target that cannot be written
// fails the save and keeps the old file. The thread checker runs these too.

#include "ExcelTestSupport.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"
#include "platform/port/excel/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace excel;
using excel::test::ReportTemplate;
using excel::test::WorkbookTest;

// A sheet too large to hold as XML beside its cells is made while the
// archive is written: the saved part is the same text, byte for byte, as
// the sheet made whole, with the merges and breaks after its rows.
TEST_F(WorkbookTest, LargeSheetIsWrittenInPiecesAsTheWholeText)
{
    auto wb = ReportTemplate();
    Sheet *s = wb->sheetAt(0);
    for (int r = 10; r < 10 + 11000; ++r)
        for (int c = 1; c <= 40; ++c) {
            if (c == 3)
                s->setString(r, c, QStringLiteral("druh %1 & <%2>").arg(r % 7).arg(c));
            else
                s->setNumber(r, c, r * 0.5 + c);
        }
    s->addPageBreakBefore(5000);
    QByteArray whole;
    for (const PackagePart &p : wb->packageParts(false))
        if (p.name == u"xl/worksheets/sheet1.xml") {
            EXPECT_TRUE(p.large);
            EXPECT_FALSE(p.produce);
            whole = p.data;
        }
    ASSERT_FALSE(whole.isEmpty());
    wb->saveAs(path(QStringLiteral("velky.xlsx")));

    QFile file(path(QStringLiteral("velky.xlsx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray saved;
    for (const PackagePart &p : ReadZipPackage(file.readAll(), file.fileName()))
        if (p.name == u"xl/worksheets/sheet1.xml")
            saved = p.data;
    EXPECT_TRUE(saved == whole) << saved.size() << " != " << whole.size();
    EXPECT_TRUE(saved.endsWith("</rowBreaks></worksheet>")) << saved.right(80).constData();
    auto back = Workbook::open(path(QStringLiteral("velky.xlsx")));
    EXPECT_EQ(back->sheetAt(0)->text(10010, 3), QStringLiteral("druh 0 & <3>"));
    EXPECT_EQ(back->sheetAt(0)->lastRow(), 11009);
}

// Parts made piece by piece are made while the archive compresses what
// came before: each part must still arrive whole and in order, however
// many pieces it has and however they are sized.
TEST_F(WorkbookTest, PartsMadeInPiecesArriveWholeAndInOrder)
{
    const auto pieces = [](int count, int size, char first) {
        auto next = std::make_shared<int>(0);
        return [=]() -> QByteArray {
            if (*next == count)
                return {};
            const int k = (*next)++;
            return QByteArray(size + k % 3, char(first + k % 26));
        };
    };
    const auto expected = [](int count, int size, char first) {
        QByteArray all;
        for (int k = 0; k < count; ++k)
            all += QByteArray(size + k % 3, char(first + k % 26));
        return all;
    };
    std::vector<PackagePart> parts;
    parts.emplace_back(QStringLiteral("a.xml"), QByteArray("<a/>"));
    parts.emplace_back(QStringLiteral("mnoho.xml"), QByteArray(), true);
    parts.back().produce = pieces(40, 70000, 'a');
    parts.emplace_back(QStringLiteral("prazdny.xml"), QByteArray(), true);
    parts.back().produce = pieces(0, 1, 'x');
    parts.emplace_back(QStringLiteral("drobny.xml"), QByteArray(), true);
    parts.back().produce = pieces(500, 1, 'A');
    WriteZipPackage(parts, path(QStringLiteral("dily.zip")));

    QFile file(path(QStringLiteral("dily.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<PackagePart> back = ReadZipPackage(file.readAll(), file.fileName());
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0].data, QByteArray("<a/>"));
    EXPECT_TRUE(back[1].data == expected(40, 70000, 'a')) << back[1].data.size();
    EXPECT_TRUE(back[2].data.isEmpty());
    EXPECT_EQ(back[3].data, expected(500, 1, 'A'));
}

// A part whose making fails half-way fails the save: the old file stays
// and nothing is left beside it, while the maker is stopped in time.
TEST_F(WorkbookTest, PartFailingHalfWayFailsTheSaveAndKeepsTheOldFile)
{
    const QString target = path(QStringLiteral("stary.xlsx"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("puvodni");
    }
    for (int failAt : {0, 1, 7}) {
        SCOPED_TRACE(failAt);
        std::vector<PackagePart> parts;
        parts.emplace_back(QStringLiteral("list.xml"), QByteArray(), true);
        auto made = std::make_shared<int>(0);
        parts.back().produce = [made, failAt]() -> QByteArray {
            if ((*made)++ == failAt)
                throw ExcelError(QStringLiteral("selhalo"));
            return QByteArray(100000, 'r');
        };
        parts.emplace_back(QStringLiteral("za.xml"), QByteArray("<za/>"));
        EXPECT_THROW(WriteZipPackage(parts, target), ExcelError);
        EXPECT_EQ(*made, failAt + 1);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("puvodni"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stary.xlsx")});
    }
}

// Text that compresses as a sheet's does but never repeats itself for long,
// so that every deflated piece holds real back-references.
QByteArray SheetLikeText(qsizetype size, std::uint32_t seed)
{
    QByteArray out;
    out.reserve(size + 64);
    std::uint32_t x = seed;
    while (out.size() < size) {
        x = x * 1664525u + 1013904223u;
        out += "<c r=\"B" + QByteArray::number(x % 100000) + "\"><v>" + QByteArray::number(x >> 7) + "</v></c>";
    }
    out.truncate(size);
    return out;
}

// Large parts are deflated a piece at a time on worker threads and joined
// into one stream: each reads back byte for byte (libzip checks every
// part's checksum and sizes as it reads), whether held whole or made in
// pieces, of any size around the pieces the workers take, beside small
// parts that libzip deflates itself.
TEST_F(WorkbookTest, LargePartsDeflatedOnWorkersReadBackWhole)
{
    constexpr qsizetype kMega = qsizetype(1) << 20;
    struct Case {
        const char *name;
        qsizetype size;
        bool large;
        qsizetype piece; // 0: held whole, else made in pieces of this size
    };
    const Case cases[] = {
        {"jeden_kus.xml", kMega + 1, true, 0},
        {"presne.xml", 3 * kMega, true, 0},
        {"mnoho.xml", 5 * kMega + 12345, true, 0},
        {"po_kusech.xml", 4 * kMega + 7, true, 700000},
        {"velke_kusy.xml", 3 * kMega, true, 2 * kMega + 5},
        {"drobne_kusy.xml", 300000, true, 97},
        {"maly.xml", 5000, false, 0},
        {"maly_velky.xml", 5000, true, 0},
    };
    std::vector<PackagePart> parts;
    std::vector<QByteArray> texts;
    std::uint32_t seed = 1;
    for (const Case &c : cases) {
        texts.push_back(SheetLikeText(c.size, seed++));
        parts.emplace_back(QString::fromLatin1(c.name), c.piece ? QByteArray() : texts.back(), c.large);
        if (c.piece) {
            auto next = std::make_shared<qsizetype>(0);
            const QByteArray text = texts.back();
            const qsizetype piece = c.piece;
            parts.back().produce = [next, text, piece]() -> QByteArray {
                const QByteArray out = text.mid(*next, piece);
                *next += out.size();
                return out;
            };
        }
    }
    WriteZipPackage(parts, path(QStringLiteral("velke.zip")));

    QFile file(path(QStringLiteral("velke.zip")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    const std::vector<PackagePart> back = ReadZipPackage(archive, file.fileName());
    ASSERT_EQ(back.size(), std::size(cases));
    qsizetype total = 0;
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(back[i].name, QString::fromLatin1(cases[i].name));
        EXPECT_TRUE(back[i].data == texts[i]) << back[i].data.size() << " != " << texts[i].size();
        total += texts[i].size();
    }
    // Deflated, not stored.
    EXPECT_LT(archive.size(), total / 2);
}

// A save whose target cannot be written (a folder stands in its place)
// fails with a Czech message naming the workbook once its large part was
// deflated on the workers, and leaves nothing beside what was there.
TEST_F(WorkbookTest, LargePartToATargetThatCannotBeWrittenLeavesNothingBehind)
{
    const QString target = path(QStringLiteral("sestava.xlsx"));
    ASSERT_TRUE(QDir().mkpath(target));
    std::vector<PackagePart> parts;
    parts.emplace_back(QStringLiteral("velky.xml"), SheetLikeText(3 << 20, 7), true);
    parts.emplace_back(QStringLiteral("kusy.xml"), QByteArray(), true);
    auto made = std::make_shared<int>(0);
    parts.back().produce = [made]() -> QByteArray { return (*made)++ < 3 ? SheetLikeText(1 << 20, 9) : QByteArray(); };
    try {
        WriteZipPackage(parts, target);
        ADD_FAILURE() << "saved over a folder";
    } catch (const ExcelError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Sešit \"%1\" nelze uložit: ").arg(target)))
            << e.message().toStdString();
    }
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("sestava.xlsx")});
}

} // namespace
