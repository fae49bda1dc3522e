// Programs reaching the object model: paths by child and owner, by name and
// by number, published properties of every kind, and tool calls with
// positional and named arguments.

#include "platform/script/testing/ProgramFixture.h"

#include "platform/script/program/QexErrors.h"
#include "platform/script/line/t_CommandLine.h"

namespace pluvo::test {
namespace {

// Children are matched without regard to case, owners with it: WORLD\data\b finds DATA\B, while
// \A\\data gives NIL although \A\\DATA is found. Numbers count from 0, so DATA[2] is C.
TEST_F(ProgramTest, PathsThroughTheObjectModel)
{
    // Once ACTIVEELEMENT is DATA, a path that names no start begins there: Name gives DATA,
    // \B.Value gives vb and [0].Name gives A.
    const QString body = QStringLiteral(R"(
  Pis(WORLD\DATA\A.Value);
  Pis(WORLD\data\b.Value);
  Pis(WORLD\DATA[2].Name);
  ACTIVEELEMENT := WORLD\DATA;
  Pis(Name);
  Pis(\B.Value);
  Pis([0].Name);
  Pis(.Name);
  Pis(\A\\DATA.Name);
  Pis(\A\\[0].Name);
  PisB(\Chybi = NIL);
  PisB(\A\\data = NIL);
  PisB(\A\\[1] = NIL);
  \A.Value := 'nová';
  Pis(WORLD\DATA\A.Value);
  PisI(WORLD\DATA.Count);
  e: TElement := \C;
  Pis(e\\DATA\B.Value);)");
    EXPECT_EQ(run(program(body)), lines({"va", "vb", "C", "DATA", "vb", "A", "DATA", "DATA", "DATA", "TRUE",
                                         "TRUE", "TRUE", "nová", "3", "vb"}));
    EXPECT_TRUE(runTimeErrors.empty());
}

TEST_F(ProgramTest, DividersCanBeRedefined)
{
    // The path goes down to A, back up to its owner DATA and down again to C, so one expression
    // uses both new dividers. Assigning NextName makes the output line, as this text declares no
    // Pis.
    const QString text = QStringLiteral("PROGRAM P;\n{$ELEMENTDIVIDER !}\n{$OWNERDIVIDER ~}\nBEGIN\n"
                                        "  WORLD!out.NextName := WORLD!DATA!A~DATA!C.Value;\nEND.");
    EXPECT_EQ(run(text), lines({"vc"}));
}

TEST_F(ProgramTest, PropertiesOfEveryKind)
{
    const QString body = QStringLiteral(R"(
  PisB(WORLD\out.Simple);
  WORLD\h.Value := 'a';
  Pis(WORLD\h.Value);
  WORLD\h.AsFloat := 2;
  PisI(WORLD\h.AsInteger);
  c: CHAR := WORLD\h.AsChar;
  e: TElement := WORLD.ObjectModel;
  PisB(e <> NIL);
  s: STRING := WORLD\DATA\A.'Value';
  Pis(s);
  x: FLOAT := WORLD\DATA.Count;
  PisB(x = 3);)");
    EXPECT_EQ(run(program(body)), lines({"TRUE", "a", "2", "TRUE", "va", "TRUE"}));
}

TEST_F(ProgramTest, AssigningAnElementOfAnotherClassIsRefused)
{
    // WORLD\out is not a TStringEntity, so the assignment inside TRY fails and s keeps its NIL.
    // The last assignment shows that the refusal leaves s usable.
    const QString body = QStringLiteral(R"(
  s: TStringEntity := WORLD\DATA\A;
  s := NIL;
  PisB(s = NIL);
  TRY s := WORLD\out; END;
  PisB(s = NIL);
  e: TElement := WORLD\out;
  s := WORLD\DATA\B;
  Pis(s.Name);)");
    EXPECT_EQ(run(program(body)), lines({"TRUE", "TRUE", "B"}));
}

TEST_F(ProgramTest, ToolCallsWithArguments)
{
    // DATA starts with A, B and C; D, E and F make 6, and the loop's three elements make 9, since
    // equal names are accepted. Named arguments may come in another order, and a call with no
    // object before it goes to ACTIVEELEMENT.
    const QString body = QStringLiteral(R"(
  d: TElement := WORLD\DATA.CreateElement('TStringEntity', 'D');
  Pis(d.Name);
  WORLD\DATA.CreateElement(ElementName: 'E', NameOfClass: 'TStringEntity');
  WORLD\DATA.TCreateElement('TStringEntity', ElementName: "F");
  PisI(WORLD\DATA.Count);
  Pis(WORLD\DATA.FindElementByName('e').Name);
  ACTIVEELEMENT := WORLD\DATA;
  g: TElement := FindElementByName('B');
  PisB(g = ACTIVEELEMENT.FindElementByName('B'));
  FOR i := 1 TO 3 DO CreateElement('TStringEntity', 'X');
  PisI(Count);
  Pis(FindElementByName('X').Name);
  PisB(FindElementByName('Nic') = NIL);
  n: TElement := WORLD\DATA\A.FindOwnerByName('DATA');
  Pis(n.Name);)");
    EXPECT_EQ(run(program(body, {}, QStringLiteral("i: INTEGER;"))),
              lines({"D", "6", "E", "TRUE", "9", "X", "TRUE", "DATA"}));
    EXPECT_TRUE(runTimeErrors.empty());
}

TEST_F(ProgramTest, AToolArgumentOfAWrongTypeIsError3)
{
    EXPECT_EQ(run(program(QStringLiteral("WORLD\\DATA.CreateElement(5, 'x'); Pis('nedosaženo');"))),
              QStringList());
    EXPECT_EQ(runTimeErrors, std::vector<int>{re_TypeMismatch});
}

TEST_F(ProgramTest, AToolsOwnErrorLeavesTheRun)
{
    // A line-mode script called as a tool from a program: its error report
    // is the interpreter's own, and the program goes on.
    const QString body = QStringLiteral(R"(
  CommandLine(Line: 'WORLD.Nic.Name = ' + "'x'");
  Pis('dál');)");
    std::vector<int> lineModeErrors;
    SetScriptErrorSink(
        [&](const TCommandLine &, int code, const QString &) { lineModeErrors.push_back(code); });
    EXPECT_EQ(run(program(body)), lines({"dál"}));
    // The sink holds a reference to the local lineModeErrors, so it must be replaced before the
    // test returns.
    SetScriptErrorSink({});
    EXPECT_EQ(lineModeErrors, std::vector<int>{2});
}

} // namespace
} // namespace pluvo::test
