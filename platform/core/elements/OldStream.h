#pragma once

// Tagged values: the value layer under both model-file formats ("ZUK0" and
// the older "TPF0"). Every number, text and list mark is one tag byte and
// its payload, little-endian.

#include "platform/core/elements/PluvoErrors.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

class QIODevice;

namespace pluvo {

class TElement;
class TEntity;

enum ValueTag : quint8 {
    vaNull = 0, // end of list
    vaList = 1, // start of list
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5, // 80-bit float
    vaString = 6,   // 1-byte length, ANSI bytes
    vaLString = 12, // 4-byte length, ANSI bytes
    vaWString = 18, // 4-byte count of UTF-16LE units
    vaInt64 = 19,   // read only
    vaUTF8String = 20,
    vaDouble = 21, // read only
};

// Data ended early, or a value claims more bytes than there are.
class EStreamReadError : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

// A tag that the reader did not expect where it stands.
class EInvalidValue : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

// A write to the file failed (disk full, device gone).
class EStreamWriteError : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

inline const QString kStreamReadErrorText = QStringLiteral("Stream read error");
inline const QString kInvalidValueText = QStringLiteral("Invalid property value");

// Writes tagged values through a buffer into a device (or, without one,
// into memory: `Data()`).
class TValueWriter {
public:
    explicit TValueWriter(QIODevice *device = nullptr, int bufferSize = 4096);
    TValueWriter(const TValueWriter &) = delete;
    TValueWriter &operator=(const TValueWriter &) = delete;

    void WriteRaw(const char *data, qsizetype size);
    void WriteSignature(const char (&magic)[5]) { WriteRaw(magic, 4); }
    void WriteListBegin() { WriteTag(vaList); }
    void WriteListEnd() { WriteTag(vaNull); }
    void WriteTag(quint8 tag);
    // The smallest of tags 2, 3, 4 that holds the value.
    void WriteInteger(qint32 value);
    void WriteFloat(double value);
    // UTF-8 when that is shorter than two bytes a character, else UTF-16.
    void WriteString(const QString &text);
    void WriteChar(QChar c) { WriteString(QString(c)); }

    // Overwrites bytes written earlier (at an absolute position), in the
    // buffer or, once handed over, in the device.
    void Patch(qint64 offset, const char *data, qsizetype size);
    // Writes an integer always as tag 4, so that it can be patched later.
    void WriteFixedInteger(qint32 value);
    void PatchFixedInteger(qint64 offset, qint32 value);

    // Hands the buffer to the device; raises EStreamWriteError on failure.
    void FlushBuffer();
    // Bytes written so far (buffered ones included).
    qint64 Position() const { return m_flushed + m_buffer.size(); }
    // Without a device: everything written.
    const QByteArray &Data() const { return m_buffer; }

private:
    QIODevice *m_device;
    int m_bufferSize;
    QByteArray m_buffer;
    qint64 m_flushed = 0;
};

// Reads tagged values from bytes in memory. Reading past the end raises
// EStreamReadError, an unexpected tag EInvalidValue; both carry the offset
// where the bad value starts (`ErrorOffset`).
class TValueReader {
public:
    TValueReader(const char *data, qsizetype size);
    // Keeps a (shared) copy of the bytes.
    explicit TValueReader(const QByteArray &data);
    // Reads `size` bytes from an open device as they are needed, holding only
    // a window of them (from the start of the value being read on), so that
    // reading a large file does not hold the whole file. A device that gives
    // fewer bytes than promised is a read error.
    TValueReader(QIODevice *source, qsizetype size);
    ~TValueReader();
    TValueReader(const TValueReader &) = delete;
    TValueReader &operator=(const TValueReader &) = delete;

    qsizetype Position() const { return m_pos; }
    qsizetype Size() const { return m_size; }
    bool AtEnd() const { return m_pos >= m_size; }

    void ReadRaw(char *out, qsizetype size);
    // The next tag without taking it.
    quint8 NextValue();
    quint8 ReadTag();
    // True (and taken) when the next value is the end of a list.
    bool EndOfList();
    void ReadListBegin() { ExpectTag(vaList); }
    void ReadListEnd() { ExpectTag(vaNull); }
    void ExpectTag(quint8 tag);
    qint32 ReadInteger();
    double ReadFloat();
    QString ReadString();
    QChar ReadChar();
    // Skips one value of any readable tag (a list with everything in it).
    void SkipValue();

    // Where the value that failed last began.
    qsizetype ErrorOffset() const { return m_valueStart; }

    // With the pool on, equal short texts read share one copy (a model file
    // repeats the same names and codes in thousands of records); the texts
    // read are the same either way.
    void SetTextPool(bool on);

private:
    [[noreturn]] void readError() const;
    [[noreturn]] void invalidValue() const;
    // Makes the next n bytes readable at here(); a read error when the data
    // ends before them.
    void need(qsizetype n)
    {
        if (n < 0 || n > m_size - m_pos)
            readError();
        if (n > m_base + m_window - m_pos)
            fill(n);
    }
    void fill(qsizetype n);
    const char *here() const { return m_data + (m_pos - m_base); }
    template <typename T> T readLE();
    QString readAnsi(qsizetype n);
    QString readString();

    QByteArray m_keep;   // the bytes, or the window of a device
    const char *m_data;  // the byte at m_base
    qsizetype m_size;    // of all the data
    qsizetype m_pos = 0; // positions count from the start of the data
    qsizetype m_valueStart = 0;
    qsizetype m_base = 0;   // the position of the window's first byte
    qsizetype m_window = 0; // bytes in the window
    QIODevice *m_source = nullptr;
    // Short texts read so far by tag and bytes; none while the pool is off.
    struct TextPool;
    std::unique_ptr<TextPool> m_pool;
};

// One 8-bit character of the ANSI code page (Windows-1250) and back; a
// character the code page lacks becomes "?".
QChar AnsiToChar(quint8 c);
quint8 CharToAnsi(QChar c);

// Element references of the old format: the element's ID, -1 for none;
// read back as the element at that position of the elements read so far.
void SaveElement(const TElement *element, TValueWriter &writer);
TElement *LoadElement(TValueReader &reader, TEntity *index);

} // namespace pluvo
