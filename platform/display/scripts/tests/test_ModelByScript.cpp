// Map projects from layer scripts: blocks read into layers, the region,
// the renderers of project layers, the script forms and the default
// interpret script.

#include "ScriptsTestSupport.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Three lines of kinds 1, 5 and 7 and two points.
const char *const kBlock = "lin 1 0,0 0,100 druh=1\n"
                           "lin 2 0,100 100,100 druh=5\n"
                           "lin 3 100,100 100,0 druh=7\n"
                           "pnt 1 50,50\n"
                           "pnt 2 60,60\n";

// Helpers that take script text the whole way to a finished model, so a test states just the
// script and what it expects. The temporary folder and the block file come from the base fixture.
class ModelByScript : public LayerScriptTest {
protected:
    // The model of the script text over the temporary folder.
    std::unique_ptr<TRectEntity> build(const QString &text, bool compatibility30 = false)
    {
        // The script is declared before the creator, so it outlives it, but it is destroyed when
        // this method returns. The model handed back is therefore examined with its script already
        // gone and must not depend on it.
        std::unique_ptr<TModelScript> script(ReadLayerScriptText(text, QStringLiteral("test")));
        // Done before the creator gets the script: this ties the names in the text to the
        // temporary folder, so a test can write LIN=A.BLK without a path.
        script->FillWildNames(dir.path(), nullptr);
        TModelByScriptCreator creator;
        creator.SetCompatibility30(compatibility30);
        creator.SetInput(script.get());
        creator.DoIt();
        // The caller becomes the owner of the output. An output of another class gives a null
        // pointer, which is why the first test asserts the model before using it.
        return std::unique_ptr<TRectEntity>(ElementAs<TRectEntity>(creator.Output()));
    }
    // Returns -1 for a null or an element that holds no children, so a wrong kind of element
    // cannot pass for an empty collection, which gives 0.
    static int objectsIn(TElement *e)
    {
        auto *entity = dynamic_cast<TEntity *>(e);
        return entity ? entity->GetCount() : -1;
    }
};

// Compatibility 3.0 decides whether the collection stands directly in the model or inside an
// interpret layer; a transparency needs the layer to carry it, so it keeps the layer even in
// compatibility mode.
TEST_F(ModelByScript, BlockLayersComeInInterpretLayersOrStraightIntoTheModel)
{
    write(QLatin1String(kBlock));
    struct Case {
        const char *what;
        const char *script;
        bool compatibility30;
        const char *firstClass; // of the model's first child
        int objects;            // in the collection
    };
    // The counts follow from kBlock, whose lines have kinds 1, 5 and 7: the include filter "1 7"
    // keeps two of them, the exclude filter "1 7" leaves just the one of kind 5, and the point
    // layer takes the two pnt rows.
    const std::vector<Case> cases{
        {"an interpret layer", "LIN=A.BLK", false, "TInterpretLayer", 3},
        {"straight into the model", "LIN=A.BLK", true, "TPolyLineCollection", 3},
        {"transparency keeps the layer", "LIN=A.BLK\n@TRANSPARENCY=30", true, "TInterpretLayer", 3},
        {"include filter", "LIN=A.BLK\n!DRUH=1 7", true, "TPolyLineCollection", 2},
        {"exclude filter", "LIN=A.BLK\n-DRUH=1 7", true, "TPolyLineCollection", 1},
        {"points", "PNT=*.BLK", true, "TPointCollection", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = build(QLatin1String(c.script), c.compatibility30);
        ASSERT_TRUE(model);
        ASSERT_EQ(model->GetCount(), 1);
        TElement *first = model->Get(0);
        EXPECT_EQ(first->classInfo().name, QLatin1String(c.firstClass));
        TElement *collection = first;
        // With an interpret layer the collection lies one level deeper, so step into it; otherwise
        // the first child is already the collection and the count below applies to it directly.
        if (auto *layer = ElementAs<TInterpretLayer>(first)) {
            EXPECT_EQ(layer->GetName(), QStringLiteral("A.BLK"));
            EXPECT_EQ(layer->LayerType(), QStringLiteral("LIN"));
            ASSERT_EQ(layer->GetCount(), 1);
            collection = layer->Get(0);
        }
        EXPECT_EQ(objectsIn(collection), c.objects);
        // Checks the width and not the height, because the exclude case leaves a single horizontal
        // line from 0,100 to 100,100: 100 wide but with no height.
        EXPECT_GT(model->MaxX(), model->MinX());
    }
    // The temporary model lives until the end of the whole expression, so its child is still valid
    // while the property is read.
    EXPECT_EQ(build(QStringLiteral("LIN=A.BLK\n@TRANSPARENCY=30"), true)->Get(0)->GetPropertyStringByName(
                  QStringLiteral("Transparency")),
              QStringLiteral("30"));
}

// A plain name and a wildcard differ when nothing is found: the plain name still yields a layer,
// with no elements, while the wildcard yields no layer at all.
TEST_F(ModelByScript, MissingSourcesGiveNoLayerAndARasterWithTheSwitchOffAnEmptyOne)
{
    EXPECT_EQ(build(QStringLiteral("LIN=NIC.BLK"))->GetCount(), 1); // an interpret layer without elements
    EXPECT_EQ(objectsIn(build(QStringLiteral("LIN=NIC.BLK"))->Get(0)), 0);
    EXPECT_EQ(build(QStringLiteral("LIN=NIC\\*.BLK"))->GetCount(), 0);
    // The switch is shared by the whole program, so its value is kept and put back right after the
    // build, before the assertions; a failing ASSERT leaves the test early and would otherwise
    // leave it off for later tests.
    const bool raster = RasterSwitch();
    SetRasterSwitch(false);
    const auto model = build(QStringLiteral("RAS=ORTO\\*.TIF"));
    SetRasterSwitch(raster);
    ASSERT_EQ(model->GetCount(), 1);
    // The layer is named after the file part of the pattern, without the ORTO folder.
    EXPECT_EQ(model->Get(0)->GetName(), QStringLiteral("*.TIF"));
    EXPECT_EQ(objectsIn(model->Get(0)), 0);
}

// The catalogue entry is made by hand with the rectangle 1000 to 2000 in both axes, far from the
// block's real points at 50 and 60, so the entry's rectangle alone decides whether the block is
// read.
TEST_F(ModelByScript, ARegionWithAZeroBoundReadsEveryCatalogueEntry)
{
    write(QLatin1String(kBlock));
    TModelScript script;
    TLayerScript *layer = script.AddLayerScript(QStringLiteral("PNT"), QStringLiteral("A.BLK"));
    auto *entry = new TPathRectInfoElement;
    entry->SetPath(block);
    entry->SetRect(new TRectangle(TDoubleRect{1000, 1000, 2000, 2000}));
    layer->AddElement(entry);
    struct Case {
        double minX, minY, maxX, maxY;
        bool read;
    };
    // The region 0,1 to 5,5 misses the entry, yet its zero bound switches the test off and the
    // entry is read. With 1,1 to 5,5 the region counts and the entry is skipped. The last case
    // meets the entry just in the corner 2000,2000, and touching is enough.
    for (const Case &c : std::vector<Case>{{0, 1, 5, 5, true}, {1, 1, 5, 5, false}, {1500, 1500, 3000, 3000, true},
                                           {2000, 2000, 3000, 3000, true}}) {
        SCOPED_TRACE(c.minX);
        TModelByScriptCreator creator;
        creator.SetMinX(c.minX);
        creator.SetMinY(c.minY);
        creator.SetMaxX(c.maxX);
        creator.SetMaxY(c.maxY);
        // The same script serves all four cases, each with a new creator, so a build must leave
        // the script and its catalogue entry as they were.
        creator.SetInput(&script);
        creator.DoIt();
        // An entry not skipped makes the layer, even when the block lies
        // outside the region and gives nothing.
        std::unique_ptr<TRectEntity> model(ElementAs<TRectEntity>(creator.Output()));
        EXPECT_EQ(model->GetCount(), c.read ? 1 : 0);
    }
}

// Width and Height set the far bounds from the near ones: 10 + 100 gives 110 and 20 + 50 gives 70.
// DeltaX then moves both x bounds by 5, to 15 and 115, and keeps the width. The y centre is (20 +
// 70) / 2 = 45.
TEST_F(ModelByScript, RegionPropertiesMoveAndSize)
{
    TModelByScriptCreator creator;
    creator.SetPropertyStringByName(QStringLiteral("MinX"), QStringLiteral("10"));
    creator.SetPropertyStringByName(QStringLiteral("MinY"), QStringLiteral("20"));
    creator.SetPropertyStringByName(QStringLiteral("Width"), QStringLiteral("100"));
    creator.SetPropertyStringByName(QStringLiteral("Height"), QStringLiteral("50"));
    creator.SetPropertyStringByName(QStringLiteral("DeltaX"), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(creator.MinX(), 15);
    EXPECT_DOUBLE_EQ(creator.MaxX(), 115);
    EXPECT_DOUBLE_EQ(creator.MaxY(), 70);
    EXPECT_DOUBLE_EQ(creator.CenterY(), 45);
    // None of the four bounds is zero here, so the region limits what is read.
    EXPECT_TRUE(creator.RegionInEffect());
}

TEST_F(ModelByScript, ProjectLayerNamesChooseTheirRenderer)
{
    // The lower-case txt_xy_psk shows that case does not matter. An ending must match whole:
    // ARE_X_TYP has its own renderer, but ARE_X_TYPO falls back to that of plain areas. LINIE
    // lacks the underscore after LIN and gets two empty names.
    const std::vector<std::array<const char *, 3>> cases{
        {"LIN_HRANICE", "TInterpretTopLinii", "TTopolLineElement"},
        {"txt_xy_psk", "TGeometryTextAnnotationInterpret", "TGeometryTextAnnotation"},
        {"TXT_A_POR", "TGeometryTextAnnotationInterpret", "TGeometryTextAnnotation"},
        {"TXT_POPIS", "TInterpretTopTextu", "TTopolTextElement"},
        {"PNT_BODY", "TInterpretTopBodu", "TTopolPointElement"},
        {"ARE_X_DET", "Tgis_PorostniSkupinaInterpret", "Tgis_PorostniSkupina"},
        {"ARE_X_SRF", "TSRFPlochaInterpret", "TSRFPlocha"},
        {"ARE_X_TYP", "Tgis_LTInterpret", "Tgis_LT"},
        {"ARE_X_PLT", "Tgis_LTInterpret", "Tgis_LT"},
        {"ARE_X_TEZ", "TTEZPlochaInterpret", "TTEZPlocha"},
        {"ARE_X_TYPO", "TInterpretTopPloch", "TTopolAreaElement"},
        {"WMS_ORTO", "Tgis_WMSLayerInterpret", "Tgis_WMSLayer"},
        {"TILE_X", "TGis_PluvoTilesLayerInterpret", "TGis_PluvoTilesLayer"},
        {"LINIE", "", ""},
    };
    for (const auto &[name, interpret, layerClass] : cases) {
        const ProjectLayerRenderer r = RendererOfProjectLayer(QLatin1String(name));
        EXPECT_EQ(r.interpretName, QLatin1String(interpret)) << name;
        EXPECT_EQ(r.layerClassName, QLatin1String(layerClass)) << name;
    }
}

TEST_F(ModelByScript, LinesBecomeAScriptAndTheScriptLinesAgain)
{
    TModelScriptCreator creator;
    // An unknown layer type makes no layer, and the property line after it has none to belong to,
    // so the output is null instead of an empty script.
    creator.SetNextLayer(QStringLiteral("kyr=p"));
    creator.SetNextLayer(QStringLiteral("@COLOR=1"));
    creator.DoIt();
    EXPECT_EQ(creator.Output(), nullptr);

    TStringListElement lines;
    // Two of the six lines make layers, ARE and tab, and @COLOR becomes a property of the layer
    // before it. The lines foo=1, =3 and bez are dropped without stopping the reading.
    for (const char *line : {"ARE = x.shp", "@COLOR=255", "foo=1", "=3", "bez", "tab=t.dbf"})
        lines.AddString(QLatin1String(line));
    lines.ParamToNames();
    TModelScriptCreator creator2;
    creator2.SetInput(&lines);
    creator2.SetDataDirectory(dir.path());
    creator2.DoIt();
    std::unique_ptr<TModelScript> script(ElementAs<TModelScript>(creator2.Output()));
    ASSERT_TRUE(script);
    ASSERT_EQ(script->LayerScripts().size(), 2u);
    TLayerScript *are = script->LayerScripts()[0];
    EXPECT_EQ(are->Description(), QStringLiteral("x.shp"));
    ASSERT_TRUE(are->GetProperties());
    EXPECT_EQ(are->GetProperties()->GetCount(), 1);
    // The path is recorded although this test writes no x.shp, so a named file need not exist when
    // the script is made.
    EXPECT_EQ(are->Paths().size(), 1);

    TStringListFromModelScript back;
    back.SetInput(script.get());
    back.DoIt();
    std::unique_ptr<TStringListElement> list(ElementAs<TStringListElement>(back.Output()));
    ASSERT_TRUE(list);
    // The way back drops the spaces around the equals sign and the ignored lines, writes a
    // property after its layer, and keeps the type's case as given (tab).
    EXPECT_EQ(list->CreateStringList(), (QStringList{"ARE=x.shp", "@COLOR=255", "tab=t.dbf"}));
}

TEST_F(ModelByScript, DynamicModelBuildsOneFolderAtATime)
{
    write(QLatin1String(kBlock));
    mkdir(QStringLiteral("B/B.BLK"));
    TModelScript script;
    // The leading plus makes the pattern reach subfolders too, so the temporary folder and its
    // folder B give one child each, hence the count of 2 below.
    script.AddLayerScript(QStringLiteral("PNT"), QStringLiteral("+*.BLK"));
    script.FillWildNames(dir.path(), nullptr);
    TModelScriptToDynamicModel split;
    split.SetInput(&script);
    split.DoIt();
    std::unique_ptr<TDynamicModel> dynamic(ElementAs<TDynamicModel>(split.Output()));
    ASSERT_TRUE(dynamic);
    ASSERT_EQ(dynamic->GetCount(), 2);
    // Until the dynamic model is made active, Get hands out the folder's script; afterwards it
    // builds and returns a model.
    EXPECT_TRUE(dynamic->Get(0)->Is<TModelScript>());
    dynamic->SetActive(true);
    TElement *first = nullptr;
    for (int i = 0; i < 2; ++i) {
        TElement *model = dynamic->Get(i);
        ASSERT_TRUE(model);
        EXPECT_EQ(dynamic->Get(i), model); // the same model while the index stays
        if (i == 0)
            first = model;
    }
    // A weak reference, because going back to index 0 destroys the model of index 1. A pointer got
    // from Get is thus valid just until another index is asked for.
    WeakRef<TElement> second(dynamic->ActualModel());
    dynamic->Get(0);
    EXPECT_TRUE(second.lost());
    (void)first;
}

TEST_F(ModelByScript, DefaultScriptBindsTheRegisteredRowsInOrder)
{
    TUniversalTopolScriptCreator creator;
    // Set before DoIt so that it passes to the renderers made there, which the loop below checks
    // through NoRect.
    creator.SetNoRect(true);
    creator.DoIt();
    std::unique_ptr<TInterpretScript> script(ElementAs<TInterpretScript>(creator.Output()));
    ASSERT_TRUE(script);
    EXPECT_EQ(TUniversalTopolScriptCreator::DefaultRows().size(), 25u);
    struct Case {
        const ClassInfo *c;
        const char *renderer; // "" none
    };
    // TRectEntity has a node of its own but no renderer, so finding a node does not mean the class
    // is drawn.
    const std::vector<Case> cases{
        {&TTopolAreaElement::staticClass(), "TInterpretTopPloch"},
        {&TAreaCollection::staticClass(), "TInterpretTopPloch"},
        {&TTopolLineElement::staticClass(), "TInterpretTopLinii"},
        {&TTopolPointElement::staticClass(), "TInterpretTopBodu"},
        {&TPolyLineElement::staticClass(), "TPolyLineElementInterpret"},
        {&TRectEntity::staticClass(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.c->name.toStdString());
        TISClass *node = script->FindClassNode(c.c);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->ElementClass(), c.c);
        TInterpret *renderer = node->GetInterpret();
        EXPECT_EQ(renderer ? renderer->classInfo().name : QString(), QLatin1String(c.renderer));
        if (renderer) {
            EXPECT_TRUE(renderer->NoRect());
        }
    }
    // A row shares its renderer between its classes.
    EXPECT_EQ(script->FindClassNode(&TTopolAreaElement::staticClass())->GetInterpret(),
              script->FindClassNode(&TAreaCollection::staticClass())->GetInterpret());
}

// A script made for some classes gains, in its first pass, the default
// row's renderer of each class none of its passes draws (a text renderer
// in its last pass, over the fills), and a map object
// of a class no row covers (a GeoPackage's feature, a shapefile's line) the
// renderer of its geometry, as a shapefile's area does (outlined over the
// map it joins, where the fill of its row would hide the stands); a class
// it draws (in any pass) and a class that is no map object stay as they
// were.
TEST_F(ModelByScript, UndrawnClassesGetTheirDefaultRenderer)
{
    RegisterSmallRendererClasses();
    TInterpretScript script;
    // Passes count from zero, so pass 1 is the second and last. The TopoL areas are bound there,
    // leaving the first pass empty.
    script.SetPassesCount(2);
    script.SetPass(1);
    script.SetNewClassAndInterpret(&TTopolAreaElement::staticClass(), new TInterpretTopPloch);
    const std::vector<const ClassInfo *> classes{&TSHPAreaElement::staticClass(),       &TTopolAreaElement::staticClass(),
                                                 &TStringElement::staticClass(),        &TTopolLineElement::staticClass(),
                                                 &TPropertyGeometryElement::staticClass(), &TSHPLineElement::staticClass(),
                                                 &TTopolTextElement::staticClass()};
    // Seven classes less two: TTopolAreaElement is already drawn in the second pass, and
    // TStringElement is no map object.
    EXPECT_EQ(TUniversalTopolScriptCreator::BindUndrawnClasses(script, classes), 5);
    EXPECT_EQ(script.Pass(), 1) << "the script's pass is kept";
    struct Case {
        const ClassInfo *c;
        int pass;
        const char *renderer; // "" none
    };
    const Case cases[] = {
        {&TSHPAreaElement::staticClass(), 0, "TGeometryObjectInterpret"},
        {&TTopolLineElement::staticClass(), 0, "TInterpretTopLinii"},
        // The geometry's renderer of a base class in the first pass,
        // which leaves the TopoL areas to the second.
        {&TTopolAreaElement::staticClass(), 0, "TGeometryObjectInterpret"},
        {&TTopolAreaElement::staticClass(), 1, "TInterpretTopPloch"},
        {&TStringElement::staticClass(), 0, ""},
        {&TPropertyGeometryElement::staticClass(), 0, "TGeometryObjectInterpret"},
        {&TSHPLineElement::staticClass(), 0, "TGeometryObjectInterpret"},
        {&TTopolTextElement::staticClass(), 1, "TInterpretTopTextu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.c->name.toStdString() + " in pass " + std::to_string(c.pass));
        // The lookup answers for the script's current pass, so the pass is set before asking; the
        // same class can give different renderers, as TTopolAreaElement does in passes 0 and 1.
        script.SetPass(c.pass);
        bool byElement = false;
        TInterpret *renderer = script.InterpretForClass(*c.c, byElement);
        EXPECT_EQ(renderer ? renderer->classInfo().name : QString(), QLatin1String(c.renderer));
    }
    // The geometry's renderer draws its own class only.
    script.SetPass(0);
    bool byElement = false;
    TInterpret *geometry = script.InterpretForClass(TPropertyGeometryElement::staticClass(), byElement);
    ASSERT_TRUE(geometry);
    TPropertyGeometryElement feature;
    TTopolAreaElement area;
    EXPECT_TRUE(geometry->IsItsClass(&feature));
    // The lookup by class finds a geometry renderer for TopoL areas in pass 0, but the renderer
    // itself refuses the element, which keeps the areas to their own renderer in pass 1.
    EXPECT_FALSE(geometry->IsItsClass(&area));
    // The first call left no map class in the list undrawn, so repeating it adds nothing.
    EXPECT_EQ(TUniversalTopolScriptCreator::BindUndrawnClasses(script, classes), 0) << "bound once";
}

} // namespace
