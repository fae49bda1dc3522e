/*
 * Lays the raw input down as a journal beside a fresh 12288-byte table and runs recovery on it;
 * nothing checks the outcome, so a run fails only by a crash, a hang or a sanitizer report.
 */
#include "fuzz_WriteJournal.h"

#include "platform/port/bde/paradox/WriteJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder for the whole run: a table file of 3 pages and the journal.
    static QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("T.DB"));
    const QString journal = dir.filePath(QStringLiteral("ULOZENI.JRN"));
    {
        QFile f(table);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(3 * 4096, 't')) != 3 * 4096)
            return 0;
        QFile j(journal);
        if (!j.open(QIODevice::WriteOnly))
            return 0;
        // Both files close at the end of this block, which flushes their buffers before recovery
        // reads them.
        j.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    bde::WriteJournal::recover(journal);
    QFile::remove(journal);
    return 0;
}
