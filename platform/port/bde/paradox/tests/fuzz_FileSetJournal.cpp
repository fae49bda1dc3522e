#include "fuzz_FileSetJournal.h"

#include "platform/port/bde/paradox/FileSetJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
    if (!put(dir.filePath(QStringLiteral("~new~.jrn")),
             QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    bde::FileSetJournal::recover(dir.path());
    return 0;
}

#ifdef VOREM_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FuzzFileSetJournalRecovery(data, size);
}
#endif
