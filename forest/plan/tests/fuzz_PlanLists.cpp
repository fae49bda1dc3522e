/*
 * Writes the input bytes to the management-set list's file, loads a plan container from that
 * directory and queries whatever rows came out of it.
 */
#include "fuzz_PlanLists.h"

#include "PlanTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pluvo::test::EnsurePlanClasses();
    static QTemporaryDir dir;
    static port::ScriptedHost host; // messages about damaged files are answered here
    const QString path = QDir(dir.path()).filePath(QStringLiteral("CisHsPhs19.Zuk"));
    // A companion file is read in preference to the plain one, so a leftover would hide this
    // input.
    QFile::remove(pluvo::CestaSouputnika(path));
    {
        // The block closes the file, and so flushes it, before the loader opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    pluvo::TCiselPluvo plan;
    plan.nactiSeZZuku(dir.path(), false);
    // Whatever was read answers what the plan asks of its management sets.
    plan.zasahDlePHS(QStringLiteral("45"), 75);
    if (pluvo::TCisHsMN *codes = plan.cisHsMN()) {
        codes->HScoNejdouDoSestavDTO();
        for (pluvo::TElement *e : codes->Children())
            if (auto *row = pluvo::ElementAs<pluvo::TCisHs>(e))
                row->zasahDlePHS(row->POC_OBNOVY());
    }
    // The host is static; without this its messages would pile up over the runs.
    host.clear();
    return 0;
}
