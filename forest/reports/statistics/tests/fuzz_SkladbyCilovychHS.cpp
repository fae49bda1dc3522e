/*
 * Writes the fuzz input to a file in a temporary folder, runs dopocitejDreviny over that folder
 * and aborts if a run that answered an error left other bytes behind.
 */
#include "fuzz_SkladbyCilovychHS.h"

#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/e_CiloveHS.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

using namespace pluvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        InitStatisticsModule();
        return true;
    }();
    (void)registered;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cilHSDrev.db"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // The inner scope closes the file, so every byte is on disk before the table is read.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(bytes);
    }
    TPlochyCilHSDrevMN set;
    set.SetProvadetVypocet(true);
    for (const char *kod : {"01", "45"}) {
        auto *row = set.radekTypu<TPlochyCilHSDrev>(QString::fromLatin1(kod));
        row->nCilHS = QString::fromLatin1(kod);
        row->nPlocha = 2.5;
    }
    const bool chyba = set.dopocitejDreviny(dir.path()).has_value();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    // A run without an error is not compared, so only a failed one is held to the original bytes.
    if (chyba && f.readAll() != bytes)
        std::abort(); // a table that could not be read was changed
    return 0;
}
