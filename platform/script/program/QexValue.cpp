/*
 * Converts script values between their own types, value elements and property values. A QexValue
 * carries a type tag that decides which of its fields is read, and integers, bytes and pointer
 * handles share the field i. The readings answer simple cases from the fields and send texts and
 * floats that need the platform's rules through a short-lived element. ConvertForSlot builds on
 * those readings to give a value the type of its slot, while AssignCompatible answers separately
 * whether an assignment is allowed.
 */
#include "platform/script/program/QexValue.h"

#include <memory>

namespace pluvo {

namespace {

// The readings that only a value element knows exactly (texts read as
// numbers, floats written as texts) are taken from a temporary element, so
// that programs and the rest of the platform agree on every answer.
std::unique_ptr<TTypeElement> temporaryElement(const QexValue &v)
{
    // The caller's temporary owns the element, which is freed at the end of the full expression
    // that reads it.
    return std::unique_ptr<TTypeElement>(NewValueElement(v));
}

} // namespace

// The default case clears i, which also covers a pointer's handle; a _String keeps the text of a
// fresh QexValue.
QexValue QexValue::initial(int type)
{
    QexValue v;
    v.type = type;
    switch (type) {
    case _Boolean:
        v.b = false;
        break;
    case _Char:
        v.c = 0;
        break;
    case _Float:
        v.f = 0.0;
        break;
    default:
        v.i = 0;
        break;
    }
    return v;
}

// A char gives its code, so 'A' reads as 65. A boolean has no integer reading and gives 0 even
// when true.
qint32 QexValue::asInteger() const
{
    switch (type) {
    case _Integer:
    case _Byte:
    case _Pointer:
        return i;
    case _Char:
        return c;
    case _String:
    case _Float:
        return temporaryElement(*this)->GetAsInteger();
    default:
        return 0;
    }
}

double QexValue::asFloat() const
{
    switch (type) {
    case _Integer:
    case _Byte:
        return i;
    case _Float:
        return f;
    case _String:
        return temporaryElement(*this)->GetAsFloat();
    default:
        return 0.0;
    }
}

QString QexValue::asString() const
{
    switch (type) {
    case _String:
        return s;
    case _Char:
        return QString(QChar(c));
    case _Integer:
    case _Byte:
    case _Pointer:
        return QString::number(i);
    case kNoValue:
        return QString();
    default:
        return temporaryElement(*this)->GetAsString();
    }
}

// Byte 65 reads as 'A', but an integer 65 gives the null character.
QChar QexValue::asChar() const
{
    switch (type) {
    case _Char:
        return QChar(c);
    case _Byte:
        return QChar(char16_t(i));
    default:
        return QChar();
    }
}

// Chars, floats and pointers read as false whatever they hold.
bool QexValue::asBoolean() const
{
    switch (type) {
    case _Boolean:
        return b;
    case _Integer:
    case _Byte:
        return i != 0;
    case _String:
        return temporaryElement(*this)->GetAsBoolean();
    default:
        return false;
    }
}

// An integer is taken as a handle too, so a pointer read through asInteger can be turned back into
// its element.
TElement *QexValue::asPointer() const
{
    switch (type) {
    case _Pointer:
    case _Integer:
        return ElementHandles::elementOf(i);
    default:
        return nullptr;
    }
}

// The caller owns the new element. The result is null for a type with no value element, such as
// kNoValue or _Other.
TTypeElement *NewValueElement(const QexValue &v)
{
    switch (v.type) {
    case _Boolean:
        return TBooleanElement::CreateValue(v.b);
    case _Char:
        return TCharElement::CreateValue(QChar(v.c));
    case _Byte:
        return TByteElement::CreateValue(quint8(v.i));
    case _Float:
        return TFloatElement::CreateValue(v.f);
    case _String:
        return TStringElement::CreateValue(v.s);
    case _Integer:
        return TIntegerElement::CreateValue(v.i);
    case _Pointer:
        return TPointerElement::CreateValue(ElementHandles::elementOf(v.i));
    default:
        return nullptr;
    }
}

QexValue ValueOfElement(const TTypeElement *e)
{
    if (!e)
        return QexValue();
    switch (e->GetTyp()) {
    case _Boolean:
        return QexValue::ofBoolean(e->GetAsBoolean());
    case _Char:
        return QexValue::ofChar(e->GetAsChar().unicode());
    // Bytes live in i like integers, so the value is built as an integer and then retagged.
    case _Byte: {
        QexValue v = QexValue::ofInteger(e->GetAsByte());
        v.type = _Byte;
        return v;
    }
    case _Float:
        return QexValue::ofFloat(e->GetAsFloat());
    case _String:
        return QexValue::ofString(e->GetAsString());
    case _Integer:
        return QexValue::ofInteger(e->GetAsInteger());
    case _Pointer:
        return QexValue::ofElement(e->GetAsPointer());
    // Only the tag is set here; the element's content is not carried over.
    default: {
        QexValue v;
        v.type = _Other;
        return v;
    }
    }
}

// Widening goes one way: an integer fits a float target, a float does not fit an integer one. An
// _Other target accepts every type.
bool AssignCompatible(int target, int value)
{
    if (target == value)
        return true;
    switch (target) {
    case _Float:
        return value == _Byte || value == _Integer;
    case _Integer:
        return value == _Byte;
    case _String:
        return value == _Char;
    case _Other:
        return true;
    default:
        return false;
    }
}

// Does not consult AssignCompatible: a value without a suitable reading becomes that reading's
// fallback, such as 0 or false.
QexValue ConvertForSlot(int slotType, const QexValue &v)
{
    if (slotType == v.type)
        return v;
    switch (slotType) {
    case _Boolean:
        return QexValue::ofBoolean(v.asBoolean());
    case _Char:
        return QexValue::ofChar(v.asChar().unicode());
    case _Float:
        return QexValue::ofFloat(v.asFloat());
    case _Integer:
        return QexValue::ofInteger(v.asInteger());
    case _Pointer:
        return QexValue::ofElement(v.asPointer());
    case _String:
        return QexValue::ofString(v.asString());
    case _Byte: {
        // Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
        QexValue r = QexValue::ofInteger(v.asInteger() & 0xFF);
        r.type = _Byte;
        return r;
    }
    default:
        return v;
    }
}

// The char and enumeration cases read their field directly, without conversion, so the value must
// already be a char or a boolean there. A kind that matches no case and is not text leaves the
// result as constructed.
PropValue PropertyValueOf(TypeKind kind, const QexValue &v)
{
    PropValue pv;
    switch (kind) {
    case tkInteger:
    case tkInt64:
        pv.ordinal = v.asInteger();
        break;
    case tkChar:
    case tkWChar:
        pv.ordinal = v.c;
        break;
    case tkEnumeration:
        pv.ordinal = v.b ? 1 : 0;
        break;
    case tkFloat:
        pv.real = v.asFloat();
        break;
    case tkClass:
        pv.object = v.element();
        break;
    default:
        if (IsTextKind(kind))
            pv.text = v.asString();
        break;
    }
    return pv;
}

} // namespace pluvo
