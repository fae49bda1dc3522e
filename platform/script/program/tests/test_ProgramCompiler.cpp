// The program compiler: every compile error with its number, line and
// column, and the trees it builds where the grammar is subtle.

#include "platform/script/testing/ProgramFixture.h"
#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/testing/CaseName.h"
#include "platform/script/program/QexErrors.h"

namespace pluvo::test {
namespace {

// Runs whole program texts through CompileProgram and checks what comes back. Most cases are rows
// of one table type, grouped by part of the grammar, and a single parameterised test compares the
// error's number, line, column and message. The remaining tests cover the rules for recognising a
// program heading, the limits on variables, parameters and nesting, and the trees built from valid
// programs. The rows fix the order of checks as well as the messages, since a text with several
// possible complaints must raise exactly the one listed.
struct CompileCase {
    const char *source;
    int number;
    int line;
    int pos;
    const char *text;
};

// The parameter is one row of the tables below. Each table instantiates the same test under its
// own prefix, so a failure names the part of the grammar it belongs to.
class CompileErrors : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileErrors, NumberLineAndColumn)
{
    const CompileCase &c = GetParam();
    // This suite has no fixture of its own to register the element classes, and programs that name
    // types or tools need them known before they are compiled.
    registerScriptTestClasses();
    const QString source = QString::fromUtf8(c.source);
    CompileFailure e;
    try {
        // The result is owned even though an error is expected: should a case compile after all,
        // the program is freed and the comparisons below fail on the untouched e.
        std::unique_ptr<TQexProgram> p(CompileProgram(source.split(QLatin1Char('\n'))));
    } catch (const TCompilerError &error) {
        e = {error.ErrorNumber(), error.Line(), error.Position(), error.message()};
    }
    EXPECT_EQ(e.number, c.number) << c.source;
    EXPECT_EQ(e.line, c.line) << c.source;
    EXPECT_EQ(e.pos, c.pos) << c.source;
    // The messages are compared as whole Czech texts, so rewording one means changing the rows as
    // well.
    EXPECT_EQ(e.text, QString::fromUtf8(c.text)) << c.source;
}

// Programs a line each unless they say otherwise; columns from 1, lines
// from 0.
INSTANTIATE_TEST_SUITE_P(
    Program, CompileErrors,
    ::testing::Values(CompileCase{"BEGIN END.", 1, 0, 6, "Očekávám PROGRAM"},
                      CompileCase{"PROGRAM 5; BEGIN END.", 1, 0, 8, "Očekávám jméno programu"},
                      CompileCase{"PROGRAM P BEGIN END.", 1, 0, 11, "Očekávám ;"},
                      CompileCase{"PROGRAM P; x := 1; BEGIN END.", 1, 0, 12, "Očekávám BEGIN"},
                      CompileCase{"PROGRAM P; BEGIN a := 1 END.", 1, 0, 25, "Očekávám ;"},
                      CompileCase{"PROGRAM P; BEGIN END .", 1, 0, 21, "Očekávám ."},
                      CompileCase{"PROGRAM P; BEGIN END. x", 1, 0, 23, "Očekávám konec souboru"},
                      CompileCase{"PROGRAM P; BEGIN", 17, 1, 1, "Neočekávaný konec souboru"},
                      CompileCase{"PROGRAM P; BEGIN\n\tx := 1; END.", 3, 1, 1, "Chyba v syntaxi"},
                      CompileCase{"PROGRAM P; BEGIN x := 'abc; END.", 16, 0, 33, "Neuzavřený řetězec"},
                      CompileCase{"PROGRAM P; BEGIN 1; END.", 3, 0, 18, "Chyba v syntaxi"},
                      CompileCase{"PROGRAM P; BEGIN 1 + 2; END.", 3, 0, 18, "Chyba v syntaxi"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// Where a mismatch is reported depends on who finds it. "WORLD := 5" fails the check of the
// assignment, in column 26 right behind the ":=". In "x: INTEGER := 'a' + 1" the operands
// themselves do not fit, so the error comes from the expression, in column 40 and not in column
// 31. Checks made after an expression point at the token that follows it: "FOR i := 'a' TO" fails
// at TO. The CASE row with a ";" between arms records that arms have no separator, and the rows
// with a missing ";" that the last statement of a list needs one too.
INSTANTIATE_TEST_SUITE_P(
    Statements, CompileErrors,
    ::testing::Values(
        CompileCase{"PROGRAM P; BEGIN IF TRUE THEN x := 1 END.", 1, 0, 38, "Očekávám ELSE"},
        CompileCase{"PROGRAM P; BEGIN IF 1 THEN x := 1; END.", 1, 0, 23, "Očekávám logický výraz"},
        CompileCase{"PROGRAM P; BEGIN IF TRUE x := 1; END.", 1, 0, 26, "Očekávám THEN"},
        CompileCase{"PROGRAM P; BEGIN CASE 1 OF 1: x := 1; 2: x := 2 END; END.", 1, 0, 37,
                    "Očekávám konstantu"},
        CompileCase{"PROGRAM P; BEGIN CASE 1 OF 1 x := 1 END; END.", 1, 0, 30, "Očekávám :"},
        CompileCase{"PROGRAM P; BEGIN CASE 1 1: x := 1 END; END.", 1, 0, 25, "Očekávám OF"},
        CompileCase{"PROGRAM P; BEGIN CASE WORLD OF 1: x := 1 END; END.", 7, 0, 29, "Nepovolený typ"},
        CompileCase{"PROGRAM P; BEGIN WHILE TRUE x := 1; END.", 1, 0, 29, "Očekávám DO"},
        CompileCase{"PROGRAM P; BEGIN WHILE 'a' DO x := 1; END.", 1, 0, 28, "Očekávám logický výraz"},
        CompileCase{"PROGRAM P; BEGIN REPEAT x := 1 UNTIL TRUE; END.", 1, 0, 32, "Očekávám ;"},
        CompileCase{"PROGRAM P; BEGIN REPEAT UNTIL 1; END.", 1, 0, 32, "Očekávám logický výraz"},
        CompileCase{"PROGRAM P; BEGIN FOR WORLD.x := 1 TO 2 DO; END.", 6, 0, 22, "Není ordinální typ"},
        CompileCase{"PROGRAM P; BEGIN FOR Neni := 1 TO 2 DO; END.", 1, 0, 22, "Očekávám proměnnou"},
        CompileCase{"PROGRAM P; BEGIN f: FLOAT; FOR f := 1 TO 2 DO; END.", 6, 0, 32, "Není ordinální typ"},
        CompileCase{"PROGRAM P; BEGIN i: INTEGER; FOR i = 1 TO 2 DO; END.", 1, 0, 36, "Očekávám :="},
        CompileCase{"PROGRAM P; BEGIN i: INTEGER; FOR i := 'a' TO 2 DO; END.", 8, 0, 43, "Typová neshoda"},
        CompileCase{"PROGRAM P; BEGIN i: INTEGER; FOR i := 1 UPTO 2 DO; END.", 1, 0, 41,
                    "Očekávám TO(DOWNTO)"},
        CompileCase{"PROGRAM P; BEGIN i: INTEGER; FOR i := 1 TO 2 x := 1; END.", 1, 0, 46, "Očekávám DO"},
        CompileCase{"PROGRAM P; BEGIN TRY x := 1 END; END.", 1, 0, 29, "Očekávám ;"},
        CompileCase{"PROGRAM P; BEGIN BEGIN x := 1 END; END.", 1, 0, 31, "Očekávám ;"},
        CompileCase{"PROGRAM P; BEGIN x: INTEGER; x := 'a'; END.", 8, 0, 34, "Typová neshoda"},
        CompileCase{"PROGRAM P; BEGIN x: INTEGER := 'a' + 1; END.", 8, 0, 40, "Typová neshoda"},
        CompileCase{"PROGRAM P; BEGIN x: INTEGER; x.Name := 'a'; END.", 9, 0, 31, "Nedává ukazatel na prvek"},
        CompileCase{"PROGRAM P; BEGIN WORLD := 5; END.", 8, 0, 26, "Typová neshoda"},
        CompileCase{"PROGRAM P; BEGIN x := (1; END.", 1, 0, 26, "Očekávám )"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD\\DATA[1; END.", 1, 0, 36, "Očekávám ]"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD\\DATA['a']; END.", 8, 0, 37, "Typová neshoda"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD\\\\[1 <> 2]; END.", 1, 0, 35, "Očekávám ]"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD. Name; END.", 1, 0, 29, "Očekávám název property"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD.''; END.", 1, 0, 29, "Očekávám název property"},
        CompileCase{"PROGRAM P; BEGIN x := WORLD\\ DATA; END.", 1, 0, 29, "Očekávám jméno prvku"},
        CompileCase{"PROGRAM P; BEGIN x := \\\\[0]; END.", 3, 0, 23, "Chyba v syntaxi"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// With two names the ":=" is not taken as an initial value, so "x, y: INTEGER := 5" fails in
// column 32 with ";" expected. A repeated name is reported at the repeat, whether it stands in the
// same list or in a later declaration, and "world" shows that letter case does not tell names
// apart. Names are checked before the type is read: "x, 5: INTEGER" fails at the 5.
INSTANTIATE_TEST_SUITE_P(
    Declarations, CompileErrors,
    ::testing::Values(
        CompileCase{"PROGRAM P; BEGIN x, y: INTEGER := 5; END.", 1, 0, 32, "Očekávám ;"},
        CompileCase{"PROGRAM P; BEGIN x: INTEGER; x: STRING; END.", 11, 0, 30, "Proměnná již existuje"},
        CompileCase{"PROGRAM P; BEGIN x, x: INTEGER; END.", 11, 0, 21, "Proměnná již existuje"},
        CompileCase{"PROGRAM P; BEGIN world: INTEGER; END.", 11, 0, 18, "Proměnná již existuje"},
        CompileCase{"PROGRAM P; BEGIN x, 5: INTEGER; END.", 1, 0, 21, "Očekávám název proměnné"},
        CompileCase{"PROGRAM P; BEGIN x, y; END.", 1, 0, 22, "Očekávám :"},
        CompileCase{"PROGRAM P; BEGIN x: TNeznama; END.", 10, 0, 21, "Neznámý typ"},
        CompileCase{"PROGRAM P; BEGIN x: 5; END.", 3, 0, 21, "Chyba v syntaxi"},
        CompileCase{"PROGRAM P; BEGIN x: INTEGER := ; END.", 3, 0, 32, "Chyba v syntaxi"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// Arguments are read against the declared parameters: with two parameters, "A(1)" expects a comma,
// and with none it expects the closing bracket at once. A VAR parameter takes only a variable, and
// one of a fitting type: a TElement variable is refused for a TStringElement parameter. In a
// function the name RESULT is taken, in any letter case. A routine nested in A is unknown in the
// main block, where its call is looked up as a tool and fails with error 13. Variables cannot be
// declared ahead of BEGIN.
INSTANTIATE_TEST_SUITE_P(
    Routines, CompileErrors,
    ::testing::Values(
        CompileCase{"PROGRAM P; FUNCTION F; BEGIN END; BEGIN END.", 1, 0, 22, "Očekávám :"},
        CompileCase{"PROGRAM P; PROCEDURE 5; BEGIN END; BEGIN END.", 1, 0, 22, "Očekávám jmeno procedury"},
        CompileCase{"PROGRAM P; FUNCTION 5: INTEGER; BEGIN END; BEGIN END.", 1, 0, 21,
                    "Očekávám jmeno funkce"},
        CompileCase{"PROGRAM P; PROCEDURE A; BEGIN END; PROCEDURE A; BEGIN END; BEGIN END.", 21, 0, 47,
                    "Identifikátor byl již použit"},
        CompileCase{"PROGRAM P; PROCEDURE A(x, x: INTEGER); BEGIN END; BEGIN END.", 21, 0, 27,
                    "Identifikátor byl již použit"},
        CompileCase{"PROGRAM P; FUNCTION F(result: INTEGER): INTEGER; BEGIN END; BEGIN END.", 21, 0, 23,
                    "Identifikátor byl již použit"},
        CompileCase{"PROGRAM P; PROCEDURE A(5: INTEGER); BEGIN END; BEGIN END.", 1, 0, 24,
                    "Očekávám identifikátor proměnné"},
        CompileCase{"PROGRAM P; PROCEDURE A(x INTEGER); BEGIN END; BEGIN END.", 1, 0, 26, "Očekávám :"},
        CompileCase{"PROGRAM P; PROCEDURE A(x: 5); BEGIN END; BEGIN END.", 1, 0, 27,
                    "Očekávám identifikátor typu"},
        CompileCase{"PROGRAM P; PROCEDURE A(x: TNeni); BEGIN END; BEGIN END.", 10, 0, 27, "Neznámý typ"},
        CompileCase{"PROGRAM P; PROCEDURE A(x: INTEGER, y: INTEGER); BEGIN END; BEGIN END.", 1, 0, 34,
                    "Očekávám )"},
        CompileCase{"PROGRAM P; PROCEDURE A BEGIN END; BEGIN END.", 1, 0, 24, "Očekávám ;"},
        CompileCase{"PROGRAM P; PROCEDURE A; x := 1; BEGIN END; BEGIN END.", 1, 0, 25, "Očekávám BEGIN"},
        CompileCase{"PROGRAM P; PROCEDURE A; BEGIN END BEGIN END.", 1, 0, 40, "Očekávám ;"},
        CompileCase{"PROGRAM P; x: INTEGER; BEGIN END.", 1, 0, 12, "Očekávám BEGIN"},
        CompileCase{"PROGRAM P; PROCEDURE Foo(n: INTEGER); BEGIN END; BEGIN Foo (1); END.", 1, 0, 60,
                    "Očekávám :="},
        CompileCase{"PROGRAM P; PROCEDURE A(n: INTEGER); BEGIN END; BEGIN A(1 2); END.", 1, 0, 59,
                    "Očekávám )"},
        CompileCase{"PROGRAM P; PROCEDURE A(n, m: INTEGER); BEGIN END; BEGIN A(1); END.", 1, 0, 61,
                    "Očekávám ,"},
        CompileCase{"PROGRAM P; PROCEDURE A; BEGIN END; BEGIN A(1); END.", 1, 0, 45, "Očekávám )"},
        CompileCase{"PROGRAM P; PROCEDURE A(n: INTEGER); BEGIN END; BEGIN A('x'); END.", 8, 0, 60,
                    "Typová neshoda"},
        CompileCase{"PROGRAM P; PROCEDURE A(VAR n: INTEGER); BEGIN END; BEGIN A(1); END.", 1, 0, 60,
                    "Očekávám proměnnou"},
        CompileCase{"PROGRAM P; PROCEDURE A(VAR n: INTEGER); BEGIN END; BEGIN s: STRING; A(s); END.", 8, 0,
                    72, "Typová neshoda"},
        CompileCase{"PROGRAM P; PROCEDURE A(VAR e: TStringElement); BEGIN END; BEGIN e: TElement; A(e); END.",
                    8, 0, 81, "Typová neshoda"},
        CompileCase{"PROGRAM P; PROCEDURE A; BEGIN END; BEGIN x := A(); END.", 8, 0, 51, "Typová neshoda"},
        CompileCase{"PROGRAM P; PROCEDURE A; PROCEDURE B; BEGIN END; BEGIN END; BEGIN B(); END.", 13, 0, 66,
                    "Neznámý nástroj"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// Arguments without a name fill the tool's properties from the first one, whatever named arguments
// came before. So in "CreateElement(NameOfClass: 'x', 'y')" the 'y' goes to NameOfClass again and
// fails as given twice, although it is the second argument. CreateElement takes two such values,
// and a third has no property left, which gives error 14. An unknown name followed by "(" is
// reported as an unknown tool, at the name.
INSTANTIATE_TEST_SUITE_P(
    ToolCalls, CompileErrors,
    ::testing::Values(
        CompileCase{"PROGRAM P; BEGIN Neznamy(1); END.", 13, 0, 18, "Neznámý nástroj"},
        CompileCase{"PROGRAM P; BEGIN WORLD.'Find Element'(); END.", 13, 0, 24, "Neznámý nástroj"},
        CompileCase{"PROGRAM P; BEGIN WORLD.''(); END.", 1, 0, 24, "Očekávám název property"},
        CompileCase{"PROGRAM P; BEGIN CreateElement('TStringElement', NameOfClass: 'x'); END.", 12, 0, 50,
                    "Properta již byla zadána"},
        CompileCase{"PROGRAM P; BEGIN CreateElement(NameOfClass: 'x', 'y'); END.", 12, 0, 50,
                    "Properta již byla zadána"},
        CompileCase{"PROGRAM P; BEGIN CreateElement(Neni: 1); END.", 14, 0, 32, "Properta neexistuje"},
        CompileCase{"PROGRAM P; BEGIN CreateElement('a', 'b', 'c'); END.", 14, 0, 42, "Properta neexistuje"},
        CompileCase{"PROGRAM P; BEGIN CreateElement(, 'b'); END.", 1, 0, 32, "Očekávám název property"},
        CompileCase{"PROGRAM P; BEGIN CreateElement('a' 'b'); END.", 1, 0, 36, "Očekávám ,"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// The errors are the ones the lexer raises by itself, here passing through the compiler unchanged.
// The columns move by the 11 characters of "PROGRAM P; ": the collision found in column 15 of the
// bare directive stands in column 26 here.
INSTANTIATE_TEST_SUITE_P(Dividers, CompileErrors,
                         ::testing::Values(CompileCase{"PROGRAM P; {$OWNERDIVIDER \\} BEGIN END.", 19, 0, 26,
                                                       "Kolize mezi NameDivider a OwnerDivider"},
                                           CompileCase{"PROGRAM P; {$ELEMENTDIVIDER A} BEGIN END.", 20, 0, 29,
                                                       "Tento znak není povolen: A"},
                                           CompileCase{"PROGRAM P; {$DIVIDER #} BEGIN END.", 1, 0, 14,
                                                       "Očekávám identifikátor"}),
    pluvo::test::NamedBy<&CompileCase::source>{});

// Errors of size: too many variables, parameters, too deep nesting.
// The editor takes any first line holding the word for a program; the
// runner of script files outside it only a first line that is the heading.
TEST(ProgramHeading, OnlyTheHeadingMakesAProgramOutsideTheEditor)
{
    // The field editor is the answer expected from IsProgramText, heading the one from
    // BeginsWithProgramHeading.
    struct Case {
        const char *firstLine;
        bool editor, heading;
    };
    // For the editor it is enough that the word occurs anywhere in the line, even inside a path, a
    // comment or a longer word. The heading needs the word first, after optional spaces, and then
    // white space or the end of the line: "PROGRAM:STRING" and "programy" fail on the character
    // that follows.
    const Case cases[] = {
        {"PROGRAM Faktorialy;", true, true},
        {"  program x;", true, true},
        {"Program", true, true},
        {"PROGRAM\tTab;", true, true},
        {"cesta:STRING = 'C:\\Program Files\\VOREM\\vzor'", true, false},
        {"// program: výpis porostů", true, false},
        {"programy:INTEGER = 1", true, false},
        {"PROGRAM:STRING = 'x'", true, false},
        {"x = 1", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        // The second line is the same for all cases, so only the first can make a difference.
        const QStringList lines{QString::fromUtf8(c.firstLine), QStringLiteral("BEGIN END.")};
        EXPECT_EQ(IsProgramText(lines), c.editor) << c.firstLine;
        EXPECT_EQ(BeginsWithProgramHeading(lines), c.heading) << c.firstLine;
    }
    // A text without lines has no first line to look at and must give false.
    EXPECT_FALSE(BeginsWithProgramHeading({}));
}

TEST(ProgramCompilerLimits, TooManyVariablesParametersAndNesting)
{
    registerScriptTestClasses();
    // Returns number, line and column of the error, or 0, -1, -1 when the program compiles, so
    // that both sides of a limit can be checked with the same call.
    auto failure = [](const QString &source) {
        try {
            std::unique_ptr<TQexProgram> p(CompileProgram(source.split(QLatin1Char('\n'))));
        } catch (const TCompilerError &e) {
            return std::make_tuple(e.ErrorNumber(), e.Line(), e.Position());
        }
        return std::make_tuple(0, -1, -1);
    };
    // The program frame holds WORLD, MAINTOOL, ACTIVEELEMENT and 47 more.
    QString body;
    // One declaration a line, so the line of the error tells which variable was refused.
    for (int i = 1; i <= 47; ++i)
        body += QStringLiteral("v%1: INTEGER;\n").arg(i);
    EXPECT_EQ(failure(QStringLiteral("PROGRAM P; BEGIN\n%1END.").arg(body)), std::make_tuple(0, -1, -1));
    EXPECT_EQ(failure(QStringLiteral("PROGRAM P; BEGIN\n%1navic: INTEGER; END.").arg(body)),
              std::make_tuple(5, 48, 1));

    QStringList names;
    // Fifty parameters are still accepted for a procedure. The same list fails for a function,
    // because RESULT takes a place in the same frame and makes it 51.
    for (int i = 1; i <= 50; ++i)
        names << QStringLiteral("p%1").arg(i);
    EXPECT_EQ(failure(QStringLiteral("PROGRAM P; PROCEDURE A(%1: INTEGER); BEGIN END; BEGIN END.")
                          .arg(names.join(QLatin1Char(',')))),
              std::make_tuple(0, -1, -1));
    EXPECT_EQ(std::get<0>(
                  failure(QStringLiteral("PROGRAM P; FUNCTION F(%1: INTEGER): INTEGER; BEGIN END; BEGIN END.")
                              .arg(names.join(QLatin1Char(','))))),
              18);

    const QString deepParens =
        QString(200, QLatin1Char('(')) + QLatin1Char('1') + QString(200, QLatin1Char(')'));
    // Three different ways to get too deep end in the same error 22: brackets, a long chain of
    // operators and nested statements. Only the number is checked, so the exact depth allowed may
    // change without breaking the test.
    EXPECT_EQ(std::get<0>(failure(QStringLiteral("PROGRAM P; BEGIN x := %1; END.").arg(deepParens))), 22);
    QString longChain = QStringLiteral("1");
    // This chain has no brackets at all: a flat sum of 1001 ones must hit the limit too.
    for (int i = 0; i < 1000; ++i)
        longChain += QStringLiteral(" + 1");
    EXPECT_EQ(std::get<0>(failure(QStringLiteral("PROGRAM P; BEGIN x := %1; END.").arg(longChain))), 22);
    QString deepIfs;
    // Each IF is the THEN statement of the one before, so the statement compiler enters itself
    // once for each of them.
    for (int i = 0; i < 300; ++i)
        deepIfs += QStringLiteral("IF TRUE THEN ");
    EXPECT_EQ(std::get<0>(failure(QStringLiteral("PROGRAM P; BEGIN %1 x := 1; END.").arg(deepIfs))), 22);
}

// Trees the grammar builds.
class ProgramTrees : public ProgramTest {};

TEST_F(ProgramTrees, TheProgramAndItsRoutines)
{
    // The parameters mix VAR and value ones on purpose, so that their order in the frame differs
    // from the order in the heading. The body calls the nested procedure and then the function
    // itself, so both names must be known while the body is compiled.
    std::unique_ptr<TQexProgram> p(CompileProgram({
        QStringLiteral("PROGRAM Porosty;"),
        QStringLiteral("FUNCTION Plocha(VAR a: FLOAT; b: INTEGER; VAR c: STRING): FLOAT;"),
        QStringLiteral("  PROCEDURE Vnorena; BEGIN END;"),
        QStringLiteral("BEGIN Vnorena(); RESULT := Plocha(a, b, c); END;"),
        QStringLiteral("BEGIN x: INTEGER; END."),
    }));
    EXPECT_EQ(p->GetName(), QStringLiteral("Porosty"));
    // WORLD, MAINTOOL, ACTIVEELEMENT, x.
    ASSERT_EQ(p->VarCount(), 4);
    EXPECT_EQ(p->GetVarType(0), _Pointer);
    EXPECT_EQ(p->GetVarTypeName(1), QStringLiteral("TTOOL"));
    EXPECT_EQ(p->GetVarType(3), _Integer);
    // Only Plocha belongs to the program itself; Vnorena is counted under Plocha further down.
    ASSERT_EQ(p->SubProcs()->GetCount(), 1);
    auto *f = dynamic_cast<TQexFunc *>(p->SubProcs()->Get(0));
    ASSERT_NE(f, nullptr);
    // VAR parameters first, then RESULT, then the value parameters.
    EXPECT_EQ(f->Calls(), 2);
    ASSERT_EQ(f->VarCount(), 4);
    EXPECT_EQ(f->GetVarType(0), _Float);
    EXPECT_EQ(f->GetVarType(1), _String);
    EXPECT_EQ(f->GetVarType(2), _Float);
    EXPECT_EQ(f->GetVarType(3), _Integer);
    EXPECT_EQ(f->SubProcs()->GetCount(), 1);
    // Nested routines are not known after their routine.
    EXPECT_EQ(
        compileError(
            QStringLiteral("PROGRAM P; PROCEDURE A; PROCEDURE B; BEGIN END; BEGIN B(); END; BEGIN A(); END."))
            .number,
        0);
}

TEST_F(ProgramTrees, AKeywordLikeNameNeedsQuotesAndALiteralNamesATool)
{
    // Path steps may be quoted with either kind of quote. A quoted text after the dot reads a
    // property, as in e.'Name', or calls a tool when brackets follow. The last line also goes on
    // from the tool's result to its Name, so the call must give an element.
    EXPECT_EQ(run(program(QStringLiteral(R"(
  e: TElement := WORLD\'DATA'\"B";
  Pis(e.'Name');
  Pis(WORLD\DATA.'FindElementByName'('C').Name);)"))),
              QStringList({QStringLiteral("B"), QStringLiteral("C")}));
}

} // namespace
} // namespace pluvo::test
