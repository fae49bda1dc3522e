#pragma once

// The 42 accented letters of Czech and Slovak in the old code pages of
// Czech texts, their detection and conversion between Windows-1250,
// ISO 8859-2, code page 852, the Kamenický code page and plain letters:
// the one conversion of the program, for 8-bit texts and for texts held as
// they read in the system's code page. The letters' codes come from the
// code-page tables; here they are kept in the order Á É Í Ĺ Ó Ŕ Ú Ý á é í
// ĺ ó ŕ ú ý Č Ď Ě Ľ Ň Ö Ř Š Ť Ů Ž č ď ě ň ö ř š ť ů ž ľ Ä Ô ä ô, one table
// per code page.

#include <QByteArray>
#include <QString>

#include <array>

namespace pluvo {

enum class CzechTable { Windows, Iso, Kamenicky, Cp852, Plain };

inline constexpr int kCzechLetterCount = 42;

// The letters in table order.
const QString &CzechLetters();
// The codes of the letters in one table.
const std::array<quint8, kCzechLetterCount> &CzechTableCodes(CzechTable table);

// Answers of the detection.
enum : int {
    kDetectKamenicky = 1,
    kDetectPlain = 2,
    kDetectSeveral = 3,
    kDetect852 = 852,
    kDetect1250 = 1250,
};

// No byte above 128.
bool IsPlainText(const QByteArray &s);
// Every byte above 128 is one of the letters of that code page.
bool IsCodePage1250Text(const QByteArray &s);
bool IsCodePage852Text(const QByteArray &s);
bool IsKamenickyText(const QByteArray &s);
// 2 without bytes above 128; 1250, 852 or 1 (Kamenický) as soon as only
// that code page holds every such byte met so far; 3 when several (or
// none) of the three hold them all.
int DetectCodePage(const QByteArray &s);
// The name the text window shows for a detection answer.
QString CodePageCaption(int detected);

// A copy of s with each byte found in the source table replaced by the
// entry at the same position of the target table; other bytes unchanged.
QByteArray ConvertCzech(const QByteArray &s, CzechTable from, CzechTable to);
QByteArray Convert1250ToIso88592(const QByteArray &s);
QByteArray ConvertIso88592To1250(const QByteArray &s);
QByteArray Convert1250To852(const QByteArray &s);
QByteArray Convert852To1250(const QByteArray &s);
QByteArray Convert1250ToAscii(const QByteArray &s);

// The same for a text held as it reads in the system's code page,
// Windows-1250: each character stands for the byte 1250 gives it. A text
// converted "to 852" therefore holds the characters whose 1250 bytes are
// the 852 codes of its letters; written out in 1250 it gives the 852
// bytes. Only the accented letters move; every other character stays.
QString ConvertCzech(const QString &s, CzechTable from, CzechTable to);
QString Convert1250To852(const QString &s);
QString Convert852To1250(const QString &s);
QString Convert1250ToIso88592(const QString &s);
// Each accented letter replaced by its plain letter ("Á" by "A", "č" by "c").
QString RemoveDiacritics1250(const QString &s);

// The program's 8-bit code page, the system's (ANSI) code page
// Windows-1250, and back: every byte keeps its own character.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
// The text as UTF-8, each byte then one character of the 8-bit code page
// (to write UTF-8 through an 8-bit writer).
QString UTF8AsAnsiText(const QString &text);

} // namespace pluvo
