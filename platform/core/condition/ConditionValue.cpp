/*
 * Moves values between the small CondValue record and the typed value elements. NewValueElement
 * builds an element from a record, and ValueOfElement goes the other way, passing typed elements
 * on to ValueOfTypedElement. ConvertValue makes a round trip through a temporary element, so the
 * conversion rules live in the elements' accessors and not here.
 */
#include "platform/core/condition/ConditionValue.h"

#include "platform/core/values/e_TypeElements.h"

#include <cmath>
#include <limits>
#include <memory>

namespace pluvo {

CondValue CondValue::ofNumber(double d)
{
    // The range tests guard the cast, which is undefined for a double outside qint32. So 7.0
    // becomes Integer 7, while 7.5, 2147483648.0, infinities and NaN remain Floats.
    if (std::isfinite(d) && d == std::trunc(d) && d >= double(std::numeric_limits<qint32>::min()) &&
        d <= double(std::numeric_limits<qint32>::max()))
        return ofInteger(qint32(d));
    return ofFloat(d);
}

TTypeElement *NewValueElement(const CondValue &v)
{
    switch (v.type) {
    case ctBoolean:
        return TBooleanElement::CreateValue(v.boolean);
    case ctChar:
        return TCharElement::CreateValue(QChar(char16_t(v.whole)));
    case ctByte:
        return TByteElement::CreateValue(quint8(v.whole));
    case ctFloat:
        return TFloatElement::CreateValue(v.real);
    case ctString:
        return TStringElement::CreateValue(v.text);
    case ctInteger:
        return TIntegerElement::CreateValue(v.whole);
    case ctPointer:
        return TPointerElement::CreateValue(v.element);
    default:
        // Both ctNone and ctOther end here, so callers must expect null.
        return nullptr;
    }
}

CondValue ValueOfTypedElement(const TTypeElement &t)
{
    switch (t.GetTyp()) {
    case _Boolean:
        return CondValue::ofBoolean(t.GetAsBoolean());
    case _Char:
        return CondValue::ofChar(t.GetAsChar());
    case _Byte:
        return CondValue::ofByte(t.GetAsByte());
    case _Float:
        return CondValue::ofFloat(t.GetAsFloat());
    case _String:
        return CondValue::ofString(t.GetAsString());
    case _Integer:
        return CondValue::ofInteger(t.GetAsInteger());
    case _Pointer:
        return CondValue::ofPointer(t.GetAsPointer());
    default: {
        // The record carries the type alone: has() is true, yet no value field is filled.
        CondValue other;
        other.type = ctOther;
        return other;
    }
    }
}

CondValue ValueOfElement(const TElement *e)
{
    if (!e)
        return {};
    if (auto *t = dynamic_cast<const TTypeElement *>(e))
        return ValueOfTypedElement(*t);
    CondValue other;
    other.type = ctOther;
    return other;
}

CondValue ConvertValue(const CondValue &v, CondType to)
{
    // The temporary element is freed on return. A value of type None or Other has no element and
    // so converts to no result.
    std::unique_ptr<TTypeElement> from(NewValueElement(v));
    if (!from)
        return {};
    switch (to) {
    case ctBoolean:
        return CondValue::ofBoolean(from->GetAsBoolean());
    case ctChar:
        return CondValue::ofChar(from->GetAsChar());
    case ctByte:
        return CondValue::ofByte(from->GetAsByte());
    case ctFloat:
        return CondValue::ofFloat(from->GetAsFloat());
    case ctString:
        return CondValue::ofString(from->GetAsString());
    case ctInteger:
        return CondValue::ofInteger(from->GetAsInteger());
    case ctPointer:
        return CondValue::ofPointer(from->GetAsPointer());
    default:
        return {};
    }
}

} // namespace pluvo
