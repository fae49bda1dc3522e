#pragma once

// The Index of the segments of a long run, kept in blocks.
//
// A segment's Index is the number of its first vertex in its line. When a
// joiner divides a segment (a vertex is inserted into the line) or drops
// one (a vertex leaves the line), the Index of every later segment of that
// line moves by one. Over a run of 100,000 segments cut a thousand times,
// moving each later segment was most of the cost of cleaning a long line.
//
// SegmentIndexBlocks splits such a run, in list order, into blocks of a
// few hundred segments. A segment in a block holds its Index less the
// block's shift; moving the Index of every segment after one segment then
// touches the segments after it in its own block and the shift of each
// later block of the run. Runs of lines whose segments stand elsewhere in
// the list too, and short runs, are not kept here (their owner moves the
// Index of each later segment as before).

#include <memory>
#include <unordered_map>
#include <vector>

namespace pluvo {

class TPolyLineElement;
class TTopLinAbscissa;
class SegmentIndexBlocks;
struct SegmentIndexRun;

// One block of a run: its members in list order and the shift they share.
class SegmentIndexBlock {
public:
    int Shift() const { return m_shift; }
    // The member leaves the block structure for good (it is freed or takes
    // another line): every run is dissolved, so that no member is missed.
    void MemberLeaves();

private:
    friend class SegmentIndexBlocks;
    SegmentIndexBlocks *m_owner = nullptr;
    SegmentIndexRun *m_run = nullptr;
    size_t m_order = 0; // the block's place in its run
    int m_shift = 0;
    std::vector<TTopLinAbscissa *> m_members;
};

class SegmentIndexBlocks {
public:
    SegmentIndexBlocks();
    ~SegmentIndexBlocks();
    SegmentIndexBlocks(const SegmentIndexBlocks &) = delete;
    SegmentIndexBlocks &operator=(const SegmentIndexBlocks &) = delete;

    // Runs shorter than this are not kept in blocks.
    static constexpr int kLongRun = 512;

    bool Holds(const TPolyLineElement *line) const { return m_runs.count(line) != 0; }
    bool IsEmpty() const { return m_runs.empty(); }
    // Takes in the run of the line: its segments in list order.
    void Build(const TPolyLineElement *line, const std::vector<TTopLinAbscissa *> &segments);
    // A segment of a kept run entered the list right after the segment
    // before (or right before the segment after, when before is none).
    void Insert(TTopLinAbscissa *absc, TTopLinAbscissa *before, TTopLinAbscissa *after);
    // The Index of every segment after this one in its run moves by `by`.
    void ShiftAfter(TTopLinAbscissa *absc, int by);
    // The segment leaves the list; its Index stays as it is.
    void Remove(TTopLinAbscissa *absc);
    // Every segment takes its Index back whole and the runs are forgotten.
    void Dissolve();

    // The segments whose Index was written one by one so far on this
    // thread (by this structure's upkeep; tests bound the work with it).
    static unsigned long long Touched();
    static void Touch(unsigned long long count);

private:
    void split(SegmentIndexBlock &block);

    std::unordered_map<const TPolyLineElement *, std::unique_ptr<SegmentIndexRun>> m_runs;
};

} // namespace pluvo
