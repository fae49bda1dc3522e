/*
 * Feeds arbitrary bytes to the compartment reader as the species table of an otherwise complete
 * store. The template store, with one compartment of 12 species, is written once per process, and
 * its tree is copied into a new temporary folder for each input, so an input does not meet what an
 * earlier one left. The seed is the template's own table, a valid file to start from.
 */
#include "fuzz_CompartmentRead.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/port/bde/TableFiles.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::gen98::testing {

namespace {

// The store every input starts from, made once.
const StoreFolder &templateStore()
{
    static const StoreFolder *store = [] {
        port::ScriptedHost host;
        auto *s = new StoreFolder;
        s->create();
        auto m = s->open();
        auto odd = makeCompartment(1, 3, 1);
        UlozOddeleni_DB98(*odd, *m, BezBarvy1);
        return s;
    }();
    return *store;
}

} // namespace

QByteArray compartmentReadSeed()
{
    QFile f(bde::tablePath(templateStore().source(), QStringLiteral("DREVINA.DB")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int fuzzCompartmentRead(const uint8_t *data, size_t size)
{
    const StoreFolder &base = templateStore();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 0;
    copyTree(base.root(), dir.path());
    const QString source = dir.path() + QStringLiteral("/zdroj");
    {
        // Replaces this one file; the others in the folder stay as copied, so the table may
        // disagree with them.
        QFile f(bde::tablePath(source, QStringLiteral("DREVINA.DB")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    port::ScriptedHost host;
    host.answers = {port::MsgButton::No};
    // Only std::exception counts as a refusal. Anything else thrown, or a crash, ends the process
    // and is what the fuzzer reports.
    try {
        TOvr98 m(dir.path() + QStringLiteral("/prog"));
        m.openSource(source);
        m.TB_LHC.first();
        m.TB_ODD.first();
        Gen98CompartmentReader reader(m, VcetneBarvy1);
        while (auto odd = reader.next())
            (void)odd->DilecMN()->GetCount();
    } catch (const std::exception &) {
        // A table the engine refuses ends the opening or the reading; what
        // matters is that nothing else happens.
    }
    return 0;
}

} // namespace pluvo::gen98::testing

#ifdef VOREM_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return pluvo::gen98::testing::fuzzCompartmentRead(data, size);
}
#endif
