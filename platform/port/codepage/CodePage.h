#pragma once

// Single-byte code pages of the Paradox and dBASE tables users keep on disk.
//
// Tables written by DOS programs carry their texts in code page 852 or in the
// Kamenický code page, tables written under Windows in Windows-1250; western
// tables use 437, 850 or 1252. The codecs name a table's code page by its
// number (1250, 852, 895 for Kamenický, 28592 for ISO-8859-2 ...) and turn
// bytes into texts and back only through the two functions below.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace bde::codepage {

inline constexpr int kWindows1250 = 1250;
inline constexpr int kWindows1252 = 1252;
inline constexpr int kCp852 = 852;
inline constexpr int kCp850 = 850;
inline constexpr int kCp437 = 437;
inline constexpr int kIso8859_2 = 28592;
inline constexpr int kKamenicky = 895;

// True for the code pages listed above.
bool isSupported(int codePage);

// The bytes as text. Bytes below 0x80 are ASCII in every supported code page;
// a byte the code page leaves undefined becomes the control character of the
// same value, so that decoding and encoding again gives the same bytes. An
// unsupported code page decodes as ISO-8859-1 (byte value = character), which
// loses nothing either.
QString decode(QByteArrayView bytes, int codePage);

// The text in the code page. A character the code page cannot hold becomes
// "?" (an accented letter missing there first loses its accent: "č" in code
// page 437 becomes "c"). An unsupported code page encodes as ISO-8859-1.
QByteArray encode(QStringView text, int codePage);

// True when every character of the text has a byte of its own in the code page.
bool canEncode(QStringView text, int codePage);

// dBASE files name their code page by the language driver byte at offset 29
// of the header. The answer is 0 for 0 (no mark) and for drivers of code
// pages we do not support.
int codePageFromLanguageDriver(quint8 driver);

// The language driver byte written for a code page; 0 (no mark) for code pages
// that dBASE has no driver for, such as ISO-8859-2.
quint8 languageDriverForCodePage(int codePage);

// Paradox headers name the code page by its number (852, 1250, 895 ...). The
// answer is the supported code page of that number, or 0.
int codePageFromParadox(int paradoxCodePage);

// The number written into a Paradox header for a code page (the same number
// for every supported code page).
int paradoxCodePageFor(int codePage);

// Name for messages: "Windows-1250", "CP852", "Kamenický" ...
QString codePageName(int codePage);

} // namespace bde::codepage
