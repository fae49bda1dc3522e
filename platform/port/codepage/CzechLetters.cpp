/*
 * Detects which old code page a Czech or Slovak text is in and converts its accented letters
 * between code pages or to plain letters. Everything rests on position: entry i of each table is
 * the code of letter i of one shared string, so converting means finding a byte in the source
 * table and taking the same position in the target. Detection only asks whether high bytes occur
 * in a table. Texts held as QString go through the same byte maps, translated into the characters
 * Windows-1250 gives those bytes. Tables and character maps are built on first use and kept.
 */
#include "platform/port/codepage/CzechLetters.h"

#include "platform/port/codepage/CodePage.h"

#include <QHash>

#include <algorithm>

namespace pluvo {

namespace cp = bde::codepage;

// The order of this string fixes the order of every table, and its length must equal
// kCzechLetterCount. Upper and lower case are not a constant distance apart: "Ľ" stands among the
// capitals, but "ľ" comes after "ž".
const QString &CzechLetters()
{
    static const QString letters = QStringLiteral("ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěňöřšťůžľÄÔäô");
    return letters;
}

namespace {

using Table = std::array<quint8, kCzechLetterCount>;

Table tableOf(int codePage)
{
    Table t{};
    const QString &letters = CzechLetters();
    for (int i = 0; i < kCzechLetterCount; ++i) {
        // Each letter is encoded alone and gives one byte, so table positions match string
        // positions. In Windows-1250 "č" gives 0xE8, in code page 852 0x9F.
        const QByteArray b = cp::encode(QStringView(letters).mid(i, 1), codePage);
        t[size_t(i)] = b.isEmpty() ? quint8('?') : quint8(b[0]);
    }
    return t;
}

// Canonical decomposition splits a letter into its base and a combining accent, "č" into "c" and a
// caron. The first character is therefore the plain ASCII letter.
Table plainTable()
{
    Table t{};
    const QString &letters = CzechLetters();
    for (int i = 0; i < kCzechLetterCount; ++i)
        t[size_t(i)] = quint8(letters.mid(i, 1).normalized(QString::NormalizationForm_D).at(0).toLatin1());
    return t;
}

// Whether the byte is in the table.
bool inTable(const Table &t, quint8 b)
{
    return std::find(t.begin(), t.end(), b) != t.end();
}

bool allHighIn(const QByteArray &s, CzechTable table)
{
    const Table &t = CzechTableCodes(table);
    for (char c : s)
        if (quint8(c) > 128 && !inTable(t, quint8(c)))
            return false;
    return true;
}

} // namespace

const Table &CzechTableCodes(CzechTable table)
{
    // The first call builds all five tables, whichever one is asked for. They live until the
    // program ends, so callers may keep the returned reference.
    static const Table windows = tableOf(cp::kWindows1250);
    static const Table iso = tableOf(cp::kIso8859_2);
    static const Table kamenicky = tableOf(cp::kKamenicky);
    static const Table cp852 = tableOf(cp::kCp852);
    static const Table plain = plainTable();
    switch (table) {
    case CzechTable::Windows: return windows;
    case CzechTable::Iso: return iso;
    case CzechTable::Kamenicky: return kamenicky;
    case CzechTable::Cp852: return cp852;
    case CzechTable::Plain: return plain;
    }
    return plain;
}

bool IsPlainText(const QByteArray &s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return quint8(c) > 128; });
}

bool IsCodePage1250Text(const QByteArray &s) { return allHighIn(s, CzechTable::Windows); }
bool IsCodePage852Text(const QByteArray &s) { return allHighIn(s, CzechTable::Cp852); }
bool IsKamenickyText(const QByteArray &s) { return allHighIn(s, CzechTable::Kamenicky); }

// Starts with all three code pages possible and strikes out those that lack a high byte. A struck
// page never returns, so the first moment exactly one is left settles the answer and later bytes
// are not read. The single byte 0xF9 is "ů" in Windows-1250 and no letter of the other two, giving
// 1250.
int DetectCodePage(const QByteArray &s)
{
    int result = kDetectPlain;
    bool windows = true, cp852 = true, kamenicky = true;
    for (char c : s) {
        const quint8 b = quint8(c);
        if (b <= 128)
            continue;
        windows = windows && inTable(CzechTableCodes(CzechTable::Windows), b);
        cp852 = cp852 && inTable(CzechTableCodes(CzechTable::Cp852), b);
        kamenicky = kamenicky && inTable(CzechTableCodes(CzechTable::Kamenicky), b);
        // Set before the test, so a text that ends with two or three candidates, or with none,
        // answers "several".
        result = kDetectSeveral;
        if (int(windows) + int(cp852) + int(kamenicky) == 1)
            return windows ? kDetect1250 : cp852 ? kDetect852 : kDetectKamenicky;
    }
    return result;
}

// Expects the detection answers, not code page numbers in general: Kamenický is 1 here, and 895
// would give "unknown".
QString CodePageCaption(int detected)
{
    switch (detected) {
    case kDetectKamenicky: return QStringLiteral("Kameníci");
    case kDetectPlain: return QStringLiteral("IBM");
    case kDetectSeveral: return QStringLiteral("několik");
    case kDetect852: return QStringLiteral("Latin 2");
    case kDetect1250: return QStringLiteral("Windows");
    default: return QStringLiteral("unknown");
    }
}

namespace {

// The byte each byte of the source table becomes; -1 for other bytes.
std::array<qint16, 256> czechByteMap(CzechTable from, CzechTable to)
{
    const Table &source = CzechTableCodes(from);
    const Table &target = CzechTableCodes(to);
    // Sixteen bits leave room for -1 beside the byte values 0 to 255. From the plain table, "A"
    // stands at positions 0 (Á) and 38 (Ä); the loop runs downwards, so position 0 is written last
    // and "A" becomes the code of "Á".
    std::array<qint16, 256> map;
    map.fill(-1);
    // The first letter of a code wins (plain letters repeat).
    for (int i = kCzechLetterCount - 1; i >= 0; --i)
        map[source[size_t(i)]] = target[size_t(i)];
    return map;
}

} // namespace

QByteArray ConvertCzech(const QByteArray &s, CzechTable from, CzechTable to)
{
    // Each byte is looked up once by its original value, so a replaced byte is never converted
    // again.
    const std::array<qint16, 256> map = czechByteMap(from, to);
    QByteArray out = s;
    for (char &c : out)
        if (map[quint8(c)] >= 0)
            c = char(map[quint8(c)]);
    return out;
}

QByteArray Convert1250ToIso88592(const QByteArray &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Iso); }
QByteArray ConvertIso88592To1250(const QByteArray &s) { return ConvertCzech(s, CzechTable::Iso, CzechTable::Windows); }
QByteArray Convert1250To852(const QByteArray &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Cp852); }
QByteArray Convert852To1250(const QByteArray &s) { return ConvertCzech(s, CzechTable::Cp852, CzechTable::Windows); }
// Cannot be undone: "Á" and "Ä" both become "A".
QByteArray Convert1250ToAscii(const QByteArray &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Plain); }

namespace {

// Relies on Plain being the last enumerator; one added after it would fall outside the array of
// maps.
constexpr int kCzechTableCount = int(CzechTable::Plain) + 1;

// The byte maps as maps of the characters 1250 reads the bytes as, one per
// pair of tables, made once.
const QHash<char16_t, char16_t> &czechCharMap(CzechTable from, CzechTable to)
{
    static const auto maps = [] {
        std::array<QHash<char16_t, char16_t>, kCzechTableCount * kCzechTableCount> all;
        for (int f = 0; f < kCzechTableCount; ++f)
            for (int t = 0; t < kCzechTableCount; ++t) {
                const std::array<qint16, 256> map = czechByteMap(CzechTable(f), CzechTable(t));
                // The index must be formed as in the return below: Windows (0) to Cp852 (3) is map
                // 3, the way back is map 15.
                auto &chars = all[size_t(f * kCzechTableCount + t)];
                // "č" is 0xE8 in Windows-1250 and 0x9F in 852, and Windows-1250 reads 0x9F as "ź",
                // so this pair maps "č" to "ź".
                for (int b = 0; b < 256; ++b)
                    if (map[size_t(b)] >= 0)
                        chars.insert(FromAnsi(QByteArray(1, char(b))).at(0).unicode(),
                                     FromAnsi(QByteArray(1, char(map[size_t(b)]))).at(0).unicode());
            }
        return all;
    }();
    return maps[size_t(int(from) * kCzechTableCount + int(to))];
}

} // namespace

QString ConvertCzech(const QString &s, CzechTable from, CzechTable to)
{
    const QHash<char16_t, char16_t> &chars = czechCharMap(from, to);
    QString out = s;
    for (QChar &c : out)
        if (const auto it = chars.constFind(c.unicode()); it != chars.constEnd())
            c = QChar(*it);
    return out;
}

QString Convert1250To852(const QString &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Cp852); }
QString Convert852To1250(const QString &s) { return ConvertCzech(s, CzechTable::Cp852, CzechTable::Windows); }
QString Convert1250ToIso88592(const QString &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Iso); }
// The target codes are ASCII, which Windows-1250 reads as the same characters, so the result is
// readable as it stands.
QString RemoveDiacritics1250(const QString &s) { return ConvertCzech(s, CzechTable::Windows, CzechTable::Plain); }

QByteArray ToAnsi(const QString &text) { return cp::encode(text, cp::kWindows1250); }
QString FromAnsi(const QByteArray &bytes) { return cp::decode(bytes, cp::kWindows1250); }

QString UTF8AsAnsiText(const QString &text)
{
    // "č" is C4 8D in UTF-8 and becomes the two characters "ÄŤ"; ToAnsi turns them back into the
    // same two bytes.
    return FromAnsi(text.toUtf8());
}

} // namespace pluvo
