#pragma once

// Storage for vertex objects. A layer holds hundreds of thousands of
// vertices, and walking them (lengths, areas, drawing, hit tests) reads
// every one: the general allocator would put each behind a header and
// between the blocks of other objects made at the same time. The pool
// keeps vertices side by side in slabs of 64 KiB, so the vertices of a line
// made in one go lie next to each other and a walk reads memory in order.
//
// Every slot has the size of one plain vertex; larger vertex classes use
// the general allocator. A slab goes back to the system when its last
// vertex is freed. Any thread may allocate and free (elements are freed in
// the background too).
//
// Builds with AddressSanitizer leave vertices to the general allocator, so
// that use after free and leaks of single vertices stay visible; the pool
// itself is tested directly.

#include <cstddef>

namespace pluvo {

class VertexPool {
public:
    // The size of one slot.
    static constexpr std::size_t kSlotSize = 48;
    static constexpr std::size_t kSlabSize = 64 * 1024;

    // A slot of kSlotSize bytes.
    static void *Allocate();
    static void Release(void *slot);

    struct Stats {
        long long liveSlots = 0;
        long long slabs = 0;
    };
    static Stats GetStats();
};

// Whether vertex objects come from the pool in this build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kVerticesPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kVerticesPooled = false;
#else
inline constexpr bool kVerticesPooled = true;
#endif
#else
inline constexpr bool kVerticesPooled = true;
#endif

} // namespace pluvo
