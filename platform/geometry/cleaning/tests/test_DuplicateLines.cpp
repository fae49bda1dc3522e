#include "CleaningTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/cleaning/t_DuplicateLines.h"
#include "platform/geometry/joining/JoiningRegistration.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class DuplicateLinesTest : public CleaningTest {
protected:
    void SetUp() override
    {
        CleaningTest::SetUp();
        // The duplicate line tool finds the exchange's line object by its
        // registered name.
        InitJoiningModule();
        InitExchangeModule();
    }
    // A TopoL line object named so, holding the line, added to the layer.
    TTopolLineElement *addLineObject(TEntity &layer, const QString &name, TPolyLineElement *line)
    {
        auto *object = new TTopolLineElement;
        object->SetName(name);
        if (line->GetOwnersCount() == 0)
            object->SetGeometry(line);
        else
            object->AddElement(line);
        layer.AddElement(object);
        return object;
    }
};

} // namespace

// Layer LIN: a(g1) b(g2) c(g1) d(g2) e(g3), and a plain object f sharing
// g3. Layer OTHER holds x(g2). Of the objects of LIN sharing a line the
// first stays; the plain object and the other layer count for nothing.
TEST_F(DuplicateLinesTest, LaterLineObjectsSharingALineAreFreed)
{
    auto *layer = makeLayer<TPolyLineCollection>(QStringLiteral("LIN"));
    auto *other = makeLayer<TPolyLineCollection>(QStringLiteral("OTHER"));
    TPolyLineElement *g1 = makeLine({{0, 0}, {10, 0}});
    TPolyLineElement *g2 = makeLine({{0, 5}, {10, 5}});
    TPolyLineElement *g3 = makeLine({{0, 9}, {10, 9}});
    addLineObject(*layer, QStringLiteral("a"), g1);
    addLineObject(*other, QStringLiteral("x"), g2);
    addLineObject(*layer, QStringLiteral("b"), g2);
    addLineObject(*layer, QStringLiteral("c"), g1);
    addLineObject(*layer, QStringLiteral("d"), g2);
    addLineObject(*layer, QStringLiteral("e"), g3);
    TGeometryElement *plain = addObject(*layer, QStringLiteral("f"), nullptr);
    plain->AddElement(g3);

    TFreeDuplicateGeometryLines tool;
    tool.SetInput(layer);
    tool.DoIt();
    EXPECT_EQ(tool.DuplicateCount(), 2);
    EXPECT_EQ(namesOf(*layer), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("e"),
                                            QStringLiteral("f")}));
    EXPECT_EQ(namesOf(*other), QStringList{QStringLiteral("x")});
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("LIN Bylo odstraněno 2 duplicit, 0 násobných vlastnictví")});
}

// An element listed three times and another twice: three repeats, each
// element stays once, in the order of first occurrence, and none is freed.
TEST_F(DuplicateLinesTest, RepeatedListingsAreCountedAndDropped)
{
    auto *layer = makeLayer<TPolyLineCollection>(QStringLiteral("LIN"));
    auto *a = addLineObject(*layer, QStringLiteral("a"), makeLine({{0, 0}, {1, 0}}));
    auto *b = addLineObject(*layer, QStringLiteral("b"), makeLine({{0, 1}, {1, 1}}));
    layer->AddElement(a);
    layer->AddElement(b);
    layer->AddElement(a);

    TFreeDuplicateGeometryLines tool;
    tool.SetInput(layer);
    tool.SetPropertyNumber(0, QStringLiteral("true"));
    tool.DoIt();
    EXPECT_EQ(tool.RepeatCount(), 3);
    EXPECT_EQ(namesOf(*layer), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(host.messages().isEmpty());
    // The layer is an owner of each once: freeing the layer frees them.
    EXPECT_EQ(a->GetOwnersCount(), 1);
    EXPECT_EQ(b->GetOwnersCount(), 1);
}
