#include "app/shell/core/LayerRolesFile.h"

#include "platform/core/text/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace vorem::shell {

namespace {
const QString kSection = QStringLiteral("Vrstvy");
}

QString BesideProjectFile(const QString &projectFile, const QString &extension)
{
    if (projectFile.isEmpty())
        return QString();
    const QFileInfo info(projectFile);
    return info.dir().filePath(info.completeBaseName() + extension);
}

QString LayerRolesFileName(const QString &projectFile)
{
    return BesideProjectFile(projectFile, QStringLiteral(".ZRV"));
}

QMap<QString, QString> ReadLayerRoles(const QString &projectFile)
{
    QMap<QString, QString> paths;
    const QString file = LayerRolesFileName(projectFile);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return paths;
    const pluvo::IniFile ini(file);
    for (const QString &role : ini.ReadSection(kSection)) {
        // A path is written in quotes, which keep its blanks; the reader
        // takes the quotes off. A file written before without them gives
        // its path without the blanks around it, as it always did.
        const QString path = ini.ReadString(kSection, role, QString());
        if (!role.trimmed().isEmpty() && !path.trimmed().isEmpty())
            paths.insert(role.trimmed(), path);
    }
    return paths;
}

bool WriteLayerRoles(const QString &projectFile, const QMap<QString, QString> &paths, QString *reason)
{
    const QString file = LayerRolesFileName(projectFile);
    if (file.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("projekt nemá soubor");
        return false;
    }
    // The section is written anew: a role left out is no longer chosen.
    pluvo::IniFile ini(file);
    ini.EraseSection(kSection);
    for (auto it = paths.cbegin(); it != paths.cend(); ++it)
        if (!it.key().isEmpty() && !it.value().isEmpty())
            ini.WriteString(kSection, it.key(), QLatin1Char('"') + it.value() + QLatin1Char('"'));
    if (ini.save())
        return true;
    if (reason)
        *reason = QStringLiteral("soubor ") + file + QStringLiteral(" nelze zapsat");
    return false;
}

} // namespace vorem::shell
