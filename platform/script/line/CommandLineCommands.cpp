// Commands of a line (CREATE, FREE, FINDELEMENTBYNAME ...) and calls of
// script functions and tools by name.

#include "platform/script/line/t_CommandLine.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/script/line/ScriptText.h"

namespace pluvo {

using script::trimBlanks;

namespace {

// The argument list after "(": each argument runs to the next "(", ")" or
// "," outside quoted runs and is trimmed; empty arguments are dropped.
// Reading stops at ")" or at the end of the text.
struct ArgumentList {
    QStringList arguments;
    bool closed = false;   // ended with ")"
    qsizetype closeAt = 0; // index of the ")"
};

ArgumentList readArguments(const QString &text, qsizetype &pos)
{
    ArgumentList list;
    while (true) {
        script::QuotedCursor cursor(text, pos);
        cursor.find([](QChar c, QChar) {
            return c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',');
        });
        const qsizetype i = cursor.pos();
        const QString argument = trimBlanks(QStringView(text).mid(pos, i - pos));
        if (!argument.isEmpty())
            list.arguments << argument;
        if (i >= text.size()) {
            pos = text.size();
            return list;
        }
        pos = i + 1;
        if (text.at(i) == QLatin1Char(')')) {
            list.closed = true;
            list.closeAt = i;
            return list;
        }
    }
}

[[noreturn]] void requirementFailed(const QString &position, const char *what)
{
    throw EPluvoError(QStringLiteral("Objekt na pozici ") + position + QLatin1Char(' ') +
                      QString::fromUtf8(what));
}

// A class name of a command: "T" in front unless it begins with T or t,
// looked up with the raising lookup.
const ClassInfo *commandClass(const QString &name)
{
    return FindRegisteredClass(AddClassPrefixT(name));
}

// Ends a function's call depth when the call is over, also after an
// exception.
class CallDepth {
public:
    explicit CallDepth(TCommandLine *function) : m_function(function) { function->IncIteration(); }
    ~CallDepth()
    {
        if (TCommandLine *f = m_function.get())
            f->DecIteration();
    }
    CallDepth(const CallDepth &) = delete;
    CallDepth &operator=(const CallDepth &) = delete;

private:
    WeakRef<TCommandLine> m_function;
};

} // namespace

bool TCommandLine::CompileCommand(const QString &name, const QString &text, qsizetype &pos,
                                  TPropertyInfo &info)
{
    // Messages give the position of the "(" counted from 1.
    const QString position = QString::number(pos);
    const ArgumentList list = readArguments(text, pos);
    const QStringList &args = list.arguments;
    const QString firstArg = args.value(0);
    const QString nameArg = args.size() >= 2 ? args.at(1) : firstArg;
    TElement *element = info.Element.get();
    const auto requireEntity = [&]() {
        auto *entity = dynamic_cast<TEntity *>(element);
        if (!entity)
            requirementFailed(position, "není Entita");
        return entity;
    };

    const QString command = name.toUpper();
    if (command == QLatin1String("CLOSE")) {
        PostMsg(tm_QuitTask, nullptr, nullptr, false);
    } else if (command == QLatin1String("FREE")) {
        FreeElementEverywhere(element);
        info.Element = nullptr;
    } else if (command == QLatin1String("FREEALL")) {
        FreeAllChildren(requireEntity());
    } else if (command == QLatin1String("DOIT")) {
        auto *tool = dynamic_cast<TTool *>(element);
        if (!tool)
            requirementFailed(position, "není Tool");
        tool->SetNoProgress(NoProgress());
        tool->DoIt();
    } else if (command == QLatin1String("FINDELEMENTBYNAME")) {
        info.Element = requireEntity()->FindElementName(firstArg);
    } else if (command == QLatin1String("FINDELEMENTBYCLASS")) {
        TEntity *entity = requireEntity();
        info.Element = entity->FindElementClass(*commandClass(firstArg));
    } else if (command == QLatin1String("FINDELEMENTBYPROPERTY")) {
        TEntity *entity = requireEntity();
        info.Element = args.size() >= 2 ? entity->FindElementByProperty(args.at(0), args.at(1))
                                        : entity->FindElementByProperty(firstArg);
    } else if (command == QLatin1String("CREATE")) {
        // The element has no owner; it stays reachable by its reference
        // number until a script adds it somewhere or frees it.
        info.Element = OnlyCreateElement(commandClass(firstArg)->name, nameArg);
    } else if (command == QLatin1String("CREATEELEMENT")) {
        TEntity *entity = requireEntity();
        FindRegisteredClass(firstArg);
        entity->CreateElement(firstArg, nameArg);
    } else if (command == QLatin1String("CREATETOOL")) {
        auto *technology = dynamic_cast<TTechnology *>(element);
        if (!technology)
            requirementFailed(position, "není Technology");
        FindRegisteredClass(firstArg);
        technology->CreateTool(firstArg, nameArg);
    } else if (command == QLatin1String("CALL") || command == QLatin1String("INCLUDE")) {
        // CALL runs a file on its own; INCLUDE shares this interpreter's
        // variables and functions with the file it runs.
        const bool include = command == QLatin1String("INCLUDE");
        QString file = firstArg;
        if (include) {
            TPropertyInfo fileInfo;
            CompileLine(firstArg, fileInfo);
            file = GetInfoValue(fileInfo);
        }
        CheckScriptDepth();
        auto *callee = new TCommandLine;
        FreeAfterCall freeCallee(callee);
        callee->SetFileName(ExpandProgramPath(file));
        callee->SetActiveElement(ActiveElement());
        if (include) {
            callee->SetVars(Vars());
            callee->SetFunctions(Functions());
        }
        callee->DoIt();
    } else if (const MethodInfo *method =
                   element && !IsFunction(name) ? FindPublishedMethod(element->classInfo(), name) : nullptr) {
        // A published method of the element: the arguments' values in
        // order; an element it answers goes on as the path, a value is the
        // line's constant.
        if (args.size() != method->arity)
            throw EPluvoError(QStringLiteral("Metoda %1 třídy %2 má %3 parametrů, volána s %4")
                                  .arg(method->name, method->className)
                                  .arg(method->arity)
                                  .arg(args.size()));
        WeakRef<TElement> target = element; // an argument's evaluation may free it
        QStringList values;
        // An output parameter is given a variable, which takes the value
        // the method leaves in it.
        std::vector<WeakRef<TTypeElement>> outputs(size_t(args.size()));
        for (int i = 0; i < args.size(); ++i) {
            if (!method->IsOutput(i)) {
                values << ArgumentValue(args[i]);
                continue;
            }
            TPropertyInfo variable;
            CompileLine(args[i], variable);
            if (!variable.IsVariable || !variable.Variable)
                throw EPluvoError(QStringLiteral("Parametr %1 metody %2 musí být proměnná").arg(i + 1).arg(method->name));
            outputs[size_t(i)] = variable.Variable;
            values << GetInfoValue(variable);
        }
        if (!target)
            throw EPluvoError(QStringLiteral("Nemohu nalézt element pro metodu ") + method->name);
        const MethodResult result = method->call(target.get(), values);
        for (size_t i = 0; i < outputs.size(); ++i)
            if (TTypeElement *variable = outputs[i].get())
                variable->SetAsString(values.value(int(i)));
        if (result.isElement) {
            info.Element = result.element;
        } else if (result.hasValue) {
            info.Element = nullptr;
            info.PropertyName = result.text;
            info.IsConstant = true;
        }
    } else {
        callRoutine(name, args, info);
    }

    if (!list.closed)
        throw EPluvoError(QStringLiteral("Syntaktická chyba - na pozici ") + QString::number(text.size()) +
                          QStringLiteral(" očekávám  \")\""));
    // After the ")": the end of the text, or "." and the next step.
    script::QuotedCursor after(text, pos);
    after.find([](QChar c, QChar) {
        return script::isQuote(c) || c == QLatin1Char('(') || c == QLatin1Char(')') ||
               c == QLatin1Char(',') || c == QLatin1Char('.');
    });
    const qsizetype stop = after.pos();
    if (stop >= text.size()) {
        pos = text.size();
        return false;
    }
    if (text.at(stop) == QLatin1Char('.')) {
        pos = stop + 1;
        return true;
    }
    throw EPluvoError(QStringLiteral("Syntaktická chyba - na pozici ") + QString::number(list.closeAt + 1) +
                      QStringLiteral(" očekávám \".\" nebo nic"));
}

void TCommandLine::callRoutine(const QString &name, const QStringList &args, TPropertyInfo &info)
{
    TElement *element = info.Element.get();
    if (IsFunction(name)) {
        TCommandLine *function = ActualFunction();
        CheckScriptDepth();
        CallDepth depth(function);
        TCommandLine *callee = function->LastIterationCopy();
        callee->SetVars(Vars());
        callee->SetFunctions(Functions());
        passArguments(callee, true, element, args);
        callee->DoIt();
        info.Element = nullptr;
        info.PropertyName = callee->ResultLine();
        info.IsConstant = true;
        return;
    }
    const QString className = AddClassPrefixT(name);
    const ClassInfo *c = GetRegisteredClass(className);
    // A registered class that is no tool cannot be called either.
    if (!c || !c->create || !c->inheritsFrom(TTool::staticClass()))
        throw EPluvoError(QStringLiteral("chybná funkce: ") + className.toUpper());
    auto *tool = static_cast<TTool *>(c->create());
    FreeAfterCall freeTool(tool);
    WeakRef<TTool> callee = tool;
    passArguments(tool, false, element, args);
    if (callee)
        callee->DoIt();
    TTool *done = callee.get();
    info.Element = done ? done->Output() : nullptr;
    if (auto *resultTool = dynamic_cast<TResultTool *>(done)) {
        info.PropertyName = resultTool->Result();
        info.IsConstant = true;
    }
}

void TCommandLine::passArguments(TTool *callee, bool isFunction, TElement *element, const QStringList &args)
{
    WeakRef<TTool> target = callee;
    callee->SetNoProgress(NoProgress());
    callee->SetInput(element);
    if (!callee->Input())
        callee->SetInput(ActiveElement());
    for (int i = 0; i < args.size(); ++i) {
        // An argument's evaluation or a setter may free the callee.
        TTool *tool = target.get();
        if (!tool)
            return;
        const QString &argument = args.at(i);
        const qsizetype colon = argument.indexOf(QLatin1Char(':'));
        if (script::isQuote(argument.at(0)) || colon < 0) {
            const QString value = ArgumentValue(argument);
            if (!(tool = target.get()))
                return;
            if (!isFunction) {
                tool->SetPropertyNumber(i, value);
            } else if (TEntity *locals = static_cast<TCommandLine *>(tool)->LocalVars();
                       i < locals->GetCount()) {
                // The declared parameters are the function's first local
                // variables, in order.
                if (auto *variable = dynamic_cast<TTypeElement *>(locals->Get(i)))
                    variable->SetAsString(value);
            }
            continue;
        }
        const QString property = trimBlanks(QStringView(argument).left(colon));
        const QString expression = trimBlanks(QStringView(argument).mid(colon + 1));
        if (expression.startsWith(QLatin1Char(':'))) {
            tool->SetPropertyNumber(i, argument);
            continue;
        }
        const QString value = ArgumentValue(expression);
        if ((tool = target.get()))
            tool->SetPropertyStringByName(property, value);
    }
}

} // namespace pluvo
