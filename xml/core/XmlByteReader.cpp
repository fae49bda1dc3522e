/*
 * Serves a file as a stream of bytes held in one fixed buffer, where m_pos and m_len bound the
 * unread part and m_base is the file offset of the buffer's start. The reading methods use up that
 * part and call fill() for more, which moves the rest to the front, so a pointer into the buffer
 * holds only until the next fill(). The bulk readers work on a stretch of the buffer at once and
 * set m_previous themselves, as get() does byte by byte.
 */
#include "xml/core/XmlByteReader.h"

#include "platform/core/text/ProgramPaths.h"

#include <algorithm>
#include <cstring>

namespace pluvo::xml {

// The cursor, line and end-of-file fields keep their values from construction, so one object reads
// one file.
bool XmlByteReader::open(const QString &path, QString &error)
{
    m_file.setFileName(DiskPath(path));
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = m_file.errorString();
        return false;
    }
    m_size = m_file.size();
    m_buffer.resize(kBufferSize);
    return true;
}

bool XmlByteReader::fill(int need)
{
    if (m_eof)
        return m_len - m_pos >= need;
    // Keep the bytes not yet taken at the front and read behind them.
    const int kept = m_len - m_pos;
    if (kept > 0 && m_pos > 0)
        std::memmove(m_buffer.data(), m_buffer.constData() + m_pos, size_t(kept));
    m_base += m_pos;
    m_pos = 0;
    m_len = kept;
    while (m_len < need && !m_eof) {
        const qint64 got = m_file.read(m_buffer.data() + m_len, kBufferSize - m_len);
        // A read error (-1) ends the input in the same way as the real end of the file (0).
        if (got <= 0)
            m_eof = true;
        else
            m_len += int(got);
    }
    if (onRefill)
        onRefill(m_base);
    return m_len - m_pos >= need;
}

void XmlByteReader::noteSpan(const char *bytes, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r')
            noteByte(static_cast<unsigned char>(c));
    }
    // A CR that ends this span must be remembered, or an LF at the start of the next one would
    // count as a second line.
    if (n > 0)
        m_previous = static_cast<unsigned char>(bytes[n - 1]);
}

// Past the end peek() gives -1, which equals no byte, so a file that ends inside the text gives
// false.
bool XmlByteReader::lookingAt(const char *text)
{
    const int n = int(std::strlen(text));
    for (int i = 0; i < n; ++i)
        if (peek(i) != static_cast<unsigned char>(text[i]))
            return false;
    return true;
}

bool XmlByteReader::readUntil(char stop, QByteArray &out, qsizetype limit, bool &tooLong, bool *nonBlank)
{
    for (;;) {
        if (m_pos >= m_len && !fill(1))
            return false;
        const char *start = m_buffer.constData() + m_pos;
        const int available = m_len - m_pos;
        const void *hit = std::memchr(start, stop, size_t(available));
        const int span = hit ? int(static_cast<const char *>(hit) - start) : available;
        noteSpan(start, span);
        // The limit counts what `out` held on entry: with limit 10, 8 bytes present and a span of
        // 5, room is 2, so 2 bytes are kept and 3 only passed over.
        const qsizetype room = limit - out.size();
        const int keep = room <= 0 ? 0 : int(std::min<qsizetype>(room, span));
        if (keep < span)
            tooLong = true;
        if (nonBlank && !*nonBlank)
            for (int i = 0; i < keep; ++i) {
                const char c = start[i];
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                    *nonBlank = true;
                    break;
                }
            }
        out.append(start, keep);
        m_pos += span;
        if (hit) {
            get();
            return true;
        }
    }
}

bool XmlByteReader::readName(const bool (&stops)[256], QByteArray &out, qsizetype limit)
{
    for (;;) {
        if (m_pos >= m_len && !fill(1))
            return true;
        const char *start = m_buffer.constData() + m_pos;
        const int available = m_len - m_pos;
        int span = 0;
        while (span < available && !stops[static_cast<unsigned char>(start[span])])
            ++span;
        // On overflow this span is neither appended nor taken, but spans from earlier buffers
        // already are.
        if (out.size() + span > limit)
            return false;
        // Stop bytes include every line end, so a name holds none.
        out.append(start, span);
        if (span > 0)
            m_previous = static_cast<unsigned char>(start[span - 1]);
        m_pos += span;
        if (span < available)
            return true;
    }
}

bool XmlByteReader::readUntilText(const char *close, QByteArray &out, qsizetype limit, bool &tooLong)
{
    const int n = int(std::strlen(close));
    char tail[4] = {};
    int seen = 0;
    for (;;) {
        const int c = get();
        if (c < 0)
            return false;
        std::memmove(tail, tail + 1, 3);
        tail[3] = char(c);
        ++seen;
        if (out.size() < limit)
            out.append(char(c));
        else
            tooLong = true;
        // The window holds the last four bytes, newest at the end, so `close` may have at most
        // four. For "-->" the comparison starts at tail[1], and "--->" still matches because the
        // window moves one byte at a time.
        if (seen >= n && std::memcmp(tail + 4 - n, close, size_t(n)) == 0) {
            out.chop(std::min<qsizetype>(n, out.size()));
            return true;
        }
    }
}

} // namespace pluvo::xml
