#pragma once

// A value pattern of a schema (the pattern facet of a simple type) compiled
// into a small automaton, for the patterns writers check every attribute
// value against: literal characters, character classes with ranges,
// groups, alternatives and the quantifiers ? * + {n} {n,} {n,m}. The
// automaton answers whether the whole value matches, as the regular
// expression of the same pattern anchored at both ends does, in time
// linear in the value and without allocating.
//
// Anything outside that set (".", "\d", anchors, lazy or possessive
// quantifiers, character class names, a syntax error) is not compiled:
// the caller keeps the regular expression for such a pattern.

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace pluvo::xml {

class CompiledPattern {
public:
    // None when the pattern uses more than the set above.
    static std::optional<CompiledPattern> compile(QStringView pattern);

    // Whether the whole value matches. A value holding a surrogate (a
    // character outside the basic plane) is not answered here: the caller
    // asks the regular expression (see handles).
    bool matches(QStringView value) const;
    // False for a value with a surrogate code unit.
    static bool handles(QStringView value);

    struct Range {
        char16_t low, high;
    };
    enum class Op { Class, Split, Match };
    struct State {
        Op op = Op::Match;
        int out = -1, out1 = -1;
        // Class: its ranges in `ranges`, [first, first + count).
        int first = 0, count = 0;
        bool negated = false;
    };

private:
    bool inClass(const State &s, char16_t c) const;
    void add(std::vector<int> &list, int state) const;
    // The automaton made deterministic, when it stays small.
    void makeDeterministic();
    int interval(char16_t c) const;
    // A new mark for the states entered into a list.
    void nextGeneration() const;

    // Deterministic form: characters fall into intervals that every class
    // treats alike (starting at m_cuts[k]); m_table[state * intervals + k]
    // is the next state, -1 none. Empty when the form grew too large.
    std::vector<char16_t> m_cuts;
    unsigned char m_asciiInterval[128] = {};
    std::vector<int> m_table;
    std::vector<bool> m_accepting;

    std::vector<State> m_states;
    std::vector<Range> m_ranges;
    int m_start = -1;
    // Working lists of the match, kept between calls.
    mutable std::vector<int> m_current, m_next, m_pending;
    mutable std::vector<unsigned> m_mark;
    mutable unsigned m_generation = 0;

    friend class PatternCompiler;
};

} // namespace pluvo::xml
