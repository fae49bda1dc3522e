#pragma once

// The values the condition language computes with. A compiled condition is
// a tree of operator elements whose published results are typed value
// elements; evaluating a whole tree through elements would allocate one
// element per node per tested element, so the nodes compute with this small
// value record and only turn it into a value element where a caller asks
// for a node's Output.

#include <QString>
#include <QtGlobal>

#include <utility>

namespace pluvo {

class TElement;
class TTypeElement;

// Value types, by the codes of the typed value elements.
enum CondType : int {
    ctNone = -1, // no result
    ctBoolean = 0,
    ctChar = 1,
    ctByte = 2,
    ctFloat = 3,
    ctString = 4,
    ctInteger = 5,
    ctPointer = 6,
    ctOther = 7,
};

// A set of value types, one bit per code.
using TypeMask = quint8;
constexpr TypeMask typeBit(CondType t)
{
    return TypeMask(1u << unsigned(t));
}
constexpr TypeMask kWholeTypes = typeBit(ctByte) | typeBit(ctInteger);
constexpr TypeMask kNumericTypes = kWholeTypes | typeBit(ctFloat);
constexpr TypeMask kAllTypes = 0xFF;

struct CondValue {
    CondType type = ctNone;
    bool boolean = false;        // ctBoolean
    qint32 whole = 0;            // ctByte (0..255), ctInteger, ctChar (the code)
    double real = 0.0;           // ctFloat
    QString text;                // ctString
    TElement *element = nullptr; // ctPointer (may be none: NIL)

    bool has() const { return type != ctNone; }
    bool isWhole() const { return type == ctByte || type == ctInteger; }
    bool isNumeric() const { return isWhole() || type == ctFloat; }
    double number() const { return type == ctFloat ? real : double(whole); }

    static CondValue ofBoolean(bool b)
    {
        CondValue v;
        v.type = ctBoolean;
        v.boolean = b;
        return v;
    }
    static CondValue ofInteger(qint32 i)
    {
        CondValue v;
        v.type = ctInteger;
        v.whole = i;
        return v;
    }
    static CondValue ofByte(quint8 b)
    {
        CondValue v;
        v.type = ctByte;
        v.whole = b;
        return v;
    }
    static CondValue ofChar(QChar c)
    {
        CondValue v;
        v.type = ctChar;
        v.whole = c.unicode();
        return v;
    }
    static CondValue ofFloat(double d)
    {
        CondValue v;
        v.type = ctFloat;
        v.real = d;
        return v;
    }
    // Taken by value: a temporary text moves in without touching its count.
    static CondValue ofString(QString s)
    {
        CondValue v;
        v.type = ctString;
        v.text = std::move(s);
        return v;
    }
    static CondValue ofPointer(TElement *e)
    {
        CondValue v;
        v.type = ctPointer;
        v.element = e;
        return v;
    }
    // An Integer when the value is a whole number within 32 bits, else a
    // Float; whole values beyond 32 bits stay exact as Floats.
    static CondValue ofNumber(double d);

    // The same as assigning ofInteger, ofByte, ofString or ofBoolean, written into
    // this record in place: a property read fills the caller's record
    // without a temporary one copied over it.
    void setWhole(CondType t, qint32 v)
    {
        clearAs(t);
        whole = v;
    }
    void setString(QString s)
    {
        clearAs(ctString);
        text = std::move(s);
    }
    void setBoolean(bool b)
    {
        clearAs(ctBoolean);
        boolean = b;
    }

private:
    void clearAs(CondType t)
    {
        type = t;
        boolean = false;
        whole = 0;
        real = 0.0;
        if (!text.isNull())
            text = QString();
        element = nullptr;
    }
};

// A new value element holding the value (no owner); none for no result.
TTypeElement *NewValueElement(const CondValue &v);
// The value an element holds: a typed value element by its type, any other
// element as the type Other; none gives no result.
CondValue ValueOfElement(const TElement *e);
// The value of a typed value element.
CondValue ValueOfTypedElement(const TTypeElement &t);
// The value converted to another type by the accessors of the typed value
// elements (AsBoolean, AsChar, AsByte, AsInteger, AsFloat, AsString).
CondValue ConvertValue(const CondValue &v, CondType to);

} // namespace pluvo
