// The map geometries as the spatial database's binary: areas with holes
// and parts and lines written and read back bit for bit, the forms other
// writers give (big-endian, a third coordinate, a single polygon) read,
// damaged bytes refused with a reason; the fuzz target's seeds and their
// mutations replayed.

#include "fuzz_MapWkb.h"

#include "gis/models/forest/central/MapWkb.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>

#include <memory>

using namespace pluvo;

namespace {

class MapWkb : public test::GeometryTest {};

// The ring comes back as a bare pointer that the caller must place: the tests put it into a
// unique_ptr or hand it to AddHole or AddAndUpdateRect and don't delete it afterwards.
TAreaElement *wkbRing(std::initializer_list<std::pair<double, double>> points)
{
    auto *a = new TAreaElement;
    for (auto [x, y] : points)
        a->AddXY(x, y);
    a->RecalculateRect();
    return a;
}

// Flattens a geometry to text so that two can be compared in one step and a mismatch prints
// readably. The labels keep the structure in the comparison: a square with a square hole gives
// "part", four vertices, "hole", four vertices, so a vertex that moved from one ring to the other
// changes the list. Seventeen significant digits tell any two different finite doubles apart.
QStringList wkbVertices(TGeometry *g)
{
    QStringList out;
    const auto walk = [&](const TPolyElement &p, const char *what) {
        out << QLatin1String(what);
        for (int i = 0; i < p.CoordsCount(); ++i)
            out << QString::number(p.GetX(i), 'g', 17) + QLatin1Char(' ') +
                       QString::number(p.GetY(i), 'g', 17);
    };
    // What is not an area is walked as one run of vertices and dereferenced unchecked, so g must
    // then be a TPolyElement.
    if (!ElementAs<TAreaElement>(g)) {
        walk(*ElementAs<TPolyElement>(g), "line");
        return out;
    }
    for (TAreaElement *a : AreaPartsOf(g)) {
        walk(*a, "part");
        a->ForEachHole([&](TAreaElement *h) { walk(*h, "hole"); });
    }
    return out;
}

TEST_F(MapWkb, AreasWithHolesAndPartsReadBackBitForBit)
{
    // The sum is 0.30000000000000004; a path through 15-digit text would bring back 0.3 and fail
    // the comparison.
    const double odd = 0.1 + 0.2; // a value that has no short decimal text
    struct Case {
        const char *name;
        std::function<TGeometry *()> make;
        int parts;
    };
    const std::vector<Case> cases{
        {"square",
         [] {
             return wkbRing(
                 {{-600000, -1100000}, {-600000, -1099900}, {-599900, -1099900}, {-599900, -1100000}});
         },
         1},
        {"closed ring",
         [] {
             // The last point repeats the first. The result is compared with what the ring itself
             // holds, so the case doesn't fix whether the repeated point is kept, only that both
             // sides agree.
             return wkbRing({{0, 0}, {0, 10}, {10, 10}, {0, 0}});
         },
         1},
        {"hole",
         [] {
             TAreaElement *a = wkbRing({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
             // The hole runs counter-clockwise, against the clockwise outer ring; the comparison
             // is in order, so a reader or writer that turned a ring round would fail.
             a->AddHole(wkbRing({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
             return a;
         },
         1},
        {"two parts, the second with two holes",
         [odd] {
             auto *m = new TMultiAreaElement;
             m->AddAndUpdateRect(wkbRing({{0, 0}, {0, odd}, {odd, odd}}));
             TAreaElement *b = wkbRing({{100, 0}, {100, 50}, {150, 50}, {150, 0}});
             b->AddHole(wkbRing({{110, 10}, {120, 10}, {120, 20}}));
             b->AddHole(wkbRing({{130, 10}, {140, 10}, {140, 20}}));
             m->AddAndUpdateRect(b);
             return m;
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TGeometry> g(c.make());
        const QByteArray hex = mapwkb::areaHex(g.get());
        ASSERT_FALSE(hex.isEmpty());
        // The extended form: little-endian multipolygon with the system 5514.
        const QByteArray bytes = QByteArray::fromHex(hex);
        // Byte 01 is little-endian; 06000020 reads as 0x20000006, type 6 with the flag that a
        // system number follows; 8a150000 is 0x158a, which is 5514.
        EXPECT_EQ(bytes.left(9).toHex(), QByteArray("0106000020") + QByteArray("8a150000"));
        // The count of polygons follows the 1 + 4 + 4 header bytes. A single area is written as a
        // multipolygon too, with the count 1.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 9), quint32(c.parts));
        QString error;
        std::unique_ptr<TGeometry> back(mapwkb::areaFromWkb(bytes, &error));
        ASSERT_NE(back, nullptr) << error.toStdString();
        EXPECT_EQ(wkbVertices(back.get()), wkbVertices(g.get()));
        // Exact equality is right here, with no tolerance: the same vertices in the same order
        // give the same sums.
        EXPECT_EQ(ElementAs<TAreaElement>(back.get())->GetArea(),
                  ElementAs<TAreaElement>(g.get())->GetArea());
        // A multipolygon of one part must come back as a plain area, not as a multi-area holding
        // one.
        EXPECT_EQ(back->Is<TMultiAreaElement>(), c.parts > 1);
    }
}

TEST_F(MapWkb, LinesAndTheFormsOfOtherWritersRead)
{
    std::unique_ptr<TPolyLineElement> line(new TPolyLineElement);
    line->AddXY(1.5, 2.25);
    line->AddXY(-3, 1e9 + 0.125);
    line->AddXY(7, 7);
    std::unique_ptr<TGeometry> back(
        mapwkb::lineFromWkb(QByteArray::fromHex(mapwkb::lineHex(line.get())), nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(wkbVertices(back.get()), wkbVertices(line.get()));

    const QString seeds = QStringLiteral(VOREM_MAP_WKB_SEEDS);
    // A seed that can't be opened gives empty bytes, so it shows up as a failed read in the
    // assertions below.
    const auto seed = [&](const char *file) {
        QFile f(QDir(seeds).filePath(QLatin1String(file)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QString error;
    // A big-endian polygon with a third coordinate (ISO type 1003): the
    // third one dropped, the closing vertex too.
    std::unique_ptr<TGeometry> z(mapwkb::areaFromWkb(seed("polygon_z_big_endian.wkb"), &error));
    ASSERT_NE(z, nullptr) << error.toStdString();
    EXPECT_EQ(wkbVertices(z.get()), QStringList({QStringLiteral("part"), QStringLiteral("0 0"),
                                                 QStringLiteral("0 1"), QStringLiteral("1 0")}));
    // Two lines: a multi-line of two parts.
    std::unique_ptr<TGeometry> two(mapwkb::lineFromWkb(seed("multilinestring.wkb"), &error));
    ASSERT_NE(two, nullptr) << error.toStdString();
    EXPECT_TRUE(two->Is<TMultiPolyLineElement>());
    EXPECT_EQ(two->GetCount(), 2);
    std::unique_ptr<TGeometry> holed(mapwkb::areaFromWkb(seed("multipolygon_hole.wkb"), &error));
    ASSERT_NE(holed, nullptr);
    // The expected 108.5 has the hole's 4 taken off; a reader that lost the hole would give 112.5.
    EXPECT_DOUBLE_EQ(ElementAs<TAreaElement>(holed.get())->GetArea(), 100 - 4 + 12.5);
    // An area is no line and a line no area.
    EXPECT_EQ(mapwkb::lineFromWkb(seed("multipolygon_hole.wkb"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(mapwkb::areaFromWkb(seed("multilinestring.wkb"), &error), nullptr);
}

TEST_F(MapWkb, DamagedBytesAreRefusedWithAReason)
{
    // The temporary unique_ptr lives to the end of the whole expression, so the ring is still
    // there while areaHex reads it and is freed afterwards.
    const QByteArray good = QByteArray::fromHex(
        mapwkb::areaHex(std::unique_ptr<TGeometry>(wkbRing({{0, 0}, {0, 1}, {1, 1}})).get()));
    struct Case {
        const char *name;
        QByteArray bytes;
        // A piece of the reader's Czech message. It ties each refusal to its own cause, so
        // rewording a message there means changing it here.
        const char *reason;
    };
    QByteArray hugeCount = good;
    // Offset 9 is the polygon count, now 4294967280. Calling data() detaches the copy, so good
    // stays whole for the other cases.
    qToLittleEndian<quint32>(0xfffffff0u, hugeCount.data() + 9); // polygons
    QByteArray badOrder = good;
    // Only 0 (big-endian) and 1 (little-endian) are valid here.
    badOrder[0] = 7;
    // One ring announcing three points, followed by 3 × 16 zero bytes: the lengths all agree, and
    // only the points, each (0, 0), are at fault.
    QByteArray twoVertices = QByteArray::fromHex("01030000000100000003000000") + QByteArray(48, '\0');
    const std::vector<Case> cases{
        {"empty", QByteArray(), "končí"},
        {"cut inside a vertex", good.left(good.size() - 3), "přesahuje"},
        {"cut inside a count", good.left(11), "končí"},
        {"more bytes after it", good + QByteArray(1, 'x'), "další bajty"},
        {"a count beyond the data", hugeCount, "přesahuje"},
        {"unknown byte order", badOrder, "pořadí"},
        {"a point", QByteArray::fromHex("0101000000") + QByteArray(16, '\0'), "typu 1"},
        {"a ring of one point thrice", twoVertices, "méně než třech"},
        {"no rings", QByteArray::fromHex("010300000000000000"), "bez hranice"},
        {"empty multipolygon", QByteArray::fromHex("010600000000000000"), "prázdná"},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so a reason left by the previous one can't satisfy the check.
        QString error;
        EXPECT_EQ(mapwkb::areaFromWkb(c.bytes, &error), nullptr) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
    }
}

TEST_F(MapWkb, FuzzSeedsAndTheirMutationsReplay)
{
    const QDir seeds(QStringLiteral(VOREM_MAP_WKB_SEEDS));
    const QStringList files = seeds.entryList(QDir::Files);
    // Guards against a wrong or empty folder passing with nothing replayed; a new seed file means
    // raising the number.
    ASSERT_EQ(files.size(), 3);
    QList<QByteArray> inputs;
    for (const QString &f : files) {
        QFile file(seeds.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        inputs << file.readAll();
    }
    // What the writer writes now is a seed as well.
    std::unique_ptr<TAreaElement> a(wkbRing({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    a->AddHole(wkbRing({{1, 1}, {2, 1}, {2, 2}}));
    inputs << QByteArray::fromHex(mapwkb::areaHex(a.get())) << QByteArray::fromHex(mapwkb::lineHex(a.get()));
    for (const QByteArray &input : inputs) {
        // Each input runs unchanged first, then its mutations go through the same target. No
        // result is compared here, as damaged bytes may rightly be read or refused.
        test::RunFuzzInput(&FuzzMapWkb, input);
        test::ReplayFuzzMutations(input, [](const QByteArray &m) { test::RunFuzzInput(&FuzzMapWkb, m); });
    }
}

} // namespace
