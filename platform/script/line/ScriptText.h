#pragma once

// Small text helpers of the line-mode interpreter. Script lines are trimmed
// of every blank and control character at both ends, so lines indented with
// tabs read like lines indented with spaces.

#include <QString>

namespace pluvo::script {

inline bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

inline QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

inline bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// A cursor over a script line that knows its quoted runs: a run begins at a
// double or single quote and ends at the next same quote, or at the end of
// the line when it is not closed. The line-mode scanners (the split of an
// assignment, the path's delimiters and literals, the arguments of a
// command, the step after a command, the start of a comment) all read a
// line through it, so that quoted text means the same to each of them.
class QuotedCursor {
public:
    explicit QuotedCursor(QStringView line, qsizetype pos = 0) : m_line(line), m_pos(pos) {}

    qsizetype pos() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_line.size(); }

    // The closing quote of the run that opens at `open`; the line's size
    // when the run is not closed.
    qsizetype closingQuote(qsizetype open) const
    {
        const qsizetype close = m_line.indexOf(m_line[open], open + 1);
        return close < 0 ? m_line.size() : close;
    }

    // Moves to the first character at or after the cursor that `stop`
    // accepts (called with the character and the one after it, NUL at the
    // end), stepping over every quoted run that `stop` does not stop at;
    // to the end of the line when there is none. Answers whether it found
    // one.
    template <typename Stop> bool find(Stop stop)
    {
        while (m_pos < m_line.size()) {
            const QChar c = m_line[m_pos];
            const QChar next = m_pos + 1 < m_line.size() ? m_line[m_pos + 1] : QChar();
            if (stop(c, next))
                return true;
            m_pos = isQuote(c) ? closingQuote(m_pos) + 1 : m_pos + 1;
        }
        m_pos = m_line.size();
        return false;
    }

private:
    QStringView m_line;
    qsizetype m_pos;
};

} // namespace pluvo::script
