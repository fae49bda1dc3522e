/*
 * Answers a condition text from one hash shared by the whole program, compiling only on a miss.
 * Each entry keeps the tree or the error, and the fresh and the remembered case end in the same
 * throw or return.
 */
#include "platform/core/condition/ConditionCache.h"

#include "platform/core/condition/ConditionParser.h"

#include <QHash>

#include <optional>

namespace pluvo {

namespace {

struct CachedEntry {
    std::shared_ptr<TCondition> condition;
    // The error of a text that did not compile.
    std::optional<SyntaxExcept> error;
};

QHash<QString, CachedEntry> &conditionCacheEntries()
{
    static QHash<QString, CachedEntry> entries;
    return entries;
}

long long g_conditionCompilations = 0;

} // namespace

std::shared_ptr<TCondition> CachedCondition(const QString &text)
{
    auto &entries = conditionCacheEntries();
    auto it = entries.constFind(text);
    if (it == entries.constEnd()) {
        // Emptied before the insert: with 1024 texts held, the next new one leaves a count of 1.
        if (entries.size() >= kConditionCacheSize)
            entries.clear();
        CachedEntry entry;
        ++g_conditionCompilations;
        try {
            entry.condition.reset(CreateConditionFromText(text));
        } catch (const SyntaxExcept &e) {
            entry.error = e;
        } catch (const EPluvoError &e) {
            // Stored as a SyntaxExcept at position 0, so that an entry holds one error type.
            entry.error = SyntaxExcept(e.message(), 0);
        }
        it = entries.insert(text, std::move(entry));
    }
    if (it->error)
        throw *it->error;
    return it->condition;
}

int ConditionCacheCount()
{
    return int(conditionCacheEntries().size());
}

long long ConditionCacheCompilations()
{
    return g_conditionCompilations;
}

void ClearConditionCache()
{
    conditionCacheEntries().clear();
}

} // namespace pluvo
