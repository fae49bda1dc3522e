/*
 * Implements lists whose items are child elements: integers that can be kept in order, named texts
 * that double as a property bag, and a list that fills its items from another element's
 * properties. Text coming in is cut at a separator or into lines, and each piece goes to a handler
 * that adds or overwrites one item; text going out is put together by join. Access by name runs
 * through one linear search, GetStringElementByName. Children that are not typed values are
 * tolerated and read as 0, an empty text or nothing.
 */
#include "platform/core/values/e_ListElements.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"

#include <QFileInfo>

#include <stdexcept>

namespace pluvo {

// Cuts from the left and goes on with the trimmed remainder, so the loop ends when no separator is
// left. Empty parts are kept: "a, ,b" gives "a", "" and "b", and "a," gives "a" and "".
QStringList SplitBySeparator(const QString &text, QChar separator)
{
    QStringList parts;
    if (text.isEmpty())
        return parts;
    QString rest = text;
    qsizetype at;
    while ((at = rest.indexOf(separator)) >= 0) {
        parts << TrimSpaces(rest.left(at));
        rest = TrimSpaces(rest.mid(at + 1));
    }
    parts << rest;
    return parts;
}

// ------------------------------------------------------ TIntegerListElement

PLUVO_DEFINE_CLASS(TIntegerListElement, TOwnerEntity, "e_TypeElements")

void TIntegerListElement::declareProperties(PropertyTable<TIntegerListElement> &t)
{
    t.writeOnly("ValuesString", &Self::SetValuesString);
}

namespace {
qint32 integerOf(const TElement *e)
{
    auto *v = dynamic_cast<const TTypeElement *>(e);
    return v ? v->GetAsInteger() : 0;
}
} // namespace

// A negative index becomes a huge size_t, so the bounds check of at() catches it too.
qint32 TIntegerListElement::GetInteger(int index) const
{
    return integerOf(Children().at(size_t(index)));
}

// Overwrites in place and does not move the item. In a sorted list the caller has to keep the
// order, because upperBound relies on it.
void TIntegerListElement::PutInteger(int index, qint32 value)
{
    if (auto *v = dynamic_cast<TTypeElement *>(Children().at(size_t(index))))
        v->SetAsInteger(value);
}

// Binary search. Items before lo are not greater than the value and items from hi on are greater,
// until the two meet. For 5 in 2, 5, 5, 9: mid 2 holds 5, so lo becomes 3; mid 3 holds 9, so hi
// becomes 3, and 3 is returned.
int TIntegerListElement::upperBound(qint32 value) const
{
    const auto &items = Children();
    int lo = 0, hi = int(items.size());
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (integerOf(items[size_t(mid)]) > value)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Sorted is read at each call, and setting it on a filled list does not reorder the items, so it
// belongs before the first addition. Without it, Duplicates has no effect and repeats are
// appended.
void TIntegerListElement::AddInteger(qint32 value)
{
    if (!Sorted) {
        AddElement(TIntegerElement::CreateValue(value));
        return;
    }
    // Equal values lie directly before this position, so one look at the previous item finds a
    // repeat. Adding 5 to 2, 5, 9 gives position 2, item 1 is 5, and the value is dropped unless
    // Duplicates is set.
    const int pos = upperBound(value);
    if (!Duplicates && pos > 0 && GetInteger(pos - 1) == value)
        return;
    if (pos >= GetCount())
        AddElement(TIntegerElement::CreateValue(value));
    else
        InsertElement(pos, TIntegerElement::CreateValue(value));
}

bool TIntegerListElement::ValueExists(qint32 value) const
{
    // In order, the last item not greater than the value is the only one that needs comparing. An
    // unsorted list has to be scanned.
    if (Sorted) {
        const int pos = upperBound(value);
        return pos > 0 && GetInteger(pos - 1) == value;
    }
    for (TElement *e : Children())
        if (integerOf(e) == value)
            return true;
    return false;
}

// Adds to the items already present. "3, x, 7" adds 3 and 7; whether they are appended or inserted
// is decided by AddInteger.
void TIntegerListElement::SetValuesString(const QString &text)
{
    for (const QString &part : SplitBySeparator(text, QLatin1Char(','))) {
        bool ok = false;
        const qint32 n = DecimalIntegerOf(part, &ok);
        if (ok)
            AddInteger(n);
    }
}

// ------------------------------------------------------- TStringListElement

PLUVO_DEFINE_CLASS(TStringListElement, TOwnerEntity, "e_TypeElements")

void TStringListElement::declareProperties(PropertyTable<TStringListElement> &t)
{
    t.add("Simple", &Self::Simple, &Self::SetSimple);
    t.add("Separator", &Self::Separator, &Self::SetSeparator);
    // The write-only entries act as commands: assigning to them adds items or runs a file
    // operation.
    t.writeOnly("NextValue", &Self::AddString);
    t.writeOnly("NextName", &Self::SetNextName);
    t.writeOnly("NextNameIsValue", &Self::AddNameIsValue);
    t.writeOnly("NextStringList", &Self::SetNextStringList);
    t.writeOnly("LoadFromFile", &Self::LoadFromFile);
    t.writeOnly("SaveToFile", &Self::SetSaveToFile);
    // The three joined strings are computed from the items, so they are left out of storing.
    t.add("ValuesString", &Self::ValuesString, &Self::SetValuesString).stored(false);
    t.add("NamesString", &Self::NamesString, &Self::SetNamesString).stored(false);
    t.add("NameIsValueString", &Self::NameIsValueString, &Self::SetNameIsValueString).stored(false);
    // The assigned value is ignored, so assigning false runs the conversion as well.
    t.writeOnly("ParamToNames", &Self::SetParamToNames);
}

TStringListElement *TStringListElement::CreateFromStringList(const QStringList &lines)
{
    auto *list = new TStringListElement;
    list->AddStringList(lines);
    return list;
}

// Null means that the child exists but is no typed value; an index out of range throws instead.
TTypeElement *TStringListElement::GetSElems(int index) const
{
    return dynamic_cast<TTypeElement *>(Children().at(size_t(index)));
}

// Replaces the item at the index. The range is checked before anything is removed, so a bad index
// leaves the list as it was. A null item only removes, and the later items move down by one.
void TStringListElement::PutSElems(int index, TTypeElement *item)
{
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("TStringListElement::PutSElems: index out of range");
    FreeElementIndex(index);
    if (!item)
        return;
    // The count has dropped by one since the first check. Replacing index 2 of 3 items leaves 2,
    // so the new item has to be appended.
    if (index >= GetCount())
        AddElement(item);
    else
        InsertElement(index, item);
}

QString TStringListElement::GetString(int index) const
{
    TTypeElement *e = GetSElems(index);
    return e ? e->GetAsString() : QString();
}

// A child that is no typed value is left alone without an error.
void TStringListElement::PutString(int index, const QString &value)
{
    if (TTypeElement *e = GetSElems(index))
        e->SetAsString(value);
}

QString TStringListElement::GetNameAtIndex(int index) const
{
    return Children().at(size_t(index))->GetName();
}

void TStringListElement::PutName(int index, const QString &name)
{
    Children().at(size_t(index))->SetName(name);
}

QString TStringListElement::GetUpperName(int index) const
{
    TTypeElement *e = GetSElems(index);
    return e ? e->GetUpperName() : asciiUpper(GetNameAtIndex(index));
}

// Ignores letter case and looks only at TStringElement items, so a typed item of another class is
// not found by its name. With repeated names the first one wins.
TStringElement *TStringListElement::GetStringElementByName(const QString &name) const
{
    const QString wanted = asciiUpper(name);
    for (TElement *e : Children())
        if (auto *s = dynamic_cast<TStringElement *>(e))
            if (asciiUpper(s->GetName()) == wanted)
                return s;
    return nullptr;
}

// A missing name and an item with an empty value give the same result; use GetStringElementByName
// to tell them apart.
QString TStringListElement::GetStringByName(const QString &name) const
{
    TStringElement *s = GetStringElementByName(name);
    return s ? s->Value() : QString();
}

// Reads through GetLongInt, which returns the leading digits of a text that is no integer: "12x"
// gives 12 here, while GetAsInteger of the same item gives 0.
qint32 TStringListElement::GetIntegerByName(const QString &name) const
{
    TStringElement *s = GetStringElementByName(name);
    return s ? s->GetLongInt(nullptr) : 0;
}

bool TStringListElement::GetBooleanByName(const QString &name) const
{
    TStringElement *s = GetStringElementByName(name);
    return s ? s->GetBoolean(nullptr) : false;
}

double TStringListElement::GetDoubleByName(const QString &name) const
{
    TStringElement *s = GetStringElementByName(name);
    return s ? s->GetDouble(nullptr) : 0.0;
}

// Creates the item when the name is not there yet, so a write by name does not fail on an unknown
// name. The integer and double forms below do the same.
void TStringListElement::SetStringByName(const QString &name, const QString &value)
{
    TStringElement *s = GetStringElementByName(name);
    if (!s)
        s = AddNameString(name, QString());
    s->SetAsString(value);
}

void TStringListElement::SetIntegerByName(const QString &name, qint32 value)
{
    TStringElement *s = GetStringElementByName(name);
    if (!s)
        s = AddNameString(name, QString());
    s->SetLongInt(value);
}

void TStringListElement::SetDoubleByName(const QString &name, double value)
{
    TStringElement *s = GetStringElementByName(name);
    if (!s)
        s = AddNameString(name, QString());
    s->SetDouble(value);
}

void TStringListElement::AddString(const QString &value)
{
    AddElement(TStringElement::CreateValue(value));
}

TStringElement *TStringListElement::AddNameString(const QString &name, const QString &value)
{
    TStringElement *s = TStringElement::CreateAll(name, value);
    AddElement(s);
    return s;
}

// A text without "=" is dropped silently; AddStringList sends such lines to SetNextName instead.
void TStringListElement::AddNameIsValue(const QString &text)
{
    if (text.contains(QLatin1Char('=')))
        AddElement(TStringElement::CreateAllFromString(text));
}

// "a=1" becomes an item named a with the value 1, while "a" becomes an item with that name and an
// empty value.
void TStringListElement::AddStringList(const QStringList &lines)
{
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.contains(QLatin1Char('=')))
            AddNameIsValue(line);
        else
            SetNextName(line);
    }
}

void TStringListElement::SetNextStringList(const QString &text)
{
    AddStringList(SplitTextLines(text));
}

// Appends to the present items. A file that cannot be read leaves the list unchanged and raises
// nothing.
void TStringListElement::LoadFromFile(const QString &fileName)
{
    DecodedText file;
    if (ReadTextFile(DiskPath(fileName), file))
        AddStringList(SplitTextLines(file.text));
}

bool TStringListElement::SaveToFile(const QString &fileName, QString *reason) const
{
    QStringList lines;
    for (TElement *e : Children()) {
        auto *v = dynamic_cast<TTypeElement *>(e);
        const QString name = e->GetName();
        // Simple lists write names only, and so does an item that has no typed value.
        lines << (m_simple || !v ? name : name + QLatin1Char('=') + v->GetAsString());
    }
    // An existing file keeps the encoding it was written in.
    const QString path = DiskPath(fileName);
    DecodedText old;
    // The old file is read just to learn its encoding. If that fails, as for a file that does not
    // exist yet, UTF-8 is used.
    const TextEncoding encoding = ReadTextFile(path, old) ? old.encoding : TextEncoding::Utf8;
    return WriteTextLines(path, lines, encoding, QStringLiteral("\r\n"), reason);
}

void TStringListElement::SetSaveToFile(const QString &fileName)
{
    QString reason;
    if (!SaveToFile(fileName, &reason))
        throw EPropertyActionFailed(QStringLiteral("Soubor %1 nelze uložit: %2").arg(fileName, reason));
}

// Gives one entry for each child, so the indexes match the list; join, in contrast, skips children
// without a typed value.
QStringList TStringListElement::CreateStringList() const
{
    QStringList out;
    for (TElement *e : Children()) {
        auto *v = dynamic_cast<TTypeElement *>(e);
        out << (v ? v->GetAsString() : QString());
    }
    return out;
}

// The default is stored as well as returned, so Separator() reports the comma after the first join
// or split.
QChar TStringListElement::separatorInUse() const
{
    if (m_separator.isNull())
        const_cast<TStringListElement *>(this)->m_separator = QLatin1Char(',');
    return m_separator;
}

// The part callback is a plain function pointer, so a lambda passed here must not capture
// anything.
QString TStringListElement::join(const QString &separator, QString (*part)(const TTypeElement *)) const
{
    QString out;
    bool first = true;
    for (TElement *e : Children()) {
        auto *v = dynamic_cast<TTypeElement *>(e);
        if (!v)
            continue;
        // The flag is needed because a first part may be empty: "" and "b" must give ",b", which a
        // test for empty output would miss.
        if (!first)
            out += separator;
        out += part(v);
        first = false;
    }
    return out;
}

void TStringListElement::splitBySeparator(const QString &text,
                                          void (TStringListElement::*handle)(const QString &))
{
    for (const QString &part : SplitBySeparator(text, separatorInUse())) {
        try {
            (this->*handle)(part);
        } catch (const std::exception &) {
            // A part that cannot be handled is skipped.
        }
    }
}

QString TStringListElement::ValuesString() const
{
    return join(separatorInUse(), [](const TTypeElement *v) { return v->GetAsString(); });
}

void TStringListElement::setValueAt(const QString &part)
{
    if (m_valueCursor < GetCount())
        PutString(m_valueCursor, part);
    else
        AddString(part);
    // Not reached when the write throws, so the next part then takes the same position.
    ++m_valueCursor;
}

// Overwrites values from the first item on and appends the surplus; names stay. Two items given
// "1,2,3" take 1 and 2, and 3 is added. Given only "1", the second item keeps its value. The
// cursor lives in the object between calls, hence the reset.
void TStringListElement::SetValuesString(const QString &text)
{
    m_valueCursor = 0;
    splitBySeparator(text, &TStringListElement::setValueAt);
}

QString TStringListElement::NamesString() const
{
    return join(separatorInUse(), [](const TTypeElement *v) { return v->GetName(); });
}

// Appends new items, unlike SetValuesString, so assigning the same text twice doubles them.
void TStringListElement::SetNamesString(const QString &text)
{
    splitBySeparator(text, &TStringListElement::SetNextName);
}

QString TStringListElement::NameIsValueString() const
{
    return join(separatorInUse(),
                [](const TTypeElement *v) { return v->GetName() + QLatin1Char('=') + v->GetAsString(); });
}

void TStringListElement::SetNameIsValueString(const QString &text)
{
    splitBySeparator(text, &TStringListElement::AddNameIsValue);
}

// Moves the part before the first "=" of each value into the name. "path=a=b" becomes the name
// path with the value "a=b". A second run would split that again, into a and b.
void TStringListElement::ParamToNames()
{
    for (TElement *e : Children()) {
        auto *v = dynamic_cast<TTypeElement *>(e);
        if (!v)
            continue;
        const QString value = v->GetAsString();
        const qsizetype at = value.indexOf(QLatin1Char('='));
        if (at < 0)
            continue;
        v->SetName(TrimSpaces(value.left(at)));
        v->SetAsString(TrimSpaces(value.mid(at + 1)));
    }
}

// A published property comes first, but when its text is empty an item of the same name is
// consulted.
QString TStringListElement::GetPropertyStringByName(const QString &name) const
{
    const QString own = TOwnerEntity::GetPropertyStringByName(name);
    if (!own.isEmpty())
        return own;
    return GetStringByName(name);
}

// Here the choice depends on whether the class publishes the name, not on a value. Any other name
// becomes an item, created when missing.
void TStringListElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (classInfo().propertyIndex(name) >= 0)
        TOwnerEntity::SetPropertyStringByName(name, value);
    else
        SetStringByName(name, value);
}

// ------------------------------------------------------------ TPropertyList

PLUVO_DEFINE_CLASS(TPropertyList, TStringListElement, "e_TypeElements")

void TPropertyList::declareProperties(PropertyTable<TPropertyList> &t)
{
    t.add("Delimiter", &Self::Delimiter, &Self::SetDelimiter);
    t.writeOnly("Element", &Self::SetElement);
    t.readOnly("Catenation", &Self::Catenation);
}

// Copies the property texts once; the element is not kept, so later changes to it do not reach the
// list.
void TPropertyList::SetElement(TElement *element)
{
    if (!element)
        return;
    for (TElement *e : Children()) {
        auto *v = dynamic_cast<TTypeElement *>(e);
        if (!v)
            continue;
        QString name = v->GetName();
        // A leading minus in the item's name asks for the negated text: "-Width" turns "5" into
        // "-5" and "-5" into "5". Only the local copy of the name loses the minus, so the item can
        // be filled again.
        const bool negate = name.startsWith(QLatin1Char('-'));
        if (negate)
            name.remove(0, 1);
        QString text = element->GetPropertyStringByName(name);
        if (negate)
            text = text.startsWith(QLatin1Char('-')) ? text.mid(1) : QLatin1Char('-') + text;
        v->SetAsString(text);
    }
}

// Uses Delimiter, which may be longer than one character and is independent of Separator. Until it
// is set, the values follow each other with nothing between them.
QString TPropertyList::Catenation() const
{
    return join(m_delimiter, [](const TTypeElement *v) { return v->GetAsString(); });
}

} // namespace pluvo
