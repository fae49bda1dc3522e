// The divider, the measuring tools and the area-forming editor in the map
// window, and the XOR drawing of every editor: drawn twice it leaves the
// picture as it was; a drawn state of the line editor matches its golden
// picture.

#include "platform/core/world/e_World.h"
#include "platform/editing/editors/t_AreaEditors.h"
#include "platform/editing/editors/t_MeasureTools.h"
#include "platform/editing/editors/t_PolyLineDivider.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/display/Canvas.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include "platform/geometry/areas/t_AreasFromLines.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <geos_c.h>

#include <memory>

namespace pluvo::test {
namespace {

// ------------------------------------------------------------- divider

class DividerTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        line = MakeLine({{100, 400}, {300, 500}, {500, 400}});
        layer->AddAndUpdateRect(line);
        divider = new TPolyLineDivider;
        divider->SetPixelTolerance(3);
        divider->SetLevelName(QStringLiteral("DATA.Linie"));
        activate(divider);
    }
    WeakRef<TPolyLineElement> line;
    WeakRef<TPolyLineDivider> divider;
};

TEST_F(DividerTest, ALineOfThreeVerticesSplitsAtTheMiddleIntoTwoLinesOfTwo)
{
    input->click(px(200, 450));
    ASSERT_EQ(divider->EditorStatus(), gesSetup);
    EXPECT_GE(layer->IndexOf(line.get()), 0) << "the line stays in its layer while it is divided";
    input->move(px(310, 480));
    EXPECT_EQ(divider->ActualPointIndex(), 1);
    input->click(px(310, 480));
    EXPECT_EQ(divider->EditorStatus(), gesSelect);
    ASSERT_EQ(layer->GetCount(), 2);
    ASSERT_TRUE(line.get());
    ASSERT_EQ(line->GetCoordsCount(), 2);
    EXPECT_EQ(line->GetX(0), 300);
    EXPECT_EQ(line->GetX(1), 500);
    auto *start = dynamic_cast<TPolyLineElement *>(layer->Get(layer->Get(0) == line.get() ? 1 : 0));
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->GetCoordsCount(), 2);
    EXPECT_EQ(start->GetX(0), 100);
    EXPECT_EQ(start->GetX(1), 300);
    EXPECT_EQ(start->GetY(1), 500);
}

TEST_F(DividerTest, ARightClickInTheSetupLeavesTheLineAsItWas)
{
    input->click(px(200, 450));
    ASSERT_EQ(divider->EditorStatus(), gesSetup);
    input->click(px(310, 480), mbRight);
    EXPECT_EQ(divider->EditorStatus(), gesSelect);
    EXPECT_EQ(layer->GetCount(), 1);
    EXPECT_EQ(line->GetCoordsCount(), 3);
    EXPECT_GE(layer->IndexOf(line.get()), 0);
}

// ------------------------------------------------------- measuring tools

class MeasureTest : public EditorWindowTest {};

TEST_F(MeasureTest, LengthAndAreaFollowTheClicksAndARightClickStartsAgain)
{
    QLocale::setDefault(QLocale::c());
    auto *length = new TMeasureLengthTool;
    activate(length);
    input->click(px(100, 100));
    EXPECT_EQ(length->Length(), 0);
    input->click(px(400, 100));
    EXPECT_DOUBLE_EQ(length->Length(), 300);
    EXPECT_DOUBLE_EQ(length->LastLength(), 300);
    input->click(px(400, 500));
    EXPECT_DOUBLE_EQ(length->Length(), 700);
    EXPECT_DOUBLE_EQ(length->LastLength(), 400);
    EXPECT_DOUBLE_EQ(length->Area(), 60000) << "a clockwise ring measures positive";
    input->click(px(200, 200), mbRight);
    EXPECT_EQ(length->Length(), 0);
    EXPECT_EQ(length->PolyElement()->GetCoordsCount(), 0);
    length->On_DeActivate();
    EXPECT_EQ(length->PolyElement()->GetCoordsCount(), 0);
}

TEST_F(MeasureTest, TheMonitorCaptionFormatsTheValueWithItsPatternAndUnit)
{
    QLocale::setDefault(QLocale::c());
    struct Case {
        const char *text;
        bool area;
        const char *pattern;
        bool ha;
        const char *caption;
    };
    const Case cases[] = {
        {"12345.6:3", true, "0.00", true, "Plocha 1.23 ha"},
        {"12345.6:3", true, "", false, "Plocha 12345.6 m2"},
        {"12.5:2", false, "0.0##", false, "Délka 12.5 m"},
        {"1234567.891:2", false, "#,##0.00", false, "Délka 1,234,567.89 m"},
        {"nic:2", false, "0", false, "Délka 0 m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeasureCaption(QString::fromUtf8(c.text), c.area,
                                 c.area ? QStringLiteral("Plocha") : QStringLiteral("Délka"),
                                 QString::fromLatin1(c.pattern), c.ha),
                  QString::fromUtf8(c.caption))
            << c.text << " " << c.pattern;
}

// ---------------------------------------------------- area-forming editor

class AreaEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        AddSplitSquare(layer.get());
        areas = new TGeometryElementCollection;
        areas->SetName(QStringLiteral("Plochy"));
        static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")))->AddElement(areas);
        editor = new TPolyLineAreaEditorNoFrame;
        editor->SetLinesLevel(QStringLiteral("DATA.Linie"));
        editor->SetOldAreasLevel(QStringLiteral("DATA.Plochy"));
        dialog = new AnsweringDialog;
        // Store wraps a new area in a map object filled in colour 3, named
        // and filed in the unit when there is one (as a stand group in its
        // stand); an existing one is handed back as it came.
        dialog->answer = [this](AnsweringDialog &d) {
            if (answer == 1 && !d.Output()) {
                auto *object = new TTopolAreaElement;
                object->SetBarva(3);
                object->SetZnacka(1);
                object->SetGeometry(dynamic_cast<TGeometry *>(d.Input()));
                object->SetName(unitName);
                if (TEntity *in = unit.get())
                    in->AddElement(object);
                d.SetOutput(object);
            }
            return answer;
        };
        editor->SetDialog(dialog);
        activate(editor);
    }
    WeakRef<TGeometryElementCollection> areas;
    WeakRef<TPolyLineAreaEditorNoFrame> editor;
    WeakRef<AnsweringDialog> dialog;
    int answer = 1;
    QString unitName;
    WeakRef<TEntity> unit;
};

// The areas GEOS polygonizes the lines of the layer into.
std::vector<double> geosPolygonAreas(TEntity *lines)
{
    GEOSContextHandle_t geos = GEOS_init_r();
    std::vector<GEOSGeometry *> parts;
    for (TElement *e : lines->Children())
        if (auto *line = dynamic_cast<TPolyLineElement *>(e)) {
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos, unsigned(line->GetCoordsCount()), 2);
            for (int i = 0; i < line->GetCoordsCount(); ++i) {
                GEOSCoordSeq_setX_r(geos, seq, unsigned(i), line->GetX(i));
                GEOSCoordSeq_setY_r(geos, seq, unsigned(i), line->GetY(i));
            }
            parts.push_back(GEOSGeom_createLineString_r(geos, seq));
        }
    GEOSGeometry *collection =
        GEOSGeom_createCollection_r(geos, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    GEOSGeometry *noded = GEOSUnaryUnion_r(geos, collection);
    const GEOSGeometry *input[] = {noded};
    GEOSGeometry *polygons = GEOSPolygonize_r(geos, input, 1);
    std::vector<double> out;
    for (int i = 0; i < GEOSGetNumGeometries_r(geos, polygons); ++i) {
        double a = 0;
        GEOSArea_r(geos, GEOSGetGeometryN_r(geos, polygons, i), &a);
        out.push_back(a);
    }
    GEOSGeom_destroy_r(geos, polygons);
    GEOSGeom_destroy_r(geos, noded);
    GEOSGeom_destroy_r(geos, collection);
    GEOS_finish_r(geos);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(AreaEditorTest, TheFormedAreasAgreeWithGeosPolygonizeOfTheSameLines)
{
    ASSERT_NE(editor->NewAreas(), nullptr);
    std::vector<double> formed;
    for (TElement *e : editor->NewAreas()->Children())
        if (auto *area = dynamic_cast<TAreaElement *>(e); area && !area->IsHole())
            formed.push_back(std::abs(area->GetArea()));
    std::sort(formed.begin(), formed.end());
    const std::vector<double> reference = geosPolygonAreas(layer.get());
    ASSERT_EQ(formed.size(), reference.size());
    for (size_t i = 0; i < formed.size(); ++i)
        EXPECT_NEAR(formed[i], reference[i], 1e-6);
}

TEST_F(AreaEditorTest, AClickInARingStoresANewAreaAndAClickInItDeletesIt)
{
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 1);
    ASSERT_EQ(areas->GetCount(), 1);
    auto *object = dynamic_cast<TGeometryElement *>(areas->Get(0));
    ASSERT_NE(object, nullptr);
    auto *area = dynamic_cast<TAreaElement *>(object->Geometry());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(std::abs(area->GetArea()), 80000, 1e-6);
    EXPECT_TRUE(area->XYIsInside(200, 300));
    EXPECT_FALSE(area->XYIsInside(400, 300));
    for (TElement *e : layer->Children())
        EXPECT_GE(layer->IndexOf(e), 0);
    EXPECT_EQ(layer->GetCount(), 7) << "the lines stay in their layer";

    answer = 3;
    input->click(px(200, 300));
    EXPECT_EQ(dialog->runs, 2);
    EXPECT_EQ(areas->GetCount(), 0);
}

// An area deleted by its dialog (result 3) leaves the map: the layer of
// stands beside the areas layer draws it too, one stand as its whole
// geometry (that stand leaves the layer, kept by the editor without the
// area), another as one part of two (the other part stays, its box shrinks
// to it). An object outside the map's layers sharing it, as a check's error
// element does, keeps it. The area formed again is drawn as before only
// when it is the same unit (a map object of the name, filed in the same
// unit) at the same place: another name, another unit or another ring
// bring nothing back, the new object drawn as the dialog made it; then the
// stand is in its layer again with the new area, the other stand has both
// parts, the area its reference point and the object its own codes (not
// drawn itself, as before).
TEST_F(AreaEditorTest, ADeletedAreaLeavesTheObjectsBesideThatDrawItAndTheyComeBackWhenItsUnitIsFormedThereAgain)
{
    TEntity *data = static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")));
    auto *stand = new TEntity;
    stand->SetName(QStringLiteral("Porost 1A1"));
    World()->AddElement(stand);
    auto *otherStand = new TEntity;
    otherStand->SetName(QStringLiteral("Porost 1A2"));
    World()->AddElement(otherStand);
    unit = stand;
    unitName = QStringLiteral("1");
    input->click(px(200, 300));
    ASSERT_EQ(areas->GetCount(), 1);
    auto *object = dynamic_cast<TGeometryElement *>(areas->Get(0));
    ASSERT_NE(object, nullptr);
    const WeakRef<TAreaElement> area(dynamic_cast<TAreaElement *>(object->Geometry()));
    ASSERT_TRUE(area);
    area->SetAbsRefX(150);
    area->SetAbsRefY(420);
    // Not drawn itself: the stands beside draw it.
    ElementAs<TTopolAreaElement>(object)->SetBarva(7);
    ElementAs<TTopolAreaElement>(object)->SetZnacka(0);
    auto *stands = new TGeometryElementCollection;
    stands->SetName(QStringLiteral("Porosty"));
    data->AddElement(stands);
    auto *whole = new TGeometryElement;
    whole->SetName(QStringLiteral("1A1"));
    whole->SetGeometry(area.get());
    stands->AddAndUpdateRect(whole);
    auto *beside = new TAreaElement;
    for (const QPointF &p : {QPointF(600, 100), QPointF(700, 100), QPointF(700, 200), QPointF(600, 200), QPointF(600, 100)})
        beside->AddXY(p.x(), p.y());
    beside->RecalculateRect();
    auto *multi = new TMultiAreaElement;
    multi->AddElement(area.get());
    multi->AddElement(beside);
    multi->ResetAndUpdate();
    auto *twoParts = new TGeometryElement;
    twoParts->SetGeometry(multi);
    stands->AddAndUpdateRect(twoParts);
    auto outside = std::make_unique<TGeometryElementCollection>();
    auto *error = new TGeometryElement;
    error->SetGeometry(area.get());
    outside->AddElement(error);
    const WeakRef<TGeometryElement> wholeStand(whole), partsStand(twoParts), errorElement(error);

    answer = 3;
    input->click(px(200, 300));
    EXPECT_EQ(areas->GetCount(), 0);
    ASSERT_TRUE(wholeStand) << "kept by the editor";
    EXPECT_LT(stands->IndexOf(whole), 0) << "the stand drawing the whole area leaves its layer";
    EXPECT_EQ(whole->Geometry(), nullptr);
    ASSERT_TRUE(partsStand);
    ASSERT_EQ(multi->GetCount(), 1);
    EXPECT_EQ(multi->Get(0), beside);
    EXPECT_NEAR(multi->MinX(), 600, 1e-9);
    ASSERT_TRUE(errorElement);
    EXPECT_EQ(error->Geometry(), area.get()) << "the error element keeps what it reports";
    EXPECT_EQ(stands->GetCount(), 1);

    const struct {
        const char *what;
        const char *name;
        TEntity *in;
        QPointF at;
    } others[] = {
        {"another name", "2", stand, {200, 300}},
        {"another unit", "1", otherStand, {200, 300}},
        {"another ring", "1", stand, {400, 300}},
    };
    for (const auto &o : others) {
        SCOPED_TRACE(o.what);
        unitName = QString::fromLatin1(o.name);
        unit = o.in;
        answer = 1;
        input->click(px(o.at.x(), o.at.y()));
        ASSERT_EQ(areas->GetCount(), 1);
        EXPECT_EQ(stands->GetCount(), 1) << "nothing comes back";
        EXPECT_EQ(ElementAs<TTopolAreaElement>(areas->Get(0))->Znacka(), 1) << "drawn as the dialog made it";
        EXPECT_EQ(multi->GetCount(), 1);
        answer = 3;
        input->click(px(o.at.x(), o.at.y()));
        ASSERT_EQ(areas->GetCount(), 0);
    }

    unitName = QStringLiteral("1");
    unit = stand;
    answer = 1;
    input->click(px(200, 300));
    ASSERT_EQ(areas->GetCount(), 1);
    auto *again = dynamic_cast<TGeometryElement *>(areas->Get(0));
    ASSERT_NE(again, nullptr);
    auto *formed = dynamic_cast<TAreaElement *>(again->Geometry());
    ASSERT_NE(formed, nullptr);
    ASSERT_TRUE(wholeStand);
    EXPECT_GE(stands->IndexOf(whole), 0) << "the stand is in its layer again";
    EXPECT_EQ(whole->Geometry(), formed);
    EXPECT_EQ(whole->GetName(), QStringLiteral("1A1"));
    ASSERT_EQ(multi->GetCount(), 2);
    EXPECT_GE(multi->IndexOf(formed), 0);
    EXPECT_NEAR(multi->MinX(), 100, 1e-9);
    EXPECT_EQ(stands->GetCount(), 2);
    EXPECT_DOUBLE_EQ(formed->AbsRefX(), 150);
    EXPECT_DOUBLE_EQ(formed->AbsRefY(), 420);
    EXPECT_EQ(ElementAs<TTopolAreaElement>(again)->Barva(), 7) << "its own codes as before";
    EXPECT_EQ(ElementAs<TTopolAreaElement>(again)->Znacka(), 0);
    EXPECT_DOUBLE_EQ(stands->MinX(), 100);

    // Deleted and formed once more, it comes back once more.
    answer = 3;
    input->click(px(200, 300));
    EXPECT_LT(stands->IndexOf(whole), 0);
    answer = 1;
    input->click(px(200, 300));
    EXPECT_GE(stands->IndexOf(whole), 0);
}

TEST_F(AreaEditorTest, AClickOutsideEveryRingChoosesNothing)
{
    input->click(px(700, 300));
    EXPECT_EQ(dialog->runs, 0);
    EXPECT_EQ(areas->GetCount(), 0);
}

// Stored areas lying over each other: a click opens the smallest one under
// it, whatever their order in the layer; a click only the larger one
// covers opens that one.
TEST_F(AreaEditorTest, AClickOpensTheSmallestStoredAreaUnderIt)
{
    const auto stored = [this](double x0, double y0, double x1, double y1) {
        auto *ring = new TAreaElement;
        for (const QPointF &p : {QPointF(x0, y0), QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1), QPointF(x0, y0)})
            ring->AddXY(p.x(), p.y());
        ring->RecalculateRect();
        auto *object = new TGeometryElement;
        object->SetGeometry(ring);
        areas->AddAndUpdateRect(object);
        return object;
    };
    TGeometryElement *whole = stored(100, 100, 500, 500);
    TGeometryElement *left = stored(100, 100, 300, 500);
    std::vector<const TElement *> opened;
    dialog->answer = [&opened](AnsweringDialog &d) {
        opened.push_back(d.Output());
        return 0;
    };
    input->click(px(200, 300));
    input->click(px(400, 300));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], left);
    EXPECT_EQ(opened[1], whole);
}

// The areas as their border lines, in the order formed; a hole's lines
// end with none.
std::vector<std::vector<const TElement *>> bordersOf(const TEntity *areas)
{
    std::vector<std::vector<const TElement *>> out;
    if (areas)
        for (const TElement *e : areas->Children()) {
            std::vector<const TElement *> lines;
            if (auto *area = dynamic_cast<const TAreaElement *>(e)) {
                for (const TElement *line : area->Children())
                    lines.push_back(line);
                if (area->IsHole())
                    lines.push_back(nullptr);
            }
            out.push_back(lines);
        }
    return out;
}

// On activation the editor forms the areas of the layer's lines over the
// view, from the layer itself when every line is in view and the layer's
// box is theirs: the areas are those a collection of the lines in view
// gives, in the same order. A grid of 10 × 10 squares has line ends
// enough for the line-end tree to divide, so that a run over another box
// would make other cells and another order.
TEST_F(EditorWindowTest, AreasFormedOnActivationAreThoseOfTheLinesInView)
{
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j < 10; ++j) {
            layer->AddAndUpdateRect(MakeLine({{100.0 + 30 * j, 100.0 + 30 * i}, {130.0 + 30 * j, 100.0 + 30 * i}}));
            layer->AddAndUpdateRect(MakeLine({{100.0 + 30 * i, 100.0 + 30 * j}, {100.0 + 30 * i, 130.0 + 30 * j}}));
        }
    auto *areas = new TGeometryElementCollection;
    areas->SetName(QStringLiteral("Plochy"));
    static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")))->AddElement(areas);
    auto *editor = new TPolyLineAreaEditorNoFrame;
    editor->SetLinesLevel(QStringLiteral("DATA.Linie"));
    editor->SetOldAreasLevel(QStringLiteral("DATA.Plochy"));
    activate(editor);
    const TDoubleRect view = editor->Device()->Projection()->GetModelView();
    ASSERT_LT(view.MaxX, 2000);
    struct Case {
        const char *what;
        bool boxBeyondItsLines;
        bool linesBeyondTheView;
    };
    const Case cases[] = {
        {"every line in view, the layer's box theirs", false, false},
        {"every line in view, the layer's box beyond them", true, false},
        {"lines beyond the view", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.linesBeyondTheView) {
            layer->AddAndUpdateRect(MakeLine({{2000, 100}, {2100, 100}, {2100, 200}, {2000, 100}}));
            layer->AddAndUpdateRect(MakeLine({{100, 100}, {2000, 100}}));
        }
        layer->ResetAndUpdate();
        if (c.boxBeyondItsLines)
            layer->GetRect()->UpdateByXY(900, 700);
        editor->PrepareAreas();
        ASSERT_NE(editor->NewAreas(), nullptr);
        const auto formed = bordersOf(editor->NewAreas());
        auto work = std::make_unique<TRectEntity>();
        for (TElement *e : layer->Children())
            if (auto *line = dynamic_cast<TRectEntity *>(e);
                line && line->IsValid() && line->IsOverRegion(view.MinX, view.MinY, view.MaxX, view.MaxY))
                work->AddAndUpdateRect(line);
        TAreasFromClearLines former;
        former.SetNoProgress(true);
        former.SetInput(work.get());
        former.DoIt();
        const auto expected = bordersOf(dynamic_cast<TEntity *>(former.Output()));
        EXPECT_GE(formed.size(), 100u);
        EXPECT_EQ(formed, expected);
    }
}

// ------------------------------------------------------------ XOR drawing

class XorDrawingTest : public EditorWindowTest {};

TEST_F(XorDrawingTest, EveryEditorsDrawingTwiceLeavesThePictureAsItWas)
{
    TPolyLineElement *line = MakeLine({{100, 400}, {300, 500}, {500, 400}, {700, 450}});
    layer->AddAndUpdateRect(line);
    auto *lineEditor = new TPolyLineEditorNoFrame;
    lineEditor->SetPixelTolerance(3);
    lineEditor->SetLevelName(QStringLiteral("DATA.Linie"));
    activate(lineEditor);
    input->click(px(200, 450));
    ASSERT_EQ(lineEditor->PolyElement(), line);
    input->click(px(500, 400)); // vertex 2 current

    auto check = [&](TGraphicEditor *editor, const char *what) {
        SCOPED_TRACE(what);
        input->pump();
        const QImage before = picture();
        editor->XORDraw();
        const QImage drawn = picture();
        EXPECT_NE(drawn, before) << "the drawing shows something";
        editor->XORDraw();
        EXPECT_EQ(picture(), before);
    };
    check(lineEditor, "line editor");

    auto *shape = new TShapeEditor;
    shape->SetDevice(window->ImageDevice());
    for (QPointF p : {QPointF(100, 100), QPointF(300, 100), QPointF(300, 300)})
        shape->PolyElement()->AddXY(p.x(), p.y());
    check(shape, "shape editor");
    delete shape;

    auto *area = new TMeasureAreaTool;
    area->SetDevice(window->ImageDevice());
    area->SetUsePattern(true);
    for (QPointF p : {QPointF(600, 100), QPointF(900, 100), QPointF(900, 300)})
        area->PolyElement()->AddXY(p.x(), p.y());
    check(area, "area measure");
    delete area;
}

TEST_F(XorDrawingTest, TheLineEditorsDrawingMatchesItsGoldenPicture)
{
    TPolyLineElement *line = MakeLine({{100, 400}, {300, 500}, {500, 400}});
    layer->AddAndUpdateRect(line);
    auto *lineEditor = new TPolyLineEditorNoFrame;
    lineEditor->SetPixelTolerance(3);
    lineEditor->SetLevelName(QStringLiteral("DATA.Linie"));
    activate(lineEditor);
    input->click(px(200, 450));
    input->click(px(300, 500));
    input->pump();
    // The editor's drawing alone: drawn on a white page of its own.
    TCanvas *canvas = window->ImageDevice()->Canvas();
    canvas->Finish();
    QImage *shown = window->ImageDevice()->Bitmap();
    shown->fill(Qt::white);
    lineEditor->XORDraw();
    canvas->Finish();
    const QImage drawn = shown->copy(QRect(px(100, 400).x() - 20, px(300, 500).y() - 20, 200, 120));
    lineEditor->XORDraw();
    canvas->Finish();
    const QString golden = QStringLiteral(VOREM_EDITORS_TEST_DATA "/line-editor.png");
    if (qEnvironmentVariableIsSet("VOREM_WRITE_GOLDEN"))
        drawn.save(golden);
    const QImage expected(golden);
    ASSERT_FALSE(expected.isNull()) << golden.toStdString();
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace pluvo::test
