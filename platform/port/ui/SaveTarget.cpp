/*
 * Makes file names from free text and settles where a workbook is written when its path is already
 * taken. SafeFileName works on the text alone; PathToSave looks at the disk, has OpenedBy read the
 * lock files beside the target, puts one question through askOverwrite and otherwise searches for
 * a free numbered name. Both shorten through cutToBytes, so the limit counts UTF-8 bytes and not
 * QString units. Nothing here creates or changes a file.
 */
#include "platform/port/ui/SaveTarget.h"

#include "platform/port/ui/Host.h"
#include "platform/port/ui/OverwriteQuestion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace port {

namespace {

// The text cut to at most `bytes` bytes of UTF-8, by whole characters (a
// surrogate pair stays whole).
QString cutToBytes(const QString &text, int bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = int(text.mid(i, length).toUtf8().size());
        // Stops at the first character that does not fit, so the result is the beginning of the
        // text: 200 two-byte letters cut to 250 bytes leave 125.
        if (used + size > bytes)
            break;
        out += text.mid(i, length);
        used += size;
        i += length - 1;
    }
    return out;
}

// Blanks and dots at the end of a file name are lost on some systems.
QString withoutTrailingBlanksAndDots(QString name)
{
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.'))
        name.chop(1);
    // trimmed() takes blanks off the front as well.
    return name.trimmed();
}

} // namespace

QString SafeFileName(const QString &name, const QString &extension)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += forbidden.contains(c) || c.unicode() < 0x20 ? QChar(u'_') : c;
    safe = withoutTrailingBlanksAndDots(safe);
    // Cut after the characters are replaced (each stays one character) and
    // cleaned again: the cut may leave a blank at the end.
    const int room = std::max(1, kLongestFileName - int(extension.toUtf8().size()));
    // With ".xlsx" the room is 250 bytes: 249 letters, a blank and more text are cut after the
    // blank, which is then dropped, leaving 249.
    safe = withoutTrailingBlanksAndDots(cutToBytes(safe, room));
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString OpenedBy(const QString &path)
{
    const QFileInfo target(path);
    const QDir dir = target.dir();
    // LibreOffice: "LockUser,system user,host,time,profile;" in the lock file.
    QFile libre(dir.filePath(QStringLiteral(".~lock.") + target.fileName() + QLatin1Char('#')));
    if (libre.open(QIODevice::ReadOnly)) {
        const QStringList fields = QString::fromUtf8(libre.read(4096)).split(QLatin1Char(','));
        // value() gives an empty string past the last field, so a short or empty lock file ends as
        // plain "LibreOffice".
        const QString user = fields.value(0).trimmed().isEmpty() ? fields.value(1).trimmed() : fields.value(0).trimmed();
        return user.isEmpty() ? QStringLiteral("LibreOffice")
                              : QStringLiteral("LibreOffice, uživatel ") + user;
    }
    // Only the presence of this file counts; it is not read, so no user is named.
    if (QFileInfo::exists(dir.filePath(QStringLiteral("~$") + target.fileName())))
        return QStringLiteral("tabulkový procesor");
    return QString();
}

QString PathToSave(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists())
        return path;
    const QString openedBy = OpenedBy(path);
    const QString question =
        openedBy.isEmpty()
            ? QStringLiteral("Soubor ") + QDir::toNativeSeparators(path) + QStringLiteral(" již existuje. Přepsat?")
            : QStringLiteral("Soubor ") + QDir::toNativeSeparators(path) +
                  QStringLiteral(" je otevřen v jiném programu (") + openedBy + QStringLiteral("). Přepsat?");
    const MsgButton answer = askOverwrite(question, QString(), int(MsgButton::Yes) | int(MsgButton::No));
    // Any answer but Yes leads to a fresh name.
    if (answer == MsgButton::Yes)
        return path;
    const QString base = target.completeBaseName();
    const QString suffix = target.suffix().isEmpty() ? QString() : QStringLiteral(".") + target.suffix();
    for (int n = 2;; ++n) {
        const QString number = QStringLiteral(" (") + QString::number(n) + QStringLiteral(")");
        // The number and the suffix come off the room first: " (2).xlsx" takes 9 bytes and leaves
        // 246 for the base. It is worked out anew for each n, as " (10)" is a byte longer.
        const int room = kLongestFileName - int((number + suffix).toUtf8().size());
        const QString fresh = target.dir().filePath(cutToBytes(base, room) + number + suffix);
        if (!QFileInfo::exists(fresh))
            return fresh;
    }
}

} // namespace port
