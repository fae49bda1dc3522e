/*
 * Turns path texts into file-system paths in separate steps: expansion puts a base folder before a
 * relative text, NativePath unifies the separators, and ResolveCaseInsensitive looks up the
 * spelling on disk one component at a time. DiskPath does only the last two, so a relative text
 * that was not expanded first is looked up from the current directory. The folders set from
 * outside sit in one shared object behind a mutex and are stored with a trailing separator, so
 * that a name can be appended directly.
 */
#include "platform/core/text/ProgramPaths.h"

#include "platform/core/text/TextHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace pluvo {

namespace {

// Folders set once at start or by tests, read from any thread.
struct PathSettings {
    std::mutex mutex;
    QString programFolderOverride;
    QString programFolderFromArgv;
    QString userConfigOverride;
};

PathSettings &settings()
{
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation.
    static PathSettings s;
    return s;
}

QString withTrailingSlash(const QString &folder)
{
    // Empty stays empty instead of becoming "/": the getters read an empty text as "not set",
    // which is how an override is removed.
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString executableFolder()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    // canonicalFilePath answers an empty text when the link cannot be resolved; the current
    // directory then stands in.
    return target.isEmpty() ? QDir::currentPath() : QFileInfo(target).absolutePath();
}

// The name in folder that equals name without regard to letter case; empty
// when there is none. Sorted first so that the choice between several such
// names does not depend on the order of the directory.
QString findNameIgnoringCase(const QString &folder, const QString &name)
{
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(entries.begin(), entries.end());
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

QString ProgramFolder()
{
    {
        // The lock covers just the stored texts and is released before Qt is asked.
        PathSettings &s = settings();
        std::lock_guard lock(s.mutex);
        if (!s.programFolderOverride.isEmpty())
            return s.programFolderOverride;
        if (!s.programFolderFromArgv.isEmpty())
            return s.programFolderFromArgv;
    }
    if (QCoreApplication::instance())
        return withTrailingSlash(QCoreApplication::applicationDirPath());
    return withTrailingSlash(executableFolder());
}

void InitProgramFolder(const char *argv0)
{
    // A bare name was found through PATH; the executable's own link tells more.
    const QString program = argv0 ? QString::fromLocal8Bit(argv0) : QString();
    // A relative program path such as "./bin/x" is completed from the current directory, so this
    // has to run before the process changes it.
    const QString folder = program.contains(u'/') ? QFileInfo(program).absolutePath() : executableFolder();
    PathSettings &s = settings();
    std::lock_guard lock(s.mutex);
    s.programFolderFromArgv = withTrailingSlash(QDir::cleanPath(folder));
}

void SetProgramFolder(const QString &folder)
{
    PathSettings &s = settings();
    std::lock_guard lock(s.mutex);
    s.programFolderOverride = withTrailingSlash(folder);
}

bool IsRelativePath(const QString &path)
{
    // A single leading "\" still counts as relative: "\Data" is put behind the program folder, and
    // NativePath later collapses the doubled separator.
    return !path.contains(u':') && !path.startsWith(QLatin1String("\\\\")) && !path.startsWith(u'/');
}

QString ExpandProgramPath(const QString &path)
{
    if (path.isEmpty())
        return ProgramFolder();
    if (IsRelativePath(path))
        return ProgramFolder() + path;
    return path;
}

QString ExpandPathFrom(const QString &base, const QString &path)
{
    if (base.isEmpty())
        return ExpandProgramPath(path);
    QString folder = base;
    AddTrailingBackslash(folder);
    if (path.isEmpty())
        return folder;
    if (IsRelativePath(path))
        return folder + path;
    return path;
}

QString NativePath(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (QChar c : path) {
        const bool separator = c == u'\\' || c == u'/';
        // Tests the output and not the input, so mixed runs collapse too: "A\/b" gives "A/b". The
        // two leading separators of a network path also become one.
        if (separator && out.endsWith(u'/'))
            continue;
        out += separator ? QChar(u'/') : c;
    }
    return out;
}

QString ResolveCaseInsensitive(const QString &path)
{
    if (path.isEmpty())
        return path;
    const bool absolute = path.startsWith(u'/');
    const bool trailingSlash = path.size() > 1 && path.endsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);

    QString resolved = absolute ? QStringLiteral("/") : QString();
    bool found = true; // the prefix resolved so far exists
    for (qsizetype k = 0; k < parts.size(); ++k) {
        QString part = parts[k];
        // "." and ".." are appended as they stand; the directory listing leaves them out.
        if (found && part != u"." && part != u"..") {
            const QString folder = resolved.isEmpty() ? QStringLiteral(".") : resolved;
            // The exact name is tried first, which spares the listing and lets it win over a name
            // in other case.
            if (!QFileInfo::exists(resolved + part)) {
                const QString onDisk = findNameIgnoringCase(folder, part);
                // Below a missing component nothing can be looked up, so the rest is taken as
                // given: with only "kyr" on disk, "KYR/new/a.txt" becomes "kyr/new/a.txt", and a
                // new file still goes into the existing folder.
                if (onDisk.isEmpty())
                    found = false;
                else
                    part = onDisk;
            }
        }
        resolved += part;
        if (k + 1 < parts.size())
            resolved += u'/';
    }
    // The split dropped the final separator and the loop adds them only between components. For
    // "/" alone, resolved already holds it.
    if (trailingSlash && !resolved.endsWith(u'/'))
        resolved += u'/';
    return resolved;
}

QString DiskPath(const QString &pathText)
{
    return ResolveCaseInsensitive(NativePath(pathText));
}

QString UserConfigFolder()
{
    QString folder;
    {
        PathSettings &s = settings();
        std::lock_guard lock(s.mutex);
        // Copied under the lock, so that the folder is created without holding it.
        folder = s.userConfigOverride;
    }
    if (folder.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config");
        folder = withTrailingSlash(base) + QStringLiteral("vorem/");
    }
    // Done on every call, so a folder deleted while the program runs is made again.
    QDir().mkpath(folder);
    return folder;
}

void SetUserConfigFolder(const QString &folder)
{
    PathSettings &s = settings();
    std::lock_guard lock(s.mutex);
    s.userConfigOverride = withTrailingSlash(folder);
}

QString WindowsFolder()
{
    return UserConfigFolder();
}

} // namespace pluvo
