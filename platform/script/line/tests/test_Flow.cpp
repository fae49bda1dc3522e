// Flow control of line-mode runs: comments, IF/ELSE, FOR, WHILE, REPEAT,
// BREAK, CONTINUE, EXIT and functions.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/values/e_ListElements.h"

#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// Scripts write what they see into the list OUT, a child of the world:
// "OUT.NextName = ..." adds an item named by the value.
class FlowTest : public ScriptTest {
protected:
    // The base SetUp has to run first, because it provides the world that OUT is added to. Being a
    // child of the world is what lets scripts reach the list by its name.
    void SetUp() override
    {
        ScriptTest::SetUp();
        out = new TStringListElement;
        out->SetName(QStringLiteral("OUT"));
        world->AddElement(out);
    }
    // Names come back in child order, which is the order in which the script wrote them, so the
    // tests check the sequence of steps as well as their presence.
    QStringList written() const
    {
        QStringList names;
        for (TElement *e : out->Children())
            names << e->GetName();
        return names;
    }
    // Empties OUT before the run, so the answer holds what this script wrote and nothing from an
    // earlier one. Errors and changes to DATA are kept between calls; a test that loops over cases
    // clears the errors itself.
    QStringList runAndCollect(const QString &script)
    {
        out->FreeAll();
        run(script);
        return written();
    }
    TStringListElement *out = nullptr;
};

TEST_F(FlowTest, IfElseChoosesTheBranch)
{
    // The script nests a complete IF/ELSE inside the THEN branch, so the run has to pair each ELSE
    // and END with its own IF. The words after the first THEN must have no effect.
    const QString script = QStringLiteral("IF DATA.A.Value = '%1' THEN this text is ignored\n"
                                          "  OUT.NextName = 'then'\n"
                                          "  IF 1 = 2 THEN\n"
                                          "    OUT.NextName = 'inner'\n"
                                          "  ELSE\n"
                                          "    OUT.NextName = 'inner else'\n"
                                          "  END\n"
                                          "ELSE\n"
                                          "  OUT.NextName = 'else'\n"
                                          "END\n"
                                          "OUT.NextName = 'after'");
    // The condition is tested against the active element.
    run(QStringLiteral("ACTIVEELEMENT = WORLD"));
    // A.Value is 'va', so the outer branch is taken; 1 = 2 fails, which leads to the inner ELSE.
    // The outer ELSE then has to be skipped up to its END before 'after' is written.
    EXPECT_EQ(runAndCollect(script.arg(QStringLiteral("va"))), QStringList({"then", "inner else", "after"}));
    // Here the whole THEN branch is skipped, including the nested block. If the skip stopped at
    // the inner ELSE, 'inner else' would be written as well.
    EXPECT_EQ(runAndCollect(script.arg(QStringLiteral("jiná"))), QStringList({"else", "after"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, CommentsAreSkipped)
{
    // Covers both line comment signs, a comment cut off the end of a line, a block between two
    // lines starting with an asterisk, and a blank line of tabs and spaces. The last two lines
    // hold slashes inside single and double quotes, which must not start a comment.
    EXPECT_EQ(runAndCollect(QStringLiteral("// a comment line\n"
                                           "; another one\n"
                                           "OUT.NextName = 'a' // cut here\n"
                                           "* a comment block starts\n"
                                           "OUT.NextName = 'hidden'\n"
                                           "* and ends\n"
                                           "\t  \n"
                                           "DATA.A.Value = 'http://server/cesta'\n"
                                           "DATA.B.Value = \"//\" // only this is a comment")),
              QStringList({"a"}));
    EXPECT_TRUE(errors.empty());
    // Had the cut been made at the first pair of slashes, the value would have ended after
    // 'http:'.
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(0))->Value(), QStringLiteral("http://server/cesta"));
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(1))->Value(), QStringLiteral("//"));
}

TEST_F(FlowTest, ForWalksChildrenAndOwners)
{
    // IN walks the children of the entity in their order; OUT, further down, walks the owners of
    // the element instead.
    EXPECT_EQ(runAndCollect(QStringLiteral("FOR e IN DATA\n"
                                           "  OUT.NextName = e.Name\n"
                                           "END")),
              QStringList({"A", "B", "C"}));
    // The owners: the element is held by DATA and by B.
    auto *shared = new TStringEntity;
    // S is added to DATA first and to B second, and the owners are expected in that same order.
    shared->SetName(QStringLiteral("S"));
    data->AddElement(shared);
    static_cast<TEntity *>(data->Get(1))->AddElement(shared);
    EXPECT_EQ(runAndCollect(QStringLiteral("FOR o OUT DATA.S\n"
                                           "  OUT.NextName = o.Name\n"
                                           "END")),
              QStringList({"DATA", "B"}));
    // An empty entity: no pass at all.
    EXPECT_EQ(runAndCollect(QStringLiteral("FOR e IN DATA.A\n"
                                           "  OUT.NextName = 'body'\n"
                                           "END\n"
                                           "OUT.NextName = 'after'")),
              QStringList({"after"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, ForReadsTheChildrenAfreshAtEveryPass)
{
    // B is freed during the pass for A. The next pass must go on to C: a list of children taken at
    // the start would still hold the freed B, and the missing B must not make the loop skip C
    // either.
    EXPECT_EQ(runAndCollect(QStringLiteral("FOR e IN DATA\n"
                                           "  OUT.NextName = e.Name\n"
                                           "  IF e.Name = 'A' THEN\n"
                                           "    DATA.B.FREE()\n"
                                           "  END\n"
                                           "END")),
              QStringList({"A", "C"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, BreakAndContinue)
{
    // BREAK stands inside an IF, so it has to leave that block as well as the loop and go on after
    // the END of the FOR. For B it comes before the write, which leaves just A.
    EXPECT_EQ(runAndCollect(QStringLiteral("FOR e IN DATA\n"
                                           "  IF e.Name = 'B' THEN\n"
                                           "    BREAK\n"
                                           "  END\n"
                                           "  OUT.NextName = e.Name\n"
                                           "END\n"
                                           "OUT.NextName = 'after'")),
              QStringList({"A", "after"}));
    // CONTINUE in a WHILE re-tests the condition at its END.
    EXPECT_EQ(runAndCollect(QStringLiteral("i:INTEGER = '0'\n"
                                           "WHILE i < 5\n"
                                           "  i = {i + 1}\n"
                                           "  IF i = 3 THEN\n"
                                           "    CONTINUE\n"
                                           "  END\n"
                                           "  OUT.NextName = i\n"
                                           "END")),
              QStringList({"1", "2", "4", "5"}));
    // BREAK at j = 4 comes before the write, so 3 is the last number written. The UNTIL condition,
    // j >= 10, never becomes true here; the loop ends through BREAK alone.
    EXPECT_EQ(runAndCollect(QStringLiteral("j:INTEGER = '0'\n"
                                           "REPEAT\n"
                                           "  j = {j + 1}\n"
                                           "  IF j = 4 THEN\n"
                                           "    BREAK\n"
                                           "  END\n"
                                           "  OUT.NextName = j\n"
                                           "UNTIL j >= 10")),
              QStringList({"1", "2", "3"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, WhileAndRepeatTestTheirConditions)
{
    // WHILE tests before its first pass and REPEAT after it. With k at 10, the WHILE body does not
    // run at all, while the REPEAT body runs once and then stops because k = 10 holds.
    EXPECT_EQ(runAndCollect(QStringLiteral("k:INTEGER = '10'\n"
                                           "WHILE k < 3\n"
                                           "  OUT.NextName = 'never'\n"
                                           "END\n"
                                           "REPEAT\n"
                                           "  OUT.NextName = k\n"
                                           "UNTIL k = 10")),
              QStringList({"10"}));
}

TEST_F(FlowTest, FlowSyntaxErrorsStopTheRunAfterTheirLine)
{
    struct Case {
        const char *script;
        const char *text;
        int line;
    };
    const std::vector<Case> cases = {
        {"END", "Chyba Syntaxe, chybí [IF,FOR,WHILE,Function] ", 1},
        {"IF 1 = 1\nEND", "Chyba Syntaxe, chybí THEN", 1},
        {"OUT.NextName = 'x'\nELSE", "Chyba Syntaxe, chybí IF", 2},
        {"UNTIL 1 = 1", "Chyba Syntaxe, chybí REPEAT ", 1},
        {"BREAK", "Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] ", 1},
        {"IF 1 = 1 THEN\nCONTINUE\nEND", "Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] ", 2},
        {"FOR", "Cyklus FOR, chybí proměnná", 1},
        {"FOR e DATA", "Cyklus FOR, chybí IN|OUT", 1},
        {"FUNCTION f\nEND", "Function Závorky - Chybí nebo špatné pořadí ", 1},
        {"FUNCTION f(a:NUMBER)\nEND", "Proměnná - neznámý typ: NUMBER ", 1},
        {"FUNCTION f(a:INTEGER; a:STRING)\nEND", "Proměnná - redeklarace jiného typu: a:INTEGER; a:STRING",
         1},
        {"FUNCTION f()\nEND\nFUNCTION F()\nEND", "Duplikované jméno funkce ", 3},
    };
    for (const Case &c : cases) {
        // Errors pile up over the runs of one test, so without this the count of exactly one would
        // fail from the second case on.
        errors.clear();
        const QStringList lines = QString::fromUtf8(c.script).split(QLatin1Char('\n'));
        // This line is put after each script as a probe: if it writes to OUT, the error did not
        // stop the run.
        const QString last = QStringLiteral("OUT.NextName = 'not reached'");
        EXPECT_EQ(
            runAndCollect(QString::fromUtf8(c.script) + QLatin1Char('\n') + last).contains("not reached"),
            false)
            << c.script;
        ASSERT_EQ(errors.size(), 1u) << c.script;
        EXPECT_EQ(errors[0].code, 0);
        const QString position = QStringLiteral("\r\n ř.č.%1\r\n").arg(c.line - 1);
        EXPECT_TRUE(errors[0].text.startsWith(QString::fromUtf8(c.text) + position))
            << errors[0].text.toStdString();
        EXPECT_EQ(errors[0].line, c.line);
    }
}

// A run that reaches the end of its lines inside a block reports every
// block left open, at the line that opened it, after running the lines.
TEST_F(FlowTest, AScriptEndingInsideABlockReportsWhereItOpened)
{
    struct Case {
        const char *script;
        // The blocks expected to be open at the end, outermost first, which is the order in which
        // the errors must arrive.
        std::vector<std::pair<const char *, int>> open; // text and line
        QStringList written;
    };
    const std::vector<Case> cases = {
        {"OUT.NextName = 'a'\nIF 1 = 1 THEN\nOUT.NextName = 'b'", {{"chybí END bloku IF", 2}}, {"a", "b"}},
        {"IF 1 = 2 THEN\nOUT.NextName = 'x'\nIF 1 = 1 THEN\nEND", {{"chybí END bloku IF", 1}}, {}},
        {"n:INTEGER = '0'\nWHILE n < 1\nn = '1'\nOUT.NextName = n", {{"chybí END cyklu WHILE", 2}}, {"1"}},
        {"FOR e IN DATA\nOUT.NextName = e.Name", {{"chybí END cyklu FOR", 1}}, {"A"}},
        {"REPEAT\nOUT.NextName = 'r'", {{"chybí UNTIL cyklu REPEAT", 1}}, {"r"}},
        {"OUT.NextName = 'f'\nFUNCTION f()\n'x'", {{"chybí END funkce", 2}}, {"f"}},
        {"FOR e IN DATA\nIF 1 = 1 THEN\nOUT.NextName = e.Name",
         {{"chybí END cyklu FOR", 1}, {"chybí END bloku IF", 2}},
         {"A"}},
    };
    for (const Case &c : cases) {
        errors.clear();
        EXPECT_EQ(runAndCollect(QString::fromUtf8(c.script)), c.written) << c.script;
        // The loop below reads the errors by index, so a wrong count has to stop the test here.
        ASSERT_EQ(errors.size(), c.open.size()) << c.script;
        const QStringList lines = QString::fromUtf8(c.script).split(QLatin1Char('\n'));
        for (size_t i = 0; i < c.open.size(); ++i) {
            const auto &[text, line] = c.open[i];
            EXPECT_EQ(errors[i].code, 0);
            EXPECT_EQ(errors[i].text, QStringLiteral("Chyba Syntaxe, %1\r\n ř.č.%2\r\n%3")
                                          .arg(QString::fromUtf8(text))
                                          .arg(line - 1)
                                          .arg(lines.at(line - 1)))
                << c.script;
            EXPECT_EQ(errors[i].line, line) << c.script;
        }
    }
    // A run that EXIT or an error ended leaves its blocks without a word.
    errors.clear();
    // The IF is still open when EXIT ends the run, yet no missing END may be reported.
    runAndCollect(QStringLiteral("IF 1 = 1 THEN\nEXIT"));
    EXPECT_TRUE(errors.empty());
}

// An error inside a function names the script file and the line of the
// file, not the line inside the body; also in a nested call's copy.
TEST_F(FlowTest, AnErrorInAFunctionNamesTheLineOfTheFile)
{
    // The script has to come from a real file, since the expected message holds its path. The
    // directory and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("funkce.qex"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// funkce\n"
               "FUNCTION f(n:INTEGER)\n"
               "  IF n < 2 THEN\n"
               "    r:STRING = f({n + 1})\n"
               "  END\n"
               "  WORLD.Nic.Name = 'x'\n"
               "END\n"
               "\n"
               "r:STRING = f('1')\n");
    // Closing writes out what is still buffered, so the run below reads the complete script.
    file.close();
    cmd->SetFileName(path);
    cmd->DoIt();
    // One error for each level of the call: the first from the nested call, the second from the
    // outer one.
    ASSERT_EQ(errors.size(), 2u);
    for (const ReportedError &e : errors) {
        EXPECT_EQ(e.code, 2);
        EXPECT_EQ(e.file, path);
        EXPECT_EQ(e.line, 6);
        // Unlike the messages for scripts run from text, this one gives the line counted from 1,
        // the same as the line field, and quotes the line with its indentation.
        EXPECT_TRUE(e.text.startsWith(
            QStringLiteral("Soubor %1, řádek.č.6:\r\n\"  WORLD.Nic.Name = 'x'\"").arg(path)))
            << e.text.toStdString();
    }
}

TEST_F(FlowTest, ForOverNothingIsReportedAndRunsNoPass)
{
    // The first loop is given a text value instead of an entity; the second reuses n, already
    // declared as an INTEGER, for elements. Neither error ends the run, unlike the syntax errors
    // of FOR: both bodies are skipped and 'after' is still written.
    EXPECT_EQ(runAndCollect(QStringLiteral("n:INTEGER\n"
                                           "FOR e IN DATA.A.Value\n"
                                           "  OUT.NextName = 'body'\n"
                                           "END\n"
                                           "FOR n IN DATA\n"
                                           "  OUT.NextName = 'body'\n"
                                           "END\n"
                                           "OUT.NextName = 'after'")),
              QStringList({"after"}));
    ASSERT_EQ(errorCodes(), std::vector<int>({0, 0}));
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Cyklus FOR,\"DATA.A.Value\" není entita \r\n")));
    EXPECT_TRUE(errors[1].text.startsWith(QStringLiteral("Cyklus FOR, redeklarace proměnné \"n\" jiného typu "
                                                         "[integer] \r\n")));
}

// If "END;" closed the IF, the ELSE would stand without one and be reported as an error, as a lone
// ELSE is. No error together with a skipped ELSE branch shows that the block was still open.
TEST_F(FlowTest, AKeywordMustStandAlone)
{
    // "END;" is no keyword: it runs as a line and the IF stays open, as its
    // ELSE shows.
    EXPECT_EQ(runAndCollect(QStringLiteral("IF 1 = 1 THEN\n"
                                           "END;\n"
                                           "OUT.NextName = 'still inside'\n"
                                           "ELSE\n"
                                           "OUT.NextName = 'else'\n"
                                           "END")),
              QStringList({"still inside"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, FunctionsTakeParametersAndAnswerTheirLastLine)
{
    // The value of the line "<" is replaced by that of the line after it, so the call answers the
    // joined text. Arguments may be texts or property values: DATA.B.Value is 'vb', which gives
    // 'x-vb'.
    EXPECT_EQ(runAndCollect(QStringLiteral("FUNCTION spoj(a:STRING, b:STRING)\n"
                                           "  \"<\"\n"
                                           "  {a + '-' + b}\n"
                                           "END\n"
                                           "r:STRING = spoj('x', DATA.B.Value)\n"
                                           "OUT.NextName = r\n"
                                           "OUT.NextName = spoj('y', 'z')")),
              QStringList({"x-vb", "y-z"}));
    EXPECT_TRUE(errors.empty());
    // The function was defined as spoj and is looked up as SPOJ: names of functions are found in
    // any case.
    auto *function = static_cast<TCommandLine *>(cmd->Functions()->FindElementName(QStringLiteral("SPOJ")));
    ASSERT_NE(function, nullptr);
    // The stored lines are the body with its indentation, without the FUNCTION and END lines.
    EXPECT_EQ(function->Lines(), QStringList({"  \"<\"", "  {a + '-' + b}"}));
    // Iteration is back at -1 once no call of the function is running.
    EXPECT_EQ(function->Iteration(), -1);
}

TEST_F(FlowTest, RecursiveCallsWorkOnCopiesOfTheLocalVariables)
{
    // The product is computed after the nested call returns, so each level needs its own n and m.
    // In fakt('5') the nested call answers 24 and n must still be 5, giving 120; with shared
    // variables the inner calls would have overwritten n.
    EXPECT_EQ(runAndCollect(QStringLiteral("FUNCTION fakt(n:INTEGER)\n"
                                           "  IF n <= 1 THEN\n"
                                           "    '1'\n"
                                           "  ELSE\n"
                                           "    m:INTEGER = fakt({n - 1})\n"
                                           "    {m * n}\n"
                                           "  END\n"
                                           "END\n"
                                           "OUT.NextName = fakt('5')\n"
                                           "OUT.NextName = fakt('3')")),
              QStringList({"120", "6"}));
    EXPECT_TRUE(errors.empty());
    auto *function = static_cast<TCommandLine *>(cmd->Functions()->FindElementName(QStringLiteral("fakt")));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->Iteration(), -1);
    // The copies made for nested calls must be gone when the outermost call ends, otherwise they
    // would pile up with further calls.
    EXPECT_EQ(function->IterationCopies()->GetCount(), 0);
    // The outermost call worked on the function's own variables.
    EXPECT_EQ(function->LocalVars()
                  ->FindElementName(QStringLiteral("N"))
                  ->GetPropertyStringByName(QStringLiteral("Value")),
              QStringLiteral("3"));
}

TEST_F(FlowTest, ExitReturnsFromAFunction)
{
    // EXIT ends the function but not the script that called it, since the second call still runs.
    // The answer is the value of the last line run before EXIT: 'zastaveno' for 'stop'. For 'dál'
    // the IF is skipped and the last line counts.
    EXPECT_EQ(runAndCollect(QStringLiteral("FUNCTION prvni(x:STRING)\n"
                                           "  IF x = 'stop' THEN\n"
                                           "    'zastaveno'\n"
                                           "    EXIT\n"
                                           "  END\n"
                                           "  'prošlo'\n"
                                           "END\n"
                                           "OUT.NextName = prvni('stop')\n"
                                           "OUT.NextName = prvni('dál')")),
              QStringList({"zastaveno", "prošlo"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, RunningAScriptAgainReplacesItsFunctions)
{
    // The number is filled in before each run, so the second run defines the same function with a
    // different body.
    const QString script = QStringLiteral("FUNCTION f()\n"
                                          "  '%1'\n"
                                          "END\n"
                                          "OUT.NextName = f()");
    EXPECT_EQ(runAndCollect(script.arg(1)), QStringList({"1"}));
    EXPECT_EQ(runAndCollect(script.arg(2)), QStringList({"2"}));
    // A second definition within one script is an error, but one from a later run takes the place
    // of the old: there is one function, it answers 2, and no error is reported.
    EXPECT_EQ(cmd->Functions()->GetCount(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FlowTest, EndlessRecursionEndsWithAnError)
{
    // f calls itself with an unchanged n and has no way out, so only the nesting limit of 200
    // levels can end it.
    runAndCollect(QStringLiteral("FUNCTION f(n:INTEGER)\n"
                                 "  f(n)\n"
                                 "END\n"
                                 "f('1')\n"
                                 "OUT.NextName = 'after'"));
    ASSERT_FALSE(errors.empty());
    // The message may start with other text, such as the position, so just its end is compared.
    EXPECT_TRUE(errors[0].text.endsWith(
        QStringLiteral("Příliš hluboké vnoření skriptů a funkcí (nejvýše 200 úrovní)")))
        << errors[0].text.toStdString();
    // Reaching the limit gives up the call but not the script: the line after the call still runs.
    EXPECT_EQ(written(), QStringList({"after"}));
}

// The text before the first THEN is "1 = 1 AND '", and that is what gets tested. The rest of the
// line counts as text after THEN and is ignored.
TEST_F(FlowTest, TheConditionEndsAtTheFirstThen)
{
    // Cut at the THEN inside the quoted text, the condition is no longer
    // true: the ELSE branch runs.
    EXPECT_EQ(runAndCollect(QStringLiteral("IF 1 = 1 AND 'THEN' = 'THEN' THEN\n"
                                           "  OUT.NextName = 'then'\n"
                                           "ELSE\n"
                                           "  OUT.NextName = 'else'\n"
                                           "END")),
              QStringList({"else"}));
}

TEST_F(FlowTest, AConditionTheLanguageRejectsEndsTheRun)
{
    // The parenthesis is never closed. The error has code 2, not the 0 of the flow syntax errors,
    // but it ends the run just the same, so 'x' is not written.
    runAndCollect(QStringLiteral("IF (1 = 1 THEN\nEND\nOUT.NextName = 'x'"));
    ASSERT_EQ(errorCodes(), std::vector<int>{2});
    EXPECT_TRUE(written().isEmpty());
}

// A Boolean compared with the text of a Boolean value: either side, a
// property or a variable, the text in any case. A text that names no
// Boolean value still meets no Boolean.
TEST_F(FlowTest, BooleansCompareWithTheirNamesInAnyCase)
{
    // The condition is put into an IF, and holds tells which branch must run. With 'ANO' or 'x',
    // which name no Boolean value, = and <> are both expected to fail, so <> is not simply the
    // opposite of = here.
    struct Case {
        const char *condition;
        bool holds;
    };
    // OUT.Simple is a Boolean property, set TRUE below; b a BOOLEAN
    // variable holding false, t a STRING variable holding "True".
    const Case cases[] = {
        {"OUT.Simple = 'True'", true},
        {"OUT.Simple = 'TRUE'", true},
        {"OUT.Simple = 'true'", true},
        {"OUT.Simple = 'False'", false},
        {"OUT.Simple <> 'False'", true},
        {"OUT.Simple <> 'tRuE'", false},
        {"'True' = OUT.Simple", true},
        {"'false' = OUT.Simple", false},
        {"'FALSE' <> OUT.Simple", true},
        {"b = 'False'", true},
        {"b = 'false'", true},
        {"b = 'True'", false},
        {"'False' = b", true},
        {"b <> 'TRUE'", true},
        {"t = OUT.Simple", true},
        {"OUT.Simple = t", true},
        {"b = t", false},
        {"b <> t", true},
        {"t = b", false},
        {"b = OUT.Simple", false},
        {"OUT.Simple = 'ANO'", false},
        {"OUT.Simple <> 'ANO'", false},
        {"b = 'x'", false},
    };
    for (const Case &c : cases) {
        // The three assignments stand at the head of the script, so each condition starts from the
        // same values: OUT.Simple true, b false and t the text "True".
        const QString script = QStringLiteral("OUT.Simple = 'TRUE'\n"
                                              "b:BOOLEAN = 'FALSE'\n"
                                              "t:STRING = 'True'\n"
                                              "IF %1 THEN\n"
                                              "  OUT.NextName = 'then'\n"
                                              "ELSE\n"
                                              "  OUT.NextName = 'else'\n"
                                              "END")
                                   .arg(QLatin1String(c.condition));
        errors.clear();
        // A condition that fails writes 'else' instead of nothing, which tells it apart from a run
        // that stopped early and left OUT empty.
        EXPECT_EQ(runAndCollect(script), QStringList{QLatin1String(c.holds ? "then" : "else")}) << c.condition;
        EXPECT_TRUE(errors.empty()) << c.condition << ": " << (errors.empty() ? std::string() : errors.front().text.toStdString());
    }
}

// A Boolean property read into a text and compared, the form older
// scripts use, keeps working.
TEST_F(FlowTest, ABooleanCopiedIntoATextComparesAsItsName)
{
    // Both sides of this comparison are texts, since konec is a STRING. The test therefore relies
    // on the text the property gives when it is copied, not on the comparison of a Boolean with a
    // text.
    EXPECT_EQ(runAndCollect(QStringLiteral("OUT.Simple = 'FALSE'\n"
                                           "konec:STRING = OUT.Simple\n"
                                           "IF konec = 'False' THEN\n"
                                           "  OUT.NextName = 'then'\n"
                                           "END")),
              QStringList{"then"});
}

} // namespace
} // namespace pluvo::test
