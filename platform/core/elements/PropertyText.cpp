/*
 * Reads and writes published properties as text by switching on the property's type kind. Index
 * and name lookups resolve to a PropInfo through the element's classInfo(), and the text forms
 * then hand it to GetPropertyText or SetPropertyText. GetPropertyText turns exceptions into a
 * marker or an empty text, while SetPropertyText shows them in a message box and passes on just
 * EPropertyActionFailed. Real properties accept unfit text unless RequireNumberText entered them
 * beforehand in the two name sets that NumberTextRequired consults.
 */
#include "platform/core/elements/PropertyText.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/RequiredNumbers.h"
#include "platform/core/elements/e_Element.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <QSet>

#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pluvo {

namespace {

// Thrown within SetPropertyText to leave the switch before the setter runs. The catch-all there
// shows the property name and the given text, so this error's own text does not reach the message.
struct FillError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

qint64 WholeNumberOf(const QString &text, bool *ok)
{
    bool complete = false;
    const qint64 n = TextToInt64(text, &complete);
    // A blank text counts as no number whatever TextToInt64 reports for it.
    complete = complete && !text.trimmed().isEmpty();
    if (ok)
        *ok = complete;
    return complete ? n : 0;
}

int PropertyCount(const TElement *object)
{
    return object ? object->classInfo().propertyCount() : 0;
}

int PropertyIndexByName(const TElement *object, const QString &name)
{
    return object ? object->classInfo().propertyIndex(name) : -1;
}

QString PropertyNameByIndex(const TElement *object, int index)
{
    const PropInfo *p = object ? object->classInfo().property(index) : nullptr;
    return p ? p->name : QString();
}

TypeKind PropertyKindByIndex(const TElement *object, int index)
{
    const PropInfo *p = object ? object->classInfo().property(index) : nullptr;
    return p ? p->kind : tkUnknown;
}

// Reads by name run once per value of whole reports: the whole numbers and
// texts go through the property's own reader of the one value, without
// building and freeing a whole PropValue.
namespace {

// The decimal text of a whole number, as QString::number writes it. Reads by
// name turn a whole number into text for every such value of a report, and
// most are small (counts, codes, years, flags kept as numbers): the texts of
// those are made once and shared, so a read makes no new string; any other
// number is written digit by digit into one string.
QString wholeNumberText(qint64 n)
{
    // The shared range holds 4352 texts, from -256 up to and including 4095.
    constexpr qint64 kSharedFrom = -256;
    constexpr qint64 kSharedTo = 4096; // past the last shared number
    if (n >= kSharedFrom && n < kSharedTo) {
        // Built by the first call with a number in range; the language lets one thread initialise
        // a local static while others wait.
        static const std::vector<QString> shared = [] {
            std::vector<QString> texts;
            texts.reserve(size_t(kSharedTo - kSharedFrom));
            for (qint64 i = kSharedFrom; i < kSharedTo; ++i)
                texts.push_back(QString::number(i));
            return texts;
        }();
        // The offset maps -256 to slot 0, 0 to slot 256 and 4095 to slot 4351.
        return shared[size_t(n - kSharedFrom)];
    }
    // The longest result, "-9223372036854775808", takes 20 characters, so 24 are enough.
    char16_t digits[24];
    char16_t *const end = digits + std::size(digits);
    char16_t *at = end;
    // The magnitude taken unsigned, so that the least number has one too.
    quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    // Digits come out lowest first, so the buffer fills from its end backwards: 5000 writes 0, 0,
    // 0, 5 and `at` ends on the 5.
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (n < 0)
        *--at = u'-';
    return QString(reinterpret_cast<const QChar *>(at), end - at);
}

} // namespace

// Answers the number itself, not a text. The whole getter serves where the property's C++ type
// gave it no ordinal reader.
static qint64 ordinalTextOf(const TElement *object, const PropInfo &prop)
{
    return prop.ordinalGetter ? prop.ordinalGetter(object) : prop.getter(object).ordinal;
}

// The whole getter's PropValue is a temporary, so its text can be moved out instead of copied.
static QString textTextOf(const TElement *object, const PropInfo &prop)
{
    return prop.textGetter ? prop.textGetter(object) : std::move(prop.getter(object).text);
}

QString GetPropertyText(const TElement *object, const PropInfo &prop)
{
    if (!object || !prop.hasGetter())
        return QString();
    try {
        switch (prop.kind) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkEnumeration:
        case tkSet:
            // The inner try gives a failed ordinal read its own marker; without it the outer
            // handler would answer "Err Value".
            try {
                const qint64 ordinal = ordinalTextOf(object, prop);
                switch (prop.kind) {
                case tkInteger:
                    // Narrowed to a signed 32-bit number: an unsigned 32-bit property holding
                    // 4294967295 has this kind too and reads "-1".
                    return wholeNumberText(qint32(ordinal));
                case tkChar:
                    return QString(QChar(char16_t(ordinal & 0xFF)));
                case tkWChar:
                    return QString(QChar(char16_t(ordinal)));
                case tkEnumeration:
                    // A Boolean's 1 reads "True" through its name table. An ordinal outside the
                    // names, or a property without a table, reads as the plain number.
                    if (prop.enumInfo && ordinal >= 0 && ordinal < prop.enumInfo->names.size())
                        return prop.enumInfo->names[int(ordinal)];
                    return wholeNumberText(ordinal);
                default:
                    // Sets read as an unsigned 32-bit mask, so an ordinal of -1 gives
                    // "4294967295".
                    return wholeNumberText(quint32(ordinal));
                }
            } catch (...) {
                return QStringLiteral("Err Ord Value");
            }
        case tkFloat:
            return FloatToText(prop.getter(object).real);
        case tkString:
        case tkLString:
        case tkUString:
            return textTextOf(object, prop);
        case tkClass:
            try {
                // An element is represented by its reference number, which SetPropertyText turns
                // back into the element through elementOf.
                return wholeNumberText(ElementHandles::refOf(prop.getter(object).object));
            } catch (...) {
                return QString();
            }
        case tkMethod:
            try {
                return MethodToText(prop.getter(object).method);
            } catch (...) {
                return QString();
            }
        case tkInt64:
            // Not narrowed, unlike tkInteger. A failing read here leaves through the outer handler
            // as "Err Value".
            return wholeNumberText(ordinalTextOf(object, prop));
        default:
            // Kinds without a text form, such as tkVariant and tkWString, read as empty.
            return QString();
        }
    } catch (...) {
        return QStringLiteral("Err Value");
    }
}

QString GetPropertyTextByIndex(const TElement *object, int index)
{
    const PropInfo *p = object ? object->classInfo().property(index) : nullptr;
    return p ? GetPropertyText(object, *p) : QString();
}

QString GetPropertyTextByName(const TElement *object, const QString &name)
{
    if (name.isEmpty() || !object)
        return QString();
    const PropInfo *p = object->classInfo().property(name);
    return p ? GetPropertyText(object, *p) : QString();
}

namespace {

// "Class.Property" of every real property that must be given a number.
QSet<QString> &requiredNumbers()
{
    static QSet<QString> names;
    return names;
}

// The property names of those, so that a property of another name is
// answered without putting its class and name together.
QSet<QString> &requiredNumberNames()
{
    static QSet<QString> names;
    return names;
}

} // namespace

// The class name has to be the one that declares the property, since NumberTextRequired compares
// with declaringClass; a descendant's name would never match. Entering a pair twice changes
// nothing.
void RequireNumberText(const QString &className, const QStringList &properties)
{
    for (const QString &p : properties) {
        requiredNumbers().insert(className + QLatin1Char('.') + p);
        requiredNumberNames().insert(p);
    }
}

bool NumberTextRequired(const PropInfo &prop)
{
    // The name alone is tested first, which spares building the "Class.Property" text for most
    // properties.
    return prop.declaringClass && requiredNumberNames().contains(prop.name) &&
           requiredNumbers().contains(prop.declaringClass->name + QLatin1Char('.') + prop.name);
}

void SetPropertyText(TElement *object, const PropInfo &prop, const QString &text)
{
    if (!object || !prop.hasSetter())
        return;
    try {
        PropValue v;
        switch (prop.kind) {
        case tkInteger: {
            bool ok = false;
            const qint64 n = WholeNumberOf(text, &ok);
            // Text that is no whole number, or one outside 32 bits such as "3000000000", writes 0
            // without a message.
            v.ordinal =
                (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                    ? n
                    : 0;
            break;
        }
        case tkChar:
            v.ordinal = text.isEmpty() ? 0 : (text[0].unicode() & 0xFF);
            break;
        case tkWChar:
            v.ordinal = text.isEmpty() ? 0 : text[0].unicode();
            break;
        case tkEnumeration:
        case tkSet: {
            bool complete = false;
            // A number is taken as the ordinal itself, anything else is looked up by name ignoring
            // case. For a Boolean, "1" and "true" both give 1, while "maybe" gives -1 and is
            // refused below.
            v.ordinal = TextToInt64(text, &complete);
            if (!complete && !text.isEmpty())
                v.ordinal = prop.enumInfo ? prop.enumInfo->valueOf(text) : -1;
            // A value outside the enumeration would leave the property in a
            // state no code expects (a Boolean that is neither): refuse it.
            if (prop.kind == tkEnumeration && prop.enumInfo &&
                (v.ordinal < 0 || v.ordinal >= prop.enumInfo->names.size()))
                throw FillError("value out of range");
            break;
        }
        case tkFloat:
            // Tested before parsing, and raised as EPropertyActionFailed so that the caller learns
            // of it instead of a message box appearing.
            if (NumberTextRequired(prop) && !IsFloatText(text))
                throw EPropertyActionFailed(QStringLiteral("Vlastnost %1 vyžaduje číslo, \"%2\" není číslo")
                                                .arg(prop.name, text));
            v.real = text.isEmpty() ? 0.0 : ParseFloatAnySeparator(text);
            break;
        case tkString:
        case tkUString:
            v.text = text;
            break;
        case tkLString:
        case tkWString:
            // The old engine wrote only short and Unicode texts by name.
            return;
        case tkClass: {
            bool ok = false;
            const qint64 n = WholeNumberOf(text, &ok);
            // Text that is no number clears the reference. A setter made by PropertyTable also
            // receives null when the element is of the wrong class, because fromValue casts
            // dynamically.
            v.object = ok ? ElementHandles::elementOf(qint32(n)) : nullptr;
            break;
        }
        case tkMethod:
            v.method = TextToMethod(text);
            break;
        case tkInt64: {
            v.ordinal = WholeNumberOf(text);
            break;
        }
        default:
            return;
        }
        // Everything above only fills `v`, so a text refused there leaves the property untouched.
        // An afterWrite action runs inside this call, and its exceptions reach the handlers below.
        prop.setter(object, v);
    } catch (const EPropertyActionFailed &) {
        throw;
    } catch (...) {
        port::showMessage(QStringLiteral("Error filling property ") + prop.name +
                          QStringLiteral(" by string ") + text);
    }
}

void SetPropertyTextByIndex(TElement *object, int index, const QString &text)
{
    if (const PropInfo *p = object ? object->classInfo().property(index) : nullptr)
        SetPropertyText(object, *p, text);
}

// True means that the property exists, not that the value was written: a read-only property or a
// text refused with a message also answers true.
bool SetPropertyTextByName(TElement *object, const QString &name, const QString &text)
{
    const PropInfo *p = object ? object->classInfo().property(name) : nullptr;
    if (!p)
        return false;
    SetPropertyText(object, *p, text);
    return true;
}

TElement *GetObjectPropertyByName(const TElement *object, const QString &name)
{
    const PropInfo *p = object ? object->classInfo().property(name) : nullptr;
    if (!p || p->kind != tkClass || !p->hasGetter())
        return nullptr;
    // Called without a try, so an exception of the getter reaches the caller, unlike in
    // GetPropertyText.
    return p->getter(object).object;
}

bool SetObjectPropertyByName(TElement *object, const QString &name, TElement *value)
{
    const PropInfo *p = object ? object->classInfo().property(name) : nullptr;
    if (!p || p->kind != tkClass || !p->hasSetter())
        return false;
    // Goes straight to the setter without the reference number, so exceptions pass to the caller
    // and no message box is shown.
    PropValue v;
    v.object = value;
    p->setter(object, v);
    return true;
}

// Writes code and data as "12;34", the form TextToMethod splits again.
QString MethodToText(const MethodRef &m)
{
    return QString::number(m.code) + QLatin1Char(';') + QString::number(m.data);
}

MethodRef TextToMethod(const QString &text)
{
    MethodRef m;
    const qsizetype semi = text.indexOf(QLatin1Char(';'));
    // Without a semicolon the whole text is the code and data is parsed from an empty text.
    // Otherwise at most 255 characters after the first semicolon are read.
    const QString code = semi < 0 ? text : text.left(semi);
    const QString data = semi < 0 ? QString() : text.mid(semi + 1, 255);
    m.code = TextToInt64(code);
    m.data = TextToInt64(data);
    return m;
}

} // namespace pluvo
