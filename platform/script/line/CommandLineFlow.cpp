// Flow control of line-mode runs: comments, IF/ELSE, FOR, WHILE, REPEAT,
// BREAK, CONTINUE, EXIT, END and the recording and calling of FUNCTION
// bodies. CheckFlow decides for each line of a run whether it is executed,
// skipped, recorded into a function, or sends the run back to a loop's
// first line.

#include "platform/script/line/t_CommandLine.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/script/line/ScriptText.h"
#include "platform/script/line/e_FlowInfo.h"

#include <memory>

namespace pluvo {

using script::trimBlanks;

namespace {

// NUL counts as blank too, so a stray NUL in a line separates words instead of ending up inside a
// keyword or name.
bool isWordBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0;
}

// The word from index start (0-based): leading blanks, tabs and NUL skipped;
// it runs to the next blank, tab, NUL or one of the delimiters. `end` is the
// index where it stopped (the length at the end of the line).
QString wordAt(const QString &line, qsizetype start, QLatin1StringView delimiters, qsizetype &end)
{
    // A negative start is read as 0, and a start past the end gives an empty word. A word that
    // begins with a delimiter is also empty, with `end` left on that delimiter. In "  IF x" from 0
    // the word is "IF" and `end` is 4.
    qsizetype i = std::max<qsizetype>(start, 0);
    while (i < line.size() && isWordBlank(line.at(i)))
        ++i;
    const qsizetype begin = i;
    while (i < line.size() && !isWordBlank(line.at(i)) && !delimiters.contains(line.at(i)))
        ++i;
    end = i;
    return line.mid(begin, i - begin);
}

// With '.' as the sole delimiter, "Obj.Name" gives "Obj" as first word, while '(' and '=' stay
// part of it. The words after it also stop at these two, so a name is cut off from its bracket or
// assignment.
constexpr QLatin1StringView kFirstWordDelimiters(".");
constexpr QLatin1StringView kNextWordDelimiters("(.=");

// Where a "//" comment begins, -1 when there is none. A "//" inside a
// quoted text (an address, say) does not begin a comment.
qsizetype commentStart(const QString &line)
{
    script::QuotedCursor cursor(line);
    const bool found =
        cursor.find([](QChar c, QChar next) { return c == QLatin1Char('/') && next == QLatin1Char('/'); });
    return found ? cursor.pos() : -1;
}

// What a block still open after the last line lacks.
QString missingEnd(TFlowInfoType type)
{
    switch (type) {
    case fi_IF:
        return QStringLiteral("chybí END bloku IF");
    case fi_FOR:
        return QStringLiteral("chybí END cyklu FOR");
    case fi_While:
        return QStringLiteral("chybí END cyklu WHILE");
    case fi_Repeat:
        return QStringLiteral("chybí UNTIL cyklu REPEAT");
    case fi_Function:
        return QStringLiteral("chybí END funkce");
    default:
        // An empty text tells reportUnclosedBlocks to pass over a block of this type without a
        // message.
        return QString();
    }
}

} // namespace

// ------------------------------------------------------------------ words

QString TCommandLine::GetFirstWord(int &endPos) const
{
    qsizetype end = 0;
    const QString word = wordAt(m_line, 0, kFirstWordDelimiters, end);
    // Positions handed out are 1-based while wordAt counts from 0. For the line "abc def" the stop
    // index is 3 and endPos becomes 4; GetNextWord given 4 starts again at index 3 and finds
    // "def".
    endPos = int(end) + 1;
    return word;
}

QString TCommandLine::GetNextWord(int start, int &endPos, QChar &next) const
{
    qsizetype end = 0;
    const QString word = wordAt(m_line, start - 1, kNextWordDelimiters, end);
    endPos = int(end) + 1;
    // The null QChar marks the end of the line, so a caller can tell it from a real delimiter.
    next = end < m_line.size() ? m_line.at(end) : QChar();
    return word;
}

// -------------------------------------------------------------- the pass

bool TCommandLine::CheckFlow(int &row)
{
    // The row moves on before any early return, so blank and comment lines advance too. FOR, WHILE
    // and REPEAT keep this advanced value as FirstLine, and the end of a pass writes it back into
    // row to repeat the body.
    ++row;
    const qsizetype comment = commentStart(m_line);
    if (comment == 0)
        return false;
    // The cut is made in m_line itself, so a line recorded into a function is stored without its
    // comment.
    if (comment > 0)
        m_line.truncate(comment);

    qsizetype wordEnd = 0;
    const QString word = wordAt(m_line, 0, kFirstWordDelimiters, wordEnd);
    // Blank lines and lines starting with ';' leave here, before any recording. A function body
    // can therefore have fewer lines than its source, which is why recordLine keeps the source
    // line numbers separately.
    if (word.isEmpty() || word.startsWith(QLatin1Char(';')))
        return false;
    if (word.startsWith(QLatin1Char('*'))) {
        // The same mark opens and closes a comment block, and the rest of its line is ignored. The
        // mark is looked at before the m_comment test below, otherwise an open comment could not
        // be closed.
        m_comment = !m_comment;
        return false;
    }
    // Keywords inside a comment block are not seen at all, so an END there closes nothing.
    if (m_comment)
        return false;

    const QString key = word.toUpper();
    // Taken before any branch pushes a block, so it is the innermost block around this line, or
    // null at the top level.
    TFlowInfo *last = LastFlowInfo();
    if (key == QLatin1String("FUNCTION")) {
        flowFunction(int(wordEnd));
    } else if (key == QLatin1String("IF")) {
        // THEN is looked for before the block is pushed, so a line without it leaves no open block
        // behind. It is required in skipped and recorded code too.
        const qsizetype then = m_line.indexOf(QLatin1String("THEN"), wordEnd, Qt::CaseInsensitive);
        if (then < 0) {
            stopRun(QStringLiteral("Chyba Syntaxe, chybí THEN"));
            return false;
        }
        TFlowInfo *block = pushFlow(fi_IF);
        // A condition in skipped or recorded code is not evaluated, since its variables may not
        // hold meaningful values there. For "IF a = 1 THEN" wordEnd is 2 and `then` is 9, so the
        // seven characters " a = 1 " are tested.
        if (block->Status() != fi_Shadow)
            block->SetStatus(Process_IF(m_line.mid(wordEnd, then - wordEnd)) ? fi_IF_RUN : fi_IF_SKIP);
    } else if (key == QLatin1String("ELSE")) {
        if (!last || last->FlowType() != fi_IF) {
            stopRun(QStringLiteral("Chyba Syntaxe, chybí IF"));
            return false;
        }
        if (last->Status() == fi_IF_RUN) {
            last->SetStatus(fi_ELSE_SKIP);
        } else if (last->Status() == fi_IF_SKIP) {
            last->SetStatus(fi_ELSE_RUN);
        } else {
            // A block skipped as a whole stays skipped after ELSE. This also keeps a BREAK in
            // force: flowBreak marks the enclosing IF as fi_Shadow, and its ELSE branch must not
            // start running.
            last->SetStatus(fi_Shadow);
            recordLine(last->aFunction.get());
        }
    } else if (key == QLatin1String("FOR")) {
        flowFor(int(wordEnd), row);
    } else if (key == QLatin1String("WHILE")) {
        TFlowInfo *block = pushFlow(fi_While);
        if (block->Status() != fi_Shadow) {
            // The condition is kept as text because flowEnd evaluates it again before each further
            // pass.
            block->Condition = m_line.mid(wordEnd);
            if (Process_IF(block->Condition)) {
                block->SetStatus(fi_FOR_RUN);
                block->FirstLine = row;
            } else {
                // When the first test fails the body is skipped as a shadow block, and the
                // matching END removes the block without going back.
                block->SetStatus(fi_Shadow);
            }
        }
    } else if (key == QLatin1String("REPEAT")) {
        TFlowInfo *block = pushFlow(fi_Repeat);
        if (block->Status() != fi_Shadow) {
            // No test is made here, so a REPEAT body that is reached runs at least once; the
            // decision falls at UNTIL.
            block->SetStatus(fi_FOR_RUN);
            block->FirstLine = row;
        }
    } else if (key == QLatin1String("END")) {
        flowEnd(row);
    } else if (key == QLatin1String("UNTIL")) {
        if (!last || last->FlowType() != fi_Repeat) {
            stopRun(QStringLiteral("Chyba Syntaxe, chybí REPEAT "));
            return false;
        }
        // The loop was skipped, recorded or left by BREAK. Its condition is not evaluated, and the
        // block is removed so that the lines after UNTIL belong to the outer block again.
        if (last->Status() == fi_Shadow) {
            recordLine(last->aFunction.get());
            popFlow(last);
            return false;
        }
        // Clears the state a CONTINUE left behind; without this the next pass would still be
        // marked as skipping.
        last->SetStatus(fi_FOR_RUN);
        if (Process_IF(m_line.mid(wordEnd)))
            popFlow(last);
        else
            row = last->FirstLine;
    } else if (key == QLatin1String("EXIT")) {
        // An EXIT in skipped code must not end the run. In a function being recorded it becomes a
        // body line and acts when the function runs.
        if (last && last->NewFlowIsShadow())
            recordLine(last->aFunction.get());
        else
            SetBreakWork(true);
    } else if (key == QLatin1String("BREAK") || key == QLatin1String("CONTINUE")) {
        flowBreak(key == QLatin1String("CONTINUE"));
    } else {
        // An ordinary line: run unless the innermost block skips it.
        if (!last || !last->NewFlowIsShadow())
            return true;
        recordLine(last->aFunction.get());
    }
    return false;
}

// Reports the error and asks the run to stop. It just sets a flag, so the callers return right
// after it.
void TCommandLine::stopRun(const QString &text)
{
    ReportError(0, text + GetErrorPosition());
    SetBreakWork(true);
}

// A null function means the line is skipped but not recorded, so callers pass a block's aFunction
// without checking it.
void TCommandLine::recordLine(TCommandLine *function)
{
    if (!function)
        return;
    function->SetNextLine(m_line);
    // The body line keeps its place in the file, for the function's errors.
    function->m_sourceLines.resize(function->m_lines.size() - 1, -1);
    // Keeps m_sourceLines parallel to m_lines. When the third body line has been added, the list
    // is first brought to two entries and this line's number goes to index 2; entries without a
    // known source line hold -1.
    function->m_sourceLines.append(SourceLine());
}

void TCommandLine::reportUnclosedBlocks()
{
    if (!m_flowInfos)
        return;
    // Copies of the blocks' data: reporting may run a message pump.
    std::vector<std::pair<TFlowInfoType, int>> open;
    for (TElement *e : m_flowInfos->Children())
        if (auto *block = dynamic_cast<TFlowInfo *>(e))
            open.emplace_back(block->FlowType(), block->OpenLine);
    for (const auto &[type, line] : open) {
        const QString text = missingEnd(type);
        if (text.isEmpty())
            continue;
        // The interpreter is put back on the block's opening line, so that the error position
        // points there and not at the end of the script. m_line and m_lineNumber stay changed
        // afterwards.
        m_lineNumber = line;
        m_line = m_lines.value(line);
        ReportError(0, QStringLiteral("Chyba Syntaxe, ") + text + GetErrorPosition());
    }
    // Nothing may stay open, or the next run would begin inside a leftover block.
    m_flowInfos->FreeAll();
}

TFlowInfo *TCommandLine::pushFlow(TFlowInfoType type)
{
    // Must be read before the new block is added, as the new block would otherwise be found as its
    // own outer block.
    TFlowInfo *outer = LastFlowInfo();
    auto *block = new TFlowInfo;
    block->SetFlowType(type);
    block->OpenLine = m_lineNumber;
    FlowInfos()->AddElement(block);
    // Inside a skipped block the new block is skipped whole; inside a
    // function being recorded its opening line belongs to the body.
    if (outer && outer->NewFlowIsShadow()) {
        block->SetStatus(fi_Shadow);
        // The target function is handed down to every nested level, so lines deep inside a
        // recorded body still reach the same function. Outside a recording it is null.
        block->aFunction = outer->aFunction.get();
        recordLine(block->aFunction.get());
    }
    return block;
}

// Callers must not touch the block after this call; whatever is needed from it, such as FirstLine,
// has to be read before.
void TCommandLine::popFlow(TFlowInfo *block)
{
    if (m_flowInfos)
        m_flowInfos->FreeElement(block);
}

void TCommandLine::flowBreak(bool isContinue)
{
    TFlowInfo *last = LastFlowInfo();
    const QString missing = QStringLiteral("Chyba Syntaxe, chybí [FOR,WHILE,REPEAT] ");
    if (!last) {
        stopRun(missing);
        return;
    }
    // In skipped code the keyword has no effect; in a function being recorded it is stored as a
    // body line.
    if (last->NewFlowIsShadow()) {
        recordLine(last->aFunction.get());
        return;
    }
    TEntity *blocks = FlowInfos();
    // Searches outwards from the innermost block for the nearest loop. With FOR at 0 and two
    // nested IFs at 1 and 2 it stops at 0, and the IFs are then set to be skipped.
    int loop = blocks->GetLastIndex();
    while (loop >= 0 && !static_cast<TFlowInfo *>(blocks->Get(loop))->IsLoop())
        --loop;
    if (loop < 0) {
        stopRun(missing);
        return;
    }
    // The blocks inside the loop are skipped to their ends; the loop itself
    // ends (BREAK) or goes on with its next pass at its END (CONTINUE).
    for (int i = blocks->GetLastIndex(); i > loop; --i)
        static_cast<TFlowInfo *>(blocks->Get(i))->SetStatus(fi_Shadow);
    // A shadow loop is removed at its END or UNTIL without another test, while fi_FOR_Continue is
    // not fi_Shadow, so there the loop takes its normal step to the next pass.
    static_cast<TFlowInfo *>(blocks->Get(loop))->SetStatus(isContinue ? fi_FOR_Continue : fi_Shadow);
}

void TCommandLine::flowEnd(int &row)
{
    TFlowInfo *last = LastFlowInfo();
    if (!last) {
        stopRun(QStringLiteral("Chyba Syntaxe, chybí [IF,FOR,WHILE,Function] "));
        return;
    }
    // Covers skipped blocks, loops left by BREAK and function definitions, which are shadow from
    // the start. The row is left alone, so the run goes on after the END.
    if (last->Status() == fi_Shadow) {
        // The END of a function's own definition is not part of its body.
        if (last->FlowType() != fi_Function)
            recordLine(last->aFunction.get());
        popFlow(last);
        return;
    }
    switch (last->FlowType()) {
    case fi_FOR: {
        last->SetStatus(fi_FOR_RUN);
        // The first item was set by flowFor, so the count goes on from 1 here. With three children
        // the passes use 0, 1 and 2; index 3 is above the last index and ends the loop.
        const int index = ++last->ActualIndex;
        // The children or owners are read afresh at every pass.
        TElement *next = nullptr;
        bool more = false;
        // The container is looked up again each time, and a loop whose container no longer exists
        // simply ends. Since the index is a position, adding or removing items in the body shifts
        // what the next pass sees.
        if (last->_In) {
            TEntity *entity = last->Entity.get();
            more = entity && index <= entity->GetLastIndex();
            if (more)
                next = entity->Get(index);
        } else {
            TElement *element = last->_Element.get();
            more = element && index < element->GetOwnersCount();
            if (more)
                next = element->GetOwnerEntity(index);
        }
        if (!more) {
            popFlow(last);
            return;
        }
        if (TTypeElement *variable = last->Variable.get())
            variable->SetAsPointer(next);
        row = last->FirstLine;
        return;
    }
    case fi_While:
        // Set before the test so that a pass ended by CONTINUE does not leave the next one
        // skipped.
        last->SetStatus(fi_FOR_RUN);
        if (Process_IF(last->Condition))
            row = last->FirstLine;
        else
            popFlow(last);
        return;
    case fi_Repeat:
        // A REPEAT is closed by UNTIL.
        return;
    default:
        // An IF ends here whichever of its branches ran.
        popFlow(last);
        return;
    }
}

// The row arrives already advanced by CheckFlow, so it can be stored directly as the loop's first
// body line.
void TCommandLine::flowFor(int wordEnd, int row)
{
    TFlowInfo *block = pushFlow(fi_FOR);
    if (block->Status() == fi_Shadow)
        return;
    qsizetype variableEnd = 0;
    // In "FOR x IN Tools.List" the name "x" ends at 5 and the direction "IN" at 8; everything
    // after that is the path.
    const QString name = wordAt(m_line, wordEnd, kNextWordDelimiters, variableEnd);
    if (name.isEmpty()) {
        stopRun(QStringLiteral("Cyklus FOR, chybí proměnná"));
        return;
    }
    qsizetype directionEnd = 0;
    const QString direction = wordAt(m_line, variableEnd, kNextWordDelimiters, directionEnd).toUpper();
    if (direction == QLatin1String("IN")) {
        block->_In = true;
    } else if (direction == QLatin1String("OUT")) {
        block->_In = false;
    } else {
        stopRun(QStringLiteral("Cyklus FOR, chybí IN|OUT"));
        return;
    }

    const QString pathText = trimBlanks(QStringView(m_line).mid(directionEnd));
    TPropertyInfo path;
    CompileLine(pathText, path);
    TElement *base = path.Element.get();
    // When the path ends in a property, the loop runs over the element that the property refers
    // to: its value is read as a whole number and looked up as an element handle. A value that is
    // not a whole number gives no element.
    if (!path.PropertyName.isEmpty()) {
        bool ok = false;
        const qint64 number = WholeNumberOf(GetInfoValue(path), &ok);
        base = ok ? ElementHandles::elementOf(qint32(number)) : nullptr;
    }
    auto *entity = dynamic_cast<TEntity *>(base);
    // A bad path is reported without setting the break flag here. The loop is then marked as
    // skipped further down and the script goes on after its END.
    if (block->_In && !entity)
        ReportError(0, QStringLiteral("Cyklus FOR,\"") + pathText + QStringLiteral("\" není entita ") +
                           GetErrorPosition());
    if (!block->_In && !base)
        ReportError(0, QStringLiteral("Cyklus FOR,\"") + pathText + QStringLiteral("\" not Assigned ") +
                           GetErrorPosition());

    bool skipped = false;
    TTypeElement *variable = nullptr;
    if (IsVar(name)) {
        // ActualVar() is the variable that the IsVar call just found, so nothing may come between
        // the two.
        variable = ActualVar();
        // The loop variable receives element pointers, so an existing variable of another type
        // cannot be reused.
        if (variable->GetTyp() != _Pointer) {
            ReportError(0, QStringLiteral("Cyklus FOR, redeklarace proměnné \"") + name +
                               QStringLiteral("\" jiného typu [") + variable->GetTypeAsString() +
                               QStringLiteral("] ") + GetErrorPosition());
            skipped = true;
        }
    } else {
        variable = CreateVar(name, _Pointer, &TElement::staticClass());
    }
    block->Variable = variable;
    block->ActualIndex = 0;
    TElement *first = nullptr;
    if (block->_In) {
        block->Entity = entity;
        // An empty container skips the body and leaves the loop variable with its earlier value.
        if (!entity || entity->GetCount() == 0)
            skipped = true;
        else
            first = entity->Get(0);
    } else {
        block->_Element = base;
        if (!base || base->GetOwnersCount() == 0)
            skipped = true;
        else
            first = base->GetOwnerEntity(0);
    }
    if (skipped) {
        block->SetStatus(fi_Shadow);
        return;
    }
    variable->SetAsPointer(first);
    block->SetStatus(fi_FOR_RUN);
    block->FirstLine = row;
}

void TCommandLine::flowFunction(int wordEnd)
{
    qsizetype nameEnd = 0;
    const QString name = wordAt(m_line, wordEnd, kNextWordDelimiters, nameEnd);
    const QString key = name.toUpper();
    const QString duplicate = QStringLiteral("Duplikované jméno funkce ");
    // A name defined twice in one run is an error. A definition left from
    // an earlier run of this interpreter (a script run again) is replaced,
    // unless it is running.
    if (m_definedThisRun.contains(key)) {
        // The names are kept in upper case, so "Sum" and "SUM" count as the same function.
        stopRun(duplicate);
        return;
    }
    TEntity *functions = functionList();
    if (TElement *old = functions ? functions->FindElementName(name) : nullptr) {
        // Freeing a function while it is running would destroy the interpreter under its own call.
        if (HoldsRunningScript(old)) {
            stopRun(duplicate);
            return;
        }
        functions->FreeElement(old);
    }
    m_definedThisRun.insert(key);
    TCommandLine *function = CreateFunction(name);

    const qsizetype open = m_line.indexOf(QLatin1Char('('));
    const qsizetype close = m_line.indexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || close < open) {
        stopRun(QStringLiteral("Function Závorky - Chybí nebo špatné pořadí "));
        return;
    }
    // For "(a:T; b:U)" the text is "a:T; b:U", split at commas and semicolons into "a:T" and
    // "b:U".
    const QString parameters = m_line.mid(open + 1, close - open - 1);
    QString item;
    QStringList items;
    for (const QChar c : parameters) {
        if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            items << trimBlanks(item);
            item.clear();
        } else {
            item += c;
        }
    }
    // The last parameter has no separator after it and is added here. Empty brackets give one
    // empty item, which ends the loop below at once.
    items << trimBlanks(item);
    for (const QString &parameter : items) {
        if (parameter.isEmpty())
            break;
        const qsizetype colon = parameter.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString variableName = trimBlanks(QStringView(parameter).left(colon));
        const QString typeName = trimBlanks(QStringView(parameter).mid(colon + 1));
        const ClassInfo *elementClass = nullptr;
        const int code = GetVarType(typeName, &elementClass);
        if (code == _Other) {
            stopRun(QStringLiteral("Proměnná - neznámý typ: ") + typeName + QLatin1Char(' '));
            return;
        }
        // Naming a parameter twice with the same type is accepted and keeps one variable; a
        // different type stops the run.
        if (function->IsVar(variableName)) {
            if (function->ActualVar()->GetTyp() != code) {
                stopRun(QStringLiteral("Proměnná - redeklarace jiného typu: ") + parameters);
                return;
            }
        } else {
            function->CreateVar(variableName, code, elementClass);
        }
    }

    // Every line up to the matching END is recorded into the function.
    auto *block = new TFlowInfo;
    block->SetFlowType(fi_Function);
    block->OpenLine = m_lineNumber;
    // The shadow state together with aFunction is what turns the following lines into recorded
    // ones: CheckFlow sees a skipping block and passes each line to recordLine instead of running
    // it.
    block->SetStatus(fi_Shadow);
    block->aFunction = function;
    FlowInfos()->AddElement(block);
}

// Builds the condition anew from its text at each call, so a loop test sees the current variables.
// Text that gives no condition counts as false: an IF takes its ELSE branch and a WHILE ends.
bool TCommandLine::Process_IF(const QString &condition)
{
    TCondCreator creator;
    creator.SetCommand(trimBlanks(condition));
    creator.SetLocalVars(m_localVars);
    creator.SetVars(m_vars);
    creator.DoIt();
    // The condition belongs to the caller of the creator.
    std::unique_ptr<TCondition> test(dynamic_cast<TCondition *>(creator.Output()));
    if (!test)
        return false;
    // The active element has to be set before the evaluation, as it is the condition's parameter
    // 0.
    test->SetParamItem(0, ActiveElement());
    return test->IsTrue();
}

// -------------------------------------------------------------- functions

bool TCommandLine::IsFunction(const QString &name)
{
    TEntity *functions = functionList();
    auto *function = dynamic_cast<TCommandLine *>(functions ? functions->FindElementName(name) : nullptr);
    if (!function)
        return false;
    // A hit also selects the function as the current one; a miss leaves the earlier selection
    // unchanged.
    m_actualFunction = function;
    return true;
}

// The function is itself an interpreter, with an empty body that recordLine fills later. It
// belongs to the Functions() list and takes over the source file, so its errors can name the right
// place.
TCommandLine *TCommandLine::CreateFunction(const QString &name)
{
    auto *function = new TCommandLine;
    function->SetName(name);
    function->SetLocVar(true);
    function->m_sourceFile = SourceFile();
    Functions()->AddElement(function);
    m_actualFunction = function;
    return function;
}

void TCommandLine::IncIteration()
{
    // A copy is made when the raised count is above zero: going from -1 to 0 makes none, going
    // from 0 to 1 makes one.
    if (++m_iteration > 0)
        NewIterationCopy();
}

void TCommandLine::DecIteration()
{
    --m_iteration;
    // Copies are dropped from the end, the newest first, so each IncIteration needs its
    // DecIteration in reverse order of the calls.
    if (m_iterationCopies && m_iterationCopies->GetCount() > 0)
        m_iterationCopies->FreeElementIndex(m_iterationCopies->GetLastIndex());
}

void TCommandLine::NewIterationCopy()
{
    // A nested call works on fresh copies of the local variables, so the
    // outer call's values stay as they were.
    auto *copy = new TCommandLine;
    copy->SetName(GetName());
    // The copy gets the body and its source positions but not the open flow blocks, which belong
    // to the outer call's progress.
    copy->m_lines = m_lines;
    copy->m_sourceFile = m_sourceFile;
    copy->m_sourceLines = m_sourceLines;
    copy->m_locVar = m_locVar;
    if (m_localVars)
        for (TElement *variable : m_localVars->Children())
            if (TElement *duplicate = CopyElement(variable))
                copy->LocalVars()->AddElement(duplicate);
    IterationCopies()->AddElement(copy);
}

} // namespace pluvo
