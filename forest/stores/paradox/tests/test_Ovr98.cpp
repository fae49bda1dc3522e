// The generation-98 plan store over real Paradox files in a temporary
// folder: a store made from the column lists, the rows of one unit from
// compartment to damage rows, the table events, the cascades, and the
// opening of stores made from older column lists.

#include "forest/stores/paradox/Ovr98.h"
#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Header.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/SharedTable.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/bde/tests/KilledReplacement.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace pluvo {
namespace {

using bde::BdeError;
using bde::Table;

class Ovr98Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog/CISELNIK")));
        source = dir.path() + QStringLiteral("/zdroj");
        phs = dir.path() + QStringLiteral("/PHS");
        program = dir.path() + QStringLiteral("/prog");
        gen98::createCodeLists(program + QStringLiteral("/CISELNIK"));
    }

    std::unique_ptr<TOvr98> openStore()
    {
        auto m = std::make_unique<TOvr98>(program);
        m->openSource(source);
        return m;
    }

    // The header row every compartment hangs under.
    static void addHeader(TOvr98 &m, int id = 1)
    {
        m.TB_LHC.insert();
        m.TB_LHC.setValue("ID", id);
        m.TB_LHC.setValue("LHC_KOD", 123456);
        m.TB_LHC.setValue("LHC_PN_PRO", 1);
        m.TB_LHC.post();
    }

    // Empty rows from a compartment down to `levels` levels (1 compartment,
    // 2 sub-compartment, 3 stand, 4 stand group, 5 storey), each under the
    // one before.
    static void addChain(TOvr98 &m, int levels)
    {
        const std::function<void()> steps[] = {
            [&] { m.PridejRadekOdd(); m.TB_ODD.post(); },
            [&] { m.PridejRadekDil(); m.TB_DL.post(); },
            [&] { m.PridejRadekPor(); m.TB_Porost.post(); },
            [&] { m.PridejRadekPS(); m.TB_SK.post(); },
            [&] { m.PridejRadekEtaz(); m.TB_ETAZ.post(); },
        };
        for (int i = 0; i < levels; ++i)
            steps[i]();
    }

    // Every file of both folders with its digest.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> out;
        for (const QString &folder : {source, phs}) {
            QDirIterator it(folder, QDir::Files);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
            }
        }
        return out;
    }

    // A store that lacks only a column added on a working copy.
    void storeLackingAColumnOfAWorkingCopy() const
    {
        TOvr98::createStore(source);
        bde::Database db(source);
        bde::TableSchema s = db.tableSchema("POROST.DB");
        s.fields.removeAt(s.fieldIndex(u"LES_PODOBL_br"));
        s.fields.removeAt(s.fieldIndex(u"LES_PODOBL"));
        db.restructureTable("POROST.DB", s);
    }

    // A store of the old column lists with one non-stocked row.
    void oldStoreWithNonStockedRow(int id, const QVariant &vyuz) const
    {
        TOvr98::createStore(source, gen98::Age::OldTemplate);
        bde::Database db(source);
        Table bzl(&db);
        bzl.setTableName("BEZLESI.DB");
        bzl.open();
        bzl.insert();
        bzl.setValue("ID", id);
        if (vyuz.isValid())
            bzl.setValue("BZL_VYUZ", vyuz);
        bzl.post();
    }

    // The tables of the two colour blocks, the block's trigger table first,
    // with the twins each block adds to each.
    struct ColourTwins {
        const char *file;
        QStringList columns;
    };
    static const std::vector<std::vector<ColourTwins>> &colourBlocks()
    {
        static const std::vector<std::vector<ColourTwins>> blocks = {
            {{"POROST.DB",
              {"POR_br", "KATEGORIE_br", "PAS_OHR_br", "LES_OBL_br", "KAT_SPEC_br", "ZVL_STATUT_br", "MAJ_KOD_br",
               "OLH_br", "MAJ_DRUH_br", "KTG_STR_br", "ORG_UROVEN1_br", "ORG_UROVEN2_br", "ORG_UROVEN3_br",
               "SDR_POR_br", "DRUH_POZ_br"}},
             {"BEZLESI.DB",
              {"BZL_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "BZL_P0_br", "BZL_P_br",
               "BZL_V_br", "KVAL_P_br", "DRUH_POZ_br", "BZL_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "BZL_DRUH_br",
               "VYUZITI_br"}},
             {"OST_POZ.DB",
              {"OST_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "OST_P0_br", "OST_P_br",
               "OST_V_br", "KVAL_P_br", "DRUH_POZ_br", "OST_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br", "VYUZITI_br"}},
             {"JINE_POZ.DB",
              {"JP_br", "JP_PUPFL_br", "MAJ_KOD_br", "MAJ_DRUH_br", "KU_KOD_br", "LES_URAD_br", "JP_P0_br",
               "JP_P_br", "JP_V_br", "KVAL_P_br", "DRUH_POZ_br", "JP_VYUZ_br", "POT_VLAST_br", "SKUPPARC_br",
               "JP_DRUH_br", "VYUZITI_br"}}},
            {{"ETAZ.DB",
              {"ETAZ_br", "HS_br", "ETAZ_PP_br", "ETAZ_PS_br", "OBMYTI_br", "OBN_DOBA_br", "POC_OBNOVY_br",
               "HOSP_ZP_br", "VEK_br", "ZAKM_br", "Metoda_zjisteni_zasoby_br", "Rok_zjisteni_zasoby_br", "MZD_br",
               "TO_ZPUSOB_br", "HOSP_TV_br", "EKOL_HOD_br", "PROC_HS_br", "ZAL_P_QOB_br"}},
             {"DREVINA.DB",
              {"DR_ZKR_br", "ZAST_br", "VYSKA_br", "TLOUSTKA_br", "Vi_br", "ZAS_TAB_HA_br", "DR_ZAS_HA_br",
               "DR_ZAS_CELK_br", "POCET_KMENU_br", "VYCETNI_ZAKLADNA_br", "BON_A_br", "BON_R_br", "GEN_KLAS_br",
               "PLOCHA_DREVINY_br", "IMISE_br", "DR_KVAL_br", "PROC_SOUS_br", "VYB_STR_br", "PUVOD_DR_br",
               "POC_JEHL_br", "STAV_ZPRAC_br"}},
             {"NAVRH.DB",
              {"N_Druh_vykonu_br", "N_Zkratka_dreviny_br", "N_Nalehavost_br", "N_Objem_br", "N_Plocha_br",
               "N_Procento_br", "N_ObjemHa_br", "Pocet_Zasahu_br", "Duvod_br", "Druh_br"}},
             {"POSKOZ.DB", {"Druh_poskozeni_br", "Stupen_poskozeni_br"}},
             {"PREKRYV.DB", {"Ktg_str_br"}},
             {"ZvlSt.DB", {"ZVL_STATUT_br"}}},
        };
        return blocks;
    }
    static QStringList colourTwins(const char *file)
    {
        for (const auto &block : colourBlocks())
            for (const ColourTwins &t : block)
                if (qstrcmp(t.file, file) == 0)
                    return t.columns;
        ADD_FAILURE() << file;
        return {};
    }

    static QList<QVariant> column(Table &t, const QString &name)
    {
        QList<QVariant> out;
        for (t.first(); !t.eof(); t.next())
            out << t.value(name);
        return out;
    }

    QTemporaryDir dir;
    QString source, phs, program;
    port::ScriptedHost host;
};

TEST_F(Ovr98Test, NewStoreHasEveryTableAndPxlibReadsThem)
{
    TOvr98::createStore(source);
    for (const gen98::TableDef &t : gen98::dataTables() + gen98::planTables()) {
        const QString path = bde::tablePath(t.planLevel ? phs : source, t.file);
        const auto px = bde::paradox::testing::readWithPxlib(path);
        EXPECT_EQ(px.fieldNames.size(), gen98::schemaOf(t).fields.size()) << t.file.toStdString();
        EXPECT_TRUE(px.rows.empty());
    }
    // The marks of a generation-98 store.
    EXPECT_TRUE(QFile::exists(bde::tablePath(source, "OST_POZ.DB")));
    EXPECT_GE(bde::Database(source).tableSchema("LHC.DB").fieldIndex(u"LHC_PN_PRO"), 0);
    // A fresh store opens without any upgrade: nothing changes on disk.
    const auto before = snapshot();
    auto m = openStore();
    m.reset();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(Ovr98Test, UnitDownToDamageRowsThenCascadeAndWipe)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    m->PridejRadekOdd();
    m->TB_ODD.setValue("ODD", 7);
    m->TB_ODD.post();
    m->PridejRadekDil();
    m->TB_DL.setValue("DIL", "A");
    m->TB_DL.post();
    m->PridejRadekPor();
    m->TB_Porost.setValue("POR", "1");
    m->TB_Porost.post();
    m->PridejRadekJinyPozemek();
    m->Tb_jine.setValue("JP", 3);
    m->Tb_jine.post();
    for (const char *psk : {"1", "2"}) {
        m->PridejRadekPS();
        m->TB_SK.setValue("PSK", psk);
        m->TB_SK.post();
    }
    m->PridejRadekPS_POZN();
    m->TB_PS_POZN.setValue("POZNAMKA", "pozn");
    m->TB_PS_POZN.post();
    m->PridejRadekEtaz();
    m->TB_ETAZ.setValue("ETAZ", "1");
    m->TB_ETAZ.post();
    m->PridejNavrhTV();
    m->TB_NAVRH.setValue("N_Zkratka_dreviny", "SM ");
    m->TB_NAVRH.post();
    for (const char *dr : {"SM ", "BK "}) {
        m->PridejRadekDrev();
        m->TB_DR.setValue("DR_ZKR", dr);
        m->TB_DR.post();
        if (m->TB_NAVRH.state() == bde::DataSetState::Insert) // a tending row per species
            m->TB_NAVRH.cancel();
        m->PridejRadekPosk();
        m->Tb_Poskoz.setValue("Druh_poskozeni", 2);
        m->Tb_Poskoz.post();
    }

    // The ID/VAZBA tree, with the identifiers the counters gave.
    auto tree = [&] {
        QStringList lines;
        auto rows = [&](const char *file, const char *label, const char *designation) {
            Table t(&m->DB_zr98);
            t.setTableName(file);
            t.open();
            for (t.first(); !t.eof(); t.next())
                lines << QStringLiteral("%1 %2<-%3 %4")
                             .arg(label)
                             .arg(t.value("ID").toInt())
                             .arg(t.value("VAZBA").toInt())
                             .arg(t.fieldByName(designation).asString().trimmed());
        };
        rows("ODDELENI.DB", "ODD", "ODD");
        rows("DILEC.DB", "DIL", "DIL");
        rows("POROST.DB", "POR", "POR");
        rows("PS.DB", "PSK", "PSK");
        rows("ETAZ.DB", "ETAZ", "ETAZ");
        rows("DREVINA.DB", "DR", "DR_ZKR");
        rows("NAVRH.DB", "NAVRH", "N_Druh_vykonu");
        rows("POSKOZ.DB", "POSK", "Druh_poskozeni");
        return lines;
    };
    EXPECT_EQ(tree(), (QStringList{"ODD 1<-1 7", "DIL 1<-1 A", "POR 1<-1 1", "PSK 1<-1 1", "PSK 2<-1 2",
                                   "ETAZ 1<-2 1", "DR 1<-1 SM", "DR 2<-1 BK", "NAVRH 1<-1 11", "POSK 0<-1 2",
                                   "POSK 0<-2 2"}))
        << tree().join('\n').toStdString();
    // pxlib sees the same species rows.
    const auto px = bde::paradox::testing::readWithPxlib(bde::tablePath(source, "DREVINA.DB"),
                                                       bde::tablePath(source, "DREVINA.PX"));
    ASSERT_EQ(px.rows.size(), 2u);
    EXPECT_EQ(px.rows[0][px.fieldNames.indexOf("DR_ZKR")].toString().trimmed(), "SM");

    // Deleting the second stand group takes its storey, species, proposals,
    // damage rows and notes; the first group and the stand's land rows stay.
    m->TB_SK.last();
    ASSERT_EQ(m->TB_SK.value("PSK").toString(), "2");
    m->SmazSkupinu();
    EXPECT_EQ(tree(), (QStringList{"ODD 1<-1 7", "DIL 1<-1 A", "POR 1<-1 1", "PSK 1<-1 1"}));
    EXPECT_EQ(m->TB_PS_POZN.recordCount(), 0);
    EXPECT_EQ(bde::Database(source).tableSchema("JINE_POZ.DB").fields.size() > 0, true);
    EXPECT_EQ(m->Tb_jine.recordCount(), 1);

    // Deleting the compartment removes the stand's land rows too.
    m->SmazOddeleni();
    EXPECT_TRUE(tree().isEmpty());
    EXPECT_EQ(m->Tb_jine.recordCount(), 0);

    // A wipe keeps the counters: the next compartment gets the next ID.
    m->SmazVse(true);
    EXPECT_TRUE(host.calls.empty() || host.calls.back().kind != "ask"); // nothing to ask about
    addHeader(*m);
    m->PridejRadekOdd();
    EXPECT_EQ(m->TB_ODD.value("ID").toInt(), 2);
}

TEST_F(Ovr98Test, WipeAsksWhenTheStoreHoldsCompartments)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    for (int odd : {1, 2}) {
        m->PridejRadekOdd();
        m->TB_ODD.setValue("ODD", odd);
        m->TB_ODD.post();
    }
    host.answers = {port::MsgButton::No};
    m->SmazVse(true);
    EXPECT_EQ(m->TB_ODD.recordCount(), 2);
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().caption, QString::fromUtf8("Dotaz na úplné vymazání zdroje"));
    EXPECT_TRUE(host.calls.back().text.contains(QString::fromUtf8("Data obsahují 2 různých oddělení.")));
    host.answers = {port::MsgButton::Yes};
    m->SmazVse(true);
    EXPECT_EQ(m->TB_ODD.recordCount(), 0);
    EXPECT_EQ(m->TB_LHC.recordCount(), 0);
}

TEST_F(Ovr98Test, CounterNamesKeepTheirFirstEightCharacters)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 3);
    m->PridejRadekZvlSt();
    m->Tb_ZvlSt.setValue("ZVL_STATUT", "A");
    m->Tb_ZvlSt.post();
    m->PridejRadekZvlSt();
    m->Tb_ZvlSt.post();
    Table id(&m->DB_zr98);
    id.setTableName("ID.DB");
    id.open();
    EXPECT_TRUE(id.findKey({"ZVL_STAT"}));
    EXPECT_EQ(id.value("ID").toInt(), 2);
}

TEST_F(Ovr98Test, DuplicateKeysAreRefusedAndChangeNothing)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 5);
    const auto before = snapshot();
    // A second header with the key of the first.
    m->TB_LHC.insert();
    m->TB_LHC.setValue("ID", 1);
    try {
        m->TB_LHC.post();
        FAIL() << "no key violation";
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::KeyViolation);
    }
    m->TB_LHC.cancel();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(m->TB_LHC.recordCount(), 1);

    // A second damage row of one kind: the message, and one row stays.
    m->PridejRadekDrev();
    m->TB_DR.setValue("DR_ZKR", "SM ");
    m->TB_DR.post();
    m->PridejRadekPosk();
    m->Tb_Poskoz.setValue("Druh_poskozeni", 4);
    m->Tb_Poskoz.post();
    host.clear();
    m->Tb_Poskoz.insert();
    m->Tb_Poskoz.setValue("Druh_poskozeni", 4);
    m->Tb_Poskoz.setValue("Stupen_poskozeni", 9);
    m->Tb_Poskoz.post();
    EXPECT_EQ(host.messages(),
              QStringList{QString::fromUtf8(
                  "U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek.")});
    EXPECT_EQ(m->Tb_Poskoz.recordCount(), 1);
    EXPECT_TRUE(m->Tb_Poskoz.value("Stupen_poskozeni").isNull());
}

TEST_F(Ovr98Test, EventsRoundAreasNameEmptyGroupsAndKeepProposalViews)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 3);
    const std::pair<double, double> areas[] = {{0.125, 0.12}, {0.375, 0.38}, {2.0, 2.0}};
    for (const auto &[area, stored] : areas) {
        m->PridejRadekPS();
        m->TB_SK.setValue("PSK_P", area);
        m->TB_SK.post();
        EXPECT_EQ(m->TB_SK.value("PSK").toString(), "vv");
        EXPECT_DOUBLE_EQ(m->TB_SK.value("PSK_P").toDouble(), stored) << area;
        EXPECT_TRUE(m->TB_SK.value("PSK_V").isNull()); // a blank stays blank
    }
    m->PridejRadekEtaz();
    m->TB_ETAZ.setValue("ETAZ_PP", 1.005);
    m->TB_ETAZ.post();
    EXPECT_DOUBLE_EQ(m->TB_ETAZ.value("ETAZ_PP").toDouble(), 1.0);

    // Proposal rows of several kinds and IDs under this storey.
    const int storey = m->TB_ETAZ.value("ID").toInt();
    {
        Table navrh(&m->DB_zr98);
        navrh.setTableName("NAVRH.DB");
        navrh.open();
        const std::pair<int, int> rows[] = {{11, 5}, {11, 900001}, {7, 6}, {8, 7}, {10, 8}, {12, 9}, {0, 10}};
        for (const auto &[kind, id] : rows) {
            navrh.insert();
            navrh.setValue("ID", id);
            navrh.setValue("VAZBA", storey);
            navrh.setValue("N_Druh_vykonu", kind);
            navrh.post();
        }
    }
    m->nastavSetrange();
    EXPECT_EQ(column(m->TB_NAVRH, "ID"), (QList<QVariant>{5.0}));
    EXPECT_EQ(column(m->TB_ZAL, "ID"), (QList<QVariant>{10.0, 6.0}));
    EXPECT_EQ(column(m->TB_TEZOB, "ID"), (QList<QVariant>{8.0}));
    EXPECT_EQ(column(m->TB_Pror, "ID"), (QList<QVariant>{9.0}));
    EXPECT_EQ(m->Tb_navrh1.recordCount(), 7);

    // Three species and one tending row: posting a species adds a tending row.
    for (const char *dr : {"SM ", "BK ", "JD "}) {
        m->PridejRadekDrev();
        m->TB_DR.setValue("DR_ZKR", dr);
        m->TB_DR.post();
    }
    EXPECT_EQ(m->TB_NAVRH.state(), bde::DataSetState::Insert);
    // An abandoned species row without a code goes when the next is inserted.
    m->PridejRadekDrev();
    m->TB_DR.post();
    EXPECT_EQ(m->TB_DR.recordCount(), 4);
    m->PridejRadekDrev();
    EXPECT_EQ(m->TB_DR.recordCount(), 4);
}

bool writerColumn(const gen98::TableDef &t, const QString &name)
{
    for (const gen98::ColumnDef &c : t.columns)
        if (c.name == name)
            return c.origin == gen98::ColumnOrigin::Writer;
    return false;
}

TEST_F(Ovr98Test, OpeningAnOldStoreAddsEveryMissingColumnOnce)
{
    // Rows in old tables keep their values through the upgrades.
    oldStoreWithNonStockedRow(1, QString(50, QChar('x')));
    auto m = openStore();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    m.reset();
    for (const QList<gen98::TableDef> *list : {&gen98::dataTables(), &gen98::planTables()}) {
        for (const gen98::TableDef &t : *list) {
            const bde::TableSchema want = gen98::schemaOf(t);
            const bool planLevel = t.planLevel;
            const bde::TableSchema have = bde::Database(planLevel ? phs : source).tableSchema(t.file);
            for (const bde::FieldDef &f : want.fields) {
                if (writerColumn(t, f.name))
                    continue; // the writers add these
                const int i = have.fieldIndex(f.name);
                ASSERT_GE(i, 0) << t.file.toStdString() << " " << f.name.toStdString();
                EXPECT_EQ(have.fields[i].type, f.type) << t.file.toStdString() << " " << f.name.toStdString();
                if (f.type == bde::FieldType::String) {
                    // The kinds of land keep the width of the old template.
                    const bool kept = f.name == QLatin1String("BZL_DRUH") || f.name == QLatin1String("JP_DRUH");
                    EXPECT_EQ(have.fields[i].size, kept ? 2 : f.size) << t.file.toStdString() << " " << f.name.toStdString();
                }
            }
        }
    }
    {
        bde::Database db(source);
        Table bzl(&db);
        bzl.setTableName("BEZLESI.DB");
        bzl.open();
        ASSERT_EQ(bzl.recordCount(), 1);
        EXPECT_EQ(bzl.value("BZL_VYUZ").toString(), QString(50, QChar('x')));
    }
    // pxlib reads the upgraded table with the widened column and the row.
    const auto px = bde::paradox::testing::readWithPxlib(bde::tablePath(source, "BEZLESI.DB"),
                                                       bde::tablePath(source, "BEZLESI.PX"));
    ASSERT_EQ(px.rows.size(), 1u);
    const int vyuz = int(px.fieldNames.indexOf("BZL_VYUZ"));
    ASSERT_GE(vyuz, 0);
    EXPECT_EQ(px.rows[0][vyuz].toString(), QString(50, QChar('x')));
    EXPECT_GE(px.fieldNames.indexOf("CIL_HS_BR"), 0);
    // No working copy is left behind.
    EXPECT_TRUE(QDir(program).entryList(QDir::Files).isEmpty());
    // A second opening changes nothing.
    const auto before = snapshot();
    openStore().reset();
    EXPECT_EQ(snapshot(), before);
}

// Opening reads the data tables once and opens them again after the
// upgrades; nothing of its own may keep a table open afterwards: closed by
// the module, every data file is free to be replaced, and opened again the
// tables hold the upgraded columns and their rows.
TEST_F(Ovr98Test, ClosedDataTablesAreFreeAfterOpeningAnOldStore)
{
    oldStoreWithNonStockedRow(7, QVariant());
    auto m = openStore();
    Table *const data[] = {&m->TB_SK,     &m->TB_ETAZ,      &m->TB_DR,      &m->TB_NAVRH,     &m->TB_ODD,
                           &m->TB_DL,     &m->TB_Porost,    &m->Tb_BZL,     &m->Tb_jine,      &m->Tb_OST,
                           &m->TB_LHC,    &m->TB_POR_POZN,  &m->TB_PS_POZN, &m->TB_PREKRYV1,  &m->Tb_ZvlSt};
    QStringList files;
    for (Table *t : data) {
        ASSERT_TRUE(t->active()) << t->tableName().toStdString();
        files << t->filePath();
    }
    m->ZavriSoubory1();
    for (const QString &file : files)
        EXPECT_FALSE(bde::SharedTable::isOpen(file)) << file.toStdString();
    m->OtevriSoubory1();
    EXPECT_GE(m->Tb_BZL.fieldIndex("CIL_HS_BR"), 0);
    EXPECT_GE(m->TB_ETAZ.fieldIndex("KVAL_HS"), 0);
    const QList<QVariant> ids = column(m->Tb_BZL, "ID");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids[0].toInt(), 7);
}

// The writers' upgrades add what a table lacks on a working copy, keep the
// rows, and do nothing the second time. A colour block that meets a table
// it cannot alter stops there: the tables before it keep their new
// columns, the one that failed is left as it was, and the error goes up.
TEST_F(Ovr98Test, WriterUpgradesAddTheirColumnsOnceAndABlockStopsAtItsFailingTable)
{
    TOvr98::createStore(source);
    const auto recreateWithout = [&](const char *file, const QStringList &columns) {
        bde::TableSchema schema = gen98::schemaOf(*gen98::findTable(QString::fromLatin1(file)));
        schema.fields.removeIf([&](const bde::FieldDef &f) { return columns.contains(f.name, Qt::CaseInsensitive); });
        bde::Database(source).createTable(QString::fromLatin1(file), schema);
    };
    const QStringList porostTwins = colourTwins("POROST.DB");
    recreateWithout("ODDELENI.DB", {"ODD_br"});
    recreateWithout("PS.DB", {"StareOzn", "StareOzn_br", "CIL_HS", "CIL_HS_br"});
    recreateWithout("POROST.DB", porostTwins);
    recreateWithout("BEZLESI.DB", colourTwins("BEZLESI.DB"));
    // OST_POZ.DB has its twins already: the block cannot add them there.
    auto m = openStore();
    addHeader(*m);
    m->PridejRadekOdd();
    m->TB_ODD.setValue("ODD", 7);
    m->TB_ODD.post();

    m->PridejStareOzn();
    m->PridejCIL_HS();
    m->PridejPolozkySkupinyProSumavu();
    m->PridejPolozkyEtazeProSumavu();
    struct Column {
        const char *file, *name;
        bde::FieldType type;
        int size;
    };
    using T = bde::FieldType;
    const Column added[] = {
        {"PS.DB", "StareOzn", T::String, 25}, {"PS.DB", "StareOzn_br", T::Integer, 0},
        {"PS.DB", "CIL_HS", T::Integer, 0},   {"PS.DB", "CIL_HS_br", T::Integer, 0},
        {"PS.DB", "TYP_POR", T::Integer, 0},  {"PS.DB", "NPS_Z_CIS", T::String, 5},
        {"ETAZ.DB", "TL_TR", T::String, 5},   {"ETAZ.DB", "ZAP", T::Integer, 0},
    };
    const auto schema = [&](const char *file) { return bde::Database(source).tableSchema(QString::fromLatin1(file)); };
    for (const Column &c : added) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name);
        const bde::TableSchema have = schema(c.file);
        const int i = have.fieldIndex(QString::fromLatin1(c.name));
        ASSERT_GE(i, 0);
        EXPECT_EQ(have.fields[i].type, c.type);
        if (c.type == T::String) {
            EXPECT_EQ(have.fields[i].size, c.size);
        }
    }

    const auto ostBefore = snapshot();
    EXPECT_THROW(m->PridejBarvy(), BdeError);
    EXPECT_GE(schema("ODDELENI.DB").fieldIndex(u"ODD_br"), 0);
    for (const QString &c : porostTwins)
        EXPECT_GE(schema("POROST.DB").fieldIndex(c), 0) << c.toStdString();
    EXPECT_GE(schema("BEZLESI.DB").fieldIndex(u"BZL_DRUH_br"), 0);
    const QString ost = bde::tablePath(source, "OST_POZ.DB");
    EXPECT_EQ(snapshot().at(ost), ostBefore.at(ost));

    // With its trigger present the block is passed over; the rest has
    // nothing to add, and a further call changes no file.
    m->PridejBarvy();
    const auto before = snapshot();
    m->PridejBarvy();
    m->PridejStareOzn();
    m->PridejPolozkySkupinyProSumavu();
    EXPECT_EQ(snapshot(), before);
    // Only the copy of the table that failed may stay in the program folder.
    for (const QString &left : QDir(program).entryList({"*.DB", "*.db"}, QDir::Files))
        EXPECT_EQ(left.toUpper(), "OST_POZ.DB");
    m->TB_ODD.first();
    EXPECT_EQ(m->TB_ODD.fieldByName("ODD").asInteger(), 7);
}

// An opening that upgrades an old store, killed before each rename of a
// table's files (and each other step of a replacement): every table then
// opens whole and pxlib reads it with its primary index, the next opening
// goes through, and the store holds byte for byte what an opening that was
// not killed makes of it, with no working file left beside a table. A store
// whose tables lack the twins of both colour blocks gets them from the
// colour upgrade after the opening; killed between two tables of a block,
// the next run gives the later tables their twins though the block's first
// table has them already.
TEST_F(Ovr98Test, UpgradingOpeningKilledAtEachRenameLeavesEveryTableReadable)
{
    using namespace bde::testing;
    const auto removeColumns = [](const QString &folder, const char *file, const QStringList &columns) {
        const bde::Database db(folder);
        bde::TableSchema s = db.tableSchema(QString::fromLatin1(file));
        for (const QString &c : columns) {
            const int i = s.fieldIndex(c);
            ASSERT_GE(i, 0) << file << " " << c.toStdString();
            s.fields.removeAt(i);
        }
        db.restructureTable(QString::fromLatin1(file), s);
    };
    struct Case {
        const char *name;
        std::function<void()> makeStore;
        bool colours;
        // Every how many steps a run is killed: the colour blocks replace
        // ten tables, each a window of several steps, so every tenth step
        // falls in each window and the case stays a few seconds.
        int stride;
    };
    const Case cases[] = {
        // Upgrades of each kind: POROST.DB on a working copy, KATASTRY.DB by
        // name, ETAZ.DB by path with two statements.
        {"opening",
         [&] {
             storeLackingAColumnOfAWorkingCopy();
             removeColumns(phs, "KATASTRY.DB", {"ORP"});
             removeColumns(source, "ETAZ.DB", {"OMEZ_TEZ_BR", "OMEZ_TEZ"});
         },
         false, 1},
        {"colour blocks",
         [&] {
             TOvr98::createStore(source);
             for (const auto &block : colourBlocks())
                 for (const ColourTwins &t : block)
                     removeColumns(source, t.file, t.columns);
         },
         true, 10},
    };
    const QStringList store = {source, phs};
    const QList<gen98::TableDef> tables = gen98::dataTables() + gen98::planTables();
    // The table's opening rolls a replacement of its files back or forward;
    // pxlib then reads it whole, with its primary index.
    const auto readWhole = [&](const gen98::TableDef &t, const std::string &when) {
        const bde::Database db(t.planLevel ? phs : source);
        EXPECT_NO_THROW(db.tableSchema(t.file)) << when << ": " << t.file.toStdString();
        const QString index = db.tablePath(QFileInfo(t.file).completeBaseName() + QStringLiteral(".PX"));
        const auto px = bde::paradox::testing::readWithPxlib(db.tablePath(t.file),
                                                             QFileInfo::exists(index) ? index : QString());
        EXPECT_FALSE(px.fieldNames.isEmpty()) << when << ": " << t.file.toStdString();
    };
    // The files of a state that the opening and the reading of each table
    // look at, by table: every file of its folder whose name begins with
    // the table's (its companions, and the working files and journal a
    // replacement leaves beside it), and every file that begins with no
    // table's name.
    const auto byTable = [&](const FolderBytes &state) {
        std::vector<FolderBytes> out(tables.size());
        for (const auto &[path, bytes] : state) {
            const QFileInfo file(path);
            const QString folder = file.absolutePath(), name = file.fileName();
            bool anyTable = false;
            for (qsizetype i = 0; i < tables.size(); ++i) {
                const gen98::TableDef &t = tables[i];
                if (folder == QFileInfo(t.planLevel ? phs : source).absoluteFilePath() &&
                    name.startsWith(QFileInfo(t.file).completeBaseName(), Qt::CaseInsensitive)) {
                    out[i][path] = bytes;
                    anyTable = true;
                }
            }
            if (!anyTable)
                for (FolderBytes &files : out)
                    files[path] = bytes;
        }
        return out;
    };
    // The same files, the time of a Paradox file's last change aside (no
    // reader looks at it).
    const auto sameFiles = [](const FolderBytes &a, const FolderBytes &b) {
        return a.size() == b.size() && differingFiles(a, b).isEmpty();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(source).removeRecursively() && QDir(phs).removeRecursively());
        c.makeStore();
        const auto upgrade = [&] {
            auto m = openStore();
            if (c.colours)
                m->PridejBarvy();
        };
        const auto old = folderBytes(store);
        for (const gen98::TableDef &t : tables)
            readWhole(t, "before the upgrade");
        ASSERT_EQ(differingFiles(folderBytes(store), old).join(' ').toStdString(), "") << "a reading wrote";
        upgrade();
        const auto upgraded = folderBytes(store);
        ASSERT_NE(old, upgraded);
        for (const gen98::TableDef &t : tables)
            readWhole(t, "after the upgrade");
        ASSERT_EQ(differingFiles(folderBytes(store), upgraded).join(' ').toStdString(), "") << "a reading wrote";
        const std::vector<FolderBytes> oldFiles = byTable(old), upgradedFiles = byTable(upgraded);
        if (c.colours) {
            for (const auto &block : colourBlocks()) {
                for (const ColourTwins &t : block) {
                    const bde::TableSchema have = bde::Database(source).tableSchema(QString::fromLatin1(t.file));
                    for (const QString &twin : t.columns)
                        ASSERT_GE(have.fieldIndex(twin), 0) << t.file << " " << twin.toStdString();
                }
            }
        }
        // The upgrade makes the same files every time.
        ASSERT_TRUE(putFolderBytes(store, old));
        upgrade();
        ASSERT_EQ(differingFiles(folderBytes(store), upgraded).join(' ').toStdString(), "");

        int kills = 0;
        for (int kill = 1; kill < 5000; kill += c.stride) {
            ASSERT_TRUE(putFolderBytes(store, old));
            const int status = forkKilledAtRename(kill, [&] {
                upgrade();
                return true;
            });
            if (status == 0) {
                EXPECT_EQ(differingFiles(folderBytes(store), upgraded).join(' ').toStdString(), "")
                    << "run to its end";
                break;
            }
            ASSERT_EQ(status, 77) << "killed at step " << kill;
            ++kills;
            // A table whose files stand as in the store before or after the
            // upgrade, both read whole above, reads the same again; the
            // others are read here.
            const std::vector<FolderBytes> killed = byTable(folderBytes(store));
            for (qsizetype i = 0; i < tables.size(); ++i)
                if (!sameFiles(killed[i], oldFiles[i]) && !sameFiles(killed[i], upgradedFiles[i]))
                    readWhole(tables[i], "killed at step " + std::to_string(kill));
            EXPECT_NO_THROW(upgrade()) << "killed at step " << kill;
            EXPECT_EQ(differingFiles(folderBytes(store), upgraded).join(' ').toStdString(), "")
                << "killed at step " << kill;
            if (HasFailure())
                break;
        }
        EXPECT_GT(kills, 10);
        RecordProperty(c.colours ? "colour_kill_points" : "kill_points", kills);
    }
}

TEST_F(Ovr98Test, FailedUpgradeLeavesTheStoreAsItWas)
{
    storeLackingAColumnOfAWorkingCopy();
    const auto before = snapshot();
    // No working copy can be made: a folder stands where the copy would go.
    ASSERT_TRUE(QDir(program).mkpath(QStringLiteral("POROST.DB")));
    EXPECT_THROW(openStore(), BdeError);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Ovr98Test, FailedPutBackOfAnUpgradedCopyLeavesTheTable)
{
    storeLackingAColumnOfAWorkingCopy();
    const QString table = bde::Database(source).tablePath("POROST.DB");
    const QString index = bde::Database(source).tablePath("POROST.PX");
    {
        bde::Database db(source);
        Table t(&db);
        t.setTableName("POROST.DB");
        t.open();
        for (int id : {3, 1, 2}) {
            t.insert();
            t.setValue("ID", id);
            t.setValue("VAZBA", 7);
            t.setValue("POR", QString::number(id));
            t.post();
        }
    }
    const auto before = snapshot();
    const auto rowsBefore = bde::paradox::testing::readWithPxlib(table, index).rows;
    ASSERT_EQ(rowsBefore.size(), 3u);
    // The altered copy cannot take the table's place: entries stand where
    // its files would go on the way.
    for (const char *obstacle : {".old~/x", ".tmp~/x"})
        ASSERT_TRUE(QDir().mkpath(table + obstacle));
    EXPECT_THROW(openStore(), BdeError);
    EXPECT_EQ(snapshot(), before);
    // Other programs still read the table whole, with its primary index.
    EXPECT_EQ(bde::paradox::testing::readWithPxlib(table, index).rows, rowsBefore);
    // With the way clear the upgrade goes through on the next opening.
    ASSERT_TRUE(QDir(table + ".old~").removeRecursively());
    ASSERT_TRUE(QDir(table + ".tmp~").removeRecursively());
    auto m = openStore();
    EXPECT_GE(m->TB_Porost.schema().fieldIndex(u"LES_PODOBL"), 0);
    m.reset();
    const auto upgraded = bde::paradox::testing::readWithPxlib(table, index);
    EXPECT_TRUE(upgraded.fieldNames.contains(QStringLiteral("LES_PODOBL")));
    EXPECT_EQ(upgraded.rows.size(), 3u);
}

TEST_F(Ovr98Test, IdCounterIsReadAgainBeforeAnIdIsGivenOut)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    m->PridejRadekOdd();
    m->TB_ODD.setValue("ODD", 1);
    m->TB_ODD.post();
    const int first = m->TB_ODD.value("ID").toInt();
    // Another program on the same store gives out ten identifiers of every
    // counter meanwhile.
    {
        auto other = bde::formatDriver(bde::TableFormat::Paradox)
                         .open(bde::Database(source).tablePath("ID.DB"), bde::OpenOptions{});
        const int id = other->schema().fieldIndex(u"ID");
        for (int p = 0; p < other->rowCount(); ++p) {
            bde::Row row = other->readRow(p);
            row[id] = row[id].toDouble() + 10;
            other->updateRow(p, row);
        }
    }
    m->PridejRadekOdd();
    m->TB_ODD.setValue("ODD", 2);
    m->TB_ODD.post();
    EXPECT_GT(m->TB_ODD.value("ID").toInt(), first + 10);
}

TEST_F(Ovr98Test, EncryptedStoreOpensWithTheStorePassword)
{
    TOvr98::createStore(source, gen98::Age::Current, {}, true);
    bde::session::removeAllPasswords();
    auto m = openStore();
    addHeader(*m);
    m->PridejRadekOdd();
    m->TB_ODD.setValue("ODD", 12);
    m->TB_ODD.post();
    m.reset();
    bde::session::removeAllPasswords();
    bde::Database db(source);
    Table t(&db);
    t.setTableName("ODDELENI.DB");
    EXPECT_THROW(t.open(), BdeError);
    t.setPassword(gen98::tablePassword());
    t.open();
    EXPECT_EQ(t.value("ODD").toInt(), 12);
}

TEST_F(Ovr98Test, MissingPlanTablesAreCreatedOnOpening)
{
    TOvr98::createStore(source);
    bde::Database(phs).deleteTable("PorEVL.DB");
    bde::Database(phs).deleteTable("ORGUR3.DB");
    bde::Database(source).deleteTable("ZvlSt.DB");
    auto m = openStore();
    EXPECT_TRUE(m->Tb_PorEVL.active());
    EXPECT_EQ(m->Tb_PorEVL.fieldCount(), 8);
    EXPECT_TRUE(m->Tb_OrgUr3.active());
    EXPECT_TRUE(m->Tb_ZvlSt.active());
    EXPECT_TRUE(host.messages().isEmpty());
}

// A plan-level table that exists but cannot be opened for writing is never
// made anew: opening for writing names it and leaves it as it was; opening
// for reading reads it, and leaves a missing list missing.
TEST_F(Ovr98Test, PlanTablesThatDoNotOpenAreNamedNeverMadeAnew)
{
    TOvr98::createStore(source);
    {
        bde::Table t;
        t.setTableName(bde::Database(phs).tablePath(QStringLiteral("ORGUR1.DB")));
        t.open();
        t.append();
        t.field(0).setValue(7);
        t.post();
    }
    bde::Database(phs).deleteTable("ORGUR3.DB");
    bde::Database(phs).deleteTable("PorEVL.DB");
    auto bytes = [&](const char *file) {
        QFile f(phs + QLatin1Char('/') + QLatin1String(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray orgur1 = bytes("ORGUR1.DB");
    const bde::FormatDriver builtIn = bde::formatDriver(bde::TableFormat::Paradox);
    bde::FormatDriver refusing = builtIn;
    refusing.open = [&](const QString &path, const bde::OpenOptions &o) {
        if (!o.readOnly && QFileInfo(path).fileName().startsWith(QStringLiteral("ORGUR1"), Qt::CaseInsensitive))
            throw bde::BdeError(bde::BdeError::Kind::ReadOnly,
                                QStringLiteral("Soubor \"%1\" nelze otevřít pro zápis: Permission denied.").arg(path),
                                path);
        return builtIn.open(path, o);
    };
    bde::setFormatDriver(bde::TableFormat::Paradox, refusing);
    {
        TOvr98 m(program);
        try {
            m.openSource(source);
            ADD_FAILURE() << "an opening for writing goes on over a table it cannot write";
        } catch (const bde::BdeError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ORGUR1"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(bytes("ORGUR1.DB"), orgur1);
    {
        TOvr98 m(program);
        m.setReadOnly(true);
        m.openSource(source);
        EXPECT_TRUE(m.TB_OrgUr1.active());
        EXPECT_EQ(m.TB_OrgUr1.recordCount(), 1);
        EXPECT_FALSE(m.Tb_OrgUr3.active());
        EXPECT_FALSE(m.Tb_PorEVL.active());
        EXPECT_THROW(m.PridejRadekOdd(), bde::BdeError) << "nothing is written through a module for reading";
    }
    bde::setFormatDriver(bde::TableFormat::Paradox, {});
    EXPECT_EQ(bytes("ORGUR1.DB"), orgur1);
    EXPECT_FALSE(QFileInfo::exists(phs + QStringLiteral("/ORGUR3.DB")));
    EXPECT_FALSE(QFileInfo::exists(phs + QStringLiteral("/PorEVL.DB")));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST(PhsSettingsTest, FlagsAndDefaults)
{
    QTemporaryDir dir;
    const PhsSettings none = PhsSettings::read(dir.path(), dir.path());
    EXPECT_FALSE(none.VerzeProPark);
    EXPECT_TRUE(none.PocitatHSdleVOROvePostaru);
    EXPECT_TRUE(none.DoplnovatKtgZvlOchrZeSamostTabulek);
    EXPECT_FALSE(none.CiselnikZvlStBezOchrPrir); // no ZVL_STBzOchr.DB
    EXPECT_EQ(none.Katastr6mist9Mist, "dleDat");
    EXPECT_EQ(none.ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::dleTramveky2011);

    QFile ini(dir.path() + "/phs.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ObecneParametry]\nVerzeProNarodniPark= ano \nVerzeProZURUzezud=A\n"
              "ZpusobVyplneniPovinnehoMZD=DLEBORDIMY\nPocitatHSdleVOROvePostaru=NE\n");
    ini.close();
    const PhsSettings s = PhsSettings::read(dir.path(), dir.path());
    EXPECT_TRUE(s.VerzeProPark);
    EXPECT_FALSE(s.VerzeProZURUzezud);
    EXPECT_EQ(s.ZpusobVyplneniPovinnehoMZD, TZpusobVyplneniPovinnehoMZD::normalne);
    EXPECT_FALSE(s.PocitatHSdleVOROvePostaru);
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

class Gen98HeaderTest : public Ovr98Test {};

TEST_F(Gen98HeaderTest, HeaderRoundTripsAndAnOldTableGetsLho)
{
    TOvr98::createStore(source);
    {
        // A header table of an old template: no LHO.
        bde::Database db(source);
        bde::TableSchema s = db.tableSchema("LHC.DB");
        s.fields.removeAt(s.fieldIndex(u"LHO"));
        db.restructureTable("LHC.DB", s);
    }
    auto m = openStore();
    TLHC in;
    in.SetRId(1);
    in.FLHC_KOD = 412345;
    in.FLHC_NAZ = QString::fromUtf8("Žďár");
    in.FLHP_OD = "2020";
    in.FLHP_DO = "2029";
    in.FPUVOD_DAT = "0";
    in.FETAT = 1200;
    in.FLHP_LIC = "L1";
    in.FMVYCH_DO40 = 12.3456789;
    in.FKU_DATUM = "1.2.2021";
    in.FLHC_IND_TO = 7;
    in.FLHO = "A";
    UlozLHC_DB98(&in, m.get());
    EXPECT_TRUE(host.messages().isEmpty());
    m.reset();

    m = openStore();
    m->TB_LHC.first();
    TLHC out;
    NactiLHC_DB98(out, *m);
    EXPECT_EQ(out.RId(), 1);
    EXPECT_EQ(out.FLHC_KOD, 412345);
    EXPECT_EQ(out.FLHC_NAZ, QString::fromUtf8("Žďár"));
    EXPECT_EQ(out.FLHP_DO, "2029");
    EXPECT_EQ(out.FPUVOD_DAT, "QOB 98"); // "0" reads as the store's origin
    EXPECT_EQ(out.FETAT, 1200);
    EXPECT_EQ(out.FLHP_LIC, "L1");
    EXPECT_DOUBLE_EQ(out.FMVYCH_DO40, 12.345679);
    EXPECT_EQ(out.FKU_DATUM, "1.2.2021");
    EXPECT_EQ(out.FLHC_IND_TO, 7);
    EXPECT_EQ(out.FLHO, "A");
    EXPECT_EQ(m->TB_LHC.recordCount(), 1);
}

TEST_F(Gen98HeaderTest, TableWithoutLicenceKeepsTheRestOfTheWriteGroup)
{
    TOvr98::createStore(source);
    {
        bde::Database db(source);
        bde::TableSchema s = db.tableSchema("LHC.DB");
        s.fields.removeAt(s.fieldIndex(u"LHP_LIC"));
        db.restructureTable("LHC.DB", s);
    }
    auto m = openStore();
    TLHC in;
    in.FLHC_MAX = 5;
    in.FLHC_IND_TO = 9;
    in.FLHO = "A";
    UlozLHC_DB98(&in, m.get());
    TLHC out;
    out.FLHO = "?";
    NactiLHC_DB98(out, *m);
    EXPECT_EQ(out.FLHC_MAX, 5);
    EXPECT_EQ(out.FLHC_IND_TO, 0); // after LHP_LIC: not written
    EXPECT_TRUE(out.FLHO.isEmpty());
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

TEST_F(Gen98HeaderTest, ReturnTableIsChosenAndRemembered)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("vraceni"));
    // Cancelled: empty, joq.ini untouched.
    EXPECT_TRUE(VyhledejNavratDBF(program).isEmpty());
    EXPECT_FALSE(QFile::exists(program + "/joq.ini"));
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().text.isEmpty() ? host.calls.back().caption : host.calls.back().caption,
              QString::fromUtf8("Vyhledej databázi návraty ."));
    // Chosen: folder + navrat.DBF, remembered for the next time.
    host.chosenFiles = {dir.path() + "/vraceni/NAVRAT.DBF"};
    const QString path = VyhledejNavratDBF(program);
    EXPECT_EQ(path, dir.path() + "/vraceni/navrat.DBF");
    EXPECT_EQ(IniFile(program + "/joq.ini").ReadString("DATABASE", "NAVRAT"), path);
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

class Ovr98ElementsTest : public Ovr98Test {};

// Stamps an element with the row it was read from.
template <typename T> T *stored(T *e, const char *designation, int id, int vazba)
{
    e->SetPuvodni_oznaceni(QString::fromLatin1(designation));
    e->SetRId(id);
    e->SetVazba(vazba);
    return e;
}

TEST_F(Ovr98ElementsTest, DeletedElementsLoseTheirRowsOnce)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 3);
    m->TB_ODD.edit();
    m->TB_ODD.setValue("ODD", 7);
    m->TB_ODD.post();
    m->TB_DL.edit();
    m->TB_DL.setValue("DIL", "A");
    m->TB_DL.post();
    m->TB_Porost.edit();
    m->TB_Porost.setValue("POR", "1");
    m->TB_Porost.post();
    for (const char *psk : {" 1", "2"}) {
        m->PridejRadekPS();
        m->TB_SK.setValue("PSK", psk);
        m->TB_SK.post();
        m->PridejRadekEtaz();
        m->TB_ETAZ.setValue("ETAZ", "1");
        m->TB_ETAZ.post();
    }
    m->PridejRadekJinyPozemek();
    m->Tb_jine.setValue("JP", 3);
    m->Tb_jine.post();

    TOddeleni odd;
    stored(&odd, "7", 1, 1);
    // Nothing deleted anywhere: true at once, even for a row that is not there.
    TOddeleni elsewhere;
    stored(&elsewhere, "8", 99, 1);
    EXPECT_TRUE(m->SmazPresunDoSmazOddeleni(&elsewhere));

    odd.DilecMN()->SetNovyPrvek("A");
    TDilec *dil = stored(odd.Dilec(), "A", 1, 1);
    dil->PorostMN()->SetNovyPrvek("1");
    TPorost *por = stored(static_cast<TPorost *>(dil->PorostMN()->AktualniPrvek()), "1", 1, 1);
    por->PorostniSkupinaMN()->SetNovyPrvek("1");
    stored(static_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->AktualniPrvek()), "1 ", 1, 1);
    por->PorostniSkupinaMN()->SetNovyPrvek("2");
    auto *second = stored(static_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->AktualniPrvek()), "2", 2, 1);
    por->PorostniSkupinaMN()->SetNovyPrvek("5");
    auto *neverStored = stored(static_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->AktualniPrvek()), "5", -1, 1);
    por->JinyPozemekMN()->SetNovyPrvek("3");
    auto *jp = stored(static_cast<TJinyPozemek *>(por->JinyPozemekMN()->AktualniPrvek()), "3", 1, 1);
    por->PresunDoSmazPorostniSkupinu(second);
    por->PresunDoSmazPorostniSkupinu(neverStored);
    por->PresunDoSmazJinyPozemek(jp);

    EXPECT_TRUE(m->SmazPresunDoSmazOddeleni(&odd));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    bde::Database db(source);
    auto count = [&](const char *file) {
        Table t(&db);
        t.setTableName(file);
        t.open();
        return t.recordCount();
    };
    EXPECT_EQ(count("PS.DB"), 1);
    EXPECT_EQ(count("ETAZ.DB"), 1);
    EXPECT_EQ(count("JINE_POZ.DB"), 0);
    EXPECT_EQ(por->SmazanyPorostniSkupinaMN()->GetCount(), 0);
    // A second save finds nothing more to delete.
    EXPECT_TRUE(m->SmazPresunDoSmazOddeleni(&odd));
    EXPECT_EQ(count("PS.DB"), 1);

    // A deleted sub-compartment that cannot be found makes the answer false.
    odd.DilecMN()->SetNovyPrvek("B");
    auto *ghost = stored(odd.Dilec(), "B", 42, 1);
    odd.PresunDoSmazDilec(ghost);
    EXPECT_FALSE(m->SmazPresunDoSmazOddeleni(&odd));
    EXPECT_EQ(count("DILEC.DB"), 1);
}

// The scanning finders stop on the first row that matches and leave the
// component at its end when none does: compartments by a number written
// with blanks, proposals of a species by its code or by the ID it keeps.
TEST_F(Ovr98ElementsTest, ScanningFindersStopOnTheFirstMatchingRow)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 5); // a compartment without a number, down to a storey
    for (int odd : {3, 12}) {
        m->PridejRadekOdd();
        m->TB_ODD.setValue("ODD", odd);
        m->TB_ODD.post();
    }
    struct CompartmentCase {
        const char *written;
        int found; // 0: none
    };
    for (const CompartmentCase c : {CompartmentCase{"12", 12}, {" 1 2 ", 12}, {"3", 3}, {"4", 0}, {"", 0}, {"x", 0}}) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(m->nastavOddeleni_dleCisla(QString::fromLatin1(c.written)), c.found != 0);
        if (c.found)
            EXPECT_EQ(m->TB_ODD.fieldByName("ODD").asInteger(), c.found);
        else
            EXPECT_TRUE(m->TB_ODD.eof());
    }

    m->TB_ODD.first(); // back to the storey's compartment
    struct Proposal {
        int kind;
        const char *species;
    };
    std::map<std::pair<int, QString>, int> ids;
    for (const Proposal p : {Proposal{11, "SM "}, {11, "BK "}, {10, "BK "}, {11, "BK "}}) {
        if (p.kind == 11)
            m->PridejNavrhTV();
        else
            m->PridejNavrhTO();
        Table &view = p.kind == 11 ? m->TB_NAVRH : m->TB_TEZOB;
        view.setValue("N_Zkratka_dreviny", p.species);
        view.post();
        ids.emplace(std::pair{p.kind, QString::fromLatin1(p.species)}, view.fieldByName("ID").asInteger());
    }
    TDrevina bk;
    bk.SetDR_ZKR(QStringLiteral("BK"));
    ASSERT_TRUE(m->nastavTezVychObj(&bk));
    EXPECT_EQ(m->TB_NAVRH.fieldByName("ID").asInteger(), (ids[{11, "BK "}])); // the first of the two
    ASSERT_TRUE(m->nastavTezObnObj(&bk));
    EXPECT_EQ(m->TB_TEZOB.fieldByName("ID").asInteger(), (ids[{10, "BK "}]));
    bk.FId_TV = ids[{11, "SM "}]; // the ID decides, not the code
    ASSERT_TRUE(m->nastavTezVychObjID(&bk));
    EXPECT_EQ(m->TB_NAVRH.fieldByName("N_Zkratka_dreviny").asString(), "SM ");
    bk.FId_TO = ids[{11, "SM "}]; // a tending row is no regeneration felling
    EXPECT_FALSE(m->nastavTezObnObjID(&bk));
    EXPECT_TRUE(m->TB_TEZOB.eof());
    TDrevina jd;
    jd.SetDR_ZKR(QStringLiteral("JD"));
    EXPECT_FALSE(m->nastavTezVychObj(&jd));
    EXPECT_TRUE(m->TB_NAVRH.eof());
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

TEST_F(Ovr98Test, TwoModulesOnOneStoreShareTheCountersAndLoseNoRow)
{
    TOvr98::createStore(source);
    auto a = openStore();
    auto b = openStore();
    addHeader(*a);
    b->TB_LHC.refresh();
    b->TB_LHC.first();
    for (int i = 0; i < 10; ++i) {
        TOvr98 &m = (i % 2) ? *b : *a;
        m.PridejRadekOdd();
        m.TB_ODD.setValue("ODD", i);
        m.TB_ODD.post();
    }
    a.reset();
    b.reset();
    bde::Database db(source);
    Table odd(&db);
    odd.setTableName("ODDELENI.DB");
    odd.open();
    ASSERT_EQ(odd.recordCount(), 10);
    QList<QVariant> ids = column(odd, "ID");
    EXPECT_EQ(ids, (QList<QVariant>{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0}));
    // Every compartment each module added is there, in the order given.
    QList<QVariant> numbers = column(odd, "ODD");
    EXPECT_EQ(numbers, (QList<QVariant>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Another program (a second process with its own opening of the store)
// changes a compartment row this opening holds. Editing the same row here
// is then refused as a change made meanwhile instead of writing over it;
// the other program's value stays, and after opening the store again the
// edit goes through.
TEST_F(Ovr98Test, StaleEditOfARowAnotherProgramChangedIsRefused)
{
    TOvr98::createStore(source);
    auto m = openStore();
    addHeader(*m);
    addChain(*m, 1);
    m->TB_ODD.edit();
    m->TB_ODD.setValue("ODD", 1);
    m->TB_ODD.post();

    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        int status = 1;
        try {
            auto second = openStore();
            second->TB_ODD.first();
            second->TB_ODD.edit();
            second->TB_ODD.setValue("ODD", 7);
            second->TB_ODD.post();
            status = 0;
        } catch (...) {
        }
        _exit(status); // no destructors: the files stay as the post left them
    }
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    m->TB_ODD.edit();
    m->TB_ODD.setValue("ODD", 9);
    try {
        m->TB_ODD.post();
        ADD_FAILURE() << "a stale edit was written";
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::Locked);
        EXPECT_TRUE(e.message().contains(QStringLiteral("mezitím změnil jiný program")))
            << e.message().toStdString();
    }
    m->TB_ODD.cancel();
    m.reset();

    const QString odd = source + QStringLiteral("/ODDELENI.DB");
    const auto read = bde::paradox::testing::readWithPxlib(odd, source + QStringLiteral("/ODDELENI.PX"));
    ASSERT_EQ(read.rows.size(), 1u);
    const int column = int(read.fieldNames.indexOf(QStringLiteral("ODD")));
    ASSERT_GE(column, 0);
    EXPECT_EQ(read.rows[0][column].toInt(), 7);

    m = openStore();
    m->TB_LHC.first();
    m->TB_ODD.first();
    EXPECT_EQ(m->TB_ODD.value("ODD").toInt(), 7);
    m->TB_ODD.edit();
    m->TB_ODD.setValue("ODD", 9);
    m->TB_ODD.post();
    EXPECT_EQ(m->TB_ODD.value("ODD").toInt(), 9);
    EXPECT_EQ(m->TB_ODD.recordCount(), 1);
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

TEST_F(Ovr98Test, CodeListsMustHaveTheirDeclaredColumns)
{
    TOvr98::createStore(source);
    {
        auto m = openStore();
        EXPECT_TRUE(m->codeList("Tb_tvar")->active());
        EXPECT_TRUE(m->codeList("Tb_DrevCis")->active());
        EXPECT_FALSE(m->codeList("TbKU")->active()); // optional and missing
        EXPECT_EQ(m->codeList("Tb_Zvl_Stat")->tableName(), "ZVL_STAT.DB"); // no ZVL_STBzOchr.DB
    }
    // A list whose declared text column is narrower cannot be opened.
    bde::Database cis(program + "/CISELNIK");
    bde::TableSchema tvar = cis.tableSchema("TVAR.DB");
    tvar.fields[tvar.fieldIndex(u"POPIS")].size = 10;
    cis.createTable("TVAR.DB", tvar);
    try {
        openStore();
        FAIL() << "opened";
    } catch (const BdeError &e) {
        EXPECT_EQ(e.kind(), BdeError::Kind::InvalidSchema);
        EXPECT_TRUE(e.message().contains("POPIS")) << e.message().toStdString();
    }
}

} // namespace
} // namespace pluvo

namespace pluvo {
namespace {

TEST_F(Ovr98Test, NationalParkVersionCopiesTheEcologicalValueIntoTheNewColumn)
{
    TOvr98::createStore(source, gen98::Age::OldTemplate);
    {
        bde::Database db(source);
        Table etaz(&db);
        etaz.setTableName("ETAZ.DB");
        etaz.open();
        etaz.insert();
        etaz.setValue("ID", 1);
        etaz.setValue("EKOL_HOD", "B2");
        etaz.post();
    }
    QFile ini(phs + "/phs.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ObecneParametry]\nVerzeProNarodniPark=ANO\n");
    ini.close();
    auto m = openStore();
    EXPECT_TRUE(m->settings().VerzeProPark);
    m.reset();
    bde::Database db(source);
    Table etaz(&db);
    etaz.setTableName("ETAZ.DB");
    etaz.open();
    EXPECT_EQ(etaz.value("STR_VRS").toString(), "B2");
    for (const char *column : {"ZONACE", "CISLO_ZONY", "LES_PODOBL"})
        EXPECT_GE(db.tableSchema("POROST.DB").fieldIndex(QString::fromLatin1(column)), 0) << column;
    for (const char *column : {"MNG_REZIM", "MNG_REZIM_br"}) {
        EXPECT_GE(db.tableSchema("PS.DB").fieldIndex(QString::fromLatin1(column)), 0) << column;
        EXPECT_GE(db.tableSchema("BEZLESI.DB").fieldIndex(QString::fromLatin1(column)), 0) << column;
    }
}

TEST_F(Ovr98Test, OpeningASourceSetsTheProgramWideSwitchesOfItsPlanSettings)
{
    TOvr98::createStore(source);
    QFile ini(phs + "/phs.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[ObecneParametry]\nKatastr6mist9Mist=KU9mist\nZasetrovatHodnotnePrimesy=ANO\n"
              "DoplnovatKtgZvlOchrZeSamostTabulek=NE\nCelOddZahrn=ANO\n");
    ini.close();
    auto m = openStore();
    EXPECT_EQ(Katastr6mist9Mist, QStringLiteral("KU9mist"));
    EXPECT_TRUE(forest::ZasetrovatHodnotnePrimesy);
    EXPECT_FALSE(DoplnovatKtgZvlOchrZeSamostTabulek);
    EXPECT_TRUE(CelOddZahrn);
    Katastr6mist9Mist.clear();
    CelOddZahrn = false;
    forest::ZasetrovatHodnotnePrimesy = false;
    DoplnovatKtgZvlOchrZeSamostTabulek = true;
}

} // namespace
} // namespace pluvo
