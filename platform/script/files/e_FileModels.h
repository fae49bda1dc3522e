#pragma once

// Elements bound to a file: a model that remembers a file name and its
// folder, and an entity that loads its content from a file when its file
// name is set (subclasses load and save what they hold).

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TFileModel : public TOwnerEntity {
    PLUVO_CLASS(TFileModel, TOwnerEntity)
public:
    virtual QString GetFileName() const { return m_fileName; }
    virtual QString GetPath() const;
    virtual void SetFileName(const QString &fileName) { m_fileName = fileName; }
    // FileName becomes the folder (with a trailing separator) followed by
    // the file-name part of the current FileName.
    virtual void SetPath(const QString &path);

private:
    QString m_fileName;
};

class TFilePathModel : public TFileModel {
    PLUVO_CLASS(TFilePathModel, TFileModel)
public:
    QString Path1() const { return m_path1; }
    void SetPath1(const QString &path) { m_path1 = path; }

private:
    QString m_path1;
};

class TFileBasedEntity : public TOwnerEntity {
    PLUVO_CLASS(TFileBasedEntity, TOwnerEntity)
public:
    // Error codes.
    enum : int { NoError = 0, NoFileName = 11, FileMissing = 12, LoadFailed = 13 };

    virtual QString GetFileName() const { return m_fileName; }
    // Stores the name and loads the file when it exists: Error 0, or 13
    // when loading failed; 12 for a missing file, 11 for an empty name.
    virtual void SetFileName(const QString &fileName);
    // Load and save the content; nothing to do in this class. A false
    // answer or an exception of LoadFromFile counts as a failed load.
    virtual bool LoadFromFile(const QString &fileName);
    virtual bool SaveToFile(const QString &fileName);

    int Error() const { return m_error; }
    void SetError(int error) { m_error = error; }

private:
    QString m_fileName;
    int m_error = NoError;
};

} // namespace pluvo
