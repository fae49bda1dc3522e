/*
 * Script tools that act on the element held in Input: they find or create children, search and
 * test owners, read and write properties as text, copy and reorder elements, and reduce a property
 * of an entity's children to one number. NumberToPropertyName turns the position of a parameter
 * into the name of a property, and DoIt does the work once the properties are set. DoIt calls
 * TTool::DoIt first, then reads Input and leaves an element in Output, a text in Result, or a
 * change in Input itself. The summing tools share the helpers at the top, so they treat an empty
 * entity, a null child and rounding alike.
 */
#include "platform/script/tools/t_ElementTools.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/tools/t_NumberTools.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

using script::parameterAt;

namespace {

// The children of the entity Input as they are now; none for another
// element or an empty entity.
std::vector<TElement *> childrenOf(TElement *input)
{
    // A null input also ends here, because dynamic_cast of a null pointer gives null.
    auto *entity = dynamic_cast<TEntity *>(input);
    if (!entity)
        return {};
    return entity->Children();
}

// The children a sum runs over, after Result is set to "0": none without
// an entity Input that has children, or without the property's name.
std::vector<TElement *> childrenToSum(TResultTool &tool, const QString &property)
{
    // Set before anything is looked up, so a caller that returns early on an empty list leaves "0"
    // as its answer.
    tool.SetResult(QStringLiteral("0"));
    return property.isEmpty() ? std::vector<TElement *>() : childrenOf(tool.Input());
}

// Numbers are read through the property's text, so one helper serves properties of different
// types. A null child counts as 0.
double propertyNumber(TElement *element, const QString &name)
{
    return element ? ParseFloatAnySeparator(element->GetPropertyStringByName(name)) : 0.0;
}

QString roundedText(double value, int digit)
{
    // Digit 0 means no rounding at all, not rounding to whole numbers.
    return GeneralFloatText(digit != 0 ? RoundToPowerOfTen(digit, value) : value);
}

} // namespace

// ---------------------------------------------------- TFindOrCreateElement

PLUVO_DEFINE_CLASS_NOPROPS(TFindOrCreateElement, TCreateElement, "t_ElementTools")

void TFindOrCreateElement::DoIt()
{
    // TTool::DoIt is called directly, passing over TCreateElement::DoIt: the lookup below must
    // decide first whether a new child is needed.
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    // The class must be registered and have a create function even when a child of that name
    // already exists; otherwise nothing is looked up.
    const ClassInfo *c = GetRegisteredClass(NameOfClass());
    if (entity && c && c->create)
        SetOutput(entity->FindOrCreateElementName(*c, ElementName()));
}

// --------------------------------------------- TFindClassInOwnersWithOwner

PLUVO_DEFINE_CLASS(TFindClassInOwnersWithOwner, TTool, "t_ElementTools")

void TFindClassInOwnersWithOwner::declareProperties(PropertyTable<TFindClassInOwnersWithOwner> &t)
{
    t.add("NameOfClass", &Self::NameOfClass, &Self::SetNameOfClass);
    t.add("anOwner", &Self::anOwner, &Self::SetanOwner);
    t.add("aFirst", &Self::aFirst, &Self::SetaFirst);
}

QString TFindClassInOwnersWithOwner::NumberToPropertyName(int number)
{
    // The order of this list is the order of the parameters in a script, so moving a name changes
    // the meaning of calls that pass values by position.
    return parameterAt(number, {"NameOfClass", "anOwner", "aFirst"});
}

void TFindClassInOwnersWithOwner::DoIt()
{
    TTool::DoIt();
    // Cleared first, so that a search that cannot start does not leave the element found by an
    // earlier run.
    SetOutput(nullptr);
    TElement *input = Input();
    // The weak reference is read once into a plain pointer, so the test and the search use the
    // same value.
    TEntity *owner = m_owner;
    const ClassInfo *c = GetRegisteredClass(m_nameOfClass);
    if (!input || !owner || !c)
        return;
    SetOutput(m_first ? input->FindFirstClassWithOwnerInOwners(*c, owner)
                      : input->FindClassWithOwnerInOwners(*c, owner));
}

// -------------------------------------------------------------- TIsMyOwner

PLUVO_DEFINE_CLASS(TIsMyOwner, TResultTool, "t_ElementTools")

void TIsMyOwner::declareProperties(PropertyTable<TIsMyOwner> &t)
{
    t.add("anEntity", &Self::anEntity, &Self::SetanEntity);
}

QString TIsMyOwner::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "anEntity");
}

void TIsMyOwner::DoIt()
{
    TTool::DoIt();
    TElement *input = Input();
    TElement *entity = m_entity;
    // A missing Input or anEntity answers "false", the same as an entity that is not an owner.
    SetResult(input && entity && input->IsMyOwner(entity) ? QStringLiteral("true") : QStringLiteral("false"));
}

// ------------------------------------------ properties by name, as texts

PLUVO_DEFINE_CLASS(TGetPropertyStringByName, TResultTool, "t_ElementTools")

void TGetPropertyStringByName::declareProperties(PropertyTable<TGetPropertyStringByName> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
}

QString TGetPropertyStringByName::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "PropertyName");
}

void TGetPropertyStringByName::DoIt()
{
    TTool::DoIt();
    TElement *input = Input();
    // Without an Input the answer is an empty text, which a script cannot tell from a property
    // whose text is empty.
    SetResult(input ? input->GetPropertyStringByName(m_propertyName) : QString());
}

PLUVO_DEFINE_CLASS(TSetPropertyStringByName, TTool, "t_ElementTools")

void TSetPropertyStringByName::declareProperties(PropertyTable<TSetPropertyStringByName> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("PropertyValue", &Self::PropertyValue, &Self::SetPropertyValue);
}

QString TSetPropertyStringByName::NumberToPropertyName(int number)
{
    return parameterAt(number, {"PropertyName"}, "PropertyValue");
}

void TSetPropertyStringByName::DoIt()
{
    TTool::DoIt();
    if (TElement *input = Input())
        input->SetPropertyStringByName(m_propertyName, m_propertyValue);
}

// ------------------------------------------------------ TCreateElementCopy

PLUVO_DEFINE_CLASS_NOPROPS(TCreateElementCopy, TTool, "t_ElementTools")

void TCreateElementCopy::DoIt()
{
    TTool::DoIt();
    TElement *input = Input();
    // Without an Input the copy is null, and Output is then set to null as well.
    TElement *copy = input ? CopyElement(input) : nullptr;
    // Without an owner the copy stays reachable by its reference number
    // until a script adds it somewhere or frees it.
    if (copy)
        ElementHandles::refOf(copy);
    SetOutput(copy);
}

// ------------------------------------------------------------ TMoveElement

PLUVO_DEFINE_CLASS(TMoveElement, TTool, "t_ElementTools")

void TMoveElement::declareProperties(PropertyTable<TMoveElement> &t)
{
    t.add("anElement", &Self::anElement, &Self::SetanElement);
    t.add("Where", &Self::Where, &Self::SetWhere);
    t.add("aNumber", &Self::aNumber, &Self::SetaNumber);
}

QString TMoveElement::NumberToPropertyName(int number)
{
    return parameterAt(number, {"anElement", "Where", "aNumber"});
}

void TMoveElement::DoIt()
{
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    TElement *element = m_element;
    if (!entity || !element)
        return;
    // IndexOf also serves as the membership test: a negative index means that the element is not a
    // child of this entity, and nothing moves.
    const int index = entity->IndexOf(element);
    if (index < 0)
        return;
    // Counted in 64 bits: a count near the ends of the integer range moves
    // the element to an end, or not at all, without overflowing.
    const qint64 number = m_number == 0 ? 1 : m_number;
    // Only the first letter counts, in either case, so "up" and "U" are the same. An empty Where
    // moves down; together with the count of 1 used for 0, a tool given only anElement moves it
    // one place down.
    const QChar where = m_where.isEmpty() ? QLatin1Char('D') : m_where.at(0).toUpper();
    const int last = entity->GetLastIndex();
    // The element moves by swaps with its neighbours: its place in the list
    // changes, its owners and the fields holding it stay as they are.
    const auto moveTo = [&](int to) {
        // At most one of the two loops runs. Swapping step by step keeps the order of the other
        // children: B moved from place 1 to 3 in A, B, C, D gives A, C, B, D and then A, C, D, B.
        // A single swap of places 1 and 3 would give A, D, C, B.
        for (int i = index; i < to; ++i)
            entity->ExchangeElementsIndex(i, i + 1);
        for (int i = index; i > to; --i)
            entity->ExchangeElementsIndex(i, i - 1);
    };
    switch (where.unicode()) {
    // A negative number swaps nothing, unless it reaches the end at once.
    case u'D':
        // The cast to int cannot lose anything, since the sum is below last when it is reached.
        // With index 1 and last 4, a count of 2 moves to place 3 and a count of 9 stops at 4.
        moveTo(index + number >= last ? last : int(index + std::max<qint64>(number, 0)));
        break;
    case u'U':
        // The mirror of "D", stopping at place 0: from index 3 a count of 2 moves to 1, a count of
        // 5 to 0.
        moveTo(index - number <= 0 ? 0 : int(index - std::max<qint64>(number, 0)));
        break;
    case u'F':
        moveTo(0);
        break;
    case u'L':
        moveTo(last);
        break;
    // An unknown letter leaves the order as it is.
    default:
        break;
    }
}

// -------------------------------------------------------------------- TInc

PLUVO_DEFINE_CLASS(TInc, TTool, "t_ElementTools")

void TInc::declareProperties(PropertyTable<TInc> &t)
{
    t.add("IncValue", &Self::IncValue, &Self::SetIncValue);
}

QString TInc::NumberToPropertyName(int number)
{
    return parameterAt(number, {"IncValue"});
}

void TInc::DoIt()
{
    TTool::DoIt();
    // The addition is done unsigned because overflow of a signed integer is undefined in C++. It
    // wraps around instead: 2147483647 plus 1 becomes -2147483648. An Input of another type is
    // left alone.
    if (auto *value = dynamic_cast<TIntegerElement *>(Input()))
        value->SetValue(qint32(quint32(value->Value()) + quint32(m_incValue)));
}

// ---------------------------------------------------- sums and averages

PLUVO_DEFINE_CLASS(TSumProperty, TResultTool, "t_ElementTools")

void TSumProperty::declareProperties(PropertyTable<TSumProperty> &t)
{
    t.add("PropertyToSum", &Self::PropertyToSum, &Self::SetPropertyToSum);
    t.add("Digit", &Self::Digit, &Self::SetDigit);
}

QString TSumProperty::NumberToPropertyName(int number)
{
    return parameterAt(number, {"PropertyToSum", "Digit"});
}

void TSumProperty::DoIt()
{
    TTool::DoIt();
    const std::vector<TElement *> children = childrenToSum(*this, m_property);
    if (children.empty())
        return;
    double sum = 0;
    for (TElement *child : children)
        sum += propertyNumber(child, m_property);
    // Rounding is applied once to the finished sum, so the rounding errors of single children do
    // not add up.
    SetResult(roundedText(sum, m_digit));
}

PLUVO_DEFINE_CLASS(TAverageProperty, TResultTool, "t_ElementTools")

void TAverageProperty::declareProperties(PropertyTable<TAverageProperty> &t)
{
    t.add("PropertyToAverage", &Self::PropertyToAverage, &Self::SetPropertyToAverage);
    t.add("Digit", &Self::Digit, &Self::SetDigit);
    t.add("PropertyToWeight", &Self::PropertyToWeight, &Self::SetPropertyToWeight);
}

QString TAverageProperty::NumberToPropertyName(int number)
{
    return parameterAt(number, {"PropertyToAverage", "Digit", "PropertyToWeight"});
}

void TAverageProperty::DoIt()
{
    TTool::DoIt();
    const std::vector<TElement *> children = childrenToSum(*this, m_property);
    if (children.empty())
        return;
    double sum = 0;
    double weights = 0;
    for (TElement *child : children) {
        const double value = propertyNumber(child, m_property);
        double weight = 1;
        // Without a weight property each child weighs 1, which gives the plain average.
        if (!m_weight.isEmpty()) {
            weight = propertyNumber(child, m_weight);
            // Written as a negation so that a weight that is not a number also becomes 1. Each
            // weight is therefore above 0, which keeps the divisor below from being 0.
            if (!(weight > 0))
                weight = 1;
        }
        sum += value * weight;
        weights += weight;
    }
    // Values 10 and 20 with weights 3 and 0 give (10 * 3 + 20 * 1) / 4 = 12.5, as the weight 0
    // counts as 1.
    SetResult(roundedText(sum / weights, m_digit));
}

PLUVO_DEFINE_CLASS(TSumVectors, TResultTool, "t_ElementTools")

void TSumVectors::declareProperties(PropertyTable<TSumVectors> &t)
{
    t.add("PropertyToAngle", &Self::PropertyToAngle, &Self::SetPropertyToAngle);
    t.add("PropertyToValue", &Self::PropertyToValue, &Self::SetPropertyToValue);
    t.add("Digit", &Self::Digit, &Self::SetDigit);
}

QString TSumVectors::NumberToPropertyName(int number)
{
    return parameterAt(number, {"PropertyToAngle", "PropertyToValue", "Digit"});
}

void TSumVectors::DoIt()
{
    TTool::DoIt();
    // Both names are needed. An empty angle name is passed on as an empty property name, which
    // makes childrenToSum return no children and leaves "0".
    const std::vector<TElement *> children = childrenToSum(*this, m_angle.isEmpty() ? QString() : m_value);
    if (children.empty())
        return;
    // The vectors are laid end to end from this starting point; the direction from the start to
    // the last end is the direction of their sum.
    TDoubleCoord point;
    for (TElement *child : children)
        point = OffsetPointPolar(point, propertyNumber(child, m_angle), propertyNumber(child, m_value));
    double distance = 0;
    double angle = 0;
    // Measured from the same default coordinate that the chain started at. Only the angle is used
    // further; the distance is just a required output argument.
    ComputeDistanceAndAngle(TDoubleCoord(), point, distance, angle);
    constexpr double kTwoPi = 6.2831853071795864766;
    // Whole turns are removed first. Since trunc cuts toward zero, a negative angle stays negative
    // and needs one more turn: -7 becomes about -0.717 and then 5.566.
    angle -= std::trunc(angle / kTwoPi) * kTwoPi;
    if (angle < 0)
        angle += kTwoPi;
    SetResult(roundedText(angle, m_digit));
}

} // namespace pluvo
