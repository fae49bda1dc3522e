#include "fuzz_Paradox.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    quint32 dbLength = 0;
    std::memcpy(&dbLength, data, 4);
    const QByteArray all(reinterpret_cast<const char *>(data) + 4, qsizetype(size - 4));
    const QByteArray db = all.left(qsizetype(std::min<quint32>(dbLength, quint32(all.size()))));
    const QByteArray mb = all.mid(db.size());

    // One folder for the whole run; every input starts from a clean folder.
    static QTemporaryDir dir;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
    const QString dbPath = dir.filePath(QStringLiteral("FUZZ.DB"));
    if (!writeFile(dbPath, db))
        return 0;
    if (!mb.isEmpty() && !writeFile(dir.filePath(QStringLiteral("FUZZ.MB")), mb))
        return 0;

    try {
        auto table = bde::paradox::openTable(dbPath, bde::OpenOptions{false, false, QStringLiteral("tajne")});
        table->takeNotices();
        bde::Row first;
        for (int i = 0; i < table->rowCount(); ++i) {
            try {
                const bde::Row row = table->readRow(i);
                if (first.isEmpty())
                    first = row;
            } catch (const bde::BdeError &) {
                // A damaged blob of one row; the other rows still read.
            }
        }
        // The writer must cope with whatever the reader accepted.
        const auto attempt = [](const auto &change) {
            try {
                change();
            } catch (const bde::BdeError &) {
            }
        };
        if (!first.isEmpty()) {
            attempt([&] { table->updateRow(0, first); });
            attempt([&] { table->insertRow(first); });
            attempt([&] { table->deleteRow(0); });
        }
        attempt([&] { table->insertRow(bde::Row(table->schema().fields.size())); });
        for (int i = 0; i < table->rowCount(); ++i)
            attempt([&] { table->readRow(i); });
    } catch (const bde::BdeError &) {
        // Refused with a clear error: what a damaged file must get.
    }
    return 0;
}
