// A generation-98 store bound to the Paradox code-list store: which slot
// reads which file, that the slots read the store's rows, and what is left
// when the module goes or a table fails.

#include "forest/stores/paradox/CodeListBinding.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"

#include "forest/codelists/CiselnikTB.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/plan/CiselPluvo.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace pluvo {
namespace {

class CodeListBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("prog/CISELNIK"));
        source = dir.path() + "/zdroj";
        phs = dir.path() + "/PHS";
        program = dir.path() + "/prog";
        gen98::createCodeLists(program + "/CISELNIK");
        TOvr98::createStore(source);
    }

    // The file a bound slot reads, relative to the temporary folder.
    QString boundFile(const tciselnik_TB &store, TbSlot slot) const
    {
        const TMujTFDQueryTTable *t = store.SlotTable(slot);
        if (!t || !t->ParadoxTable())
            return "(none)";
        return QDir(dir.path()).relativeFilePath(QFileInfo(t->ParadoxTable()->filePath()).absoluteFilePath());
    }

    QTemporaryDir dir;
    QString source, phs, program;
    port::ScriptedHost host;
};

// The plan-level slots read the PHS folder, the code-list slots the files
// the module opened (its names, not the store's own: CisLT.DB, not
// Cis_LT.db), two slots share DUV_TEZB.DB through handles of their own, and
// the slots no source binds stay to the store.
TEST_F(CodeListBindingTest, EverySlotReadsTheFileOfTheModule)
{
    TOvr98 m(program);
    m.openSource(source);
    tciselnik_TB store;
    PriradCiselnik_DB98(store, m);
    EXPECT_TRUE(host.messages().isEmpty());

    const std::pair<TbSlot, const char *> cases[] = {
        {TbSlot::Tb_PorPO, "PHS/PorPO.DB"},          {TbSlot::Tb_PorEVL, "PHS/PorEVL.DB"},
        {TbSlot::Tb_PorKtg, "PHS/PorKtg.DB"},        {TbSlot::Tb_PorKtg1, "PHS/KATEGPOR.DB"},
        {TbSlot::Tb_PorZvlSt, "PHS/ZvlStPOR.DB"},    {TbSlot::Tb_HS, "PHS/TAB_HS.DB"},
        {TbSlot::Tb_Probir, "PHS/Probir.DB"},        {TbSlot::tb_OLH, "PHS/OLH.DB"},
        {TbSlot::Tb_OrgUr3, "PHS/ORGUR3.DB"},        {TbSlot::TB_MelDrVyhl, "PHS/MelDrVyhl.DB"},
        {TbSlot::Tb_LT, "prog/CISELNIK/CisLT.DB"},   {TbSlot::Tb_Ktg, "prog/CISELNIK/KATEGORI.DB"},
        {TbSlot::tb_PLT_LT, "prog/CISELNIK/PLT_LT.DB"}, {TbSlot::tb_Duv_tezb, "prog/CISELNIK/DUV_TEZB.DB"},
        {TbSlot::tb_OmezeniTO, "prog/CISELNIK/DUV_TEZB.DB"}, {TbSlot::tb_posk, "prog/CISELNIK/CISPOSK1.DB"},
        {TbSlot::Tb_RustTab, "prog/CISELNIK/RustTab.db"},
        {TbSlot::tb_Biotop, "(none)"},               {TbSlot::tb_ZVL_StatZkr, "(none)"},
        {TbSlot::TB_Cis_Ost, "(none)"},              {TbSlot::tb_PLT, "(none)"},
    };
    for (const auto &[slot, file] : cases)
        EXPECT_EQ(boundFile(store, slot).toLower(), QString(file).toLower()) << tciselnik_TB::SlotName(slot).toStdString();

    std::set<const TMujTFDQueryTTable *> handles;
    for (int i = 0; i < kTbSlotCount; ++i)
        if (const TMujTFDQueryTTable *t = store.SlotTable(TbSlot(i)))
            handles.insert(t);
    EXPECT_EQ(handles.size(), 55u);
    EXPECT_EQ(Gen98CodeListBindings().size(), 55u);

    // Open with the module's table; PLT_LT.DB is not installed here.
    EXPECT_TRUE(store.SlotTable(TbSlot::Tb_HS)->Active());
    EXPECT_TRUE(store.SlotTable(TbSlot::Tb_LT)->Active());
    EXPECT_FALSE(store.SlotTable(TbSlot::tb_PLT_LT)->Active());
}

// The lists whose file the plan settings choose follow the module's choice.
TEST_F(CodeListBindingTest, StatusListFollowsTheFileTheModuleChose)
{
    const struct {
        bool withoutProtectionList;
        const char *file;
    } cases[] = {{false, "ZVL_STAT.DB"}, {true, "ZVL_STBzOchr.DB"}};
    for (const auto &c : cases) {
        const QString cis = program + "/CISELNIK/";
        QFile::remove(cis + "ZVL_STBzOchr.DB");
        if (c.withoutProtectionList) {
            ASSERT_TRUE(QFile::copy(cis + "ZVL_STAT.DB", cis + "ZVL_STBzOchr.DB"));
        }
        TOvr98 m(program);
        m.openSource(source);
        tciselnik_TB store;
        PriradCiselnik_DB98(store, m);
        EXPECT_EQ(boundFile(store, TbSlot::tb_ZVL_Stat).toLower(), ("prog/CISELNIK/" + QString(c.file)).toLower());
    }
}

// The store reads the rows of the source through the slot, without opening
// a file of its own, and the slot empties itself when the module goes.
TEST_F(CodeListBindingTest, SlotsReadTheSourcesRowsWhileTheModuleLives)
{
    tciselnik_TB store;
    {
        TOvr98 m(program);
        m.openSource(source);
        if (!m.TB_HS.active())
            m.TB_HS.open();
        m.TB_HS.insert();
        m.TB_HS.setValue("CISLO_HS", "41");
        m.TB_HS.setValue("NAZEV_HS", QString::fromUtf8("Kyselá stanoviště"));
        m.TB_HS.post();

        PriradCiselnik_DB98(store, m);
        TMujTFDQueryTTable *hs = store.Table(TbSlot::Tb_HS);
        ASSERT_NE(hs, nullptr);
        EXPECT_FALSE(store.TriedToOpen(TbSlot::Tb_HS));
        hs->First();
        ASSERT_FALSE(hs->Eof());
        EXPECT_EQ(hs->FieldByName("CISLO_HS").asString().trimmed(), "41");
        EXPECT_EQ(hs->FieldByName("NAZEV_HS").asString(), QString::fromUtf8("Kyselá stanoviště"));
    }
    for (const CodeListBindingDef &b : Gen98CodeListBindings())
        EXPECT_EQ(store.SlotTable(b.slot), nullptr) << tciselnik_TB::SlotName(b.slot).toStdString();
}

QStringList column(TMujTFDQueryTTable &t, const QString &name)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(name).asString().trimmed();
    return out;
}

// Writing the plan-level lists needs the tables for this program alone and
// emptying the PHS tables needs them closed: the bound handles step aside
// and then show what was written.
TEST_F(CodeListBindingTest, BoundSlotsFollowWritesAndEmptyingOfThePlanTables)
{
    TOvr98 m(program);
    m.openSource(source);
    tciselnik_TB store;
    PriradCiselnik_DB98(store, m);

    TCiselPluvo lists;
    for (const char *code : {"21", "43"}) {
        auto *set = new TCisHs;
        set->FCISLO_HS = code;
        lists.cisHsMN()->AddElement(set);
    }
    auto *manager = new TOLH;
    manager->FKOD = "12345678";
    manager->FJMENO = QString::fromUtf8("Novák");
    lists.OLHMN()->AddElement(manager);
    UlozCiselPluvo_DB98(lists, m);
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_EQ(column(*store.Table(TbSlot::Tb_HS), "CISLO_HS"), (QStringList{"21", "43"}));
    EXPECT_EQ(column(*store.Table(TbSlot::tb_OLH), "ICO_RC"), QStringList{"12345678"});

    m.SmazTabulkyPHS();
    EXPECT_TRUE(store.Table(TbSlot::Tb_HS)->Active());
    EXPECT_TRUE(column(*store.Table(TbSlot::Tb_HS), "CISLO_HS").isEmpty());
    EXPECT_TRUE(column(*store.Table(TbSlot::tb_OLH), "ICO_RC").isEmpty());
}

// A table that fails while it is bound ends the binding with the message;
// the slots before it keep their tables, the slot that failed and those
// after it stay as they were.
TEST_F(CodeListBindingTest, FailingTableEndsTheBindingAndKeepsWhatWasBound)
{
    {
        QFile damaged(program + "/CISELNIK/PLT_LT.DB");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("this is no table");
    }
    TOvr98 m(program);
    m.openSource(source);
    tciselnik_TB store;
    PriradCiselnik_DB98(store, m);
    EXPECT_EQ(host.messages(), QStringList{"chyba v PriradCiselnik_DB98"});
    EXPECT_NE(store.SlotTable(TbSlot::Tb_PorPO), nullptr);
    EXPECT_NE(store.SlotTable(TbSlot::Tb_Ktg), nullptr);
    EXPECT_EQ(store.SlotTable(TbSlot::tb_PLT_LT), nullptr);
    EXPECT_EQ(store.SlotTable(TbSlot::tb_nal), nullptr);
    EXPECT_EQ(store.SlotTable(TbSlot::Tb_RustTab), nullptr);
}

} // namespace
} // namespace pluvo
