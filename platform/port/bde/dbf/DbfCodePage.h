#pragma once

// The code page of a dBASE table and its texts.
//
// dBASE names a table's code page by the language driver byte of its header.
// GIS programs write a ".cpg" file beside the table instead ("CP852",
// "1250", "UTF-8", "ANSI 1250" ...); such a file names the code page and
// wins over the byte, as other readers of these tables take it. Texts of a
// UTF-8 table are UTF-8; the others go through the single-byte code pages.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace bde::dbf {

// The texts of a field or memo in the table's code page and back.
QString decodeText(QByteArrayView bytes, int codePage);
QByteArray encodeText(QStringView text, int codePage);

// The code page a .cpg file's content names: its number (1250, 852, 28592,
// 65001 for UTF-8 ...); 0 when the text names no code page we know of.
int codePageFromCpg(QByteArrayView content);

// The code page of a table: the .cpg file's (content given, null when the
// table has none), else the language driver's, else defaultCodePage for a
// table without a mark. A code page the engine cannot read is a Foreign
// error naming it and fileName.
int tableCodePage(quint8 languageDriver, const QByteArray &cpg, int defaultCodePage, const QString &fileName);

} // namespace bde::dbf
