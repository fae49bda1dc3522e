#include "platform/geometry/joining/AbscGrid.h"

#include "platform/geometry/joining/e_LinesAbscEntity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pluvo {

namespace {

int g_minSegments = 32;
thread_local quint64 t_handedOut = 0;

// A segment over more cells than this is met by every Collect instead.
constexpr qint64 kMaxCells = 64;
constexpr double kCellLimit = 1e9;
// No cell has this key: cell numbers stay within kCellLimit.
constexpr qint64 kNoCell = std::numeric_limits<qint64>::min();

TDoubleRect boxOf(const TTopLinAbscissa &a)
{
    return a.Box();
}

bool touches(const TDoubleRect &a, const TDoubleRect &r)
{
    return a.MinX <= r.MaxX && r.MinX <= a.MaxX && a.MinY <= r.MaxY && r.MinY <= a.MaxY;
}

bool inside(const TDoubleRect &a, const TDoubleRect &r)
{
    return a.MinX >= r.MinX && a.MaxX <= r.MaxX && a.MinY >= r.MinY && a.MaxY <= r.MaxY;
}

// The rectangle widened by the tolerance, and a little more: the joiners
// widen the candidate's box instead, and the two sums may round apart.
TDoubleRect widened(const TDoubleRect &r, double tolerance)
{
    const double size = std::max({std::fabs(r.MinX), std::fabs(r.MinY), std::fabs(r.MaxX), std::fabs(r.MaxY)});
    const double by = tolerance + 1e-9 * (1.0 + size + tolerance);
    return {r.MinX - by, r.MinY - by, r.MaxX + by, r.MaxY + by};
}

} // namespace

// ------------------------------------------------------------------ AbscGrid

int AbscGrid::MinSegments()
{
    return g_minSegments;
}

void AbscGrid::SetMinSegments(int count)
{
    g_minSegments = count;
}

AbscGrid::AbscGrid(const TLinesAbscEntity &list)
{
    const int count = list.GetCount();
    // The cell is twice the middle size of the segments, so that most
    // segments lie over a few cells.
    std::vector<double> sizes;
    sizes.reserve(size_t(count));
    TDoubleRect all{1e300, 1e300, -1e300, -1e300};
    m_entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const TTopLinAbscissa *absc = list.GetAbsc(i);
        const TDoubleRect b = boxOf(*absc);
        sizes.push_back(std::max(b.MaxX - b.MinX, b.MaxY - b.MinY));
        all = {std::min(all.MinX, b.MinX), std::min(all.MinY, b.MinY), std::max(all.MaxX, b.MaxX),
               std::max(all.MaxY, b.MaxY)};
        absc->SetGridEntry(int(m_entries.size()));
        absc->SetGridSerial(++m_serial);
        m_entries.push_back({absc, b, 0});
    }
    if (count > 0) {
        std::nth_element(sizes.begin(), sizes.begin() + count / 2, sizes.end());
        m_cell = 2.0 * sizes[size_t(count / 2)];
        const double extent = std::max(all.MaxX - all.MinX, all.MaxY - all.MinY);
        // Not finer than the list's extent allows for a grid of sensible
        // size, nor of no size.
        m_cell = std::max(m_cell, extent / 1e5);
        if (!(m_cell > 0) || !std::isfinite(m_cell))
            m_cell = 1.0;
        m_perCell = 1.0 / m_cell;
        if (!std::isfinite(m_perCell))
            m_perCell = 1.0;
        m_originX = std::isfinite(all.MinX) ? all.MinX : 0.0;
        m_originY = std::isfinite(all.MinY) ? all.MinY : 0.0;
    }

    // The table of cells, twice as large as the cells could be many; then
    // each cell's count, its stretch of m_filed, and the entries in it.
    std::vector<CellRange> ranges;
    ranges.reserve(m_entries.size());
    size_t listings = 0;
    for (const Entry &entry : m_entries) {
        ranges.push_back(cellsOf(entry.box));
        if (ranges.back().Count() <= kMaxCells)
            listings += size_t(ranges.back().Count());
    }
    // The cells filled, with a border of one cell: where they are few
    // enough, the table holds every one of them in rows (a cell's slot is
    // reckoned, not looked up), and one empty slot for every cell outside.
    CellRange filled{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max(),
                     std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()};
    for (const CellRange &c : ranges)
        if (c.Count() <= kMaxCells)
            filled = {std::min(filled.x0, c.x0 - 1), std::min(filled.y0, c.y0 - 1), std::max(filled.x1, c.x1 + 1),
                      std::max(filled.y1, c.y1 + 1)};
    if (listings > 0 && double(filled.x1 - filled.x0 + 1) * double(filled.y1 - filled.y0 + 1) <=
                            4.0 * double(listings) + 64.0) {
        m_rows = filled;
        m_keys.assign(size_t(m_rows.Count()) + 1, kNoCell);
        for (qint64 y = m_rows.y0; y <= m_rows.y1; ++y)
            for (qint64 x = m_rows.x0; x <= m_rows.x1; ++x)
                m_keys[slotOf(x, y)] = key(x, y);
    } else {
        m_bits = 4;
        while ((size_t(1) << m_bits) < 2 * listings)
            ++m_bits;
        m_keys.assign(size_t(1) << m_bits, kNoCell);
    }
    m_first.assign(m_keys.size(), 0);
    m_count.assign(m_keys.size(), 0);
    m_laterIn.assign(m_keys.size(), 0);
    const auto eachCell = [&](const auto &visit) {
        for (size_t id = 0; id < ranges.size(); ++id) {
            const CellRange &c = ranges[id];
            if (c.Count() > kMaxCells)
                continue;
            for (qint64 x = c.x0; x <= c.x1; ++x)
                for (qint64 y = c.y0; y <= c.y1; ++y)
                    visit(id, x, y);
        }
    };
    eachCell([&](size_t, qint64 x, qint64 y) {
        const size_t slot = slotOf(x, y);
        m_keys[slot] = key(x, y);
        ++m_count[slot];
    });
    quint32 next = 0;
    for (size_t slot = 0; slot < m_keys.size(); ++slot) {
        m_first[slot] = next;
        next += m_count[slot];
    }
    m_filed.resize(next);
    std::vector<quint32> fill(m_first);
    eachCell([&](size_t id, qint64 x, qint64 y) { m_filed[fill[slotOf(x, y)]++] = quint32(id); });
    for (size_t id = 0; id < ranges.size(); ++id)
        if (ranges[id].Count() > kMaxCells)
            m_big.push_back(quint32(id));
}

AbscGrid::CellRange AbscGrid::cellsOf(const TDoubleRect &box) const
{
    // Multiplied by the inverse, not divided: the cell of a value only has
    // to grow with it, the same for filing and for looking up.
    const auto cell = [this](double v, double origin) {
        const double c = std::floor((v - origin) * m_perCell);
        return qint64(std::clamp(std::isfinite(c) ? c : 0.0, -kCellLimit, kCellLimit));
    };
    return {cell(box.MinX, m_originX), cell(box.MinY, m_originY), cell(box.MaxX, m_originX),
            cell(box.MaxY, m_originY)};
}

size_t AbscGrid::slotOf(qint64 x, qint64 y) const
{
    if (m_rows.x1 >= m_rows.x0) {
        const qint64 dx = x - m_rows.x0, dy = y - m_rows.y0;
        const qint64 width = m_rows.x1 - m_rows.x0 + 1;
        return dx >= 0 && dy >= 0 && x <= m_rows.x1 && y <= m_rows.y1 ? size_t(dy * width + dx)
                                                                       : m_keys.size() - 1;
    }
    const qint64 cellKey = key(x, y);
    // Cells of one 4 x 4 tile take neighbouring slots: a scan's cells and
    // those of the next scan along a line are read from a few cache lines.
    const size_t mask = m_keys.size() - 1;
    const quint64 tile = quint64(cellKey) & ~((quint64(3) << 32) | quint64(3));
    const size_t inTile = size_t(((quint64(cellKey) >> 32) & 3) << 2 | (quint64(cellKey) & 3));
    size_t slot = ((size_t((tile * 0x9E3779B97F4A7C15ull) >> (64 - m_bits)) & ~size_t(15)) | inTile) & mask;
    while (m_keys[slot] != cellKey && m_keys[slot] != kNoCell)
        slot = (slot + 1) & mask;
    return slot;
}

int AbscGrid::entryOf(const TTopLinAbscissa *absc) const
{
    const int id = absc->GridEntry();
    return id >= 0 && size_t(id) < m_entries.size() && m_entries[size_t(id)].absc == absc ? id : -1;
}

void AbscGrid::fileLater(quint32 id)
{
    const CellRange c = cellsOf(m_entries[id].box);
    if (c.Count() > kMaxCells) {
        m_big.push_back(id);
        return;
    }
    for (qint64 x = c.x0; x <= c.x1; ++x)
        for (qint64 y = c.y0; y <= c.y1; ++y) {
            const qint64 k = key(x, y);
            if (const size_t slot = slotOf(x, y); m_keys[slot] == k)
                m_laterIn[slot] = 1;
            else
                m_laterOutside = true;
            m_later[k].push_back(id);
        }
}

void AbscGrid::Add(const TTopLinAbscissa *absc)
{
    if (!absc)
        return;
    int id = entryOf(absc);
    if (id < 0) {
        id = int(m_entries.size());
        m_entries.push_back({absc, {}, 0});
        absc->SetGridEntry(id);
    }
    m_entries[size_t(id)].box = boxOf(*absc);
    // Kept in the segment: every step of a scan asks for it.
    absc->SetGridSerial(++m_serial);
    fileLater(quint32(id));
}

void AbscGrid::Update(const TTopLinAbscissa *absc)
{
    const int id = absc ? entryOf(absc) : -1;
    if (id < 0) {
        Add(absc);
        return;
    }
    m_entries[size_t(id)].box = boxOf(*absc);
    fileLater(quint32(id));
}

quint64 AbscGrid::SerialOf(const TTopLinAbscissa *absc) const
{
    return absc->GridSerial();
}

template <typename Visit> bool AbscGrid::visitCells(const CellRange &c, Visit &&visit) const
{
    for (qint64 x = c.x0; x <= c.x1; ++x)
        for (qint64 y = c.y0; y <= c.y1; ++y) {
            const qint64 k = key(x, y);
            const size_t slot = slotOf(x, y);
            const bool inTable = m_keys[slot] == k;
            if (inTable)
                for (quint32 i = m_first[slot], end = i + m_count[slot]; i < end; ++i)
                    if (visit(m_filed[i]))
                        return true;
            if (inTable ? m_laterIn[slot] != 0 : m_laterOutside)
                if (const auto it = m_later.find(k); it != m_later.end())
                    if (std::any_of(it->second.begin(), it->second.end(), visit))
                        return true;
        }
    return std::any_of(m_big.begin(), m_big.end(), visit);
}

void AbscGrid::Collect(const TDoubleRect &r, std::vector<const TTopLinAbscissa *> &out)
{
    ++m_stamp;
    const CellRange c = cellsOf(r);
    const double cells = double(c.x1 - c.x0 + 1) * double(c.y1 - c.y0 + 1);
    if (cells > double(m_entries.size())) {
        for (Entry &entry : m_entries)
            if (touches(entry.box, r))
                out.push_back(entry.absc);
        return;
    }
    visitCells(c, [&](quint32 id) {
        Entry &entry = m_entries[id];
        if (entry.stamp != m_stamp) {
            entry.stamp = m_stamp;
            if (touches(entry.box, r))
                out.push_back(entry.absc);
        }
        return false;
    });
}

bool AbscGrid::AnyTouches(const TDoubleRect &r, size_t filed) const
{
    filed = std::min(filed, m_entries.size());
    const CellRange c = cellsOf(r);
    const double cells = double(c.x1 - c.x0 + 1) * double(c.y1 - c.y0 + 1);
    if (cells > double(filed))
        return std::any_of(m_entries.begin(), m_entries.begin() + std::ptrdiff_t(filed),
                           [&](const Entry &entry) { return touches(entry.box, r); });
    return visitCells(c, [&](quint32 id) { return id < filed && touches(m_entries[id].box, r); });
}

// ------------------------------------------------------------- CandidateScan

quint64 CandidateScan::HandedOut()
{
    return t_handedOut;
}

namespace {

// Spare buffers of the scans of this thread.
template <typename Buffers> std::vector<std::unique_ptr<Buffers>> &spareBuffers()
{
    thread_local std::vector<std::unique_ptr<Buffers>> spares;
    return spares;
}

} // namespace

CandidateScan::CandidateScan(TLinesAbscEntity &list) : m_list(list)
{
    auto &spares = spareBuffers<Buffers>();
    if (spares.empty()) {
        m_buffers = std::make_unique<Buffers>();
    } else {
        m_buffers = std::move(spares.back());
        spares.pop_back();
    }
}

CandidateScan::~CandidateScan()
{
    m_buffers->found.clear();
    m_buffers->candidates.clear();
    spareBuffers<Buffers>().push_back(std::move(m_buffers));
}

int CandidateScan::Start(int from, const TDoubleRect &rect, double tolerance)
{
    m_grid = m_list.Grid();
    m_generation = m_list.GridGeneration();
    if (!m_grid) {
        ++t_handedOut;
        return from;
    }
    return collect(from, rect, tolerance);
}

int CandidateScan::collect(int from, const TDoubleRect &rect, double tolerance)
{
    m_rect = widened(rect, tolerance);
    m_startSerial = m_grid->Serial();
    m_startCount = m_list.GetCount();
    std::vector<const TTopLinAbscissa *> &found = m_buffers->found;
    std::vector<std::pair<int, const TTopLinAbscissa *>> &candidates = m_buffers->candidates;
    found.clear();
    m_grid->Collect(m_rect, found);
    // Where most of the rest of the list is near (a tangle of long
    // segments), the rest is walked: ordering it would cost more.
    if (found.size() > size_t(std::max(m_list.GetCount() - from, 0)) / 2 + 16) {
        m_grid = nullptr;
        ++t_handedOut;
        return from;
    }
    candidates.clear();
    for (const TTopLinAbscissa *absc : found)
        if (const int position = m_list.PositionOf(absc); position >= from)
            candidates.emplace_back(position, absc);
    std::sort(candidates.begin(), candidates.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    m_next = 0;
    return candidateAfter(from - 1);
}

int CandidateScan::candidateAfter(int position)
{
    const std::vector<std::pair<int, const TTopLinAbscissa *>> &candidates = m_buffers->candidates;
    // While the list did not grow, the positions collected hold.
    const bool held = m_list.GetCount() == m_startCount;
    for (; m_next < candidates.size(); ++m_next) {
        const int at = held ? candidates[m_next].first : m_list.PositionOf(candidates[m_next].second);
        if (at > position) {
            ++t_handedOut;
            return at;
        }
    }
    return m_list.GetCount();
}

int CandidateScan::Next(int position, const TDoubleRect &rect, double tolerance)
{
    // A grid made anew or dropped meanwhile: the rest is walked.
    if (m_grid && m_list.GridGeneration() != m_generation)
        m_grid = nullptr;
    const int next = position + 1;
    if (!m_grid || next >= m_list.GetCount()) {
        ++t_handedOut;
        return next;
    }
    // A segment inserted since the scan began stands right after the
    // scan's position, where the walk meets it next. (The list grew if
    // one was: a removal drops the grid.)
    if (m_list.GetCount() != m_startCount && m_grid->SerialOf(m_list.GetAbsc(next)) > m_startSerial) {
        ++t_handedOut;
        return next;
    }
    if (!inside(widened(rect, tolerance), m_rect))
        return collect(next, rect, tolerance);
    return candidateAfter(position);
}

} // namespace pluvo
