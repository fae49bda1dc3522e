// The forest data model at the sizes of real plans:
//  - one typed set of 20,000 stands: inserts by designation, a lookup of
//    every designation and a sort by a text value (target: all of it in at
//    most 0.5 s);
//  - 1,000,000 reads of species values by property name (target: 0.5 s);
//  - 1,000,000 owner-chain lookups from species rows (the code-list facade
//    and the storey, found through the owners and the sets between them);
//  - a unit of 150,000 species rows saved to a set file and read back;
//  - a unit of 3,000 stands, 6,000 groups, 9,000 storeys and 45,000 species
//    rows with a colour list on every level, read back from its set file,
//    beside the same unit without colour lists (target: at most 100 MB held
//    and 0.5 s to read).
// Each benchmark reports the seconds of one round beside its target.

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/sets/SouboryMnozin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/startup/CoreRegistration.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>

using namespace pluvo;

namespace {

void registerClasses()
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
}

QString designationOf(int i)
{
    return QString::number(i * 7919 % 1000003);
}

void BM_TypedSetInsertLookupSort(benchmark::State &state)
{
    registerClasses();
    const int n = int(state.range(0));
    for (auto _ : state) {
        TPorostMN set;
        for (int i = 0; i < n; ++i) {
            set.SetNovyPrvek(designationOf(i));
            static_cast<TPorost *>(set.AktualniPrvek())->FHOS = designationOf(n - i);
        }
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(set.prvekDleJmena(designationOf(i)));
        set.setridPodlePropertyString(QStringLiteral("HOS"), true);
        benchmark::DoNotOptimize(set.GetPocetPrvku());
    }
    state.counters["target_s"] = 0.5;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TypedSetInsertLookupSort)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A unit of `stands` stands, each with one stand group, one storey and five
// species rows, under one compartment of the header.
struct Unit {
    TLHC header;
    std::vector<TDrevina *> species;
    explicit Unit(int stands)
    {
        header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
        TDilec *sub = header.DilecVzdy();
        sub->SetDIL(QStringLiteral("A"));
        for (int p = 0; p < stands; ++p) {
            sub->PorostMN()->SetNovyPrvek(QString::number(p));
            TPorost *stand = sub->Porost();
            stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
            TPorostniSkupina *group = stand->PorostniSkupina();
            group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
            TEtaz *storey = group->Etaz();
            for (const char *code : {"SM", "BO", "BK", "DB", "MD"}) {
                storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
                TDrevina *row = storey->Drevina();
                row->SetDR_ZKR(QString::fromLatin1(code));
                row->FZAST = 20;
                species.push_back(row);
            }
        }
    }
};

void BM_PropertyReadsByName(benchmark::State &state)
{
    registerClasses();
    Unit unit(200);
    const QString names[] = {QStringLiteral("ZAST"), QStringLiteral("DR_ZKR"), QStringLiteral("VYSKA"),
                             QStringLiteral("VYCETNI_ZAKLADNA"), QStringLiteral("CeleOznaceni")};
    const int reads = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < reads; ++i) {
            TDrevina *row = unit.species[size_t(i) % unit.species.size()];
            benchmark::DoNotOptimize(row->GetPropertyStringByName(names[i % 4]));
        }
    }
    state.counters["target_s"] = 0.5;
    state.SetItemsProcessed(state.iterations() * reads);
}
BENCHMARK(BM_PropertyReadsByName)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OwnerChainLookups(benchmark::State &state)
{
    registerClasses();
    Unit unit(200);
    const int lookups = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < lookups; ++i) {
            TDrevina *row = unit.species[size_t(i) % unit.species.size()];
            if (i % 2)
                benchmark::DoNotOptimize(row->GetCiselnik());
            else
                benchmark::DoNotOptimize(row->OwnerEtaz());
        }
    }
    state.SetItemsProcessed(state.iterations() * lookups);
}
BENCHMARK(BM_OwnerChainLookups)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnitSetFileSaveAndRead(benchmark::State &state)
{
    registerClasses();
    Unit unit(30000);
    TOddeleni *compartment = unit.header.Oddeleni();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Celek.zuk"));
    qint64 size = 0;
    for (auto _ : state) {
        UlozDoSouboruSeZalohami(compartment, path, 2);
        std::unique_ptr<TElement> read(NactiElementZeSouboru(path, true));
        benchmark::DoNotOptimize(read.get());
        size = QFileInfo(path).size();
    }
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["species"] = double(unit.species.size());
}
BENCHMARK(BM_UnitSetFileSaveAndRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Bytes the heap hands out now.
double heapInUseMb()
{
    return double(mallinfo2().uordblks) / 1e6;
}

// 3,000 stands of two groups, each group with a storey of five species
// rows and every third group with a second one: 6,000 groups, 9,000
// storeys, 45,000 species rows; with colour lists on every level when asked.
struct ColouredUnit {
    TLHC header;
    explicit ColouredUnit(bool colours)
    {
        header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
        TDilec *sub = header.DilecVzdy();
        sub->SetDIL(QStringLiteral("A"));
        int groups = 0;
        for (int p = 0; p < 3000; ++p) {
            sub->PorostMN()->SetNovyPrvek(QString::number(p));
            TPorost *stand = sub->Porost();
            if (colours)
                stand->VlastnostiMNCreate();
            for (int g = 1; g <= 2; ++g, ++groups) {
                stand->PorostniSkupinaMN()->SetNovyPrvek(QString::number(g));
                TPorostniSkupina *group = stand->PorostniSkupina();
                if (colours)
                    group->VlastnostiMNCreate();
                const int storeys = groups % 2 == 0 ? 2 : 1;
                for (int e = 1; e <= storeys; ++e) {
                    group->EtazMN()->SetNovyPrvek(QString::number(e));
                    TEtaz *storey = group->Etaz();
                    if (colours) {
                        storey->VlastnostiMNCreate();
                        storey->SetBarva(QStringLiteral("ETAZ"), clAqua);
                    }
                    for (const char *code : {"SM", "BO", "BK", "DB", "MD"}) {
                        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
                        TDrevina *row = storey->Drevina();
                        row->SetDR_ZKR(QString::fromLatin1(code));
                        row->FZAST = 20;
                        if (colours) {
                            row->VlastnostiMNCreate();
                            row->SetBarva(QStringLiteral("ZAST"), clFuchsia);
                        }
                    }
                }
            }
        }
    }
};

// Reads the unit back from its set file; the time is the reading, the
// counters the heap the unit read back holds.
void BM_ColouredUnitRead(benchmark::State &state)
{
    registerClasses();
    const bool colours = state.range(0) != 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Barvy.zuk"));
    {
        ColouredUnit unit(colours);
        UlozDoSouboruSeZalohami(unit.header.Oddeleni(), path, 0);
    }
    malloc_trim(0);
    double heldMb = 0;
    int elements = 0;
    int entryElements = 0;
    for (auto _ : state) {
        const double before = heapInUseMb();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TElement> read(NactiElementZeSouboru(path, true));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        heldMb = heapInUseMb() - before;
        if (!read) {
            state.SkipWithError("the unit was not read back");
            return;
        }
        entryElements = TVlastnosti::Zivych();
        if (auto *entity = dynamic_cast<TEntity *>(read.get()))
            elements = entity->WholeCount() + 1; // entries kept as values counted too
    }
    state.counters["entry_elements"] = entryElements;
    state.counters["held_MB"] = heldMb;
    state.counters["elements"] = elements;
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["target_MB"] = 100;
    state.counters["target_s"] = 0.5;
}
// Saves the coloured unit built in memory; the time is the save.
void BM_ColouredUnitSave(benchmark::State &state)
{
    registerClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Barvy.zuk"));
    ColouredUnit unit(true);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool saved = UlozDoSouboruSeZalohami(unit.header.Oddeleni(), path, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!saved) {
            state.SkipWithError("the unit was not saved");
            return;
        }
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ColouredUnitSave)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ColouredUnitRead)->ArgName("colours")->Arg(0)->Arg(1)->Iterations(2)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace
