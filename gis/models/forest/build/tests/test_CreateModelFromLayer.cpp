// The builder base: what was read goes into the target layers with the
// transfer lists of its kind, per-group lists replacing the general one;
// missing targets and missing data are named; layer lines are read from
// TopoL blocks, cut to a rectangle when asked.

#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/t_CreateModelFromLayer.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

// Adds nothing to BuildTest; the class gives the cases below their suite name and, through the
// base, the host whose messages they check.
class ModelFromLayer : public BuildTest {};

TEST_F(ModelFromLayer, WithoutListsEveryElementGoesOverInOneStepAndTheLayerBoxIsRecomputed)
{
    TCreateModelFromLayer tool;
    auto *data = new TRectEntity;
    auto *areas = new TAreaCollection;
    areas->AddElement(topolArea(110, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    areas->AddElement(topolArea(120, {{20, 0}, {30, 0}, {30, 5}, {20, 5}}));
    // The layer's name settles its kind: ARE goes to the target set with SetAreasLayer, LIN to the
    // one set with SetLinesLayer.
    data->AddElement(layerOf("ARE", areas));
    tool.SetData(data);
    TRectEntity target;
    tool.SetAreasLayer(&target);
    // Called directly on data made by hand, so nothing is read from disk; DoIt, used further down,
    // reads the layer lines first and then does this step.
    tool.CreateModel();
    EXPECT_EQ(tool.Error(), 0) << "a completed step leaves no error";
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.Get(0), areas->Get(0)) << "shared, not copied";
    EXPECT_EQ(areas->GetCount(), 2) << "the read layer keeps them";
    // The two maxima come from different areas: 30 from the second, 10 from the first. A box taken
    // from one element alone would fail one of the checks.
    EXPECT_DOUBLE_EQ(target.MaxX(), 30);
    EXPECT_DOUBLE_EQ(target.MaxY(), 10);
    // Released with the data, the elements stay with the target.
    tool.SetData(nullptr);
    ASSERT_EQ(target.GetCount(), 2);
    // Reading a coordinate of the second area, not just the count, shows that the element itself
    // outlives the data it was read into.
    EXPECT_DOUBLE_EQ(static_cast<TRectEntity *>(target.Get(1))->MinX(), 20);
}

// Entries NAME=TARGET of the lists of a kind: a per-group list replaces
// the general one for its group, and an element of another group goes
// over untouched.
TEST_F(ModelFromLayer, TransferEntriesCopyAttributesAndPerGroupListsReplaceTheGeneralOne)
{
    // One row per transfer rule. Each row starts from the same element, with Barva 3, KOD 7, an
    // empty KOPIE and no B, so an expected value that differs from these was written by the
    // transfer.
    struct Case {
        const char *what;
        int group;
        // An empty group110 means that no list for group 110 is made at all, not that an empty one
        // is added.
        QStringList general, group110;
        const char *expectedBarva;   // the published colour afterwards
        const char *expectedKopie;   // the attached entry KOPIE afterwards
        const char *expectedDynamic; // the attached entry B afterwards
    };
    // The last two rows belong together. With a list for 110 present, an area of 110 follows it,
    // so KOPIE becomes 7 and Barva stays 3. An area of 120 finds no list of its own and does not
    // fall back to the general one, so Barva stays 3 and KOPIE stays empty.
    const Case cases[] = {
        {"the general list, into a published property", 120, {"KOD=Barva"}, {}, "7", "", ""},
        {"the general list, into the attached list", 120, {"KOD=KOPIE"}, {}, "3", "7", ""},
        {"@A copies A into the attached entry B", 120, {"@KOD=B"}, {}, "3", "", "7"},
        {"DYNAMIC A copies A into the attached entry A", 120, {"DYNAMIC=KOPIE"}, {}, "3", "", ""},
        {"the group's list in place of the general one", 110, {"KOD=Barva"}, {"KOD=KOPIE"}, "3", "7", ""},
        {"another group: no list at all", 120, {"KOD=Barva"}, {"KOD=KOPIE"}, "3", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCreateModelFromLayer tool;
        auto *data = new TRectEntity;
        auto *areas = new TAreaCollection;
        TTopolAreaElement *area = topolArea(c.group, {{0, 0}, {1, 0}, {1, 1}});
        // A colour other than the 7 in KOD, so that an untouched element can be told from one the
        // transfer wrote to.
        area->SetBarva(3);
        auto *values = new TDynamicProperties;
        values->SetPropertyStringByName(QStringLiteral("KOD"), QStringLiteral("7"));
        // KOPIE is attached beforehand, so KOD=KOPIE has an existing entry to write into. B is
        // not, and it reads as empty unless the @ form makes it.
        values->SetPropertyStringByName(QStringLiteral("KOPIE"), QString());
        area->SetProperties(values);
        areas->AddElement(area);
        data->AddElement(layerOf("ARE", areas));
        tool.SetData(data);
        for (const QString &entry : c.general)
            tool.AreaTransferModel()->AddNameIsValue(entry);
        if (!c.group110.isEmpty()) {
            auto *list = new TStringListElement;
            // The list's name is the group number as text; that is how an element of group 110 is
            // matched to its list.
            list->SetName(QStringLiteral("110"));
            for (const QString &entry : c.group110)
                list->AddNameIsValue(entry);
            tool.AreaGroupTransferModel()->AddElement(list);
        }
        TRectEntity target;
        tool.SetAreasLayer(&target);
        tool.CreateModel();
        ASSERT_EQ(target.GetCount(), 1);
        // The checks read the source element, because the target shares it and the transfer writes
        // into it in place. The pointer is still good here since the tool goes on holding the
        // data.
        EXPECT_EQ(QString::number(area->Barva()), QLatin1String(c.expectedBarva));
        EXPECT_EQ(area->Properties()->GetPropertyStringByName(QStringLiteral("KOPIE")), QLatin1String(c.expectedKopie));
        EXPECT_EQ(area->Properties()->GetPropertyStringByName(QStringLiteral("B")), QLatin1String(c.expectedDynamic));
    }
}

TEST_F(ModelFromLayer, AKindWithoutItsTargetIsNamedAndTheOthersStillGoOver)
{
    TCreateModelFromLayer tool;
    // The comment becomes the prefix of the tool's messages, as in "Import: ..." below.
    tool.SetComment(QStringLiteral("Import"));
    auto *data = new TRectEntity;
    auto *lines = new TPolyLineCollection;
    // The lines have data but SetLinesLayer is never called, which is what the message has to
    // name.
    lines->AddElement(topolLine(1, {{0, 0}, {5, 5}}));
    data->AddElement(layerOf("LIN", lines));
    auto *areas = new TAreaCollection;
    areas->AddElement(topolArea(110, {{0, 0}, {1, 0}, {1, 1}}));
    data->AddElement(layerOf("ARE", areas));
    // A second area layer: only the first of a name is copied.
    auto *more = new TAreaCollection;
    more->AddElement(topolArea(110, {{5, 5}, {6, 5}, {6, 6}}));
    data->AddElement(layerOf("ARE", more));
    tool.SetData(data);
    TRectEntity target;
    tool.SetAreasLayer(&target);
    tool.CreateModel();
    // Comparing the whole list also shows that the areas, whose target is set, add no message of
    // their own.
    EXPECT_EQ(host.messages(), QStringList{"Import: Není nastavena entita pro linie"});
    // Two ARE layers with one area each were read, yet one element arrives, and the next check
    // ties it to the first layer.
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_EQ(target.Get(0), areas->Get(0));
}

TEST_F(ModelFromLayer, NothingReadIsAProtocolLineAndNoLayerLinesStopTheRunQuietly)
{
    {
        TCreateModelFromLayer tool;
        tool.SetComment(QStringLiteral("Import"));
        // Has to exist before CreateModel runs, since it collects the protocol lines written while
        // it is in scope.
        pluvo::testing::CapturedProtocol protocol;
        // Data that is present but holds no layers, unlike the second block, where there is no
        // data at all.
        tool.SetData(new TRectEntity);
        tool.CreateModel();
        EXPECT_EQ(protocol.lines, QStringList{"Import: Nebyla nalezena žádná data která by stála za import"});
        EXPECT_EQ(tool.Error(), 1);
    }
    {
        TCreateModelFromLayer tool;
        pluvo::testing::CapturedProtocol protocol;
        // No SetDataModel call came before, so there are no layer lines to read. The run ends with
        // Error 1 and no data, and neither the protocol nor the host hears of it.
        tool.DoIt();
        EXPECT_EQ(tool.Error(), 1);
        EXPECT_FALSE(tool.Data());
        EXPECT_TRUE(protocol.lines.isEmpty());
        EXPECT_TRUE(host.messages().isEmpty());
    }
}

TEST_F(ModelFromLayer, ListsAreMadeOnFirstReadingAndNamed)
{
    TCreateModelFromLayer tool;
    EXPECT_TRUE(tool.NoAreaTransferModel());
    // The tool is itself a list and the transfer lists are its elements, so a count of 0 proves
    // that the question above created nothing.
    EXPECT_EQ(tool.GetCount(), 0) << "asking whether a list is empty makes none";
    // The same answer is published as a property, with the truth value given as the text True.
    EXPECT_EQ(tool.GetPropertyStringByName(QStringLiteral("NoAreaGroupTransferModel")), QStringLiteral("True"));
    TStringListElement *list = tool.AreaTransferModel();
    EXPECT_EQ(list->GetName(), QStringLiteral("AreaTransferModel"));
    // The second reading returns the same list, so entries added through one pointer are seen
    // through the other.
    EXPECT_EQ(tool.AreaTransferModel(), list);
    EXPECT_TRUE(tool.NoAreaTransferModel()) << "an empty list counts as none";
    list->AddNameIsValue(QStringLiteral("A=B"));
    EXPECT_FALSE(tool.NoAreaTransferModel());
    EXPECT_EQ(tool.AreaGroupTransferModel()->GetName(), QStringLiteral("AreaGroupTransferModel"));
    EXPECT_EQ(tool.Errs()->GetName(), QStringLiteral("Errors"));
    // A missing container of group lists is allowed and gives no list, so the caller needs no
    // check of its own.
    EXPECT_FALSE(TCreateModelFromLayer::GetGroupTransferModel(nullptr, QStringLiteral("110")));
}

// Layer lines over the sample's blocks: read, named by kind, copied; with
// the filter only what lies in the rectangle.
TEST_F(ModelFromLayer, LayerLinesReadBlocksAndTheFilterCutsThem)
{
    const QString folder = writeSample();
    ASSERT_FALSE(folder.isEmpty());
    struct Case {
        const char *what;
        bool filter;
    };
    // Filled by the unfiltered run and used as the measure for the filtered one, so the order of
    // the two rows matters.
    int whole = 0;
    for (const Case c : {Case{"the whole map", false}, Case{"its south-west corner", true}}) {
        SCOPED_TRACE(c.what);
        TCreateModelFromLayer tool;
        TStringListElement lines;
        // The left side becomes the name of the read layer, the right side is a path below the
        // directory set further down. The layers come out in the order of these lines.
        lines.AddNameIsValue(QStringLiteral("ARE=MAPA\\POROSTY.BLK"));
        lines.AddNameIsValue(QStringLiteral("LIN=MAPA\\LINIE.BLK"));
        tool.SetDataModel(&lines);
        tool.SetDirectory(folder);
        // The corner is set in both runs and only this switch differs, so the first run also shows
        // that a rectangle without the switch cuts nothing.
        tool.SetUseRectFilter(c.filter);
        const TDoubleRect corner = sampleCorner();
        tool.SetFilterMinX(corner.MinX);
        tool.SetFilterMinY(corner.MinY);
        tool.SetFilterMaxX(corner.MaxX);
        tool.SetFilterMaxY(corner.MaxY);
        TRectEntity areas, lineLayer;
        tool.SetAreasLayer(&areas);
        tool.SetLinesLayer(&lineLayer);
        tool.DoIt();
        ASSERT_TRUE(tool.Data());
        EXPECT_EQ(namesOf(*tool.Data()), (QStringList{"ARE", "LIN"}));
        EXPECT_GT(lineLayer.GetCount(), 0);
        if (!c.filter) {
            whole = areas.GetCount();
            EXPECT_GT(whole, 108);
        } else {
            EXPECT_GT(areas.GetCount(), 0);
            // Integer division: from 109 areas, the fewest the first run lets through, the limit
            // is 27 and at most 26 may remain.
            EXPECT_LT(areas.GetCount(), whole / 4);
            // Leaves 200 units beyond the corner's edge for kept areas that reach over it.
            EXPECT_LE(areas.MaxX(), corner.MaxX + 200);
        }
    }
}

} // namespace

namespace {

// Attribute texts read as whole numbers: plain decimals, signs, padding,
// fractions, exponents, numbers beyond an int and texts that are none.
TEST(WholeNumberOf, ReadsTheTextOrItsNumberWithoutTheFraction)
{
    // The fraction is cut towards zero, so -12.7 gives -12 and not -13. 2147483647 is the largest
    // int; one more gives 0 instead of wrapping or stopping at the limit. Blanks around a number
    // are ignored, but one inside it, as in "1 2", makes the text no number. Leading zeros do not
    // mean octal, and 0x10 is not read as hexadecimal.
    const std::pair<const char *, int> cases[] = {{"12", 12},
                                                  {"007", 7},
                                                  {"-5", -5},
                                                  {"-0", 0},
                                                  {"+7", 7},
                                                  {" 12 ", 12},
                                                  {"12 ", 12},
                                                  {"999999999", 999999999},
                                                  {"-999999999", -999999999},
                                                  {"1999999999", 1999999999},
                                                  {"2147483647", 2147483647},
                                                  {"2147483648", 0},
                                                  {"12.7", 12},
                                                  {"-12.7", -12},
                                                  {"1e3", 1000},
                                                  {"", 0},
                                                  {"-", 0},
                                                  {"A", 0},
                                                  {"12A", 0},
                                                  {"1 2", 0},
                                                  {"0x10", 0},
                                                  {"--1", 0},
                                                  {"1-", 0}};
    // The text is quoted in the failure message so that padding and the empty text can be seen.
    for (const auto &[text, number] : cases)
        EXPECT_EQ(TCreateModelFromLayer::WholeNumberOf(QString::fromLatin1(text)), number)
            << '"' << text << '"';
}

} // namespace
