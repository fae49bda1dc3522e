/*
 * Settles which code page a table's texts use and converts them with it. tableCodePage picks the
 * number from the .cpg content, the language driver byte or the caller's default, in that order,
 * and throws when a mark names something that cannot be read. decodeText and encodeText then take
 * that number as given and only part UTF-8 from the single-byte tables.
 */
#include "platform/port/bde/dbf/DbfCodePage.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/bde/dbf/DbfFormat.h"

#include <QRegularExpression>

namespace bde::dbf {
namespace {

// Code pages of language driver bytes that the engine has no table for;
// named in the message that refuses such a table.
struct ForeignDriver {
    quint8 driver;
    int codePage;
};
constexpr ForeignDriver kForeignDrivers[] = {
    {0x04, 10000}, {0x13, 932},   {0x1C, 863},   {0x24, 860},  {0x26, 866},  {0x4D, 936},  {0x4E, 949},
    {0x4F, 950},   {0x50, 874},   {0x65, 866},   {0x66, 865},  {0x6A, 737},  {0x6B, 857},  {0x6C, 863},
    {0x78, 950},   {0x79, 949},   {0x7A, 936},   {0x7B, 932},  {0x7C, 874},  {0x7D, 1255}, {0x7E, 1256},
    {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253}, {0xCC, 1257},
};

bool canRead(int codePage)
{
    return codePage == kUtf8CodePage || codepage::isSupported(codePage);
}

[[noreturn]] void throwUnreadable(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::Foreign,
                   QStringLiteral("Tabulka %1 má %2, kterou neumíme číst.").arg(shortName(fileName), what),
                   fileName);
}

} // namespace

QString decodeText(QByteArrayView bytes, int codePage)
{
    return codePage == kUtf8CodePage ? QString::fromUtf8(bytes) : codepage::decode(bytes, codePage);
}

QByteArray encodeText(QStringView text, int codePage)
{
    return codePage == kUtf8CodePage ? text.toUtf8() : codepage::encode(text, codePage);
}

int codePageFromCpg(QByteArrayView content)
{
    QString text = QString::fromLatin1(content).trimmed().toUpper();
    // With the blanks gone, "ANSI 1250" and "CP 852" fit the patterns below without spelling out
    // every spacing.
    text.remove(QLatin1Char(' '));
    if (text == QLatin1String("UTF-8") || text == QLatin1String("UTF8"))
        return kUtf8CodePage;
    // "8859-2", "ISO-8859-2", "ISO88592", "88592" ...
    static const QRegularExpression iso(QStringLiteral("^(ISO)?-?8859-?([0-9]{1,2})$"));
    // Tried before the general pattern, which would take "88592" as page 88592. Here its part is
    // 2, giving 28592; parts 0 and 17 give 0.
    if (const auto m = iso.match(text); m.hasMatch()) {
        const int part = m.captured(2).toInt();
        return part >= 1 && part <= 16 ? 28590 + part : 0;
    }
    // "1250", "CP1250", "CP 852", "ANSI1250", "WINDOWS-1250", "OEM852", "IBM852", "DOS852".
    static const QRegularExpression numbered(
        QStringLiteral("^(CP|ANSI|WINDOWS-?|WIN|OEM|IBM|DOS)?([0-9]{3,5})$"));
    // The number is not looked up here: "CP999" answers 999, and tableCodePage does the refusing.
    if (const auto m = numbered.match(text); m.hasMatch())
        return m.captured(2).toInt();
    return 0;
}

int tableCodePage(quint8 languageDriver, const QByteArray &cpg, int defaultCodePage, const QString &fileName)
{
    // A .cpg file holding only white space counts as none, so the driver byte decides.
    if (!cpg.isNull() && !cpg.trimmed().isEmpty()) {
        const int codePage = codePageFromCpg(cpg);
        if (!canRead(codePage))
            throwUnreadable(fileName, QStringLiteral("v souboru .cpg kódovou stránku \"%1\"")
                                          .arg(QString::fromLatin1(cpg.trimmed().left(40))));
        return codePage;
    }
    if (languageDriver == 0)
        return defaultCodePage;
    if (const int codePage = codepage::codePageFromLanguageDriver(languageDriver); codePage != 0)
        return codePage;
    const QString driver =
        QStringLiteral("0x") + QStringLiteral("%1").arg(languageDriver, 2, 16, QLatin1Char('0')).toUpper();
    // The list only chooses the wording: a listed driver is refused with its code page named, any
    // other as unknown.
    for (const ForeignDriver &d : kForeignDrivers)
        if (d.driver == languageDriver)
            throwUnreadable(
                fileName,
                QStringLiteral("kódovou stránku %1 (jazykový ovladač %2)").arg(d.codePage).arg(driver));
    throwUnreadable(fileName, QStringLiteral("neznámou kódovou stránku (jazykový ovladač %1)").arg(driver));
}

} // namespace bde::dbf
