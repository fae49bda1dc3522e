#include "platform/geometry/joining/AbscGrid.h"

#include "platform/geometry/joining/e_LinesAbscEntity.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

int g_minSegments = 32;
thread_local quint64 t_handedOut = 0;

// A segment over more cells than this is met by every Collect instead.
constexpr qint64 kMaxCells = 64;
constexpr double kCellLimit = 1e9;

TDoubleRect boxOf(const TTopLinAbscissa &a)
{
    return {a.Xmin(), a.Ymin(), a.Xmax(), a.Ymax()};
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
    for (int i = 0; i < count; ++i) {
        const TDoubleRect b = boxOf(*list.GetAbsc(i));
        sizes.push_back(std::max(b.MaxX - b.MinX, b.MaxY - b.MinY));
        all = {std::min(all.MinX, b.MinX), std::min(all.MinY, b.MinY), std::max(all.MaxX, b.MaxX),
               std::max(all.MaxY, b.MaxY)};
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
        m_originX = std::isfinite(all.MinX) ? all.MinX : 0.0;
        m_originY = std::isfinite(all.MinY) ? all.MinY : 0.0;
    }
    m_entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        Add(list.GetAbsc(i));
}

AbscGrid::CellRange AbscGrid::cellsOf(const TDoubleRect &box) const
{
    const auto cell = [this](double v, double origin) {
        const double c = std::floor((v - origin) / m_cell);
        return qint64(std::clamp(std::isfinite(c) ? c : 0.0, -kCellLimit, kCellLimit));
    };
    return {cell(box.MinX, m_originX), cell(box.MinY, m_originY), cell(box.MaxX, m_originX),
            cell(box.MaxY, m_originY)};
}

void AbscGrid::file(Entry &entry)
{
    const CellRange c = cellsOf(entry.box);
    entry.big = (c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) > kMaxCells;
    if (entry.big) {
        m_big.push_back(&entry);
        return;
    }
    for (qint64 x = c.x0; x <= c.x1; ++x)
        for (qint64 y = c.y0; y <= c.y1; ++y)
            m_cells[key(x, y)].push_back(&entry);
}

void AbscGrid::unfile(const Entry &entry)
{
    if (entry.big) {
        std::erase(m_big, &entry);
        return;
    }
    const CellRange c = cellsOf(entry.box);
    for (qint64 x = c.x0; x <= c.x1; ++x)
        for (qint64 y = c.y0; y <= c.y1; ++y)
            if (auto it = m_cells.find(key(x, y)); it != m_cells.end())
                std::erase(it->second, &entry);
}

void AbscGrid::Add(const TTopLinAbscissa *absc)
{
    if (!absc)
        return;
    auto [it, made] = m_entries.try_emplace(absc);
    Entry &entry = it->second;
    if (!made)
        unfile(entry);
    entry.absc = absc;
    entry.box = boxOf(*absc);
    // Kept in the segment: every step of a scan asks for it.
    absc->SetGridSerial(++m_serial);
    file(entry);
}

void AbscGrid::Update(const TTopLinAbscissa *absc)
{
    auto it = absc ? m_entries.find(absc) : m_entries.end();
    if (it == m_entries.end()) {
        Add(absc);
        return;
    }
    unfile(it->second);
    it->second.box = boxOf(*absc);
    file(it->second);
}

quint64 AbscGrid::SerialOf(const TTopLinAbscissa *absc) const
{
    return absc->GridSerial();
}

void AbscGrid::Collect(const TDoubleRect &r, std::vector<const TTopLinAbscissa *> &out)
{
    ++m_stamp;
    const auto meet = [&](Entry *entry) {
        if (entry->stamp == m_stamp)
            return;
        entry->stamp = m_stamp;
        if (touches(entry->box, r))
            out.push_back(entry->absc);
    };
    const CellRange c = cellsOf(r);
    const double cells = double(c.x1 - c.x0 + 1) * double(c.y1 - c.y0 + 1);
    if (cells > double(m_entries.size())) {
        for (const auto &[absc, entry] : m_entries)
            if (touches(entry.box, r))
                out.push_back(absc);
        return;
    }
    for (qint64 x = c.x0; x <= c.x1; ++x)
        for (qint64 y = c.y0; y <= c.y1; ++y)
            if (const auto it = m_cells.find(key(x, y)); it != m_cells.end())
                for (Entry *entry : it->second)
                    meet(entry);
    for (Entry *entry : m_big)
        meet(entry);
}

// ------------------------------------------------------------- CandidateScan

quint64 CandidateScan::HandedOut()
{
    return t_handedOut;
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
    m_found.clear();
    m_grid->Collect(m_rect, m_found);
    // Where most of the rest of the list is near (a tangle of long
    // segments), the rest is walked: ordering it would cost more.
    if (m_found.size() > size_t(std::max(m_list.GetCount() - from, 0)) / 2 + 16) {
        m_grid = nullptr;
        ++t_handedOut;
        return from;
    }
    m_candidates.clear();
    for (const TTopLinAbscissa *absc : m_found)
        if (const int position = m_list.PositionOf(absc); position >= from)
            m_candidates.emplace_back(position, absc);
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    m_next = 0;
    return candidateAfter(from - 1);
}

int CandidateScan::candidateAfter(int position)
{
    for (; m_next < m_candidates.size(); ++m_next) {
        const int at = m_list.PositionOf(m_candidates[m_next].second);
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
    // scan's position, where the walk meets it next.
    if (m_grid->SerialOf(m_list.GetAbsc(next)) > m_startSerial) {
        ++t_handedOut;
        return next;
    }
    if (!inside(widened(rect, tolerance), m_rect))
        return collect(next, rect, tolerance);
    return candidateAfter(position);
}

} // namespace pluvo
