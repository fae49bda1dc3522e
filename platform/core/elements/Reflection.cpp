#include "platform/core/elements/Reflection.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace pluvo {

// The ASCII letters of s upper-cased into d (room for s.size()).
static void reflectionUpperInto(QStringView s, QChar *d)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        d[i] = (c >= u'a' && c <= u'z') ? QChar(char16_t(c - 32)) : QChar(c);
    }
}

QString asciiUpper(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    reflectionUpperInto(s, out.data());
    return out;
}

int EnumInfo::valueOf(const QString &name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

EnumInfo EnumInfo::fromDeclaration(const char *typeName, const char *enumerators)
{
    EnumInfo info;
    info.typeName = QString::fromUtf8(typeName);
    for (const QString &name : QString::fromUtf8(enumerators).split(QLatin1Char(',')))
        info.names.append(name.trimmed());
    return info;
}

const EnumInfo &booleanEnum()
{
    static const EnumInfo info{QStringLiteral("Boolean"), {QStringLiteral("False"), QStringLiteral("True")}};
    return info;
}

bool PropInfo::storedFor(const TElement *e) const
{
    switch (storedMode) {
    case StoredMode::Always:
        return true;
    case StoredMode::Never:
        return false;
    case StoredMode::ByFunction:
        return e && storedFn && storedFn(e);
    }
    return true;
}

const ClassInfo::Cache &ClassInfo::cache() const
{
    if (const Cache *built = m_built.load(std::memory_order_acquire))
        return *built;
    std::call_once(m_cacheOnce, [this] {
        auto c = std::make_unique<Cache>();
        if (parent)
            c->all = parent->properties();
        for (const PropInfo &p : ownProperties)
            c->all.push_back(&p);
        c->byName.reserve(int(c->all.size()));
        // A later declaration of an equal name (a class republishing an
        // ancestor's property) does not hide the first: lookups answer the
        // first index, as a linear search from the start would.
        for (int i = 0; i < int(c->all.size()); ++i) {
            QString key = asciiUpper(c->all[size_t(i)]->name);
            if (!c->byName.contains(key))
                c->byName.insert(key, i);
        }
        m_cache = std::move(c);
        m_built.store(m_cache.get(), std::memory_order_release);
    });
    return *m_cache;
}

const std::vector<const PropInfo *> &ClassInfo::properties() const
{
    return cache().all;
}

namespace {

// Where names were last found. Reports, grids and scripts read one name (one
// text object, often the property's own name) from element after element,
// and hashing the name each time cost more than reading most values. A slot,
// chosen by the address of a name's characters, holds that address and the
// index found for it. It is only a guess, shared by all classes and threads:
// it is taken when the property at its index bears the name (ASCII letter
// case ignored, as the index by name compares) in a class whose property
// names all differ. So a name freed and another made in its memory, a class
// whose property at that index is another, or a slot written meanwhile by
// another thread is answered as the index by name answers.
constexpr int kReflectionNameBits = 14;
constexpr quint64 kReflectionAddressMask = (quint64(1) << 48) - 1;
std::atomic<quint64> g_reflectionNameSlots[size_t(1) << kReflectionNameBits];

std::atomic<quint64> *reflectionNameSlot(QStringView name)
{
    const auto chars = quint64(quintptr(name.data()));
    if (!chars || chars > kReflectionAddressMask)
        return nullptr;
    return &g_reflectionNameSlots[(chars * 0x9E3779B97F4A7C15ull) >> (64 - kReflectionNameBits)];
}

bool reflectionSameName(const QString &declared, QStringView name)
{
    if (declared.size() != name.size())
        return false;
    const QChar *d = declared.constData();
    if (d == name.data() || std::memcmp(d, name.data(), size_t(name.size()) * sizeof(QChar)) == 0)
        return true;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t a = d[i].unicode();
        char16_t b = name[i].unicode();
        a = (a >= u'a' && a <= u'z') ? char16_t(a - 32) : a;
        b = (b >= u'a' && b <= u'z') ? char16_t(b - 32) : b;
        if (a != b)
            return false;
    }
    return true;
}

int reflectionIndexByName(const QHash<QString, int> &byName, QStringView name)
{
    // A name of usual length is upper-cased into a buffer on the stack and
    // looked up through a text over it, which allocates nothing.
    constexpr qsizetype kStackKey = 64;
    QChar upper[kStackKey];
    QString key;
    if (name.size() <= kStackKey) {
        reflectionUpperInto(name, upper);
        key = QString::fromRawData(upper, name.size());
    } else {
        key = asciiUpper(name);
    }
    auto it = byName.constFind(key);
    return it == byName.cend() ? -1 : it.value();
}

// The index of a name in a class's property list (Cache: the class's
// built list and index by name).
template <typename Cache> int reflectionIndexIn(const Cache &c, QStringView name)
{
    const bool namesDiffer = c.byName.size() == qsizetype(c.all.size());
    std::atomic<quint64> *slot = namesDiffer ? reflectionNameSlot(name) : nullptr;
    if (slot) {
        const quint64 seen = slot->load(std::memory_order_relaxed);
        const size_t index = size_t(seen >> 48) - 1; // an empty slot: past every list
        if ((seen & kReflectionAddressMask) == quint64(quintptr(name.data())) && index < c.all.size() &&
            reflectionSameName(c.all[index]->name, name))
            return int(index);
    }
    const int found = reflectionIndexByName(c.byName, name);
    if (slot && found >= 0 && found < 0xFFFF)
        slot->store(quint64(quintptr(name.data())) | (quint64(found + 1) << 48), std::memory_order_relaxed);
    return found;
}

} // namespace

int ClassInfo::propertyIndex(QStringView name) const
{
    return reflectionIndexIn(cache(), name);
}

const PropInfo *ClassInfo::property(QStringView name) const
{
    const auto &c = cache();
    const int i = reflectionIndexIn(c, name);
    return i < 0 ? nullptr : c.all[size_t(i)];
}

const PropInfo *ClassInfo::property(int index) const
{
    const auto &all = properties();
    return (index < 0 || index >= int(all.size())) ? nullptr : all[size_t(index)];
}

void ClassInfo::SetParent(const ClassInfo *p)
{
    parent = p;
    line = p ? p->line : std::vector<const ClassInfo *>();
    line.push_back(this);
    depth = line.size() - 1;
}

namespace {

std::vector<ClassRef> &definedClassRefs()
{
    static std::vector<ClassRef> refs;
    return refs;
}

} // namespace

DefinedClass::DefinedClass(ClassRef ref)
{
    definedClassRefs().push_back(ref);
}

std::vector<const ClassInfo *> DefinedClasses()
{
    std::vector<const ClassInfo *> out;
    out.reserve(definedClassRefs().size());
    for (ClassRef ref : definedClassRefs())
        out.push_back(&ref());
    std::sort(out.begin(), out.end(),
              [](const ClassInfo *a, const ClassInfo *b) { return a->name < b->name; });
    return out;
}

} // namespace pluvo
