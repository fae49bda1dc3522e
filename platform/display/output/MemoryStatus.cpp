/*
 * Turns the system's memory figures into the number of bytes a tile device may use, and shows the
 * same figures as read-only properties. Figures come from the replaceable source if one is set,
 * otherwise from parsing the kernel's text. The element keeps a snapshot, while the budget takes a
 * fresh reading on each call and combines it with the registered limit, so refreshing the element
 * doesn't affect the budget.
 */
#include "platform/display/output/MemoryStatus.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"

#include <QFile>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMemoryElement, TOwnerElement, "MemoryStatus")

void TMemoryElement::declareProperties(PropertyTable<TMemoryElement> &t)
{
    t.readOnly("AlocatedMemory", &Self::AlocatedMemory);
    t.readOnly("AvailMemory", &Self::AvailMemory);
    t.readOnly("MemoryLoad", &Self::MemoryLoad);
    t.readOnly("TotalPhys", &Self::TotalPhys);
    t.readOnly("AvailPhys", &Self::AvailPhys);
    t.readOnly("TotalPageFile", &Self::TotalPageFile);
    t.readOnly("AvailPageFile", &Self::AvailPageFile);
    t.readOnly("TotalVirtual", &Self::TotalVirtual);
    t.readOnly("AvailVirtual", &Self::AvailVirtual);
}

namespace {

std::function<MemoryFigures()> &figuresSource()
{
    static std::function<MemoryFigures()> source;
    return source;
}

// Negative values become 0 and anything from 4 GiB up becomes 4294967295, where a plain cast would
// wrap 4 GiB to 0.
quint32 clamp32(qint64 bytes)
{
    return quint32(std::clamp<qint64>(bytes, 0, 0xFFFFFFFFLL));
}

} // namespace

MemoryFigures ReadMemoryFigures()
{
    if (figuresSource())
        return figuresSource()();
    // If the file can't be opened, all figures stay 0, and the tile budget then ends at its floor.
    QFile file(QStringLiteral("/proc/meminfo"));
    qint64 total = 0, avail = 0, swapTotal = 0, swapFree = 0;
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            // Collapsing the padding first makes the number the second part: "MemTotal:    1000
            // kB" gives 1000, stored as 1024000 bytes.
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            const qint64 kib = parts[1].toLongLong();
            if (parts[0] == "MemTotal:")
                total = kib * 1024;
            else if (parts[0] == "MemAvailable:")
                avail = kib * 1024;
            else if (parts[0] == "SwapTotal:")
                swapTotal = kib * 1024;
            else if (parts[0] == "SwapFree:")
                swapFree = kib * 1024;
        }
    }
    MemoryFigures f;
    f.TotalPhys = clamp32(total);
    f.AvailPhys = clamp32(avail);
    // Uses the unclamped values, so the percentage holds above 4 GiB: 8 GiB with 2 GiB available
    // gives 100 - 25 = 75. The test avoids dividing by zero when no total was read.
    f.MemoryLoad = total > 0 ? quint32(100 - avail * 100 / total) : 0;
    // Linux has no page file of its own: the swap space is its counterpart,
    // and the memory a program may still take is the free part of both.
    f.TotalPageFile = clamp32(total + swapTotal);
    f.AvailPageFile = clamp32(avail + swapFree);
    f.TotalVirtual = clamp32(total + swapTotal);
    f.AvailVirtual = clamp32(avail + swapFree);
    return f;
}

void SetMemoryFiguresSourceForTests(std::function<MemoryFigures()> source)
{
    figuresSource() = std::move(source);
}

TMemoryElement::TMemoryElement()
{
    SetName(QStringLiteral("Memory status"));
    Refresh();
}

void TMemoryElement::Refresh()
{
    m_f = ReadMemoryFigures();
}

qint64 RegisteredRasterValue(const QString &key)
{
    TWorld *world = World();
    if (!world || !world->SystemRegister())
        return 0;
    // An element of another type under this name fails the cast and counts as absent.
    auto *raster = dynamic_cast<TStringListElement *>(world->SystemRegister()->FindElementName(QStringLiteral("RASTER")));
    return raster ? raster->GetIntegerByName(key) : 0;
}

qint64 RegisteredTileBudget()
{
    const qint64 value = RegisteredRasterValue(QStringLiteral("MEMORY_TILE"));
    return value > 0 ? value : kDefaultTileBudget;
}

qint64 TileMemoryBudget(TElement *sender)
{
    const MemoryFigures f = ReadMemoryFigures();
    qint64 a = std::min<qint64>(RegisteredTileBudget(), f.AvailVirtual);
    if (a < kTileBudgetFloor) {
        // A small registered value, say 1,000,000, is raised to the floor silently while the page
        // file has room.
        if (f.AvailPageFile <= kTileBudgetFloor && sender)
            sender->PostTextMsg(tm_AddToProtocol,
                                QStringLiteral("TILE... Zoufale kritický stav paměti ... uvolněte místo na "
                                               "swapovacím disku!"));
        a = kTileBudgetFloor;
    }
    return a;
}

} // namespace pluvo
