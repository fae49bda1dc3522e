#include "platform/core/tools/MessageTurns.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_Entity.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pluvo;

namespace {

// What the installed message pump does on each turn, and how many turns
// there were.
std::function<void()> g_onTurn;
int g_turns = 0;
void testPump()
{
    ++g_turns;
    if (g_onTurn)
        g_onTurn();
}

class MessageTurns : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePump(&testPump);
        g_turns = 0;
        layer = new TOwnerEntity;
        for (const char *name : {"a", "b", "c", "d"}) {
            auto *child = new TOwnerEntity;
            child->SetName(QString::fromLatin1(name));
            layer->AddElement(child);
        }
    }
    void TearDown() override
    {
        g_onTurn = nullptr;
        SetMessagePump(nullptr);
        delete layer.get();
    }
    TElement *child(int i) const { return layer->Children()[size_t(i)]; }

    WeakRef<TOwnerEntity> layer;
    QStringList seen;
};

} // namespace

// A handler that frees an element during a turn: the walk by reference
// numbers skips it instead of touching freed memory.
TEST_F(MessageTurns, WalkByRefsSkipsWhatATurnFreed)
{
    const std::vector<qint32> refs = ChildRefs(*layer);
    g_onTurn = [&] {
        if (g_turns == 1)
            layer->FreeElement(child(1)); // "b", before it is reached
    };
    WalkByRefs<TElement>(
        nullptr, refs, 1, [] { return true; },
        [&](TElement &e, int position) { seen << e.GetName() + QString::number(position); });
    EXPECT_EQ(seen, QStringList({"a0", "c2", "d3"}));
    EXPECT_EQ(g_turns, 4);
}

// Turns come every `every` positions; `goOn` is asked before each element
// and a body answering false ends the walk.
TEST_F(MessageTurns, TurnsComeEveryNPositionsAndTheWalkEndsWhenAskedTo)
{
    const std::vector<qint32> refs = ChildRefs(*layer);
    WalkByRefs<TElement>(
        nullptr, refs, 2, [] { return true; }, [&](TElement &e, int) { seen << e.GetName(); });
    EXPECT_EQ(seen, QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(g_turns, 2); // positions 0 and 2

    seen.clear();
    WalkByRefs<TElement>(
        nullptr, refs, 1, [&] { return seen.size() < 2; }, [&](TElement &e, int) { seen << e.GetName(); });
    EXPECT_EQ(seen, QStringList({"a", "b"}));

    seen.clear();
    WalkChildren<TElement>(
        nullptr, layer, 1, [] { return true; },
        [&](TElement &e, int) {
            seen << e.GetName();
            return e.GetName() != QLatin1String("c");
        });
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));
}

// The walked entity itself freed in a turn, or shrunk below the position:
// the walk by position ends there.
TEST_F(MessageTurns, WalkChildrenEndsWhenItsEntityGoesOrShrinks)
{
    g_onTurn = [&] {
        if (g_turns == 3)
            layer->FreeElement(child(3)); // "d" goes while "c" is next
    };
    WalkChildren<TElement>(
        nullptr, layer, 1, [] { return true; }, [&](TElement &e, int) { seen << e.GetName(); });
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));

    seen.clear();
    TOwnerEntity *walked = layer;
    g_turns = 0;
    g_onTurn = [&] {
        if (g_turns == 2) {
            delete layer.get();
        }
    };
    WalkChildren<TElement>(
        nullptr, walked, 1, [] { return true; }, [&](TElement &e, int) { seen << e.GetName(); });
    EXPECT_EQ(seen, QStringList({"a"}));
    EXPECT_FALSE(layer);
}
