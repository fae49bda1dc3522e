#pragma once

// Compiled conditions kept by their text. Rules that hold their condition
// as a text (cursor rules, thinning and special rules of a plan) are
// evaluated again and again with the same few texts; compiling once per
// text spares the parser on every evaluation. A text that does not compile
// is remembered too, so each evaluation raises the same error without
// parsing it again.
//
// The cache belongs to the main thread, as the object model does. It holds
// at most kConditionCacheSize texts; when it is full it starts afresh (the
// trees already handed out stay alive as long as their holders keep them).

#include <QString>

#include <memory>

namespace pluvo {

class TCondition;

inline constexpr int kConditionCacheSize = 1024;

// The compiled tree of a condition text; raises the compiler's SyntaxExcept
// (with its message and position) for a text that does not compile.
std::shared_ptr<TCondition> CachedCondition(const QString &text);
// How many texts the cache holds, and how many compilations it has run
// since the program started (both for tests and benchmarks).
int ConditionCacheCount();
long long ConditionCacheCompilations();
void ClearConditionCache();

} // namespace pluvo
