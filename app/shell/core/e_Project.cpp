/*
 * Registers the project's published properties and works out the values that are not plain fields.
 * DataFileName builds the data file's path from DataDirectory and the element's name, and
 * DataFileExists tests that same path, so renaming the project also changes which data file it
 * points to. The existence tests pass their path through DiskPath, while DataFileName returns the
 * native form.
 */
#include "app/shell/core/e_Project.h"

#include "platform/core/text/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPluvoProject, TOwnerEntity, "Project")
PLUVO_DEFINE_CLASS(TVOZIRUVEProject, TPluvoProject, "Project")

void TPluvoProject::declareProperties(PropertyTable<TPluvoProject> &t)
{
    t.field("Author", &Self::Author);
    t.field("Comment", &Self::Comment);
}

void TVOZIRUVEProject::declareProperties(PropertyTable<TVOZIRUVEProject> &t)
{
    t.field("Year", &Self::Year);
    t.field("ExternalParcelDirectory", &Self::ExternalParcelDirectory);
    t.field("ExternalDataDirectory", &Self::ExternalDataDirectory);
    t.field("ExportParcelDirectory", &Self::ExportParcelDirectory);
    t.field("ExportDataDirectory", &Self::ExportDataDirectory);
    t.readOnly("ExternalDataExists", &Self::ExternalDataExists);
    t.field("DataDirectory", &Self::DataDirectory);
    t.field("SymbolsDirectory", &Self::SymbolsDirectory);
    t.readOnly("DataFileName", &Self::DataFileName);
    t.readOnly("DataFileExists", &Self::DataFileExists);
    // Setting this by name goes through SetModified and so clears LastChangesExported as well,
    // which a plain field would not do.
    t.add("Modified", &Self::Modified, &Self::SetModified).stored(false);
    t.field("LastChangesExported", &Self::LastChangesExported);
}

namespace {

QString withSeparator(const QString &folder)
{
    // An empty folder stays empty: "" with "DET.BLK" must remain the relative "DET.BLK", not
    // become "/DET.BLK" at the root.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

} // namespace

bool TVOZIRUVEProject::ExternalDataExists() const
{
    return QFileInfo(DiskPath(ExpandProgramPath(withSeparator(ExternalDataDirectory) + QStringLiteral("DET.BLK"))))
        .exists();
}

QString TVOZIRUVEProject::DataFileName() const
{
    return NativePath(ExpandProgramPath(withSeparator(DataDirectory) + GetName() + QStringLiteral(".zuk")));
}

bool TVOZIRUVEProject::DataFileExists() const
{
    return QFileInfo(DiskPath(DataFileName())).isFile();
}

void TVOZIRUVEProject::SetModified(bool on)
{
    m_modified = on;
    LastChangesExported = false;
}

QString WithExtension(const QString &file, const QString &extension)
{
    // A dot counts only after the last separator: in "C:\a.b\map" the dot is at 4 and the
    // separator at 6, so nothing is cut and the extension is appended.
    const int slash = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? file.left(dot) : file) + extension;
}

} // namespace pluvo
