// The typed set by property name: sums, maxima and joined values, searches
// by value, binary searches in sets kept sorted by a property, and sorting.

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/PropertyNumbers.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// Reads one property of many elements; the property is looked up once per
// class met.
class PropertyReader {
public:
    explicit PropertyReader(const QString &name) : m_name(name) {}

    bool has(const TElement *e) { return prop(e) != nullptr; }
    QString text(const TElement *e)
    {
        const PropInfo *p = prop(e);
        return p ? GetPropertyText(e, *p) : QString();
    }
    qint64 integer(const TElement *e)
    {
        // A 32-bit whole number is its text's number: read without the text.
        if (const PropInfo *p = prop(e); p && p->kind == tkInteger && p->ordinalGetter) {
            try {
                return qint32(p->ordinalGetter(e));
            } catch (...) {
                // The text says why (see GetPropertyText).
            }
        }
        return TextToInt64(text(e));
    }
    // The value as a real number; a text that is no number raises.
    double real(const TElement *e)
    {
        double number = 0.0;
        if (const PropInfo *p = prop(e); p && PropertyNumberWithoutText(e, *p, number))
            return number;
        const QString t = text(e);
        bool ok = false;
        const double v = TextToFloat(t, &ok);
        if (!ok)
            throw EPluvoError(QStringLiteral("\"") + t + QStringLiteral("\" není platné číslo (") + m_name +
                              QStringLiteral(")."));
        return v;
    }

private:
    const PropInfo *prop(const TElement *e)
    {
        if (!e)
            return nullptr;
        if (&e->classInfo() != m_class) {
            m_class = &e->classInfo();
            m_prop = m_class->property(m_name);
        }
        return m_prop;
    }

    QString m_name;
    const ClassInfo *m_class = nullptr;
    const PropInfo *m_prop = nullptr;
};

QString matchForm(const QString &text)
{
    return forest::TrimText(text).toUpper();
}

QString sortForm(const QString &text)
{
    return RemoveDiacritics(forest::TrimText(text));
}

// The binary search of sets kept sorted: the index of the last element whose
// value is not greater than the sought one, 0 when even the first one is
// greater, -1 for an empty set. `notGreater(i)` compares element i.
template <typename NotGreater> int binarySearch(int count, NotGreater notGreater)
{
    if (count == 0)
        return -1;
    int step = count;
    int pos = 0;
    while (step > 1) {
        step = (step + 1) / 2;
        if (pos + step > count - 1)
            pos = count - step - 1;
        const int probe = pos + step;
        if (notGreater(probe))
            pos = probe;
    }
    return pos;
}

// printf-like fixed notation with a precision of significant digits, as the
// plan's fixed-width number lists are written.
QString fixedWithPrecision(double value, int precision, int decimals)
{
    precision = std::clamp(precision, 1, 18);
    decimals = std::clamp(decimals, 0, 18);
    if (value != 0.0 && std::floor(std::log10(std::fabs(value))) + 1 > precision)
        return QString::number(value, 'E', precision - 1);
    const double rounded = QString::number(value, 'g', precision).toDouble();
    QString out = QString::number(rounded, 'f', decimals);
    if (ProgramDecimalSeparator() != QLatin1Char('.'))
        out.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    return out;
}

QString joinWith(const QStringList &parts, const QString &separator)
{
    return parts.join(separator);
}

} // namespace

// ------------------------------------------------------------ values by property name

double TLesniMnozina::Suma(const QString &property) const
{
    PropertyReader read(property);
    double sum = 0.0;
    for (TElement *child : Children())
        if (read.has(child))
            sum += read.real(child);
    return sum;
}

TElement *TLesniMnozina::MaxPrvek(const QString &property) const
{
    PropertyReader read(property);
    TElement *best = nullptr;
    double max = -1e21;
    for (TElement *child : Children()) {
        if (!read.has(child))
            throw EPluvoError(QStringLiteral("Prvek \"") + (child ? child->GetName() : QString()) +
                              QStringLiteral("\" nemá vlastnost ") + property + QStringLiteral("."));
        const double v = read.real(child);
        if (v > max) {
            max = v;
            best = child;
        }
    }
    return best;
}

QString TLesniMnozina::ZaSebouStr(const QString &property, const QString &separator) const
{
    PropertyReader read(property);
    QStringList parts;
    for (TElement *child : Children())
        if (read.has(child))
            if (const QString v = read.text(child); !forest::StripBlanks(v).isEmpty())
                parts << v;
    return joinWith(parts, separator);
}

QString TLesniMnozina::ZaSebouStrFlo(const QString &property, const QString &separator, int width,
                                     int decimals) const
{
    PropertyReader read(property);
    QStringList parts;
    for (TElement *child : Children())
        if (read.has(child))
            parts << fixedWithPrecision(read.real(child), width, decimals);
    return joinWith(parts, separator);
}

// ------------------------------------------------------------ searching by value

namespace {

// The search of PrvekPodleHodnotyProperty: the current element when it
// matches, else the last matching child. `tell` (may be empty) hears every
// child examined.
template <typename Tell>
TElement *findByValue(const TLesniMnozina &set, const QString &property, const QString &value, Tell tell)
{
    PropertyReader read(property);
    const QString wanted = matchForm(value);
    TElement *found = nullptr;
    try {
        if (TElement *current = set.AktualniPrvek()) {
            try {
                if (read.has(current) && matchForm(read.text(current)) == wanted)
                    return current;
            } catch (...) {
                // The children decide.
            }
        }
        for (TElement *child : set.Children()) {
            if (!read.has(child))
                continue;
            const QString v = read.text(child);
            const bool match = matchForm(v) == wanted;
            tell(v, match);
            if (match)
                found = child;
        }
    } catch (...) {
        port::showMessage(QStringLiteral("chyba PrvekPodleHodnotyProperty \"") + property +
                          QStringLiteral("\"") + value + QStringLiteral("\""));
    }
    return found;
}

} // namespace

TElement *TLesniMnozina::PrvekPodleHodnotyProperty(const QString &property, const QString &value) const
{
    return findByValue(*this, property, value, [](const QString &, bool) {});
}

TElement *TLesniMnozina::PrvekPodleHodnotyPropertyOdZadu(const QString &property, const QString &value) const
{
    PropertyReader read(property);
    const QString wanted = matchForm(value);
    // Scanned from the last child to the first, the last match of the scan
    // is the first matching child.
    for (TElement *child : Children())
        if (read.has(child) && matchForm(read.text(child)) == wanted)
            return child;
    return nullptr;
}

TElement *TLesniMnozina::PrvekPodleHodnotyPropertyKontrolneVypisuj(const QString &property,
                                                                   const QString &value) const
{
    return findByValue(*this, property, value, [&value](const QString &v, bool match) {
        port::showMessage(v + (match ? QStringLiteral("=") : QStringLiteral("<>")) + value);
    });
}

bool TLesniMnozina::HodnotaPropertyExistuje(const QString &property, const QString &value) const
{
    return PrvekPodleHodnotyProperty(property, value) != nullptr;
}

int TLesniMnozina::PocetPrvkuPodleHodnotyProperty(const QString &property, const QString &value) const
{
    PropertyReader read(property);
    const QString wanted = matchForm(value);
    int n = 0;
    for (TElement *child : Children())
        if (read.has(child) && matchForm(read.text(child)) == wanted)
            ++n;
    return n;
}

QString TLesniMnozina::jakoPodleCiselniku(const QString &property, const QString &value,
                                          const QString &wanted) const
{
    if (GetCount() == 0)
        return QStringLiteral("*0");
    PropertyReader read(property);
    const QString sought = matchForm(value);
    TElement *last = nullptr;
    for (TElement *child : Children())
        if (read.has(child) && matchForm(read.text(child)) == sought)
            last = child;
    return last ? last->GetPropertyStringByName(wanted) : QStringLiteral("*");
}

void TLesniMnozina::VsechnyPrvkyPodlePropertyString(const QString &property, const QString &value,
                                                    TLesniMnozina *target) const
{
    if (!target)
        return;
    PropertyReader read(property);
    const QString wanted = matchForm(value);
    for (TElement *child : std::vector<TElement *>(Children()))
        if (read.has(child) && matchForm(read.text(child)) == wanted)
            target->AddElement(child);
}

TElement *TLesniMnozina::NajdiSubstrVProperte(const QString &property, const QString &part,
                                              TElement *after) const
{
    PropertyReader read(property);
    const QString wanted = part.toUpper();
    const int start = after ? IndexOf(after) + 1 : 0;
    for (int i = std::max(0, start); i < GetCount(); ++i) {
        TElement *child = Children()[size_t(i)];
        if (read.has(child) && read.text(child).toUpper().contains(wanted))
            return child;
    }
    return nullptr;
}

TElement *TLesniMnozina::NajdiSubstrVPropertach(const QString &property1, const QString &part1,
                                                const QString &property2, const QString &part2,
                                                TElement *after) const
{
    PropertyReader read1(property1);
    PropertyReader read2(property2);
    const QString wanted1 = part1.toUpper();
    const QString wanted2 = part2.toUpper();
    const int start = after ? IndexOf(after) + 1 : 0;
    for (int i = std::max(0, start); i < GetCount(); ++i) {
        TElement *child = Children()[size_t(i)];
        if (read1.has(child) && read2.has(child) && read1.text(child).toUpper().contains(wanted1) &&
            read2.text(child).toUpper().contains(wanted2))
            return child;
    }
    return nullptr;
}

// ------------------------------------------------------------ sorted sets

int TLesniMnozina::GetNejblizsiPoradiIPodleSetridenePropertyString(const QString &property,
                                                                   const QString &value) const
{
    PropertyReader read(property);
    const QString wanted = sortForm(value);
    const auto &children = Children();
    return binarySearch(GetCount(),
                        [&](int i) { return sortForm(read.text(children[size_t(i)])) <= wanted; });
}

TElement *TLesniMnozina::GetNejblizsiPrvekPodleSetridenePropertyString(const QString &property,
                                                                       const QString &value) const
{
    const int i = GetNejblizsiPoradiIPodleSetridenePropertyString(property, value);
    return i < 0 ? nullptr : Children()[size_t(i)];
}

int TLesniMnozina::GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(const QString &property,
                                                                        const QString &value) const
{
    PropertyReader read(property);
    if (TElement *current = AktualniPrvek();
        current && current->IsMyOwner(this) && read.text(current) == value)
        return IndexOf(current);
    const auto &children = Children();
    return binarySearch(GetCount(), [&](int i) { return read.text(children[size_t(i)]) <= value; });
}

int TLesniMnozina::GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(const QString &property,
                                                                         qint32 value) const
{
    PropertyReader read(property);
    const auto &children = Children();
    return binarySearch(GetCount(), [&](int i) { return read.integer(children[size_t(i)]) <= value; });
}

TElement *TLesniMnozina::GetNejblizsiPrvekPodleSetridenePropertyLongInt(const QString &property,
                                                                        qint32 value) const
{
    const int i = GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(property, value);
    return i < 0 ? nullptr : Children()[size_t(i)];
}

void TLesniMnozina::VsechnyPrvkyPodleSetridenePropertyString(const QString &property, const QString &value,
                                                             TLesniMnozina *target) const
{
    int i = GetNejblizsiPoradiIPodleSetridenePropertyString(property, value);
    if (i < 0 || !target)
        return;
    PropertyReader read(property);
    const QString wanted = forest::TrimText(value);
    const std::vector<TElement *> children = Children();
    auto equal = [&](int k) { return forest::TrimText(read.text(children[size_t(k)])) == wanted; };
    while (i > 0 && equal(i - 1))
        --i;
    for (; i < int(children.size()) && equal(i); ++i)
        target->AddElement(children[size_t(i)]);
}

namespace {

// The first index and the length of the run of equal values, in a set
// sorted by them; `compare(i)` is negative, zero or positive as element i's
// value is below, equal to or above the sought one.
template <typename Compare> void runOfEqual(int count, Compare compare, int &first, int &length)
{
    first = 0;
    length = 0;
    const int pos = binarySearch(count, [&](int i) { return compare(i) <= 0; });
    if (pos < 0)
        return;
    const int c = compare(pos);
    if (c == 0) {
        first = pos;
        while (first > 0 && compare(first - 1) == 0)
            --first;
        while (first + length < count && compare(first + length) == 0)
            ++length;
    } else if (c < 0) {
        first = pos + 1;
    }
}

} // namespace

void TLesniMnozina::PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(const QString &property,
                                                                               qint32 value, int &first,
                                                                               int &count) const
{
    PropertyReader read(property);
    const auto &children = Children();
    runOfEqual(
        GetCount(),
        [&](int i) {
            const qint64 v = read.integer(children[size_t(i)]);
            return v < value ? -1 : (v > value ? 1 : 0);
        },
        first, count);
}

void TLesniMnozina::PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString(const QString &property,
                                                                              const QString &value,
                                                                              int &first, int &count) const
{
    PropertyReader read(property);
    const auto &children = Children();
    runOfEqual(
        GetCount(), [&](int i) { return read.text(children[size_t(i)]).compare(value); }, first, count);
}

void TLesniMnozina::nastavNeboVytvorAktualDleProperty(const QString &property, const QString &value)
{
    PropertyReader read(property);
    if (TElement *current = AktualniPrvek(); current && read.text(current) == value)
        return;
    const int i = GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(property, value);
    if (i >= 0 && read.text(Children()[size_t(i)]) == value) {
        SetAktualniPrvek(Children()[size_t(i)]);
        return;
    }
    TElement *element = createElement();
    if (!element)
        return;
    SetAktualniPrvek(element);
    AddElement(element);
    if (!element->IsMyOwner(this)) {
        SetAktualniPrvek(nullptr);
        delete element;
    }
}

int TLesniMnozina::GetNejblizsiPredchazejiciIndexHledaneHodnoty(const QString &property, const QString &value,
                                                                int index) const
{
    if (index < 0)
        return index;
    PropertyReader read(property);
    const auto &children = Children();
    for (int i = std::min(index, GetCount() - 1); i >= 0; --i)
        if (read.text(children[size_t(i)]) == value)
            return i;
    for (int i = 0; i < GetCount(); ++i)
        if (read.text(children[size_t(i)]) == value)
            return i;
    return 0;
}

bool TLesniMnozina::ExistujePredchazejiciIndexHledaneHodnoty(const QString &property, const QString &value,
                                                             int index) const
{
    PropertyReader read(property);
    const auto &children = Children();
    for (int i = std::min(index, GetCount()) - 1; i >= 0; --i)
        if (read.text(children[size_t(i)]) == value)
            return true;
    return false;
}

// ------------------------------------------------------------ sorting

bool TLesniMnozina::propertyCheckFails(const QString &property) const
{
    if (GetCount() == 0)
        return true;
    TElement *first = Children().front();
    if (first && first->HasPropertyByName(property))
        return false;
    port::showMessage(QStringLiteral("V prvcích množiny ") + GetName() + QStringLiteral(" není properta \"") +
                      property + QStringLiteral("\""));
    return true;
}

bool TLesniMnozina::reorderInPlace(const std::vector<TElement *> &order)
{
    // Only a new order of exactly the set's own elements, each held by the
    // set alone, named with the set's prefix and watched by no child field:
    // detached and added back one by one they would change nothing but
    // their places (and the current element), so only the places change.
    if (m_jenJeden || m_makingPlaceholder)
        return false;
    const TSuperList &children = Children();
    if (order.size() != children.size() || m_elements.fields() || (flags() & FlagHeldChildren))
        return false;
    if (order.empty())
        return true;
    std::vector<TElement *> given(order), held(children.begin(), children.end());
    std::sort(given.begin(), given.end());
    std::sort(held.begin(), held.end());
    if (given != held || std::adjacent_find(given.begin(), given.end()) != given.end())
        return false;
    for (TElement *e : order)
        if (!e || !JeTypemProMnozinu(e) || e->GetOwnersCount() != 1 || !e->GetName().startsWith(m_predpona))
            return false;
    std::copy(order.begin(), order.end(), m_elements.begin());
    OwnershipMoved();
    // The current element as the additions leave it: the last one, taken
    // with no current element before it.
    nastavAktualni(nullptr);
    SetAktualniPrvek(order.back());
    SetAktualniPrvek(order.back());
    return true;
}

void TLesniMnozina::reorder(const std::vector<TElement *> &order)
{
    if (reorderInPlace(order))
        return;
    // Every child leaves and comes back under the name it had: the name
    // index is made again as the set fills rather than followed through
    // each removal.
    m_indexed = false;
    m_byName.clear();
    m_entryOf.clear();
    m_foreign.clear();
    // With the index gone, all a leaving child would change is the current
    // element when it is one of them: it is let go once, not asked of each.
    if (TElement *current = m_aktualni.get(); current && current->IsMyOwner(this))
        nastavAktualni(nullptr);
    for (int i = GetCount() - 1; i >= 0; --i)
        TObecnyLesniPrvek::RemoveElementIndex(i);
    for (TElement *element : order) {
        if (!element)
            continue;
        if (JeTypemProMnozinu(element)) {
            AddElement(element);
        } else {
            // What the set holds beside its elements goes back as it was.
            if (m_indexed)
                ensureIndex();
            TObecnyLesniPrvek::AddElement(element);
            indexMember(element);
        }
    }
}

namespace {

// The working sorts: equal values end up in the reverse of their former
// order when ascending and in their former order when descending, as
// inserting each element, from the last to the first, after the equal ones
// of a growing sorted list would leave them.
template <typename Key>
std::vector<TElement *> sortedOrder(const TSuperList &children, Key key, bool ascending)
{
    using K = decltype(key(children.front()));
    std::vector<std::pair<K, TElement *>> items;
    items.reserve(children.size());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        items.emplace_back(key(*it), *it);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TElement *> order;
    order.reserve(items.size());
    for (const auto &item : items)
        order.push_back(item.second);
    if (!ascending)
        std::reverse(order.begin(), order.end());
    return order;
}

// The plain selection sorts: the greatest value (the first of equal ones)
// is taken out again and again.
template <typename Key, typename K>
std::vector<TElement *> selectionOrder(std::vector<TElement *> rest, Key key, K start, bool ascending)
{
    std::vector<TElement *> taken;
    taken.reserve(rest.size());
    std::vector<K> keys;
    keys.reserve(rest.size());
    for (TElement *e : rest)
        keys.push_back(key(e));
    while (!rest.empty()) {
        // A value not above the start value is still taken (the first
        // child), so that the loop always ends.
        size_t best = 0;
        K max = start;
        for (size_t i = 0; i < rest.size(); ++i)
            if (keys[i] > max) {
                max = keys[i];
                best = i;
            }
        taken.push_back(rest[best]);
        rest.erase(rest.begin() + qsizetype(best));
        keys.erase(keys.begin() + qsizetype(best));
    }
    if (ascending)
        std::reverse(taken.begin(), taken.end());
    return taken;
}

} // namespace

void TLesniMnozina::setridPodlePropertyString(const QString &property, bool ascending)
{
    if (propertyCheckFails(property))
        return;
    PropertyReader read(property);
    reorder(sortedOrder(
        Children(), [&](TElement *e) { return sortForm(read.text(e)); }, ascending));
}

void TLesniMnozina::setridPodlePropertyLongInt(const QString &property, bool ascending)
{
    if (propertyCheckFails(property))
        return;
    PropertyReader read(property);
    reorder(sortedOrder(
        Children(), [&](TElement *e) { return read.integer(e); }, ascending));
}

void TLesniMnozina::setridPodlePropertyStringPuvodni(const QString &property, bool ascending)
{
    if (propertyCheckFails(property))
        return;
    PropertyReader read(property);
    reorder(selectionOrder(
        Children(), [&](TElement *e) { return sortForm(read.text(e)); }, QStringLiteral("   "), ascending));
}

void TLesniMnozina::setridPodlePropertyLongIntPuvodni(const QString &property, bool ascending)
{
    if (propertyCheckFails(property))
        return;
    PropertyReader read(property);
    reorder(selectionOrder(
        Children(), [&](TElement *e) { return read.integer(e); }, qint64(-2147483647), ascending));
}

} // namespace pluvo
