// Map elements of an exchange file into layers and the forest map model:
// layers by "L_", kind tables and defaults, rings, holes and multi-areas,
// the vertex forms, the work layer of stand-group colours, the colours and
// symbols by storeys, the derived boundary lines, skipping and test mode;
// parcel parts into the parcel model with their points and boundary lines.
// The whole map is drawn once to a picture to be looked at.

#include "xml/import/t_LHC_XMLLoader.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/values/e_TypeElements.h"
#include "platform/display/e_Device.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Page.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace pluvo {
namespace {

// A square ring in the document's form: national values, first vertex
// repeated.
QByteArray ring(double x0, double y0, double size)
{
    // The vertex text puts y before x, so ring(600000, 1100000, 100) starts with
    // "1100000.00$600000.00". The fifth vertex repeats the first to close the ring. Values are
    // rounded to two decimals.
    QByteArray out = "<L>";
    const double xs[] = {x0, x0 + size, x0 + size, x0, x0};
    const double ys[] = {y0, y0, y0 + size, y0 + size, y0};
    for (int i = 0; i < 5; ++i)
        out += "<B S=\"" + QByteArray::number(ys[i], 'f', 2) + "$" + QByteArray::number(xs[i], 'f', 2) + "\"/>";
    return out + "</L>";
}

// The square is 100 units wide, so groups whose x0 differs by 100 share an edge. The storeys
// follow the picture in the file, which means the geometry is read before the ages that decide its
// colour.
QByteArray group(const char *name, double x0, const QByteArray &storeys)
{
    return QByteArray("<PSK PSK=\"") + name + "\"><PSK_OBRAZ><P>" + ring(600000 + x0, 1100000, 100) + "</P></PSK_OBRAZ>" +
           storeys + "</PSK>";
}

// Three stand groups side by side with the storeys of the colour cases.
QByteArray standGroups()
{
    // LHC stays open on purpose: MapImport::run appends its end tag, so a test can add more
    // elements inside the unit simply by concatenating them after this text.
    return "<LHC LHC_KOD=\"901001\" LHP_OD=\"1.1.2020\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\">" +
           group("1", 0, "<ETZ ETAZ=\"1\" VEK=\"45\" ZAKM=\"5\"/>") +
           group("2", 100, "<ETZ ETAZ=\"1\" VEK=\"120\" ZAKM=\"8\"/><ETZ ETAZ=\"2\" VEK=\"30\" ZAKM=\"2\"/>") +
           group("3", 200, "<ETZ ETAZ=\"1\" VEK=\"80\" ZAKM=\"5\"/><ETZ ETAZ=\"2\" VEK=\"40\" ZAKM=\"5\"/>") +
           "</POR></DIL></ODD>";
}

// The elements differ in how they reach a layer: some carry only a kind, the second KPO names its
// layer in L_, and L_KN_KAT has no attributes whatever. The two vertices of the KLO line use the
// two coordinate forms, national and internal. The areas start at y 1100200, clear of the stand
// groups, which end at 1100100.
QByteArray mapElements()
{
    return "<KPO PLO_DRUH=\"5\" PLO_BARVA=\"3\" PLO_ZNACKA=\"7\"><PLO_OBRAZ><P>" + ring(600000, 1100200, 300) +
           ring(600100, 1100300, 50) +
           "</P></PLO_OBRAZ></KPO>"
           "<KPO PLO_DRUH=\"12\" PLO_BARVA=\"4\" L_=\"ARE_VODA\"><PLO_OBRAZ><MP><P>" +
           ring(600400, 1100200, 50) + "</P><P>" + ring(600500, 1100200, 50) +
           "</P></MP></PLO_OBRAZ></KPO>"
           "<KLO LIN_DRUH=\"21\" LIN_BARVA=\"2\" LIN_ZNACKA=\"5\"><LIN_OBRAZ><L><B S=\"1100000.5$600000.25\"/>"
           "<B S=\"-600300.25$-1100100.5\"/></L></LIN_OBRAZ></KLO>"
           "<KBO BOD_DRUH=\"31\" BOD_BARVA=\"1\" BOD_ZNACKA=\"1022\" BOD_UHELZN=\"1.5\"><BOD_OBRAZ><MB><B S=\"1100150$600150\"/>"
           "</MB></BOD_OBRAZ></KBO>"
           "<KTO TXT_STYL=\"3\" TXT_UHEL=\"0.5\" TEXT=\"Dub &amp; buk\"><TXT_OBRAZ><B S=\"1100080$600020\"/></TXT_OBRAZ></KTO>"
           "<L_KN_KAT><L><B S=\"1100000$600000\"/><B S=\"1100000$600600\"/></L></L_KN_KAT>";
}

// One import with everything it writes into. The loader is declared last, so it is destroyed
// before the models and layers it was given. The parcel model is a member but is not connected
// here; a test that wants parcels must call SetParcelModel before run().
struct MapImport {
    port::ScriptedHost host;
    QTemporaryDir dir;
    TOwnerEntity layers;
    Tgis_ForestModel model;
    Tgis_ParcelModel parcels;
    TLHC_XMLLoader loader;
    MapImport()
    {
        loader.SetLayers(&layers);
        loader.SetLHCModel(&model);
    }
    // Runs before any member is destroyed, so the loader and models still exist while the layers'
    // elements are freed.
    ~MapImport() { layers.FreeAll(); }
    // The body must open the LHC element and leave it open, since the end tags of LHC and DATAISLH
    // are added here. Loader settings such as SetSkip or SetTest have to be made before the call,
    // because DoIt does the whole import.
    void run(const QByteArray &body)
    {
        const QString path = dir.filePath(QStringLiteral("map.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH>" + body + "</LHC></DATAISLH>");
        f.close();
        loader.SetFileName(path);
        loader.DoIt();
        // A failed ASSERT returns from run() only, and the calling test goes on; the host's
        // messages are added to the failure text to show why the import stopped.
        ASSERT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    }
    // Answers null both for a name that is not there and for an element that is no TEntity, so a
    // test can check for a missing layer directly.
    TEntity *layer(const char *name) const
    {
        return dynamic_cast<TEntity *>(layers.FindElementName(QLatin1String(name)));
    }
    // Each lookup works inside the element made current by the step before it, so the order
    // compartment, A, 1, group must stay. The fixed path is the one standGroups() writes. The call
    // changes the model's current elements as a side effect.
    Tgis_PorostniSkupina *group(const char *name)
    {
        model.SetActualOddeleni(model.GetOddeleniCislo(1));
        model.SetActualDilec(model.GetDilecName(QStringLiteral("A")));
        model.SetActualPorost(model.GetPorostName(QStringLiteral("1")));
        return model.GetSkupinaName(QLatin1String(name));
    }
};

TEST(ImportMap, MapElementsFillTheirLayers)
{
    MapImport m;
    m.run(standGroups() + mapElements());
    // This KPO has no L_ attribute, so the layer name comes from the loader's own default for
    // areas.
    TEntity *srf = m.layer("ARE_SRF");
    ASSERT_NE(srf, nullptr);
    ASSERT_EQ(srf->GetCount(), 1);
    auto *withHole = static_cast<TTopolAreaElement *>(srf->Get(0));
    EXPECT_EQ(withHole->Druh(), 5);
    EXPECT_EQ(withHole->Barva(), 3);
    EXPECT_EQ(withHole->Znacka(), 7);
    auto *area = dynamic_cast<TAreaElement *>(withHole->Geometry());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->Holes(), nullptr);
    EXPECT_EQ(area->Holes()->GetCount(), 1);
    // The hole is taken off the outer square: 90000 - 2500 = 87500.
    EXPECT_NEAR(area->GetArea(), 300.0 * 300 - 50.0 * 50, 1e-6);
    // Internal coordinates are the national ones negated. The outer ring spans 600000 to 600300
    // and 1100200 to 1100500, the hole 600100 to 600150 and 1100300 to 1100350; the first point is
    // inside the ring but outside the hole, the second inside both.
    EXPECT_TRUE(area->XYIsInside(-600050, -1100250));
    EXPECT_FALSE(area->XYIsInside(-600125, -1100325)) << "the point lies in the hole";

    TEntity *water = m.layer("ARE_VODA");
    ASSERT_NE(water, nullptr);
    auto *multi = dynamic_cast<TMultiAreaElement *>(static_cast<TTopolAreaElement *>(water->Get(0))->Geometry());
    ASSERT_NE(multi, nullptr) << "two outer rings make a multi-area";
    EXPECT_EQ(multi->GetCount(), 2);
    EXPECT_NEAR(multi->GetArea(), 2 * 50.0 * 50, 1e-6);

    TEntity *lines = m.layer("LIN_SLU");
    ASSERT_NE(lines, nullptr);
    auto *line = dynamic_cast<TPolyLineElement *>(static_cast<TTopolLineElement *>(lines->Get(0))->Geometry());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetCoordsCount(), 2);
    // The file has "1100000.5$600000.25": a positive pair is y first, so the numbers change places
    // and both are negated. The second vertex starts with a minus and is read as x, then y,
    // without any change.
    EXPECT_DOUBLE_EQ(line->GetCoord(0)->GetX(), -600000.25);
    EXPECT_DOUBLE_EQ(line->GetCoord(0)->GetY(), -1100000.5);
    EXPECT_DOUBLE_EQ(line->GetCoord(1)->GetX(), -600300.25) << "a negative pair is taken as it stands";
    EXPECT_DOUBLE_EQ(line->GetCoord(1)->GetY(), -1100100.5);

    TEntity *points = m.layer("PNT_SLU");
    ASSERT_NE(points, nullptr);
    auto *point = static_cast<TTopolPointElement *>(points->Get(0));
    EXPECT_EQ(point->Znacka(), 1022);
    // A point's box has no extent, so its lower corner is the point itself.
    EXPECT_DOUBLE_EQ(point->Geometry()->GetRect()->MinX(), -600150);
    EXPECT_DOUBLE_EQ(point->Angle(), 1.5);

    TEntity *texts = m.layer("TXT_TXT");
    ASSERT_NE(texts, nullptr);
    auto *text = static_cast<TTopolTextElement *>(texts->Get(0));
    // The entity in the attribute is resolved before the text is stored.
    EXPECT_EQ(text->Text(), QStringLiteral("Dub & buk"));
    EXPECT_EQ(text->Druh(), 3);
    // Neither the colour nor the height is given in the element; both are the loader's defaults
    // for texts.
    EXPECT_EQ(text->Barva(), 13);
    EXPECT_DOUBLE_EQ(text->Height(), 5.0);
    EXPECT_DOUBLE_EQ(text->StartPoint()->GetX(), -600020);

    TEntity *cadastre = m.layer("LIN_KU");
    ASSERT_NE(cadastre, nullptr);
    // L_KN_KAT carries no attributes, so the symbol is set by the loader from the element name
    // alone.
    EXPECT_EQ(static_cast<TTopolLineElement *>(cadastre->Get(0))->Znacka(), 15640);
    EXPECT_TRUE(m.loader.NewFormat()) << "layer names and cadastral lines set the new format";
    // The same stand groups do give boundary lines when they are imported alone, as the next test
    // shows; only the added elements make the difference.
    EXPECT_EQ(m.layer("LIN_DET"), nullptr) << "the new format derives no boundary lines";
}

// The storeys are those of three GroupLook cases, so the expected looks are the same. Group 2 has
// 120 years at stocking 8 over 30 at 2: class 12, colour 7, symbol 20062. This checks that the
// storeys read after the picture reach the group that owns it.
TEST(ImportMap, StandGroupsAreColouredByTheirStoreys)
{
    MapImport m;
    m.run(standGroups());
    TEntity *det = m.layer("ARE_DET");
    ASSERT_NE(det, nullptr);
    EXPECT_EQ(det->GetCount(), 3);
    struct Expected {
        const char *name;
        int barva, znacka, vekSt;
    };
    for (const Expected &e : {Expected{"1", 9, 10003, 5}, Expected{"2", 7, 20062, 12}, Expected{"3", 10, 10024, 8}}) {
        Tgis_PorostniSkupina *g = m.group(e.name);
        ASSERT_NE(g, nullptr) << e.name;
        EXPECT_EQ(g->Barva(), e.barva) << e.name;
        EXPECT_EQ(g->Znacka(), e.znacka) << e.name;
        EXPECT_EQ(g->VEK_ST(), e.vekSt) << e.name;
        EXPECT_NE(g->Geometry(), nullptr) << e.name;
    }
    TEntity *boundaries = m.layer("LIN_DET");
    ASSERT_NE(boundaries, nullptr) << "without layer names the boundary lines are derived";
    // One line for each group's single ring; the edges that neighbouring groups share do not
    // reduce the count.
    EXPECT_EQ(boundaries->GetCount(), 3);
}

// The two areas of kind 110 are 80 units wide and set 10 inside groups 1 and 2: 600010 to 600090
// lies within 600000 to 600100. Their colours 4 and 5 and their symbols replace what the storeys
// would give, 9 with 10003 and 7 with 20062.
TEST(ImportMap, WorkAreasOfSeveralColoursLendThemToTheStandGroups)
{
    MapImport m;
    m.run(standGroups() + "<KPO PLO_DRUH=\"110\" PLO_BARVA=\"4\" PLO_ZNACKA=\"444\"><PLO_OBRAZ><P>" +
          ring(600010, 1100010, 80) + "</P></PLO_OBRAZ></KPO><KPO PLO_DRUH=\"110\" PLO_BARVA=\"5\" PLO_ZNACKA=\"555\">"
          "<PLO_OBRAZ><P>" + ring(600110, 1100010, 80) + "</P></PLO_OBRAZ></KPO>");
    EXPECT_EQ(m.layer("ARE_DETW"), nullptr) << "the work layer does not survive the import";
    EXPECT_EQ(m.layer("ARE_DET")->GetCount(), 3) << "stand groups alone make up ARE_DET";
    EXPECT_EQ(m.group("1")->Barva(), 4);
    EXPECT_EQ(m.group("1")->Znacka(), 444);
    EXPECT_EQ(m.group("2")->Barva(), 5);
    EXPECT_EQ(m.group("2")->Znacka(), 555);
}

// The forms of a vertex: national absolute values (y first) or internal
// values (a negative first number), blanks, exponents, references and a
// sign read as numbers are; anything else a protocol line and no vertex.
TEST(ImportMap, VertexForms)
{
    // x and y are the expected internal values; they count only where read is true.
    struct Case {
        const char *s;
        bool read;
        double x, y;
    };
    // In "1.1e6$6e5" the first number is positive, so it is y: the vertex becomes x -600000, y
    // -1100000. The reference &#46; is a full stop and is resolved before the number is read,
    // giving 1100150.5. A decimal comma is refused, as are a missing second number, a second
    // decimal point and an exponent without digits.
    const Case cases[] = {
        {"1100150$600150", true, -600150, -1100150},
        {" 1100150.5 $ 600150.25 ", true, -600150.25, -1100150.5},
        {"-600150.75$-1100150", true, -600150.75, -1100150},
        {"1.1e6$6e5", true, -600000, -1100000},
        {"+1100150$600150", true, -600150, -1100150},
        {"1100150&#46;5$600150", true, -600150, -1100150.5},
        {"1100150,5$600150", false, 0, 0},
        {"1100150", false, 0, 0},
        {"1100150$", false, 0, 0},
        {"1.5.5$600150", false, 0, 0},
        {"1100150$6001e", false, 0, 0},
        {"x$600150", false, 0, 0},
    };
    for (const Case &c : cases) {
        // A new import for each case keeps the protocol to the lines of this one vertex.
        MapImport m;
        m.run(QByteArray("<LHC><KLO LIN_DRUH=\"21\"><LIN_OBRAZ><L><B S=\"") + c.s + "\"/></L></LIN_OBRAZ></KLO>");
        TEntity *lines = m.layer("LIN_SLU");
        ASSERT_NE(lines, nullptr) << c.s;
        auto *line = dynamic_cast<TPolyLineElement *>(static_cast<TTopolLineElement *>(lines->Get(0))->Geometry());
        ASSERT_NE(line, nullptr) << c.s;
        const QStringList protocol = m.loader.ProtocolLines();
        // A refused vertex does not stop the import: run() has already required completion, and
        // the line element is made all the same, only with no vertices in it.
        if (!c.read) {
            EXPECT_EQ(line->GetCoordsCount(), 0) << c.s;
            EXPECT_TRUE(protocol.join('\n').contains(QStringLiteral("není dvojice čísel"))) << c.s;
            continue;
        }
        EXPECT_TRUE(protocol.isEmpty()) << c.s << ": " << protocol.join('\n').toStdString();
        ASSERT_EQ(line->GetCoordsCount(), 1) << c.s;
        EXPECT_DOUBLE_EQ(line->GetCoord(0)->GetX(), c.x) << c.s;
        EXPECT_DOUBLE_EQ(line->GetCoord(0)->GetY(), c.y) << c.s;
    }
}

// A kind table is an entity whose entries have the kind as name and the layer as value, here 21 to
// LIN_CESTY. With SetIgnoreL_(true) the table decides although the element names LIN_JINA in L_,
// and an ignored L_ does not switch to the new format either.
TEST(ImportMap, KindTablesNameLayers)
{
    MapImport m;
    auto *table = new TEntity;
    auto *entry = new TStringElement;
    entry->SetName(QStringLiteral("21"));
    entry->SetAsString(QStringLiteral("LIN_CESTY"));
    table->AddElement(entry);
    m.loader.SetLIN_Druhy_L(table);
    m.loader.SetIgnoreL_(true);
    m.run("<LHC><KLO LIN_DRUH=\"21\" L_=\"LIN_JINA\"><L><B S=\"1$1\"/><B S=\"2$2\"/></L></KLO>");
    EXPECT_NE(m.layer("LIN_CESTY"), nullptr);
    EXPECT_EQ(m.layer("LIN_JINA"), nullptr);
    EXPECT_FALSE(m.loader.NewFormat());
}

// Which elements the loader acts on, each case in an import of its own. The skip name "psk" is
// lower case while the file has PSK, so skipping does not depend on letter case. In that case no
// group geometry is read, and so there is nothing to derive LIN_DET from.
TEST(ImportMap, DispatchCases)
{
    struct Case {
        const char *what;
        QByteArray body;
        const char *skip;
        const char *layer; // expected to exist, or null
        const char *absent;
    };
    const Case cases[] = {
        {"parcel points in any letter case", "<LHC><b_kn_lhp><B S=\"1$1\"/></b_kn_lhp>", "", "PNT_PAR", nullptr},
        {"parcel parts in lower case are not dispatched", "<LHC><p_kn_lhp><P>" + ring(0, 0, 5) + "</P></p_kn_lhp>", "",
         nullptr, "ARE_PAR"},
        {"a skipped element leaves its geometry unread", standGroups(), "psk", nullptr, "LIN_DET"},
        {"pictures of compartments are not read", "<LHC><ODD ODD=\"1\"><ODD_OBRAZ><P>" + ring(0, 0, 5) +
                                                       "</P></ODD_OBRAZ></ODD>",
         "", nullptr, "ARE_DET"},
    };
    for (const Case &c : cases) {
        MapImport m;
        m.loader.SetSkip(QLatin1String(c.skip));
        m.run(c.body);
        if (c.layer) {
            EXPECT_NE(m.layer(c.layer), nullptr) << c.what;
        }
        if (c.absent) {
            TEntity *l = m.layer(c.absent);
            // A layer that was created but stayed empty counts as absent too.
            EXPECT_TRUE(!l || l->NoElements()) << c.what;
        }
    }
}

// Skipping only the picture element leaves the stand group itself in the model, so it can be
// looked up, but without geometry. Skipping is therefore set by element name at any level, not
// just for whole groups.
TEST(ImportMap, SkippedStandGroupsHaveNoGeometry)
{
    MapImport m;
    m.loader.SetSkip(QStringLiteral("PSK_OBRAZ"));
    m.run(standGroups());
    EXPECT_EQ(m.group("1")->Geometry(), nullptr);
}

// In test mode the rings of the element named by SetTestElement go to the test layer instead of
// the map layers. X is no element of the format; its name alone selects it. Colour 9 is not in the
// file but set by the loader, and the 10 by 10 ring has the area 100.
TEST(ImportMap, TestModeReadsOnlyTheTestElement)
{
    MapImport m;
    TAreaCollection testLayer;
    m.loader.SetTest(true);
    m.loader.SetTestElement(QStringLiteral("X"));
    m.loader.SetTestLayer(&testLayer);
    m.run(standGroups() + "<X><P>" + ring(0, 0, 10) + "</P></X>");
    EXPECT_EQ(m.layer("ARE_DET"), nullptr) << "stand groups are ignored in test mode";
    ASSERT_EQ(testLayer.GetCount(), 1);
    auto *area = static_cast<TTopolAreaElement *>(testLayer.Get(0));
    EXPECT_EQ(area->Barva(), 9);
    ASSERT_NE(area->Geometry(), nullptr);
    EXPECT_NEAR(static_cast<TAreaElement *>(area->Geometry())->GetArea(), 100.0, 1e-9);
    // The collection is local to the test, so the elements the import put into it are freed here,
    // after the last check that reads them.
    testLayer.FreeAll();
}

// The file is written here rather than by MapImport::run, which has a fixed UTF-8 declaration. The
// loader gets no layers and no model, as the root element is empty and only the declaration
// matters. The encoding name is lower case in the first pair, which must still switch the flag on.
TEST(ImportMap, TheDeclarationSwitchesUtf8)
{
    for (const auto &[encoding, on] : {std::pair{"utf-8", true}, std::pair{"Windows-1250", false}}) {
        port::ScriptedHost host;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\" ?><DATAISLH/>");
        f.close();
        TLHC_XMLLoader loader;
        loader.SetFileName(path);
        loader.DoIt();
        EXPECT_EQ(loader.utf8(), on) << encoding;
    }
}

TEST(ImportLoader, ProgressTextAndAMissingFile)
{
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xml"));
    QByteArray file = "<DATAISLH>";
    // Fills the file to exactly 250000 bytes. The start tag has 10 bytes, each element 12 and the
    // end tag 11; the condition counts 13 for an element, which leaves room for at least one
    // blank. It stops after 20831 elements at 249982 bytes, and 7 blanks with the end tag make up
    // the rest, so the blank count cannot become negative.
    while (file.size() + 13 + 11 <= 250000)
        file += "<B S=\"1$1\"/>";
    file += QByteArray(250000 - 11 - file.size(), ' ') + "</DATAISLH>";
    ASSERT_EQ(file.size(), 250000);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    TLHC_XMLLoader loader;
    loader.SetFileName(path);
    loader.DoIt();
    EXPECT_TRUE(loader.Completed());
    EXPECT_EQ(loader.XMLSize(), 250000);
    EXPECT_EQ(loader.LastProgressText(), QStringLiteral("250000 bytů z celkových 250000"));
    QStringList texts;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("progress"))
            texts << call.text;
    // Progress need not have reached the host during the import. If it has, the report at 102400
    // bytes, which is 100 times 1024, must be among the texts.
    EXPECT_TRUE(texts.isEmpty() || texts.contains(QStringLiteral("102400 bytů z celkových 250000")));

    // A missing file is reported through the host as a message with the full path; DoIt returns
    // normally. The list is checked first because last() must not be called on an empty list.
    TLHC_XMLLoader missing;
    missing.SetFileName(dir.filePath(QStringLiteral("není.xml")));
    missing.DoIt();
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_EQ(host.messages().last(), QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("není.xml")) +
                                          QStringLiteral(" neexistuje"));
}

// The whole map drawn once through the bitmap device, for a person to look
// at: stand groups in their colours, the area with its hole and the
// multi-area, lines, the point and the text's anchor.
TEST(ImportMap, DrawnToAPicture)
{
    // Qt allows one application object in a process, so it is created only when there is none. It
    // keeps references to argc and argv for its whole life, which is why these are static, and the
    // object itself is left to live until the process ends.
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_xml_import_map";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    InitDisplayModule();
    MapImport m;
    m.run(standGroups() + mapElements());
    TBitmapDevice device;
    device.Page()->SetColor(0xFFFFFF);
    device.SetBitmapWidth(700);
    device.SetBitmapHeight(700);
    // The map spans 600000 to 600600 and 1100000 to 1100500 in national values; the rectangle adds
    // 50 units on every side, with the signs of internal coordinates. Elements added to the test
    // file outside it would not be on the picture.
    device.Projection()->ChangeProjectionByRect(TDoubleRect{-600650, -1100550, -599950, -1099950}, device.Page());
    device.Clear();
    const QColor palette[] = {Qt::black, Qt::darkBlue,   Qt::darkGreen,  Qt::darkCyan,  Qt::darkRed, Qt::darkMagenta,
                              Qt::darkYellow, Qt::lightGray, Qt::gray,   Qt::blue,      Qt::green,   Qt::cyan,
                              Qt::red,   Qt::magenta,    Qt::yellow,     Qt::white};
    device.SetPen(QPen(Qt::black));
    int areas = 0;
    for (const char *name : {"ARE_DET", "ARE_SRF", "ARE_VODA"})
        for (TElement *e : m.layer(name)->Children()) {
            auto *ge = dynamic_cast<TGeometryElement *>(e);
            auto *area = ge ? dynamic_cast<TAreaElement *>(ge->Geometry()) : nullptr;
            if (!area)
                continue;
            const int barva = e->GetPropertyStringByName(QStringLiteral("Barva")).toInt();
            // The clamp keeps the index within the 16 entries, since a colour number in the data
            // may lie outside them.
            device.SetBrush(QBrush(palette[std::clamp(barva, 0, 15)]));
            // A multi-area also passes the cast to TAreaElement above, so it has to be told apart
            // here; its parts are drawn one by one.
            if (auto *multi = dynamic_cast<TMultiAreaElement *>(area)) {
                for (TElement *part : multi->Children())
                    if (auto *pa = dynamic_cast<TAreaElement *>(part))
                        device.PolyPolygon(pa);
            } else
                device.PolyPolygon(area);
            ++areas;
        }
    // Three stand groups, the area with its hole and the multi-area, which counts once although
    // two polygons are drawn for it.
    EXPECT_EQ(areas, 5);
    device.SetPen(QPen(Qt::red, 2));
    for (const char *name : {"LIN_SLU", "LIN_KU", "LIN_DET"})
        if (TEntity *l = m.layer(name))
            for (TElement *e : l->Children())
                if (auto *line = dynamic_cast<TPolyLineElement *>(static_cast<TGeometryElement *>(e)->Geometry()))
                    device.Polyline(line);
    const TRectangle *pt = static_cast<TGeometryElement *>(m.layer("PNT_SLU")->Get(0))->Geometry()->GetRect();
    device.SetBrush(QBrush(Qt::red));
    device.Rectangle(pt->MinX() - 4, pt->MinY() - 4, pt->MinX() + 4, pt->MinY() + 4);
    // The text's anchor as a mark (the fonts are the display tests' work).
    auto *text = static_cast<TTopolTextElement *>(m.layer("TXT_TXT")->Get(0));
    const double tx = text->StartPoint()->GetX(), ty = text->StartPoint()->GetY();
    device.SetBrush(QBrush(Qt::black));
    device.Rectangle(tx - 3, ty - 3, tx + 3, ty + 3);
    const QString out = QStringLiteral(VOREM_TEST_OUTPUT_DIR "/xml_import_map.png");
    device.SaveToFile(out);
    ASSERT_NE(device.Bitmap(), nullptr);
    // Every colour of the stand groups is on the picture.
    QSet<QRgb> colours;
    const QImage &picture = *device.Bitmap();
    // Every second pixel is enough, as the stand groups are 100 units wide on a picture of 700
    // pixels for about 700 units. The mask removes the alpha byte, so that only red, green and
    // blue are compared.
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y) & 0xFFFFFF);
    for (int barva : {9, 7, 10})
        EXPECT_TRUE(colours.contains(QColor(palette[barva]).rgb() & 0xFFFFFF)) << "colour " << barva;
}

// ---------------------------------------------------------------- parcels

QByteArray parcelPart(const char *element, const QByteArray &attributes, const QByteArray &rings)
{
    // The rings go into a single P, so the first is the outer ring and those after it are holes.
    // The element name selects the kind of part.
    return QByteArray("<") + element + " " + attributes + "><PAR_OBRAZ><P>" + rings + "</P></PAR_OBRAZ></" + element +
           ">";
}

// Takes x first like ring(), but writes y first as the document does.
QByteArray parcelPoint(double x, double y)
{
    return "<B_KN_LHP><BOD_OBRAZ><B S=\"" + QByteArray::number(y, 'f', 2) + "$" + QByteArray::number(x, 'f', 2) +
           "\"/></BOD_OBRAZ></B_KN_LHP>";
}

// Stand groups without layer names, then parcels of the three kinds: a
// point before any part, a part with a hole and its point, a second part
// of the same parcel beside it, a building parcel and an ordinary one
// outside the plan in a second cadastral area, the last one's point.
QByteArray parcelFile()
{
    // The order matters: a point is named by the part read last before it. The first point
    // therefore precedes all parts, and the last one follows parcel 46. Moving an element changes
    // the names the point test expects. LHC stays open here too, for run() to close.
    return standGroups() + parcelPoint(601000, 1101000) +
           parcelPart("P_KN_LHP",
                      "KATUZE_KOD=\"600001\" NAZEV=\"Lhota\" PARCIS=\"12\" PARPOD=\"3\" DRUH=\"2\" VYMERA=\"1500.5\" "
                      "DRUPOZ_KOD=\"10\" DRUPOZ_LHP=\"11\" POZNAMKA=\"les u cesty\" PUPFL_KN=\"ANO\" PUPFL_LHP=\"NE\" "
                      "LV=\"77\" ZMENA=\"Z\" ATR_PUV=\"261\"",
                      ring(600000, 1100400, 100) + ring(600040, 1100440, 20)) +
           parcelPoint(600010, 1100410) +
           parcelPart("P_KN_0",
                      "KATUZE_KOD=\"600001\" NAZEV=\"Jiná\" PARCIS=\"12\" PARPOD=\"3\" DRUH=\"2\" VYMERA=\"9\" "
                      "DRUPOZ_KOD=\"2\" DRUPOZ_LHP=\"3\" POZNAMKA=\"x\" LV=\"5\" ZMENA=\"N\" ATR_PUV=\"7\"",
                      ring(600100, 1100400, 100)) +
           parcelPart("P_KN_MIMOLHP", "KATUZE_KOD=\"600002\" NAZEV=\"Dvůr\" PARCIS=\"45\" DRUH=\"1\" ATR_PUV=\"3\"",
                      ring(600300, 1100400, 50)) +
           parcelPart("P_KN_MIMOLHP", "KATUZE_KOD=\"600002\" PARCIS=\"46\" DRUH=\"2\" ATR_PUV=\"0\"",
                      ring(600400, 1100400, 50)) +
           parcelPoint(600410, 1100410);
}

// One import of the parcel file into a parcel model, shared by the tests
// that read it.
class ImportParcels : public ::testing::Test {
protected:
    // Runs once before the suite's first test, and the parcel model has to be connected before
    // run(). The tests share the result, so they should only read it; a change made in one would
    // be seen by those after it.
    static void SetUpTestSuite()
    {
        s_import = new MapImport;
        s_import->loader.SetParcelModel(&s_import->parcels);
        s_import->run(parcelFile());
    }
    // Deleting the import also frees its layers through the destructor of MapImport.
    static void TearDownTestSuite()
    {
        delete s_import;
        s_import = nullptr;
    }
    static Tgis_Katastr *area(int code)
    {
        for (TElement *e : s_import->parcels.Children())
            if (auto *k = dynamic_cast<Tgis_Katastr *>(e); k && k->Cislo() == code)
                return k;
        return nullptr;
    }
    // Null when either the cadastral area or the parcel is missing. A parcel without PARPOD is
    // found under 0, the default here.
    static Tgis_Parcela *parcel(int code, int parcis, int parpod = 0)
    {
        Tgis_Katastr *k = area(code);
        return k ? k->GetParcelaCislo(parcis, parpod, -1) : nullptr;
    }
    static MapImport *s_import;
};

MapImport *ImportParcels::s_import = nullptr;

TEST_F(ImportParcels, AreasParcelsAndPartsWithTheirValues)
{
    MapImport &m = *s_import;
    EXPECT_TRUE(m.loader.PAR());
    EXPECT_TRUE(m.loader.NewFormat());
    ASSERT_EQ(m.parcels.GetCount(), 2);
    EXPECT_EQ(area(600001)->Nazev(), QStringLiteral("Lhota")) << "an area keeps the first name it was given";
    EXPECT_EQ(area(600002)->Nazev(), QStringLiteral("Dvůr"));
    // Both parts carry 12/3 in area 600001, so the second joins the parcel the first one made
    // instead of adding another.
    EXPECT_EQ(area(600001)->Parcely()->GetCount(), 1) << "both parts belong to one parcel";
    EXPECT_EQ(area(600002)->Parcely()->GetCount(), 2);

    Tgis_Parcela *p12 = parcel(600001, 12, 3);
    ASSERT_NE(p12, nullptr);
    ASSERT_EQ(p12->PartCount(), 2);
    // The second part says 9, but the value of the P_KN_LHP part stays. The same goes for the
    // culture, where the second part has 2, and for LV, where it has 5.
    EXPECT_DOUBLE_EQ(p12->Vymera(), 1500.5) << "the area of a part of another kind does not replace the parcel's";
    EXPECT_EQ(p12->Kultura(), 10);
    EXPECT_EQ(p12->LV(), 77);
    EXPECT_TRUE(p12->PUPFL());
    // DRUH 1 marks a building parcel, so 45 is stored as -45; parcel 46 has DRUH 2 and keeps its
    // sign. The lookup of plain 45 must therefore find nothing.
    ASSERT_NE(parcel(600002, -45), nullptr) << "a building parcel is kept under the negated number";
    EXPECT_EQ(parcel(600002, 45), nullptr);
    ASSERT_NE(parcel(600002, 46), nullptr);

    struct Expected {
        Tgis_ParcelaCast *part;
        int superId, barva, kulturaC, atrPuv;
        const char *zmena, *poznamka, *pupflc;
    };
    auto first = [](Tgis_Parcela *p) { return p->FirstPart(); };
    auto *second = dynamic_cast<Tgis_ParcelaCast *>(p12->Children().back());
    // The SuperID follows the element: 1 for P_KN_LHP, 0 for P_KN_0 and -1 for P_KN_MIMOLHP. The
    // second part has DRUPOZ_LHP 3 and a note in the file, yet 0 and an empty note are expected,
    // while its ZMENA and ATR_PUV are taken over. Of the two parts outside the plan, the building
    // parcel has a colour of its own, 4 instead of 11.
    const Expected cases[] = {
        {first(p12), 1, 9, 11, 261, "Z", "les u cesty", "NE"},
        {second, 0, 10, 0, 7, "N", "", "NE"},
        {first(parcel(600002, -45)), -1, 4, 0, 3, "", "", "NE"},
        {first(parcel(600002, 46)), -1, 11, 0, 0, "", "", "NE"},
    };
    for (const Expected &e : cases) {
        ASSERT_NE(e.part, nullptr);
        const std::string what = e.part->GetName().toStdString();
        EXPECT_EQ(e.part->SuperID(), e.superId) << what;
        EXPECT_EQ(e.part->Barva(), e.barva) << what;
        EXPECT_EQ(e.part->Znacka(), 1) << what;
        EXPECT_EQ(e.part->KulturaC(), e.kulturaC) << what;
        EXPECT_EQ(e.part->ATR_PUV(), e.atrPuv) << what;
        EXPECT_EQ(e.part->Zmena(), QLatin1String(e.zmena)) << what;
        EXPECT_EQ(e.part->Poznamka(), QString::fromUtf8(e.poznamka)) << what;
        EXPECT_EQ(e.part->PUPFLc_Text(), QLatin1String(e.pupflc)) << what;
        EXPECT_NE(e.part->Geometry(), nullptr) << what;
    }
    // The same values through the published properties.
    EXPECT_EQ(first(p12)->GetPropertyStringByName(QStringLiteral("PUPFL_Text")), QStringLiteral("ANO"));
    EXPECT_EQ(first(p12)->GetPropertyStringByName(QStringLiteral("LV")), QStringLiteral("77"));
    EXPECT_EQ(first(p12)->GetPropertyStringByName(QStringLiteral("ATR_PUV")), QStringLiteral("261"));

    TEntity *are = m.layer("ARE_PAR");
    ASSERT_NE(are, nullptr);
    EXPECT_EQ(are->GetCount(), 4);
    // A part belongs to its parcel and to the map layer at once, so both lead to the same object.
    for (const Expected &e : cases)
        EXPECT_TRUE(e.part->IsMyOwner(are)) << "every part is in the layer";
}

TEST_F(ImportParcels, APartWithAHoleAndItsRings)
{
    Tgis_ParcelaCast *part = parcel(600001, 12, 3)->FirstPart();
    auto *geometry = dynamic_cast<TPolyLineAreaElement *>(part->Geometry());
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(geometry->Holes(), nullptr);
    EXPECT_EQ(geometry->Holes()->GetCount(), 1);
    // 10000 for the outer ring less 400 for the hole gives 9600.
    EXPECT_NEAR(geometry->GetArea(), 100.0 * 100 - 20.0 * 20, 1e-6);
    EXPECT_EQ(geometry->GIndex(), 0);
    // Without this flag the test would pass with no ring among the children, as the loop would
    // then check nothing.
    bool ringSeen = false;
    for (TElement *e : geometry->Children())
        if (auto *ring = dynamic_cast<TPolyLineElement *>(e)) {
            EXPECT_EQ(ring->GIndex(), 261) << "the ring carries the part's former attribute code";
            ringSeen = true;
        }
    EXPECT_TRUE(ringSeen);
    // The stand group read before the parcels keeps its own single area.
    MapImport &m = *s_import;
    // Group 3 is the last stand group before the parcels, so rings sent to the wrong receiver
    // would show up in its geometry as more areas.
    EXPECT_EQ(dynamic_cast<TMultiAreaElement *>(m.group("3")->Geometry()), nullptr);
    EXPECT_NEAR(dynamic_cast<TAreaElement *>(m.group("3")->Geometry())->GetArea(), 100.0 * 100, 1e-6);
}

TEST_F(ImportParcels, ParcelPointsNamedByTheCurrentPart)
{
    TEntity *points = s_import->layer("PNT_PAR");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->GetCount(), 3);
    // The name is built from the current part: area code, number, the sub-number after a slash
    // when there is one, and ATR_PUV in brackets. Before any part has been read it is "P -".
    const char *names[] = {"P -", "P 600001 12/3 (261)", "P 600002 46 (0)"};
    for (int i = 0; i < 3; ++i) {
        auto *point = dynamic_cast<TTopolPointElement *>(points->Get(i));
        ASSERT_NE(point, nullptr) << i;
        EXPECT_EQ(point->GetName(), QLatin1String(names[i])) << i;
        EXPECT_EQ(point->Druh(), 8210);
        EXPECT_EQ(point->Barva(), 11);
        EXPECT_EQ(point->Znacka(), 1022);
    }
    auto *named = static_cast<TTopolPointElement *>(points->Get(1));
    EXPECT_DOUBLE_EQ(named->Geometry()->GetRect()->MinX(), -600010);
    EXPECT_DOUBLE_EQ(named->Geometry()->GetRect()->MinY(), -1100410);
    EXPECT_EQ(named->GetPropertyStringByName(QStringLiteral("Poznamka")), QStringLiteral("les u cesty"))
        << "the point reads its part's values";
    // The first point has no part to read from, so the same property is empty.
    EXPECT_EQ(static_cast<TTopolPointElement *>(points->Get(0))->GetPropertyStringByName(QStringLiteral("Poznamka")),
              QString());
}

TEST_F(ImportParcels, BoundaryLinesOfTheParts)
{
    MapImport &m = *s_import;
    EXPECT_EQ(m.layer("LIN_DET"), nullptr) << "parcels set the new format: no stand-group lines";
    TEntity *lines = m.layer("LIN_PAR");
    ASSERT_NE(lines, nullptr);
    std::vector<int> presnost;
    for (TElement *e : lines->Children()) {
        auto *line = dynamic_cast<TTopolLineElement *>(e);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->Druh(), 8210);
        EXPECT_EQ(line->Barva(), -25600);
        EXPECT_EQ(line->Znacka(), 17350);
        ASSERT_NE(dynamic_cast<TPolyLineElement *>(line->Geometry()), nullptr);
        presnost.push_back(line->Presnost());
    }
    // Sorted because the order of the lines is not what is tested. Each ring gives one line whose
    // Presnost is the low byte of its part's ATR_PUV: 261 is 256 + 5, so the first part gives 5
    // twice, for its outer ring and its hole; the others give 7, 3 and 0.
    std::sort(presnost.begin(), presnost.end());
    // Outer ring and hole of the first part (261: low byte 5), the
    // adjacent second part, the two parts outside the plan.
    EXPECT_EQ(presnost, (std::vector<int>{0, 3, 5, 5, 7}));
    auto *box = dynamic_cast<TRectEntity *>(lines);
    ASSERT_NE(box, nullptr);
    EXPECT_LT(box->GetRect()->MinX(), box->GetRect()->MaxX()) << "the layer's box is recomputed";
}

// Parcel parts need both the parcel model and the layers; without them
// nothing of theirs is made and their rings go nowhere.
TEST(ImportMap, ParcelsWithoutTheirReceivers)
{
    // The first round has layers but no parcel model, the second a parcel model but no layers.
    for (const bool withModel : {false, true}) {
        MapImport m;
        if (withModel) {
            m.loader.SetParcelModel(&m.parcels);
            // Replaces the layers that the constructor of MapImport had set.
            m.loader.SetLayers(nullptr);
        }
        m.run(parcelFile());
        const std::string what = withModel ? "without layers" : "without a parcel model";
        EXPECT_TRUE(m.parcels.NoElements()) << what;
        EXPECT_FALSE(m.loader.PAR()) << what;
        EXPECT_EQ(m.layer("ARE_PAR"), nullptr) << what;
        EXPECT_EQ(m.layer("LIN_PAR"), nullptr) << what;
        // The remaining checks look into the layers, which this round's loader did not have.
        if (withModel) {
            EXPECT_TRUE(m.layers.NoElements()) << what;
            continue;
        }
        // Only parts that are really read switch to the new format, so the stand groups get their
        // boundary lines as in a file without parcels.
        EXPECT_NE(m.layer("LIN_DET"), nullptr) << "unread parcels leave the old format";
        TEntity *points = m.layer("PNT_PAR");
        ASSERT_NE(points, nullptr);
        // The points are still read, but no part ever becomes current, so all three keep the name
        // without a parcel.
        for (TElement *e : points->Children())
            EXPECT_EQ(e->GetName(), QStringLiteral("P -"));
        EXPECT_EQ(dynamic_cast<TMultiAreaElement *>(m.group("3")->Geometry()), nullptr)
            << "the parts' rings do not join the stand group read before them";
    }
}

} // namespace
} // namespace pluvo
