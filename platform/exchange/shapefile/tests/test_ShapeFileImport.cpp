// The shapefile import: rings into areas, holes and multi-areas by ring
// orientation, parts of lines, the kinds of records read, the condition,
// the register and damaged files.

#include "ShapeTestSupport.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <QFile>

#include <shapefil.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

using namespace pluvo;
using namespace pluvo::shp::test;

namespace {

class ShapeImport : public ShapeWorldTest {
protected:
    // Imports the bytes by DoIt into a new collection.
    std::unique_ptr<TGeometryElementCollection> import(const QByteArray &bytes, const QString &condition = {})
    {
        tool = std::make_unique<TShapeFileImport>();
        tool->SetFileName(writeFile(QStringLiteral("a.shp"), bytes));
        tool->SetCondition(condition);
        auto out = std::make_unique<TGeometryElementCollection>();
        tool->SetOutput(out.get());
        tool->DoIt();
        return out;
    }
    std::unique_ptr<TShapeFileImport> tool;
};

int holesOf(const TAreaElement *area)
{
    int n = 0;
    area->ForEachHole([&](TAreaElement *) { ++n; });
    return n;
}

} // namespace

TEST_F(ShapeImport, RingOrientationDecidesHolesAndOuterRings)
{
    // Each case: the rings after the first (outer) square; the expected
    // parts and the holes of each part.
    const struct {
        const char *name;
        std::vector<Ring> rings;
        std::vector<int> holesPerPart;
    } cases[] = {
        {"one hole", {squareCW(0, 0, 10), squareCCW(2, 2, 2)}, {1}},
        {"second outer ring", {squareCW(0, 0, 10), squareCW(20, 0, 10)}, {0, 0}},
        {"hole of the second ring",
         {squareCW(0, 0, 10), squareCW(20, 0, 10), squareCCW(22, 2, 2)},
         {0, 1}},
        {"two holes of one ring", {squareCW(0, 0, 10), squareCCW(1, 1, 2), squareCCW(5, 5, 2)}, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, c.rings).bytes());
        ASSERT_EQ(out->GetCount(), 1);
        auto *element = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(element);
        EXPECT_EQ(element->RecNo(), 1);
        EXPECT_EQ(element->Barva(), 10);
        auto *geometry = element->Geometry();
        if (c.holesPerPart.size() == 1) {
            auto *area = ElementAs<TAreaElement>(geometry);
            ASSERT_TRUE(area && !area->Is<TMultiAreaElement>());
            EXPECT_EQ(holesOf(area), c.holesPerPart[0]);
            EXPECT_EQ(area->CoordsCount(), 5);
            continue;
        }
        auto *multi = ElementAs<TMultiAreaElement>(geometry);
        ASSERT_TRUE(multi);
        ASSERT_EQ(multi->GetCount(), int(c.holesPerPart.size()));
        for (size_t i = 0; i < c.holesPerPart.size(); ++i)
            EXPECT_EQ(holesOf(ElementAs<TAreaElement>(multi->Get(int(i)))), c.holesPerPart[i]) << i;
        EXPECT_DOUBLE_EQ(multi->MaxX(), 30);
    }
}

TEST_F(ShapeImport, ShortPartsAreKeptWithAProtocolLine)
{
    const Ring line = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    auto out = import(ShpBytes(shp::kPolyLine)
                          .poly(shp::kPolyLine, {line, {{5, 5}, {6, 6}, {7, 5}}})
                          .poly(shp::kPolyLine, {{{0, 0}, {1, 0}}})
                          .bytes());
    ASSERT_EQ(out->GetCount(), 2);
    auto *multi = ElementAs<TMultiPolyLineElement>(ElementAs<TGeometryElement>(out->Get(0))->Geometry());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetCount(), 2);
    // A first part of two points is a line of its own.
    EXPECT_EQ(ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(out->Get(1))->Geometry())->CoordsCount(), 2);
    const QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("záznam 1: část 2 má jen 3 body"))) << lines[0].toStdString();
}

// A part without points makes no geometry, the first part as much as a
// later one: it is passed over with the protocol line later parts get, and
// a record of no part with points is left out with a line of its own.
TEST_F(ShapeImport, PartsWithoutPointsAreDroppedWithAProtocolLine)
{
    const Ring line = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    const Ring lone = {{9, 9}};
    auto out = import(ShpBytes(shp::kPolygon)
                          .poly(shp::kPolygon, {Ring{}, squareCW(0, 0, 10), squareCCW(2, 2, 2), Ring{}})
                          .poly(shp::kPolyLine, {Ring{}, line})
                          .poly(shp::kPolygon, {Ring{}, lone})
                          .poly(shp::kPolyLine, {line})
                          .bytes());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    ASSERT_EQ(out->GetCount(), 3);
    auto *area = ElementAs<TAreaElement>(ElementAs<TGeometryElement>(out->Get(0))->Geometry());
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->Is<TMultiAreaElement>());
    EXPECT_EQ(area->CoordsCount(), 5);
    EXPECT_EQ(holesOf(area), 1);
    EXPECT_EQ(area->MaxX(), 10);
    auto *first = ElementAs<TSHPFileElement>(out->Get(1));
    ASSERT_TRUE(first->Geometry()->Is<TPolyLineElement>());
    EXPECT_FALSE(first->Geometry()->Is<TMultiPolyLineElement>());
    EXPECT_EQ(ElementAs<TPolyLineElement>(first->Geometry())->CoordsCount(), 4);
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(2))->RecNo(), 4);
    EXPECT_EQ(protocol(), (QStringList{QStringLiteral("Import SHP: %1, záznam 1: část 1 bez bodů vynechána").arg(tool->FileName()),
                                       QStringLiteral("Import SHP: %1, záznam 1: část 4 bez bodů vynechána").arg(tool->FileName()),
                                       QStringLiteral("Import SHP: %1, záznam 2: část 1 bez bodů vynechána").arg(tool->FileName()),
                                       QStringLiteral("Import SHP: %1, záznam 3: část 1 bez bodů vynechána").arg(tool->FileName()),
                                       QStringLiteral("Import SHP: %1, záznam 3: část 2 bez bodů vynechána").arg(tool->FileName()),
                                       QStringLiteral("Import SHP: %1, záznam 3: žádná část nemá body, záznam vynechán")
                                           .arg(tool->FileName())}));
}

// A header whose length is shorter than the data (other programs read such
// files by their index) has the whole records after it read as well, with
// one protocol line; what is no record behind it ends the reading quietly.
TEST_F(ShapeImport, RecordsAfterAShortHeaderLengthAreReadAndTheHeaderReported)
{
    QByteArray bytes = ShpBytes(shp::kPolygon)
                           .poly(shp::kPolygon, {squareCW(0, 0, 1)})
                           .poly(shp::kPolygon, {squareCW(5, 5, 1)})
                           .poly(shp::kPolygon, {squareCW(9, 9, 1)})
                           .bytes();
    const qint32 firstRecordEnd = 100 + 8 + 4 + 40 + 4 + 16 * 5;
    qToBigEndian<qint32>(firstRecordEnd / 2, bytes.data() + 24);
    bytes.append(QByteArray(12, '\0')); // zeros a writer padded the file with
    auto out = import(bytes);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    ASSERT_EQ(out->GetCount(), 3);
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(2))->RecNo(), 3);
    EXPECT_EQ(tool->FileLength(), firstRecordEnd);
    const QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(tool->FileName()) && lines[0].contains(QStringLiteral("hlavička uvádí délku souboru %1 bajtů").arg(firstRecordEnd)))
        << lines[0].toStdString();
    // A second run reads nothing more.
    auto again = std::make_unique<TGeometryElementCollection>();
    tool->SetOutput(again.get());
    tool->DoIt();
    EXPECT_EQ(again->GetCount(), 0);
}

TEST_F(ShapeImport, LongLineIsReadWholeAndTheNextRecordFound)
{
    Ring line;
    for (int i = 0; i < 40000; ++i)
        line.push_back({double(i), double(i % 7)});
    auto out = import(ShpBytes(shp::kPolyLine).poly(shp::kPolyLine, {line}).point(1, 2).bytes());
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(out->Get(0))->Geometry())->CoordsCount(), 40000);
    EXPECT_TRUE(out->Get(1)->Is<TSHPPointElement>());
}

TEST_F(ShapeImport, RecordTypesReadAsTheirKindFromXAndY)
{
    const Ring line = {{0, 0}, {1, 1}, {2, 0}};
    QByteArray zTail(16 + 8 * 3, '\0');
    ShpBytes bytes(shp::kPolyLine);
    for (int skipped : {0, 8, 11, 21, 25, 31})
        bytes.raw(skipped, QByteArray(16, '\0'));
    bytes.poly(shp::kPolyLineZ, {line}).poly(shp::kPolyLineM, {line}).poly(shp::kPolygonZ, {squareCW(0, 0, 1)});
    auto out = import(bytes.bytes());
    ASSERT_EQ(out->GetCount(), 3);
    EXPECT_TRUE(out->Get(0)->Is<TSHPLineElement>());
    EXPECT_TRUE(out->Get(1)->Is<TSHPLineElement>());
    EXPECT_TRUE(out->Get(2)->Is<TSHPAreaElement>());
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(0))->RecNo(), 7);
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(2))->ShapeType(), shp::kPolygonZ);
}

TEST_F(ShapeImport, HeaderTypeGivesTheKindWhileRecordsGiveTheElements)
{
    const QByteArray bytes = ShpBytes(shp::kPolygon).point(1, 2).point(3, 4).bytes();
    auto out = import(bytes);
    EXPECT_EQ(tool->SType(), QStringLiteral("A"));
    EXPECT_EQ(tool->iType(), 5);
    EXPECT_EQ(tool->FileLength(), bytes.size());
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_DOUBLE_EQ(ElementAs<TGeometryElement>(out->Get(1))->Geometry()->GetX(), 3);
    tool->SetFileName(tool->FileName());
    std::unique_ptr<TAreaCollection> areas(tool->ReadAreas());
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas->GetCount(), 0);
    tool->SetFileName(tool->FileName());
    std::unique_ptr<TPointCollection> points(tool->ReadPoints());
    EXPECT_EQ(points->GetCount(), 2);
    EXPECT_EQ(points->GetName(), tool->FileName());
    EXPECT_DOUBLE_EQ(points->MaxY(), 4);
}

TEST_F(ShapeImport, RejectedElementsKeepTheirRegisterSlots)
{
    auto out = import(ShpBytes(shp::kPoint).point(1, 2).point(3, 4).point(5, 6).bytes(), QStringLiteral("RecNo > 2"));
    ASSERT_EQ(out->GetCount(), 1);
    EXPECT_EQ(ElementAs<TSHPFileElement>(out->Get(0))->RecNo(), 3);
    auto *points = tool->GetRegister()->GetObjectRegister('B');
    EXPECT_EQ(points->SlotCount(), 4);
    EXPECT_TRUE(points->Slot(1));
    EXPECT_EQ(points->Slot(3)->GetName(), QStringLiteral("3"));

    out = import(ShpBytes(shp::kPoint).point(1, 2).point(3, 4).bytes(), QStringLiteral("RecNo > 9"));
    EXPECT_EQ(out->GetCount(), 0);
}

TEST_F(ShapeImport, DamagedRecordsEndReadingWithAMessageNamingFileAndRecord)
{
    const QByteArray good = ShpBytes(shp::kPolygon).poly(shp::kPolygon, {squareCW(0, 0, 1)}).bytes();
    const int firstEnd = int(good.size());
    auto withSecond = [&](const QByteArray &content, int type = shp::kPolygon) {
        QByteArray b = ShpBytes(shp::kPolygon)
                           .poly(shp::kPolygon, {squareCW(0, 0, 1)})
                           .raw(type, content)
                           .bytes();
        return b;
    };
    QByteArray hugeParts(40, '\0');
    qToLittleEndian<qint32>(1 << 29, hugeParts.data() + 32);
    qToLittleEndian<qint32>(1, hugeParts.data() + 36);
    QByteArray badIndex(40 + 4 + 16, '\0');
    qToLittleEndian<qint32>(1, badIndex.data() + 32);
    qToLittleEndian<qint32>(1, badIndex.data() + 36);
    qToLittleEndian<qint32>(7, badIndex.data() + 40);
    QByteArray cut = withSecond(QByteArray(60, '\0'));
    cut.chop(20);
    QByteArray longer = good;
    // The header claims more than the data holds.
    qToBigEndian<qint32>(qint32(firstEnd / 2 + 500), longer.data() + 24);
    longer.append(QByteArray(6, '\x01'));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"parts beyond the content", withSecond(hugeParts), "počet částí"},
        {"part start beyond the points", withSecond(badIndex), "chybný začátek části 1"},
        {"record cut by the end of the file", cut, "přesahuje konec dat"},
        {"header cut by the end of the data", longer, "uprostřed hlavičky"},
        {"point too short", withSecond(QByteArray(8, '\0'), shp::kPoint), "bod je kratší"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        auto out = import(c.bytes);
        EXPECT_EQ(out->GetCount(), 1);
        const QStringList messages = host.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(tool->FileName())) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("záznam 2")) || messages[0].contains(QStringLiteral("záznam 0")))
            << messages[0].toStdString();
    }
}

TEST_F(ShapeImport, MissingOrHeaderlessFileIsRefusedByName)
{
    TShapeFileImport tool;
    EXPECT_THROW(tool.SetFileName(dir.filePath(QStringLiteral("none.shp"))), EPropertyActionFailed);
    EXPECT_THROW(tool.SetFileName(writeFile(QStringLiteral("short.shp"), QByteArray(40, '\0'))), EPropertyActionFailed);
    EXPECT_EQ(tool.FileLength(), 0);
    tool.DoIt();
    EXPECT_FALSE(tool.Output());
}

namespace {

// A file of many records of varied sizes (several read blocks, records
// across their borders, one line longer than a block); the byte offset
// where each record ends.
QByteArray shapeImportLargeFile(std::vector<qint64> &recordEnds)
{
    ShpBytes bytes(shp::kPolygon);
    qint64 end = shp::kHeaderSize;
    for (int i = 0; i < 2000; ++i) {
        if (i == 1000) {
            Ring line;
            for (int k = 0; k < 40000; ++k)
                line.push_back({double(k), double(k % 11)});
            bytes.poly(shp::kPolyLine, {line});
            end += 8 + 4 + 40 + 4 + 16 * 40000;
        } else if (i % 7 == 3) {
            bytes.point(i, -i);
            end += 8 + 20;
        } else {
            // A closed ring of 4 to 70 points, clockwise.
            const int n = 4 + (i * 37) % 67;
            Ring ring;
            for (int k = 0; k < n; ++k) {
                const double a = -2 * M_PI * k / n;
                ring.push_back({i * 100 + 40 * std::cos(a), 40 * std::sin(a)});
            }
            ring.push_back(ring.front());
            bytes.poly(shp::kPolygon, {ring});
            end += 8 + 4 + 40 + 4 + 16 * qint64(ring.size());
        }
        recordEnds.push_back(end);
    }
    return bytes.bytes();
}

// Class and record number of each element, and every vertex.
struct ShapeImportRead {
    QStringList elements;
    std::vector<double> coordinates;
};

ShapeImportRead shapeImportDescribe(const TEntity &layer)
{
    ShapeImportRead read;
    for (TElement *e : layer.Children()) {
        auto *shape = ElementAs<TSHPFileElement>(e);
        read.elements << QStringLiteral("%1 %2").arg(e->ClassName()).arg(shape ? shape->RecNo() : -1);
        TGeometry *g = shape ? shape->Geometry() : nullptr;
        if (auto *poly = ElementAs<TPolyElement>(g)) {
            for (int i = 0; i < poly->GetCoordsCount(); ++i) {
                read.coordinates.push_back(poly->GetCoord(i)->x());
                read.coordinates.push_back(poly->GetCoord(i)->y());
            }
        } else if (g) {
            read.coordinates.push_back(g->GetX());
            read.coordinates.push_back(g->GetY());
        }
    }
    return read;
}

} // namespace

TEST_F(ShapeImport, FileReadInBlocksGivesWhatTheWholeContentGives)
{
    std::vector<qint64> ends;
    const QByteArray bytes = shapeImportLargeFile(ends);
    ASSERT_EQ(ends.back(), bytes.size());
    ASSERT_GT(bytes.size(), 3 * 512 * 1024);
    auto fromFile = import(bytes);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
    TShapeFileImport whole;
    ASSERT_TRUE(whole.LoadData(tool->FileName(), bytes));
    TGeometryElementCollection fromContent;
    whole.SetOutput(&fromContent);
    whole.DoIt();
    ASSERT_EQ(fromFile->GetCount(), 2000);
    const ShapeImportRead a = shapeImportDescribe(*fromFile), b = shapeImportDescribe(fromContent);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_GT(a.coordinates.size(), 2u * 40000);
    EXPECT_TRUE(a.coordinates == b.coordinates);
    EXPECT_EQ(tool->FileLength(), bytes.size());
}

// The index file beside the main file tells how many records the layer
// takes, so that its list is made once: whatever the index says (nothing,
// too few records, more than the main file can hold, a damaged size), the
// same records are read, and the list takes no room for records the main
// file cannot hold.
TEST_F(ShapeImport, IndexBesideTheFileChangesNothingOfWhatIsRead)
{
    std::vector<qint64> ends;
    const QByteArray bytes = shapeImportLargeFile(ends);
    const struct {
        const char *name;
        const char *suffix;
        qint64 size; // -1: no index
    } cases[] = {
        {"no index", ".shx", -1},
        {"shorter than its header", ".shx", 10},
        {"one record", ".shx", 100 + 8},
        {"every record", ".SHX", 100 + 8 * 2000},
        {"a billion records", ".shx", qint64(1) << 33},
    };
    std::unique_ptr<ShapeImportRead> first;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *suffix : {".shx", ".SHX"})
            QFile::remove(dir.filePath(QStringLiteral("a") + QLatin1String(suffix)));
        if (c.size >= 0) {
            QFile index(dir.filePath(QStringLiteral("a") + QLatin1String(c.suffix)));
            ASSERT_TRUE(index.open(QIODevice::WriteOnly));
            ASSERT_TRUE(index.resize(c.size)); // sparse: no disk taken
        }
        auto out = import(bytes);
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'\n').toStdString();
        ASSERT_EQ(out->GetCount(), 2000);
        // A damaged index takes no more room than the records the main
        // file can hold (12 bytes the least of them).
        EXPECT_LE(out->Children().capacity(), size_t(bytes.size() / 12));
        auto read = std::make_unique<ShapeImportRead>(shapeImportDescribe(*out));
        if (!first) {
            first = std::move(read);
            continue;
        }
        EXPECT_EQ(read->elements, first->elements);
        EXPECT_TRUE(read->coordinates == first->coordinates);
    }
}

// Another program cuts the file between loading it and reading it: the
// records before the cut are read, the one it cuts ends the reading with a
// message, a cut between records ends it quietly (as a file of that length
// reads), and nothing is read past the data.
TEST_F(ShapeImport, FileCutAfterLoadingEndsWhereItsDataEnd)
{
    std::vector<qint64> ends;
    const QByteArray bytes = shapeImportLargeFile(ends);
    auto before = [&](qint64 cut) { return int(std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin()); };
    const struct {
        const char *name;
        qint64 cut;
        // Whether exactly the records before the cut are read (a cut in
        // the part read with the header leaves that part readable).
        bool exact;
        // The message's words; none: no message.
        const char *says;
    } cases[] = {
        {"inside the part read with the header", 300 * 1024, false, ""},
        {"inside a later record", 1200 * 1024, true, "přesahuje konec dat"},
        {"inside a record header", ends[1500] + 5, true, "uprostřed hlavičky"},
        {"at a record's end", ends[1700], true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        tool = std::make_unique<TShapeFileImport>();
        const QString path = writeFile(QStringLiteral("cut.shp"), bytes);
        tool->SetFileName(path);
        ASSERT_TRUE(QFile::resize(path, c.cut));
        TGeometryElementCollection out;
        tool->SetOutput(&out);
        tool->DoIt();
        if (c.exact) {
            EXPECT_EQ(out.GetCount(), before(c.cut));
        } else {
            EXPECT_GE(out.GetCount(), before(c.cut));
        }
        const QStringList messages = host.messages();
        if (!c.says) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(tool->FileName())) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.says))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("záznam %1 ").arg(out.GetCount() + 1)) ||
                    messages[0].contains(QStringLiteral("záznam 0 ")))
            << messages[0].toStdString();
        if (c.exact) {
            EXPECT_LE(tool->FileLength(), c.cut);
        }
    }
}

// The records' elements (the shape or TopoL element and its geometry, a
// multi-part one too) are made in element slots where elements live there,
// and every slot comes back when the layer and the file's register go:
// also those of records the condition turns away and of the shape elements
// a TopoL import leaves without geometry.
TEST_F(ShapeImport, RecordElementsComeFromSlotsAndGoBackWithTheLayer)
{
    const Ring line = {{0, 0}, {1, 1}, {2, 0}};
    const struct {
        const char *name;
        QByteArray bytes;
        QString condition;
        bool asTopol;
        int kept;
    } cases[] = {
        {"areas", ShpBytes(shp::kPolygon).poly(shp::kPolygon, {squareCW(0, 0, 1)}).poly(shp::kPolygon, {squareCW(5, 0, 1), squareCCW(5.2, 0.2, 0.5), squareCW(9, 0, 1)}).bytes(), {}, false, 2},
        {"lines", ShpBytes(shp::kPolyLine).poly(shp::kPolyLine, {line}).poly(shp::kPolyLine, {line, line}).bytes(), {}, false, 2},
        {"points", ShpBytes(shp::kPoint).point(1, 2).point(3, 4).bytes(), {}, false, 2},
        {"condition", ShpBytes(shp::kPolygon).poly(shp::kPolygon, {squareCW(0, 0, 1)}).poly(shp::kPolygon, {squareCW(3, 0, 1)}).poly(shp::kPolygon, {squareCW(6, 0, 1)}).bytes(), QStringLiteral("RecNo > 2"), false, 1},
        {"TopoL", ShpBytes(shp::kPolygon).poly(shp::kPolygon, {squareCW(0, 0, 1)}).poly(shp::kPolyLine, {line}).point(1, 2).bytes(), {}, true, 3},
    };
    // What the first import makes for good (the room of lists that stay,
    // which lies in a slot too) is made before counting.
    import(cases[0].bytes).reset();
    tool.reset();
    delete ObjectModelRegister(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ElementSlots::Stats before = ElementSlots::GetStats();
        SetSHPAsTopolSwitch(c.asTopol);
        auto out = import(c.bytes, c.condition);
        SetSHPAsTopolSwitch(false);
        ASSERT_EQ(out->GetCount(), c.kept);
        for (int i = 0; i < out->GetCount(); ++i) {
            auto *element = ElementAs<TGeometryElement>(out->Get(i));
            ASSERT_TRUE(element && element->Geometry());
            EXPECT_EQ(ElementSlots::Owns(element), kElementsInSlots) << i;
            EXPECT_EQ(ElementSlots::Owns(element->Geometry()), kElementsInSlots) << i;
        }
        out.reset();
        tool.reset();
        delete ObjectModelRegister(false); // the file's register, with every record's element
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
    }
}

// The rings of areas and holes and the parts of lines are read into their
// coordinate blocks: no vertex element is made, and every point is the
// file's.
TEST_F(ShapeImport, RingsAndLinesAreReadIntoCoordinateBlocksWithoutVertexElements)
{
    const Ring line = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    const struct {
        const char *name;
        QByteArray bytes;
        std::vector<Ring> rings; // in the order the geometries list them
    } cases[] = {
        {"an area with a hole and a second part",
         ShpBytes(shp::kPolygon).poly(shp::kPolygon, {squareCW(0, 0, 10), squareCCW(2, 2, 2), squareCW(20, 0, 5)}).bytes(),
         {squareCW(0, 0, 10), squareCCW(2, 2, 2), squareCW(20, 0, 5)}},
        {"a line of two parts", ShpBytes(shp::kPolyLine).poly(shp::kPolyLine, {line, squareCW(5, 5, 1)}).bytes(),
         {line, squareCW(5, 5, 1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(c.bytes);
        ASSERT_EQ(out->GetCount(), 1);
        auto *element = ElementAs<TGeometryElement>(out->Get(0));
        ASSERT_TRUE(element && element->Geometry());
        // The rings: the parts, each followed by its holes.
        std::vector<TPolyElement *> polys;
        const auto take = [&](TElement *e) {
            auto *poly = ElementAs<TPolyElement>(e);
            polys.push_back(poly);
            if (auto *area = ElementAs<TAreaElement>(e))
                area->ForEachHole([&](TAreaElement *hole) { polys.push_back(hole); });
        };
        TGeometry *geometry = element->Geometry();
        if (geometry->Is<TMultiAreaElement>() || geometry->Is<TMultiPolyLineElement>()) {
            for (int i = 0; i < geometry->GetCount(); ++i)
                take(geometry->Get(i));
        } else {
            take(geometry);
        }
        ASSERT_EQ(polys.size(), c.rings.size());
        for (size_t r = 0; r < polys.size(); ++r) {
            ASSERT_TRUE(polys[r]);
            EXPECT_TRUE(polys[r]->HoldsCoords()) << r;
            ASSERT_EQ(polys[r]->GetCoordsCount(), int(c.rings[r].size())) << r;
            for (size_t k = 0; k < c.rings[r].size(); ++k) {
                EXPECT_EQ(polys[r]->GetX(int(k)), c.rings[r][k].X) << r << " " << k;
                EXPECT_EQ(polys[r]->GetY(int(k)), c.rings[r][k].Y) << r << " " << k;
            }
        }
    }
}

namespace {

// A triangle, clockwise and closed: its box holds points outside the ring.
const Ring kTriangle = {{0, 0}, {0, 10}, {10, 0}, {0, 0}};

// What a record or its area answers about its place: box, region and hit
// tests (inside, on the border within the tolerance, in the box outside the
// ring, beyond the box).
struct PlaceAnswers {
    TDoubleRect box;
    bool over[3];
    bool hit[5];
    bool operator==(const PlaceAnswers &) const = default;
};

PlaceAnswers placeOf(const TGeometryElement &e)
{
    PlaceAnswers a{};
    a.box = e.GetRect()->DoubleRect();
    a.over[0] = e.IsOverRegionEx(-5, -5, 1, 1);
    a.over[1] = e.IsOverRegionEx(8, 8, 20, 20);
    a.over[2] = e.IsOverRegionEx(11, 11, 20, 20);
    a.hit[0] = e.IsHitByXY(2, 2, 0.1);
    a.hit[1] = e.IsHitByXY(5.05, 5.0, 0.1);
    a.hit[2] = e.IsHitByXY(8, 8, 0.1);
    a.hit[3] = e.IsHitByXY(8, 8, 4);
    a.hit[4] = e.IsHitByXY(-3, 5, 0.5);
    return a;
}

} // namespace

// A polygon of one ring is kept by its record as coordinates and a box: no
// geometry element until something asks for the children. Its answers
// about its place are the area's, its area is made with the file's points
// and its box (the record's own for a first part, the points' when a part
// without points came first), and the record's properties other than the
// geometry are read without making it.
TEST_F(ShapeImport, OneRingRecordMakesItsAreaWhenAskedAndAnswersAsTheAreaDoes)
{
    const struct {
        const char *name;
        std::vector<Ring> parts;
        TDoubleRect box;
    } cases[] = {
        {"one ring", {kTriangle}, {0, 0, 10, 10}},
        {"a part without points before the ring", {{{50, 50}}, kTriangle}, {0, 0, 10, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, c.parts).bytes());
        ASSERT_EQ(out->GetCount(), 1);
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(record);
        ASSERT_TRUE(record->HoldsRing());
        ASSERT_EQ(record->HeldRingCount(), int(kTriangle.size()));
        const PlaceAnswers held = placeOf(*record);
        EXPECT_EQ(held.box, c.box);
        EXPECT_FALSE(record->StoresOwnBox());
        EXPECT_EQ(record->FindElementClass(TProperties::staticClass()), nullptr);
        EXPECT_EQ(record->GetPropertyStringByName(QStringLiteral("RecNo")), QStringLiteral("1"));
        EXPECT_TRUE(record->HoldsRing()) << "nothing above asked for the area";

        auto *area = ElementAs<TAreaElement>(record->Geometry());
        ASSERT_TRUE(area);
        EXPECT_FALSE(record->HoldsRing());
        EXPECT_EQ(record->GetCount(), 1);
        EXPECT_EQ(record->Get(0), area);
        EXPECT_TRUE(area->HoldsCoords()) << "the block is handed over, no vertex element made";
        ASSERT_EQ(area->GetCoordsCount(), int(kTriangle.size()));
        for (size_t k = 0; k < kTriangle.size(); ++k) {
            EXPECT_EQ(area->GetX(int(k)), kTriangle[k].X) << k;
            EXPECT_EQ(area->GetY(int(k)), kTriangle[k].Y) << k;
        }
        EXPECT_EQ(placeOf(*record), held) << "the area answers as the record did";
        EXPECT_EQ(area->GetOwnersCount(), 1);
    }
}

// The area made from a record is an element as any other: edited, held by
// an outside owner, referred to weakly, its vertices made; the layer's free
// frees what only the layer held (once: ASan), leaves what another owner
// holds with its coordinates whole, and weak references to what went read
// as none.
TEST_F(ShapeImport, AreaMadeFromARecordLivesAndGoesAsAnyGeometry)
{
    enum class Use { Edited, HeldOutside, VertexMade };
    const struct {
        const char *name;
        Use use;
        bool survives;
    } cases[] = {
        {"edited, then the layer freed", Use::Edited, false},
        {"held by an outside owner", Use::HeldOutside, true},
        {"a vertex element made and referred to", Use::VertexMade, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, {kTriangle}).bytes());
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(record && record->HoldsRing());
        auto *area = ElementAs<TAreaElement>(record->Geometry());
        ASSERT_TRUE(area);
        WeakRef<TAreaElement> areaRef(area);
        WeakRef<T2DCoordinate> vertexRef;
        auto holder = std::make_unique<TRectEntity>();
        switch (c.use) {
        case Use::Edited:
            area->SetY(1, 12);
            area->RecalculateRect();
            EXPECT_EQ(record->GetRect()->MaxY(), 12) << "the record answers from its area";
            break;
        case Use::HeldOutside:
            holder->AddElement(area);
            break;
        case Use::VertexMade:
            vertexRef = area->GetCoord(1);
            ASSERT_TRUE(vertexRef.get());
            EXPECT_FALSE(area->HoldsCoords());
            break;
        }
        out.reset();
        tool.reset();
        delete ObjectModelRegister(false);
        EXPECT_EQ(vertexRef.get(), nullptr);
        if (!c.survives) {
            EXPECT_EQ(areaRef.get(), nullptr);
            continue;
        }
        ASSERT_EQ(areaRef.get(), area);
        EXPECT_EQ(area->GetOwnersCount(), 1);
        ASSERT_EQ(area->GetCoordsCount(), int(kTriangle.size()));
        for (size_t k = 0; k < kTriangle.size(); ++k)
            EXPECT_EQ(area->GetY(int(k)), kTriangle[k].Y) << k;
        holder.reset();
        EXPECT_EQ(areaRef.get(), nullptr);
    }
}

// A layer's free frees its records whatever was done with them, and gives
// back at once those that keep nothing but their ring: every element made
// goes (once: ASan), weak references to what went read as none, and what an
// outside owner or a quadtree over the layer holds stays whole with it. The
// second record is left as read in every case.
TEST_F(ShapeImport, LayerOfRecordsGoesWhateverWasDoneWithThem)
{
    struct Held {
        std::unique_ptr<TRectEntity> holder = std::make_unique<TRectEntity>();
        std::unique_ptr<TRectEntityQTree> tree;
        std::vector<WeakRef<TElement>> refs;
    };
    const struct {
        const char *name;
        std::function<void(TSHPAreaElement &, Held &)> use;
        bool survives;
    } cases[] = {
        {"left as read", [](TSHPAreaElement &, Held &) {}, false},
        {"referred to", [](TSHPAreaElement &r, Held &h) { h.refs.emplace_back(&r); }, false},
        {"its box referred to", [](TSHPAreaElement &r, Held &h) { h.refs.emplace_back(r.GetRect()); }, false},
        {"held by an outside owner", [](TSHPAreaElement &r, Held &h) { h.holder->AddElement(&r); }, true},
        {"held by an outside owner and referred to",
         [](TSHPAreaElement &r, Held &h) {
             h.holder->AddElement(&r);
             h.refs.emplace_back(&r);
         },
         true},
        {"named", [](TSHPAreaElement &r, Held &) { r.SetName(QStringLiteral("porost")); }, false},
        {"given an identity", [](TSHPAreaElement &r, Held &) { r.SetUID(QStringLiteral("u1")); }, false},
        {"its reference point read", [](TSHPAreaElement &r, Held &) { (void)r.GetRefCoordinate(); }, false},
        {"a corner of its box read", [](TSHPAreaElement &r, Held &) { (void)r.GetRect()->GetMax(); }, false},
        {"a property list given and freed again",
         [](TSHPAreaElement &r, Held &) {
             r.SetProperties(new TProperties);
             r.SetProperties(nullptr);
         },
         false},
        {"its area made and edited",
         [](TSHPAreaElement &r, Held &h) {
             auto *area = ElementAs<TAreaElement>(r.Geometry());
             ASSERT_TRUE(area);
             area->SetY(1, 12);
             area->RecalculateRect();
             h.refs.emplace_back(area);
         },
         false},
        {"indexed by a quadtree",
         [](TSHPAreaElement &r, Held &h) {
             h.tree = std::make_unique<TRectEntityQTree>();
             h.tree->Extend(&r);
             ASSERT_EQ(h.tree->ElementsCount(), 1);
         },
         true},
    };
    const auto live = [] {
        return ElementTrackingEnabled() ? qint64(LiveElementCount()) : ElementSlots::GetStats().liveSlots;
    };
    const QByteArray bytes = ShpBytes(shp::kPolygon)
                                 .poly(shp::kPolygon, {kTriangle})
                                 .poly(shp::kPolygon, {squareCW(20, 0, 5)})
                                 .bytes();
    const auto importAlone = [&] {
        auto out = import(bytes);
        // Without the file's register the layer is each record's only owner.
        tool.reset();
        delete ObjectModelRegister(false);
        return out;
    };
    // What the first import makes for good is made before counting.
    importAlone().reset();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = live();
        Held held;
        auto out = importAlone();
        ASSERT_EQ(out->GetCount(), 2);
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        auto *other = ElementAs<TSHPAreaElement>(out->Get(1));
        ASSERT_TRUE(record && record->HoldsRing() && other && other->HoldsRing());
        ASSERT_EQ(record->GetOwnersCount(), 1);
        c.use(*record, held);
        const TDoubleRect box = record->GetRect()->DoubleRect();

        out.reset();
        for (const WeakRef<TElement> &ref : held.refs)
            EXPECT_EQ(ref.get() != nullptr, c.survives);
        if (held.tree) {
            EXPECT_EQ(held.tree->ElementsCount(), 1);
        } else if (c.survives) {
            ASSERT_EQ(held.holder->GetCount(), 1);
            ASSERT_EQ(held.holder->Get(0), record);
        }
        if (c.survives) {
            EXPECT_EQ(record->GetOwnersCount(), 1);
            // The tree made the area to index it.
            auto *area = record->HoldsRing() ? nullptr : ElementAs<TAreaElement>(record->Geometry());
            ASSERT_EQ(area ? area->GetCoordsCount() : record->HeldRingCount(), int(kTriangle.size()));
            EXPECT_EQ(area ? area->GetY(1) : record->HeldRingY(1), kTriangle[1].Y);
            EXPECT_EQ(record->GetRect()->DoubleRect(), box);
        } else {
            EXPECT_EQ(held.holder->GetCount(), 0);
        }
        held.holder.reset();
        held.tree.reset();
        for (const WeakRef<TElement> &ref : held.refs)
            EXPECT_EQ(ref.get(), nullptr);
        EXPECT_EQ(live(), before);
    }
}

// An area made within a KeptChildrenScope (a save's walk) goes back into
// its record when the scope ends, edited coordinates and reference point
// included, and so do the vertices made from it meanwhile, unless
// something else holds, refers to or changed it beyond its coordinates; an
// area made outside a scope stays made.
TEST_F(ShapeImport, AreaMadeForAWalkGoesBackIntoItsRecordUnlessKept)
{
    const struct {
        const char *name;
        std::function<void(TAreaElement &, std::vector<WeakRef<TElement>> &)> use;
        bool scoped;
        bool back;
    } cases[] = {
        {"only read", [](TAreaElement &, auto &) {}, true, true},
        {"a coordinate and the reference point changed",
         [](TAreaElement &a, auto &) {
             a.SetY(1, 12);
             a.RecalculateRect();
             a.SetRelRefCoords(0.25, 0.5);
         },
         true, true},
        {"made outside a scope", [](TAreaElement &, auto &) {}, false, false},
        {"referred to", [](TAreaElement &a, auto &refs) { refs.emplace_back(&a); }, true, false},
        {"named", [](TAreaElement &a, auto &) { a.SetName(QStringLiteral("plocha")); }, true, false},
        {"given an identity", [](TAreaElement &a, auto &) { a.SetUID(QStringLiteral("u1")); }, true, false},
        {"its vertices made", [](TAreaElement &a, auto &) { (void)a.GetCoord(0); }, true, true},
        {"a vertex referred to", [](TAreaElement &a, auto &refs) { refs.emplace_back(a.GetCoord(0)); }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, {kTriangle}).bytes());
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(record && record->HoldsRing());
        std::vector<WeakRef<TElement>> refs;
        double refX = 0, refY = 0, y1 = 0;
        TDoubleRect box;
        {
            std::optional<KeptChildrenScope> scope;
            if (c.scoped)
                scope.emplace();
            auto *area = ElementAs<TAreaElement>(record->Geometry());
            ASSERT_TRUE(area);
            c.use(*area, refs);
            refX = area->AbsRefX();
            refY = area->AbsRefY();
            y1 = area->GetY(1);
            box = area->GetRect()->DoubleRect();
        }
        EXPECT_EQ(record->HoldsRing(), c.back);
        if (c.back) {
            ASSERT_EQ(record->HeldRingCount(), int(kTriangle.size()));
            EXPECT_EQ(record->HeldRingY(1), y1);
            EXPECT_EQ(record->GetRect()->DoubleRect(), box);
            EXPECT_DOUBLE_EQ(record->AbsRefX(), refX);
            EXPECT_DOUBLE_EQ(record->AbsRefY(), refY);
        }
        // Asked again, the same answers, from a new area or the kept one.
        auto *area = ElementAs<TAreaElement>(record->Geometry());
        ASSERT_TRUE(area);
        EXPECT_EQ(area->GetY(1), y1);
        EXPECT_EQ(area->GetRect()->DoubleRect(), box);
        EXPECT_DOUBLE_EQ(area->AbsRefX(), refX);
        EXPECT_DOUBLE_EQ(area->AbsRefY(), refY);
    }
}

namespace {

quint64 bitsOf(double v)
{
    return std::bit_cast<quint64>(v);
}

// The vertices equal the points bit for bit (-0.0 is not 0.0, a NaN is
// itself): "" when they do, else what differs.
std::string differsFrom(const Ring &points, int count, const std::function<TDoubleCoord(int)> &vertex)
{
    if (count != int(points.size()))
        return "count " + std::to_string(count) + " against " + std::to_string(points.size());
    for (int i = 0; i < count; ++i) {
        const TDoubleCoord v = vertex(i);
        if (bitsOf(v.X) != bitsOf(points[i].X) || bitsOf(v.Y) != bitsOf(points[i].Y))
            return "vertex " + std::to_string(i);
    }
    return {};
}

std::string areaDiffersFrom(const Ring &points, const TAreaElement &area)
{
    return differsFrom(points, area.GetCoordsCount(),
                       [&](int i) { return TDoubleCoord{area.GetX(i), area.GetY(i)}; });
}

std::string recordDiffersFrom(const Ring &points, const TSHPAreaElement &record)
{
    Ring walked;
    record.WalkHeldRing([&](double x, double y) {
        walked.push_back({x, y});
        return true;
    });
    std::string walk = differsFrom(points, int(walked.size()), [&](int i) { return walked[size_t(i)]; });
    if (!walk.empty())
        return "walk: " + walk;
    return differsFrom(points, record.HeldRingCount(),
                       [&](int i) { return TDoubleCoord{record.HeldRingX(i), record.HeldRingY(i)}; });
}

// What a record or its area answers about its place at the case's probes.
struct RingPlace {
    TDoubleRect box;
    double refX, refY;
    bool inside, outside, nearClosing, region;
    bool operator==(const RingPlace &o) const
    {
        return box == o.box && bitsOf(refX) == bitsOf(o.refX) && bitsOf(refY) == bitsOf(o.refY) &&
               inside == o.inside && outside == o.outside && nearClosing == o.nearClosing && region == o.region;
    }
};

} // namespace

// A ring closed in the file (four points at least, the last one bitwise the
// first) is kept by its record without the closing vertex; any other ring
// whole. Either way the record reads as the file's ring: its count,
// vertices and walk, its answers about its place, the area made from it,
// the ring put back after a save's walk, and the shapefile written from the
// layer, whose records are those read (an open ring written closed, as the
// export writes every ring).
TEST_F(ShapeImport, RingClosedInTheFileIsKeptWithoutItsClosingVertexAndReadsWhole)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char *name;
        Ring ring;
        bool leftOut;
        // Just outside the ring by its last edge (the closing edge when the
        // ring is open), and whether a tolerance of 0.1 reaches it (with a
        // NaN, whatever the area answers).
        TDoubleCoord nearClosing;
        std::optional<bool> nearHit;
    } cases[] = {
        {"a closed square", squareCW(0, 0, 10), true, {-0.05, 5}, true},
        {"a triangle of four points", kTriangle, true, {-0.05, 5}, true},
        {"not closed", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, false, {5, -0.05}, true},
        {"last equal to first in x only", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 5}}, false, {-0.05, 2.5}, true},
        {"an inner vertex equal to the first",
         {{0, 0}, {0, 10}, {10, 10}, {0, 0}, {10, -10}, {0, -10}, {0, 0}},
         true,
         {-0.05, -5},
         true},
        {"three points, closed", {{0, 0}, {10, 10}, {0, 0}}, false, {5, 4.95}, true},
        {"-0.0 closing 0.0", {{0, 0}, {0, 10}, {10, 0}, {-0.0, 0}}, false, {5, -0.05}, true},
        {"-0.0 closing -0.0", {{-0.0, 0}, {0, 10}, {10, 0}, {-0.0, 0}}, true, {5, -0.05}, true},
        {"a NaN closing a number", {{0, 0}, {0, 10}, {10, 0}, {nan, 0}}, false, {5, -0.05}, {}},
        {"a NaN closing the same NaN", {{nan, 0}, {0, 10}, {10, 0}, {nan, 0}}, true, {5, -0.05}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Ring &file = c.ring;
        const auto placeAt = [&](const TGeometryElement &e) {
            return RingPlace{e.GetRect()->DoubleRect(),
                             e.AbsRefX(),
                             e.AbsRefY(),
                             e.IsHitByXY(1, 2, 0.1),
                             e.IsHitByXY(30, 30, 0.1),
                             e.IsHitByXY(c.nearClosing.X, c.nearClosing.Y, 0.1),
                             e.IsOverRegionEx(-1, -1, 1, 1)};
        };
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, {file}).bytes());
        ASSERT_EQ(out->GetCount(), 1);
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(record && record->HoldsRing());
        EXPECT_EQ(record->HeldRingClosingLeftOut(), c.leftOut);
        EXPECT_EQ(recordDiffersFrom(file, *record), "");
        const RingPlace held = placeAt(*record);
        EXPECT_FALSE(held.outside);
        if (c.nearHit) {
            EXPECT_EQ(held.nearClosing, *c.nearHit);
        }

        // Made and put back by a save's walk, twice: the block that took
        // the closing vertex in its room keeps it again the same way.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            {
                KeptChildrenScope scope;
                auto *area = ElementAs<TAreaElement>(record->Geometry());
                ASSERT_TRUE(area);
                EXPECT_EQ(areaDiffersFrom(file, *area), "");
                EXPECT_EQ(placeAt(*record), held) << "the area answers as the record did";
            }
            ASSERT_TRUE(record->HoldsRing());
            EXPECT_EQ(record->HeldRingClosingLeftOut(), c.leftOut);
            EXPECT_EQ(recordDiffersFrom(file, *record), "");
            EXPECT_EQ(placeAt(*record), held);
        }

        // Written from the layer: the record read, an open ring closed.
        Ring written = file;
        if (file.front().X != file.back().X || file.front().Y != file.back().Y)
            written.push_back(file.front());
        TExportSHPFile exporter;
        exporter.SetLayer(out.get());
        exporter.SetFileName(dir.filePath(QStringLiteral("out/vrstva.shp")));
        exporter.DoIt();
        SHPHandle h = SHPOpen(dir.filePath(QStringLiteral("out/vrstva.shp")).toLocal8Bit().constData(), "rb");
        ASSERT_TRUE(h);
        SHPObject *o = SHPReadObject(h, 0);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->nParts, 1);
        EXPECT_EQ(differsFrom(written, o->nVertices, [&](int i) { return TDoubleCoord{o->padfX[i], o->padfY[i]}; }),
                  "");
        SHPDestroyObject(o);
        SHPClose(h);

        // Made outside a scope, the area stays, with every vertex.
        auto *area = ElementAs<TAreaElement>(record->Geometry());
        ASSERT_TRUE(area);
        EXPECT_FALSE(record->HoldsRing());
        EXPECT_EQ(areaDiffersFrom(file, *area), "");
        EXPECT_EQ(placeAt(*record), held);
    }
}

// While a record keeps its ring, the room of its geometry field holds the
// coordinates: every road that reaches the geometry (by name, replaced,
// removed, the children freed, after the ring went back into the record)
// finds the field whole again, holding the one geometry the record lists,
// and the layer's free frees each block once (ASan).
TEST_F(ShapeImport, GeometryFieldOfARecordKeepingItsRingWorksByEveryRoad)
{
    enum class Then { Made, Square, None };
    const struct {
        const char *name;
        std::function<void(TSHPAreaElement &, TAreaElement *square)> use;
        Then then;
    } cases[] = {
        {"asked for by name",
         [](TSHPAreaElement &r, TAreaElement *) { (void)r.FindElementName(QStringLiteral("geometry")); }, Then::Made},
        {"replaced", [](TSHPAreaElement &r, TAreaElement *sq) { r.SetGeometry(sq); }, Then::Square},
        {"set to none", [](TSHPAreaElement &r, TAreaElement *) { r.SetGeometry(nullptr); }, Then::None},
        {"children freed, then a geometry given",
         [](TSHPAreaElement &r, TAreaElement *sq) {
             r.FreeAll();
             EXPECT_FALSE(r.HoldsRing());
             EXPECT_EQ(r.Geometry(), nullptr);
             r.SetGeometry(sq);
         },
         Then::Square},
        {"gone back after a walk, then replaced",
         [](TSHPAreaElement &r, TAreaElement *sq) {
             {
                 KeptChildrenScope scope;
                 ASSERT_TRUE(r.Geometry());
             }
             ASSERT_TRUE(r.HoldsRing());
             r.SetGeometry(sq);
         },
         Then::Square},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto out = import(ShpBytes(shp::kPolygon).poly(shp::kPolygon, {kTriangle}).bytes());
        auto *record = ElementAs<TSHPAreaElement>(out->Get(0));
        ASSERT_TRUE(record && record->HoldsRing());
        auto *square = new TAreaElement;
        for (const auto &p : squareCW(20, 0, 5))
            square->AddXY(p.X, p.Y);
        square->RecalculateRect();
        std::unique_ptr<TAreaElement> unused(c.then == Then::Square ? nullptr : square);
        c.use(*record, square);
        EXPECT_FALSE(record->HoldsRing());
        TGeometry *g = record->Geometry();
        switch (c.then) {
        case Then::Made:
            ASSERT_TRUE(ElementAs<TAreaElement>(g));
            EXPECT_EQ(static_cast<TAreaElement *>(g)->GetCoordsCount(), int(kTriangle.size()));
            break;
        case Then::Square:
            EXPECT_EQ(g, square);
            EXPECT_EQ(record->GetRect()->DoubleRect(), square->GetRect()->DoubleRect());
            break;
        case Then::None:
            EXPECT_EQ(g, nullptr);
            break;
        }
        EXPECT_EQ(record->GetCount(), g ? 1 : 0);
        if (g) {
            EXPECT_EQ(record->Get(0), g);
        }
        EXPECT_EQ(record->FindElementName(QStringLiteral("GEOMETRY")), g);
    }
}

// A model file of a layer whose records keep their rings is the file of the
// same layer with every area made (the save makes them for its walk), and
// the records keep their rings again after the save.
TEST_F(ShapeImport, LayerOfKeptRingsSavesAsTheLayerOfMadeAreas)
{
    auto out = import(ShpBytes(shp::kPolygon)
                          .poly(shp::kPolygon, {kTriangle})
                          .poly(shp::kPolygon, {squareCW(20, 0, 5), squareCCW(21, 1, 2)})
                          .poly(shp::kPolygon, {squareCW(40, 0, 3)})
                          .bytes());
    ASSERT_EQ(out->GetCount(), 3);
    const auto holding = [&] {
        int n = 0;
        for (TElement *e : out->Children())
            n += static_cast<TSHPAreaElement *>(e)->HoldsRing() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(holding(), 2) << "the record with a hole has its area made by the import";
    const QString kept = dir.filePath(QStringLiteral("kept.pmf"));
    const QString made = dir.filePath(QStringLiteral("made.pmf"));
    SaveModelFile(out.get(), kept);
    EXPECT_EQ(holding(), 2);
    for (TElement *e : out->Children())
        ASSERT_TRUE(static_cast<TSHPAreaElement *>(e)->Geometry());
    EXPECT_EQ(holding(), 0);
    SaveModelFile(out.get(), made);
    QFile a(kept), b(made);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray keptBytes = a.readAll();
    EXPECT_GT(keptBytes.size(), 0);
    EXPECT_EQ(keptBytes, b.readAll());
}

// A polygon record keeping its ring and the area made from it, as a read
// layer holds them: the memory of such a layer a vertex rests on these.
static_assert(sizeof(TSHPAreaElement) <= 160, "a polygon record fits a slot of 160 bytes");
static_assert(sizeof(TAreaElement) <= 168, "an area fits a slot of 176 bytes");
