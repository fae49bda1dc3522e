/*
 * Script tools that delete, copy, rename and test files, split and convert paths, and create or
 * copy folders. A path is kept as the script wrote it for messages and name handling, and goes
 * through DiskPath before it reaches the file system. The outcome is a short text in Result, while
 * reasons for failures go to the protocol through ReportToProtocol. Several tools inherit only the
 * properties of TDeleteFile or TCopyFile and call TTool::DoIt directly, so the parent's file
 * operation does not run. TCopyDirectory reads the source tree first and then copies file by file
 * with one TCopyFile, whose work is done by copyFile.
 */
#include "platform/script/tools/t_FileTools.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/files/FilePathText.h"
#include "platform/script/files/FolderEntries.h"
#include "platform/script/files/e_FileElements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace pluvo {

using script::parameterAt;

// The line is posted as a message from the sender, and a null sender drops it, so callers need no
// test of their own.
void ReportToProtocol(TElement *sender, const QString &line)
{
    if (sender)
        sender->PostTextMsg(tm_AddToProtocol, line);
}

namespace {

// The size of the blocks a copy reads and writes; messages run between them.
constexpr qint64 kCopyBlock = 64 * 1024;

// Must be called right after the C library call that failed, since a later call may change errno.
// The text of strerror is in the local 8-bit encoding, hence the conversion.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies a file to its last byte, through a temporary file beside the
// target that replaces the target only when the whole copy is written.
// Answers the tool's code ("" for success).
QString copyFile(TTool &tool, const QString &fromText, const QString &toText, int progressSize)
{
    // The disk form is used for access only; the messages below name the file as the script wrote
    // it.
    const QString from = DiskPath(fromText);
    // A folder counts as a missing source too. This code is answered without a line in the
    // protocol.
    if (!QFileInfo(from).isFile())
        return QStringLiteral("1");
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        ReportToProtocol(&tool,
                         QStringLiteral("Soubor %1 nelze číst: %2").arg(fromText, source.errorString()));
        return QStringLiteral("2");
    }
    // The copy is renamed over the target: a device, a FIFO or a file with
    // further hard links would be replaced instead of written.
    if (const QString refusal = ReplacementRefusal(DiskPath(toText)); !refusal.isEmpty()) {
        ReportToProtocol(&tool, QStringLiteral("Soubor %1 nelze přepsat: %2").arg(toText, refusal));
        return QStringLiteral("3");
    }
    QSaveFile target(DiskPath(toText));
    // Opening can fail even for a writable target, because the temporary file has to be created in
    // the same folder.
    if (!target.open(QIODevice::WriteOnly)) {
        ReportToProtocol(&tool,
                         QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(toText, target.errorString()));
        return QStringLiteral("3");
    }
    // The size serves only the progress display. The loop below ends at an empty read, so a file
    // that grows meanwhile is still read to its end.
    const qint64 size = source.size();
    // A size equal to the threshold shows no progress: with 0 given, 1024 bytes stay silent and
    // 1025 do not.
    const qint64 threshold = progressSize == 0 ? 1024 : progressSize;
    // Progress counts in steps that an int holds, also for huge files.
    const qint64 unit = size > INT_MAX ? size / INT_MAX + 1 : 1;
    const bool withProgress = size > threshold;
    if (withProgress) {
        tool.StartProgress(QStringLiteral("Copy ") + fromText, 0, int(size / unit));
        tool.SetProgressText(toText);
    }
    QString code;
    QByteArray block;
    qint64 copied = 0;
    for (;;) {
        block = source.read(kCopyBlock);
        if (block.isEmpty()) {
            // An empty block means either the end of the file or a failed read; only the error
            // state tells them apart. Without this test a half-read file would be committed as a
            // complete copy.
            if (source.error() != QFileDevice::NoError) {
                ReportToProtocol(
                    &tool, QStringLiteral("Soubor %1 nelze číst: %2").arg(fromText, source.errorString()));
                code = QStringLiteral("2");
            }
            break;
        }
        ProcessPendingMessages();
        // A short write counts as a failure just like an error, since the rest of the block would
        // be missing from the copy.
        if (target.write(block) != block.size()) {
            ReportToProtocol(&tool,
                             QStringLiteral("Soubor %1 nelze zapsat: %2").arg(toText, target.errorString()));
            code = QStringLiteral("3");
            break;
        }
        copied += block.size();
        if (withProgress)
            tool.SetProgress(int(copied / unit));
        ProcessPendingMessages();
    }
    // Ended before the code is examined, so a failed copy closes its progress as well.
    if (withProgress)
        tool.EndProgress();
    if (!code.isEmpty()) {
        // Discards the temporary file and leaves the file at the target path as it was.
        target.cancelWriting();
        return code;
    }
    // Only this call puts the copy in place. It can still fail after all writes succeeded, for
    // instance when buffered data cannot be flushed or the rename is refused.
    if (!target.commit()) {
        ReportToProtocol(&tool,
                         QStringLiteral("Soubor %1 nelze zapsat: %2").arg(toText, target.errorString()));
        return QStringLiteral("3");
    }
    return QString();
}

} // namespace

// ------------------------------------------------------------- TDeleteFile

PLUVO_DEFINE_CLASS(TDeleteFile, TResultTool, "t_FileTools")

void TDeleteFile::declareProperties(PropertyTable<TDeleteFile> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString TDeleteFile::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "FileName");
}

void TDeleteFile::DoIt()
{
    TTool::DoIt();
    const QString path = DiskPath(m_fileName);
    // An empty name, a missing file and a folder all count as nothing to delete. The isFile test
    // matters, since remove can also delete an empty folder on POSIX systems.
    if (m_fileName.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The C function is used because it leaves its reason in errno, where systemError picks it up.
    if (std::remove(QFile::encodeName(path).constData()) != 0) {
        ReportToProtocol(this, QStringLiteral("Soubor %1 nelze smazat: %2").arg(m_fileName, systemError()));
        SetResult(QStringLiteral("1"));
    }
}

// --------------------------------------------------------------- TCopyFile

PLUVO_DEFINE_CLASS(TCopyFile, TDeleteFile, "t_FileTools")

void TCopyFile::declareProperties(PropertyTable<TCopyFile> &t)
{
    // FileName, the source, is declared by TDeleteFile; only the target and the progress limit are
    // added here.
    t.add("FileName1", &Self::FileName1, &Self::SetFileName1);
    t.add("ProgressSize", &Self::ProgressSize, &Self::SetProgressSize);
}

QString TCopyFile::NumberToPropertyName(int number)
{
    return parameterAt(number, {"FileName", "FileName1", "ProgressSize"});
}

void TCopyFile::DoIt()
{
    // Not TDeleteFile::DoIt, which would delete the source before it is copied.
    TTool::DoIt();
    // Messages run during the copy, so Result is emptied first and does not show the code of an
    // earlier run meanwhile.
    SetResult(QString());
    SetResult(copyFile(*this, m_fileName, m_fileName1, m_progressSize));
}

// ------------------------------------------------------------- TRenameFile

PLUVO_DEFINE_CLASS_NOPROPS(TRenameFile, TCopyFile, "t_FileTools")

void TRenameFile::DoIt()
{
    // Passes over TCopyFile::DoIt, so no data is copied here; the rename below does the whole
    // work.
    TTool::DoIt();
    SetResult(QString());
    const QString from = DiskPath(m_fileName);
    // Tests for existence only, not for a file, so a folder can be renamed as well.
    if (m_fileName.isEmpty() || !QFileInfo::exists(from)) {
        SetResult(QStringLiteral("1"));
        return;
    }
    const QString to = DiskPath(m_fileName1);
    // Stays empty only if the rename was carried out. The tests before it are needed because
    // rename replaces an existing file without asking on POSIX systems.
    QString why;
    // The file of the new name is kept, as the rename of Windows keeps it;
    // only a change of letter case may name the same file.
    if (m_fileName1.isEmpty())
        why = QStringLiteral("chybí nové jméno");
    else if (QFileInfo::exists(to) &&
             QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath())
        why = QStringLiteral("soubor %1 už existuje").arg(m_fileName1);
    else if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        why = systemError();
    if (why.isEmpty())
        return;
    ReportToProtocol(
        this, QStringLiteral("Soubor %1 nelze přejmenovat na %2: %3").arg(m_fileName, m_fileName1, why));
    SetResult(QStringLiteral("2"));
}

// ------------------------------------------------------ tests and name parts

PLUVO_DEFINE_CLASS_NOPROPS(TFileExists, TDeleteFile, "t_FileTools")

void TFileExists::DoIt()
{
    // Only FileName is wanted from TDeleteFile; calling its DoIt here would delete the file being
    // tested.
    TTool::DoIt();
    const bool exists = !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isFile();
    SetResult(exists ? QStringLiteral("true") : QStringLiteral("false"));
}

PLUVO_DEFINE_CLASS_NOPROPS(TDirectoryExists, TDeleteFile, "t_FileTools")

void TDirectoryExists::DoIt()
{
    TTool::DoIt();
    // The counterpart of TFileExists: a plain file of this name answers "false".
    const bool exists = !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isDir();
    SetResult(exists ? QStringLiteral("true") : QStringLiteral("false"));
}

PLUVO_DEFINE_CLASS_NOPROPS(TExtractFilePath, TDeleteFile, "t_FileTools")

void TExtractFilePath::DoIt()
{
    TTool::DoIt();
    // The path is taken apart as the script wrote it, without DiskPath.
    SetResult(ExtractFilePath(m_fileName));
}

PLUVO_DEFINE_CLASS_NOPROPS(TExtractFileName, TDeleteFile, "t_FileTools")

void TExtractFileName::DoIt()
{
    TTool::DoIt();
    SetResult(ExtractFileName(m_fileName));
}

// ------------------------------------------------ absolute and relative paths

PLUVO_DEFINE_CLASS(TGetAbsoluteFilePath, TResultTool, "t_FileTools")

void TGetAbsoluteFilePath::declareProperties(PropertyTable<TGetAbsoluteFilePath> &t)
{
    t.add("Path", &Self::Path, &Self::SetPath);
    t.add("RootPath", &Self::RootPath, &Self::SetRootPath);
}

QString TGetAbsoluteFilePath::NumberToPropertyName(int number)
{
    return parameterAt(number, {"Path", "RootPath"});
}

void TGetAbsoluteFilePath::DoIt()
{
    TTool::DoIt();
    // The root comes first here, although Path is the first script parameter. Both are texts, so
    // the compiler would not notice a swap.
    SetResult(ExpandPathFrom(m_rootPath, m_path));
}

PLUVO_DEFINE_CLASS_NOPROPS(TGetRelativeFilePath, TGetAbsoluteFilePath, "t_FileTools")

namespace {

// Separators compared as one, letters without regard to case.
QString comparable(const QString &path)
{
    // For comparing only: the result shown to the script is cut from the original path, which
    // keeps its letters and separators.
    QString out = path.toUpper();
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

} // namespace

void TGetRelativeFilePath::DoIt()
{
    TTool::DoIt();
    // A relative path stays as it is.
    if (IsRelativePath(m_path)) {
        SetResult(m_path);
        return;
    }
    QString root = m_rootPath.isEmpty() ? ProgramFolder() : m_rootPath;
    // The closing separator makes the match end at a whole folder name; without it the root
    // C:\Data would also match C:\Database.
    AddTrailingBackslash(root);
    if (comparable(m_path).startsWith(comparable(root)))
        SetResult(m_path.mid(root.size()));
    else
        SetResult(m_path);
}

// ------------------------------------------------------- TForceDirectories

PLUVO_DEFINE_CLASS(TForceDirectories, TResultTool, "t_FileTools")

void TForceDirectories::declareProperties(PropertyTable<TForceDirectories> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
}

QString TForceDirectories::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "Directory");
}

void TForceDirectories::DoIt()
{
    TTool::DoIt();
    // mkpath also succeeds when the folder is already there, so an existing folder answers "0".
    const bool made = !m_directory.isEmpty() && QDir().mkpath(DiskPath(m_directory));
    SetResult(made ? QStringLiteral("0") : QStringLiteral("1"));
}

// ---------------------------------------------------------- TCopyDirectory

PLUVO_DEFINE_CLASS(TCopyDirectory, TResultTool, "t_FileTools")

void TCopyDirectory::declareProperties(PropertyTable<TCopyDirectory> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("Directory1", &Self::Directory1, &Self::SetDirectory1);
}

QString TCopyDirectory::NumberToPropertyName(int number)
{
    return parameterAt(number, {"Directory", "Directory1"});
}

namespace {

// Copies one folder level into target + the folder's name, then recurses;
// counts the files that could not be copied.
int copyLevel(TResultTool &tool, TCopyFile &copier, TDirectoryElement &folder, const QString &target,
              int &progress)
{
    // The folder itself is recreated below the target: copying C:\Data\Photos to D:\Backup fills
    // D:\Backup\Photos\.
    QString into = target + folder.GetName();
    AddTrailingBackslash(into);
    if (!QDir().mkpath(DiskPath(into))) {
        ReportToProtocol(&tool, QStringLiteral("Složku %1 nelze vytvořit").arg(into));
        // Everything below is given up and counted as failed; the added 1 stands for the folder
        // itself, so even an empty one is reported.
        return folder.WholeCount() + 1;
    }
    int failures = 0;
    // Walks over a copy of the list, because copying runs pending messages, and a change of the
    // children would upset a loop over the list itself.
    for (TElement *child : std::vector<TElement *>(folder.Children())) {
        auto *file = dynamic_cast<TFileElement *>(child);
        if (!file)
            continue;
        // Counted by reference through the recursion, so the progress goes on across levels
        // instead of restarting in each folder.
        tool.SetProgress(++progress);
        tool.SetProgressText(file->GetName());
        // Folders are sorted out before the file copy, which would reject them with code "1".
        if (auto *sub = dynamic_cast<TDirectoryElement *>(file)) {
            failures += copyLevel(tool, copier, *sub, into, progress);
            continue;
        }
        copier.SetFileName(file->FileName());
        copier.SetFileName1(into + file->GetName());
        copier.DoIt();
        // An empty Result is the copier's success. A failed file is counted and the loop goes on
        // with the rest.
        if (!copier.Result().isEmpty())
            ++failures;
    }
    return failures;
}

} // namespace

void TCopyDirectory::DoIt()
{
    TTool::DoIt();
    SetResult(QStringLiteral("0"));
    QString source = m_directory;
    // The folder's own name is the last part of its path, also when the
    // path ends with a separator.
    while (source.size() > 1 && (source.endsWith(QLatin1Char('\\')) || source.endsWith(QLatin1Char('/'))))
        source.chop(1);
    if (source.isEmpty() || !QFileInfo(DiskPath(source)).isDir()) {
        SetResult(QStringLiteral("1"));
        return;
    }
    // The target folder must exist already; only the source's own folder and those below it are
    // created.
    if (m_directory1.isEmpty() || !QFileInfo(DiskPath(m_directory1)).isDir()) {
        SetResult(QStringLiteral("2"));
        return;
    }
    QString target = m_directory1;
    AddTrailingBackslash(target);
    // The maximum is still unknown and is set once the tree has been read and counted.
    StartProgress(QStringLiteral("copy Dir ") + m_directory + QStringLiteral(" to ") + target, 0, 0);
    SetProgressText(QStringLiteral("Čtení složky ..."));
    TDirectoryElement folder;
    folder.ReadFolder(source);
    SetMaxProgress(folder.WholeCount());
    // One copier serves all files. Its DoIt empties Result at the start, so a failure does not
    // carry over to the next file.
    TCopyFile copier;
    // The copier is a separate tool, so the setting has to be handed on for its own progress to
    // follow this tool's.
    copier.SetNoProgress(NoProgress());
    copier.SetProgressSize(500000);
    int progress = 0;
    int failures = copyLevel(*this, copier, folder, target, progress);
    EndProgress();
    // What lies below the depth guard was not read and so not copied.
    if (!folder.TooDeepFolder().isEmpty()) {
        ReportToProtocol(this, FolderTooDeepText(folder.TooDeepFolder()));
        ++failures;
    }
    // The number of failures is reduced to one code, which does not undo the files already copied.
    if (failures > 0)
        SetResult(QStringLiteral("3"));
}

} // namespace pluvo
