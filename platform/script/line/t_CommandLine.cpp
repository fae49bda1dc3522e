/*
 * Runs script lines singly, from a list or from a file, and turns them into reads and assignments
 * on the element model. DoIt picks the source; RunLines passes each non-empty line through
 * CheckFlow and then ExecuteLine, while smart mode runs one line per posted message. ExecuteLine
 * compiles the two sides of a line into m_leftSide and m_rightSide, then either turns the left one
 * into result lines or hands both to assign. The line text and number are shared state that error
 * reports read, so they must be set before a line runs.
 */
#include "platform/script/line/t_CommandLine.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/line/ScriptText.h"
#include "platform/script/line/e_ElementVar.h"

#include <QFileInfo>

namespace pluvo {

using script::trimBlanks;

namespace {

// One sink serves all interpreters of the program. As a function-local static it exists before its
// first use, whatever the order of static initialisation.
ScriptErrorSink &errorSink()
{
    static ScriptErrorSink sink;
    return sink;
}

// A collection field made on first use: a new entity of the class, named,
// added as a child of the interpreter.
template <typename T> TEntity *collection(TEntity &owner, ChildField<TEntity> &field, const char *name)
{
    if (!field) {
        auto *c = new T;
        c->SetName(QString::fromUtf8(name));
        field.replace(owner, c);
    }
    return field;
}

// Splits a line at its first "=" outside quoted runs.
bool splitAssignment(const QString &line, QString &left, QString &right)
{
    // Quoted runs are stepped over whole: Find("a=b").Name = c splits at the second "=", because
    // the first lies inside quotes.
    script::QuotedCursor cursor(line);
    const qsizetype at =
        cursor.find([](QChar c, QChar) { return c == QLatin1Char('='); }) ? cursor.pos() : -1;
    if (at < 0) {
        left = trimBlanks(line);
        right.clear();
        return false;
    }
    // "Name=" also answers true, with an empty right side, so the answer and not the right text
    // tells an assignment from a read.
    left = trimBlanks(QStringView(line).left(at));
    right = trimBlanks(QStringView(line).mid(at + 1));
    return true;
}

} // namespace

void SetScriptErrorSink(ScriptErrorSink sink)
{
    errorSink() = std::move(sink);
}

ScriptErrorSink CurrentScriptErrorSink()
{
    return errorSink();
}

PLUVO_DEFINE_CLASS(TCommandLine, TTool, "t_CommandLine")

void TCommandLine::declareProperties(PropertyTable<TCommandLine> &t)
{
    t.add("Line", &Self::Line, &Self::SetLine);
    t.writeOnly("NextLine", &Self::SetNextLine);
    t.add("ActualDirectory", &Self::ActualDirectory, &Self::SetActualDirectory);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Vars", &Self::VarsProp, &Self::SetVars);
    t.readOnly("LocalVars", &Self::LocalVarsProp);
    t.add("LocVar", &Self::LocVar, &Self::SetLocVar);
    t.add("Functions", &Self::FunctionsProp, &Self::SetFunctions);
    t.readOnly("FlowInfos", &Self::FlowInfosProp);
    t.add("ActualVar", &Self::ActualVar, &Self::SetActualVar);
    t.add("ActualFunction", &Self::ActualFunction, &Self::SetActualFunction);
    t.readOnly("LastFlowInfo", &Self::LastFlowInfo);
    t.add("ByDDE", &Self::ByDDE, &Self::SetByDDE);
    t.add("SmartMode", &Self::SmartMode, &Self::SetSmartMode);
    t.add("Iteration", &Self::Iteration, &Self::SetIteration);
    t.readOnly("IterationCopies", &Self::IterationCopiesProp);
    t.readOnly("LastIterationCopy", &Self::LastIterationCopyProp);
    // The first result line (reading) or one more (writing); callers below
    // the script language read a path's element number through it.
    t.add("ResultLine", &Self::ResultLine, &Self::SetResultLine).stored(false);
}

TCommandLine::TCommandLine()
{
    m_activeElement = World();
}

TCommandLine::~TCommandLine() = default;

// ------------------------------------------------------------ properties

void TCommandLine::SetActualDirectory(const QString &folder)
{
    // DoIt joins folder and file name without adding a separator, so the stored folder has to end
    // with one.
    QString path = folder;
    AddTrailingBackslash(path);
    m_actualDirectory = path;
}

void TCommandLine::SetFileName(const QString &name)
{
    // DoIt prefers Line and Lines to the file; left filled, they would run in place of the newly
    // named file.
    m_line.clear();
    m_lines.clear();
    m_fileName = name;
}

void TCommandLine::SetLines(const QStringList &lines)
{
    // A leftover Line would win over the new list in DoIt.
    m_lines = lines;
    m_line.clear();
}

TEntity *TCommandLine::Vars()
{
    return collection<TSortedEntity>(*this, m_vars, "VAR:");
}

void TCommandLine::SetVars(TEntity *vars)
{
    m_vars.exchange(*this, vars);
}

TEntity *TCommandLine::LocalVars()
{
    return collection<TOwnerEntity>(*this, m_localVars, "LOCVAR:");
}

TEntity *TCommandLine::Functions()
{
    // A borrowed list comes first. It is held weakly, so once it is freed this interpreter falls
    // back to a list of its own.
    if (TEntity *callers = m_callersFunctions.get())
        return callers;
    return collection<TSortedEntity>(*this, m_functions, "FUNC:");
}

void TCommandLine::SetFunctions(TEntity *functions)
{
    // Owning a list that already holds this interpreter would close an ownership cycle. Such a
    // list goes to the weak reference and m_functions is emptied; any other list goes the opposite
    // way, so the two fields are not both set by this call.
    const bool holdsThis = functions && IsSelfOrOwnerOf(functions, this);
    m_callersFunctions = holdsThis ? functions : nullptr;
    m_functions.exchange(*this, holdsThis ? nullptr : functions);
}

TEntity *TCommandLine::functionList() const
{
    // The same order of choice as in Functions(), but the answer may be none, which callers have
    // to test.
    if (TEntity *callers = m_callersFunctions.get())
        return callers;
    return m_functions.get();
}

TEntity *TCommandLine::FlowInfos()
{
    return collection<TTypedOwnerEntity<TFlowInfo>>(*this, m_flowInfos, "Flow_Infos");
}

TEntity *TCommandLine::IterationCopies()
{
    return collection<TOwnerEntity>(*this, m_iterationCopies, "ICopies");
}

TFlowInfo *TCommandLine::LastFlowInfo() const
{
    if (!m_flowInfos || m_flowInfos->GetCount() == 0)
        return nullptr;
    return dynamic_cast<TFlowInfo *>(m_flowInfos->Get(m_flowInfos->GetLastIndex()));
}

TCommandLine *TCommandLine::LastIterationCopy()
{
    // Depths -1 and 0 mean this interpreter itself; deeper calls use the copies, so depth 2
    // answers the copy at index 1. A depth that has no copy yet also falls back to this
    // interpreter.
    if (m_iteration <= 0 || !m_iterationCopies)
        return this;
    const int index = m_iteration - 1;
    if (index >= m_iterationCopies->GetCount())
        return this;
    auto *copy = dynamic_cast<TCommandLine *>(m_iterationCopies->Get(index));
    return copy ? copy : this;
}

void TCommandLine::SetResultLines(const QStringList &lines)
{
    m_results.clear();
    for (const QString &line : lines)
        addResult(line);
}

void TCommandLine::SetResultLinesNoDuplicates(bool on)
{
    m_resultsNoDuplicates = on;
    // SetResultLines clears m_results before it reads its argument, so it gets a separate list
    // here; passing m_results itself would leave nothing to read.
    if (on)
        SetResultLines(QStringList(m_results));
}

void TCommandLine::addResult(const QString &line)
{
    if (!m_resultsNoDuplicates) {
        m_results.append(line);
        return;
    }
    // Sorted without regard to letter case; a repeated line is ignored.
    const SortedSearch where =
        SearchSorted(int(m_results.size()), [&](int i) { return CompareTextCI(line, m_results.at(i)); });
    // The spelling stored first stays: "ABC" added after "abc" changes nothing.
    if (where.found >= 0)
        return;
    if (where.insertAt < 0)
        m_results.append(line);
    else
        m_results.insert(where.insertAt, line);
}

void TCommandLine::SetInput(TElement *input)
{
    TTool::SetInput(input);
    // Clearing the input leaves the active element alone, so relative paths keep their starting
    // point.
    if (input)
        m_activeElement = input;
}

QString TCommandLine::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"FileName", "ActualDirectory"});
}

// --------------------------------------------------------------- running

void TCommandLine::DoIt()
{
    TTool::DoIt();
    m_lineNumber = 0;
    // Noted before the run, because RunLines uses m_line for the current line and the two cases
    // could not be told apart afterwards.
    const bool singleLine = !m_line.isEmpty();
    try {
        // Inside the try block, so that a call nested too deep is reported as error 2 like other
        // exceptions. It comes before the mark below, which would add to the depth.
        CheckScriptDepth();
        RunningScript running(this);
        if (singleLine) {
            ExecuteLine();
        } else if (!m_lines.isEmpty()) {
            RunLines();
        } else if (!m_fileName.isEmpty()) {
            const QString path = m_actualDirectory + m_fileName;
            const QString disk = DiskPath(path);
            DecodedText file;
            // A folder of that name also counts as not found. Both file failures share error 1 and
            // differ in their text.
            if (!QFileInfo(disk).isFile()) {
                ReportError(1, QStringLiteral("Skriptový soubor ") + path + QStringLiteral(" nenalezen !"));
            } else if (!ReadTextFile(disk, file)) {
                ReportError(1,
                            QStringLiteral("Skriptový soubor ") + path + QStringLiteral(" nelze přečíst !"));
            } else {
                // The lines stay after the run: a later DoIt runs them again without reading the
                // file, until SetFileName clears them or SetLines replaces them.
                m_lines = SplitTextLines(file.text);
                RunLines();
            }
        }
    } catch (const std::exception &e) {
        reportException(ExceptionText(e));
    } catch (...) {
        reportException(QStringLiteral("neznámá chyba"));
    }
    // A run of lines that an exception ended must not leave its last line
    // behind: the next run would take it for a single line to run.
    if (!singleLine && !m_smartMode) {
        // A single line is kept so that DoIt can run it again. Smart mode is left out too, since
        // its run has only been queued at this point.
        m_line.clear();
        m_lineNumber = 0;
    }
}

void TCommandLine::reportException(const QString &message)
{
    // Counts the line from 1, so index 4 reads as 5, unlike GetErrorPosition, which gives the
    // index itself.
    ReportError(2, QStringLiteral("Soubor ") + SourceFile() + QStringLiteral(", řádek.č.") +
                       QString::number(SourceLine() + 1) + QStringLiteral(":\r\n\"") + m_line +
                       QStringLiteral("\"\r\r\nChyba: ") + message);
}

void TCommandLine::RunLines()
{
    // Only the first message is posted here; each handled line posts the next, so other messages
    // get their turn in between. The busy state lasts until on_tm_CMDLNextLine finds no more
    // lines.
    if (m_smartMode) {
        SetBusy(true);
        m_lineNumber = 0;
        PostMsg(tm_CMDLNextLine, this, nullptr, false);
        return;
    }
    // Blocks left open by a run that a break or an exception ended would otherwise still be on the
    // stack and could make this run skip lines.
    if (m_flowInfos)
        m_flowInfos->FreeAll();
    m_definedThisRun.clear();
    int i = 0;
    // The index moves here for empty lines only. For the others CheckFlow has to move it through
    // its reference, which also lets a loop go back to an earlier line. The size is read afresh
    // each time, since a running line may append to the list.
    while (i < m_lines.size()) {
        // Set before CheckFlow, so that errors found while deciding the flow already name this
        // line.
        m_lineNumber = i;
        m_line = m_lines.at(i);
        if (m_line.isEmpty()) {
            ++i;
            continue;
        }
        if (CheckFlow(i))
            ExecuteLine();
        // Tested after the line, so a line that has begun is finished. The request is cleared, or
        // it would also stop the next run, and blocks still open are not reported, as the run was
        // cut short.
        if (BreakWork()) {
            SetBreakWork(false);
            m_lineNumber = 0;
            m_line.clear();
            return;
        }
        ProcessPendingMessages();
    }
    reportUnclosedBlocks();
    m_lineNumber = 0;
    m_line.clear();
}

void TCommandLine::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The base class goes first and may take the message or clear the pointer, so both are tested
    // again before the line runs.
    TTool::HandleMessage(message, handled);
    if (!handled && message && message->Message() == tm_CMDLNextLine)
        on_tm_CMDLNextLine(message, handled);
}

void TCommandLine::on_tm_CMDLNextLine(TPluvoMessage *&, bool &handled)
{
    handled = true;
    // The mark covers this one line; between two messages the interpreter is not marked by this
    // handler.
    RunningScript running(this);
    // Empty lines are passed over at once instead of costing a message each.
    while (m_lineNumber < m_lines.size() && m_lines.at(m_lineNumber).isEmpty())
        ++m_lineNumber;
    if (m_lineNumber >= m_lines.size()) {
        // The line is emptied because DoIt would take a leftover one for a single line to run.
        m_lineNumber = 0;
        m_line.clear();
        SetBusy(false);
        PostMsg(tm_Done, nullptr, nullptr, false);
        return;
    }
    // Smart mode has no flow pass: every line runs as an ordinary line.
    m_line = m_lines.at(m_lineNumber);
    try {
        ExecuteLine();
    } catch (const std::exception &e) {
        reportException(ExceptionText(e));
        // Ends the run through the normal exit: with 3 lines the index becomes 3, then 4 below,
        // and the next message finds it past the end, clears the busy state and posts tm_Done. It
        // must follow the report, which still needs the old index.
        m_lineNumber = int(m_lines.size());
    } catch (...) {
        reportException(QStringLiteral("neznámá chyba"));
        m_lineNumber = int(m_lines.size());
    }
    ++m_lineNumber;
    PostMsg(tm_CMDLNextLine, this, nullptr, false);
}

// ------------------------------------------------------------- one line

void TCommandLine::Reset()
{
    // Results last until the next line starts, so after a run ResultLine answers what the last
    // executed line left.
    m_activeElementSetting = false;
    m_results.clear();
    m_leftSide.Clear();
    m_rightSide.Clear();
}

void TCommandLine::ExecuteLine()
{
    Reset();
    QString left;
    QString right;
    const bool assignment = splitAssignment(m_line, left, right);
    // The whole left side has to be this word, in any letter case; a longer path that begins with
    // it is compiled like other paths. The word itself is not compiled, the flag stands for it.
    if (left.toUpper() == QLatin1String("ACTIVEELEMENT")) {
        m_activeElementSetting = true;
        if (!assignment) {
            ReportError(3, QStringLiteral("Chyba .. nastavení aktivního elementu: ") + m_line);
            return;
        }
    } else {
        CompileLine(left, m_leftSide);
    }
    if (!assignment) {
        InfoToResult(m_leftSide);
        return;
    }
    // Compiling can run commands, so those of the left side have run by now. If one on the right
    // frees what the left side reached, the weak references in m_leftSide read as none and assign
    // handles that.
    CompileLine(right, m_rightSide);
    if (m_activeElementSetting)
        setActiveElementFrom(m_rightSide);
    else
        assign(m_leftSide, m_rightSide);
}

void TCommandLine::setActiveElementFrom(const TPropertyInfo &right)
{
    if (right.List) {
        ReportError(4, QStringLiteral("Chyba .. jako aktivní element nelze přiřadit seznam (klíčové slovo "
                                      "ELEMENT nahraďte názvem property): ") +
                           m_line);
        return;
    }
    // A side without a name hands over its element as it is, none included.
    if (right.PropertyName.isEmpty()) {
        SetActiveElement(right.Element.get());
        return;
    }
    TElement *base = right.Element.get();
    // An element-valued property wins over a child of the same name; the child is looked for only
    // when the property gives nothing. When both fail, the active element stays as it was.
    TElement *found = GetObjectPropertyByName(base, right.PropertyName);
    if (!found)
        if (auto *entity = dynamic_cast<TEntity *>(base))
            found = entity->FindElementName(right.PropertyName);
    if (found)
        SetActiveElement(found);
    else
        ReportError(5, QStringLiteral("Chyba .. Nemohu nalézt objekt ") + right.PropertyName);
}

namespace {

// The value of an assignment's right side: an element, a list of texts or
// one text.
struct AssignedValue {
    // The kind tells which one of the other fields counts. The element is held weakly, so if a
    // setter frees it during a list assignment, the remaining children receive none instead of a
    // dangling address.
    enum Kind { Element, List, Text } kind = Text;
    WeakRef<TElement> element;
    QStringList list;
    QString text;
};

// Stores the value in the property of that name. An element or a list goes
// only into a writable element-valued property (a list as a new list of
// texts, freed again when the property did not keep it); any other property
// is left as it is. A text goes through the element's text setter.
void storeValue(TElement *target, const QString &name, const AssignedValue &value)
{
    if (value.kind == AssignedValue::Text) {
        target->SetPropertyStringByName(name, value.text);
        return;
    }
    const PropInfo *p = target->classInfo().property(name);
    if (!p || p->kind != tkClass || !p->hasSetter())
        return;
    if (value.kind == AssignedValue::Element) {
        SetObjectPropertyByName(target, name, value.element.get());
        return;
    }
    // Built anew for each target, so the children of a list assignment do not share one list. It
    // is held weakly because the setter may already have freed it when the owners are checked.
    WeakRef<TStringListElement> list = TStringListElement::CreateFromStringList(value.list);
    SetObjectPropertyByName(target, name, list.get());
    if (TStringListElement *kept = list.get(); kept && kept->NoOwners())
        delete kept;
}

} // namespace

void TCommandLine::assign(const TPropertyInfo &left, const TPropertyInfo &right)
{
    AssignedValue value;
    TTypeElement *rightVar = right.IsVariable ? right.Variable.get() : nullptr;
    // A pointer variable and a path ending on an element keep the element itself; the rest, such
    // as an INTEGER variable or a property, travels as text through the result lines.
    if ((rightVar && rightVar->GetTyp() == _Pointer) || (!right.IsVariable && right.IsBarePath())) {
        value.kind = AssignedValue::Element;
        value.element = right.Element.get();
    } else {
        InfoToResult(right);
        if (right.List) {
            value.kind = AssignedValue::List;
            value.list = m_results;
        } else {
            value.text = ResultLine();
        }
    }

    if (left.List) {
        // A setter may free the entity itself and not just change its children, so the weak
        // reference is tested before each turn of the loop.
        WeakRef<TEntity> base = dynamic_cast<TEntity *>(left.Element.get());
        if (!base) {
            ReportError(7,
                        QStringLiteral("Chyba .. Základ seznamu na levé straně není entita (nebo je objekt "
                                       "poškozen) : ") +
                            m_line);
            return;
        }
        // Setters may change the list; it is read afresh for every child.
        for (int i = 0; base && i < base->GetCount(); ++i)
            if (TElement *child = base->Get(i))
                storeValue(child, left.PropertyName, value);
        return;
    }

    if (left.IsVariable) {
        TTypeElement *variable = left.Variable.get();
        if (!variable)
            return;
        // An element fits a pointer variable alone. A list has no branch here and leaves the
        // variable unchanged.
        if (value.kind == AssignedValue::Element) {
            if (variable->GetTyp() == _Pointer)
                variable->SetAsPointer(value.element.get());
            else
                ReportError(8, QStringLiteral("Proměnná na levé straně není element: ") + m_line);
        } else if (value.kind == AssignedValue::Text) {
            // Caught here, a text the variable cannot take is error 8 and the run goes on; let
            // through, it would end the whole run as error 2.
            try {
                variable->SetAsString(value.text);
            } catch (const std::exception &) {
                ReportError(8, QStringLiteral("Chyba .. výsledek na pravé straně výrazu: ") + m_line);
            }
        }
        return;
    }

    TElement *target = left.Element.get();
    // Reached when the path ended on nothing, or on an element without a property name: an element
    // itself cannot be assigned to.
    if (!target || left.PropertyName.isEmpty()) {
        ReportError(9,
                    QStringLiteral("Chyba .. Chybný objekt nebo properta na levé straně výrazu : ") + m_line);
        return;
    }
    storeValue(target, left.PropertyName, value);
}

// ------------------------------------------------------------- variables

bool TCommandLine::IsVar(const QString &name)
{
    if (name.isEmpty())
        return false;
    // CreateVar stores names in upper case, so "count" and "Count" both find "COUNT".
    const QString upper = name.toUpper();
    TElement *found = nullptr;
    // Local variables hide global ones of the same name. The fields are read directly, because the
    // getters would create an empty collection just for a lookup.
    if (m_locVar && m_localVars)
        found = m_localVars->FindElementName(upper);
    if (!found && m_vars)
        found = m_vars->FindElementName(upper);
    auto *variable = dynamic_cast<TTypeElement *>(found);
    if (!variable)
        return false;
    // The variable found is handed on through m_actualVar; when the answer is false, it keeps its
    // earlier value and must not be taken for the one asked for.
    m_actualVar = variable;
    return true;
}

int TCommandLine::GetVarType(const QString &typeName, const ClassInfo **elementClass)
{
    const QString name = trimBlanks(typeName);
    const QString upper = name.toUpper();
    if (upper.isEmpty())
        return _Other;
    switch (upper.at(0).unicode()) {
    case 'B':
        return upper == QLatin1String("BOOLEAN") ? _Boolean : _Other;
    case 'C':
        return upper == QLatin1String("CHAR") ? _Char : _Other;
    case 'F':
        return upper == QLatin1String("FLOAT") ? _Float : _Other;
    case 'I':
        return upper == QLatin1String("INTEGER") ? _Integer : _Other;
    case 'S':
        return upper == QLatin1String("STRING") ? _String : _Other;
    case 'T':
        // Simple types match in any letter case, so " integer " gives _Integer, while a class is
        // looked up by the name as typed. elementClass is written in this case alone, so a caller
        // has to give it a starting value.
        if (const ClassInfo *c = GetRegisteredClass(name)) {
            if (elementClass)
                *elementClass = c;
            return _Pointer;
        }
        return _Other;
    default:
        return _Other;
    }
}

TTypeElement *TCommandLine::CreateVar(const QString &name, int code, const ClassInfo *elementClass)
{
    TTypeElement *variable = nullptr;
    switch (code) {
    case _Boolean:
        variable = new TBooleanElement;
        break;
    case _Char:
        variable = new TCharElement;
        break;
    case _Float:
        variable = new TFloatElement;
        break;
    case _String:
        variable = new TStringElement;
        break;
    case _Integer:
        variable = new TIntegerElement;
        break;
    case _Pointer: {
        auto *element = new TElementVar;
        // A pointer variable declared without a class accepts the name of the base class instead,
        // so ElementClass is not left empty.
        element->SetElementClass(elementClass ? elementClass->name : TElement::staticClass().name);
        variable = element;
        break;
    }
    default:
        // An unknown type code leaves the variable lists and m_actualVar untouched.
        return nullptr;
    }
    // Upper case is what IsVar searches for; a name stored otherwise would not be found.
    variable->SetName(name.toUpper());
    (m_locVar ? LocalVars() : Vars())->AddElement(variable);
    m_actualVar = variable;
    return variable;
}

// ---------------------------------------------------------------- errors

QString TCommandLine::GetErrorPosition() const
{
    return QStringLiteral("\r\n") + SourceFile() + QStringLiteral(" ř.č.") + QString::number(SourceLine()) +
           QStringLiteral("\r\n") + m_line;
}

void TCommandLine::ReportError(int code, const QString &text)
{
    // In DDE mode the error joins the results and no sink or message box is used. It passes
    // through addResult, so with duplicates off a repeated error is kept once and sorted among the
    // other lines.
    if (m_byDDE) {
        addResult(QStringLiteral("ERROR ") + QString::number(code) + QStringLiteral(": ") + text);
        return;
    }
    if (errorSink())
        errorSink()(*this, code, text);
    else
        port::host().showMessage(text, QString(), port::MsgIcon::Error);
}

// ------------------------------------------------------- lines elsewhere

TElement *EvaluateLineToElement(const QString &line)
{
    // The fresh interpreter starts from the world and has no variables or functions of its caller.
    // Its errors go to the sink or a message box, as DDE mode is off.
    TCommandLine interpreter;
    interpreter.SetLine(line);
    interpreter.DoIt();
    bool ok = false;
    // Any whole number is taken for a reference number, so the line should end on an element and
    // not on a numeric property; other text or an empty result gives none.
    const qint64 number = WholeNumberOf(interpreter.ResultLine(), &ok);
    return ok ? ElementHandles::elementOf(qint32(number)) : nullptr;
}

TEntity *EvaluateLineToEntity(const QString &line)
{
    return dynamic_cast<TEntity *>(EvaluateLineToElement(line));
}

} // namespace pluvo
