// Scripted keys in the species grid of stand 1A1 of the sample plan, with
// the cursor rules the sample ships (its PohybKurzoru.zuk): the road of
// Enter through the rules, a refused value, and the typed value saved into
// the store and read back.

#include "SamplePlanFixture.h"

#include "app/sample/SamplePlan.h"

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/StringGridMuj.h"
#include "forest/views/VypisPohledu.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// Types keys into a grid bound to a real forest unit and checks where the cursor lands, what the
// species element holds and what a save leaves in the store. SetUp() prepares the rules file and
// the world, then open() loads the unit, the rules and the grid; keys() feeds the grid and
// column() tells where the cursor went. After the save, close() and a second open() replace the
// unit, the rules and the grid, so the last checks see values read from the store rather than ones
// left in memory.
class SampleEntry : public test::SamplePlanTest {
protected:
    void SetUp() override
    {
        test::SamplePlanTest::SetUp();
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSampleCursorRules(sample, &reason)) << reason.toStdString();
        rulesFile = vorem::sample::SampleCursorRulesFile(sample);
        // The world has to exist before World() is asked for it, and open() puts its elements into
        // that world's object model.
        TOldMainTool::NewWithWorld();
        world = World();
        open();
    }
    void TearDown() override { delete world; }

    // The sample unit open in the object model on stand 1A1, its rules
    // read, and the grid of the current storey's species in its form.
    void open()
    {
        celek = new TLesniCelek;
        celek->SetName(QStringLiteral("TLesniCelek"));
        world->ObjectModel()->AddElement(celek);
        celek->SetProgramovyAdresar(dir.path());
        celek->NajdiTypDatLHP(false, plan, true, true, false, true);
        QString error;
        ASSERT_TRUE(NastavRetezecNaPorost(*celek, QStringLiteral("1A1"), error)) << error.toStdString();
        QStringList warnings;
        ASSERT_TRUE(NactiPohybKurzoru(rulesFile, error, &warnings)) << error.toStdString();
        etaz = celek->LHC()->EtazkdyzJe();
        ASSERT_NE(etaz, nullptr);
        // These are plain pointers into the unit's tree: close() frees the unit, so species may be
        // used again only after open() has filled it anew.
        species = ChildrenOf<TDrevina>(etaz->DrevinaMN());
        ASSERT_FALSE(species.empty());
        grid = new TStringGridMuj;
        world->ObjectModel()->AddElement(grid);
        NastavGridDrevin(*grid, etaz->DrevinaMN());
        // On a second open() this drops the old form, which works only because close() has already
        // freed the grid that was given a raw pointer to it.
        form = std::make_unique<SeznamOvladacu>();
        form->pridej({QString::fromLatin1(kGridDrevin), true, grid, false});
        grid->SetFormular(form.get());
    }
    void close()
    {
        world->ObjectModel()->FreeElement(grid);
        world->ObjectModel()->FreeElement(celek);
        // The fixture keeps no pointer to the rules, so they are found by name; freed here, they
        // are read anew by the next open().
        world->ObjectModel()->FreeElement(world->ObjectModel()->FindElementName(QStringLiteral("PohybKurzoru")));
    }
    void keys(const QString &text)
    {
        for (QChar key : text)
            grid->KeyPress(key);
    }
    QString column() const { return grid->DefiniceSloupce(grid->Col())->NazevProperty(); }
    int beeps() const
    {
        return int(std::count_if(host.calls.begin(), host.calls.end(),
                                 [](const auto &c) { return c.kind == QLatin1String("beep"); }));
    }

    QString rulesFile;
    TWorld *world = nullptr;
    TLesniCelek *celek = nullptr;
    TEtaz *etaz = nullptr;
    std::vector<TDrevina *> species;
    TStringGridMuj *grid = nullptr;
    std::unique_ptr<SeznamOvladacu> form;
};

TEST_F(SampleEntry, KeysFollowTheSamplesRulesAndTheTypedShareIsSaved)
{
    // Row 1 shows species[0], the element the checks below read.
    const int row = 1;
    ASSERT_TRUE(grid->PresunNaBunku(grid->ColDleProperty(QStringLiteral("DR_ZKR")), row));
    keys(QStringLiteral("\r"));
    EXPECT_EQ(column(), QStringLiteral("ZAST"));
    // "1a" is refused in the share's whole-number column.
    keys(QStringLiteral("1a"));
    EXPECT_EQ(beeps(), 32);
    EXPECT_TRUE(grid->StavovyText().contains(QStringLiteral("\"1a\"")));
    EXPECT_EQ(grid->EditText(), QStringLiteral("1"));
    // The refused letter left "1" in the editor, so the 7 is added to it and Enter stores 17 in
    // the element before the cursor moves on.
    keys(QStringLiteral("7\r"));
    EXPECT_EQ(species[0]->GetPropertyIntByName(QStringLiteral("ZAST")), 17);
    EXPECT_EQ(species[0]->GetBarva(QStringLiteral("ZAST")), clAqua);
    EXPECT_EQ(column(), QStringLiteral("VYSKA"));
    keys(QStringLiteral("\r"));
    EXPECT_EQ(column(), QStringLiteral("TLOUSTKA")) << "the sample's heights are above 0";
    keys(QStringLiteral("\r"));
    EXPECT_EQ(column(), QStringLiteral("VYSKA")) << "TLOUSTKA has no rules: the next column";
    world->ProcessMessages();
    ASSERT_TRUE(celek->UlozOddeleni()) << host.messages().join(QLatin1Char('\n')).toStdString();

    // The code is copied out before close(), which frees the element it is read from.
    const QString code = species[0]->GetPropertyStringByName(QStringLiteral("DR_ZKR"));
    close();
    open();
    EXPECT_EQ(species[0]->GetPropertyStringByName(QStringLiteral("DR_ZKR")), code);
    EXPECT_EQ(species[0]->GetPropertyIntByName(QStringLiteral("ZAST")), 17);
    EXPECT_EQ(grid->Cell(grid->ColDleProperty(QStringLiteral("ZAST")), row), QStringLiteral("17"));
}

} // namespace
} // namespace pluvo
