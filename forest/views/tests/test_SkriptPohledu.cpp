// The flat view's published methods called by a line script on the sample
// plan open in the program: the view made by name reads the open unit, the
// condition picks the storeys whose column changes, and the others keep
// their values.

#include "SamplePlanFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/VypisPohledu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo {
namespace {

// The fixture writes a sample plan into a temporary folder, opens it in a unit of the script
// world's object model and sets the chain on 1A1. Each test then runs script text that reaches the
// view by name, and checks the result on storeys it holds by C++ pointer. Both sides work on the
// same unit, so a value set by the script can be read straight from the storey. The base SetUp
// must come first, because the unit is added to its world.
class FlatViewScript : public test::ScriptTest {
protected:
    static void SetUpTestSuite() { test::registerSamplePlanClasses(); }
    void SetUp() override
    {
        test::ScriptTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QString sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
        SetProgramFolder(dir.path());
        unit = new TLesniCelek;
        unit->SetName(QStringLiteral("TLesniCelek"));
        unit->SetProgramovyAdresar(dir.path());
        world->ObjectModel()->AddElement(unit);
        unit->NajdiTypDatLHP(false, vorem::sample::SamplePlanFolder(sample), true, true, false, true);
        ASSERT_TRUE(NastavRetezecNaPorost(*unit, QStringLiteral("1A1"), reason)) << reason.toStdString();
    }
    void TearDown() override
    {
        test::ScriptTest::TearDown();
        // The setting outlives the fixture, while the temporary folder is deleted with it, so the
        // path must not stay behind for the next test.
        SetProgramFolder(QString());
    }

    // Every storey of the compartment the chain is on.
    std::vector<TEtaz *> storeys() const
    {
        std::vector<TEtaz *> out;
        // Needs the chain to be on a compartment, as SetUp leaves it: the result is used without a
        // null check.
        TOddeleni *odd = unit->LHC()->OddeleniKdyzJe();
        for (TDilec *dil : ChildrenOf<TDilec>(odd->DilecMN()))
            for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
                for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                    for (TEtaz *et : ChildrenOf<TEtaz>(psk->EtazMN()))
                        out.push_back(et);
        return out;
    }

    QTemporaryDir dir;
    TLesniCelek *unit = nullptr;
};

TEST_F(FlatViewScript, ConditionColumnAndValueChangeTheMatchedStoreysOnly)
{
    struct Before {
        TEtaz *storey;
        int age;
        QString set;
    };
    // Taken before the script runs, because the run overwrites HS and the old values could not be
    // read afterwards.
    std::vector<Before> before;
    for (TEtaz *et : storeys())
        before.push_back({et, et->GetPropertyIntByName(QStringLiteral("VEK")),
                          et->GetPropertyStringByName(QStringLiteral("HS"))});
    // The same strict comparison as in the script: age 60 is not counted, 61 is. The two asserts
    // below make sure that both outcomes of the condition really occur.
    const auto old = std::count_if(before.begin(), before.end(), [](const Before &b) { return b.age > 60; });
    ASSERT_GT(old, 0);
    ASSERT_LT(size_t(old), before.size()) << "the sample needs storeys on both sides of the condition";

    const QStringList out = run(QStringLiteral("pohled:TLHCPrezCele = CREATE(TLHCPrezCele, pohled)\n"
                                               "pohled.ZmenHodnotyPodlePodminek('VEK > 60', 'HS', '99')\n"
                                               "hs:STRING = pohled.HS\n"
                                               "vek:INTEGER = pohled.VEK"));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().text.toStdString());
    for (const Before &b : before)
        EXPECT_EQ(b.storey->GetPropertyStringByName(QStringLiteral("HS")),
                  b.age > 60 ? QStringLiteral("99") : b.set)
            << "storey of age " << b.age;
    // The view shows the chain where the walk left it: the last storey.
    const Before &last = before.back();
    // storeys() lists in nesting order, so back() is the last storey. If its age is 75 the view
    // must read "99", if 40 the set it had before.
    EXPECT_EQ(value(QStringLiteral("hs")), last.age > 60 ? QStringLiteral("99") : last.set);
    EXPECT_EQ(value(QStringLiteral("vek")), QString::number(last.age));
}

TEST_F(FlatViewScript, TheRegenerationProposalByPercentIsCalledByName)
{
    TLHCPrezCele chain;
    chain.LHCpc = unit->LHC();
    // This local view only finds the storey; the script creates its own. The cast gives null when
    // there is no storey, and the assert stops the test before it is used.
    auto *storey = dynamic_cast<TEtaz *>(chain.PrvekKdyzJe(flatview::Uroven::Etaz));
    ASSERT_TRUE(storey);
    // Without a percentage the proposal changes nothing.
    storey->FVEK = 0;
    // Marker values: a proposal that wrote anything else here would show in the checks after the
    // run.
    storey->FTO_NAL = QStringLiteral("2");
    storey->FTO_P = 0.7;
    ASSERT_LE(storey->PROC_HS(), 0);
    run(QStringLiteral("pohled:TLHCPrezCele = CREATE(TLHCPrezCele, pohled)\n"
                       "pohled.NavrhniTOJenDlePROC_HS()"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(storey->FTO_NAL, QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(storey->FTO_P, 0.7);
    // With one it fells that share of the storey.
    storey->FVEK = 120;
    storey->FOBMYTI = 110;
    storey->FOBN_DOBA = 20;
    const int percent = storey->PROC_HS();
    ASSERT_GT(percent, 0);
    // No CREATE here: the variable pohled made by the first run is still known to the script.
    run(QStringLiteral("pohled.NavrhniTOJenDlePROC_HS()"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(storey->FTO_NAL, QStringLiteral("0"));
    // Rounded to two decimals: 35 percent of 1.23 is 43.05, rounded to 43, which gives 0.43.
    EXPECT_DOUBLE_EQ(storey->FTO_P, double(qRound64(percent * storey->FETAZ_PS)) / 100.0);
    // A method called with too few arguments is an error, and changes nothing.
    const QString set = storey->GetPropertyStringByName(QStringLiteral("HS"));
    // The new value is left out. The storey's age is now 120, so the condition would match it and
    // a wrongly made change would be seen.
    run(QStringLiteral("pohled.ZmenHodnotyPodlePodminek('VEK > 0', 'HS')"));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("HS")), set);
}

} // namespace
} // namespace pluvo
