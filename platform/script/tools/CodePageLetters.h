#pragma once

// The letter conversions of old 8-bit texts that scripts still call for:
// the Czech and Slovak accented letters moved between Windows-1250, code
// page 852 and ISO 8859-2, or replaced by their plain letters.
//
// An 8-bit text is held as it reads in the system's code page,
// Windows-1250: each byte is the character 1250 gives it. A text converted
// "to 852" therefore holds the characters whose 1250 bytes are the 852
// codes of its letters; written out in 1250 it gives the 852 bytes. Only
// the accented letters move; every other byte stays as it was.

#include <QString>

namespace pluvo {

QString Convert1250To852(const QString &text);
QString Convert852To1250(const QString &text);
QString Convert1250ToIso88592(const QString &text);
// Each accented letter replaced by its plain letter ("Á" by "A", "č" by "c").
QString RemoveDiacritics1250(const QString &text);

// A text's bytes in the system's code page and back (every byte keeps its
// own character, so nothing is lost either way).
QByteArray SystemCodePageBytes(const QString &text);
QString FromSystemCodePage(const QByteArray &bytes);

} // namespace pluvo
