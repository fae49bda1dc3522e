#pragma once

// The places of the nodes a builder makes, for finding the node a line end
// joins: the first place (in the order added) lying nearer to the end than
// the node distance in X and in Y.

#include "platform/geometry/topology/t_TopologySteps.h"

#include <cmath>
#include <utility>
#include <vector>

namespace pluvo {

// The places are found through a grid of squares of 16 times the
// distance, so that the neighbourhood of a point reaches at most two
// squares each way; places too far out for the grid are scanned. The
// squares in use sit in one open-addressed table sized for every place
// (at most half full), each holding the chain of its places through
// `m_nextInSquare`: no allocation per place or square.
class TNodePlaceIndex {
public:
    // Room for this many places.
    explicit TNodePlaceIndex(size_t places)
    {
        size_t size = 16;
        while (size < 2 * places)
            size *= 2;
        m_slots.assign(size, Slot{});
        m_places.reserve(places);
        m_nextInSquare.reserve(places);
    }

    // The number of the first place within the distance of (x, y); -1 when
    // there is none.
    int find(double x, double y) const
    {
        int found = -1;
        if (indexable(x, y)) {
            const qint64 x0 = square(x - kNodeTolerance), x1 = square(x + kNodeTolerance);
            const qint64 y0 = square(y - kNodeTolerance), y1 = square(y + kNodeTolerance);
            for (qint64 sx = x0; sx <= x1; ++sx)
                for (qint64 sy = y0; sy <= y1; ++sy)
                    if (const Slot &slot = m_slots[slotOf(sx, sy)]; slot.first >= 0)
                        for (int place = slot.first; place >= 0; place = m_nextInSquare[size_t(place)])
                            if ((found < 0 || place < found) && near(place, x, y))
                                found = place;
            for (int place : m_beyond)
                if ((found < 0 || place < found) && near(place, x, y))
                    found = place;
            return found;
        }
        // A point beyond the grid may still lie by a place on it: all are
        // scanned.
        for (size_t place = 0; place < m_places.size() && found < 0; ++place)
            if (near(int(place), x, y))
                found = int(place);
        return found;
    }

    // Adds the place; answers its number (the places are numbered in the
    // order they are added).
    int add(double x, double y)
    {
        const int made = int(m_places.size());
        m_places.push_back({x, y});
        m_nextInSquare.push_back(-1);
        // The table is sized for every place, so it stays at most half
        // full; were it ever to fill, the place would be scanned like one
        // beyond the grid.
        if (indexable(x, y) && 2 * (m_used + 1) <= m_slots.size()) {
            Slot &slot = m_slots[slotOf(square(x), square(y))];
            if (slot.first < 0) {
                slot.sx = square(x);
                slot.sy = square(y);
                ++m_used;
            }
            m_nextInSquare.back() = slot.first;
            slot.first = made;
        } else {
            m_beyond.push_back(made);
        }
        return made;
    }

    // The place found for (x, y), else a new one there.
    int findOrAdd(double x, double y)
    {
        const int found = find(x, y);
        return found >= 0 ? found : add(x, y);
    }

    size_t count() const { return m_places.size(); }

private:
    struct Slot {
        qint64 sx = 0, sy = 0;
        int first = -1; // the square's last place added; -1 for an empty slot
    };
    static constexpr double kSquare = 16 * kNodeTolerance;
    // Places this far out are not put in the grid (the square numbers
    // would not fit).
    static constexpr double kLimit = 1e12;
    static bool indexable(double x, double y) { return std::abs(x) < kLimit && std::abs(y) < kLimit; }
    static qint64 square(double v) { return qint64(std::floor(v / kSquare)); }
    static quint64 key(qint64 sx, qint64 sy)
    {
        quint64 h = (quint64(sx) * 0x9E3779B97F4A7C15ull) ^ (quint64(sy) * 0xC2B2AE3D27D4EB4Full);
        return h ^ (h >> 29);
    }
    // The slot of the square, or the empty slot where it would go.
    size_t slotOf(qint64 sx, qint64 sy) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = size_t(key(sx, sy)) & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.first < 0 || (slot.sx == sx && slot.sy == sy))
                return i;
        }
    }
    bool near(int place, double x, double y) const
    {
        const auto &[px, py] = m_places[size_t(place)];
        return std::abs(px - x) < kNodeTolerance && std::abs(py - y) < kNodeTolerance;
    }

    std::vector<std::pair<double, double>> m_places;
    std::vector<int> m_nextInSquare;
    std::vector<Slot> m_slots;
    size_t m_used = 0;
    std::vector<int> m_beyond;
};

} // namespace pluvo
