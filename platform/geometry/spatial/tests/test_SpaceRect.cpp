// The line-end cell tree: lines listed under their first or last point,
// a full leaf dividing into its four named children, points on the
// dividing lines, ends that all lie together, and a failing division;
// the tree built at once (AddLines) as line by line.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/spatial/e_SpaceRect.h"

#include <functional>
#include <map>
#include <stdexcept>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A cell whose children can be made to fail.
class TFailingSpaceCell : public TSpaceLineBegEndCell {
    PLUVO_CLASS(TFailingSpaceCell, TSpaceLineBegEndCell)
public:
    static inline int cellsLeft = 1 << 30;
    TFailingSpaceCell()
    {
        if (cellsLeft-- <= 0)
            throw std::runtime_error("no more cells");
    }
};
PLUVO_DEFINE_CLASS_NOPROPS(TFailingSpaceCell, TSpaceLineBegEndCell, "test_SpaceRect")

class SpaceRect : public SpatialTest {
protected:
    void TearDown() override
    {
        root.reset();
        layer.reset();
        SpatialTest::TearDown();
    }
    // A line of the layer from (x, y) a little to the right.
    TPolyLineElement *lineFrom(double x, double y)
    {
        auto *l = makeLine({{x, y}, {x + 1, y + 2}});
        layer->AddElement(l);
        return l;
    }
    template <typename Cell = TSpaceLineBegEndCell> void makeRoot()
    {
        root.reset(new Cell);
        root->SetByDoubleRect({0, 0, 1000, 1000});
    }

    Layer layer = makeLayer();
    std::unique_ptr<TSpaceLineBegEndCell> root;
};

// The tree as text: each cell's box, split point and children in order,
// each list's box and its lines by their number.
std::string treeText(const TSpaceRect *cell, const std::map<const TElement *, int> &numbers)
{
    std::string out = "cell " + std::to_string(cell->MinX()) + " " + std::to_string(cell->MinY()) + " " +
                      std::to_string(cell->MaxX()) + " " + std::to_string(cell->MaxY()) + " last " +
                      std::to_string(int(cell->Last())) + " split " + std::to_string(cell->SplitX()) + " " +
                      std::to_string(cell->SplitY()) + "\n";
    for (TElement *child : cell->Children()) {
        out += "  " + child->GetName().toStdString();
        if (auto *list = ElementAs<TPolyLineString>(child)) {
            out += " box " + std::to_string(list->MinX()) + " " + std::to_string(list->MinY()) + " " +
                   std::to_string(list->MaxX()) + " " + std::to_string(list->MaxY()) + ":";
            for (TElement *line : list->Children())
                out += " " + std::to_string(numbers.count(line) ? numbers.at(line) : -1);
        }
        out += "\n";
    }
    for (int k = 0; k < 4 && !cell->Last(); ++k)
        out += treeText(cell->Child(k), numbers);
    return out;
}

// Seeded points over the square.
struct SpaceRectPoints {
    unsigned state;
    double next()
    {
        state = state * 1103515245u + 12345u;
        return double((state >> 8) % 100000) / 100.0;
    }
};

} // namespace

TEST_F(SpaceRect, LeafListsLinesByTheirEndsUntilItIsFull)
{
    makeRoot();
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Begins(), nullptr) << "made on first use";
    for (int i = 0; i < 200; ++i)
        root->AddLine(lineFrom(i * 4.5, i * 3.5), true);
    for (int i = 0; i < 56; ++i)
        root->AddLine(lineFrom(i * 10, 900), false);
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Count(), 256);
    ASSERT_NE(root->Ends(), nullptr);
    EXPECT_EQ(root->Begins()->GetName(), QStringLiteral("BEGINS"));
    EXPECT_EQ(root->Ends()->GetName(), QStringLiteral("ENDS"));
    EXPECT_EQ(root->Begins()->GetCount(), 200);
    EXPECT_EQ(root->Ends()->GetCount(), 56);
    // The list's box covers its lines.
    EXPECT_GE(root->Ends()->MaxY(), 902);
}

TEST_F(SpaceRect, FullLeafDividesIntoItsFourNamedChildren)
{
    makeRoot();
    std::vector<TPolyLineElement *> lines;
    for (int i = 0; i < 257; ++i) {
        // Spread over the square, and some exactly on the dividing lines.
        const double x = i % 3 == 0 ? 500 : (i * 37) % 1000, y = i % 5 == 0 ? 500 : (i * 53) % 1000;
        lines.push_back(lineFrom(x, y));
        // Every other line is listed under its last point.
        root->AddLine(lines.back(), i % 2 == 0);
    }
    ASSERT_FALSE(root->Last());
    EXPECT_EQ(root->SplitX(), 500);
    EXPECT_EQ(root->SplitY(), 500);
    EXPECT_EQ(namesOf(*root), (QStringList{"LEVY DOLNI", "LEVY HORNI", "PRAVY DOLNI", "PRAVY HORNI"}))
        << "the lists are gone, the children came in this order";
    const TDoubleRect boxes[4] = {
        {0, 0, 500, 500}, {0, 500, 500, 1000}, {500, 0, 1000, 500}, {500, 500, 1000, 1000}};
    int sum = 0;
    for (int k = 0; k < 4; ++k) {
        auto *child = static_cast<TSpaceLineBegEndCell *>(root->Child(k));
        EXPECT_TRUE(child->Last());
        EXPECT_EQ((TDoubleRect{child->MinX(), child->MinY(), child->MaxX(), child->MaxY()}), boxes[k]);
        sum += child->Count();
    }
    EXPECT_EQ(sum, 257);
    EXPECT_EQ(root->Count(), 257);
    // Each line sits in the child that holds its end: X below the middle
    // goes left, otherwise right; Y below goes down, otherwise up.
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool begin = i % 2 == 0;
        double x = 0, y = 0;
        lines[i]->GetOrientedCoord(0, begin, x, y);
        const int k = (x < 500 ? 0 : 2) + (y < 500 ? 0 : 1);
        auto *child = static_cast<TSpaceLineBegEndCell *>(root->Child(k));
        TPolyLineString *list = begin ? child->Begins() : child->Ends();
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->IndexOf(lines[i]), 0) << x << ", " << y;
        EXPECT_EQ(lines[i]->GetOwnersCount(), 2) << "the layer and the one list";
    }
}

TEST_F(SpaceRect, EndsThatAllLieTogetherStopTheDividing)
{
    makeRoot();
    for (int i = 0; i < 600; ++i)
        root->AddLine(lineFrom(123.25, 456.5), true);
    EXPECT_EQ(root->Count(), 600);
    // The cells divided down to where the midpoint separates nothing more,
    // then one leaf took the rest.
    int depth = 0;
    const TSpaceRect *cell = root.get();
    while (!cell->Last()) {
        const int k = (123.25 < cell->SplitX() ? 0 : 2) + (456.5 < cell->SplitY() ? 0 : 1);
        cell = cell->Child(k);
        ++depth;
    }
    EXPECT_LT(depth, 80);
    EXPECT_EQ(cell->ItemsCount(), 600);
}

TEST_F(SpaceRect, FailingDivisionShowsItsErrorAndKeepsTheLeaf)
{
    port::ScriptedHost host;
    makeRoot<TFailingSpaceCell>();
    for (int i = 0; i < 256; ++i)
        root->AddLine(lineFrom(i * 3, i * 3), true);
    TFailingSpaceCell::cellsLeft = 2;
    auto *last = lineFrom(10, 10);
    root->AddLine(last, true);
    TFailingSpaceCell::cellsLeft = 1 << 30;
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Error: TSpaceLineBegEndCell.AddLine")});
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Count(), 256);
    EXPECT_EQ(last->GetOwnersCount(), 1) << "not indexed";
    root->AddLine(nullptr, true);
    EXPECT_EQ(root->Count(), 256);
}

// AddLines builds the tree AddLine builds line after line (first point,
// then last): the same cells, the same lists in the same order of the
// leaf's children, the same lines in each list in the same order. A full
// leaf's ends move to its children from its lists, first points first, so
// a child's lists may come in another order than its ends came.
TEST_F(SpaceRect, LinesAddedAtOnceMakeTheTreeAddedOneByOne)
{
    struct Case {
        const char *what;
        std::function<void(TOwnerEntity &, std::vector<TPolyLineElement *> &)> lines;
        // Ends put in line by line before (AddLines then takes them one by
        // one too).
        int before = 0;
    };
    auto spread = [](int count, unsigned seed, double size) {
        return [=](TOwnerEntity &into, std::vector<TPolyLineElement *> &out) {
            SpaceRectPoints p{seed};
            for (int i = 0; i < count; ++i) {
                const double x = p.next() * size / 1000, y = p.next() * size / 1000;
                auto *line = makeLine({{x, y}, {p.next() * size / 1000, p.next() * size / 1000}});
                into.AddElement(line);
                out.push_back(line);
            }
        };
    };
    const Case cases[] = {
        {"fewer ends than a leaf holds", spread(100, 1, 1000)},
        {"a leaf full to its capacity", spread(128, 2, 1000)},
        {"one line over, dividing at its first point", spread(129, 3, 1000)},
        {"cells divided on several levels", spread(1500, 4, 1000)},
        {"a child full at once, divided right after its parent", spread(400, 5, 480)},
        {"ends on the dividing lines",
         [](TOwnerEntity &into, std::vector<TPolyLineElement *> &out) {
             const double at[] = {0, 125, 250, 375, 500, 625, 750, 875, 1000};
             for (int i = 0; i < 600; ++i) {
                 auto *line = makeLine({{at[i % 9], at[(i / 9) % 9]}, {at[(i / 3) % 9], at[(i * 7) % 9]}});
                 into.AddElement(line);
                 out.push_back(line);
             }
         }},
        {"ends that all lie together",
         [](TOwnerEntity &into, std::vector<TPolyLineElement *> &out) {
             SpaceRectPoints p{6};
             for (int i = 0; i < 300; ++i) {
                 auto *line = makeLine({{123.25, 456.5}, {p.next(), p.next()}});
                 into.AddElement(line);
                 out.push_back(line);
             }
         }},
        {"a line given twice, a line without points and none",
         [spread](TOwnerEntity &into, std::vector<TPolyLineElement *> &out) {
             spread(300, 7, 1000)(into, out);
             out.insert(out.begin() + 100, out[250]);
             auto *empty = new TPolyLineElement;
             into.AddElement(empty);
             out.insert(out.begin() + 10, empty);
             out.insert(out.begin() + 20, nullptr);
         }},
        {"a tree with ends already", spread(500, 8, 1000), 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TPolyLineElement *> lines;
        c.lines(*layer, lines);
        std::map<const TElement *, int> numbers;
        for (size_t i = 0; i < lines.size(); ++i)
            numbers.emplace(lines[i], int(i));
        const std::vector<TPolyLineElement *> first(lines.begin(), lines.begin() + c.before);
        const std::vector<TPolyLineElement *> rest(lines.begin() + c.before, lines.end());
        std::unique_ptr<TSpaceLineBegEndCell> trees[2];
        for (auto &tree : trees) {
            tree.reset(new TSpaceLineBegEndCell);
            tree->SetByDoubleRect({0, 0, 1000, 1000});
            for (TPolyLineElement *line : first) {
                tree->AddLine(line, true);
                tree->AddLine(line, false);
            }
        }
        for (TPolyLineElement *line : rest) {
            trees[0]->AddLine(line, true);
            trees[0]->AddLine(line, false);
        }
        trees[1]->AddLines(rest);
        EXPECT_EQ(trees[1]->Count(), trees[0]->Count());
        EXPECT_EQ(treeText(trees[1].get(), numbers), treeText(trees[0].get(), numbers));
        std::map<const TElement *, int> given;
        for (TPolyLineElement *line : lines)
            ++given[line];
        for (const auto &[line, times] : given) {
            if (line) {
                EXPECT_EQ(line->GetOwnersCount(), 1 + 4 * times) << "the layer and two lists in each tree";
            }
        }
        for (auto &tree : trees)
            tree.reset();
        layer->FreeAll();
    }
}

TEST_F(SpaceRect, FailingDivisionOfLinesAddedAtOnceShowsItsErrorForEachEndOver)
{
    port::ScriptedHost host;
    makeRoot<TFailingSpaceCell>();
    std::vector<TPolyLineElement *> lines;
    for (int i = 0; i < 129; ++i)
        lines.push_back(lineFrom(i * 3, i * 3));
    TFailingSpaceCell::cellsLeft = 2;
    root->AddLines(lines);
    TFailingSpaceCell::cellsLeft = 1 << 30;
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Error: TSpaceLineBegEndCell.AddLine"),
                                            QStringLiteral("Error: TSpaceLineBegEndCell.AddLine")}));
    EXPECT_TRUE(root->Last());
    EXPECT_EQ(root->Count(), 256);
    EXPECT_EQ(lines.back()->GetOwnersCount(), 1) << "neither end indexed";
    EXPECT_EQ(lines[127]->GetOwnersCount(), 3) << "the layer and both lists";
}
