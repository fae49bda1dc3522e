// Identical points for the map-text transformation supplied by a script:
// the published methods AddIDBod and AddIDBodFinal and the groups under HID.

#include "gis/models/cadastre/CadastreRegistration.h"
#include "gis/models/cadastre/t_CreateParcelModelFromDKM.h"
#include "platform/layout/rasters/e_Transformation.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo::test {
namespace {

using IdenticalPointsScript = ScriptTest;

TEST_F(IdenticalPointsScript, ScriptAddsPointsToGroupsAndFinalOnesToTheTable)
{
    RegisterCadastreClasses();
    auto *tool = new TCreateParcelModelFromDKM;
    tool->SetName(QStringLiteral("Import"));
    data->AddElement(tool);
    run(QStringLiteral("i:TCreateParcelModelFromDKM = DATA.Import\n"
                       "i.AddIDBod('S1', '1', -700000.5, '-1100000,25')\n"
                       "i.AddIDBod('S1', '2', -700100.5, -1100100.25)\n"
                       "i.AddIDBod('S1', '1', 0.5, 0.5)\n"
                       "i.AddIDBod('S2', '1', -1.5, -2.5)\n"
                       "i.AddIDBodFinal('S1', '2', -710100.5, -1110100.75)\n"
                       "i.AddIDBodFinal('S9', '2', 1.5, 1.5)\n"
                       "DATA.A.Value = i.HID.S1.1.Name\n"
                       "DATA.B.Value = i.HID.S2.Name"));
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    TEntity *hid = tool->HID();
    ASSERT_EQ(hid->GetCount(), 2);
    auto *s1 = dynamic_cast<TEntity *>(hid->FindElementName(QStringLiteral("S1")));
    ASSERT_TRUE(s1);
    // A point of a number the group has already is not added again.
    ASSERT_EQ(s1->GetCount(), 2);
    auto *p1 = dynamic_cast<TIDBod *>(s1->FindElementName(QStringLiteral("1")));
    auto *p2 = dynamic_cast<TIDBod *>(s1->FindElementName(QStringLiteral("2")));
    ASSERT_TRUE(p1 && p2);
    EXPECT_EQ(p1->Cislo(), 1);
    EXPECT_EQ(double(p1->zX), -700000.5);
    EXPECT_EQ(double(p1->zY), -1100000.25);
    EXPECT_EQ(double(p2->cX), -710100.5);
    EXPECT_EQ(double(p2->cY), -1110100.75);
    EXPECT_EQ(double(p1->cX), 0.0);
    // Only the point given its target joins the table; an unknown group
    // changes nothing.
    TTransformationTable *table = tool->TrafoTable();
    ASSERT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->GetIDBod(0), p2);
    auto *data1 = dynamic_cast<TStringEntity *>(data->FindElementName(QStringLiteral("A")));
    auto *data2 = dynamic_cast<TStringEntity *>(data->FindElementName(QStringLiteral("B")));
    EXPECT_EQ(data1->Value(), QStringLiteral("1"));
    EXPECT_EQ(data2->Value(), QStringLiteral("S2"));
}

} // namespace
} // namespace pluvo::test
