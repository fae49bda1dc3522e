// Replays the set-file seeds and fixed mutations of each (bit flips, bytes
// overwritten, truncations) through the fuzz entry point, so that every run
// drives the reader over damaged files under the sanitizers. The seeds are
// set files written by our own writer: a small unit with its hierarchy and
// colours, and a set of grid column definitions.

#include "fuzz_SouboryMnozin.h"

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so both callers assert
// on the size before using the bytes; a missing seed then fails by name instead of passing as an
// empty input.
QByteArray readSeed(const QString &name)
{
    QFile f(QStringLiteral(FOREST_FUZZ_CORPUS_DIR) + QLatin1Char('/') + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The entry point's result is dropped: an input passes if the call returns at all, whether or not
// the reader accepted the bytes.
void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

const char *kSeeds[] = {"unit.zuk", "columns.zuk"};

} // namespace

TEST(SouboryMnozinFuzzReplay, SeedsAreSetFilesThatReadBack)
{
    EnsureForestClasses();
    port::ScriptedHost host;
    for (const char *seed : kSeeds) {
        const QByteArray bytes = readSeed(QString::fromLatin1(seed));
        ASSERT_GT(bytes.size(), 100) << seed;
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(seed));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes Qt's write buffer; the reader opens the file by its path and could
        // otherwise find it short.
        f.close();
        std::unique_ptr<TElement> read(NactiElementZeSouboru(path, true));
        // The two seeds have different root classes, a unit set and a column set, and both must
        // come back as this common base. A null result from the reader fails here too, since
        // dynamic_cast of null is null.
        ASSERT_NE(dynamic_cast<TLesniMnozina *>(read.get()), nullptr) << seed;
    }
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST(SouboryMnozinFuzzReplay, DamagedSeedsNeitherCrashNorLeak)
{
    port::ScriptedHost host; // the reader's messages go nowhere
    for (const char *seed : kSeeds) {
        const QByteArray bytes = readSeed(QString::fromLatin1(seed));
        ASSERT_FALSE(bytes.isEmpty()) << seed;
        run(bytes);
        // For a seed of 900 bytes the cuts keep 0, 3, 4, 17, 40, 300, 450 and 899 bytes. The last
        // one needs the non-empty check above, or its length would be -1.
        for (int cut : {0, 3, 4, 17, 40, int(bytes.size() / 3), int(bytes.size() / 2), int(bytes.size()) - 1})
            run(bytes.left(cut));
        // Bounds the work on long seeds: 900 bytes give a step of 3, so 300 offsets and 600 runs.
        // Below 300 bytes the division gives 0, and without the lower limit of 1 the loop would
        // never advance.
        const int step = std::max(1, int(bytes.size() / 300));
        for (int at = 0; at < bytes.size(); at += step) {
            // A fresh copy for each mutation, so that an input carries exactly one damaged byte
            // and damage does not pile up from offset to offset.
            QByteArray flipped = bytes;
            // The bit follows from the offset: with a step of 3, offsets 0, 3, 6 and 9 flip bits
            // 0, 3, 6 and 1.
            flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
            run(flipped);
            QByteArray overwritten = bytes;
            overwritten[at] = char(0xFF);
            run(overwritten);
        }
    }
}

// Writes the seeds again (run with --gtest_also_run_disabled_tests).
TEST(SouboryMnozinFuzzReplay, DISABLED_WriteSeeds)
{
    EnsureForestClasses();
    const QString folder = QStringLiteral(FOREST_FUZZ_CORPUS_DIR);
    QDir().mkpath(folder);
    {
        TOddeleniMN unit;
        unit.SetNovyPrvek(QStringLiteral("1"));
        // The pattern used all the way down: SetNovyPrvek adds an element and makes it current,
        // and the next line fetches it as the current one to fill it in.
        auto *compartment = static_cast<TOddeleni *>(unit.AktualniPrvek());
        compartment->SetODD(1);
        TLHC header;
        header.OddeleniMN()->AddElement(new TOddeleni);
        compartment->DilecMN()->SetNovyPrvek(QStringLiteral("A"));
        TDilec *sub = compartment->Dilec();
        sub->SetDIL(QStringLiteral("A"));
        sub->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
        TPorost *stand = sub->Porost();
        stand->SetPOR(QStringLiteral("1"));
        stand->VlastnostiMNCreate();
        stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1a"));
        TPorostniSkupina *group = stand->PorostniSkupina();
        group->SetPSK(QStringLiteral("1a"));
        group->EVL_KODmn()->SetNovyPrvek(QStringLiteral("5"));
        group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
        TEtaz *storey = group->Etaz();
        storey->SetETAZ(QStringLiteral("1"));
        for (const char *code : {"SM", "BK"}) {
            storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
            TDrevina *species = storey->Drevina();
            species->SetDR_ZKR(QString::fromLatin1(code));
            species->FZAST = 50;
            // The list has to exist before the colour is set; SetBarva on an element without one
            // does nothing, and the seed would lack the colour.
            species->VlastnostiMNCreate();
            species->SetBarva(QStringLiteral("ZAST"), clAqua);
            species->PoskozeniMN()->SetNovyPrvek(QStringLiteral("3"));
        }
        stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
        stand->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("10"));
        stand->SetPuvodni_oznaceni(QStringLiteral("1"));
        stand->PresunDoSmazKategorie1(static_cast<TKategorie1 *>(stand->Kategorie1Mn()->AktualniPrvek()));
        // A failed assertion leaves the whole test, so the column seed below is then not
        // rewritten.
        ASSERT_TRUE(UlozDoSouboruSeZalohami(&unit, folder + QStringLiteral("/unit.zuk"), 0));
    }
    {
        // The caller owns the returned set, which gets its columns from the data properties of the
        // class passed in.
        std::unique_ptr<TVlastnostiSloupcuMN> columns(
            TVlastnostiSloupcuMN::CreatePodle(TEtaz::staticClass()));
        columns->SetKontrolovatSdileni(true);
        ASSERT_TRUE(UlozDoSouboruSeZalohami(columns.get(), folder + QStringLiteral("/columns.zuk"), 0));
    }
}
