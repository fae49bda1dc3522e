/*
 * Implements elements that hold one value each (boolean, character, byte, float, text, integer or
 * element reference) and convert it to and from the other kinds through common As... accessors.
 * Whole numbers in text are read by DecimalIntegerOf, and doubles become integers through
 * truncateTo64, which throws when the value does not fit. Integer, byte and reference elements
 * keep their old value when a text is no integer. The function at the end registers these classes
 * together with the list classes built on them.
 */
#include "platform/core/values/e_TypeElements.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/BooleanName.h"
#include "platform/core/text/CtiRadek.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_ListElements.h"

#include <cmath>
#include <cstdio>

namespace pluvo {

namespace {

// A double truncated toward zero to 64 bits. Beyond that range (and for NaN)
// the conversion has no answer: it is raised, as the program always did.
qint64 truncateTo64(double v)
{
    // NaN stays NaN here and fails both comparisons below. That is why the test is a negated
    // range: two separate "too small" and "too large" tests would let NaN through to an undefined
    // conversion.
    const double t = std::trunc(v);
    // 2^63 is exactly representable; every double below it fits.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        throw EPluvoError(QStringLiteral("Reálné číslo %1 nelze převést na celé číslo").arg(v));
    return qint64(t);
}

// Keeps the low 32 bits, so larger values wrap instead of failing: 4294967301, which is 2^32 + 5,
// gives 5.
qint32 low32(qint64 v)
{
    return qint32(quint32(quint64(v)));
}

// Call it only for NaN or an infinity; any finite number would come out as an infinity.
QString nonFinite(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

// The general number format: up to 15 significant digits, plain notation
// where that is short, else "1.5E20"; the program's decimal separator.
QString GeneralFloatText(double v)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    // Negative zero also compares equal to 0.0, so it is written without a sign.
    if (v == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = s.left(e);
        const QString expText = s.mid(e + 1);
        // Reading the exponent as a number and printing it again drops the plus sign and the
        // leading zeros: "1.5e+20" becomes "1.5E20" and "1e-05" becomes "1E-5".
        const int exponent = expText.toInt();
        s = mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // QString::number writes a point whatever the locale, so the program's separator is put in
    // last.
    const QChar sep = ProgramDecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

// Returns 0 both for "0" and for a text that is no integer, so callers that must tell them apart
// pass ok.
qint32 DecimalIntegerOf(const QString &text, bool *ok)
{
    bool complete = false;
    const int n = TextToInt(text, &complete);
    // A blank text must not count as a number, whatever TextToInt reports for it.
    complete = complete && !text.trimmed().isEmpty();
    if (ok)
        *ok = complete;
    return complete ? n : 0;
}

// ------------------------------------------------------------- TTypeElement

PLUVO_DEFINE_CLASS(TTypeElement, TOwnerElement, "e_TypeElements")

void TTypeElement::declareProperties(PropertyTable<TTypeElement> &t)
{
    // Only each class's own Value is stored; the As... views of it would
    // store the same value again under other names.
    t.readOnly("Typ", &Self::GetTyp).enumeration<TType>();
    t.readOnly("TypeAsString", &Self::GetTypeAsString);
    t.add("AsByte", &Self::GetAsByte, &Self::SetAsByte).stored(false);
    t.add("AsInteger", &Self::GetAsInteger, &Self::SetAsInteger).stored(false);
    t.add("AsNativeInt", &Self::GetAsNativeInt, &Self::SetAsNativeInt).stored(false);
    t.add("AsChar", &Self::GetAsChar, &Self::SetAsChar).stored(false);
    t.add("AsString", &Self::GetAsString, &Self::SetAsString).stored(false);
    t.add("AsFloat", &Self::GetAsFloat, &Self::SetAsFloat).stored(false);
    t.add("AsBoolean", &Self::GetAsBoolean, &Self::SetAsBoolean).stored(false);
    // A second name for AsString, with the same accessors.
    t.add("Text", &Self::GetAsString, &Self::SetAsString).stored(false);
    t.readOnly("UpperName", &Self::GetUpperName);
}

QString TTypeElement::GetUpperName() const
{
    return asciiUpper(GetName());
}

// ---------------------------------------------------------- TBooleanElement

PLUVO_DEFINE_CLASS(TBooleanElement, TTypeElement, "e_TypeElements")

void TBooleanElement::declareProperties(PropertyTable<TBooleanElement> &t)
{
    t.add("Value", &Self::GetAsBoolean, &Self::SetAsBoolean);
}

QString TBooleanElement::GetAsString() const
{
    return m_value ? QStringLiteral("true") : QStringLiteral("false");
}

void TBooleanElement::SetAsString(const QString &text)
{
    BooleanOfName(text, m_value);
}

// ------------------------------------------------------------- TCharElement

PLUVO_DEFINE_CLASS(TCharElement, TTypeElement, "e_TypeElements")

void TCharElement::declareProperties(PropertyTable<TCharElement> &t)
{
    t.add("Value", &Self::GetAsChar, &Self::SetAsChar);
}

// Takes codes 1 to 255 only: 65 stores "A", while 0 and 300 leave the old character.
void TCharElement::SetAsNativeInt(qint64 v)
{
    if (v >= 1 && v <= 255)
        m_value = QChar(char16_t(v));
}

// Keeps only the first UTF-16 unit; an empty text changes nothing.
void TCharElement::SetAsString(const QString &text)
{
    if (!text.isEmpty())
        m_value = text.at(0);
}

// ------------------------------------------------------------- TByteElement

PLUVO_DEFINE_CLASS(TByteElement, TTypeElement, "e_TypeElements")

void TByteElement::declareProperties(PropertyTable<TByteElement> &t)
{
    t.add("Value", &Self::GetAsByte, &Self::SetAsByte);
}

// Drops the fraction, then keeps the low 8 bits: 300.7 becomes 44 and -1.5 becomes 255. NaN and
// values beyond 64 bits throw, and the old value stays.
void TByteElement::SetAsFloat(double v)
{
    m_value = quint8(quint64(truncateTo64(v)) & 0xFF);
}

// Wraps in the same way, so "300" stores 44 and "-1" stores 255.
void TByteElement::SetAsString(const QString &text)
{
    bool ok = false;
    const qint32 n = DecimalIntegerOf(text, &ok);
    if (ok)
        m_value = quint8(quint32(n) & 0xFF);
}

// ------------------------------------------------------------ TFloatElement

PLUVO_DEFINE_CLASS(TFloatElement, TTypeElement, "e_TypeElements")

void TFloatElement::declareProperties(PropertyTable<TFloatElement> &t)
{
    t.add("Value", &Self::GetAsFloat, &Self::SetAsFloat);
}

// Wraps beyond 32 bits, so 3000000000.9 gives -1294967296. NaN, infinities and values beyond 64
// bits throw EPluvoError.
qint32 TFloatElement::GetAsInteger() const
{
    return low32(truncateTo64(m_value));
}

// Fixed-width scientific form: 1234.5 gives " 1.23450000000000E+0003". Negative zero is turned
// into plain zero first so that it gets the space and not a minus. Unlike GeneralFloatText, this
// does not apply the program's decimal separator.
QString TFloatElement::GetAsString() const
{
    if (!std::isfinite(m_value))
        return nonFinite(m_value);
    // d.ddddddddddddddE+xxxx, a space where the sign of a positive value goes.
    const double v = m_value == 0.0 ? 0.0 : m_value;
    // The longest result has 22 characters (sign, digit, point, 14 decimals, E, sign, three
    // exponent digits), so it fits with room to spare.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14E", v);
    const QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    QString mantissa = s.left(e);
    // The printed exponent has two or three digits; it is taken as a number here so that it can be
    // padded to four below.
    const int exponent = s.mid(e + 1).toInt();
    if (!mantissa.startsWith(QLatin1Char('-')))
        mantissa.prepend(QLatin1Char(' '));
    return mantissa + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1").arg(std::abs(exponent), 4, 10, QLatin1Char('0'));
}

void TFloatElement::SetAsString(const QString &text)
{
    m_value = ParseFloatAnySeparator(text);
}

// ----------------------------------------------------------- TStringElement

PLUVO_DEFINE_CLASS(TStringElement, TTypeElement, "e_TypeElements")

void TStringElement::declareProperties(PropertyTable<TStringElement> &t)
{
    t.add("Value", &Self::GetAsString, &Self::SetAsString);
    // Combines the name with the value, both of which the element already has, so it is not
    // stored.
    t.add("NameIsValue", &Self::NameIsValue, &Self::SetNameIsValue).stored(false);
}

// A number decides first: "0" is false and any other number is true. Otherwise only TRUE and ANO
// count as true, in any letter case; every other text, such as "yes", is false.
bool TStringElement::GetAsBoolean() const
{
    bool isNumber = false;
    const double n = TextToFloat(m_value, &isNumber);
    if (isNumber)
        return n != 0.0;
    const QString up = asciiUpper(m_value);
    return up == QLatin1String("TRUE") || up == QLatin1String("ANO");
}

void TStringElement::SetAsBoolean(bool v)
{
    m_value = BoolToText(v);
}

// Gives 0 for a text that is not entirely an integer; GetLongInt returns the leading digits
// instead.
qint32 TStringElement::GetAsInteger() const
{
    return DecimalIntegerOf(m_value, nullptr);
}

qint64 TStringElement::GetAsNativeInt() const
{
    return WholeNumberOf(m_value);
}

double TStringElement::GetAsFloat() const
{
    return ParseFloatAnySeparator(m_value);
}

QString TStringElement::NameIsValue() const
{
    return GetName() + QLatin1Char('=') + m_value;
}

// An empty name part leaves the element untouched. When the split yields a name but no value, that
// name is stored as the value and the element's own name stays.
void TStringElement::SetNameIsValue(const QString &text)
{
    QString name, value;
    SplitNameValue(text, name, value);
    if (name.isEmpty())
        return;
    if (value.isEmpty())
        m_value = name;
    else {
        SetName(name);
        m_value = value;
    }
}

// Returns a new element even when the text sets nothing in it; the caller takes it over.
TStringElement *TStringElement::CreateAllFromString(const QString &text)
{
    auto *e = new TStringElement;
    e->SetNameIsValue(text);
    return e;
}

qint32 TStringElement::GetLongInt(bool *ok) const
{
    // A text that is no integer still gives the digits read before the
    // first wrong character (without the sign), as the program always did.
    bool complete = false;
    const int n = TextToInt(m_value, &complete);
    complete = complete && !m_value.trimmed().isEmpty();
    // The result is returned either way; only ok tells whether the whole text was an integer.
    if (ok)
        *ok = complete;
    return n;
}

// Every text maps to true or false in GetAsBoolean, so ok is always set to true.
bool TStringElement::GetBoolean(bool *ok) const
{
    if (ok)
        *ok = true;
    return GetAsBoolean();
}

// Tests the text before converting it, so a text that is no number gives exactly 0.0 and sets ok
// to false.
double TStringElement::GetDouble(bool *ok) const
{
    const bool number = IsFloatText(m_value);
    if (ok)
        *ok = number;
    return number ? TextToFloat(m_value) : 0.0;
}

// Keeps 15 significant digits, so reading the text back may not restore the exact double: the sum
// of 0.1 and 0.2 is stored as 0.3.
void TStringElement::SetDouble(double v)
{
    m_value = GeneralFloatText(v);
}

// Reads integers until the reader reports an error, so numbers before an unreadable part are kept.
// They stay in text order with repeats, because a new list is not sorted. The caller owns the
// result and must expect null.
TIntegerListElement *TStringElement::CreateIntegerList() const
{
    auto *list = new TIntegerListElement;
    TCtiRadekClass reader(m_value);
    while (true) {
        const qint32 n = reader.DejLongInt();
        // Tested before adding, because n holds no usable number after a failed read.
        if (reader.DosloKChybe())
            break;
        list->AddInteger(n);
    }
    // A text without any leading integer gives null, not an empty list.
    if (list->NoValue()) {
        delete list;
        return nullptr;
    }
    return list;
}

PLUVO_DEFINE_CLASS_NOPROPS(TPathElement, TStringElement, "e_TypeElements")

// ---------------------------------------------------------- TIntegerElement

PLUVO_DEFINE_CLASS(TIntegerElement, TTypeElement, "e_TypeElements")

void TIntegerElement::declareProperties(PropertyTable<TIntegerElement> &t)
{
    t.add("Value", &Self::GetAsInteger, &Self::SetAsInteger);
}

// Truncates toward zero and wraps to 32 bits; a value that truncateTo64 refuses throws before the
// old one is overwritten.
void TIntegerElement::SetAsFloat(double v)
{
    m_value = low32(truncateTo64(v));
}

void TIntegerElement::SetAsString(const QString &text)
{
    bool ok = false;
    const qint32 n = DecimalIntegerOf(text, &ok);
    if (ok)
        m_value = n;
}

// The integer serves as an element's handle number and is looked up at every call; no pointer is
// kept.
TElement *TIntegerElement::GetAsPointer() const
{
    return ElementHandles::elementOf(m_value);
}

void TIntegerElement::SetAsPointer(TElement *e)
{
    m_value = ElementHandles::refOf(e);
}

// ---------------------------------------------------------- TPointerElement

PLUVO_DEFINE_CLASS(TPointerElement, TTypeElement, "e_TypeElements")

void TPointerElement::declareProperties(PropertyTable<TPointerElement> &t)
{
    t.add("_Element", &Self::GetAsPointer, &Self::SetAsPointer);
    t.add("aClassName", &Self::aClassName, &Self::SetaClassName);
}

TElement *TPointerElement::GetAsPointer() const
{
    return m_ref;
}

void TPointerElement::SetAsPointer(TElement *e)
{
    m_ref = e;
}

// A reference to no element reads as 0, without asking m_ref for its number.
qint32 TPointerElement::GetAsInteger() const
{
    return GetAsPointer() ? m_ref.ref() : 0;
}

void TPointerElement::SetAsInteger(qint32 v)
{
    SetAsPointer(ElementHandles::elementOf(v));
}

// The range is checked before narrowing. Otherwise 4294967297 would shrink to 1 and select an
// unrelated element; out of range, the reference is cleared.
void TPointerElement::SetAsNativeInt(qint64 v)
{
    SetAsPointer(v >= 1 && v <= 0x7FFFFFFF ? ElementHandles::elementOf(qint32(v)) : nullptr);
}

void TPointerElement::SetAsString(const QString &text)
{
    bool ok = false;
    const qint32 n = DecimalIntegerOf(text, &ok);
    if (ok)
        SetAsInteger(n);
}

// ------------------------------------------------------------- registration

void RegisterTypeElementClasses()
{
    // The list classes are registered here too, so a new class of either kind has to be added to
    // this call.
    RegisterElementClasses<TTypeElement, TBooleanElement, TCharElement, TByteElement, TFloatElement,
                           TStringElement, TPathElement, TIntegerElement, TPointerElement,
                           TIntegerListElement, TStringListElement, TPropertyList>();
}

} // namespace pluvo
