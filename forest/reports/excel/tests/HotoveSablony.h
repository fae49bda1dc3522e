#pragma once

// The templates of the summary workbooks for the tests that fill them:
// written once per test run into the run's cache (a process run alone
// writes them once for itself) and copied into a test's program folder.
// Writing them packs every workbook anew, which under the sanitizers costs
// seconds, more than most tests' own work.

#include "forest/reports/excel/SablonySestav.h"
#include "platform/core/testing/RunCache.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace pluvo::test {

// The folder holding every template.
inline QString HotoveSablonySestav()
{
    static const QString folder = FolderMadeOncePerRunOrProcess(QStringLiteral("sablony-sestav"),
                                                                [](const QString &f) { ZapisSablonySestav(f); });
    return folder;
}

// Copies every template into the folder `cil` (made when missing); the
// name of the first template that could not be copied, empty when all were.
inline QString ZkopirujSablonySestav(const QString &cil)
{
    const QDir zdroj(HotoveSablonySestav());
    const QDir kam(cil);
    if (!kam.mkpath(QStringLiteral(".")))
        return cil;
    for (const QString &soubor : zdroj.entryList(QDir::Files)) {
        QFile::remove(kam.filePath(soubor));
        if (!QFile::copy(zdroj.filePath(soubor), kam.filePath(soubor)))
            return soubor;
    }
    return {};
}

} // namespace pluvo::test
