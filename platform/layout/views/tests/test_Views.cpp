// Views on a page layout: the projection's transform, the controlling
// view, the model read from the view's layer script for its model area,
// and the tile template's grid.

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/layout/views/e_View.h"

#include <memory>

using namespace pluvo;

namespace {

// Fixture for views; the base class is set up first, then the display scripts and the layout view
// classes are registered on top of it.
class Views : public pluvo::topol::test::TopolBlockTest {
protected:
    void SetUp() override
    {
        TopolBlockTest::SetUp();
        InitDisplayScriptsModule();
        RegisterLayoutViewsClasses();
    }
    // A view of 0.2 × 0.1 layout units at (x, y).
    static TView *view(const char *name, double x = 0, double y = 0)
    {
        auto *v = new TView;
        v->SetName(QLatin1String(name));
        v->SetRect(new TRectangle(TDoubleRect{x, y, x + 0.2, y + 0.1}));
        // The projection has to know its view before centre and scale are set, since it works out
        // its transform from the view's size.
        v->Projection()->SetView(v);
        return v;
    }
};

TEST_F(Views, ProjectionKeepsItsInvariantAndConvertsBothWays)
{
    std::unique_ptr<TView> v(view("A"));
    EXPECT_EQ(v->ModelRectBoundary().MaxX, 0); // scale 0: all zeros
    EXPECT_EQ(v->VirtualScale(), 5000);
    v->SetModelCenterX(1000);
    v->SetModelCenterY(2000);
    v->SetScale(10000);
    TViewProjection *p = v->Projection();
    EXPECT_DOUBLE_EQ(p->MultX(), 10000);
    // The middle of the view, (0.1, 0.05), must map to the model centre. That gives AddX = 1000 -
    // 1000 = 0 and AddY = 2000 - 500 = 1500, and so the model area 0 to 2000 by 1500 to 2500
    // checked below.
    EXPECT_DOUBLE_EQ(p->AddX(), 1000 - 0.1 * 10000);
    EXPECT_DOUBLE_EQ(p->AddY(), 2000 - 0.05 * 10000);
    const TDoubleRect r = v->ModelRectBoundary();
    EXPECT_DOUBLE_EQ(r.MinX, 0);
    EXPECT_DOUBLE_EQ(r.MaxX, 2000);
    EXPECT_DOUBLE_EQ(r.MinY, 1500);
    EXPECT_DOUBLE_EQ(r.MaxY, 2500);
    // There and back: 0.07 becomes 700 in the model and must return as 0.07.
    EXPECT_DOUBLE_EQ(p->GetViewX(p->GetModelX(0.07)), 0.07);
    // The width needs 4000 / 0.2 = 20000 and the height 1000 / 0.1 = 10000. The larger scale is
    // taken so that the whole rectangle fits, and the centre moves to its middle.
    p->SetModelView({0, 0, 4000, 1000});
    EXPECT_DOUBLE_EQ(p->Scale(), 20000); // the wider side decides
    EXPECT_DOUBLE_EQ(v->ModelCenterX(), 2000);
}

TEST_F(Views, ControllingViewMovesTheCentreAndNothingElseDoes)
{
    // The controlling view is centred on (100, 200) and the follower's own centre is (7, 8), so
    // the expected values tell which of the two was used. With offsets 10 and -5 the controlled
    // centre is (110, 195).
    struct Case {
        const char *what;
        const char *controlName;
        double deltaX, deltaY;
        double expectX, expectY;
    };
    const std::vector<Case> cases{
        {"controlled with offsets", "HLAVNI", 10, -5, 110, 195},
        {"name in another case", "hlavni", 0, 0, 100, 200},
        {"no such sibling: own centre, offsets unused", "NIC", 10, -5, 7, 8},
        {"no controlling view: offsets unused", "", 10, -5, 7, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDesktop desktop;
        TView *main = view("HLAVNI");
        main->SetModelCenterX(100);
        main->SetModelCenterY(200);
        main->SetScale(5000);
        desktop.AddElement(main);
        TView *follower = view("DRUHY", 0.3, 0);
        follower->SetModelCenterX(7);
        follower->SetModelCenterY(8);
        follower->SetScale(5000);
        follower->SetControlViewName(QLatin1String(c.controlName));
        follower->SetModelDeltaX(c.deltaX);
        follower->SetModelDeltaY(c.deltaY);
        // The controlling view is looked up by name among siblings, so both views must be in the
        // same layout.
        desktop.AddElement(follower);
        // Every drawing reads the centre and writes it back: it must stay.
        for (int redraw = 0; redraw < 3; ++redraw) {
            // If the offset were added to the centre just written back, x would drift by 10 with
            // every round instead of staying at 110.
            follower->SetModelCenterX(follower->ModelCenterX());
            follower->SetModelCenterY(follower->ModelCenterY());
        }
        EXPECT_DOUBLE_EQ(follower->ModelCenterX(), c.expectX);
        EXPECT_DOUBLE_EQ(follower->ModelCenterY(), c.expectY);
        // The projection itself must hold the followed centre too, not just the value the view
        // returns.
        EXPECT_DOUBLE_EQ(follower->Projection()->Center_X(), c.expectX);
    }
}

TEST_F(Views, ReadGraphicsBuildsTheModelOfTheLayerScriptForTheModelArea)
{
    write(QStringLiteral("pnt 1 10,10\npnt 2 20,20\n"));
    std::unique_ptr<TView> v(view("MAPA"));
    // Without a layer script nothing is built.
    v->ReadGraphics();
    EXPECT_EQ(v->Model(), nullptr);
    // One layer script for the points of the block; the model read below therefore has one child,
    // holding both points.
    v->ModelScript()->AddLayerScript(QStringLiteral("PNT"), block);
    v->ModelScript()->FillWildNames(dir.path(), nullptr);
    // Turning on reading builds the model at once, without a separate ReadGraphics call.
    v->SetReadModel(true);
    ASSERT_TRUE(v->Model());
    EXPECT_EQ(v->Model()->GetName(), QStringLiteral("VIEWMODEL"));
    auto *model = dynamic_cast<TRectEntity *>(v->Model());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<TEntity *>(model->Get(0))->GetCount(), 2);
    // A view without a scale is centred on the model and keeps scale 0.
    EXPECT_DOUBLE_EQ(v->ModelCenterX(), model->CenterX());
    EXPECT_EQ(v->Scale(), 0);
    // With a scale, only the points in the view's model area are read.
    const TDoubleRect onePoint = model->Get(0)->Is<TRectEntity>()
                                     ? dynamic_cast<TRectEntity *>(dynamic_cast<TEntity *>(model->Get(0))->Get(0))->GetRect()->DoubleRect()
                                     : TDoubleRect{};
    // The view is centred on the first point as it was read, so the test doesn't depend on how the
    // file's coordinates are converted.
    v->SetModelCenterX(onePoint.MinX);
    v->SetModelCenterY(onePoint.MinY);
    // A view of 0.2 by 0.1 at scale 10 reaches 1 m to each side and 0.5 m up and down. The file's
    // points are 10 apart on both axes, so the second one falls outside.
    v->SetScale(10); // 2 m × 1 m of model
    v->ReadGraphics();
    // The model is fetched again because `model` belongs to the previous reading.
    auto *cut = dynamic_cast<TRectEntity *>(v->Model());
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->GetCount(), 1);
    EXPECT_EQ(dynamic_cast<TEntity *>(cut->Get(0))->GetCount(), 1);
}

TEST_F(Views, TileTemplateLaysOutTheGridOfTheEnlargedView)
{
    // `width` and `height` are the source view's size, the tiles measure 0.1 by 0.1, and `nx` and
    // `ny` are the columns and rows expected. A started tile counts as a whole one: 0.21 / 0.1 =
    // 2.1 gives 3.
    struct Case {
        const char *what;
        double width, height;
        double dX, dY, margin;
        int nx, ny;
    };
    const std::vector<Case> cases{
        {"exactly 3 × 2", 0.3, 0.2, 0.01, 0.02, 0.05, 3, 2},
        {"2.1 wide gives 3 columns", 0.21, 0.1, 0, 0, 0, 3, 1},
        {"no gaps and no margin", 0.2, 0.2, 0, 0, 0, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDesktop desktop;
        auto *source = new TView;
        source->SetName(QStringLiteral("ZDROJ"));
        source->SetRect(new TRectangle(TDoubleRect{0, 0, c.width, c.height}));
        source->Projection()->SetView(source);
        source->SetModelCenterX(5000);
        source->SetModelCenterY(3000);
        source->SetScale(10000);
        desktop.AddElement(source);
        TTileTemplate tiles;
        tiles.SetTileX(0.1);
        tiles.SetTileY(0.1);
        tiles.SetdX(c.dX);
        tiles.Setdy(c.dY);
        tiles.SetMargin(c.margin);
        tiles.SetFrame(true);
        // The layout is both input and output: the tool rebuilds it in place.
        tiles.SetInput(&desktop);
        // The enlarged view's model area: its lower left corner stays
        // centred on the same point.
        const double minX0 = 5000 - c.nx * 0.1 / 2 * 10000, minY0 = 3000 - c.ny * 0.1 / 2 * 10000;
        // The source view is gone after this call, so `source` must not be used below.
        tiles.DoIt();
        EXPECT_EQ(tiles.Output(), &desktop);
        ASSERT_EQ(desktop.GetCount(), c.nx * c.ny);
        // In the first case the width is 3 * 0.1 + 2 * 0.01 + 2 * 0.05 = 0.42 and the height 2 *
        // 0.1 + 0.02 + 0.1 = 0.32. Gaps lie only between tiles, the margin on both sides.
        EXPECT_NEAR(desktop.Width(), c.nx * 0.1 + (c.nx - 1) * c.dX + 2 * c.margin, 1e-9);
        EXPECT_NEAR(desktop.Height(), c.ny * 0.1 + (c.ny - 1) * c.dY + 2 * c.margin, 1e-9);
        for (int i = 0; i < c.nx; ++i)
            for (int j = 0; j < c.ny; ++j) {
                // Tiles are named by column and row, both from 0, with rows counted upwards.
                auto *tile = dynamic_cast<TView *>(desktop.FindElementName(QStringLiteral("V-%1-%2").arg(i).arg(j)));
                ASSERT_TRUE(tile) << i << "," << j;
                EXPECT_NEAR(tile->GetX(), i * (0.1 + c.dX) + c.margin, 1e-9);
                // A tile covers 0.1 * 10000 = 1000 of the model and its centre lies 500 from its
                // edge. With three columns the area starts at 5000 - 1500 = 3500, so the centres
                // are 4000, 5000 and 6000. Gaps and margin move tiles on the paper but not in the
                // model.
                EXPECT_NEAR(tile->ModelCenterX(), minX0 + 1000 * i + 500, 1e-6);
                EXPECT_NEAR(tile->ModelCenterY(), minY0 + 1000 * j + 500, 1e-6);
                EXPECT_EQ(tile->PenStyle(), TPenStyle::psSolid);
            }
        EXPECT_EQ(desktop.FindElementName(QStringLiteral("ZDROJ")), nullptr);
    }
}

TEST_F(Views, TileTemplateWithAReferSpaceOrANonPositiveTileChangesNoLayout)
{
    TDesktop desktop;
    TView *source = view("ZDROJ");
    source->SetModelCenterX(5000);
    source->SetModelCenterY(3000);
    source->SetScale(10000);
    desktop.AddElement(source);
    TRectEntity space;
    TTileTemplate refer;
    refer.SetTileX(0.15);
    refer.SetTileY(0.1);
    refer.SetReferSpace(&space);
    refer.SetInput(&desktop);
    refer.DoIt();
    ASSERT_EQ(desktop.GetCount(), 1);
    // No tiles are made, but the source view is still enlarged to whole tiles: 0.2 / 0.15 needs
    // two columns, and 2 * 0.15 = 0.3.
    EXPECT_NEAR(source->Width(), 0.3, 1e-12);
    // The reference space receives the enlarged view's model area: 0.3 * 10000 = 3000 wide,
    // centred on 5000.
    EXPECT_NEAR(space.MinX(), 5000 - 1500, 1e-6);
    EXPECT_NEAR(space.MaxX(), 5000 + 1500, 1e-6);

    // The height is valid in both rounds, so the width alone makes the tool refuse. The view keeps
    // the 0.3 from the run above.
    for (double size : {0.0, -0.1}) {
        TTileTemplate bad;
        bad.SetTileX(size);
        bad.SetTileY(0.1);
        bad.SetInput(&desktop);
        bad.DoIt();
        EXPECT_EQ(desktop.GetCount(), 1);
        EXPECT_NEAR(source->Width(), 0.3, 1e-12);
    }
    const QStringList lines = protocol();
    // One line for each refused size; the run with the reference space writes none.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("kladný"))) << lines[0].toStdString();
}

} // namespace
