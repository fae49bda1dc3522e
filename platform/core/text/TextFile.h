#pragma once

// Text files the program shares with older installations: settings (INI)
// files, item lists, parameter files. Older files are Windows-1250, newer
// ones UTF-8 (with or without a byte-order mark), and a few editors save
// UTF-16 with its mark; a file without a mark is decoded as UTF-8 when it is
// valid UTF-8, else as Windows-1250, and written back in the encoding it was
// read in, so that other programs reading it keep working.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pluvo {

enum class TextEncoding { Utf8, Utf8Bom, Windows1250, Utf16LE, Utf16BE };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    bool damaged = false; // UTF-16 with broken surrogates or an odd length
};

DecodedText DecodeTextBytes(const QByteArray &bytes);
QByteArray EncodeText(const QString &text, TextEncoding encoding);

// Reads and decodes a whole file; false when it cannot be opened or is
// damaged UTF-16.
bool ReadTextFile(const QString &path, DecodedText &out);
// The lines of a text; "\r\n", "\n" and "\r" all end a line, and a last
// line without an end is still a line.
QStringList SplitTextLines(const QString &text);

// Replaces the file safely: the data goes to a temporary file beside it,
// which is then renamed over the target, so a failed write never leaves a
// truncated file. False when anything failed (the old file is kept); the
// reason then goes to `reason` when given.
bool WriteFileSafely(const QString &path, const QByteArray &data, QString *reason = nullptr);

// The lines written with the line end, in the encoding; replaced safely.
bool WriteTextLines(const QString &path, const QStringList &lines, TextEncoding encoding,
                    const QString &lineEnd = QStringLiteral("\r\n"), QString *reason = nullptr);

} // namespace pluvo
