// The element table: one row per distinct key of the layer's elements,
// sorted by key and labelled from the first element of the key, each row a
// swatch view with its frame and label laid out from the table's top down;
// area rows get a swatch area with the area's codes covering the view.

#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/layout/legend/e_ElementTable.h"
#include "platform/layout/views/e_View.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class ElementTable : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        InitExchangeModule();
        RegisterLayoutViewsClasses();
        RegisterLayoutLegendClasses();
    }
    static TTopolAreaElement *stand(int colour, int symbol, const QString &name)
    {
        auto *ring = new TAreaElement;
        for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
            ring->AddXY(x, y);
        ring->RecalculateRect();
        auto *area = new TTopolAreaElement;
        area->SetGeometry(ring);
        area->SetBarva(qint16(colour));
        area->SetZnacka(qint16(symbol));
        area->SetDruh(4);
        area->SetName(name);
        return area;
    }
    static std::unique_ptr<TGeometryElementTable> table()
    {
        auto t = std::make_unique<TGeometryElementTable>();
        t->SetByDoubleRect({0, 0, 0.1, 0.2});
        t->SetImageWidth(0.02);
        t->SetImageHeight(0.01);
        t->SetImageScale(1000);
        t->SetImageVirtualScale(5000);
        t->SetTextHeight(0.004);
        t->SetMargins(0.005);
        t->SetFontName(QStringLiteral("Sans"));
        t->SetColor(0x0000FF);
        return t;
    }
};

TEST_F(ElementTable, TenElementsOfThreeKeysGiveThreeSortedRowsLabelledByTheirFirstElement)
{
    TOwnerEntity layer;
    const int colours[10] = {7, 3, 7, 5, 3, 3, 7, 5, 5, 3};
    for (int i = 0; i < 10; ++i)
        layer.AddElement(stand(colours[i], 100 + i, QStringLiteral("P%1").arg(i)));
    layer.AddElement(new TStringEntity); // not a map element: left out
    std::unique_ptr<TGeometryElementTable> legend = table();
    legend->SetProperty1(QStringLiteral("Barva"));
    legend->SetDelimiter2(QStringLiteral(" / "));
    legend->SetProperty2(QStringLiteral("Znacka"));
    legend->SetSortBy1(QStringLiteral("Barva"));
    legend->SetPropertyStringByName(QStringLiteral("Entity"), QString()); // nothing: no rows
    EXPECT_EQ(legend->GES()->GetCount(), 0);
    legend->SetEntity(&layer);
    TSortedEntity *rows = legend->GES();
    ASSERT_EQ(rows->GetCount(), 3);
    const std::vector<std::pair<QString, QString>> expected{{"3", "3 / 101"}, {"5", "5 / 103"}, {"7", "7 / 100"}};
    for (int i = 0; i < 3; ++i) {
        auto *row = ElementAs<TStringEntity>(rows->Get(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetName(), expected[size_t(i)].first);
        EXPECT_EQ(row->Value(), expected[size_t(i)].second);
        // The swatch view, its frame and the label; the element itself left.
        ASSERT_EQ(row->GetCount(), 3);
        auto *view = ElementAs<TView>(row->Get(0));
        auto *frame = ElementAs<TDrawRectangle>(row->Get(1));
        auto *label = ElementAs<TText>(row->Get(2));
        ASSERT_TRUE(view && frame && label);
        const double top = 0.2 - 0.005 - 0.01 - i * (0.005 + 0.01);
        EXPECT_NEAR(view->MinX(), 0.005, 1e-12);
        EXPECT_NEAR(view->MinY(), top, 1e-12);
        EXPECT_NEAR(view->MaxX(), 0.025, 1e-12);
        EXPECT_NEAR(view->MaxY(), top + 0.01, 1e-12);
        EXPECT_EQ(view->Scale(), 1000);
        EXPECT_EQ(view->VirtualScale(), 5000);
        EXPECT_EQ(view->PenStyle(), TPenStyle::psSolid);
        EXPECT_EQ(frame->GetRect()->DoubleRect().MinY, view->MinY());
        EXPECT_EQ(frame->BrushStyle(), TBrushStyle::bsClear);
        EXPECT_EQ(label->Text(), row->Value());
        EXPECT_NEAR(label->MinX(), 0.025 + 0.005, 1e-12);
        EXPECT_NEAR(label->MinY(), top + (0.01 - 0.004) / 2, 1e-12);
        EXPECT_EQ(label->FontName(), QStringLiteral("Sans"));
        EXPECT_EQ(label->Color(), 0x0000FF);
        // The swatch: the first element's codes over the view and more.
        auto *swatch = ElementAs<TTopolAreaElement>(view->Model());
        ASSERT_TRUE(swatch);
        EXPECT_EQ(swatch->Barva(), expected[size_t(i)].first.toInt());
        EXPECT_EQ(swatch->Druh(), 4);
        const TDoubleRect shown = view->Projection()->GetModelView();
        const TDoubleRect covered = swatch->Geometry()->GetRect()->DoubleRect();
        EXPECT_NEAR(covered.MinX, shown.MinX - 100, 1e-6);
        EXPECT_NEAR(covered.MaxY, shown.MaxY + 100, 1e-6);
    }
    EXPECT_EQ(layer.GetCount(), 11) << "the layer keeps its elements";
    for (TElement *e : layer.Children())
        EXPECT_EQ(e->GetOwnersCount(), 1);
    // A second build starts from no rows.
    legend->SetEntity(&layer);
    EXPECT_EQ(legend->GES()->GetCount(), 3);
}

TEST_F(ElementTable, KeysJoinTheSortPropertiesAndOnlyAreaRowsGetASwatch)
{
    TOwnerEntity layer;
    layer.AddElement(stand(3, 1, QStringLiteral("B")));
    layer.AddElement(stand(3, 2, QStringLiteral("A")));
    auto *line = new TTopolLineElement;
    line->SetBarva(3);
    line->SetZnacka(1);
    line->SetName(QStringLiteral("C"));
    layer.AddElement(line);
    std::unique_ptr<TGeometryElementTable> legend = table();
    legend->SetSortBy1(QStringLiteral("Barva"));
    legend->SetSortBy2(QStringLiteral("Znacka"));
    legend->SetProperty1(QStringLiteral("Name"));
    legend->SetEntity(&layer);
    TSortedEntity *rows = legend->GES();
    ASSERT_EQ(rows->GetCount(), 2) << "keys 31 (B, then the line C left out) and 32 (A)";
    EXPECT_EQ(rows->Get(0)->GetName(), QStringLiteral("31"));
    EXPECT_EQ(ElementAs<TStringEntity>(rows->Get(0))->Value(), QStringLiteral("B"));
    EXPECT_EQ(rows->Get(1)->GetName(), QStringLiteral("32"));
    legend->SetSortBy2(QString());
    legend->SetProperty1(QString());
    // One key now: the first element decides, the label is empty.
    legend->SetEntity(&layer);
    ASSERT_EQ(rows->GetCount(), 1);
    EXPECT_EQ(ElementAs<TStringEntity>(rows->Get(0))->Value(), QString());
    // A layer whose first element of the key is a line: no swatch model.
    TOwnerEntity lines;
    auto *other = new TTopolLineElement;
    other->SetBarva(9);
    lines.AddElement(other);
    legend->SetEntity(&lines);
    ASSERT_EQ(rows->GetCount(), 1);
    auto *view = ElementAs<TView>(ElementAs<TEntity>(rows->Get(0))->Get(0));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Model(), nullptr);
}

} // namespace
