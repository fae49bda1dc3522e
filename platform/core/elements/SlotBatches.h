#pragma once

// The slots a thread gives back while a release batch lives on it
// (ElementSlots::ReleaseBatch, VertexPool::ReleaseBatch), waiting to go back
// to their store under one lock for many. Batches nest; the end of the
// outermost gives back what waits, and so does a full list.

namespace pluvo {

template <int kSize> struct PendingSlots {
    int depth = 0; // batches alive on the thread
    int count = 0;
    void *waiting[kSize];

    void open() { ++depth; }
    // Ends one batch; the outermost gives back what waits through
    // giveBack(slots, count).
    template <typename GiveBack> void close(GiveBack &&giveBack)
    {
        if (--depth > 0 || count == 0)
            return;
        giveBack(waiting, count);
        count = 0;
    }
    // Keeps the slot waiting while a batch lives (a full list goes back
    // first); false when none does, and the caller gives it back itself.
    template <typename GiveBack> bool hold(void *slot, GiveBack &&giveBack)
    {
        if (depth == 0)
            return false;
        if (count == kSize) {
            giveBack(waiting, count);
            count = 0;
        }
        waiting[count++] = slot;
        return true;
    }
    // Both slots, as hold of each.
    template <typename GiveBack> bool hold(void *first, void *second, GiveBack &&giveBack)
    {
        if (depth == 0)
            return false;
        if (count > kSize - 2) {
            giveBack(waiting, count);
            count = 0;
        }
        waiting[count] = first;
        waiting[count + 1] = second;
        count += 2;
        return true;
    }
};

} // namespace pluvo
