// The typology inventory on small hand-made layers: stands wholly on one
// typology area, split between two, partly outside every one; the sums by
// LT and by SLT with CHS and PCHS, hectares to four decimals, and the
// workbook read back by openpyxl.

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "ReportTestSupport.h"

#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ReportsRegistration.h"
#include "gis/models/reports/t_SoupisTyp.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/overlay/tests/OverlayTestSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <map>

namespace pluvo::test {
namespace {

// Two pairs of layers, typology and stands, each with areas and their boundary lines kept apart.
// Nothing derives one from the other, so a test adds the lines itself to match the areas it
// places.
struct TypLayers {
    Owned<TEntity> typAreas{new TAreaCollection};
    Owned<TEntity> typLines{new TPolyLineCollection};
    Owned<TEntity> standAreas{new TAreaCollection};
    Owned<TEntity> standLines{new TPolyLineCollection};

    static TAreaElement *ring(double x0, double y0, double x1, double y1)
    {
        // Five points for four corners: the first is repeated to close the ring. With y pointing
        // up it runs clockwise from the lower left corner.
        return makeArea({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
    }
    void typology(double x0, double y0, double x1, double y1, const char *lt, const char *slt, const char *chs,
                  const char *pchs)
    {
        // The four texts are found by property name, so the names must be spelt as the inventory
        // reads them. An empty PCHS is still set, as an empty text and not as a missing property.
        auto *object = new TPropertyGeometryElement;
        object->SetGeometry(ring(x0, y0, x1, y1));
        auto *values = new TDynamicProperties;
        values->SetPropertyStringByName(QStringLiteral("LT"), QString::fromUtf8(lt));
        values->SetPropertyStringByName(QStringLiteral("SLT"), QString::fromUtf8(slt));
        values->SetPropertyStringByName(QStringLiteral("CHS"), QString::fromUtf8(chs));
        values->SetPropertyStringByName(QStringLiteral("PCHS"), QString::fromUtf8(pchs));
        object->SetProperties(values);
        typAreas->AddElement(object);
        // The layer's own rectangle is brought up to date after each addition. The cast is
        // unchecked and relies on the layer having been made as a TAreaCollection above.
        static_cast<TRectEntity *>(typAreas.get())->UpdateRect(object);
    }
    void stand(double x0, double y0, double x1, double y1)
    {
        // A stand carries geometry and no properties: the sums depend on its area and on the
        // typology under it.
        auto *object = new TPropertyGeometryElement;
        object->SetGeometry(ring(x0, y0, x1, y1));
        standAreas->AddElement(object);
        static_cast<TRectEntity *>(standAreas.get())->UpdateRect(object);
    }
    static void line(TEntity &layer, double x0, double y0, double x1, double y1)
    {
        auto *l = makeLine({{x0, y0}, {x1, y1}});
        layer.AddElement(l);
        static_cast<TRectEntity &>(layer).UpdateRect(l);
    }
    // The four sides of a rectangle that shares no side with another.
    static void box(TEntity &layer, double x0, double y0, double x1, double y1)
    {
        line(layer, x0, y0, x1, y0);
        line(layer, x1, y0, x1, y1);
        line(layer, x1, y1, x0, y1);
        line(layer, x0, y1, x0, y0);
    }
};

// Typology: T1 (-10..60) and T2 (60..120) over y -10..110, the same LT
// and different SLT; T4 around the lone stand S4. Stands of 100 m height:
// S1 0..50 on T1 alone, S2 50..100 over both, S3 100..140 partly on no
// typology; S4 of 12,345.6 m² on T4.
void buildTypLayers(TypLayers &l)
{
    // The typology reaches 10 m beyond the stands at the left, top and bottom, so the outer sides
    // of the two layers do not coincide there. On the right T2 stops at 120 while S3 goes on to
    // 140, which leaves a strip of 20 by 100 m without typology.
    l.typology(-10, -10, 60, 110, "3K", "3K", "25", "251");
    l.typology(60, -10, 120, 110, "3K", "3S", "25", "252");
    l.typology(190, -10, 310, 140, "1A", "1A", "01", "");
    TEntity &tl = *l.typLines;
    TypLayers::line(tl, -10, -10, 60, -10);
    TypLayers::line(tl, 60, -10, 120, -10);
    TypLayers::line(tl, -10, 110, 60, 110);
    TypLayers::line(tl, 60, 110, 120, 110);
    TypLayers::line(tl, -10, -10, -10, 110);
    // The side shared by T1 and T2 is entered once, and the top and bottom lines are split at x =
    // 60 so that they end where it meets them.
    TypLayers::line(tl, 60, -10, 60, 110);
    TypLayers::line(tl, 120, -10, 120, 110);
    TypLayers::box(tl, 190, -10, 310, 140);

    l.stand(0, 0, 50, 100);
    l.stand(50, 0, 100, 100);
    l.stand(100, 0, 140, 100);
    l.stand(200, 0, 300, 123.456);
    TEntity &sl = *l.standLines;
    for (const double x0 : {0.0, 50.0, 100.0}) {
        // The third stand is 40 m wide and the others 50 m, so the pairs are 0 to 50, 50 to 100
        // and 100 to 140.
        const double x1 = x0 == 100.0 ? 140.0 : x0 + 50.0;
        TypLayers::line(sl, x0, 0, x1, 0);
        TypLayers::line(sl, x0, 100, x1, 100);
    }
    // Four uprights serve three stands, because the sides at 50 and 100 belong to two stands each
    // and are entered once.
    for (const double x : {0.0, 50.0, 100.0, 140.0})
        TypLayers::line(sl, x, 0, x, 100);
    TypLayers::box(sl, 200, 0, 300, 123.456);
}

class SoupisTypTest : public ReportWorldTest {};

// Key -> NAM, CHS, PCHS and ARE of the summary's records.
std::map<QString, std::tuple<QString, QString, QString, double>> recordsOf(TEntity *summary)
{
    std::map<QString, std::tuple<QString, QString, QString, double>> out;
    for (TElement *r : summary->Children()) {
        auto *record = dynamic_cast<TEntity *>(r);
        auto text = [&](const char *name) {
            auto *e = dynamic_cast<TStringElement *>(record->FindElementName(QString::fromLatin1(name)));
            return e ? e->Value() : QStringLiteral("<none>");
        };
        auto *are = dynamic_cast<TFloatElement *>(record->FindElementName(QStringLiteral("ARE")));
        out[record->GetName()] = {text("NAM"), text("CHS"), text("PCHS"), are ? are->Value() : -1};
    }
    return out;
}

// Runs the stages one by one instead of through DoIt, because the sums have to be looked at
// between the overlay and the writing, which turns them into hectares.
TEST_F(SoupisTypTest, SumsByTypeAndGroupAndWritesTheWorkbook)
{
    // Declared before the tool, so the layers are destroyed after it; the tool is given plain
    // pointers to them.
    TypLayers layers;
    buildTypLayers(layers);
    TSoupisTyp tool;
    tool.SetNoProgress(true);
    tool.SetAreTYP(layers.typAreas.get());
    tool.SetLinTYP(layers.typLines.get());
    tool.SetARE_(layers.standAreas.get());
    tool.SetLIN_(layers.standLines.get());
    tool.BuildLineIndex();
    tool.ComputeOverlay();

    // Square metres while summing.
    const auto lts = recordsOf(tool.LTs());
    ASSERT_EQ(lts.size(), 3u);
    // S1 gives 5000 on T1, S2 gives 10 x 100 on T1 and 40 x 100 on T2, and S3 gives 20 x 100 on
    // T2. T1 and T2 share the LT, so the four pieces make one record of 12,000 m².
    EXPECT_NEAR(std::get<3>(lts.at(QStringLiteral("3K"))), 5000 + 1000 + 4000 + 2000, 1e-6);
    EXPECT_NEAR(std::get<3>(lts.at(QStringLiteral("1A"))), 12345.6, 1e-6);
    // The strip of S3 from x = 120 to 140 is 20 x 100 = 2000 m² on no typology. It is kept under
    // "?" with CHS "0" instead of being dropped, so the total still covers the whole stand area.
    // The tuple is compared exactly, area included.
    EXPECT_EQ(lts.at(QStringLiteral("?")), std::make_tuple(QStringLiteral("?"), QStringLiteral("0"), QString(), 2000.0));
    const auto slts = recordsOf(tool.SLTs());
    // The key joins SLT, CHS and PCHS: "3K", "25" and "251" give "3K25251", and with an empty PCHS
    // "1A" and "01" give "1A01". The area without typology makes the fourth record.
    ASSERT_EQ(slts.size(), 4u);
    EXPECT_EQ(std::get<0>(slts.at(QStringLiteral("3K25251"))), QStringLiteral("3K"));
    EXPECT_NEAR(std::get<3>(slts.at(QStringLiteral("3K25251"))), 6000, 1e-6);
    EXPECT_EQ(std::get<2>(slts.at(QStringLiteral("3S25252"))), QStringLiteral("252"));
    // T2 collects 4000 from S2 and 2000 from S3.
    EXPECT_NEAR(std::get<3>(slts.at(QStringLiteral("3S25252"))), 6000, 1e-6);
    EXPECT_NEAR(std::get<3>(slts.at(QStringLiteral("1A01"))), 12345.6, 1e-6);

    // An empty caption is replaced by the placeholder during writing, and the tool keeps the
    // replacement, as the check of Caption() shows.
    tool.SetCaption(QString());
    ASSERT_TRUE(tool.WriteWorkbook());
    EXPECT_EQ(tool.Caption(), QStringLiteral("Bez názvu..."));
    // Writing has changed the records themselves: 12,345.6 m² is 1.23456 ha, rounded to 1.2346.
    // Checks in square metres must therefore come before WriteWorkbook.
    EXPECT_DOUBLE_EQ(std::get<3>(recordsOf(tool.LTs()).at(QStringLiteral("1A"))), 1.2346);
    const QString saved = path(QStringLiteral("Typologie.xlsx"));
    ASSERT_TRUE(QFile::exists(saved));

    VOREM_READ_BACK(json, saved);
    const QJsonObject sheet = json.value(QStringLiteral("sheets")).toObject().value(QStringLiteral("Typologie")).toObject();
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    const QJsonObject formats = sheet.value(QStringLiteral("formats")).toObject();
    // A cell that was never written is absent from the JSON and reads as an empty text here. Where
    // emptiness itself matters, the checks below ask cells.contains instead.
    auto cell = [&](const QString &name) { return cells.value(name); };
    EXPECT_EQ(cell(QStringLiteral("A1")).toString(), QStringLiteral("Bez názvu..."));
    EXPECT_TRUE(formats.value(QStringLiteral("A1")).toObject().value(QStringLiteral("bold")).toBool());
    EXPECT_DOUBLE_EQ(formats.value(QStringLiteral("A1")).toObject().value(QStringLiteral("size")).toDouble(), 12);
    const QStringList header{QStringLiteral("SLT"), QStringLiteral("CHS"), QStringLiteral("PCHS"),
                             QStringLiteral("PLOCHA"), QStringLiteral("%")};
    for (int c = 0; c < 5; ++c) {
        // Gives A2 to E2: the title takes row 1 and the headings row 2.
        const QString name = QString(QChar(u'A' + c)) + u'2';
        EXPECT_EQ(cell(name).toString(), header[c]);
        EXPECT_EQ(formats.value(name).toObject().value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
    }
    // The SLT rows 3 to 6 sorted by key, then SUMA in row 7.
    std::map<QString, int> rowOf;
    // Rows are found by "SLT|PCHS" and not by position, so the checks below do not depend on the
    // sort order. Four distinct keys in four rows also show that no row is doubled or blank.
    for (int r = 3; r <= 6; ++r)
        rowOf[cell(QStringLiteral("A%1").arg(r)).toString() + u'|' + cell(QStringLiteral("C%1").arg(r)).toString()] = r;
    ASSERT_EQ(rowOf.size(), 4u);
    const int r1a = rowOf.at(QStringLiteral("1A|"));
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("D%1").arg(r1a)).toDouble(), 1.2346); // 12,345.6 m²
    EXPECT_EQ(cell(QStringLiteral("B%1").arg(r1a)).toString(), QStringLiteral("01")); // a text stays a text
    // The format shows two decimals, while the cell itself keeps the four checked above.
    EXPECT_EQ(formats.value(QStringLiteral("D%1").arg(r1a)).toObject().value(QStringLiteral("numFmt")).toString(),
              QStringLiteral("0.00"));
    EXPECT_EQ(formats.value(QStringLiteral("E%1").arg(r1a)).toObject().value(QStringLiteral("numFmt")).toString(),
              QStringLiteral("0.0%"));
    // The share is the rounded area over the rounded total, about 0.4686. Dividing the unrounded
    // hectares, 1.23456 / 2.63456, would differ by about 8e-6, far more than the tolerance allows.
    EXPECT_NEAR(cell(QStringLiteral("E%1").arg(r1a)).toDouble(), 1.2346 / 2.6346, 1e-12);
    const int unknown = rowOf.at(QStringLiteral("?|"));
    EXPECT_EQ(cell(QStringLiteral("B%1").arg(unknown)).toString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("D%1").arg(unknown)).toDouble(), 0.2);
    // The total under "PLOCHA" with its unit in its format; nothing under
    // "CHS", "PCHS" or "%".
    EXPECT_EQ(cell(QStringLiteral("A7")).toString(), QStringLiteral("SUMA"));
    // The sum of the rounded rows: 0.6 + 0.6 + 1.2346 + 0.2.
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("D7")).toDouble(), 2.6346);
    EXPECT_EQ(formats.value(QStringLiteral("D7")).toObject().value(QStringLiteral("numFmt")).toString(),
              QStringLiteral("0.00 \"ha\""));
    for (const char *c : {"B7", "C7", "E7"})
        EXPECT_FALSE(cells.contains(QString::fromLatin1(c))) << c;
    for (const char *c : {"A7", "D7"})
        EXPECT_TRUE(formats.value(QString::fromLatin1(c)).toObject().value(QStringLiteral("bold")).toBool()) << c;
    // An empty row, then the LT block: one 3K row for two SLT.
    EXPECT_FALSE(cells.contains(QStringLiteral("A8")));
    EXPECT_EQ(cell(QStringLiteral("A9")).toString(), QStringLiteral("LT"));
    // Sheet rows count from 1, so 0 can mean "not found".
    int lt3k = 0;
    for (int r = 10; r <= 12; ++r)
        if (cell(QStringLiteral("A%1").arg(r)).toString() == u"3K")
            lt3k = r;
    ASSERT_GT(lt3k, 0);
    // 12,000 m² from both SLT in one row.
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("D%1").arg(lt3k)).toDouble(), 1.2);
    EXPECT_EQ(cell(QStringLiteral("A13")).toString(), QStringLiteral("SUMA"));
    // Both blocks divide the same stand area, so their totals must agree: 1.2 + 1.2346 + 0.2.
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("D13")).toDouble(), 2.6346);
    EXPECT_FALSE(cells.contains(QStringLiteral("B13")));

    KeepRenderingWhenAsked(saved);
}

// Goes through DoIt, which runs the whole inventory and does the telling, in three cases: no
// layers at all, a total that rounds to nothing, and a person who cancels the saving.
TEST_F(SoupisTypTest, ShareOfANothingTotalIsEmptyAndMissingLayersAreTold)
{
    {
        // A tool with no layer set gives one message and leaves no workbook behind.
        TSoupisTyp tool;
        tool.SetNoProgress(true);
        tool.DoIt();
        EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Chybí vstupní parametry !")});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Typologie.xlsx"))));
    }
    // A stand of 0.4 m² rounds to 0.0000 ha: the total is 0 and the share
    // cell stays empty.
    TypLayers layers;
    layers.typology(-10, -10, 10, 10, "2B", "2B", "45", "451");
    TypLayers::box(*layers.typLines, -10, -10, 10, 10);
    // 0.4 by 1 m is 0.00004 ha, which four decimals round to zero. The share would then be 0 / 0.
    layers.stand(0, 0, 0.4, 1);
    TypLayers::box(*layers.standLines, 0, 0, 0.4, 1);
    TSoupisTyp tool;
    tool.SetNoProgress(true);
    tool.SetAreTYP(layers.typAreas.get());
    tool.SetLinTYP(layers.typLines.get());
    tool.SetARE_(layers.standAreas.get());
    tool.SetLIN_(layers.standLines.get());
    tool.SetCaption(QStringLiteral("Malý"));
    // Drops the message of the first case, so that the count below covers this run alone.
    host.clear();
    tool.DoIt();
    // The end says what was written and where, under the inventory's name.
    std::vector<port::ScriptedHost::Call> boxes;
    for (const port::ScriptedHost::Call &c : host.calls)
        if (c.kind == u"message")
            boxes.push_back(c);
    ASSERT_EQ(boxes.size(), 1u);
    // The box is titled with the inventory's fixed name and not with the caption "Malý" set above.
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Soupis typologie"));
    const QString said = QStringLiteral("Soupis typologie je zapsán do sešitu\n");
    // This has to hold before going on, because the path is cut from the text right after this
    // prefix.
    ASSERT_TRUE(boxes[0].text.startsWith(said)) << boxes[0].text.toStdString();
    // Canonical paths are compared, so native separators or a linked temporary folder make no
    // difference.
    EXPECT_EQ(QFileInfo(QDir::fromNativeSeparators(boxes[0].text.mid(said.size()))).canonicalFilePath(),
              QFileInfo(path(QStringLiteral("Typologie.xlsx"))).canonicalFilePath());
    auto wb = excel::Workbook::open(path(QStringLiteral("Typologie.xlsx")));
    // Sheets are counted from 0, but rows and columns from 1: (3, 5) is E3, the share of the first
    // record.
    excel::Sheet *s = wb->sheetAt(0);
    EXPECT_EQ(s->text(3, 1), QStringLiteral("2B"));
    EXPECT_EQ(s->number(3, 4), 0.0);
    EXPECT_EQ(s->kind(3, 5), excel::CellKind::Empty);
    // With a single record in row 3 the total follows at once in row 4.
    EXPECT_EQ(s->text(4, 1), QStringLiteral("SUMA"));

    // A person at the desktop without a project cancels the file of the
    // workbook: nothing is saved and nothing is called done.
    QFile::remove(path(QStringLiteral("Typologie.xlsx")));
    ForgetSessionWorkbooks();
    host.clear();
    host.person = true;
    // The same tool and layers wrote a workbook a moment ago, so the silence checked below cannot
    // come from missing input.
    tool.DoIt();
    host.person = false;
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Typologie.xlsx"))));
}

} // namespace
} // namespace pluvo::test
