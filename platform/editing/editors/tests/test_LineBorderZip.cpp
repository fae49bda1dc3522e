// The line-border zip through the map window's input: node and vertex picks
// in either order, the shortest of several lines between two nodes, lines
// at a moved node following it, and the refusals.

#include "platform/editing/editors/t_NodeEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

using Points = std::vector<QPointF>;

// First border (layer "Linie"): the line A from (100, 300) to (500, 300)
// with three inner vertices, a longer line B between the same nodes and a
// line C going on from (500, 300). Second border (layer "Hranice"): the line
// D from (110, 280) to (490, 280) and a closed ring E.
class LineBorderZipTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        a = MakeLine({{100, 300}, {200, 310}, {300, 290}, {400, 305}, {500, 300}});
        b = MakeLine({{100, 300}, {300, 450}, {500, 300}});
        c = MakeLine({{500, 300}, {600, 300}});
        for (TPolyLineElement *line : {a.get(), b.get(), c.get()})
            layer->AddAndUpdateRect(line);
        auto *data = dynamic_cast<TEntity *>(layer->GetOwnerEntity(0));
        ASSERT_NE(data, nullptr);
        auto *second = new TRectEntity;
        second->SetName(QStringLiteral("Hranice"));
        data->AddElement(second);
        d = MakeLine({{110, 280}, {200, 290}, {300, 280}, {400, 285}, {490, 280}});
        second->AddAndUpdateRect(d.get());
        second->AddAndUpdateRect(MakeLine({{650, 500}, {750, 500}, {750, 600}, {650, 500}}));
        zip = new TLineBorderZip;
        zip->SetName(QStringLiteral("Zip"));
        zip->SetPixelTolerance(4);
        zip->SetLevelName(QStringLiteral("DATA.Linie"));
        zip->SetLevel1Name(QStringLiteral("DATA.Hranice"));
    }
    void clickAt(QPointF at, int button = mbLeft)
    {
        input->move(px(at.x(), at.y()));
        input->click(px(at.x(), at.y()), button);
    }
    static Points verticesOf(const TPolyLineElement *line)
    {
        Points out;
        for (int i = 0; i < line->GetCoordsCount(); ++i)
            out.emplace_back(line->GetX(i), line->GetY(i));
        return out;
    }

    WeakRef<TPolyLineElement> a, b, c, d;
    WeakRef<TLineBorderZip> zip;
};

TEST_F(LineBorderZipTest, PicksInEitherOrderZipTheFirstBorderOntoTheSecond)
{
    const Points whole{{110, 280}, {200, 290}, {300, 280}, {400, 285}, {490, 280}};
    const Points middle{{100, 300}, {200, 290}, {300, 280}, {400, 285}, {500, 300}};
    struct Case {
        const char *what;
        Points picks; // 11, 21, 12, 22
        Points expected;
    };
    const std::vector<Case> cases{
        {"nodes", {{100, 300}, {110, 280}, {500, 300}, {490, 280}}, whole},
        {"nodes backwards", {{500, 300}, {490, 280}, {100, 300}, {110, 280}}, whole},
        {"vertices", {{200, 310}, {200, 290}, {400, 305}, {400, 285}}, middle},
        {"vertices backwards", {{400, 305}, {400, 285}, {200, 310}, {200, 290}}, middle},
    };
    const Points original = verticesOf(a.get());
    const Points originalB = verticesOf(b.get()), originalC = verticesOf(c.get());
    activate(zip.get());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the original lines.
        a->FreeAll();
        for (const QPointF &p : original)
            a->AddXY(p.x(), p.y());
        b->SetX(0, originalB.front().x());
        b->SetY(0, originalB.front().y());
        b->SetX(2, originalB.back().x());
        b->SetY(2, originalB.back().y());
        c->SetX(0, originalC.front().x());
        c->SetY(0, originalC.front().y());
        for (TPolyLineElement *line : {a.get(), b.get(), c.get()})
            line->RecalculateRect();
        zip->On_DeActivate();
        zip->On_Activate();
        for (int i = 0; i < 4; ++i) {
            clickAt(k.picks[size_t(i)]);
            EXPECT_EQ(zip->SelStatus(), i + 2) << "pick " << i;
        }
        clickAt({900, 700});
        EXPECT_EQ(zip->SelStatus(), 1);
        EXPECT_EQ(verticesOf(a.get()), k.expected);
        EXPECT_EQ(verticesOf(d.get()), whole) << "the second border does not change";
        if (k.expected == whole) {
            // The line between the moved nodes that was not zipped ends at
            // their new places, and so does the line going on.
            EXPECT_EQ(verticesOf(b.get()).front(), QPointF(110, 280));
            EXPECT_EQ(verticesOf(b.get()).back(), QPointF(490, 280));
            EXPECT_EQ(verticesOf(c.get()).front(), QPointF(490, 280));
            EXPECT_NEAR(a->MinY(), 280, 1e-9) << "the zipped line's box is recomputed";
        }
    }
}

TEST_F(LineBorderZipTest, BothSecondPicksOnOneVertexAreRefused)
{
    activate(zip.get());
    const Points before = verticesOf(a.get());
    for (const QPointF &p : Points{{200, 310}, {650, 500}, {400, 305}, {650, 500}})
        clickAt(p);
    ASSERT_EQ(zip->SelStatus(), 5);
    clickAt({900, 700});
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Select Error: Point"))) << host.messages().join('|').toStdString();
    EXPECT_EQ(verticesOf(a.get()), before);
    EXPECT_EQ(zip->SelStatus(), 1);
}

TEST_F(LineBorderZipTest, ASecondPointOffTheFirstLineCannotBePicked)
{
    activate(zip.get());
    clickAt({200, 310});
    clickAt({200, 290});
    clickAt({300, 450}); // a vertex of B, not of A
    EXPECT_EQ(zip->SelStatus(), 3);
    clickAt({900, 700}); // empty space keeps the step
    EXPECT_EQ(zip->SelStatus(), 3);
    clickAt({900, 700}, mbRight);
    EXPECT_EQ(zip->SelStatus(), 1);
    EXPECT_EQ(zip->L1(), nullptr);
}

TEST_F(LineBorderZipTest, AQuadtreeNotBuiltFindsNothingAndOnlyLevelKeepsToTheFirstLayer)
{
    zip->SetLevel1Name(QStringLiteral("DATA.Neni"));
    activate(zip.get());
    EXPECT_EQ(zip->Node1QT(), nullptr);
    clickAt({100, 300});
    ASSERT_EQ(zip->SelStatus(), 2);
    clickAt({100, 300}); // the finder's last answer is no hit in the missing tree
    EXPECT_EQ(zip->SelStatus(), 2);
    EXPECT_EQ(zip->SelEStatus(), ness_None);

    zip->On_DeActivate();
    zip->SetLevel1Name(QStringLiteral("DATA.Hranice"));
    zip->SetOnlyLevel(true);
    zip->On_Activate();
    ASSERT_NE(zip->Node1QT(), nullptr);
    clickAt({110, 280});
    EXPECT_EQ(zip->SelStatus(), 1) << "the second layer is not offered first";
    zip->SetOnlyLevel(false);
    clickAt({110, 280});
    EXPECT_EQ(zip->SelStatus(), 2);
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

TEST_F(LineBorderZipTest, PickMarksAndLabelsDrawnTwiceLeaveThePicture)
{
    activate(zip.get());
    for (const QPointF &p : Points{{200, 310}, {200, 290}, {400, 305}})
        clickAt(p);
    input->pump();
    const QImage before = picture();
    zip->XORDraw();
    EXPECT_NE(picture(), before);
    zip->XORDraw();
    EXPECT_EQ(picture(), before);
}

} // namespace
} // namespace pluvo::test
