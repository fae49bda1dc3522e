/*
 * Replaces characters of a text one by one through lookup tables, all derived from the one letter
 * list. letterMap() computes a table for a code page by encoding each letter there and reading the
 * code back as 1250, and mapLetters() applies it. Each public conversion builds its table on the
 * first call and keeps it for later ones; characters without an entry pass through unchanged.
 */
#include "platform/script/tools/CodePageLetters.h"

#include "platform/port/codepage/CodePage.h"

#include <QHash>

#include <array>

namespace pluvo {

namespace {

namespace cp = bde::codepage;

// The accented letters of Czech and Slovak with their plain letters.
constexpr std::array<std::pair<char16_t, char16_t>, 40> kLetters{{
    {u'Á', u'A'}, {u'Ä', u'A'}, {u'Č', u'C'}, {u'Ď', u'D'}, {u'É', u'E'}, {u'Ě', u'E'}, {u'Í', u'I'},
    {u'Ĺ', u'L'}, {u'Ľ', u'L'}, {u'Ň', u'N'}, {u'Ó', u'O'}, {u'Ô', u'O'}, {u'Ŕ', u'R'}, {u'Ř', u'R'},
    {u'Š', u'S'}, {u'Ť', u'T'}, {u'Ú', u'U'}, {u'Ů', u'U'}, {u'Ý', u'Y'}, {u'Ž', u'Z'}, {u'á', u'a'},
    {u'ä', u'a'}, {u'č', u'c'}, {u'ď', u'd'}, {u'é', u'e'}, {u'ě', u'e'}, {u'í', u'i'}, {u'ĺ', u'l'},
    {u'ľ', u'l'}, {u'ň', u'n'}, {u'ó', u'o'}, {u'ô', u'o'}, {u'ŕ', u'r'}, {u'ř', u'r'}, {u'š', u's'},
    {u'ť', u't'}, {u'ú', u'u'}, {u'ů', u'u'}, {u'ý', u'y'}, {u'ž', u'z'},
}};

// The character that stands for a letter's code in another code page: the
// 1250 reading of that code.
char16_t standIn(char16_t letter, int codePage)
{
    // "Č" has the code AC hex in 852, and 1250 reads AC as "¬", so "¬" stands in for it.
    const QByteArray code = cp::encode(QStringView(&letter, 1), codePage);
    return cp::decode(code, cp::kWindows1250).at(0).unicode();
}

// letter (as 1250 reads it) -> the stand-in of its code in `codePage`
QHash<char16_t, char16_t> letterMap(int codePage, bool reverse)
{
    QHash<char16_t, char16_t> map;
    for (const auto &[letter, plain] : kLetters) {
        const char16_t to = standIn(letter, codePage);
        // Reversed, the same pair leads from "¬" back to "Č".
        if (reverse)
            map.insert(to, letter);
        else
            map.insert(letter, to);
    }
    return map;
}

QString mapLetters(const QString &text, const QHash<char16_t, char16_t> &map)
{
    QString out = text;
    for (QChar &c : out) {
        const auto it = map.constFind(c.unicode());
        if (it != map.constEnd())
            c = QChar(*it);
    }
    return out;
}

} // namespace

QString Convert1250To852(const QString &text)
{
    static const QHash<char16_t, char16_t> map = letterMap(cp::kCp852, false);
    return mapLetters(text, map);
}

QString Convert852To1250(const QString &text)
{
    static const QHash<char16_t, char16_t> map = letterMap(cp::kCp852, true);
    return mapLetters(text, map);
}

QString Convert1250ToIso88592(const QString &text)
{
    // Many letters have the same code in both pages and map to themselves; "Š" is one that moves,
    // to "©".
    static const QHash<char16_t, char16_t> map = letterMap(cp::kIso8859_2, false);
    return mapLetters(text, map);
}

QString RemoveDiacritics1250(const QString &text)
{
    static const QHash<char16_t, char16_t> map = [] {
        QHash<char16_t, char16_t> m;
        for (const auto &[letter, plain] : kLetters)
            m.insert(letter, plain);
        return m;
    }();
    return mapLetters(text, map);
}

QByteArray SystemCodePageBytes(const QString &text)
{
    return cp::encode(text, cp::kWindows1250);
}

QString FromSystemCodePage(const QByteArray &bytes)
{
    return cp::decode(bytes, cp::kWindows1250);
}

} // namespace pluvo
