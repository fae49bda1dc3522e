// The overlay of area layers: its input checks, and the pieces and their
// covering areas on small layers whose answer is known.

#include "OverlayTestSupport.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class OverlayAreas : public OverlayWorldTest {};

} // namespace

// A missing or empty layer is told with the tool's comment (its name when
// the comment is empty) and ends the run with an error and no output; the
// second layer is not needed for the overlaps within one layer.
TEST_F(OverlayAreas, MissingOrEmptyLayersAreToldAndGiveAnError)
{
    Owned<TEntity> full(new TAreaCollection);
    full->AddElement(makeArea({{0, 0}, {0, 1}, {1, 1}}));
    Owned<TEntity> empty(new TAreaCollection);
    struct Case {
        const char *what;
        TEntity *a1Areas, *a1Lines, *a2Areas, *a2Lines;
        bool oneLayer;
        const char *message;
    };
    const Case cases[] = {
        {"no first areas", nullptr, full.get(), full.get(), full.get(), false,
         "Průnik: A1_Areas chybí nebo je prázdná!"},
        {"empty first areas", empty.get(), full.get(), full.get(), full.get(), false,
         "Průnik: A1_Areas chybí nebo je prázdná!"},
        {"empty first lines", full.get(), empty.get(), full.get(), full.get(), true,
         "Průnik: A1_Lines chybí nebo je prázdná!"},
        {"no second areas", full.get(), full.get(), nullptr, full.get(), false,
         "Průnik:A2_Areas chybí nebo je prázdná!"},
        {"empty second lines", full.get(), full.get(), full.get(), empty.get(), false,
         "Průnik:A2_Lines chybí nebo je prázdná!"},
    };
    for (const Case &c : cases) {
        host.clear();
        TCreateOverlayAreas tool;
        tool.SetName(QStringLiteral("Průnik"));
        tool.SetA1_Areas(c.a1Areas);
        tool.SetA1_Lines(c.a1Lines);
        tool.SetA2_Areas(c.a2Areas);
        tool.SetA2_Lines(c.a2Lines);
        tool.SetOneLayer(c.oneLayer);
        tool.DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)}) << c.what;
        EXPECT_EQ(tool.Error(), ove_MissingInput) << c.what;
        EXPECT_EQ(tool.Output(), nullptr) << c.what;
        EXPECT_EQ(tool.Comment(), "Průnik") << c.what;
    }
}

// A stage run on its own without what the stages before it make says so.
TEST_F(OverlayAreas, StagesRunOutOfOrderGiveAnError)
{
    TCreateOverlayAreas tool;
    tool.MakeNewAreas();
    EXPECT_EQ(tool.Error(), ove_LinesFailed);
    tool.MakeFinalAreas();
    EXPECT_EQ(tool.Error(), ove_AreasFailed);
    EXPECT_EQ(tool.Output(), nullptr);
}

namespace {

// A layer of plain areas and a layer of their border lines, each border a
// closed line of its own (neighbours' shared stretches given once, by the
// first of them).
struct SmallLayer {
    Owned<TEntity> areas{new TAreaCollection};
    Owned<TEntity> lines{new TPolyLineCollection};

    TAreaElement *area(const QString &name, std::initializer_list<TDoubleCoord> ring)
    {
        auto *a = makeArea(ring);
        a->SetName(name);
        static_cast<TRectEntity *>(areas.get())->AddAndUpdateRect(a);
        return a;
    }
    void line(std::initializer_list<TDoubleCoord> points)
    {
        static_cast<TRectEntity *>(lines.get())->AddAndUpdateRect(makeLine(points));
    }
    // A square area of that name and its border, a closed line.
    TAreaElement *square(const QString &name, double x, double y, double size)
    {
        line({{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}, {x, y}});
        return area(name, {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}});
    }
};

// The two layers as the tool's inputs, two-layer mode.
void setLayers(TCreateOverlayAreas &tool, const SmallLayer &first, const SmallLayer &second)
{
    tool.SetA1_Areas(first.areas.get());
    tool.SetA1_Lines(first.lines.get());
    tool.SetA2_Areas(second.areas.get());
    tool.SetA2_Lines(second.lines.get());
}

// What one overlay element says: its piece's area and the names of its
// covering areas ("-" for none), children after A1 and A2.
struct Piece {
    double area;
    QString covering;
    bool operator<(const Piece &o) const { return std::tie(covering, area) < std::tie(o.covering, o.area); }
};

std::vector<Piece> piecesOf(const TCreateOverlayAreas &tool)
{
    std::vector<Piece> pieces;
    const auto *overlay = dynamic_cast<const TEntity *>(tool.Output());
    if (!overlay)
        return pieces;
    for (const TElement *e : overlay->Children()) {
        const auto *element = dynamic_cast<const TOverlayGeometryElement *>(e);
        if (!element)
            continue;
        QStringList names{element->A1() ? element->A1()->GetName() : QStringLiteral("-"),
                          element->A2() ? element->A2()->GetName() : QStringLiteral("-")};
        for (const TElement *child : element->Children())
            if (child != element->A1() && child != element->A2() && child->Is<TAreaElement>() &&
                child != element->Geometry())
                names << child->GetName();
        pieces.push_back({std::round(element->Area() * 1000) / 1000, names.join(',')});
    }
    std::sort(pieces.begin(), pieces.end());
    return pieces;
}

void PrintTo(const Piece &p, std::ostream *os)
{
    *os << p.covering.toStdString() << " " << p.area;
}

bool operator==(const Piece &a, const Piece &b)
{
    return a.covering == b.covering && std::abs(a.area - b.area) < 1e-6;
}

class OverlayPieces : public OverlayAreas {};

} // namespace

// Two squares side by side overlaid with a square over their common side:
// five pieces, each with the areas that cover it, and the output is the
// layer "OVERLAY" whose box holds them all.
TEST_F(OverlayPieces, TwoLayersGiveEveryPieceWithItsCoveringAreas)
{
    SmallLayer first;
    first.area("L", {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    first.area("R", {{10, 0}, {10, 10}, {20, 10}, {20, 0}});
    first.line({{10, 0}, {0, 0}, {0, 10}, {10, 10}});
    first.line({{10, 10}, {10, 0}});
    first.line({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
    SmallLayer second;
    second.square("S", 5, 5, 10);

    TCreateOverlayAreas tool;
    setLayers(tool, first, second);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), ove_Done) << host.messages().join('\n').toStdString();
    const std::vector<Piece> expected{{50, "-,S"}, {75, "L,-"}, {25, "L,S"}, {75, "R,-"}, {25, "R,S"}};
    EXPECT_EQ(piecesOf(tool), expected);
    auto *overlay = dynamic_cast<TRectEntity *>(tool.Output());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetName(), "OVERLAY");
    EXPECT_EQ(TDoubleRect({overlay->MinX(), overlay->MinY(), overlay->MaxX(), overlay->MaxY()}),
              TDoubleRect({0, 0, 20, 15}));
    // The layers' own lines are left as they were.
    EXPECT_EQ(first.lines->GetCount(), 3);
    EXPECT_EQ(pointsOf(*static_cast<TPolyElement *>(first.lines->Get(1))),
              (std::vector<TDoubleCoord>{{10, 10}, {10, 0}}));

    // A script names the output by the published OutputName; the pieces
    // stay the same.
    TCreateOverlayAreas named;
    setLayers(named, first, second);
    named.SetPropertyStringByName(QStringLiteral("OutputName"), QStringLiteral("OverlayPAR"));
    named.DoIt();
    ASSERT_NE(named.Output(), nullptr);
    EXPECT_EQ(named.Output()->GetName(), "OverlayPAR");
    EXPECT_EQ(piecesOf(named), expected);
}

// A lake in the first layer's area that the second layer does not reach is
// a piece covered by neither: kept only with CreateEmpty.
TEST_F(OverlayPieces, PiecesOfNeitherLayerAreKeptOnlyWhenAsked)
{
    SmallLayer first;
    TAreaElement *ring = first.area("A", {{0, 0}, {0, 30}, {30, 30}, {30, 0}});
    ring->AddHole(makeArea({{10, 10}, {10, 20}, {20, 20}, {20, 10}}));
    first.line({{0, 0}, {0, 30}, {30, 30}, {30, 0}, {0, 0}});
    first.line({{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}});
    SmallLayer second;
    second.square("B", 25, 25, 10);

    for (const bool createEmpty : {false, true}) {
        TCreateOverlayAreas tool;
        setLayers(tool, first, second);
        tool.SetCreateEmpty(createEmpty);
        tool.DoIt();
        ASSERT_EQ(tool.Error(), ove_Done) << host.messages().join('\n').toStdString();
        std::vector<Piece> expected{{75, "-,B"}, {900 - 100 - 25, "A,-"}, {25, "A,B"}};
        if (createEmpty)
            expected.insert(expected.begin(), Piece{100, "-,-"});
        EXPECT_EQ(piecesOf(tool), expected) << "CreateEmpty " << createEmpty;
    }
}

// Three areas of one layer overlapping each other: a piece covered by two
// of them gives an element with both, the piece covered by all three one
// element with the third as a child, and a piece of one area nothing. The
// areas are spread over several quadtree leaves and still count once.
TEST_F(OverlayPieces, OneLayerGivesTheOverlapsWithEveryCoveringArea)
{
    SmallLayer layer;
    layer.square("A", 0, 0, 10);
    layer.square("B", 5, 3, 10);
    layer.square("C", 2, 6, 10);
    // Small areas far off make the tree split its square into leaves.
    for (int i = 0; i < 40; ++i) {
        const double x = 100 + 3 * (i % 8);
        const double y = 100 + 3 * (i / 8);
        layer.area(QStringLiteral("far%1").arg(i), {{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}});
    }

    TCreateOverlayAreas tool;
    tool.SetA1_Areas(layer.areas.get());
    tool.SetA1_Lines(layer.lines.get());
    tool.SetOneLayer(true);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), ove_Done) << host.messages().join('\n').toStdString();
    // A∩B∩C = [5,10]x[6,10]; A∩B alone [5,10]x[3,6]; A∩C alone the L of
    // [2,10]x[6,10] left of x = 5; B∩C alone [10,12]x[6,13] and
    // [5,10]x[10,13].
    std::vector<Piece> pieces = piecesOf(tool);
    ASSERT_EQ(pieces.size(), 4u);
    std::map<QString, double> byCovering;
    for (const Piece &p : pieces) {
        QStringList names = p.covering.split(',');
        names.sort();
        byCovering[names.join(',')] += p.area;
    }
    const std::map<QString, double> expected{{"A,B", 15}, {"A,B,C", 20}, {"A,C", 12}, {"B,C", 29}};
    EXPECT_EQ(byCovering, expected);
}

// A second run makes a new output; the first one, taken over by the
// caller's layer before, stays whole with its pieces. The working
// quadtrees carry their names.
TEST_F(OverlayPieces, ANewRunLeavesTheOutputTakenFromTheRunBefore)
{
    SmallLayer first;
    first.square("L", 0, 0, 10);
    SmallLayer second;
    second.square("S", 5, 5, 10);

    TCreateOverlayAreas tool;
    setLayers(tool, first, second);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), ove_Done);
    EXPECT_EQ(tool.A1QT()->GetName(), "A1 QT");
    EXPECT_EQ(tool.A2QT()->GetName(), "A2 QT");
    const std::vector<Piece> pieces = piecesOf(tool);
    EXPECT_EQ(pieces.size(), 3u);

    Owned<TEntity> kept(new TOwnerEntity);
    TElement *before = tool.Output();
    kept->AddElement(before);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), ove_Done);
    EXPECT_NE(tool.Output(), before);
    EXPECT_EQ(piecesOf(tool), pieces);
    ASSERT_EQ(kept->GetCount(), 1);
    EXPECT_EQ(static_cast<TEntity *>(kept->Get(0))->GetCount(), 3);
    for (TElement *e : static_cast<TEntity *>(kept->Get(0))->Children())
        EXPECT_GT(static_cast<TOverlayGeometryElement *>(e)->Area(), 0.0);
}
