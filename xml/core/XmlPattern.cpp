/*
 * Compiles a subset of regular expressions and tests whole values against it. PatternCompiler
 * parses the text by recursive descent into a tree of PatternNode and lays that out as a graph of
 * states, which makeDeterministic() then tries to turn into a lookup table. matches() uses the
 * table if there is one and otherwise walks the graph, writing to scratch members although it is
 * const, so such calls on one object must not overlap. Syntax outside the subset makes compile()
 * return nullopt, and matches() does not itself check what handles() tests.
 */
#include "xml/core/XmlPattern.h"

#include <algorithm>
#include <map>
#include <memory>

namespace pluvo::xml {

namespace {

// Automata larger than this (a long counted repetition) stay with the
// regular expression.
constexpr size_t kMostStates = 4096;
// The deterministic form is made only up to this many states and
// character intervals; the automaton is walked as it is beyond.
constexpr size_t kMostDeterministicStates = 256;
// Interval numbers are stored as unsigned char in m_asciiInterval, so this must not go above 256.
constexpr size_t kMostIntervals = 128;
// Negative, so it can't be mistaken for a count read by number().
constexpr int kUnboundedRepeat = -1;
// Groups nested deeper than this stay with the regular expression.
constexpr int kDeepestGroup = 64;

// One node of the parsed pattern. Class uses ranges and negated, Repeat uses min, max and exactly
// one child, and the other two kinds use only children. A Concat without children matches the
// empty text.
struct PatternNode {
    enum Kind { Class, Concat, Alternatives, Repeat } kind = Concat;
    std::vector<CompiledPattern::Range> ranges;
    bool negated = false;
    std::vector<std::unique_ptr<PatternNode>> children;
    int min = 0, max = 0;
};

// Characters that atom() refuses when they stand bare outside a class. This is also what rejects a
// quantifier with nothing before it, as in "*a", and a stray ']' or '}'.
bool isPatternSpecial(char16_t c)
{
    switch (c) {
    case u'\\': case u'^': case u'$': case u'.': case u'|': case u'?': case u'*': case u'+':
    case u'(': case u')': case u'[': case u']': case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

bool isSurrogateUnit(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// An escaped character that stands for itself: ASCII punctuation only
// ("\d", "\w", "\n" and the like mean something else).
bool isLiteralEscape(char16_t c)
{
    return c < 0x80 && ((c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
                        (c >= u'{' && c <= u'~'));
}

} // namespace

// Reads the pattern into a tree, then lays the tree out as states.
class PatternCompiler {
public:
    explicit PatternCompiler(QStringView pattern) : m_text(pattern) {}

    std::optional<CompiledPattern> run()
    {
        // Parsing stops early at a ')' that no group opened, so text left over means the pattern
        // is malformed.
        std::unique_ptr<PatternNode> tree = alternatives();
        if (!tree || m_pos != m_text.size())
            return std::nullopt;
        CompiledPattern out;
        m_out = &out;
        // The final state comes first because layOut() builds backwards: each piece needs to know
        // the state that follows it.
        const int match = state(CompiledPattern::Op::Match);
        const int start = layOut(*tree, match);
        if (start < 0 || m_tooLarge)
            return std::nullopt;
        out.m_start = start;
        // One mark per state, needed by add(), so this has to come before makeDeterministic().
        // Zero means not visited, as nextGeneration() never leaves the generation at 0.
        out.m_mark.assign(out.m_states.size(), 0);
        out.m_current.reserve(out.m_states.size());
        out.m_next.reserve(out.m_states.size());
        out.m_pending.reserve(out.m_states.size() * 2);
        out.makeDeterministic();
        return out;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char16_t peek() const { return m_text[m_pos].unicode(); }

    std::unique_ptr<PatternNode> alternatives()
    {
        auto node = std::make_unique<PatternNode>();
        node->kind = PatternNode::Alternatives;
        for (;;) {
            std::unique_ptr<PatternNode> branch = sequence();
            if (!branch)
                return nullptr;
            node->children.push_back(std::move(branch));
            if (atEnd() || peek() != u'|')
                break;
            ++m_pos;
        }
        // A single branch is returned without its wrapper, so an Alternatives node has at least
        // two children, which layOut() relies on.
        if (node->children.size() == 1)
            return std::move(node->children.front());
        return node;
    }

    // Reads items up to a '|', a ')' or the end, leaving that character to the caller. No items is
    // valid: "a|" has an empty second branch and so also matches the empty value.
    std::unique_ptr<PatternNode> sequence()
    {
        auto node = std::make_unique<PatternNode>();
        node->kind = PatternNode::Concat;
        while (!atEnd() && peek() != u'|' && peek() != u')') {
            std::unique_ptr<PatternNode> item = atom();
            if (!item)
                return nullptr;
            item = quantified(std::move(item));
            if (!item)
                return nullptr;
            node->children.push_back(std::move(item));
        }
        return node;
    }

    std::unique_ptr<PatternNode> atom()
    {
        const char16_t c = peek();
        if (c == u'(') {
            ++m_pos;
            // "(?" starts a group of another kind.
            if ((!atEnd() && peek() == u'?') || m_depth >= kDeepestGroup)
                return nullptr;
            // The depth bounds the recursion here and also in layOut(), which descends the same
            // tree.
            ++m_depth;
            std::unique_ptr<PatternNode> inner = alternatives();
            --m_depth;
            if (!inner || atEnd() || peek() != u')')
                return nullptr;
            ++m_pos;
            return inner;
        }
        if (c == u'[')
            return characterClass();
        auto node = std::make_unique<PatternNode>();
        node->kind = PatternNode::Class;
        char16_t literal = c;
        if (c == u'\\') {
            if (m_pos + 1 >= m_text.size() || !isLiteralEscape(m_text[m_pos + 1].unicode()))
                return nullptr;
            literal = m_text[m_pos + 1].unicode();
            m_pos += 2;
        } else {
            if (isPatternSpecial(c) || isSurrogateUnit(c))
                return nullptr;
            ++m_pos;
        }
        node->ranges.push_back({literal, literal});
        return node;
    }

    std::unique_ptr<PatternNode> characterClass()
    {
        ++m_pos; // '['
        // "[:", "[." and "[=" open a class name or a collating element,
        // which the expression refuses outside a class.
        if (!atEnd() && (peek() == u':' || peek() == u'.' || peek() == u'='))
            return nullptr;
        auto node = std::make_unique<PatternNode>();
        node->kind = PatternNode::Class;
        if (!atEnd() && peek() == u'^') {
            node->negated = true;
            ++m_pos;
        }
        // A ']' right after the opening stands for itself in some dialects
        // and closes an empty class in others: left to the expression.
        if (atEnd() || peek() == u']')
            return nullptr;
        // Inside a class, characters such as '.' and '*' stand for themselves, so
        // isPatternSpecial() is not asked here.
        while (!atEnd() && peek() != u']') {
            char16_t low = 0;
            if (!classCharacter(low))
                return nullptr;
            char16_t high = low;
            // "a-z"; a '-' first, last or after a range is itself.
            if (m_pos + 1 < m_text.size() && peek() == u'-' && m_text[m_pos + 1].unicode() != u']') {
                ++m_pos;
                // Both ends may be escaped, and a reversed range such as "z-a" is refused.
                if (!classCharacter(high) || high < low)
                    return nullptr;
                // "a-z-0": the dialects read the second '-' differently.
                if (!atEnd() && peek() == u'-' && m_pos + 1 < m_text.size() &&
                    m_text[m_pos + 1].unicode() != u']')
                    return nullptr;
            }
            node->ranges.push_back({low, high});
        }
        if (atEnd())
            return nullptr;
        ++m_pos; // ']'
        return node;
    }

    bool classCharacter(char16_t &c)
    {
        if (atEnd())
            return false;
        c = peek();
        if (c == u'\\') {
            if (m_pos + 1 >= m_text.size() || !isLiteralEscape(m_text[m_pos + 1].unicode()))
                return false;
            c = m_text[m_pos + 1].unicode();
            m_pos += 2;
            return true;
        }
        // "[:alpha:]" and the like, and characters outside the basic plane.
        if (c == u'[' || isSurrogateUnit(c))
            return false;
        ++m_pos;
        return true;
    }

    // Takes over the item and returns it unchanged when no quantifier follows, or wrapped in a
    // Repeat node. Null means the quantifier is one this compiler doesn't handle.
    std::unique_ptr<PatternNode> quantified(std::unique_ptr<PatternNode> item)
    {
        if (atEnd())
            return item;
        int min = 0, max = 0;
        const char16_t c = peek();
        if (c == u'?') {
            min = 0, max = 1;
            ++m_pos;
        } else if (c == u'*') {
            min = 0, max = kUnboundedRepeat;
            ++m_pos;
        } else if (c == u'+') {
            min = 1, max = kUnboundedRepeat;
            ++m_pos;
        } else if (c == u'{') {
            if (!counted(min, max))
                return nullptr;
        } else {
            return item;
        }
        // A second quantifier (lazy "?", possessive "+", or an error).
        if (!atEnd() && (peek() == u'?' || peek() == u'+' || peek() == u'*' || peek() == u'{'))
            return nullptr;
        auto node = std::make_unique<PatternNode>();
        node->kind = PatternNode::Repeat;
        node->min = min;
        node->max = max;
        node->children.push_back(std::move(item));
        return node;
    }

    // "{n}", "{n,}" or "{n,m}"; anything else is left to the expression.
    bool counted(int &min, int &max)
    {
        ++m_pos; // '{'
        if (!number(min))
            return false;
        // "{3}" gives 3 and 3, "{2,}" gives 2 and kUnboundedRepeat, "{2,5}" gives 2 and 5. "{,3}"
        // fails because number() needs a digit, and "{5,2}" because the maximum is below the
        // minimum.
        max = min;
        if (!atEnd() && peek() == u',') {
            ++m_pos;
            if (!atEnd() && peek() == u'}')
                max = kUnboundedRepeat;
            else if (!number(max) || max < min)
                return false;
        }
        if (atEnd() || peek() != u'}')
            return false;
        ++m_pos;
        return true;
    }

    bool number(int &value)
    {
        const qsizetype start = m_pos;
        value = 0;
        while (!atEnd() && peek() >= u'0' && peek() <= u'9') {
            value = value * 10 + (peek() - u'0');
            // Checked after every digit, so the value can't overflow: it is at most 4096 before
            // the next step, which yields 40969 at the most.
            if (value > int(kMostStates))
                return false;
            ++m_pos;
        }
        return m_pos > start;
    }

    // Appends a state and returns its index. At the limit it sets m_tooLarge and returns `out`
    // instead, which may be -1; callers then only have to unwind, since run() throws the result
    // away.
    int state(CompiledPattern::Op op, int out = -1, int out1 = -1)
    {
        if (m_out->m_states.size() >= kMostStates) {
            m_tooLarge = true;
            return out;
        }
        CompiledPattern::State s;
        s.op = op;
        s.out = out;
        s.out1 = out1;
        m_out->m_states.push_back(s);
        return int(m_out->m_states.size()) - 1;
    }

    // The states of the node, entered at the returned state and leaving
    // to `next`.
    int layOut(const PatternNode &node, int next)
    {
        if (m_tooLarge)
            return next;
        switch (node.kind) {
        case PatternNode::Class: {
            const int s = state(CompiledPattern::Op::Class, next);
            if (m_tooLarge)
                return next;
            // This reference is valid only while no state is added, because growing m_states may
            // move its elements.
            CompiledPattern::State &st = m_out->m_states[size_t(s)];
            st.first = int(m_out->m_ranges.size());
            st.count = int(node.ranges.size());
            st.negated = node.negated;
            m_out->m_ranges.insert(m_out->m_ranges.end(), node.ranges.begin(), node.ranges.end());
            return s;
        }
        case PatternNode::Concat:
            // Last child first, so that each one leaves to the entry of the one after it. For "ab"
            // the match state is 0, 'b' becomes 1 leaving to 0, and 'a' becomes 2 leaving to 1;
            // the entry is 2.
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
                next = layOut(**it, next);
            return next;
        case PatternNode::Alternatives: {
            int entry = layOut(*node.children.back(), next);
            // Starts at the last but one child and chains the splits: "a|b|c" becomes a split
            // between 'a' and a second split between 'b' and 'c'. Every branch leaves to the same
            // `next`.
            for (size_t i = node.children.size() - 1; i-- > 0;)
                entry = state(CompiledPattern::Op::Split, layOut(*node.children[i], next), entry);
            return entry;
        }
        case PatternNode::Repeat: {
            const PatternNode &body = *node.children.front();
            int rest = next;
            if (node.max == kUnboundedRepeat) {
                // The split is made before the body because the body has to leave to it; its -1 is
                // replaced once the body's entry is known. It is reached again by index, since
                // laying out the body may move the states.
                const int loop = state(CompiledPattern::Op::Split, -1, next);
                if (m_tooLarge)
                    return next;
                const int bodyEntry = layOut(body, loop);
                m_out->m_states[size_t(loop)].out = bodyEntry;
                rest = loop;
            } else {
                // One optional copy of the body for each repetition above the minimum. "a{2,4}"
                // gets two splits, each offering an 'a' or going straight on, and then two
                // required copies of 'a' in front of them.
                for (int i = node.min; i < node.max && !m_tooLarge; ++i)
                    rest = state(CompiledPattern::Op::Split, layOut(body, rest), rest);
            }
            // The required copies come before the loop or the optional ones, so "a+" is one 'a'
            // followed by the loop of "a*". With "{0}" nothing is laid out and the node is
            // skipped.
            for (int i = 0; i < node.min && !m_tooLarge; ++i)
                rest = layOut(body, rest);
            return rest;
        }
        }
        return next;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
    CompiledPattern *m_out = nullptr;
    bool m_tooLarge = false;
};

std::optional<CompiledPattern> CompiledPattern::compile(QStringView pattern)
{
    return PatternCompiler(pattern).run();
}

// Matching goes by single UTF-16 units, so a character made of a surrogate pair would count as
// two; values that contain one are refused.
bool CompiledPattern::handles(QStringView value)
{
    for (QChar c : value)
        if (c.isSurrogate())
            return false;
    return true;
}

bool CompiledPattern::inClass(const State &s, char16_t c) const
{
    bool in = false;
    for (int i = s.first; i < s.first + s.count && !in; ++i)
        in = m_ranges[size_t(i)].low <= c && c <= m_ranges[size_t(i)].high;
    // For "[^0-9]" the character '5' is in a range and negated is set, so the result is false; 'x'
    // is in none, so it is true.
    return in != s.negated;
}

// Adds the state, or the non-split states reachable from it, to the list. The caller must call
// nextGeneration() once before it starts a new list; several calls that fill the same list share
// one generation, which keeps duplicates out.
void CompiledPattern::add(std::vector<int> &list, int state) const
{
    // Splits are followed at once; each state enters a list once, which
    // also ends the loops of a repeated empty group.
    m_pending.clear();
    m_pending.push_back(state);
    while (!m_pending.empty()) {
        const int at = m_pending.back();
        m_pending.pop_back();
        if (at < 0 || m_mark[size_t(at)] == m_generation)
            continue;
        m_mark[size_t(at)] = m_generation;
        const State &s = m_states[size_t(at)];
        if (s.op != Op::Split) {
            list.push_back(at);
            continue;
        }
        m_pending.push_back(s.out1);
        m_pending.push_back(s.out);
    }
}

// Builds the table by subset construction: each row is a set of graph states that can be active
// together, each column an interval of characters. The members are assigned only at the end, so an
// early return leaves m_table empty and matches() walks the graph.
void CompiledPattern::makeDeterministic()
{
    // The interval starts: 0 and every range's first and one-past-last
    // character.
    std::vector<char16_t> cuts{0};
    // No class changes its answer inside an interval, so testing its first character is enough.
    // "[a-c]" gives the cuts 0, 'a' and 'd', hence three intervals. A range ending at 0xFFFF has
    // nothing after it and adds no second cut.
    for (const Range &r : m_ranges) {
        cuts.push_back(r.low);
        if (r.high < 0xFFFF)
            cuts.push_back(char16_t(r.high + 1));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    if (cuts.size() > kMostIntervals)
        return;
    const size_t intervals = cuts.size();

    std::map<std::vector<int>, int> known;
    std::vector<std::vector<int>> sets;
    std::vector<int> table;
    std::vector<bool> accepting;
    const auto stateOf = [&](std::vector<int> set) {
        // Sorted so that the same states found in another order give the same key, and thus the
        // same row.
        std::sort(set.begin(), set.end());
        const auto it = known.find(set);
        if (it != known.end())
            return it->second;
        const int index = int(sets.size());
        known.emplace(set, index);
        bool accepts = false;
        for (int s : set)
            accepts = accepts || m_states[size_t(s)].op == Op::Match;
        accepting.push_back(accepts);
        sets.push_back(std::move(set));
        // A new row starts as all -1, meaning that no match is possible after such a character.
        table.insert(table.end(), intervals, -1);
        return index;
    };
    std::vector<int> start;
    nextGeneration();
    add(start, m_start);
    // The start set is registered first and so gets row 0, where matches() begins.
    stateOf(start);
    // New sets are appended while the loop runs, which ends when no unseen set turns up. For "a*"
    // the start set holds the match state and 'a'; reading 'a' leads back to the same set, so
    // there is one accepting row: -1, 0, -1.
    for (size_t done = 0; done < sets.size(); ++done) {
        if (sets.size() > kMostDeterministicStates)
            return;
        // `sets` grows below: the set is copied first.
        const std::vector<int> from = sets[done];
        for (size_t k = 0; k < intervals; ++k) {
            const char16_t c = cuts[k];
            std::vector<int> next;
            nextGeneration();
            for (int index : from) {
                const State &s = m_states[size_t(index)];
                if (s.op == Op::Class && inClass(s, c))
                    add(next, s.out);
            }
            // stateOf() may reallocate `table`. That is harmless because since C++17 the right
            // side of an assignment is evaluated before the element on the left is looked up.
            if (!next.empty())
                table[done * intervals + k] = stateOf(std::move(next));
        }
    }
    m_cuts = std::move(cuts);
    for (size_t c = 0; c < 128; ++c)
        m_asciiInterval[c] = static_cast<unsigned char>(
            std::upper_bound(m_cuts.begin(), m_cuts.end(), char16_t(c)) - m_cuts.begin() - 1);
    m_table = std::move(table);
    m_accepting = std::move(accepting);
}

void CompiledPattern::nextGeneration() const
{
    // A new number makes all old marks stale without clearing them. When the counter wraps to 0
    // the marks are really cleared, or ones left from long ago could pass for current.
    if (++m_generation == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0u);
        m_generation = 1;
    }
}

int CompiledPattern::interval(char16_t c) const
{
    if (c < 128)
        return m_asciiInterval[c];
    return int(std::upper_bound(m_cuts.begin(), m_cuts.end(), c) - m_cuts.begin() - 1);
}

bool CompiledPattern::matches(QStringView value) const
{
    if (!m_table.empty()) {
        const size_t intervals = m_cuts.size();
        // An empty value skips the loop and is accepted only if row 0 is.
        int state = 0;
        for (QChar ch : value) {
            state = m_table[size_t(state) * intervals + size_t(interval(ch.unicode()))];
            if (state < 0)
                return false;
        }
        return m_accepting[size_t(state)];
    }
    m_current.clear();
    nextGeneration();
    add(m_current, m_start);
    for (QChar ch : value) {
        const char16_t c = ch.unicode();
        // m_next collects the states reached from m_current by this character. A match state
        // already in m_current leads nowhere, so a match of only the first part of the value does
        // not count.
        m_next.clear();
        nextGeneration();
        for (int index : m_current) {
            const State &s = m_states[size_t(index)];
            if (s.op == Op::Class && inClass(s, c))
                add(m_next, s.out);
        }
        m_current.swap(m_next);
        if (m_current.empty())
            return false;
    }
    // The value is used up here, so it matches if the match state is among those still active.
    for (int index : m_current)
        if (m_states[size_t(index)].op == Op::Match)
            return true;
    return false;
}

} // namespace pluvo::xml
