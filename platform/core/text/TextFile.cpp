/*
 * Turns file bytes into text together with the encoding they were found in, and turns text back
 * into bytes. Reading goes from ReadTextFile to DecodeTextBytes; writing goes from WriteTextLines
 * through EncodeText to WriteFileSafely. To keep a file's encoding, a caller passes the one found
 * in reading back in when writing.
 */
#include "platform/core/text/TextFile.h"

#include "platform/port/codepage/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pluvo {

namespace {
const QByteArray kBom("\xEF\xBB\xBF", 3);
}

// The marks are tested first, then strict UTF-8, and Windows-1250 takes what is left. An empty or
// pure ASCII file therefore comes out as Utf8.
DecodedText DecodeTextBytes(const QByteArray &bytes)
{
    DecodedText out;
    const bool le = bytes.startsWith("\xFF\xFE");
    if (le || bytes.startsWith("\xFE\xFF")) {
        out.encoding = le ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        QStringDecoder decode(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        out.text = decode(bytes.mid(2));
        // The mark is two bytes long, so an odd total means half a code unit at the end. The
        // decoder converts on assignment to the text, so its error state is asked afterwards.
        out.damaged = decode.hasError() || bytes.size() % 2 != 0;
        return out;
    }
    if (bytes.startsWith(kBom)) {
        out.encoding = TextEncoding::Utf8Bom;
        out.text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
        return out;
    }
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        out.encoding = TextEncoding::Utf8;
        out.text = std::move(text);
        return out;
    }
    out.encoding = TextEncoding::Windows1250;
    out.text = bde::codepage::decode(bytes, bde::codepage::kWindows1250);
    return out;
}

QByteArray EncodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8Bom:
        return kBom + text.toUtf8();
    case TextEncoding::Windows1250:
        return bde::codepage::encode(text, bde::codepage::kWindows1250);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool le = encoding == TextEncoding::Utf16LE;
        QStringEncoder encode(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The encoder writes no mark by default, so it is put in front here.
        return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encode(text));
    }
    case TextEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

// When the file cannot be opened, out is left untouched; damaged text is still handed over in it.
bool ReadTextFile(const QString &path, DecodedText &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = DecodeTextBytes(f.readAll());
    return !out.damaged;
}

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        // Steps over the "\n" of a pair, which would otherwise add an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool WriteFileSafely(const QString &path, const QByteArray &data, QString *reason)
{
    QSaveFile f(path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok && f.write(data) != data.size()) {
        ok = false;
        f.cancelWriting();
    }
    if (ok)
        ok = f.commit();
    if (!ok && reason)
        *reason = f.errorString();
    return ok;
}

// The last line gets its line end too; an empty list writes no text, at most a mark.
bool WriteTextLines(const QString &path, const QStringList &lines, TextEncoding encoding,
                    const QString &lineEnd, QString *reason)
{
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    return WriteFileSafely(path, EncodeText(text, encoding), reason);
}

} // namespace pluvo
