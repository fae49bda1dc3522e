#pragma once

// Storage for vertex objects. A layer holds hundreds of thousands of
// vertices, and walking them (lengths, areas, drawing, hit tests) reads
// every one: the general allocator would put each behind a header and
// between the blocks of other objects made at the same time. The pool
// keeps vertices side by side in slabs of 64 KiB, so the vertices of a line
// made in one go lie next to each other and a walk reads memory in order.
//
// Every slot has the size of one plain vertex; larger vertex classes use
// the general allocator. Slabs are carved from regions of 2 MiB. An
// emptied slab waits for the next vertices; a region whose slabs are all
// empty is offered back to the kernel, which takes its pages only when it
// needs them, and is carved again by the next layer (beyond 256 MiB of
// such regions they are given back at once). Readers that make a whole
// line at once take its slots in one run (AllocateRun). Any thread may
// allocate and free (elements are freed in the background too).
//
// Freeing a line or a layer gives back its vertices in groups: while a
// ReleaseBatch lives on a thread, the slots that thread frees wait in a
// list of the thread and go back together, under one lock, when the list
// is full and when the outermost batch ends. A waiting slot is nobody's:
// it is neither handed out again nor counted free until then.
//
// Builds with AddressSanitizer leave vertices to the general allocator, so
// that use after free and leaks of single vertices stay visible; the pool
// itself is tested directly.

#include "platform/core/elements/SlabLists.h"

#include <cstddef>

namespace pluvo {

class VertexPool {
public:
    // The size of one slot.
    static constexpr std::size_t kSlotSize = 48;
    static constexpr std::size_t kSlabSize = 64 * 1024;

    // A slot of kSlotSize bytes.
    static void *Allocate();
    // count slots into run in one step, in order, side by side where the slab has
    // room; all or none of them (std::bad_alloc).
    static void AllocateRun(void **run, int count);
    static void Release(void *slot);
    // count slots given back under one lock (nullptr entries are passed
    // over); within a ReleaseBatch they wait with the thread's other freed
    // slots instead.
    static void ReleaseRun(void *const *run, int count);

    // Gathers the slots this thread frees until it ends (see above).
    // Batches nest; the outermost one gives the slots back.
    class ReleaseBatch {
    public:
        ReleaseBatch();
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch &) = delete;
        ReleaseBatch &operator=(const ReleaseBatch &) = delete;
    };

    struct Stats {
        long long liveSlots = 0;
        long long slabs = 0;      // slabs holding vertices, and the one in use
        long long emptySlabs = 0; // emptied slabs kept for the next vertices
    };
    static Stats GetStats();
};

// Whether vertex objects come from the pool in this build.
inline constexpr bool kVerticesPooled = !kSanitizedBuild;

} // namespace pluvo
