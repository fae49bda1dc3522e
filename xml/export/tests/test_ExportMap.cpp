// The map side of the exchange document: the angle and number forms, the
// rules that pick the property behind each attribute of a map object,
// rings, holes and multi-areas as lines, the pictures of stand groups
// without geometry, the layer writers with their group filter and the
// KLO defaults, the cartographic blocks checked by xmllint against the
// generated DTD and read back by the import, and the WGS84 form beside
// PROJ.

#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/coords/tests/JtskProjPipeline.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XMLSaver.h"
#include "xml/core/t_XSDLoad.h"
#include "xml/core/tests/XmlTreeDump.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/ExportGeometrie.h"
#include "xml/export/ExportKarto.h"
#include "xml/export/TExportLHCtoXML.h"
#include "xml/export/tests/AreaRings.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

using namespace pluvo;
using namespace pluvo::xml;

namespace {

// ------------------------------------------------------------ value forms

TEST(ExportMapValues, AnglesAreReducedToOneTurnWithTwoDecimals)
{
    // Each input is read as radians and brought into the range from 0 up to one full turn. For
    // example -0.5 + 6.2832 = 5.7832 gives "5.78", 7 - 6.2832 = 0.7168 gives "0.72", and 4π + 1
    // loses two whole turns and gives "1.00". Empty text and text that is no number both give an
    // empty result, so neither turns into an angle of zero.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("-0.5"), QStringLiteral("5.78")},
        {QStringLiteral("7"), QStringLiteral("0.72")},
        {QString::number(-std::numbers::pi / 2, 'g', 17), QStringLiteral("4.71")},
        {QStringLiteral("1,25"), QStringLiteral("1.25")}, // the program's decimal comma
        {QStringLiteral("0"), QStringLiteral("0.00")},
        {QString::number(4 * std::numbers::pi + 1, 'g', 17), QStringLiteral("1.00")},
        {QStringLiteral(""), QString()},
        {QStringLiteral("abc"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AngleXml(c.in), c.out) << c.in.toStdString();
}

TEST(ExportMapValues, VertexPairIsNationalXThenYWithSixDecimals)
{
    // Whatever the locale, a point.
    const QLocale before;
    // The default locale is global to the process, so it has to be put back at the end. The checks
    // in between are EXPECT, not ASSERT, so a failed one still reaches the line that restores it.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The program's y comes first and the signs are dropped: x = -700000.5 and y = -1100000.25
    // become "1100000.250000$700000.500000". The next line feeds the same pair without signs and
    // expects the same text.
    EXPECT_EQ(VertexPairText(-700000.5, -1100000.25), QStringLiteral("1100000.250000$700000.500000"));
    EXPECT_EQ(VertexPairText(700000.5, 1100000.25), QStringLiteral("1100000.250000$700000.500000"));
    // A tiny negative value rounds to zero at six decimals, and the zero must come out without a
    // minus sign.
    EXPECT_EQ(ZDoubleStr(-0.0000004), QStringLiteral("0.000000"));
    // With the last flag set the decimal comma becomes a point. With both flags off, as in the
    // next check, the value is plain text and just its five XML special characters are escaped.
    EXPECT_EQ(MapAttributeValue(QStringLiteral("12,5"), false, true), QStringLiteral("12.5"));
    EXPECT_EQ(MapAttributeValue(QStringLiteral("A&B <\"'>"), false, false),
              QStringLiteral("A&amp;B &lt;&quot;&apos;&gt;"));
    QLocale::setDefault(before);
}

TEST(ExportMapValues, AttributeRulesPickTheirProperty)
{
    // One row is an element and attribute name, the properties the object is said to have, and the
    // source that must be picked for them: a property name, or the layer name, with the flags for
    // angle and decimal point.
    struct Case {
        const char *element;
        const char *attribute;
        QStringList properties; // what the map object has
        const char *property;
        bool layer, angle, point;
    };
    // The suffix behind the prefix mostly decides: UHEL gives the angle and DRUH the group, also
    // with a further letter as in PLT_UHELX and PLT_DRUHY. An own property can win, as LIN_DRUH
    // does when the object has LIN_DRUH. It does not win for TXT_UHEL, which stays Direction, nor
    // for L_, which stays the layer name.
    const Case cases[] = {
        {"PSK", "PSK_ZNACKA", {}, "Znacka", false, false, false},
        {"KBO", "KBO_UHELZN", {}, "Angle", false, true, true},
        {"KBO", "BOD_UHELZN", {}, "Angle", false, true, true},
        {"KBO", "BOD_ZNACKA", {}, "ZNACKA", false, false, false},
        {"KBO", "BOD_BARVA", {"Barva"}, "BARVA", false, false, false},
        {"KBO", "BOD_DRUH", {}, "Group", false, false, false},
        {"KTO", "TXT_STYL", {}, "Group", false, false, false},
        {"KTO", "TXT_UHEL", {"TXT_UHEL"}, "Direction", false, true, true},
        {"KTO", "TEXT", {"Text"}, "TEXT", false, false, false},
        {"P_PAR", "PARVYM", {}, "PARVYM", false, false, true},
        {"KLO", "L_", {"L_"}, "", true, false, false},
        {"KLO", "LIN_DRUH", {"LIN_DRUH"}, "LIN_DRUH", false, false, false},
        {"PLT", "PLT_UHELX", {}, "Angle", false, true, true},
        {"PLT", "PLT_DRUHY", {}, "Group", false, false, false},
        {"PLT", "PLT_UHEL", {}, "Angle", false, true, true},
    };
    for (const Case &c : cases) {
        // The lookup ignores case, so an object with "Barva" answers for BARVA. The name expected
        // back is then the attribute's spelling, not the object's.
        const auto has = [&](const QString &name) { return c.properties.contains(name, Qt::CaseInsensitive); };
        const MapAttributeSource s =
            ChooseMapAttributeSource(QLatin1String(c.element), QLatin1String(c.attribute), has);
        SCOPED_TRACE(std::string(c.element) + " " + c.attribute);
        EXPECT_EQ(s.property, QLatin1String(c.property));
        EXPECT_EQ(s.layerName, c.layer);
        EXPECT_EQ(s.angle, c.angle);
        EXPECT_EQ(s.decimalPoint, c.point);
    }
}

// ------------------------------------------------------- document fixture

// A writer whose root holds one LHC with whatever the test writes in it,
// under the generated DTD written beside the document.
class MapDocument : public TXMLSaver {
public:
    // Called once for each document, between the start and the end of LHC. It must be set before
    // DoIt, because calling an empty std::function throws.
    std::function<void(MapDocument &)> body;
    void SaveHeader() override
    {
        // The base header goes first, since the document type line has to come after the XML
        // declaration and before the root element.
        TXMLSaver::SaveHeader();
        // Cuts exactly four characters, so "map.xml" becomes "map.dtd". File names given to this
        // writer need an extension of three letters.
        const QString dtd = FileName().chopped(4) + QStringLiteral(".dtd");
        DTD()->SetDTDFileName(dtd);
        // The document type line carries just the part after the last slash. The validator then
        // looks for the DTD next to the document, wherever the temporary directory is.
        WriteLnToXML(QStringLiteral("<!DOCTYPE DATAISLH SYSTEM \"%1\">").arg(dtd.section(QLatin1Char('/'), -1)));
    }
    // Start and end calls are strictly paired, LHC inside DATAISLH, with the test's own elements
    // in the middle. Whatever the body opens it must also close before it returns, or the end tags
    // no longer match.
    void SaveRootElement() override
    {
        TDTDModelElement *root = DTD()->FindDTDElement(QStringLiteral("DATAISLH"));
        TDTDModelElement *lhc = DTD()->FindDTDElement(QStringLiteral("LHC"));
        // The element belongs to the DTD model and keeps the values set on it, so it is cleared
        // before its start tag is written.
        lhc->ClearAttributes();
        SaveDTDElementSTART(root);
        SaveDTDElementSTART(lhc);
        body(*this);
        SaveDTDElementEND(lhc);
        SaveDTDElementEND(root);
    }
};

// Gives four corners and no closing vertex, starting at (x0, y0) and going along x first. The
// writer repeats the first vertex itself, which is why a written square has five B elements. The
// caller takes over the new element.
TAreaElement *squareRing(double x0, double y0, double size)
{
    auto *a = new TAreaElement;
    a->AddXY(x0, y0);
    a->AddXY(x0 + size, y0);
    a->AddXY(x0 + size, y0 + size);
    a->AddXY(x0, y0 + size);
    return a;
}

// The hole lies 25 inside every edge and has a side of 50, so the area is 100 * 100 - 50 * 50 =
// 7500. The read-back tests rely on these sizes.
TAreaElement *squareWithHole(double x0, double y0)
{
    TAreaElement *a = squareRing(x0, y0, 100);
    a->AddHole(squareRing(x0 + 25, y0 + 25, 50));
    return a;
}

// The geometry may be null, which stands for an object without a shape. The fixed values 3 and 7
// turn up in expected attributes, so changing them breaks checks elsewhere. The group is narrowed
// to 16 bits and must stay below 32768.
TTopolAreaElement *areaObject(int group, TGeometry *geometry)
{
    auto *e = new TTopolAreaElement;
    e->SetDruh(qint16(group));
    e->SetBarva(3);
    e->SetZnacka(7);
    e->SetGeometry(geometry);
    return e;
}

// The values 2 and 5 are what the KLO checks expect as LIN_BARVA and LIN_ZNACKA when no defaults
// replace them.
TTopolLineElement *lineObject(int group, std::initializer_list<std::pair<double, double>> vertices)
{
    auto *line = new TPolyLineElement;
    for (const auto &[x, y] : vertices)
        line->AddXY(x, y);
    auto *e = new TTopolLineElement;
    e->SetDruh(qint16(group));
    e->SetBarva(2);
    e->SetZnacka(5);
    e->SetGeometry(line);
    return e;
}

TTopolPointElement *pointObject(int group, double x, double y, double angle)
{
    auto *e = new TTopolPointElement;
    auto *g = new TPointElement;
    // A point's position is held in its minimum coordinates, and the maximum is left alone here.
    g->SetMinX(x);
    g->SetMinY(y);
    e->SetGeometry(g);
    e->SetDruh(qint16(group));
    e->SetBarva(1);
    e->SetZnacka(1022);
    e->SetAngle(angle);
    return e;
}

TTopolTextElement *textObject(const QString &text, double x, double y, double direction)
{
    auto *e = new TTopolTextElement;
    auto *g = new TTextElement;
    // Minimum and maximum are set to the same spot, so the text's box has no extent and its anchor
    // is exactly (x, y).
    g->SetMinX(x);
    g->SetMinY(y);
    g->SetMaxX(x);
    g->SetMaxY(y);
    e->SetGeometry(g);
    // The fixed group 3 is what appears as TXT_STYL="3" in the written text element.
    e->SetDruh(3);
    e->SetDirection(direction);
    e->SetText(text);
    return e;
}

TEntity *addLayer(TEntity &layers, const QString &name, const ClassInfo &kind)
{
    // The class is chosen at run time, and the cast is unchecked, so `kind` must describe a class
    // derived from TEntity. The new layer is added to `layers` and freed with it, so callers keep
    // the returned pointer for use and not for deleting.
    auto *layer = static_cast<TEntity *>(kind.create());
    layer->SetName(name);
    layers.AddElement(layer);
    return layer;
}

// Holds the map objects of one test and writes them through a real saver into a temporary
// directory. A test fills `layers`, calls write() with the writer steps, then compares the text,
// `errors` and `errorCode`, and has the file validated. `errors` grows over several writes in a
// test, while `errorCode` shows the last one.
class ExportMapTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitXmlCoreModule();
        // A fatal failure in SetUp keeps the test body from running, so no test tries to write
        // without a directory.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The map objects go before the base class takes its world down, so that they are
        // destroyed while that world still exists.
        layers.FreeAll();
        WorldTest::TearDown();
    }

    // Writes the document and gives its text; the error texts go to
    // `errors`, the writer's error code to `errorCode`.
    QString write(const std::function<void(MapLayerWriter &)> &steps, bool wgs84 = false,
                  const QString &name = QStringLiteral("map.xml"))
    {
        MapDocument doc;
        // The name has to be set before DoIt, because the header derives the DTD's name from it.
        doc.SetFileName(dir.filePath(name));
        doc.DTD()->SetDTD(ExchangeDtdLines());
        // Each asterisk stands for one space, so two of them indent by two for each level.
        // PLO_OBRAZ, three levels below the root, therefore starts after six spaces.
        doc.SetLevelSpaceString(QStringLiteral("**"));
        // The layer writer is created inside the body, when the root and LHC are already open, and
        // is gone before they are closed. The captured references stay good because the body runs
        // within DoIt, while this call is still on the stack.
        doc.body = [&](MapDocument &d) {
            MapLayerWriter writer(d, [this](const QString &t) { errors << t; }, wgs84);
            steps(writer);
        };
        doc.DoIt();
        // Read after DoIt, so it includes what the layer writer set on the saver through its
        // steps.
        errorCode = doc.Error();
        QFile f(doc.FileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Decoding as Latin-1 turns each byte into one character and never fails, so tests can
        // search the text whatever code page the document uses.
        return QString::fromLatin1(f.readAll());
    }
    void expectValid(const QString &name)
    {
        // The validator's output is collected so that a failed check prints the reason and not
        // just an exit code. The DTD must lie beside the document, as write() leaves it.
        QString output;
        EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--valid"), QStringLiteral("--noout"), dir.filePath(name)}, &output), 0)
            << output.toStdString();
    }

    // The directory and the files in it are removed when the fixture is destroyed, so each test
    // starts with an empty one.
    QTemporaryDir dir;
    TOwnerEntity layers;
    QStringList errors;
    int errorCode = 0;
};

// The lines between the first line holding `from` and the next holding
// `to`, both included, as the file has them.
QString linesBetween(const QString &text, const QString &from, const QString &to)
{
    // Goes back from the marker to the line break before it and starts one behind. If the marker
    // is on the first line, the search gives -1 and the start becomes 0. Both markers must occur
    // in the text.
    const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), text.indexOf(from)) + 1;
    const qsizetype end = text.indexOf(QLatin1Char('\n'), text.indexOf(to, start));
    // The added 1 takes in the line break itself, so the result ends in "\r\n" like the expected
    // block.
    return text.mid(start, end - start + 1);
}

TEST_F(ExportMapTest, SquareWithHoleIsOnePWithTwoClosedRings)
{
    TEntity *areas = addLayer(layers, QStringLiteral("PLOCHY"), TAreaCollection::staticClass());
    // The corner is (-700000.5, -1100000.25), so adding 100 makes the written numbers smaller: x +
    // 100 is written as 699900.500000 and y + 100 as 1099900.250000. The hole starts 25 further
    // in, at 1099975.250000$699975.500000.
    areas->AddElement(areaObject(7600, squareWithHole(-700000.5, -1100000.25)));
    const QString text =
        write([&](MapLayerWriter &w) { w.SaveLayer(MapLayerKind::Areas, areas, 0, QStringLiteral("KPO")); });
    // The line ends and the indentation are part of what is compared. The outer ring comes first
    // and the hole follows as a second L in the same P, each closed by its own first vertex.
    const QString expected = QStringLiteral(
        "      <PLO_OBRAZ>\r\n"
        "        <MP>\r\n"
        "          <P>\r\n"
        "            <L>\r\n"
        "              <B S=\"1100000.250000$700000.500000\"/>\r\n"
        "              <B S=\"1100000.250000$699900.500000\"/>\r\n"
        "              <B S=\"1099900.250000$699900.500000\"/>\r\n"
        "              <B S=\"1099900.250000$700000.500000\"/>\r\n"
        "              <B S=\"1100000.250000$700000.500000\"/>\r\n"
        "            </L>\r\n"
        "            <L>\r\n"
        "              <B S=\"1099975.250000$699975.500000\"/>\r\n"
        "              <B S=\"1099975.250000$699925.500000\"/>\r\n"
        "              <B S=\"1099925.250000$699925.500000\"/>\r\n"
        "              <B S=\"1099925.250000$699975.500000\"/>\r\n"
        "              <B S=\"1099975.250000$699975.500000\"/>\r\n"
        "            </L>\r\n"
        "          </P>\r\n"
        "        </MP>\r\n"
        "      </PLO_OBRAZ>\r\n");
    EXPECT_EQ(linesBetween(text, QStringLiteral("<PLO_OBRAZ>"), QStringLiteral("</PLO_OBRAZ>")), expected);
    EXPECT_EQ(errorCode, 0);
    expectValid(QStringLiteral("map.xml"));
}

TEST_F(ExportMapTest, MultiAreaIsOnePPerPartAndNonAreaSetsErrorCode)
{
    auto *multi = new TMultiAreaElement;
    multi->AddElement(squareRing(-600000, -1100000, 10));
    // The first part gives one ring and the second an outer ring and a hole. That makes two P and
    // three L, all in a single MP.
    multi->AddElement(squareWithHole(-600500, -1100000));
    TEntity *areas = addLayer(layers, QStringLiteral("PLOCHY"), TAreaCollection::staticClass());
    areas->AddElement(areaObject(5, multi));
    const QString text = write([&](MapLayerWriter &w) {
        w.SaveLayer(MapLayerKind::Areas, areas, 0, QStringLiteral("KPO"));
        // The refusal must leave no trace in the document, which the single MP and the validity
        // check confirm. Its one visible effect is the error code 1 on the saver.
        EXPECT_FALSE(w.SaveMP(new TPointElement, false)); // no area: nothing written
    });
    EXPECT_EQ(text.count(QStringLiteral("<P>")), 2);
    EXPECT_EQ(text.count(QStringLiteral("<L>")), 3);
    EXPECT_EQ(text.count(QStringLiteral("<MP>")), 1);
    EXPECT_EQ(errorCode, 1);
    expectValid(QStringLiteral("map.xml"));
}

TEST_F(ExportMapTest, GroupPictureWithoutGeometryHoldsGerror)
{
    // Both objects are put into `layers` just to be freed at the end of the test. They are not
    // written as a layer.
    TTopolAreaElement *withArea = areaObject(110, squareRing(-600000, -1100000, 10));
    TTopolAreaElement *bare = areaObject(110, nullptr);
    layers.AddElement(withArea);
    layers.AddElement(bare);
    const QString text = write([&](MapLayerWriter &w) {
        TDTDModel *dtd = w.Saver().DTD();
        w.SaveUnitPicture(dtd->FindDTDElement(QStringLiteral("LHC_OBRAZ")), withArea->Geometry());
        // The elements from outside to inside. PSK may stand only within them, so they are opened
        // in this order and closed in reverse, or the document would not be valid.
        const QStringList chain = {QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR")};
        for (const QString &name : chain) {
            dtd->FindDTDElement(name)->ClearAttributes();
            w.Saver().SaveDTDElementSTART(dtd->FindDTDElement(name));
        }
        TDTDModelElement *psk = dtd->FindDTDElement(QStringLiteral("PSK"));
        psk->ClearAttributes();
        // The three cases are an object with a shape, an object without one, and no object at all.
        // The cast gives the null pointer the same type as the others, without which the list has
        // no common type to deduce.
        for (TTopolAreaElement *group : {withArea, bare, static_cast<TTopolAreaElement *>(nullptr)}) {
            w.Saver().SaveDTDElementSTART(psk);
            w.SaveGroupPicture(dtd->FindDTDElement(QStringLiteral("PSK_OBRAZ")), group, QStringLiteral("1A1 2b"));
            w.Saver().SaveDTDElementEND(psk);
        }
        // Closes from the innermost element outwards, the mirror of the loop that opened them.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            w.Saver().SaveDTDElementEND(dtd->FindDTDElement(*it));
    });
    EXPECT_EQ(text.count(QStringLiteral("<P>")), 2); // the unit and the first group
    // The word is followed directly by the closing tag's indentation. PSK_OBRAZ is six levels
    // below the root, hence twelve spaces. The bare object and the null pointer each give one.
    EXPECT_EQ(text.count(QStringLiteral("GERROR            </PSK_OBRAZ>\r\n")), 2) << text.toStdString();
    EXPECT_EQ(errors, QStringList({QStringLiteral(" PSK: 1A1 2b No geometry"), QStringLiteral(" PSK: 1A1 2b No geometry")}));
    // A group without geometry is reported as text and does not set the error code, unlike a shape
    // of the wrong kind given to SaveMP.
    EXPECT_EQ(errorCode, 0);
    expectValid(QStringLiteral("map.xml"));
}

TEST_F(ExportMapTest, LayerWritersFilterByGroupAndKloTakesItsDefaults)
{
    // Three areas and one line share the layer. Group 7600 matches two of the areas, and the line
    // carries the same group to show that the kind of object is checked as well.
    TEntity *areas = addLayer(layers, QStringLiteral("REVIRY"), TAreaCollection::staticClass());
    areas->AddElement(areaObject(7600, squareRing(-600000, -1100000, 10)));
    areas->AddElement(areaObject(7500, squareRing(-600100, -1100000, 10)));
    areas->AddElement(areaObject(7600, squareRing(-600200, -1100000, 10)));
    areas->AddElement(lineObject(7600, {{-600000, -1100000}, {-600010, -1100000}})); // not an area
    TEntity *lines = addLayer(layers, QStringLiteral("@KOMUNIKACE"), TPolyLineCollection::staticClass());
    lines->AddElement(lineObject(36, {{-600000, -1100000}, {-600010, -1100010}}));
    lines->AddElement(lineObject(37, {{-600000, -1100000}, {-600010, -1100020}}));
    const QString text = write([&](MapLayerWriter &w) {
        TDTDModelElement *lcr = w.Saver().DTD()->FindDTDElement(QStringLiteral("LCR"));
        // REV and PLT are written inside LCR here, so it has to be open around both calls for the
        // document to be valid.
        w.Saver().SaveDTDElementSTART(lcr);
        w.SaveLayer(MapLayerKind::Areas, areas, 7600, QStringLiteral("REV"));
        // Group 0 means no filter, so all three areas are written. The line is still left out, as
        // it is no area.
        w.SaveLayer(MapLayerKind::Areas, areas, 0, QStringLiteral("PLT"));
        w.Saver().SaveDTDElementEND(lcr);
        // The list names groups 36 and 40, and the entry "x" causes no message. The line of group
        // 36 takes all three defaults, the empty last one included, so its own 5 becomes
        // LIN_ZNACKA="". The line of group 37 keeps its own 37, 2 and 5.
        w.SetKloDefaults({ParseGroupList(QStringLiteral("36, 40,x")), QStringLiteral("1"), QStringLiteral("9"),
                          QStringLiteral("")});
        w.SaveLayer(MapLayerKind::Lines, lines, 0, QStringLiteral("KLO"));
    });
    // Counting the bare tag works because these elements are written without attributes.
    EXPECT_EQ(text.count(QStringLiteral("<REV>")), 2);
    EXPECT_EQ(text.count(QStringLiteral("<PLT>")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("<KLO LIN_DRUH=\"1\" LIN_BARVA=\"9\" LIN_ZNACKA=\"\" L_=\"KOMUNIKACE\">")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<KLO LIN_DRUH=\"37\" LIN_BARVA=\"2\" LIN_ZNACKA=\"5\" L_=\"KOMUNIKACE\">")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    expectValid(QStringLiteral("map.xml"));
}

// The four cartographic blocks from named layers: written valid against
// the generated DTD, and read back by the import into the same objects.
TEST_F(ExportMapTest, CartographicBlocksAreValidAndReadBack)
{
    TEntity *points = addLayer(layers, QStringLiteral("BODY"), TPointCollection::staticClass());
    points->AddElement(pointObject(31, -600150.5, -1100150.25, -0.5));
    TEntity *lines = addLayer(layers, QStringLiteral("@KOMUNIKACE"), TPolyLineCollection::staticClass());
    lines->AddElement(lineObject(21, {{-600000.25, -1100000.5}, {-600300.25, -1100100.5}, {-600400, -1100000}}));
    // A layer that exists but holds nothing is told apart from a missing one: it gives the message
    // "is Empty", and it still becomes the last entity name.
    addLayer(layers, QStringLiteral("PRAZDNA"), TPolyLineCollection::staticClass());
    TEntity *areas = addLayer(layers, QStringLiteral("PLOCHY"), TAreaCollection::staticClass());
    areas->AddElement(areaObject(5, squareWithHole(-600000, -1100200)));
    TEntity *texts = addLayer(layers, QStringLiteral("TEXTY"), TTextCollection::staticClass());
    texts->AddElement(textObject(QStringLiteral("Dub & buk <\"lípa\">"), -600020, -1100080, -std::numbers::pi / 2));
    const QString text = write([&](MapLayerWriter &w) {
        w.SaveCartographicBlock(&layers, QStringLiteral("BODY"), QStringLiteral("KBO"), MapLayerKind::Points);
        w.SaveCartographicBlock(&layers, QStringLiteral("@KOMUNIKACE,PRAZDNA"), QStringLiteral("KLO"),
                                MapLayerKind::Lines);
        EXPECT_EQ(w.LastEntityName(), QStringLiteral("PRAZDNA"));
        // A missing layer is reported and the rest of the list goes on. The blank before PLOCHY
        // must be ignored, otherwise that name would not be found either.
        w.SaveCartographicBlock(&layers, QStringLiteral("CHYBI, PLOCHY"), QStringLiteral("KPO"), MapLayerKind::Areas);
        w.SaveCartographicBlock(&layers, QStringLiteral("TEXTY"), QStringLiteral("KTO"), MapLayerKind::Texts);
        // With no layers at all the call writes nothing and reports nothing, as the single KTO and
        // the two expected messages show.
        w.SaveCartographicBlock(nullptr, QStringLiteral("TEXTY"), QStringLiteral("KTO"), MapLayerKind::Texts);
    });
    EXPECT_EQ(errors, QStringList({QStringLiteral("L Layer PRAZDNA is Empty"), QStringLiteral("KPO CHYBI not exists")}));
    // The angle -0.5 comes out as 5.78, the same reduction to one turn as in the value tests.
    EXPECT_TRUE(text.contains(
        QStringLiteral("<KBO BOD_DRUH=\"31\" BOD_BARVA=\"1\" BOD_ZNACKA=\"1022\" BOD_UHELZN=\"5.78\" L_=\"BODY\">")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<MB> <B S=\"1100150.250000$600150.500000\"/> </MB>")));
    // "í" is a byte of the code page, read here as Latin-1 (the same letter).
    EXPECT_TRUE(text.contains(
        QStringLiteral("<KTO TXT_STYL=\"3\" TXT_UHEL=\"4.71\" TEXT=\"Dub &amp; buk &lt;&quot;lípa&quot;&gt;\" L_=\"TEXTY\">")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("<KTO")), 1);
    // A text is written at its anchor, as a point.
    EXPECT_TRUE(text.contains(QStringLiteral("<TXT_OBRAZ>\r\n        <MB> <B S=\"1100080.000000$600020.000000\"/> </MB>")));
    expectValid(QStringLiteral("map.xml"));

    // Read back: every object in a layer of its "L_" with its values and
    // vertices.
    TOwnerEntity back;
    TLHC_XMLLoader loader;
    // The loader is given the address and fills `back` during DoIt, so `back` must outlive the
    // loader's work.
    loader.SetLayers(&back);
    loader.SetFileName(dir.filePath(QStringLiteral("map.xml")));
    loader.DoIt();
    // Stops here if the reading did not finish, since the checks below would look into layers that
    // do not exist. The host's messages are printed to show why.
    ASSERT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    // The import names its layers after L_, so the line layer is looked up without the leading "@"
    // it had when it was written. A name not found gives null through the cast.
    auto layerOf = [&](const char *name) { return dynamic_cast<TEntity *>(back.FindElementName(QLatin1String(name))); };
    ASSERT_TRUE(layerOf("KOMUNIKACE") && layerOf("PLOCHY") && layerOf("BODY") && layerOf("TEXTY"));
    auto *line = dynamic_cast<TTopolLineElement *>(layerOf("KOMUNIKACE")->Get(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Druh(), 21);
    auto *lineGeometry = dynamic_cast<TPolyElement *>(line->Geometry());
    ASSERT_TRUE(lineGeometry);
    // The count is asserted before vertex 1 is read, so a short line fails here and is not read
    // past its end.
    ASSERT_EQ(lineGeometry->GetCoordsCount(), 3);
    // Exact equality is justified because quarters and halves have an exact binary form and fit in
    // six decimals. The minus signs, absent from the file, have to be back.
    EXPECT_DOUBLE_EQ(lineGeometry->GetX(1), -600300.25);
    EXPECT_DOUBLE_EQ(lineGeometry->GetY(1), -1100100.5);
    auto *area = dynamic_cast<TTopolAreaElement *>(layerOf("PLOCHY")->Get(0));
    ASSERT_TRUE(area);
    auto *ring = dynamic_cast<TAreaElement *>(area->Geometry());
    ASSERT_TRUE(ring);
    // The hole must come back as a hole. If it were lost the area would be 10000 and not 7500.
    EXPECT_DOUBLE_EQ(ring->GetArea(), 100 * 100 - 50 * 50);
    // Vertex 2 is the corner opposite the start, at -600000 + 100, so the order of the vertices is
    // checked as well.
    EXPECT_DOUBLE_EQ(ring->GetX(2), -599900.0);
    auto *point = dynamic_cast<TTopolPointElement *>(layerOf("BODY")->Get(0));
    ASSERT_TRUE(point && point->Geometry());
    EXPECT_DOUBLE_EQ(point->Geometry()->GetX(), -600150.5);
    EXPECT_DOUBLE_EQ(point->Geometry()->GetY(), -1100150.25);
    auto *label = dynamic_cast<TTopolTextElement *>(layerOf("TEXTY")->Get(0));
    ASSERT_TRUE(label);
    // The escaped text must come back with its plain characters, the ampersand, brackets and
    // quotes as they were before writing.
    EXPECT_EQ(label->Text(), QStringLiteral("Dub & buk <\"lípa\">"));
    back.FreeAll();
}

// Attributes of a map object from its own and its attached properties,
// on a program whose locale writes decimal commas.
TEST_F(ExportMapTest, AttributesUseAPointAndEmptyWhatTheObjectLacks)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    TDTDModel model;
    // A small hand-made model gives one attribute for each rule: an attached property, the angle,
    // an own value, a name the object does not know and the layer name.
    model.SetDTD({QStringLiteral("<!ELEMENT P_PAR (PLO_OBRAZ)>"), QStringLiteral("<!ATTLIST P_PAR PARVYM CDATA #IMPLIED>"),
                  QStringLiteral("<!ATTLIST P_PAR P_PAR_UHELZN CDATA #IMPLIED>"),
                  QStringLiteral("<!ATTLIST P_PAR PLO_BARVA CDATA #IMPLIED>"),
                  QStringLiteral("<!ATTLIST P_PAR NEZNAMY CDATA #IMPLIED>"),
                  QStringLiteral("<!ATTLIST P_PAR L_ CDATA #IMPLIED>"), QStringLiteral("<!ELEMENT PLO_OBRAZ EMPTY>")});
    TDTDModelElement *e = model.FindDTDElement(QStringLiteral("P_PAR"));
    ASSERT_TRUE(e);
    // Puts in a value left from an earlier object. The model's element is used again for each
    // object, so an attribute that cannot be filled must be emptied, or the old value would be
    // written for the wrong object.
    e->Attributes()->SetAttributeByName(QStringLiteral("NEZNAMY"), QStringLiteral("z minula"));
    TTopolAreaElement *parcel = areaObject(8210, squareRing(0, 0, 1));
    layers.AddElement(parcel);
    parcel->SetAngle(1.5);
    auto *list = new TDynamicProperties;
    // The value has the program's decimal comma, as an attached property would hold it as text. It
    // must be written as "12.5" even though the locale in force uses a comma.
    list->SetPropertyStringByName(QStringLiteral("PARVYM"), QStringLiteral("12,5"));
    parcel->SetProperties(list);
    // The ampersand in the layer name shows that the name is escaped like other text.
    FillGElementAttributes(e, parcel, QStringLiteral("P&PAR"));
    const auto value = [&](const char *name) {
        return e->Attributes()->GetAttributeByName(QLatin1String(name))->Value();
    };
    EXPECT_EQ(value("PARVYM"), QStringLiteral("12.5"));
    EXPECT_EQ(value("P_PAR_UHELZN"), QStringLiteral("1.50"));
    // No property of that name is attached, so the value comes from the object itself, the fixed 3
    // that areaObject sets.
    EXPECT_EQ(value("PLO_BARVA"), QStringLiteral("3"));
    EXPECT_EQ(value("NEZNAMY"), QString());
    EXPECT_EQ(value("L_"), QStringLiteral("P&amp;PAR"));
    QLocale::setDefault(before);
}

// The state enterprise's blocks at each stage: which scripts run, which
// layers are written, from the work entity itself or from its named
// children; the document stays valid.
TEST_F(ExportMapTest, EnterpriseBlocksFollowTheStage)
{
    // What each script leaves: one work entity per script, built once.
    auto entityWith = [&](const QString &name, std::initializer_list<std::pair<const char *, TElement *>> children) {
        // Builds a work entity whose objects lie one level down, each in a named child layer. It
        // goes into the fixture's `layers`, so the same entity can be delivered at all three
        // stages and is freed once, at the end.
        auto *work = new TOwnerEntity;
        work->SetName(name);
        for (const auto &[layerName, object] : children) {
            auto *layer = new TOwnerEntity;
            layer->SetName(QLatin1String(layerName));
            layer->AddElement(object);
            work->AddElement(layer);
        }
        layers.AddElement(work);
        return work;
    };
    // The other shape of a result: the objects lie directly in the work entity, with no named
    // children.
    auto layerWith = [&](const QString &name, std::initializer_list<TElement *> objects) {
        auto *layer = new TOwnerEntity;
        layer->SetName(name);
        for (TElement *o : objects)
            layer->AddElement(o);
        layers.AddElement(layer);
        return layer;
    };
    // KOM holds a line of group 2100 and one of 2200, yet CES is expected once, so only one of the
    // two may pass the group filter. VOD, LS, PAR and SKP each feed two elements from their named
    // children.
    const std::map<QString, TEntity *> delivered = {
        {QStringLiteral("ImportKOMScript"),
         layerWith(QStringLiteral("KOM"), {lineObject(2100, {{-600000, -1100000}, {-600100, -1100000}}),
                                           lineObject(2200, {{-600000, -1100000}, {-600100, -1100100}})})},
        {QStringLiteral("ImportPRUScript"),
         layerWith(QStringLiteral("PRU"), {lineObject(2200, {{-600000, -1100000}, {-600100, -1100100}})})},
        {QStringLiteral("ImportVODScript"),
         entityWith(QStringLiteral("VOD"), {{"PTK", lineObject(3100, {{-600000, -1100000}, {-600100, -1100000}})},
                                            {"RN", areaObject(3200, squareRing(-600000, -1100000, 5))}})},
        {QStringLiteral("ImportLSScript"),
         entityWith(QStringLiteral("LS"), {{"B_LS", pointObject(7500, -600000, -1100000, 0)},
                                           {"P_LS", areaObject(7500, squareRing(-600000, -1100000, 5))}})},
        {QStringLiteral("ImportREVScript"), layerWith(QStringLiteral("REV"), {areaObject(7600, squareRing(-600000, -1100000, 5))})},
        {QStringLiteral("ImportPARScript"),
         entityWith(QStringLiteral("PAR"), {{"L_PAR", lineObject(8210, {{-600000, -1100000}, {-600100, -1100000}})},
                                            {"P_PAR", areaObject(8210, squareRing(-600000, -1100000, 5))}})},
        {QStringLiteral("ImportSKPScript"),
         entityWith(QStringLiteral("SKP"), {{"L_SKP", lineObject(8320, {{-600000, -1100000}, {-600100, -1100000}})},
                                            {"P_SKP", areaObject(8320, squareRing(-600000, -1100000, 5))}})},
        {QStringLiteral("ImportZROScript"), layerWith(QStringLiteral("ZRO"), {lineObject(1, {{-600000, -1100000}, {-600100, -1100000}})})},
        {QStringLiteral("ImportLVSScript"), layerWith(QStringLiteral("LVS"), {areaObject(9, squareRing(-600000, -1100000, 5))})},
        {QStringLiteral("ImportPLTScript"), nullptr}, // the script leaves nothing
    };
    // The scripts are listed in the order they must run, the elements just as a set that must be
    // present.
    struct Case {
        int stage;
        bool roadsAndWaters;
        QStringList scripts;
        QStringList elements;
    };
    // B_LS is delivered at each stage but expected only at stage 5, so the stage decides about
    // single layers and not just about scripts. At stage 5 PLT's script must run, but as it leaves
    // nothing no PLT element may appear.
    const Case cases[] = {
        {1, false, {"ImportLSScript", "ImportPARScript"}, {"P_LS", "L_PAR", "P_PAR"}},
        {3, false, {"ImportLSScript", "ImportPARScript", "ImportSKPScript", "ImportZROScript"},
         {"P_LS", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO"}},
        {5, true,
         {"ImportKOMScript", "ImportPRUScript", "ImportVODScript", "ImportLSScript", "ImportREVScript", "ImportPARScript",
          "ImportSKPScript", "ImportZROScript", "ImportLVSScript", "ImportPLTScript"},
         {"CES", "PRU", "PTK", "RN", "B_LS", "P_LS", "REV", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO", "LVS"}},
    };
    // The elements checked for presence or absence at each stage. PLT is here so that its absence
    // is checked too.
    const QStringList all = {"CES", "PRU", "PTK", "RN", "B_LS", "P_LS", "REV", "L_PAR", "P_PAR", "L_SKP", "P_SKP", "ZRO", "LVS", "PLT"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stage);
        QStringList ran;
        // Notes the call before looking up the result, so a script that delivers nothing is still
        // recorded. An unknown name gives null, like a script that left nothing.
        const EnterpriseScriptRunner runner = [&](const QString &script) -> TEntity * {
            ran << script;
            const auto it = delivered.find(script);
            return it == delivered.end() ? nullptr : it->second;
        };
        // A separate name for each stage keeps the three documents, and the DTDs named after them,
        // from overwriting one another.
        const QString name = QStringLiteral("lcr%1.xml").arg(c.stage);
        const QString text = write(
            [&](MapLayerWriter &w) {
                // Roads and waters go before the other layers. The expected run order at stage 5
                // depends on this, with KOM, PRU and VOD ahead of LS.
                if (c.roadsAndWaters) {
                    w.SaveEnterpriseBlock(EnterpriseBlock::Roads, c.stage, runner);
                    w.SaveEnterpriseBlock(EnterpriseBlock::Waters, c.stage, runner);
                }
                w.SaveEnterpriseLayers(c.stage, runner);
            },
            false, name);
        // Compares order and number together. A script run twice fails here, for instance LS run
        // once for its points and again for its areas.
        EXPECT_EQ(ran, c.scripts);
        // Each element must occur exactly once or not at all. The brackets on both sides keep a
        // name such as REV from matching inside a longer one.
        for (const QString &element : all)
            EXPECT_EQ(text.count(QLatin1Char('<') + element + QLatin1Char('>')), c.elements.contains(element) ? 1 : 0)
                << element.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("<LCR>")), 1);
        expectValid(name);
    }
}

// A script run by the message loop between objects may free the layer
// being written: the writing ends there, without touching it again.
TEST_F(ExportMapTest, ALayerFreedWhileTheMessageLoopRunsEndsItsWriting)
{
    TEntity *areas = addLayer(layers, QStringLiteral("PLOCHY"), TAreaCollection::staticClass());
    for (int i = 0; i < 120; ++i)
        areas->AddElement(areaObject(5, squareRing(-600000 - 10 * i, -1100000, 5)));
    auto *script = new test::TRecorder;
    world->ObjectModel()->AddElement(script);
    // Deletes the layer in the middle of the writing. Setting the pointer to null records that the
    // message really arrived.
    script->onMessage = [&](TPluvoMessage *) {
        delete areas;
        areas = nullptr;
    };
    // The message is only queued here and waits for a message loop. The first one to run is
    // expected within write(), while the layer is being written.
    script->PostMsg(tm_ElementSelected, script, nullptr, false);
    // The layer as the writer is handed it, before the message is delivered.
    TEntity *const layer = areas;
    const QString text =
        write([&](MapLayerWriter &w) { w.SaveLayer(MapLayerKind::Areas, layer, 0, QStringLiteral("KPO")); });
    // Without this check the test could pass with the message never delivered. The missing KPO
    // shows that the layer was already gone before its first object was written.
    EXPECT_EQ(areas, nullptr);
    EXPECT_EQ(text.count(QStringLiteral("<KPO")), 0);
    expectValid(QStringLiteral("map.xml"));
}

// ------------------------------------------------------------------ WGS84

TEST_F(ExportMapTest, Wgs84VerticesAgreeWithProjAndFailuresAreLeftOut)
{
    // Five positions spread over the grid, so that agreement does not rest on one area alone. The
    // loop below compares them by index, so their order matters.
    const std::pair<double, double> vertices[] = {
        {-742000.125, -1045000.5}, {-460000, -1160000}, {-905000, -1080000}, {-520000, -1230000}, {-650000, -990000}};
    TEntity *lines = addLayer(layers, QStringLiteral("LINIE"), TPolyLineCollection::staticClass());
    auto *line = new TPolyLineElement;
    for (const auto &[x, y] : vertices)
        line->AddXY(x, y);
    line->AddXY(0, 0); // no position: left out, never 0/0
    auto *object = new TTopolLineElement;
    object->SetGeometry(line);
    lines->AddElement(object);
    const QString text = write(
        [&](MapLayerWriter &w) { w.SaveLayer(MapLayerKind::Lines, lines, 0, QStringLiteral("KLO")); }, true);
    // One message for the one vertex that has no position, naming it in the national form. The
    // rest of the line is still written.
    EXPECT_EQ(errors, QStringList({QStringLiteral("Bod S=\"0.000000$0.000000\" nelze převést do WGS84")}));
    expectValid(QStringLiteral("map.xml"));

    PJ_CONTEXT *ctx = proj_context_create();
    // With the network off PROJ cannot fetch grids, so the reference values do not depend on the
    // machine's connection.
    proj_context_set_enable_network(ctx, 0);
    PJ *pipeline = proj_create(ctx, test::kJtskProjPipeline);
    ASSERT_TRUE(pipeline);
    // Takes the two numbers apart at the "$". A minus sign would not match, and the final count
    // would then fall short.
    const QRegularExpression vertex(QStringLiteral("<B S=\"([0-9.]+)\\$([0-9.]+)\"/>"));
    int i = 0;
    for (auto it = vertex.globalMatch(text); it.hasNext(); ++i) {
        const QRegularExpressionMatch m = it.next();
        // Guards the array: a sixth vertex in the file would otherwise read past the end of
        // `vertices`.
        ASSERT_LT(i, 5);
        PJ_COORD c = proj_coord(vertices[i].first, vertices[i].second, 0, 0);
        // The pipeline leads from geographic to national coordinates, so it is run backwards to
        // get longitude and latitude from x and y.
        c = proj_trans(pipeline, PJ_INV, c);
        // Longitude first, then latitude; the file's six decimals round
        // by half a unit of the last place at most.
        EXPECT_NEAR(m.captured(1).toDouble(), c.lp.lam, 0.5e-6 + 1e-7) << i;
        EXPECT_NEAR(m.captured(2).toDouble(), c.lp.phi, 0.5e-6 + 1e-7) << i;
        QString direct;
        // The single-vertex function must give the very text found in the file, so the layer
        // writer and the function cannot drift apart.
        ASSERT_TRUE(Wgs84VertexPairText(vertices[i].first, vertices[i].second, direct));
        EXPECT_EQ(direct, m.captured(1) + QLatin1Char('$') + m.captured(2));
    }
    // Also catches the case of no match at all, in which the loop body with its checks would never
    // run.
    EXPECT_EQ(i, 5);
    // The transformation goes first because it was created in the context that the next line
    // destroys.
    proj_destroy(pipeline);
    proj_context_destroy(ctx);
}

// ------------------------------------------------------------- the tool

// A forest map of one unit, two compartments, stands with groups (one
// group with a hole, one as two parts, one without geometry, one piece of
// non-stocked land), exported without plan data together with the
// cartographic layers: every group has its picture, the file is valid,
// and the import gives the same rings back.
TEST_F(ExportMapTest, MapExportedByTheToolReadsBackWithTheSameRings)
{
    InitXmlExportModule();
    Tgis_ForestModel model;
    // Designations travel as properties of the map units (as the map's
    // attribute tables give them).
    auto designate = [](Tgis_ForestUnit *unit, const char *attribute, const QString &value) {
        // A list is attached only when there is none. The loop below names the same compartment
        // and stand several times, and a new list each time would drop what was set before.
        if (unit->NoProperties())
            unit->SetProperties(new TDynamicProperties);
        unit->SetPropertyStringByName(QLatin1String(attribute), value);
    };
    auto *lhc = static_cast<Tgis_LHC *>(model.CreateLHCCislo(901001));
    // The square runs from (-601000, -1101000) to (-599000, -1099000), so all the groups below lie
    // inside it.
    lhc->SetGeometry(squareRing(-601000, -1101000, 2000));
    auto *ls = static_cast<Tgis_CisloForestUnit *>(lhc->CreateItemCislo(1));
    struct Group {
        int odd;
        const char *dil, *por, *psk;
        TGeometry *geometry;
    };
    auto *twoParts = new TMultiAreaElement;
    twoParts->AddElement(squareRing(-600200, -1100000, 50));
    twoParts->AddElement(squareRing(-600100, -1100000, 50));
    // Four groups share 1A1 and one lies in 2B2. The four cover a hole, two parts, no geometry and
    // the number 150, which is designated as BZL. The side 30.125 is a binary fraction, so its
    // area survives the six decimals exactly.
    const Group groups[] = {
        {1, "A", "1", "1", squareWithHole(-600000, -1100000)},
        {1, "A", "1", "2", twoParts},
        {1, "A", "1", "3", nullptr},
        {1, "A", "1", "150", squareRing(-600300, -1100000, 20)},
        {2, "B", "2", "1", squareRing(-600400, -1100000, 30.125)},
    };
    // Maps a designation such as "1A1/2" to the geometry it was built with. The pointers are only
    // borrowed, since the units hold the shapes, so `model` must still exist when the rings are
    // compared.
    std::map<QString, TGeometry *> source;
    for (const Group &g : groups) {
        // Units already made by an earlier row are found and used again, and only missing ones are
        // created. Without this 1A1 would exist four times, each with one group.
        auto *odd = static_cast<Tgis_CisloForestUnit *>(ls->GetItemCislo(g.odd) ? ls->GetItemCislo(g.odd)
                                                                                 : ls->CreateItemCislo(g.odd));
        auto *dil = static_cast<Tgis_ItemsForestUnit *>(odd->GetItemName(QLatin1String(g.dil))
                                                            ? odd->GetItemName(QLatin1String(g.dil))
                                                            : odd->CreateItemName(QLatin1String(g.dil)));
        auto *por = static_cast<Tgis_ItemsForestUnit *>(dil->GetItemName(QLatin1String(g.por))
                                                            ? dil->GetItemName(QLatin1String(g.por))
                                                            : dil->CreateItemName(QLatin1String(g.por)));
        designate(dil, "DIL", QLatin1String(g.dil));
        designate(por, "POR", QLatin1String(g.por));
        auto *group = static_cast<Tgis_PorostniSkupina *>(por->CreateItemName(QLatin1String(g.psk)));
        // The attribute decides how the unit is exported: "150" goes out as BZL and the others as
        // PSK, which the counts of the two pictures rely on.
        designate(group, QString::fromLatin1(g.psk) == QLatin1String("150") ? "BZL" : "PSK", QLatin1String(g.psk));
        if (g.geometry)
            group->SetGeometry(g.geometry);
        // The number is put in first and the three texts together after it, giving for example
        // "1A1/1". The group without geometry gets an entry with null.
        source[QStringLiteral("%1%2%3/%4").arg(g.odd).arg(QLatin1String(g.dil), QLatin1String(g.por),
                                                   QLatin1String(g.psk))] = g.geometry;
    }
    TEntity *lines = addLayer(layers, QStringLiteral("@KOMUNIKACE"), TPolyLineCollection::staticClass());
    lines->AddElement(lineObject(36, {{-600000, -1100000}, {-600010, -1100010}}));

    const QString dtd = dir.filePath(QStringLiteral("DATAISLH.dtd"));
    // Writes both schemas now: the first export takes the DTD as its template, the second is
    // checked against the XSD.
    xml::WriteExchangeSchemas(dtd, dir.filePath(QStringLiteral("DATAISLH.xsd")));
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetForestModel(&model);
    e.SetLayers(&layers);
    e.SetKLONames(QStringLiteral("@KOMUNIKACE"));
    // Only the first default is given below, so the line of group 36 gets LIN_DRUH="1" and its
    // other two values become empty.
    e.SetKLO_ChangeGroup(QStringLiteral("36,40"));
    e.SetKLO_DefaultDruh(QStringLiteral("1"));
    e.SetLevelSpaceString(QStringLiteral("*"));
    e.SetFileName(dir.filePath(QStringLiteral("mapa.xml")));
    e.DoIt();
    QFile f(e.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    f.close();
    EXPECT_TRUE(e.ErrorText().contains(QStringLiteral(" ! - QOB !"))) << e.ErrorText().toStdString();
    // The designation is run together from section, compartment, stand and group: 1, A, 1 and 3.
    EXPECT_TRUE(e.ErrorText().contains(QStringLiteral(" !  PSK: 1A13 No geometry !"))) << e.ErrorText().toStdString();
    // The three PSK groups of 1A1 and the one of 2B2. The group without geometry counts as well,
    // since its picture is written with GERROR inside.
    EXPECT_EQ(text.count(QStringLiteral("<PSK_OBRAZ>")), 4);
    EXPECT_EQ(text.count(QStringLiteral("<BZL_OBRAZ>")), 1);
    EXPECT_EQ(text.count(QStringLiteral("<LHC_OBRAZ>")), 1);
    EXPECT_EQ(text.count(QStringLiteral("GERROR")), 1);
    // The defaults replace all three values, also with an empty one.
    EXPECT_TRUE(text.contains(QStringLiteral("<KLO LIN_DRUH=\"1\" LIN_BARVA=\"\" LIN_ZNACKA=\"\" L_=\"KOMUNIKACE\">")))
        << text.toStdString();
    EXPECT_EQ(e.LastEntityName(), QStringLiteral("KOMUNIKACE"));
    expectValid(QStringLiteral("mapa.xml"));

    // The same map under the XSD (no document-type line) in WGS84 degrees:
    // valid for the schema, every vertex a position in the country.
    {
        TXSDLoad load;
        load.SetFileName(dir.filePath(QStringLiteral("DATAISLH.xsd")));
        load.DoIt();
        TExportLHCtoXML w;
        // TakeModel hands the model built from the schema over to the exporter, which uses it in
        // place of one read from a DTD.
        w.SetDTD(load.TakeModel());
        w.SetXSD(true);
        w.SetWGS84(true);
        w.SetForestModel(&model);
        w.SetLayers(&layers);
        w.SetKLONames(QStringLiteral("@KOMUNIKACE"));
        w.SetFileName(dir.filePath(QStringLiteral("mapa_wgs.xml")));
        w.DoIt();
        QString output;
        EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--noout"), QStringLiteral("--schema"),
                                       dir.filePath(QStringLiteral("DATAISLH.xsd")), w.FileName()},
                                      &output),
                  0)
            << output.toStdString();
        QFile wf(w.FileName());
        ASSERT_TRUE(wf.open(QIODevice::ReadOnly));
        const QString wgs = QString::fromLatin1(wf.readAll());
        EXPECT_FALSE(wgs.contains(QStringLiteral("<!DOCTYPE")));
        const QRegularExpression vertex(QStringLiteral("<B S=\"([0-9.]+)\\$([0-9.]+)\"/>"));
        int vertices = 0;
        for (auto it = vertex.globalMatch(wgs); it.hasNext(); ++vertices) {
            const QRegularExpressionMatch m = it.next();
            // The window is 12 to 19 degrees of longitude and, on the next line, 48.5 to 51.1 of
            // latitude. The two do not overlap, so swapped coordinates would fail.
            EXPECT_NEAR(m.captured(1).toDouble(), 15.5, 3.5); // longitude
            EXPECT_NEAR(m.captured(2).toDouble(), 49.8, 1.3); // latitude
        }
        // Compares with the vertex count of the national form. None may be lost in the conversion,
        // and any that did not match the pattern would be missed here.
        EXPECT_EQ(vertices, text.count(QStringLiteral("<B S=")));
    }

    Tgis_ForestModel back;
    TOwnerEntity backLayers;
    TLHC_XMLLoader loader;
    loader.SetLHCModel(&back);
    loader.SetLayers(&backLayers);
    loader.SetFileName(e.FileName());
    loader.DoIt();
    ASSERT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    for (const auto &[designation, geometry] : source) {
        SCOPED_TRACE(designation.toStdString());
        // A null geometry left no rings to compare, and the piece written as BZL is not looked up
        // among the stand groups.
        if (!geometry || designation.endsWith(QLatin1String("/150")))
            continue;
        // The key is cut by position: "2B2/1" gives section 2, compartment B, stand 2 and, behind
        // the slash, group 1. This holds only while the first three parts are one character each.
        // The actual units are set from the outermost inwards before the group is asked for.
        back.SetActualOddeleni(back.GetOddeleniCislo(designation.left(1).toInt()));
        back.SetActualDilec(back.GetDilecName(designation.mid(1, 1)));
        back.SetActualPorost(back.GetPorostName(designation.mid(2, 1)));
        Tgis_PorostniSkupina *group = back.GetSkupinaName(designation.section(QLatin1Char('/'), 1));
        ASSERT_TRUE(group && group->Geometry());
        auto *read = dynamic_cast<TAreaElement *>(group->Geometry());
        ASSERT_TRUE(read);
        // The group of two parts passes through this unchecked cast too, which is right only as
        // long as a multi-area is a kind of TAreaElement.
        EXPECT_EQ(maptest::AreaRingTexts(read), maptest::AreaRingTexts(static_cast<TAreaElement *>(geometry)));
        EXPECT_DOUBLE_EQ(read->GetArea(), static_cast<TAreaElement *>(geometry)->GetArea());
    }
    backLayers.FreeAll();
}

} // namespace
