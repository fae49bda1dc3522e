// The forest data model at the sizes of real plans:
//  - one typed set of 20,000 stands: inserts by designation, a lookup of
//    every designation and a sort by a text value (target: all of it in at
//    most 0.5 s);
//  - 1,000,000 reads of species values by property name (target: 0.5 s);
//  - 1,000,000 owner-chain lookups from species rows (the code-list facade
//    and the storey, found through the owners and the sets between them);
//  - a unit of 150,000 species rows saved to a set file and read back.
// Each benchmark reports the seconds of one round beside its target.

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/SouboryMnozin.h"
#include "forest/model/e_Drevina.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_LHC.h"
#include "forest/model/e_Oddeleni.h"
#include "forest/model/e_PorostniSkupina.h"
#include "platform/core/startup/CoreRegistration.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

} // namespace
