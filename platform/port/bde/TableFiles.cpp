/*
 * Turns table names into paths of existing files, picks the codec for a format and swaps a table's
 * files for a newly written set. A name passes through tablePath to a path, and openTableFile
 * takes that path to the driver held in the format's slot, retrying with the session's passwords
 * where needed. Both run recoverReplacedTable before they call a table missing, because an
 * interrupted replacement can leave its main file renamed. TableReplacement is used in order:
 * construct it, ask for a working path, write the table there, then call replaceWith; destroying
 * it earlier undoes the work.
 */
#include "platform/port/bde/TableFiles.h"

#include "platform/port/bde/FolderFiles.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace bde {

namespace {

// Without the format's build switch the result has three empty functions, which formatDriver
// recognises by the empty `open`.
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

// Both slots are filled from the built-in codecs on the first call and live until the program
// ends. The reference is writable, so setFormatDriver changes what later lookups see.
FormatDriver &driverSlot(TableFormat format)
{
    static FormatDriver paradoxDriver = builtInDriver(TableFormat::Paradox);
    static FormatDriver dbaseDriver = builtInDriver(TableFormat::DBase);
    return format == TableFormat::Paradox ? paradoxDriver : dbaseDriver;
}

// Expects the extension without its dot and upper-cases it, since the patterns hold capitals
// alone. They are anchored at both ends: "x0a" is a Paradox companion, while "X0G" and "DB2" are
// not.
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
    // The caller gets a reference to the slot itself, so a driver set later shows through a
    // reference taken earlier.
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
    // The test looks at `open` alone: a driver with just `create` or `files` set counts as empty
    // and brings the built-in one back.
    driverSlot(format) = driver.open ? std::move(driver) : builtInDriver(format);
}

std::unique_ptr<TableBackend> openTableFile(const QString &givenPath, const OpenOptions &options,
                                            QString *usedPassword)
{
    // The driver is looked up first, so an unsupported format throws before any file is touched.
    const FormatDriver &driver = formatDriver(formatOfPath(givenPath));
    // Must come before the existence test: after an interrupted replacement the main file may
    // stand under its aside name, and the table would be reported missing.
    recoverReplacedTable(givenPath);
    // Put back, the table's files may be spelt in another letter case.
    const QString path = QFileInfo::exists(givenPath) ? givenPath : resolveCaseInsensitive(givenPath);
    if (!QFileInfo::exists(path))
        throw BdeError(BdeError::Kind::FileNotFound,
                       QStringLiteral("Tabulka %1 neexistuje.").arg(QDir::toNativeSeparators(path)), path);
    // Set before the first attempt, which uses this password; the loop below overwrites it once
    // another one opens the table.
    if (usedPassword)
        *usedPassword = options.password;
    try {
        return driver.open(path, options);
    } catch (const BdeError &e) {
        // The session's list is tried just for callers that gave no password. A wrong password
        // given explicitly is reported at once.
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
                // A wrong password moves on to the next one; another kind of error, such as a
                // failed read, ends the search and reaches the caller.
                if (again.kind() != BdeError::Kind::WrongPassword)
                    throw;
            }
        }
        // The inner handlers are finished here, so this rethrows the first WrongPassword error,
        // also when the session's list is empty.
        throw;
    }
}

TableFormat formatOfPath(const QString &path)
{
    // The suffix is what follows the last dot. Anything but "dbf", including no suffix at all,
    // counts as Paradox.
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
    // A leading "/" makes the first part empty, which the loop skips, so the root has to be set
    // here. A relative path starts empty and is searched from the current folder.
    QString current = p.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part.isEmpty())
            continue;
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString next = current.isEmpty()                    ? part
                       : current.endsWith(QLatin1Char('/')) ? current + part
                                                            : current + QLatin1Char('/') + part;
        // An exact spelling wins over entries that differ in case; the folder is listed just when
        // the exact name is absent.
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
            // Gives back the whole path as asked for, not one with its first components already
            // respelt.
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
    // "sklad" becomes "sklad.DB", but "sklad.2024" already has a suffix and stays as it is.
    if (QFileInfo(n).suffix().isEmpty())
        n += defaultExtension(TableFormat::Paradox);
    // A leading "/" or a drive letter as in "C:/data" makes the name complete, and `folder` is
    // then ignored.
    const bool absolute = n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n[1] == u':');
    const QString full =
        absolute || folder.isEmpty() ? n : normalizeSeparators(folder) + QLatin1Char('/') + n;
    const QString path = resolveCaseInsensitive(full);
    if (QFileInfo::exists(path))
        return path;
    // A table whose files a killed replacement left aside is put back (or
    // its replacement finished) before anyone looks for it: under the name
    // the replacement found, which may be spelt in another letter case.
    recoverReplacedTable(path);
    // Resolved again from the original name, because recovery may have brought the file back in a
    // spelling the first search could not find.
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
        // The main file was added above, so it is skipped here to keep it first and listed once.
        if (fi.fileName() == main.fileName())
            continue;
        // The base name runs to the last dot: for "SKLAD.DB", "sklad.px" belongs to the table and
        // "SKLAD2.PX" does not.
        if (fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            isCompanionExtension(fi.suffix(), format))
            out.append(fi.filePath());
    }
    return out;
}

namespace {

// The suffix of an old table file while it stands aside during a replacement.
const QString kAside = QStringLiteral(".old~");
// The suffix of the journal of a replacement, after the table's main file.
const QString kJournal = QStringLiteral(".jrn~");

[[noreturn]] void cannotReplace(const QString &mainPath, const QString &file)
{
    throw BdeError(BdeError::Kind::IoFailure,
                   QStringLiteral("Tabulku %1 nelze přepsat: soubor %2 nelze přejmenovat.")
                       .arg(QDir::toNativeSeparators(mainPath), QDir::toNativeSeparators(file)),
                   mainPath);
}

// The files of the table at `mainPath` in its folder, the main file missing
// or not.
QStringList filesOfTableName(const QString &mainPath)
{
    const QFileInfo main(mainPath);
    const TableFormat format = formatOfPath(mainPath);
    const QString base = main.completeBaseName();
    // The prefix test cheaply drops most unrelated names before a QFileInfo is built. "SKLAD2.DB"
    // passes it for "SKLAD.DB" and falls at the full comparison. "SKLAD.DB.old~" falls there too,
    // as its base name is "SKLAD.DB", so aside files and journals are not taken for table files.
    // The main file's own extension is accepted even if it is no companion extension.
    QStringList names = filesInFolder(main.dir(), FolderFilter::AllButFolders, [&](const QString &e) {
        if (!e.startsWith(base, Qt::CaseInsensitive))
            return false;
        const QFileInfo fi(e);
        return fi.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
               (isCompanionExtension(fi.suffix(), format) ||
                fi.suffix().compare(main.suffix(), Qt::CaseInsensitive) == 0);
    });
    // In the order QDir lists them: by name, letter case aside.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QStringList out;
    for (const QString &e : names)
        out.append(main.dir().filePath(e));
    return out;
}

// The journal of a replacement of the table: named after the main file as
// the replacement found it, which a later opening may spell in another
// letter case while the main file is aside.
QString journalOf(const QString &mainPath)
{
    const QString path = QDir::cleanPath(QFileInfo(mainPath).absoluteFilePath()) + kJournal;
    // With the main file in place its spelling is the right one, and the folder need not be
    // searched.
    if (QFileInfo::exists(path) || QFileInfo::exists(mainPath))
        return path;
    return resolveCaseInsensitive(path);
}

} // namespace

TableReplacement::TableReplacement(const QString &mainPath)
    : m_mainPath(QDir::cleanPath(QFileInfo(mainPath).absoluteFilePath())),
      m_journal(std::make_unique<WriteJournal>(journalOf(mainPath), WriteJournal::Keeps::Renames))
{
}

TableReplacement::~TableReplacement()
{
    // replaceWith lets go of the journal on success and on a failed rename, so this acts just on a
    // replacement left before either end.
    if (m_journal)
        m_journal->rollback();
}

QString TableReplacement::workingPath(const QString &tag)
{
    const QFileInfo info(m_mainPath);
    QString path;
    for (int n = 0;; ++n) {
        // For "SKLAD.DB" and tag "tmp" the names tried are "SKLAD_tmp0.DB", "SKLAD_tmp1.DB" and so
        // on, until one is not on the disk.
        path = info.dir().filePath(
            QStringLiteral("%1_%2%3.%4").arg(info.completeBaseName(), tag).arg(n).arg(info.suffix()));
        if (!QFileInfo::exists(path))
            break;
    }
    // Recorded before the caller knows the name, so files written under it later are already
    // covered by a rollback.
    m_journal->madeTable(path);
    return path;
}

void TableReplacement::replaceWith(const QStringList &fresh)
{
    const QFileInfo info(m_mainPath);
    // The main file moves last both ways.
    QStringList old = filesOfTableName(m_mainPath);
    // Found by exact text, which works because m_mainPath is absolute and clean and the listed
    // paths are built from its folder. The index is -1 when the main file is missing.
    const qsizetype main = old.indexOf(m_mainPath);
    if (main >= 0)
        old.move(main, old.size() - 1);
    QStringList placing;
    for (const QString &f : fresh)
        placing.append(QDir::cleanPath(QFileInfo(f).absoluteFilePath()));
    if (!placing.isEmpty())
        placing.move(0, placing.size() - 1);
    // Old files step aside first, which frees the names for the new ones. With "SKLAD.PX" and
    // "SKLAD.DB" replaced from "SKLAD_t0" the order is: SKLAD.PX aside, SKLAD.DB aside,
    // SKLAD_t0.PX to SKLAD.PX, SKLAD_t0.DB to SKLAD.DB.
    QList<std::pair<QString, QString>> moves;
    QStringList drop;
    for (const QString &f : old) {
        // Clears an aside file remaining from earlier, which would occupy the name this rename
        // needs. Finding none is the normal case, so the result is not looked at.
        QFile::remove(f + kAside);
        moves.append({f, f + kAside});
        drop.append(f + kAside);
    }
    for (const QString &f : placing)
        moves.append({f, info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + QFileInfo(f).suffix())});
    // The new files stand whole on the disk before they take the names.
    for (const QString &f : placing)
        WriteJournal::putOnDisk(f);
    const qsizetype made = m_journal->rename(moves);
    // `made` counts the renames that succeeded, so moves[made] is the one that failed. The journal
    // is rolled back and released before the throw, which leaves the destructor nothing to undo.
    if (made < moves.size()) {
        m_journal->rollback();
        m_journal.reset();
        cannotReplace(m_mainPath, moves[made].first);
    }
    m_journal->commit(drop);
    m_journal.reset();
}

void recoverReplacedTable(const QString &mainPath)
{
    const QString journal = journalOf(mainPath);
    // With no journal this costs a few existence tests, and a folder search just when the main
    // file is missing as well.
    if (QFileInfo::exists(journal))
        WriteJournal::recover(journal);
}

} // namespace bde
