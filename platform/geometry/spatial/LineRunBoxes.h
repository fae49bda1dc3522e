#pragma once

// The segment boxes of a long line kept by runs of vertices, so that
// "does some segment's box touch this region" costs the runs whose box
// touches it instead of a walk over every vertex. A quadtree asks this of
// a line once for every cell the line reaches; over a line of hundreds of
// thousands of vertices the walk made the build cost vertices x cells.
//
// The boxes are a copy: they answer for the line as it was when they were
// made. StillHolds tells whether the line is still that line.

#include "platform/geometry/shapes/e_PolyElement.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pluvo {

class LineRunBoxes {
public:
    explicit LineRunBoxes(const TPolyLineElement &line);
    // The same answer as the line's IsOverRegionEx: the closed box of some
    // segment touches or overlaps the region. Answers are kept with the
    // boxes by their region (the cells of a layer's tree are the same
    // squares from one build to the next), as many as the boxes have runs,
    // at most kMostAnswers; so the boxes are asked from one thread at a
    // time, as those of a build are (they are the thread's own).
    bool IsOverRegion(double minX, double minY, double maxX, double maxY) const;
    static constexpr size_t kMostAnswers = 1024;

    // The boxes still answer for the line: no vertex anywhere got new
    // coordinates and no vertex came to be since they were made (one
    // number, VertexGeneration), and, when fullCheck is set, the line
    // holds the same vertex objects in the same order as then (a walk over
    // its list of children, not over the vertices; for a line keeping its
    // coordinates as values, the same block). Boxes made from a copy
    // of the coordinates (lines whose vertices are not their children)
    // never pass a full check.
    bool StillHolds(const TPolyLineElement &line, bool fullCheck) const;
    // VertexGeneration when the boxes were made.
    std::uint64_t Generation() const { return m_generation; }

    // The vertices read to make boxes so far on this thread: what a build
    // costs, counted rather than timed.
    static std::uint64_t VerticesRead();

private:
    // Whether the closed box of some segment of the run touches the region.
    bool runOver(size_t run, const TDoubleRect &r) const;
    // IsOverRegion worked out from the boxes.
    bool workOut(const TDoubleRect &r) const;

    // The answers kept: an open table by the region's four numbers, half
    // full at most (0 an empty place, 1 no, 2 yes).
    struct Answer {
        TDoubleRect region;
        unsigned char state;
    };
    mutable std::vector<Answer> m_answers;
    mutable size_t m_answered = 0;

    // The line's block of coordinates when it keeps them as values, or its
    // own vertex list when its children are its vertices (both read in
    // place), else a copy of the coordinates.
    const double *m_heldXY = nullptr;
    const TSuperList *m_direct = nullptr;
    // The vertex objects when read in place, noted as the boxes are made,
    // for StillHolds: as runs of objects at equal steps in memory
    // (vertices made one after another lie side by side in the vertex
    // pool: a line drawn point by point is a few runs), or, for a list of
    // many short runs, as a copy.
    struct AddressRun {
        size_t first; // the run's first index; it ends where the next begins
        std::uintptr_t start;
        std::uintptr_t step;
    };
    bool sameList(const TSuperList &list) const;
    // The boxes of the runs of segments of the vertex list read in place,
    // the list noted on the way.
    std::vector<TDoubleRect> runsOfNotingList();
    std::vector<AddressRun> m_runs;
    std::vector<TElement *> m_vertices;
    bool m_listKept = false;
    std::uint64_t m_generation = 0;
    std::vector<double> m_x;
    std::vector<double> m_y;
    size_t m_count = 0;
    // Every vertex has both coordinates (none is NaN).
    bool m_valued = true;
    // m_levels[0]: the box of each run of segments; each further level
    // the box of two boxes of the level below; the last level one box.
    std::vector<std::vector<TDoubleRect>> m_levels;
};

// While a scope lives (they nest), the quadtrees of this thread use the
// run boxes of the long lines they test instead of walking each line's
// vertices in every cell. Every insertion opens one for itself.
//
// The boxes are kept from one insertion to the next and from one build to
// the next (a layer's tree is built anew at every editor activation and
// tool run): a line is read again only when it changed. Boxes are made
// anew as soon as any vertex moves or comes to be (checked at every use,
// one number). At their first use in an outermost scope each line's boxes
// are checked in full: the line is still the element they were made for
// (by its reference number) and holds the same vertex list (compared with
// a note of it) or the same block. Boxes made before some vertex moved, and
// those of lines that are gone, are let go of when the next outermost
// scope begins.
//
// The lines a build saw stay known as seen while nothing but quadtrees
// being freed moves ownership (one number, OwnershipEpoch): the next build
// then uses their boxes without reading the lists.
//
// A line's list of vertices may not change while a scope lives: a tool
// that lets the message loop run holds a Suspended over each turn. A turn
// in which no element gained or lost an owner and no list of children
// changed (one number, OwnershipEpoch, read at both ends of the turn)
// changed no line's list either; after any other turn each line's list is
// compared once with the one its boxes were made from.
class QTreeBuildScope {
public:
    // A scope opened inside another only counts: every insertion opens one,
    // most of them inside the scope of a whole build.
    QTreeBuildScope()
    {
        if (t_depth++ == 0)
            openOutermost();
    }
    ~QTreeBuildScope()
    {
        if (--t_depth == 0)
            closeOutermost();
    }
    QTreeBuildScope(const QTreeBuildScope &) = delete;
    QTreeBuildScope &operator=(const QTreeBuildScope &) = delete;

    // The run boxes of the line while a scope lives and the line is long;
    // none otherwise.
    static const LineRunBoxes *RunBoxesOf(const TPolyLineElement &line);
    // How many lines have boxes kept on this thread.
    static size_t KeptLines();
    // How many times kept boxes were checked in full on this thread.
    static std::uint64_t ListsChecked();

    // Held by a quadtree's cell while it is freed: the outermost one lets
    // the kept boxes stay known as checked when nothing but the tree's
    // free moved ownership meanwhile.
    class FreeingTree {
    public:
        FreeingTree();
        ~FreeingTree();
        FreeingTree(const FreeingTree &) = delete;
        FreeingTree &operator=(const FreeingTree &) = delete;
    };

    struct KeptBoxes {
        std::unique_ptr<LineRunBoxes> boxes;
        // The scope or turn of the message loop in which the line's list was
        // last seen to be the one the boxes were made from.
        std::uint64_t checkedTurn = 0;
        // The line's reference number: the boxes are its own only while
        // it reads as the line.
        qint32 line = 0;
    };

    // While it lives the quadtrees work as if no scope were open (handlers
    // may change lines; their own scopes check what they use in full);
    // when it ends, the next use of each line's boxes after a turn that
    // moved ownership checks the line's list of vertices first.
    class Suspended {
    public:
        Suspended();
        ~Suspended();
        Suspended(const Suspended &) = delete;
        Suspended &operator=(const Suspended &) = delete;

    private:
        int m_depth;
        std::uint64_t m_ownership;
    };

private:
    static void openOutermost();
    static void closeOutermost();
    // The scopes open on this thread (none while a Suspended lives).
    static inline constinit thread_local int t_depth = 0;
};

} // namespace pluvo
