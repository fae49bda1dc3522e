#pragma once

// Script tools over files and folders: delete, copy, rename and test files,
// take names apart, make paths absolute or relative, create folders and
// copy whole folder trees. Each answers a code in Result; a failure is also
// written into the protocol with its reason.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Deletes FileName when it exists: Result empty, or "1" when the file is
// there and could not be deleted.
class TDeleteFile : public TResultTool {
    PLUVO_CLASS(TDeleteFile, TResultTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    QString m_fileName;
};

// Copies FileName to FileName1, to its last byte: Result empty, "1" for a
// missing source, "2" for a source that cannot be read, "3" for a target
// that cannot be written (a target there before is kept then). Files larger
// than ProgressSize (1024 when 0) report progress.
class TCopyFile : public TDeleteFile {
    PLUVO_CLASS(TCopyFile, TDeleteFile)
public:
    QString FileName1() const { return m_fileName1; }
    void SetFileName1(const QString &v) { m_fileName1 = v; }
    int ProgressSize() const { return m_progressSize; }
    void SetProgressSize(int v) { m_progressSize = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    QString m_fileName1;
    int m_progressSize = 0;
};

// Renames (moves) FileName to FileName1: Result empty, "1" for a missing
// file, "2" when the rename failed (a file of the new name is never
// overwritten).
class TRenameFile : public TCopyFile {
    PLUVO_CLASS(TRenameFile, TCopyFile)
public:
    void DoIt() override;
};

// "true" or "false": whether the file FileName exists.
class TFileExists : public TDeleteFile {
    PLUVO_CLASS(TFileExists, TDeleteFile)
public:
    void DoIt() override;
};

// "true" or "false": whether the folder FileName exists.
class TDirectoryExists : public TDeleteFile {
    PLUVO_CLASS(TDirectoryExists, TDeleteFile)
public:
    void DoIt() override;
};

// The folder part of FileName with its trailing separator.
class TExtractFilePath : public TDeleteFile {
    PLUVO_CLASS(TExtractFilePath, TDeleteFile)
public:
    void DoIt() override;
};

// The name part of FileName.
class TExtractFileName : public TDeleteFile {
    PLUVO_CLASS(TExtractFileName, TDeleteFile)
public:
    void DoIt() override;
};

// Path made absolute against RootPath (the program's folder when empty).
class TGetAbsoluteFilePath : public TResultTool {
    PLUVO_CLASS(TGetAbsoluteFilePath, TResultTool)
public:
    QString Path() const { return m_path; }
    void SetPath(const QString &v) { m_path = v; }
    QString RootPath() const { return m_rootPath; }
    void SetRootPath(const QString &v) { m_rootPath = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    QString m_path;
    QString m_rootPath;
};

// Path relative to RootPath (the program's folder when empty) when it lies
// below it; any other Path unchanged.
class TGetRelativeFilePath : public TGetAbsoluteFilePath {
    PLUVO_CLASS(TGetRelativeFilePath, TGetAbsoluteFilePath)
public:
    void DoIt() override;
};

// Creates the folder Directory with its missing parents: "0", or "1".
class TForceDirectories : public TResultTool {
    PLUVO_CLASS(TForceDirectories, TResultTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &v) { m_directory = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_directory;
};

// Copies the folder Directory with everything below it into the folder
// Directory1: "0", "1" for a missing source, "2" for a missing target
// folder, "3" when some file could not be copied (named in the protocol).
class TCopyDirectory : public TResultTool {
    PLUVO_CLASS(TCopyDirectory, TResultTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &v) { m_directory = v; }
    QString Directory1() const { return m_directory1; }
    void SetDirectory1(const QString &v) { m_directory1 = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_directory;
    QString m_directory1;
};

// Writes a protocol line (to the main tool's protocol window).
void ReportToProtocol(TElement *sender, const QString &line);

} // namespace pluvo
