// A new user's first script on a generation-97 store: TCreateLesniCelek
// opens the folder, the script walks the compartments and prints the stands
// of each.

#include "forest/model/ForestModelModule.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/unit/ForestUnitModule.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo::test {
namespace {

// Prepares a generation-97 store with three compartments and makes its program folder the current
// one for the length of a test.
class CreateLesniCelek97Test : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        InitForestModelModule();
        InitForestUnitModule();
        // The gap between 2 and 5 is deliberate input for the walk: the step after 2 has to land
        // on 5, which stepping the number up by one would miss.
        for (int odd : {1, 2, 5})
            store.addCompartment(odd);
        SetProgramFolder(store.program());
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }
    gen97::testing::Store97 store;
};

TEST_F(CreateLesniCelek97Test, ScriptPrintsTheStandsOfEachCompartment)
{
    // The function reads the script variable celek, so it may be called only after celek is
    // assigned. It goes through the parts of the current compartment, the sets in each part and
    // the items in each set, putting a blank before each designation; compartment 1 thus gives
    // "Oddělení 1:" plus " 1A1 1B2". The first call stands before the loop because opening has
    // already made compartment 1 current; the loop then loads first and prints after, so no
    // compartment is printed twice.
    run(QStringLiteral(R"(FUNCTION porostyOddeleni()
  porosty:STRING = ''
  FOR d IN celek.Oddeleni.DilecMN
    FOR mnozina IN d
      FOR p IN mnozina
        porosty = {porosty + ' ' + p.CeleOznaceniKratce}
      END
    END
  END
  odd:STRING = celek.Oddeleni.ODD
  {'Oddělení ' + odd + ':' + porosty}
END
vypis:TStringListElement = CREATE(TStringListElement, vypis)
vypis.Simple = 'TRUE'
WORLD.ObjectModel.NextElement = vypis
celek:TEntity = TCreateLesniCelek('%1', 'FALSE')
kod:STRING = celek.LHC.LHC_KOD
vypis.NextName = {'Celek ' + kod + ' (' + celek.TypDatLHP_nazev + ')'}
vypis.NextName = porostyOddeleni()
WHILE celek.KonecOddeleni = 'False'
  celek.nactiOddeleni = 'TRUE'
  vypis.NextName = porostyOddeleni()
END
)")
            .arg(store.source()));
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front().text.toStdString());
    auto *out = dynamic_cast<TStringListElement *>(world->ObjectModel()->FindElementName(QStringLiteral("vypis")));
    // Stops the test here, since the loop below uses the pointer without a check.
    ASSERT_TRUE(out);
    QStringList lines;
    for (int i = 0; i < out->GetCount(); ++i)
        lines << out->GetNameAtIndex(i);
    // Joined with a bar because the lines themselves contain blanks, so a line break in the wrong
    // place would show.
    EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(), "Celek 654321 (Qob97)|Oddělení 1: 1A1 1B2|Oddělení 2: 2A1 2B2|Oddělení 5: 5A1 5B2");
}

} // namespace
} // namespace pluvo::test
