/*
 * Ties elements to a file name. TFileModel keeps a name and can swap its folder part, without
 * touching the disk. TFileBasedEntity loads its content as soon as the name is set and leaves the
 * outcome as a code in Error, so callers look there after SetFileName instead of catching
 * exceptions.
 */
#include "platform/script/files/e_FileModels.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/script/files/FilePathText.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFileModel, TOwnerEntity, "e_FileModels")

void TFileModel::declareProperties(PropertyTable<TFileModel> &t)
{
    t.add("FileName", &TFileModel::GetFileName, &TFileModel::SetFileName);
    t.add("Path", &TFileModel::GetPath, &TFileModel::SetPath, {tkUnknown, StoredMode::Never});
}

QString TFileModel::GetPath() const
{
    QString path = ExtractFilePath(GetFileName());
    return path.isEmpty() ? path : AddTrailingBackslash(path);
}

void TFileModel::SetPath(const QString &path)
{
    QString folder = path;
    AddTrailingBackslash(folder);
    // Goes through the virtual SetFileName, so an override sees folder changes too. With FileName
    // "a\x.txt", the path "b" gives "b\x.txt".
    SetFileName(folder + ExtractFileName(GetFileName()));
}

PLUVO_DEFINE_CLASS(TFilePathModel, TFileModel, "e_FileModels")

void TFilePathModel::declareProperties(PropertyTable<TFilePathModel> &t)
{
    t.add("Path1", &TFilePathModel::Path1, &TFilePathModel::SetPath1);
}

PLUVO_DEFINE_CLASS(TFileBasedEntity, TOwnerEntity, "e_FileModels")

void TFileBasedEntity::declareProperties(PropertyTable<TFileBasedEntity> &t)
{
    t.add("FileName", &TFileBasedEntity::GetFileName, &TFileBasedEntity::SetFileName);
    t.add("Error", &TFileBasedEntity::Error, &TFileBasedEntity::SetError, {tkUnknown, StoredMode::Never});
}

void TFileBasedEntity::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    // Reset first, so an old code cannot outlive a good load. The name stays set even when loading
    // fails.
    m_error = NoError;
    if (fileName.isEmpty()) {
        m_error = NoFileName;
        return;
    }
    if (!QFileInfo(DiskPath(fileName)).isFile()) {
        m_error = FileMissing;
        return;
    }
    bool loaded = false;
    try {
        loaded = LoadFromFile(fileName);
    } catch (...) {
        loaded = false;
    }
    if (!loaded)
        m_error = LoadFailed;
}

bool TFileBasedEntity::LoadFromFile(const QString &)
{
    return true;
}

bool TFileBasedEntity::SaveToFile(const QString &)
{
    return true;
}

} // namespace pluvo
