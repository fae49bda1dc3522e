// The link text: the child's property by name, its name without a
// property name, nothing without a child.

#include "platform/editing/dialogs/e_LinkTextElement.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

class LinkTextTest : public DialogsWorldTest {};

TEST_F(LinkTextTest, TheTextFollowsTheLinkedElementsProperty)
{
    auto *link = new TLinkTextElement;
    world->ObjectModel()->AddElement(link);
    EXPECT_TRUE(link->NoLink());
    EXPECT_EQ(link->Text(), QString());
    auto *point = new TTopolPointElement;
    point->SetName(QStringLiteral("Hájovna"));
    point->SetDruh(31);
    link->AddElement(point);
    EXPECT_FALSE(link->NoLink());
    EXPECT_EQ(link->Text(), QStringLiteral("Hájovna")) << "the name without a property name";
    link->SetPropertyName(QStringLiteral("Druh"));
    EXPECT_EQ(link->Text(), QStringLiteral("31"));
    point->SetDruh(32);
    EXPECT_EQ(link->GetPropertyStringByName(QStringLiteral("Text")), QStringLiteral("32"));
}

} // namespace
} // namespace pluvo::test
