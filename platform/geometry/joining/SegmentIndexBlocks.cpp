/*
 * Keeps each Index of a long run in two parts, a number in the segment and a shift in its block,
 * whose sum must stay the true Index. Build cuts a run into blocks, Insert, ShiftAfter and Remove
 * keep them up, and Dissolve folds the shifts back into the segments. Members point to their
 * block, so these pointers must be cleared before a block is destroyed.
 */
#include "platform/geometry/joining/SegmentIndexBlocks.h"

#include "platform/geometry/joining/e_TopLinAbscissa.h"

#include <algorithm>

namespace pluvo {

namespace {

// Blocks are made this long and split at twice the length.
constexpr size_t kBlock = 256;

thread_local unsigned long long t_touched = 0;

} // namespace

struct SegmentIndexRun {
    std::vector<std::unique_ptr<SegmentIndexBlock>> blocks;
};

// Dissolve destroys this block too, so nothing here may touch a field after the call.
void SegmentIndexBlock::MemberLeaves()
{
    m_owner->Dissolve();
}

SegmentIndexBlocks::SegmentIndexBlocks() = default;

SegmentIndexBlocks::~SegmentIndexBlocks()
{
    Dissolve();
}

unsigned long long SegmentIndexBlocks::Touched()
{
    return t_touched;
}

void SegmentIndexBlocks::Touch(unsigned long long count)
{
    t_touched += count;
}

// The line must have no run kept yet: a run replaced in m_runs would be destroyed with its members
// still pointing to its blocks. 600 segments give blocks of 256, 256 and 88.
void SegmentIndexBlocks::Build(const TPolyLineElement *line, const std::vector<TTopLinAbscissa *> &segments)
{
    auto run = std::make_unique<SegmentIndexRun>();
    for (size_t i = 0; i < segments.size(); i += kBlock) {
        auto block = std::make_unique<SegmentIndexBlock>();
        block->m_owner = this;
        block->m_run = run.get();
        block->m_order = run->blocks.size();
        const size_t end = std::min(segments.size(), i + kBlock);
        block->m_members.assign(segments.begin() + std::ptrdiff_t(i), segments.begin() + std::ptrdiff_t(end));
        for (TTopLinAbscissa *a : block->m_members)
            a->m_block = block.get(); // the shift is 0: the Index stays whole
        run->blocks.push_back(std::move(block));
    }
    t_touched += segments.size();
    m_runs[line] = std::move(run);
}

void SegmentIndexBlocks::Insert(TTopLinAbscissa *absc, TTopLinAbscissa *before, TTopLinAbscissa *after)
{
    TTopLinAbscissa *neighbour = before ? before : after;
    SegmentIndexBlock &block = *neighbour->m_block;
    // The whole Index is read before the segment joins the block, then held less the shift: Index
    // 700 under a shift of 3 is held as 697.
    const int index = absc->Index();
    auto at = std::find(block.m_members.begin(), block.m_members.end(), neighbour);
    if (before)
        ++at;
    block.m_members.insert(at, absc);
    absc->m_block = &block;
    absc->m_index = index - block.m_shift;
    if (block.m_members.size() > 2 * kBlock)
        split(block);
}

void SegmentIndexBlocks::split(SegmentIndexBlock &block)
{
    SegmentIndexRun &run = *block.m_run;
    auto half = std::make_unique<SegmentIndexBlock>();
    half->m_owner = this;
    half->m_run = &run;
    // With the shift copied, the numbers held by the moved members stay right unwritten. 513
    // members split into 256 and 257.
    half->m_shift = block.m_shift;
    const auto middle = block.m_members.begin() + std::ptrdiff_t(block.m_members.size() / 2);
    half->m_members.assign(middle, block.m_members.end());
    block.m_members.erase(middle, block.m_members.end());
    for (TTopLinAbscissa *a : half->m_members)
        a->m_block = half.get();
    run.blocks.insert(run.blocks.begin() + std::ptrdiff_t(block.m_order + 1), std::move(half));
    for (size_t i = block.m_order + 1; i < run.blocks.size(); ++i)
        run.blocks[i]->m_order = i;
}

void SegmentIndexBlocks::ShiftAfter(TTopLinAbscissa *absc, int by)
{
    SegmentIndexBlock &block = *absc->m_block;
    auto at = std::find(block.m_members.begin(), block.m_members.end(), absc);
    if (at != block.m_members.end())
        ++at;
    // For the segment at place 300 of a freshly built run of 1000, this writes the 211 members
    // behind it in the second block, then only two block shifts.
    t_touched += size_t(block.m_members.end() - at);
    for (; at != block.m_members.end(); ++at)
        (*at)->m_index += by;
    SegmentIndexRun &run = *block.m_run;
    for (size_t i = block.m_order + 1; i < run.blocks.size(); ++i)
        run.blocks[i]->m_shift += by;
}

void SegmentIndexBlocks::Remove(TTopLinAbscissa *absc)
{
    SegmentIndexBlock &block = *absc->m_block;
    // The Index is made whole while the block and its shift can still be reached. A block emptied
    // here stays in its run, so the order numbers hold.
    absc->m_index = absc->Index();
    absc->m_block = nullptr;
    std::erase(block.m_members, absc);
}

void SegmentIndexBlocks::Dissolve()
{
    for (auto &[line, run] : m_runs)
        for (auto &block : run->blocks) {
            t_touched += block->m_members.size();
            for (TTopLinAbscissa *a : block->m_members) {
                a->m_index += block->m_shift;
                a->m_block = nullptr;
            }
        }
    m_runs.clear();
}

} // namespace pluvo
