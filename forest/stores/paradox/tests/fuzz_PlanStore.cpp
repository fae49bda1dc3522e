/*
 * Splits a fuzz input into a phs.ini and a table, writes them to a new temporary folder and runs
 * the plan-level readers over it one after another. The same table bytes are stored under two
 * names, so one input reaches both table readers.
 */
#include "fuzz_PlanStore.h"

#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/plan/NationalParkRules.h"
#include "forest/stores/paradox/MelDrVyhl.h"
#include "forest/stores/paradox/PhsSettings.h"
#include "forest/stores/paradox/e_ObsahPhsIni.h"

#include "platform/port/bde/TableBackend.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf(kFuzzSeparator);
    // Without a separator the whole input is the ini and no table file is written, which covers a
    // folder lacking them. A separator with nothing behind it gives tables of zero bytes instead.
    const QByteArray ini = cut < 0 ? input : input.left(cut);
    const QByteArray table = cut < 0 ? QByteArray() : input.mid(cut + kFuzzSeparator.size());

    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    auto put = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    put("phs.ini", ini);
    if (cut >= 0) {
        put("MelDRVyhl.DB", table);
        put("ZiduvRSH.DB", table);
    }

    port::ScriptedHost host;
    host.answers = {port::MsgButton::No}; // keep the damaged table where it is
    (void)pluvo::PhsSettings::read(dir.path(), dir.path());
    // These readers are called outside the try below, so an exception from them ends the run as a
    // finding.
    pluvo::TObsahPhsIni print;
    print.NactiZPhsIni(dir.path());
    pluvo::NactiMelDRVyhlDBKdyzJe(dir.path());
    if (cut >= 0) {
        // The national-park rules: a damaged table is refused with the
        // engine's error, never read past its end.
        std::unique_ptr<pluvo::TMujTFDQueryTTable> rules(
            pluvo::TMujTFDQueryTTable::CreateParadoxTable(dir.path(), QStringLiteral("ZiduvRSH.DB")));
        pluvo::TZiduvRSHMN set;
        try {
            set.Nactise(rules.get());
        } catch (const std::exception &) {
        }
    }
    return 0;
}
