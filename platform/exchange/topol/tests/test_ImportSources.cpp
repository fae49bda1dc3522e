// The import-source lists and the tools that pick and sort the layers of
// block imports by block part and type.

#include "platform/exchange/topol/e_ImportSources.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <memory>

using namespace pluvo;

namespace {

// Holds the input entity that the tools search. The first tests fill it with bare layers carrying
// only a block folder, a type and a box. The last test reads a block written to disk instead and
// leaves input empty.
class ImportSources : public topol::test::TopolBlockTest {
protected:
    // Puts into input a layer one unit wide with its left edge at x, so the box of a result shows
    // how far right the layers taken reach.
    TGeometryElementCollection *layer(const char *block, const char *type, double x)
    {
        auto *l = new TGeometryElementCollection;
        l->SetBlockName(QString::fromLatin1(block));
        l->SetTYPE(QString::fromLatin1(type));
        l->GetRect()->SetMinX(x);
        l->GetRect()->SetMinY(0);
        l->GetRect()->SetMaxX(x + 1);
        l->GetRect()->SetMaxY(1);
        input.AddElement(l);
        return l;
    }
    TRectEntity input;
};

} // namespace

TEST_F(ImportSources, ListsTakePathsInOrderAndAnswerEmptyTexts)
{
    TTopoLImportSource source;
    EXPECT_TRUE(source.NoBlocks());
    EXPECT_EQ(source.GetCount(), 0); // asking made no list
    // An empty path is ignored and not added as an entry, so the list still counts as empty
    // afterwards.
    source.SetPropertyStringByName(QStringLiteral("NewBlock"), QString());
    EXPECT_TRUE(source.NoBlocks());
    source.SetPropertyStringByName(QStringLiteral("NewBlock"), QStringLiteral("C:\\DATA\\LES.BLK"));
    EXPECT_FALSE(source.NoBlocks());
    source.SetNewRaster(QStringLiteral("a.tif"));
    source.SetNewRaster(QStringLiteral("b.tif"));
    // Setting NewRaster appends a path, but reading it answers an empty text even with two rasters
    // in the list. The paths are reached through Rasters().
    EXPECT_EQ(source.GetPropertyStringByName(QStringLiteral("NewRaster")), QString());
    ASSERT_EQ(source.Rasters()->GetCount(), 2);
    EXPECT_EQ(source.Rasters()->GetItem(1)->SourcePath(), QStringLiteral("b.tif"));
    EXPECT_TRUE(source.NoLibraries());
}

TEST_F(ImportSources, FindBlockLayerPicksByBlockPartAndType)
{
    layer("C:\\DATA\\LES.BLK", "LIN", 0);
    layer("C:\\DATA\\LES.BLK", "ARE", 1);
    layer("/data/cesty.blk", "LIN", 2);
    layer("", "LIN", 3);
    // An empty name or type matches any value, and letter case is ignored. Four layers are in
    // input, yet the first case finds three, because the layer without a block folder is not
    // taken. For the same reason "lin" alone finds two of the three LIN layers.
    const struct {
        const char *name, *type;
        int found;
    } cases[] = {{"", "", 3}, {"", "lin", 2}, {"les", "", 2}, {"LES", "are", 1}, {"nic", "", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.type);
        TFindBlockLayer tool;
        TRectEntity out;
        tool.SetLayerName(QString::fromLatin1(c.name));
        tool.SetLayerType(QString::fromLatin1(c.type));
        tool.SetInput(&input);
        tool.SetOutput(&out);
        tool.DoIt();
        EXPECT_EQ(out.GetCount(), c.found);
        out.Clear();
    }
}

TEST_F(ImportSources, BlockLayersGoIntoLayersNamedByTypeAndBlock)
{
    layer("C:\\DATA\\LES.BLK", "ARE", 0);
    layer("C:\\DATA\\LES.BLK", "LIN", 5);
    // This folder has no dot, so its block part is empty and the layer made for it is named
    // "PNT_".
    layer("C:\\DATA\\BEZTECKY", "PNT", 9);
    // An element that is no layer is passed over and adds nothing to out.
    input.AddElement(new TStringListElement);
    TRectEntity out;
    auto *blocked = new TStringListElement;
    blocked->SetName(QStringLiteral("LIN_LES"));
    out.AddElement(blocked);
    TBlockLayersTool tool;
    tool.SetInput(&input);
    tool.SetOutput(&out);
    tool.DoIt();
    // The second run finds the layers of the first by name and adds to them. So out stays at three
    // elements, while ARE_LES holds two entries for its single source layer.
    tool.DoIt();
    // A name held by something that is no layer takes nothing.
    ASSERT_EQ(out.GetCount(), 3);
    EXPECT_EQ(out.Get(1)->GetName(), QStringLiteral("ARE_LES"));
    EXPECT_EQ(out.Get(2)->GetName(), QStringLiteral("PNT_"));
    EXPECT_EQ(ElementAs<TEntity>(out.Get(1))->GetCount(), 2);
    // The box of out reaches the right edge of the PNT layer, 9 + 1.
    EXPECT_DOUBLE_EQ(out.MaxX(), 10);
    // The block part is the last piece of the path up to its first dot: the dot in the folder A.B
    // does not count, and LES.X.BLK gives LES.
    EXPECT_EQ(BlockPartOfFolder(QStringLiteral("C:\\A.B\\LES.X.BLK")), QStringLiteral("LES"));
}

// The layers of a real block import, not layers made to look like them:
// the reader's collections carry their block folder and type, so the tools
// find them and sort them into layers named after the block.
TEST_F(ImportSources, LayersOfABlockImportAreFoundAndSortedByBlock)
{
    write(QStringLiteral("lin 1 0,0 10,0 left=5 ln+=2\n"
                         "lin 2 10,0 10,10 left=5 ln+=3\n"
                         "lin 3 10,10 0,0 left=5 ln+=1\n"
                         "are 5 6,3 prvni=1 obd=0,0,10,10\n"
                         "pnt 1 10,10 druh=3\n"
                         "txt 1 2,2 Buk\n"));
    TTopoLBlokReader reader;
    reader.CreateBlock(block);
    std::unique_ptr<TRectEntity> imported(reader.ReadBlock());
    ASSERT_TRUE(imported);
    // One collection comes for lines, areas, points and texts, however many records there are: the
    // three lines share one.
    ASSERT_EQ(imported->GetCount(), 4);
    for (TElement *child : imported->Children()) {
        auto *collection = ElementAs<TGeometryElementCollection>(child);
        ASSERT_TRUE(collection);
        EXPECT_EQ(collection->GetPropertyStringByName(QStringLiteral("BlockName")), block);
    }

    TFindBlockLayer find;
    TRectEntity lines;
    find.SetLayerName(QStringLiteral("a"));
    find.SetLayerType(QStringLiteral("lin"));
    find.SetInput(imported.get());
    find.SetOutput(&lines);
    find.DoIt();
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines.Get(0)->GetPropertyStringByName(QStringLiteral("TYPE")), QStringLiteral("LIN"));

    TRectEntity out;
    TBlockLayersTool sort;
    sort.SetInput(imported.get());
    sort.SetOutput(&out);
    sort.DoIt();
    QStringList names;
    for (TElement *child : out.Children())
        names << child->GetName();
    EXPECT_EQ(names, (QStringList{"ARE_A", "LIN_A", "PNT_A", "TXT_A"}));
}
