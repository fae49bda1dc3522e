/*
 * Supplies the text functions of the script language, from joining and cutting to code pages and
 * digests. A run begins with TTool::DoIt, works on the texts held in the tool's properties and
 * leaves its answer in Result. Some tools prefer a string element given as Input, and joining also
 * writes back into it. Translation is built on the replacing tool's replaceAll. Code-page
 * conversion uses Windows-1250 as its middle step, so a source is first brought there and then
 * taken to the target.
 */
#include "platform/script/tools/t_TextTools.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/core/tools/PositionalParameters.h"

#include <QCryptographicHash>
#include <QStringDecoder>

namespace pluvo {

using script::parameterAt;

// -------------------------------------------------------------------- TCat

PLUVO_DEFINE_CLASS(TCat, TResultTool, "t_TextTools")

void TCat::declareProperties(PropertyTable<TCat> &t)
{
    t.add("NextString", &Self::NextString, &Self::SetNextString);
}

QString TCat::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "NextString");
}

void TCat::DoIt()
{
    TTool::DoIt();
    // Null when Input is none or of another class; the joining then starts from an empty text.
    auto *value = dynamic_cast<TStringElement *>(Input());
    SetResult((value ? value->Value() : QString()) + m_next);
    // Input "ab" with "c" to add leaves "abc" in both Result and Input, so the next run continues
    // from the joined text.
    if (value)
        value->SetValue(Result());
}

// -------------------------------------------------------------- TUpperCase

PLUVO_DEFINE_CLASS(TUpperCase, TResultTool, "t_TextTools")

void TUpperCase::declareProperties(PropertyTable<TUpperCase> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

QString TUpperCase::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "Text");
}

void TUpperCase::DoIt()
{
    TTool::DoIt();
    // An empty text sets no Result here.
    if (!m_text.isEmpty())
        SetResult(m_text.toUpper());
}

// ------------------------------------------------------------- TStringCopy

PLUVO_DEFINE_CLASS(TStringCopy, TResultTool, "t_TextTools")

void TStringCopy::declareProperties(PropertyTable<TStringCopy> &t)
{
    t.add("aString", &Self::aString, &Self::SetaString);
    t.add("aStart", &Self::aStart, &Self::SetaStart);
    t.add("aCount", &Self::aCount, &Self::SetaCount);
}

QString TStringCopy::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aString", "aStart", "aCount"});
}

void TStringCopy::DoIt()
{
    TTool::DoIt();
    // Positions count from 1, and a start outside the text gives an empty Result. The test on the
    // count matters because mid takes a count of -1 as "up to the end".
    if (m_start < 1 || m_count <= 0 || m_start > m_string.size()) {
        SetResult(QString());
        return;
    }
    // "Praha" with start 2 and count 3 gives "rah". A count beyond the end is cut by mid: start 4
    // and count 10 give "ha".
    SetResult(m_string.mid(m_start - 1, m_count));
}

// ------------------------------------------------------ TStringToDelimiter

PLUVO_DEFINE_CLASS(TStringToDelimiter, TResultTool, "t_TextTools")

void TStringToDelimiter::declareProperties(PropertyTable<TStringToDelimiter> &t)
{
    t.add("aString", &Self::aString, &Self::SetaString);
    t.add("aDelimiter", &Self::aDelimiter, &Self::SetaDelimiter);
    t.add("aStart", &Self::aStart, &Self::SetaStart);
}

QString TStringToDelimiter::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aString", "aDelimiter", "aStart"});
}

void TStringToDelimiter::DoIt()
{
    TTool::DoIt();
    // Only the first character of aDelimiter is used, and without one the text is split at "=".
    const QChar delimiter = m_delimiter.isEmpty() ? QLatin1Char('=') : m_delimiter.at(0);
    QString left;
    QString right;
    SplitAtChar(m_string, delimiter, left, right);
    // Here aStart is no position but a choice: 0 takes the left part, 1 the right, and any other
    // number gives an empty text.
    SetResult(m_start == 0 ? left : m_start == 1 ? right : QString());
}

// ---------------------------------------------------------- TStringReplace

PLUVO_DEFINE_CLASS(TStringReplace, TResultTool, "t_TextTools")

void TStringReplace::declareProperties(PropertyTable<TStringReplace> &t)
{
    t.add("aString", &Self::aString, &Self::SetaString);
    t.add("OldPattern", &Self::OldPattern, &Self::SetOldPattern);
    t.add("NewPattern", &Self::NewPattern, &Self::SetNewPattern);
}

QString TStringReplace::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aString", "OldPattern", "NewPattern"});
}

QString TStringReplace::replaceAll(const QString &text, const QString &from, const QString &to)
{
    // An empty pattern occurs nowhere (QString would put `to` between every
    // two characters).
    if (from.isEmpty())
        return text;
    // Works on a copy, as QString::replace changes its object. Letter case is ignored in the
    // search, and inserted text is not searched again: replacing "a" by "aa" in "aba" gives
    // "aabaa" and ends.
    return QString(text).replace(from, to, Qt::CaseInsensitive);
}

void TStringReplace::DoIt()
{
    TTool::DoIt();
    SetResult(replaceAll(m_string, m_oldPattern, m_newPattern));
}

// -------------------------------------------------------- TStringTranslate

PLUVO_DEFINE_CLASS(TStringTranslate, TStringReplace, "t_TextTools")

void TStringTranslate::declareProperties(PropertyTable<TStringTranslate> &t)
{
    t.add("TranslateTable", &Self::TranslateTableProp, &Self::SetTranslateTable).stored(false);
}

// The inherited OldPattern and NewPattern have no position here, and DoIt does not use them.
QString TStringTranslate::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aString", "TranslateTable"});
}

void TStringTranslate::DoIt()
{
    TTool::DoIt();
    QString text = m_string;
    TStringListElement *table = TranslateTable();
    // Each row works on the outcome of the rows before it, so their order matters: a to b followed
    // by b to c turns "a" into "c". A row with an empty name changes nothing.
    for (int i = 0; i < table->GetCount(); ++i)
        text = replaceAll(text, table->GetNameAtIndex(i), table->GetString(i));
    SetResult(text);
}

// -------------------------------------------------------- TStringToInteger

PLUVO_DEFINE_CLASS(TStringToInteger, TResultTool, "t_TextTools")

void TStringToInteger::declareProperties(PropertyTable<TStringToInteger> &t)
{
    t.add("aString", &Self::aString, &Self::SetaString);
}

QString TStringToInteger::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "aString");
}

void TStringToInteger::DoIt()
{
    TTool::DoIt();
    // A string element as Input takes precedence over aString, even when its value is empty.
    auto *value = dynamic_cast<TStringElement *>(Input());
    SetResult(QString::number(FirstNumberInText(value ? value->Value() : m_string)));
}

// -------------------------------------------------------- TConvertCodePage

PLUVO_DEFINE_CLASS(TConvertCodePage, TResultTool, "t_TextTools")

void TConvertCodePage::declareProperties(PropertyTable<TConvertCodePage> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("CP1", &Self::CP1, &Self::SetCP1);
    t.add("CP2", &Self::CP2, &Self::SetCP2);
}

QString TConvertCodePage::NumberToPropertyName(int number)
{
    return parameterAt(number, {"Text", "CP1", "CP2"});
}

namespace {

// Plain stands for letters without diacritics. Unknown marks a name that codePageOf does not
// recognise, and Convert then leaves the text alone.
enum CodePageCode { Plain = 0, Win1250 = 1, Cp852 = 2, Kamenicky = 3, Iso88592 = 4, Utf8 = 5, Unknown = -1 };

// Only the first three characters count, in any letter case: "Windows-1250" and "1250" both mean
// Win1250, "latin2" means Cp852 and "8859-2" means Iso88592. A shorter name is Unknown.
CodePageCode codePageOf(const QString &name)
{
    if (name.size() < 3)
        return Unknown;
    const QString head = name.left(3).toLower();
    if (head == QLatin1String("ans") || head == QLatin1String("ibm"))
        return Plain;
    if (head == QLatin1String("125") || head == QLatin1String("win"))
        return Win1250;
    if (head == QLatin1String("852") || head == QLatin1String("lat"))
        return Cp852;
    if (head == QLatin1String("kam"))
        return Kamenicky;
    if (head == QLatin1String("885"))
        return Iso88592;
    if (head == QLatin1String("utf"))
        return Utf8;
    return Unknown;
}

// The text of UTF-8 bytes held as system code-page characters; none when
// the bytes are no UTF-8.
bool decodeUtf8(const QString &text, QString &decoded)
{
    // Stateless makes an incomplete sequence at the end of the text an error, where a decoder with
    // state would wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode only prepares the work and the assignment to a QString carries it out, so hasError
    // must be asked after this line.
    decoded = decoder.decode(ToAnsi(text));
    return !decoder.hasError();
}

// The reverse of decodeUtf8: the two UTF-8 bytes of "č" come back as characters of the system code
// page, not as one letter.
QString encodeUtf8(const QString &text)
{
    return FromAnsi(text.toUtf8());
}

// The text (in Windows-1250) to the target code page.
QString from1250(const QString &text, CodePageCode to)
{
    switch (to) {
    case Plain:
        return RemoveDiacritics1250(text);
    case Cp852:
        return Convert1250To852(text);
    case Iso88592:
        return Convert1250ToIso88592(text);
    case Utf8:
        return encodeUtf8(text);
    // Win1250 needs no change, and there is no conversion to Kamenicky, so both get the text as it
    // came.
    default:
        return text;
    }
}

} // namespace

// Converts by way of Windows-1250: from "utf8" to "852" the bytes are decoded first and the
// outcome then goes through Convert1250To852. Where no conversion applies the text is returned
// unchanged, without any error, so a caller cannot tell this from success.
QString TConvertCodePage::Convert(const QString &text, const QString &from, const QString &to)
{
    const CodePageCode source = codePageOf(from);
    const CodePageCode target = codePageOf(to);
    if (source == Unknown || target == Unknown || from == to || source == target)
        return text;
    switch (source) {
    case Win1250:
        return from1250(text, target);
    case Cp852:
        // Kamenicky is tested before converting, as from1250 would otherwise hand back the
        // Windows-1250 text and not the original.
        return target == Kamenicky ? text : from1250(Convert852To1250(text), target);
    case Utf8: {
        QString decoded;
        // Text that is not valid UTF-8 is returned as it came, not partly decoded.
        if (target == Kamenicky || !decodeUtf8(text, decoded))
            return text;
        return target == Win1250 ? decoded : from1250(decoded, target);
    }
    default:
        // Plain letters, Kamenický and ISO 8859-2 are never converted.
        return text;
    }
}

void TConvertCodePage::DoIt()
{
    TTool::DoIt();
    SetResult(Convert(m_text, m_cp1, m_cp2));
}

// ------------------------------------------------------------- THashString

PLUVO_DEFINE_CLASS(THashString, TResultTool, "t_TextTools")

void THashString::declareProperties(PropertyTable<THashString> &t)
{
    t.add("aString", &Self::aString, &Self::SetaString);
    t.add("HashType", &Self::HashType, &Self::SetHashType);
}

QString THashString::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aString"}, "HashType");
}

void THashString::DoIt()
{
    TTool::DoIt();
    QCryptographicHash::Algorithm algorithm;
    // The names are compared with their letter case, so "md5" is not recognised; an empty HashType
    // means SHA1.
    if (m_hashType == QLatin1String("MD5"))
        algorithm = QCryptographicHash::Md5;
    else if (m_hashType.isEmpty() || m_hashType == QLatin1String("SHA1"))
        algorithm = QCryptographicHash::Sha1;
    else {
        // Cannot be mistaken for a digest, which has 32 hexadecimal digits for MD5 and 40 for
        // SHA1.
        SetResult(QStringLiteral("0"));
        return;
    }
    // The digest is taken over the bytes of the system code page, not over UTF-8 or UTF-16. For
    // text with accented letters it therefore differs from a digest of the same text in UTF-8.
    const QByteArray digest = QCryptographicHash::hash(ToAnsi(m_string), algorithm);
    SetResult(QString::fromLatin1(digest.toHex()));
}

} // namespace pluvo
