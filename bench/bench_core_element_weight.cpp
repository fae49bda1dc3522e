// What one element held by its owners costs in memory. Geometry holds
// millions of shared vertices, each an owner element with one or two
// owners, so the bytes and heap blocks of one such element decide how large
// a map fits. The benchmark replaces the global allocation functions to
// count every block the element and its owners list take: requested bytes,
// bytes the allocator really hands out (usable size plus its chunk header)
// and blocks.

#include "platform/core/elements/e_Entity.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Counts only while a measurement runs; the benchmark is single-threaded.
struct AllocationCounter {
    bool on = false;
    size_t blocks = 0;
    size_t requested = 0;
    size_t chunkBytes = 0;
    void reset() { blocks = requested = chunkBytes = 0; }
};
AllocationCounter g_count;

// glibc keeps one word of header before every chunk it hands out.
constexpr size_t kChunkHeader = sizeof(size_t);

void *countedAlloc(size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_count.on) {
        ++g_count.blocks;
        g_count.requested += size;
        g_count.chunkBytes += malloc_usable_size(p) + kChunkHeader;
    }
    return p;
}

} // namespace

void *operator new(size_t size)
{
    return countedAlloc(size);
}
void *operator new[](size_t size)
{
    return countedAlloc(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace pluvo;

// Elements made and given `owners` owners, the way a container's AddElement
// registers itself; the containers' own child lists are not counted.
void BM_OwnerElementWeight(benchmark::State &state)
{
    const int owners = int(state.range(0));
    constexpr int kElements = 10000;
    std::vector<TEntity> containers(static_cast<size_t>(owners));
    std::vector<TOwnerElement *> elements;
    elements.reserve(kElements);
    size_t blocks = 0, requested = 0, chunkBytes = 0, rounds = 0;
    for (auto _ : state) {
        g_count.reset();
        g_count.on = true;
        for (int i = 0; i < kElements; ++i) {
            auto *e = new TOwnerElement;
            for (TEntity &c : containers)
                e->AddOwner(&c);
            elements.push_back(e);
        }
        g_count.on = false;
        blocks += g_count.blocks;
        requested += g_count.requested;
        chunkBytes += g_count.chunkBytes;
        ++rounds;
        state.PauseTiming();
        for (TOwnerElement *e : elements) {
            for (TEntity &c : containers)
                e->RemoveOwner(&c);
            delete e;
        }
        elements.clear();
        state.ResumeTiming();
    }
    const double made = double(rounds) * kElements;
    state.counters["blocks_per_element"] = double(blocks) / made;
    state.counters["requested_bytes_per_element"] = double(requested) / made;
    state.counters["heap_bytes_per_element"] = double(chunkBytes) / made;
    state.counters["sizeof_element"] = double(sizeof(TOwnerElement));
    state.SetItemsProcessed(int64_t(made));
}
BENCHMARK(BM_OwnerElementWeight)->Arg(1)->Arg(2)->Arg(3);

} // namespace
