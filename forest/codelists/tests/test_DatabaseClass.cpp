#include "forest/codelists/ParadoxRowStore.h"
#include "forest/codelists/e_DatabaseClass.h"
#include "platform/port/sql/DataSet.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pluvo;

namespace {

// A code table "KOD" -> "NAZEV", keyed or not.
void writeCodes(const QString &folder, const QString &name, bool keyed)
{
    ParadoxRowStore store(folder, name);
    store.createTable({{"KOD", sql::FieldKind::Text, 4, false}, {"NAZEV", sql::FieldKind::Text, 30, false}},
                      keyed ? 1 : 0);
    sql::DataSet d(std::make_unique<ParadoxRowStore>(folder, name));
    d.open();
    for (const auto &[kod, nazev] :
         {std::pair{"7", "sedm"}, std::pair{"12", "dvanáct"}, std::pair{"3", "tři"}}) {
        d.insert();
        d.fieldByName("KOD").setValue(QString::fromLatin1(kod));
        d.fieldByName("NAZEV").setValue(QString::fromUtf8(nazev));
        d.post();
    }
}

class DatabaseClassOnTables : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        writeCodes(dir.path(), "CODES.DB", GetParam());
        c.SetDataSourceType(dstTable);
        c.SetDataSourcePath(dir.path());
        c.SetDataSource("CODES.DB");
        c.SetAdressField("KOD");
        c.SetNameField("NAZEV");
    }
    QTemporaryDir dir;
    TDatabaseClass c;
};

} // namespace

TEST_P(DatabaseClassOnTables, RecordsAsElements)
{
    ASSERT_EQ(c.GetCount(), 3);
    EXPECT_EQ(c.PropertyCount(), 2);
    EXPECT_EQ(c.RecordSize(), 5 + 31);
    EXPECT_EQ(c.GetWholeSize(), 3 * 36);
    auto *first = dynamic_cast<TVirtualElement *>(c.Get(0));
    ASSERT_NE(first, nullptr);
    const QString firstCode = GetParam() ? "12" : "7"; // a keyed table is in key order
    EXPECT_EQ(first->ElementAdress(), firstCode + ";");
    EXPECT_EQ(c.IndexOf(first), 1);
    EXPECT_EQ(first->ElementClass(), &c);
    EXPECT_EQ(first->GetPropertyStringByName("ClassName"), "TDatabaseClass");
    // The same transient element while nobody holds it.
    EXPECT_EQ(c.Get(0), first);
    EXPECT_EQ(c.Get(1), first);
    EXPECT_EQ(c.Get(2)->GetName(), GetParam() ? "sedm" : QString::fromUtf8("tři"));
    EXPECT_EQ(c.Get(3), nullptr);

    // A record reads its fields by name.
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "12;"), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(c.GetPropertyValueN("nazev", "99;"), "");
    c.Get(0);
    EXPECT_EQ(first->GetPropertyStringByName("NAZEV"), GetParam() ? QString::fromUtf8("dvanáct") : "sedm");
    EXPECT_TRUE(first->HasPropertyByName("kod"));
    EXPECT_EQ(first->GetPropertyStringByName("Name"), first->GetName());

    // Found by key whatever record is current.
    c.Get(2);
    TElement *found = c.FindElementName("12");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), QString::fromUtf8("dvanáct"));
    EXPECT_EQ(c.FindElementName("99"), nullptr);
}

TEST_P(DatabaseClassOnTables, HeldElementsBelongToTheirHolder)
{
    TOwnerEntity holder;
    TElement *held = c.Get(0);
    holder.AddElement(held);
    TElement *next = c.Get(1);
    EXPECT_NE(next, held); // a new one while the first is held
    EXPECT_EQ(held->GetName(),
              c.GetPropertyValueN("NAZEV", static_cast<TVirtualElement *>(held)->ElementAdress()));
    EXPECT_EQ(c.IndexOf(held), 1);
}

TEST_P(DatabaseClassOnTables, ARecordElementFreedByAScriptIsMadeAgain)
{
    // A script that browses the class frees the record element it was given
    // (FREE frees an element without owners); the class reads on.
    delete c.Get(0);
    TElement *next = c.Get(1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(static_cast<TVirtualElement *>(next)->ElementClass(), &c);
    EXPECT_EQ(next->GetName(), c.GetPropertyValueN("NAZEV", static_cast<TVirtualElement *>(next)->ElementAdress()));
    delete c.FindElementName("3");
    TElement *three = c.FindElementName("3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetName(), QString::fromUtf8("tři"));
}

TEST_P(DatabaseClassOnTables, WritingCreatingAndDeletingRecords)
{
    c.SetPropertyValueN("NAZEV", "3;", "TŘI");
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "3;"), QString::fromUtf8("TŘI"));
    c.SetPropertyValueN("NENI", "3;", "x"); // no such field: nothing
    TVirtualElement *created = c._Create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->ElementAdress(), "");
    EXPECT_EQ(c.GetCount(), 4);
    TElement *three = c.FindElementName("3");
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(c._Destroy(three));
    EXPECT_EQ(c.GetCount(), 3);
    EXPECT_EQ(c.GetPropertyValueN("NAZEV", "3;"), "");
}

INSTANTIATE_TEST_SUITE_P(Keyed, DatabaseClassOnTables, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "WithIndex" : "WithoutIndex"; });

TEST(DatabaseClass, SourcesThatDoNotOpen)
{
    TDatabaseClass qbe;
    qbe.SetDataSourceType(dstQBE);
    EXPECT_EQ(qbe.GetCount(), 0);
    EXPECT_TRUE(qbe.NoElements());
    TDatabaseClass missing;
    missing.SetDataSourcePath("/nikde");
    missing.SetDataSource("NENI.DB");
    EXPECT_EQ(missing.GetCount(), 0);
    EXPECT_EQ(missing.Get(0), nullptr);
    EXPECT_EQ(missing.GetPropertyIndex("KOD"), -1);
    EXPECT_EQ(missing._Create(), nullptr);
    EXPECT_EQ(TDatabaseClass::ListItem("a;b;", 2), "b");
    EXPECT_EQ(TDatabaseClass::ListItem("a;b", 2), "b");
    EXPECT_EQ(TDatabaseClass::ListItem("a;b", 3), "");
    missing.SetAdressField("A;B");
    EXPECT_EQ(missing.AddressFieldCount(), 2);
    missing.SetAdressField("A;B;");
    EXPECT_EQ(missing.AddressFieldCount(), 2);
}

TEST(DatabaseMel_DrevClass, DerivedTexts)
{
    QTemporaryDir dir;
    QList<sql::FieldInfo> fields{{"Cislo_HS", sql::FieldKind::Integer, 0, false}};
    for (int i = 1; i <= 10; ++i)
        fields.append({QStringLiteral("Mel_dr%1").arg(i), sql::FieldKind::Text, 3, false});
    fields.append({"MZD", sql::FieldKind::Integer, 0, false});
    fields.append({"LT", sql::FieldKind::Text, 40, false});
    ParadoxRowStore(dir.path(), "MEL_DREV.DB").createTable(fields, 1);
    sql::DataSet d(std::make_unique<ParadoxRowStore>(dir.path(), "MEL_DREV.DB"));
    d.open();
    d.insert();
    d.fieldByName("Cislo_HS").setValue(1);
    d.fieldByName("Mel_dr1").setValue("   ");
    d.fieldByName("Mel_dr2").setValue("BK");
    d.fieldByName("Mel_dr4").setValue("JD ");
    d.fieldByName("LT").setValue(" 1A2  3K1 4B1X ");
    d.post();
    d.close();

    TDatabaseMel_DrevClass c;
    c.SetDataSourcePath(dir.path());
    c.SetDataSource("MEL_DREV.DB");
    c.Get(0);
    // A blank first field stays as it is, blank others are left out, the
    // texts are not trimmed.
    EXPECT_EQ(c.DR_ZKR(), "   &BK&JD ");
    EXPECT_EQ(c.LT_SLT(), "1A2&3K1&4B1");
}
