// The sample map written as TopoL blocks with its layer script: the
// project built from the script holds every stand, line, point and
// compartment number of the sample, with their codes, and draws the stands
// in the colours the model-file sample shows.

#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTestSupport.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/display/Colors.h"
#include "platform/display/lines/SignatureDrawing.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>

using namespace pluvo;
using namespace vorem::sample;

namespace {

// Builds projects from layer scripts over freshly written sample blocks and checks them against
// the sample's own data in memory. One group of tests compares object counts, codes and table
// attributes, the other renders pictures and probes single pixels for expected colours.
// Registration runs once for the suite, while the blocks are written anew for each test into its
// own temporary folder. Tests that read attributes must create a world before the project, and
// tests that draw must switch to the script's symbology before rendering and reset the palette
// afterwards.
class SampleBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::test::StartSampleTests();
        InitDisplayScriptsModule();
    }
    void SetUp() override
    {
        ASSERT_TRUE(vorem::sample::test::WriteSampleWithBlocks(folder(), dir.path()));
    }
    // The program folder was set to this test's temporary folder when the blocks were written, and
    // being global it would otherwise outlast it.
    void TearDown() override { SetProgramFolder(QString()); }
    QString folder() const { return dir.filePath(QStringLiteral("vzor")); }
    // Gives the first direct child of the wanted type, or null. It cannot tell two layers of one
    // type apart, so the stand borders and compartment lines, both polyline collections, are
    // fetched by index instead.
    template <typename T> static T *first(TEntity &model)
    {
        for (TElement *e : model.Children())
            if (auto *t = dynamic_cast<T *>(e))
                return t;
        return nullptr;
    }
    // Counts the objects for each pair of colour and symbol code, so two layers compare equal when
    // they hold the same codes equally often, whatever their order. Children that are not TopoL
    // elements are skipped. The layer must not be null.
    static std::map<std::pair<int, int>, int> codesOf(TEntity *layer)
    {
        std::map<std::pair<int, int>, int> codes;
        for (TElement *e : layer->Children())
            if (auto *o = dynamic_cast<TTopoLElement *>(e))
                ++codes[{o->Barva(), o->Znacka()}];
        return codes;
    }
    QTemporaryDir dir;
};

TEST_F(SampleBlocks, TheLayerScriptGivesEveryObjectOfTheSampleWithItsCodes)
{
    std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(QDir(folder()).filePath(QLatin1String(kLayerScriptName))));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetName(), QStringLiteral("DATA"));
    // Stand areas, stand borders, compartment lines, points, texts.
    ASSERT_EQ(model->GetCount(), 5);
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    // The returned layer belongs to `data`, which therefore has to live as long as the
    // comparisons. An unknown name gives null here, and codesOf would then dereference it.
    auto sampleLayer = [&data](const char *name) { return dynamic_cast<TEntity *>(data->FindElementName(QLatin1String(name))); };

    auto *areas = first<TAreaCollection>(*model);
    ASSERT_TRUE(areas);
    EXPECT_EQ(codesOf(areas), codesOf(sampleLayer("Porosty")));
    // The index follows the layer order listed above: 0 stand areas, 1 stand borders, 2
    // compartment lines.
    auto *borders = dynamic_cast<TPolyLineCollection *>(model->Get(1));
    ASSERT_TRUE(borders);
    std::unique_ptr<TPolyLineCollection> sampleBorders(BuildSampleStandBorders());
    // For the borders the number of lines is compared, not their codes.
    EXPECT_EQ(borders->GetCount(), sampleBorders->GetCount());
    auto *lines = dynamic_cast<TPolyLineCollection *>(model->Get(2));
    ASSERT_TRUE(lines);
    EXPECT_EQ(codesOf(lines), codesOf(sampleLayer("Linie")));
    auto *points = first<TPointCollection>(*model);
    ASSERT_TRUE(points);
    EXPECT_EQ(codesOf(points), codesOf(sampleLayer("Body")));
    auto *texts = first<TTextCollection>(*model);
    ASSERT_TRUE(texts);
    QStringList numbers;
    for (TElement *e : texts->Children()) {
        auto *text = dynamic_cast<TTopolTextElement *>(e);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->CodePage(), TCodePage::cpWindows);
        numbers << text->Text();
    }
    // The sort is by text, not by number, which is why "10", "11" and "12" stand before "2" in the
    // expected list.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The unit's extent: 1200 m by 900 m.
    EXPECT_NEAR(model->MaxX() - model->MinX(), 1200, 1);
    EXPECT_NEAR(model->MaxY() - model->MinY(), 900, 1);
}

TEST_F(SampleBlocks, TheProjectDrawsStandsInTheirColoursAndTheCompartmentNumbers)
{
    std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(QDir(folder()).filePath(QLatin1String(kLayerScriptName))));
    ASSERT_TRUE(model);
    // Called before rendering and before ColorCodeToColor below, so the picture and the expected
    // colours are both taken under the script's symbology.
    UseLayerScriptSymbology(QDir(folder()).filePath(QLatin1String(kLayerScriptName)));
    const QSize size(1320, 990);
    const QImage picture = RenderLayerScriptProject(model.get(), size.width(), size.height(), kSampleVirtualScale);
    ASSERT_FALSE(picture.isNull());
    // The unit with a twentieth of margin fills the picture: 1 px per metre.
    const double minX = model->MinX() - 60, maxY = model->MaxY() + 45;
    // Map y grows upwards and picture y downwards, hence the swapped subtraction. The map's top
    // left corner, for example, lands on pixel (60, 45), just inside the margin.
    auto pixelOf = [&](double x, double y) { return QPoint(int(x - minX), int(maxY - y)); };
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    int checked = 0, matching = 0;
    for (TElement *e : dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Porosty")))->Children()) {
        auto *stand = static_cast<TTopolAreaElement *>(e);
        if (stand->Znacka() != 1)
            continue;
        const quint32 expected = ColorCodeToColor(stand->Barva());
        // The probe lies 25 m south of the stand's reference point, which at this scale is 25
        // pixels further down the picture.
        const QRgb got = picture.pixel(pixelOf(stand->AbsRefX(), stand->AbsRefY() - 25));
        ++checked;
        // The colour value keeps red in its lowest byte, then green, then blue, unlike QRgb, so
        // the channels are compared one by one. The result counts as 0 or 1.
        matching += qRed(got) == int(expected & 0xFF) && qGreen(got) == int((expected >> 8) & 0xFF) &&
                    qBlue(got) == int((expected >> 16) & 0xFF);
    }
    // Guards against a pass with hardly any stands probed, as the next check is relative to this
    // count.
    ASSERT_GT(checked, 80);
    EXPECT_GE(matching, checked - 3); // a stream or road may cross a probe
    // Each compartment number: red strokes of its digits around its point.
    const quint32 red = ColorCodeToColor(3);
    int numbersSeen = 0;
    for (TElement *e : dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Popisy")))->Children()) {
        auto *number = static_cast<TTopolPointElement *>(e);
        const QPoint c = pixelOf(number->AbsRefX(), number->AbsRefY());
        // The window is 61 by 33 pixels around the number's point. More than 20 pixels of exactly
        // the red colour count as a drawn number, so a few stray ones do not.
        int strokes = 0;
        for (int y = c.y() - 16; y <= c.y() + 16; ++y)
            for (int x = c.x() - 30; x <= c.x() + 30; ++x) {
                const QRgb p = picture.pixel(x, y);
                strokes += qRed(p) == int(red & 0xFF) && qGreen(p) == int((red >> 8) & 0xFF) &&
                           qBlue(p) == int((red >> 16) & 0xFF);
            }
        numbersSeen += strokes > 20;
    }
    EXPECT_EQ(numbersSeen, 12);
    picture.save(dir.filePath(QStringLiteral("blocks.png")));
    // The palette is global, so it is put back for the tests that follow.
    ResetGlobalPalette();
}

} // namespace

namespace {

// Walks the areas of the built project and looks each one up in the sample's list by its
// designation, then compares the table's fields with that entry. Sets of designations and groups,
// gathered on the way, show at the end that nothing is missing.
TEST_F(SampleBlocks, StandAreasCarryTheirAttributesFromTheBlocksTable)
{
    // Objects find their records through the world's register of blocks,
    // as in the program.
    auto *mainTool = new TOldMainTool;
    // Declared before the model so that it is destroyed after it, also when an assertion leaves
    // the test early.
    std::unique_ptr<TWorld> world(mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld"))));
    ASSERT_EQ(World(), world.get());
    std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(QDir(folder()).filePath(QLatin1String(kLayerScriptName))));
    ASSERT_TRUE(model);
    auto *areas = first<TAreaCollection>(*model);
    ASSERT_TRUE(areas);
    QHash<QString, SampleStandArea> expected;
    for (const SampleStandArea &a : SampleStandAreas())
        expected.insert(a.designation(), a);
    // Indexed by the numeric value of the cover kind, so the order here has to follow the
    // enumeration.
    const QString cover[] = {"porost", "holina", "kultura", "bezlesí"};
    int checked = 0;
    double total = 0;
    QSet<QString> seen, groups;
    for (TElement *e : areas->Children()) {
        auto *area = dynamic_cast<TTopolAreaElement *>(e);
        ASSERT_TRUE(area);
        const QString designation = area->GetPropertyStringByName(QStringLiteral("OZNACENI")).trimmed();
        // Checked before the lookup, because QHash::value returns a default entry for an unknown
        // key and the comparisons below would then run against that.
        ASSERT_TRUE(expected.contains(designation)) << '"' << designation.toStdString() << '"';
        const SampleStandArea &a = expected.value(designation);
        EXPECT_EQ(area->Druh(), a.cover == SampleStandArea::Cover::NonForest ? kNonForestAreaKind : kStandAreaKind);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("ODD")).trimmed().toInt(), a.compartment);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("DIL")).trimmed(), QString(a.subCompartment));
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("POR")).trimmed().toInt(), a.stand);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("VEKTR")).trimmed().toInt(), a.ageClass);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("POKRYV")).trimmed(), cover[int(a.cover)]);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("LHC")).trimmed().toInt(), kSampleLhcKod);
        const QString group = area->GetPropertyStringByName(QStringLiteral("PSK")).trimmed();
        // Non-forest land must have an empty group. Other land has group "1", or "2" where the
        // sample gives the stand a second group.
        if (a.cover == SampleStandArea::Cover::NonForest)
            EXPECT_TRUE(group.isEmpty()) << "non-forest land is no stand group";
        else
            EXPECT_TRUE(group == QLatin1String("1") || (group == QLatin1String("2") && a.hasSecondGroup()))
            << designation.toStdString() << " group " << group.toStdString();
        // Two areas of one group give the same key and count once, while groups 1 and 2 of a stand
        // give two keys. Non-forest land enters with an empty group and so still counts as one.
        groups.insert(designation + QLatin1Char('/') + group);
        // The recorded area is the area's own, in square metres, and its
        // measured area the same in hectares.
        auto *shape = dynamic_cast<TAreaElement *>(area->Geometry());
        ASSERT_TRUE(shape);
        const double recorded = area->GetPropertyStringByName(QStringLiteral("PLOCHA")).trimmed().toDouble();
        EXPECT_NEAR(recorded, shape->GetArea(), 0.01) << designation.toStdString();
        // The tolerance is half a unit of the fourth decimal, 0.00005 ha or half a square metre,
        // plus a trifle for floating-point error. A shape of 12345.6 square metres may thus be
        // recorded as 1.2346.
        EXPECT_NEAR(area->GetPropertyStringByName(QStringLiteral("VYMERA")).trimmed().toDouble(),
                    shape->GetArea() / 10000.0, 0.00005 + 1e-9)
            << designation.toStdString();
        // Each area adds its own recorded size, so the parts of a cut group sum up without being
        // counted twice. The total should reach 1,080,000 square metres.
        total += recorded;
        seen.insert(designation);
        ++checked;
    }
    // A stand with two stand groups is an area for each; the stands cut by
    // the parcel groups' border are two areas of one group.
    int secondGroups = 0;
    for (const SampleStandArea &a : SampleStandAreas())
        secondGroups += a.hasSecondGroup();
    ASSERT_GT(secondGroups, 0) << "the sample has stands with two groups";
    // One area for each of the 108 stands, one more for each second group, and one more for each
    // group that the parcel border cuts in two.
    EXPECT_EQ(checked, 108 + secondGroups + SampleGroupsOnTwoParcelGroups().size());
    EXPECT_EQ(seen.size(), 108) << "every stand";
    EXPECT_EQ(groups.size(), 108 + secondGroups) << "every stand group";
    EXPECT_NEAR(total, 1200.0 * 900.0, 1.0) << "the stands cover the unit";
    // Releases the project while the world its objects use still exists.
    model.reset();
}

// SKUPINY.BLK: two parcel groups of cadastral area 600001 with their
// numbers, which together cover the unit but compartment 12.
TEST_F(SampleBlocks, TheParcelGroupBlockHoldsTwoGroupsLeavingOneCompartmentOut)
{
    // As above, a world is needed so that the areas can find their records in the block's table.
    auto *mainTool = new TOldMainTool;
    std::unique_ptr<TWorld> world(mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld"))));
    // The script lies in the sample folder, so its relative path leads to the block in the MAPA
    // folder there.
    const QString script = QDir(folder()).filePath(QStringLiteral("skupiny.lay"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ARE=MAPA\\SKUPINY.BLK\r\n");
    // Closing writes out the buffered line, which must be on disk before the project is built from
    // the script.
    file.close();
    std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(script));
    ASSERT_TRUE(model);
    auto *areas = first<TAreaCollection>(*model);
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->GetCount(), 2);
    std::map<int, double> areaOf;
    for (TElement *e : areas->Children()) {
        auto *area = dynamic_cast<TTopolAreaElement *>(e);
        ASSERT_TRUE(area);
        EXPECT_EQ(area->Druh(), kParcelGroupAreaKind);
        EXPECT_EQ(area->GetPropertyStringByName(QStringLiteral("KU_KOD")).trimmed().toInt(), kSampleKatastr);
        auto *shape = dynamic_cast<TAreaElement *>(area->Geometry());
        ASSERT_TRUE(shape);
        // Keyed by the group's number, so two areas with the same number would leave one entry and
        // fail the size check below.
        areaOf[area->GetPropertyStringByName(QStringLiteral("SKP")).trimmed().toInt()] = shape->GetArea();
    }
    ASSERT_EQ(areaOf.size(), 2u);
    ASSERT_TRUE(areaOf.count(1) && areaOf.count(2));
    // Half the unit less half a column of three cells; together the unit
    // less compartment 12.
    EXPECT_NEAR(areaOf[1], 6 * 9 * 1e4 - 1.5 * 1e4, 1e4);
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    double compartment12 = 0;
    // The compartment's size is summed from the sample's own stands whose names begin with 12,
    // independently of the block under test.
    for (TElement *e : dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Porosty")))->Children())
        if (e->GetName().startsWith(QLatin1String("12")))
            compartment12 += dynamic_cast<TAreaElement *>(static_cast<TTopolAreaElement *>(e)->Geometry())->GetArea();
    // Much tighter than the check on group 1 alone: where the border between the groups runs may
    // vary a little, but their sum must match to a square metre.
    EXPECT_NEAR(areaOf[1] + areaOf[2], 1200.0 * 900.0 - compartment12, 1.0);
    model.reset();
}

} // namespace

namespace {

// Every stand border of POROSTY.BLK is a thin line of its colour over the
// stand fills: the whole map, a window zoomed in on the middle (drawn as a
// map window draws, only what touches the view) and one zoomed out.
TEST_F(SampleBlocks, TheThinStandBordersAreDrawnOverTheStandsAtEveryZoom)
{
    std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(QDir(folder()).filePath(QLatin1String(kLayerScriptName))));
    ASSERT_TRUE(model);
    UseLayerScriptSymbology(QDir(folder()).filePath(QLatin1String(kLayerScriptName)));
    // The borders' positions come from the sample and the pixels from the project, so a border
    // lost on the way through the block shows up as not drawn.
    std::unique_ptr<TPolyLineCollection> borders(BuildSampleStandBorders());
    // The first border's colour is taken as the colour to look for along all of them.
    const quint32 rgb = ColorCodeToColor(dynamic_cast<TTopoLElement *>(borders->Get(0))->Barva());
    const QRgb borderColour = qRgb(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
    const double cx = (model->MinX() + model->MaxX()) / 2, cy = (model->MinY() + model->MaxY()) / 2;
    struct Case {
        const char *what;
        TDoubleRect view;
        QSize size;
    };
    const std::vector<Case> cases{
        {"the whole map, 1 px a metre", {cx - 660, cy - 495, cx + 660, cy + 495}, {1320, 990}},
        {"zoomed in, 3 px a metre", {cx - 200, cy - 150, cx + 200, cy + 150}, {1200, 900}},
        {"zoomed out, a pixel for 4 m", {cx - 660, cy - 495, cx + 660, cy + 495}, {330, 248}},
    };
    for (const Case &c : cases) {
        const QImage picture = RenderLayerScriptProjectView(model.get(), c.view, c.size.width(), c.size.height(),
                                                            kSampleVirtualScale);
        ASSERT_FALSE(picture.isNull()) << c.what;
        // The larger ratio is the scale at which the whole view fits the picture. In the last case
        // that is 1320 / 330 = 4 m a pixel, against about 3.99 for the height.
        const double metresPerPixel = std::max((c.view.MaxX - c.view.MinX) / c.size.width(),
                                               (c.view.MaxY - c.view.MinY) / c.size.height());
        int inView = 0, drawn = 0;
        for (TElement *e : borders->Children()) {
            auto *line = dynamic_cast<TTopoLElement *>(e);
            auto *poly = line ? dynamic_cast<TPolyElement *>(line->Geometry()) : nullptr;
            ASSERT_TRUE(poly);
            const std::vector<TDoubleCoord> v = PolylineVertices(*poly);
            ASSERT_GE(v.size(), 2u);
            // The probe is the middle of the line's first segment, away from the ends of that
            // segment, where other borders may meet it.
            const double x = (v[0].X + v[1].X) / 2, y = (v[0].Y + v[1].Y) / 2;
            // Measured from the centre of the picture, which shows the centre of the view. Zoomed
            // in at 3 pixels a metre, a point 10 m east and 10 m north of the middle falls on
            // pixel (630, 420).
            const int px = int(c.size.width() / 2.0 + (x - (c.view.MinX + c.view.MaxX) / 2) / metresPerPixel);
            const int py = int(c.size.height() / 2.0 - (y - (c.view.MinY + c.view.MaxY) / 2) / metresPerPixel);
            // Points outside the view are skipped, and the two-pixel rim keeps the 3 by 3 probe
            // below inside the picture.
            if (px < 2 || py < 2 || px >= c.size.width() - 2 || py >= c.size.height() - 2)
                continue;
            ++inView;
            bool found = false;
            // One pixel of leeway each way absorbs rounding of a thin line's position. The colour
            // itself must match exactly, so a line blended with the fill would not count.
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = picture.pixel(px + dx, py + dy) == borderColour;
            drawn += found;
        }
        // Without a minimum, a view showing no borders would pass the next check with 0 of 0.
        EXPECT_GE(inView, 20) << c.what;
        // A road, a stream, a symbol or a number may cover a few.
        EXPECT_GE(drawn, inView * 95 / 100) << c.what << ": " << drawn << " of " << inView;
    }
    ResetGlobalPalette();
}

} // namespace
