#pragma once

// The byte source of the XML reader: a file read once from the first byte
// to the last through a fixed buffer, with a look-ahead of a few bytes and
// the current line number. Memory stays the same whatever the file's size.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace pluvo::xml {

class XmlByteReader {
public:
    static constexpr int kBufferSize = 64 * 1024;

    // False when the file cannot be opened (the reason in `error`).
    bool open(const QString &path, QString &error);
    qint64 size() const { return m_size; }
    // Bytes taken so far.
    qint64 position() const { return m_base + m_pos; }
    // Lines end with LF, CR LF or a lone CR; the first line is 1.
    int line() const { return m_line; }

    // The next byte, or -1 at the end of the file.
    int get()
    {
        if (m_pos >= m_len && !fill(1))
            return -1;
        const int c = static_cast<unsigned char>(m_buffer[m_pos++]);
        noteByte(c);
        return c;
    }
    // The byte `ahead` places after the next one is taken (0: the next
    // byte), or -1 beyond the end; ahead must stay below 16.
    int peek(int ahead = 0)
    {
        if (m_pos + ahead >= m_len && !fill(ahead + 1))
            return -1;
        return static_cast<unsigned char>(m_buffer[m_pos + ahead]);
    }
    bool atEnd() { return peek() < 0; }
    // True when the next bytes are the text; nothing is taken.
    bool lookingAt(const char *text);
    // Takes n bytes (no more than peek confirmed).
    void skip(int n)
    {
        for (int i = 0; i < n; ++i)
            get();
    }
    // Takes blanks, tabs and line ends.
    void skipWhiteSpace()
    {
        for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
            get();
    }
    // Takes bytes up to the stop byte, which is taken too but not kept;
    // at most `limit` bytes are kept in `out` (the rest are passed over and
    // `tooLong` set). False when the file ended first. `nonBlank` tells
    // whether a kept byte was other than white space.
    bool readUntil(char stop, QByteArray &out, qsizetype limit, bool &tooLong, bool *nonBlank = nullptr);
    // Appends bytes to `out` up to the first byte marked in `stops` (not
    // taken) or the end of the file, scanning the buffer in place; at most
    // `limit` bytes in `out` (false when the name runs over it).
    bool readName(const bool (&stops)[256], QByteArray &out, qsizetype limit);
    // Takes bytes up to and with the closing text (two or three bytes);
    // the bytes before it are kept as readUntil keeps them.
    bool readUntilText(const char *close, QByteArray &out, qsizetype limit, bool &tooLong);

    // Called with the position each time the buffer is refilled.
    std::function<void(qint64)> onRefill;

private:
    bool fill(int need);
    void noteByte(int c)
    {
        if (c == '\n') {
            if (m_previous != '\r')
                ++m_line;
        } else if (c == '\r') {
            ++m_line;
        }
        m_previous = c;
    }
    void noteSpan(const char *bytes, qsizetype n);

    QFile m_file;
    QByteArray m_buffer;
    int m_pos = 0;
    int m_len = 0;
    qint64 m_base = 0; // file position of the buffer's first byte
    qint64 m_size = 0;
    bool m_eof = false;
    int m_line = 1;
    int m_previous = -1;
};

} // namespace pluvo::xml
