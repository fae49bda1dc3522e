#pragma once

// The memory the tile devices may take. The element "Memory status" holds
// the system's memory figures (read from /proc/meminfo, each clamped to 32
// bits); the budget of a tile device is the integer "MEMORY_TILE" of the
// text list "RASTER" in the world's system register, 20,000,000 bytes by
// default, lowered to the available memory.

#include "platform/core/elements/e_Element.h"

#include <functional>

namespace pluvo {

// The figures of the memory status, bytes.
struct MemoryFigures {
    quint32 MemoryLoad = 0;
    quint32 TotalPhys = 0;
    quint32 AvailPhys = 0;
    quint32 TotalPageFile = 0;
    quint32 AvailPageFile = 0;
    quint32 TotalVirtual = 0;
    quint32 AvailVirtual = 0;
};

// The system's figures now.
MemoryFigures ReadMemoryFigures();

// Tests replace the source of the figures; nil restores the system's.
void SetMemoryFiguresSourceForTests(std::function<MemoryFigures()> source);

class TMemoryElement : public TOwnerElement {
    PLUVO_CLASS(TMemoryElement, TOwnerElement)
public:
    TMemoryElement();
    // Reads the status again.
    void Refresh();

    quint32 AlocatedMemory() const { return m_f.TotalVirtual - m_f.AvailVirtual; }
    quint32 AvailMemory() const { return m_f.AvailVirtual; }
    quint32 MemoryLoad() const { return m_f.MemoryLoad; }
    quint32 TotalPhys() const { return m_f.TotalPhys; }
    quint32 AvailPhys() const { return m_f.AvailPhys; }
    quint32 TotalPageFile() const { return m_f.TotalPageFile; }
    quint32 AvailPageFile() const { return m_f.AvailPageFile; }
    quint32 TotalVirtual() const { return m_f.TotalVirtual; }
    quint32 AvailVirtual() const { return m_f.AvailVirtual; }

private:
    MemoryFigures m_f;
};

inline constexpr qint64 kDefaultTileBudget = 20'000'000;
inline constexpr qint64 kTileBudgetFloor = 2'000'000;

// The register's budget ("RASTER", "MEMORY_TILE"), the default without a
// world, the element or a value.
qint64 RegisteredTileBudget();
// An integer of the register's list "RASTER" ("MEMORY_BW", "MEMORY_C" ...);
// 0 without a world, the element or a value.
qint64 RegisteredRasterValue(const QString &key);

// The bytes a tile device may take now: the registered budget, at most the
// available memory. When that leaves less than 2,000,000 bytes the budget
// is 2,000,000; when even the page file has no more room, the protocol
// hears "TILE... Zoufale kritický stav paměti ..." from the sender, and the
// budget still stays 2,000,000: a page is then drawn in many small tiles
// rather than in one that cannot be had.
qint64 TileMemoryBudget(TElement *sender);

} // namespace pluvo
