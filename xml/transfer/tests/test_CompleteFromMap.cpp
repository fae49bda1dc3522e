// The plan compartment completed with the non-stocked, other-land and
// other-area rows its map compartment has.

#include "gis/models/forest/lookup/ForestModelLookup.h"

#include "TransferTestMaps.h"

#include "forest/codelists/TertopolLimits.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

TEST(CompleteFromMap, NonStockedRowsMadeForTheMapsNumbers)
{
    port::ScriptedHost host;
    QTemporaryDir dir;
    test::EnsureForestClasses();
    forest::SetTertopolFolder(dir.path());
    forest::ReadTertopolLimits();
    const std::unique_ptr<TEntity> map = transfertest::MapWithOneCompartment();
    TElement *mapCompartment = ForestModelLookup(map.get()).Oddeleni(QStringLiteral("1")).front();

    TLHC header;
    TOddeleni *plan = header.OddeleniVzdy();
    QStringList memo;
    for (int run = 0; run < 2; ++run)
        CompleteBzlJpOstFromForestModel(*plan, mapCompartment, QStringLiteral("je na nic"), &memo);
    // B/2/101 is a non-stocked number: its row is made once; the stand
    // groups of A/1 are no rows of that kind.
    TDilec *sub = plan->DilecJmenem(QStringLiteral("B"));
    ASSERT_NE(sub, nullptr);
    TPorost *stand = sub->PorostJmenem(QStringLiteral("2"));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->BezlesiMN()->GetCount(), 1);
    EXPECT_EQ(plan->DilecJmenem(QStringLiteral("A")), nullptr);
    ASSERT_EQ(memo.size(), 6);
    EXPECT_TRUE(memo[0].startsWith(QStringLiteral("1A1 1a "))) << memo[0].toStdString();
    EXPECT_TRUE(memo[1].startsWith(QStringLiteral("1A1 2 b "))) << memo[1].toStdString();
    EXPECT_TRUE(memo[2].startsWith(QStringLiteral("1B2 101 "))) << memo[2].toStdString();
}

} // namespace
