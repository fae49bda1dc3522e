// The view's proposal, computation and recomputation commands, each over
// the chain's values before and after; and a command that fails half-way,
// which leaves the chain as it was.

#include "CommandFixture.h"

#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "platform/core/elements/PluvoErrors.h"

using namespace pluvo;
using namespace pluvo::flatviewtest;

namespace {

// Several cases set the two switches of the forest namespace, which are globals and outlive the
// fixture. They go back to false after each test, or a later one in the same process would propose
// by the wrong method.
class ProposalCommands : public Commands {
protected:
    void TearDown() override
    {
        forest::ZasetrovatHodnotnePrimesy = false;
        forest::probirky_Z_Tabulky = false;
        Commands::TearDown();
    }
};

// Shared by the expected texts and by the snapshots taken before and after a command, so both
// print the same fields in the same order.
const std::initializer_list<const char *> kTending = {"TV_P", "TV_NAL", "TV_POC"};

} // namespace

TEST_F(ProposalCommands, StoreyProposalsByAgeAndValueWritten)
{
    // `after` is the text values() gives for `fields`: name=value pairs in the order listed,
    // joined by "; ".
    struct Case {
        const char *command;
        const char *value;
        int age;
        std::initializer_list<const char *> fields;
        const char *after;
    };
    // The two ages of NavrhniTVJenPlochu mark its limit: at 40 TV_NAL becomes 1, at 41 it becomes
    // 0, while the area and TV_POC stay the same.
    const Case cases[] = {
        {"NavrhniPror", "True", 30, {"PRO_P", "PRO_NAL", "PRO_POC"}, "PRO_P=1.5; PRO_NAL=1; PRO_POC=1"},
        {"NavrhniTVJenPlochu", "True", 40, kTending, "TV_P=1.5; TV_NAL=1; TV_POC=1"},
        {"NavrhniTVJenPlochu", "True", 41, kTending, "TV_P=1.5; TV_NAL=0; TV_POC=1"},
        // Writing false runs a command as well.
        {"NavrhniTVJenPlochu", "False", 41, kTending, "TV_P=1.5; TV_NAL=0; TV_POC=1"},
        {"NavrhniTO", "False", 50, {"TO_P", "TO_NAL", "TO_DUVOD", "TO_ZPUSOB"},
         "TO_P=1.5; TO_NAL=0; TO_DUVOD=0; TO_ZPUSOB=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " age " + std::to_string(c.age));
        storey->FVEK = c.age;
        storey->VlastnostiMNCreateKdyzNejsou();
        // Cleared right before the command, so the flag found set afterwards comes from the
        // command and not from the preparation or the previous case.
        storey->SetBylEditovan(false);
        run(c.command, c.value);
        EXPECT_EQ(values(storey, c.fields), QString::fromUtf8(c.after));
        EXPECT_TRUE(storey->BylEditovan());
    }
}

TEST_F(ProposalCommands, RegenerationFellingByPercentageOfTheSet)
{
    TDrevina *spruce = addSpecies(storey, "SM", 100);
    // The volume from which the felled one is derived: 300 times 0.75 gives the 225 expected
    // below, which is 1.5 felled over a group area of 2.
    spruce->SetPropertyIntByName(QStringLiteral("DR_ZAS_CEL"), 300);
    // Without a percentage the whole storey area is felled, the species'
    // volume in proportion to the group's area.
    run("NavrhniTO");
    EXPECT_EQ(values(storey, {"PROC_HS", "TO_P"}), QStringLiteral("PROC_HS=0; TO_P=1.5"));
    EXPECT_EQ(read("DR_TO"), QStringLiteral("225"));
    // The command for percentages only leaves such a storey alone.
    storey->FTO_NAL = QStringLiteral("2");
    // 0.7 and "2" differ from what NavrhniTO has just written, so finding them again proves that
    // the second command wrote nothing.
    storey->FTO_P = 0.7;
    run("NavrhniTOJenDlePROC_HS");
    EXPECT_EQ(values(storey, {"TO_P", "TO_NAL"}), QStringLiteral("TO_P=0.7; TO_NAL=2"));
    // With a percentage both fell that share of the storey.
    storey->FVEK = 120;
    storey->FOBMYTI = 110;
    storey->FOBN_DOBA = 20;
    // The percentage comes from the model, after age, rotation and regeneration period are set,
    // and is not written here as a number.
    const int percent = int(storey->PROC_HS());
    // At zero the commands would take the branch without a percentage, and the loop below would no
    // longer check what it is meant to.
    ASSERT_GT(percent, 0);
    // The share of 1.5 rounded to two decimals: with 33 percent, 33 * 1.5 = 49.5 rounds to 50,
    // which gives 0.5.
    const double expected = double(qRound64(percent * 1.5)) / 100.0;
    for (const char *command : {"NavrhniTO", "NavrhniTOJenDlePROC_HS"}) {
        // Reset for each command, otherwise the second would pass on the area left by the first.
        storey->FTO_P = 0.0;
        run(command);
        EXPECT_DOUBLE_EQ(storey->FTO_P, expected) << command;
        EXPECT_EQ(storey->FTO_NAL, QStringLiteral("0")) << command;
    }
    // A group without area gives no volume: the species keeps its own.
    group->SetPlocha(0.0);
    // A value that no proportion produced; it has to survive, because with a zero area there is
    // nothing to divide by.
    spruce->SetPropertyIntByName(QStringLiteral("DR_TO"), 17);
    run("NavrhniTO");
    EXPECT_EQ(read("DR_TO"), QStringLiteral("17"));
}

TEST_F(ProposalCommands, TendingPercentagesOfTheThinningTable)
{
    // Position 50 of the species table is doubled as an admixture, position
    // 1 divided by three; the switch of valuable admixtures decides which
    // command does what.
    const QString doubled = forest::KodDrevinyNaPozici(50);
    const QString divided = forest::KodDrevinyNaPozici(1);
    // `spare` goes to the switch ZasetrovatHodnotnePrimesy, `share` is the share of the species
    // and `percent` the one in the thinning rule. `species` is a reference, so the two strings
    // above must outlive the table.
    struct Case {
        const char *command;
        bool spare;
        const QString &species;
        int share;
        int percent;
        int expected;
    };
    // Doubling turns 30 into 60 and stops at 100, where 60 would give 120; dividing turns 30 into
    // 10. Both need a small share: at 25 and at 30 the rule's percentage stays as it is.
    // NavrhniTVPuv doubles with the switch on, NavrhniJenKubikyTVTabul with it off, and the latter
    // divides only with it on.
    const Case cases[] = {
        {"NavrhniTVPuv", false, doubled, 10, 30, 30},
        {"NavrhniTVPuv", true, doubled, 10, 30, 60},
        {"NavrhniJenKubikyTVTabul", false, doubled, 10, 30, 60},
        {"NavrhniJenKubikyTVTabul", false, doubled, 10, 60, 100},
        {"NavrhniJenKubikyTVTabul", false, doubled, 25, 30, 30},
        {"NavrhniJenKubikyTVTabul", false, divided, 10, 30, 30},
        {"NavrhniJenKubikyTVTabul", true, divided, 10, 30, 10},
        {"NavrhniKubikyTVTabulVynechModre", false, divided, 10, 30, 10},
        {"NavrhniTVPuv", true, divided, 30, 30, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.species.toStdString() + " " + std::to_string(c.percent));
        // Rules and species are emptied for each case; a rule left over for the same species would
        // otherwise take part in the next proposal.
        plan().ProbirkaPhsMN()->FreeAll();
        storey->DrevinaMN()->FreeAll();
        forest::ZasetrovatHodnotnePrimesy = c.spare;
        TDrevina *row = addSpecies(storey, c.species.toLatin1().constData(), c.share);
        row->SetPropertyIntByName(QStringLiteral("DR_ZAS_CEL"), 200);
        // The rule gets the code trimmed, while the species row above keeps it just as the table
        // gives it.
        addThinningRule(c.species.trimmed().toLatin1().constData(), "VZDY", c.percent);
        run(c.command);
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("N_ProcentoTV")), c.expected);
        // The volume is the percentage of the 200 set above, hence the factor 2: 60 percent gives
        // 120.
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("DR_TV")), qRound(c.expected * 2.0));
    }
}

TEST_F(ProposalCommands, LaterThinningRuleWinsAndTheCurrentSpeciesComesBack)
{
    storey->FVEK = 30;
    TDrevina *spruce = addSpecies(storey, "SM", 60);
    TDrevina *beech = addSpecies(storey, "BK", 40);
    // Beech is made current before the command, which has to move through the species to evaluate
    // the conditions and must then put beech back.
    storey->DrevinaMN()->SetAktualniPrvek(beech);
    addThinningRule("SM,BK", "", 20);
    // Spruce with 60 meets both rules and takes the later one's 35. Beech is not named here and
    // keeps the 20 of the first rule, whose empty condition holds.
    addThinningRule("SM", "ZAST > 50", 35);
    run("NavrhniTVPuv");
    EXPECT_EQ(spruce->GetPropertyIntByName(QStringLiteral("N_ProcentoTV")), 35);
    EXPECT_EQ(beech->GetPropertyIntByName(QStringLiteral("N_ProcentoTV")), 20);
    EXPECT_EQ(storey->DrevinaMN()->AktualniPrvek(), beech);
    EXPECT_EQ(values(storey, kTending), QStringLiteral("TV_P=1.5; TV_NAL=1; TV_POC=1"));
    // The switch of the plan settings sends the tending proposal to the
    // thinning table or to the species table.
    for (bool fromTable : {true, false}) {
        forest::probirky_Z_Tabulky = fromTable;
        // Zeroed on each pass, so the value read is the one this run proposed and not the 35 from
        // before.
        spruce->SetPropertyIntByName(QStringLiteral("N_ProcentoTV"), 0);
        run("NavrhniTVDleVyhl");
        // From the thinning table the result is the winning rule's 35; otherwise it must equal
        // what the species row computes for itself.
        EXPECT_EQ(spruce->GetPropertyIntByName(QStringLiteral("N_ProcentoTV")),
                  fromTable ? 35 : spruce->SpocteneN_ProcentoTV())
            << fromTable;
    }
}

TEST_F(ProposalCommands, AThinningRuleThatDoesNotCompileLeavesTheChainAsItWas)
{
    storey->FVEK = 30;
    storey->VlastnostiMNCreateKdyzNejsou();
    TDrevina *spruce = addSpecies(storey, "SM", 70);
    addSpecies(storey, "BK", 30);
    spruce->SetPropertyIntByName(QStringLiteral("N_ProcentoTV"), 5);
    addThinningRule("BK", "", 20);
    // The rule before it is valid and for the same species, so the failure comes from a later rule
    // in the list and not from the first one met.
    addThinningRule("BK", "ZAST > #", 25);
    storey->SetBylEditovan(false);
    const std::initializer_list<const char *> storeyFields = {"TV_P", "TV_NAL", "TV_POC", "ETAZ_PS", "VEK"};
    // The snapshot joins the storey's fields with the text of the whole chain, so a change left
    // behind in either shows up as a difference.
    const QString before = values(storey, storeyFields) + QStringLiteral(" | ") + chainText();
    const int speciesBefore = storey->DrevinaMN()->GetCount();
    const int colourBefore = colour(storey, "TV_P");
    // Caught by hand because the message is checked too. The command must raise
    // EPropertyActionFailed, whose text names the command and says that the stand stayed as it
    // was; an exception of another type is not caught here.
    try {
        run("NavrhniTVPuv");
        ADD_FAILURE() << "the command stood";
    } catch (const EPropertyActionFailed &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Příkaz NavrhniTVPuv se nepodařil, porost zůstal, jak byl: ")))
            << e.message().toStdString();
    }
    EXPECT_EQ(values(storey, storeyFields) + QStringLiteral(" | ") + chainText(), before);
    EXPECT_EQ(storey->DrevinaMN()->GetCount(), speciesBefore);
    EXPECT_EQ(spruce->GetPropertyIntByName(QStringLiteral("N_ProcentoTV")), 5);
    // Taking back covers more than values: the colours and the edited flags of storey and species
    // have to be as before, or the unit would look changed after a failed command.
    EXPECT_EQ(colour(storey, "TV_P"), colourBefore);
    EXPECT_FALSE(storey->BylEditovan());
    EXPECT_FALSE(spruce->BylEditovan());
}

TEST_F(ProposalCommands, AWalkThatFailsAtItsSecondStoreyTakesBackTheFirst)
{
    storey->FVEK = 30;
    addSpecies(storey, "SM", 100);
    TPorost *stand = unit.PorostkdyzJe();
    stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("2a"));
    auto *second = dynamic_cast<TPorostniSkupina *>(stand->PorostniSkupinaMN()->AktualniPrvek());
    second->EtazMN()->SetNovyPrvek(QStringLiteral(" 1"));
    auto *other = dynamic_cast<TEtaz *>(second->EtazMN()->AktualniPrvek());
    other->FVEK = 30;
    other->FETAZ_PS = 0.5;
    addSpecies(other, "BK", 100);
    // The broken rule names beech only. The first storey has spruce alone and gets through; the
    // second has beech and fails, at a point where the first already holds new values.
    addThinningRule("BK", "ZAST > #", 25);
    // Adding the second group made it current. The first is made current again so that the check
    // of the chain's position after the failure can tell whether the walk put it back.
    stand->PorostniSkupinaMN()->SetAktualniPrvek(group);
    storey->SetBylEditovan(false);
    const QString before = values(storey, kTending) + QStringLiteral(" | ") + values(other, kTending);
    // The first storey is proposed, the second one's rule does not compile.
    EXPECT_ANY_THROW(
        view.ZmenHodnotyPodlePodminek(QStringLiteral("VEK > 0"), QStringLiteral("NavrhniTVPuv"), QStringLiteral("1")));
    EXPECT_EQ(values(storey, kTending) + QStringLiteral(" | ") + values(other, kTending), before);
    EXPECT_FALSE(storey->BylEditovan());
    // The chain is where it was before the walk.
    EXPECT_EQ(unit.PorostniSkupinakdyzJe(), group);
    // A condition that does not compile changes nothing at all.
    EXPECT_ANY_THROW(view.ZmenHodnotyPodlePodminek(QStringLiteral("VEK > #"), QStringLiteral("VEK"), QStringLiteral("5")));
    // Still 30 and not the 5 that was to be written: the condition fails before any storey gets a
    // value.
    EXPECT_EQ(storey->FVEK, 30);
}

TEST_F(ProposalCommands, AfforestationProposalOnlyForAStoreyWithoutOne)
{
    // `planned` is the afforestation area already there, `felled` the regeneration felling area,
    // and `rows` the number of afforestation rows expected afterwards.
    struct Case {
        double planned;
        double felled;
        int age;
        const char *after;
        int rows;
    };
    // A planned 0.5 stops the proposal: no kind and no row. With nothing planned, a storey of age
    // 30 gets kind 3 and the felled 0.8. At age 0 the kind is 1 and the area 2, so the felled 0.8
    // is not used.
    const Case cases[] = {
        {0.5, 0.8, 30, "ZAL_DRUH=; ZAL_P_QOB=0.5", 0},
        {0.0, 0.8, 30, "ZAL_DRUH=3; ZAL_P_QOB=0.8", 1},
        {0.0, 0.8, 0, "ZAL_DRUH=1; ZAL_P_QOB=2", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        // The cases share one storey, so the rows of the previous proposal have to go before the
        // new ones are counted.
        storey->ZalesneniMN()->FreeAll();
        storey->FZAL_P_QOB = c.planned;
        storey->FZAL_DRUH = QString();
        storey->FTO_P = c.felled;
        storey->FVEK = c.age;
        run("NavrhniZalesneni");
        EXPECT_EQ(values(storey, {"ZAL_DRUH", "ZAL_P_QOB"}), QString::fromLatin1(c.after));
        EXPECT_EQ(storey->ZalesneniMN()->GetCount(), c.rows);
    }
}

TEST_F(ProposalCommands, ManagementSetBySpecialRulesAndTheQuestionOnATypedSet)
{
    storey->VlastnostiMNCreateKdyzNejsou();
    // Adds one special rule at the end of the table. SetNovyPrvek makes the new row current, which
    // is why it is fetched through AktualniPrvek at once; the order of the calls is the order of
    // the rules.
    const auto rule = [&](const char *condition, const char *set, const char *threshold) {
        plan().SpecPodHSPhsMN()->SetNovyPrvek(QString::fromLatin1(set));
        auto *r = ElementAs<TSpecPodHSPhs>(plan().SpecPodHSPhsMN()->AktualniPrvek());
        r->FPodminHS = QString::fromLatin1(condition);
        r->FUrciHS = QString::fromLatin1(set);
        r->FMinZastoupHS = QString::fromLatin1(threshold);
    };
    // Without species the last rule that holds gives the set; a condition
    // that does not compile is named and the walk goes on.
    rule("VEK > 10", "45", "0");
    // It stands after the valid rule, so a result of 45 shows that the broken one neither takes
    // over the set nor cancels the one already found.
    rule("VEK >", "55", "0");
    storey->FVEK = 30;
    run("VypoctiHospSoub");
    EXPECT_EQ(storey->FHS, QStringLiteral("45"));
    EXPECT_TRUE(host.messages().contains(QStringLiteral("chyba v podmínce VEK >")));
    // With species the shares of the species a rule holds for add up; 49 %
    // is too little for the best rule, 60 % more than its threshold.
    plan().SpecPodHSPhsMN()->FreeAll();
    // The threshold of 55 lies between the two beech shares used below: 49 stays under it and 60
    // exceeds it.
    rule("DR_ZKR = 'BK'", "47", "55");
    TDrevina *beech = addSpecies(storey, "BK", 49);
    addSpecies(storey, "SM", 51);
    storey->FHS = QStringLiteral("");
    run("VypoctiHospSoub");
    // When no special rule reaches its threshold, the set comes from the ordinary plan rules, the
    // same ones this property reads.
    EXPECT_EQ(storey->FHS, storey->GetPropertyStringByName(QStringLiteral("HSdleVOROveNas")));
    // Only the beech row is raised; spruce keeps 51. The rule adds up just the species it holds
    // for, so the total need not be 100 here.
    beech->SetPropertyIntByName(QStringLiteral("ZAST"), 60);
    // A typed set is replaced only on yes, and turns yellow then.
    for (const auto answer : {port::MsgButton::No, port::MsgButton::Yes}) {
        // Set and colour are restored for each answer. The aqua colour marks the set as typed, and
        // with it the command has to ask before it overwrites.
        storey->FHS = QStringLiteral("21");
        storey->SetBarva(QStringLiteral("HS"), clAqua);
        host.clear();
        // The answer is queued before the command starts, because the question comes up while it
        // runs.
        host.answers.push_back(answer);
        run("VypoctiHospSoub");
        // Stops the test if there was not exactly one question, since the lines below read the
        // first call.
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz na změnu hospodářského souboru."));
        EXPECT_EQ(host.calls[0].text, QStringLiteral("Hospodářský soubor 21 byl zadán ručně, ale dle VorOve zde má být "
                                                     "soubor 47.\nMa se soubor 21 přepsat na 47?"));
        EXPECT_EQ(storey->FHS, answer == port::MsgButton::Yes ? QStringLiteral("47") : QStringLiteral("21"));
        EXPECT_EQ(colour(storey, "HS"), answer == port::MsgButton::Yes ? 2 : 5);
    }
}

TEST_F(ProposalCommands, RecomputationsFromATypedValue)
{
    TDrevina *row = addSpecies(storey, "SM", 100);
    row->VlastnostiMNCreateKdyzNejsou();
    // 400 is the stock of the whole row and 200 the stock per hectare; the percentages below are
    // taken from one or the other, depending on which value was typed.
    row->SetPropertyIntByName(QStringLiteral("DR_ZAS_CEL"), 400);
    row->SetPropertyIntByName(QStringLiteral("DR_ZAS_HA"), 200);
    struct Case {
        const char *command;
        double tendingArea;
        const char *typed;
        int value;
        const char *after;
    };
    // A typed 40 over an area of 2.0 gives 20 per hectare, and out of 400 it is 10 percent. With
    // area 0 the volume per hectare becomes 0 instead of a division by zero. A typed 30 per
    // hectare over 1.5 gives 45, and out of 200 it is 15 percent.
    const Case cases[] = {
        {"DopoctiTVHa_Proc", 2.0, "DR_TV", 40, "DR_TV=40; N_ObjemHaTV=20; N_ProcentoTV=10"},
        {"DopoctiTVHa_Proc", 0.0, "DR_TV", 40, "DR_TV=40; N_ObjemHaTV=0; N_ProcentoTV=10"},
        {"DopoctiDRTV_Proc", 1.5, "N_ObjemHaTV", 30, "DR_TV=45; N_ObjemHaTV=30; N_ProcentoTV=15"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        storey->FTV_P = c.tendingArea;
        // All three values and colours are reset, as the cases share one row and the colour tells
        // the command which value was typed.
        for (const char *p : {"DR_TV", "N_ObjemHaTV", "N_ProcentoTV"}) {
            row->SetPropertyIntByName(QString::fromLatin1(p), 0);
            row->SetBarva(QString::fromLatin1(p), clWhite);
        }
        row->SetPropertyIntByName(QString::fromLatin1(c.typed), c.value);
        row->SetBarva(QString::fromLatin1(c.typed), clAqua);
        run(c.command);
        EXPECT_EQ(values(row, {"DR_TV", "N_ObjemHaTV", "N_ProcentoTV"}), QString::fromLatin1(c.after));
        // The computed percentage stays white and the typed column keeps its colour, so a later
        // recomputation can still tell them apart.
        EXPECT_EQ(colour(row, "N_ProcentoTV"), 0);
        EXPECT_EQ(colour(row, c.typed), 5);
    }
}

TEST_F(ProposalCommands, AfforestationShareKeepsItsValueWithoutAnArea)
{
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    auto *row = dynamic_cast<TZalesneni *>(storey->ZalesneniMN()->AktualniPrvek());
    // A share that no computation here gives, so finding it again shows the command left the row
    // alone.
    row->SetPropertyIntByName(QStringLiteral("ZAL_DR_P"), 40);
    // Nothing planted and no area of the storey: the share stays.
    storey->FZAL_P_QOB = 0.0;
    run("DopoctiZAL_DR_P");
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("ZAL_DR_P")), 40);
    SetPropertyTextByName(row, QStringLiteral("ZAL_P"), QStringLiteral("0.3"));
    storey->FZAL_P_QOB = 0.6;
    run("DopoctiZAL_DR_P");
    // 0.3 of the storey's 0.6 is 50 percent; this time there is an area to divide by, and the old
    // 40 is replaced.
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("ZAL_DR_P")), 50);
    EXPECT_TRUE(row->BylEditovan());
}

TEST_F(ProposalCommands, InterventionOfThePlanRunsItsProposal)
{
    // Without plan tables the intervention is empty and nothing is proposed.
    run("NavrhniZasahDlePHS");
    EXPECT_EQ(values(storey, {"PRO_P", "TV_P", "TO_P"}), QStringLiteral("PRO_P=0; TV_P=0; TO_P=0"));
}

TEST_F(ProposalCommands, ConditionalChangesWalkTheCompartment)
{
    storey->FVEK = 50;
    // A second stand group with a young storey.
    TPorost *stand = unit.PorostkdyzJe();
    // SetNovyPrvek makes the new group current, so the walk starts from a chain that no longer
    // stands on the first storey.
    stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("2a"));
    auto *second = dynamic_cast<TPorostniSkupina *>(stand->PorostniSkupinaMN()->AktualniPrvek());
    second->EtazMN()->SetNovyPrvek(QStringLiteral(" 1"));
    auto *young = dynamic_cast<TEtaz *>(second->EtazMN()->AktualniPrvek());
    young->FVEK = 20;
    // The condition is read for each storey in turn: 20 < 30 holds for the new one, while 50 fails
    // for the first.
    view.ZmenHodnotyPodlePodminek(QStringLiteral("VEK < 30"), QStringLiteral("NavrhniPror"), QStringLiteral("True"));
    // The young storey was given no area, so the proposed area is 0. That the command ran shows in
    // PRO_NAL, which stays empty in the first storey.
    EXPECT_EQ(young->FPRO_P, 0.0);
    EXPECT_EQ(young->FPRO_NAL, QStringLiteral("1"));
    EXPECT_EQ(storey->FPRO_NAL, QString());
    // The walk leaves the last elements current.
    EXPECT_EQ(unit.EtazkdyzJe(), young);
}

TEST_F(ProposalCommands, RotationAndManagementWayFromThePlansSetTable)
{
    plan().cisHsMN()->SetNovyPrvek(QStringLiteral("21"));
    auto *row = static_cast<TCisHs *>(plan().cisHsMN()->AktualniPrvek());
    row->FCISLO_HS = QStringLiteral("21");
    row->FHOSP_ZP = 3;
    row->FOBMYTI = 110;
    row->FOBN_DOBA = 30;
    // Two commands share one case: VypoctiObmytiObnDobu writes to the storey and VypoctiHOSP_ZP to
    // the group, hence two expected texts.
    struct Case {
        const char *set;
        const char *storeyAfter;
        const char *groupAfter;
    };
    // Set 21 has a row in the plan's table, set 99 has none. The unknown set must overwrite the
    // values of the first case, with zeros in the storey and 1 as HOSP_ZP, and not leave them
    // standing.
    const Case cases[] = {
        {"21", "OBMYTI=110; OBN_DOBA=30; POC_OBNOVY=91", "HOSP_ZP=3"},
        {"99", "OBMYTI=0; OBN_DOBA=0; POC_OBNOVY=0", "HOSP_ZP=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        storey->FHS = QString::fromLatin1(c.set);
        run("VypoctiObmytiObnDobu");
        run("VypoctiHOSP_ZP");
        EXPECT_EQ(values(storey, {"OBMYTI", "OBN_DOBA", "POC_OBNOVY"}), QString::fromLatin1(c.storeyAfter));
        EXPECT_EQ(values(group, {"HOSP_ZP"}), QString::fromLatin1(c.groupAfter));
    }
}

TEST_F(ProposalCommands, SharesFromATypedStockAndTheOutlookPercentage)
{
    TDrevina *row = addSpecies(storey, "SM", 10);
    row->VlastnostiMNCreateKdyzNejsou();
    // The two arrays run in parallel: the command at an index recomputes from the stock at the
    // same index, so they must be kept in the same order.
    const char *stocks[] = {"DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"};
    const char *commands[] = {"DopoctiPoDR_ZAS_CEL", "DopoctiPoDR_ZAS_HA", "DopoctiPoPOCET_KMENU",
                              "DopoctiPoVYCETNI_ZAKLADNA"};
    for (int typed = 0; typed < 4; ++typed) {
        SCOPED_TRACE(commands[typed]);
        for (const char *s : stocks)
            row->SetBarva(QString::fromLatin1(s), clWhite);
        // Back to 10 for each stock, otherwise the share from the previous pass would hide a
        // command that did nothing, or one that ran without the typed colour.
        row->SetPropertyIntByName(QStringLiteral("ZAST"), 10);
        // Without the typed colour nothing is recomputed.
        run(commands[typed]);
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("ZAST")), 10);
        row->SetBarva(QString::fromLatin1(stocks[typed]), clAqua);
        run(commands[typed]);
        // The expected share comes from the row's own computation and not from a fixed number; the
        // loop below then checks that only the typed stock is coloured.
        EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("ZAST")), row->ZastoupenizRedukPl());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(colour(row, stocks[i]), i == typed ? 5 : 0) << stocks[i];
    }
    // The outlook percentage: from the rule, volumes and colours untouched.
    storey->FVEK = 30;
    addThinningRule("SM", "", 40);
    // A volume of 9 put there by hand; the outlook command writes its 40 percent to a field of its
    // own and must not recompute this one.
    row->SetPropertyIntByName(QStringLiteral("DR_TV"), 9);
    run("NavrhniJenKubikyTVTabulVyhledy");
    EXPECT_EQ(row->FSpocteneN_ProcentoTVVyhled, 40);
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("DR_TV")), 9);
}

TEST_F(ProposalCommands, SiteIndexAndAfforestationAreaOfARow)
{
    TDrevina *row = addSpecies(storey, "SM", 100);
    storey->FVEK = 60;
    row->SetPropertyIntByName(QStringLiteral("VYSKA"), 22);
    // A site index set by hand, which the command has to replace with the one computed from the
    // row.
    row->SetPropertyIntByName(QStringLiteral("BON_A"), 99);
    run("VypoctiBonA");
    EXPECT_EQ(row->GetPropertyIntByName(QStringLiteral("BON_A")), BON_AVypoctena(*row));
    // The row's area from its share of the storey's afforestation.
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    TElement *planted = storey->ZalesneniMN()->AktualniPrvek();
    planted->SetPropertyIntByName(QStringLiteral("ZAL_DR_P"), 25);
    storey->FZAL_P_QOB = 1.3;
    run("SpoctiZAL_P");
    // 25 percent of 1.3 is 0.325, and the text of the column shows it with two decimals as 0.32,
    // not 0.33.
    EXPECT_EQ(GetPropertyTextByName(planted, QStringLiteral("ZAL_P")), QStringLiteral("0.32"));
}
