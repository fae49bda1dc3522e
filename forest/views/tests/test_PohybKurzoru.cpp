// The cursor rules over a unit open in the object model: where Enter
// jumps, which actions run, what a broken rule says, and the rule files.

#include "CursorFixture.h"

#include "platform/core/condition/ConditionCache.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QTemporaryDir>

namespace pluvo::cursortest {
namespace {

using Rules = CursorWorld;

// Jumps: which rule answers for each kind, and that the rules of the other
// kind end the walk.
TEST_F(Rules, JumpsAnswerByKindAndTheOtherKindEndsTheWalk)
{
    // One row is a full set of jump rules for G#VEK, added in the order listed, since the order
    // decides which rule answers. A null target stands for a rule without a target; `forward` and
    // `second` are the answers expected for DruhSkoku::Napred and DruhSkoku::Druhy.
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, const char *>> jumps; // Podminka, target
        QString forward;
        QString second;
    };
    // In "second kind first" the forward question meets "VZDY::" first and gets an empty answer,
    // although a forward rule that holds comes after it. A rule of the asked kind whose condition
    // is false does not end the walk: at an age of at most 40 "VEK > 40" is passed over and F#C
    // answers.
    const Case cases[] = {
        {"forward first", {{"VZDY::NAPRED", "F#A"}, {"vzdy::zpet", "F#B"}}, "F#A", ""},
        {"second kind first", {{"VZDY::", "F#B"}, {"VZDY::NAPRED", "F#A"}}, "", "F#B"},
        {"false forward goes on", {{"VEK > 40::NAPRED", "F#A"}, {"VEK <= 40:: napred ", "F#C"}}, "F#C", ""},
        {"none holds", {{"VEK > 99::NAPRED", "F#A"}}, "", ""},
        {"direction without blanks, any case", {{"VZDY:: n a p r e d", "F#A"}}, "F#A", ""},
        {"a rule without target", {{"VZDY::NAPRED", nullptr}}, "", ""},
    };
    for (const Case &c : cases) {
        // The rules of the previous case go first; left in place they would be walked before the
        // new ones and answer for them. On the first pass there is nothing to free.
        if (TElement *old = rules->FindElementName(QStringLiteral("G#VEK")))
            rules->FreeElement(old);
        for (const auto &[podminka, target] : c.jumps)
            jump(QStringLiteral("G#VEK"), QString::fromLatin1(podminka),
                 target ? QString::fromLatin1(target) : QString());
        // The field is asked for in small letters while its rules are kept under G#VEK, so the
        // lookup must not depend on case.
        EXPECT_EQ(DalsiOkynko(QStringLiteral("g#vek"), DruhSkoku::Napred), c.forward) << c.name;
        EXPECT_EQ(DalsiOkynko(QStringLiteral("G#VEK"), DruhSkoku::Druhy), c.second) << c.name;
    }
    // A false condition and a missing target are ordinary outcomes of a jump and must not bring up
    // a message.
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(Rules, AFieldWithoutRulesOrWithoutTheContainerAnswersNil)
{
    // A field with no rules answers kBezPravidel, whereas a field whose rules do not hold answers
    // with an empty string. Callers can rely on that difference, so the two must not be merged.
    EXPECT_EQ(DalsiOkynko(QStringLiteral("G#ZAST"), DruhSkoku::Napred), kBezPravidel);
    world->ObjectModel()->FreeElement(rules);
    // The tree was freed through the object model, so the fixture's pointer no longer points to
    // anything and is cleared before anyone uses it.
    rules = nullptr;
    EXPECT_EQ(DalsiOkynko(QStringLiteral("G#ZAST"), DruhSkoku::Druhy), kBezPravidel);
    // With no container there is nothing to run, and the answer is false, not an error.
    EXPECT_FALSE(ProvedAkcePoEntru(QStringLiteral("G#ZAST")));
}

// The age of the storey decides, so the view of the open unit is what the
// conditions read; changing the unit's value changes the answer at once.
TEST_F(Rules, ConditionsReadTheOpenUnitsCurrentChain)
{
    // The two ages lie on either side of the limit: 40 > 40 is false and 41 > 40 is true, so a
    // view that kept the old age would fail the second pass.
    for (const auto &[age, holds] : {std::pair{"40", false}, {"41", true}}) {
        write("VEK", QString::fromLatin1(age));
        EXPECT_EQ(VyhodnotPodminkuKurzoru(QStringLiteral("VEK > 40")), holds) << age;
    }
    // The word VZDY is recognised in any case and with blanks between its letters.
    EXPECT_TRUE(VyhodnotPodminkuKurzoru(QStringLiteral(" v z d y ")));
    // The species the conditions see is the current one.
    etaz->DrevinaMN()->SetAktualniPrvek(ChildrenOf<TDrevina>(etaz->DrevinaMN())[0]);
    EXPECT_TRUE(VyhodnotPodminkuKurzoru(QStringLiteral("ZAST = 50")));
    // Only the current element moves, from the first species with a share of 50 to the third with
    // 20; the condition must follow it without any value being written.
    etaz->DrevinaMN()->SetAktualniPrvek(ChildrenOf<TDrevina>(etaz->DrevinaMN())[2]);
    EXPECT_TRUE(VyhodnotPodminkuKurzoru(QStringLiteral("ZAST = 20")));
}

TEST_F(Rules, WithoutAnOpenUnitConditionsFailAndActionsDoNothing)
{
    world->ObjectModel()->FreeElement(celek);
    celek = nullptr;
    // A condition on a column has no view to read without a unit and counts as not met, without an
    // exception. VZDY needs no column, so it still holds.
    EXPECT_FALSE(VyhodnotPodminkuKurzoru(QStringLiteral("VEK > 0")));
    EXPECT_TRUE(VyhodnotPodminkuKurzoru(QStringLiteral("VZDY")));
    NastavAkciKurzoru(QStringLiteral("ZVL_ST_Pridej"));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(Rules, AJumpConditionThatDoesNotCompileIsNamedAndNothingJumps)
{
    // The bracket is left open on purpose. Only the text before "::" is the condition, which is
    // why the message quotes "VEK > (3" without the direction.
    jump(QStringLiteral("G#VEK"), QStringLiteral("VEK > (3::NAPRED"), QStringLiteral("G#A"));
    jump(QStringLiteral("G#VEK"), QStringLiteral("VZDY::NAPRED"), QStringLiteral("G#B"));
    // The second rule would hold and lead to G#B, yet the answer is empty: a broken condition ends
    // the walk and is not treated as merely false.
    EXPECT_EQ(DalsiOkynko(QStringLiteral("G#VEK"), DruhSkoku::Napred), QString());
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nedokážu vyhodnotit podminku \"VEK > (3\".")});
}

// The actions run by name on the view: "%" at the end is dropped, so a rule
// named NavrhniTO%% runs NavrhniTO. Here the name is resolved through the
// view's adding column ZVL_ST_Pridej, which adds a special-status row.
TEST_F(Rules, ActionsRunTheViewsCommandNamedByTheRule)
{
    // Only the percent signs at the end go; the one at the start of "%Obnov%" stays part of the
    // name.
    EXPECT_EQ(AkceZNazvu(QStringLiteral("NavrhniTO%%")), QStringLiteral("NavrhniTO"));
    EXPECT_EQ(AkceZNazvu(QStringLiteral("%Obnov%")), QStringLiteral("%Obnov"));
    // The count is taken before the rules are added, and the checks below compare with it, so they
    // do not depend on how many rows the fixture starts with.
    const int before = specialStatusRows();
    action<TAkcePoEntru>(QStringLiteral("G#VEK"), QStringLiteral("ZVL_ST_Pridej%%"), QStringLiteral("VEK > 30"));
    // This rule holds but names no command of the view. It is passed over without a message, and
    // the call still answers true.
    action<TAkcePoEntru>(QStringLiteral("G#VEK"), QStringLiteral("NicTakovehoNeni"), QStringLiteral("VZDY"));
    action<TAkcePoEntru>(QStringLiteral("G#VEK"), QStringLiteral("ZVL_ST_Pridej"), QStringLiteral("VEK > 99"));
    // The exit action writes to another place than the Enter actions, so PSK_TEXT shows which of
    // the two groups has run.
    action<TAkcePoExitu>(QStringLiteral("G#VEK"), QStringLiteral("PSK_PRIDPOZN"), QStringLiteral("VZDY"));
    EXPECT_TRUE(ProvedAkcePoEntru(QStringLiteral("G#VEK")));
    EXPECT_EQ(specialStatusRows(), before + 1) << "one after-Enter action held, the other names nothing";
    EXPECT_FALSE(read("PSK_TEXT").contains(QLatin1String("TRUE"))) << "no exit action yet";
    EXPECT_TRUE(ProvedAkcePoExitu(QStringLiteral("G#VEK")));
    EXPECT_EQ(specialStatusRows(), before + 1);
    EXPECT_TRUE(read("PSK_TEXT").contains(QLatin1String("TRUE")));
    // Starts as true so that the check below proves the call writes the flag itself, even when the
    // field has no immediate rule.
    bool refresh = true;
    EXPECT_FALSE(ProvedAkcePoEntruIhned(QStringLiteral("G#VEK"), refresh));
    EXPECT_FALSE(refresh);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(Rules, AnImmediateObnovObrazovkuReportsBothAnswers)
{
    action<TAkcePoEntruIhned>(QStringLiteral("G#VEK"), QStringLiteral("ObnovObrazovku%"), QStringLiteral("vzdy"));
    // Starts as false, so the true seen afterwards can come only from the ObnovObrazovku rule; the
    // return value and the flag are two separate answers.
    bool refresh = false;
    EXPECT_TRUE(ProvedAkcePoEntruIhned(QStringLiteral("G#VEK"), refresh));
    EXPECT_TRUE(refresh);
}

TEST_F(Rules, AnActionConditionThatDoesNotCompileReachesTheCaller)
{
    // The comparison lacks its right side. Unlike a jump, which reports a broken condition as a
    // message and answers empty, an action lets the EPluvoError through to its caller.
    action<TAkcePoEntru>(QStringLiteral("G#VEK"), QStringLiteral("ZVL_ST_Pridej"), QStringLiteral("VEK >"));
    EXPECT_THROW(ProvedAkcePoEntru(QStringLiteral("G#VEK")), EPluvoError);
    // No row was added: the condition is compiled before the command may run.
    EXPECT_EQ(specialStatusRows(), 0);
}

// The same condition text is compiled once however often it is asked.
TEST_F(Rules, ConditionsAreCompiledOncePerText)
{
    const QString text = QStringLiteral("VEK > 12 AND ZAST >= 0");
    (void)VyhodnotPodminkuKurzoru(text);
    // The counter is read after the first evaluation, so that one may compile; the twenty that
    // follow must not move it.
    const long long after = ConditionCacheCompilations();
    for (int i = 0; i < 20; ++i)
        (void)VyhodnotPodminkuKurzoru(text);
    EXPECT_EQ(ConditionCacheCompilations(), after);
    // A text that does not compile is remembered with its error too.
    EXPECT_THROW((void)VyhodnotPodminkuKurzoru(QStringLiteral("VEK >")), EPluvoError);
    // Read after the first failure. The second call must throw again from the remembered error,
    // with no new compilation.
    const long long bad = ConditionCacheCompilations();
    EXPECT_THROW((void)VyhodnotPodminkuKurzoru(QStringLiteral("VEK >")), EPluvoError);
    EXPECT_EQ(ConditionCacheCompilations(), bad);
}

TEST_F(Rules, TheCheckNamesEveryBrokenRule)
{
    jump(QStringLiteral("G#VEK"), QStringLiteral("VEK > (::NAPRED"), QStringLiteral("G#ZAST"));
    jump(QStringLiteral("G#VEK"), QStringLiteral("VZDY"), QString());
    jump(QStringLiteral("G#VEK"), QStringLiteral("VZDY"), QStringLiteral("G#NENI_SLOUPEC"));
    // This one rule yields two messages, one for the unknown column NIC and one for the unknown
    // action, whose name is checked after its percent signs are dropped.
    action<TAkcePoEntru>(QStringLiteral("G#NIC"), QStringLiteral("NeniAkce%%"), QStringLiteral("VZDY"));
    // "G" has no column part after "#", and its action exists, so this rule adds nothing to the
    // list below.
    action<TAkcePoExitu>(QStringLiteral("G"), QStringLiteral("ZVL_ST_Pridej"), QStringLiteral("VZDY"));
    EXPECT_EQ(KontrolaPravidel(*rules),
              (QStringList{QStringLiteral("Nedokážu vyhodnotit podminku \"VEK > (\"."),
                           QStringLiteral("Pravidlo skok okénka G#VEK nemá cílové okénko."),
                           QStringLiteral("Pravidlo skok okénka G#VEK: plochý pohled nemá sloupec \"NENI_SLOUPEC\"."),
                           QStringLiteral("Okénko G#NIC: plochý pohled nemá sloupec \"NIC\"."),
                           QStringLiteral("Pravidlo NeniAkce%% okénka G#NIC: akce \"NeniAkce\" není příkazem "
                                          "plochého pohledu.")}));
}

TEST_F(Rules, TheExampleTreeReadFromItsFileReplacesTheRules)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("PohybKurzoru.zuk"));
    {
        const std::unique_ptr<TPohybKurzoru> examples = PravidlaZPrikladu();
        SaveModelFile(examples.get(), file);
    }
    // A rule of the old tree, there to show that reading a file replaces the rules and does not
    // add to them.
    jump(QStringLiteral("G#VEK"), QStringLiteral("VZDY::NAPRED"), QStringLiteral("G#ZAST"));
    QString error;
    QStringList warnings;
    ASSERT_TRUE(NactiPohybKurzoru(file, error, &warnings)) << error.toStdString();
    // A successful read put a new tree in place of the old one, so the fixture's pointer must not
    // be used again.
    rules = nullptr;
    EXPECT_EQ(DalsiOkynko(QStringLiteral("G#VEK"), DruhSkoku::Napred), kBezPravidel) << "the old tree is gone";
    const QString grid = QString::fromLatin1(kGridDrevin);
    // The example rules for ZAST depend on the share typed: 50 leads on to VYSKA, while a full 100
    // goes straight to BON_A.
    for (const auto &[share, target] : {std::pair{"50", "VYSKA"}, {"100", "BON_A"}}) {
        write("ZAST", QString::fromLatin1(share));
        EXPECT_EQ(DalsiOkynko(grid + QStringLiteral("#ZAST"), DruhSkoku::Napred),
                  grid + QLatin1Char('#') + QString::fromLatin1(target))
            << share;
    }
    // BON_A has a rule of the second kind only.
    EXPECT_EQ(DalsiOkynko(grid + QStringLiteral("#BON_A"), DruhSkoku::Napred), QString());
    EXPECT_EQ(DalsiOkynko(grid + QStringLiteral("#BON_A"), DruhSkoku::Druhy), grid + QStringLiteral("#GEN_KLAS"));
    EXPECT_EQ(DalsiOkynko(grid + QStringLiteral("#DR_ZKR"), DruhSkoku::Napred), grid + QStringLiteral("#ZAST"));
    EXPECT_EQ(DalsiOkynko(grid + QStringLiteral("#TLOUSTKA"), DruhSkoku::Napred), kBezPravidel);
    // Every warning the check gives is about an action this build's view
    // does not offer yet, never about a condition or a field.
    for (const QString &w : warnings)
        EXPECT_TRUE(w.contains(QStringLiteral("není příkazem"))) << w.toStdString();
}

TEST_F(Rules, AFileThatCannotBeReadKeepsTheRulesThereAndSaysWhy)
{
    QTemporaryDir dir;
    jump(QStringLiteral("G#VEK"), QStringLiteral("VZDY::NAPRED"), QStringLiteral("G#ZAST"));
    const QString other = dir.filePath(QStringLiteral("jine.zuk"));
    {
        // The element bears the expected name but is of another class, so the reader has to refuse
        // it by class.
        TOwnerEntity notRules;
        notRules.SetName(QStringLiteral("PohybKurzoru"));
        SaveModelFile(&notRules, other);
    }
    const QString damaged = dir.filePath(QStringLiteral("poskozeny.zuk"));
    {
        // The file object lives in its own block, so it is closed and its bytes are written out
        // before the reader opens the path.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PLUVO neni to model");
    }
    // `reasonStart` is how the reason after the fixed part of the message begins. An empty one
    // accepts any reason, as every string starts with an empty one.
    struct Case {
        QString path;
        const char *reasonStart;
    };
    for (const Case &c : {Case{other, "soubor obsahuje TOwnerEntity"}, Case{damaged, ""},
                          Case{dir.filePath(QStringLiteral("chybi.zuk")), ""}}) {
        QString error;
        EXPECT_FALSE(NactiPohybKurzoru(c.path, error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("Pravidla pohybu kurzoru ze souboru ") + c.path +
                                     QStringLiteral(" nelze načíst: ") + QString::fromUtf8(c.reasonStart)))
            << error.toStdString();
        // Asked after each failed read: the rule added at the start must still answer, so a file
        // may replace the tree only once it has been read in full.
        EXPECT_EQ(DalsiOkynko(QStringLiteral("G#VEK"), DruhSkoku::Napred), QStringLiteral("G#ZAST"));
    }
}

} // namespace
} // namespace pluvo::cursortest
