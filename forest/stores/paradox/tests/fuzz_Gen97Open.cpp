// The fuzz entry point of opening a generation-97 folder: the first byte
// chooses a table of a store with two compartments, the rest replaces that
// table's file. The store either opens and every compartment loads, or
// the opening fails with the engine's Czech message naming the file.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/bde/Database.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr const char *kDamaged97[] = {"ODDELENI.DB", "DILEC.DB", "POROST.DB", "PS.DB",      "ETAZ.DB",
                                      "DREVINA.DB",  "NAVRH.DB", "BEZLESI.DB", "JINE_POZ.DB", "LHC.DB"};
constexpr int kMaxCompartments97 = 50;

// The store every input starts from, written once.
const pluvo::gen97::testing::Store97 &baseStore97()
{
    static const auto *store = [] {
        port::ScriptedHost host;
        auto *s = new pluvo::gen97::testing::Store97;
        s->addCompartment(1);
        s->addCompartment(2);
        return s;
    }();
    return *store;
}

void copyFolder97(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files))
        QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    if (size < 1)
        return 0;
    const auto &base = baseStore97();
    port::ScriptedHost host;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("zdroj"));
    copyFolder97(base.source(), source);
    // The plan-level tables are only read: the base store's folder serves.
    QFile::link(QDir(base.root()).filePath(QStringLiteral("PHS")), dir.filePath(QStringLiteral("PHS")));
    const QString file = QString::fromLatin1(kDamaged97[data[0] % std::size(kDamaged97)]);
    pluvo::test::WriteFuzzInput(QDir(source).filePath(file), data + 1, size - 1);
    try {
        pluvo::TOvr m(base.program());
        m.openSource(source);
        int n = 0;
        for (m.TB_ODD.first(); !m.TB_ODD.eof() && n < kMaxCompartments97; m.TB_ODD.next(), ++n)
            (void)pluvo::NactiOddeleni_db(m);
        (void)pluvo::NactiOddeleniDleCisla_db(QStringLiteral("2"), m);
    } catch (const bde::BdeError &e) {
        FuzzCheck(!e.message().isEmpty(), "an engine error has a message");
        FuzzCheck(e.message().contains(file, Qt::CaseInsensitive) ||
                      e.fileName().contains(file, Qt::CaseInsensitive),
                  "an engine error names a table");
    }
    return 0;
}
