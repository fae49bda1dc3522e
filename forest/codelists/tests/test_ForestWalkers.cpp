/*
 * Runs the walkers of the element tree, and the string lists read from ini sections, on small
 * trees built in each test. A walker is given a class or a property name and an input element;
 * DoIt then visits the tree below it and gathers a count, sum, text or list, or changes the
 * elements. Property walkers find values by the names declared in declareProperties, so those
 * names must match the texts passed to SetPropertaStr. The last test builds a Paradox index from
 * the entries of such a list.
 */
#include "forest/codelists/ForestWalkers.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/codelists/ParadoxRowStore.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/port/sql/DataSet.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;

namespace {

// A stand of the walks: a named entity with a few plan values.
class TTestPorost : public TOwnerEntity {
    PLUVO_CLASS(TTestPorost, TOwnerEntity)
public:
    QString VEK = "0";
    QString TV_P = "0";
    QString PRO_P = "0";
    QString KOD;
};

class TTestEtaz : public TTestPorost {
    PLUVO_CLASS(TTestEtaz, TTestPorost)
};

} // namespace

PLUVO_DEFINE_CLASS(TTestPorost, TOwnerEntity, "test")
void TTestPorost::declareProperties(PropertyTable<TTestPorost> &t)
{
    t.field("VEK", &TTestPorost::VEK);
    t.field("TV_P", &TTestPorost::TV_P);
    t.field("PRO_P", &TTestPorost::PRO_P);
    t.field("KOD", &TTestPorost::KOD);
}
// The storey declares no properties of its own; VEK and the others reach it through TTestPorost,
// which is why a walk can set VEK on a storey as well.
PLUVO_DEFINE_CLASS_NOPROPS(TTestEtaz, TTestPorost, "test")

namespace {

// Adds a new stand under owner and returns it for further use. The pointer is only borrowed: the
// element lives in the tree, and the tests never delete it themselves.
TTestPorost *stand(TEntity &owner, const char *kod, const char *vek = "0", const char *tv = "0",
                   const char *pro = "0")
{
    auto *e = new TTestPorost;
    e->KOD = QString::fromLatin1(kod);
    e->VEK = QString::fromLatin1(vek);
    e->TV_P = QString::fromLatin1(tv);
    e->PRO_P = QString::fromLatin1(pro);
    owner.AddElement(e);
    return e;
}

} // namespace

TEST(ForestWalkers, CountingElementsAndClearings)
{
    auto *root = new TTestPorost; // the root of the walk is of the class too
    std::unique_ptr<TTestPorost> keep(root);
    TTestPorost *withStorey = stand(*root, "1");
    auto *storey = new TTestEtaz;
    withStorey->AddElement(storey);
    stand(*root, "2"); // no storey: a clearing
    auto *other = new TOwnerEntity;
    root->AddElement(other);

    TPocetPrvku count;
    count.SetAClass(&TTestPorost::staticClass());
    count.SetInput(root);
    count.DoIt();
    EXPECT_EQ(count.pocetElement(), 4); // the root, two stands and the storey (a descendant class)
    count.DoIt();
    EXPECT_EQ(count.pocetElement(), 8); // a walk does not reset the count

    TPocetHolin clearings;
    clearings.SetAClass(&TTestEtaz::staticClass());
    clearings.SetInput(root);
    clearings.DoIt();
    EXPECT_EQ(clearings.pocetElement(), 1);
    // SetAClass takes the class object itself, while SetAClassName has to look the name up, which
    // works for registered classes only.
    TPocetHolin standClearings;
    standClearings.SetAClassName("TTestPorost"); // unregistered: no class, nothing counts
    standClearings.SetInput(root);
    standClearings.DoIt();
    EXPECT_EQ(standClearings.pocetElement(), 0);

    TPocetPrvkuVEntite inEntity;
    inEntity.SetAClass(&TTestEtaz::staticClass());
    inEntity.SetAEntiClass(&TTestPorost::staticClass());
    inEntity.SetInput(root);
    inEntity.DoIt();
    // The climb from the storey ends at the first stand above it. If it went on, the root, a stand
    // too, would make this 2.
    EXPECT_EQ(inEntity.pocetElement(), 1);
    other->AddElement(storey); // a second owner, itself owned by a stand
    TPocetPrvkuVEntite again;
    again.SetAClass(&TTestEtaz::staticClass());
    again.SetAEntiClass(&TTestPorost::staticClass());
    // Starting at the storey visits it once, so the 2 comes from its two owners: withStorey is a
    // stand itself, and other leads up to the root.
    again.SetInput(storey);
    again.DoIt();
    EXPECT_EQ(again.pocetElement(), 2);
}

TEST(ForestWalkers, SumsAndJoinedValues)
{
    // This root has none of the properties named below, so each walk also has to pass over an
    // element that lacks the one it looks for.
    TOwnerEntity root;
    stand(root, "1", "40", "1.5", "0.25");
    stand(root, "2", "41", "7", "7");
    stand(root, "1", "12", "2", "0");
    stand(root, "12", "0", "0.5", "0");

    TSumaPodleProperty sum;
    sum.SetPropertaStr("TV_P");
    sum.SetInput(&root);
    sum.DoIt();
    EXPECT_DOUBLE_EQ(sum.Suma(), 11.0);

    TSumVychovaDo40LET young;
    young.SetInput(&root);
    young.DoIt();
    // Both TV_P and PRO_P are added, giving 4.25. The stand aged 41 would bring in another 14, and
    // the one aged 0 counts as young.
    EXPECT_DOUBLE_EQ(young.Suma(), 1.5 + 0.25 + 2 + 0.5); // aged 40 in, 41 out

    TSumRetezecPodleProperty joined;
    joined.SetPropertaStr("KOD");
    joined.SetOddelovac(",");
    joined.SetInput(&root);
    joined.DoIt();
    EXPECT_EQ(joined.Retezec(), "1,2,12"); // 12 is not taken for 1 or 2

    TVytvorSeznamPodleProperty list;
    list.SetPropertaStr("KOD");
    list.SetInput(&root);
    list.DoIt();
    TIntegerListElement *codes = list.List();
    ASSERT_NE(codes, nullptr);
    // Four stands give three codes, because the second "1" is not listed again.
    ASSERT_EQ(codes->GetCount(), 3);
    EXPECT_EQ(codes->GetInteger(0), 1);
    EXPECT_EQ(codes->Get(1)->GetName(), "2");

    // A value that is no number stops the walk; what was summed stays.
    static_cast<TTestPorost *>(root.Get(2))->TV_P = "x";
    TSumaPodleProperty broken;
    broken.SetPropertaStr("TV_P");
    broken.SetInput(&root);
    EXPECT_THROW(broken.DoIt(), EPluvoError);
    // The walk goes in order: 1.5 and 7 are added before the third stand fails, and the 0.5 of the
    // fourth is never reached.
    EXPECT_DOUBLE_EQ(broken.Suma(), 8.5);
}

TEST(ForestWalkers, SettingAndFreeing)
{
    TOwnerEntity root;
    TTestPorost *a = stand(root, "1");
    a->AddElement(new TTestEtaz);
    a->AddElement(new TOwnerEntity);
    stand(root, "2")->AddElement(new TTestEtaz);

    TNastavHodnotuProperty set;
    set.SetPropertaStr("VEK");
    set.SetHodnotaStr("55");
    set.SetInput(&root);
    set.DoIt();
    EXPECT_EQ(a->VEK, "55");
    EXPECT_EQ(static_cast<TTestPorost *>(a->Get(0))->VEK, "55");

    TMazacTridy eraser;
    eraser.SetAClass(&TTestEtaz::staticClass());
    eraser.SetInput(&root);
    eraser.DoIt();
    // Storeys are freed at any depth, while the plain TOwnerEntity stays. Stands stay as well,
    // since the class asked for is their descendant, not their base. Pointers to the storeys are
    // invalid from here on.
    EXPECT_EQ(a->GetCount(), 1);
    EXPECT_EQ(static_cast<TEntity *>(root.Get(1))->GetCount(), 0);
    EXPECT_EQ(root.GetCount(), 2);
}

TEST(LesniStringList, SectionListsAndQuestions)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("mapa.ini");
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Sloupce]\r\nKOD=1\r\nX=2\r\nkod =3\r\nODS=ANO\r\nDIL=ano\r\n");
    f.close();

    std::unique_ptr<TLesniStringListElement> list(CreateIniSectionList(ini, "sloupce"));
    ASSERT_NE(list->StringListElement(), nullptr);
    // Both "KOD" and "kod " answer to "kod": letter case and the blank before the equals sign do
    // not count, and a repeated name gives all its values in file order.
    EXPECT_EQ(list->StringVybranych("kod", ";"), "1;3");
    EXPECT_EQ(list->StringVybranych("Y", ";"), "");
    list->SetAktualniPolozka("Ods");
    EXPECT_TRUE(list->AktualniJeVSeznamu());
    EXPECT_TRUE(list->AktualniJeVSeznamuAMaAno());
    // The item was set as "Ods"; what is read back is the spelling of the list.
    EXPECT_EQ(list->AktualniPolozka(), "ODS");
    list->SetAktualniPolozka("dil");
    EXPECT_FALSE(list->AktualniJeVSeznamuAMaAno()); // "ano" is not "ANO"
    // A new list replaces the old one as the element's child.
    list->SetStringListElement(new TStringListElement);
    EXPECT_EQ(list->GetCount(), 1);

    port::ScriptedHost host;
    std::unique_ptr<TLesniStringListElement> missing(CreateIniSectionList(ini, "Neni"));
    // A missing section still returns an element, only without a list inside, so a caller has to
    // test StringListElement() before using it.
    EXPECT_EQ(missing->StringListElement(), nullptr);
    EXPECT_EQ(host.messages(),
              QStringList{QString("Chybí soubor \"%1\" nebo v něm sekce \"Neni\".").arg(ini)});
}

TEST(LesniStringList, RebuildIndexFromTheListedFields)
{
    QTemporaryDir dir;
    ParadoxRowStore(dir.path(), "POROSTY.DB")
        .createTable({{"ID", sql::FieldKind::Integer, 0, false},
                      {"ODD", sql::FieldKind::Text, 3, false},
                      {"DIL", sql::FieldKind::Text, 2, false}},
                     1);
    auto *items = new TStringListElement;
    TOwnerEntity keep;
    keep.AddElement(items);
    // The prefix "index:" in any letter case marks an entry for the index. The field name is taken
    // from the entry's value and the key order from the list, so "pole" leaves ID out and the key
    // becomes ODD;DIL.
    items->AddNameString("index: ODD", "ODD");
    items->AddNameString("Index:DIL", "DIL");
    items->AddNameString("pole", "ID");
    bde::Database db(dir.path());
    bde::Table table(&db);
    table.setTableName("POROSTY.DB");
    table.open();
    ASSERT_TRUE(RebuildIndexFromList(table, items, "Poradi"));
    EXPECT_TRUE(table.active());
    EXPECT_EQ(table.indexName(), "Poradi");
    EXPECT_EQ(table.keyFieldNames(), (QStringList{"ODD", "DIL"}));
    // Rebuilding replaces the index.
    ASSERT_TRUE(RebuildIndexFromList(table, items, "Poradi"));

    port::ScriptedHost host;
    items->AddNameString("index:X", "NENI");
    EXPECT_FALSE(RebuildIndexFromList(table, items, "Poradi"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith("V tabulce POROSTY.DB nelze vytvořit index \"ODD;DIL;NENI\""));
}
