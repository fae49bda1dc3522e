#pragma once

// The values a running script program computes with. The published protocol
// of the program's operators hands results around as typed value elements;
// evaluating through elements would allocate one element per operation, so
// the run time computes with this small record and makes an element only
// where a caller asks an operator for its Output.
//
// An element travels as its reference number, so that a value kept in a
// variable across a tool call reads as none when the tool freed the
// element.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/values/e_TypeElements.h"

#include <QString>

namespace pluvo {

// A value that is not there (an operator that yielded nothing).
constexpr int kNoValue = -1;
// A frame slot of a VAR parameter: it holds the stack position of the
// caller's variable.
constexpr int kVariableReference = 8;

// Sets of value types, one bit per TType.
using QexTypes = quint8;
constexpr QexTypes qexBit(int type)
{
    return QexTypes(1u << unsigned(type));
}
constexpr QexTypes kIntegralTypes = qexBit(_Byte) | qexBit(_Integer);
constexpr QexTypes kNumericTypes = kIntegralTypes | qexBit(_Float);
constexpr QexTypes kTextTypes = qexBit(_Char) | qexBit(_String);
// Every type but _Other: what a value of unknown type may be.
constexpr QexTypes kAnyValueTypes = 0x7F;

struct QexValue {
    int type = kNoValue;
    union {
        qint32 i = 0; // _Integer, _Byte; the reference number of _Pointer;
                      // the stack position of a VAR parameter slot
        double f;     // _Float
        bool b;       // _Boolean
        char16_t c;   // _Char
    };
    QString s; // _String

    QexValue() = default;
    QexValue(const QexValue &other) : type(other.type), s(other.s) { copyScalar(other); }
    QexValue(QexValue &&other) noexcept : type(other.type), s(std::move(other.s)) { copyScalar(other); }
    QexValue &operator=(const QexValue &other)
    {
        type = other.type;
        copyScalar(other);
        if (!s.isNull() || !other.s.isNull())
            s = other.s;
        return *this;
    }
    QexValue &operator=(QexValue &&other) noexcept
    {
        type = other.type;
        copyScalar(other);
        if (!s.isNull() || !other.s.isNull())
            s = std::move(other.s);
        return *this;
    }

    bool has() const { return type != kNoValue; }
    bool isIntegral() const { return type == _Integer || type == _Byte; }
    bool isNumeric() const { return isIntegral() || type == _Float; }

    static QexValue ofInteger(qint32 v)
    {
        QexValue r;
        r.type = _Integer;
        r.i = v;
        return r;
    }
    static QexValue ofFloat(double v)
    {
        QexValue r;
        r.type = _Float;
        r.f = v;
        return r;
    }
    static QexValue ofBoolean(bool v)
    {
        QexValue r;
        r.type = _Boolean;
        r.b = v;
        return r;
    }
    static QexValue ofChar(char16_t v)
    {
        QexValue r;
        r.type = _Char;
        r.c = v;
        return r;
    }
    static QexValue ofString(QString v)
    {
        QexValue r;
        r.type = _String;
        r.s = std::move(v);
        return r;
    }
    static QexValue ofReference(qint32 ref)
    {
        QexValue r;
        r.type = _Pointer;
        r.i = ref;
        return r;
    }
    static QexValue ofElement(const TElement *e) { return ofReference(ElementHandles::refOf(e)); }
    // The default value a new variable of the type starts with.
    static QexValue initial(int type);

    // The element a _Pointer value refers to; none for none, for a freed
    // element and for any other type.
    TElement *element() const { return type == _Pointer ? ElementHandles::elementOf(i) : nullptr; }

    // The readings of the typed value elements (AsInteger, AsFloat, ...),
    // with the same answers for every type.
    qint32 asInteger() const;
    double asFloat() const;
    QString asString() const;
    QChar asChar() const;
    bool asBoolean() const;
    TElement *asPointer() const;

private:
    // Copies the member of the union the type uses, in its own width (a
    // narrow value read back wider would wait on the store that wrote it).
    void copyScalar(const QexValue &other)
    {
        switch (other.type) {
        case _Float:
            f = other.f;
            break;
        case _Boolean:
            b = other.b;
            break;
        case _Char:
            c = other.c;
            break;
        default:
            i = other.i;
            break;
        }
    }
};

// A new typed value element holding the value (no owner); none for no value.
TTypeElement *NewValueElement(const QexValue &v);
// The value a typed value element holds; no value for none.
QexValue ValueOfElement(const TTypeElement *e);

// The run-time assignment rule: may a place of type `target` take a value
// of type `value`?
bool AssignCompatible(int target, int value);

// The value converted for a place of the type, as a frame slot of that type
// takes it (Boolean from AsBoolean, Char from AsChar, ...).
QexValue ConvertForSlot(int slotType, const QexValue &v);

// The value in the layout a published property of the kind reads
// (integers, characters and Booleans as ordinals, floats as reals, texts,
// element references as objects).
PropValue PropertyValueOf(TypeKind kind, const QexValue &v);

// Whether a property kind is one of the text kinds.
inline bool IsTextKind(TypeKind kind)
{
    return kind == tkString || kind == tkLString || kind == tkWString || kind == tkUString;
}

} // namespace pluvo
