// The settings and plan-level lists of a generation-98 store: PHS.ini print
// settings, joq.ini and the folder choice, the plan-level code lists and the
// table of required species.

#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/MelDrVyhl.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/stores/paradox/e_ObsahPhsIni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/plan/CiselPluvo.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Session.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// The ASSERT ends only this helper when the file can't be opened; the calling test goes on and
// fails later at its own checks. WriteOnly truncates, so a second call on the same path replaces
// the old text, which the PHS.ini loop relies on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Works for an element type that has FKod and FPopis, such as TOrgUr and TKodPopis. No name is set
// on the element, so names seen after a read come from the reader and not from here.
template <typename E> void addCodeWithText(TLesniMnozina &list, const QString &code, const QString &text)
{
    auto *e = new E;
    e->FKod = code;
    e->FPopis = text;
    list.AddElement(e);
}

// The code passed here doesn't survive a round trip through the table: the reader hands back the
// manager's position instead, so "111" and "222" return as "0" and "1".
void addManager(TCiselPluvo &pluvo, const QString &code, const QString &name, const QString &office,
                const QString &licence)
{
    auto *m = new TOLH;
    m->FKOD = code;
    m->FJMENO = name;
    m->FOKR_URAD = office;
    m->FCIS_LIC = licence;
    pluvo.OLHMN()->AddElement(m);
}

class PlanSettingsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running. The folder zdroj is only named, not
    // created; tests that open a store call TOvr98::createStore(source) first. PHS must sit beside
    // zdroj, because that is where AdresarPHS looks for it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("prog/CISELNIK"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("PHS"));
        source = dir.path() + "/zdroj";
        phs = dir.path() + "/PHS";
        program = dir.path() + "/prog";
        gen98::createCodeLists(program + "/CISELNIK");
    }
    // Removed with all its files when the fixture is destroyed. Stores and tables that are locals
    // of a test body are gone by then, so no file is still held open.
    QTemporaryDir dir;
    QString source, phs, program;
    // Records the messages and questions raised by the code under test and supplies the answers.
    // gtest builds a new fixture for every test, so nothing recorded carries over from one test to
    // the next.
    port::ScriptedHost host;
};

TEST_F(PlanSettingsTest, PrintSettingsDefaultsAndReadings)
{
    // PHS.ini doesn't exist yet, so these are the pure defaults, and the missing file must not
    // raise a message.
    TObsahPhsIni none;
    none.NactiZPhsIni(phs);
    EXPECT_EQ(none.levaPrava, 0);
    EXPECT_TRUE(none.TisknoutMajitele);
    EXPECT_FALSE(none.mistoDilcePorost);
    EXPECT_FALSE(none.vymeru);
    EXPECT_TRUE(none.t0vimisich);
    EXPECT_EQ(none.Strana1, 0);
    EXPECT_EQ(none.jazyk, cesky);
    EXPECT_TRUE(host.messages().isEmpty());

    // Pairs the lines put under [Hosp_Kniha] with the expected levaPrava and the number of
    // messages the read must raise.
    struct Case {
        QByteArray ini;
        int levaPrava;
        int messages;
    };
    // In the first row the explicit ANO meets the default yes of Jednostr_jako_leve, which makes
    // two and raises the message. In the third row that default is switched off, so the message
    // shows that TRUE counts as a yes just as ANO does. With no yes left, as in the second and
    // fourth rows, levaPrava is 4.
    const Case cases[] = {
        {"Jen_leve_stranky=ANO\n", 1, 1}, // the default of Jednostr_jako_leve is yes
        {"Jednostr_jako_leve=NE\n", 4, 0},
        {"Jednostr_jako_leve=NE\nOboustranne=ANO\nJednostr_jako_prave=TRUE\n", 4, 1},
        {"Jednostr_jako_leve=ano\n", 4, 0}, // lower case reads as no
    };
    QString conflict;
    for (const Case &c : cases) {
        writeFile(phs + "/PHS.ini", "[Hosp_Kniha]\n" + c.ini);
        // Without this the messages of the previous round would be counted again in this one.
        host.clear();
        TObsahPhsIni s;
        s.NactiZPhsIni(phs);
        EXPECT_EQ(s.levaPrava, c.levaPrava) << c.ini.toStdString();
        EXPECT_EQ(host.messages().size(), c.messages) << c.ini.toStdString();
        // value(0) gives an empty string when there are no messages, so the rounds that raise none
        // can't fail here, and the first message found is the one kept for the comparison below.
        if (conflict.isEmpty())
            conflict = host.messages().value(0);
    }
    EXPECT_EQ(conflict,
              QString::fromUtf8("Z parametrů \"Jednostr_jako_leve\",\"Jen_leve_stranky\",\"Jen_prave_stranky\","
                                "\"Oboustranne\",\"Jednostr_jako_prave\"  může mít ANO jen jeden."));

    // Values that don't fit their type are read leniently: "str. 12a" gives the number inside the
    // text, 12, and "nic", which has no digits, gives 0. "Tak" is one more word for yes, visible
    // because vymeru is false by default.
    writeFile(phs + "/PHS.ini", "[Hosp_Kniha]\nCislovat_od_strany=str. 12a\nTloustkaSilneCary=nic\n"
                                "Tisk_Nasobnost_Zasahu=NE\nJazyk=nemecky\nTisk_Vymera=Tak\n");
    TObsahPhsIni s;
    s.NactiZPhsIni(phs);
    EXPECT_EQ(s.Strana1, 12);
    EXPECT_EQ(s.PenWidth3, 0);
    EXPECT_FALSE(s.nasobneZasahy);
    // t0vimisich has no key of its own in this file; it was true by default and now follows
    // Tisk_Nasobnost_Zasahu=NE.
    EXPECT_EQ(s.t0vimisich, s.nasobneZasahy);
    EXPECT_TRUE(s.vymeru);
    EXPECT_EQ(s.jazyk, nemecky);
    // Published by name for scripts and reports.
    EXPECT_EQ(GetPropertyTextByName(&s, QStringLiteral("Strana1")), "12");
}

// The three blocks share one joq.ini and depend on their order: the first stores the chosen
// folder, the second opens it without asking, and the third changes MANAGER so that the question
// returns.
TEST_F(PlanSettingsTest, JoqIniChoosesAndRemembersTheSourceFolder)
{
    TOvr98::createStore(source);
    {
        // Asked: the chooser starts at the remembered folder, the choice is kept.
        host.chosenFiles = {source};
        TOvr98 m(program);
        ASSERT_TRUE(m.FormCreate());
        EXPECT_EQ(m.AdresarTabulek(), source);
        ASSERT_FALSE(host.calls.empty());
        // The title may be recorded either as the caption or as the text of the call, so whichever
        // is filled in is compared.
        EXPECT_EQ(host.calls.front().caption.isEmpty() ? host.calls.front().text : host.calls.front().caption,
                  QString::fromUtf8("Vyhledej adresář dat qobu."));
        // A new IniFile reads the file from disk, which proves the choice was saved and not just
        // held by m. The entry carries the prefix PATH= before the folder.
        EXPECT_EQ(IniFile(JoqIniPath(program)).ReadString("DATABASE", "DATA"), "PATH=" + source);
    }
    {
        // MANAGER = "NE": no question, the remembered folder is opened.
        IniFile joq(JoqIniPath(program));
        // The change has to be saved before FormCreate runs, since the store reads the file
        // itself. The DATA entry of the first block stays in the file, and it is the folder opened
        // here.
        joq.WriteString("DATABASE", "MANAGER", "NE");
        ASSERT_TRUE(joq.save());
        host.clear();
        TOvr98 m(program);
        ASSERT_TRUE(m.FormCreate());
        EXPECT_EQ(m.AdresarTabulek(), source);
        EXPECT_TRUE(host.calls.empty());
    }
    {
        // "ne" is not "NE": a cancelled chooser stops the opening.
        IniFile joq(JoqIniPath(program));
        joq.WriteString("DATABASE", "MANAGER", "ne");
        ASSERT_TRUE(joq.save());
        // After the clear no chosen file is scripted, and the chooser then behaves as if the user
        // had cancelled it.
        host.clear();
        TOvr98 m(program);
        EXPECT_FALSE(m.FormCreate());
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8("Neúspěšné otevření souboru s údaji.")});
    }
    EXPECT_EQ(FolderOfEntry(kDefaultDataEntry), "\\zif\\data\\zdroj");
}

// The store asks for its folder in the source chooser's folder dialog for
// tables: mask "*.DB", the sources chosen recently shown, no ALIAS, the
// new-folder button as the opener asks; it starts at the folder chosen
// last, and leaving it opens nothing.
TEST_F(PlanSettingsTest, TheSourceFolderIsAskedForInTheSourceChooser)
{
    TOvr98::createStore(source);
    // The order of the rounds matters. The first finds no remembered folder and starts at the
    // default entry's; its choice is stored, so the next two start at source. The text "source" is
    // just a non-empty marker and is never used as a path.
    const struct {
        bool newFolder, leave;
        const char *start; // empty: the default entry's folder
    } cases[] = {{false, false, ""}, {true, false, "source"}, {false, true, "source"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "new folder " << c.newFolder << ", leave " << c.leave);
        // A host of its own for every round takes over from the fixture's, so sourcesAsked holds
        // the questions of this round alone and must have exactly one entry.
        port::ScriptedHost chooser;
        if (!c.leave)
            chooser.chosenFiles = {source};
        TOvr98 m(program);
        EXPECT_EQ(m.FormCreate(c.newFolder), !c.leave);
        // Has to be an ASSERT, because front() on an empty container is undefined.
        ASSERT_EQ(chooser.sourcesAsked.size(), 1u);
        const port::SourceChoice &asked = chooser.sourcesAsked.front();
        EXPECT_EQ(asked.caption, QString::fromUtf8("Vyhledej adresář dat qobu."));
        EXPECT_EQ(asked.mask, QStringLiteral("*.DB"));
        EXPECT_EQ(asked.folder, *c.start ? source : FolderOfEntry(QString::fromLatin1(kDefaultDataEntry)));
        EXPECT_TRUE(asked.showRemembered);
        EXPECT_EQ(asked.newFolderButton, c.newFolder);
        EXPECT_FALSE(asked.aliasButton);
        EXPECT_FALSE(asked.chooseFile);
        if (c.leave) {
            EXPECT_EQ(chooser.messages(), QStringList{QString::fromUtf8("Neúspěšné otevření souboru s údaji.")});
        } else {
            EXPECT_EQ(m.AdresarTabulek(), source);
        }
    }
}

// A read adds the row of areas outside contractual protection once; the
// cadastral names come from the program's list, by numeric code, and a
// code the list lacks (before its first, between two, after its last)
// reads "Není v seznamu.".
TEST_F(PlanSettingsTest, NoSchuRowAndCadastralNamesFromTheProgramsList)
{
    TOvr98::createStore(source);
    TOvr98 m(program);
    m.openSource(source);
    TCiselPluvo lists;
    NactiCiselPluvo_DB98(lists, m);
    // Reading into the same container again is the point: a reader that added its row without
    // looking would leave two of them, and the count below would fail.
    NactiCiselPluvo_DB98(lists, m);
    ASSERT_EQ(lists.CisSCHUMN()->GetCount(), 1);
    const auto &none = *ChildAt<TCisSCHU>(lists.CisSCHUMN(), 0);
    EXPECT_EQ(none.FSCHU_KOD, 0);
    EXPECT_EQ(none.FSCHU_NAZEV, QString::fromUtf8("Není SCHU"));
    // The name is built from the list's prefix, a blank, the code, a dash and the title, and it
    // must agree with the two fields checked above.
    EXPECT_EQ(none.GetName(), lists.CisSCHUMN()->PredponaName() + QString::fromUtf8(" 0 - Není SCHU"));
    EXPECT_EQ(none.FSCHU_SML, QString::fromUtf8("Není"));
    EXPECT_EQ(none.FSCHU_POPIS, QString::fromUtf8("Plocha není součástí žádného smluvně chráněného území"));

    // The table is keyed by an integer Kod while the elements hold their codes as text, so the
    // lookup has to turn "600100" into a number before it can match.
    bde::TableSchema katas;
    katas.fields = {bde::FieldDef{}, bde::FieldDef{}};
    katas.fields[0].name = "Kod";
    katas.fields[0].type = bde::FieldType::Integer;
    katas.fields[1].name = "POPIS";
    katas.fields[1].type = bde::FieldType::String;
    katas.fields[1].size = 40;
    katas.primaryKeyFields = 1;
    bde::Database(program + "/CISELNIK").createTable("KatasCel.DB", katas);
    {
        bde::Database db(program + "/CISELNIK");
        bde::Table t(&db);
        t.setTableName("KatasCel.DB");
        t.open();
        for (const auto &[kod, popis] : {std::pair{600001, "Horní Ves"}, {600100, "Dolní Ves"}}) {
            t.insert();
            t.setValue("Kod", kod);
            t.setValue("POPIS", QString::fromUtf8(popis));
            t.post();
        }
    }
    // 600100 comes before 600001 although the table runs the other way, so a reader that walked
    // the list and the table side by side would fail.
    const std::pair<const char *, const char *> cases[] = {
        {"600100", "Dolní Ves"}, {"600001", "Horní Ves"}, {"500000", "Není v seznamu."},
        {"600050", "Není v seznamu."}, {"700000", "Není v seznamu."},
    };
    // Every element starts with an old description. The codes that aren't found must lose it too,
    // so leaving an element alone on a miss would show up as a failure.
    for (const auto &[kod, name] : cases)
        addCodeWithText<TKodPopis>(*lists.KatastryMN(), kod, "staré");
    NactiKatastryZKatasCel(lists, m);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ChildAt<TKodPopis>(lists.KatastryMN(), int(i))->FPopis, QString::fromUtf8(cases[i].second))
            << cases[i].first;
}

// Writes the lists of one container and reads them into an empty second one, so the values
// compared have passed through the tables. The input holds rows the writer has to change or drop:
// blank descriptions, a missing code and a repeated owner.
TEST_F(PlanSettingsTest, PlanListsRoundTrip)
{
    TOvr98::createStore(source);
    TOvr98 m(program);
    m.openSource(source);
    TCiselPluvo in;
    addManager(in, "111", "Novák", "OU1", "L-1");
    addManager(in, "222", "Dvořák", "", "");
    auto *set = new TCisHs;
    set->FCISLO_HS = "01";
    set->FNAZEV_HS = QString::fromUtf8("Exponované");
    set->FOBMYTI = 100;
    set->FOBN_DOBA = 30;
    set->FMZD = 20;
    set->FODVOZ_TEZ = "A";
    // Stored in a shorter form: "ne" comes back as "N" below.
    set->SetJdeDoSestavDTO("ne");
    in.cisHsMN()->AddElement(set);
    addCodeWithText<TOrgUr>(*in.OrgUr1MN(), "1", QString::fromUtf8("Správa"));
    addCodeWithText<TOrgUr>(*in.OrgUr1MN(), "2", "  ");
    addCodeWithText<TOrgUr>(*in.OrgUr2MN(), "5", QString::fromUtf8("Revír"));
    addCodeWithText<TKodPopis>(*in.KatastryMN(), "600001", "Kat");
    // A cadastral area without a code isn't written, which is why the table is expected to hold
    // one record and not two.
    addCodeWithText<TKodPopis>(*in.KatastryMN(), "", QString::fromUtf8("bez kódu"));
    // Three owners with two different codes give two records. The names of the two M1 owners
    // differ so that the check below can tell which was kept.
    for (const auto &[kod, druh, nazev] : {std::tuple{"M1", "1", "Obec"}, {"M1", "1", "Obec znovu"}, {"M2", "2", "Stát"}}) {
        auto *p = new Tmajetky;
        p->SetMAJ_KOD_C(kod);
        p->SetTextValue(Tmajetky::MAJ_DRUH_C, druh);
        p->SetMAJ_NAZ_C1(QString::fromUtf8(nazev));
        in.majetkyMN()->AddElement(p);
    }
    UlozCiselPluvo_DB98(in, m);
    // the empty description is replaced in memory too
    EXPECT_EQ(ChildAt<TOrgUr>(in.OrgUr1MN(), 1)->FPopis, "-");
    EXPECT_EQ(m.TB_Majetky.recordCount(), 2);
    EXPECT_EQ(m.TB_KATAStry.recordCount(), 1);
    // Moves the table to the M1 record, from which the two field checks then read; if it isn't
    // found, they would look at the wrong row.
    ASSERT_TRUE(m.TB_Majetky.findKey({"M1"}));
    EXPECT_EQ(m.TB_Majetky.fieldByName("MAJ_NAZ").asString(), "Obec"); // the first of one owner code
    EXPECT_EQ(m.TB_Majetky.fieldByName("MAJ_DRUH").asString(), "1");

    TCiselPluvo out;
    NactiCiselPluvo_DB98(out, m);
    ASSERT_EQ(out.OLHMN()->GetCount(), 2);
    const auto *first = ChildAt<TOLH>(out.OLHMN(), 0);
    EXPECT_EQ(first->FKOD, "0"); // the position becomes the code
    EXPECT_EQ(ChildAt<TOLH>(out.OLHMN(), 1)->FKOD, "1");
    EXPECT_EQ(first->FJMENO, QString::fromUtf8("Novák"));
    EXPECT_EQ(first->FCIS_LIC, "L-1");
    EXPECT_EQ(first->FOKR_URAD, "OU1");
    EXPECT_EQ(first->GetName(), out.OLHMN()->PredponaName() + " 0");
    ASSERT_EQ(out.cisHsMN()->GetCount(), 1);
    const auto *hs = ChildAt<TCisHs>(out.cisHsMN(), 0);
    EXPECT_EQ(hs->FNAZEV_HS, QString::fromUtf8("Exponované"));
    EXPECT_EQ(hs->FOBMYTI, 100);
    EXPECT_EQ(hs->FOBN_DOBA, 30);
    EXPECT_EQ(hs->FMZD, 20);
    EXPECT_EQ(hs->JdeDoSestavDTO(), "N");
    EXPECT_EQ(hs->GetName(), out.cisHsMN()->PredponaName() + " 01");
    ASSERT_EQ(out.OrgUr1MN()->GetCount(), 2);
    EXPECT_EQ(ChildAt<TOrgUr>(out.OrgUr1MN(), 1)->FPopis, "-");
    EXPECT_EQ(ChildAt<TOrgUr>(out.OrgUr1MN(), 0)->GetName(), out.OrgUr1MN()->PredponaName() + QString::fromUtf8(" 1 - Správa"));
    // A second read appends the organisation levels, not the managers.
    NactiCiselPluvo_DB98(out, m);
    // Two levels already held plus the same two read again make four: this reader doesn't look for
    // repeats. The managers and management sets stay at 2 and 1.
    EXPECT_EQ(out.OrgUr1MN()->GetCount(), 4);
    EXPECT_EQ(out.OLHMN()->GetCount(), 2);
    EXPECT_EQ(out.cisHsMN()->GetCount(), 1);
}

// A container without the lists of managers and management sets gets them
// from the reader, as its own elements.
TEST_F(PlanSettingsTest, MissingManagerAndManagementSetListsAreMadeByTheRead)
{
    TOvr98::createStore(source);
    TOvr98 m(program);
    m.openSource(source);
    TCiselPluvo in;
    addManager(in, "9", "Horák", "", "");
    UlozCiselPluvo_DB98(in, m);

    // A new container already has a managers list. Its accessor is cleared before the list is
    // freed, so it never points to a freed element. For the management sets just the accessor is
    // cleared.
    TCiselPluvo out;
    TLesniMnozina *oldManagers = out.OLHMN();
    out.SetOLHMN(nullptr);
    out.FreeElement(oldManagers);
    out.SetcisHsMN(nullptr);
    NactiCiselPluvo_DB98(out, m);
    ASSERT_NE(out.OLHMN(), nullptr);
    ASSERT_NE(out.cisHsMN(), nullptr);
    EXPECT_EQ(out.OLHMN()->GetCount(), 1);
    const auto &owned = out.Children();
    // Being reachable through the accessor isn't enough: the new lists must also be among the
    // container's children, as elements added with AddElement are.
    EXPECT_NE(std::find(owned.begin(), owned.end(), out.OLHMN()), owned.end());
    EXPECT_NE(std::find(owned.begin(), owned.end(), out.cisHsMN()), owned.end());
}

TEST_F(PlanSettingsTest, ThinningRulesOfTheOlderLayout)
{
    TOvr98::createStore(source);
    bde::Database db(phs);
    bde::TableSchema s = db.tableSchema("Probir.DB");
    // The index is looked up by name on every pass, because each removal shifts the fields behind
    // it.
    for (int i = 1; i <= 19; ++i)
        s.fields.removeAt(s.fieldIndex(QStringLiteral("ProcTV%1").arg(i)));
    db.restructureTable("Probir.DB", s);
    {
        bde::Table t(&db);
        t.setTableName("Probir.DB");
        t.open();
        t.insert();
        // Only the first and the last of the nineteen five-year columns are filled, each with the
        // lower age of its range: 6 must land in class 1 and 96 in class 19. An offset of one
        // class would miss both.
        t.setValue("DREVINA", "SM ");
        t.setValue("PODMINKA", "x");
        t.setValue("Proc06_10", 6);
        t.setValue("Proc96_100", 96);
        t.post();
    }
    TOvr98 m(program);
    m.openSource(source);
    TCiselPluvo out;
    NactiCiselPluvo_DB98(out, m);
    ASSERT_EQ(out.ProbirkaPhsMN()->GetCount(), 1);
    const auto *rule = ChildAt<TProbirkaPhs>(out.ProbirkaPhsMN(), 0);
    EXPECT_EQ(rule->GetProcTV(1), 6);
    EXPECT_EQ(rule->GetProcTV(19), 96);
    // The trailing blank of the species code is kept as stored; it isn't trimmed on the way in.
    EXPECT_EQ(rule->FDrevina, "SM ");
}

// The national-park rules come from ZiduvRSH.DB of the PHS folder when an
// installation has one; without it the rules stay empty and nothing is said.
// The compact MZD rows of the container are split on every read.
TEST_F(PlanSettingsTest, NationalParkRulesAndSplitMzdRows)
{
    TOvr98::createStore(source);
    TOvr98 m(program);
    m.openSource(source);
    {
        TCiselPluvo none;
        NactiCiselPluvo_DB98(none, m);
        EXPECT_EQ(none.ZiduvRSHMN()->GetCount(), 0);
        EXPECT_TRUE(host.messages().isEmpty());
    }

    bde::TableSchema rules;
    auto add = [&rules](const QString &name, bde::FieldType type, int size) {
        bde::FieldDef f;
        f.name = name;
        f.type = type;
        f.size = size;
        rules.fields.append(f);
    };
    // With TVL this makes 29 columns: ten SLT_LT, three MNG, four HL_DR, four ZAST_DR and seven
    // V_DR, each numbered from 1. The element's arrays start at 0, so SLT_LT1 is read back as
    // SLT_LT[0].
    add("TVL", bde::FieldType::Integer, 0);
    for (const auto &[prefix, count] : {std::pair{"SLT_LT", 10}, {"MNG", 3}, {"HL_DR", 4}, {"ZAST_DR", 4}, {"V_DR", 7}})
        for (int i = 1; i <= count; ++i)
            add(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i), bde::FieldType::String, 6);
    bde::Database db(phs);
    db.createTable("ZiduvRSH.DB", rules);
    {
        bde::Table t(&db);
        t.setTableName("ZiduvRSH.DB");
        t.open();
        struct Row {
            int tvl;
            const char *type, *code, *main, *share, *admixed;
        };
        // Numbers stored as text come in both forms, "60 %" and "40", and must give 60 and 40. The
        // second row leaves MNG1 and V_DR1 empty, so blank cells are read as well.
        for (const Row &r : {Row{5, "5S", "1", "SM ", "60 %", "JR "}, Row{6, "6K", "", "BK ", "40", ""}}) {
            t.append();
            t.setValue("TVL", r.tvl);
            t.setValue("SLT_LT1", r.type);
            t.setValue("MNG1", r.code);
            t.setValue("HL_DR1", r.main);
            t.setValue("ZAST_DR1", r.share);
            t.setValue("V_DR1", r.admixed);
            t.post();
        }
    }

    TCiselPluvo pluvo;
    // The dollar sign separates the entries, so two species and two forest types give four rows,
    // each with the full 30 and not a share of it.
    pluvo.MZDHospSoubMN()->PridejRadek("R", "01", 30, "SM$JD", "5S$6K");
    NactiCiselPluvo_DB98(pluvo, m);
    ASSERT_EQ(pluvo.ZiduvRSHMN()->GetCount(), 2);
    const auto *first = ChildAt<TZiduvRSH>(pluvo.ZiduvRSHMN(), 0);
    EXPECT_EQ(first->TVL, 5);
    EXPECT_EQ(first->SLT_LT[0], "5S");
    EXPECT_EQ(first->MNG[0], 1);
    EXPECT_EQ(first->HL_DR[0], "SM ");
    EXPECT_EQ(first->ZAST_DR[0], 60);
    // The cell holds "JR " with a blank, so JeV_DR must ignore padding, although HL_DR above hands
    // its value back with the blank.
    EXPECT_TRUE(first->JeV_DR("JR"));
    EXPECT_EQ(ChildAt<TZiduvRSH>(pluvo.ZiduvRSHMN(), 1)->ZAST_DR[0], 40);
    // A search with 0 finds the row whose MNG1 cell was left empty.
    EXPECT_EQ(pluvo.ZiduvRSHMN()->NajdiVhodnyRadek(6, "6K", 0), pluvo.ZiduvRSHMN()->Get(1));

    // Each row named after the compact row, its species and its forest type.
    const QString compact = pluvo.MZDHospSoubMN()->PredponaName() + " R_";
    QStringList names;
    for (const TMZDHospSoub *row : ChildrenOf<TMZDHospSoub>(pluvo.MZDHospSoubMN()))
        names << row->GetName().mid(compact.size()) + "=" + row->FDR_ZKR + "/" + row->FLT_SLT + "/" +
                     QString::number(row->FMZD);
    // Sorting leaves the order of the split open. Four names and no fifth also show that the
    // compact row doesn't stay in the list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"JD_5S=JD/5S/30", "JD_6K=JD/6K/30", "SM_5S=SM/5S/30", "SM_6K=SM/6K/30"}));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(PlanSettingsTest, RequiredSpeciesTable)
{
    TOvr98::createStore(source);
    // With no table in the folder, the first entry is set to the marker "PRAZDNY".
    NactiMelDRVyhlDBKdyzJe(dir.path() + "/nic");
    EXPECT_EQ(PozadovaneMZD()[0].LT, "PRAZDNY");

    bde::Database db(phs);
    {
        bde::Table t(&db);
        t.setTableName("MelDrVyhl.DB");
        t.open();
        for (int i = 0; i < 120; ++i) {
            t.append();
            t.setValue("oHS", i);
            t.setValue("LT", "1a 2b");
            t.setValue("DR", i == 1 ? "" : "sm, jd");
            t.post();
        }
    }
    NactiMelDRVyhlDBKdyzJe(phs);
    // Codes are normalised on reading: upper case, no blanks, and a closing comma for LT. The
    // species also get a leading comma, so "sm, jd" becomes ",SM,JD,", while an empty cell stays
    // empty and gets no commas.
    EXPECT_EQ(PozadovaneMZD()[0].LT, "1A2B,");
    EXPECT_EQ(PozadovaneMZD()[0].Dr, ",SM,JD,");
    EXPECT_EQ(PozadovaneMZD()[1].Dr, "");
    EXPECT_EQ(PozadovaneMZD()[115].oHS, 115);
    EXPECT_EQ(host.messages().size(), 4);

    // A table of another layout: the marker, the question, and on "yes" the
    // files are put aside, never deleted.
    db.deleteTable("MelDrVyhl.DB");
    bde::TableSchema other;
    other.fields = {bde::FieldDef{"X", bde::FieldType::Integer, 0, 0, false}};
    db.createTable("MelDrVyhl.DB", other);
    {
        bde::Table t(&db);
        t.setTableName("MelDrVyhl.DB");
        t.open();
        t.append();
        t.setValue("X", 1);
        t.post();
    }
    QStringList protocol;
    // The sink belongs to the session and captures the local list by reference, so it is reset
    // right after the read; left in place, it would write to a dead object once the test ends.
    bde::session::setProtocolSink([&](const QString &line) { protocol << line; });
    host.answers = {port::MsgButton::Yes};
    NactiMelDRVyhlDBKdyzJe(phs);
    bde::session::setProtocolSink({});
    EXPECT_EQ(PozadovaneMZD()[0].LT, "PRAZDNY");
    EXPECT_FALSE(db.tableExists("MelDrVyhl.DB"));
    // The table is renamed with a numbered suffix, so its old name is free again, and the one
    // protocol line names the new file.
    EXPECT_TRUE(QFile::exists(phs + "/MelDrVyhl_vadny1.DB"));
    ASSERT_EQ(protocol.size(), 1);
    EXPECT_TRUE(protocol[0].contains("MelDrVyhl_vadny1")) << protocol[0].toStdString();
}

TEST_F(PlanSettingsTest, JoqIniKeysRoundTripWithTheirDefaults)
{
    const JoqSettings none = JoqSettings::read(program);
    EXPECT_EQ(none.DATA, "path=\\zif\\data\\zdroj");
    EXPECT_EQ(none.DATA_OBECNE, "C:");
    EXPECT_EQ(none.MANAGER, "ANO");
    EXPECT_TRUE(none.pristupPHS());
    EXPECT_FALSE(none.transliterovat());
    EXPECT_EQ(none.NAVRAT, "C:\\");
    EXPECT_EQ(none.Soubor_Nastaveni_nacteni_z_KYRU, program + "/NactKYR.NCL");
    EXPECT_TRUE(none.ProhledavaneDisky.isEmpty());

    JoqSettings s = none;
    s.DATA = "PATH=" + source;
    // The three switches are read by different rules. "ne" doesn't count as NE for MANAGER, "Ne"
    // does turn off PristupPHS, and " ano " is a yes for transliterovatTabulku despite its blanks.
    s.MANAGER = "ne";
    s.PristupPHS = "Ne";
    s.transliterovatTabulku = " ano ";
    s.TOPOL = QString::fromUtf8("mapa č.1");
    s.ProhledavaneDisky = {"C", "D"};
    s.NacitaneFormaty = {"Qob98", "LHP160"};
    ASSERT_TRUE(s.write(program));
    const JoqSettings back = JoqSettings::read(program);
    EXPECT_EQ(back.DATA, s.DATA);
    EXPECT_EQ(back.TOPOL, s.TOPOL);
    EXPECT_EQ(back.ProhledavaneDisky, s.ProhledavaneDisky);
    EXPECT_EQ(back.NacitaneFormaty, s.NacitaneFormaty);
    EXPECT_FALSE(back.bezDotazu()); // only "NE" in capitals
    EXPECT_FALSE(back.pristupPHS());
    EXPECT_TRUE(back.transliterovat());
    JoqSettings n = back;
    // A lone "N" isn't taken as a no, so access stays on. The copy is tested in memory without
    // being written.
    n.PristupPHS = "N";
    EXPECT_TRUE(n.pristupPHS());
}

TEST_F(PlanSettingsTest, PlanFolderIsTheSiblingOrTheSubfolderPhs)
{
    TOvr98 m(program);
    // No store is created here: the answer depends on the text of the path alone. The last part
    // after a slash is replaced by PHS, so a path ending in a slash, whose last part is empty,
    // gets PHS as a subfolder. Backslashes come back as forward slashes.
    m.DB_zr98.setFolder(source);
    EXPECT_EQ(m.AdresarPHS(), dir.path() + "/PHS");
    m.DB_zr98.setFolder(source + "/");
    EXPECT_EQ(m.AdresarPHS(), source + "/PHS");
    m.DB_zr98.setFolder("C:\\zif\\data\\zdroj");
    EXPECT_EQ(m.AdresarPHS(), "C:/zif/data/PHS");
}

} // namespace
} // namespace pluvo
