// The annotation builder over small areas named "1", "12", "21": one text
// per area centred on it, leader lines by the frame rules, a second run
// making nothing new, a replaced area re-anchored, a removed area's text
// gone, the style switched by the leading number, and an attached text
// placed left of its linked text.

#include "../../../display/tests/DisplayTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/annotation/t_TextAnnotation.h"
#include "platform/editing/annotation/tests/AnnotationTestSupport.h"
#include "platform/editing/annotation/t_TextAnnotationFromTexts.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class TextAnnotation : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        InitExchangeModule();
        InitDisplayAnnotationsModule();
        InitAnnotationModule();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        SetServiceDirectory(dir.path());
        // Digits as boxes of 6 by 8 units with an advance of 8; style 7
        // draws them a metre a unit.
        write(QStringLiteral("Simp.LVF"), DigitBoxFontFile());
        write(QStringLiteral("Styly.txt"),
              "[STYL]\nDRUH=7\nREZIM=X\nFONT=8\nVYSKA=8\nSIRKA=1\nBARVA=3\n[END]\n"
              "[STYL]\nDRUH=9\nREZIM=X\nFONT=8\nVYSKA=16\nSIRKA=1\nBARVA=3\n[END]\n");
        device = makeBitmapDevice(400, 400, {100, 100}, 1000);
        layer = new TGeometryElementCollection;
    }
    void TearDown() override
    {
        delete layer.get();
        SetProgramFolder(QString());
        SetServiceDirectory(QString());
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A rectangular area at (x, y) named with its text, its reference
    // point in its middle.
    TTopolAreaElement *area(const QString &name, double x, double y, double side = 60, double height = 0)
    {
        auto *object = new TTopolAreaElement;
        object->SetGeometry(shape(x, y, side, height > 0 ? height : side));
        object->SetName(name);
        layer->AddElement(object);
        return object;
    }
    static TPolyLineAreaElement *shape(double x, double y, double side, double h)
    {
        auto *border = new TPolyLineElement;
        for (auto [px, py] : std::initializer_list<std::pair<double, double>>{
                 {x, y}, {x, y + h}, {x + side, y + h}, {x + side, y}, {x, y}})
            border->AddXY(px, py);
        border->RecalculateRect();
        auto *shape = new TPolyLineAreaElement;
        shape->AddPolyLine(border, true);
        shape->RecalculateRect();
        shape->SetAbsRefX(x + side / 2);
        shape->SetAbsRefY(y + h / 2);
        return shape;
    }
    // An object of squares 60 m wide with their lower left corners at the
    // points, its geometry a multi-area of them.
    TTopolAreaElement *multiArea(const QString &name, std::initializer_list<QPointF> corners)
    {
        auto *parts = new TMultiAreaElement;
        for (const QPointF &c : corners)
            parts->AddAndUpdateRect(shape(c.x(), c.y(), 60, 60));
        auto *object = new TTopolAreaElement;
        object->SetGeometry(parts);
        object->SetName(name);
        layer->AddElement(object);
        return object;
    }
    // The tool writes into an annotation layer the project holds, so that
    // the layer outlives the tool's hold on it between runs.
    template <class Tool = TCreateTextAnnotation> std::unique_ptr<Tool> tool()
    {
        auto *output = new TGeometryAnnotationCollection;
        project.AddElement(output);
        auto t = std::make_unique<Tool>();
        t->SetOutput(output);
        t->ElementClassName = QStringLiteral("TTopolAreaElement");
        t->PropertyName = QStringLiteral("Name");
        t->Style = 7;
        t->SetDevice(device.get());
        t->SetInput(layer.get());
        return t;
    }
    static std::vector<TGeometryTextAnnotation *> texts(TElement *output) { return AnnotationsIn(output); }
    static TAnnotationAbscissa *leaderOf(TGeometryTextAnnotation *a) { return LeaderOf(a); }

    // A TopoL text of style 7 starting at (x, y) in the drawn layer.
    TTopolTextElement *drawnText(const QString &wording, double x, double y)
    {
        auto *text = new TTopolTextElement;
        text->SetGeometry(new TTextElement);
        text->SetText(wording);
        text->SetCodePage(TCodePage::cpLatin2);
        text->SetTextMode(1);
        // A metre a font unit: a digit 6 by 8 m with an advance of 8.
        text->SetHeight(1);
        text->SetWidthCoef(1);
        text->SetDruh(7);
        text->SetStartPoint(new T2DCoordinate(x, y));
        drawn.AddElement(text);
        return text;
    }
    TTopolLineElement *drawnLine(QPointF from, QPointF to)
    {
        auto *poly = new TPolyLineElement;
        poly->AddXY(from.x(), from.y());
        poly->AddXY(to.x(), to.y());
        poly->RecalculateRect();
        auto *line = new TTopolLineElement;
        line->SetGeometry(poly);
        drawn.AddElement(line);
        return line;
    }
    std::unique_ptr<TCreateTextAnnotationFromTextsAndLines> fromTexts()
    {
        auto t = tool<TCreateTextAnnotationFromTextsAndLines>();
        t->SetTexts(&drawn);
        return t;
    }

    QTemporaryDir dir;
    TOwnerEntity drawn;
    std::unique_ptr<TBitmapDevice> device;
    WeakRef<TGeometryElementCollection> layer;
    TOwnerEntity project;
};

TEST_F(TextAnnotation, OneCentredTextPerAreaAndASecondRunMakesNothingNew)
{
    area(QStringLiteral("1"), 0, 0);
    area(QStringLiteral("12"), 100, 0);
    area(QStringLiteral("21"), 200, 0);
    auto builder = tool();
    builder->DoIt();
    auto all = texts(builder->Output());
    ASSERT_EQ(all.size(), 3u);
    for (TGeometryTextAnnotation *a : all) {
        const TGeometry *g = a->Anchors().at(0);
        // Centred on the area's reference point, no leader line.
        EXPECT_NEAR(a->CenterX(), g->AbsRefX(), 1e-6) << a->Text().toStdString();
        EXPECT_NEAR(a->CenterY(), g->AbsRefY(), 1e-6);
        EXPECT_FALSE(leaderOf(a));
        EXPECT_EQ(a->AbsRefX(), a->MinX());
    }
    EXPECT_NEAR(all[1]->MaxX() - all[1]->MinX(), 16, 1e-6); // "12": two advances of 8
    const WeakRef<TGeometryTextAnnotation> first(all[0]);
    const double x = all[0]->AbsRefX();
    builder->DoIt();
    all = texts(builder->Output());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], first.get());
    EXPECT_EQ(all[0]->AbsRefX(), x);
}

// Each area of a multi-area gets a label of its own that reads the text of
// the object owning the multi-area (not the multi-area's): measured with
// its width, kept by a second run with its anchor, and found again from the
// TopoL texts and lines, a moved one by its leader line.
TEST_F(TextAnnotation, EachAreaOfAMultiAreaReadsTheTextOfItsObject)
{
    TTopolAreaElement *parts = multiArea(QStringLiteral("12"), {{0, 0}, {100, 0}, {0, 100}});
    TTopolAreaElement *single = area(QStringLiteral("7"), 300, 0);
    auto builder = tool();
    builder->DoIt();
    const std::vector<TGeometryTextAnnotation *> made = texts(builder->Output());
    ASSERT_EQ(made.size(), 4u);
    std::map<TGeometry *, TGeometryTextAnnotation *> byAnchor;
    for (TGeometryTextAnnotation *a : made) {
        ASSERT_EQ(a->Anchors().size(), 1u);
        TGeometry *anchor = a->Anchors().front();
        const bool isPart = anchor != single->Geometry();
        const QString wording = isPart ? QStringLiteral("12") : QStringLiteral("7");
        EXPECT_EQ(a->Text(), wording);
        EXPECT_EQ(a->TextElement(), isPart ? static_cast<TElement *>(parts) : single);
        EXPECT_FALSE(a->MishMash());
        // A digit's advance is 8 m.
        EXPECT_NEAR(a->MaxX() - a->MinX(), 8.0 * wording.size(), 1e-9) << wording.toStdString();
        EXPECT_NEAR(a->CenterX(), anchor->AbsRefX(), 1e-9);
        byAnchor[anchor] = a;
    }
    EXPECT_EQ(byAnchor.size(), 4u);

    // The second part's label moved 60 m east, off its part: a leader line.
    auto *multi = static_cast<TEntity *>(parts->Geometry());
    TGeometryTextAnnotation *moved = byAnchor.at(ElementAs<TGeometry>(multi->Get(1)));
    moved->SetAbsRefX(moved->AbsRefX() + 60);
    moved->SetByDoubleRect({moved->MinX() + 60, moved->MinY(), moved->MaxX() + 60, moved->MaxY()});
    builder->DoIt();
    const std::vector<TGeometryTextAnnotation *> kept = texts(builder->Output());
    ASSERT_EQ(kept, made) << "a second run keeps every label";
    for (auto [anchor, a] : byAnchor) {
        EXPECT_EQ(a->Anchors(), std::vector<TGeometry *>{anchor});
        for (TElement *child : a->Children())
            EXPECT_FALSE(child->Is<TAnnotationLostAnchor>());
        EXPECT_EQ(leaderOf(a) != nullptr, a == moved);
    }

    TCreateTextsAndLinesFromTextAnnotation back;
    back.SetInput(builder->Output());
    back.SetDevice(device.get());
    back.DoIt();
    ASSERT_EQ(back.Texts()->GetCount(), 4);
    ASSERT_EQ(back.Lines()->GetCount(), 1);
    for (TEntity *made : {static_cast<TEntity *>(back.Texts()), static_cast<TEntity *>(back.Lines())})
        for (TElement *e : std::vector<TElement *>(made->Children())) {
            drawn.AddElement(e);
            made->RemoveElement(e);
        }
    auto again = fromTexts();
    again->DoIt();
    const std::vector<TGeometryTextAnnotation *> found = texts(again->Output());
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(again->TXT()->GetCount(), 0);
    for (TGeometryTextAnnotation *a : found) {
        ASSERT_EQ(a->Anchors().size(), 1u);
        TGeometryTextAnnotation *before = byAnchor.at(a->Anchors().front());
        EXPECT_TRUE(a->Visible());
        EXPECT_EQ(a->Text(), before->Text());
        EXPECT_NEAR(a->AbsRefX(), before->AbsRefX(), 1e-6);
        EXPECT_NEAR(a->AbsRefY(), before->AbsRefY(), 1e-6);
        EXPECT_EQ(leaderOf(a) != nullptr, before == moved);
    }
}

TEST_F(TextAnnotation, LeaderLinesFollowTheFrameRules)
{
    // A strip 4 m wide: the anchor (2, 30); the text "1" (8 × 8 m) starts
    // centred on it.
    area(QStringLiteral("1"), 0, 0, 4, 60);
    auto builder = tool();
    builder->DoIt();
    TGeometryTextAnnotation *a = texts(builder->Output()).at(0);
    TGeometry *g = a->Anchors().at(0);
    struct Case {
        const char *what;
        double dx, dy; // the text moved by
        bool leader;
    } cases[] = {
        {"its centre on its area", 0, 10, false},
        {"far right", 60, 0, true},
        {"right, the anchor 4.5 m left of the text", 8.5, 0, false},
        {"right, the anchor 6 m left of the text", 10, 0, true},
        {"left, the anchor 1.5 m right of the text", -5.5, 0, false},
        {"left, the anchor 2.5 m right of the text", -6.5, 0, true},
    };
    const double startX = a->AbsRefX(), startY = a->AbsRefY();
    for (const Case &c : cases) {
        const double w = a->MaxX() - a->MinX(), h = a->MaxY() - a->MinY();
        a->SetByDoubleRect({startX + c.dx, startY + c.dy, startX + c.dx + w, startY + c.dy + h});
        CheckLeaderLines(*a);
        TAnnotationAbscissa *leader = leaderOf(a);
        EXPECT_EQ(leader != nullptr, c.leader) << c.what;
        if (leader && c.leader) {
            EXPECT_EQ(a->IndexOf(leader) + 1, a->IndexOf(g)) << "the leader line stands before its anchor";
            EXPECT_EQ(leader->X1(), g->AbsRefX());
            EXPECT_EQ(leader->X2(), a->CenterX());
        }
    }
    // An attached-to text never gets its own when NoFous.
    a->SetByDoubleRect({startX + 100, startY, startX + 110, startY + 8});
    a->SetNoFous(true);
    CheckLeaderLines(*a);
    EXPECT_FALSE(leaderOf(a));
}

TEST_F(TextAnnotation, AReplacedAreaIsReanchoredAndARemovedOnesTextGoes)
{
    area(QStringLiteral("1"), 0, 0);
    TTopolAreaElement *gone = area(QStringLiteral("12"), 100, 0);
    auto builder = tool();
    builder->DoIt();
    auto all = texts(builder->Output());
    ASSERT_EQ(all.size(), 2u);
    // The first text moved away with a leader line.
    TGeometryTextAnnotation *a = all[0];
    const double w = a->MaxX() - a->MinX(), h = a->MaxY() - a->MinY();
    a->SetByDoubleRect({a->MinX() + 60, a->MinY() + 60, a->MinX() + 60 + w, a->MinY() + 60 + h});
    a->SetAbsRefX(a->MinX());
    a->SetAbsRefY(a->MinY());
    CheckLeaderLines(*a);
    ASSERT_TRUE(leaderOf(a));
    const double anchorX = leaderOf(a)->X1(), anchorY = leaderOf(a)->Y1();
    // Area "1" replaced by a new one at the same place, area "12" removed.
    layer->FreeElement(layer->Get(0));
    layer->FreeElement(gone);
    TTopolAreaElement *replacement = area(QStringLiteral("1"), 0, 0);
    const WeakRef<TGeometryTextAnnotation> kept(a);
    builder->DoIt();
    all = texts(builder->Output());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], kept.get());
    ASSERT_EQ(all[0]->Anchors().size(), 1u);
    EXPECT_EQ(all[0]->Anchors()[0], replacement->Geometry());
    ASSERT_TRUE(leaderOf(all[0]));
    EXPECT_EQ(leaderOf(all[0])->X1(), anchorX);
    EXPECT_EQ(leaderOf(all[0])->Y1(), anchorY);
}

TEST_F(TextAnnotation, TheLeadingNumberSwitchesTheStyle)
{
    struct Case {
        const char *text;
        int number;
    } numbers[] = {{"123a", 123}, {"99", 99}, {"  150", 150}, {"a1", 0}, {"", 0}};
    for (const Case &c : numbers)
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    area(QStringLiteral("123"), 0, 0);
    area(QStringLiteral("99"), 100, 0);
    auto builder = tool();
    builder->CheckStyle1 = true;
    builder->CHeckValue = 100;
    builder->Style1 = 9;
    builder->DoIt();
    auto all = texts(builder->Output());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Style(), 9);
    EXPECT_EQ(all[1]->Style(), 0);
    EXPECT_NEAR(all[0]->MaxY() - all[0]->MinY(), 16, 1e-6);
}

TEST_F(TextAnnotation, AnAttachedTextEndsLeftOfItsLinkedText)
{
    area(QStringLiteral("12"), 0, 0);
    auto numbers = tool();
    numbers->DoIt();
    auto *numberLayer = static_cast<TGeometryAnnotationCollection *>(numbers->Output());
    TGeometryTextAnnotation *number = texts(numberLayer).at(0);

    auto letters = tool();
    letters->PropertyName = QStringLiteral("Name");
    letters->SetLinkToCollection(numberLayer);
    letters->LinkDistance = 3;
    letters->DoIt();
    EXPECT_TRUE(letters->Link());
    auto all = texts(letters->Output());
    ASSERT_EQ(all.size(), 1u);
    TGeometryTextAnnotation *attached = all[0];
    EXPECT_TRUE(attached->NoFous());
    EXPECT_EQ(number->IndexOf(attached) >= 0, true);
    EXPECT_NEAR(attached->MaxX(), number->AbsRefX() - 3, 1e-6);
    EXPECT_EQ(attached->AbsRefY(), number->AbsRefY());
}

TEST_F(TextAnnotation, VisibleAnnotationsBecomeTopolTextsAndTheirLeaderLinesLines)
{
    area(QStringLiteral("12"), 0, 0);
    TTopolAreaElement *second = area(QStringLiteral("21"), 100, 0);
    area(QStringLiteral("1"), 200, 0);
    auto builder = tool();
    builder->DoIt();
    auto all = texts(builder->Output());
    ASSERT_EQ(all.size(), 3u);
    // The first text also labels the second area and stands away from both.
    TGeometryTextAnnotation *twice = all[0];
    ASSERT_TRUE(twice);
    auto *secondText = texts(builder->Output()).at(1);
    static_cast<TEntity *>(builder->Output())->FreeElement(secondText);
    twice->AddElement(second->Geometry());
    const double w = twice->MaxX() - twice->MinX(), h = twice->MaxY() - twice->MinY();
    twice->SetByDoubleRect({50, 150, 50 + w, 150 + h});
    twice->SetAbsRefX(50);
    twice->SetAbsRefY(150);
    CheckLeaderLines(*twice);
    all = texts(builder->Output());
    ASSERT_EQ(all.size(), 2u);
    all[1]->SetVisible(false);

    TCreateTextsAndLinesFromTextAnnotation back;
    back.SetInput(builder->Output());
    back.SetDevice(device.get());
    back.LineGroup = 4;
    back.LineColor = 5;
    back.LineSymbol = 6;
    back.DoIt();
    EXPECT_EQ(back.Output(), back.Texts());
    ASSERT_EQ(back.Texts()->GetCount(), 1);
    auto *text = dynamic_cast<TTopolTextElement *>(back.Texts()->Get(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("12"));
    EXPECT_EQ(text->CodePage(), cpLatin2);
    EXPECT_EQ(text->Druh(), 7);
    EXPECT_EQ(text->StartPoint()->GetX(), 50);
    EXPECT_EQ(text->StartPoint()->GetY(), 150);
    // The text carries the rectangle the annotation's text covers.
    EXPECT_NEAR(text->Geometry()->MinX(), twice->MinX(), 1e-9);
    EXPECT_NEAR(text->Geometry()->MaxX(), twice->MaxX(), 1e-9);
    EXPECT_NEAR(text->Geometry()->MaxY(), twice->MaxY(), 1e-9);
    ASSERT_EQ(back.Lines()->GetCount(), 2);
    for (TElement *e : back.Lines()->Children()) {
        auto *line = dynamic_cast<TTopolLineElement *>(e);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Druh(), 4);
        EXPECT_EQ(line->Barva(), 5);
        EXPECT_EQ(line->Znacka(), 6);
        auto *poly = dynamic_cast<TPolyLineElement *>(line->Geometry());
        ASSERT_TRUE(poly);
        EXPECT_EQ(poly->GetCoordsCount(), 2);
        EXPECT_NEAR(poly->GetX(1), twice->CenterX(), 1e-9);
    }

    // A layer without geometry gives texts only.
    static_cast<TGeometryAnnotationCollection *>(builder->Output())->SetNoGeometry(true);
    TCreateTextsAndLinesFromTextAnnotation textsOnly;
    textsOnly.SetInput(builder->Output());
    textsOnly.SetDevice(device.get());
    textsOnly.DoIt();
    EXPECT_EQ(textsOnly.Texts()->GetCount(), 1);
    EXPECT_EQ(textsOnly.Lines()->GetCount(), 0);
}

// The rules in order: a text on an area of its own text; a text on an
// area of another text reaching its own area by a drawn line (its far end
// short of the area: a quarter of its length beyond is tried); a text with
// no line next to an area of its text; a text with nothing in reach.
TEST_F(TextAnnotation, TextsAndLinesBecomeAnnotationsByTheRulesInOrder)
{
    area(QStringLiteral("1"), 0, 0);
    area(QStringLiteral("12"), 100, 0);
    TTopolAreaElement *far = area(QStringLiteral("21"), 300, 0);
    area(QStringLiteral("33"), 0, 2000);
    drawnText(QStringLiteral("1"), 25, 25);            // on its area
    drawnText(QStringLiteral("21"), 120, 25);          // on "12", a line to "21"
    drawnLine({140, 30}, {292, 30});                   // ends 8 m short of "21"
    drawnText(QStringLiteral("12"), 170, -30);         // below "12", no line
    drawnText(QStringLiteral("99"), 5000, 5000);       // nothing in reach
    TTopolLineElement *stray = drawnLine({700, 700}, {800, 800});
    auto tool = fromTexts();
    tool->DoIt();
    auto all = texts(tool->Output());
    std::map<QString, TGeometryTextAnnotation *> byText;
    for (TGeometryTextAnnotation *a : all)
        if (a->Visible())
            byText[a->Text()] = a;
    ASSERT_EQ(byText.size(), 3u);
    EXPECT_EQ(leaderOf(byText.at("1")), nullptr);
    TAnnotationAbscissa *leader = leaderOf(byText.at("21"));
    ASSERT_NE(leader, nullptr) << "the drawn line is its leader line";
    EXPECT_DOUBLE_EQ(leader->X1(), 292 + 152 / 4.0);
    EXPECT_EQ(byText.at("21")->Anchors().front(), far->Geometry());
    EXPECT_TRUE(byText.at("12")->NoFous()) << "placed by the nearest vertex";
    // "33" got no text: an invisible one; "99" stays unplaced.
    EXPECT_EQ(all.size(), 4u);
    ASSERT_EQ(tool->TXT()->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<TTopolTextElement *>(tool->TXT()->Get(0))->Text(), QStringLiteral("99"));
    ASSERT_NE(tool->NSL(), nullptr);
    EXPECT_EQ(tool->NSL()->GetCount(), 1);
    EXPECT_EQ(tool->NSL()->Get(0), stray);
}

// A label moved onto a neighbouring area of the same number, its leader
// line running from its own area to a point inside its rectangle, goes
// back to its own area with that line; a text of the neighbouring area
// near the same line, the line ending outside it, stays on the area under
// it.
TEST_F(TextAnnotation, ALineEndingInsideATextLeadsItToTheLinesArea)
{
    TTopolAreaElement *own = area(QStringLiteral("7"), 0, 0);
    TTopolAreaElement *neighbour = area(QStringLiteral("7"), 60, 0);
    drawnText(QStringLiteral("7"), 80, 25); // on the neighbour, 8 by 8 m
    drawnText(QStringLiteral("7"), 85, 45); // the neighbour's own text
    drawnLine({30, 30}, {84, 29});          // from the own area into the moved text
    auto tool = fromTexts();
    tool->DoIt();
    std::map<double, TGeometryTextAnnotation *> byX;
    for (TGeometryTextAnnotation *a : texts(tool->Output()))
        byX[a->AbsRefX()] = a;
    ASSERT_EQ(byX.size(), 2u);
    TGeometryTextAnnotation *moved = byX.at(80), *stayed = byX.at(85);
    ASSERT_EQ(moved->Anchors().size(), 1u);
    EXPECT_EQ(moved->Anchors().front(), own->Geometry());
    TAnnotationAbscissa *leader = leaderOf(moved);
    ASSERT_NE(leader, nullptr);
    EXPECT_DOUBLE_EQ(leader->X1(), 30);
    EXPECT_DOUBLE_EQ(leader->Y1(), 30);
    ASSERT_EQ(stayed->Anchors().size(), 1u);
    EXPECT_EQ(stayed->Anchors().front(), neighbour->Geometry());
    EXPECT_EQ(leaderOf(stayed), nullptr);
    EXPECT_EQ(tool->NSL()->GetCount(), 0);
}

// Two placed texts of one area compete for a leftover line leading to
// another area of the same text: the one whose centre is nearer the
// line's text end keeps it.
TEST_F(TextAnnotation, TheNearerTextKeepsAContestedLeftoverLine)
{
    area(QStringLiteral("5"), 0, 0, 60);
    area(QStringLiteral("5"), 200, 0, 60);
    drawnText(QStringLiteral("5"), 20, 25);
    drawnText(QStringLiteral("5"), 36, 12);
    drawnLine({230, 10}, {40, 10});
    auto tool = fromTexts();
    tool->FreeFous = true;
    tool->DoIt();
    int withLeader = 0;
    for (TGeometryTextAnnotation *a : texts(tool->Output()))
        if (TAnnotationAbscissa *l = leaderOf(a)) {
            ++withLeader;
            EXPECT_DOUBLE_EQ(a->AbsRefX(), 36) << "the text nearer the line's text end";
            EXPECT_DOUBLE_EQ(l->X1(), 230);
            EXPECT_EQ(a->Anchors().size(), 2u);
        }
    EXPECT_EQ(withLeader, 1);
    EXPECT_EQ(tool->NSL()->GetCount(), 0);
}

// A text whose right lower corner lies within the tolerance of the left
// lower corner of a linked layer's text of the same element continues it:
// attached, with its anchors and no leader line of its own.
TEST_F(TextAnnotation, ATextBesideALinkedTextOfTheSameElementIsAttachedToIt)
{
    area(QStringLiteral("12"), 100, 0);
    auto numbers = tool();
    numbers->DoIt();
    TGeometryTextAnnotation *k = texts(numbers->Output()).at(0);
    // Measured at the origin, then moved so that its right lower corner
    // is 1 m left of the linked text's left lower corner.
    TTopolTextElement *text = drawnText(QStringLiteral("12"), 0, 0);
    TCheckTopolTextRectangle measure;
    measure.SetDevice(device.get());
    measure.CHeckRectangle(text);
    const TGeometry *box = text->Geometry();
    const double x = k->MinX() - 1 - box->MaxX(), y = k->MinY() - box->MinY();
    text->SetStartPoint(new T2DCoordinate(x, y));
    auto tool = fromTexts();
    tool->SetLinkToCollection(dynamic_cast<TGeometryElementCollection *>(numbers->Output()));
    tool->DoIt();
    std::vector<TGeometryTextAnnotation *> made = texts(tool->Output());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->Linked());
    EXPECT_GE(k->IndexOf(made[0]), 0);
    EXPECT_TRUE(made[0]->NoFous());
    EXPECT_EQ(made[0]->Anchors(), k->Anchors());
    EXPECT_EQ(leaderOf(made[0]), nullptr);
    EXPECT_EQ(tool->TXT()->GetCount(), 0);
}

} // namespace
