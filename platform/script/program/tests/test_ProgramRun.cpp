// Programs run end to end: statements, CASE, loops, TRY with every
// run-time error, recursion, VAR parameters, frames under errors.

#include "platform/script/testing/ProgramFixture.h"

#include "platform/core/testing/CaseName.h"
#include "platform/script/program/QexErrors.h"

namespace pluvo::test {
namespace {

TEST_F(ProgramTest, TheSmallestProgramRunsAndEnds)
{
    EXPECT_TRUE(run(QStringLiteral("PROGRAM P; BEGIN END.")).isEmpty());
    // A program that reaches its end counts once here; OperatorErrorsPassTryAndLeaveTheRun shows
    // the count staying 0 when an exception leaves the run.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(runTimeErrors.empty());
}

TEST_F(ProgramTest, PredefinedVariablesAndArithmetic)
{
    // DIV, * and MOD share one precedence and go from left to right: 7 DIV 2 * 2 + 7 MOD 2 is 3 *
    // 2 + 1 = 7. Equality of FLOATs has a tolerance and <> is its exact opposite, hence TRUE and
    // FALSE in the last two lines.
    const QStringList got = run(program(QStringLiteral(R"(
  PisB(WORLD = ACTIVEELEMENT);
  PisB(MAINTOOL = WORLD.MainTool);
  PisI(-2 + 3);
  PisI(-(2 + 3));
  PisI(7 DIV 2 * 2 + 7 MOD 2);
  PisI(2 + 3 * 4);
  PisB(NOT (1 > 2) AND (2 <= 2));
  Pis('a' + 'b' + "c");
  x: FLOAT := 7 / 2;
  PisB(x = 3.5);
  PisB(0.1 + 0.2 = 0.3);
  PisB(0.1 + 0.2 <> 0.3);)")));
    EXPECT_EQ(got, lines({"TRUE", "TRUE", "1", "-5", "7", "14", "TRUE", "abc", "TRUE", "TRUE", "FALSE"}));
}

// Two apostrophes are the empty STRING (no character #0 in the text); one
// character in apostrophes stays a CHAR.
TEST_F(ProgramTest, AnEmptyLiteralIsTheEmptyString)
{
    const QStringList got = run(program(QStringLiteral(R"(
  s: STRING := 'ab' + '' + 'cd';
  Pis(s);
  t: STRING := '';
  PisB(t = '');
  PisB(s <> '');
  IF t = '' THEN Pis('prázdný');
  c: CHAR := 'x';
  PisB(c = 'x');)")));
    EXPECT_EQ(got, lines({"abcd", "TRUE", "TRUE", "prázdný", "TRUE"}));
    EXPECT_TRUE(runTimeErrors.empty());
}

// A run-time error names the statement it left: the innermost one, inside
// a routine or a THEN branch; an error caught by TRY does not stay as the
// place of a later one.
TEST_F(ProgramTest, ARunTimeErrorNamesItsStatementsLineAndColumn)
{
    struct Case {
        const char *body;
        int line; // from 1
        int column;
    };
    const Case cases[] = {
        {"  x := 1;\n  x := WORLD.Neexistuje;", 8, 3},
        {"  IF TRUE THEN\n    x := WORLD.Neexistuje;", 8, 5},
        {"  Chyba(1);", 4, 3},
        {"  TRY\n    Chyba(1);\n  END;\n  x := 2; x := WORLD.Neexistuje;", 10, 11},
        {"  FOR x := 1 TO 2 DO x := x + 1;\n  x := WORLD.Neexistuje;", 8, 3},
        {"  REPEAT\n    x := x + 1;\n  UNTIL x > WORLD.Neexistuje;", 7, 3},
    };
    for (const Case &c : cases) {
        const QString text = QStringLiteral("PROGRAM P;\nPROCEDURE Chyba(n: INTEGER);\nBEGIN\n"
                                            "  n := WORLD.Neexistuje;\nEND;\nBEGIN x: INTEGER;\n%1\nEND.")
                                 .arg(QString::fromUtf8(c.body));
        run(text);
        // Expecting a single entry in each pass relies on run starting the list anew for every
        // program.
        EXPECT_EQ(runTimeErrors, std::vector<int>{re_BadPropertyName}) << c.body;
        const StatementPlace place = RunningStatementPlace();
        // The place counts lines from 0 but columns from 1, so only the line is shifted before it
        // is compared.
        EXPECT_EQ(place.line + 1, c.line) << c.body;
        EXPECT_EQ(place.column, c.column) << c.body;
    }
}

TEST_F(ProgramTest, CaseTakesTheFirstMatchingArm)
{
    // The arm 1.0 equals i = 1 as well, but the arm before it has already been taken. For 0, 3 and
    // 4 the ELSE prints the number, and that ELSE statement closes the CASE without an END. The
    // last CASE matches no arm and has no ELSE, so it does nothing.
    const QString cases = QStringLiteral(R"(
  FOR i := 0 TO 4 DO
    CASE i OF
      1: Pis('jedna')
      1.0: Pis('nikdy')
      2: BEGIN Pis('dva'); Pis('dvě'); END
    ELSE PisI(i);
  CASE 2.5 OF 2: Pis('2') 2.5: Pis('2.5') END;
  CASE 'b' OF 'a': Pis('A') 'b': Pis('B') END;
  CASE 'xy' OF "xy": Pis('XY') END;
  CASE 1 < 2 OF FALSE: Pis('F') TRUE: Pis('T') END;
  CASE 9 OF 1: Pis('nic') END;)");
    EXPECT_EQ(run(program(cases, {}, QStringLiteral("i: INTEGER;"))),
              lines({"0", "jedna", "dva", "dvě", "3", "4", "2.5", "B", "XY", "T"}));
}

TEST_F(ProgramTest, LoopsCountAsDeclared)
{
    // The number of passes does not depend on what the body does to the loop variable: each pass
    // sets i again, so adding 10 gives 11, 12 and 13, and setting it to 100 still allows three
    // passes. A FOR with an empty range runs no pass but does assign the start value, which is why
    // i is 5 after it.
    const QString loops = QStringLiteral(R"(
  FOR i := 5 TO 1 DO Pis('nikdy');
  PisI(i);
  FOR i := 1 TO 3 DO BEGIN i := i + 10; END;
  PisI(i);  // the last pass's body left it so
  n := 0;
  FOR i := 1 TO 3 DO BEGIN n := n + 1; i := 100; END;
  PisI(n);
  FOR i := 3 DOWNTO 1 DO PisI(i);
  FOR c := 'a' TO 'c' DO Pis(c);
  REPEAT Pis('jednou'); UNTIL TRUE;
  n := 0;
  WHILE n < 3 DO n := n + 1;
  PisI(n);
  REPEAT n := n - 1; UNTIL n = 0;
  PisI(n);)");
    EXPECT_EQ(run(program(loops, {}, QStringLiteral("i, n: INTEGER; c: CHAR;"))),
              lines({"5", "13", "3", "3", "2", "1", "a", "b", "c", "jednou", "3", "0"}));
}

TEST_F(ProgramTest, DeclarationsLiveInTheirBlock)
{
    // The y in the loop starts from 0 in each pass, so the output is 1 and 2, not 1 and 3. The two
    // long names at the end share their first 31 characters and count as the same variable; what
    // differs after that is ignored.
    const QString body = QStringLiteral(R"(
  x: INTEGER := 1;
  BEGIN
    x: STRING := 'vnitřní';
    Pis(x);
  END;
  PisI(x);
  FOR i := 1 TO 2 DO BEGIN
    y: INTEGER;
    y := y + i;
    PisI(y);
  END;
  abcdefghijklmnopqrstuvwxyz0123_prvni: INTEGER := 7;
  PisI(abcdefghijklmnopqrstuvwxyz0123_druhy);)");
    EXPECT_EQ(run(program(body, {}, QStringLiteral("i: INTEGER;"))), lines({"vnitřní", "1", "1", "2", "7"}));
}

TEST_F(ProgramTest, RecursionKeepsEachCallsFrame)
{
    // Soucet reads mistni only after the inner call has returned, so 5050 comes out only if each
    // call keeps its own local. Ack makes a call while the arguments of another are being
    // prepared. Vnejsi and Vnitrni call each other: Vnejsi(3) reaches k = 0, which gives x, and
    // three returns add a dot each.
    const QString routines = QStringLiteral(R"(
FUNCTION Fakt(n: INTEGER): INTEGER;
BEGIN
  IF n <= 1 THEN RESULT := 1 ELSE RESULT := n * Fakt(n - 1);
END;
FUNCTION Ack(m, n: INTEGER): INTEGER;
BEGIN
  IF m = 0 THEN RESULT := n + 1
  ELSE IF n = 0 THEN RESULT := Ack(m - 1, 1)
  ELSE RESULT := Ack(m - 1, Ack(m, n - 1));
END;
FUNCTION Fib(n: INTEGER): INTEGER;
BEGIN
  IF n < 2 THEN RESULT := n ELSE RESULT := Fib(n - 1) + Fib(n - 2);
END;
FUNCTION Soucet(n: INTEGER): INTEGER;
BEGIN
  mistni: INTEGER := n;
  IF n > 0 THEN RESULT := Soucet(n - 1) + mistni;
END;
FUNCTION Vnejsi(n: INTEGER): STRING;
  FUNCTION Vnitrni(k: INTEGER): STRING;
  BEGIN
    IF k = 0 THEN RESULT := 'x' ELSE RESULT := Vnejsi(k - 1) + '.';
  END;
BEGIN
  RESULT := Vnitrni(n);
END;
)");
    const QString body = QStringLiteral(R"(
  PisI(Fakt(10));
  PisI(Ack(2, 3));
  PisI(Ack(3, 3));
  PisI(Fib(20));
  PisI(Soucet(100));
  Pis(Vnejsi(3));
  PisI(Fib(Fib(7)));)");
    EXPECT_EQ(run(program(body, routines)), lines({"3628800", "9", "61", "6765", "5050", "x...", "233"}));
}

TEST_F(ProgramTest, VarParametersReachTheCallersVariable)
{
    // Dvakrat hands its own VAR parameter on, so the reference has to lead through two frames to
    // the program's s. Pocitej(4, volani) runs for n from 4 down to 0, which makes 5 calls on one
    // shared counter. Polovina treats an INTEGER variable as FLOAT: 7 / 2 is 3.5, and the caller's
    // variable ends as 3.
    const QString routines = QStringLiteral(R"(
PROCEDURE Vymen(VAR a, b: INTEGER);
BEGIN
  t: INTEGER := a;
  a := b;
  b := t;
END;
PROCEDURE Pripoj(VAR s: STRING; pridat: STRING);
BEGIN
  s := s + pridat;
END;
PROCEDURE Dvakrat(VAR s: STRING);
BEGIN
  Pripoj(s, '+');
  Pripoj(s, '+');
END;
PROCEDURE Pocitej(n: INTEGER; VAR volani: INTEGER);
BEGIN
  volani := volani + 1;
  IF n > 0 THEN Pocitej(n - 1, volani);
END;
PROCEDURE Polovina(VAR x: FLOAT);
BEGIN
  x := x / 2;
END;
PROCEDURE Nastav(VAR e: TElement);
BEGIN
  e := WORLD\DATA\B;
END;
)");
    const QString body = QStringLiteral(R"(
  a: INTEGER := 1;
  b: INTEGER := 2;
  Vymen(a, b);
  PisI(a); PisI(b);
  s: STRING := 'text';
  Dvakrat(s);
  Pis(s);
  volani: INTEGER := 0;
  Pocitej(4, volani);
  PisI(volani);
  cele: INTEGER := 7;
  Polovina(cele);
  PisI(cele);
  e: TElement;
  Nastav(e);
  Pis(e.Name);)");
    EXPECT_EQ(run(program(body, routines)), lines({"2", "1", "text++", "5", "3", "B"}));
}

TEST_F(ProgramTest, ValueParametersAreCopies)
{
    // The variable n is passed twice, once to an INTEGER and once to a FLOAT parameter, and
    // neither assignment may reach it. Nic assigns no RESULT, so it returns the initial value of
    // its type, FALSE.
    const QString routines = QStringLiteral(R"(
PROCEDURE Zmen(n: INTEGER; s: STRING; x: FLOAT);
BEGIN
  n := 0; s := ''; x := 0;
END;
FUNCTION Nic: BOOLEAN;
BEGIN
END;
)");
    const QString body = QStringLiteral(R"(
  n: INTEGER := 5;
  s: STRING := 'beze změny';
  Zmen(n, s, n);
  PisI(n);
  Pis(s);
  PisB(Nic());)");
    EXPECT_EQ(run(program(body, routines)), lines({"5", "beze změny", "FALSE"}));
}

// Every run-time error: the statement that raises it, inside TRY (where the
// run goes on after the block) and alone (where the program shows the
// error and ends).
struct RunTimeCase {
    int number;
    // Placed into the program text as it stands, without a closing semicolon, and also used to
    // name the test case.
    const char *statement;
};

class RunTimeErrors : public ProgramTest, public ::testing::WithParamInterface<RunTimeCase> {};

// Each statement runs in two programs. Inside TRY the rest of the block is skipped, the run goes
// on after it and nothing is reported; alone, the same statement ends the program and reports its
// number once.
TEST_P(RunTimeErrors, TryCatchesAndTheProgramShows)
{
    const RunTimeCase &c = GetParam();
    const QString variables = QStringLiteral("x: INTEGER; b: BOOLEAN; e: TElement; s: TStringListElement;");
    const QString routines = QStringLiteral(R"(
FUNCTION Nekonecna(n: INTEGER): INTEGER;
BEGIN
  RESULT := Nekonecna(n + 1);
END;
)");
    const QString statement = QString::fromUtf8(c.statement);
    const QString guarded =
        QStringLiteral("TRY\n  Pis('před');\n  %1;\n  Pis('nedosaženo');\nEND;\nPis('po TRY');")
            .arg(statement);
    EXPECT_EQ(run(program(guarded, routines, variables)), lines({"před", "po TRY"})) << c.statement;
    EXPECT_TRUE(runTimeErrors.empty()) << c.statement;

    const QString alone = QStringLiteral("Pis('před');\n%1;\nPis('nedosaženo');").arg(statement);
    EXPECT_EQ(run(program(alone, routines, variables)), lines({"před"})) << c.statement;
    EXPECT_EQ(runTimeErrors, std::vector<int>{c.number}) << c.statement;
    // Only the program's own variables may remain on the stack, so frames the error left, such as
    // those of the endless recursion, must have been popped.
    EXPECT_EQ(compiled->StackCount(), compiled->VarCount()) << c.statement;
}

// The same expression can give different numbers, depending on what uses it. An AND whose first
// operand is not Boolean has no value: an assignment reports that as re_NotEvaluable, an IF as
// re_NotExpressible, while a condition that has a value of another type gives re_NotBoolean. The
// indexes 3 and -1 lie just outside the children 0 to 2 of DATA.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTimeErrors,
    ::testing::Values(RunTimeCase{re_NotEvaluable, "b := WORLD\\h.Value AND TRUE"},
                      RunTimeCase{re_NotExpressible, "x := NIL.ID"},
                      RunTimeCase{re_NotExpressible, "IF WORLD\\h.Value AND TRUE THEN x := 1"},
                      RunTimeCase{re_NotExpressible, "x := WORLD\\Chybi\\Dal.ID"},
                      RunTimeCase{re_TypeMismatch, "WORLD\\h.Value := 5"},
                      RunTimeCase{re_TypeMismatch, "s := WORLD\\h"},
                      RunTimeCase{re_BadPropertyName, "x := WORLD.Neexistuje"},
                      RunTimeCase{re_NoSuchElement, "e := WORLD\\DATA[3]"},
                      RunTimeCase{re_NoSuchElement, "e := WORLD\\DATA[(0 - 1)]"},
                      RunTimeCase{re_CannotAssign, "WORLD\\h._ClassName := 'x'"},
                      RunTimeCase{re_InputNotElement, "e := WORLD\\h.Value.FindElementByName('x')"},
                      RunTimeCase{re_NotBoolean, "IF WORLD\\h.Value THEN x := 1"},
                      RunTimeCase{re_NotBoolean, "WHILE WORLD\\h.Value DO x := 1"},
                      RunTimeCase{re_Internal, "CASE 1 OF 1: y: INTEGER END"},
                      RunTimeCase{re_BadCaseType, "CASE WORLD.ObjectModel OF 1: x := 1 END"},
                      RunTimeCase{re_NotEntity, "e := WORLD\\h\\Dite"},
                      RunTimeCase{re_BadPropertyType, "x := WORLD\\h.Typ"},
                      RunTimeCase{re_BadPropertyType, "x := WORLD\\h.AsNativeInt"},
                      RunTimeCase{re_NestedTooDeeply, "x := Nekonecna(0)"}),
    pluvo::test::NamedBy<&RunTimeCase::statement>{});

// An operator raises a plain TLangError, which the program's TRY lets through to the C++ caller.
// The handler for TRunTimeError stands first so that such an error cannot be taken for the
// expected one.
TEST_F(ProgramTest, OperatorErrorsPassTryAndLeaveTheRun)
{
    const QString body = QStringLiteral(R"(
  TRY
    x := WORLD\h.Value + 1;
  END;
  Pis('nedosaženo');)");
    try {
        run(program(body, {}, QStringLiteral("x: INTEGER;")));
        FAIL() << "the error did not leave the run";
    } catch (const TRunTimeError &) {
        FAIL() << "an operator's error must not be a TRunTimeError";
    } catch (const TLangError &e) {
        EXPECT_EQ(e.ErrorNumber(), re_TypeMismatch);
    }
    // The exception skips the normal end of the program, so no end is counted, and the Pis after
    // the block has not run either.
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(out->Children().empty());
    // Here the AND yields no value without raising anything; it is NOT, finding its operand
    // missing, that raises re_Internal.
    try {
        run(program(QStringLiteral("TRY b := NOT (WORLD\\h.Value AND TRUE); END;"), {},
                    QStringLiteral("b: BOOLEAN;")));
        FAIL() << "no error";
    } catch (const TLangError &e) {
        EXPECT_EQ(e.ErrorNumber(), re_Internal);
    }
}

TEST_F(ProgramTest, AnErrorPopsTheFramesItLeaves)
{
    // For i = 1 the calls go from n = 10 down to 0, and the error rises from an inner block of the
    // eleventh frame. The assignment to x is never completed, so x stays 11, and y must survive
    // the clearing of the frames above it: 11 + 100 gives 111.
    const QString routines = QStringLiteral(R"(
FUNCTION Hloubka(n: INTEGER): INTEGER;
BEGIN
  a: INTEGER := n;
  BEGIN
    b: INTEGER := n * 2;
    IF n = 0 THEN RESULT := WORLD\DATA[99].ID
    ELSE RESULT := Hloubka(n - 1) + a + b;
  END;
END;
)");
    const QString body = QStringLiteral(R"(
  x: INTEGER := 11;
  FOR i := 1 TO 3 DO BEGIN
    y: INTEGER := i * 100;
    TRY
      x := Hloubka(i * 10);
    END;
    PisI(x + y);
  END;
  PisI(x);)");
    EXPECT_EQ(run(program(body, routines, QStringLiteral("i: INTEGER;"))),
              lines({"111", "211", "311", "11"}));
    EXPECT_EQ(compiled->StackCount(), compiled->VarCount());
}

// A frame reuses the stack slots an earlier frame left: every variable
// starts from its own type's initial value, whatever type and value the
// slot held before, also after an error left a deep recursion.
TEST_F(ProgramTest, AFrameStartsFreshInSlotsAnotherFrameUsed)
{
    // Prazdna declares its variables in another order of types than Plna, so the slots they share
    // change type. Its s and t would show leftover text around the bar, and n, x and b would show
    // 9, 2.5 or TRUE. The recursion then fills many more frames with strings before the second
    // check.
    const QString routines = QStringLiteral(R"(
PROCEDURE Plna(k: INTEGER);
BEGIN
  s: STRING := 'stará';
  n: INTEGER := 9;
  b: BOOLEAN := TRUE;
  x: FLOAT := 2.5;
  e: TElement := WORLD;
END;
PROCEDURE Prazdna(k: INTEGER);
BEGIN
  n: INTEGER;
  s: STRING;
  x: FLOAT;
  b: BOOLEAN;
  t: STRING;
  PisI(k); PisI(n); Pis(s + '|' + t); PisB(x = 0); PisB(b);
END;
FUNCTION Nekonecna(n: INTEGER): INTEGER;
BEGIN
  t: STRING := 'hloubka';
  RESULT := Nekonecna(n + 1);
END;
)");
    const QString body = QStringLiteral(R"(
  Plna(1);
  Prazdna(2);
  TRY x := Nekonecna(0); END;
  Prazdna(3);)");
    EXPECT_EQ(run(program(body, routines, QStringLiteral("x: INTEGER;"))),
              lines({"2", "0", "|", "TRUE", "FALSE", "3", "0", "|", "TRUE", "FALSE"}));
    EXPECT_TRUE(runTimeErrors.empty());
    EXPECT_EQ(compiled->StackCount(), compiled->VarCount());
}

// Integer assignments, arguments and conditions read their operands
// straight from slots and constants where they can; the results must be
// those of the general rules: 32-bit wrapping, the caller's frame for
// arguments, VAR parameters and calls as operands.
TEST_F(ProgramTest, IntegerShortcutsKeepTheGeneralResults)
{
    const QString routines = QStringLiteral(R"(
FUNCTION Dvojnasobek(n: INTEGER): INTEGER;
BEGIN
  RESULT := n + n;
END;
FUNCTION Rozdil(a, b: INTEGER): INTEGER;
BEGIN
  RESULT := a - b;
END;
PROCEDURE Odecitej(VAR v: INTEGER; k: INTEGER);
BEGIN
  WHILE v > k DO v := v - k;
  REPEAT v := v + 1; UNTIL v >= k + k;
  PisI(Rozdil(v, k));
  PisI(Rozdil(v + 1, k - 1));
END;
)");
    // Odecitej(c, 3) takes 10 through 7 and 4 to 1, then counts up to 6, so it prints 6 - 3 = 3
    // and 7 - 2 = 5, and c is 6 afterwards. Rozdil(-2147483647, 2) passes below the 32-bit range
    // and wraps to 2147483647.
    const QString body = QStringLiteral(R"(
  a: INTEGER := 2147483647;
  b: INTEGER := a + 1;
  PisI(b);
  b := b - 1;
  PisI(b);
  PisI(Rozdil(-2147483647, 2));
  PisI(Rozdil(a, a));
  PisI(Dvojnasobek(Dvojnasobek(3) + 1) - Dvojnasobek(1));
  c: INTEGER := 10;
  Odecitej(c, 3);
  PisI(c);
  PisI(Rozdil(c, Dvojnasobek(c)));)");
    EXPECT_EQ(run(program(body, routines)),
              lines({"-2147483648", "2147483647", "2147483647", "0", "12", "3", "5", "6", "-6"}));
    EXPECT_TRUE(runTimeErrors.empty());

    // Each relation on integers below, equal to and above the other, in
    // IF, WHILE and REPEAT alike, against a constant, a variable, a sum
    // and a call. WHILE's body makes its condition false, REPEAT's second
    // pass makes its condition true.
    struct Relation {
        const char *text;
        const char *expected; // for 1, 2 and 3 against 2
        int falsifier;        // a left side for which the relation fails
        int satisfier;        // ... and holds
    };
    const Relation relations[] = {{"<", "TFF", 3, 1},  {"<=", "TTF", 3, 1}, {"=", "FTF", 3, 2},
                                  {"<>", "TFT", 2, 1}, {">=", "FTT", 1, 3}, {">", "FFT", 1, 3}};
    // Each of these has the value 2 once the body has set jedna to 1 and dva to 2, so one expected
    // text serves all four forms of operand.
    const char *const rightSides[] = {"2", "dva", "jedna + 1", "Dvojnasobek(jedna)"};
    for (const Relation &r : relations) {
        for (const char *right : rightSides) {
            const QString relation = QStringLiteral("%1 %2").arg(QLatin1String(r.text), QLatin1String(right));
            // Every letter records whether the relation held for i. WHILE makes one pass if it
            // holds and none otherwise; REPEAT stops after one pass if it holds and needs a second
            // one otherwise. For < and i = 3, WHILE leaves k at 0, REPEAT sets j to 1 in its
            // second pass and leaves k at 2, and both write F.
            const QString body = QStringLiteral(R"(
  jedna := 1; dva := 2;
  FOR i := 1 TO 3 DO BEGIN
    IF i %1 THEN s := s + 'T' ELSE s := s + 'F';
    j := i; k := 0;
    WHILE j %1 DO BEGIN k := k + 1; j := %2; END;
    IF k = 1 THEN w := w + 'T' ELSE w := w + 'F';
    j := i; k := 0;
    REPEAT k := k + 1; IF k > 1 THEN j := %3; UNTIL j %1;
    IF k = 1 THEN u := u + 'T' ELSE u := u + 'F';
  END;
  Pis(s); Pis(w); Pis(u);)")
                                     .arg(relation)
                                     .arg(r.falsifier)
                                     .arg(r.satisfier);
            out->FreeAll();
            const QStringList got = run(
                program(body, routines, QStringLiteral("i, j, k, jedna, dva: INTEGER; s, w, u: STRING;")));
            const QString expected = QString::fromLatin1(r.expected);
            EXPECT_EQ(got, QStringList({expected, expected, expected})) << relation.toStdString();
        }
    }
}

TEST_F(ProgramTest, RunningTwiceStartsFromAClearStack)
{
    const QString text = program(QStringLiteral("n := n + 1; PisI(n); PisB(WORLD <> NIL);"), {},
                                 QStringLiteral("n: INTEGER;"));
    EXPECT_EQ(run(text), lines({"1", "TRUE"}));
    // The second run calls Run directly, so the output is emptied first and the count of 2 belongs
    // to that run alone.
    out->FreeAll();
    compiled->Run();
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(out->Children()[0]->GetName(), QStringLiteral("1"));
    // If n had kept its value from the first run, it would be 2 here. The variable has to be read
    // before EndRun, which empties the stack.
    EXPECT_EQ(compiled->ProgramVariable(3).i, 1);
    compiled->EndRun();
    EXPECT_EQ(compiled->StackCount(), 0);
}

} // namespace
} // namespace pluvo::test
