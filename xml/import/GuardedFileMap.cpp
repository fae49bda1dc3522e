/*
 * Maps a file read-only and keeps a SIGBUS on its pages from ending the program. Mapping installs
 * the process-wide handler once and enters the address range in a table of slots; the handler
 * finds the slot by the faulting address, lays zero pages over the rest of the range and sets the
 * flag that cut() reads. The mutex keeps threads from taking the same slot, while the handler
 * takes no lock and relies on the atomics alone.
 */
#include "xml/import/GuardedFileMap.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pluvo::xmlimport {

namespace {

// The guarded ranges, read by the signal handler: plain atomics only. A slot
// is free while its begin is 0.
constexpr int kGuardSlots = 16;
struct GuardSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};
std::array<GuardSlot, kGuardSlots> gGuardSlots;
std::atomic<std::uintptr_t> gGuardPageSize{4096};
struct sigaction gGuardPrevious {};
std::once_flag gGuardInstalled;
std::mutex gGuardSlotLock;

void guardOnBus(int signal, siginfo_t *info, void *context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot &slot : gGuardSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= end)
            continue;
        // Rounds down to the page start, as MAP_FIXED needs: with pages of 4096 bytes, 0x5123
        // becomes 0x5000.
        const std::uintptr_t page = address & ~(gGuardPageSize.load(std::memory_order_relaxed) - 1);
        void *zeros = mmap(reinterpret_cast<void *>(page), end - page, PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            slot.cut.store(true, std::memory_order_release);
            // Returning repeats the read that faulted, which now finds zeros.
            return;
        }
        break;
    }
    // Not a guarded page: whoever handled the signal before does.
    if ((gGuardPrevious.sa_flags & SA_SIGINFO) && gGuardPrevious.sa_sigaction) {
        gGuardPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if (gGuardPrevious.sa_handler != SIG_DFL && gGuardPrevious.sa_handler != SIG_IGN) {
        gGuardPrevious.sa_handler(signal);
        return;
    }
    // The default action: the fault comes again on return and ends the
    // program as it would have without this handler.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

void guardInstall()
{
    gGuardPageSize.store(std::uintptr_t(sysconf(_SC_PAGESIZE)), std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_sigaction = guardOnBus;
    // SA_SIGINFO brings the faulting address; SA_NODEFER leaves SIGBUS unblocked while the handler
    // runs.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gGuardPrevious);
}

qint64 guardMtimeNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

GuardedFileMap::~GuardedFileMap()
{
    unmap();
}

bool GuardedFileMap::map(QFile &file)
{
    unmap();
    const int fd = file.handle();
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0)
        return false;
    std::call_once(gGuardInstalled, guardInstall);
    void *mapped = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    {
        const std::lock_guard<std::mutex> lock(gGuardSlotLock);
        for (int i = 0; i < kGuardSlots; ++i) {
            if (gGuardSlots[size_t(i)].begin.load(std::memory_order_relaxed) != 0)
                continue;
            GuardSlot &slot = gGuardSlots[size_t(i)];
            slot.cut.store(false, std::memory_order_relaxed);
            slot.end.store(begin + std::uintptr_t(st.st_size), std::memory_order_release);
            // Stored last, because a begin other than 0 makes the slot live: a handler that sees
            // it also sees the new end and the cleared flag.
            slot.begin.store(begin, std::memory_order_release);
            m_slot = i;
            break;
        }
    }
    if (m_slot < 0) {
        munmap(mapped, size_t(st.st_size));
        return false;
    }
    m_data = static_cast<uchar *>(mapped);
    m_size = st.st_size;
    // The descriptor still belongs to the QFile, which must stay open for as long as changed() is
    // asked.
    m_fd = fd;
    m_mtimeNs = guardMtimeNs(st);
    return true;
}

bool GuardedFileMap::cut() const
{
    return m_slot >= 0 && gGuardSlots[size_t(m_slot)].cut.load(std::memory_order_acquire);
}

bool GuardedFileMap::changed() const
{
    struct stat st {};
    if (m_fd < 0 || fstat(m_fd, &st) != 0)
        return m_fd >= 0;
    return st.st_size != m_size || guardMtimeNs(st) != m_mtimeNs;
}

void GuardedFileMap::release(qint64 upTo)
{
    const qint64 page = qint64(gGuardPageSize.load(std::memory_order_relaxed));
    // Only whole pages are given back: with pages of 4096 bytes, an upTo of 10000 becomes 8192.
    upTo = std::min(upTo, m_size) / page * page;
    if (!m_data || upTo <= m_released)
        return;
    madvise(m_data + m_released, size_t(upTo - m_released), MADV_DONTNEED);
    m_released = upTo;
}

void GuardedFileMap::unmap()
{
    if (!m_data)
        return;
    {
        const std::lock_guard<std::mutex> lock(gGuardSlotLock);
        GuardSlot &slot = gGuardSlots[size_t(m_slot)];
        // The slot is freed before the mapping, so the handler cannot lay zeros over something
        // else that is later mapped at these addresses.
        slot.begin.store(0, std::memory_order_release);
        slot.end.store(0, std::memory_order_release);
    }
    munmap(m_data, size_t(m_size));
    m_data = nullptr;
    m_size = 0;
    m_released = 0;
    // From here cut() answers false, so it has to be asked before unmapping.
    m_slot = -1;
    m_fd = -1;
}

} // namespace pluvo::xmlimport
