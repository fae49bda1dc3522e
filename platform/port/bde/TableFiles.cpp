#include "platform/port/bde/TableFiles.h"

#include "platform/port/bde/FolderFiles.h"
#include "platform/port/bde/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace bde {

namespace {

FormatDriver builtInDriver(TableFormat format)
{
    FormatDriver d;
#ifdef VOREM_BDE_WITH_PARADOX
    if (format == TableFormat::Paradox) {
        d.open = &paradox::openTable;
        d.create = &paradox::createTable;
        d.files = &paradox::tableFiles;
    }
#endif
#ifdef VOREM_BDE_WITH_DBF
    if (format == TableFormat::DBase) {
        d.open = &dbf::openTable;
        d.create = &dbf::createTable;
        d.files = &dbf::tableFiles;
    }
#endif
    return d;
}

FormatDriver &driverSlot(TableFormat format)
{
    static FormatDriver paradoxDriver = builtInDriver(TableFormat::Paradox);
    static FormatDriver dbaseDriver = builtInDriver(TableFormat::DBase);
    return format == TableFormat::Paradox ? paradoxDriver : dbaseDriver;
}

bool isCompanionExtension(const QString &ext, TableFormat format)
{
    static const QRegularExpression paradoxExt(
        QStringLiteral("^(DB|PX|MB|TV|VAL|FAM|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"));
    static const QRegularExpression dbaseExt(QStringLiteral("^(DBF|DBT|FPT|MDX|NDX|CPG)$"));
    const QString up = ext.toUpper();
    return (format == TableFormat::Paradox ? paradoxExt : dbaseExt).match(up).hasMatch();
}

} // namespace

const FormatDriver &formatDriver(TableFormat format)
{
    const FormatDriver &d = driverSlot(format);
    if (!d.open)
        throw BdeError(BdeError::Kind::InvalidRequest,
                       format == TableFormat::Paradox
                           ? QStringLiteral("Tabulky Paradox nejsou v tomto programu podporovány.")
                           : QStringLiteral("Tabulky dBASE nejsou v tomto programu podporovány."));
    return d;
}

void setFormatDriver(TableFormat format, FormatDriver driver)
{
    driverSlot(format) = driver.open ? std::move(driver) : builtInDriver(format);
}

std::unique_ptr<TableBackend> openTableFile(const QString &path, const OpenOptions &options,
                                            QString *usedPassword)
{
    const FormatDriver &driver = formatDriver(formatOfPath(path));
    recoverReplacedTable(path);
    if (!QFileInfo::exists(path))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(path)), path);
    if (usedPassword)
        *usedPassword = options.password;
    try {
        return driver.open(path, options);
    } catch (const BdeError &e) {
        if (e.kind() != BdeError::Kind::WrongPassword || !options.password.isEmpty())
            throw;
        for (const QString &password : session::passwords()) {
            OpenOptions withPassword = options;
            withPassword.password = password;
            try {
                auto backend = driver.open(path, withPassword);
                if (usedPassword)
                    *usedPassword = password;
                return backend;
            } catch (const BdeError &again) {
                if (again.kind() != BdeError::Kind::WrongPassword)
                    throw;
            }
        }
        throw;
    }
}

TableFormat formatOfPath(const QString &path)
{
    const QString ext = QFileInfo(path).suffix();
    if (ext.compare(u"dbf", Qt::CaseInsensitive) == 0)
        return TableFormat::DBase;
    return TableFormat::Paradox;
}

QString defaultExtension(TableFormat format)
{
    return format == TableFormat::Paradox ? QStringLiteral(".DB") : QStringLiteral(".DBF");
}

QString normalizeSeparators(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString resolveCaseInsensitive(const QString &path)
{
    const QString p = QDir::cleanPath(normalizeSeparators(path));
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    // Walk from the root, matching each component among the folder's entries.
    const QStringList parts = p.split(QLatin1Char('/'));
    QString current = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            continue;
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString next = current.isEmpty()                    ? part
                       : current.endsWith(QLatin1Char('/')) ? current + part
                                                            : current + QLatin1Char('/') + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries =
                QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current.isEmpty()                    ? e
                           : current.endsWith(QLatin1Char('/')) ? current + e
                                                                : current + QLatin1Char('/') + e;
                    found = true;
                    break;
                }
            if (!found)
                return p;
        }
        current = next;
    }
    return current;
}

QString tablePath(const QString &folder, const QString &name)
{
    QString n = normalizeSeparators(name.trimmed());
    if (QFileInfo(n).suffix().isEmpty())
        n += defaultExtension(TableFormat::Paradox);
    const bool absolute = n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n[1] == u':');
    const QString full =
        absolute || folder.isEmpty() ? n : normalizeSeparators(folder) + QLatin1Char('/') + n;
    return resolveCaseInsensitive(full);
}

QStringList companionFiles(const QString &mainPath, TableFormat format)
{
    const QFileInfo main(mainPath);
    QStringList out;
    if (!main.exists())
        return out;
    out.append(main.filePath());
    const QString base = main.completeBaseName();
    const QStringList entries = main.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries) {
        const QFileInfo fi(main.dir(), e);
        if (fi.fileName() == main.fileName())
            continue;
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            isCompanionExtension(fi.suffix(), format))
            out.append(fi.filePath());
    }
    return out;
}

namespace {

// The suffix of an old table file while it stands aside during a replacement.
const QString kAside = QStringLiteral(".old~");

[[noreturn]] void cannotReplace(const QString &mainPath, const QString &file)
{
    throw BdeError(BdeError::Kind::IoFailure,
                   QStringLiteral("Tabulku %1 nelze přepsat: soubor %2 nelze přejmenovat.")
                       .arg(QDir::toNativeSeparators(mainPath), QDir::toNativeSeparators(file)),
                   mainPath);
}

// The files at `mainPath` and beside it under its base name whose extension
// `companion` takes (the main file's own extension always counts), the
// main file missing or not: `aside` those standing aside, otherwise the
// files themselves.
QStringList filesOfSet(const QString &mainPath, const CompanionTest &companion, bool aside)
{
    const QFileInfo main(mainPath);
    const QString base = main.completeBaseName();
    QStringList names = filesInFolder(main.dir(), FolderFilter::AllButFolders, [&](const QString &e) {
        if (e.endsWith(kAside) != aside || !e.startsWith(base, Qt::CaseInsensitive))
            return false;
        const QFileInfo fi(aside ? e.chopped(kAside.size()) : e);
        return fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
               (companion(fi.suffix()) || fi.suffix().compare(main.suffix(), Qt::CaseInsensitive) == 0);
    });
    // In the order QDir lists them: by name, letter case aside.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString &e : names)
        out.append(main.dir().filePath(e));
    return out;
}

CompanionTest tableCompanions(const QString &mainPath)
{
    const TableFormat format = formatOfPath(mainPath);
    return [format](const QString &ext) { return isCompanionExtension(ext, format); };
}

} // namespace

QString replaceFileSet(const QString &mainPath, const QStringList &fresh, const CompanionTest &companion)
{
    const QFileInfo info(mainPath);
    // The main file moves last both ways: while it is aside the set is
    // being replaced, which tells a later opening what to put back.
    QStringList old = QFileInfo::exists(mainPath) ? filesOfSet(mainPath, companion, false) : QStringList();
    old.removeAll(mainPath);
    if (QFileInfo::exists(mainPath))
        old.append(mainPath);
    QStringList placing = fresh.mid(1);
    if (!fresh.isEmpty())
        placing.append(fresh.first());

    QStringList movedAside, placed;
    auto restore = [&] {
        for (const QString &f : placed)
            QFile::remove(f);
        for (const QString &f : movedAside)
            QFile::rename(f + kAside, f);
    };
    for (const QString &f : old) {
        QFile::remove(f + kAside);
        if (!QFile::rename(f, f + kAside)) {
            restore();
            return f;
        }
        movedAside.append(f);
    }
    for (const QString &f : placing) {
        const QString dest =
            info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QFileInfo(f).suffix());
        if (!QFile::rename(f, dest)) {
            restore();
            return f;
        }
        placed.append(dest);
    }
    for (const QString &f : movedAside)
        QFile::remove(f + kAside);
    return {};
}

void replaceTableFiles(const QString &mainPath, const QStringList &fresh)
{
    const QString failed = replaceFileSet(mainPath, fresh, tableCompanions(mainPath));
    if (!failed.isEmpty())
        cannotReplace(mainPath, failed);
}

void recoverReplacedFileSet(const QString &mainPath, const CompanionTest &companion)
{
    const QStringList aside = filesOfSet(mainPath, companion, true);
    if (aside.isEmpty())
        return;
    const bool mainAside = QFileInfo::exists(mainPath + kAside);
    if (mainAside && QFileInfo::exists(mainPath)) {
        // The new table was complete: only the old files were left.
        for (const QString &f : aside)
            QFile::remove(f);
        return;
    }
    if (mainAside) {
        // Every old file was aside and the new ones were being placed: each
        // file under the table's name is new.
        for (const QString &f : filesOfSet(mainPath, companion, false))
            QFile::remove(f);
    }
    // Otherwise the old companions were stepping aside, the old main file
    // still in place: they come back beside it.
    for (const QString &f : aside)
        QFile::rename(f, f.chopped(kAside.size()));
}

void recoverReplacedTable(const QString &mainPath)
{
    recoverReplacedFileSet(mainPath, tableCompanions(mainPath));
}

} // namespace bde
