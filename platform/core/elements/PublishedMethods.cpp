/*
 * Keeps the methods that classes publish to scripts in one registry and converts argument texts to
 * C++ values. Registration takes the lock exclusively and lookup shares it. The converters answer
 * 0, false or null for unfit text.
 */
#include "platform/core/elements/PublishedMethods.h"

#include "platform/core/elements/ElementHandles.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace pluvo {

namespace {

// Registered while classes describe themselves, possibly on any thread.
struct MethodRegistry {
    std::shared_mutex lock;
    // Each entry has its own allocation, so pointers given out by FindPublishedMethod survive
    // growth of the vector.
    std::vector<std::unique_ptr<MethodInfo>> methods;
};

MethodRegistry &methodRegistry()
{
    static MethodRegistry registry;
    return registry;
}

} // namespace

void RegisterMethod(MethodInfo method)
{
    MethodRegistry &r = methodRegistry();
    std::unique_lock guard(r.lock);
    r.methods.push_back(std::make_unique<MethodInfo>(std::move(method)));
}

const MethodInfo *FindPublishedMethod(const ClassInfo &c, QStringView name)
{
    MethodRegistry &r = methodRegistry();
    std::shared_lock guard(r.lock);
    // Starts at the class itself, so its method hides an ancestor's of equal name; within one
    // class the first registered wins.
    for (const ClassInfo *k = &c; k; k = k->parent)
        for (const auto &m : r.methods)
            if (m->className == k->name && m->name.compare(name, Qt::CaseInsensitive) == 0)
                return m.get();
    return nullptr;
}

namespace detail {

double methodArgumentReal(const QString &text)
{
    QString t = text.trimmed();
    // "1,5" reads 1.5, but "1,234.5" becomes "1.234.5" and reads 0.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

qint64 methodArgumentInteger(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (ok)
        return n;
    // A whole number written as a real ("5.0") is taken rounded.
    const double d = methodArgumentReal(text);
    // The bound keeps the rounded value within 64 bits; "5,5" gives 6.
    return std::fabs(d) < 9.0e18 ? qint64(std::llround(d)) : 0;
}

bool methodArgumentBoolean(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("ANO") || t == QLatin1String("1") ||
           t == QLatin1String("YES");
}

TElement *methodArgumentElement(const QString &text)
{
    bool ok = false;
    const qint32 ref = text.trimmed().toInt(&ok);
    return ok && ref != 0 ? ElementHandles::elementOf(ref) : nullptr;
}

} // namespace detail

} // namespace pluvo
