#include "platform/exchange/topol/TopolBlockSave.h"

#include "platform/core/text/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace pluvo::topol {

namespace {

// The saves running in this program, by folder.
struct Running {
    QString key;
    BlockSave *save;
};
std::vector<Running> &running()
{
    static std::vector<Running> saves;
    return saves;
}

} // namespace

QString BlockFolderKey(const QString &blockFolder)
{
    QString path = DiskPath(blockFolder);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QDir::cleanPath(QDir(path).absolutePath());
}

BlockSave::BlockSave(const QString &blockFolder) : m_key(BlockFolderKey(blockFolder)), m_files(m_key)
{
    running().push_back({m_key, this});
}

BlockSave::~BlockSave()
{
    auto &saves = running();
    for (auto it = saves.begin(); it != saves.end(); ++it)
        if (it->save == this) {
            saves.erase(it);
            break;
        }
}

BlockSave *BlockSave::Of(const QString &blockFolder)
{
    if (running().empty())
        return nullptr;
    // An export asks with the same folder at every object: its key (a look
    // at the disk for the letter case) is made once.
    thread_local QString lastFolder, lastKey;
    if (blockFolder != lastFolder || lastKey.isEmpty()) {
        lastKey = BlockFolderKey(blockFolder);
        lastFolder = blockFolder;
    }
    const QString &key = lastKey;
    for (auto it = running().rbegin(); it != running().rend(); ++it)
        if (it->key == key)
            return it->save;
    return nullptr;
}

bool BlockSave::Commit()
{
    return m_files.Commit();
}

void RecoverBlock(const QString &blockFolder)
{
    if (BlockSave::Of(blockFolder))
        return;
    bde::FileSetJournal::recover(BlockFolderKey(blockFolder));
}

bool WriteBlockFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (BlockSave *save = BlockSave::Of(info.absolutePath())) {
        if (save->Files().Write(info.absoluteFilePath(), bytes))
            return true;
        if (error)
            *error = save->Error();
        return false;
    }
    // A file of its own: replaced in one step through the block's journal,
    // its failure said in Czech.
    bde::FileSetJournal save(BlockFolderKey(info.absolutePath()));
    if (save.Write(info.absoluteFilePath(), bytes) && save.Commit())
        return true;
    if (error)
        *error = save.Error();
    return false;
}

} // namespace pluvo::topol
