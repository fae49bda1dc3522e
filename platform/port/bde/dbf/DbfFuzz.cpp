#include "platform/port/bde/dbf/DbfFuzz.h"

#include "platform/port/bde/dbf/DbfBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace bde::dbf {
namespace {

void attempt(const std::function<void()> &action)
{
    try {
        action();
    } catch (const BdeError &) {
    }
}

// Reads every row, then has the writer cope with whatever the reader took:
// the first row written back, a row added, the first row deleted.
void readAndWrite(const QString &path)
{
    auto table = DbfBackend::open(path, OpenOptions{false, false, {}});
    Row first;
    for (int i = 0; i < table->rowCount(); ++i) {
        attempt([&] {
            const Row row = table->readRow(i);
            if (first.isEmpty())
                first = row;
        });
    }
    table->takeNotices();
    attempt([&] { table->attachIndex(companionPath(path, QStringLiteral(".NDX"))); });
    if (!first.isEmpty()) {
        attempt([&] { table->updateRow(0, first); });
        attempt([&] { table->insertRow(first); });
        attempt([&] { table->deleteRow(0); });
    }
    attempt([&] { table->insertRow(Row(table->schema().fields.size())); });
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
    // The first bytes as the content of a .cpg file.
    try {
        parseTable(bytes, name, kDefaultCodePage,
                   bytes.first(std::min<qsizetype>(bytes.size(), 24)).toByteArray());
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

    // The same bytes as a table on disk with itself as memo file and index.
    static QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    const QString path = dir.filePath(QStringLiteral("FUZZ.DBF"));
    for (const QString &file :
         {path, dir.filePath(QStringLiteral("FUZZ.DBT")), dir.filePath(QStringLiteral("FUZZ.NDX"))}) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(bytes.data(), bytes.size());
    }
    try {
        readAndWrite(path);
    } catch (const BdeError &) {
    }
    return 0;
}

} // namespace bde::dbf
