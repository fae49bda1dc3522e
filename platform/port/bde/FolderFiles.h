#pragma once

// The files of a folder in one pass over it, without a file information for
// every entry: a store opens its tables by the hundred, and each opening
// looks for the table's companion files in a folder of hundreds of files.
// QDir::entryList builds a QFileInfo for every entry and sorts them all.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dirent.h>

namespace bde {

// Which entries count, as QDir's filters say it.
enum class FolderFilter {
    Files,        // QDir::Files
    HiddenFiles,  // QDir::Files | QDir::Hidden
    AllButFolders // QDir::Files | QDir::Hidden | QDir::System
};

// The names (unsorted) of the entries of `dir` that `filter` counts and
// `keep` takes. A link counts as what it points to; with AllButFolders a
// dangling link and a special file count too, as QDir::System lists them.
template <typename Keep> QStringList filesInFolder(const QDir &dir, FolderFilter filter, Keep keep)
{
    QStringList out;
    DIR *d = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!d)
        return out;
    while (const dirent *e = ::readdir(d)) {
        const bool dots = e->d_name[1] == '\0' || (e->d_name[1] == '.' && e->d_name[2] == '\0');
        if (e->d_name[0] == '.' && (filter == FolderFilter::Files || dots))
            continue;
        if (e->d_type == DT_DIR)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        if (!keep(name))
            continue;
        bool counts = e->d_type == DT_REG || (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN &&
                                               filter == FolderFilter::AllButFolders);
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            const QFileInfo info(dir.filePath(name));
            counts = info.isFile() || (filter == FolderFilter::AllButFolders && !info.isDir());
        }
        if (counts)
            out << name;
    }
    ::closedir(d);
    return out;
}

} // namespace bde
