/*
 * Evaluates the condition nodes that inspect an element: property reads by name or dotted path,
 * property existence and class tests. SetComparedName splits a path into steps and a final name
 * once; Evaluate then walks the steps from the element under test and reads the final property
 * there, by its kind when the class publishes it and through its text otherwise. Resolved
 * properties are remembered per class, so the caches are valid only for the current name. In each
 * Evaluate a false return means no result, which differs from a Boolean result of false.
 */
#include "platform/core/condition/ConditionProperties.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"

#include <limits>

namespace pluvo {

// ------------------------------------------------------------------ helpers

bool ClassOrAncestorNamed(const ClassInfo *c, const QString &name)
{
    // The class itself is tested before its parents, and a null class falls straight through to
    // false.
    for (; c; c = c->parent)
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// What the getter puts in ordinal and in text, through the quick readers
// where the property has them.
qint64 ordinalOf(const TElement *element, const PropInfo &prop)
{
    return prop.ordinalGetter ? prop.ordinalGetter(element) : prop.getter(element).ordinal;
}

QString textOf(const TElement *element, const PropInfo &prop)
{
    return prop.textGetter ? prop.textGetter(element) : std::move(prop.getter(element).text);
}

} // namespace

bool ReadPropertyValue(const TElement *element, const PropInfo &prop, CondValue &out)
{
    // Each path that returns false leaves out untouched, so a caller must not take its content for
    // a value of this property.
    if (!prop.hasGetter())
        return false;
    switch (prop.kind) {
    case tkInteger:
        if (prop.isByte) {
            // The cast keeps the low eight bits, holding the record's 0..255 rule for Bytes: an
            // ordinal of 300 would be stored as 44.
            out.setWhole(ctByte, quint8(ordinalOf(element, prop)));
        } else {
            // CondValue::ofNumber of the number, without the trip through
            // a double for those within 32 bits.
            const qint64 v = ordinalOf(element, prop);
            // The range test must come before the narrowing cast. An ordinal of 3000000000 exceeds
            // 2147483647, so it goes through ofNumber and becomes a Float instead of wrapping to a
            // negative Integer.
            if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
                out.setWhole(ctInteger, qint32(v));
            else
                out = CondValue::ofNumber(double(v));
        }
        return true;
    case tkChar:
    case tkWChar:
        // A character becomes a String of length one, not a Char, so the operators above see the
        // same type as for a text property.
        out = CondValue::ofString(QString(QChar(char16_t(ordinalOf(element, prop)))));
        return true;
    case tkEnumeration:
        // Other enumerations, and those without type information, are refused before the getter is
        // called.
        if (!prop.enumInfo ||
            prop.enumInfo->typeName.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) != 0)
            return false;
        out.setBoolean(ordinalOf(element, prop) != 0);
        return true;
    case tkFloat:
        out = CondValue::ofFloat(prop.getter(element).real);
        return true;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        out.setString(textOf(element, prop));
        return true;
    case tkClass:
        out = CondValue::ofPointer(prop.getter(element).object);
        return true;
    default:
        return false;
    }
}

CondValue ValueOfPropertyText(const QString &text)
{
    // Only texts that look like numbers are converted. "12" gives Integer 12 and "abc" stays a
    // String, while "3000000000" does not fit an int and ends as a Float.
    if (text.isEmpty() || !IsFloatText(text))
        return CondValue::ofString(text);
    bool whole = false;
    const int i = TextToInt(text, &whole);
    if (whole)
        return CondValue::ofInteger(i);
    return CondValue::ofFloat(ParseFloatAnySeparator(text));
}

// ------------------------------------------------------ TPropExistsOperator

PLUVO_DEFINE_CLASS(TPropExistsOperator, TOnePtrOperator, "Condition")

void TPropExistsOperator::declareProperties(PropertyTable<TPropExistsOperator> &t)
{
    t.readOnly("SimpleMode", &Self::SimpleMode);
    t.readOnly("aElement", &Self::aElement);
    t.readOnly("aPropName", &Self::aPropName);
}

void TPropExistsOperator::Set_SimpleMode(bool mode, TElement *element, const QString &propName)
{
    m_simpleMode = mode;
    m_element = element;
    m_propName = propName;
}

bool TPropExistsOperator::Evaluate(CondValue &out)
{
    if (m_simpleMode) {
        TElement *element = m_element;
        // Without an element or a name the question cannot be put, so there is no result. The
        // operand form below differs: an empty name there yields a Boolean false.
        if (!element || m_propName.isEmpty())
            return false;
        out.setBoolean(element->classInfo().propertyIndex(m_propName) >= 0);
        return true;
    }
    QString name;
    TElement *e = nullptr;
    // EvaluateNameFor supplies both the name and the element. The element is dereferenced below
    // without a test of its own, so this code depends on success implying a non-null e.
    if (!EvaluateNameFor(name, e))
        return false;
    out.setBoolean(!name.isEmpty() && e->classInfo().propertyIndex(name) >= 0);
    return true;
}

// -------------------------------------------------------- TReadPropOperator

PLUVO_DEFINE_CLASS(TReadPropOperator, TOnePtrOperator, "Condition")

void TReadPropOperator::declareProperties(PropertyTable<TReadPropOperator> &t)
{
    t.add("ComparedName", &Self::ComparedName, &Self::SetComparedName).stored(false);
}

TReadPropOperator::TReadPropOperator()
{
    // The nesting is read property, then exists test, then constant. SetComparedName follows the
    // same two levels to reach the constant, so a change of shape here has to be matched there.
    auto *exists = new TPropExistsOperator;
    exists->SetFirstOperator(new TConstOperator);
    SetFirstOperator(exists);
}

void TReadPropOperator::SetComparedName(const QString &name)
{
    // All that derives from the name is rebuilt together. If m_lastClass survived, the next
    // element of that class would be answered with the property of the previous name; the hash
    // holds the same kind of stale entries.
    m_comparedName = name;
    SplitPath(name, m_steps, m_propName);
    m_lastClass = nullptr;
    m_lastProp = nullptr;
    m_propCache.clear();
    // The constant in the operand receives the whole path, separators included, to stay in step
    // with m_comparedName. The cast passes over an operand that is not a constant.
    if (m_first)
        if (auto *c = dynamic_cast<TConstOperator *>(m_first->GetFirstOperator()))
            c->SetConstantValue(CondValue::ofString(name));
}

void TReadPropOperator::SplitPath(const QString &path, std::vector<Step> &steps, QString &propName)
{
    steps.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.') || c == QLatin1Char('\\')) {
            // A step is stored with the separator that follows it. For "a.b\c" the steps are a
            // (moves) and b (does not move), and c remains as the property name; a path ending in
            // a separator leaves that name empty.
            steps.push_back({path.mid(start, i - start).trimmed(), c == QLatin1Char('.')});
            start = i + 1;
        }
    }
    propName = path.mid(start).trimmed();
}

TElement *TReadPropOperator::Variable(const QString &name) const
{
    // Local variables hide the others of the same name, since m_vars is searched only when the
    // first lookup finds nothing.
    TEntity *localVars = m_localVars;
    TEntity *vars = m_vars;
    TElement *var = localVars ? localVars->FindElementName(name) : nullptr;
    if (!var && vars && !vars->NoElements())
        var = vars->FindElementName(name);
    if (!var)
        return nullptr;
    // A pointer variable stands for the element it refers to, any other for itself. One holding
    // NIL returns null, which Walk treats like an unknown name and goes on to the property
    // lookups.
    const CondValue v = ValueOfElement(var);
    return v.type == ctPointer ? v.element : var;
}

const PropInfo *TReadPropOperator::Step::PropertyFor(const ClassInfo &c) const
{
    // A one-entry cache keyed by the address of the class record. A null property is remembered as
    // well, so a class without the word is not searched again while it stays the last one met.
    if (&c != lastClass) {
        lastClass = &c;
        lastProp = c.property(word);
    }
    return lastProp;
}

TElement *TReadPropOperator::Walk(const std::vector<Step> &steps, TElement *e) const
{
    // The walk stops as soon as e is null. That includes the start: with no element even a path
    // beginning with WORLD reaches nothing.
    for (size_t i = 0; i < steps.size() && e; ++i) {
        const Step &step = steps[i];
        if (!step.moves)
            continue;
        // WORLD and variable names count only as the very first word. The index includes skipped
        // steps, so in "a\WORLD.x" the second word is looked up as a property or child instead.
        if (i == 0) {
            if (step.word.compare(QLatin1String("WORLD"), Qt::CaseInsensitive) == 0) {
                e = World();
                continue;
            }
            if (TElement *var = Variable(step.word)) {
                e = var;
                continue;
            }
        }
        // An element-valued property holding an element; else a property
        // whose text is an element's reference number; else a child.
        if (const PropInfo *p = step.PropertyFor(e->classInfo()))
            if (p->kind == tkClass && p->hasGetter())
                if (TElement *target = p->getter(e).object) {
                    e = target;
                    continue;
                }
        // A nonzero whole number settles the step: whatever elementOf returns is taken, and the
        // child lookup is not tried after it. Zero or a text that is no number falls through to
        // the children.
        bool ok = false;
        const qint64 ref = WholeNumberOf(e->GetPropertyStringByName(step.word), &ok);
        if (ok && ref != 0) {
            e = ElementHandles::elementOf(qint32(ref));
            continue;
        }
        // Only a TEntity can be searched for children by name; any other element ends the walk
        // here.
        auto *entity = dynamic_cast<TEntity *>(e);
        e = entity ? entity->FindElementName(step.word) : nullptr;
    }
    return e;
}

QString TReadPropOperator::FindElementAndProperty(const QString &path, TElement *&element) const
{
    // The path is split into local steps, so the node's own parsed name and caches stay as they
    // are. The property name is returned even when the walk ends with no element.
    std::vector<Step> steps;
    QString propName;
    SplitPath(path, steps, propName);
    element = Walk(steps, element);
    return propName;
}

const PropInfo *TReadPropOperator::propertyForOtherClass(const ClassInfo &c)
{
    // Second level behind m_lastClass, for tests that alternate between classes. A missing
    // property is stored as null, and constEnd tells "known to be missing" from "not looked up
    // yet".
    auto it = m_propCache.constFind(&c);
    const PropInfo *p =
        it != m_propCache.constEnd() ? *it : m_propCache.insert(&c, c.property(m_propName)).value();
    m_lastClass = &c;
    m_lastProp = p;
    return p;
}

bool TReadPropOperator::Evaluate(CondValue &out)
{
    TElement *e = ElementUnderTest();
    if (!m_steps.empty())
        e = Walk(m_steps, e);
    if (!e)
        return false;
    // The property test of the first operand, answered from the per-class
    // resolution: a published property is read by its kind, any other name
    // through the element's text value of it.
    if (const PropInfo *p = m_propName.isEmpty() ? nullptr : PropertyFor(e->classInfo()))
        return ReadPropertyValue(e, *p, out);
    // Reached for an empty or unpublished name only. A published property of a kind that cannot be
    // read has already returned false above and does not fall back to its text.
    out = ValueOfPropertyText(e->GetPropertyStringByName(m_propName));
    return true;
}

// ---------------------------------------------------------- class tests

PLUVO_DEFINE_CLASS_NOPROPS(TClassIsOperator, TOnePtrOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TIsAncestorOperator, TOnePtrOperator, "Condition")
PLUVO_DEFINE_CLASS_NOPROPS(TIsOperator, TTwoPtrOperator, "Condition")

bool TClassIsOperator::Evaluate(CondValue &out)
{
    QString name;
    TElement *e = nullptr;
    if (!EvaluateNameFor(name, e))
        return false;
    // Parents are not consulted, unlike in the ancestor test below.
    out.setBoolean(e->classInfo().name.compare(name, Qt::CaseInsensitive) == 0);
    return true;
}

bool TIsAncestorOperator::Evaluate(CondValue &out)
{
    QString name;
    TElement *e = nullptr;
    if (!EvaluateNameFor(name, e))
        return false;
    out.setBoolean(ClassOrAncestorNamed(&e->classInfo(), name));
    return true;
}

bool TIsOperator::Evaluate(CondValue &out)
{
    CondValue a;
    // NIL or a value that is not a pointer gives no result instead of false, and the second
    // operand is then not evaluated.
    if (!EvaluateFirst(a) || a.type != ctPointer || !a.element)
        return false;
    CondValue b;
    // The name must already be a String; a Char or number is not converted.
    if (!EvaluateSecond(b) || b.type != ctString)
        return false;
    out.setBoolean(ClassOrAncestorNamed(&a.element->classInfo(), b.text));
    return true;
}

} // namespace pluvo
