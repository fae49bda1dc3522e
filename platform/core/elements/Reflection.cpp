#include "platform/core/elements/Reflection.h"

#include <algorithm>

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
    });
    return *m_cache;
}

const std::vector<const PropInfo *> &ClassInfo::properties() const
{
    return cache().all;
}

int ClassInfo::propertyIndex(QStringView name) const
{
    const Cache &c = cache();
    // Reports, grids and scripts look names up once per value read: a name
    // of usual length is upper-cased into a buffer on the stack and looked
    // up through a text over it, which allocates nothing.
    constexpr qsizetype kStackKey = 64;
    QChar upper[kStackKey];
    QString key;
    if (name.size() <= kStackKey) {
        reflectionUpperInto(name, upper);
        key = QString::fromRawData(upper, name.size());
    } else {
        key = asciiUpper(name);
    }
    auto it = c.byName.constFind(key);
    return it == c.byName.cend() ? -1 : it.value();
}

const PropInfo *ClassInfo::property(QStringView name) const
{
    int i = propertyIndex(name);
    return i < 0 ? nullptr : cache().all[size_t(i)];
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
