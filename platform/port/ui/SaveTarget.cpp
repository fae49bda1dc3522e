#include "platform/port/ui/SaveTarget.h"

#include "platform/port/ui/Host.h"
#include "platform/port/ui/OverwriteQuestion.h"

#include <QDir>
#include <QFileInfo>

namespace port {

QString SafeFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += forbidden.contains(c) || c.unicode() < 0x20 ? QChar(u'_') : c;
    while (!safe.isEmpty() && (safe.back() == u' ' || safe.back() == u'.'))
        safe.chop(1);
    safe = safe.trimmed();
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString PathToSave(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists())
        return path;
    const MsgButton answer = askOverwrite(
        QStringLiteral("Soubor ") + QDir::toNativeSeparators(path) + QStringLiteral(" již existuje. Přepsat?"),
        QString(), int(MsgButton::Yes) | int(MsgButton::No));
    if (answer == MsgButton::Yes)
        return path;
    const QString base = target.completeBaseName();
    const QString suffix = target.suffix().isEmpty() ? QString() : QStringLiteral(".") + target.suffix();
    for (int n = 2;; ++n) {
        const QString fresh =
            target.dir().filePath(base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(")") + suffix);
        if (!QFileInfo::exists(fresh))
            return fresh;
    }
}

} // namespace port
