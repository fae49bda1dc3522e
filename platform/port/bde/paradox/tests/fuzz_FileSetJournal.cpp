#include "fuzz_FileSetJournal.h"

#include "platform/port/bde/paradox/FileSetJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

int FuzzFileSetJournalRecovery(const uint8_t *data, size_t size)
{
    // One folder for the whole run, with a folder inside it that a journal
    // naming "../" would reach.
    static QTemporaryDir root;
    const QDir dir(root.filePath(QStringLiteral("blok")));
    QDir().mkpath(dir.path());
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (!put(dir.filePath(QStringLiteral("A")), "old A") || !put(dir.filePath(QStringLiteral("~new~A")), "new A") ||
        !put(root.filePath(QStringLiteral("VEN")), "outside"))
        return 0;
    if (!put(dir.filePath(bde::FileSetJournal::journalName(QString())),
             QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    bde::FileSetJournal::recover(dir.path());
    // Whatever the journal says: nothing outside the folder changes, the
    // file is the old one or the new one, and nothing staged is left.
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray a = bytes(dir.filePath(QStringLiteral("A")));
    if (bytes(root.filePath(QStringLiteral("VEN"))) != "outside" || (a != "old A" && a != "new A") ||
        QFile::exists(dir.filePath(QStringLiteral("~new~A"))))
        std::abort();
    return 0;
}

#ifdef VOREM_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzFileSetJournalRecovery(data, size);
}
#endif
