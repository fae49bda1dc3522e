// The container of a plan's code lists: its lists, its model files with
// backups and both namings, joining containers, decision types from a table,
// the measure by management set; the note lists.

#include "PlanTestSupport.h"

#include "../../codelists/tests/CodeListFixture.h"
#include "forest/model/sets/SouboryMnozin.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Every test gets its own message host and temporary directory, so counts of messages and checks
// for files start from nothing. Registering the classes again before each test is part of the
// setup.
class CiselPluvo : public ::testing::Test {
protected:
    void SetUp() override { EnsurePlanClasses(); }
    port::ScriptedHost host;
    QTemporaryDir dir;
    QString file(const QString &name) const { return QDir(dir.path()).filePath(name); }
};

// A container with a few rows in each file-kept list.
void fill(TCiselPluvo &c, const QString &tag)
{
    // SetNovyPrvek makes the new row the current one, which is how the next line gets hold of it.
    // The tag goes into names and values so that a comparison of contents tells which container a
    // row came from.
    c.HospSoubPhsMN()->SetNovyPrvek(tag + "1");
    ElementAs<THospSoubPhs>(c.HospSoubPhsMN()->AktualniPrvek())->SetSloupec(5, tag + "45");
    c.LesTypPhsMN()->SetNovyPrvek(tag + "1");
    ElementAs<TLesTypPhs>(c.LesTypPhsMN()->AktualniPrvek())->SetSloupec(5, "5S1");
    c.DrKtgPhsMN()->SetNovyPrvek(tag + "1");
    ElementAs<TDrKtgPhs>(c.DrKtgPhsMN()->AktualniPrvek())->FZkrDrev = "SM," + tag;
    c.SpecPodHSPhsMN()->SetNovyPrvek(tag + "1");
    ElementAs<TSpecPodHSPhs>(c.SpecPodHSPhsMN()->AktualniPrvek())->FUrciHS = tag;
    // Both rows carry the same numbers and differ only in the code, so later answers for "45" and
    // "13" depend on the age asked for.
    for (const char *hs : {"45", "13"}) {
        c.cisHsMN()->SetNovyPrvek(tag + hs);
        auto *row = ElementAs<TCisHs>(c.cisHsMN()->AktualniPrvek());
        row->FCISLO_HS = QString::fromLatin1(hs);
        row->FOBMYTI = 100;
        row->FOBN_DOBA = 30;
        row->FPOC_PROR = 10;
        row->FPOC_PROB = 30;
    }
}

// The file-kept lists written out as texts of their rows' values.
QStringList contents(const TCiselPluvo &c)
{
    QStringList out;
    for (int i = 0; i < TCiselPluvo::FileListCount; ++i) {
        const TLesniMnozina *set = c.FileKeptList(TCiselPluvo::FileList(i));
        if (!set) {
            out << QStringLiteral("<none>");
            continue;
        }
        for (const TElement *e : set->Children()) {
            QStringList values{e->GetName()};
            // One set of property names serves all lists: a row contributes only those it has. The
            // row name always comes first.
            for (const char *p : {"SlHospSoub5", "SlLesTyp5", "ZkrDrev", "UrciHS", "CISLO_HS", "OBMYTI"})
                if (e->HasPropertyByName(p))
                    values << e->GetPropertyStringByName(p);
            out << values.join('|');
        }
    }
    return out;
}

} // namespace

TEST_F(CiselPluvo, ListsInOrderWithTheirNames)
{
    TCiselPluvo c;
    ASSERT_EQ(c.GetCount(), 16);
    EXPECT_EQ(c.Get(0), c.HospSoubPhsMN());
    EXPECT_EQ(c.Get(6), c.cisHsMN());
    EXPECT_EQ(c.OrgUr2MN()->GetName(), "OrgUr2MN");
    EXPECT_EQ(c.CisSCHUMN()->GetName(), "CisSCHUMN");
    // The element name starts with a small letter although the accessor does not; lookups by name
    // depend on that spelling.
    EXPECT_EQ(c.KatastryMN()->GetName(), "katastryMN");
    EXPECT_EQ(c.KatastryMN()->PredponaName(), "KodPop");
    EXPECT_EQ(c.LOraLCR(), nullptr);
    EXPECT_TRUE(c.DrKtgPhsMN()->KTGaZvlStDohromady());
    EXPECT_EQ(c.ExecuteCommandLineToElement("MZDHospSoubMN"), c.MZDHospSoubMN());

    // Another property list is held and becomes an element; the old one stays.
    TmajetkyMN *old = c.majetkyMN();
    auto *other = new TmajetkyMN;
    c.SetmajetkyMN(other);
    EXPECT_EQ(c.majetkyMN(), other);
    EXPECT_EQ(c.GetCount(), 17);
    EXPECT_TRUE(old->IsMyOwner(&c));
    // Setting the list that is already held must not add it a second time, so the count stays at
    // 17.
    c.SetmajetkyMN(other);
    EXPECT_EQ(c.GetCount(), 17);
}

TEST_F(CiselPluvo, SavedWithTwoBackupsReloadsEqual)
{
    TCiselPluvo saved;
    fill(saved, "A");
    // This list is not among those kept in files. The row "1" is there to show that it does not
    // travel with the save.
    saved.OrgUr1MN()->SetNovyPrvek("1");
    // Three saves are needed for two backups: the first has no predecessor, the second leaves
    // backup 1, and the third leaves backups 1 and 2.
    for (int round = 0; round < 3; ++round)
        ASSERT_TRUE(saved.ulozSeDoZukuCIS(dir.path()));
    for (int i = 0; i < TCiselPluvo::FileListCount; ++i) {
        const QString name = TCiselPluvo::PreferredFileName(TCiselPluvo::FileList(i));
        EXPECT_TRUE(QFile::exists(file(name))) << name.toStdString();
        EXPECT_TRUE(QFile::exists(CestaZalohy(file(name), 1))) << name.toStdString();
        EXPECT_TRUE(QFile::exists(CestaZalohy(file(name), 2))) << name.toStdString();
        EXPECT_FALSE(QFile::exists(CestaZalohy(file(name), 3))) << name.toStdString();
    }

    TCiselPluvo loaded;
    // Row "9" differs from the saved "1" on purpose, so the checks below can tell an untouched
    // list from one that was loaded.
    loaded.OrgUr1MN()->SetNovyPrvek("9");
    loaded.nactiSeZZuku(dir.path(), true);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_EQ(contents(loaded), contents(saved));
    EXPECT_EQ(loaded.GetCount(), 16); // the five replaced, nothing doubled
    EXPECT_EQ(loaded.OrgUr1MN()->GetCount(), 1); // the other lists untouched
    EXPECT_EQ(loaded.OrgUr1MN()->Get(0)->GetName(), "OrgUr 9");
    // Blanks around the code do not matter. For age 75 with rotation 100 and period 30 the
    // regeneration share is 4 %, hence "t4"; an unknown code and a container without rows get the
    // same text answer, not an error.
    EXPECT_EQ(loaded.zasahDlePHS(" 45 ", 75), "t4");
    EXPECT_EQ(loaded.zasahDlePHS("13", 40), "v10");
    EXPECT_EQ(loaded.zasahDlePHS("99", 40), "neni soubor");
    EXPECT_EQ(TCiselPluvo().zasahDlePHS("45", 40), "neni soubor");
}

TEST_F(CiselPluvo, PreferredOlderAndMissingFiles)
{
    TCiselPluvo newer, older;
    fill(newer, "N");
    fill(older, "O");
    // The older naming has to be saved first: that save removes files under the preferred names,
    // so in the reverse order the newer ones would be gone before the load.
    ASSERT_TRUE(older.ulozSeDoZukuCIS2015(dir.path()));
    ASSERT_TRUE(newer.ulozSeDoZukuCIS(dir.path()));
    // Both names present: the preferred one.
    TCiselPluvo c;
    c.nactiSeZZuku(dir.path(), false);
    EXPECT_EQ(contents(c), contents(newer));
    // Only the older name: that one.
    QFile::remove(file("HsPhs19.Zuk"));
    c.nactiSeZZuku(dir.path(), false);
    // Only the first list lost its preferred file. Entry 0 therefore comes from the older
    // container, while the other lists still have both names and are not compared here.
    EXPECT_EQ(contents(c)[0], contents(older)[0]);
    // Neither: the list is absent, reported only when asked.
    QFile::remove(file("HsPhs.Zuk"));
    c.nactiSeZZuku(dir.path(), false);
    // Loading drops the list it held before when no file is found; the rows of the previous load
    // do not survive.
    EXPECT_EQ(c.HospSoubPhsMN(), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());
    c.nactiSeZZuku(dir.path(), true);
    // Exactly one message, although the load before it met the same gap: with false as the second
    // argument nothing is reported.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].contains("HsPhs.Zuk"));
    // One less than the 16 of a new container, since the absent list is no longer an element.
    EXPECT_EQ(c.GetCount(), 15);
    // Saving skips the absent list and writes the others.
    EXPECT_TRUE(c.ulozSeDoZukuCIS(dir.path()));
}

TEST_F(CiselPluvo, OlderNamingDoesNotLeaveStalePreferredFiles)
{
    TCiselPluvo first, second;
    fill(first, "A");
    fill(second, "B");
    ASSERT_TRUE(first.ulozSeDoZukuCIS(dir.path()));
    // A companion of a preferred file would be read instead of it as well.
    ASSERT_TRUE(UlozDoSouboruSeZalohami(first.cisHsMN(), CestaSouputnika(file("CisHsPhs19.Zuk")), 0));
    // The second container carries another tag, so if a preferred file outlived this save, the
    // load below would bring "A" rows and the last comparison would fail.
    ASSERT_TRUE(second.ulozSeDoZukuCIS2015(dir.path()));
    for (int i = 0; i < TCiselPluvo::FileListCount; ++i) {
        EXPECT_TRUE(QFile::exists(file(TCiselPluvo::OlderFileName(TCiselPluvo::FileList(i)))));
        EXPECT_FALSE(QFile::exists(file(TCiselPluvo::PreferredFileName(TCiselPluvo::FileList(i)))));
    }
    EXPECT_FALSE(QFile::exists(CestaSouputnika(file("CisHsPhs19.Zuk"))));
    // The older save has no end sentinel, and reads back all the same.
    TCiselPluvo loaded;
    loaded.nactiSeZZuku(dir.path(), true);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_EQ(contents(loaded), contents(second));
}

TEST_F(CiselPluvo, JoiningSharesTheElements)
{
    TCiselPluvo mine, theirs, empty;
    fill(mine, "M");
    fill(theirs, "T");
    const QStringList before = contents(mine);
    mine.SpojSCiselPluvoem(&empty);
    // Joining an empty container changes neither the rows nor their order.
    EXPECT_EQ(contents(mine), before);
    mine.SpojSCiselPluvoem(&theirs);
    // Two own rows and two joined ones. The joined rows go behind, so index 2 is the first of
    // theirs.
    ASSERT_EQ(mine.cisHsMN()->GetCount(), 4);
    // Pointer equality, not equal values: a change made through one container shows in the other.
    EXPECT_EQ(mine.cisHsMN()->Get(2), theirs.cisHsMN()->Get(0)); // the same object
    // Joining also moves the current row, here to the last of the joined ones; code that relies on
    // the current row must select it again afterwards.
    EXPECT_EQ(mine.cisHsMN()->AktualniPrvek(), theirs.cisHsMN()->Get(1));
    EXPECT_EQ(mine.HospSoubPhsMN()->GetCount(), 2);
}

TEST_F(CiselPluvo, DecisionTypesFromATable)
{
    auto text = [](const char *name, int size) {
        return sql::FieldInfo{QString::fromLatin1(name), sql::FieldKind::Text, size, false};
    };
    // The table lies in the subdirectory "plan", which is why the paths below start with it. Rows
    // 1 and 3 share type "R" and code "12" and differ only in their description.
    fixture::Table types{QStringLiteral("plan"),
                         QStringLiteral("TypRozh.DB"),
                         QString(),
                         {sql::FieldInfo{"ID", sql::FieldKind::Integer, 0, false}, text("Typ_Dokum", 4),
                          text("Kod", 4), text("Popis", 40)},
                         1,
                         {{1, "R", "12", QString::fromUtf8("rozhodnutí o výjimce")},
                          {2, "S", "1", "souhlas"},
                          {3, "R", "12", "opakovaný"}}};
    fixture::WriteParadoxTable(dir.path(), types);
    TCiselPluvo c;
    c.zTabulkyTypRozhodnutiMN(file("plan/TypRozh.DB"));
    TTypRozhodnutiMN *list = c.TypRozhodnutiMN();
    // Three records give two elements, because type and code together are the key. The first
    // record of a key wins: the description stays that of row 1, not "opakovaný".
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->Get(0)->GetName(), "TypRozh R-12");
    EXPECT_EQ(list->Get(0)->GetPropertyStringByName("Popis"), QString::fromUtf8("rozhodnutí o výjimce"));
    EXPECT_EQ(list->Get(1)->GetPropertyStringByName("JedinecnyTyp"), "S1");
    EXPECT_TRUE(host.messages().isEmpty());

    // A table that does not exist is reported through the host and does not throw out of the call.
    // The message ends with the step at which reading stopped.
    c.zTabulkyTypRozhodnutiMN(file("plan/NENI.DB"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith("Problémy v tabulce \""));
    EXPECT_TRUE(host.messages()[0].endsWith("Krok=1"));
}

TEST_F(CiselPluvo, NoteListsInTheirFiles)
{
    TPoznNmdDto notes;
    for (int i = 0; i < TPoznNmdDto::NoteListCount; ++i) {
        notes.List(TPoznNmdDto::NoteList(i))->SetNovyPrvek("1");
        // The index goes into the text, so a list loaded from the wrong file would show a foreign
        // number. The DTO list is expected to read "poznámka 2" below.
        ElementAs<TVybText>(notes.List(TPoznNmdDto::NoteList(i))->AktualniPrvek())->FVybTxt =
            QStringLiteral("poznámka %1").arg(i);
    }
    ASSERT_TRUE(notes.ulozSeDoZuku1(dir.path()));
    // The second save is what creates the backup; the first found no file to set aside.
    ASSERT_TRUE(notes.ulozSeDoZuku1(dir.path()));
    EXPECT_TRUE(QFile::exists(CestaZalohy(file("VybNMD.Zuk"), 1)));
    EXPECT_FALSE(QFile::exists(CestaZalohy(file("VybNMD.Zuk"), 2)));

    TPoznNmdDto loaded;
    loaded.nactiSeZZuku1(dir.path());
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.List(TPoznNmdDto::DTO)->Get(0)->GetPropertyStringByName("VybTxt"), "poznámka 2");

    // Without the general notes' file: three empty lists, whatever else is there.
    QFile::remove(file("VybPozn.Zuk"));
    // The container still holds the rows of the previous load, so the count of 0 also shows that
    // they are cleared. The other two files exist at this point and are not used.
    loaded.nactiSeZZuku1(dir.path());
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.List(TPoznNmdDto::NMD)->GetCount(), 0);
    // A missing further file is reported and stays absent.
    ASSERT_TRUE(notes.ulozSeDoZuku1(dir.path()));
    QFile::remove(file("VybDTO.Zuk"));
    loaded.nactiSeZZuku1(dir.path());
    EXPECT_EQ(loaded.List(TPoznNmdDto::DTO), nullptr);
    EXPECT_EQ(loaded.GetCount(), 2);
    // The single message belongs to this last load, so the earlier load without the general notes'
    // file was silent.
    EXPECT_EQ(host.messages().size(), 1);
}
