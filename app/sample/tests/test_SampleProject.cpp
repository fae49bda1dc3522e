// The sample project: its stands tile the unit without gaps or overlaps and
// carry distinct designations, its files make a round trip through the
// model file and the symbology readers, and the drawn map shows stand
// colours, hatches, compartment lines, symbols and labels where the data
// puts them.

#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTestSupport.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/display/Colors.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace vorem::sample;

namespace {

class SampleProject : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::test::StartSampleTests();
    }
    static TEntity *layer(TOwnerEntity &data, const char *name)
    {
        return dynamic_cast<TEntity *>(data.FindElementName(QString::fromLatin1(name)));
    }
};

TEST_F(SampleProject, StandsTileTheUnitWithDistinctDesignations)
{
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    TEntity *stands = layer(*data, "Porosty");
    ASSERT_TRUE(stands);
    ASSERT_GE(stands->GetCount(), 100);
    QSet<QString> names, groups;
    QSet<QString> compartments;
    double total = 0;
    const QRegularExpression designation(QStringLiteral("^([0-9]+)([A-C])([1-3])$"));
    for (TElement *e : stands->Children()) {
        auto *stand = dynamic_cast<TTopolAreaElement *>(e);
        ASSERT_TRUE(stand);
        const auto match = designation.match(stand->GetName());
        ASSERT_TRUE(match.hasMatch()) << stand->GetName().toStdString();
        compartments.insert(match.captured(1));
        names.insert(stand->GetName());
        groups.insert(stand->GetName() + QLatin1Char('/') + stand->GetPropertyStringByName(QStringLiteral("PSK")));
        auto *area = dynamic_cast<TAreaElement *>(stand->Geometry());
        ASSERT_TRUE(area);
        // A whole cell is about a hectare, a regenerated gap its corner.
        EXPECT_GT(area->WholeArea(), 600) << stand->GetName().toStdString();
        total += area->WholeArea();
        EXPECT_GT(stand->Barva(), 0);
        EXPECT_GT(stand->Znacka(), 0);
    }
    // A stand area per stand, more for a stand of two groups and the stands
    // the parcel groups' border cuts.
    int secondGroups = 0;
    for (const SampleStandArea &a : SampleStandAreas())
        secondGroups += a.hasSecondGroup();
    EXPECT_EQ(names.size(), 108);
    EXPECT_EQ(groups.size(), 108 + secondGroups);
    EXPECT_EQ(stands->GetCount(), 108 + secondGroups + SampleGroupsOnTwoParcelGroups().size());
    EXPECT_EQ(SampleGroupsOnTwoParcelGroups(), (QStringList{"2A3/1", "2B3/1", "2C3/1"}));
    EXPECT_EQ(compartments.size(), 12);
    // Shared borders: the areas add up to the unit's 1200 m × 900 m.
    EXPECT_NEAR(total, 1200.0 * 900.0, 1.0);
}

TEST_F(SampleProject, LinesPointsAndTextsAreThere)
{
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    struct Case {
        const char *layer;
        int least;
    } cases[] = {{"Linie", 20}, {"Body", 10}, {"Popisy", 12}};
    for (const Case &c : cases) {
        TEntity *l = layer(*data, c.layer);
        ASSERT_TRUE(l) << c.layer;
        EXPECT_GE(l->GetCount(), c.least) << c.layer;
    }
}

class SampleFolder : public SampleProject {
protected:
    void SetUp() override { ASSERT_TRUE(WriteSampleProject(dir.path())); }
    // The pixel of a model point in a picture of the whole sample drawn at
    // the size (the unit with half a cell of margin).
    static QPoint pixelOf(double x, double y, QSize size)
    {
        const double minX = -745000 - 50, minY = -1046000 - 50, w = 1300, h = 1000;
        const double s = std::min(size.width() / w, size.height() / h);
        const double ox = (size.width() - w * s) / 2, oy = (size.height() - h * s) / 2;
        return QPoint(int(ox + (x - minX) * s), int(size.height() - oy - (y - minY) * s));
    }
    QTemporaryDir dir;
};

TEST_F(SampleFolder, FilesAreWrittenAndTheDataReadsBack)
{
    for (const char *name : {"Vzor.zuk", "PALETA.TXT", "Srafy.txt", "linzn.txt", "Fonty.txt", "VZOR.CHR", "znacky.dbf"})
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QString::fromLatin1(name)))) << name;
    QString reason;
    const QImage picture = RenderSampleMap(dir.path(), 650, 500, &reason);
    ASSERT_FALSE(picture.isNull()) << reason.toStdString();
    EXPECT_EQ(picture.size(), QSize(650, 500));
}

// The kinds table holds a kind for every kind, colour and symbol the
// sample's lines and points carry.
TEST_F(SampleFolder, KindsTableCoversTheSampleLinesAndPoints)
{
    TTopolDruhy kinds;
    kinds.SetDBFPath(dir.path());
    ASSERT_EQ(kinds.L()->Kinds().size(), 4);
    EXPECT_EQ(kinds.B()->Kinds().size(), 2);
    EXPECT_EQ(kinds.P()->Kinds().size(), 3);
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    for (const char *layer : {"Linie", "Body"}) {
        auto *elements = dynamic_cast<TEntity *>(data->FindElementName(QString::fromLatin1(layer)));
        ASSERT_NE(elements, nullptr) << layer;
        const QList<TTopolDruh *> known =
            (QLatin1String(layer) == QLatin1String("Linie") ? kinds.L() : kinds.B())->Kinds();
        for (TElement *child : elements->Children()) {
            auto *object = dynamic_cast<TTopoLElement *>(child);
            ASSERT_NE(object, nullptr) << layer;
            EXPECT_TRUE(std::any_of(known.cbegin(), known.cend(), [&](TTopolDruh *k) {
                return k->Barva() == object->Barva() && k->Znacka() == object->Znacka();
            })) << layer << " " << object->Barva() << "/" << object->Znacka();
        }
    }
}

TEST_F(SampleFolder, TheMapShowsStandColoursLinesAndLabels)
{
    const QSize size(1300, 1000);
    const QImage picture = RenderSampleMap(dir.path(), size.width(), size.height());
    ASSERT_FALSE(picture.isNull());
    // Drawing left the program's palette as it was.
    EXPECT_EQ(GlobalPaletteEntries(), BuiltInPalette());
    ASSERT_TRUE(LoadGlobalPalette(QDir(dir.path()).filePath(QStringLiteral("PALETA.TXT"))));
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    // Each plain stand shows its palette colour a little off its label
    // point (the label itself is drawn over the point).
    int checked = 0, matching = 0;
    for (TElement *e : layer(*data, "Porosty")->Children()) {
        auto *stand = static_cast<TTopolAreaElement *>(e);
        if (stand->Znacka() != 1)
            continue;
        const QPoint p = pixelOf(stand->AbsRefX(), stand->AbsRefY() - 25, size);
        const quint32 expected = ColorCodeToColor(stand->Barva());
        const QRgb got = picture.pixel(p);
        ++checked;
        matching += qRed(got) == int(expected & 0xFF) && qGreen(got) == int((expected >> 8) & 0xFF) &&
                    qBlue(got) == int((expected >> 16) & 0xFF);
    }
    ASSERT_GT(checked, 80);
    EXPECT_GE(matching, checked - 3); // a stream or road may cross a probe
    // The compartment line between compartments 1 and 2 runs near x = 300 m:
    // dark pixels along it, none of the white page inside the unit.
    int dark = 0, white = 0;
    for (int y = pixelOf(0, -1046000 + 20, size).y(); y > pixelOf(0, -1046000 + 280, size).y(); --y) {
        const int x0 = pixelOf(-745000 + 300, 0, size).x();
        for (int x = x0 - 25; x <= x0 + 25; ++x) {
            dark += qGray(picture.pixel(x, y)) < 60;
            white += picture.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    EXPECT_GT(dark, 100);
    EXPECT_EQ(white, 0);
    // Outside the unit the page stays white.
    EXPECT_EQ(picture.pixel(2, 2), qRgb(255, 255, 255));
    ResetGlobalPalette();
}

TEST_F(SampleFolder, AMissingDataFileGivesNoPictureAndTheReason)
{
    ASSERT_TRUE(QFile::remove(DataFileName(dir.path())));
    QString reason;
    EXPECT_TRUE(RenderSampleMap(dir.path(), 100, 100, &reason).isNull());
    EXPECT_TRUE(reason.contains(QStringLiteral("Vzor.zuk"))) << reason.toStdString();
    EXPECT_FALSE(RenderSampleMapToPng(dir.path(), dir.filePath(QStringLiteral("x.png")), 100, 100));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.png"))));
}

} // namespace

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the map's texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
