#pragma once

// The published property a positional argument of a tool call fills: the
// names in order, and for a tool whose last parameter takes every further
// position, that name beyond them.

#include <QString>

#include <initializer_list>

namespace pluvo::script {

inline QString parameterAt(int number, std::initializer_list<const char *> names,
                           const char *everyFurther = nullptr)
{
    if (number < 0)
        return QString();
    if (number < int(names.size()))
        return QString::fromLatin1(names.begin()[number]);
    return everyFurther ? QString::fromLatin1(everyFurther) : QString();
}

} // namespace pluvo::script
