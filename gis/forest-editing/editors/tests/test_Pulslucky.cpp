// The half-loop pair editor in a map window: pairs placed by clicks on the
// DET lines, the smallest distance between the two points, a pair dropped
// by another button, and pairs and lone points deleted after the question.

#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_Pulslucky.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pluvo::test {

class PulsluckyTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InitExchangeModule();
        InitForestEditorsModule();
        auto *data = static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")));
        points = new TGeometryElementCollection;
        points->SetName(QStringLiteral("SLU"));
        data->AddElement(points.get());
    }

    void start(double minDistance = 0)
    {
        editor = new TPulslucky;
        editor->SetName(QStringLiteral("PULSLU"));
        editor->SetDetLevel(QStringLiteral("DATA.Linie"));
        editor->SetSLULevel(QStringLiteral("DATA.SLU"));
        editor->SetSlucka(5);
        editor->SetGroup(40);
        editor->SetMinDistance(minDistance);
        activate(editor);
    }

    TTopolPointElement *plant(double x, double y, int presnost)
    {
        auto *geometry = new TPointElement;
        geometry->SetMinX(x);
        geometry->SetMinY(y);
        auto *point = new TTopolPointElement;
        point->SetGeometry(geometry);
        point->SetPresnost(quint8(presnost));
        points->AddAndUpdateRect(point);
        return point;
    }

    TTopolPointElement *point(int i) const { return dynamic_cast<TTopolPointElement *>(points->Get(i)); }
    static double xOf(TTopolPointElement *p) { return p->Geometry()->MinX(); }
    static double angleOf(TTopolPointElement *p) { return p->Geometry()->Angle(); }

    // A click on the line left of x = 100, a move off every line, a click
    // near the line right of it: a pair across the gap.
    void placePair()
    {
        input->click(px(96, 300));
        EXPECT_EQ(editor->SluckovaniStatus(), ssFirst);
        input->move(px(300, 300));
        EXPECT_EQ(editor->SluckovaniStatus(), ssSecond);
        input->click(px(106, 300));
    }

    WeakRef<TGeometryElementCollection> points;
    WeakRef<TPulslucky> editor;
};

TEST_F(PulsluckyTest, PairsCloserThanTheSmallestDistanceAreRefused)
{
    struct Case {
        double gap;
        bool stored;
    };
    for (const Case c : {Case{1.999, false}, Case{2.0, true}}) {
        SCOPED_TRACE(c.gap);
        layer->AddAndUpdateRect(MakeLine({{100, 100}, {100, 500}}));
        layer->AddAndUpdateRect(MakeLine({{100 + c.gap, 100}, {100 + c.gap, 500}}));
        start(0);
        EXPECT_EQ(editor->MinDistance(), 2.0) << "0 in the tool model becomes 2";
        host.clear();
        placePair();
        EXPECT_EQ(editor->SluckovaniStatus(), ssFind);
        EXPECT_FALSE(editor->HighActivity());
        if (!c.stored) {
            EXPECT_EQ(points->GetCount(), 0);
            EXPECT_EQ(host.messages(),
                      QStringList{QStringLiteral("Příliš malá vzdálenost mezi body, operace stornována cenzurou")});
            EXPECT_EQ(editor->GroupColor(), 0);
        } else {
            EXPECT_TRUE(host.messages().isEmpty());
            ASSERT_EQ(points->GetCount(), 2);
            TTopolPointElement *first = point(0), *second = point(1);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->Presnost(), 10);
            EXPECT_EQ(second->Presnost(), 11);
            EXPECT_DOUBLE_EQ(xOf(first), 100);
            EXPECT_DOUBLE_EQ(xOf(second), 102);
            EXPECT_NEAR(std::abs(angleOf(first) - angleOf(second)), std::numbers::pi, 1e-12);
            EXPECT_NEAR(angleOf(first), std::numbers::pi / 2, 1e-9) << "the pair runs along +X";
            for (TTopolPointElement *p : {first, second}) {
                EXPECT_EQ(p->Barva(), 13);
                EXPECT_EQ(p->Znacka(), 5);
                EXPECT_EQ(p->Druh(), 40);
            }
            EXPECT_EQ(editor->GroupColor(), 13) << "the colour 0 is replaced and kept";
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PulsluckyTest, AnotherButtonDropsThePairBeingPlaced)
{
    layer->AddAndUpdateRect(MakeLine({{100, 100}, {100, 500}}));
    layer->AddAndUpdateRect(MakeLine({{110, 100}, {110, 500}}));
    start();
    input->click(px(96, 300));
    // The first point slides along the line under the mouse.
    input->move(px(96, 400));
    ASSERT_EQ(editor->SluckovaniStatus(), ssFirst);
    double mx = 0, my = 0;
    input->modelOf(px(96, 400), mx, my);
    EXPECT_DOUBLE_EQ(editor->FirstPoint().X, 100);
    EXPECT_NEAR(editor->FirstPoint().Y, my, 1e-9);
    input->move(px(300, 300));
    ASSERT_EQ(editor->SluckovaniStatus(), ssSecond);
    EXPECT_TRUE(editor->HighActivity());
    input->click(px(115, 300), mbRight);
    EXPECT_EQ(editor->SluckovaniStatus(), ssFind);
    EXPECT_FALSE(editor->HighActivity());
    EXPECT_EQ(points->GetCount(), 0);
    EXPECT_TRUE(host.messages().isEmpty());
    // An unsnapped left click in the second state is ignored; the pair is
    // stored by the next click on a line.
    input->click(px(96, 300));
    input->move(px(300, 300));
    input->click(px(300, 300));
    EXPECT_EQ(editor->SluckovaniStatus(), ssSecond);
    EXPECT_EQ(points->GetCount(), 0);
    input->click(px(115, 300));
    EXPECT_EQ(editor->SluckovaniStatus(), ssFind);
    EXPECT_EQ(points->GetCount(), 2);
}

TEST_F(PulsluckyTest, AClickOnAPointDeletesItWithItsPartnerAfterTheQuestion)
{
    plant(200, 300, 10);
    plant(300, 300, 11);
    const WeakRef<TTopolPointElement> lone(plant(600, 300, 10));
    plant(700, 300, 10);
    start();
    // The second point of the pair finds the first before it; "No" keeps
    // both.
    host.answers = {port::MsgButton::No};
    input->click(px(300, 300));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].kind, QStringLiteral("ask"));
    EXPECT_EQ(host.calls[0].caption, QStringLiteral("?"));
    EXPECT_EQ(host.calls[0].text, QStringLiteral("Byly nalezeny oba body - Opravdu je chcete zrušit?"));
    EXPECT_EQ(points->GetCount(), 4);
    EXPECT_EQ(editor->SluckovaniStatus(), ssFind);

    host.answers = {port::MsgButton::Yes};
    input->click(px(300, 300));
    ASSERT_EQ(points->GetCount(), 2);
    EXPECT_EQ(point(0), lone.get());
    // The first point whose neighbour has the same Presnost is lone: "Yes"
    // deletes it alone.
    host.clear();
    host.answers = {port::MsgButton::Yes};
    input->click(px(600, 300));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].text, QStringLiteral("Byl nalezen pouze jeden bod  - Opravdu je chcete zrušit?"));
    EXPECT_FALSE(lone);
    ASSERT_EQ(points->GetCount(), 1);
    EXPECT_DOUBLE_EQ(xOf(point(0)), 700);
    // The deleted points left the quadtree: a click there finds nothing.
    host.clear();
    input->click(px(200, 300));
    input->click(px(600, 300));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(editor->SluckovaniStatus(), ssFind);
}

} // namespace pluvo::test
