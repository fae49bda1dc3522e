// The path grammar of one side of a line: steps through child names and
// element-valued properties, keywords, variables, declarations, constants
// and computed expressions.

#include "platform/script/line/t_CommandLine.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/script/line/ScriptText.h"

#include <QRegularExpression>

#include <memory>

namespace pluvo {

using script::trimBlanks;

namespace {

bool isPathDelimiter(QChar c)
{
    switch (c.unicode()) {
    case '"':
    case '\'':
    case '(':
    case ')':
    case ',':
    case '.':
    case ':':
        return true;
    default:
        return false;
    }
}

// Digits, a point and digits, with a sign before them or not.
bool isDecimalNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+\\.[0-9]+$"));
    return number.match(text).hasMatch();
}

// Whether a first path step of that name leads anywhere from the element:
// a property holding an element, or a child.
bool stepResolves(TElement *element, const QString &token)
{
    if (!element)
        return false;
    if (GetObjectPropertyByName(element, token))
        return true;
    auto *entity = dynamic_cast<TEntity *>(element);
    return entity && entity->FindElementName(token);
}

// The element a variable stands for in a path: the referenced element of an
// element variable, the variable itself otherwise.
TElement *variableTarget(TTypeElement *variable)
{
    return variable->GetTyp() == _Pointer ? variable->GetAsPointer() : variable;
}

} // namespace

void TCommandLine::CompileLine(const QString &text, TPropertyInfo &info)
{
    info.Clear();
    info.Element = ActiveElement();
    if (text.size() > 1 && text.at(0) == QLatin1Char('{')) {
        CompileExpression(text, info);
        return;
    }
    qsizetype pos = 0;
    bool first = true;
    // The first token is always read, so that WORLD or a variable still
    // work while the active element is none (a freed element, say).
    while (first || info.Element.get()) {
        script::QuotedCursor cursor(text, pos);
        cursor.find([](QChar c, QChar) { return isPathDelimiter(c); });
        const qsizetype stop = cursor.pos();
        const QString token = trimBlanks(QStringView(text).mid(pos, stop - pos));
        if (stop >= text.size()) {
            const QString upper = token.toUpper();
            if (upper == QLatin1String("VAR")) {
                // a bare VAR does nothing
            } else if (first && upper == QLatin1String("WORLD")) {
                info.Element = World();
            } else if (first && upper == QLatin1String("ACTIVEELEMENT")) {
                info.Element = ActiveElement();
            } else if (first && IsVar(token)) {
                TTypeElement *variable = ActualVar();
                info.IsVariable = true;
                info.Variable = variable;
                if (variable->GetTyp() == _Pointer)
                    info.Element = variable->GetAsPointer();
            } else {
                info.PropertyName = token;
            }
            return;
        }
        const QChar delimiter = text.at(stop);
        pos = stop + 1;
        switch (delimiter.unicode()) {
        case '"':
        case '\'': {
            // A literal; the token before it is dropped. A double-quoted
            // text keeps its blanks, a single-quoted one is trimmed.
            const qsizetype close = cursor.closingQuote(stop);
            const QString literal = text.mid(pos, close - pos);
            info.PropertyName = delimiter == QLatin1Char('"') ? literal : trimBlanks(literal);
            info.IsConstant = true;
            return;
        }
        case '(':
            if (!CompileCommand(token, text, pos, info))
                return;
            break;
        case ')':
        case ',':
            break;
        case '.':
            if (first && isDecimalNumber(trimBlanks(text)) && !stepResolves(info.Element.get(), token)) {
                // "0.05": a number, not the child "05" of a child "0".
                info.PropertyName = trimBlanks(text);
                info.IsConstant = true;
                return;
            }
            CompileStep(token, first, info);
            break;
        case ':':
            CompileDeclaration(token, text, pos, info);
            return;
        default:
            break;
        }
        first = false;
    }
}

void TCommandLine::CompileStep(const QString &token, bool first, TPropertyInfo &info)
{
    const QString upper = token.toUpper();
    if (upper == QLatin1String("ELEMENT")) {
        info.List = true;
        return;
    }
    if (first) {
        if (upper == QLatin1String("WORLD")) {
            info.Element = World();
            return;
        }
        if (upper == QLatin1String("ACTIVEELEMENT")) {
            info.Element = ActiveElement();
            return;
        }
        if (upper == QLatin1String("SELF")) {
            info.Element = this;
            return;
        }
        if (IsVar(token)) {
            info.Element = variableTarget(ActualVar());
            return;
        }
    }
    TElement *element = info.Element.get();
    if (element) {
        if (TElement *held = GetObjectPropertyByName(element, token)) {
            info.Element = held;
            return;
        }
        // A property holding an element's reference number.
        bool ok = false;
        const qint64 number = WholeNumberOf(element->GetPropertyStringByName(token), &ok);
        if (ok && number != 0)
            if (TElement *referenced = ElementHandles::elementOf(qint32(number))) {
                info.Element = referenced;
                return;
            }
        if (auto *entity = dynamic_cast<TEntity *>(element))
            if (TElement *child = entity->FindElementName(token)) {
                info.Element = child;
                return;
            }
    }
    throw EPluvoError(QStringLiteral("Nemohu nalézt element ") + token);
}

void TCommandLine::CompileDeclaration(const QString &name, const QString &text, qsizetype &pos,
                                      TPropertyInfo &info)
{
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'), pos);
    const QString typeText = trimBlanks(QStringView(text).mid(pos, semicolon < 0 ? -1 : semicolon - pos));
    pos = text.size();
    const ClassInfo *elementClass = nullptr;
    const int code = GetVarType(typeText, &elementClass);
    if (code == _Other)
        throw EPluvoError(QStringLiteral("Chybná definice proměnné- Neznámý typ: ") + typeText);
    TTypeElement *variable = nullptr;
    if (IsVar(name)) {
        variable = ActualVar();
        if (variable->GetTyp() != code)
            throw EPluvoError(QStringLiteral("Chybná definice proměnné redeklarace jiného typu: ") +
                              typeText);
    } else {
        variable = CreateVar(name, code, elementClass);
    }
    info.IsVariable = true;
    info.Variable = variable;
    if (code == _Pointer)
        info.Element = variable->GetAsPointer();
}

void TCommandLine::CompileExpression(const QString &text, TPropertyInfo &info)
{
    const qsizetype close = text.indexOf(QLatin1Char('}'), 1);
    TExpressionCreator creator;
    creator.SetCommand(text.mid(1, close < 0 ? -1 : close - 1));
    creator.SetLocalVars(m_localVars);
    creator.SetVars(m_vars);
    creator.DoIt();
    // The tree belongs to the caller of the creator.
    std::unique_ptr<TOperator> tree(dynamic_cast<TOperator *>(creator.Output()));
    QString value = QStringLiteral("0");
    if (tree) {
        tree->SetParamItem(0, ActiveElement());
        tree->DoIt();
        if (auto *result = dynamic_cast<TTypeElement *>(tree->Output()))
            value = result->GetAsString();
        tree->CleanData();
    }
    info.PropertyName = value;
    info.IsConstant = true;
}

QString TCommandLine::GetInfoValue(const TPropertyInfo &info) const
{
    if (info.IsVariable) {
        TTypeElement *variable = info.Variable.get();
        return variable ? variable->GetAsString() : QString();
    }
    if (info.IsConstant)
        return info.PropertyName;
    TElement *element = info.Element.get();
    if (!element)
        return QString();
    // "$Name" reads only the property, never a child of that name.
    const bool propertyOnly = info.PropertyName.startsWith(QLatin1Char('$'));
    const QString name = propertyOnly ? info.PropertyName.mid(1) : info.PropertyName;
    QString value = element->GetPropertyStringByName(name);
    if (value.isEmpty() && !propertyOnly) {
        // A bare path (a line that only runs a command, say) names no
        // child: no child is looked up by the empty name, which would
        // search all the children of the element on every such line.
        auto *entity = dynamic_cast<TEntity *>(element);
        if (entity && !name.isEmpty()) {
            // An empty text property stays the empty text ("k.Nazev" of a
            // nameless compartment is "", not "0"); a child of that name
            // still answers its reference, and a name that is neither
            // reads 0, no element.
            TElement *child = entity->FindElementName(name);
            if (child || !element->HasPropertyByName(name))
                value = QString::number(ElementHandles::refOf(child));
        } else if (entity) {
            value = QStringLiteral("0");
        }
    }
    return value;
}

void TCommandLine::InfoToResult(const TPropertyInfo &info)
{
    m_results.clear();
    if (!info.List) {
        addResult(GetInfoValue(info));
        return;
    }
    WeakRef<TEntity> entity = dynamic_cast<TEntity *>(info.Element.get());
    if (!entity)
        return;
    QStringList names;
    if (info.PropertyName.contains(QLatin1Char('|')))
        for (const QString &part : info.PropertyName.split(QLatin1Char('|')))
            names << trimBlanks(part);
    for (int i = 0; entity && i < entity->GetCount(); ++i) {
        TElement *child = entity->Get(i);
        if (!child)
            continue;
        if (names.isEmpty()) {
            addResult(child->GetPropertyStringByName(info.PropertyName));
            continue;
        }
        QStringList values;
        for (const QString &name : names)
            values << child->GetPropertyStringByName(name);
        addResult(values.join(QLatin1Char(' ')));
    }
}

TElement *TCommandLine::OnlyCreateElement(const QString &className, const QString &name)
{
    const ClassInfo *c = GetRegisteredClass(className);
    TElement *element = c && c->create ? c->create() : nullptr;
    if (!element) {
        // Reported as the interpreter's errors are, so that a run counts it.
        ReportError(6, QStringLiteral("Neregistrovaná třída ") + className + GetErrorPosition());
        return nullptr;
    }
    element->SetName(name);
    return element;
}

QString TCommandLine::ArgumentValue(const QString &argument)
{
    TPropertyInfo info;
    CompileLine(argument, info);
    TElement *element = info.Element.get();
    if (info.IsBarePath() && element)
        return QString::number(ElementHandles::refOf(element));
    return GetInfoValue(info);
}

} // namespace pluvo
