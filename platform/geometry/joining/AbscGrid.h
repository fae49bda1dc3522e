#pragma once

// The candidates of one comparison in a segment list, found through a grid
// instead of a walk over every later segment.
//
// The joiners compare each segment of the new line with the segments after
// it (old lines; with the self test, also the rest of the new line) and
// skip those whose box does not touch the segment's. Over a long line that
// walk made a comparison quadratic in its vertex count. AbscGrid files the
// list's segments in the cells of a grid by their box; CandidateScan hands
// out the positions of one scan in the order the walk met them, leaving
// out only segments whose filed box does not touch the scan's rectangle.
// The joiners test every position handed out as before, so their results
// are the same.
//
// Filed boxes only ever cover a segment's box: a divided segment keeps its
// larger box, and a segment whose vertex a joiner moved is filed anew
// (TLinesAbscEntity::VertexMoved). Segments inserted during a scan stand
// right after the scan's position; the scan hands them out in turn.

#include "platform/geometry/plane/e_Coordinate.h"

#include <QtGlobal>

#include <memory>
#include <unordered_map>
#include <vector>

namespace pluvo {

class TLinesAbscEntity;
class TTopLinAbscissa;

class AbscGrid {
public:
    explicit AbscGrid(const TLinesAbscEntity &list);

    // Files a segment the list took in.
    void Add(const TTopLinAbscissa *absc);
    // Files the segment anew by its present box.
    void Update(const TTopLinAbscissa *absc);
    // The segments whose filed box touches the rectangle, each once, in no
    // order.
    void Collect(const TDoubleRect &r, std::vector<const TTopLinAbscissa *> &out);
    // Some box of the first `filed` segments filed touches the rectangle
    // (closed bounds); later ones are passed over.
    bool AnyTouches(const TDoubleRect &r, size_t filed) const;
    // The number of segments filed so far.
    size_t FiledCount() const { return m_entries.size(); }
    // The number of segments filed so far: a segment filed after a scan
    // began has a higher serial than the scan's start.
    quint64 Serial() const { return m_serial; }
    // The serial of a segment of the list (a segment the grid has not
    // filed answers an old serial of its own).
    quint64 SerialOf(const TTopLinAbscissa *absc) const;

    // Lists below this many segments are walked as before: filing them
    // costs more than it saves. Tests set 0 to take every list through
    // the grid.
    static int MinSegments();
    static void SetMinSegments(int count);

private:
    struct Entry {
        const TTopLinAbscissa *absc = nullptr;
        TDoubleRect box;
        quint64 stamp = 0; // the Collect that last met it
    };
    struct CellRange {
        qint64 x0, y0, x1, y1;
        qint64 Count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
    };
    CellRange cellsOf(const TDoubleRect &box) const;
    static qint64 key(qint64 cx, qint64 cy) { return (cx << 32) ^ (cy & 0xffffffff); }
    // The entry of the segment; -1 when the grid has not filed it.
    int entryOf(const TTopLinAbscissa *absc) const;
    // The slot of the cell in the table of cells filled when the grid was
    // made (an empty slot when the cell was not).
    size_t slotOf(qint64 x, qint64 y) const;
    // Hands each entry filed in the cells to visit (an entry in several
    // cells more than once) until visit answers true; answers whether it
    // did.
    template <typename Visit> bool visitCells(const CellRange &c, Visit &&visit) const;
    // Files the entry by its present box in the cells filled later. A cell
    // that held the entry's former box keeps it: Collect tests the present
    // box.
    void fileLater(quint32 id);

    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_cell = 1.0;
    double m_perCell = 1.0;
    quint64 m_serial = 0;
    quint64 m_stamp = 0;
    std::vector<Entry> m_entries;
    // The cells filled when the grid was made: an open-addressed table of
    // cell keys, or, where these cells are few, a table of all the cells
    // of m_rows in rows; each with its stretch of m_filed.
    CellRange m_rows{0, 0, -1, -1};
    std::vector<qint64> m_keys;
    std::vector<quint32> m_first;
    std::vector<quint32> m_count;
    int m_bits = 0;
    std::vector<quint32> m_filed;
    // Cells filled since; which cells of the table have some, and whether
    // cells outside it have.
    std::unordered_map<qint64, std::vector<quint32>> m_later;
    std::vector<quint8> m_laterIn;
    bool m_laterOutside = false;
    // Segments over too many cells: met by every Collect.
    std::vector<quint32> m_big;
};

// One scan of a joiner over the positions from..end of the list, for a
// rectangle that a candidate's box (widened by the tolerance) must touch:
//
//     CandidateScan scan(list);
//     for (int k = scan.Start(from, rect, tol); k < list.GetCount(); k = scan.Next(k, rect, tol))
//
// where rect is the rectangle as it is now (a joiner may move the vertex
// of its segment meanwhile). Without a grid (a short list) every position
// is handed out.
class CandidateScan {
public:
    explicit CandidateScan(TLinesAbscEntity &list);
    ~CandidateScan();
    CandidateScan(const CandidateScan &) = delete;
    CandidateScan &operator=(const CandidateScan &) = delete;
    int Start(int from, const TDoubleRect &rect, double tolerance);
    int Next(int position, const TDoubleRect &rect, double tolerance);

    // The positions handed out by all scans so far on this thread (for
    // tests that bound the work of long lines).
    static quint64 HandedOut();

private:
    // Collects the candidates at or after the position; answers the first.
    int collect(int from, const TDoubleRect &rect, double tolerance);
    // The position of the first candidate after the position, else the
    // end of the list.
    int candidateAfter(int position);

    TLinesAbscEntity &m_list;
    AbscGrid *m_grid = nullptr;
    quint64 m_generation = 0;
    TDoubleRect m_rect{};
    quint64 m_startSerial = 0;
    int m_startCount = 0;
    // Buffers taken from the thread's spares for the life of the scan: a
    // joiner starts a scan for every segment.
    struct Buffers {
        std::vector<const TTopLinAbscissa *> found;
        // The candidates with their positions when collected, in list
        // order.
        std::vector<std::pair<int, const TTopLinAbscissa *>> candidates;
    };
    std::unique_ptr<Buffers> m_buffers;
    size_t m_next = 0;
};

} // namespace pluvo
