#include "platform/port/bde/dbf/DbfFuzz.h"

#include "platform/port/bde/dbf/DbfBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bde::dbf {
namespace {

void readEverything(const QString &path)
{
    auto table = DbfBackend::open(path, OpenOptions{true, false, {}});
    for (int i = 0; i < table->rowCount(); ++i) {
        try {
            table->readRow(i);
        } catch (const BdeError &) {
            // A damaged memo fails its row only.
        }
    }
}

} // namespace

int fuzzDbfInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("FUZZ.DBF");
    try {
        parseTable(bytes, name);
    } catch (const BdeError &) {
    }
    for (MemoLayout layout : {MemoLayout::DBase3, MemoLayout::DBase4}) {
        for (quint32 block : {1u, 2u, 7u}) {
            try {
                MemoFile::readFrom(bytes, layout, block, name);
            } catch (const BdeError &) {
            }
        }
    }
    try {
        NdxIndex::readEntries(bytes, name);
    } catch (const BdeError &) {
    }
    try {
        MdxIndex::parseTags(bytes, name);
    } catch (const BdeError &) {
    }

    // The same bytes as a table on disk with itself as memo file.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString path = dir.filePath(QStringLiteral("FUZZ.DBF"));
    for (const QString &file : {path, dir.filePath(QStringLiteral("FUZZ.DBT"))}) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(bytes.data(), bytes.size());
    }
    try {
        readEverything(path);
    } catch (const BdeError &) {
    }
    return 0;
}

} // namespace bde::dbf
