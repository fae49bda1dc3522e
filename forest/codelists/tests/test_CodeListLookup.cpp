// The same lookups on both engines: the Paradox code lists of the program's
// "ciselnik" folder and the SQLite code-list database, filled with the same
// fixture rows.

#include "CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/KSekvenFind.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::testing;

namespace {

class LookupOnEngines : public ::testing::TestWithParam<Engine> {
protected:
    CodeListWorld world{GetParam()};
};

QStringList column(TMujTFDQueryTTable *t, const char *field)
{
    QStringList out;
    sql::DataSet &d = t->DataSet();
    for (d.first(); !d.eof(); d.next())
        out.append(d.fieldByName(QString::fromLatin1(field)).asString());
    return out;
}

} // namespace

TEST_P(LookupOnEngines, CodesTurnIntoTexts)
{
    struct Case {
        CodeList list;
        const char *key;
        const char *code;
        const char *result;
        bool caseSensitive;
        const char *expected;
    };
    const Case cases[] = {
        {CodeList::TB_DrevCis, "CKOD", "SM", "POPIS_CS", false, "smrk ztepilý"},
        {CodeList::TB_DrevCis, "ckod", "sm", "pop_nemec", false,
         "Gemeine Fichte"}, // names and codes without case
        {CodeList::TB_DrevCis, "CKOD", "sm", "POPIS_CS", true, "*zz2*sm"},
        {CodeList::TB_DrevCis, "CKOD", "SM", "Cislo_SLHP", false, "1"},
        {CodeList::TB_LT, "Kod", "1A2", "POPIS", false, "kamenitá habrová doubrava"},
        {CodeList::TB_ZVL_Stat, "KOD", "55", "POPIS", false, "evropsky významná lokalita"},
        {CodeList::TB_Cis_Bezl, "Kod", "2", "POPIS", false, "světlina"},
        {CodeList::TB_KU6a, "Kod", "602060", "POPIS", false, "Čáslav"},
        {CodeList::TB_KuOrpKraj, "KU_KOD", "600016", "ORP", false, "3101"},
        {CodeList::TB_ORP, "Kod", "2105", "KN", false, "KN2105"},
        // The markers of the failures a lookup answers instead of raising.
        {CodeList::TB_DrevCis, "CKOD", "XX", "POPIS_CS", false, "*zz2*XX"},
        {CodeList::TB_DrevCis, "NENI", "SM", "POPIS_CS", false, "*zz2*SM"},
        {CodeList::TB_DrevCis, "CKOD", "SM", "NENI", false, "i2*zz3*SM"},
        {CodeList::TB_TechTyp, "Kod", "1", "POPIS", false, "*zz1*1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LookupCodeText(world.table(c.list), QString::fromLatin1(c.key), QString::fromUtf8(c.code),
                                 QString::fromLatin1(c.result), c.caseSensitive),
                  QString::fromUtf8(c.expected))
            << tciselnik::ListName(c.list).toStdString() << " " << c.code;
}

TEST_P(LookupOnEngines, FoundRowStaysCurrentAndMissLeavesTheFirst)
{
    TMujTFDQueryTTable *t = world.table(CodeList::TB_DrevCis);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LookupCodeText(t, "CKOD", "MD", "POPIS_CS"), QString::fromUtf8("modřín opadavý"));
    EXPECT_EQ(t->FieldByName("KOD_NEM").asString(), "ELA");
    EXPECT_EQ(LookupCodeText(t, "CKOD", "QQ", "POPIS_CS"), "*zz2*QQ");
    EXPECT_EQ(t->DataSet().recNo(), 1);

    EXPECT_TRUE(CodeExistsInTable(t, "CKOD", "jd", false, false));
    EXPECT_FALSE(CodeExistsInTable(t, "CKOD", "jd", true, false));
    t->Close();
    EXPECT_TRUE(
        CodeExistsInTable(t, "CKOD", "", false, true)); // an empty value: the default, table untouched
    EXPECT_FALSE(t->Active());
    EXPECT_FALSE(CodeExistsInTable(nullptr, "CKOD", "SM", false, true));
}

// The lookups search a key index of the table built on first use; every
// write drops it, so a lookup after a change answers as a scan of the rows
// as they are now (on a copy of the fixture: the writes reach the files).
TEST_P(LookupOnEngines, AWriteDropsTheKeyIndex)
{
    // Only the species list is copied, on both engines.
    QTemporaryDir copy;
    const fixture::Table species = fixture::CodeListTables().front();
    fixture::WriteParadoxTable(copy.path(), species);
    QDir().mkpath(copy.path() + QStringLiteral("/CiselLITE"));
    {
        sql::SqliteConnection c(copy.path() + QStringLiteral("/CiselLITE/ciselniky.s3db"),
                                sql::SqliteConnection::Mode::Create);
        fixture::WriteSqliteTable(c, species);
    }
    CodeListWorld own(GetParam(), copy.path());
    TMujTFDQueryTTable *t = own.table(CodeList::TB_DrevCis);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(LookupCodeText(t, "CKOD", "SM", "POPIS_CS"), QString::fromUtf8("smrk ztepilý"));

    // The found row stays current: its code is changed in place.
    t->Edit();
    t->FieldByName("CKOD").setValue(QStringLiteral("SX"));
    t->Post();
    EXPECT_EQ(LookupCodeText(t, "CKOD", "SM", "POPIS_CS"), "*zz2*SM");
    EXPECT_EQ(LookupCodeText(t, "CKOD", "SX", "POPIS_CS"), QString::fromUtf8("smrk ztepilý"));

    t->Insert();
    t->FieldByName("CKOD").setValue(QStringLiteral("SM"));
    t->FieldByName("POPIS_CS").setValue(QStringLiteral("smrk nový"));
    t->Post();
    EXPECT_EQ(LookupCodeText(t, "CKOD", "SM", "POPIS_CS"), QString::fromUtf8("smrk nový"));
    EXPECT_EQ(t->FieldByName("CKOD").asString(), "SM"); // the cursor on the row found

    t->Delete();
    EXPECT_EQ(LookupCodeText(t, "CKOD", "SM", "POPIS_CS"), "*zz2*SM");
    EXPECT_EQ(t->DataSet().recNo(), 1);
}

TEST(CodeListNumbers, LeadingCharactersAndStocksOfTypes)
{
    const std::pair<const char *, int> leading[] = {{"21a", 21}, {" 5x", 5}, {"", 0}, {"  ", 0}, {"a1", -2}};
    for (const auto &[text, number] : leading)
        EXPECT_EQ(LeadingTwoCharsNumber(QString::fromLatin1(text)), number) << text;
    // No table: the marker is no number.
    EXPECT_EQ(StockOfTypeCode(nullptr, QStringLiteral("1")), -1);
}

TEST_P(LookupOnEngines, NearestKeyOnCompositeKey)
{
    TMujTFDQueryTTable *t = world.table(CodeList::TB_RustTab);
    ASSERT_NE(t, nullptr);
    t->Open();
    t->DataSet().setIndexFieldNames("DR_ZKR;BONITA;VEK;VEK_PRED");
    struct Case {
        sql::Row key;
        const char *species;
        int bonita, vek;
    };
    const Case cases[] = {
        {{"SM", 24, 40, 30}, "SM", 24, 40}, // exact
        {{"SM", 24, 35}, "SM", 24, 40},     // between two ages: the next one
        {{"SM", 25}, "SM", 28, 10},         // between two site indices
        {{"BO", 28, 101}, "SM", 20, 10},    // past the species: the next species
        {{"C"}, "SM", 20, 10},
        {{"ZZ"}, "SM", 28, 100}, // past everything: the last row
    };
    for (const Case &c : cases) {
        t->FindNearest(c.key);
        EXPECT_EQ(t->FieldByName("DR_ZKR").asString(), QString::fromLatin1(c.species));
        EXPECT_EQ(t->FieldByName("BONITA").asInteger(), c.bonita);
        EXPECT_EQ(t->FieldByName("VEK").asInteger(), c.vek);
    }
    // The key buffer with values given as texts, as the growth lookups set them.
    t->SetKey();
    t->FieldByName("DR_ZKR").setValue("BK");
    t->FieldByName("BONITA").setValue("20");
    t->FieldByName("VEK").setValue("50");
    t->FieldByName("VEK_PRED").setValue("40");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_DOUBLE_EQ(t->FieldByName("BEZ").asFloat(), 2.5);
    t->EditKey();
    t->FieldByName("VEK").setValue("55");
    EXPECT_FALSE(t->GotoKey());
    t->GotoNearest();
    EXPECT_EQ(t->FieldByName("VEK").asInteger(), 60);
}

TEST_P(LookupOnEngines, RangeFromBlankToZOfOneCompartment)
{
    TMujTFDQueryTTable *t = world.table(CodeList::TB_PorKtg1);
    ASSERT_NE(t, nullptr);
    t->Open();
    t->DataSet().setIndexFieldNames("ODD;DIL;POR;ID");
    // The stores' protocol: start values, end values, apply, read to the end.
    t->SetRangeStart();
    t->FieldByName("ODD").setValue("1");
    t->FieldByName("DIL").setValue("");
    t->FieldByName("POR").setValue("");
    t->FieldByName("ID").setValue("-1");
    t->SetRangeEnd();
    t->FieldByName("ODD").setValue("1");
    t->FieldByName("DIL").setValue("Z");
    t->FieldByName("POR").setValue("z");
    t->FieldByName("ID").setValue("99999");
    t->ApplyRange();
    // In the Czech order "a" comes before "A", "Č" after "C", "Ch" after
    // "H", and "ž" after "Z", outside the range.
    EXPECT_EQ(column(t, "Poznamka"),
              (QStringList{"porost 1", "porost 1a2", "porost 1A", "porost 1A1",
                           QString::fromUtf8("porost 1Č1"), "porost 1H1", "porost 1Ch1"}));
    t->CancelRange();
    EXPECT_EQ(t->DataSet().recordCount(), 10);
    EXPECT_EQ(t->DataSet().recNo(), 1);
}

TEST_P(LookupOnEngines, NamesOrderTheCzechWay)
{
    TMujTFDQueryTTable *t = world.table(CodeList::TB_ORP);
    ASSERT_NE(t, nullptr);
    t->Open();
    t->DataSet().setIndexFieldNames("POPIS");
    // The forest offices' names begin with their numbers: digits first.
    EXPECT_EQ(column(t, "POPIS"),
              (QStringList{QString::fromUtf8("5111 - Benešov"), "6101 - Jihlava", "Adamov",
                           QString::fromUtf8("Čáslav"), QString::fromUtf8("Hradec Králové"), "Cheb", "Chrudim",
                           QString::fromUtf8("Ústí nad Labem"), "Zbiroh", QString::fromUtf8("Zlín"),
                           QString::fromUtf8("Žatec")}));
    t->FindNearest({"Ch"});
    EXPECT_EQ(t->FieldByName("POPIS").asString(), "Cheb");
    t->FindNearest({"I"});
    EXPECT_EQ(t->FieldByName("POPIS").asString(), QString::fromUtf8("Ústí nad Labem"));
}

TEST_P(LookupOnEngines, OrpOfCadastralAreas)
{
    struct Case {
        int ku;
        int orp;
    };
    const Case cases[] = {
        {600016, 103101},                   // listed in the ORP table
        {602060, 102105}, {602078, 205303}, // not listed: through its municipality
        {612081, 204102}, {602070, 205303}, // a code that is no area: the next higher area's
        {999999, 204214},                   // past all areas: the last area's
    };
    for (const Case &c : cases)
        EXPECT_EQ(world.facade.VypORP(c.ku), c.orp) << c.ku;
}

TEST_P(LookupOnEngines, EngineSpecificLists)
{
    TMujTFDQueryTTable *a = world.table(CodeList::TB_KU6a);
    TMujTFDQueryTTable *b = world.table(CodeList::TB_KU6b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    TMujTFDQueryTTable *zkr = world.table(CodeList::TB_ZVL_StatZkr);
    if (world.engine() == Engine::Sqlite) {
        EXPECT_EQ(a, b); // one query for both cadastral lists
        EXPECT_EQ(LookupCodeText(zkr, "Kod", "55", "POPIS"), "EVL");
        EXPECT_EQ(world.table(CodeList::TB_Biotop), nullptr);
    } else {
        EXPECT_NE(a, b); // "KU6.DB" and "KU.DB"
        // Without a short-status file the full status list is read again.
        EXPECT_EQ(LookupCodeText(zkr, "Kod", "55", "POPIS"), QString::fromUtf8("evropsky významná lokalita"));
        EXPECT_NE(zkr, world.table(CodeList::TB_ZVL_Stat));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupOnEngines, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const auto &info) { return EngineName(info.param); });

// ---------------------------------------------------------------- the finder

namespace {

std::unique_ptr<sql::DataSet> speciesSet()
{
    auto store = std::make_unique<sql::MemoryRowStore>(QList<sql::FieldInfo>{
        {"KOD", sql::FieldKind::Text, 3, false}, {"N", sql::FieldKind::Float, 0, false}});
    for (sql::Row r : QList<sql::Row>{{"BO", 1.5}, {"SM", 2.0}, {"JD", 3.0}, {"SM", 4.0}, {"BK", 5.0}})
        store->insertRow(r);
    auto d = std::make_unique<sql::DataSet>(std::move(store));
    d->open();
    return d;
}

} // namespace

TEST(KSekvenFind, StylesAndReturning)
{
    auto d = speciesSet();
    TKSekvenFind f;
    f.DataSource = d.get();
    f.DataField = "KOD";
    f.FindStyle = TFindStyle::FromTop;
    EXPECT_TRUE(f.FindText("sm", false));
    EXPECT_EQ(d->recNo(), 2);
    EXPECT_FALSE(f.FindText("sm", true));
    EXPECT_EQ(d->recNo(), 1); // a miss from the top leaves the first row current

    // From the next row: the second "SM".
    d->setRecNo(2);
    f.FindStyle = TFindStyle::FromNext;
    EXPECT_TRUE(f.FindText("SM", true));
    EXPECT_EQ(d->recNo(), 4);
    f.FindStyle = TFindStyle::FromCurrent;
    EXPECT_TRUE(f.FindText("SM", true));
    EXPECT_EQ(d->recNo(), 4);
    EXPECT_FALSE(f.FindText("BO", true)); // behind the current row
    EXPECT_EQ(d->recNo(), 4);

    // Going back after a success.
    f.FindStyle = TFindStyle::FromTop;
    f.ToBack = true;
    d->setRecNo(3);
    EXPECT_TRUE(f.FindText("BK", true));
    EXPECT_EQ(d->recNo(), 3);
    EXPECT_FALSE(f.FindText("XX", true));
    EXPECT_EQ(d->recNo(), 3);

    f.ToBack = false;
    f.DataField = "N";
    EXPECT_TRUE(f.FindNumber(4.0));
    EXPECT_EQ(d->recNo(), 4);
    EXPECT_FALSE(f.FindNumber(4.5));

    f.DataField = "KOD";
    EXPECT_EQ(f.FindTextCount("SM"), 2);
    EXPECT_EQ(d->recNo(), 1);
    f.DataField.clear();
    EXPECT_EQ(f.FindTextCount("SM"), 0);
    EXPECT_FALSE(f.FindText("SM", false));
    f.DataField = "NENI";
    EXPECT_FALSE(f.FindText("SM", false));
}
