/*
 * Supplies text helpers that the other code-list sources build on: filters, splitting and joining,
 * padding, letter repair and SQL literals. Each function leaves its input as it is. In the
 * splitting functions a separator that is not found gives back the whole text, so callers need no
 * test of their own. Three letter conversions share one scheme: tables that match AccentedLetters
 * position by position, turned into a map at the first call.
 */
#include "forest/codelists/ForestTexts.h"

#include "platform/core/elements/PluvoErrors.h"

#include <QHash>
#include <QStringList>

#include <limits>

namespace pluvo::forest {

bool IsAsciiDigit(QChar c)
{
    // Only 0 to 9 count; the digits of other scripts, which QChar::isDigit accepts, are refused.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

namespace {

bool isAsciiLetter(QChar c)
{
    // Accented letters are no letters here: LettersOnly turns "Dub á" into "Dub", and
    // IsLettersText refuses a text with "á".
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString digitsOf(const QString &text, bool dropZeros)
{
    QString out;
    // With dropZeros every zero goes, not just leading ones: "1020" gives "12".
    for (QChar c : text)
        if (IsAsciiDigit(c) && !(dropZeros && c == QLatin1Char('0')))
            out.append(c);
    return out;
}

// One letter table as a character map: each form becomes the letter of its
// position. A form that stands for two letters becomes the one whose form it
// really is: a row that maps a letter to itself never wins over a row that
// repairs another letter.
QHash<QChar, QChar> letterMap(const QString &forms)
{
    QHash<QChar, QChar> map;
    for (qsizetype i = 0; i < forms.size() && i < AccentedLetters.size(); ++i) {
        const QChar form = forms[i], letter = AccentedLetters[i];
        auto it = map.find(form);
        // A row mapping a letter to itself gives way to a later repair, and a repair already
        // entered stays, so the order of two such rows does not matter.
        if (it == map.end())
            map.insert(form, letter);
        else if (it.value() == form && letter != form)
            it.value() = letter;
    }
    return map;
}

QString mapLetters(const QString &text, const QHash<QChar, QChar> &map)
{
    QString out = text;
    for (QChar &c : out) {
        // Each character is looked up once in its old form, so a letter just written is not
        // converted a second time.
        auto it = map.constFind(c);
        if (it != map.constEnd())
            c = it.value();
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- filters

QString TrimText(const QString &text)
{
    // Everything up to code 32 is cut, tabs and line ends included. For a text of nothing else b
    // reaches e, the second loop does not run and the result is empty.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}

QString StripBlanks(const QString &text)
{
    return RemoveChar(text, QLatin1Char(' '));
}

QString StripBlanksOrZero(const QString &text)
{
    const QString out = StripBlanks(text);
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString RemoveChar(const QString &text, QChar character)
{
    QString out = text;
    out.remove(character);
    return out;
}

QString StripLastChar(const QString &text, QChar character)
{
    return text.endsWith(character) ? text.left(text.size() - 1) : text;
}

QString StripTrailingChars(const QString &text, QChar character)
{
    QString out = text;
    while (out.endsWith(character))
        out.chop(1);
    return out;
}

QString LettersOnly(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (isAsciiLetter(c))
            out.append(c);
    return out;
}

bool IsLettersText(const QString &text)
{
    for (QChar c : TrimText(text))
        if (!isAsciiLetter(c) && c != QLatin1Char(' ') && c != QLatin1Char('-'))
            return false;
    return true;
}

bool IsDigitsOnly(const QString &text)
{
    const QString t = TrimText(text);
    // Tested for emptiness because all_of is true for an empty range.
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), IsAsciiDigit);
}

bool IsDigitsOrSlashText(const QString &text)
{
    const QString t = TrimText(text);
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return IsAsciiDigit(c) || c == QLatin1Char('/'); });
}

QString TrimmedDigits(const QString &text)
{
    return digitsOf(TrimText(text), false);
}

QString TrimmedNonZeroDigits(const QString &text)
{
    return digitsOf(TrimText(text), true);
}

QString TrimmedDigitsOrZero(const QString &text)
{
    const QString out = TrimmedDigits(text);
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QString DigitsOrZero(const QString &text)
{
    const QString out = digitsOf(text, false);
    return out.isEmpty() ? QStringLiteral("0") : out;
}

int DigitsToInt(const QString &text)
{
    bool ok = false;
    // The text holds only digits by now, so "-5" reads as 5 and the conversion can fail only by
    // overflow. A value too large for int also gives 0, as "3000000000" does.
    const qlonglong n = DigitsOrZero(text).toLongLong(&ok);
    return ok && n <= std::numeric_limits<int>::max() ? int(n) : 0;
}

int ManagementSetFamily(const QString &code)
{
    // Takes the last three digits without the final one and makes the result odd: "421" gives 42
    // and then 43, "1435" gives 43 at once. A code without digits gives 1.
    int n = DigitsToInt(TrimmedDigits(code)) % 1000 / 10;
    if (n % 2 == 0)
        ++n;
    return n;
}

int CodeWithoutLastDigit(const QString &code)
{
    return DigitsToInt(TrimmedDigits(code)) / 10;
}

int LastDigitOfCode(const QString &code)
{
    return DigitsToInt(TrimmedDigits(code)) % 10;
}

// ---------------------------------------------------------------- splitting

std::pair<QString, QString> SplitAtFirst(const QString &text, const QString &separator)
{
    // An empty separator counts as not found, since indexOf would find it at 0. With the separator
    // "/", both "a/" and "a" give "a" and an empty second part.
    const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (p < 0)
        return {text, QString()};
    return {text.left(p), text.mid(p + separator.size())};
}

QString TextAfterFirst(const QString &text, const QString &separator)
{
    const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
    return p < 0 ? text : text.mid(p + separator.size());
}

QString TextAfterFirstChar(const QString &text, QChar character)
{
    const qsizetype p = text.indexOf(character);
    return p < 0 ? text : text.mid(p + 1);
}

QString TextBeforeFirstChar(const QString &text, QChar character)
{
    const qsizetype p = text.indexOf(character);
    return p < 0 ? text : text.left(p);
}

QString TextBeforeLast(const QString &text, QChar character)
{
    const qsizetype p = text.lastIndexOf(character);
    return p < 0 ? text : text.left(p);
}

QString TextAfterLast(const QString &text, QChar character)
{
    const qsizetype p = text.lastIndexOf(character);
    return p < 0 ? text : text.mid(p + 1);
}

QString InsertBeforeFirst(const QString &text, const QString &separator, const QString &insert)
{
    const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
    // Without the separator both it and the insert are added at the end: "a" with separator ";"
    // and insert "b" gives "ab;".
    if (p < 0)
        return text + insert + separator;
    return text.left(p) + insert + separator + text.mid(p + separator.size());
}

QString InsertBeforeLastChar(const QString &text, QChar character, const QString &insert)
{
    const qsizetype p = text.lastIndexOf(character);
    // Here only the insert is added, without the character, in contrast to InsertBeforeFirst.
    if (p < 0)
        return text + insert;
    return text.left(p) + insert + character + text.mid(p + 1);
}

QString InsertBeforeNoteMarker(const QString &note, const QString &insert)
{
    // The markers are tried in this order, so "NMD:" is taken even where "DTO:" stands earlier in
    // the note.
    for (const QString &marker : {QStringLiteral("NMD:"), QStringLiteral("DTO:")}) {
        const qsizetype p = note.indexOf(marker);
        if (p >= 0)
            return note.left(p) + insert + note.mid(p);
    }
    return note + insert;
}

QString ReplaceAllText(const QString &text, const QString &oldText, const QString &newText)
{
    if (oldText.isEmpty())
        return text;
    QString out = text;
    return out.replace(oldText, newText); // left to right, inserted text is not rescanned
}

bool IsInSeparatedList(const QString &separator, const QString &item, const QString &list)
{
    // Separators on both sides let only whole items match: "12" is not found in "112,13", yet an
    // item that stands first or last in the list is.
    return (separator + list + separator).contains(separator + item + separator);
}

QString AppendToListOnce(const QString &list, const QString &item, const QString &separator)
{
    const QString bareList = StripBlanks(list);
    // Compared without blanks. An empty item is contained in every text and so leaves the list
    // unchanged.
    if (bareList.contains(StripBlanks(item)))
        return list;
    if (bareList.isEmpty())
        return item;
    // A list "a," takes "b" as "a, b" without a second comma.
    if (!separator.isEmpty() && bareList.endsWith(separator))
        return list + QLatin1Char(' ') + item;
    return list + separator + QLatin1Char(' ') + item;
}

QString DistinctSeparatedList(const QString &separator, const QString &list)
{
    if (list.isEmpty() || separator.isEmpty())
        return StripBlanks(list);
    QString text = list.endsWith(separator) ? list.left(list.size() - separator.size()) : list;
    QStringList kept;
    // The first of equal items keeps its place and empty ones are dropped: " b, a,,b" gives "b,a".
    for (const QString &part : text.split(separator)) {
        const QString item = StripBlanks(part);
        if (!item.isEmpty() && !kept.contains(item))
            kept.append(item);
    }
    return kept.join(separator);
}

QString PadLeft(const QString &text, int width, QChar fill)
{
    // A longer text is returned whole, not cut, which also keeps the count of fill characters from
    // turning negative.
    return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

QString PadRight(const QString &text, int width, QChar fill)
{
    return text.size() >= width ? text : text + QString(width - text.size(), fill);
}

bool NumberIsAboveOrZero(const QString &a, const QString &b)
{
    const QString x = StripBlanks(a), y = StripBlanks(b);
    // Empty ranks lowest, then "0", then other texts, compared character by character; the tests
    // must run in this order. Two empty or two equal texts give false.
    if (x.isEmpty())
        return false;
    if (y.isEmpty())
        return true;
    if (x == QLatin1String("0"))
        return false;
    if (y == QLatin1String("0"))
        return true;
    return QString::compare(x, y) > 0;
}

// ---------------------------------------------------------------- letters

const QString AccentedLetters = QStringLiteral("ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž");
// Matches AccentedLetters position by position; RemoveDiacritics indexes both with one counter, so
// a letter added to one must be added to the other at the same place.
const QString PlainLetters = QStringLiteral("AEILORUYaeiloruyCDELNORSTUZcdelnorstuz");
// Code 852 of Ô and ô (E2, 93) stands for Ö and ö, as the exchange files
// have always been read.
const char16_t kCp852LetterFormsData[] = {
    0x00B5, 0x0090, 0x00D6, 0x2018, 0x0155, 0x010D, 0x00E9, 0x00ED, 0x00A0, 0x201A, 0x02C7, 0x2019, 0x02D8,
    0x0119, 0x0141, 0x011B, 0x00AC, 0x0147, 0x00B7, 0x2022, 0x0150, 0x00E2, 0x00FC, 0x0107, 0x203A, 0x0162,
    0x00A6, 0x017A, 0x00D4, 0x0158, 0x2013, 0x013A, 0x201C, 0x00FD, 0x00E7, 0x015B, 0x2026, 0x00A7};
const QString Cp852LetterForms = QString::fromUtf16(kCp852LetterFormsData, std::size(kCp852LetterFormsData));
// Three forms stand for two letters each: Ĺ (for Á and Ĺ), ŕ (for ŕ and Ď)
// and ĺ (for ĺ and Ť). Read as the letters they repair, so that Á, Ď and Ť
// of owner names survive; only Ĺ, ŕ and ĺ, which these files cannot tell
// apart from them, are given up.
const char16_t kDbfLetterFormsData[] = {
    0x0139, 0x00C9, 0x010F, 0x0139, 0x00D3, 0x0154, 0x016F, 0x0104, 0x00E1, 0x00E9, 0x00ED, 0x013A, 0x00F3,
    0x0155, 0x00FA, 0x02D9, 0x00C7, 0x0155, 0x00EB, 0x013D, 0x0143, 0x00D6, 0x0158, 0x02D8, 0x013A, 0x015E,
    0x0106, 0x00E7, 0x00E2, 0x0119, 0x013E, 0x0144, 0x00F6, 0x20AC, 0x017C, 0x0165, 0x0171, 0x0107};
const QString DbfLetterForms = QString::fromUtf16(kDbfLetterFormsData, std::size(kDbfLetterFormsData));

QString RemoveDiacritics(const QString &text)
{
    // Built once, at the first call, which therefore has to come after the letter tables at
    // namespace scope are initialised. Letters outside the table, such as "ü", stay.
    static const QHash<QChar, QChar> map = [] {
        QHash<QChar, QChar> m;
        for (qsizetype i = 0; i < AccentedLetters.size(); ++i)
            m.insert(AccentedLetters[i], PlainLetters[i]);
        return m;
    }();
    return mapLetters(text, map);
}

QString ConvertFromCp852(const QString &text)
{
    static const QHash<QChar, QChar> map = letterMap(Cp852LetterForms);
    return mapLetters(text, map);
}

QString ConvertFromDbfLetters(const QString &text)
{
    static const QHash<QChar, QChar> map = letterMap(DbfLetterForms);
    return mapLetters(text, map);
}

QString DecodeHexLetters(const QString &text)
{
    static const QHash<QString, QChar> codes = {
        {QStringLiteral("E7"), QChar(0x0161)}, {QStringLiteral("A1"), QChar(0x00ED)},
        {QStringLiteral("A0"), QChar(0x00E1)}, {QStringLiteral("FD"), QChar(0x0159)},
        {QStringLiteral("82"), QChar(0x00E9)}, {QStringLiteral("85"), QChar(0x016F)},
        {QStringLiteral("9F"), QChar(0x010D)}, {QStringLiteral("A7"), QChar(0x017E)},
        {QStringLiteral("D8"), QChar(0x011B)}, {QStringLiteral("EC"), QChar(0x00FD)},
        {QStringLiteral("A3"), QChar(0x00FA)},
    };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        // A pair can begin at any position, not only at even ones: in "KE7" the pair "KE" is no
        // code, so K is copied and "E7" is then found. Small letters such as "e7" stay as they
        // are.
        if (i + 1 < text.size()) {
            auto it = codes.constFind(text.mid(i, 2));
            if (it != codes.constEnd()) {
                out.append(it.value());
                i += 2;
                continue;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out;
}

// ---------------------------------------------------------------- SQL texts

QString EscapeSqlQuotes(const QString &text)
{
    if (!text.contains(QLatin1Char('\'')))
        return text;
    QString out = text;
    // Two quotes stand for one inside an SQL literal; the outer quotes are not added here, and a
    // second pass would double the inner ones again.
    return out.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString CommaToDot(const QString &text)
{
    QString out = text;
    return out.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString CommaToDotOrNull(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("null") : CommaToDot(text);
}

QString DateToSqlLiteral(const QString &date)
{
    static const char *const months[] = {"LED", "ÚNO", "BŘE", "DUB", "KVĚ", "ČER",
                                         "ČVC", "SRP", "ZÁŘ", "ŘÍJ", "LIS", "PRO"};
    const qsizetype first = date.indexOf(QLatin1Char('.'));
    const qsizetype second = first < 0 ? -1 : date.indexOf(QLatin1Char('.'), first + 1);
    if (second < 0)
        return QStringLiteral("null");
    QString day = StripBlanks(date.left(first));
    if (day.size() == 1)
        day.prepend(QLatin1Char('0'));
    const QString monthText = StripBlanks(date.mid(first + 1, second - first - 1));
    bool ok = false;
    const int month = monthText.toInt(&ok);
    // A month that is no number, an empty one included, raises an error, while a number outside 1
    // to 12 gives null.
    if (!ok)
        throw EPluvoError(QStringLiteral("„%1“ není platné celé číslo.").arg(monthText));
    if (month < 1 || month > 12)
        return QStringLiteral("null");
    // "5.3.2024" gives '05-BŘE-2024'. The month names are read as UTF-8 because of their accented
    // letters.
    return QLatin1Char('\'') + day + QLatin1Char('-') + QString::fromUtf8(months[month - 1]) +
           QLatin1Char('-') + date.mid(second + 1) + QLatin1Char('\'');
}

} // namespace pluvo::forest
