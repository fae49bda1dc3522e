// Replays a plan container's model file and fixed mutations of it (bit
// flips, bytes overwritten, truncations) through the fuzz entry point, so
// that every run drives the container's loading over damaged files under the
// sanitizers. The seed is written by our own writer in the test itself.

#include "fuzz_PlanLists.h"

#include "PlanTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

// The management-set code list of a small plan, as its file holds it.
QByteArray seed()
{
    port::ScriptedHost host;
    TCiselPluvo plan;
    for (const char *number : {"45", "13", "21"}) {
        plan.cisHsMN()->SetNovyPrvek(QString::fromLatin1(number));
        auto *row = ElementAs<TCisHs>(plan.cisHsMN()->AktualniPrvek());
        row->FCISLO_HS = QString::fromLatin1(number);
        row->FOBMYTI = 100;
        row->FOBN_DOBA = 30;
        row->SetJdeDoSestavDTO(number[0] == '2' ? "N" : "A");
    }
    QTemporaryDir dir;
    plan.ulozSeDoZukuCIS(dir.path());
    QFile f(QDir(dir.path()).filePath(QStringLiteral("CisHsPhs19.Zuk")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PlanListsFuzzReplay, SeedAndItsMutations)
{
    EnsurePlanClasses();
    const QByteArray bytes = seed();
    ASSERT_GT(bytes.size(), 100);
    run(bytes);
    quint32 h = 2166136261u;
    for (int i = 0; i < 300; ++i) {
        h = (h ^ quint32(i)) * 16777619u;
        QByteArray m = bytes;
        const int at = int(h % quint32(m.size()));
        switch (i % 3) {
        case 0:
            m[at] = char(m[at] ^ (1 << (h >> 29)));
            break;
        case 1:
            m[at] = char(h >> 8);
            break;
        default:
            m.truncate(at);
            break;
        }
        run(m);
    }
    run(QByteArray());
}
