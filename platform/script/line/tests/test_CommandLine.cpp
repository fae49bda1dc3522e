// The line-mode interpreter: paths, values, assignments, variables,
// commands, tool calls and the numbered errors.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/script/line/e_ElementVar.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {

// An element with published methods of every argument and result kind.
class TMethodSample : public TOwnerEntity {
    PLUVO_CLASS(TMethodSample, TOwnerEntity)
public:
    QString Join(const QString &text, int number, double real) const
    {
        // The separators make each converted argument visible in one text: "a", 7 and 0.25 give
        // "a|7|0.25".
        return text + QLatin1Char('|') + QString::number(number) + QLatin1Char('|') + QString::number(real);
    }
    void Put(const QString &name, bool on)
    {
        putName = name;
        putOn = on;
    }
    // An empty sample answers null, so a script that goes on with a path after First() needs a
    // child added beforehand.
    TElement *First() { return GetCount() ? Get(0) : nullptr; }
    // Output parameters: the text before and after the first "|", the
    // count of parts answered.
    int Split(const QString &text, QString &before, QString &after) const
    {
        // "x|y|z" gives before "x", after "y|z" and the count 3. A text without a separator goes
        // whole into before, leaves after empty and counts 1; an empty text empties both and still
        // counts 1.
        before = text.section(QLatin1Char('|'), 0, 0);
        after = text.section(QLatin1Char('|'), 1);
        return int(text.count(QLatin1Char('|'))) + 1;
    }
    // Record the arguments of the last Put, so a test can check what the interpreter passed to a
    // method that answers nothing.
    QString putName;
    bool putOn = false;
};

PLUVO_DEFINE_CLASS(TMethodSample, TOwnerEntity, "test")

void TMethodSample::declareProperties(PropertyTable<TMethodSample> &t)
{
    // Publishing sits in the property declaration, so the methods become known together with the
    // class's property table; the table itself gets no entries. The second text is the name
    // scripts call.
    PublishMethod<Self>("TMethodSample", "Join", &Self::Join);
    PublishMethod<Self>("TMethodSample", "Put", &Self::Put);
    PublishMethod<Self>("TMethodSample", "First", &Self::First);
    PublishMethod<Self>("TMethodSample", "Split", &Self::Split);
}

namespace {

QString ref(const TElement *e)
{
    // Scripts see an element as its reference number in decimal text; this builds the expected
    // value for such comparisons.
    return QString::number(ElementHandles::refOf(e));
}

TElement *child(TEntity *entity, const char *name)
{
    return entity->FindElementName(QString::fromLatin1(name));
}

QString valueOf(TEntity *entity, const char *name)
{
    // The cast is unchecked: the child must exist and be a TStringEntity, otherwise the test reads
    // through a bad pointer.
    return static_cast<TStringEntity *>(child(entity, name))->Value();
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper alone, so after a failed open the calling test still
    // goes on. The file is closed when f leaves scope, before the script reads it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

using CommandLineTest = ScriptTest;

TEST_F(CommandLineTest, PathsAnswerNamesPropertiesChildrenAndConstants)
{
    struct Case {
        const char *line;
        QStringList expected;
    };
    // The rows rely on the fixture's model: DATA with the children A, B and C holding "va", "vb"
    // and "vc". ELEMENT stands for the children in turn and gives one result line for each, and
    // "|" puts several properties on that line with a blank between, as in "A va". Names are
    // matched without regard to case.
    const std::vector<Case> cases = {
        {"DATA.Name", {"DATA"}},
        {"data.a.Value", {"va"}},
        {"DATA.ELEMENT.Name", {"A", "B", "C"}},
        {"DATA.ELEMENT.Name|Value", {"A va", "B vb", "C vc"}},
        {"DATA.ELEMENT.Name | _ClassName", {"A TStringEntity", "B TStringEntity", "C TStringEntity"}},
        {"DATA.$A", {""}},
        {"DATA.FINDELEMENTBYNAME(b).Value", {"vb"}},
        {"DATA.FINDELEMENTBYCLASS(StringEntity).Name", {"A"}},
        {"DATA.FINDELEMENTBYPROPERTY(Value,vc).Name", {"C"}},
        {"DATA.FINDELEMENTBYPROPERTY(b).Name", {"B"}},
        {"WORLD.ObjectModel.Name", {"Object model"}},
        {"SELF.LocVar", {"False"}},
        {"\"  keeps blanks  \"", {"  keeps blanks  "}},
        {"'  trimmed  '", {"trimmed"}},
        {"DATA.Name = 'x' 'y'", {}}, // an assignment leaves no value of its own
        {"{2 + 3 * 4}", {"14"}},
        {"{}", {"0"}},
        {"5", {"0"}},   // a bare number is a child name, and there is no child "5"
        {"VAR", {"0"}}, // nothing named: the world's child without a name, none
    };
    for (const Case &c : cases) {
        // The row with an assignment is passed over, so DATA keeps its name for the rows and
        // checks that follow.
        if (QByteArray(c.line).contains('='))
            continue;
        EXPECT_EQ(line(QString::fromUtf8(c.line)), c.expected) << c.line;
    }
    // A path that ends at an element, not at a property, has the element's reference number as its
    // value.
    EXPECT_EQ(value(QStringLiteral("DATA")), ref(data));
    EXPECT_EQ(value(QStringLiteral("DATA.A")), ref(child(data, "A")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandLineTest, AssignmentsWriteProperties)
{
    // The second and third lines carry an "=" or a lone apostrophe inside double quotes, where
    // neither may split the line or open a text. The last line writes through ELEMENT, so a single
    // assignment renames the three children.
    run(QStringLiteral("DATA.A.Value = 'nové'\n"
                       "DATA.B.Value = \"a = b\"\n"
                       "DATA.C.Value=\"'=\"\n"
                       "DATA.ELEMENT.Name = 'X'"));
    EXPECT_TRUE(errors.empty());
    QStringList names;
    for (TElement *e : data->Children())
        names << e->GetName();
    EXPECT_EQ(names, QStringList({"X", "X", "X"}));
    // Read by index, because after the last line the three children share the name X and a search
    // by name could not tell them apart.
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(0))->Value(), QStringLiteral("nové"));
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(1))->Value(), QStringLiteral("a = b"));
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(2))->Value(), QStringLiteral("'="));
}

// A number with a decimal point on the right of an assignment or as an
// argument is the number (a whole number stays a child's name).
TEST_F(CommandLineTest, DecimalNumbersWithoutQuotesAreConstants)
{
    // The three values are deliberately unquoted. The decimal point is what makes 0.05 a constant;
    // a bare 5 would be looked up as a child's name.
    run(QStringLiteral("DATA.A.Value = 0.05\n"
                       "DATA.B.Value = -12.5\n"
                       "r:FLOAT = 2.75"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("0.05"));
    EXPECT_EQ(valueOf(data, "B"), QStringLiteral("-12.5"));
    // Compared as a number, since a real variable need not print its value as it was typed.
    EXPECT_EQ(value(QStringLiteral("r")).toDouble(), 2.75);
}

// Published methods with arguments: texts, whole numbers, reals and
// Booleans converted from the arguments' values; a value answered is the
// line's value, an element answered goes on as the path.
TEST_F(CommandLineTest, PublishedMethodsAreCalledWithTheirArguments)
{
    auto *sample = new TMethodSample;
    sample->SetName(QStringLiteral("M"));
    data->AddElement(sample);
    auto *first = new TStringEntity;
    first->SetName(QStringLiteral("prvni"));
    sample->AddElement(first);
    // Covers the conversions in one run: 'True' to a Boolean, '7' and '-3' to whole numbers, 0.25
    // and '1,5' to reals, the latter with a decimal comma that comes back as 1.5. First() answers
    // an element, so .Name continues from it, and the lower-case join finds the method published
    // as Join.
    run(QStringLiteral("DATA.M.Put('bod', 'True')\n"
                       "DATA.A.Value = DATA.M.Join('a', '7', 0.25)\n"
                       "DATA.B.Value = DATA.M.First().Name\n"
                       "t:STRING = DATA.M.join(DATA.C.Value, '-3', '1,5')"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sample->putName, QStringLiteral("bod"));
    EXPECT_TRUE(sample->putOn);
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("a|7|0.25"));
    EXPECT_EQ(valueOf(data, "B"), QStringLiteral("prvni"));
    EXPECT_EQ(value(QStringLiteral("t")), QStringLiteral("vc|-3|1.5"));

    // A wrong number of arguments ends the run with a message naming the
    // method.
    run(QStringLiteral("DATA.M.Join('a')\n"
                       "DATA.A.Value = 'not reached'"));
    // An ASSERT and not an EXPECT, because the next checks index errors[0], which must exist.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 2);
    // Only the end is compared, as the message begins with the position in the script. Join
    // declares three parameters and the call passes one.
    EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral("Metoda Join třídy TMethodSample má 3 parametrů, volána s 1")))
        << errors[0].text.toStdString();
    // Still the result of the first run, which shows that the assignment after the failed call was
    // not carried out.
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("a|7|0.25"));
}

// Output parameters take variables: the method reads what they hold and
// leaves its values in them; anything but a variable ends the run.
TEST_F(CommandLineTest, PublishedMethodsWriteTheirOutputParametersIntoVariables)
{
    auto *sample = new TMethodSample;
    sample->SetName(QStringLiteral("M"));
    data->AddElement(sample);
    // c and d start with texts of their own, so that an output left unwritten would be noticed:
    // splitting the empty text must overwrite both with nothing. n takes the method's answer, 3
    // parts for 'x|y|z'.
    run(QStringLiteral("a:STRING = 'old'\n"
                       "b:STRING\n"
                       "n:STRING = DATA.M.Split('x|y|z', a, b)\n"
                       "c:STRING = 'c'\n"
                       "d:STRING = 'd'\n"
                       "DATA.M.Split('', c, d)"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(value(QStringLiteral("a")), QStringLiteral("x"));
    EXPECT_EQ(value(QStringLiteral("b")), QStringLiteral("y|z"));
    EXPECT_EQ(value(QStringLiteral("n")), QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("c")), QString()) << "an empty value is written too";
    EXPECT_EQ(value(QStringLiteral("d")), QString());

    // One row puts a constant in the place of the first output, the other a property in the place
    // of the second. In the second row a is a proper variable, yet it must keep "a0": the outputs
    // are checked before anything is written.
    const char *const notVariables[] = {"DATA.M.Split('x|y', 'konst', b)", "DATA.M.Split('x|y', a, DATA.A.Value)"};
    for (const char *line : notVariables) {
        SCOPED_TRACE(line);
        errors.clear();
        // Declaring a and b again with the same type is allowed and gives them known contents for
        // each row.
        run(QStringLiteral("a:STRING = 'a0'\nb:STRING = 'b0'\n") + QString::fromLatin1(line));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].text.contains(QStringLiteral("metody Split musí být proměnná"))) << errors[0].text.toStdString();
        EXPECT_EQ(value(QStringLiteral("a")), QStringLiteral("a0")) << "nothing written";
        EXPECT_EQ(value(QStringLiteral("b")), QStringLiteral("b0"));
    }
    // The property offered as an output parameter was refused, so it holds the fixture's value.
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("va"));
}

TEST_F(CommandLineTest, VariablesAreDeclaredTypedAndKept)
{
    // The quoted '5' is a constant, while the bare 5 names a child that does not exist, so y
    // becomes 0. The last line declares x a second time with the same type and no value, which
    // must leave its 5 in place.
    run(QStringLiteral("x:INTEGER = '5'\n"
                       "y:integer = 5\n"
                       "s:STRING = DATA.A.Value\n"
                       "e:TEntity = DATA\n"
                       "f:TEntity\n"
                       "f = DATA.B\n"
                       "b:BOOLEAN = 'TRUE'\n"
                       "x:INTEGER"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(value(QStringLiteral("x")), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("y")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("s")), QStringLiteral("va"));
    EXPECT_EQ(value(QStringLiteral("e.Name")), QStringLiteral("DATA"));
    EXPECT_EQ(value(QStringLiteral("E.A.Value")), QStringLiteral("va"));
    EXPECT_EQ(value(QStringLiteral("f.Value")), QStringLiteral("vb"));
    EXPECT_EQ(value(QStringLiteral("b")), QStringLiteral("true"));
    // An element variable's value is its element's reference number.
    EXPECT_EQ(value(QStringLiteral("e")), ref(data));
    auto *vars = cmd->Vars();
    EXPECT_EQ(vars->GetName(), QStringLiteral("VAR:"));
    // The variables are x, y, s, e, f and b; the repeated declaration of x adds no seventh.
    EXPECT_EQ(vars->GetCount(), 6);
    EXPECT_EQ(vars->FindElementName(QStringLiteral("E"))->ClassName(), QStringLiteral("TElementVar"));
}

// Every kind of value read from a property into a variable of each type:
// an empty text stays empty in a STRING (it is no child's name), and the
// number variables read it as 0.
TEST_F(CommandLineTest, ValuesOfEveryKindConvertIntoEachVariableType)
{
    // One child per kind of element is made here. Most keep the value they are created with, so
    // the table below also pins down those initial values; Nula and Logicke are set explicitly.
    run(QStringLiteral("DATA.CREATEELEMENT(TStringElement, Prazdny)\n"
                       "DATA.CREATEELEMENT(TStringElement, Nula)\n"
                       "DATA.Nula.Value = '0'\n"
                       "DATA.CREATEELEMENT(TIntegerElement, Cele)\n"
                       "DATA.CREATEELEMENT(TFloatElement, Realne)\n"
                       "DATA.CREATEELEMENT(TBooleanElement, Logicke)\n"
                       "DATA.Logicke.Value = 'TRUE'\n"
                       "DATA.CREATEELEMENT(TElementVar, Ukazatel)"));
    ASSERT_TRUE(errors.empty());
    struct Case {
        const char *source;
        const char *asString, *asInteger, *asReal;
    };
    // Each source is read into a STRING, an INTEGER and a FLOAT variable. The first two rows
    // differ only in the text column: an empty text and the text "0" read alike as numbers but
    // must stay apart as texts.
    const Case cases[] = {
        {"DATA.Prazdny.Value", "", "0", "0"},
        {"DATA.Nula.Value", "0", "0", "0"},
        {"DATA.Cele.Value", "0", "0", "0"},
        {"DATA.Realne.Value", "0", "0", "0"},
        {"DATA.Logicke.Value", "True", "0", "0"}, // a text that is no number reads 0
        {"DATA.Ukazatel._Element", "0", "0", "0"}, // no element: reference 0
        {"DATA.Name", "DATA", "0", "0"},
        {"DATA.Zadny", "0", "0", "0"}, // neither property nor child: no element
    };
    for (const Case &c : cases) {
        // s, i and r are declared anew on every pass; the types stay the same, so this is a plain
        // assignment after the first pass and not a redeclaration error.
        const QString source = QString::fromUtf8(c.source);
        run(QStringLiteral("s:STRING = ") + source + QStringLiteral("\ni:INTEGER = ") + source +
            QStringLiteral("\nr:FLOAT = ") + source);
        EXPECT_TRUE(errors.empty()) << c.source;
        EXPECT_EQ(value(QStringLiteral("s")), QString::fromUtf8(c.asString)) << c.source;
        EXPECT_EQ(value(QStringLiteral("i")), QString::fromUtf8(c.asInteger))
            << c.source << " " << value(QStringLiteral("i")).toStdString();
        // A real variable writes its value in the exponent form.
        bool real = false;
        EXPECT_EQ(value(QStringLiteral("r")).trimmed().toDouble(&real), QString::fromUtf8(c.asReal).toDouble())
            << c.source << " " << value(QStringLiteral("r")).toStdString();
        EXPECT_TRUE(real) << c.source;
        // The same value tested and concatenated reads alike.
        EXPECT_EQ(line(QStringLiteral("{'' + s}")), QStringList{QString::fromUtf8(c.asString)}) << c.source;
    }
    // A child still answers its reference where the entity has it by name.
    EXPECT_EQ(value(QStringLiteral("DATA.Prazdny")), ref(child(data, "Prazdny")));
}

TEST_F(CommandLineTest, DeclarationErrorsEndTheRun)
{
    // Redeclaring x is permitted only with its old type. The change to STRING raises an exception
    // that ends the run, so the third line must leave no trace.
    run(QStringLiteral("x:INTEGER\n"
                       "x:STRING\n"
                       "DATA.A.Value = 'not reached'"));
    ASSERT_EQ(errorCodes(), std::vector<int>{2});
    EXPECT_TRUE(
        errors[0].text.contains(QStringLiteral("Chybná definice proměnné redeklarace jiného typu: STRING")));
    // Lines are counted from 1: the faulty declaration is the second.
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("va"));

    errors.clear();
    // A separate run with its own error list, for a type name that the interpreter does not know.
    run(QStringLiteral("z:BYTE"));
    ASSERT_EQ(errorCodes(), std::vector<int>{2});
    EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral("Chybná definice proměnné- Neznámý typ: BYTE")));
}

TEST_F(CommandLineTest, ActiveElementChangesWhereRelativePathsStart)
{
    // With DATA active, A.Value means DATA.A.Value. WORLD can still be named from there, and once
    // it is active again the path has to begin with DATA.
    run(QStringLiteral("ACTIVEELEMENT = DATA\n"
                       "A.Value = 'relative'\n"
                       "ACTIVEELEMENT = WORLD\n"
                       "DATA.B.Value = 'absolute'"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("relative"));
    EXPECT_EQ(valueOf(data, "B"), QStringLiteral("absolute"));
    EXPECT_EQ(cmd->ActiveElement(), world);
}

TEST_F(CommandLineTest, NumberedErrorsAreReportedAndTheRunGoesOn)
{
    struct Case {
        const char *line;
        int code;
        const char *text;
    };
    // Each row is a whole script line with the code and complete text it must report. The last
    // texts repeat the line itself, so a change to a line has to be made in its text as well.
    const std::vector<Case> cases = {
        {"ACTIVEELEMENT", 3, "Chyba .. nastavení aktivního elementu: ACTIVEELEMENT"},
        {"ACTIVEELEMENT = DATA.ELEMENT.Name", 4,
         "Chyba .. jako aktivní element nelze přiřadit seznam (klíčové slovo ELEMENT nahraďte názvem "
         "property): ACTIVEELEMENT = DATA.ELEMENT.Name"},
        {"ACTIVEELEMENT = DATA.Nic", 5, "Chyba .. Nemohu nalézt objekt Nic"},
        {"n.ELEMENT.Name = 'x'", 7,
         "Chyba .. Základ seznamu na levé straně není entita (nebo je objekt poškozen) : n.ELEMENT.Name = "
         "'x'"},
        {"n = WORLD", 8, "Proměnná na levé straně není element: n = WORLD"},
        {"WORLD = 'x'", 9, "Chyba .. Chybný objekt nebo properta na levé straně výrazu : WORLD = 'x'"},
    };
    // n is declared as an INTEGER on the first line, which makes it neither an entity for the row
    // with code 7 nor an element variable for the row with code 8.
    QString script = QStringLiteral("n:INTEGER\n");
    for (const Case &c : cases)
        script += QString::fromUtf8(c.line) + QLatin1Char('\n');
    // Placed after the faulty lines, so it takes effect only if none of them ended the run.
    script += QStringLiteral("DATA.A.Value = 'reached'");
    run(script);
    ASSERT_EQ(errors.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(errors[i].code, cases[i].code) << cases[i].line;
        EXPECT_EQ(errors[i].text, QString::fromUtf8(cases[i].text));
        EXPECT_EQ(errors[i].line, int(i) + 2);
    }
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("reached"));
}

TEST_F(CommandLineTest, AnExceptionIsReportedOnceWithFileAndLine)
{
    run(QStringLiteral("DATA.A.Value = 'first'\n"
                       "DATA.Nic.Value = 'x'\n"
                       "DATA.B.Value = 'not reached'"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 2);
    // The whole text is compared, including the line breaks "\r\n" and "\r\r\n" around the quoted
    // script line. The place for the file name stays empty and the number is that of the second
    // line.
    EXPECT_EQ(errors[0].text, QStringLiteral("Soubor , řádek.č.2:\r\n\"DATA.Nic.Value = 'x'\"\r\r\n"
                                             "Chyba: Nemohu nalézt element Nic"));
    // What ran before the exception stays done; the run is not rolled back.
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("first"));
    EXPECT_EQ(valueOf(data, "B"), QStringLiteral("vb"));
    // The next run starts clean: the failed line is not taken for a line.
    EXPECT_TRUE(cmd->Line().isEmpty());
}

TEST_F(CommandLineTest, DdeModeTurnsErrorsIntoResultLines)
{
    // In this mode errors are put among the result lines as "ERROR", the code and the text, so the
    // missing file gives a line where other runs give a report.
    cmd->SetByDDE(true);
    cmd->SetFileName(QStringLiteral("/nikde/neni.qex"));
    cmd->DoIt();
    EXPECT_EQ(cmd->ResultLines(),
              QStringList{QStringLiteral("ERROR 1: Skriptový soubor /nikde/neni.qex nenalezen !")});
    // The same holds for a single line: its value is then the error text.
    EXPECT_EQ(value(QStringLiteral("ACTIVEELEMENT")),
              QStringLiteral("ERROR 3: Chyba .. nastavení aktivního elementu: ACTIVEELEMENT"));
    // Neither the error reports nor the message boxes of the host receive anything in this mode.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(CommandLineTest, ResultLinesWithoutDuplicatesAreSorted)
{
    // Gives A and C the same value, with B's value between them in child order but ahead of them
    // in sorted order, so that removing duplicates and sorting can both be seen.
    run(QStringLiteral("DATA.C.Value = 'va'\nDATA.B.Value = 'Aa'"));
    cmd->SetResultLinesNoDuplicates(true);
    EXPECT_EQ(line(QStringLiteral("DATA.ELEMENT.Value")), QStringList({"Aa", "va"}));
    cmd->SetResultLinesNoDuplicates(false);
    // With the setting off, the result is back in child order A, B, C and the repeated "va" is
    // kept.
    EXPECT_EQ(line(QStringLiteral("DATA.ELEMENT.Value")), QStringList({"va", "Aa", "va"}));
}

TEST_F(CommandLineTest, CommandsCreateFindAndFree)
{
    // x is made without an owner and enters DATA through NextElement. y names its class without
    // the leading T and gives no element name, so it ends up called StringEntity. FREE then
    // removes B, which leaves A, C, D and E.
    run(QStringLiteral("x:TEntity = CREATE(TStringEntity, D)\n"
                       "y:TEntity = CREATE(StringEntity)\n"
                       "DATA.NextElement = x\n"
                       "DATA.CREATEELEMENT(TStringEntity, E)\n"
                       "DATA.B.FREE()\n"
                       "WORLD.MainTool.CREATETOOL(TCreate, maker)"));
    EXPECT_TRUE(errors.empty());
    QStringList names;
    for (TElement *e : data->Children())
        names << e->GetName();
    EXPECT_EQ(names, QStringList({"A", "C", "D", "E"}));
    EXPECT_EQ(value(QStringLiteral("y.Name")), QStringLiteral("StringEntity"));
    // DATA is the one owner; the variable x refers to the element without being counted.
    EXPECT_EQ(value(QStringLiteral("x.OwnersCount")), QStringLiteral("1"));
    EXPECT_EQ(mainTool->GetToolByName(QStringLiteral("maker"))->ClassName(), QStringLiteral("TCreate"));
    // y was not added to any container, so the test deletes it itself. The pointer is fetched from
    // the variable while the interpreter still holds it.
    delete static_cast<TElementVar *>(cmd->Vars()->FindElementName(QStringLiteral("Y")))->GetAsPointer();
}

// A line that only runs a command on an entity names no child: its value
// is 0 whatever the entity's children are called, so that a loop of such
// lines does not search all the children on every pass.
TEST_F(CommandLineTest, ABarePathNamesNoChild)
{
    // The second pass adds a child without a name, because a search for the empty name could find
    // it and answer its reference in place of 0.
    for (const bool unnamedChild : {false, true}) {
        if (unnamedChild)
            data->AddElement(new TStringEntity);
        // The command creates a child E, yet the line's value is not that element's reference
        // number.
        EXPECT_EQ(line(QStringLiteral("DATA.CREATEELEMENT(TStringEntity, E)")), QStringList{"0"}) << unnamedChild;
        EXPECT_EQ(line(QStringLiteral("DATA.")), QStringList{"0"}) << unnamedChild;
    }
    // Each pass made another E. Path and direct search must agree on the same one.
    EXPECT_EQ(value(QStringLiteral("DATA.E")), QString::number(ElementHandles::refOf(data->FindElementName("E"))));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandLineTest, CommandRequirementsRaise)
{
    struct Case {
        const char *line;
        const char *text;
    };
    // Positions in the texts count characters from 1: in DATA.DOIT() the "(" is the 10th
    // character, in DATA.CREATETOOL(TTool, t) the 16th, and in DATA.FINDELEMENTBYNAME(a)'x' the
    // ")" is the 25th. Class names given without a T are reported with it. The FREE and FREEALL
    // rows near the end must be refused without effect, since later rows still use the same world.
    const std::vector<Case> cases = {
        {"DATA.A.Value.FREEALL()", "Nemohu nalézt element Value"},
        {"n.FREEALL()", "Objekt na pozici 10 není Entita"},
        {"DATA.DOIT()", "Objekt na pozici 10 není Tool"},
        {"DATA.CREATETOOL(TTool, t)", "Objekt na pozici 16 není Technology"},
        {"x = CREATE(Nesmysl, a)", "Pluvo nenašel třídu TNesmysl"},
        {"DATA.FINDELEMENTBYCLASS(Nesmysl)", "Pluvo nenašel třídu TNesmysl"},
        {"DATA.Nesmysl(1)", "chybná funkce: TNESMYSL"},
        {"DATA.Entity(1)", "chybná funkce: TENTITY"},
        {"DATA.FINDELEMENTBYNAME(a)'x'", "Syntaktická chyba - na pozici 25 očekávám \".\" nebo nic"},
        {"WORLD.FREE()", "Element TWorld nelze uvolnit: patří programu"},
        {"WORLD.ObjectModel.FREE()", "Element Object model nelze uvolnit: patří programu"},
        {"SELF.FREE()", "nelze uvolnit: běží v něm skript"},
        {"WORLD.FREEALL()", "Element TWorld nelze uvolnit: patří programu"},
    };
    // Needed by the row n.FREEALL(), which must meet a variable that exists but is no entity.
    run(QStringLiteral("n:INTEGER"));
    for (const Case &c : cases) {
        // The reports are emptied for each row, as the check below expects exactly one code.
        errors.clear();
        line(QString::fromUtf8(c.line));
        ASSERT_EQ(errorCodes(), std::vector<int>{2}) << c.line;
        EXPECT_TRUE(errors[0].text.endsWith(QString::fromUtf8(c.text))) << errors[0].text.toStdString();
    }
}

TEST_F(CommandLineTest, AMissingParenthesisStillRunsTheCommand)
{
    line(QStringLiteral("DATA.B.FREE("));
    // Two children are left out of A, B and C: B was freed although the line is also reported as
    // faulty.
    EXPECT_EQ(data->GetCount(), 2);
    ASSERT_EQ(errorCodes(), std::vector<int>{2});
    EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral("Syntaktická chyba - na pozici 12 očekávám  \")\"")));
}

TEST_F(CommandLineTest, FreeTakesAnElementOutOfEveryContainer)
{
    // A named entity keeps no list of its owners: both holders must let go.
    auto *plain = new TNameEntity;
    plain->SetName(QStringLiteral("P"));
    data->AddElement(plain);
    // P now hangs under DATA and under A. FREE must bring DATA from 4 children back to 3 and A
    // from 1 to 0; a holder that was missed would keep a pointer to a freed element.
    static_cast<TEntity *>(child(data, "A"))->AddElement(plain);
    line(QStringLiteral("DATA.P.FREE()"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(data->GetCount(), 3);
    EXPECT_EQ(static_cast<TEntity *>(child(data, "A"))->GetCount(), 0);

    line(QStringLiteral("DATA.FREEALL()"));
    EXPECT_EQ(data->GetCount(), 0);
}

TEST_F(CommandLineTest, ToolCallsPassArgumentsByPositionAndByName)
{
    // Positional arguments are evaluated: texts are quoted, a bare name is
    // a path (DATA is the reference number of the child DATA). A tool named
    // like a command is called with its "T": CreateElement(...) would be
    // the command CREATEELEMENT, whose arguments are plain texts.
    run(QStringLiteral("d:TEntity = DATA.TCreateElement('TStringEntity', 'D')\n"
                       "f:TEntity = DATA.TFindElementByName(ElementName:'c')\n"
                       "g:TEntity = DATA.FINDELEMENTBYNAME(a).FindOwnerByName('DATA')\n"
                       "x:TEntity = CREATE(TStringEntity, X)\n"
                       "DATA.AddElement(x)"));
    EXPECT_TRUE(errors.empty());
    // The tool's Output becomes the value of the call, so d refers to the new element itself.
    EXPECT_EQ(value(QStringLiteral("d.Name")), QStringLiteral("D"));
    // The parameter is passed by its name, and the search for 'c' finds C regardless of case.
    EXPECT_EQ(value(QStringLiteral("f.Name")), QStringLiteral("C"));
    // The element found by the command becomes the Input of the tool called after the dot, so the
    // search for an owner starts at A.
    EXPECT_EQ(value(QStringLiteral("g.Name")), QStringLiteral("DATA"));
    // A, B and C, the D made by TCreateElement and the X added by AddElement; the two searches add
    // nothing.
    EXPECT_EQ(data->GetCount(), 5);
    EXPECT_EQ(data->Get(4)->GetName(), QStringLiteral("X"));
}

// Quoted text means the same to every reader of a line: an "=", ",", "(",
// ")" or "//" inside any quoted run (not only the first one) neither splits
// the line, nor ends an argument, nor begins a comment.
TEST_F(CommandLineTest, QuotedRunsAreOpaqueToEveryScanner)
{
    // TCat joins its arguments, so a text cut at the wrong character would show in the result. In
    // the third row the blank after x belongs to the quoted text and must survive, giving "x
    // ab(c". The last row hides a comma in a quoted text inside braces.
    const std::pair<const char *, const char *> cases[] = {
        {"TCat('a', 'b=c')", "ab=c"},           {"TCat('a', 'b,c', \"d)e\")", "ab,cd)e"},
        {"TCat(\"x \", 'a', 'b(c')", "x ab(c"}, {"TCat('a', '//b')", "a//b"},
        {"TCat({'a' + ',b'}, 'c')", "a,bc"},
    };
    for (const auto &[text, expected] : cases) {
        // Keeps the rows apart, so a report is charged to the line that caused it.
        errors.clear();
        EXPECT_EQ(value(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
        EXPECT_TRUE(errors.empty()) << text;
    }
    // An assignment splits at its first "=" outside quotes, a comment
    // begins at the first "//" outside quotes.
    run(QStringLiteral("DATA.A.Value = TCat('x', 'y=z') // 'x=y'"));
    EXPECT_TRUE(errors.empty());
    // The "=" inside the argument did not split the line a second time, and nothing of the
    // trailing comment, which holds an "=" of its own, got into the value.
    EXPECT_EQ(value(QStringLiteral("DATA.A.Value")), QStringLiteral("xy=z"));
}

TEST_F(CommandLineTest, ScriptFilesRunFromTheProgramFolder)
{
    QTemporaryDir dir;
    // The scripts below name their files without a folder; this setting is where they are looked
    // for.
    SetProgramFolder(dir.path());
    // The two files differ on purpose: one line ends in CR LF, the other in LF alone with an
    // accented letter in UTF-8.
    writeFile(dir.filePath(QStringLiteral("sdilene.qex")), QStringLiteral("v:STRING = 'ze souboru'\r\n"));
    writeFile(dir.filePath(QStringLiteral("zapis.qex")), QStringLiteral("DATA.A.Value = 'zapsáno'\n"));
    // Three ways to run a file: the command CALL with a bare name, INCLUDE with a quoted one, and
    // the interpreter called as a tool, whose positional arguments are the file name and the
    // directory.
    run(QStringLiteral("CALL(sdilene.qex)\n"
                       "INCLUDE('sdilene.qex')\n"
                       "CommandLine('zapis.qex', '%1')")
            .arg(dir.path()));
    // The folder is a program-wide setting, so it is put back before the temporary folder
    // disappears and later tests run.
    SetProgramFolder(QString());
    EXPECT_TRUE(errors.empty());
    // INCLUDE shares the variables; CALL does not.
    EXPECT_EQ(value(QStringLiteral("v")), QStringLiteral("ze souboru"));
    EXPECT_EQ(cmd->Vars()->GetCount(), 1);
    // The file run through the tool worked on the same world as the calling script.
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("zapsáno"));
}

TEST_F(CommandLineTest, FileNameAndDirectoryRules)
{
    cmd->SetActualDirectory(QStringLiteral("C:\\Data"));
    // The setter adds the closing backslash, so a file name can be appended directly.
    EXPECT_EQ(cmd->ActualDirectory(), QStringLiteral("C:\\Data\\"));
    // A line and a following line are set first to give SetFileName something to discard: naming a
    // file drops the lines held so far.
    cmd->SetLine(QStringLiteral("x"));
    cmd->SetNextLine(QStringLiteral("y"));
    cmd->SetFileName(QStringLiteral("a.qex"));
    EXPECT_TRUE(cmd->Line().isEmpty());
    EXPECT_TRUE(cmd->Lines().isEmpty());
    // These positions are the order of arguments in CommandLine('file', 'directory'). A position
    // past the last parameter answers an empty name.
    EXPECT_EQ(cmd->NumberToPropertyName(0), QStringLiteral("FileName"));
    EXPECT_EQ(cmd->NumberToPropertyName(1), QStringLiteral("ActualDirectory"));
    EXPECT_TRUE(cmd->NumberToPropertyName(2).isEmpty());
}

TEST_F(CommandLineTest, EvaluateLineAnswersTheElementOfTheNumber)
{
    EXPECT_EQ(EvaluateLineToElement(QStringLiteral("DATA")), data);
    EXPECT_EQ(EvaluateLineToEntity(QStringLiteral("DATA.A")), child(data, "A"));
    // The value of this path is the text "va", which is no reference number, so no entity comes
    // back.
    EXPECT_EQ(EvaluateLineToEntity(QStringLiteral("DATA.A.Value")), nullptr);
}

TEST_F(CommandLineTest, SmartModeRunsOneLinePerMessageWithoutFlowControl)
{
    cmd->SetSmartMode(true);
    // The empty line must do no harm, and the condition 1 = 2 is false: if IF opened a block here,
    // the line after it would be skipped and B would keep "vb".
    cmd->SetLines({QStringLiteral("DATA.A.Value = '1'"), QString(), QStringLiteral("IF 1 = 2 THEN"),
                   QStringLiteral("DATA.B.Value = '2'")});
    // DoIt merely starts the run and returns. Until messages are pumped the interpreter is busy
    // and A is unchanged, as the checks before pump() show.
    cmd->DoIt();
    EXPECT_TRUE(cmd->Busy());
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("va"));
    pump();
    EXPECT_FALSE(cmd->Busy());
    EXPECT_EQ(valueOf(data, "A"), QStringLiteral("1"));
    EXPECT_EQ(valueOf(data, "B"), QStringLiteral("2"));
    // The run is reported to the main tool as done once, not once for each of its four lines.
    EXPECT_EQ(mainTool->DoneCount(), 1);
    // The IF line ran as an ordinary line: a value, not a block.
    EXPECT_TRUE(errors.empty());
}

TEST_F(CommandLineTest, CloseAsksTheMainToolToQuit)
{
    line(QStringLiteral("CLOSE()"));
    // Messages are run before the check, so a request that travels through the queue has arrived
    // by then.
    pump();
    EXPECT_TRUE(mainTool->QuitRequested());
}

// Reported as the interpreter's errors are (not only in a message box), so
// that a run counts it.
TEST_F(CommandLineTest, UnknownClassOfCreateVarIsAReportedError)
{
    // Calls the method directly, without a script line around it. An unknown class answers null
    // besides being reported, so a caller must be ready for null.
    EXPECT_EQ(cmd->OnlyCreateElement(QStringLiteral("TNic"), QStringLiteral("x")), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 6);
    // Only the first line of the text is fixed here; what follows the line break is left open.
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Neregistrovaná třída TNic\r\n")));
    EXPECT_TRUE(host.messages().isEmpty());
}

} // namespace
} // namespace pluvo::test
