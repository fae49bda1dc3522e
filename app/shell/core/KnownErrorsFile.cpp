/*
 * Keeps a project's accepted error keys as numbered entries of one ini section. Reading and
 * writing both get the file name from KnownErrorsFileName, so an empty project name reads as an
 * empty list and makes a write fail with a reason.
 */
#include "app/shell/core/KnownErrorsFile.h"

#include "app/shell/core/LayerRolesFile.h"
#include "platform/core/text/IniFile.h"

#include <QFileInfo>

namespace vorem::shell {

namespace {
const QString kKnownErrorsSection = QStringLiteral("ZnameChyby");
}

QString KnownErrorsFileName(const QString &projectFile)
{
    return BesideProjectFile(projectFile, QStringLiteral(".ZCH"));
}

QStringList ReadKnownErrors(const QString &projectFile)
{
    QStringList keys;
    const QString file = KnownErrorsFileName(projectFile);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return keys;
    const pluvo::IniFile ini(file);
    for (const QString &ident : ini.ReadSection(kKnownErrorsSection)) {
        const QString key = ini.ReadString(kKnownErrorsSection, ident, QString());
        // Empty values are dropped and a repeated key keeps its first place, so callers get each
        // key once.
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    return keys;
}

bool WriteKnownErrors(const QString &projectFile, const QStringList &keys, QString *reason)
{
    const QString file = KnownErrorsFileName(projectFile);
    if (file.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("projekt nemá soubor");
        return false;
    }
    pluvo::IniFile ini(file);
    ini.EraseSection(kKnownErrorsSection);
    // The number counts only the keys written: "a", "", "b" become 1=a and 2=b, without a gap.
    int n = 0;
    for (const QString &key : keys)
        if (!key.isEmpty())
            ini.WriteString(kKnownErrorsSection, QString::number(++n), key);
    if (ini.save())
        return true;
    if (reason)
        *reason = QStringLiteral("soubor ") + file + QStringLiteral(" nelze zapsat");
    return false;
}

} // namespace vorem::shell
